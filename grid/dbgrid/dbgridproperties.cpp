// The grid's property setters, its answers to the standard edit actions,
// the test whether the current record may change, the sizing of frozen
// columns by their title border, and the flat frame. (The kinds of edit
// action and the frozen border's geometry are in base/dbgridproperties.)

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columndefvaluesx.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridselection.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"
#include "platform/db/datasets/dataset.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMimeData>

#include <algorithm>

namespace kx {

// ---- Properties --------------------------------------------------------

void TCustomDBGridX::SetReadOnly(bool value) {
    if (value == readOnly_)
        return;
    readOnly_ = value;
    InvalidateGrid();
    if (!loading_)
        UpdateColumnTabStops();
}

// Setting a colour marks it as the grid's own even when it is the colour
// already shown, so it is kept from then on.
void TCustomDBGridX::SetOddRowColor(ui::TColor color) {
    oddRowColorSet_ = true;
    if (color == oddRowColor_)
        return;
    oddRowColor_ = color;
    InvalidateGrid();
}

void TCustomDBGridX::SetEvenRowColor(ui::TColor color) {
    evenRowColorSet_ = true;
    if (color == evenRowColor_)
        return;
    evenRowColor_ = color;
    InvalidateGrid();
}

void TCustomDBGridX::SetColumnDefValues(const TDBGridXColumnDefValuesX& values) {
    columnDefValues_->Assign(values);
}

// ---- Allowed operations ------------------------------------------------

bool TCustomDBGridX::CanModifyRecord() const {
    const db::TDataSet* dataSet = dataLink_->DataSet();
    if (!dataLink_->Active() || !dataSet)
        return false;
    const bool inserting = dataSet->State() == db::dsInsert;
    return ((allowedOperations_ & alopUpdateX) || inserting) &&
           (!dataSet->IsEmpty() || (allowedOperations_ & (alopInsertX | alopAppendX)));
}

bool TCustomDBGridX::CanPasteSelection() const {
    const db::TDataSet* dataSet = dataLink_->DataSet();
    if (!dataLink_->Active() || readOnly_ || !dataSet || !dataSet->CanModify())
        return false;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !(data->hasFormat(QString::fromLatin1(GridClipboardMimeType)) || data->hasText()))
        return false;
    return dataSet->State() == db::dsInsert || (allowedOperations_ & alopUpdateX);
}

bool TCustomDBGridX::CanCopySelection() const {
    return dataLink_->Active() && Selection().SelectionType() != gstNon;
}

bool TCustomDBGridX::CanCutSelection() const {
    return CanCopySelection() && CanDeleteSelection();
}

// Deleting records needs deletes allowed; deleting cells clears their
// values and needs updates allowed.
bool TCustomDBGridX::CanDeleteSelection() const {
    const db::TDataSet* dataSet = dataLink_->DataSet();
    if (!dataLink_->Active() || readOnly_ || !dataSet || dataSet->IsEmpty() ||
        !dataSet->CanModify())
        return false;
    switch (Selection().SelectionType()) {
    case gstRecordBookmarks:
    case gstAll:
        return (allowedOperations_ & alopDeleteX) != 0;
    case gstRectangle:
    case gstColumns:
        return (allowedOperations_ & alopUpdateX) != 0;
    default:
        return false;
    }
}

bool TCustomDBGridX::CanSelectAll() const {
    const db::TDataSet* dataSet = dataLink_->DataSet();
    return dataLink_->Active() && dataSet && !dataSet->IsEmpty() &&
           (allowedSelections_ & SelectionTypeBit(gstAll));
}

// ---- Edit actions ------------------------------------------------------

namespace {

const std::function<void(TCustomDBGridX*, bool)>* ClipboardCommand(TGridEditActionsX kind) {
    switch (kind) {
    case geaCopyX:
        return &GridClipboardCommands.Copy;
    case geaPasteX:
        return &GridClipboardCommands.Paste;
    case geaCutX:
        return &GridClipboardCommands.Cut;
    case geaDeleteX:
        return &GridClipboardCommands.Delete;
    default:
        return nullptr;
    }
}

} // namespace

// A clipboard action whose command the program lacks is never offered.
bool TCustomDBGridX::EditActionPossible(TGridEditActionsX kind) const {
    const auto* command = ClipboardCommand(kind);
    if (command && !*command)
        return false;
    switch (kind) {
    case geaCopyX:
        return CanCopySelection();
    case geaPasteX:
        return CanPasteSelection();
    case geaCutX:
        return CanCutSelection();
    case geaSelectAllX:
        return CanSelectAll();
    case geaDeleteX:
        return CanDeleteSelection();
    default:
        return false;
    }
}

bool TCustomDBGridX::ExecuteAction(QAction* action) {
    const TGridEditActionsX kind = EditActionKind(action);
    if (!GridOrEditorFocused() || !(kind & editActions_) || !EditActionPossible(kind))
        return false;
    if (kind == geaSelectAllX)
        Selection().SelectAll();
    else
        (*ClipboardCommand(kind))(this, false);
    return true;
}

bool TCustomDBGridX::UpdateAction(QAction* action) {
    const TGridEditActionsX kind = EditActionKind(action);
    if (!GridOrEditorFocused() || !(kind & editActions_))
        return false;
    action->setEnabled(EditActionPossible(kind));
    return true;
}

// ---- Frozen-column sizing ----------------------------------------------

bool TCustomDBGridX::IsFrozenSizingPoint(int x, int y) const {
    return mouse_->IsFrozenSizingPoint(x, y);
}

void TCustomDBGridX::CalcSizingState(int x, int y, const TGridLayoutX& layout, TGridStateX& state,
                                     int& index, int& sizingPos, int& sizingOfs) const {
    TCustomGridX::CalcSizingState(x, y, layout, state, index, sizingPos, sizingOfs);
    if (state == gsColSizing) {
        const int first = layout.Horz.FirstGridCell;
        if (index >= FullColCount() - 1) {
            index = ColCount() - 1;
        } else if (ContraColCount() == 0 && first == layout.Horz.LastFullVisibleCell &&
                   GetColWidths(first) > ClientWidth() - layout.Horz.FixedBoundary &&
                   index > first) {
            // One column wider than the room beside the fixed ones is sized
            // by the client edge.
            index = first;
        }
    } else if (state == gsRowSizing) {
        int indicatorWidth = 0;
        for (int col = 0; col < layouter_->IndicatorOffset(); ++col)
            indicatorWidth += GetColWidths(col) + GridLineWidth();
        if (x >= indicatorWidth)
            state = gsNormal;
    }
}

// ---- Frame -------------------------------------------------------------

int TCustomDBGridX::FlatBorderWidth() const {
    return flat_ && BorderStyle() == ui::TBorderStyle::bsSingle ? 1 : 0;
}

// A flat grid draws a plain one-pixel line instead of the sunken edge.
void TCustomDBGridX::ApplyFlatBorder() {
    if (FlatBorderWidth() > 0) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(BorderStyle() == ui::TBorderStyle::bsSingle
                          ? (QFrame::StyledPanel | QFrame::Sunken)
                          : QFrame::NoFrame);
    }
}

} // namespace kx
