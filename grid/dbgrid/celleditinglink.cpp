// The grid's side of its cell editing: the base grid's editor hooks answered
// by the cell editing, and what the cell editing asks of the grid.

#include "grid/dbgrid/gridlinks.h"

#include "grid/dbgrid/celledit/dbgridcellediting.h"

namespace kx {

const QString& TCustomDBGridX::EditText() const {
    return parts_->cellEditing_->PendingText();
}

TInplaceEdit* TCustomDBGridX::CreateEditor() {
    return DBGridEditorFactory ? DBGridEditorFactory(viewport()) : TCustomGridX::CreateEditor();
}

bool TCustomDBGridX::CanEditAcceptKey(QChar key) {
    return parts_->cellEditing_->AcceptsKey(key);
}

bool TCustomDBGridX::CanEditShow() const {
    return parts_->cellEditing_->CanShow();
}

bool TCustomDBGridX::CanEditModify() {
    return parts_->cellEditing_->CanModify();
}

int TCustomDBGridX::GetEditLimit() {
    return parts_->cellEditing_->MaxLength();
}

QString TCustomDBGridX::GetEditMask(int col, int) {
    return parts_->cellEditing_->Mask(col);
}

QString TCustomDBGridX::GetEditText(int col, int) {
    return parts_->cellEditing_->StartText(col);
}

void TCustomDBGridX::SetEditText(int, int, const QString& value) {
    parts_->cellEditing_->SetPendingText(value);
}

TEditStyle TCustomDBGridX::GetEditStyle(int col, int) {
    return parts_->cellEditing_->Style(col);
}

void TCustomDBGridX::UpdateData() {
    parts_->cellEditing_->WriteBack();
}

} // namespace kx
