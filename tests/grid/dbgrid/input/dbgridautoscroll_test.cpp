// Mouse scripts of selection drags that leave the data cells: the drag
// starts timer 1, each tick carries the selection on, and the release or a
// return over the cells stops it. Ticks are run by hand.

#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/field.h"
#include "tests/grid/dbgrid/dbgridinputfixture.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// The auto-scroll uses timer id 1, so Tick and Scrolling use it to step the scroll by hand and to
// see whether it runs, without waiting on a real timer.
constexpr int kAutoScrollTimer = 1;

// Builds on the input fixture's grid_ and query_ and its Press, Release, CellCenter, CurrentId,
// MarkedIds and SelectedColumns helpers.
class AutoScrollTest : public DBGridInputTest {
protected:
    // A move with the left button held, as a drag sends it.
    void DragTo(QPoint at) {
        // The global cursor is moved as well, so code that reads QCursor::pos rather than the
        // event finds the pointer at the same place.
        QCursor::setPos(grid_.viewport()->mapToGlobal(at));
        // Button NoButton with buttons LeftButton is how Qt reports a move while the left button
        // is held down.
        QMouseEvent move(QEvent::MouseMove, at, grid_.viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(grid_.viewport(), &move);
    }
    // A move with no button held; answers the picture of the cursor it
    // leaves, null for a cursor of plain shape.
    QImage HoverCursor(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, grid_.viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, {});
        QApplication::sendEvent(grid_.viewport(), &move);
        // A shape cursor carries no pixmap, so the image is null unless the grid set a picture
        // cursor.
        return grid_.viewport()->cursor().pixmap().toImage();
    }
    // Calls the grid's timer handler directly; each call is one auto-scroll step.
    void Tick() { grid_.TimerFired(kAutoScrollTimer); }
    bool Scrolling() const { return grid_.TimerActive(kAutoScrollTimer); }
};

TEST_F(AutoScrollTest, ARecordDragBelowTheCellsScrollsAndMarksEachRecordItPasses) {
    ShowGrid(100, dgRowSelect | dgMultiSelect);
    const ui::TRect box = grid_.AutoScroll().DataCellsBox();
    Press(CellCenter(2, 2));
    ASSERT_EQ(CurrentId(), 2);
    EXPECT_FALSE(Scrolling()) << "a press alone scrolls nothing";

    // Twenty pixels below the box's Bottom, which the test counts as 21 pixels out.
    DragTo(QPoint(100, box.Bottom + 20));
    EXPECT_TRUE(Scrolling()) << "leaving the cells starts the timer";
    EXPECT_EQ(CurrentId(), 2) << "the pointer beyond the cells moves nothing itself";

    // From record 2, three rows a step make record 5 current and then 8, marking every record on
    // the way.
    Tick();
    EXPECT_EQ(CurrentId(), 5) << "21 pixels out: three rows a step";
    Tick();
    EXPECT_EQ(CurrentId(), 8);
    EXPECT_EQ(MarkedIds(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));

    // Twelve pixels above the top: two rows a step back, so 8 goes to 6 and records 7 and 8 lose
    // their marks.
    DragTo(QPoint(100, box.Top - 12));
    Tick();
    EXPECT_EQ(CurrentId(), 6) << "above the cells it scrolls back, two rows a step";
    EXPECT_EQ(MarkedIds(), (std::vector<int>{2, 3, 4, 5, 6})) << "going back unmarks";

    // The release stops the timer and resets tracking to 0 but keeps the marks already made.
    Release(QPoint(100, box.Top - 12));
    EXPECT_FALSE(Scrolling()) << "the release ends the auto-scroll";
    EXPECT_EQ(grid_.Mouse().State().TrackingMode, 0);
    EXPECT_EQ(MarkedIds(), (std::vector<int>{2, 3, 4, 5, 6}));
}

// A move back over the cells does not stop the timer by itself; the next tick finds the pointer
// inside and stops it.
TEST_F(AutoScrollTest, BackOverTheCellsTheNextTickStopsTheTimer) {
    ShowGrid(100, dgRowSelect | dgMultiSelect);
    const ui::TRect box = grid_.AutoScroll().DataCellsBox();
    Press(CellCenter(2, 2));
    DragTo(QPoint(100, box.Bottom + 8));
    ASSERT_TRUE(Scrolling());
    DragTo(CellCenter(2, 3));
    // With the pointer over row 3's cell, the tick makes record 3 current instead of scrolling.
    Tick();
    EXPECT_FALSE(Scrolling());
    EXPECT_EQ(CurrentId(), 3);
    Release(CellCenter(2, 3));
}

TEST_F(AutoScrollTest, ARectangleDragBeyondTheRightEdgeWidensTheRectangle) {
    ShowGrid(100, dgMultiSelect, dgRowSelect);
    // At 250 pixels wide, columns lie to the right of the visible ones, so a scroll to the right
    // has columns to bring in.
    grid_.resize(250, 300);
    const ui::TRect box = grid_.AutoScroll().DataCellsBox();
    Press(CellCenter(1, 2));
    ASSERT_EQ(grid_.Mouse().State().TrackingMode, 3);
    // Two pixels past the right edge, near the top of the box, so the steps scroll sideways and
    // not down.
    DragTo(QPoint(box.Right + 2, box.Top + 2));
    ASSERT_TRUE(Scrolling());
    const int leftCol = grid_.LeftCol();
    Tick();
    Tick();
    EXPECT_EQ(grid_.LeftCol(), leftCol + 2) << "one column a step";
    ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle);
    // The rectangle's right edge follows the current column as the columns scroll in.
    EXPECT_EQ(grid_.Selection().CoveredGridRect().Right, grid_.Col());
    EXPECT_GT(grid_.Col(), 2);
    Release(QPoint(box.Right + 2, box.Top + 2));
    EXPECT_FALSE(Scrolling());
}

TEST_F(AutoScrollTest, AColumnDragFromATitleEdgeSelectsColumnsAndScrollsBeyondTheCells) {
    ShowGrid(20, dgMultiSelect, dgRowSelect);
    grid_.resize(250, 300);
    const ui::TRect title = grid_.CellRect(1, 0);
    ASSERT_GT(title.Bottom - title.Top, 10);
    // One pixel under the title's top edge, which is a plain title press and does not select
    // columns.
    Press(QPoint(title.Left + 10, title.Top + 1));
    EXPECT_NE(grid_.Mouse().State().TrackingMode, 2) << "higher up the title is a title";
    // Released so that the next press starts a fresh tracking.
    Release(QPoint(title.Left + 10, title.Top + 1));

    // Three pixels above the title's bottom edge is the band that starts column selection,
    // tracking mode 2.
    Press(QPoint(title.Left + 10, title.Bottom - 3));
    ASSERT_EQ(grid_.Mouse().State().TrackingMode, 2)
        << "just above the title's edge selects columns";
    EXPECT_TRUE(Scrolling()) << "a column drag runs the timer from its press";
    EXPECT_EQ(SelectedColumns(), (std::vector<int>{0}));

    // SelectedColumns counts data columns from 0, while CellRect's column 1 is the first data
    // column after the indicator.
    DragTo(QPoint(grid_.CellRect(2, 0).Left + 10, title.Bottom - 3));
    EXPECT_EQ(SelectedColumns(), (std::vector<int>{0, 1}));

    const ui::TRect box = grid_.AutoScroll().DataCellsBox();
    const int leftCol = grid_.LeftCol();
    // Five pixels beyond the data cells' right edge, at the same height, so each tick scrolls one
    // column in.
    DragTo(QPoint(box.Right + 5, title.Bottom - 3));
    Tick();
    EXPECT_EQ(grid_.LeftCol(), leftCol + 1);
    const std::vector<int> selected = SelectedColumns();
    ASSERT_FALSE(selected.empty());
    EXPECT_GT(selected.back(), 1) << "the selection follows the columns scrolled in";

    Release(QPoint(box.Right + 5, title.Bottom - 3));
    EXPECT_FALSE(Scrolling());
    EXPECT_EQ(grid_.Mouse().State().TrackingMode, 0);
}

TEST_F(AutoScrollTest, TheSelectionCursorsShowWhereAPressSelects) {
    ShowGrid(20, dgMultiSelect, dgRowSelect);
    // The expected cursors come from the grid unit's shared resources and are compared as images.
    const QImage down = GridUnitResources()->DownCursor.pixmap().toImage();
    const QImage right = GridUnitResources()->RightCursor.pixmap().toImage();
    const ui::TRect title = grid_.CellRect(2, 0);
    const ui::TRect indicator = grid_.CellRect(0, 3);
    // The same bands as in the column drag: near the title's bottom edge the down cursor, near its
    // top edge the plain cursor.
    EXPECT_EQ(HoverCursor(QPoint(title.Left + 10, title.Bottom - 3)), down);
    EXPECT_TRUE(HoverCursor(QPoint(title.Left + 10, title.Top + 1)).isNull());
    // Over the indicator the right cursor shows that a press there selects the record.
    EXPECT_EQ(HoverCursor(indicator.ToQRect().center()), right);
    EXPECT_TRUE(HoverCursor(CellCenter(2, 3)).isNull());

    // A filter that matches no row leaves the data set open but empty, with the grid still shown.
    query_.Close();
    query_.SQL().SetText(QStringLiteral("SELECT * FROM INPUT_TEST WHERE ID < 0"));
    query_.Open();
    EXPECT_TRUE(HoverCursor(indicator.ToQRect().center()).isNull())
        << "no records, nothing to select";
}

} // namespace
} // namespace kx::test
