/*
 * Drives TDBGridTitle through a fake host to check how a title button is pressed, tracked and
 * released, and how a click turns into sort marking and sorting. FakeTitleHost answers the title's
 * questions about geometry and options with fixed values and maps a point to a grid column. It
 * also records repaint requests, reported clicks and sort applications in public counters. Each
 * test builds its own host and title, so every counter starts at zero, and autoSort can be
 * switched between calls to change what a click does.
 */
#include "grid/dbgrid/columns/dbgridtitle.h"

#include "grid/dbgrid/columns/columntitlex.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

// A grid seen as the title sees it: one title row of 100-pixel columns
// after a 10-pixel indicator, and a record of what the title asked of it.
class FakeTitleHost : public TDBGridTitleHost {
public:
    // Three columns are added to a collection with no owner; the factory lambda is how the
    // collection makes each new TDBGridColumnX.
    FakeTitleHost()
        : columns_(nullptr,
                   [](TDBGridColumnsX* owner) { return std::make_unique<TDBGridColumnX>(owner); }) {
        for (int i = 0; i < 3; ++i)
            columns_.Add();
    }

    TDBGridColumnsX& Columns() const override { return columns_; }
    bool TitlesShown() const override { return true; }
    bool RowLines() const override { return true; }
    bool ColLines() const override { return true; }
    bool Fixed3D() const override { return false; }
    bool AutoSortMarking() const override { return autoSort; }
    bool MultiSortMarking() const override { return true; }
    int TextPadding() const override { return 4; }
    int GridRowCount() const override { return 2; }
    int TitleRowHeight() const override { return 20; }
    void SetTitleRowHeight(int) override {}
    void LayoutChanged() override {}
    // A point left of x 10 lies on the indicator and one outside y 0..19 lies off the title row;
    // both give -1. Otherwise each 100 pixels is one column: x 150 gives 1 + 140 / 100 = 2, and x
    // 250 gives 3.
    int TitleColAt(int x, int y) const override {
        return x < 10 || y < 0 || y >= 20 ? -1 : 1 + (x - 10) / 100;
    }
    // Grid column 1 is the first data column, so grid column 2 is columns_ entry 1; DataColumnOf
    // makes the same shift.
    TColumnX* ColumnAtGridCol(int col) const override { return columns_.GetColumn(col - 1); }
    int DataColumnOf(int col) const override { return col - 1; }
    void InvalidateTitles() override { ++repaints; }
    void FireTitleButtonClick(TColumnX* column) override { clicked.push_back(column); }
    void ApplySorting() override { ++sortings; }

    // Public so a test can turn automatic sort marking on between two clicks.
    bool autoSort = false;
    // One count for each InvalidateTitles call, that is, each time the title asks for a repaint.
    int repaints = 0;
    std::vector<TColumnX*> clicked;
    int sortings = 0;

private:
    // Mutable because the const Columns() hands out a writable reference to it.
    mutable TDBGridColumnsX columns_;
};

TEST(DBGridTitle, AButtonIsDownOnlyWhileThePointerStaysOverIt) {
    // The press is on the second column's title (grid column 2, x 110..209).
    struct Case {
        const char* name;
        std::vector<QPoint> moves;
        QPoint release;
        bool clicked;
        int repaints; // one for each change between up and down
    };
    // Pressing shows the button down and releasing shows it up, which makes 2 repaints. Leaving
    // the title raises the button and coming back lowers it, which adds 2 more. Once the button is
    // already up, moving to another title or releasing there changes nothing.
    const Case cases[] = {
        {"released where pressed", {}, {150, 5}, true, 2},
        {"released over another title", {{250, 5}}, {250, 5}, false, 2},
        {"released below the titles", {{150, 40}}, {150, 40}, false, 2},
        {"left and came back", {{250, 5}, {150, 40}, {160, 10}}, {160, 10}, true, 4},
    };
    for (const Case& c : cases) {
        FakeTitleHost host;
        TDBGridTitle title(host, QFont());
        // Pressing on grid column 2 at x 150 records data column 1 as the pressed one.
        title.PressButton(2, 150, 5);
        EXPECT_EQ(title.PressedColumn(), 1) << c.name;
        for (const QPoint& point : c.moves)
            title.TrackButton(point.x(), point.y());
        // ReleaseButton hands back the pressed column only when the release point is still over
        // its title; otherwise it gives nullptr.
        TColumnX* column = title.ReleaseButton(c.release.x(), c.release.y());
        EXPECT_EQ(column, c.clicked ? host.Columns().GetColumn(1) : nullptr) << c.name;
        // After any release the button is no longer held and no column counts as pressed.
        EXPECT_FALSE(title.ButtonHeld()) << c.name;
        EXPECT_EQ(title.PressedColumn(), -1) << c.name;
        EXPECT_EQ(host.repaints, c.repaints) << c.name;
    }
}

TEST(DBGridTitle, AClickSortsAtOnceAndWithCtrlWhenCtrlIsLetGo) {
    FakeTitleHost host;
    TDBGridTitle title(host, QFont());
    TColumnX* column = host.Columns().GetColumn(0);

    // Without automatic sort marking a click is only reported to the host: no marker is set and
    // nothing is sorted.
    title.ButtonClicked(column, false);
    EXPECT_EQ(host.clicked.size(), 1u);
    EXPECT_EQ(host.sortings, 0) << "without automatic sort marking nothing sorts";
    EXPECT_EQ(column->Title()->SortMarker(), smNoneX);

    host.autoSort = true;
    // With the second argument true the marker is set but sorting waits, and the title notes that
    // a multi-column sort is pending.
    title.ButtonClicked(column, true);
    EXPECT_NE(column->Title()->SortMarker(), smNoneX);
    EXPECT_EQ(host.sortings, 0);
    EXPECT_TRUE(title.MultiSortPending());

    // A click with the second argument false, on another column, then applies sorting once; all
    // three clicks reached FireTitleButtonClick.
    title.ButtonClicked(host.Columns().GetColumn(1), false);
    EXPECT_EQ(host.sortings, 1);
    EXPECT_EQ(host.clicked.size(), 3u);
}

} // namespace
} // namespace kx
