// The custom-drawn control base: key-down then character, the scroll bars'
// own model with the control choosing the position, timers by id, feedback
// bands, cancel mode, enter and exit notices, and exceptions of handlers.

#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/customcontrol.h"

#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

// Records each handler call in log as text so tests can compare the order; scrollTo, when not
// negative, is the position ScrollAction sets, and dialogCode is what DialogCode reports.
class Probe : public TCustomControl {
public:
    explicit Probe(QWidget* parent = nullptr) : TCustomControl(parent) {
        SetBorderStyle(TBorderStyle::bsNone);
    }

    QStringList log;
    int scrollTo = -1;
    // Arrows only by default, so Return is not passed to the control until a test changes this.
    unsigned dialogCode = DLGC_WANTARROWS;

    using TCustomControl::SetMouseCapture;

protected:
    void Paint() override {
        Canvas().SetBrushColor(clWhite);
        Canvas().FillRect(ClientRect());
    }
    void KeyDown(int& key, TShiftState shift) override {
        log << QStringLiteral("down %1 %2").arg(key).arg(shift);
        // Passes on to the base after logging, so the control's own key handling still runs.
        TCustomControl::KeyDown(key, shift);
    }
    void KeyPress(QChar& key) override { log << QStringLiteral("press %1").arg(key.unicode()); }
    void ScrollAction(int bar, int code, int pos) override {
        log << QStringLiteral("scroll %1 %2 %3").arg(bar).arg(code).arg(pos);
        // With scrollTo at -1 the position is left alone, so the bar stays where the control last
        // put it.
        if (scrollTo >= 0)
            SetScrollPos(bar, scrollTo);
    }
    void TimerFired(int id) override { log << QStringLiteral("timer %1").arg(id); }
    void WMCancelMode() override {
        log << QStringLiteral("cancel");
        TCustomControl::WMCancelMode();
    }
    void CMCancelMode(QWidget* sender) override {
        log << QStringLiteral("cancel from %1").arg(sender ? sender->objectName() : QString());
        TCustomControl::CMCancelMode(sender);
    }
    void DoEnter() override { log << QStringLiteral("enter ") + objectName(); }
    void DoExit() override { log << QStringLiteral("exit ") + objectName(); }
    unsigned DialogCode() override { return dialogCode; }
};

struct Form {
    QWidget window;
    // Two controls stacked with a ten-pixel gap, and a line edit inside the first for the focus
    // test.
    Probe* first = new Probe(&window);
    Probe* second = new Probe(&window);
    QLineEdit* child = new QLineEdit(first);

    Form() {
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        first->setGeometry(0, 0, 200, 100);
        second->setGeometry(0, 110, 200, 100);
        window.resize(200, 220);
        window.show();
        window.activateWindow();
    }
    // Key clicks need an active window, so each test calls this before giving input.
    bool Ready() { return QTest::qWaitForWindowActive(&window); }
};

TEST(CustomControl, KeyDownComesBeforeTheTypedCharacterWithControlCharacters) {
    Form form;
    ASSERT_TRUE(form.Ready());
    Probe& p = *form.first;
    p.setFocus();
    QTest::keyClick(&p, Qt::Key_A);
    QTest::keyClick(&p, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&p, Qt::Key_Backspace);
    QTest::keyClick(&p, Qt::Key_Left, Qt::ShiftModifier);
    // keyClick with a modifier also presses Ctrl or Shift, which log key-downs of their own; they
    // are removed so only the keys under test remain.
    p.log.removeIf([](const QString& entry) {
        return entry.startsWith(QStringLiteral("down %1").arg(Qt::Key_Control)) ||
               entry.startsWith(QStringLiteral("down %1").arg(Qt::Key_Shift));
    });
    // Ctrl+V arrives as the control character 22 and Backspace as 8, while Left gives a key-down
    // only, with no character.
    EXPECT_EQ(p.log,
              (QStringList{QStringLiteral("down %1 0").arg(Qt::Key_A), "press 97",
                           QStringLiteral("down %1 %2").arg(Qt::Key_V).arg(ssCtrl), "press 22",
                           QStringLiteral("down %1 0").arg(Qt::Key_Backspace), "press 8",
                           QStringLiteral("down %1 %2").arg(Qt::Key_Left).arg(ssShift)}));
}

TEST(CustomControl, EnterAndTabReachTheControlOnlyWhenItWantsThem) {
    Form form;
    ASSERT_TRUE(form.Ready());
    Probe& p = *form.first;
    p.setFocus();
    QTest::keyClick(&p, Qt::Key_Return);
    // With only DLGC_WANTARROWS, Return does not reach the control at all.
    EXPECT_TRUE(p.log.isEmpty());
    p.dialogCode = DLGC_WANTALLKEYS | DLGC_WANTTAB;
    QTest::keyClick(&p, Qt::Key_Return);
    QTest::keyClick(&p, Qt::Key_Tab);
    EXPECT_EQ(p.log, (QStringList{QStringLiteral("down %1 0").arg(Qt::Key_Return), "press 13",
                                  QStringLiteral("down %1 0").arg(Qt::Key_Tab), "press 9"}));
    // Tab went to the control as a key, so the focus stayed put.
    EXPECT_TRUE(p.hasFocus());
}

TEST(CustomControl, ScrollBarsFollowTheControlsModel) {
    Form form;
    ASSERT_TRUE(form.Ready());
    Probe& p = *form.first;
    const int fullWidth = p.ClientWidth();
    EXPECT_FALSE(p.ScrollBarShown(SB_VERT));
    p.SetScrollRange(SB_VERT, 0, 127);
    EXPECT_TRUE(p.ScrollBarShown(SB_VERT));
    // Showing the bar narrows ClientWidth at once by the bar's thickness, while
    // ClientSizeWithoutBars keeps the full width.
    EXPECT_EQ(p.ClientWidth(), fullWidth - p.ScrollBarThickness()) << "at once, not later";
    EXPECT_EQ(p.ClientSizeWithoutBars().width(), fullWidth);
    p.SetScrollPos(SB_VERT, 10);
    QScrollBar* bar = p.verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The single step is offered to ScrollAction as position 11, but with scrollTo unset the
    // control does not move, so the bar stays at 10.
    EXPECT_EQ(bar->value(), 10) << "the control did not move its position";
    p.scrollTo = 40;
    // A page up from 10 is offered as 0; the control chooses 40 instead.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(bar->value(), 40);
    EXPECT_EQ(p.ScrollPos(SB_VERT), 40);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // Each entry is bar, action code and proposed position; bar 1 is the vertical one, and the
    // maximum is offered as 127.
    EXPECT_EQ(p.log, (QStringList{"scroll 1 1 11", "scroll 1 2 0", "scroll 1 7 127"}));
    // A range of 0 to 0 hides the bar and gives its width back.
    p.SetScrollRange(SB_VERT, 0, 0);
    EXPECT_FALSE(p.ScrollBarShown(SB_VERT));
    EXPECT_EQ(p.ClientWidth(), fullWidth);
}

TEST(CustomControl, TimersFireByIdUntilKilled) {
    Probe p;
    // Id 7 every 5 ms; TimerActive is asked by the same id.
    p.SetTimer(7, 5);
    EXPECT_TRUE(p.TimerActive(7));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.log.isEmpty(); }, 1000));
    EXPECT_EQ(p.log.value(0), QStringLiteral("timer 7"));
    p.KillTimer(7);
    EXPECT_FALSE(p.TimerActive(7));
    p.log.clear();
    // A timer of twice the interval fires after the killed one would have.
    p.SetTimer(8, 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.log.isEmpty(); }, 1000));
    // Only timer 8 is logged after the clear, so killing 7 stopped it.
    EXPECT_EQ(p.log, QStringList{"timer 8"});
    p.KillTimer(8);
}

TEST(CustomControl, FeedbackBandsAreDrawnOverThePaintAndRemovedByASecondToggle) {
    Form form;
    ASSERT_TRUE(form.Ready());
    Probe& p = *form.second;
    p.ToggleFeedbackBand({10, 0, 15, 50}, false);
    const QImage on = p.viewport()->grab().toImage();
    // The band inverts the white paint, so inside x 10 to 14 the pixel is black and outside it
    // stays white.
    EXPECT_EQ(QColor(on.pixel(12, 20)), QColor(Qt::black));
    EXPECT_EQ(QColor(on.pixel(20, 20)), QColor(Qt::white));
    p.ToggleFeedbackBand({10, 0, 15, 50}, false);
    // A second toggle of the same rectangle removes the band.
    EXPECT_FALSE(p.HasFeedbackBands());
    EXPECT_EQ(QColor(p.viewport()->grab().toImage().pixel(12, 20)), QColor(Qt::white));
}

TEST(CustomControl, CancelModeWhenAModalWindowOpensOrAnotherControlTakesTheMouse) {
    Form form;
    ASSERT_TRUE(form.Ready());
    form.first->SetMouseCapture(true);
    form.second->SetMouseCapture(true);
    // Taking the capture on the second control cancels the first's mode, naming the second as
    // sender.
    EXPECT_EQ(form.first->log, QStringList{"cancel from second"});
    EXPECT_FALSE(form.first->MouseCapture());
    QDialog dialog(&form.window);
    // Once events are processed, opening a modal dialog cancels the mode of the control holding
    // the capture.
    dialog.open();
    QApplication::processEvents();
    EXPECT_EQ(form.second->log, QStringList{"cancel"});
    EXPECT_FALSE(form.second->MouseCapture());
    dialog.close();
}

TEST(CustomControl, EnterAndExitFollowTheFocusButNotIntoTheControlsOwnChild) {
    Form form;
    ASSERT_TRUE(form.Ready());
    form.first->setFocus();
    form.first->log.clear();
    form.child->setFocus();
    // Focus moving into the first control's own child is not an exit.
    EXPECT_TRUE(form.first->log.isEmpty());
    form.second->setFocus();
    EXPECT_EQ(form.first->log, QStringList{"exit first"});
    EXPECT_EQ(form.second->log, QStringList{"enter second"});
}

TEST(CustomControl, AnExceptionOfAHandlerGoesToTheProgramsHandler) {
    Form form;
    ASSERT_TRUE(form.Ready());
    QString reported;
    // The handler rethrows the stored exception to read its message.
    SetExceptionHandler([&](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            reported = e.Message();
        }
    });
    // The thrown exception must not escape the key handling; it has to reach the program's handler
    // instead.
    form.first->OnKeyDown = [](QObject*, int&, TShiftState) {
        throw Exception(QStringLiteral("key refused"));
    };
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Down);
    // Cleared before the checks, so the handler, which captures reported, does not outlive this
    // test.
    SetExceptionHandler(nullptr);
    EXPECT_EQ(reported, QStringLiteral("key refused"));
}

} // namespace
} // namespace kx::ui
