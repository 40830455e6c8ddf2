/*
 * Helpers the designer dialogs share: an OK and Cancel button box wired to the dialog's accept and
 * reject, and the packing of a chosen colour into a cell's colour value.
 */
#include "tablereport/designer/designerdialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace kx {

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

uint32_t ColorRefFromColor(const QColor& color) {
    // Red goes in the low byte, green in the next and blue in the third, and alpha is dropped; red
    // 255, green 128, blue 0 packs to 0x0080FF.
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

} // namespace kx
