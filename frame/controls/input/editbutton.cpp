/*
 * Draws the side button of a combo edit: the tool button paints as usual, then two lines are drawn
 * over its left edge.
 */
#include "frame/controls/input/editbutton.h"

#include <QPainter>

namespace kx {

TEditButton::TEditButton(QWidget* parent) : QToolButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // A click never takes the focus from the text box.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TEditButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Button));
    painter.drawLine(0, 0, 0, height() - 1);
    // The second line, beside the first, stops one pixel short at each end.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(1, 1, 1, height() - 3);
}

} // namespace kx

#include "moc_editbutton.cpp"
