/*
 * Adds rule-driven column setup, a cell-attribute hook, focus colouring, and its own drawing of
 * memo and picture cells to the data-aware grid. Every drawing path calls ApplyCellAttr first, so
 * the window's colours reach the canvas. A click on a memo or picture cell opens the shared
 * FormMemo on that field, and fieldLink_ closes it when the source goes inactive.
 */
#include "frame/controls/grids/kxdbgrid.h"

#include "frame/controls/dataaware/dbimage.h"
#include "frame/controls/dataaware/dbmemo.h"
#include "frame/controls/grids/fieldcelltext.h"
#include "frame/controls/grids/formmemo.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/tag.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace kx {
namespace {

// A grid with this tag gives a kept-for-totals column room all the same.
constexpr int kWideTotalsTag = 100;
// Pixels given to a column whose rule has width -1 on a grid tagged kWideTotalsTag.
constexpr int kWideTotalsWidth = 200;

bool IsMemo(const db::TField& field) {
    return field.DataType() == db::ftMemo || field.DataType() == db::ftFmtMemo;
}

bool IsPicture(const db::TField& field) {
    return field.DataType() == db::ftGraphic || field.DataType() == db::ftBlob;
}

} // namespace

TKXDBGrid::TKXDBGrid(QWidget* owner) : TDBGridX(owner) {
    // The memo window is bound to this grid's data source; when that goes inactive, the window's
    // fields are unbound and it closes.
    fieldLink_.OnActiveChange = [this] {
        if (!fieldLink_.Active())
            CloseMemoWindow();
    };
}

void TKXDBGrid::SetDataSource(db::TDataSource* source) {
    TDBGridX::SetDataSource(source);
    fieldLink_.SetDataSource(source);
}

void TKXDBGrid::ApplyFieldsData() {
    // LaidOut makes this a once-per-open step; without rules there is nothing to apply, and
    // LaidOut stays false.
    if (LaidOut || FieldsData().IsEmpty())
        return;
    LaidOut = true;
    BeginLayout();
    for (const TFieldsData& rule : FieldsData()) {
        for (int i = 0; i < Columns()->Count() && Columns()->Count() > 1; ++i) {
            TColumnX* column = Columns()->GetColumn(i);
            db::TField* field = column->Field();
            if (!field || field->FieldName() != rule.FieldName)
                continue;
            field->SetDisplayLabel(rule.DisplayLabel);
            // A positive width goes to the field in characters. Width -1 sets pixels only on the
            // wide-totals grid and otherwise leaves the width as it is. Visibility follows the
            // rule either way.
            if (rule.Visible && rule.DisplayWidth > 0)
                field->SetDisplayWidth(rule.DisplayWidth);
            else if (rule.Visible && rule.DisplayWidth == -1 && ui::Tag(this) == kWideTotalsTag)
                column->SetWidth(kWideTotalsWidth);
            column->SetVisible(rule.Visible);
        }
    }
    EndLayout();
}

void TKXDBGrid::ApplyCellAttr(db::TField* field, ui::TCanvas& canvas, TGridDrawState state) {
    if (OnApplyCellAttr)
        OnApplyCellAttr(this, field, canvas, state);
}

void TKXDBGrid::DoEnter() {
    if (FocusColorChange) {
        savedColor_ = Color();
        SetColor(ColorOnFocus);
    }
    TDBGridX::DoEnter();
}

void TKXDBGrid::DoExit() {
    if (FocusColorChange)
        SetColor(savedColor_);
    TDBGridX::DoExit();
}

// ---- Cells -------------------------------------------------------------------

void TKXDBGrid::FireDrawColumnCell(const ui::TRect& rect, int dataCol, TColumnX* column,
                                   TGridDrawState state) {
    db::TField* field = column ? column->Field() : nullptr;
    // Once the link is active, memo and picture cells skip the base drawing entirely; a missing
    // field or any other type goes to the base.
    if (field && DataLink()->Active() && (IsMemo(*field) || IsPicture(*field))) {
        ApplyCellAttr(field, Canvas(), state);
        if (IsMemo(*field))
            DrawMemoCell(rect, *field);
        else
            DrawPictureCell(rect, *field);
        return;
    }
    TDBGridX::FireDrawColumnCell(rect, dataCol, column, state);
}

// The window's cell attributes, the field's text written again with the
// canvas as the window left it, then the grid's own (money cells).
void TKXDBGrid::DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state) {
    if (WritesFieldText(field)) {
        ApplyCellAttr(field, Canvas(), state);
        // Digit cells cover the text, in the colours the window gave.
        if (!TDBGridX::DataCellDrawnOver(field))
            WriteFieldCellText(Canvas(), rect, *field);
    }
    TDBGridX::DrawDataCell(rect, field, state);
}

bool TKXDBGrid::WritesFieldText(const db::TField* field) const {
    return field && DataLink()->Active() && !IsMemo(*field) && !IsPicture(*field);
}

bool TKXDBGrid::DataCellDrawnOver(const db::TField* field) const {
    return WritesFieldText(field) || TDBGridX::DataCellDrawnOver(field);
}

void TKXDBGrid::DrawMemoCell(const ui::TRect& rect, const db::TField& field) {
    ui::TCanvas& canvas = Canvas();
    const QString ellipsis = QStringLiteral("...");
    // The room is the cell width less the ellipsis and a 2-pixel margin, at least 2. For example,
    // a 100-pixel cell with a 15-pixel ellipsis leaves 83.
    const int room = std::max(2, rect.Width() - canvas.TextWidth(ellipsis) - 2);
    const QString text = ShortenedMemoText(
        field.AsString(), room, [&](const QString& part) { return canvas.TextWidth(part); });
    // The ellipsis is added even when the whole memo would have fit, since ShortenedMemoText drops
    // at least one character.
    canvas.TextRect(rect, rect.Left + 2, rect.Top, text + ellipsis);
}

void TKXDBGrid::DrawPictureCell(const ui::TRect& rect, const db::TField& field) {
    ui::TCanvas& canvas = Canvas();
    // The cell is filled with the current brush first, so a null field or bytes that decode to no
    // image leave it blank.
    canvas.FillRect(rect);
    if (field.IsNull())
        return;
    const QImage picture = QImage::fromData(field.AsBytes());
    if (!picture.isNull())
        canvas.Painter().drawImage(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()),
                                   picture);
}

void TKXDBGrid::FireCellClick(TColumnX* column) {
    const db::TField* field = column ? column->Field() : nullptr;
    const db::TDataSet* dataSet = DataLink()->DataSet();
    if (field && dataSet && dataSet->Active() && (IsMemo(*field) || IsPicture(*field)))
        ShowMemoWindow(column, IsPicture(*field));
    else
        TDBGridX::FireCellClick(column);
}

void TKXDBGrid::ShowMemoWindow(TColumnX* column, bool picture) {
    // One window serves every grid and cell; it is created on the first click, with this grid's
    // top-level window as parent.
    if (!FormMemo)
        FormMemo = new TFormMemo(window());
    TFormMemo& form = *FormMemo;
    form.setWindowTitle(column->Title()->Caption());
    if (picture) {
        form.DBMemo1->hide();
        form.DBImage1->SetDataSource(GetDataSource());
        form.DBImage1->SetDataField(column->FieldName());
        form.DBImage1->show();
    } else {
        // Before the memo is rebound to another field, UpdateRecord writes any pending edit of the
        // previous one.
        if (!form.DBMemo1->DataField().isEmpty() &&
            form.DBMemo1->DataField() != column->FieldName())
            form.DBMemo1->UpdateRecord();
        form.DBImage1->hide();
        form.DBMemo1->SetDataSource(GetDataSource());
        form.DBMemo1->SetDataField(column->FieldName());
        form.DBMemo1->setFont(font());
        form.DBMemo1->show();
        form.DBMemo1->setEnabled(MemoEditable);
    }
    form.show();
    form.raise();
}

void TKXDBGrid::CloseMemoWindow() {
    if (!FormMemo)
        return;
    // Clearing the data fields unbinds both boxes before closing, so the hidden window keeps no
    // field of a closed data set.
    FormMemo->DBMemo1->SetDataField(QString());
    FormMemo->DBImage1->SetDataField(QString());
    FormMemo->close();
}

} // namespace kx
