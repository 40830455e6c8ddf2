/*
 * Checks the SQL built for code-list searches and the code-list window that adds, renames, deletes
 * and picks the values of one list table. The first test compares the bound LIKE patterns of the
 * two SQL builders. The fixture then fills the table, sets the form up for MONEY_TEXT_FIELD1 and
 * shows it without a modal loop. Tests drive the form with keys: F5 add, F6 rename, F7 delete, F8
 * save, F9 cancel, F3 choose, F12 close. They compare what the form's query lists with what a
 * separate query reads from the table.
 */
#include "frame/dialogs/pickers/selecteditform.h"

#include "core/sqlfunctions.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/input/kxedit.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/codelistsql.h"
#include "platform/db/datasets/field.h"
#include "tests/frame/dialogs/pickerfixture.h"

#include <QLabel>
#include <QPushButton>

namespace kx {
namespace {

const QString kTable = "KX_MONEY_TEXT_FIELD1_TABLE";
const QString kField = "MONEY_TEXT_FIELD1";

// Both builders must bind the typed text as :PATTERN and never put it into the SQL text. %, _ and
// the backslash each get a backslash: 50%_a\b becomes %50\%\_a\\b%. The window trims blanks, so "
// 差旅 " gives %差旅%, while the picker keeps them. An empty text gives %%, and the contains check
// skips it because every string contains it.
TEST(CodeListSql, TypedTextIsBoundWithItsWildcardsEscapedAndKeepsItsBlanksOnlyInThePicker) {
    const struct {
        QString typed;
        QString windowPattern;
        QString pickerPattern;
    } cases[] = {
        {"办公", "%办公%", "%办公%"},
        {"", "%%", "%%"},
        {" 差旅 ", "%差旅%", "% 差旅 %"},
        {"x' OR '1'='1", "%x' OR '1'='1%", "%x' OR '1'='1%"},
        {"50%_a\\b", "%50\\%\\_a\\\\b%", "%50\\%\\_a\\\\b%"},
    };
    for (const auto& c : cases) {
        const TBoundSql window = CodeListSearchSql(kTable, kField, c.typed);
        const TBoundSql picker = PickTextValueSql(kField, kTable, c.typed);
        for (const TBoundSql& sql : {window, picker}) {
            EXPECT_TRUE(sql.Text.contains("LIKE :PATTERN ESCAPE '\\'")) << sql.Text.toStdString();
            EXPECT_TRUE(c.typed.isEmpty() || !sql.Text.contains(c.typed)) << sql.Text.toStdString();
        }
        EXPECT_EQ(window.Values.value("PATTERN").toString(), c.windowPattern);
        EXPECT_EQ(picker.Values.value("PATTERN").toString(), c.pickerPattern);
    }
}

// The code-list window on the first in/out text field's list, shown as the
// entry windows show it but without waiting for it to close.
class SelectEditFormTest : public test::PickerTest {
protected:
    // Rows go in before SetupCodeList and OpenQuery, so the first listing already holds them.
    // ShowActive shows the form without exec, so keys can be pressed straight into it.
    void SetUp() override {
        Exec({Insert("办公用品"), Insert("差旅费")});
        form_.SetupCodeList(kField, "摘要", kTable);
        form_.Query->OpenQuery();
        ASSERT_TRUE(test::ShowActive(form_));
    }

    // Builds raw SQL without quoting, so callers double any quote themselves, as
    // Insert("O''Brien") does.
    static QString Insert(const QString& value) {
        return "INSERT INTO " + kTable + " (" + kField + ") VALUES ('" + value + "')";
    }

    // Reads the table through its own query sorted by value, apart from the form's query, to see
    // what was really saved.
    QStringList Stored() {
        QStringList values;
        std::unique_ptr<db::TQuery> query(
            NewQuery("SELECT " + kField + " FROM " + kTable + " ORDER BY " + kField, nullptr));
        for (query->Open(); !query->Eof(); query->Next())
            values << query->Fields()[0]->AsString();
        return values;
    }

    // Walks the form's own query, then puts the cursor back on its old row, but only when RecNo
    // was above zero.
    QStringList Listed() {
        QStringList values;
        TKXQuery* query = form_.Query;
        const int recNo = query->RecNo();
        for (query->First(); !query->Eof(); query->Next())
            values << query->FieldByName(kField)->AsString();
        if (recNo > 0)
            query->SetRecNo(recNo);
        return values;
    }

    // Returns one column of the row whose value equals key, or an empty string when no row
    // matches.
    QString Value(const QString& column, const QString& key) {
        std::unique_ptr<db::TQuery> query(NewQuery("SELECT " + column + " FROM " + kTable +
                                                       " WHERE " + kField + " = " + QuotedStr(key),
                                                   nullptr));
        query->Open();
        return query->IsEmpty() ? QString() : query->Fields()[0]->AsString();
    }

    bool Locate(const QString& value) { return form_.Query->Locate(kField, value); }

    // Fills the data-aware edit and presses F8 to save the add or rename in progress.
    void Type(const QString& value) {
        form_.KXDBEdit1->setText(value);
        test::PressKey(&form_, Qt::Key_F8);
    }

    // Focuses the search edit, types into it and presses Enter to filter the list.
    void Find(const QString& text) {
        test::FocusOn(form_.KXEdit1);
        form_.KXEdit1->setText(text);
        test::PressKey(&form_, Qt::Key_Return);
    }

    TSelectEditForm form_;
};

// In browse mode the search edit shows and the data edit hides. Ok is enabled and save is
// disabled.
TEST_F(SelectEditFormTest, SetUpForOneListAndBrowsingWithTheSearchEditInFront) {
    EXPECT_EQ(form_.windowTitle(), "摘要数据选择编辑窗口");
    EXPECT_EQ(form_.Label1->text(), "按回车键进行查找");
    EXPECT_TRUE(form_.KXEdit1->isVisible());
    EXPECT_FALSE(form_.KXDBEdit1->isVisible());
    EXPECT_EQ(form_.Query->Text().trimmed(), "SELECT *  FROM " + kTable + " ORDER BY " + kField);
    EXPECT_EQ(Listed(), QStringList({"办公用品", "差旅费"}));
    EXPECT_EQ(form_.Query->Fields()[0]->DisplayLabel(), "摘要");
    EXPECT_EQ(form_.Query->Fields()[0]->DisplayWidth(), 60);
    EXPECT_EQ(form_.KXEdit1->text(), "办公用品") << "the search edit mirrors the current value";
    EXPECT_TRUE(form_.button_Ok->isEnabled());
    EXPECT_FALSE(form_.button_save->isEnabled());
}

// Takes one value holding quotes through add, rename and delete. Saving also fills CREATE_NAME and
// CREATE_DATE on an add and EDIT_NAME on a rename.
TEST_F(SelectEditFormTest, AddsRenamesAndDeletesAValueHoldingAQuote) {
    test::PressKey(&form_, Qt::Key_F5);
    ASSERT_EQ(form_.Query->State(), db::dsInsert);
    EXPECT_EQ(form_.Label1->text(), "摘要");
    EXPECT_TRUE(form_.KXDBEdit1->isVisible());
    EXPECT_FALSE(form_.button_Ok->isEnabled());
    Type("O'Brien's 礼品");
    ASSERT_EQ(form_.Query->State(), db::dsBrowse) << messages_.texts.join('|').toStdString();
    EXPECT_EQ(Stored(), QStringList({"O'Brien's 礼品", "办公用品", "差旅费"}));
    EXPECT_EQ(form_.KXEdit1->text(), "O'Brien's 礼品");
    EXPECT_EQ(Value("CREATE_NAME", "O'Brien's 礼品"), "张会计");
    EXPECT_EQ(Value("CREATE_DATE", "O'Brien's 礼品"), "2007-03-05");

    // Locate moves the cursor onto the saved row so F6 renames that row.
    ASSERT_TRUE(Locate("O'Brien's 礼品"));
    test::PressKey(&form_, Qt::Key_F6);
    ASSERT_EQ(form_.Query->State(), db::dsEdit);
    Type("O'Neil 'gift'");
    ASSERT_EQ(form_.Query->State(), db::dsBrowse) << messages_.texts.join('|').toStdString();
    EXPECT_EQ(Stored(), QStringList({"O'Neil 'gift'", "办公用品", "差旅费"}))
        << "the row found by its old value is renamed, no other";
    EXPECT_EQ(Value("EDIT_NAME", "O'Neil 'gift'"), "张会计");

    ASSERT_TRUE(Locate("O'Neil 'gift'"));
    // The confirmation text is recorded, and the row then leaves both the table and the listing.
    test::PressKey(&form_, Qt::Key_F7);
    EXPECT_EQ(messages_.texts, QStringList({"请确认是否删除 ?"}));
    EXPECT_EQ(Stored(), QStringList({"办公用品", "差旅费"}));
    EXPECT_EQ(Listed(), QStringList({"办公用品", "差旅费"}));
}

// Each refusal leaves the form in add or edit mode so the value can be corrected. F9 then cancels,
// and the table must be unchanged.
TEST_F(SelectEditFormTest, ADuplicateOrEmptyValueIsRefusedAndNothingChanges) {
    // Stored as O'Brien, so typing O'Brien must be caught as a duplicate of a value holding a
    // quote.
    Exec({Insert("O''Brien")});
    const struct {
        bool rename;
        QString typed;
        QString message;
    } cases[] = {{false, "差旅费", "摘要重复"},
                 {false, "O'Brien", "摘要重复"},
                 {false, "", "摘要必须有一个值"},
                 {true, "O'Brien", "摘要重复"},
                 {true, "", "摘要必须有一个值"}};
    for (const auto& c : cases) {
        // Shows the whole list again before each case, since an earlier case leaves the form with
        // a changed cursor.
        form_.button_All->click();
        messages_.texts.clear();
        if (c.rename) {
            ASSERT_TRUE(Locate("办公用品"));
            test::PressKey(&form_, Qt::Key_F6);
        } else {
            test::PressKey(&form_, Qt::Key_F5);
        }
        Type(c.typed);
        EXPECT_EQ(messages_.texts, QStringList({c.message})) << c.typed.toStdString();
        EXPECT_NE(form_.Query->State(), db::dsBrowse) << "the value stays open for correction";
        test::PressKey(&form_, Qt::Key_F9);
        EXPECT_EQ(Stored(), QStringList({"O'Brien", "办公用品", "差旅费"}));
    }
    // A value longer than the column is cut to it, as typing cuts it.
    form_.button_All->click();
    messages_.texts.clear();
    test::PressKey(&form_, Qt::Key_F5);
    // 51 characters save without a message and are stored as their first 50.
    Type(QString(51, u'x'));
    EXPECT_EQ(messages_.texts, QStringList());
    EXPECT_EQ(Stored(), QStringList({"O'Brien", QString(50, u'x'), "办公用品", "差旅费"}));
}

// The search trims the text and matches it anywhere, literally and case-sensitively. "_" finds
// only A_B, "%" only 50%折扣, and "a_b" finds nothing. An empty text lists all eight rows. Focus
// stays in the search edit after each search.
TEST_F(SelectEditFormTest, EnterInTheSearchEditFindsValuesContainingTheTrimmedText) {
    Exec({Insert("O''Brien"), Insert("差旅补助"), Insert("A_B"), Insert("AxB"), Insert("50%折扣"),
          Insert("C\\D")});
    const struct {
        QString text;
        QStringList found;
    } cases[] = {
        {"差旅", {"差旅补助", "差旅费"}},
        {"  差旅  ", {"差旅补助", "差旅费"}},
        {"'B", {"O'Brien"}},
        {"x' OR '1'='1", {}},
        {"_", {"A_B"}},
        {"A_B", {"A_B"}},
        {"%", {"50%折扣"}},
        {"\\", {"C\\D"}},
        {"a_b", {}},
        {"", {"50%折扣", "A_B", "AxB", "C\\D", "O'Brien", "办公用品", "差旅补助", "差旅费"}}};
    for (const auto& c : cases) {
        Find(c.text);
        EXPECT_EQ(Listed(), c.found) << c.text.toStdString();
        EXPECT_EQ(form_.focusWidget(), form_.KXEdit1);
    }
    EXPECT_TRUE(messages_.texts.isEmpty()) << messages_.texts.join('|').toStdString();
    // Show-all brings back every row after the last, empty-text search.
    form_.button_All->click();
    EXPECT_EQ(Listed().size(), 8);
}

// With a new value open, F3 does nothing, while F12 and close() are each refused with the same
// message, hence two texts. The dialog stays visible and not accepted. After F9 cancels, F3
// accepts.
TEST_F(SelectEditFormTest, WhileEditingF3DoesNothingAndClosingIsRefused) {
    test::PressKey(&form_, Qt::Key_F5);
    test::PressKey(&form_, Qt::Key_F3);
    test::PressKey(&form_, Qt::Key_F12);
    form_.close();
    EXPECT_TRUE(form_.isVisible());
    EXPECT_EQ(form_.result(), QDialog::Rejected);
    EXPECT_EQ(messages_.texts,
              QStringList({"必须保存或取消新增、修改的数据", "必须保存或取消新增、修改的数据"}));
    test::PressKey(&form_, Qt::Key_F9);
    EXPECT_EQ(form_.Label1->text(), "按回车键进行查找");
    test::PressKey(&form_, Qt::Key_F3);
    EXPECT_FALSE(form_.isVisible());
    EXPECT_EQ(form_.result(), QDialog::Accepted);
}

// Up and Down in the search edit move the list's row and copy its value into the edit, stopping at
// the last row. F3 then accepts the row reached.
TEST_F(SelectEditFormTest, ArrowsInTheSearchEditPickThroughTheListForF3) {
    test::FocusOn(form_.KXEdit1);
    test::PressKey(&form_, Qt::Key_Down);
    EXPECT_EQ(form_.KXEdit1->text(), "差旅费");
    EXPECT_EQ(form_.focusWidget(), form_.KXEdit1);
    test::PressKey(&form_, Qt::Key_Down);
    EXPECT_EQ(form_.KXEdit1->text(), "差旅费") << "the last row stays chosen";
    test::PressKey(&form_, Qt::Key_Up);
    EXPECT_EQ(form_.KXEdit1->text(), "办公用品");
    test::PressKey(&form_, Qt::Key_Down);
    test::PressKey(&form_, Qt::Key_F3);
    EXPECT_EQ(form_.result(), QDialog::Accepted);
    EXPECT_EQ(form_.Query->FieldByName(kField)->AsString(), "差旅费");
}

// A search that leaves no row makes Ok refuse with a message and keep the form open.
TEST_F(SelectEditFormTest, OkNeedsAValueInTheList) {
    Find("没有这个");
    form_.button_Ok->click();
    EXPECT_EQ(messages_.texts, QStringList({"必须选择一个记录"}));
    EXPECT_TRUE(form_.isVisible());
}

// Follows the focus chain round back to the form, keeping only named direct children, to pin down
// the tab order.
TEST_F(SelectEditFormTest, TabGoesFromTheEditsToTheGridAndDownTheButtons) {
    QStringList chain;
    for (QWidget* widget = form_.nextInFocusChain(); widget != &form_;
         widget = widget->nextInFocusChain()) {
        if (widget->parentWidget() == &form_ && !widget->objectName().isEmpty())
            chain << widget->objectName();
    }
    EXPECT_EQ(chain, QStringList({"Label1", "KXDBEdit1", "KXEdit1", "DBGrid", "button_add",
                                  "button_edit", "button_delete", "button_save", "button_cancel",
                                  "button_All", "button_Ok", "button_close"}));
}

// No widget text may be cut off, either while browsing or while adding. Screenshots are saved
// under the given names, and F9 leaves add mode at the end.
TEST_F(SelectEditFormTest, LooksRightWhileBrowsingAndEditing) {
    EXPECT_EQ(test::ClippedTexts(form_), QStringList());
    EXPECT_TRUE(test::SaveShot(form_, "selecteditform"));
    test::PressKey(&form_, Qt::Key_F5);
    EXPECT_EQ(test::ClippedTexts(form_), QStringList());
    EXPECT_TRUE(test::SaveShot(form_, "selecteditform_adding"));
    test::PressKey(&form_, Qt::Key_F9);
}

} // namespace
} // namespace kx
