#include "grid/dbgrid/input/dbgridkeyboard.h"

#include "grid/base/inplaceedit.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridselection.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/messagedialog.h"

#include <QScopeGuard>

namespace kx {

using ui::ssAlt;
using ui::ssShift;

void TDBGridKeyboard::CtrlKeyDown(int key, ui::TShiftState shift) {
    TGridDataLinkX* link = host_.DataLink();
    db::TDataSet* dataSet = link->DataSet();
    const bool extend = (shift & ssShift) && (host_.Options() & dgMultiSelect);
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Down:
    case Qt::Key_PageDown: {
        const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp;
        const int active = link->ActiveRecord();
        const int distance = up ? -active : link->RecordCount() - active - 1;
        if (extend) {
            MoveBySelecting(true, distance, false, false);
        } else {
            if (!(shift & ssShift))
                host_.ClearSelection();
            dataSet->MoveBy(distance);
        }
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (extend) {
            MoveBySelecting(true, key == Qt::Key_Home ? -1 : 1, false, true);
        } else {
            if (!(shift & ssShift))
                host_.ClearSelection();
            key == Qt::Key_Home ? dataSet->First() : dataSet->Last();
        }
        return;
    case Qt::Key_Left:
        host_.MoveToColumn(host_.IndicatorOffset(), 1, false);
        return;
    case Qt::Key_Right:
        host_.MoveToColumn(host_.BaseGrid().ColCount() - 1, -1, false);
        return;
    case Qt::Key_Insert:
    case Qt::Key_C:
        host_.RunEditAction(geaCopyX);
        return;
    case Qt::Key_X:
        host_.RunEditAction(geaCutX);
        return;
    case Qt::Key_V:
        if (!host_.PasteIntoIncSearch())
            host_.RunEditAction(geaPasteX);
        return;
    case Qt::Key_A:
        host_.RunEditAction(geaSelectAllX);
        return;
    case Qt::Key_Delete:
        if (!host_.DeleteSelectionByKey())
            DeleteRecords();
        return;
    default:
        return;
    }
}

void TDBGridKeyboard::PlainKeyDown(int key, ui::TShiftState shift) {
    TCustomGridX& grid = host_.BaseGrid();
    db::TDataSet* dataSet = host_.DataLink()->DataSet();
    const bool extend = (shift & ssShift) && (host_.Options() & dgMultiSelect);
    const bool rowSelect = host_.Options() & dgRowSelect;
    const int first = host_.IndicatorOffset();
    switch (key) {
    case Qt::Key_Tab:
        if (!(shift & ssAlt))
            TabMove(!(shift & ssShift));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (host_.OptionsX() & dghEnterAsTab)
            TabMove(!(shift & ssShift));
        return;
    case Qt::Key_Escape:
        host_.DataLink()->Reset();
        host_.ClearSelection();
        if (!(host_.Options() & dgAlwaysShowEditor))
            grid.HideEditor();
        host_.CancelTracking();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        PageMove(key, extend);
        return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = key == Qt::Key_Home;
        if (grid.ColCount() - first > 1 && !rowSelect) {
            host_.MoveToColumn(home ? first : grid.ColCount() - 1, home ? 1 : -1, extend);
        } else if (extend) {
            MoveBySelecting(true, home ? -1 : 1, false, true);
        } else {
            host_.ClearSelection();
            home ? dataSet->First() : dataSet->Last();
        }
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = key == Qt::Key_Left ? -1 : 1;
        if (rowSelect) {
            if (step < 0 && grid.LeftCol() > grid.FixedCols())
                grid.SetLeftCol(grid.LeftCol() - 1);
            else if (step > 0 && grid.VisibleColCount() + grid.LeftCol() < grid.ColCount())
                grid.SetLeftCol(grid.LeftCol() + 1);
        } else {
            if (!extend)
                host_.ClearSelection();
            host_.MoveToColumn(grid.Col() + step, step, extend);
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
        if (!(shift & ssShift))
            InsertRecord();
        else if (!host_.PasteIntoIncSearch())
            host_.RunEditAction(geaPasteX);
        return;
    case Qt::Key_Delete:
        if (shift & ssShift)
            host_.RunEditAction(geaCutX);
        return;
    case Qt::Key_F2:
        grid.SetEditorMode(true);
        return;
    default:
        return;
    }
}

void TDBGridKeyboard::PageMove(int key, bool extend) {
    const TCustomGridX& grid = host_.BaseGrid();
    IMemTableX* memTable = host_.MemTable();
    if (memTable && key == Qt::Key_PageDown) {
        const int missing = grid.TopRow() + 2 * grid.VisibleRowCount() - grid.RowCount();
        if (missing > 0)
            memTable->FetchMore(missing);
    }
    const int page = host_.VisibleDataRowCount();
    const int rows = key == Qt::Key_PageUp ? -page : page;
    if (extend) {
        MoveBySelecting(true, rows, !(host_.AllowedSelections() & SelectionTypeBit(gstRectangle)),
                        false);
    } else {
        host_.ClearSelection();
        host_.DataLink()->DataSet()->MoveBy(rows);
    }
}

void TDBGridKeyboard::InsertRecord() {
    db::TDataSet* dataSet = host_.DataLink()->DataSet();
    if (!dataSet->CanModify() || host_.ReadOnly() || !(host_.Options() & dgEditing))
        return;
    if (host_.AllowedOperations() & alopInsertX) {
        host_.ClearSelection();
        dataSet->Insert();
    } else if (host_.AllowedOperations() & alopAppendX) {
        host_.ClearSelection();
        dataSet->Append();
    }
}

bool TDBGridKeyboard::InsertingUntouched() const {
    const TGridDataLinkX* link = host_.DataLink();
    const db::TDataSet* dataSet = link->DataSet();
    return dataSet->State() == db::dsInsert && !dataSet->Modified() && !link->EditorChanged();
}

void TDBGridKeyboard::DownMove(ui::TShiftState shift) {
    db::TDataSet* dataSet = host_.DataLink()->DataSet();
    if (InsertingUntouched()) {
        // An empty new record at the end stays; one in the middle goes.
        if (dataSet->RecNo() < dataSet->RecordCount())
            dataSet->Cancel();
        return;
    }
    if (shift & ssShift)
        MoveBySelecting(true, 1, !(host_.AllowedSelections() & SelectionTypeBit(gstRectangle)),
                        false);
    else
        MoveBySelecting(false, 1, true, false);
    if (dataSet->Eof() && dataSet->CanModify() && !host_.ReadOnly() &&
        (host_.Options() & dgEditing) && (host_.AllowedOperations() & alopAppendX))
        dataSet->Append();
}

void TDBGridKeyboard::UpMove(ui::TShiftState shift) {
    db::TDataSet* dataSet = host_.DataLink()->DataSet();
    if (InsertingUntouched() && dataSet->RecNo() >= dataSet->RecordCount()) {
        dataSet->Cancel();
        return;
    }
    if (shift & ssShift)
        MoveBySelecting(true, -1, !(host_.AllowedSelections() & SelectionTypeBit(gstRectangle)),
                        false);
    else
        MoveBySelecting(false, -1, true, false);
}

void TDBGridKeyboard::TabMove(bool forward) {
    const TCustomGridX& grid = host_.BaseGrid();
    host_.ClearSelection();
    host_.BeginLayout();
    const auto end = qScopeGuard([this] { host_.EndLayout(); });
    const int first = host_.IndicatorOffset();
    const int start = grid.Col();
    int col = start;
    for (int steps = 0; steps <= 2 * grid.ColCount(); ++steps) {
        if (forward && ++col >= grid.ColCount()) {
            DownMove(0);
            col = first;
        } else if (!forward && --col < first) {
            UpMove(0);
            col = grid.ColCount() - 1;
        }
        if (col == start)
            return;
        if (grid.GetTabStops(col)) {
            host_.MoveToColumn(col, 0, false);
            return;
        }
    }
}

void TDBGridKeyboard::MoveBySelecting(bool select, int distance, bool rowWise, bool toEdge) {
    db::TDataSet* dataSet = host_.DataLink()->DataSet();
    host_.BeginLayout();
    const auto end = qScopeGuard([this] { host_.EndLayout(); });
    if (rowWise || (host_.Options() & dgRowSelect)) {
        MoveRowWise(select && host_.SelectionKindAllowed(gstRecordBookmarks), distance, toEdge);
        return;
    }
    const bool rectangle = select && host_.SelectionKindAllowed(gstRectangle);
    TDBGridXSelection& selection = host_.Selection();
    TDBGridXSelectionRect& rect = selection.Rect();
    if (rectangle && selection.SelectionType() != gstRectangle)
        rect.Select(host_.CurrentDataColumn(), dataSet->Bookmark(), false);
    if (toEdge)
        distance == 1 ? dataSet->Last() : dataSet->First();
    else
        dataSet->MoveBy(distance);
    if (rectangle)
        rect.Select(host_.CurrentDataColumn(), dataSet->Bookmark(), true);
}

void TDBGridKeyboard::MoveRowWise(bool select, int distance, bool toEdge) {
    TGridDataLinkX* link = host_.DataLink();
    db::TDataSet* dataSet = link->DataSet();
    const bool multi = (host_.Options() & dgMultiSelect) && link->Active();
    const int direction = distance < 0 ? -1 : 1;
    for (int remaining = distance; toEdge || remaining != 0;) {
        if (multi && !select)
            host_.ClearSelection();
        else if (multi)
            host_.Selection().BeforeExtensionStep(direction);
        if (dataSet->MoveBy(direction) == 0)
            return;
        if (!toEdge)
            remaining -= direction;
        if (multi && select)
            host_.Selection().AfterExtensionStep(direction);
    }
}

void TDBGridKeyboard::DeleteRecords() {
    db::TDataSet* dataSet = host_.DataLink()->DataSet();
    if (!host_.KeyDeletesRecords() || host_.ReadOnly() || dataSet->IsEmpty() ||
        !dataSet->CanModify() || !(host_.AllowedOperations() & alopDeleteX))
        return;
    TBookmarkListX& marked = host_.SelectedRows();
    const int count = marked.BookmarkCount();
    if (host_.Options() & dgConfirmDelete) {
        const QString text = count < 2 ? QStringLiteral("Delete record?")
                                       : QStringLiteral("Delete all selected records?");
        if (!ui::ShowMessageDialog(&host_.BaseGrid(), QStringLiteral("Confirm"), text,
                                   ui::MessageIcon::Question, ui::MessageButtons::YesNo))
            return;
    }
    if (count > 0)
        marked.DeleteRecords();
    else
        dataSet->Delete();
}

void TDBGridKeyboard::ClearCheckCell() {
    const TDBGridColumnsX* columns = host_.Columns();
    const int dataCol = host_.CurrentDataColumn();
    if (dataCol < 0 || dataCol >= columns->Count())
        return;
    TColumnX* column = columns->GetColumn(dataCol);
    const TColumnCellKind kind = column->ReadCellKind();
    db::TField* field = column->Field();
    if ((kind == cellCheckBox || kind == cellImages) && field && !field->Required() &&
        host_.BeginCellEdit())
        field->Clear();
}

void TDBGridKeyboard::CopyFromPreviousRecord() {
    TGridDataLinkX* link = host_.DataLink();
    const int active = link->ActiveRecord();
    db::TField* field = host_.CurrentField();
    if (!link->Active() || active == 0 || !field)
        return;
    const bool lookup = field->FieldKind() == db::fkLookup;
    db::TDataSet* dataSet = link->DataSet();
    const QList<db::TField*> targets =
        lookup ? dataSet->GetFieldList(field->KeyFields()) : QList<db::TField*>{field};
    QVariantList values;
    {
        const auto restore = qScopeGuard([link, active] { link->SetActiveRecord(active); });
        link->SetActiveRecord(active - 1);
        for (const db::TField* target : targets)
            values.append(target->Value());
    }
    if (!host_.BeginCellEdit())
        return;
    host_.ClearSelection();
    for (int i = 0; i < targets.size(); ++i)
        targets[i]->SetValue(values[i]);
    host_.ShowEditor();
    if (host_.EditorShown())
        host_.BaseGrid().InplaceEditor()->selectAll();
}

} // namespace kx
