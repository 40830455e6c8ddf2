/*
 * Single-condition dialog on a TKXFindSimpleForm. Execute sets the language's font on the window
 * and its date picker, then uses the shared showing with presets only while no field is chosen.
 */
#include "frame/dialogs/finders/findsimpleformdialog.h"

#include "frame/dialogs/finders/kxfindsimpleform.h"

namespace kx {

TFindSimpleFormDialog::TFindSimpleFormDialog(QObject* owner)
    : TFindDialog(owner, std::make_unique<TKXFindSimpleForm>()) {}

TKXFindSimpleForm* TFindSimpleFormDialog::Form() const {
    // Valid because the constructor always hands the base a TKXFindSimpleForm.
    return static_cast<TKXFindSimpleForm*>(Window());
}

void TFindSimpleFormDialog::SetFieldsData(const TFieldsDataArray& fields) {
    Form()->SetFieldsData(fields);
}

bool TFindSimpleFormDialog::Execute() {
    Form()->setFont(LanguageFont(Language));
    Form()->PickerFont = LanguageFont(Language);
    return ShowWindow(true);
}

QString TFindSimpleFormDialog::GetFindText() const {
    return Form()->FindText();
}

QVariantMap TFindSimpleFormDialog::GetFindValues() const {
    return Form()->FindValues();
}

} // namespace kx

#include "moc_findsimpleformdialog.cpp"
