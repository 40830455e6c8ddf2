// The painter on its own, over a plain grid's state: which cells stand out
// raised, and the colours of a selected fixed cell.

#include "grid/dbgrid/drawing/dbgridpainter.h"

#include "grid/dbgrid/drawing/dbgridpainterhost.h"
#include "tests/grid/dbgrid/servicegridfixture.h"
#include "tests/grid/dbgrid/stategridfixture.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// The grid's hooks as a grid of its own kind leaves them, and its focus.
class FakePainterHost : public TDBGridPainterHost {
public:
    // Every hook answers neutrally: nothing is raised, selected, highlighted or drawn over by the
    // host. Only the focus can be changed.
    bool GridOrEditorFocused() const override { return focused; }
    void DrawRaisedEdge(ui::TCanvas&, const ui::TRect&) const override {}
    bool Cell3D(int, int, TCellAreaKind) const override { return false; }
    bool IsCellSelected(int, int, int, int) const override { return false; }
    bool DataCellHighlight(TColumnX*, QFont&, ui::TColor&, ui::TColor&, TGridDrawState&, int,
                           int) override {
        return false;
    }
    bool FixedCellHighlight(QFont&, ui::TColor&, ui::TColor&, bool, int, int) override {
        return false;
    }
    void DrawDataCell(const ui::TRect&, db::TField*, TGridDrawState) override {}
    bool DataCellDrawnOver(const db::TField*) const override { return false; }
    void FireGetCellParams(TColumnX*, QFont&, ui::TColor&, TGridDrawState) override {}
    void FireDrawColumnCell(const ui::TRect&, int, TColumnX*, TGridDrawState) override {}
    void FireGetFooterParams(int, int, TColumnX*, QFont&, ui::TColor&, int&, TGridDrawState,
                             QString&) override {}
    void FireDrawFooterCell(int, int, TColumnX*, const ui::TRect&, TGridDrawState) override {}
    void FireGetBtnParams(TColumnX*, QFont&, ui::TColor&, int&, bool) override {}

    // Each colour case sets this, because footers change colour with focus.
    bool focused = true;
};

class PainterAlone : public ::testing::Test {
protected:
    // The members are declared in the order they are built: grid_ and host_ first, then parts_,
    // which takes their addresses, and then painter_, which reads parts_.
    PainterAlone()
        : grid_(4), parts_{&grid_.State(), &grid_.GridCells(), &grid_.Cells(),
                           &host_,         &grid_.Title(),     &grid_.Footer()},
          painter_(parts_) {
        // One frozen data column after the indicator.
        grid_.Cells().SetFixedCols(2);
    }

    // StateGridParts supplies the state, cells, title and footer that parts_ hands to the painter.
    StateGridParts grid_;
    FakePainterHost host_;
    TDBGridDrawingParts parts_;
    TDBGridPainter painter_;
};

TEST_F(PainterAlone, EachAreaIsRaisedByItsOwnOption) {
    struct Case {
        TDBGridOptionsX optionsX;
        int col;
        TCellAreaKind kind;
        bool raised;
    };
    const Case cases[] = {
        {dghFixed3D, 0, cakIndicator, true},
        {dghFixed3D, 2, cakTitle, true},
        {dghFixed3D, 2, cakData, false},
        {dghFrozen3D, 1, cakData, true},
        {dghFrozen3D, 2, cakData, false},
        {dghData3D, 2, cakData, true},
        {dghData3D, 1, cakData, false},
        {dghFooter3D, 2, cakFooter, false},
        {dghFixed3D | dghData3D, 2, cakFilter, false},
    };
    // Each case sets the options afresh, so only that case's flags decide the result. Column 0 is
    // the indicator, 1 is the frozen data column, and 2 is an unfrozen one.
    for (const Case& c : cases) {
        grid_.State().SetOptionsX(c.optionsX);
        EXPECT_EQ(painter_.Cell3D(c.col, c.kind), c.raised)
            << c.optionsX << " col " << c.col << " kind " << int(c.kind);
    }
    // Footer3D alone raises nothing until the footer has a row.
    grid_.State().SetOptionsX(dghFooter3D);
    grid_.Footer().SetRowCount(1);
    EXPECT_TRUE(painter_.Cell3D(2, cakFooter)) << "with a footer row to raise";
}

TEST_F(PainterAlone, ASelectedFixedCellShowsDarkTitlesAndFocusedData) {
    struct Case {
        int areaKind;
        int areaSubKind;
        bool focused;
        ui::TColor background;
        ui::TColor font;
    };
    // Selected indicator, title and filter cells turn dark grey with white text whether or not the
    // grid has focus. A footer follows the focus: highlight colours when focused, button face when
    // not.
    const Case cases[] = {
        {faIndicator, farData, true, ui::RGBColor(64, 64, 64), ui::clWhite},
        {faDataColumn, farTitle, false, ui::RGBColor(64, 64, 64), ui::clWhite},
        {faDataColumn, farFilter, true, ui::RGBColor(64, 64, 64), ui::clWhite},
        {faDataColumn, farFooter, true, ui::clHighlight, ui::clHighlightText},
        {faDataColumn, farFooter, false, ui::clBtnFace, ui::clBlack},
    };
    for (const Case& c : cases) {
        host_.focused = c.focused;
        ui::TColor font = ui::clBlack;
        ui::TColor background = ui::clWindow;
        EXPECT_TRUE(painter_.FixedCellHighlight(font, background, true, c.areaKind, c.areaSubKind));
        EXPECT_EQ(background, c.background) << c.areaKind << " " << c.areaSubKind;
        EXPECT_EQ(font, c.font) << c.areaKind << " " << c.areaSubKind;
    }
    ui::TColor font = ui::clBlack;
    ui::TColor background = ui::clWindow;
    // For an unselected cell the call returns false and leaves the colours untouched.
    EXPECT_FALSE(painter_.FixedCellHighlight(font, background, false, faIndicator, farData));
    EXPECT_EQ(background, ui::clWindow) << "an unselected cell keeps its colours";
}

class PainterInAGrid : public ServiceGridTest {};

TEST_F(PainterInAGrid, RowColoursFollowTheGridUntilSet) {
    OpenGrid();
    grid_.SetColor(ui::clWhite);
    // Without an even colour of its own, the even rows follow the grid's Color.
    EXPECT_EQ(grid_.EvenRowColor(), ui::clWhite);
    EXPECT_FALSE(grid_.Painter().EvenRowColorSet());

    constexpr ui::TColor lightGreen = 14744728;
    // Setting it fixes the even colour, so later changes to the grid colour no longer reach it.
    // The odd rows still follow the grid colour.
    grid_.SetEvenRowColor(lightGreen);
    EXPECT_EQ(grid_.EvenRowColor(), lightGreen);
    EXPECT_TRUE(grid_.Painter().EvenRowColorSet());
    grid_.SetColor(ui::clYellow);
    EXPECT_EQ(grid_.EvenRowColor(), lightGreen);
    EXPECT_EQ(grid_.Painter().OddRowColor(), ui::clYellow);

    // Setting the odd colour to the yellow it already shows still marks it as set, so turning the
    // grid white leaves the odd rows yellow.
    grid_.Painter().SetOddRowColor(grid_.Painter().OddRowColor());
    EXPECT_TRUE(grid_.Painter().OddRowColorSet()) << "the same colour still counts as set";
    grid_.SetColor(ui::clWhite);
    EXPECT_EQ(grid_.Painter().OddRowColor(), ui::clYellow);
}

} // namespace
} // namespace kx::test
