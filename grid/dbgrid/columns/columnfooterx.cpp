/*
 * Implements a column's footers and keeps each footer's entry in the host's sum list in step with
 * its value type and field. Setters store a value and call the column's NotifyChanged; changing
 * the value type or field name first calls the column's SyncFooterSums. Alignment, colour, font
 * and ToolTips fall back to the field, the host defaults or the column until assigned, tracked as
 * bits in assigned_. FitWidth caches its last measurement.
 */
#include "grid/dbgrid/columns/columnfooterx.h"

#include "grid/dbgrid/base/moneycells.h"
#include "grid/dbgrid/columns/columndefvaluesx.h"
#include "grid/dbgrid/columns/dbgridcolumnshost.h"

#include <QFontMetrics>

namespace kx {

// font_ starts from DefaultFont; Font ignores font_ until SetFont marks it assigned.
TColumnFooterX::TColumnFooterX(TColumnX* column) : column_(column), font_(DefaultFont()) {}

// Tells the columns their footers changed, then deletes this footer's entry from the host's sum
// collection, if it has one.
TColumnFooterX::~TColumnFooterX() {
    if (TDBGridColumnsX* columns = column_->Collection())
        emit columns->FootersChanged();
    FreeSumEntry();
}

TDBGridColumnsHost* TColumnFooterX::Host() const {
    return column_ ? column_->Host() : nullptr;
}

// Searches by pointer identity and deletes the first match; the pointer is cleared even when no
// match was found.
void TColumnFooterX::FreeSumEntry() {
    if (!sumEntry_)
        return;
    TDBSumCollection& sums = Host()->SumList()->SumCollection();
    for (int i = 0; i < sums.Count(); ++i) {
        if (sums.Items(i) == sumEntry_) {
            sums.Delete(i);
            break;
        }
    }
    sumEntry_ = nullptr;
}

void TColumnFooterX::SetValueType(TFooterValueType value) {
    if (value == valueType_)
        return;
    valueType_ = value;
    column_->SyncFooterSums();
    column_->NotifyChanged();
}

void TColumnFooterX::SetFieldName(const QString& value) {
    // Unlike most setters it does not compare, so setting the same name resyncs the sums and
    // notifies again.
    fieldName_ = value;
    column_->SyncFooterSums();
    column_->NotifyChanged();
}

void TColumnFooterX::SetValue(const QString& value) {
    value_ = value;
    column_->NotifyChanged();
}

void TColumnFooterX::SetDisplayFormat(const QString& value) {
    if (value == displayFormat_)
        return;
    displayFormat_ = value;
    column_->NotifyChanged();
}

db::TAlignment TColumnFooterX::Alignment() const {
    if (IsAssigned(fvAlignment))
        return alignment_;
    const db::TField* field = column_->Field();
    // Unassigned alignment follows the column's field, and is left-justified when there is none.
    return field ? field->Alignment() : db::taLeftJustify;
}

void TColumnFooterX::SetAlignment(db::TAlignment value) {
    if (IsAssigned(fvAlignment) && alignment_ == value)
        return;
    alignment_ = value;
    MarkAssigned(fvAlignment);
    column_->NotifyChanged();
}

ui::TColor TColumnFooterX::Color() const {
    if (IsAssigned(fvColor))
        return color_;
    const TDBGridColumnsHost* host = Host();
    return host ? host->Defaults().FooterColor : ui::clWindow;
}

void TColumnFooterX::SetColor(ui::TColor value) {
    if (IsAssigned(fvColor) && color_ == value)
        return;
    color_ = value;
    MarkAssigned(fvColor);
    column_->NotifyChanged();
}

QFont TColumnFooterX::DefaultFont() const {
    const TDBGridColumnsHost* host = Host();
    // Without a host the column's font is used.
    return host ? host->Defaults().FooterFont : column_->Font();
}

QFont TColumnFooterX::Font() const {
    return IsAssigned(fvFont) ? font_ : DefaultFont();
}

void TColumnFooterX::SetFont(const QFont& font) {
    font_ = font;
    MarkAssigned(fvFont);
    // Passes true to NotifyChanged, unlike most setters; ResetToDefaults passes whether a font had
    // been assigned.
    column_->NotifyChanged(true);
}

bool TColumnFooterX::ToolTips() const {
    if (IsAssigned(fvToolTips))
        return toolTips_;
    const TDBGridColumnsHost* host = Host();
    // The host's footer default when unassigned; false without a host.
    return host && host->ColumnDefValues()->Footer().ToolTips;
}

void TColumnFooterX::SetToolTips(bool value) {
    toolTips_ = value;
    // Stores and marks the value without notifying the column.
    MarkAssigned(fvToolTips);
}

void TColumnFooterX::SetEndEllipsis(bool value) {
    endEllipsis_ = value;
    column_->NotifyChanged();
}

void TColumnFooterX::SetWordWrap(bool value) {
    wordWrap_ = value;
    column_->NotifyChanged();
}

void TColumnFooterX::SyncSumEntry() {
    TDBGridColumnsHost* host = Host();
    if (!host)
        return;
    // Only sum, average and count keep an entry; every other value type drops it.
    const bool aggregate = valueType_ == fvtSum || valueType_ == fvtAvg || valueType_ == fvtCount;
    if (!aggregate) {
        FreeSumEntry();
        return;
    }
    // The entry's kind and field change together: one pass over the records.
    const QString sumFieldName = fieldName_.isEmpty() ? column_->FieldName() : fieldName_;
    TDBSumCollection& sums = host->SumList()->SumCollection();
    sums.BeginUpdate();
    // An existing entry is reused, so switching from sum to average keeps one entry.
    if (!sumEntry_)
        sumEntry_ = sums.Add();
    switch (valueType_) {
    case fvtSum:
        sumEntry_->SetGroupOperation(goSum);
        sumEntry_->SetFieldName(sumFieldName);
        break;
    case fvtAvg:
        sumEntry_->SetGroupOperation(goAvg);
        sumEntry_->SetFieldName(sumFieldName);
        break;
    default:
        sumEntry_->SetGroupOperation(goCount);
        // Counting takes no field, so the field name is cleared.
        sumEntry_->SetFieldName({});
        break;
    }
    sums.EndUpdate();
}

void TColumnFooterX::Assign(const TColumnFooterX& source) {
    // Only assigned values are copied, so unassigned ones keep following their defaults.
    if (source.IsAssigned(fvAlignment))
        SetAlignment(source.Alignment());
    if (source.IsAssigned(fvColor))
        SetColor(source.Color());
    if (source.IsAssigned(fvFont))
        SetFont(source.Font());
    SetEndEllipsis(source.EndEllipsis());
    SetValueType(source.ValueType());
    // The value type and the field name each resync the sums.
    SetFieldName(source.FieldName());
    SetValue(source.Value());
    SetWordWrap(source.WordWrap());
    SetDisplayFormat(source.DisplayFormat());
    SetToolTips(source.ToolTips());
}

void TColumnFooterX::ResetToDefaults() {
    const bool fontWasAssigned = IsAssigned(fvFont);
    // Clearing assigned_ returns alignment, colour, font and ToolTips to their fallbacks. Example:
    // a footer whose font was set notifies with true, while one that only had a colour notifies
    // with false.
    assigned_ = 0;
    font_ = DefaultFont();
    column_->NotifyChanged(fontWasAssigned);
}

TColumnFooterX* TColumnFootersX::Add() {
    // Each new footer belongs to the same column as this list.
    items_.push_back(std::make_unique<TColumnFooterX>(column_));
    if (TDBGridColumnsX* columns = column_->Collection())
        emit columns->FootersChanged();
    return items_.back().get();
}

void TColumnFootersX::Delete(int index) {
    // Erasing destroys the footer, whose destructor emits FootersChanged and frees its sum entry.
    items_.erase(items_.begin() + index);
}

void TColumnFootersX::Clear() {
    items_.clear();
}

void TColumnFootersX::Assign(const TColumnFootersX& source) {
    Clear();
    // Each copy is added and then assigned, so every Add emits FootersChanged.
    for (const auto& item : source.items_)
        Add()->Assign(*item);
}

void TDBGridXSumList::Assign(const TDBGridXSumList& source) {
    // Copies the producer's settings, with activation last.
    SetExternalRecalc(source.ExternalRecalc());
    SetVirtualRecords(source.VirtualRecords());
    SetActive(source.Active());
}

int TColumnFooterX::FitWidth(const QString& text, bool digitCells) const {
    const QFont font = Font();
    // The cached width is reused only when text, font and digit-cell mode all match; a Width of -1
    // means nothing has been measured yet.
    if (measured_.Width >= 0 && measured_.DigitCells == digitCells && measured_.Text == text &&
        measured_.Font == font)
        return measured_.Width;
    const QFontMetrics metrics(font);
    // A digit's cell is measured only where the footer shows cells.
    const int cellWidth = digitCells ? MoneyCellWidth(font) : 0;
    const int width = FooterFitWidth(text, digitCells, cellWidth, [&metrics](const QString& part) {
        return metrics.horizontalAdvance(part);
    });
    // The cache is mutable so that a const query can refresh it.
    measured_ = {text, font, digitCells, width};
    return width;
}

} // namespace kx

#include "moc_columnfooterx.cpp"
