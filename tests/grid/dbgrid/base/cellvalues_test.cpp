/*
 * Exercises the routines that turn a dataset field's value into cell text, a check box state or a
 * pick list text, and the routine that steps through a list. The fixture builds a four-row table
 * of integer, real, date, text and boolean columns with nulls spread across them. Row moves the
 * query to a record by its ID before each case reads a field through FieldByName.
 */
#include "grid/dbgrid/base/cellvalues.h"

#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "tests/platform/db/dbfixture.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using db::TQuery;

class CellValuesTest : public db::test::DbTest {
protected:
    CellValuesTest() {
        Exec({"CREATE TABLE CELL_TEST (ID INTEGER, AMOUNT REAL, DAY DATE, FLAG VARCHAR(4), "
              "DONE BOOLEAN)"});
        Exec({"INSERT INTO CELL_TEST VALUES (1, 1234.5, '2026-12-10', 'y', 1)"});
        Exec({"INSERT INTO CELL_TEST VALUES (2, NULL, NULL, 'N', 0)"});
        Exec({"INSERT INTO CELL_TEST VALUES (3, 7, '2026-01-02', 'x', NULL)"});
        Exec({"INSERT INTO CELL_TEST VALUES (4, 8, '2026-01-03', NULL, 1)"});
        query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        query_.SQL().SetText(QStringLiteral("SELECT * FROM CELL_TEST ORDER BY ID"));
        query_.Open();
    }

    // Records are located by ID rather than by position, so the cases name rows as the INSERTs
    // number them; a missing ID fails the test.
    void Row(int id) { ASSERT_TRUE(query_.Locate(QStringLiteral("ID"), id)); }
    db::TField* Field(const char* name) { return query_.FieldByName(QString::fromLatin1(name)); }

    TQuery query_;
};

TEST_F(CellValuesTest, FormatFieldTextByKind) {
    struct Case {
        int row;
        const char* field;
        QString format;
        QString expected;
    };
    // Which format applies depends on the field's kind: number patterns apply to the real column
    // and date patterns to the date column. A text field given a number pattern yields empty text,
    // and a null yields empty text whatever the format.
    const Case cases[] = {
        {1, "AMOUNT", QStringLiteral("#,##0.00"), QStringLiteral("1,234.50")},
        {1, "AMOUNT", QString(), QStringLiteral("1234.5")},
        {2, "AMOUNT", QStringLiteral("0.00"), QString()}, // null
        {1, "DAY", QStringLiteral("yyyy年m月d日"), QStringLiteral("2026年12月10日")},
        {1, "FLAG", QStringLiteral("0.00"), QString()}, // no format for text
        {1, "FLAG", QString(), QStringLiteral("y")},
    };
    for (const Case& c : cases) {
        Row(c.row);
        EXPECT_EQ(FormatFieldText(Field(c.field), c.format), c.expected)
            << c.row << " " << c.field << " " << c.format.toStdString();
    }
}

TEST_F(CellValuesTest, CheckStatesFromKeyEntriesAndBooleans) {
    // Each key entry holds semicolon-separated values with spaces trimmed. A value in the first
    // entry means checked and one in the second means unchecked; a value in neither, or a null,
    // gives grayed. Boolean fields map true, false and null the same way without the keys.
    const QStringList keys{QStringLiteral(" Y ;y;1"), QStringLiteral("N")};
    struct Case {
        int row;
        const char* field;
        TCheckBoxState expected;
    };
    const Case cases[] = {
        {1, "FLAG", cbChecked}, {2, "FLAG", cbUnchecked}, {3, "FLAG", cbGrayed},
        {4, "FLAG", cbGrayed},  {1, "DONE", cbChecked},   {2, "DONE", cbUnchecked},
        {3, "DONE", cbGrayed},  {1, "ID", cbChecked}, // "1" is in the first entry
        {2, "ID", cbGrayed},
    };
    for (const Case& c : cases) {
        Row(c.row);
        EXPECT_EQ(CheckStateOf(Field(c.field), keys), c.expected) << c.row << " " << c.field;
    }
    // A missing field reads as unchecked, not grayed.
    EXPECT_EQ(CheckStateOf(nullptr, keys), cbUnchecked);
    Row(1);
    EXPECT_EQ(CheckStateOf(Field("FLAG"), {QStringLiteral("Y")}), cbChecked);
    Row(2);
    // With only one entry there is no unchecked value, so 'N' falls through to grayed.
    EXPECT_EQ(CheckStateOf(Field("FLAG"), {QStringLiteral("Y")}), cbGrayed);

    // The key text for a state is the first value of that state's entry, trimmed: " Y ;y;1" gives
    // "Y". A state with no entry gives empty text.
    EXPECT_EQ(CheckBoxKeyText(cbChecked, keys), QStringLiteral("Y"));
    EXPECT_EQ(CheckBoxKeyText(cbUnchecked, keys), QStringLiteral("N"));
    EXPECT_EQ(CheckBoxKeyText(cbUnchecked, {QStringLiteral("Y")}), QString());
    EXPECT_EQ(CheckBoxKeyText(cbChecked, {}), QString());
}

// A lookup value counts as found only when the field has a lookup data set, that set is open and
// the field's value is not null.
TEST_F(CellValuesTest, LookupValueNeedsAnOpenLookupDataSet) {
    Row(1);
    EXPECT_FALSE(LookupValueFound(Field("ID")));
    TQuery lookup;
    lookup.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    lookup.SQL().SetText(QStringLiteral("SELECT * FROM CELL_TEST"));
    Field("ID")->SetLookupDataSet(&lookup);
    EXPECT_FALSE(LookupValueFound(Field("ID")));
    lookup.Open();
    EXPECT_TRUE(LookupValueFound(Field("ID")));
    Field("AMOUNT")->SetLookupDataSet(&lookup);
    Row(2);
    EXPECT_FALSE(LookupValueFound(Field("AMOUNT"))); // null
}

TEST(CellValues, KeyEntriesAndPickTexts) {
    EXPECT_TRUE(MatchesKeyValue(QStringLiteral("Y;y;1"), QStringLiteral("y")));
    EXPECT_TRUE(MatchesKeyValue(QStringLiteral(" Y ; 1 "), QStringLiteral("1")));
    EXPECT_FALSE(MatchesKeyValue(QStringLiteral("Y;y;1"), QStringLiteral("N")));
    // The text "Y;y" as a whole is not one of the entry's values, so it does not match.
    EXPECT_FALSE(MatchesKeyValue(QStringLiteral("Y;y"), QStringLiteral("Y;y")));

    const QStringList keys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const QStringList picks{QStringLiteral("One"), QStringLiteral("Two")};
    struct Case {
        QString text;
        int notInKeyList;
        QString shown;
    };
    // The key at index i shows pick text i, so "2" shows "Two". Where no pick text follows from
    // the key, notInKeyList names the pick to show instead. A notInKeyList of -1, or one past the
    // picks, shows nothing.
    const Case cases[] = {
        {QStringLiteral("2"), -1, QStringLiteral("Two")},
        {QStringLiteral("3"), -1, QString()}, // beyond the pick list
        {QStringLiteral("3"), 0, QStringLiteral("One")},
        {QStringLiteral("9"), 1, QStringLiteral("Two")},
        {QStringLiteral("9"), 2, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyToPickText(c.text, keys, picks, c.notInKeyList), c.shown)
            << c.text.toStdString() << " " << c.notInKeyList;
    // Key matching ignores letter case, so "a" finds "A" at index 0 and shows "One".
    EXPECT_EQ(KeyToPickText(QStringLiteral("a"), {QStringLiteral("A")}, picks, -1),
              QStringLiteral("One"));
}

TEST(CellValues, SteppingWrapsAndAnEmptyListGoesNowhere) {
    struct Case {
        int current;
        int count;
        double step;
        int expected;
    };
    // Stepping +1 from 0 of 3 gives 1, and from 2 it wraps to 0. An index outside the list, -1 or
    // 5, lands on 0 going forward and on the last index, 2, going back. An empty list gives -1
    // either way.
    const Case cases[] = {
        {0, 3, 1, 1},  {2, 3, 1, 0},    {-1, 3, 1, 0},  {5, 3, 1, 0},
        {1, 3, -1, 0}, {0, 3, -1, 2},   {-1, 3, -1, 2}, {1, 3, 2, 0}, // any step but 1 goes back
        {0, 0, 1, -1}, {-1, 0, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteppedListIndex(c.current, c.count, c.step), c.expected)
            << c.current << " of " << c.count << " by " << c.step;
}

} // namespace
} // namespace kx
