/*
 * Drives the data grid's selection, first over an open query through DBGridInputTest, then on its
 * own over a plain grid state through StateGrid. The selection holds one kind at a time: columns,
 * a rectangle between two cell corners, marked record bookmarks, or all. Starting one kind can
 * clear another, as marking a record does to a rectangle. The tests follow shift-extension from an
 * anchor, ctrl-inversion, the options and allowed kinds that permit each kind, the grid rectangle
 * a selection covers, and the signals and OnSelectionChanged notices it sends.
 */
#include "grid/dbgrid/selection/dbgridselection.h"

#include "grid/base/invalidgridoperationx.h"
#include "tests/grid/dbgrid/dbgridinputfixture.h"
#include "tests/grid/dbgrid/stategridfixture.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

using SelectionTest = DBGridInputTest;
using Cols = std::vector<int>;

TEST_F(SelectionTest, ShiftRangesOverColumnsSelectAndTakeBackFromTheAnchor) {
    OpenGrid(3);
    TDBGridXSelectionCols& columns = grid_.Selection().Columns();
    // Select with false starts a new selection at Col(2). ExtendTo then fills each shown column
    // from there to the target.
    columns.Select(Col(2), false);
    columns.ExtendTo(Col(5));
    EXPECT_EQ(SelectedColumns(), (Cols{2, 3, 4, 5}));
    EXPECT_EQ(grid_.Selection().SelectionType(), gstColumns);

    // Extending back toward the anchor takes off what lies beyond the new target and keeps the
    // anchor itself.
    columns.ExtendTo(Col(3));
    EXPECT_EQ(SelectedColumns(), (Cols{2, 3})) << "4 and 5 go, the rest stays";
    columns.ExtendTo(Col(0));
    EXPECT_EQ(SelectedColumns(), (Cols{0, 1, 2})) << "3 goes, 2 stays, 1 and 0 come";

    // With column 1 hidden, extending from 3 to 0 passes over it.
    Col(1)->SetVisible(false);
    columns.Select(Col(3), false);
    columns.ExtendTo(Col(0));
    EXPECT_EQ(SelectedColumns(), (Cols{0, 2, 3})) << "a hidden column is never added";
}

TEST_F(SelectionTest, ShiftFromACtrlDeselectedAnchorDeselects) {
    OpenGrid(3);
    TDBGridXSelectionCols& columns = grid_.Selection().Columns();
    columns.Select(Col(3), false);
    columns.ExtendTo(Col(7));
    // Ctrl-inverting column 4 deselects it and moves the anchor there. Because the anchor is now
    // deselected, the next ExtendTo deselects 4 to 6 instead of selecting them.
    columns.InvertSelect(Col(4));
    EXPECT_EQ(SelectedColumns(), (Cols{3, 5, 6, 7}));
    EXPECT_EQ(columns.Anchor, Col(4));
    columns.ExtendTo(Col(6));
    EXPECT_EQ(SelectedColumns(), (Cols{3, 7}));

    // Inverting the two remaining columns empties the list, and an empty column list reports no
    // kind.
    columns.InvertSelect(Col(3));
    columns.InvertSelect(Col(7));
    EXPECT_EQ(grid_.Selection().SelectionType(), gstNon) << "the last column went";
}

TEST_F(SelectionTest, ColumnsLeavingTheGridLeaveTheSelectionAtTheNextLayout) {
    OpenGrid(3);
    TDBGridXSelectionCols& columns = grid_.Selection().Columns();
    columns.Select(Col(5), false);
    // With true, the column is added to the selection rather than replacing it.
    columns.Select(Col(1), true);
    EXPECT_EQ(SelectedColumns(), (Cols{1, 5})) << "kept in column order";
    // Covered columns are converted to raw grid columns, and the rectangle spans rows 0 to
    // RowCount, the whole height.
    EXPECT_EQ(grid_.Selection().CoveredGridRect(),
              (TGridRect{grid_.DataToRawColumn(1), 0, grid_.DataToRawColumn(5), grid_.RowCount()}));

    // Closing the query removes the grid's columns, so the selection has to let go of them too.
    query_.Close();
    EXPECT_EQ(grid_.Selection().SelectionType(), gstNon);
    EXPECT_EQ(columns.Count(), 0) << "no pointer to a freed column is kept";
}

TEST_F(SelectionTest, MarkingARecordReplacesAnotherKindAndUnmarkingTheLastEndsIt) {
    OpenGrid(5);
    int notices = 0;
    grid_.OnSelectionChanged = [&notices](TCustomDBGridX*) { ++notices; };
    TDBGridXSelection& selection = grid_.Selection();
    // The two corners span data columns 1 to 3 of records 1 and 2.
    selection.Rect().Select(1, BookmarkOfRecord(1), false);
    selection.Rect().Select(3, BookmarkOfRecord(2), true);
    ASSERT_EQ(selection.SelectionType(), gstRectangle);

    query_.SetRecNo(3);
    notices = 0;
    // Marking the current record switches the kind to record bookmarks and clears the rectangle,
    // sending at least one OnSelectionChanged notice.
    grid_.Selection().GetRows().MarkCurrentRow(true);
    EXPECT_EQ(selection.SelectionType(), gstRecordBookmarks);
    EXPECT_FALSE(selection.Rect().Anchor.IsSet()) << "the rectangle was cleared";
    EXPECT_GE(notices, 1);
    EXPECT_TRUE(selection.CellSelected(0, BookmarkOfRecord(3)));
    EXPECT_FALSE(selection.CellSelected(0, BookmarkOfRecord(2)));
    // A marked record covers the whole grid row it is shown on, from column 0 to the last; record
    // 3 sits on grid row 3 here.
    EXPECT_EQ(selection.CoveredGridRect(), (TGridRect{0, 3, grid_.ColCount() - 1, 3}));

    query_.SetRecNo(3);
    grid_.Selection().GetRows().MarkCurrentRow(false);
    EXPECT_EQ(selection.SelectionType(), gstNon);
    EXPECT_EQ(selection.CoveredGridRect(), (TGridRect{-1, -1, -1, -1}));
}

TEST_F(SelectionTest, ARectangleOfOneCellIsNoSelectionButKeepsItsAnchor) {
    OpenGrid(5);
    TDBGridXSelectionRect& rect = grid_.Selection().Rect();
    // A single cell only sets the anchor; the kind stays gstNon until a second corner widens it.
    rect.Select(2, BookmarkOfRecord(2), false);
    EXPECT_EQ(grid_.Selection().SelectionType(), gstNon);
    EXPECT_TRUE(rect.Anchor.IsSet());

    rect.Select(4, BookmarkOfRecord(4), true);
    EXPECT_EQ(grid_.Selection().SelectionType(), gstRectangle);
    struct Case {
        int dataCol;
        int recNo;
        bool selected;
    };
    for (const Case& c : {Case{2, 2, true}, Case{4, 4, true}, Case{3, 3, true}, Case{1, 3, false},
                          Case{5, 3, false}, Case{3, 1, false}, Case{3, 5, false}})
        EXPECT_EQ(grid_.Selection().CellSelected(c.dataCol, BookmarkOfRecord(c.recNo)), c.selected)
            << c.dataCol << "," << c.recNo;
    // Data columns 2 to 4 shift past the indicator to grid columns 3 to 5, and records 2 to 4 sit
    // on grid rows 2 to 4 below the title row.
    EXPECT_EQ(grid_.Selection().CoveredGridRect(), (TGridRect{3, 2, 5, 4}));

    // Corners given the other way round name the same rectangle.
    rect.Select(4, BookmarkOfRecord(4), false);
    rect.Select(2, BookmarkOfRecord(2), true);
    EXPECT_EQ(rect.GetTopRow(), BookmarkOfRecord(2));
    EXPECT_EQ(rect.GetBottomRow(), BookmarkOfRecord(4));
    EXPECT_EQ(rect.GetLeftCol(), 2);
    EXPECT_EQ(rect.GetRightCol(), 4);
}

TEST_F(SelectionTest, WithoutIndicatorAndTitlesGridRowsAreDataRows) {
    OpenGrid(5);
    grid_.SetOptions(grid_.Options() & ~(dgIndicator | dgTitles));
    TDBGridXSelectionRect& rect = grid_.Selection().Rect();
    rect.Select(1, BookmarkOfRecord(2), false);
    rect.Select(2, BookmarkOfRecord(3), true);
    // Without the indicator column and title row, data column 1 is grid column 1 and record 2 is
    // grid row 1.
    EXPECT_EQ(grid_.Selection().CoveredGridRect(), (TGridRect{1, 1, 2, 2}));
}

TEST_F(SelectionTest, SelectAllEmptiesTheRecordsFirstAndOnlyOnce) {
    OpenGrid(5);
    query_.SetRecNo(2);
    grid_.Selection().GetRows().MarkCurrentRow(true);
    int notices = 0;
    grid_.OnSelectionChanged = [&notices](TCustomDBGridX*) { ++notices; };
    // SelectAll first empties the marked records. A second call finds gstAll already set and sends
    // no further notice.
    grid_.Selection().SelectAll();
    EXPECT_EQ(grid_.Selection().GetRows().BookmarkCount(), 0);
    EXPECT_EQ(grid_.Selection().SelectionType(), gstAll);
    // Under gstAll any cell counts as selected, here data column 7 of record 5.
    EXPECT_TRUE(grid_.Selection().CellSelected(7, BookmarkOfRecord(5)));
    const int afterFirst = notices;
    grid_.Selection().SelectAll();
    EXPECT_EQ(notices, afterFirst);
}

TEST_F(SelectionTest, NarrowingTheAllowedKindsClearsOnlyAnActiveKindNoLongerAllowed) {
    OpenGrid(3);
    grid_.Selection().Columns().Select(Col(2), false);
    // Columns are still allowed, so the active column selection survives. Allowing only gstAll
    // then clears the columns and their list.
    grid_.Selection().SetAllowedKinds(SelectionTypeBit(gstColumns) | SelectionTypeBit(gstAll));
    EXPECT_EQ(grid_.Selection().SelectionType(), gstColumns);
    grid_.Selection().SetAllowedKinds(SelectionTypeBit(gstAll));
    EXPECT_EQ(grid_.Selection().SelectionType(), gstNon);
    EXPECT_EQ(grid_.Selection().Columns().Count(), 0);
}

TEST_F(SelectionTest, KindsNeedMultiSelectAndSomeNeedNoRowSelect) {
    OpenGrid(1);
    struct Case {
        TDBGridOptions options;
        TDBGridSelectionType kind;
        bool allowed;
    };
    const TDBGridOptions base = grid_.Options();
    // Without dgMultiSelect only gstNon is allowed. dgRowSelect removes rectangles and columns but
    // keeps records and all.
    for (const Case& c :
         {Case{0, gstNon, true}, Case{0, gstRecordBookmarks, false},
          Case{dgMultiSelect, gstRecordBookmarks, true}, Case{dgMultiSelect, gstRectangle, true},
          Case{dgMultiSelect | dgRowSelect, gstRectangle, false},
          Case{dgMultiSelect | dgRowSelect, gstColumns, false},
          Case{dgMultiSelect | dgRowSelect, gstAll, true},
          Case{dgMultiSelect | dgRowSelect, gstRecordBookmarks, true}}) {
        // Both flags are cleared from the base before a case adds its own, so no flag from an
        // earlier case lingers.
        grid_.SetOptions((base & ~(dgMultiSelect | dgRowSelect)) | c.options);
        EXPECT_EQ(grid_.Selection().KindAllowed(c.kind), c.allowed) << c.options << " " << c.kind;
    }
    grid_.SetOptions(base | dgMultiSelect);
    grid_.Selection().SetAllowedKinds(SelectionTypeBit(gstAll));
    // SetAllowedKinds narrows further than the options: with multi-select on, a rectangle is
    // refused once only gstAll is allowed.
    EXPECT_FALSE(grid_.Selection().KindAllowed(gstRectangle));
}

TEST_F(SelectionTest, ARectangleOfAClosedDataSetRefusesItsCorners) {
    OpenGrid(3);
    query_.Close();
    const TDBGridXSelectionRect& rect = grid_.Selection().Rect();
    // A closed data set gives the corners no rows, so reading one throws EInvalidGridOperationX
    // with the message compared below.
    try {
        (void)rect.GetTopRow();
        FAIL() << "no error";
    } catch (const EInvalidGridOperationX& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error in TDBGridXSelectionRect.GetBottomRow"));
    }
    EXPECT_THROW((void)rect.CellSelected(0, {}), EInvalidGridOperationX);
    EXPECT_THROW(grid_.Selection().GetRows().MarkCurrentRow(true), Exception)
        << "no bookmark of a closed data set";
}

// ---- The selection on its own, over a plain grid's state --------------------

// What the grid hears of its selection, counted.
struct HeardSelection {
    // Each lambda captures this, so the connections use context as their receiver. Destroying this
    // object destroys context, which disconnects them before the counters go away.
    explicit HeardSelection(TDBGridXSelection& selection) {
        QObject::connect(&selection, &TDBGridXSelection::KindChanged, &context,
                         [this] { ++kindChanges; });
        QObject::connect(&selection, &TDBGridXSelection::Cleared, &context, [this] { ++clears; });
        QObject::connect(&selection, &TDBGridXSelection::Changed, &context, [this] { ++changes; });
    }

    QObject context;
    int kindChanges = 0;
    int clears = 0;
    int changes = 0;
};

TEST(SelectionAlone, APlainMoveDropsColumnsOnlyWhereTheOptionsLetIt) {
    struct Case {
        TDBGridOptions options;
        TDBGridOptionsX optionsX;
        bool dropped;
    };
    // Drop clears only when both dgMultiSelect and dghClearSelection are set. Otherwise both
    // selected columns and their kind stay.
    for (const Case& c : {Case{dgMultiSelect, dghClearSelection, true},
                          Case{dgMultiSelect, 0, false}, Case{0, dghClearSelection, false}}) {
        StateGrid grid(4);
        grid.State().SetOptions(c.options);
        grid.State().SetOptionsX(c.optionsX);
        TDBGridXSelection selection(grid.State(), grid.GridCells());
        HeardSelection heard(selection);
        selection.Columns().Select(grid.Column(1), false);
        selection.Columns().ExtendTo(grid.Column(2));
        ASSERT_EQ(selection.SelectionType(), gstColumns);
        // The counts are taken after selecting, so only what Drop itself emits is measured.
        const int kindChanges = heard.kindChanges;
        const int clears = heard.clears;

        selection.Drop();
        EXPECT_EQ(selection.SelectionType(), c.dropped ? gstNon : gstColumns) << c.options;
        EXPECT_EQ(selection.Columns().Count(), c.dropped ? 0 : 2) << c.options;
        EXPECT_EQ(heard.kindChanges - kindChanges, c.dropped ? 1 : 0) << c.options;
        EXPECT_EQ(heard.clears - clears, c.dropped ? 1 : 0) << c.options;
    }
}

TEST(SelectionAlone, SelectedColumnsCoverTheirGridColumnsPastTheIndicatorAndEveryRow) {
    StateGrid grid(5, 7);
    TDBGridXSelection selection(grid.State(), grid.GridCells());
    HeardSelection heard(selection);
    selection.Columns().Select(grid.Column(3), false);
    // InvertSelect adds column 1 beside column 3 rather than replacing it, leaving 1 and 3
    // selected and 2 not.
    selection.Columns().InvertSelect(grid.Column(1));
    const TGridRect covered = selection.CoveredGridRect();
    // Data columns 1 to 3 plus the indicator offset of 1 give grid columns 2 to 4.
    EXPECT_EQ(covered.Left, 2);
    EXPECT_EQ(covered.Right, 4);
    EXPECT_EQ(covered.Top, 0);
    EXPECT_EQ(covered.Bottom, grid.Cells().RowCount());
    EXPECT_TRUE(selection.CellSelected(1, {}));
    EXPECT_FALSE(selection.CellSelected(2, {})) << "between the two, not selected";
    EXPECT_FALSE(selection.CellSelected(5, {})) << "beyond the columns";

    // CoveredGridRect follows the layout values at call time: dropping the offset to 0 moves Left
    // to 1.
    grid.State().LayoutValues().IndicatorOffset = 0;
    EXPECT_EQ(selection.CoveredGridRect().Left, 1) << "no indicator column";
}

} // namespace
} // namespace kx::test
