/*
 * Checks the entry window's rules for saving a record: the duplicate checks and generated values
 * for a new record, and how a numbering scope is applied to them. It also checks the choice of
 * record number when the subject changes, the order of save refusals, the parsing of typed numbers
 * and dates, and the status panel color. EntryCheckData and EntryInsertData build arrays whose
 * copies share their entries. So ApplyNumberingScope, RecheckNumberInNewScope and
 * SetNumberDrawnAgain change what every holder of those arrays sees.
 */
#include "cashbook/records/recordentryrules.h"

#include <gtest/gtest.h>

namespace kx::cashbook {
namespace {

TEST(EntryCheckData, RecordNumberCheckIsLeftOutInModeThree) {
    for (int mode : {0, 1, 2, 3, 9}) {
        const TCheckDataArray checks = EntryCheckData(mode);
        // Mode 3 drops the record-number check, and the internal-number check is always the last
        // entry.
        ASSERT_EQ(checks.Count(), mode == 3 ? 1 : 2) << mode;
        const TCheckData& internal = checks[checks.Count() - 1];
        EXPECT_EQ(internal.BaseSelect,
                  "SELECT MONEY_RECORD_ID FROM KX_INTO_OUT_MONEY_TABLE WHERE ");
        EXPECT_EQ(internal.Message, "内部编号重复");
        EXPECT_TRUE(internal.MustNotExist);
        EXPECT_EQ(internal.Links[0].ColumnName, "MONEY_RECORD_ID");
        EXPECT_EQ(internal.Links[0].Kind, "C");
    }
    const TCheckDataArray modeOne = EntryCheckData(1);
    const TCheckData& number = modeOne[0];
    EXPECT_EQ(number.BaseSelect, "SELECT MONEY_ID FROM KX_INTO_OUT_MONEY_TABLE WHERE ");
    EXPECT_EQ(number.NumberField, "MONEY_ID");
    EXPECT_EQ(number.Message, "纪录编号重复");
}

TEST(EntryInsertData, SixValuesWithGeneratedNumbersFiveWithout) {
    const TInsertDataArray generated = EntryInsertData(true, "张三", "2007-03-05");
    QStringList fields;
    for (const TInsertData& entry : generated)
        fields << entry.FieldName + ':' + entry.Kind + ':' + entry.Value + ':' +
                      QString::number(entry.Width);
    // With generated numbers, the record number comes first with kind M and the internal number
    // comes last with kind T, both 12 wide. The user, the date and the unverified status are fixed
    // values of kind A.
    EXPECT_EQ(fields, QStringList({"MONEY_ID:M::12", "CREATE_NAME:A:张三:0",
                                   "CREATE_DATE:A:2007-03-05:0", "MONEY_DATE:A:2007-03-05:0",
                                   "STATUS:A:未审核:0", "MONEY_RECORD_ID:T::12"}));
    const TInsertDataArray typed = EntryInsertData(false, "张三", "2007-03-05");
    // Without generated numbers the record-number entry is left out, so the user name comes first.
    ASSERT_EQ(typed.Count(), 5);
    EXPECT_EQ(typed[0].FieldName, "CREATE_NAME");
}

// The window changes the scope in the arrays the list's query holds.
TEST(ApplyNumberingScope, ReachesTheSharedCheckAndCounter) {
    const TCheckDataArray checks = EntryCheckData(0);
    const TInsertDataArray values = EntryInsertData(true, "张三", "2007-03-05");
    // These copies are taken before the apply, to show that the change reaches every holder.
    const TCheckDataArray held = checks;
    const TInsertDataArray heldValues = values;
    TNumberingScope scope;
    ASSERT_TRUE(NumberingScopeFor(0, "001002", "001", scope));
    ApplyNumberingScope(scope, checks, values);
    // The check gets the scope's AND-prefixed text and the counter gets the bare one, while the
    // internal number's entries stay unscoped.
    EXPECT_EQ(held[0].ExtraWhere, " AND SUBSTRING(MONEY_TYPE_ID FROM 1  FOR 3)  = '001'");
    EXPECT_EQ(held[1].ExtraWhere, "") << "internal numbers are unique everywhere";
    EXPECT_EQ(heldValues[0].ExtraWhere, " SUBSTRING(MONEY_TYPE_ID FROM 1  FOR 3) = '001'");
    EXPECT_EQ(heldValues[5].ExtraWhere, "");
}

// Only the record number's check is touched: the internal number is
// unique everywhere and never drawn again for a stored record.
TEST(RecheckNumberInNewScope, ReachesOnlyTheRecordNumbersCheck) {
    const TCheckDataArray checks = EntryCheckData(0);
    // The array is declared const, yet its checks are changed through it because the entries are
    // shared.
    for (TCheckData& check : checks)
        check.Links[0].OldValue = "200703000001";
    RecheckNumberInNewScope(checks);
    // Clearing the old value makes the record number be checked again in the new scope.
    EXPECT_TRUE(checks[0].Links[0].OldValue.isEmpty());
    EXPECT_EQ(checks[1].Links[0].OldValue, "200703000001");

    // SetNumberDrawnAgain sets NoRenumber on the record-number check to the opposite of its flag
    // and leaves the internal-number check alone.
    SetNumberDrawnAgain(checks, false);
    EXPECT_TRUE(checks[0].NoRenumber);
    EXPECT_FALSE(checks[1].NoRenumber);
    SetNumberDrawnAgain(checks, true);
    EXPECT_FALSE(checks[0].NoRenumber);
}

TEST(NumberOnNewSubject, KeptInTheSameScopeStoredBackHomeElseGenerated) {
    const TNumberingScope none;
    const TNumberingScope a{" AND MONEY_TYPE_ID = 'a'", " MONEY_TYPE_ID = 'a'"};
    const TNumberingScope b{" AND MONEY_TYPE_ID = 'b'", " MONEY_TYPE_ID = 'b'"};
    const TNumberingScope c{" AND MONEY_TYPE_ID = 'c'", " MONEY_TYPE_ID = 'c'"};
    const struct {
        TNumberingScope before, after;
        std::optional<TNumberingScope> stored;
        TNumberOnNewSubject result;
    } cases[] = {
        {none, none, none, TNumberOnNewSubject::Kept},
        {a, a, std::nullopt, TNumberOnNewSubject::Kept},
        {a, a, b, TNumberOnNewSubject::Kept},
        {a, b, std::nullopt, TNumberOnNewSubject::Generated},
        {a, b, a, TNumberOnNewSubject::Generated},
        {b, a, a, TNumberOnNewSubject::Stored},
        {b, c, a, TNumberOnNewSubject::Generated},
    };
    // An unchanged scope keeps the number whatever was stored. A changed scope takes the stored
    // number only when it was stored under the new scope; otherwise a number is generated.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(NumberOnNewSubject(cases[i].before, cases[i].after, cases[i].stored),
                  cases[i].result)
            << i;
}

TEST(EntrySaveRefusal, ChecksInOrder) {
    // Texts are checked in order and only the first refusal is reported; a text of only spaces
    // counts as blank. The refusal for a blank first text is built from the caption in the second
    // text, and only that refusal and the date's set a focus.
    const TEntrySaveTexts good{"1", "记录编号", "2007-03-05", "现金", "070305101010", "001"};
    EXPECT_TRUE(EntrySaveRefusal(good).Message.isEmpty());
    const struct {
        TEntrySaveTexts texts;
        const char* message;
        TEntryFocus focus;
    } cases[] = {
        {{" ", "凭证号", "", "", "", ""}, "必须输入凭证号", TEntryFocus::MoneyId},
        {{"1", "记录编号", " ", "", "", ""}, "必须输入账款日期", TEntryFocus::MoneyDate},
        {{"1", "记录编号", "2007-03-05", "  ", "", ""}, "资金账号字段必须输入", TEntryFocus::None},
        {{"1", "记录编号", "2007-03-05", "现金", "", ""}, "必须输入记录编号", TEntryFocus::None},
        {{"1", "记录编号", "2007-03-05", "现金", "1", ""}, "必须选择帐款类别", TEntryFocus::None},
        {{"1", "记录编号", "2007-03-05", "现金", "1", "G001"},
         "必须选择帐款类别",
         TEntryFocus::None},
    };
    // A subject code is refused when empty and also for "G001", while "001" in the good texts
    // passes.
    for (const auto& c : cases) {
        const TEntrySaveRefusal refusal = EntrySaveRefusal(c.texts);
        EXPECT_EQ(refusal.Message, c.message);
        EXPECT_EQ(refusal.Focus, c.focus) << c.message;
    }
}

TEST(BadEntryMessage, NumbersAndDatesThatAreNone) {
    const struct {
        TEntryInput input;
        const char* text;
        bool refused;
    } cases[] = {
        {TEntryInput::Number, "12.50", false},
        {TEntryInput::Number, "-3", false},
        {TEntryInput::Number, " ", false},
        {TEntryInput::Number, "12abc", true},
        {TEntryInput::Number, "1.2.3", true},
        {TEntryInput::Number, "1,234.5", false},
        {TEntryInput::Number, "12,345,678.91", false},
        {TEntryInput::Number, "12345678901234", true},
        {TEntryInput::Date, "2008-02-29", false},
        {TEntryInput::Date, "2007-02-29", true},
        {TEntryInput::Date, "2007-13-01", true},
        {TEntryInput::Date, "", false},
        {TEntryInput::Text, "abc", false},
    };
    // Blank numbers, empty dates and thousands separators pass. A 14-digit number fails the width
    // of 12 given, and 2007-02-29 fails while the 2008 leap day passes. A refusal starts with the
    // caption followed by a fixed text.
    for (const auto& c : cases)
        EXPECT_EQ(BadEntryMessage(c.input, "金额", c.text, 12).startsWith("金额是错误的数据"),
                  c.refused)
            << c.text;
}

TEST(StatusPanelColor, VioletOnlyForUnverified) {
    // Only the unverified status gets this color; every other status, the empty one included, gets
    // the other.
    EXPECT_EQ(StatusPanelColor("未审核"), 0xFFD2FFu);
    for (const char* status : {"已审核", "", "作废"})
        EXPECT_EQ(StatusPanelColor(status), 0xC4E1E1u) << status;
}

} // namespace
} // namespace kx::cashbook
