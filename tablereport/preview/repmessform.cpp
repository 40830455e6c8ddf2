/*
 * A small fixed-size dialog with a blue "正在处理：" caption and a red page number set between the dark
 * yellow "第" and "页". ShowNow centres it on the primary screen and paints it at once. ShowPage
 * writes a page number and repaints the label right away when the dialog is visible.
 */
#include "tablereport/preview/repmessform.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace kx {
namespace {

// Makes a child label with its own text colour, weight and fixed geometry. The caller may keep the
// pointer or ignore it, since the parent owns the label either way.
QLabel* Label(QWidget* parent, const QString& text, const QColor& color, bool bold, QRect place) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(place);
    return label;
}

} // namespace

TREPmessform::TREPmessform(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      CaptionLabel(Label(this, QStringLiteral("正在处理："), Qt::blue, true, {16, 12, 200, 20})),
      PageLabel(Label(this, QString(), Qt::red, true, {64, 48, 100, 20})) {
    setWindowTitle(QStringLiteral("提示"));
    setFixedSize(237, 91);
    // These two labels are owned by the dialog and not kept, since their text never changes.
    Label(this, QStringLiteral("第"), Qt::darkYellow, false, {40, 48, 20, 20});
    Label(this, QStringLiteral("页"), Qt::darkYellow, false, {170, 48, 20, 20});
    PageLabel->setAlignment(Qt::AlignCenter);
}

void TREPmessform::ShowNow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    // Paints right away instead of waiting for the event loop, so the dialog appears even while
    // the caller keeps working.
    repaint();
}

void TREPmessform::ShowPage(int page) {
    PageLabel->setText(QString::number(page));
    // The repaint pushes the new number to the screen at once while the window is showing; a
    // hidden window just keeps the text.
    if (isVisible())
        PageLabel->repaint();
}

} // namespace kx
