/*
 * Checks when the grid's edit actions are available and when they run. The answers depend on the
 * data set's state (closed, empty or inserting), the allowed operations, the read-only flag, the
 * clipboard and the kind of selection. Between table cases the query is cancelled and reopened so
 * each case starts from fresh rows. GridEditActionTest puts in three rows with multi-select on,
 * and it swaps in its own copy and cut handlers through the global GridClipboardCommands, which it
 * resets on teardown. Actions are matched to QActions by their standard shortcuts and run only
 * once offered through SetOffered, possible in the current state, and with the grid or its editor
 * focused.
 */
#include "grid/dbgrid/input/dbgrideditactions.h"

#include "grid/dbgrid/base/clipboardcommands.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "tests/grid/dbgrid/servicegridfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

namespace kx::test {
namespace {

// Uses the service fixture's SVC_TEST table, query_, grid_, Exec and NumberedRows.
class EditActionsTest : public ServiceGridTest {};

// One case: whether the table is empty, whether an insert is pending, the operations allowed, and
// the expected CanModifyRecord answer.
struct ModifyCase {
    bool empty;
    bool inserting;
    TDBGridAllowedOperations allowed;
    bool canModify;
};

TEST_F(EditActionsTest, TheCurrentRecordChangesOnlyAsAllowed) {
    OpenGrid();
    // In these cases an empty table can be modified only with insert or append allowed, a filled
    // table needs update, and a pending insert can be modified with nothing allowed.
    const ModifyCase cases[] = {
        {true, false, alopUpdateX, false},
        {true, false, alopUpdateX | alopAppendX, true},
        {true, false, alopUpdateX | alopInsertX, true},
        {false, false, alopUpdateX, true},
        {false, false, alopInsertX | alopAppendX, false},
        {false, true, 0, true},
    };
    for (const ModifyCase& c : cases) {
        // Cancelled first, because the last case may have left an insert pending before the rows
        // are deleted and the query reopened.
        query_.Cancel();
        Exec({"DELETE FROM SVC_TEST"});
        if (!c.empty)
            NumberedRows(2);
        // Closed and opened again so the query sees the rows just written or deleted.
        query_.Close();
        query_.Open();
        if (c.inserting)
            query_.Insert();
        grid_.SetAllowedOperations(c.allowed);
        EXPECT_EQ(grid_.EditActions().CanModifyRecord(), c.canModify)
            << c.empty << c.inserting << int(c.allowed);
    }
    query_.Cancel();
    query_.Close();
    // Once the data set is closed, the record can't be modified whatever operations are allowed.
    EXPECT_FALSE(grid_.EditActions().CanModifyRecord());
}

TEST_F(EditActionsTest, PastingTextNeedsUpdatesUnlessInserting) {
    NumberedRows(2);
    OpenGrid();
    // An empty clipboard leaves nothing to paste.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(grid_.EditActions().CanPasteSelection()) << "nothing to paste";
    QApplication::clipboard()->setText(QStringLiteral("x"));
    EXPECT_TRUE(grid_.EditActions().CanPasteSelection());

    // Without update, pasting over a browsed record is refused, but it is allowed while an insert
    // is in progress.
    grid_.SetAllowedOperations(alopInsertX | alopAppendX);
    EXPECT_FALSE(grid_.EditActions().CanPasteSelection());
    query_.Insert();
    EXPECT_TRUE(grid_.EditActions().CanPasteSelection());
    query_.Cancel();

    grid_.SetAllowedOperations(alopUpdateX);
    // Read-only refuses the paste even though update is allowed.
    grid_.SetReadOnly(true);
    EXPECT_FALSE(grid_.EditActions().CanPasteSelection());
}

TEST_F(EditActionsTest, SelectAllNeedsRecordsAndTheKind) {
    OpenGrid();
    EXPECT_FALSE(grid_.EditActions().CanSelectAll());
    NumberedRows(1);
    query_.Close();
    query_.Open();
    EXPECT_TRUE(grid_.EditActions().CanSelectAll());
    // Limiting the allowed kinds to record bookmarks turns select-all off even with records
    // present.
    grid_.Selection().SetAllowedKinds(SelectionTypeBit(gstRecordBookmarks));
    EXPECT_FALSE(grid_.EditActions().CanSelectAll());
}

class GridEditActionTest : public ServiceGridTest {
protected:
    GridEditActionTest() {
        // Three rows and multi-select, so that every kind of selection can be built.
        NumberedRows(3);
        OpenGrid();
        grid_.SetOptions(grid_.Options() | dgMultiSelect);
    }
    // GridClipboardCommands is global, and clearing it keeps one test's handlers from reaching
    // later tests.
    ~GridEditActionTest() override { GridClipboardCommands = {}; }

    // Clears the selection, builds one of the given kind and asserts that the grid reports that
    // kind; gstNon falls to default and leaves the selection empty.
    void Select(TDBGridSelectionType kind) {
        grid_.Selection().Clear();
        switch (kind) {
        case gstRecordBookmarks:
            grid_.Selection().GetRows().MarkCurrentRow(true);
            break;
        case gstRectangle:
            // Two calls on the current record's bookmark, at grid columns 1 and 2, build the
            // rectangle.
            grid_.Selection().Rect().Select(1, query_.Bookmark(), false);
            grid_.Selection().Rect().Select(2, query_.Bookmark(), true);
            break;
        case gstColumns:
            grid_.Selection().Columns().Select(Column(QStringLiteral("NAME")), false);
            break;
        case gstAll:
            grid_.Selection().SelectAll();
            break;
        default:
            break;
        }
        ASSERT_EQ(int(grid_.Selection().SelectionType()), int(kind));
    }
};

TEST_F(GridEditActionTest, DeletingRecordsNeedsDeletesAndClearingCellsUpdates) {
    // Record and all selections are removed as records and need delete; rectangles and columns
    // clear cells and need update.
    const struct {
        TDBGridSelectionType kind;
        TDBGridAllowedOperations allowed;
        bool canDelete;
    } cases[] = {
        {gstNon, alopDeleteX | alopUpdateX, false},
        {gstRecordBookmarks, alopDeleteX, true},
        {gstRecordBookmarks, alopUpdateX, false},
        {gstAll, alopDeleteX, true},
        {gstAll, alopUpdateX, false},
        {gstRectangle, alopUpdateX, true},
        {gstRectangle, alopDeleteX, false},
        {gstColumns, alopUpdateX, true},
        {gstColumns, alopDeleteX, false},
    };
    for (const auto& c : cases) {
        Select(c.kind);
        grid_.SetAllowedOperations(c.allowed);
        EXPECT_EQ(grid_.EditActions().CanDeleteSelection(), c.canDelete)
            << int(c.kind) << " " << int(c.allowed);
        // Copy needs only a selection, and cut needs a selection that may also be deleted.
        EXPECT_EQ(grid_.EditActions().CanCopySelection(), c.kind != gstNon) << int(c.kind);
        EXPECT_EQ(grid_.EditActions().CanCutSelection(), c.canDelete && c.kind != gstNon)
            << int(c.kind);
    }
    Select(gstAll);
    grid_.SetAllowedOperations(alopDeleteX);
    // Read-only stops the delete, but copying still works.
    grid_.SetReadOnly(true);
    EXPECT_FALSE(grid_.EditActions().CanDeleteSelection());
    EXPECT_TRUE(grid_.EditActions().CanCopySelection());
}

TEST_F(GridEditActionTest, ActionsRunOnlyWhenOfferedPossibleAndFocused) {
    // Shown, activated and focused, because Execute needs GridOrEditorFocused to hold.
    grid_.show();
    grid_.activateWindow();
    grid_.setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid_.GridOrEditorFocused());

    int copies = 0;
    // With Cut null the program has no cut command, so cut stays disabled even when a delete would
    // be allowed.
    GridClipboardCommands.Cut = nullptr;
    // Counts the copies; the handler expects wholeGrid false although everything is selected.
    GridClipboardCommands.Copy = [&copies](TCustomDBGridX*, bool wholeGrid) {
        EXPECT_FALSE(wholeGrid);
        ++copies;
    };
    QAction copy;
    copy.setShortcut(QKeySequence::Copy);
    QAction selectAll;
    selectAll.setShortcut(QKeySequence::SelectAll);
    QAction cut;
    cut.setShortcut(QKeySequence::Cut);

    EXPECT_FALSE(grid_.EditActions().Execute(&selectAll)) << "the grid offers no actions yet";
    grid_.EditActions().SetOffered(geaCopyX | geaSelectAllX | geaCutX);
    EXPECT_FALSE(grid_.EditActions().Execute(&copy)) << "nothing selected";
    // Update returns true for an action it recognises and disables copy while nothing is selected.
    EXPECT_TRUE(grid_.EditActions().Update(&copy));
    EXPECT_FALSE(copy.isEnabled());

    EXPECT_TRUE(grid_.EditActions().Execute(&selectAll));
    EXPECT_EQ(grid_.Selection().SelectionType(), gstAll);
    EXPECT_TRUE(grid_.EditActions().Update(&copy));
    EXPECT_TRUE(copy.isEnabled());
    EXPECT_TRUE(grid_.EditActions().Execute(&copy));
    EXPECT_EQ(copies, 1);

    // Cut is offered and recognised, but with no handler Update disables it and Execute refuses
    // it.
    EXPECT_TRUE(grid_.EditActions().Update(&cut));
    EXPECT_FALSE(cut.isEnabled()) << "no cut command in the program";
    EXPECT_FALSE(grid_.EditActions().Execute(&cut));

    // Without focus, Execute refuses even an offered and possible copy, and the handler is not
    // called.
    grid_.clearFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid_.EditActions().Execute(&copy));
    EXPECT_EQ(copies, 1);
}

} // namespace
} // namespace kx::test
