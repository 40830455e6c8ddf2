/*
 * Tests the popup lookup grid, first through a table of the pure release decision and the size
 * clamp, then as a live widget over the fixture's fruit list. The fixture subclass shows the grid
 * with titles and six list rows, and records the accept flag of each close-up in closes. It also
 * finds row centres in viewport coordinates, so that QTest mouse events land on a chosen data row.
 * Hovering, clicking, releasing outside and dragging the size grip are each driven through real Qt
 * events.
 */
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dropdowns/sizegripx.h"
#include "grid/lookup/popupdatagridx.h"
#include "tests/grid/lookup/lookupgridfixture.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace kx::test {
namespace {

// Only a release that follows a normal press inside the grid and lands on a data row accepts.
// Leaving the window cancels only after a normal press. A release that ends a column sizing does
// nothing, inside the window or out.
TEST(PopupDataGridX, ReleaseDecision) {
    struct Case {
        bool normalBefore;
        bool pressedInside;
        bool insideWindow;
        bool onRow;
        TPopupReleaseAction action;
    };
    const Case cases[] = {
        {true, true, true, true, TPopupReleaseAction::Accept},
        {true, true, true, false, TPopupReleaseAction::Nothing}, // the title row, say
        {true, true, false, false, TPopupReleaseAction::Cancel},
        {true, false, true, true, TPopupReleaseAction::Nothing}, // pressed elsewhere
        {false, true, true, true, TPopupReleaseAction::Nothing}, // ended a column sizing
        {false, true, false, false, TPopupReleaseAction::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopupReleaseAction(c.normalBefore, c.pressedInside, c.insideWindow, c.onRow),
                  c.action)
            << c.normalBefore << c.pressedInside << c.insideWindow << c.onRow;
    // A width of 1 and a negative height both come back as the style's scroll bar extent, so that
    // extent is the floor for each side.
    int w = 1;
    int h = -5;
    TPopupDataGridX::ClampNewSize(w, h);
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(w, extent);
    EXPECT_EQ(h, extent);
}

class PopupDataGridTest : public LookupGridTest {
protected:
    void Show(TPopupDataGridX& grid) {
        SetUpList(grid);
        grid.SetShowTitles(true);
        grid.SetRowCount(6);
        grid.OnCloseUp = [this](TPopupDataGridX*, bool accept) { closes.push_back(accept); };
        grid.move(100, 100);
        grid.show();
        // Cleared after show, so a test can tell whether a later grip drag set it.
        grid.Sized = false;
    }
    // Data rows sit below the fixed title rows, so list row n is grid row FixedRows() + n, taken
    // in the column at the layout's indicator offset.
    QPoint RowCenter(TPopupDataGridX& grid, int dataRow) {
        return grid.CellRect(grid.Layout().IndicatorOffset(), grid.FixedRows() + dataRow)
            .ToQRect()
            .center();
    }
    std::vector<bool> closes;
};

TEST_F(PopupDataGridTest, HoverSelectsUnlessReadOnly) {
    TPopupDataGridX grid;
    Show(grid);
    int told = 0;
    grid.OnOwnerNotify = [&told](TPopupDataGridX*) { ++told; };
    EXPECT_FALSE(grid.hasFocus());
    // List row 2, ordered by CODE, is 03 Cherry. Moving over it picks it without focus and tells
    // the owner once, but does not close the popup.
    QTest::mouseMove(grid.viewport(), RowCenter(grid, 2));
    EXPECT_EQ(grid.KeyValue().toString(), "03");
    EXPECT_EQ(grid.DisplayText(), "Cherry");
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(closes.empty());
    grid.SetDataReadOnly(true);
    // While the data is read-only, hovering row 4 leaves the pick at 03.
    QTest::mouseMove(grid.viewport(), RowCenter(grid, 4));
    EXPECT_EQ(grid.KeyValue().toString(), "03");
    // keys the owner hands on move the pick too, and tell the owner
    grid.SetDataReadOnly(false);
    int key = Qt::Key_Down;
    // Down from 03 moves the pick to 04 and tells the owner, as a hover does.
    grid.KeyDown(key, 0);
    EXPECT_EQ(grid.KeyValue().toString(), "04");
    EXPECT_EQ(told, 2);
    // Setting the key from code changes the pick without telling the owner, so told stays at 2.
    grid.SetKeyValue("01"); // not the user's doing
    EXPECT_EQ(told, 2);
}

TEST_F(PopupDataGridTest, ClickAcceptsReleaseOutsideCancels) {
    TPopupDataGridX grid;
    Show(grid);
    QWidget* view = grid.viewport();
    // A full click on row 4, which is 05 Blueberry, closes once with accept true and keeps that
    // key.
    QTest::mouseClick(view, Qt::LeftButton, {}, RowCenter(grid, 4));
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_EQ(grid.KeyValue().toString(), "05");

    closes.clear();
    // Grid row 0 is the title row.
    const QPoint title = grid.CellRect(grid.Layout().IndicatorOffset(), 0).ToQRect().center();
    QTest::mousePress(view, Qt::LeftButton, {}, RowCenter(grid, 1));
    QTest::mouseRelease(view, Qt::LeftButton, {}, title);
    EXPECT_TRUE(closes.empty()); // released over the titles: still open

    QTest::mousePress(view, Qt::LeftButton, {}, RowCenter(grid, 1));
    // This point lies right of and above the grid, outside its window, so the release cancels with
    // a single close of false.
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(grid.width() + 40, -60));
    EXPECT_EQ(closes, std::vector<bool>{false});
}

TEST_F(PopupDataGridTest, GripResizesDownToTheScrollBarSize) {
    TPopupDataGridX grid;
    Show(grid);
    TSizeGripX* grip = grid.SizeGrip();
    EXPECT_EQ(grip->Corner(), gcBottomRight);
    const QSize before = grid.size();
    const QPoint press = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, press);
    const auto drag = [grip, press](QPoint by) {
        QMouseEvent move(QEvent::MouseMove, QPointF(press + by),
                         QPointF(grip->mapToGlobal(press) + by), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(grip, &move);
    };
    // Thirty pixels right widens the grid by exactly 30, and two data rows down grows the list
    // from six rows to eight; the drag also sets Sized.
    drag(QPoint(30, 2 * grid.DataRowHeight()));
    EXPECT_EQ(grid.width(), before.width() + 30);
    EXPECT_EQ(grid.ListRowCount(), 8);
    EXPECT_TRUE(grid.Sized);
    // A drag far up and left hits the clamp: the width falls to the scroll bar extent, the list to
    // one row, and the height stays at least the extent.
    drag(QPoint(-1000, -1000));
    QTest::mouseRelease(grip, Qt::LeftButton);
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(grid.width(), extent);
    EXPECT_GE(grid.height(), extent);
    EXPECT_EQ(grid.ListRowCount(), 1);
}

} // namespace
} // namespace kx::test
