/*
 * Constructs the masked edit through TKXInput, with TImeEntry::Always as its input-method setting.
 */
#include "frame/controls/input/kxmedit.h"

namespace kx {

TKXMEdit::TKXMEdit(QWidget* parent) : TKXInput(parent, false, TImeEntry::Always) {}

} // namespace kx

#include "moc_kxmedit.cpp"
