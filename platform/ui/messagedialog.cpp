#include "platform/ui/messagedialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace kx::ui {
namespace {

MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        break;
    }
    return QMessageBox::Warning;
}

// A box as narrow as a short text leaves its caption no room beside the
// title bar's icon and buttons, and the window manager cuts it short
// ("提…息"): the box is kept wide enough for the caption.
void MakeRoomForCaption(QMessageBox& box, const QString& caption) {
    constexpr int kTitleBarButtonsAndIcon = 140;
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (!layout)
        return;
    const int width = QFontMetrics(box.font()).horizontalAdvance(caption) + kTitleBarButtonsAndIcon;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                    layout->rowCount(), 0, 1, layout->columnCount());
}

// Takes the keys and clicks given before the box showed, spontaneous as
// the window system gives them, so that they answer nothing.
class TypedAheadDrop : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        if (!event->spontaneous() || !watched->isWidgetType())
            return false;
        event->accept();
        return true;
    }
};

// Keys typed and clicks given while the program was busy wait in the
// window system's queue and would reach the box as soon as it runs: they
// were meant for the screen before it, and a question is answered only by
// a key or a click that comes after it is on the screen. The box is shown first, so that nothing
// waiting reaches the window behind it either.
void ShowDroppingKeysTypedAhead(QMessageBox& box) {
    box.setModal(true);
    box.show();
    TypedAheadDrop drop;
    qApp->installEventFilter(&drop);
    // A key read from the window system is handed on in a second step; the
    // timers wait for the box's own loop.
    for (int step = 0; step < 2; ++step)
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    qApp->removeEventFilter(&drop);
}

bool ExecBox(const MessageRequest& request) {
    QMessageBox box(ToQtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                    request.owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    MakeRoomForCaption(box, request.caption);
    QPushButton* yes = nullptr;
    if (request.buttons == MessageButtons::Ok) {
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    } else {
        yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
    }
    ShowDroppingKeysTypedAhead(box);
    // What ran meanwhile may have answered it already.
    if (box.isVisible())
        box.exec();
    return yes && box.clickedButton() == yes;
}

} // namespace

MessageSink SetMessageSink(MessageSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

QString NormalizeLineBreaks(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool pairWithNext = i + 1 < text.size() && ((c == u'\n' && text[i + 1] == u'\r') ||
                                                          (c == u'\r' && text[i + 1] == u'\n'));
        if (pairWithNext)
            ++i;
        result += (c == u'\r' || pairWithNext) ? QChar(u'\n') : c;
    }
    return result;
}

bool ShowMessageDialog(QWidget* owner, const QString& caption, const QString& text,
                       MessageIcon icon, MessageButtons buttons) {
    const MessageRequest request{owner, caption, NormalizeLineBreaks(text), icon, buttons};
    if (Sink())
        return Sink()(request);
    return ExecBox(request);
}

} // namespace kx::ui
