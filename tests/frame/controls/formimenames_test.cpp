/*
 * These tests check how input-method names are spread over a form's controls. The fixture puts on
 * one form a text edit, a number edit, a phone combo, a combo edit, a lookup combo, an edit tagged
 * 100, two find dialogs and a masked edit. SetFormImeName names every box the test lists,
 * including the tagged one, but leaves the masked edit empty. ApplyImeToForm names the text-like
 * boxes and both find dialogs, while the number, phone and tagged boxes end up empty. The set
 * form's ApplyImeName clears the names, and a last test checks the input-method picker.
 */
#include "frame/controls/formimenames.h"

#include "core/appstate.h"
#include "frame/controls/dataaware/kxdblookupcombobox.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxcomboedit.h"
#include "frame/controls/input/kxedit.h"
#include "frame/controls/input/kxmedit.h"
#include "frame/dialogs/finders/findformdialog.h"
#include "frame/dialogs/finders/findsimpleformdialog.h"
#include "frame/dialogs/pickers/selectimesform.h"
#include "frame/forms/kxsetform.h"
#include "platform/ui/tag.h"
#include "tests/frame/controlsfixture.h"

namespace kx {
namespace {

class FormImeNamesTest : public ::testing::Test {
protected:
    FormImeNamesTest()
        : text_(new TKXEdit(&form_)), number_(new TKXEdit(&form_)), phone_(new TKXComboBox(&form_)),
          button_(new TKXComboEdit(&form_)), lookup_(new TKXDBLookupComboBox(&form_)),
          skipped_(new TKXEdit(&form_)), find_(new TFindFormDialog(&form_)),
          simple_(new TFindSimpleFormDialog(&form_)), masked_(new TKXMEdit(&form_)) {
        // The integer and phone edit types are what separate these two boxes from the plain text
        // boxes that ApplyImeToForm names.
        number_->SetEditType(etInteger);
        phone_->SetEditType(etPhone);
        // Tag 100 marks a box that ApplyImeToForm leaves unnamed, while SetFormImeName still names
        // it.
        ui::SetTag(skipped_, 100);
    }

    QWidget form_;
    TKXEdit* text_;
    TKXEdit* number_;
    TKXComboBox* phone_;
    TKXComboEdit* button_;
    TKXDBLookupComboBox* lookup_;
    TKXEdit* skipped_;
    TFindFormDialog* find_;
    TFindSimpleFormDialog* simple_;
    TKXMEdit* masked_;
};

TEST_F(FormImeNamesTest, SetFormImeNameNamesEveryBox) {
    SetFormImeName(&form_, "拼音");
    for (const QString& name : {text_->ImeName(), number_->ImeName(), phone_->ImeName(),
                                button_->ImeName(), lookup_->ImeName(), skipped_->ImeName()})
        EXPECT_EQ(name, "拼音");
    EXPECT_EQ(masked_->ImeName(), "");
}

TEST_F(FormImeNamesTest, ApplyImeToFormNamesOnlyTextBoxes) {
    // The preset names show that ApplyImeToForm empties these boxes rather than leaving them
    // unchanged.
    number_->SetImeName("x");
    phone_->SetImeName("x");
    ApplyImeToForm(&form_, "拼音");
    EXPECT_EQ(text_->ImeName(), "拼音");
    EXPECT_EQ(button_->ImeName(), "拼音");
    EXPECT_EQ(lookup_->ImeName(), "拼音");
    EXPECT_EQ(number_->ImeName(), "");
    EXPECT_EQ(phone_->ImeName(), "");
    EXPECT_EQ(skipped_->ImeName(), "");
    // The find dialogs expose ImeName as a field, not as a method.
    EXPECT_EQ(find_->ImeName, "拼音");
    EXPECT_EQ(simple_->ImeName, "拼音");
}

TEST_F(FormImeNamesTest, SetFormClearsEveryName) {
    ApplyImeToForm(&form_, "拼音");
    TKXSetForm setForm(&form_);
    // Although it is given a name, the set form's ApplyImeName leaves the parent form's boxes and
    // dialogs with empty names.
    setForm.ApplyImeName("拼音");
    EXPECT_EQ(text_->ImeName(), "");
    EXPECT_EQ(lookup_->ImeName(), "");
    EXPECT_EQ(find_->ImeName, "");
}

TEST(SelectImesForm, ListsTheDesktopsInputMethodAndThreeBlanks) {
    // The variable is set only while the form is built, so the combo reads the module name during
    // construction. Unsetting it straight away keeps it from reaching later tests.
    qputenv("QT_IM_MODULE", "fcitx");
    TSelectImesForm form;
    qunsetenv("QT_IM_MODULE");
    ASSERT_EQ(form.KXComboBox1->count(), 4);
    EXPECT_EQ(form.KXComboBox1->itemText(0), "fcitx");
    EXPECT_EQ(form.KXComboBox1->Color(), AppEditColor);
    // Escape is pressed once the dialog is shown modally, and exec() still returns Accepted.
    test::OnNextModal([&](QWidget*) { test::PressKey(&form, Qt::Key_Escape); });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
}

} // namespace
} // namespace kx
