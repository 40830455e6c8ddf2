/*
 * Exercises the grid's vertical scrolling, thumb placement, wheel and external scroll bars, and
 * saving and restoring the row position. It also covers the drag autoscroll timer and its pure
 * planning function, and incremental search, whether driven directly or through typed keys.
 * GridScrollTest opens a grid over 60 numbered records, and IncSearchTest opens one over three
 * names with NAME made the current column. Most tests call grid services such as ScrollAction,
 * AutoScroll() and IncSearch() directly and read the query's current record back. The key and
 * mouse tests go through Qt events instead, so they first show and focus the grid.
 */
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/layout/dbgridxscrollbar.h"
#include "tests/grid/dbgrid/servicegridfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

namespace kx::test {
namespace {

// Each test starts from the same state: 60 numbered records in an open grid, with record 1
// current.
class GridScrollTest : public ServiceGridTest {
protected:
    GridScrollTest() {
        NumberedRows(60);
        OpenGrid();
    }

    // Passes a vertical bar code to the grid the way its own bar would. Only the thumb codes in
    // these tests pass a pos.
    void Vert(int code, int pos = 0) { grid_.ScrollAction(ui::SB_VERT, code, pos); }
};

TEST_F(GridScrollTest, LineDownOnTheLastRowShowsTheNextRecordBelow) {
    const int shown = grid_.DataLink()->RecordCount();
    ASSERT_GT(shown, 3);
    // Making the last shown record current keeps the top at record 1, so the next line down has to
    // scroll the page.
    query_.SetRecNo(shown);
    ASSERT_EQ(TopRecNo(), 1);
    Vert(ui::SB_LINEDOWN);
    EXPECT_EQ(query_.RecNo(), shown + 1);
    EXPECT_EQ(TopRecNo(), 2) << "the grid scrolled by one row";

    // After the scroll the top row holds record 2, so a line up lands on record 1 rather than on
    // record shown.
    Vert(ui::SB_LINEUP);
    EXPECT_EQ(query_.RecNo(), 1) << "the record above the first shown";
}

// A page moves by the visible data row count: from record 1, a page down reaches 1 + page, and a
// page up returns to 1.
TEST_F(GridScrollTest, PagesTopAndBottom) {
    const int page = grid_.VisibleDataRowCount();
    Vert(ui::SB_PAGEDOWN);
    EXPECT_EQ(query_.RecNo(), 1 + page);
    Vert(ui::SB_PAGEUP);
    EXPECT_EQ(query_.RecNo(), 1);
    Vert(ui::SB_BOTTOM);
    EXPECT_EQ(query_.RecNo(), 60);
    Vert(ui::SB_TOP);
    EXPECT_EQ(query_.RecNo(), 1);
}

TEST_F(GridScrollTest, ATrackedThumbMovesOnceNotTwice) {
    Vert(ui::SB_THUMBTRACK, 30);
    EXPECT_EQ(query_.RecNo(), 1) << "no tracking unless the bar asks for it";

    grid_.Layout().VertScrollBar()->Tracking = true;
    Vert(ui::SB_THUMBTRACK, 30);
    EXPECT_EQ(query_.RecNo(), 30);
    // The track step already moved to record 30, so this one thumb position is absorbed instead of
    // moving a second time.
    Vert(ui::SB_THUMBPOSITION, 10);
    EXPECT_EQ(query_.RecNo(), 30) << "the position after a track step is spent";

    // Positions map straight to record numbers, clamped to 1..60, so 0 gives 1 and 99 gives 60.
    // The first entry also shows that only one position after a track is spent.
    const std::pair<int, int> positions[] = {{10, 10}, {1, 1},   {0, 1},
                                             {59, 59}, {60, 60}, {99, 60}};
    for (const auto& [pos, recNo] : positions) {
        Vert(ui::SB_THUMBPOSITION, pos);
        EXPECT_EQ(query_.RecNo(), recNo) << pos;
    }
}

// A bar elsewhere on the form, once attached, scrolls the records as the
// grid's own bar would.
TEST_F(GridScrollTest, AnAttachedBarScrollsTheRecords) {
    QScrollBar bar;
    // Attaching routes the external QScrollBar's actions through the grid's vertical bar. Passing
    // nullptr later detaches it.
    grid_.Layout().VertScrollBar()->SetExtScrollBar(&bar);
    const int page = grid_.VisibleDataRowCount();
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(query_.RecNo(), 1 + page);
    bar.triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(query_.RecNo(), 60);
    // At the bottom the page shows records 60 - page + 1 to 60, so a line up goes to the record
    // just above them. With page = 10 that is record 50.
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(query_.RecNo(), 60 - page) << "the record above the first shown";
    grid_.Layout().VertScrollBar()->SetExtScrollBar(nullptr);
    bar.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(query_.RecNo(), 60 - page) << "a bar let go scrolls nothing";
}

TEST_F(GridScrollTest, FiveThumbPlacesWithoutRecordNumbers) {
    const int page = grid_.VisibleDataRowCount();
    query_.SetRecNo(30);
    // The cases run in order, each from the record the previous one left. 0 goes to record 1, 3
    // then gives 1 + page, and 2 leaves that record current. 1 gives record 1 again, 4 gives the
    // last record, and 7 leaves record 60 current.
    const std::pair<int, int> places[] = {{0, 1}, {3, 1 + page}, {2, 1 + page},
                                          {1, 1}, {4, 60},       {7, 60}};
    for (const auto& [place, recNo] : places) {
        grid_.ThumbToUnsequencedPlace(place);
        EXPECT_EQ(query_.RecNo(), recNo) << place;
    }
}

TEST_F(GridScrollTest, EachWheelNotchMovesOneRecord) {
    // True means the notch was handled. Two notches down from record 1 reach record 3, and one up
    // returns to 2.
    EXPECT_TRUE(grid_.DoMouseWheelDown(0, {}));
    grid_.DoMouseWheelDown(0, {});
    EXPECT_EQ(query_.RecNo(), 3);
    grid_.DoMouseWheelUp(0, {});
    EXPECT_EQ(query_.RecNo(), 2);

    query_.Close();
    EXPECT_TRUE(grid_.DoMouseWheelDown(0, {})) << "a closed data set takes the notch quietly";
}

TEST_F(GridScrollTest, TheSamePageComesBackAfterAWalk) {
    query_.SetRecNo(40);
    // Stepping back from 40 to 34 puts the current record below the page's top row, which the
    // ActiveRecord check confirms. Restoring must therefore bring back both the record and the
    // page's top.
    query_.MoveBy(-6);
    const int top = TopRecNo();
    const int current = query_.RecNo();
    ASSERT_GT(grid_.DataLink()->ActiveRecord(), 0);

    grid_.SaveRowPosition();
    EXPECT_EQ(query_.RecNo(), current);
    query_.Last();
    grid_.RestoreRowPosition();
    EXPECT_EQ(query_.RecNo(), current);
    EXPECT_EQ(TopRecNo(), top);

    // The second round jumps to the first record, so the page must be rebuilt from above instead
    // of from below.
    grid_.SaveRowPosition();
    query_.First();
    grid_.RestoreRowPosition();
    EXPECT_EQ(query_.RecNo(), current);
    EXPECT_EQ(TopRecNo(), top) << "coming back from above";
}

TEST_F(GridScrollTest, BufferRowsAnswerTheirRecordNumbers) {
    query_.SetRecNo(5);
    // Buffer row i of the shown page holds record top + i. Asking for it must leave record 5
    // current.
    EXPECT_EQ(grid_.State().BufferRowRecNo(0), TopRecNo());
    EXPECT_EQ(grid_.State().BufferRowRecNo(2), TopRecNo() + 2);
    EXPECT_EQ(query_.RecNo(), 5);
    // The data cells box starts at column 1, past the indicator column that CellRect(0, ...)
    // returns in the drag test.
    EXPECT_EQ(grid_.AutoScroll().DataCellsBox().Left, grid_.CellRect(1, 1).Left);
}

TEST_F(GridScrollTest, AResizeWaitsForTheLayoutBracket) {
    grid_.show();
    const int rows = grid_.RowCount();
    // Inside the bracket a resize leaves RowCount as it was. The rows are counted again only at
    // EndLayout.
    grid_.BeginLayout();
    grid_.resize(600, 600);
    EXPECT_EQ(grid_.RowCount(), rows);
    grid_.EndLayout();
    EXPECT_GT(grid_.RowCount(), rows);
}

TEST_F(GridScrollTest, FrozenBordersShowTheSplitCursor) {
    grid_.SetFrozenCols(1);
    const ui::TRect title = grid_.CellRect(1, 0);
    // With one frozen column, the right border of its title shows the split cursor, while 20
    // pixels inside it shows the arrow.
    EXPECT_EQ(grid_.CursorAt(title.Right, title.Top + 3), Qt::SplitHCursor);
    EXPECT_EQ(grid_.CursorAt(title.Left + 20, title.Top + 3), Qt::ArrowCursor);
    const ui::TRect cell = grid_.CellRect(1, 2);
    EXPECT_NE(grid_.CursorAt(cell.Right, cell.Top + 3), Qt::SplitHCursor) << "titles only";

    grid_.SetOptions(grid_.Options() & ~dgEditing);
    // Without editing the grid asks for no typed characters. Preferring incremental search makes
    // it ask again, so letters reach the search.
    EXPECT_FALSE(grid_.DialogCode() & ui::DLGC_WANTCHARS);
    grid_.SetOptionsX(grid_.OptionsX() | dghPreferIncSearch);
    EXPECT_TRUE(grid_.DialogCode() & ui::DLGC_WANTCHARS);
}

TEST_F(GridScrollTest, ARecordDragBelowTheCellsScrollsFasterFartherOut) {
    grid_.SetOptions(grid_.Options() | dgMultiSelect);
    grid_.show();
    QCoreApplication::processEvents();
    const ui::TRect indicator = grid_.CellRect(0, 2);
    // With multi-select, a press on the indicator column starts record selection, which is
    // tracking mode 1.
    QTest::mousePress(grid_.viewport(), Qt::LeftButton, {},
                      QPoint(indicator.Left + 3, indicator.Top + 3));
    ASSERT_EQ(grid_.Mouse().State().TrackingMode, 1) << "selecting records";
    const int start = query_.RecNo();
    const ui::TRect box = grid_.AutoScroll().DataCellsBox();

    // Sends a move with the left button still held, as a real drag would.
    const auto dragTo = [this](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, grid_.viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(grid_.viewport(), &move);
    };
    dragTo(QPoint(100, box.Bottom + 4));
    // The timer is started by hand and each Step is called directly, so the test never waits. The
    // first step replaces the start interval of 200 with the planned 125.
    grid_.AutoScroll().Start(200);
    grid_.AutoScroll().Step();
    EXPECT_EQ(query_.RecNo(), start) << "d = 5 moves nothing";
    EXPECT_EQ(grid_.AutoScroll().Interval(), 125);

    dragTo(QPoint(100, box.Bottom + 20));
    grid_.AutoScroll().Step();
    EXPECT_EQ(query_.RecNo(), start + 3) << "d = 21 moves three rows";
    EXPECT_EQ(grid_.AutoScroll().Interval(), MinTimerInterval);

    // Over the cells the plan holds nothing, and the step stops the timer.
    dragTo(QPoint(100, box.Top + 5));
    grid_.AutoScroll().Step();
    EXPECT_FALSE(grid_.AutoScroll().Running()) << "back over the cells";

    grid_.AutoScroll().Start(50);
    // Cancel mode ends the drag: the autoscroll stops and tracking goes back to mode 0.
    ui::TCustomControl::SendCancelMode(nullptr);
    EXPECT_FALSE(grid_.AutoScroll().Running()) << "a cancelled drag stops scrolling";
    EXPECT_EQ(grid_.Mouse().State().TrackingMode, 0);
    QTest::mouseRelease(grid_.viewport(), Qt::LeftButton);
}

// ---- Timers ------------------------------------------------------------

TEST_F(GridScrollTest, TimerOneNeverSpinsAndStopsClean) {
    // A zero interval is raised to MinTimerInterval, so the timer never fires back to back. A
    // stopped timer reports -1.
    grid_.AutoScroll().Start(0);
    EXPECT_TRUE(grid_.AutoScroll().Running());
    EXPECT_EQ(grid_.AutoScroll().Interval(), MinTimerInterval);
    grid_.AutoScroll().Start(125);
    EXPECT_EQ(grid_.AutoScroll().Interval(), 125);
    grid_.AutoScroll().Stop();
    EXPECT_FALSE(grid_.AutoScroll().Running());
    EXPECT_EQ(grid_.AutoScroll().Interval(), -1);
}

// One planning case: pointer position, expected vertical and horizontal direction (-1, 0 or 1),
// rows per step, and timer interval.
struct AutoScrollCase {
    QPoint pos;
    int vert;
    int horz;
    int rows;
    int interval;
};

TEST(AutoScrollPlan, FartherPointersMoveMoreRowsSooner) {
    // The box runs from x 20 to 220 and from y 30 to 130, so each case's distance is measured past
    // those edges.
    const ui::TRect box{20, 30, 220, 130};
    const AutoScrollCase cases[] = {
        {{100, 80}, 0, 0, 0, 200},  // inside: nothing to do
        {{100, 134}, 1, 0, 0, 125}, // 4 pixels below: d = 5
        {{100, 150}, 1, 0, 3, 10},  // 20 pixels below: d = 21, no delay
        {{100, 0}, -1, 0, 5, 10},   // 30 above
        {{100, 500}, 1, 0, 8, 10},  // at most eight rows a step
        {{230, 80}, 0, 1, 1, 50},   // right
        {{10, 120}, 0, -1, 1, 50},  // left
        {{10, 140}, 1, -1, 1, 35},  // both: the larger distance counts
    };
    for (const AutoScrollCase& c : cases) {
        const TAutoScrollPlan plan = PlanAutoScroll(box, c.pos);
        EXPECT_EQ(plan.VertDirection, c.vert) << c.pos.x() << "," << c.pos.y();
        EXPECT_EQ(plan.HorzDirection, c.horz) << c.pos.x() << "," << c.pos.y();
        EXPECT_EQ(plan.Rows, c.rows) << c.pos.x() << "," << c.pos.y();
        EXPECT_EQ(plan.Interval, c.interval) << c.pos.x() << "," << c.pos.y();
    }
    // Column drags use their own scale: 5 pixels out waits 150, and 40 pixels out runs at the
    // minimum interval.
    EXPECT_EQ(ColumnAutoScrollInterval(5), 150);
    EXPECT_EQ(ColumnAutoScrollInterval(40), MinTimerInterval);
}

// ---- Incremental search ------------------------------------------------

class IncSearchTest : public ServiceGridTest {
protected:
    IncSearchTest() {
        // 'beta' and 'Beta2' both begin with b and differ only in letter case, so the tests can
        // show case-blind matching and the case taken from the data.
        Rows({"1, 'Alpha', 1, NULL, 'Y'", "2, 'beta', 2, NULL, 'Y'", "3, 'Beta2', 3, NULL, 'Y'"});
        OpenGrid();
        MakeCurrentColumn(QStringLiteral("NAME"));
    }

    QString Name() const { return query_.FieldByName(QStringLiteral("NAME"))->AsString(); }
};

TEST_F(IncSearchTest, TypedLettersFollowTheDataAndDropWhatFindsNothing) {
    grid_.IncSearch().AddText(QStringLiteral("b"), IncSearchTimeOut, ltdAll);
    EXPECT_EQ(Name(), QStringLiteral("beta"));
    EXPECT_EQ(grid_.IncSearch().Text(), QStringLiteral("b"));
    EXPECT_TRUE(grid_.IncSearch().Active());
    EXPECT_TRUE(grid_.IncSearch().TimerRunning());

    // "bE" still matches 'beta' without regard to case, and the kept text takes the record's
    // letters, giving "be".
    grid_.IncSearch().AddText(QStringLiteral("E"), IncSearchTimeOut, ltdAll);
    EXPECT_EQ(Name(), QStringLiteral("beta"));
    EXPECT_EQ(grid_.IncSearch().Text(), QStringLiteral("be"));

    // Empty text with a direction looks for the next record matching the current text, here
    // 'Beta2' below 'beta'.
    grid_.IncSearch().AddText(QString(), IncSearchTimeOut, ltdDown);
    EXPECT_EQ(Name(), QStringLiteral("Beta2"));
    EXPECT_EQ(grid_.IncSearch().Text(), QStringLiteral("Be")) << "the data's letter case";

    // "x" makes "Bex", which matches no name, so the letter is dropped and the record stays.
    grid_.IncSearch().AddText(QStringLiteral("x"), IncSearchTimeOut, ltdAll);
    EXPECT_EQ(Name(), QStringLiteral("Beta2"));
    EXPECT_EQ(grid_.IncSearch().Text(), QStringLiteral("Be"));

    grid_.IncSearch().AddText(QString(), IncSearchTimeOut, ltdUp);
    EXPECT_EQ(Name(), QStringLiteral("beta"));

    // Firing timer 2 ends the search: it clears the text and stops the timer.
    grid_.TimerFired(2);
    EXPECT_FALSE(grid_.IncSearch().Active());
    EXPECT_TRUE(grid_.IncSearch().Text().isEmpty());
    EXPECT_FALSE(grid_.IncSearch().TimerRunning());
}

TEST_F(IncSearchTest, ASearchWithoutTimeOutRunsUntilStopped) {
    // A time-out of -1 starts no timer. Empty text matches nothing new, so record 1 stays current.
    grid_.IncSearch().AddText(QString(), -1, ltdAll);
    EXPECT_TRUE(grid_.IncSearch().Active());
    EXPECT_FALSE(grid_.IncSearch().TimerRunning());
    EXPECT_EQ(query_.RecNo(), 1);
    grid_.IncSearch().Stop();
    EXPECT_FALSE(grid_.IncSearch().Active());

    query_.Close();
    grid_.IncSearch().AddText(QStringLiteral("a"), -1, ltdAll);
    EXPECT_FALSE(grid_.IncSearch().Active()) << "no search over a closed data set";
}

TEST_F(IncSearchTest, KeysTypedIntoTheGridSearchItsCurrentColumn) {
    // Both search options are needed here: one makes the grid ask for characters, and the other
    // sends them to the search.
    grid_.SetOptionsX(grid_.OptionsX() | dghPreferIncSearch | dghIncSearch);
    grid_.show();
    grid_.activateWindow();
    grid_.setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid_.GridOrEditorFocused());

    QTest::keyClick(&grid_, Qt::Key_B);
    EXPECT_EQ(Name(), QStringLiteral("beta"));
    QTest::keyClick(&grid_, Qt::Key_E, Qt::ShiftModifier);
    EXPECT_EQ(grid_.IncSearch().Text(), QStringLiteral("be"));
    EXPECT_FALSE(grid_.EditorMode()) << "the letters went to the search, not the editor";

    QTest::keyClick(&grid_, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Name(), QStringLiteral("Beta2"));
    EXPECT_EQ(grid_.IncSearch().Text(), QStringLiteral("Be"));
    // Ctrl+Return finds the next match downward, and adding Shift finds it upward.
    QTest::keyClick(&grid_, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Name(), QStringLiteral("beta"));

    QTest::keyClick(&grid_, Qt::Key_Backspace);
    EXPECT_EQ(grid_.IncSearch().Text(), QStringLiteral("b"));
    // Ctrl+V appends the clipboard to the search text: "b" + "eta2" matches 'Beta2', and the text
    // then takes the data's case.
    QApplication::clipboard()->setText(QStringLiteral("eta2"));
    QTest::keyClick(&grid_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Name(), QStringLiteral("Beta2"));
    EXPECT_EQ(grid_.IncSearch().Text(), QStringLiteral("Beta2"));

    QTest::keyClick(&grid_, Qt::Key_Escape);
    EXPECT_FALSE(grid_.IncSearch().Active());

    // Ctrl+F starts a search with no time-out, which runs until Escape or Stop ends it.
    QTest::keyClick(&grid_, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(grid_.IncSearch().Active());
    EXPECT_FALSE(grid_.IncSearch().TimerRunning()) << "Ctrl+F searches until ended";
}

} // namespace
} // namespace kx::test
