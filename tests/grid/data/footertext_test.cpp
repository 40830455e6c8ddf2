/*
 * Tests the footer functions that turn sum list values into the text a grid footer shows. Numbers
 * are formatted as their field displays them or by a footer format, amounts are shown from whole
 * cents, and counts are formatted separately. A fitting function replaces a number too wide for
 * its cell with marks. The fixture builds a four-row table over float, currency, 64-bit and text
 * columns, with a last row that is all null. It attaches a sum list producer before the query
 * opens.
 */
#include "grid/data/footertext.h"

#include "grid/data/dbsumlist.h"
#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "tests/platform/db/dbfixture.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using db::TQuery;

// Sums and averages of a live table through the sum list, as footers read
// them.
class FooterTextTest : public db::test::DbTest {
protected:
    FooterTextTest() {
        Exec({"CREATE TABLE FOOT_TEST (ID INTEGER, AMOUNT REAL, PRICE MONEY, BIG BIGINT, "
              "NAME VARCHAR(8))"});
        // AMOUNT and PRICE sum to 1000 + 200.5 + 34 = 1234.5 and BIG to 9000000000, past 32 bits;
        // the null row counts as a record but adds nothing.
        Exec({"INSERT INTO FOOT_TEST VALUES (1, 1000, 1000, 3000000000, 'a')"});
        Exec({"INSERT INTO FOOT_TEST VALUES (2, 200.5, 200.5, 3000000000, 'b')"});
        Exec({"INSERT INTO FOOT_TEST VALUES (3, 34, 34, 3000000000, 'c')"});
        Exec({"INSERT INTO FOOT_TEST VALUES (4, NULL, NULL, NULL, NULL)"});
        query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        query_.SQL().SetText(QStringLiteral("SELECT * FROM FOOT_TEST ORDER BY ID"));
        producer_.SetDataSet(&query_);
    }

    TDBSum* Sum(TGroupOperation operation, const QString& fieldName) {
        TDBSum* sum = producer_.SumCollection().Add();
        sum->SetGroupOperation(operation);
        sum->SetFieldName(fieldName);
        return sum;
    }

    db::TField* Field(const char* name) { return query_.FieldByName(QString::fromLatin1(name)); }

    TQuery query_;
    TDBSumListProducer producer_;
};

TEST_F(FooterTextTest, SumsAveragesAndCountsAsTheFieldShowsThem) {
    TDBSum* amount = Sum(goSum, QStringLiteral("AMOUNT"));
    TDBSum* price = Sum(goSum, QStringLiteral("PRICE"));
    TDBSum* idAverage = Sum(goAvg, QStringLiteral("ID"));
    TDBSum* big = Sum(goSum, QStringLiteral("BIG"));
    TDBSum* count = Sum(goCount, QString());
    query_.Open();
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // With no footer format a number follows its field: 1234.5 ungrouped for the float field, the
    // currency symbol and grouping for PRICE, and 2 for the integer average (1+2+3+4)/4 = 2.5. A
    // text field or no field gives 0 whatever value is passed, and a count format wraps the
    // digits.
    const Case cases[] = {
        {"float sum", FooterNumberText(Field("AMOUNT"), amount->Value(), {}),
         QStringLiteral("1234.5")},
        {"footer format", FooterNumberText(Field("AMOUNT"), amount->Value(), "#,##0.00"),
         QStringLiteral("1,234.50")},
        {"currency", FooterNumberText(Field("PRICE"), price->Value(), {}),
         QStringLiteral("￥1,234.50")},
        {"integer average 2.5", FooterNumberText(Field("ID"), idAverage->Value(), {}),
         QStringLiteral("2")},
        // beyond 32 bits: the sum still shows, nothing raises
        {"64-bit sum", FooterNumberText(Field("BIG"), big->Value(), {}),
         QStringLiteral("9000000000")},
        {"text field", FooterNumberText(Field("NAME"), 5, {}), QStringLiteral("0")},
        {"no field", FooterNumberText(nullptr, 5, {}), QStringLiteral("0")},
        {"count", FooterCountText(count->Value(), {}), QStringLiteral("4")},
        {"count format", FooterCountText(count->Value(), QStringLiteral("0 笔")),
         QStringLiteral("4 笔")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.name;
}

// A sum of amounts shows as a number would, its digits from the cents: all
// sixteen figures, where a binary number keeps fifteen.
TEST_F(FooterTextTest, AmountsShowTheirCents) {
    query_.Open();
    // Sixteen figures: a double would round away the 57 cents.
    const sys::Money large = sys::Money::FromCents(1500000000000057);
    const sys::Money debt = sys::Money::FromCents(-123450);
    // Whole cents show no decimals, a negative currency amount puts its sign after the symbol, and
    // a footer format groups all sixteen figures.
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"float field", FooterAmountText(Field("AMOUNT"), large, {}), "15000000000000.57"},
        {"whole", FooterAmountText(Field("AMOUNT"), sys::Money::FromCents(1200), {}), "12"},
        {"currency", FooterAmountText(Field("PRICE"), large, {}), "￥15,000,000,000,000.57"},
        {"currency below 0", FooterAmountText(Field("PRICE"), debt, {}), "￥-1,234.50"},
        {"footer format", FooterAmountText(Field("AMOUNT"), debt, "#,##0.00"), "-1,234.50"},
        {"large by format", FooterAmountText(Field("AMOUNT"), large, "#,##0.00"),
         "15,000,000,000,000.57"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.name;
}

// Integer fields round halves to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2; 1e10 is written
// out in full, while 1e19 appears in exponent form.
TEST_F(FooterTextTest, WholeNumbersRoundHalvesToEven) {
    query_.Open();
    db::TField* id = Field("ID");
    struct Case {
        double value;
        QString text;
    };
    const Case cases[] = {{2.5, QStringLiteral("2")},
                          {3.5, QStringLiteral("4")},
                          {-2.5, QStringLiteral("-2")},
                          {2.4999, QStringLiteral("2")},
                          {1e10, QStringLiteral("10000000000")},
                          {1e19, QStringLiteral("1E19")}};
    for (const Case& c : cases)
        EXPECT_EQ(FooterNumberText(id, c.value, {}), c.text) << c.value;
    // A display format with a decimal place shows the fraction instead of rounding to a whole
    // number.
    id->SetDisplayFormat(QStringLiteral("0.0"));
    EXPECT_EQ(FooterNumberText(id, 2.5, {}), QStringLiteral("2.5"));
}

// Every character 10 px wide.
TEST(FittedNumberText, ANumberThatDoesNotFitShowsOnlyTheMark) {
    // Ten per character, so a text fits when ten times its length is at most the room.
    const auto widthOf = [](const QString& text) { return 10 * int(text.size()); };
    // A number that does not fit becomes as many marks as fit, room / 10 rounded down with at
    // least one: 159 gives 15 and 5 gives 1. Texts that are not numbers come back unchanged even
    // when they are too wide.
    const struct {
        const char* text;
        int room;
        const char* shown;
    } cases[] = {
        {"1000000078579.67", 160, "1000000078579.67"}, // exactly fits
        {"1000000078579.67", 159, "###############"},
        {"1,000,000,078,579.67", 100, "##########"},
        {"￥-1,234.50", 50, "#####"},
        {"-12.5", 20, "##"},
        {"1.5E20", 30, "###"},
        {"3", 5, "#"}, // one mark, however narrow
        {"合计:", 10, "合计:"},
        {"共12笔", 10, "共12笔"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittedNumberText(QString::fromUtf8(c.text), c.room, widthOf),
                  QString::fromUtf8(c.shown))
            << c.text << " in " << c.room;
}

} // namespace
} // namespace kx
