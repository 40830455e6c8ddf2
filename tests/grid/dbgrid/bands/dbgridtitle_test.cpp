#include "grid/dbgrid/bands/dbgridtitle.h"

#include "grid/dbgrid/columns/columntitlex.h"
#include "tests/grid/dbgrid/stategridfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <vector>

namespace kx::test {
namespace {

// A grid as the title sees it: one title row 20 pixels high over 100-pixel
// columns after a 10-pixel indicator, with titles, lines and several sort
// markers on; and a record of what the title asked of the grid.
class FakeTitleHost : public TDBGridTitleHost {
public:
    void FireTitleButtonClick(TColumnX* column) override { clicked.push_back(column); }
    void ApplySorting() override { ++sortings; }

    std::vector<TColumnX*> clicked;
    int sortings = 0;
};

class TitleGrid : public StateGrid {
public:
    TitleGrid() : StateGrid(3, 1) {
        Cells().SetBorderStyle(ui::TBorderStyle::bsNone);
        Cells().SetScrollBars(ui::TScrollStyle::ssNone);
        Cells().SetGridLineWidth(0);
        Cells().SetColWidths(0, 10);
        for (int col = 1; col <= 3; ++col)
            Cells().SetColWidths(col, 100);
        Cells().SetRowHeights(0, 20);
        Cells().resize(400, 100);
        Cells().show();
        State().SetOptions(dgTitles | dgIndicator | dgRowLines | dgColLines);
        SetAutoSort(false);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Cells()));
        TitlesRepainted();
    }
    void SetAutoSort(bool value) {
        State().SetOptionsX(dghMultiSortMarking | (value ? dghAutoSortMarking : 0));
    }
    // Paints what waits to be painted; true when a title cell was among it.
    bool TitlesRepainted() {
        QApplication::processEvents();
        const bool titles = std::any_of(Cells().drawn.begin(), Cells().drawn.end(),
                                        [](const DrawnCell& cell) { return cell.row == 0; });
        Cells().drawn.clear();
        return titles;
    }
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
    const Case cases[] = {
        {"released where pressed", {}, {150, 5}, true, 2},
        {"released over another title", {{250, 5}}, {250, 5}, false, 2},
        {"released below the titles", {{150, 40}}, {150, 40}, false, 2},
        {"left and came back", {{250, 5}, {150, 40}, {160, 10}}, {160, 10}, true, 4},
    };
    for (const Case& c : cases) {
        TitleGrid grid;
        FakeTitleHost host;
        TDBGridTitle title(grid.State(), grid.GridCells(), host);
        int repaints = 0;
        title.PressButton(2, 150, 5);
        repaints += grid.TitlesRepainted();
        EXPECT_EQ(title.PressedColumn(), 1) << c.name;
        for (const QPoint& point : c.moves) {
            title.TrackButton(point.x(), point.y());
            repaints += grid.TitlesRepainted();
        }
        TColumnX* column = title.ReleaseButton(c.release.x(), c.release.y());
        repaints += grid.TitlesRepainted();
        EXPECT_EQ(column, c.clicked ? grid.Column(1) : nullptr) << c.name;
        EXPECT_FALSE(title.ButtonHeld()) << c.name;
        EXPECT_EQ(title.PressedColumn(), -1) << c.name;
        EXPECT_EQ(repaints, c.repaints) << c.name;
    }
}

TEST(DBGridTitle, AClickSortsAtOnceAndWithCtrlWhenCtrlIsLetGo) {
    TitleGrid grid;
    FakeTitleHost host;
    TDBGridTitle title(grid.State(), grid.GridCells(), host);
    TColumnX* column = grid.Column(0);

    title.ButtonClicked(column, false);
    EXPECT_EQ(host.clicked.size(), 1u);
    EXPECT_EQ(host.sortings, 0) << "without automatic sort marking nothing sorts";
    EXPECT_EQ(column->Title()->SortMarker(), smNoneX);

    grid.SetAutoSort(true);
    title.ButtonClicked(column, true);
    EXPECT_NE(column->Title()->SortMarker(), smNoneX);
    EXPECT_EQ(host.sortings, 0);
    EXPECT_TRUE(title.MultiSortPending());

    title.ButtonClicked(grid.Column(1), false);
    EXPECT_EQ(host.sortings, 1);
    EXPECT_EQ(host.clicked.size(), 3u);
}

} // namespace
} // namespace kx::test
