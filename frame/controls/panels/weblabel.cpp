/*
 * Turns a label into a clickable link. Pressing the left button paints the text in the click
 * colour. Releasing it restores the colour from the press and asks the desktop to open URLAdd,
 * reporting a refusal through ErrorLoading. With hover enabled, each mouse move paints the hover
 * colour and calls Hover.
 */
#include "frame/controls/panels/weblabel.h"

#include "platform/ui/application.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace kx {

TWebLabel::TWebLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    SetFontColor(ui::clBlue);
}

void TWebLabel::SetFontColor(ui::TColor color) {
    fontColor_ = color;
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, ui::ToQColor(color, colors));
    setPalette(colors);
}

void TWebLabel::ErrorLoading(const QString& message) {
    if (OnErrorLoading)
        OnErrorLoading(this, message);
}

void TWebLabel::Hover() {
    if (OnHover)
        OnHover(this);
}

void TWebLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    // The colour is saved on a press of any button but painted over and restored only for the left
    // one.
    savedColor_ = fontColor_;
    if (event->button() == Qt::LeftButton)
        SetFontColor(clickColor_);
}

void TWebLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    SetFontColor(savedColor_);
    ui::Guard([this] {
        // fromUserInput guesses a scheme for text that has none, so a bare host name still opens.
        if (!QDesktopServices::openUrl(QUrl::fromUserInput(urlAdd_)))
            ErrorLoading(QStringLiteral("Unable to load browser"));
    })();
}

void TWebLabel::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    if (!enableHover_)
        return;
    // The hover colour becomes the font colour, so a later press saves and restores it too.
    SetFontColor(hoverColor_);
    ui::Guard([this] { Hover(); })();
}

} // namespace kx

#include "moc_weblabel.cpp"
