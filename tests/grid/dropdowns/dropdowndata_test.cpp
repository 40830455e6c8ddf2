/*
 * Tests the most-recently-used text list, the special row with its cell-text splitter, and the
 * helpers that resolve semicolon-separated field name lists. The MRU tests step AddText through a
 * limit of three, checking order, duplicates and letter case, then prefix copying with an item
 * filter. The special-row tests check when OnChanged fires, including a single notification for a
 * BeginUpdate/EndUpdate bracket, and what Assign carries over. The field tests create a one-row
 * table through the DbTest fixture and open a live query on it, so fields can be edited.
 */
#include "grid/controls/fieldnamelists.h"
#include "grid/dropdowns/extrarowx.h"
#include "grid/dropdowns/mrulistx.h"

#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/variants.h"
#include "platform/db/sql/dberrors.h"
#include "tests/platform/db/dbfixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Trace: "   " is ignored; "ALPHA" matches "alpha" while case-insensitive; " delta" keeps its
// leading space and pushes out "Beta" at the limit of 3. After SetCaseSensitive(true), "GAMMA"
// counts as new, dropping the oldest, and SetLimit(1) trims to the newest.
TEST(MRUListX, AddTextKeepsOneOfEachNewestLast) {
    TMRUListX list;
    list.SetLimit(3);
    struct Step {
        QString text;
        QStringList after;
    };
    const Step steps[] = {
        {QStringLiteral("alpha"), {QStringLiteral("alpha")}},
        {QStringLiteral("   "), {QStringLiteral("alpha")}},
        {QStringLiteral("Beta"), {QStringLiteral("alpha"), QStringLiteral("Beta")}},
        // a known text moves to the end with its own letter case
        {QStringLiteral("ALPHA"), {QStringLiteral("Beta"), QStringLiteral("alpha")}},
        {QStringLiteral("gamma"),
         {QStringLiteral("Beta"), QStringLiteral("alpha"), QStringLiteral("gamma")}},
        // at the limit the oldest goes
        {QStringLiteral(" delta"),
         {QStringLiteral("alpha"), QStringLiteral("gamma"), QStringLiteral(" delta")}},
    };
    for (const Step& step : steps) {
        list.AddText(step.text);
        EXPECT_EQ(list.Items(), step.after) << step.text.toStdString();
    }
    list.SetCaseSensitive(true);
    list.AddText(QStringLiteral("GAMMA"));
    EXPECT_EQ(list.Items().size(), 3);
    EXPECT_EQ(list.Items().last(), QStringLiteral("GAMMA"));
    list.SetLimit(1);
    EXPECT_EQ(list.Items(), QStringList{QStringLiteral("GAMMA")});
}

// CopyMatching replaces the target's old contents. An empty prefix copies every item, and "BAN"
// matches both B entries while case-insensitive. OnItemFilter receives the prefix decision in
// accept and here narrows it to two-character items, so only "现金" survives the "现" prefix.
TEST(MRUListX, CopyMatchingByPrefixAndFilter) {
    TMRUListX list;
    list.SetItems({QStringLiteral("现金"), QStringLiteral("现金日记"), QStringLiteral("Bank"),
                   QStringLiteral("bank fee")});
    QStringList target{QStringLiteral("old")};
    list.CopyMatching(target, QString());
    EXPECT_EQ(target, list.Items());
    list.CopyMatching(target, QStringLiteral("BAN"));
    EXPECT_EQ(target, (QStringList{QStringLiteral("Bank"), QStringLiteral("bank fee")}));
    list.SetCaseSensitive(true);
    list.CopyMatching(target, QStringLiteral("ban"));
    EXPECT_EQ(target, QStringList{QStringLiteral("bank fee")});
    list.OnItemFilter = [](const TMRUListX*, const QString& item, bool& accept) {
        accept = accept && item.size() == 2;
    };
    list.CopyMatching(target, QStringLiteral("现"));
    EXPECT_EQ(target, QStringList{QStringLiteral("现金")});
}

// SetActive(false) fires nothing and only the first SetActive(true) fires, so the list starts
// inactive and repeats are silent. Limit 100 and Rows 7 were never set on either list.
TEST(MRUListX, ActivityChangeOnlyOnAChange) {
    TMRUListX list;
    int changes = 0;
    list.OnActivityChange = [&changes](TMRUListX*) { ++changes; };
    list.SetActive(false);
    list.SetActive(true);
    list.SetActive(true);
    EXPECT_EQ(changes, 1);
    TMRUListX copy;
    copy.Assign(list);
    EXPECT_TRUE(copy.Active());
    EXPECT_EQ(copy.Limit(), 100);
    EXPECT_EQ(copy.Rows(), 7);
}

// Cells split on ';', and a quoted cell may hold ';' with "" standing for one quote. ";;" gives an
// empty cell, while a trailing ';' adds none. The tab and \x01 before the first cell are dropped,
// but its spaces stay. An unclosed quote takes the rest of the text, and empty text gives no
// cells.
TEST(SpecRowX, SplitCellsText) {
    struct Case {
        QString text;
        QStringList cells;
    };
    const Case cases[] = {
        {QStringLiteral("a;\"b;c\";;d"),
         {QStringLiteral("a"), QStringLiteral("b;c"), QString(), QStringLiteral("d")}},
        {QStringLiteral("a;b;"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("\t\x01 x ;\"say \"\"hi\"\"\""),
         {QStringLiteral(" x "), QStringLiteral("say \"hi\"")}},
        {QStringLiteral("\"open"), {QStringLiteral("open")}},
        {QString(), {}},
        {QStringLiteral("全部;（无）"), {QStringLiteral("全部"), QStringLiteral("（无）")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCellsText(c.text), c.cells) << c.text.toStdString();
}

// Only the first SetCellsText notifies: repeating it, and the SetValue(null) and SetVisible(false)
// calls after it, leave the count at 1. CellTextAt returns an empty string for an index outside
// the cells. Inside the bracket three changes produce one notification, at EndUpdate. Assign
// notifies the copy once and carries cells, colour, value and visibility, but not an assigned
// font.
TEST(SpecRowX, WritersNotifyOnlyOnChangesAndOnceInABracket) {
    QWidget owner;
    TSpecRowX row(&owner);
    int changes = 0;
    row.OnChanged = [&changes](TSpecRowX*) { ++changes; };
    EXPECT_TRUE(db::VarIsNull(row.Value()));
    EXPECT_EQ(row.ShortCut(), QKeyCombination(Qt::AltModifier, Qt::Key_Delete));
    EXPECT_TRUE(row.ShowIfNotInKeyList());
    EXPECT_EQ(row.Font(), owner.font());

    row.SetCellsText(QStringLiteral("全部;x"));
    row.SetCellsText(QStringLiteral("全部;x"));
    row.SetValue(db::NullVariant());
    row.SetVisible(false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(row.CellTextAt(1), QStringLiteral("x"));
    EXPECT_EQ(row.CellTextAt(2), QString());
    EXPECT_EQ(row.CellTextAt(-1), QString());

    row.BeginUpdate();
    row.SetVisible(true);
    row.SetValue(-1);
    row.SetColor(ui::clYellow);
    EXPECT_EQ(changes, 1);
    row.EndUpdate();
    EXPECT_EQ(changes, 2);

    TSpecRowX copy;
    int copyChanges = 0;
    copy.OnChanged = [&copyChanges](TSpecRowX*) { ++copyChanges; };
    copy.Assign(row);
    EXPECT_EQ(copyChanges, 1);
    EXPECT_EQ(copy.CellsText(), row.CellsText());
    EXPECT_EQ(copy.Color(), ui::clYellow);
    EXPECT_FALSE(copy.FontAssigned());
    EXPECT_EQ(copy.Value(), QVariant(-1));
    EXPECT_TRUE(copy.Visible());
}

// A plain query creates FN_TEST with one row; query_ then reopens it live so tests can Edit and
// write fields.
class FieldNameListsTest : public db::test::DbTest {
protected:
    FieldNameListsTest() {
        db::TQuery create;
        create.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        create.SQL().SetText(
            QStringLiteral("CREATE TABLE FN_TEST (ID INTEGER, NAME VARCHAR(10), AMOUNT REAL)"));
        create.ExecSQL();
        create.SQL().SetText(QStringLiteral("INSERT INTO FN_TEST VALUES (1, 'a', 2.5)"));
        create.ExecSQL();
        query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        query_.SetRequestLive(true);
        query_.SQL().SetText(QStringLiteral("SELECT * FROM FN_TEST"));
        query_.Open();
    }

    db::TQuery query_;
};

// FieldListToArray trims each name and skips empty entries, keeping the given order (AMOUNT before
// the table's first column ID). FieldsByNameList throws at the first unknown name, with the
// component's object name prefixed to the message. The list keeps ID, which was added before the
// failure.
TEST_F(FieldNameListsTest, NamesResolveInOrderAndAnUnknownOneIsRefused) {
    const TFieldsArrX fields = FieldListToArray(query_, nullptr, QStringLiteral(" AMOUNT ; ID;;"));
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(0)->FieldName(), QStringLiteral("AMOUNT"));
    EXPECT_EQ(fields.at(1)->FieldName(), QStringLiteral("ID"));

    QObject component;
    component.setObjectName(QStringLiteral("Column1"));
    TFieldsArrX list;
    try {
        FieldsByNameList(&list, query_, &component, QStringLiteral("ID;NOPE;NAME"));
        ADD_FAILURE() << "an unknown field was accepted";
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Column1: Field 'NOPE' not found"));
    }
    EXPECT_EQ(list.size(), 1);
}

// Values pair with names by position; a single value fills one named field; a null variant clears
// every listed field; the single string "x" given for two names throws EDatabaseError.
TEST_F(FieldNameListsTest, SetFieldValuesWritesOrClears) {
    query_.Edit();
    SetFieldValues(query_, QStringLiteral("NAME;AMOUNT"), QVariantList{QStringLiteral("b"), 7.25});
    EXPECT_EQ(query_.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("b"));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("AMOUNT"))->AsFloat(), 7.25);
    SetFieldValues(query_, QStringLiteral("ID"), 9);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("ID"))->AsInteger(), 9);
    SetFieldValues(query_, QStringLiteral("NAME;AMOUNT;ID"), db::NullVariant());
    for (const char* name : {"NAME", "AMOUNT", "ID"})
        EXPECT_TRUE(query_.FieldByName(QString::fromLatin1(name))->IsNull()) << name;
    EXPECT_THROW(SetFieldValues(query_, QStringLiteral("NAME;AMOUNT"), QStringLiteral("x")),
                 db::EDatabaseError);
}

} // namespace
} // namespace kx
