/*
 * Exercises the edit-button control by driving its mouse handlers directly and through Qt events,
 * recording each OnButtonDown step with the time and the half pressed, and counting OnClick calls.
 * A fake repeat timer replaces the real one and runs on a clock the fixture moves one millisecond
 * at a time, so repeat delays are checked exactly. The tests cover the repeat schedule of an
 * up-down pair, which rows press which half, when a release clicks, owner-driven repeat for other
 * styles, the latched pressed look and painting of each pressed half.
 */
#include "grid/buttons/editbuttoncontrolx.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

using ui::TMouseButton;

// A repeat timer on a clock the test moves by hand.
class TFakeClockTimer : public TButtonRepeatTimerX {
public:
    // Holds a reference to the fixture's clock rather than a copy; now_ is declared before
    // button_, which owns this timer, so the clock is built before the timer and destroyed after
    // it.
    explicit TFakeClockTimer(const qint64& now) : now_(now) {}
    void Start(int intervalMs) override {
        interval_ = intervalMs;
        running_ = true;
        // The first firing is one interval after the current clock: Start(400) at time 0 makes the
        // timer due at 400.
        due_ = now_ + intervalMs;
    }
    void Stop() override { running_ = false; }
    bool Running() const override { return running_; }
    int Interval() const override { return interval_; }
    // Called as the clock passes each millisecond.
    void Tick() {
        // Fires at most once per tick; due_ is set before OnTimer, so a Start or Stop made from
        // inside OnTimer overrides this rescheduling.
        if (running_ && now_ >= due_) {
            due_ = now_ + interval_;
            OnTimer();
        }
    }

private:
    const qint64& now_;
    qint64 due_ = 0;
    int interval_ = 0;
    bool running_ = false;
};

class EditButtonControlTest : public ::testing::Test {
protected:
    EditButtonControlTest() {
        button_.resize(17, 20);
        // The raw pointer is kept before ownership moves into the button, and stays valid while
        // button_ lives.
        auto timer = std::make_unique<TFakeClockTimer>(now_);
        timer_ = timer.get();
        button_.SetRepeatTimer(std::move(timer));
        // Records every step with the current clock time and which half was pressed; the repeat
        // and handled flags are left as given, and the sender must be the control itself.
        button_.OnButtonDown = [this](QObject* sender, bool top, bool&, bool&) {
            EXPECT_EQ(sender, &button_);
            downs_.push_back({now_, top});
        };
        button_.OnClick = [this](QObject*) { ++clicks_; };
    }

    // Ticking after each single millisecond means no due time is skipped; AdvanceTo(1000) from 0
    // runs 1000 ticks.
    void AdvanceTo(qint64 time) {
        while (now_ < time) {
            ++now_;
            timer_->Tick();
        }
    }

    // One OnButtonDown call; the defaulted equality lets whole vectors of them be compared.
    struct Down {
        qint64 time;
        bool top;
        bool operator==(const Down&) const = default;
    };

    qint64 now_ = 0;
    TEditButtonControlX button_;
    TFakeClockTimer* timer_ = nullptr;
    std::vector<Down> downs_;
    int clicks_ = 0;
};

// The press itself steps at 0, the first repeat comes 400 ms later, then every 100 ms, so by 1000
// there are eight steps: 0, 400, 500 through 1000.
TEST_F(EditButtonControlTest, HeldUpperHalfStepsAtOnceThenAfter400ThenEvery100) {
    button_.SetStyle(ebsUpDownX);
    // Row 3 of a 20-pixel-high button lies in the upper half.
    button_.MouseDown(TMouseButton::mbLeft, ui::ssLeft, 8, 3);
    AdvanceTo(1000);
    std::vector<Down> expected;
    for (qint64 t : {0, 400, 500, 600, 700, 800, 900, 1000})
        expected.push_back({t, true});
    EXPECT_EQ(downs_, expected);

    // Dragging into the lower half lets the upper half go: no more steps,
    // and releasing there clicks nothing.
    button_.MouseMove(ui::ssLeft, 8, 15);
    EXPECT_EQ(button_.State(), TButtonState::bsUp);
    AdvanceTo(1500);
    EXPECT_EQ(downs_.size(), expected.size());
    button_.MouseUp(TMouseButton::mbLeft, 0, 8, 15);
    EXPECT_EQ(clicks_, 0);
    EXPECT_FALSE(timer_->Running());
    EXPECT_EQ(button_.PressedPart(), bppNone);
}

TEST_F(EditButtonControlTest, TheHalfPressedFollowsTheRowAndTheMiddleRowPressesNothing) {
    button_.SetStyle(ebsUpDownX);
    struct Case {
        int height;
        int y;
        int part;
    };
    // Height 20: rows 0-9 upper, 10 none, 11-19 lower; height 21: rows 10
    // and 11 press nothing.
    for (const Case c :
         {Case{20, 9, bppButton}, Case{20, 10, bppNone}, Case{20, 11, bppLowerHalf},
          Case{21, 10, bppNone}, Case{21, 11, bppNone}, Case{21, 12, bppLowerHalf}}) {
        downs_.clear();
        // The split between halves depends on the height, so each case resizes before pressing.
        button_.resize(17, c.height);
        button_.MouseDown(TMouseButton::mbLeft, ui::ssLeft, 8, c.y);
        // For an up-down button a press on the upper half reports bppButton and one on the lower
        // half bppLowerHalf.
        EXPECT_EQ(button_.PressedPart(), c.part) << c.height << " " << c.y;
        if (c.part == bppNone)
            EXPECT_TRUE(downs_.empty());
        else
            EXPECT_EQ(downs_, (std::vector<Down>{{now_, c.part == bppButton}}));
        // Releasing after each case leaves nothing pressed for the next one.
        button_.MouseUp(TMouseButton::mbLeft, 0, 8, c.y);
    }
}

TEST_F(EditButtonControlTest, ReleasingInsideTheHeldHalfClicks) {
    button_.SetStyle(ebsUpDownX);
    // Row 15 lies in the lower half, so the step is reported with top false, and the move stays
    // inside that half.
    button_.MouseDown(TMouseButton::mbLeft, ui::ssLeft, 8, 15);
    button_.MouseMove(ui::ssLeft, 9, 16);
    button_.MouseUp(TMouseButton::mbLeft, 0, 9, 16);
    EXPECT_EQ(downs_, (std::vector<Down>{{0, false}}));
    EXPECT_EQ(clicks_, 1);
    // Released beside the button: no click.
    button_.MouseDown(TMouseButton::mbLeft, ui::ssLeft, 8, 15);
    // x = 40 lies outside the 17-pixel-wide button, so the release is outside the held part.
    button_.MouseMove(ui::ssLeft, 40, 15);
    button_.MouseUp(TMouseButton::mbLeft, 0, 40, 15);
    EXPECT_EQ(clicks_, 1);
}

TEST_F(EditButtonControlTest, AnEllipsisFiresOnceAndRepeatsOnlyWhenTheOwnerAsks) {
    button_.SetStyle(ebsEllipsisX);
    std::vector<bool> repeatOffered;
    bool askRepeat = false;
    // Replaces the fixture's handler, so downs_ records nothing in this test; each call logs the
    // repeat flag offered and answers with askRepeat.
    button_.OnButtonDown = [&](QObject*, bool top, bool& autoRepeat, bool&) {
        repeatOffered.push_back(autoRepeat);
        EXPECT_TRUE(top);
        autoRepeat = askRepeat;
    };
    button_.MouseDown(TMouseButton::mbLeft, ui::ssLeft, 8, 15);
    AdvanceTo(1000);
    // A single offer across 1000 ms: without the owner asking, the timer never starts.
    EXPECT_EQ(repeatOffered, std::vector<bool>{false});
    EXPECT_FALSE(timer_->Running());
    button_.MouseUp(TMouseButton::mbLeft, 0, 8, 15);
    EXPECT_EQ(clicks_, 1);

    askRepeat = true;
    button_.MouseDown(TMouseButton::mbLeft, ui::ssLeft, 8, 15);
    EXPECT_TRUE(timer_->Running());
    // A repeat the owner asks for waits the same 400 ms before its first firing.
    EXPECT_EQ(timer_->Interval(), 400);
    // A tick of a button that is not an up-down pair offers no repeat, and
    // the owner does not ask again: the timer stops.
    askRepeat = false;
    AdvanceTo(1400);
    // Three offers, all false: the two presses and the one tick at 1400, which is 400 ms after the
    // second press at 1000.
    EXPECT_EQ(repeatOffered, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(timer_->Running());
    button_.MouseUp(TMouseButton::mbLeft, 0, 8, 15);
}

TEST_F(EditButtonControlTest, RightButtonPressesNothing) {
    // The default style is used here; a right-button press gives no step and no pressed part.
    button_.MouseDown(TMouseButton::mbRight, ui::ssRight, 8, 5);
    EXPECT_TRUE(downs_.empty());
    EXPECT_EQ(button_.PressedPart(), bppNone);
}

TEST_F(EditButtonControlTest, PressedLookLatchesTheButtonUntilTheOwnerLetsItGo) {
    // The pressed look puts the button in the exclusive state with the whole button pressed.
    button_.SetPressedLook(true);
    EXPECT_EQ(button_.State(), TButtonState::bsExclusive);
    EXPECT_EQ(button_.PressedPart(), bppButton);
    // A click on a latched button that may not come up leaves it down.
    QTest::mouseClick(&button_, Qt::LeftButton, {}, QPoint(8, 5));
    EXPECT_EQ(clicks_, 1);
    EXPECT_TRUE(button_.Down());
    button_.SetPressedLook(false);
    EXPECT_EQ(button_.State(), TButtonState::bsUp);
    // Letting go of the pressed look also sets the group index back to 0.
    EXPECT_EQ(button_.GroupIndex(), 0);
    EXPECT_EQ(button_.PressedPart(), bppNone);
}

TEST_F(EditButtonControlTest, QtMouseEventsReachTheHandlers) {
    button_.SetStyle(ebsDropDownX);
    // QTest sends real Qt mouse events, so these checks show the widget's event handlers lead to
    // the same press and release handling the other tests call directly.
    QTest::mousePress(&button_, Qt::LeftButton, {}, QPoint(8, 5));
    EXPECT_EQ(button_.State(), TButtonState::bsDown);
    QTest::mouseRelease(&button_, Qt::LeftButton, {}, QPoint(8, 5));
    EXPECT_EQ(downs_.size(), 1u);
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(button_.State(), TButtonState::bsUp);
}

TEST_F(EditButtonControlTest, PressedLowerHalfPaintsDifferentlyFromTheUpper) {
    button_.SetStyle(ebsUpDownX);
    button_.MouseDown(TMouseButton::mbLeft, ui::ssLeft, 8, 3);
    const QImage upper = button_.grab().toImage();
    button_.MouseUp(TMouseButton::mbLeft, 0, 8, 3);
    button_.MouseDown(TMouseButton::mbLeft, ui::ssLeft, 8, 15);
    const QImage lower = button_.grab().toImage();
    button_.MouseUp(TMouseButton::mbLeft, 0, 8, 15);
    const QImage released = button_.grab().toImage();
    // Three grabs that must all differ: upper half pressed, lower half pressed and released.
    EXPECT_NE(upper, lower);
    EXPECT_NE(upper, released);
    EXPECT_NE(lower, released);
}

} // namespace
} // namespace kx
