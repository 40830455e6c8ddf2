/*
 * Drives the slot dialog as a user would. Open fills its slot fields and shows it active; the
 * tests then type into or set its caption edit, kind box and mode box and press its buttons or
 * keys. Results are checked in the dialog's slot fields after it closes, in the slot table through
 * SQL, and in the messages the fixture records. Confirming runs the same checks as the save tests,
 * a refusal keeps the dialog open with the focus moved, and the kind text steers the mode box as
 * it is typed.
 */
#include "cashbook/base/cashbooktables.h"
#include "cashbook/slots/selectintomoneyfieldform.h"
#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxedit.h"
#include "tests/frame/dialogs/pickerfixture.h"

#include <QCheckBox>
#include <QPushButton>

namespace kx {
namespace {

class SelectIntoMoneyFieldFormTest : public test::PickerTest {
protected:
    // Each test starts from the default slot rows.
    SelectIntoMoneyFieldFormTest() { cashbook::SeedDefaultFieldSlots(); }

    // The slot fields are set before showing, since the opened dialog shows them. The ASSERT ends
    // only this helper, so the calling test carries on after a failed show.
    void Open(const QString& order, const QString& field, const QString& caption,
              const QString& findType) {
        form_.SlotOrder = order;
        form_.SlotFieldName = field;
        form_.SlotDisplayName = caption;
        form_.SlotFindType = findType;
        ASSERT_TRUE(test::ShowActive(form_));
    }

    // Order, caption, find type and sort flag of the row holding the column, or empty when no row
    // does.
    static QString Row(const QString& column) {
        return GetSqlFirstValue(kDatabaseName,
                                "SELECT FIELD_ORDER||':'||FIELD_DISPLAY_NAME||':'||"
                                "FIELD_FIND_TYPE||':'||ifnull(FIELD_ORDER_TYPE,'') FROM "
                                "SYS_MONEY_FIELD_TABLE WHERE FIELD_NAME = " +
                                    QuotedStr(column));
    }

    TSelectIntoMoneyFieldForm form_;
};

// A text slot with find type DT opens on its kind with chosen input, both boxes enabled, the
// caption edit focused and all twenty kinds offered. Confirming writes the row and copies the
// stored caption, column and find type back into the dialog's fields; the checked box stores the
// yes flag.
TEST_F(SelectIntoMoneyFieldFormTest, OpensOnTheSlotAndSavesIt) {
    Open("3", "MONEY_TEXT_FIELD1", "摘要", "DT");
    EXPECT_EQ(form_.KXEdit1->text(), "摘要");
    EXPECT_EQ(form_.KXComboBox1->Text(), "1字符字段");
    EXPECT_EQ(form_.KXComboBox2->Text(), "选择输入");
    EXPECT_TRUE(form_.KXComboBox1->isEnabled());
    EXPECT_TRUE(form_.KXComboBox2->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form_.KXEdit1);
    EXPECT_EQ(form_.KXComboBox1->count(), 20);

    form_.KXEdit1->setText("用途");
    form_.CheckBox1->setChecked(true);
    form_.Button_ok->click();
    EXPECT_EQ(form_.result(), QDialog::Accepted);
    EXPECT_EQ(form_.SlotDisplayName, "用途");
    EXPECT_EQ(form_.SlotFieldName, "MONEY_TEXT_FIELD1");
    EXPECT_EQ(form_.SlotFindType, "DT");
    EXPECT_EQ(Row("MONEY_TEXT_FIELD1"), "3:用途:DT:是");
    EXPECT_TRUE(messages_.texts.isEmpty());
}

// The mode box reacts on each keystroke: partial text leaves typed input free, and completing a
// date kind forces chosen input and locks the box. Setting a kind by text or by index applies the
// same rule. The person kind keeps the box locked, a number kind sets typed input and keeps it
// locked, and a text kind frees it again without changing the mode.
TEST_F(SelectIntoMoneyFieldFormTest, TypingAKindSetsOrFreesTheInputMode) {
    Open("9", "", "", "");
    EXPECT_TRUE(form_.KXComboBox1->Text().isEmpty());
    EXPECT_EQ(form_.KXComboBox2->Text(), "直接输入");
    test::FocusOn(form_.KXComboBox1);
    test::TypeText(form_.KXComboBox1, "日期字");
    EXPECT_EQ(form_.KXComboBox2->Text(), "直接输入");
    EXPECT_TRUE(form_.KXComboBox2->isEnabled());
    test::TypeText(form_.KXComboBox1, "段");
    EXPECT_EQ(form_.KXComboBox1->Text(), "日期字段");
    EXPECT_EQ(form_.KXComboBox2->Text(), "选择输入");
    EXPECT_FALSE(form_.KXComboBox2->isEnabled());
    form_.KXComboBox1->setCurrentText("人员字段");
    EXPECT_FALSE(form_.KXComboBox2->isEnabled());
    form_.KXComboBox1->setCurrentIndex(form_.KXComboBox1->findText("2数据字段"));
    EXPECT_EQ(form_.KXComboBox2->Text(), "直接输入");
    EXPECT_FALSE(form_.KXComboBox2->isEnabled());
    form_.KXComboBox1->setCurrentIndex(form_.KXComboBox1->findText("4字符字段"));
    EXPECT_EQ(form_.KXComboBox2->Text(), "直接输入");
    EXPECT_TRUE(form_.KXComboBox2->isEnabled());
}

// Slot 2 without a row is offered as the record date typed in; the date
// is still written as a date.
TEST_F(SelectIntoMoneyFieldFormTest, SlotTwoWithoutARowKeepsItsModeAndWritesADate) {
    // Removes the record-date row, so slot 2 opens only from the fields passed to Open.
    ExecSqlText(kDatabaseName, "DELETE FROM SYS_MONEY_FIELD_TABLE WHERE FIELD_NAME = 'MONEY_DATE'");
    Open("2", "MONEY_DATE", "帐款日期", "T");
    EXPECT_EQ(form_.KXComboBox1->Text(), "借贷日期字段");
    EXPECT_EQ(form_.KXComboBox2->Text(), "直接输入");
    EXPECT_FALSE(form_.KXComboBox2->isEnabled());
    // Although typed input is shown and locked, the date kind is still written as D.
    form_.Button_ok->click();
    EXPECT_EQ(form_.result(), QDialog::Accepted);
    EXPECT_EQ(form_.SlotFindType, "D");
    EXPECT_EQ(Row("MONEY_DATE"), "2:帐款日期:D:否");
}

// The key slot locks both boxes. Clearing its caption is refused with the key message, the dialog
// stays open, focus moves from the mode box back to the caption edit, and the row is untouched.
TEST_F(SelectIntoMoneyFieldFormTest, AKeySlotKeepsItsKindAndCaption) {
    Open("1", "MONEY_ID", "记录编号", "T");
    EXPECT_FALSE(form_.KXComboBox1->isEnabled());
    EXPECT_FALSE(form_.KXComboBox2->isEnabled());
    form_.KXEdit1->clear();
    test::FocusOn(form_.KXComboBox2);
    form_.Button_ok->click();
    EXPECT_EQ(messages_.texts, QStringList{"该字段是关键字段,必须输入字段名称"});
    EXPECT_TRUE(form_.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form_.KXEdit1);
    EXPECT_EQ(Row("MONEY_ID"), "1:记录编号:T:");
}

// Two refusals in turn, with the messages cleared between them so each can be checked alone. A
// caption another slot uses focuses the caption edit, and the key kind on slot 3 focuses the kind
// box; the row stays unchanged.
TEST_F(SelectIntoMoneyFieldFormTest, ARefusalKeepsTheDialogOpenWithTheFocusOnTheCulprit) {
    Open("3", "MONEY_TEXT_FIELD1", "摘要", "DT");
    form_.KXEdit1->setText("经办人员");
    form_.Button_ok->click();
    EXPECT_EQ(messages_.texts, QStringList{"字段名称重复"});
    EXPECT_TRUE(form_.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form_.KXEdit1);

    messages_.texts.clear();
    form_.KXEdit1->setText("编号");
    form_.KXComboBox1->setCurrentText("编号字段");
    form_.Button_ok->click();
    EXPECT_EQ(messages_.texts, QStringList{"第一个字段才能是\"编号字段\""});
    EXPECT_TRUE(form_.KXComboBox1->hasFocus());
    EXPECT_EQ(Row("MONEY_TEXT_FIELD1"), "3:摘要:DT:");
}

// Close rejects and writes nothing. The same form is shown again, and Escape then accepts and
// saves where a plain QDialog would reject.
TEST_F(SelectIntoMoneyFieldFormTest, EscConfirmsAndCloseWritesNothing) {
    Open("4", "", "", "");
    form_.KXEdit1->setText("项目");
    form_.KXComboBox1->setCurrentText("5字符字段");
    form_.Button_Close->click();
    EXPECT_EQ(form_.result(), QDialog::Rejected);
    EXPECT_TRUE(Row("MONEY_TEXT_FIELD5").isEmpty());

    ASSERT_TRUE(test::ShowActive(form_));
    form_.KXEdit1->setText("项目");
    form_.KXComboBox1->setCurrentText("5字符字段");
    test::PressKey(&form_, Qt::Key_Escape);
    EXPECT_EQ(form_.result(), QDialog::Accepted);
    EXPECT_EQ(Row("MONEY_TEXT_FIELD5"), "4:项目:T:否");
}

// The caption edit stops at six characters, so the seventh one typed is dropped.
TEST_F(SelectIntoMoneyFieldFormTest, TheCaptionTakesSixChineseCharacters) {
    Open("4", "", "", "");
    test::FocusOn(form_.KXEdit1);
    form_.KXEdit1->selectAll();
    test::TypeText(form_.KXEdit1, "一二三四五六七");
    EXPECT_EQ(form_.KXEdit1->text(), "一二三四五六");
}

// Saves a picture of the dialog and expects no control to cut off its text.
TEST_F(SelectIntoMoneyFieldFormTest, EveryCaptionFits) {
    Open("5", "MONEY_ACCOUNT_NAME", "资金账号", "DT");
    EXPECT_TRUE(test::SaveShot(form_, "selectintomoneyfieldform"));
    EXPECT_EQ(test::ClippedTexts(form_), QStringList());
}

} // namespace
} // namespace kx
