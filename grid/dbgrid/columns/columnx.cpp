/*
 * A grid column bound to a dataset field by name. It owns its title, footers, edit buttons,
 * special row, drop-down box, MRU list and filter. Most settings follow a default from the field
 * or the grid's host unless the matching bit in assigned_ is set. Changes go through NotifyChanged
 * to the collection's Changed, which defers them while BeginUpdate is open and emits ColumnChanged
 * once at the outermost EndUpdate. TDBGridColumnsX owns its columns and the SortMarked list, and
 * TColumnsXList holds column pointers without owning them.
 */
#include "grid/dbgrid/columns/columnx.h"

#include "grid/buttons/editbuttonx.h"
#include "grid/data/datasetfieldvaluelistx.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columndefvaluesx.h"
#include "grid/dbgrid/columns/columndropdownboxx.h"
#include "grid/dbgrid/columns/columnfilterx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/dbgridcolumnshost.h"
#include "grid/dropdowns/extrarowx.h"
#include "grid/dropdowns/mrulistx.h"
#include "platform/sys/finally.h"

#include <QFontMetrics>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kx {

TColumnX::TColumnX(TDBGridColumnsX* collection)
    : collection_(collection), title_(std::make_unique<TColumnTitleX>(this)),
      footer_(std::make_unique<TColumnFooterX>(this)),
      footers_(std::make_unique<TColumnFootersX>(this)),
      editButtons_(std::make_unique<TEditButtonsX>(
          this,
          [](TEditButtonsX* buttons) { return std::make_unique<TVisibleEditButtonX>(buttons); })),
      specRow_(std::make_unique<TSpecRowX>(this)),
      dropDownBox_(std::make_unique<TColumnDropDownBoxX>()),
      mruList_(std::make_unique<TMRUListX>(this)),
      stFilter_(std::make_unique<TSTColumnFilterX>(this)) {
    // No width is assigned yet, so BaseWidth starts as the natural width, which is 64 for a column
    // without a host.
    own_.Font = DefaultFont();
    BaseWidth = Width();
    // The lambdas capture this. They are safe to hold only because the column owns both parts and
    // destroys them with itself.
    editButtons_->OnInternalChange = [this](TEditButtonX*) { NotifyChanged(); };
    specRow_->OnChanged = [this](TSpecRowX*) { SpecRowChanged(); };
}

TColumnX::~TColumnX() {
    // Keeps the collection's SortMarked list from holding a pointer to a destroyed column.
    if (collection_)
        collection_->SortMarked()->Remove(this);
    // Footers leave the sum list before the grid forgets the column.
    footer_.reset();
    footers_.reset();
}

TCustomDBGridX* TColumnX::Grid() const {
    return collection_ ? collection_->Grid() : nullptr;
}

TDBGridColumnsHost* TColumnX::Host() const {
    return collection_ ? collection_->Host() : nullptr;
}

int TColumnX::Index() const {
    // -1 for a column outside any collection.
    return collection_ ? collection_->IndexOf(this) : -1;
}

QString TColumnX::DisplayName() const {
    // Falls back to the literal text "TColumnX" while no field name is set.
    return fieldName_.isEmpty() ? QStringLiteral("TColumnX") : fieldName_;
}

db::TDataSet* TColumnX::GridDataSet() const {
    const TDBGridColumnsHost* host = Host();
    return host ? host->DataLink()->DataSet() : nullptr;
}

bool TColumnX::GridLinkActive() const {
    const TDBGridColumnsHost* host = Host();
    return host && host->DataLink()->Active();
}

void TColumnX::SetAssigned(TColumnValue value, bool on) {
    if (on)
        assigned_ |= ColumnValueBit(value);
    else
        assigned_ &= ~ColumnValueBit(value);
}

void TColumnX::NotifyChanged(bool allItems) {
    // Passing allItems sends a null column, which listeners take as a change of the whole
    // collection.
    if (collection_)
        collection_->Changed(allItems ? nullptr : this);
}

// ---- The field ---------------------------------------------------------

db::TField* TColumnX::Field() const {
    // Once a field is found it is cached. Later lookups happen only after SetField or ForgetField
    // clear the cache.
    if (field_)
        return field_;
    db::TDataSet* dataSet = GridDataSet();
    if (fieldName_.isEmpty() || !dataSet)
        return nullptr;
    // While the dataset is closed and builds its fields by default, no field is reported.
    if (!dataSet->Active() && dataSet->DefaultFields())
        return nullptr;
    db::TField* found = dataSet->FindField(fieldName_);
    if (found && found != field_) {
        auto* self = const_cast<TColumnX*>(this);
        // The cache is filled from a const getter. The name takes the field's own spelling, and
        // the footer sums are bound to the field.
        self->field_ = found;
        self->fieldName_ = found->FieldName();
        self->SyncFooterSums();
    }
    return found;
}

void TColumnX::SetFieldName(const QString& name) {
    db::TField* found = nullptr;
    db::TDataSet* dataSet = GridDataSet();
    if (dataSet && !name.isEmpty())
        found = dataSet->FindField(name);
    fieldName_ = name;
    // If no field is found and none was bound, SetField returns at once and the new name stays. A
    // default column that loses its field has its name cleared inside SetField.
    SetField(found);
    BaseWidth = Width();
    NotifyChanged();
}

void TColumnX::SetField(db::TField* field) {
    if (field_ == field)
        return;
    field_ = field;
    fieldValueList_.reset();
    if (field)
        fieldName_ = field->FieldName();
    // A default column takes all of its settings from the field, so a new field resets everything
    // assigned.
    if (IsDefaultColumn()) {
        if (!field)
            fieldName_.clear();
        ResetToDefaults();
        BaseWidth = Width();
    }
    SyncFooterSums();
    NotifyChanged();
}

void TColumnX::ForgetField() {
    fieldValueList_.reset();
    // Drops the cached pointer without a notice. The next Field() call looks the field up again by
    // name.
    field_ = nullptr;
}

// ---- Width -------------------------------------------------------------

int DigitWidth(const QFont& font) {
    return std::max(1, QFontMetrics(font).horizontalAdvance(u'0'));
}

int ClampColumnWidth(int width, int minWidth, int maxWidth) {
    // The maximum is applied first and the minimum second, so the minimum wins when the two cross.
    // Example: width 100, min 50, max 40 gives 40, then 50. A limit of 0 or less means no limit.
    int clamped = maxWidth > 0 && maxWidth < width ? maxWidth : width;
    if (minWidth > 0 && clamped < minWidth)
        clamped = minWidth;
    return clamped;
}

int ColumnWidthForDisplayWidth(double characterWidth, int characters) {
    // Example: 10 characters at 7.5 pixels each give 75 plus 4 for the margin, which is 79 pixels.
    return static_cast<int>(std::lround(characterWidth * characters)) + 4;
}

int DisplayWidthForColumnWidth(double characterWidth, int pixels) {
    // The inverse of the width above: (79 - 4) / 7.5 gives 10. A character width below 1 is
    // treated as 1, and the result is never negative.
    return std::max(0, static_cast<int>(std::lround((pixels - 4) / std::max(1.0, characterWidth))));
}

int TColumnX::NaturalWidth() const {
    const TDBGridColumnsHost* host = Host();
    if (!host)
        return 64;
    if (const db::TField* field = Field())
        return ColumnWidthForDisplayWidth(host->CharacterWidth(Font()), field->DisplayWidth());
    return host->Defaults().DefaultColWidth;
}

int TColumnX::Width() const {
    return IsAssigned(cvWidth) ? own_.Width : NaturalWidth();
}

void TColumnX::WriteFieldDisplayWidth(int value) {
    const int halfAverage = QFontMetrics(Font()).averageCharWidth() / 2;
    const double unit = Host() ? Host()->CharacterWidth(Font()) : DigitWidth(Font());
    // Needs Field() to be non-null, as SetWidth checks. Example: 79 pixels with an average
    // character of 8 (half is 4) and a unit of 7.5 give (79 + 4 - 3) / 7.5, which is 10.67 and
    // truncates to 10.
    Field()->SetDisplayWidth(static_cast<int>((value + halfAverage - 3) / std::max(1.0, unit)));
}

void TColumnX::SetWidth(int value) {
    const TDBGridColumnsHost* host = Host();
    // For a default column, a positive width is written back into the field's display width. When
    // the grid lays out from the link and no width is assigned, the column keeps following the
    // field through NaturalWidth.
    if (IsDefaultColumn() && host && Field()) {
        if (value > 0)
            WriteFieldDisplayWidth(value);
        if (host->Defaults().LayoutFromLink && !IsAssigned(cvWidth))
            return;
    }
    // A width equal to the natural width on an unassigned column is not stored, so the column
    // keeps following. A value of -1 is never stored. The notice is sent in every case.
    if ((IsAssigned(cvWidth) || value != NaturalWidth()) && value != -1) {
        own_.Width = ClampWidth(value);
        SetAssigned(cvWidth);
    }
    NotifyChanged();
}

int TColumnX::ClampWidth(int width) const {
    return ClampColumnWidth(width, minWidth_, maxWidth_);
}

void TColumnX::SetMinWidth(int value) {
    minWidth_ = value;
    // The current width is pushed into the new range through SetWidth, which clamps the value.
    if (value > 0 && Width() < value)
        SetWidth(value);
}

void TColumnX::SetMaxWidth(int value) {
    maxWidth_ = value;
    if (value > 0 && Width() > value)
        SetWidth(value);
}

void TColumnX::SetAutoFitColWidth(bool value) {
    if (value == autoFitColWidth_)
        return;
    autoFitColWidth_ = value;
    const TDBGridColumnsHost* host = Host();
    // While the grid fits column widths, a change in this flag brings the width back to BaseWidth.
    if (host && host->Defaults().AutoFitColWidths)
        SetWidth(BaseWidth);
    NotifyChanged();
}

void TColumnX::OptimizeWidth() {
    if (collection_)
        emit collection_->FitWidthRequested(this);
}

// ---- Settings that follow a default ------------------------------------

ui::TColor TColumnX::Color() const {
    if (IsAssigned(cvColor))
        return own_.Color;
    const TDBGridColumnsHost* host = Host();
    return host ? host->Defaults().Color : ui::clWindow;
}

void TColumnX::SetColor(ui::TColor value) {
    SetAssignedValue(cvColor, own_.Color, value);
}

QFont TColumnX::DefaultFont() const {
    const TDBGridColumnsHost* host = Host();
    // Without a host, the column's own font is the default, so it is used even when unassigned.
    return host ? host->Defaults().Font : own_.Font;
}

QFont TColumnX::Font() const {
    return IsAssigned(cvFont) ? own_.Font : DefaultFont();
}

void TColumnX::SetFont(const QFont& font) {
    own_.Font = font;
    SetAssigned(cvFont);
    NotifyChanged();
}

db::TAlignment TColumnX::Alignment() const {
    if (IsAssigned(cvAlignment))
        return own_.Alignment;
    const db::TField* field = Field();
    return field ? field->Alignment() : db::taLeftJustify;
}

void TColumnX::SetAlignment(db::TAlignment value) {
    // A default column stores no alignment of its own. The value goes to the field while the link
    // is active and is dropped otherwise.
    if (IsDefaultColumn()) {
        if (GridLinkActive() && Field())
            Field()->SetAlignment(value);
        return;
    }
    SetAssignedValue(cvAlignment, own_.Alignment, value);
}

bool TColumnX::ReadOnly() const {
    if (IsAssigned(cvReadOnly))
        return own_.ReadOnly;
    const TDBGridColumnsHost* host = Host();
    const db::TField* field = Field();
    // Read-only when either the grid's default or the field says so.
    return (host && host->Defaults().ReadOnly) || (field && field->ReadOnly());
}

void TColumnX::SetReadOnly(bool value) {
    // Unlike SetAlignment, a default column without an active link or a field falls through and
    // stores its own value.
    if (IsDefaultColumn() && GridLinkActive() && Field()) {
        Field()->SetReadOnly(value);
        return;
    }
    SetAssignedValue(cvReadOnly, own_.ReadOnly, value);
}

TImeMode TColumnX::ImeMode() const {
    // Without a host, the own value is returned even when unassigned.
    return IsAssigned(cvImeMode) || !Host() ? own_.ImeMode : imDontCare;
}

void TColumnX::SetImeMode(TImeMode value) {
    // The last argument is what the getter returns unassigned: imDontCare under a host, or the own
    // value outside one.
    SetFollowingValue(cvImeMode, own_.ImeMode, value, Host() ? imDontCare : own_.ImeMode);
}

QString TColumnX::ImeName() const {
    return IsAssigned(cvImeName) || !Host() ? own_.ImeName : QString();
}

void TColumnX::SetImeName(const QString& value) {
    SetFollowingValue(cvImeName, own_.ImeName, value, Host() ? QString() : own_.ImeName);
}

bool TColumnX::WordWrap() const {
    if (IsAssigned(cvWordWrap))
        return own_.WordWrap;
    const db::TField* field = Host() ? Field() : nullptr;
    if (!field)
        return false;
    // Text and memo fields wrap by default, and all other types do not.
    switch (field->DataType()) {
    case db::ftString:
    case db::ftMemo:
    case db::ftFmtMemo:
    case db::ftWideString:
        return true;
    default:
        return false;
    }
}

void TColumnX::SetWordWrap(bool value) {
    // Finds the unassigned value by clearing the bit for a moment, asking WordWrap(), and then
    // restoring the bit.
    const bool defaultValue = [this] {
        const bool saved = IsAssigned(cvWordWrap);
        const_cast<TColumnX*>(this)->SetAssigned(cvWordWrap, false);
        const bool result = WordWrap();
        const_cast<TColumnX*>(this)->SetAssigned(cvWordWrap, saved);
        return result;
    }();
    SetFollowingValue(cvWordWrap, own_.WordWrap, value, defaultValue);
}

QString TColumnX::LookupDisplayFields() const {
    if (IsAssigned(cvLookupDisplayFields))
        return own_.LookupDisplayFields;
    const db::TField* field = Field();
    return field ? field->LookupResultField() : QString();
}

void TColumnX::SetLookupDisplayFields(const QString& value) {
    const db::TField* field = Field();
    SetFollowingValue(cvLookupDisplayFields, own_.LookupDisplayFields, value,
                      field ? field->LookupResultField() : QString());
}

bool TColumnX::Checkboxes() const {
    if (IsAssigned(cvCheckboxes))
        return own_.Checkboxes;
    const db::TField* field = Field();
    // Boolean fields show checkboxes unless the column says otherwise.
    return field && field->DataType() == db::ftBoolean;
}

void TColumnX::SetCheckboxes(bool value) {
    SetAssignedValue(cvCheckboxes, own_.Checkboxes, value);
}

namespace {

// The grid's column defaults, or none for a column outside a grid (whose
// defaults are then all off).
const TColumnDefValuesX* DefValuesOf(const TColumnX* column) {
    const TDBGridColumnsHost* host = column->Host();
    return host ? host->ColumnDefValues() : nullptr;
}

} // namespace

bool TColumnX::AlwaysShowEditButton() const {
    const TColumnDefValuesX* defaults = DefValuesOf(this);
    return IsAssigned(cvAlwaysShowEditButton) ? own_.AlwaysShowEditButton
                                              : defaults && defaults->AlwaysShowEditButton();
}

void TColumnX::SetAlwaysShowEditButton(bool value) {
    SetAssignedValue(cvAlwaysShowEditButton, own_.AlwaysShowEditButton, value);
}

bool TColumnX::EndEllipsis() const {
    const TColumnDefValuesX* defaults = DefValuesOf(this);
    return IsAssigned(cvEndEllipsis) ? own_.EndEllipsis : defaults && defaults->EndEllipsis();
}

void TColumnX::SetEndEllipsis(bool value) {
    SetAssignedValue(cvEndEllipsis, own_.EndEllipsis, value);
}

TTextLayout TColumnX::Layout() const {
    const TColumnDefValuesX* defaults = DefValuesOf(this);
    if (IsAssigned(cvLayout))
        return own_.Layout;
    return defaults ? defaults->Layout() : tlTop;
}

void TColumnX::SetLayout(TTextLayout value) {
    SetAssignedValue(cvLayout, own_.Layout, value);
}

bool TColumnX::HighlightRequired() const {
    const TColumnDefValuesX* defaults = DefValuesOf(this);
    return IsAssigned(cvHighlightRequired) ? own_.HighlightRequired
                                           : defaults && defaults->HighlightRequired();
}

void TColumnX::SetHighlightRequired(bool value) {
    SetAssignedValue(cvHighlightRequired, own_.HighlightRequired, value);
}

bool TColumnX::AutoDropDown() const {
    const TColumnDefValuesX* defaults = DefValuesOf(this);
    return IsAssigned(cvAutoDropDown) ? own_.AutoDropDown : defaults && defaults->AutoDropDown;
}

void TColumnX::SetAutoDropDown(bool value) {
    SetQuietValue(cvAutoDropDown, own_.AutoDropDown, value);
}

bool TColumnX::DblClickNextVal() const {
    const TColumnDefValuesX* defaults = DefValuesOf(this);
    return IsAssigned(cvDblClickNextVal) ? own_.DblClickNextVal
                                         : defaults && defaults->DblClickNextVal;
}

void TColumnX::SetDblClickNextVal(bool value) {
    SetQuietValue(cvDblClickNextVal, own_.DblClickNextVal, value);
}

bool TColumnX::ToolTips() const {
    const TColumnDefValuesX* defaults = DefValuesOf(this);
    return IsAssigned(cvToolTips) ? own_.ToolTips : defaults && defaults->ToolTips;
}

void TColumnX::SetToolTips(bool value) {
    SetQuietValue(cvToolTips, own_.ToolTips, value);
}

bool TColumnX::DropDownSizing() const {
    const TColumnDefValuesX* defaults = DefValuesOf(this);
    return IsAssigned(cvDropDownSizing) ? own_.DropDownSizing
                                        : defaults && defaults->DropDownSizing;
}

void TColumnX::SetDropDownSizing(bool value) {
    SetQuietValue(cvDropDownSizing, own_.DropDownSizing, value);
}

bool TColumnX::DropDownShowTitles() const {
    const TColumnDefValuesX* defaults = DefValuesOf(this);
    return IsAssigned(cvDropDownShowTitles) ? own_.DropDownShowTitles
                                            : defaults && defaults->DropDownShowTitles;
}

void TColumnX::SetDropDownShowTitles(bool value) {
    SetQuietValue(cvDropDownShowTitles, own_.DropDownShowTitles, value);
}

TBiDiMode TColumnX::BiDiMode() const {
    // Without a host, the own value is returned. An unassigned hosted column reads left to right.
    return IsAssigned(cvBiDiMode) || !Host() ? own_.BiDiMode : bdLeftToRight;
}

void TColumnX::SetBiDiMode(TBiDiMode value) {
    SetAssignedValue(cvBiDiMode, own_.BiDiMode, value);
}

namespace {

bool RightToLeftLocale() {
    return QLocale::system().textDirection() == Qt::RightToLeft;
}

} // namespace

bool TColumnX::RightToLeftAlignment() const {
    // Both checks also need the system locale to be right to left. Alignment needs full
    // right-to-left mode, while reading accepts any mode other than left to right.
    return RightToLeftLocale() && BiDiMode() == bdRightToLeft;
}

bool TColumnX::RightToLeftReading() const {
    return RightToLeftLocale() && BiDiMode() != bdLeftToRight;
}

// ---- Plain settings ----------------------------------------------------

void TColumnX::SetVisible(bool value) {
    if (value == visible_)
        return;
    visible_ = value;
    // Visibility changes the column set the grid shows, so the notice covers the whole collection.
    NotifyChanged(true);
}

void TColumnX::SetButtonStyle(TColumnButtonStyleX value) {
    if (value == buttonStyle_)
        return;
    buttonStyle_ = value;
    NotifyChanged();
}

void TColumnX::SetDropDownWidth(int value) {
    if (value == dropDownWidth_)
        return;
    dropDownWidth_ = value;
    NotifyChanged();
}

void TColumnX::SetDisplayFormat(const QString& value) {
    if (value == displayFormat_)
        return;
    displayFormat_ = value;
    NotifyChanged();
}

void TColumnX::SetEditMask(const QString& value) {
    if (value == editMask_)
        return;
    editMask_ = value;
    NotifyChanged();
}

void TColumnX::SetHideDuplicates(bool value) {
    if (value == hideDuplicates_)
        return;
    hideDuplicates_ = value;
    NotifyChanged();
}

void TColumnX::SetShowImageAndText(bool value) {
    if (value == showImageAndText_)
        return;
    showImageAndText_ = value;
    NotifyChanged();
}

void TColumnX::SetNotInKeyListIndex(int value) {
    if (value == notInKeyListIndex_)
        return;
    notInKeyListIndex_ = value;
    // Only a repaint is asked for here, with no column change notice.
    if (collection_)
        emit collection_->RepaintNeeded();
}

void TColumnX::SetPickList(const QStringList& list) {
    // A new pick list sends no notice.
    pickList_ = list;
}

void TColumnX::SetKeyList(const QStringList& list) {
    keyList_ = list;
    if (collection_)
        emit collection_->RepaintNeeded();
}

void TColumnX::SetImageList(TGridPictureList* list) {
    imageList_ = list;
    if (collection_)
        emit collection_->RepaintNeeded();
}

// ---- Footers -----------------------------------------------------------

TColumnFooterX* TColumnX::FooterForRow(int row) const {
    // Rows outside the footer list, including negative ones, fall back to the single footer_.
    if (row >= 0 && row < footers_->Count())
        return footers_->Items(row);
    return footer_.get();
}

void TColumnX::SyncFooterSums() {
    footer_->SyncSumEntry();
    for (int i = 0; i < footers_->Count(); ++i)
        footers_->Items(i)->SyncSumEntry();
}

// ---- Copying and resetting ---------------------------------------------

void TColumnX::Assign(const TColumnX& source) {
    // The update bracket gathers the many setter notices into one ColumnChanged at EndUpdate.
    // Without a collection, those notices do nothing anyway.
    if (collection_)
        collection_->BeginUpdate();
    // Ending the update lays the grid out again, which can fail.
    sys::RunThenFinish(
        [&] {
            // Resetting first means any value the source left unassigned stays following the
            // target's defaults.
            ResetToDefaults();
            SetFieldName(source.FieldName());
            if (source.IsAssigned(cvColor))
                SetColor(source.Color());
            if (source.IsAssigned(cvWidth))
                SetWidth(source.Width());
            if (source.IsAssigned(cvFont))
                SetFont(source.Font());
            if (source.IsAssigned(cvImeMode))
                SetImeMode(source.ImeMode());
            if (source.IsAssigned(cvImeName))
                SetImeName(source.ImeName());
            if (source.IsAssigned(cvAlignment))
                SetAssignedValue(cvAlignment, own_.Alignment, source.Alignment());
            if (source.IsAssigned(cvReadOnly))
                SetAssignedValue(cvReadOnly, own_.ReadOnly, source.ReadOnly());
            if (source.IsAssigned(cvLookupDisplayFields))
                SetLookupDisplayFields(source.LookupDisplayFields());
            if (source.IsAssigned(cvCheckboxes))
                SetCheckboxes(source.Checkboxes());
            SetEndEllipsis(source.EndEllipsis());
            SetAutoDropDown(source.AutoDropDown());
            SetAlwaysShowEditButton(source.AlwaysShowEditButton());
            // Word wrap is always copied as the source's resolved value and marked as assigned.
            own_.WordWrap = source.WordWrap();
            SetAssigned(cvWordWrap);
            SetToolTips(source.ToolTips());
            SetDblClickNextVal(source.DblClickNextVal());
            SetDropDownSizing(source.DropDownSizing());
            SetDropDownShowTitles(source.DropDownShowTitles());
            SetLayout(source.Layout());
            title_->Assign(*source.title_);
            // From here on, fields are copied raw without single notices. The final EndUpdate
            // reports the whole change.
            dropDownRows_ = source.dropDownRows_;
            buttonStyle_ = source.buttonStyle_;
            pickList_ = source.pickList_;
            popupMenu_ = source.popupMenu_;
            BaseWidth = source.BaseWidth;
            autoFitColWidth_ = source.autoFitColWidth_;
            dropDownWidth_ = source.dropDownWidth_;
            footer_->Assign(*source.footer_);
            keyList_ = source.keyList_;
            increment_ = source.increment_;
            footers_->Assign(*source.footers_);
            Tag = source.Tag;
            visible_ = source.visible_;
            imageList_ = source.imageList_;
            notInKeyListIndex_ = source.notInKeyListIndex_;
            minWidth_ = source.minWidth_;
            maxWidth_ = source.maxWidth_;
            OnGetCellParams = source.OnGetCellParams;
            OnNotInList = source.OnNotInList;
            OnUpdateData = source.OnUpdateData;
            OnEditButtonClick = source.OnEditButtonClick;
            OnEditButtonDown = source.OnEditButtonDown;
            editButtons_->Assign(*source.editButtons_);
            dropDownBox_->Assign(*source.dropDownBox_);
            mruList_->Assign(*source.mruList_);
            displayFormat_ = source.displayFormat_;
            editMask_ = source.editMask_;
            showImageAndText_ = source.showImageAndText_;
            hideDuplicates_ = source.hideDuplicates_;
        },
        [this] {
            if (collection_)
                collection_->EndUpdate();
        });
}

void TColumnX::ResetToDefaults() {
    const bool fontWasAssigned = IsAssigned(cvFont);
    // The title clears its own bits in assigned_, and the line below then clears all the rest.
    title_->ResetToDefaults();
    assigned_ = 0;
    own_.Font = DefaultFont();
    pickList_.clear();
    buttonStyle_ = cbsAuto;
    NotifyChanged(fontWasAssigned);
    keyList_.clear();
}

void TColumnX::SpecRowChanged() {
    NotifyChanged();
}

// ---- The collection ----------------------------------------------------

TDBGridColumnsX::TDBGridColumnsX(TDBGridColumnsHost* host, TCustomDBGridX* grid,
                                 TColumnFactory factory)
    : host_(host), grid_(grid), factory_(std::move(factory)),
      sortMarked_(std::make_unique<TColumnsXList>()) {}

TDBGridColumnsX::~TDBGridColumnsX() {
    // The items are cleared in the body so that each column's destructor can still reach
    // sortMarked_.
    ++updateCount_; // nothing to lay out while the columns go
    items_.clear();
}

int TDBGridColumnsX::IndexOf(const TColumnX* column) const {
    const auto it =
        std::ranges::find_if(items_, [column](const auto& item) { return item.get() == column; });
    // A linear search by pointer. Returns -1 when the column is not in the collection.
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TColumnX* TDBGridColumnsX::Insert(std::unique_ptr<TColumnX> column) {
    items_.push_back(std::move(column));
    // The collection keeps ownership, and callers get a plain pointer.
    return items_.back().get();
}

TColumnX* TDBGridColumnsX::Add() {
    emit UpdateStarted();
    BeginUpdate();
    TColumnX* column = nullptr;
    // Ending the update lays the grid out again, which can fail.
    sys::RunThenFinish(
        [&] {
            // Without a factory, a TDBGridColumnX is created.
            column = Insert(factory_ ? factory_(this) : std::make_unique<TDBGridColumnX>(this));
        },
        [this] {
            EndUpdate();
            emit UpdateFinished();
        });
    return column;
}

TColumnX* TDBGridColumnsX::AddDefaultColumn() {
    TColumnX* column = Add();
    // Clears the flag that Customized() reports on the new column.
    column->customized_ = false;
    return column;
}

void TDBGridColumnsX::Delete(int index) {
    BeginUpdate();
    // Ending the update lays the grid out again, which can fail.
    sys::RunThenFinish(
        [&] {
            // The column is moved out and its slot erased, then it is destroyed when the lambda
            // ends, while the update is still open. A bad index throws from at(), and EndUpdate
            // still runs.
            std::unique_ptr<TColumnX> column =
                std::move(items_.at(static_cast<std::size_t>(index)));
            items_.erase(items_.begin() + index);
        },
        [this] { EndUpdate(); });
}

void TDBGridColumnsX::Clear() {
    if (items_.empty())
        return;
    BeginUpdate();
    // Ending the update lays the grid out again, which can fail.
    sys::RunThenFinish(
        [&] {
            // Each Delete opens a nested update, so only the outer EndUpdate can emit a notice.
            while (!items_.empty())
                Delete(Count() - 1);
        },
        [this] { EndUpdate(); });
}

void TDBGridColumnsX::Move(int fromIndex, int toIndex) {
    // Only the target is clamped. A bad source index throws from at().
    toIndex = std::clamp(toIndex, 0, Count() - 1);
    if (fromIndex == toIndex)
        return;
    auto column = std::move(items_.at(static_cast<std::size_t>(fromIndex)));
    items_.erase(items_.begin() + fromIndex);
    items_.insert(items_.begin() + toIndex, std::move(column));
    Changed(nullptr);
}

bool TDBGridColumnsX::GetState() const {
    // The whole collection counts as customized exactly when its first column is.
    return !items_.empty() && items_.front()->Customized();
}

void TDBGridColumnsX::Assign(const TDBGridColumnsX& source) {
    BeginUpdate();
    // Ending the update lays the grid out again, which can fail.
    sys::RunThenFinish(
        [&] {
            Clear();
            for (const auto& item : source.items_) {
                TColumnX* column = Add();
                column->Assign(*item);
                // Set after Assign, so the copy keeps the source column's customized flag rather
                // than whatever Add gave it.
                column->customized_ = item->Customized();
            }
        },
        [this] { EndUpdate(); });
}

void TDBGridColumnsX::BeginUpdate() {
    ++updateCount_;
}

void TDBGridColumnsX::EndUpdate() {
    // Extra calls at count 0 are ignored. A notice is sent only when a change arrived during the
    // update, and then as a change of the whole collection.
    if (updateCount_ > 0 && --updateCount_ == 0 && changedWhileUpdating_) {
        changedWhileUpdating_ = false;
        ApplyColumnChange(nullptr);
    }
}

void TDBGridColumnsX::ForgetFields() {
    for (const auto& column : items_)
        column->ForgetField();
}

void TDBGridColumnsX::Changed(TColumnX* column) {
    if (updateCount_ > 0) {
        changedWhileUpdating_ = true;
        // The column is not remembered. The deferred notice at EndUpdate names no column.
        return;
    }
    ApplyColumnChange(column);
}

void TDBGridColumnsX::ApplyColumnChange(TColumnX* column) {
    // Without a host, no notice is emitted.
    if (host_)
        emit ColumnChanged(column);
}

void TColumnX::SetIndex(int index) {
    TDBGridColumnsHost* host = Host();
    // A default column with an active link also moves its field to the index of the field now
    // mapped at the target position.
    if (host && IsDefaultColumn() && host->DataLink()->Active() && Field()) {
        if (db::TField* target = host->DataLink()->MappedField(index))
            Field()->SetIndex(target->Index());
    }
    if (!collection_)
        return;
    const int from = Index();
    const int to = std::clamp(index, 0, collection_->Count() - 1);
    // ColumnMoving is emitted before the move, while Index() still gives the old position. Move
    // itself returns when nothing moves.
    if (to != from)
        emit collection_->ColumnMoving(from, to);
    collection_->Move(from, to);
}

// ---- A list of columns -------------------------------------------------

int TColumnsXList::IndexOf(const TColumnX* column) const {
    // The list holds pointers it does not own.
    const auto it = std::ranges::find(items_, column);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TColumnsXList::Insert(int index, TColumnX* column) {
    // The index is not checked.
    items_.insert(items_.begin() + index, column);
}

void TColumnsXList::Remove(const TColumnX* column) {
    // Removes every occurrence of the column, and does nothing if it is absent.
    std::erase(items_, column);
}

} // namespace kx

#include "moc_columnx.cpp"
