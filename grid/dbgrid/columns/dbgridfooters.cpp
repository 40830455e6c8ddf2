// Footer texts and the grid's reactions to its sum list.

#include "grid/data/footertext.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/drawing/cellvalues.h"
#include "grid/dbgrid/drawing/moneycells.h"
#include "grid/dbgrid/griddatalinkx.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace kx {

// Sum and average footers use the footer's field name, falling back to the column's. A missing
// field shows "0", and a sum not found in the sum list counts as 0. The count sum is looked up
// with an empty field name, so it is shared by every count footer.
QString TCustomDBGridX::GetFooterText(int footerRow, TColumnX* column) const {
    const TColumnFooterX* footer = column->FooterForRow(footerRow);
    const db::TDataSet* dataSet = dataLink_->DataSet();
    switch (footer->ValueType()) {
    case fvtSum:
    case fvtAvg: {
        const QString name =
            footer->FieldName().isEmpty() ? column->FieldName() : footer->FieldName();
        const db::TField* field = dataSet ? dataSet->FindField(name) : nullptr;
        if (!field)
            return QStringLiteral("0");
        const TGroupOperation operation = footer->ValueType() == fvtSum ? goSum : goAvg;
        const TDBSum* sum = sumList_->SumCollection().FindSum(operation, field->FieldName());
        return FooterNumberText(field, sum ? sum->Value() : 0, footer->DisplayFormat());
    }
    case fvtCount: {
        const TDBSum* sum = sumList_->SumCollection().FindSum(goCount, {});
        return FooterCountText(sum ? sum->Value() : 0, footer->DisplayFormat());
    }
    case fvtFieldValue: {
        if (!dataSet || !dataSet->Active() || footer->FieldName().isEmpty())
            return {};
        // A footer naming a field the data set lacks shows nothing: its
        // text is read while painting, where no error may escape.
        const db::TField* field = dataSet->FindField(footer->FieldName());
        return field ? FormatFieldText(field, footer->DisplayFormat()) : QString();
    }
    case fvtStaticText:
        // Static text is returned as it is, with no display format applied.
        return footer->Value();
    case fvtNon:
        return {};
    }
    return {};
}

// Footer rows are the last footerRowCount_ rows, so with 10 rows in all and 2 footer rows, rows 9
// and 8 are repainted.
void TCustomDBGridX::InvalidateFooter() {
    for (int i = 0; i < footerRowCount_; ++i)
        InvalidateRow(FullRowCount() - 1 - i);
}

// Footers are repainted first; then columns are widened to fit the new totals.
void TCustomDBGridX::HandleSumListChanged() {
    InvalidateFooter();
    FitColumnsToFooters();
}

// fittingFooters_ stops a nested call while fitting is under way, and the scope guard clears it on
// any exit, exceptions included. Columns only ever grow here, each to the widest text of its sum,
// average or count footers after rounding.
void TCustomDBGridX::FitColumnsToFooters() {
    if (!dataLink_->Active() || fittingFooters_)
        return;
    fittingFooters_ = true;
    const auto done = qScopeGuard([this] { fittingFooters_ = false; });
    for (int i = 0; i < columns_->Count(); ++i) {
        // Hidden columns, columns with zero width, and columns whose footer is set to stay empty
        // are left as they are.
        TColumnX* column = columns_->GetColumn(i);
        if (!column->Visible() || column->Width() <= 0 ||
            FooterLeftEmpty(fieldsData_, column->FieldName()))
            continue;
        const bool digitCells =
            MoneyDigitsOfColumn(fieldsData_, column->FieldName()) != DigitCellsNone;
        int needed = 0;
        for (int row = 0; row < footerRowCount_; ++row) {
            const TColumnFooterX* footer = column->FooterForRow(row);
            if (footer->ValueType() != fvtSum && footer->ValueType() != fvtAvg &&
                footer->ValueType() != fvtCount)
                continue;
            const QString text =
                RoundedFooterText(fieldsData_, column->FieldName(), GetFooterText(row, column));
            needed = std::max(needed, footer->FitWidth(text, digitCells));
        }
        // A column laid out in characters rounds the pixels given to it:
        // one character more makes up for the rounding.
        if (column->Width() < needed)
            column->SetWidth(needed);
        if (column->Width() < needed)
            column->SetWidth(needed + static_cast<int>(std::ceil(CharacterWidth(column->Font()))));
    }
}

void TCustomDBGridX::HandleSumListRecalcAll() {
    if (OnSumListRecalcAll)
        OnSumListRecalcAll(sumList_.get());
}

void TCustomDBGridX::HandleSumListAfterRecalcAll() {
    if (OnSumListAfterRecalcAll)
        OnSumListAfterRecalcAll(sumList_.get());
}

} // namespace kx
