/*
 * Builds the plain combo edit, and changes its read-only state only when a request differs.
 */
#include "frame/controls/input/kxcomboedit.h"

namespace kx {

TKXComboEdit::TKXComboEdit(QWidget* parent) : TKXCustomComboEdit(parent) {}

void TKXComboEdit::SetReadOnly(bool readOnly) {
    if (readOnly != ReadOnly())
        SetFamilyReadOnly(readOnly);
}

} // namespace kx

#include "moc_kxcomboedit.cpp"
