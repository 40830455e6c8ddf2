/*
 * Drives the multi-condition find window and the single-condition find window through their
 * widgets, and checks three things: the lines they list, the bound SQL condition they build, and
 * the messages they show. FindFormTest gives a dialog the rules from RecordRules, then shows its
 * form and makes it the active window, so keys and focus behave as they do for a user. Its helpers
 * set the field before the relation, type a value and press DownButton to add the condition.
 * FindRowsTest swaps in rules for real table columns, inserts three records and runs each
 * confirmed condition against the table. The single-condition tests run their dialog modally and
 * act on it from inside through OnNextModal.
 */
#include "frame/dialogs/finders/findformdialog.h"

#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxcomboedit.h"
#include "frame/controls/input/kxedit.h"
#include "frame/dialogs/finders/findsimpleformdialog.h"
#include "frame/dialogs/finders/kxfindform.h"
#include "frame/dialogs/finders/kxfindsimpleform.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "tests/core/programfixture.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/tabchain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace kx {
namespace {

// Builds one field rule from its column name, label, find kind and type code. FindKey is left
// empty unless given; a "B" rule uses it as the list of choices and an "ESB" rule as the column to
// search.
TFieldsData Rule(const QString& name, const QString& label, const QString& kind,
                 const QString& typeCode, const QString& findKey = QString()) {
    TFieldsData field;
    field.FieldName = name;
    field.DisplayLabel = label;
    field.FindKind = kind;
    field.TypeCode = typeCode;
    field.FindKey = findKey;
    return field;
}

// The rules of an in/out record list: text, amount, date and a choice.
TFieldsDataArray RecordRules() {
    // NOTE has no find kind and EDIT_NAME has no label. The field list check expects only the
    // first four fields, so neither of these two may be offered for searching.
    return {Rule("MONEY_TEXT", "摘要", "T", "C"), Rule("MONEY_NUMBER", "金额", "T", "N"),
            Rule("MONEY_DATE", "日期", "D", "D"), Rule("MONEY_KIND", "类别", "B", "C", "现金;银行"),
            Rule("NOTE", "备注", "", "C"),        Rule("EDIT_NAME", "", "T", "C")};
}

// Reads every entry of a combo box in order, so a test can compare the whole list at once.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class FindFormTest : public ::testing::Test {
protected:
    // The form must be shown and active before any test runs, because the tests send keys and
    // check focus. If the wait fails, the ASSERT stops the test before it acts on a window that is
    // not active.
    void SetUp() override {
        dialog_.SetFieldsData(RecordRules());
        dialog_.FieldSetTag = "GQueryFieldData";
        form_ = dialog_.Form();
        form_->show();
        QApplication::setActiveWindow(form_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    }

    // The field is set first because choosing a field rebuilds the relation list (a number field
    // drops 相似). Setting the relation first could be undone by the field change.
    void Choose(const QString& field, const QString& relation) {
        form_->ComboBox1->SetText(field);
        form_->ComboBox2->SetText(relation);
    }

    // Leaves the value in the box after adding. A later click on DownButton can therefore add the
    // same condition again, as the logic-word test does.
    void Add(const QString& field, const QString& relation, const QString& value) {
        Choose(field, relation);
        form_->TextEdit->setText(value);
        form_->DownButton->click();
    }

    // Reads the visible condition lines in the order they were added, each with its leading logic
    // word.
    QStringList Lines() const {
        QStringList lines;
        for (int i = 0; i < form_->ListBox1->count(); ++i)
            lines << form_->ListBox1->item(i)->text();
        return lines;
    }

    // Collects the texts of the messages the dialog raises, so refusals can be checked without a
    // box blocking the test.
    test::MessageTextRecorder messages_;
    TFindFormDialog dialog_;
    // Taken from dialog_.Form() in SetUp. Every test reaches the widgets through this pointer.
    TKXFindForm* form_;
};

TEST_F(FindFormTest, ListsTheFieldsThatTakePartAndTheRelations) {
    // Only fields with both a find kind and a label are listed, in rule order.
    EXPECT_EQ(Items(form_->ComboBox1), QStringList({"摘要", "金额", "日期", "类别"}));
    EXPECT_EQ(Items(form_->ComboBox2),
              QStringList({"相似", "等于", "不等于", "小于等于", "大于等于"}));
}

TEST_F(FindFormTest, ConditionsJoinWithTheChosenLogicWord) {
    Add("摘要", "相似", "abc");
    EXPECT_EQ(Lines(), QStringList({" 摘要 相似 abc"}));
    EXPECT_TRUE(form_->SureButton->isEnabled());

    // A second condition with neither logic button checked is refused, and the list keeps its one
    // line.
    Add("金额", "大于等于", "100");
    EXPECT_EQ(messages_.texts, QStringList({"必须有一个查找逻辑"}));
    EXPECT_EQ(form_->ListBox1->count(), 1);

    // Checking And and clicking again re-adds the amount condition that is still in the boxes.
    form_->AndButton->setChecked(true);
    form_->DownButton->click();
    form_->OrButton->setChecked(true);
    Add("摘要", "等于", "O'Neil");
    EXPECT_EQ(Lines(),
              QStringList({" 摘要 相似 abc", " 并且 金额 大于等于 100", " 或着 摘要 等于 O'Neil"}));
    // Parameters are named FIND plus the order of adding. Each line after the first starts with
    // the SQL logic word for the chosen button.
    EXPECT_EQ(dialog_.GetConditionList(),
              QStringList({"MONEY_TEXT Like  :FIND0", " and MONEY_NUMBER >=  :FIND1",
                           " or MONEY_TEXT =  :FIND2"}));
    const TBoundSql condition = dialog_.GetCondition();
    EXPECT_EQ(condition.Text,
              "(MONEY_TEXT Like  :FIND0 and MONEY_NUMBER >=  :FIND1 or MONEY_TEXT =  :FIND2)");
    // The bound values show how each relation is turned into a value. The Like value is wrapped as
    // %abc%. The amount field turns "100" into qint64(100). The quoted name is bound as typed.
    EXPECT_EQ(condition.Values,
              QVariantMap({{"FIND0", "%abc%"}, {"FIND1", qint64(100)}, {"FIND2", "O'Neil"}}));
    EXPECT_EQ(dialog_.GetConditionText(),
              " 摘要 相似 abc 并且 金额 大于等于 100 或着 摘要 等于 O'Neil");
}

TEST_F(FindFormTest, RemovingTheFirstConditionLeavesTheNextAsFirst) {
    Add("摘要", "相似", "abc");
    form_->AndButton->setChecked(true);
    Add("金额", "等于", "5");
    Add("金额", "小于等于", "9");
    form_->ListBox1->setCurrentRow(0);
    EXPECT_TRUE(form_->ClearButton->isEnabled());
    // Removing the first line also drops the logic word of the line that becomes first: " 并且 金额 等于
    // 5" becomes " 金额 等于 5".
    form_->ClearButton->click();
    EXPECT_EQ(Lines(), QStringList({" 金额 等于 5", " 并且 金额 小于等于 9"}));
    EXPECT_FALSE(form_->ClearButton->isEnabled());
    test::PressKey(form_, Qt::Key_F3);
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    // Parameter names are not renumbered after a removal. The remaining conditions keep FIND1 and
    // FIND2, and the opening parenthesis now begins with MONEY_NUMBER.
    EXPECT_EQ(dialog_.GetCondition().Text, "(MONEY_NUMBER =  :FIND1 and MONEY_NUMBER <=  :FIND2)");
    EXPECT_EQ(dialog_.GetCondition().Values,
              QVariantMap({{"FIND1", qint64(5)}, {"FIND2", qint64(9)}}));
}

TEST_F(FindFormTest, F3WithoutConditionsIsRefusedThoughOkIsDisabled) {
    EXPECT_FALSE(form_->SureButton->isEnabled());
    // F3 still reaches the accept code while OK is disabled. That code refuses with a message
    // instead of closing, so the window stays visible.
    test::PressKey(form_, Qt::Key_F3);
    EXPECT_EQ(messages_.texts, QStringList({"没有查找表达式"}));
    EXPECT_TRUE(form_->isVisible());
}

TEST_F(FindFormTest, AllDataEndsWithOkAndNoConditions) {
    Add("摘要", "相似", "abc");
    form_->AllDataButton->click();
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    // All data accepts the dialog and leaves no condition list, even though one condition had been
    // added.
    EXPECT_TRUE(dialog_.GetAllData());
    EXPECT_TRUE(dialog_.GetConditionList().isEmpty());
}

// Tab goes round the window as it reads, through every button that is
// shown and enabled, each stop showing that it has the focus.
TEST_F(FindFormTest, TabReachesEveryButtonAsTheWindowReads) {
    // Each helper returns the names of offending widgets, so an empty list means that check found
    // nothing wrong.
    const auto expectSound = [this](const QList<QWidget*>& chain) {
        EXPECT_EQ(test::ButtonsOffTheChain(*form_, chain), QStringList());
        EXPECT_EQ(test::StepsAgainstTheScreen(*form_, chain), QStringList());
        EXPECT_EQ(test::StopsWithoutFocusLook(form_, chain), QStringList());
    };
    QList<QWidget*> chain = test::TabChain(form_);
    // With no conditions, Clear, OK and the list are not stops. Only AndButton of the two logic
    // buttons is a stop.
    EXPECT_EQ(chain, QList<QWidget*>({form_->ComboBox1, form_->ComboBox2, form_->TextEdit,
                                      form_->AndButton, form_->DownButton, form_->AllDataButton,
                                      form_->CloseButton}));
    expectSound(chain);

    // Once there are conditions, OK and the list join; choosing a line in
    // the list by the keyboard lets Tab back to the remove button.
    Add("摘要", "相似", "abc");
    form_->AndButton->setChecked(true);
    Add("金额", "等于", "5");
    // Tab is pressed at most 20 times looking for the list. When the focus arrives, row 0 is
    // current but not chosen, so Clear stays disabled until Down chooses a line.
    ASSERT_TRUE(test::TabTo(form_, form_->ListBox1, 20));
    EXPECT_EQ(form_->ListBox1->currentRow(), 0);
    EXPECT_FALSE(form_->ClearButton->isEnabled());
    QTest::keyClick(form_->ListBox1, Qt::Key_Down);
    EXPECT_TRUE(form_->ClearButton->isEnabled());
    chain = test::TabChain(form_);
    // The list comes last in the chain, after the bottom buttons.
    EXPECT_EQ(chain, QList<QWidget*>({form_->ComboBox1, form_->ComboBox2, form_->TextEdit,
                                      form_->AndButton, form_->DownButton, form_->ClearButton,
                                      form_->SureButton, form_->AllDataButton, form_->CloseButton,
                                      form_->ListBox1}));
    expectSound(chain);
}

// The buttons that show no key are pressed from the keyboard once Tab has
// reached them: Enter adds the condition typed, Space asks for all data.
TEST_F(FindFormTest, EnterAndSpacePressTheButtonTabReached) {
    Choose("摘要", "相似");
    test::FocusOn(form_->TextEdit);
    test::TypeText(form_->TextEdit, "abc");
    ASSERT_TRUE(test::TabTo(form_, form_->DownButton, 20));
    // Enter on the add button adds the typed condition and does not accept the dialog, so the
    // window stays open.
    QTest::keyClick(form_->DownButton, Qt::Key_Return);
    EXPECT_EQ(Lines(), QStringList({" 摘要 相似 abc"}));
    EXPECT_TRUE(form_->isVisible());

    ASSERT_TRUE(test::TabTo(form_, form_->AllDataButton, 20));
    QTest::keyClick(form_->AllDataButton, Qt::Key_Space);
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog_.GetAllData());
    EXPECT_TRUE(dialog_.GetConditionList().isEmpty());
}

TEST_F(FindFormTest, ANumberFieldDropsLikeAndTakesOnlyANumber) {
    Choose("金额", "等于");
    EXPECT_FALSE(Items(form_->ComboBox2).contains("相似"));
    // For a number field the value box switches to the float edit type, which checks amounts the
    // way the other amount boxes do.
    EXPECT_EQ(form_->TextEdit->EditType(), etFloat);
    // The value is read as every amount box reads it, and a refusal tells
    // why in the same words: a comma only groups thousands (12,5 is no
    // amount to look for), and an amount has at most two decimals.
    const QString comma = QStringLiteral("查找的值是错误的数据：逗号只能用于整数部分的三位分节");
    const QString decimals = QStringLiteral("查找的值是错误的数据：最多2位小数");
    const struct {
        const char* text;
        QString refusal;
    } refused[] = {
        {"12,5", comma},
        {"1,2,3", comma},
        {",5", comma},
        {"12,34.5", comma},
        {"1.005", decimals},
        {"12.345", decimals},
        {"-", QStringLiteral("查找的值必须是数字")},
    };
    // Each refused value is typed into a cleared box. Each must produce exactly its own message
    // and add no line.
    for (const auto& c : refused) {
        messages_.texts.clear();
        form_->TextEdit->clear();
        test::FocusOn(form_->TextEdit);
        test::TypeText(form_->TextEdit, QString::fromUtf8(c.text));
        form_->DownButton->click();
        EXPECT_EQ(messages_.texts, QStringList({c.refusal})) << c.text;
        EXPECT_EQ(form_->ListBox1->count(), 0) << c.text;
    }
    messages_.texts.clear();
    form_->TextEdit->clear();
    test::FocusOn(form_->TextEdit);
    // Full-width digits, comma and point are accepted. The comma groups the thousands, so the line
    // shows 12345.67.
    test::TypeText(form_->TextEdit, QStringLiteral("１２，３４５．６７"));
    form_->DownButton->click();
    EXPECT_TRUE(messages_.texts.isEmpty());
    EXPECT_EQ(Lines(), QStringList({" 金额 等于 12345.67"}));

    messages_.texts.clear();
    // setText puts in a text that typing might have blocked; the minus sign is still refused when
    // the condition is added.
    form_->TextEdit->setText("12-3");
    form_->DownButton->click();
    EXPECT_EQ(messages_.texts, QStringList({"查找的值是错误的数据：负号只能在最前面"}));
    EXPECT_EQ(form_->ListBox1->count(), 1);
    // Going back to a text field restores 相似 at the top of the relations and the string edit type.
    Choose("摘要", "相似");
    EXPECT_EQ(Items(form_->ComboBox2).first(), "相似");
    EXPECT_EQ(form_->TextEdit->EditType(), etString);
}

// A slip typed behind the figures of the value box, or of the year and
// month boxes, is kept where it was typed, with the figures before it:
// 增加 refuses it naming the box, the cursor behind the text, and one
// Backspace mends it.
TEST_F(FindFormTest, ASlipInANumberBoxIsKeptAndRefusedAtAdd) {
    // A separate dialog whose single "Y" field gives its form the year and month boxes; the month
    // box is set to 08 before each case.
    TFindFormDialog years;
    years.SetFieldsData({Rule("MONEY_MONTH", "月份", "Y", "C", "月份")});
    TKXFindForm* yearForm = years.Form();
    const struct {
        TKXFindForm* form;
        const char* field;
        QLineEdit* box;
        const char* typed;
        QString refusal;
        const char* added; // once the slip is taken away
    } cases[] = {
        {form_, "金额", form_->TextEdit, "12x", "查找的值是错误的数据：不能输入“x”",
         " 金额 等于 12"},
        {yearForm, "月份", yearForm->YearEdit, "200x", "错误的年份,正确的年份如2000年是:“2000”",
         " 月份 等于 2008年08月"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        c.form->show();
        QApplication::setActiveWindow(c.form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.form));
        c.form->ComboBox1->SetText(c.field);
        c.form->ComboBox2->SetText("等于");
        // The month box is filled on both forms, so on the year form only the year box holds the
        // slip.
        c.form->MonthEdit->setText("08");
        messages_.texts.clear();
        test::FocusOn(c.box);
        test::TypeText(c.box, c.typed);
        // Events are processed so that any check run later by the box would already have shown a
        // message. An empty list proves the slip was kept silently.
        QApplication::processEvents();
        EXPECT_EQ(c.box->text(), c.typed);
        EXPECT_TRUE(messages_.texts.isEmpty()) << messages_.texts.join('|').toStdString();
        c.form->DownButton->click();
        QApplication::processEvents();
        EXPECT_EQ(messages_.texts, QStringList{c.refusal});
        EXPECT_EQ(c.form->ListBox1->count(), 0);
        // After the refusal, the focus is back in the box with the slip and the cursor is at its
        // end. One Backspace therefore removes the last character typed.
        EXPECT_EQ(QApplication::focusWidget(), c.box);
        EXPECT_FALSE(c.box->hasSelectedText());
        EXPECT_EQ(c.box->cursorPosition(), c.box->text().size());
        QTest::keyClick(c.box, Qt::Key_Backspace);
        // Backspace on "200x" leaves "200", so a further "8" makes the year 2008, giving " 月份 等于
        // 2008年08月".
        if (c.box == yearForm->YearEdit)
            test::TypeText(c.box, "8");
        c.form->DownButton->click();
        ASSERT_EQ(c.form->ListBox1->count(), 1);
        EXPECT_EQ(c.form->ListBox1->item(0)->text(), c.added);
        c.form->hide();
    }
}

TEST_F(FindFormTest, KindsShowTheirOwnValueBox) {
    // A date field hides the text box and shows the date box in its place.
    Choose("日期", "等于");
    EXPECT_TRUE(form_->DateEdit->isVisible());
    EXPECT_FALSE(form_->TextEdit->isVisible());
    form_->DateEdit->setText("2000-08-08");
    form_->DownButton->click();
    Choose("类别", "等于");
    // A "B" field offers the FindKey entries, split at ';', in ComboBox3. Switching fields keeps
    // the date condition already added.
    EXPECT_TRUE(form_->ComboBox3->isVisible());
    EXPECT_EQ(Items(form_->ComboBox3), QStringList({"现金", "银行"}));
    EXPECT_EQ(form_->ListBox1->count(), 1);
}

TEST_F(FindFormTest, APastedTextKeepsWhatFollowsTheFullWidthSemicolon) {
    form_->TextEdit->setText("  编号；001 ");
    // Only the part after the full-width semicolon is kept, with the spaces trimmed: "  编号；001 "
    // becomes "001".
    EXPECT_EQ(form_->TextEdit->text(), "001");
}

TEST_F(FindFormTest, EnterMovesOnAndFieldRulesResetTheWindow) {
    form_->ComboBox1->setFocus();
    QTest::keyClick(form_->ComboBox1, Qt::Key_Return);
    EXPECT_TRUE(form_->ComboBox2->hasFocus());
    Add("摘要", "相似", "abc");
    // Setting the rules again empties both the list and the condition list.
    dialog_.SetFieldsData(RecordRules());
    EXPECT_EQ(form_->ListBox1->count(), 0);
    EXPECT_TRUE(dialog_.GetConditionList().isEmpty());
}

TEST_F(FindFormTest, PickedValuesComeFromTheWindow) {
    // An "ESB" field searches on its FindKey column, MONEY_TYPE_ID, with the id the picker returns
    // rather than the name it shows.
    TFieldsDataArray rules{Rule("MONEY_TYPE_NAME", "账款类别", "ESB", "C", "MONEY_TYPE_ID")};
    dialog_.SetFieldsData(rules);
    // Hidden so that Execute can show the form modally; the OnNextModal callback then acts on it.
    form_->hide();
    QString askedFor;
    dialog_.PopupWindow = [&](QString& value, QString& id, QString& fieldName) {
        askedFor = fieldName;
        value = "办公费";
        id = "001002";
    };
    test::OnNextModal([&](QWidget*) {
        Choose("账款类别", "等于");
        QTest::mouseClick(reinterpret_cast<QWidget*>(form_->DateEdit->Button()), Qt::LeftButton);
        form_->DownButton->click();
        // Changing the picked value by hand and adding again is refused with a message. Only the
        // first condition stays.
        form_->DateEdit->setText("办公费用");
        form_->AndButton->setChecked(true);
        form_->DownButton->click();
        test::PressKey(form_, Qt::Key_F3);
    });
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_EQ(askedFor, "MONEY_TYPE_NAME");
    EXPECT_EQ(dialog_.GetConditionList(), QStringList({"MONEY_TYPE_ID =  :FIND0"}));
    EXPECT_EQ(dialog_.GetCondition().Values, QVariantMap({{"FIND0", "001002"}}));
    EXPECT_EQ(messages_.texts, QStringList({"选择出来的值不能改变"}));
    // With no Caption set, the title is the plain window name.
    EXPECT_EQ(form_->windowTitle(), "查找窗口");
}

// The conditions as the records list runs them, over records of a fresh
// data folder.
class FindRowsTest : public FindFormTest {
protected:
    void SetUp() override {
        FindFormTest::SetUp();
        // Replaces the rules with columns of KX_INTO_OUT_MONEY_TABLE so the conditions built can
        // run against the real table.
        dialog_.SetFieldsData({Rule("MONEY_TEXT_NOTE", "摘要", "T", "C"),
                               Rule("MONEY_INTO_NUMBER", "金额", "T", "N"),
                               Rule("MONEY_DATE", "日期", "D", "D")});
        form_->hide();
        form_->show();
        const QStringList rows[] = {{"1", "O'Neil", "5", "2000-08-08"},
                                    {"2", "x' OR '1'='1", "12.5", "2000-08-09"},
                                    {"3", "plain", "100", "2001-01-01"}};
        // Values are bound, so row 2 stores its quote-filled text as it is.
        for (const QStringList& row : rows)
            ASSERT_TRUE(ExecSqlBound(kDatabaseName,
                                     "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, "
                                     "MONEY_TEXT_NOTE, MONEY_INTO_NUMBER, MONEY_DATE) "
                                     "VALUES (?, ?, ?, ?)",
                                     {row[0], row[1], row[2].toDouble(), row[3]}));
    }

    // The record ids the confirmed conditions find, in order.
    QStringList Found() {
        // Confirms the conditions first, so that GetCondition returns what the dialog accepted.
        // The SELECT then binds the same values, and ORDER BY keeps the ids comparable.
        form_->SureButton->click();
        const TBoundSql condition = dialog_.GetCondition();
        const auto rows = OpenSqlQuery(
            kDatabaseName, {"SELECT MONEY_RECORD_ID FROM KX_INTO_OUT_MONEY_TABLE WHERE " +
                                condition.Text + " ORDER BY MONEY_RECORD_ID",
                            condition.Values});
        QStringList ids;
        for (rows->First(); !rows->Eof(); rows->Next())
            ids << rows->Fields()[0]->AsString();
        return ids;
    }

    // Used to show that no search removed or added a record.
    int RecordCount() {
        return GetSqlFirstValue(kDatabaseName, "SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE")
            .toInt();
    }

    test::OpenDataFolder data_;
};

TEST_F(FindRowsTest, ATypedValueFindsItsRowsAndChangesNothing) {
    const struct {
        const char* field;
        const char* relation;
        const char* value;
        QStringList found;
    } cases[] = {
        {"摘要", "等于", "O'Neil", {"1"}},
        {"摘要", "等于", "x' OR '1'='1", {"2"}},
        {"摘要", "相似", "'", {"1", "2"}},
        {"摘要", "等于", "') OR ('1'='1", {}},
        {"摘要", "相似", "' OR 1=1) DELETE FROM KX_INTO_OUT_MONEY_TABLE --", {}},
        {"摘要", "相似", "%' OR MONEY_RECORD_ID LIKE '%", {}},
        {"金额", "大于等于", "12.5", {"2", "3"}},
        {"金额", "等于", "5", {"1"}},
    };
    // Each case adds one condition, then removes it by choosing row 0 and Clear, so that the next
    // case starts from an empty list.
    for (const auto& c : cases) {
        Add(c.field, c.relation, c.value);
        EXPECT_EQ(Found(), c.found) << c.value;
        form_->ListBox1->setCurrentRow(0);
        form_->ClearButton->click();
    }
    // The texts that look like SQL were matched as plain values, so all three records are still
    // there.
    EXPECT_EQ(RecordCount(), 3);
}

TEST_F(FindRowsTest, ADateFindsTheRowsOfThatDay) {
    Choose("日期", "等于");
    form_->DateEdit->setText("2000-08-08");
    form_->DownButton->click();
    // A date condition matches a stored date of the same day, here row 1 only.
    EXPECT_EQ(Found(), QStringList({"1"}));
}

// The single-condition window: field, relation, value, then its three
// buttons from the left; Space on "全部数据" ends it with all data.
TEST(FindSimpleForm, TabReachesEveryButtonAsTheWindowReads) {
    test::MessageTextRecorder messages;
    TFindSimpleFormDialog dialog;
    dialog.SetFieldsData(RecordRules());
    dialog.FieldSetTag = "GQueryFieldData";
    TKXFindSimpleForm* form = dialog.Form();
    test::OnNextModal([&](QWidget*) {
        const QList<QWidget*> chain = test::TabChain(form);
        EXPECT_EQ(chain,
                  QList<QWidget*>({form->ComboBox1, form->ComboBox2, form->TextEdit,
                                   form->SureButton, form->AllDataButton, form->CloseButton}));
        EXPECT_EQ(test::ButtonsOffTheChain(*form, chain), QStringList());
        EXPECT_EQ(test::StepsAgainstTheScreen(*form, chain), QStringList());
        EXPECT_EQ(test::StopsWithoutFocusLook(form, chain), QStringList());
        // Tab is pressed at most ten times looking for the all-data button. Space is then sent to
        // whatever widget has the focus.
        test::TabTo(form, form->AllDataButton, 10);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(dialog.GetAllData());
}

TEST(FindSimpleForm, OneConditionBecomesOneExpression) {
    test::MessageTextRecorder messages;
    TFindSimpleFormDialog dialog;
    dialog.SetFieldsData(RecordRules());
    dialog.Caption = "用户";
    // With a field and relation index set and BIG5 chosen, the window shows these settings through
    // its title, its font and a hidden all-data button.
    dialog.FieldIndex = 0;
    dialog.ConnectionIndex = 1;
    dialog.Language = BIG5;
    TKXFindSimpleForm* form = dialog.Form();
    test::OnNextModal([&](QWidget*) {
        form->ComboBox1->SetText("摘要");
        form->ComboBox2->SetText("等于");
        form->TextEdit->setText("张三");
        test::PressKey(form, Qt::Key_F3);
    });
    ASSERT_TRUE(dialog.Execute());
    // The single-condition form binds one parameter named FIND without a number, and the value
    // stays as typed for 等于.
    EXPECT_EQ(dialog.GetFindText(), "MONEY_TEXT = :FIND");
    EXPECT_EQ(dialog.GetFindValues(), QVariantMap({{"FIND", "张三"}}));
    EXPECT_EQ(form->windowTitle(), "用户查找窗口");
    EXPECT_EQ(form->font().family(), "新細明體");
    EXPECT_EQ(form->font().pointSize(), 11);
    EXPECT_FALSE(form->AllDataButton->isVisible());

    // The next run shows the previous field and relation again. Right in the value box moves the
    // focus out of it, and Close makes Execute return false.
    test::OnNextModal([&](QWidget*) {
        EXPECT_EQ(form->ComboBox1->Text(), "摘要");
        EXPECT_EQ(form->ComboBox2->Text(), "等于");
        form->TextEdit->setFocus();
        QTest::keyClick(form->TextEdit, Qt::Key_Right);
        EXPECT_FALSE(form->TextEdit->hasFocus());
        form->CloseButton->click();
    });
    EXPECT_FALSE(dialog.Execute());
}

} // namespace
} // namespace kx
