/*
 * Turns key presses into moves of the data set's cursor and the grid's column, changes to the
 * selection, and the insertion, appending, deletion or cancelling of records. The grid calls
 * CtrlKeyDown or PlainKeyDown. Moves that may extend a selection go through the cursor mover's
 * MoveBySelecting and MoveToColumn, while jumps to the first or last record go straight to the
 * data set. Clipboard keys go to a running incremental search first and to the edit actions
 * otherwise. Tab and Enter moves run between the layouter's BeginLayout and EndLayout.
 */
#include "grid/dbgrid/input/dbgridkeyboard.h"

#include "grid/base/inplaceedit.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridcursormover.h"
#include "grid/dbgrid/input/dbgrideditactions.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/finally.h"
#include "platform/ui/messagedialog.h"

#include <QScopeGuard>

namespace kx {

using ui::ssAlt;
using ui::ssShift;

void TDBGridKeyboard::CtrlKeyDown(int key, ui::TShiftState shift) {
    TGridDataLinkX* link = state_.DataLink();
    db::TDataSet* dataSet = link->DataSet();
    // A selection is extended only when Shift is held and dgMultiSelect is set.
    const bool extend = (shift & ssShift) && (state_.Options() & dgMultiSelect);
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Down:
    case Qt::Key_PageDown: {
        const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp;
        const int active = link->ActiveRecord();
        // The distance reaches the link's first or last record. For example, with the active
        // record at 3 of 10, Ctrl+Up moves by -3 and Ctrl+Down by 10 - 3 - 1 = 6.
        const int distance = up ? -active : link->RecordCount() - active - 1;
        if (extend) {
            cursor_.MoveBySelecting(true, distance, false, false);
        } else {
            // Shift held without multi-select neither extends nor drops the selection.
            if (!(shift & ssShift))
                selection_.Drop();
            dataSet->MoveBy(distance);
        }
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (extend) {
            cursor_.MoveBySelecting(true, key == Qt::Key_Home ? -1 : 1, false, true);
        } else {
            if (!(shift & ssShift))
                selection_.Drop();
            key == Qt::Key_Home ? dataSet->First() : dataSet->Last();
        }
        return;
    case Qt::Key_Left:
        // Ctrl+Left goes to the first column after the indicator and Ctrl+Right to the last
        // column. Neither extends the selection.
        cursor_.MoveToColumn(state_.IndicatorOffset(), 1, false);
        return;
    case Qt::Key_Right:
        cursor_.MoveToColumn(state_.ColCount() - 1, -1, false);
        return;
    case Qt::Key_Insert:
    case Qt::Key_C:
        editActions_.RunByKey(geaCopyX);
        return;
    case Qt::Key_X:
        editActions_.RunByKey(geaCutX);
        return;
    case Qt::Key_V:
        // Ctrl+V pastes into a running search; only when no search runs is it the grid's paste.
        if (!incSearch_.PasteClipboard())
            editActions_.RunByKey(geaPasteX);
        return;
    case Qt::Key_A:
        editActions_.RunByKey(geaSelectAllX);
        return;
    case Qt::Key_Delete:
        // When the grid has no selection to delete, or does not offer deletion, Ctrl+Delete falls
        // back to deleting records, under DeleteRecords' own checks.
        if (!editActions_.DeleteByKey())
            DeleteRecords();
        return;
    default:
        return;
    }
}

void TDBGridKeyboard::PlainKeyDown(int key, ui::TShiftState shift) {
    db::TDataSet* dataSet = state_.DataLink()->DataSet();
    const bool extend = (shift & ssShift) && (state_.Options() & dgMultiSelect);
    const bool rowSelect = state_.Options() & dgRowSelect;
    const int first = state_.IndicatorOffset();
    switch (key) {
    case Qt::Key_Tab:
        if (!(shift & ssAlt))
            TabMove(!(shift & ssShift));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (state_.OptionsX() & dghEnterAsTab)
            TabMove(!(shift & ssShift));
        return;
    case Qt::Key_Escape:
        // Esc resets the data link, drops the selection, hides the editor unless it is always
        // shown, and leaves the base grid's mode.
        state_.DataLink()->Reset();
        selection_.Drop();
        if (!(state_.Options() & dgAlwaysShowEditor))
            cells_.HideEditor();
        host_.CancelMode();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        PageMove(key, extend);
        return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = key == Qt::Key_Home;
        // With more than one column past the indicator and no row select, Home and End move across
        // columns. Otherwise they move to the first or last record, extending the selection with
        // Shift and multi-select.
        if (state_.ColCount() - first > 1 && !rowSelect) {
            cursor_.MoveToColumn(home ? first : state_.ColCount() - 1, home ? 1 : -1, extend);
        } else if (extend) {
            cursor_.MoveBySelecting(true, home ? -1 : 1, false, true);
        } else {
            selection_.Drop();
            home ? dataSet->First() : dataSet->Last();
        }
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = key == Qt::Key_Left ? -1 : 1;
        // Row select has no current column to move, so Left and Right scroll by one column
        // instead, never before FixedCols or past the last column.
        if (rowSelect) {
            if (step < 0 && state_.LeftCol() > state_.FixedCols())
                cells_.SetLeftCol(state_.LeftCol() - 1);
            else if (step > 0 && state_.VisibleColCount() + state_.LeftCol() < state_.ColCount())
                cells_.SetLeftCol(state_.LeftCol() + 1);
        } else {
            if (!extend)
                selection_.Drop();
            cursor_.MoveToColumn(state_.Col() + step, step, extend);
        }
        return;
    }
    case Qt::Key_Up:
        UpMove(shift);
        return;
    case Qt::Key_Down:
        DownMove(shift);
        return;
    case Qt::Key_Insert:
        // Insert alone inserts a record; Shift+Insert pastes, into a running search first.
        if (!(shift & ssShift))
            InsertRecord();
        else if (!incSearch_.PasteClipboard())
            editActions_.RunByKey(geaPasteX);
        return;
    case Qt::Key_Delete:
        // Shift+Delete cuts. Delete alone does nothing here.
        if (shift & ssShift)
            editActions_.RunByKey(geaCutX);
        return;
    case Qt::Key_F2:
        cells_.SetEditorMode(true);
        return;
    default:
        return;
    }
}

void TDBGridKeyboard::PageMove(int key, bool extend) {
    IMemTableX* memTable = state_.MemTable();
    if (memTable && key == Qt::Key_PageDown) {
        // On a mem table, PageDown fetches enough rows that two pages past the top row exist. For
        // example, a top row of 10, 20 visible rows and 40 loaded rows fetch 10 more.
        const int missing = state_.TopRow() + 2 * state_.VisibleRowCount() - state_.RowCount();
        if (missing > 0)
            memTable->FetchMore(missing);
    }
    const int page = state_.VisibleDataRowCount();
    const int rows = key == Qt::Key_PageUp ? -page : page;
    if (extend) {
        cursor_.MoveBySelecting(
            true, rows, !(selection_.AllowedKinds() & SelectionTypeBit(gstRectangle)), false);
    } else {
        selection_.Drop();
        state_.DataLink()->DataSet()->MoveBy(rows);
    }
}

void TDBGridKeyboard::InsertRecord() {
    db::TDataSet* dataSet = state_.DataLink()->DataSet();
    // Insertion needs a modifiable data set, a grid that is not read-only, and dgEditing. Insert
    // is preferred over Append; with neither allowed nothing happens.
    if (!dataSet->CanModify() || state_.ReadOnly() || !(state_.Options() & dgEditing))
        return;
    if (state_.AllowedOperations() & alopInsertX) {
        selection_.Drop();
        dataSet->Insert();
    } else if (state_.AllowedOperations() & alopAppendX) {
        selection_.Drop();
        dataSet->Append();
    }
}

bool TDBGridKeyboard::InsertingUntouched() const {
    const TGridDataLinkX* link = state_.DataLink();
    const db::TDataSet* dataSet = link->DataSet();
    // This is a new record in insert state with no changed field and no pending editor text.
    return dataSet->State() == db::dsInsert && !dataSet->Modified() && !link->EditorChanged();
}

void TDBGridKeyboard::DownMove(ui::TShiftState shift) {
    db::TDataSet* dataSet = state_.DataLink()->DataSet();
    if (InsertingUntouched()) {
        // An empty new record at the end stays; one in the middle goes.
        if (dataSet->RecNo() < dataSet->RecordCount())
            dataSet->Cancel();
        // Either way Down ends here, so an untouched new record never leads to a second appended
        // one.
        return;
    }
    if (shift & ssShift)
        cursor_.MoveBySelecting(
            true, 1, !(selection_.AllowedKinds() & SelectionTypeBit(gstRectangle)), false);
    else
        cursor_.MoveBySelecting(false, 1, true, false);
    // A Down that reaches Eof starts a new record, but only when editing and appending are
    // allowed.
    if (dataSet->Eof() && dataSet->CanModify() && !state_.ReadOnly() &&
        (state_.Options() & dgEditing) && (state_.AllowedOperations() & alopAppendX))
        dataSet->Append();
}

void TDBGridKeyboard::UpMove(ui::TShiftState shift) {
    db::TDataSet* dataSet = state_.DataLink()->DataSet();
    // Up from an untouched new record at the end cancels it instead of moving. One in the middle
    // of the data is left as it is and the move goes ahead.
    if (InsertingUntouched() && dataSet->RecNo() >= dataSet->RecordCount()) {
        dataSet->Cancel();
        return;
    }
    if (shift & ssShift)
        cursor_.MoveBySelecting(
            true, -1, !(selection_.AllowedKinds() & SelectionTypeBit(gstRectangle)), false);
    else
        cursor_.MoveBySelecting(false, -1, true, false);
}

void TDBGridKeyboard::TabMove(bool forward) {
    selection_.Drop();
    // EndLayout is passed to RunThenFinish as the step after the move.
    layouter_.BeginLayout();
    // Ending the layout shows the totals again, which can be refused.
    sys::RunThenFinish(
        [&] {
            const int first = state_.IndicatorOffset();
            const int start = state_.Col();
            int col = start;
            // The search for a tab stop is bounded to 2 * ColCount + 1 steps and stops on coming
            // back to the start column, so a grid without tab stops stays where it was. Passing
            // the last column moves down a record, which may append one; passing the first moves
            // up.
            for (int steps = 0; steps <= 2 * state_.ColCount(); ++steps) {
                if (forward && ++col >= state_.ColCount()) {
                    DownMove(0);
                    col = first;
                } else if (!forward && --col < first) {
                    UpMove(0);
                    col = state_.ColCount() - 1;
                }
                if (col == start)
                    return;
                if (state_.TabStop(col)) {
                    cursor_.MoveToColumn(col, 0, false);
                    return;
                }
            }
        },
        [this] { layouter_.EndLayout(); });
}

void TDBGridKeyboard::DeleteRecords() {
    db::TDataSet* dataSet = state_.DataLink()->DataSet();
    // Nothing is deleted unless the host lets Ctrl+Delete delete records, the grid is not
    // read-only, the data set is not empty and can be modified, and deletion is allowed.
    if (!host_.KeyDeletesRecords() || state_.ReadOnly() || dataSet->IsEmpty() ||
        !dataSet->CanModify() || !(state_.AllowedOperations() & alopDeleteX))
        return;
    TBookmarkListX& marked = selection_.GetRows();
    const int count = marked.BookmarkCount();
    if (state_.Options() & dgConfirmDelete) {
        const QString text = count < 2 ? QStringLiteral("Delete record?")
                                       : QStringLiteral("Delete all selected records?");
        if (!ui::ShowMessageDialog(&widget_, QStringLiteral("Confirm"), text,
                                   ui::MessageIcon::Question, ui::MessageButtons::YesNo))
            return;
    }
    // Selected rows are deleted by their bookmarks; without any, only the current record is
    // deleted.
    if (count > 0)
        marked.DeleteRecords();
    else
        dataSet->Delete();
}

void TDBGridKeyboard::ClearCheckCell() {
    TColumnX* column = state_.CurrentColumn();
    if (!column)
        return;
    const TColumnCellKind kind = column->ReadCellKind();
    db::TField* field = column->Field();
    // Only check box or picture cells whose field is not required are cleared, and only when
    // editing could begin.
    if ((kind == cellCheckBox || kind == cellImages) && field && !field->Required() &&
        cellEditing_.BeginEdit())
        field->Clear();
}

void TDBGridKeyboard::CopyFromPreviousRecord() {
    TGridDataLinkX* link = state_.DataLink();
    const int active = link->ActiveRecord();
    db::TField* field = state_.CurrentField();
    // The link's first record has no record above it, so active 0 copies nothing.
    if (!link->Active() || active == 0 || !field)
        return;
    // For a lookup field the values come from its key fields, which are copied in its place.
    const bool lookup = field->FieldKind() == db::fkLookup;
    db::TDataSet* dataSet = link->DataSet();
    const QList<db::TField*> targets =
        lookup ? dataSet->GetFieldList(field->KeyFields()) : QList<db::TField*>{field};
    QVariantList values;
    {
        // The scope guard restores the active record when the block ends, including when reading a
        // value throws.
        const auto restore = qScopeGuard([link, active] { link->SetActiveRecord(active); });
        link->SetActiveRecord(active - 1);
        for (const db::TField* target : targets)
            values.append(target->Value());
    }
    // Editing begins only after the values were read from the record above. If it cannot begin,
    // nothing is changed.
    if (!cellEditing_.BeginEdit())
        return;
    selection_.Drop();
    for (int i = 0; i < targets.size(); ++i)
        targets[i]->SetValue(values[i]);
    host_.ShowEditor();
    if (state_.EditorShown())
        cells_.SelectEditorText();
}

} // namespace kx
