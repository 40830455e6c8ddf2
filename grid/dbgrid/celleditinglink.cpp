// The grid's side of its cell editing: the base grid's editor hooks answered
// by the cell editing, and what the cell editing asks of the grid.

#include "grid/dbgrid/gridlinks.h"

#include "grid/dbgrid/celledit/dbgridcellediting.h"

namespace kx {

const QString& TCustomDBGridX::EditText() const {
    return cellEditing_->PendingText();
}

TInplaceEdit* TCustomDBGridX::CreateEditor() {
    return DBGridEditorFactory ? DBGridEditorFactory(viewport()) : TCustomGridX::CreateEditor();
}

bool TCustomDBGridX::CanEditAcceptKey(QChar key) {
    return cellEditing_->AcceptsKey(key);
}

bool TCustomDBGridX::CanEditShow() const {
    return cellEditing_->CanShow();
}

bool TCustomDBGridX::CanEditModify() {
    return cellEditing_->CanModify();
}

int TCustomDBGridX::GetEditLimit() {
    return cellEditing_->MaxLength();
}

QString TCustomDBGridX::GetEditMask(int col, int) {
    return cellEditing_->Mask(col);
}

QString TCustomDBGridX::GetEditText(int col, int) {
    return cellEditing_->StartText(col);
}

void TCustomDBGridX::SetEditText(int, int, const QString& value) {
    cellEditing_->SetPendingText(value);
}

TEditStyle TCustomDBGridX::GetEditStyle(int col, int) {
    return cellEditing_->Style(col);
}

void TCustomDBGridX::UpdateData() {
    cellEditing_->WriteBack();
}

} // namespace kx
