/*
 * Owns the grid's footer rows and the sum list that totals the records for them. The constructor
 * wires the sum list's callbacks: a change repaints the footer rows and refits columns, money
 * detection follows the grid's field rules, and whole-recount events pass to the host. Text builds
 * each footer cell's text by the footer's value type, and FitColumns and WidthNeeded measure those
 * texts. StopReporting clears the change and recount callbacks.
 */
#include "grid/dbgrid/bands/dbgridfooter.h"

#include "grid/dbgrid/base/griddatalinkx.h"

#include "grid/data/footertext.h"
#include "grid/dbgrid/base/cellvalues.h"
#include "grid/dbgrid/base/moneycells.h"
#include "platform/db/datasets/dataset.h"

#include <QFontMetrics>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Room beside a footer's text when a column is fitted to it.
constexpr int FooterFitMargin = 5;

// The rules say the field holds amounts.
bool IsMoneyRule(const TFieldsDataArray& rules, const QString& fieldName) {
    // A rule counts only if it carries the Money flag and names the field, compared
    // case-insensitively.
    return std::any_of(rules.begin(), rules.end(), [&fieldName](const TFieldsData& rule) {
        return rule.Money && rule.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
    });
}

// Only these three kinds are fitted; field-value and static-text footers never widen a column.
bool IsTotal(const TColumnFooterX& footer) {
    return footer.ValueType() == fvtSum || footer.ValueType() == fvtAvg ||
           footer.ValueType() == fvtCount;
}

} // namespace

TDBGridFooter::TDBGridFooter(const TDBGridState& state, TDBGridCells& cells,
                             TDBGridFooterHost& host)
    : state_(state), cells_(cells), host_(host), sumList_(std::make_unique<TDBGridXSumList>()) {
    // Each callback captures this; StopReporting clears three of them, leaving IsMoneyField set.
    sumList_->SumListChanged = [this](TDBSumListProducer*) { SumsChanged(); };
    sumList_->IsMoneyField = [this](const db::TField* field) {
        return field && IsMoneyRule(state_.FieldsData(), field->FieldName());
    };
    sumList_->OnRecalcAll = [this](TDBSumListProducer* sender) { host_.RecalcAllStarting(sender); };
    sumList_->OnAfterRecalcAll = [this](TDBSumListProducer* sender) {
        host_.RecalcAllDone(sender);
    };
}

TDBGridFooter::~TDBGridFooter() = default;

void TDBGridFooter::StopReporting() {
    sumList_->SumListChanged = nullptr;
    sumList_->OnRecalcAll = nullptr;
    sumList_->OnAfterRecalcAll = nullptr;
}

void TDBGridFooter::SetRowCount(int count) {
    // An unchanged or negative count is ignored, so the host hears only of real changes.
    if (count == rowCount_ || count < 0)
        return;
    rowCount_ = count;
    host_.RowCountChanged();
}

QString TDBGridFooter::Text(int footerRow, TColumnX* column) const {
    const TColumnFooterX* footer = column->FooterForRow(footerRow);
    const db::TDataSet* dataSet = state_.DataLink()->DataSet();
    switch (footer->ValueType()) {
    case fvtSum:
    case fvtAvg: {
        // A footer without its own field name totals the column's field.
        const QString name =
            footer->FieldName().isEmpty() ? column->FieldName() : footer->FieldName();
        const db::TField* field = dataSet ? dataSet->FindField(name) : nullptr;
        if (!field)
            return QStringLiteral("0");
        const TGroupOperation operation = footer->ValueType() == fvtSum ? goSum : goAvg;
        // The sum is looked up under the field's own name as the data set spells it, not the name
        // the footer gave.
        const TDBSum* sum = sumList_->SumCollection().FindSum(operation, field->FieldName());
        // A money sum shows an empty text when refused, and its exact amount otherwise.
        if (sum && sum->IsMoney())
            return sum->Refused()
                       ? QString()
                       : FooterAmountText(field, sum->MoneyValue(), footer->DisplayFormat());
        // Without a matching sum the total reads as 0 in the field's notation.
        return FooterNumberText(field, sum ? sum->Value() : 0, footer->DisplayFormat());
    }
    case fvtCount: {
        // Count footers look up a single count keyed by an empty field name, so every column shows
        // the same count.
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
        return footer->Value();
    case fvtNon:
        return {};
    }
    return {};
}

void TDBGridFooter::Invalidate() {
    // Footer rows are the grid's last rows: with FullRowCount 20 and two footer rows, rows 19 and
    // 18 are repainted.
    for (int i = 0; i < rowCount_; ++i)
        cells_.InvalidateRow(state_.FullRowCount() - 1 - i);
}

void TDBGridFooter::SumsChanged() {
    Invalidate();
    FitColumns();
}

void TDBGridFooter::FitColumns() {
    // fitting_ blocks re-entry while widths change and lets Fitting() tell these widths from the
    // user's. The scope guard clears it even on an early exit.
    if (!state_.DataLink()->Active() || fitting_)
        return;
    fitting_ = true;
    const auto done = qScopeGuard([this] { fitting_ = false; });
    const TFieldsDataArray& rules = state_.FieldsData();
    TDBGridColumnsX& columns = *state_.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        TColumnX* column = columns.GetColumn(i);
        // Hidden columns, columns at no width and columns whose rules leave the footer empty are
        // skipped.
        if (!column->Visible() || column->Width() <= 0 ||
            FooterLeftEmpty(rules, column->FieldName()))
            continue;
        // FitWidth measures differently for columns shown in money digit cells.
        const bool digitCells = MoneyDigitsOfColumn(rules, column->FieldName()) != DigitCellsNone;
        int needed = 0;
        for (int row = 0; row < rowCount_; ++row) {
            const TColumnFooterX* footer = column->FooterForRow(row);
            if (!IsTotal(*footer))
                continue;
            // The text is rounded by the column's rules first, so the width fits what is shown.
            const QString text = RoundedFooterText(rules, column->FieldName(), Text(row, column));
            needed = std::max(needed, footer->FitWidth(text, digitCells));
        }
        // A column laid out in characters rounds the pixels given to it:
        // one character more makes up for the rounding.
        if (column->Width() < needed)
            column->SetWidth(needed);
        if (column->Width() < needed)
            column->SetWidth(needed +
                             static_cast<int>(std::ceil(host_.CharacterWidth(column->Font()))));
    }
}

int TDBGridFooter::WidthNeeded(TColumnX* column) const {
    int need = 0;
    for (int row = 0; row < rowCount_; ++row) {
        // Font, colour and alignment start fresh for each row, so one row's CellParams changes do
        // not carry into the next.
        QFont font = state_.FooterFont();
        ui::TColor background = state_.FooterColor();
        int alignment = 0;
        QString text = Text(row, column);
        host_.CellParams(column->Index(), row, column, font, background, alignment, text);
        // The width is the text's advance in the font CellParams left, plus the margin.
        need = std::max(need, FooterFitMargin + QFontMetrics(font).horizontalAdvance(text));
    }
    return need;
}

bool TDBGridFooter::SumListNumbersRecords() const {
    // Both conditions must hold: an active sum list that also keeps virtual records.
    return sumList_->Active() && sumList_->VirtualRecords();
}

} // namespace kx
