/*
 * Points the input controls of its form at no particular input method, doing nothing once the form
 * has gone.
 */
#include "frame/forms/kxsetform.h"

#include "frame/controls/formimenames.h"

#include <QWidget>

namespace kx {

TKXSetForm::TKXSetForm(QWidget* form) : QObject(form), form_(form) {}

void TKXSetForm::ApplyImeName(const QString&) {
    if (form_)
        ApplyImeToForm(form_, QString());
}

} // namespace kx

#include "moc_kxsetform.cpp"
