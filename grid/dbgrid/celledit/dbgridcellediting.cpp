// The grid's cell editing: when the editor shows, what it starts with, and
// the pending text and key written back to the record.

#include "grid/dbgrid/celledit/dbgridcellediting.h"

#include "grid/base/inplaceedit.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "platform/db/datasets/field.h"

namespace kx {

// A column with a key list accepts any character, since the typed text is matched against its pick
// list; otherwise the field judges the character.
bool TDBGridCellEditing::AcceptsKey(QChar key) const {
    const db::TField* field = state_.CurrentField();
    if (!state_.DataLink()->Active() || !field)
        return false;
    if (!state_.CurrentColumn()->KeyList().isEmpty())
        return true;
    return field->IsValidChar(key);
}

bool TDBGridCellEditing::BeginEdit() {
    TGridDataLinkX& link = *state_.DataLink();
    if (state_.ReadOnly() || !link.Active() || link.ReadOnly())
        return false;
    const TColumnX* column = state_.CurrentColumn();
    if (!column || column->ReadOnly() || !column->Field() || !column->CellEditable(false))
        return false;
    // The link refuses when the data set cannot enter edit state; nothing is marked then.
    if (!link.Edit())
        return false;
    // Marking the editor changed makes the link's UpdateData write the pending text back.
    link.MarkEditorChanged();
    return true;
}

bool TDBGridCellEditing::CanModify() {
    const TColumnX* column = state_.CurrentColumn();
    if (!column)
        return false;
    // The cell-parameter events may have made the editor read-only for this
    // cell.
    if (const TInplaceEdit* editor = state_.InplaceEditor(); editor && editor->CellMadeReadOnly())
        return false;
    // These checks run first so that a checkbox cell or a running search never puts the record
    // into edit state.
    return column->ReadCellKind() != cellCheckBox && !searchRunning_ && BeginEdit();
}

bool TDBGridCellEditing::CanShow() const {
    if (state_.LayoutLocked() || !host_.GridCanEditShow())
        return false;
    const TColumnX* column = state_.CurrentColumn();
    if (!column)
        return false;
    const TColumnCellKind kind = column->ReadCellKind();
    // Image and checkbox cells never show the text editor.
    return kind != cellImages && kind != cellCheckBox && !searchRunning_;
}

bool TDBGridCellEditing::ColumnEditable(int dataCol) const {
    const TDBGridColumnsX& columns = *state_.Columns();
    if (dataCol < 0 || dataCol >= columns.Count())
        return false;
    // The grid's dgEditing option must be on, as well as the column being editable.
    return columns.GetColumn(dataCol)->CellEditable(false) && (state_.Options() & dgEditing);
}

int TDBGridCellEditing::MaxLength() const {
    const TColumnX* column = state_.CurrentColumn();
    if (!column)
        return 0;
    const db::TField* field = column->Field();
    // The result is 0 for key-list columns, columns without a field and fields that are not
    // strings; a string field is limited to its declared size.
    if (!column->KeyList().isEmpty() || !field || field->DataType() != db::ftString)
        return 0;
    return field->Size();
}

QString TDBGridCellEditing::Mask(int col) const {
    const TColumnX* column = state_.ColumnAtGridCol(col);
    if (!state_.DataLink()->Active() || !column)
        return {};
    // The column's own mask overrides the field's; a key-list column shows pick texts, so the
    // field's mask is not used.
    if (!column->EditMask().isEmpty())
        return column->EditMask();
    const db::TField* field = column->Field();
    if (!field || !column->KeyList().isEmpty())
        return {};
    return field->EditMask();
}

TEditStyle TDBGridCellEditing::Style(int col) const {
    const TColumnX* column = state_.ColumnAtGridCol(col);
    if (!column)
        return TEditStyle::esSimple;
    if (column->ButtonStyle() == cbsEllipsis)
        return TEditStyle::esEllipsis;
    const TColumnCellKind kind = column->ReadCellKind();
    // cbsAuto gives a drop-down only to list and lookup cells; other button styles give a plain
    // editor.
    if (column->ButtonStyle() == cbsAuto &&
        (kind == cellPickList || kind == cellKeyToPick || kind == cellLookupField))
        return TEditStyle::esPickList;
    return TEditStyle::esSimple;
}

QString TDBGridCellEditing::StartText(int col) {
    TColCellParamsX params;
    // The column's event may change the text, so the pending text left by CellParams is returned
    // rather than the field's text.
    CellParams(col, params, false);
    return pendingText_;
}

// A key-list cell shows the pick text of its key; a memo with the grid's
// memo text its lines as the editor breaks them.
QString TDBGridCellEditing::CellText(const TColumnX& column) const {
    const db::TField* field = column.Field();
    if (!column.KeyList().isEmpty()) {
        const int index = column.KeyList().indexOf(field->EditText());
        // A key that is absent from the key list, or has no matching pick entry, shows as an empty
        // text.
        return index >= 0 && index < column.PickList().size() ? column.PickList()[index]
                                                              : QString();
    }
    if (state_.DrawMemoText() && field->DataType() == db::ftMemo)
        return field->AsString().replace(u'\n', QStringLiteral("\r\n"));
    return field->EditText();
}

void TDBGridCellEditing::CellParams(int col, TColCellParamsX& params, bool gridEvent) {
    TColumnX* column = state_.ColumnAtGridCol(col);
    if (!state_.DataLink()->Active() || !column) {
        // Only the pending text is reset; params and the pending key keep what they had.
        pendingText_.clear();
        return;
    }
    QString text;
    if (const db::TField* field = column->Field()) {
        text = CellText(*column);
        pendingKey_ = field->Value();
        // This is the record's own key, not yet chosen, so a lookup write-back skips it.
        pendingKeySet_ = false;
    }
    column->FillCellParams(params);
    params.CellText = text;
    params.CellColor = column->Color();
    params.CellReadOnly = !column->CellEditable(false);
    // The grid's event sees the cell as focused and selected; the column's event runs after it and
    // has the last word on the text.
    if (gridEvent)
        host_.FireGetCellParams(column, params.CellFont, params.CellColor, gdFocused | gdSelected);
    column->FireGetCellParams(true, params);
    pendingText_ = params.CellText;
}

void TDBGridCellEditing::StartPendingKey(const QVariant& key) {
    pendingKey_ = key;
    pendingKeySet_ = false;
}

void TDBGridCellEditing::SetPendingKey(const QVariant& key) {
    pendingKey_ = key;
    pendingKeySet_ = true;
    // Marking the editor changed makes the link write back even when the text itself did not
    // change.
    state_.DataLink()->MarkEditorChanged();
}

// ---- Writing back ------------------------------------------------------

void TDBGridCellEditing::WriteBack() {
    TColumnX* column = state_.CurrentColumn();
    if (!column)
        return;
    switch (column->ReadCellKind()) {
    case cellKeyToPick:
        WriteKeyToPick(*column);
        return;
    case cellLookupField:
        // Only a key the editor chose reaches the key fields; free text
        // names no row.
        if (pendingKeySet_)
            column->WriteCellValue(pendingText_, pendingKey_, false);
        return;
    case cellPickList:
        WritePickList(*column);
        return;
    default:
        // The pending text is passed as both the text and the value.
        column->WriteCellValue(pendingText_, pendingText_, true);
        return;
    }
}

// The key of the pending pick text; a text not in the list gets one more
// look after the column's not-in-list event.
void TDBGridCellEditing::WriteKeyToPick(TColumnX& column) {
    const int index = column.PickList().indexOf(pendingText_);
    QVariant key;
    if (index >= 0 && index < column.KeyList().size())
        key = column.KeyList()[index];
    else if (column.OnNotInList && !pendingText_.isEmpty()) {
        bool recheck = false;
        column.OnNotInList(&column, pendingText_, recheck);
        const int again = recheck ? column.PickList().indexOf(pendingText_) : -1;
        if (again >= 0 && again < column.KeyList().size())
            key = column.KeyList()[again];
    }
    // When no pick entry matches, even after the event's recheck, key stays a null QVariant and is
    // written as it is.
    column.WriteCellValue(pendingText_, key, false);
}

void TDBGridCellEditing::WritePickList(TColumnX& column) {
    // The event runs only for a text absent from the list; the text is written whatever the event
    // decides.
    if (column.OnNotInList && !column.PickList().contains(pendingText_)) {
        bool recheck = false;
        column.OnNotInList(&column, pendingText_, recheck);
    }
    column.WriteCellValue(pendingText_, pendingText_, true);
}

} // namespace kx
