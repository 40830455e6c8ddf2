/*
 * Gates every way of changing the box's choice on link_.Edit(). The popup, typed keys, arrow keys
 * and the wheel reach QComboBox only when the data set edits, and an activated item goes to
 * Choose.
 */
#include "frame/controls/dataaware/kxdblookupcombobox.h"

#include <QWheelEvent>

namespace kx {

TKXDBLookupComboBox::TKXDBLookupComboBox(QWidget* parent)
    : TKXLookupControl(parent, TImeEntry::Always) {
    connect(this, &QComboBox::activated, this, [this](int index) { Choose(index); });
}

void TKXDBLookupComboBox::showPopup() {
    if (link_.Edit())
        QComboBox::showPopup();
}

void TKXDBLookupComboBox::keyPressEvent(QKeyEvent* event) {
    // Keys without text, other than Up and Down (Tab, for one), pass through unchecked.
    if (!event->text().isEmpty() || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (!link_.Edit()) {
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void TKXDBLookupComboBox::wheelEvent(QWheelEvent* event) {
    if (link_.Edit())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

} // namespace kx

#include "moc_kxdblookupcombobox.cpp"
