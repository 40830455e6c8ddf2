/*
 * Each change of row by the user goes to Choose; the control's own refills block this signal.
 */
#include "frame/controls/dataaware/kxdblookuplistbox.h"

namespace kx {

TKXDBLookupListBox::TKXDBLookupListBox(QWidget* parent)
    : TKXLookupControl(parent, TImeEntry::Never) {
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) { Choose(row); });
}

} // namespace kx

#include "moc_kxdblookuplistbox.cpp"
