// The message box under a real window system and window manager: a key typed
// with xdotool while the program is busy, read by the program only once the
// box is up and has the keyboard, answers nothing. Run on a display of its
// own (see tests/scripts/owndisplay.sh).

#include "platform/ui/messagedialog.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xproto.h>

#include <functional>

namespace kx::ui {
namespace {

// Long enough for any loaded machine; a wait that runs out fails the case.
constexpr int kMostWaitMs = 20000;

// Types on the keyboard as a user does, into the window that has it.
void Type(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(xdotool.waitForFinished(kMostWaitMs));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// Sees the window's name change that xdotool makes after the keys it typed:
// the window system gives events in order, so once the change has come, the
// keys before it have reached the program, waiting to be handled.
class NameChangeWatch : public QAbstractNativeEventFilter {
public:
    explicit NameChangeWatch(WId window) : window_(window) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~NameChangeWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool Seen = false;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        Seen |= change->window == window_ && change->atom == XCB_ATOM_WM_NAME;
        return false;
    }

private:
    WId window_;
};

// Busy as the program's busy window is: events are handled to paint, while
// what she types waits for the work's end.
void BusyUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(kMostWaitMs);
    // The modal watchdog's timer wakes the wait should nothing else come.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
}

// Keeps the program busy from the moment the box shows until the window
// manager has given it the keyboard, so that a key typed before it would
// reach the box itself once read, and then until the display has been
// quiet for quietMs, so that only what the box asks of the display brings
// that key before the box runs; then, once the box runs, she types Esc.
// Every button the box's keys press is noted: Esc after an Enter that got
// through would still leave 否 as the answer.
// The time since the display last sent the program anything it handled:
// a key read while the program was busy waits inside Qt until the display
// sends something more.
class DisplayQuiet : public QAbstractNativeEventFilter {
public:
    DisplayQuiet() {
        since_.start();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DisplayQuiet() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    qint64 Ms() const { return since_.elapsed(); }

    bool nativeEventFilter(const QByteArray& type, void*, qintptr*) override {
        if (type == "xcb_generic_event_t")
            since_.restart();
        return false;
    }

private:
    QElapsedTimer since_;
};

class BusyAsTheBoxOpens : public QObject {
public:
    explicit BusyAsTheBoxOpens(int quietMs) : quietMs_(quietMs) { qApp->installEventFilter(this); }
    bool BoxHadTheKeyboard = false;
    bool EscTyped = false;
    QStringList Pressed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        // Sent once the window system has been asked to show the box.
        if (!box || event->type() != QEvent::ShowToParent)
            return false;
        qApp->removeEventFilter(this);
        QObject::connect(box, &QMessageBox::buttonClicked,
                         [this](QAbstractButton* button) { Pressed << button->text(); });
        BusyUntil([box] { return QGuiApplication::focusWindow() == box->windowHandle(); });
        BoxHadTheKeyboard = QGuiApplication::focusWindow() == box->windowHandle();
        if (quietMs_ > 0) {
            const DisplayQuiet quiet;
            BusyUntil([&] { return quiet.Ms() >= quietMs_; });
        }
        // A timer, which the box's own loop runs, not the steps that show it.
        esc_.setSingleShot(true);
        QObject::connect(&esc_, &QTimer::timeout, [this] {
            EscTyped = true;
            Type({"key", "Escape"});
        });
        esc_.start(0);
        return false;
    }

private:
    int quietMs_;
    QTimer esc_;
};

// She presses Enter while the program is busy; a question box opens, and
// the program stays busy for quietMs after the box has the keyboard.
void EnterTypedWhileBusyNeverAnswersTheBox(int quietMs) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QWidget behind;
    behind.setWindowTitle(QStringLiteral("列表"));
    auto* edit = new QLineEdit(&behind);
    behind.show();
    behind.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&behind, kMostWaitMs));
    edit->setFocus();

    const NameChangeWatch watch(behind.winId());
    Type({"key", "Return", "set_window", "--name", "busy", QString::number(behind.winId())});
    BusyUntil([&] { return watch.Seen; });
    ASSERT_TRUE(watch.Seen);

    BusyAsTheBoxOpens opening(quietMs);
    const bool yes =
        ShowMessageDialog(&behind, QStringLiteral("提示信息"), QStringLiteral("请确认是否删除 ?"),
                          MessageIcon::Question, MessageButtons::YesNo);
    EXPECT_TRUE(opening.BoxHadTheKeyboard);
    EXPECT_FALSE(yes) << "the Enter typed before the box showed answered it";
    EXPECT_TRUE(opening.EscTyped);
    EXPECT_EQ(opening.Pressed.join(" ").toStdString(), "否(&N)");
    EXPECT_EQ(edit->text(), "");
}

TEST(TypedAhead, EnterTypedWhileBusyNeverAnswersTheBoxThatOpens) {
    EnterTypedWhileBusyNeverAnswersTheBox(0);
}

// The window manager's own news of the box has all come by the time it
// runs: the Enter still waits inside Qt, where only the box's round trip
// to the display brings it out to be dropped.
TEST(TypedAhead, EnterStillInsideQtWhenTheBoxRunsNeverAnswersIt) {
    EnterTypedWhileBusyNeverAnswersTheBox(300);
}

} // namespace
} // namespace kx::ui
