/*
 * Sets an input control's background or text colour by changing a copy of its palette and setting
 * it back, so the palette's other roles keep their colours.
 */
#include "frame/controls/input/controlcolor.h"

#include <QComboBox>
#include <QWidget>

namespace kx {

void SetControlColor(QWidget* control, ui::TColor color) {
    QPalette palette = control->palette();
    const QColor background = ui::ToQColor(color, palette);
    palette.setColor(QPalette::Base, background);
    // A drop-down list draws its face with the button colour.
    if (qobject_cast<QComboBox*>(control))
        palette.setColor(QPalette::Button, background);
    // The copy changes nothing until it is set back on the control.
    control->setPalette(palette);
}

void SetControlFontColor(QWidget* control, ui::TColor color) {
    QPalette palette = control->palette();
    const QColor text = ui::ToQColor(color, palette);
    palette.setColor(QPalette::Text, text);
    // Both text roles are set, so the colour shows in edited text and in text drawn as labels.
    palette.setColor(QPalette::WindowText, text);
    control->setPalette(palette);
}

} // namespace kx
