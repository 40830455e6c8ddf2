// The keyboard on its own, over a plain grid's state: the column keys and
// what they do to the selection and the grid's column events.

#include "grid/dbgrid/input/dbgridkeyboard.h"

#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridcursormover.h"
#include "grid/dbgrid/input/dbgrideditactions.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "tests/grid/dbgrid/stategridfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace kx::test {
namespace {

// What the keyboard asks of its grid: the column events are counted, and the
// grid may move the current cell itself as a column is left.
class FakeInputHost : public TDBGridInputHost {
public:
    // The stubs answer as an idle grid: focus is always granted, and there are no search hits,
    // record moves, sizing points or row drags.
    bool AcquireFocus() override { return true; }
    void ShowEditor() override {}
    bool LocateText(const QString&, const QString&, int, TLocateTextDirection, TLocateTextMatching,
                    int) override {
        return false;
    }
    bool KeyDeletesRecords() const override { return false; }
    bool MoveRecords(const QList<db::TBookmark>&, int, bool, int) override { return false; }
    void BaseMouseDown(ui::TMouseButton, ui::TShiftState, int, int) override {}
    void ControlMouseDown(ui::TMouseButton, ui::TShiftState, int, int) override {}
    void BaseMouseMove(ui::TShiftState, int, int) override {}
    void BaseMouseUp(ui::TMouseButton, ui::TShiftState, int, int) override {}
    // Counted so the Escape test can see that tracking was cancelled.
    void CancelMode() override { ++cancels; }
    bool IsSizingPoint(int, int) const override { return false; }
    int ColumnSizingAt(int, int) const override { return -1; }
    bool EndRowDrag(int&, int&, QPoint) override { return false; }
    void ColWidthsChanged() override {}
    // onExit runs after the count, which lets a test move the current cell while the column is
    // being left.
    void ColExit() override {
        ++exits;
        if (onExit)
            onExit();
    }
    void ColEnter() override { ++enters; }
    void TitleClicked(TColumnX*) override {}
    void CellClicked(TColumnX*) override {}

    // Empty by default, so a plain ColExit only counts.
    std::function<void()> onExit;
    int exits = 0;
    int enters = 0;
    int cancels = 0;
};

// The parts beside the keyboard that these keys never reach.
class IdleFilterRowHost : public TDBGridFilterRowHost {
public:
    QObject* EditorHolder() override { return nullptr; }
    bool LeaveFilterByCtrlTab(int, ui::TShiftState) override { return false; }
    void FireApplyFilter() override {}
};

class IdleCellEditingHost : public TDBGridCellEditingHost {
public:
    bool GridCanEditShow() const override { return false; }
    void FireGetCellParams(TColumnX*, QFont&, ui::TColor&, TGridDrawState) override {}
    void FireEditButtonClick() override {}
};

class IdleEditActionsHost : public TDBGridEditActionsHost {
public:
    bool GridOrEditorFocused() const override { return false; }
    void RunClipboardCommand(const std::function<void(TCustomDBGridX*, bool)>&) override {}
};

// Assembles the keyboard by hand over StateGridParts, giving every part the same state and cells
// so that moves made by one part are seen by the others.
class KeyboardAlone : public ::testing::Test {
protected:
    KeyboardAlone()
        : grid_(5), selection_(grid_.State(), grid_.GridCells()),
          filterRow_(grid_.State(), grid_.GridCells(), filterRowHost_, selection_, grid_.Layouter(),
                     grid_.Title(), grid_.Footer()),
          cellEditing_(grid_.State(), cellEditingHost_),
          editActions_(grid_.State(), editActionsHost_, selection_),
          incSearch_(grid_.State(), grid_.GridCells(), host_, cellEditing_, filterRow_),
          cursor_(grid_.State(), grid_.GridCells(), host_, selection_, grid_.Layouter(), filterRow_,
                  incSearch_),
          keyboard_(grid_.State(), grid_.GridCells(), host_, grid_.Cells(), cursor_, selection_,
                    grid_.Layouter(), cellEditing_, incSearch_, editActions_) {
        // With the indicator on, grid column 0 is the indicator and the data columns start at grid
        // column 1.
        grid_.State().SetOptions(dgMultiSelect | dgIndicator | dgTitles);
        grid_.State().SetOptionsX(dghClearSelection);
        // Starts on grid column 2, row 1.
        grid_.Cells().FocusCell(2, 1, true, true);
    }

    // Members are built in declaration order, so the grid parts, the selection and each host come
    // before the parts that are given them in the initializer list.
    StateGridParts grid_;
    TDBGridXSelection selection_;
    FakeInputHost host_;
    IdleFilterRowHost filterRowHost_;
    IdleCellEditingHost cellEditingHost_;
    IdleEditActionsHost editActionsHost_;
    TDBGridFilterRow filterRow_;
    TDBGridCellEditing cellEditing_;
    TDBGridEditActions editActions_;
    TDBGridIncSearch incSearch_;
    TDBGridCursorMover cursor_;
    TDBGridKeyboard keyboard_;
};

TEST_F(KeyboardAlone, ColumnKeysSkipHiddenColumnsAndStopAtTheEdges) {
    // Grid column 3 (data column 2) is hidden: it has no width.
    grid_.Cells().SetColWidths(3, 0);
    struct Step {
        int key;
        ui::TShiftState shift;
        int col;
    };
    // Traced with column 3 hidden: Right 2→4, Left 4→2, End →5, Right stays at 5, Home →1 (never
    // the indicator), Left stays at 1, Right 1→2, then 2→4.
    const Step steps[] = {
        {Qt::Key_Right, 0, 4}, {Qt::Key_Left, 0, 2}, {Qt::Key_End, 0, 5},   {Qt::Key_Right, 0, 5},
        {Qt::Key_Home, 0, 1},  {Qt::Key_Left, 0, 1}, {Qt::Key_Right, 0, 2}, {Qt::Key_Right, 0, 4},
    };
    int moves = 0;
    for (const Step& step : steps) {
        const int before = grid_.Cells().Col();
        keyboard_.PlainKeyDown(step.key, step.shift);
        EXPECT_EQ(grid_.Cells().Col(), step.col) << "from " << before << " key " << step.key;
        // Only the steps that changed the column are counted: six here, since the edge presses at
        // 5 and 1 must fire no column events.
        moves += grid_.Cells().Col() != before ? 1 : 0;
    }
    EXPECT_EQ(host_.exits, moves) << "each move leaves a column";
    EXPECT_EQ(host_.enters, moves) << "and enters one";
}

TEST_F(KeyboardAlone, AColumnKeyDropsAColumnSelectionAndEscapeEndsTracking) {
    selection_.Columns().Select(grid_.Column(0), false);
    ASSERT_EQ(selection_.SelectionType(), gstColumns);
    // Column 3 is not hidden in this test, so Right goes from 2 to 3 and the column selection is
    // dropped.
    keyboard_.PlainKeyDown(Qt::Key_Right, 0);
    EXPECT_EQ(selection_.SelectionType(), gstNon);
    EXPECT_EQ(grid_.Cells().Col(), 3);

    selection_.Columns().Select(grid_.Column(0), false);
    // Escape also clears the column selection and asks the host to cancel tracking once.
    keyboard_.PlainKeyDown(Qt::Key_Escape, 0);
    EXPECT_EQ(selection_.SelectionType(), gstNon);
    EXPECT_EQ(host_.cancels, 1);
}

TEST_F(KeyboardAlone, TheGridMovingTheCellAsAColumnIsLeftStopsTheMove) {
    // The host moves the cell to 5 during ColExit; the keyboard sees this, does not go on to 3 and
    // calls no ColEnter.
    host_.onExit = [this] { grid_.Cells().FocusCell(5, 1, true, true); };
    keyboard_.PlainKeyDown(Qt::Key_Right, 0);
    EXPECT_EQ(grid_.Cells().Col(), 5) << "where the grid put it";
    EXPECT_EQ(host_.enters, 0) << "no column entered by the key";
}

} // namespace
} // namespace kx::test
