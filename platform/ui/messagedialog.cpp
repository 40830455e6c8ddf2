#include "platform/ui/messagedialog.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>

#include <xcb/xproto.h>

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

// Under X11, a key read while the program handled events only to paint
// waits inside Qt until the display sends something more, and passes of the
// event loop alone need not bring it. Anything the display sends about the
// box comes after it: the box's title, set again, comes back from the
// display as such a change, and once it is back every key and click given
// before the box showed has been read ahead of it.
class TDisplayRoundTrip : public QAbstractNativeEventFilter {
public:
    explicit TDisplayRoundTrip(QWidget& box) {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            back_ = true;
            return;
        }
        box_ = box.winId();
        qApp->installNativeEventFilter(this);
        box.windowHandle()->setTitle(box.windowTitle());
    }
    ~TDisplayRoundTrip() override { qApp->removeNativeEventFilter(this); }
    TDisplayRoundTrip(const TDisplayRoundTrip&) = delete;
    TDisplayRoundTrip& operator=(const TDisplayRoundTrip&) = delete;

    bool Back() const { return back_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            back_ |= static_cast<const xcb_property_notify_event_t*>(message)->window == box_;
        return false;
    }

private:
    WId box_ = 0;
    bool back_ = false;
};

// Keys typed and clicks given while the program was busy wait in the
// window system's queue and would reach the box as soon as it runs: they
// were meant for the screen before it, and a question is answered only by
// a key or a click that comes after it is on the screen. The box is shown
// first, so that nothing waiting reaches the window behind it either.
void ShowDroppingKeysTypedAhead(QMessageBox& box) {
    // Should the display never answer, the box still runs.
    constexpr int kMostRoundTripMs = 500;
    box.setModal(true);
    box.show();
    TypedAheadDrop drop;
    qApp->installEventFilter(&drop);
    const TDisplayRoundTrip roundTrip(box);
    const QDeadlineTimer deadline(kMostRoundTripMs);
    // A key read from the window system is handed on in a second step; the
    // timers wait for the box's own loop.
    for (int stepsAfter = 2; stepsAfter > 0;) {
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        if (roundTrip.Back() || deadline.hasExpired())
            --stepsAfter;
    }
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
