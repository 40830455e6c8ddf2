/*
 * Checks the helpers behind the day and month ledger windows: balances in whole cents, the notes
 * column's width, the list query text, each view's field and print rules, the duplicate check,
 * month captions and row colours. Each test compares fixed inputs, mostly from case tables, with
 * literal expected values.
 */
#include "cashbook/ledgers/ledgerviews.h"

#include "cashbook/base/unverifiedcolors.h"

#include <gtest/gtest.h>

namespace kx::cashbook {
namespace {

// Each case gives the carried-over, in and out texts and the expected cents. For example, 100 +
// 50.5 − 20 gives 10000 + 5050 − 2000 = 13050. The text abc counts as zero, so 0 + 500 − 200 =
// 300, and full-width digits read like plain ones.
TEST(LedgerBalance, IsCarriedOverPlusInMinusOutToTheCent) {
    // The 0.1 + 0.2 − 0.3 case lands on zero, and 99,999,999,999.99 + 0.01 lands on
    // 10000000000000, so the result is exact to the cent at thirteen figures.
    const struct {
        const char *prior, *in, *out;
        qint64 cents;
    } cases[] = {
        {"100", "50.5", "20", 13050},
        {"100", "50.5", "", 15050},
        {"", "1,000", "", 100000},
        {"", "１，０００．０１", "", 100001},
        {"abc", "5", "2", 300},
        {"10", "", "25.5", -1550},
        {"0.1", "0.2", "0.3", 0},
        {"99,999,999,999.99", "0.01", "", 10000000000000},
        // A text the reader refuses counts as nothing, never as 125.
        {"12,5", "", "", 0},
        {"0.004", "0.002", "", 0},
        {"", "", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LedgerBalance(c.prior, c.in, c.out), sys::Money::FromCents(c.cents))
            << c.prior << " " << c.in << " " << c.out;
}

// The month ledger at 1366 x 768 has 1154 pixels for 1010 of status,
// period, account, dates and amounts, 1004 of notes and 588 of audit stamps.
TEST(NoteColumnWidth, ShowsEveryColumnWhenItCanElseEndsAtTheVisibleEdge) {
    // The room holds six values. While the first value is at least 1598 + 1 + the title's 28,
    // every column fits: the own width holds if room allows (2000 gives 200), else the column gets
    // what is left (1800 − 1599 = 201, 1627 − 1599 = 28).
    const struct {
        const char* name;
        TNoteRoom room;
        int width;
    } cases[] = {
        {"every column in view, its own width", {2000, 1010, 1598, 1, 200, 28}, 200},
        {"every column in view, narrowed", {1800, 1010, 1598, 1, 1004, 28}, 201},
        {"every column in view, down to its title", {1627, 1010, 1598, 1, 1004, 28}, 28},
        {"the month ledger: to the edge", {1154, 1010, 1598, 1, 1004, 28}, 143},
        {"to the edge, wider than its own width", {1154, 1010, 1598, 1, 100, 28}, 143},
        {"the edge leaves it its title", {1067, 1010, 1598, 1, 1004, 28}, 56},
        {"no room for its title: its own width", {1030, 1010, 1598, 1, 1004, 28}, 1004},
        {"beyond the edge: its own width", {900, 1010, 1598, 1, 1004, 28}, 1004},
    };
    // Below that, the column ends at the edge after the 1010 before it: 1154 − 1011 = 143, even
    // above an own width of 100. At 1030 only 19 remains, under 28, and 900 is short of 1010, so
    // both keep 1004.
    for (const auto& c : cases)
        EXPECT_EQ(NoteColumnWidth(c.room), c.width) << c.name;
}

// An inactive account filter adds nothing. A condition and an active filter each follow AND, with
// the condition's bound values passed through unchanged. The month view swaps only the table name.
TEST(LedgerListSql, FiltersByConditionAndChosenAccount) {
    const QString day = "SELECT DISTINCT B.ORDER_ID,B.MONEY_ACCOUNT_NAME,A.* FROM "
                        "KX_MONEY_DAY_TABLE A,KX_MONEY_ACCOUNT_TABLE B WHERE A.MONEY_ACCOUNT_ID "
                        "= B.MONEY_ACCOUNT_ID";
    EXPECT_EQ(LedgerListSql(TLedgerView::Day, {}, LedgerAccountFilter(false, "G001")).Text, day);
    const QVariantMap values{{"FIND0", "已审核"}};
    EXPECT_EQ(
        LedgerListSql(TLedgerView::Day, {"(A.STATUS = :FIND0)", values},
                      LedgerAccountFilter(true, "001")),
        TBoundSql(day + " AND (A.STATUS = :FIND0) AND  (A.MONEY_ACCOUNT_ID = '001') ", values));
    // kNoRowsCondition becomes the account id compared with the quoted column name, not with a
    // column.
    EXPECT_EQ(LedgerListSql(TLedgerView::Month, kNoRowsCondition, {}).Text,
              QString(day).replace("KX_MONEY_DAY_TABLE", "KX_MONEY_MONTH_TABLE") +
                  " AND A.MONEY_ACCOUNT_ID ='MONEY_ACCOUNT_ID'");
    // An account id is quoted, never pasted as it stands.
    EXPECT_EQ(LedgerAccountFilter(true, "0'1"), " (A.MONEY_ACCOUNT_ID = '0''1') ");
}

// Both formats need seventeen rules per view. The financial flag decides whether the summed
// amounts 3 to 6 draw as money cells, with 12 digits and width 21.
TEST(LedgerRules, DescribeEachViewInSeventeenEntries) {
    for (bool financial : {true, false}) {
        const TFieldsDataArray day = LedgerFieldsData(TLedgerView::Day, financial);
        const TFieldsDataArray month = LedgerFieldsData(TLedgerView::Month, financial);
        ASSERT_EQ(day.Count(), 17);
        ASSERT_EQ(month.Count(), 17);
        EXPECT_EQ(day[14].FieldName, "MONEY_ACCOUNT_ID");
        EXPECT_FALSE(day[14].Visible);
        EXPECT_TRUE(day[15].FieldName.isEmpty());
        EXPECT_EQ(month[16].FieldName, "MONEY_ACCOUNT_ID");
        EXPECT_EQ(month[1].FieldName, "MONEY_MONTH");
        EXPECT_TRUE(month[3].Required && month[4].Required && month[2].Required);
        for (int i : {3, 4, 5, 6}) {
            EXPECT_EQ(day[i].TypeCode, "N");
            EXPECT_EQ(day[i].FooterValue, "@Sum");
            EXPECT_EQ(day[i].MoneyCell, financial);
            EXPECT_EQ(day[i].DigitCount, financial ? 12 : 0);
            EXPECT_EQ(day[i].DisplayWidth, financial ? 21 : 0);
        }
        // Searchable fields are named as columns of the ledger table A.
        for (const TFieldsData& rule : day)
            EXPECT_EQ(rule.TableAlias, rule.FindKind.isEmpty() ? "" : "A")
                << rule.FieldName.toStdString();
        EXPECT_EQ(day[2].FindKind, "");
        EXPECT_EQ(day[0].FindKey, "已审核;未审核");
    }
    const TPrintFieldsArray printed =
        LedgerPrintFields(TLedgerView::Month, LedgerFieldsData(TLedgerView::Month, true));
    ASSERT_EQ(printed.size(), 17u);
    EXPECT_EQ(printed[15].FieldName, "EDIT_DATE");
    EXPECT_EQ(printed[15].DataSetName, "D");
    EXPECT_TRUE(printed[16].FieldName.isEmpty());
}

// Both checks require that no row exists. The day check starts with a link of kind D, and the
// month check with kind C on MONEY_MONTH.
TEST(LedgerDuplicateCheck, ComparesAccountAndDayOrMonth) {
    const TCheckData day = LedgerDuplicateCheck(TLedgerView::Day)[0];
    EXPECT_EQ(day.BaseSelect, "SELECT MONEY_DAY_DATE FROM KX_MONEY_DAY_TABLE WHERE ");
    EXPECT_EQ(day.Links[0].Kind, "D");
    EXPECT_EQ(day.Links[1].FieldName, "MONEY_ACCOUNT_ID");
    EXPECT_EQ(day.Message, kDayDuplicateMessage);
    const TCheckData month = LedgerDuplicateCheck(TLedgerView::Month)[0];
    EXPECT_EQ(month.Links[0].FieldName, "MONEY_MONTH");
    EXPECT_EQ(month.Links[0].Kind, "C");
    EXPECT_EQ(month.Message, kMonthDuplicateMessage);
    EXPECT_TRUE(day.MustNotExist && month.MustNotExist);
}

TEST(LedgerMonthText, HasFourDigitYearAndTwoDigitMonth) {
    EXPECT_EQ(LedgerMonthText(QDate(2008, 9, 3)), "2008年09月");
    EXPECT_EQ(LedgerMonthText(QDate(2010, 12, 31)), "2010年12月");
    EXPECT_EQ(PickedMonthText("2008", "02"), "2008年02月");
}

// The first status text leaves both colours alone. The second takes kUnverifiedColor as the brush
// on a window background. On a highlighted row it keeps the highlight and takes that colour as the
// font instead.
TEST(LedgerColors, UnverifiedRowsStandOut) {
    ui::TColor brush = ui::clWindow;
    ui::TColor font = ui::clBlack;
    LedgerCellColors("已审核", brush, font);
    EXPECT_EQ(brush, ui::clWindow);
    LedgerCellColors("未审核", brush, font);
    EXPECT_EQ(brush, kUnverifiedColor);
    EXPECT_EQ(font, ui::clWindowText);
    brush = ui::clHighlight;
    font = ui::clHighlightText;
    LedgerCellColors("未审核", brush, font);
    EXPECT_EQ(brush, ui::clHighlight);
    EXPECT_EQ(font, kUnverifiedColor);
    EXPECT_EQ(LedgerStatusBarColor("未审核"), 0xFFD2FFu);
    EXPECT_EQ(LedgerStatusBarColor("已审核"), 12902881u);
}

} // namespace
} // namespace kx::cashbook
