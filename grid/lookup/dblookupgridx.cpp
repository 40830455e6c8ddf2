/*
 * Implements a grid that lists the rows of a list data set and picks one key value from them. The
 * picked key is either held by the grid alone or written into the key fields of a second data set,
 * reached through dataLink_. That link's notifications run DataLinkChanged and DataRecordChanged.
 * When the data field is a single lookup field, the grid switches itself to the field's lookup
 * data set through internalSource_. ResolveListFields works out the key, list and display fields,
 * and KeyValueChanged finds the key's row or the special row and sets the shown text. Keys, mouse,
 * wheel and typed search move the list cursor, then SelectCurrentRow or SelectSpecRow store the
 * key. ApplyRowCount and SetBounds keep the height at whole rows, with resizing_ guarding against
 * re-entry.
 */
#include "grid/lookup/dblookupgridx.h"

#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/lookup/dblookupgridcolumnx.h"

#include "grid/controls/fieldnamelists.h"
#include "grid/paint/cellbuttons.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/db/sql/dberrors.h"
#include "platform/ui/application.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QScopeGuard>

#include <utility>
#include <vector>

namespace kx {

namespace {

// A pause longer than this between typed keys starts the search text afresh.
constexpr qint64 SearchResetMs = 2000;
// Once the search text reaches this length, further keys are ignored until it is reset.
constexpr int SearchMaxLength = 32;

// One time stamp for every lookup grid: a pause in typing is a pause
// wherever the typing went.
qint64 lastSearchKeyMs = 0;

// Only string, fixed-char and wide-string fields of data or internal-calc kind count as text, so
// typed search runs only on such display fields.
bool IsTextField(const db::TField* field) {
    switch (field->DataType()) {
    case db::ftString:
    case db::ftFixedChar:
    case db::ftWideString:
        return field->FieldKind() == db::fkData || field->FieldKind() == db::fkInternalCalc;
    default:
        return false;
    }
}

// Joins field names with ';', e.g. fields A and B give "A;B"; an empty list gives an empty string.
QString JoinedNames(const QList<db::TField*>& fields) {
    QStringList names;
    for (const db::TField* field : fields)
        names.append(field->FieldName());
    return names.join(u';');
}

// No fields give an invalid QVariant and one field gives its bare value. Several fields give a
// list in field order, so a compound key is compared as a whole list.
QVariant ValuesOf(const QList<db::TField*>& fields) {
    if (fields.isEmpty())
        return QVariant();
    if (fields.size() == 1)
        return fields.first()->Value();
    QVariantList values;
    for (const db::TField* field : fields)
        values.append(field->Value());
    return values;
}

// Both an invalid and a null variant mean no key.
bool IsNull(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

} // namespace

// Time source in milliseconds for SearchKey's pause test; it can be replaced.
std::function<qint64()> TDBLookupGridX::SearchClock = [] {
    return QDateTime::currentMSecsSinceEpoch();
};

// grid_ is checked because the destructor detaches the grid before the link's source is cleared.
void TLookupGridDataLinkX::ActiveChanged() {
    if (grid_)
        grid_->DataLinkChanged();
}

// A layout change is handled like an activation change: the data fields are resolved again.
void TLookupGridDataLinkX::LayoutChanged() {
    if (grid_)
        grid_->DataLinkChanged();
}

// A null field means the whole record; DataRecordChanged ignores fields that are not key fields.
void TLookupGridDataLinkX::RecordChanged(db::TField* field) {
    if (grid_)
        grid_->DataRecordChanged(field);
}

// Focus is taken only for the first data field, and only when the grid can accept it.
void TLookupGridDataLinkX::FocusControl(db::TField* field) {
    if (grid_ && !grid_->DataFields().isEmpty() && field == grid_->DataFields().first() &&
        grid_->CanFocus())
        grid_->setFocus();
}

// Generated columns are always lookup columns, so DrawSpecRowCell can find a special-row cell for
// each of them. ApplyRowCount at the end sizes the widget to listRowCount_ rows.
TDBLookupGridX::TDBLookupGridX(QWidget* owner)
    : TCustomDBGridX(owner), dataLink_(std::make_unique<TLookupGridDataLinkX>(this)),
      internalSource_(std::make_unique<db::TDataSource>()),
      specRow_(std::make_unique<TSpecRowX>(this)) {
    SetOptions(dgColLines | dgRowSelect);
    SetOptionsX(OptionsX() | dghTraceColSizing);
    SetThumbTracking(true);
    TCustomDBGridX::SetFlat(true);
    SetDrawMemoText(true);
    setFocusPolicy(Qt::ClickFocus);
    Title().SetVMargin(5);
    // Any change to the special row re-applies row 0, the height and the key's placement.
    specRow_->OnChanged = [this](TSpecRowX*) { SpecRowChanged(); };
    Columns()->SetColumnFactory(
        [](TDBGridColumnsX* columns) { return std::make_unique<TDBLookupGridColumnX>(columns); });
    ApplyRowCount();
}

TDBLookupGridX::~TDBLookupGridX() {
    // Let go of the internal source while the grid can still hear of it.
    if (GetDataSource() == internalSource_.get())
        TCustomDBGridX::SetDataSource(nullptr);
    // Detached first, so notifications raised while the source is cleared find no grid to call.
    dataLink_->DetachGrid();
    dataLink_->SetDataSource(nullptr);
}

// Data side.

void TDBLookupGridX::SetLookupDataSource(db::TDataSource* source) {
    // DataLinkChanged runs even when the source is unchanged, so the fields are resolved again.
    if (source != dataLink_->DataSource())
        dataLink_->SetDataSource(source);
    DataLinkChanged();
}

// The names go to GetFieldList, so several fields may be named; the same text is a no-op.
void TDBLookupGridX::SetDataFieldName(const QString& names) {
    if (dataFieldName_ == names)
        return;
    dataFieldName_ = names;
    DataLinkChanged();
}

// E.g. when the list source and the data link both lead to the same data set, this throws.
void TDBLookupGridX::CheckCircularLink(const db::TDataSet* dataSet,
                                       const db::TDataSource* listSource) const {
    if (dataSet && listSource && listSource->DataSet() == dataSet)
        throw db::EDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
}

// In lookup mode the list source and key come from the lookup field, so setting them by hand
// throws.
void TDBLookupGridX::CheckListPropertyFree() const {
    if (lookupMode_)
        throw db::EDatabaseError(QStringLiteral("Property already defined by lookup field"));
}

// Lookup mode applies only to exactly one data field that is a lookup field. Its key fields then
// come from the field's KeyFields, e.g. "CustName" with KeyFields "CustID" gives [CustID].
// Otherwise the data fields are the key fields themselves. An inactive link or an empty name
// clears everything and leaves a null key.
void TDBLookupGridX::DataLinkChanged() {
    QList<db::TField*> dataFields;
    QList<db::TField*> keyFields;
    bool lookup = false;
    db::TDataSet* dataSet = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    if (dataSet && !dataFieldName_.isEmpty()) {
        // Checked before any field is stored, so a throw leaves the previous fields in place.
        CheckCircularLink(dataSet, ListSource());
        dataFields = dataSet->GetFieldList(dataFieldName_);
        lookup = dataFields.size() == 1 && dataFields.first()->Lookup();
        keyFields = lookup ? dataSet->GetFieldList(dataFields.first()->KeyFields()) : dataFields;
    }
    dataFields_ = dataFields;
    dataKeyFields_ = keyFields;
    dataKeyFieldNames_ = JoinedNames(keyFields);
    // The list is switched before the key is read, so the key is located in the new list.
    SetLookupMode(lookup);
    DataRecordChanged(nullptr);
}

// lookupMode_ and keyFieldName_ are set before the source changes, so a list resolution started by
// that change already sees lookup mode. When the grid is already on the internal source, the list
// fields are resolved again directly.
void TDBLookupGridX::SetLookupMode(bool on) {
    if (on) {
        db::TField* field = dataFields_.first();
        internalSource_->SetDataSet(field->LookupDataSet());
        lookupMode_ = true;
        keyFieldName_ = field->LookupKeyFields();
        if (GetDataSource() != internalSource_.get())
            TCustomDBGridX::SetDataSource(internalSource_.get());
        else
            ListFieldsChanged();
    } else if (lookupMode_) {
        lookupMode_ = false;
        keyFieldName_.clear();
        TCustomDBGridX::SetDataSource(nullptr);
        internalSource_->SetDataSet(nullptr);
    }
}

// A change to a non-key field leaves the key alone. An inactive link or no key fields sets a null
// key.
void TDBLookupGridX::DataRecordChanged(db::TField* field) {
    if (field && !dataKeyFields_.contains(field))
        return;
    const bool onRecord = dataLink_->Active() && !dataKeyFields_.isEmpty();
    SetKeyValue(onRecord ? ValuesOf(dataKeyFields_) : QVariant());
}

// List side.

db::TDataSet* TDBLookupGridX::ListDataSet() const {
    // The list is the grid's own linked data set, and only while that link is active.
    return DataLink()->Active() ? DataLink()->DataSet() : nullptr;
}

// Throws in lookup mode before anything changes.
void TDBLookupGridX::SetListSource(db::TDataSource* source) {
    CheckListPropertyFree();
    TCustomDBGridX::SetDataSource(source);
}

// A new key name re-resolves the list and refits the columns; the same name is a no-op.
void TDBLookupGridX::SetKeyFieldName(const QString& names) {
    CheckListPropertyFree();
    if (keyFieldName_ == names)
        return;
    keyFieldName_ = names;
    ListFieldsChanged();
    FitColumns();
}

void TDBLookupGridX::SetListFieldName(const QString& names) {
    if (listFieldName_ == names)
        return;
    listFieldName_ = names;
    ListFieldsChanged();
    FitColumns();
}

// Outside lookup mode the index picks the display field among the list fields. It also picks which
// special-row cell text is shown.
void TDBLookupGridX::SetListFieldIndex(int index) {
    if (listFieldIndex_ == index)
        return;
    listFieldIndex_ = index;
    ListFieldsChanged();
}

// State is cleared first, so a failed resolution leaves no active list and no display field. On
// success KeyValueChanged places the key, and it updates the state itself.
void TDBLookupGridX::ListFieldsChanged() {
    listActive_ = false;
    displayField_ = nullptr;
    listFields_.clear();
    keyFields_.clear();
    try {
        ResolveListFields();
    } catch (...) {
        // The key or the list state still follows what is left.
        UpdateListState();
        throw;
    }
    if (listActive_)
        KeyValueChanged();
    else
        UpdateListState();
    LayoutChanged();
}

// Without a list or a key name it returns with the list inactive. Names are split on ';', blanks
// skipped and trimmed, and an unknown name throws with the whole name text. In lookup mode the
// lookup result field is always the display field, added in front when not listed. Otherwise an
// empty list falls back to the key fields, and an out-of-range index gives no display field. E.g.
// "Name;City" with index 1 shows City, and index 5 shows nothing.
void TDBLookupGridX::ResolveListFields() {
    db::TDataSet* list = ListDataSet();
    if (!list || keyFieldName_.isEmpty())
        return;
    if (dataLink_->Active())
        CheckCircularLink(dataLink_->DataSet(), ListSource());
    keyFields_ = list->GetFieldList(keyFieldName_);
    QList<db::TField*> fields;
    for (const QString& name : listFieldName_.split(u';', Qt::SkipEmptyParts)) {
        db::TField* field = list->FindField(name.trimmed());
        if (!field)
            throw db::EDatabaseError(QStringLiteral("Field '%1' not found").arg(listFieldName_));
        fields.append(field);
    }
    if (lookupMode_) {
        db::TField* result = list->FieldByName(dataFields_.first()->LookupResultField());
        if (!fields.contains(result))
            fields.prepend(result);
        displayField_ = result;
    } else {
        if (fields.isEmpty())
            fields = keyFields_;
        displayField_ = fields.value(listFieldIndex_, nullptr);
    }
    listFields_ = fields;
    listActive_ = true;
}

// When the columns collection reports a state, the base map is used. Otherwise each list field is
// mapped in listFields_ order, not by column name.
void TDBLookupGridX::BuildFieldMap() {
    if (Columns()->GetState()) {
        TCustomDBGridX::BuildFieldMap();
        return;
    }
    DataLink()->SetByColumnNames(false);
    for (const db::TField* field : listFields_)
        DataLink()->AddMapping(field->FieldName());
}

namespace {

// Cells joined so that SplitCellsText gives them back: a cell holding the
// separator or a quote is quoted.
QString JoinCellsText(const QStringList& cells) {
    // E.g. ["a;b", "x"] gives "\"a;b\";x". A cell with a quote has it doubled, and a cell with a
    // leading space is quoted too.
    QStringList parts;
    for (const QString& cell : cells) {
        if (cell.contains(u';') || cell.contains(u'"') || cell.startsWith(u' '))
            parts.append(u'"' + QString(cell).replace(u'"', QStringLiteral("\"\"")) + u'"');
        else
            parts.append(cell);
    }
    return parts.join(u';');
}

} // namespace

// Special-row cell texts move with the column. count covers both cells and columns, so every
// position is read, and trailing empty cells are dropped before saving. E.g. ["All", "Any"] moved
// 0→1 gives "Any;All".
void TDBLookupGridX::ColumnIndexChanging(int fromIndex, int toIndex) {
    if (!listActive_)
        return;
    const int count = std::max(specRow_->CellCount(), Columns()->Count());
    if (specRow_->CellCount() > 0 && fromIndex < count && toIndex < count) {
        QStringList cells;
        for (int i = 0; i < count; ++i)
            cells.append(specRow_->CellTextAt(i));
        cells.move(fromIndex, toIndex);
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        specRow_->SetCellsText(JoinCellsText(cells));
    }
    // Generated columns follow the list fields, which take the new order.
    if (Columns()->GetState() || fromIndex >= listFields_.size() || toIndex >= listFields_.size())
        return;
    // listFieldIndex_ follows its field. E.g. with [A,B,C], index 1 and a move 0→2, the list
    // becomes [B,C,A] and the index becomes 0, still B.
    if (listFieldIndex_ == fromIndex)
        listFieldIndex_ = toIndex;
    else if (fromIndex < listFieldIndex_ && listFieldIndex_ <= toIndex)
        --listFieldIndex_;
    else if (toIndex <= listFieldIndex_ && listFieldIndex_ < fromIndex)
        ++listFieldIndex_;
    // listFieldName_ is rewritten without ListFieldsChanged, so displayField_ keeps pointing at
    // the same field.
    listFields_.move(fromIndex, toIndex);
    QStringList names;
    for (const db::TField* field : listFields_)
        names.append(field->FieldName());
    listFieldName_ = names.join(u';');
}

// Resolution errors are reported through HandleCurrentException instead of thrown, so the base
// activation always runs. The key is placed once the base has finished.
void TDBLookupGridX::LinkActive(bool active) {
    listActive_ = false;
    listFields_.clear();
    displayField_ = nullptr;
    if (active) {
        try {
            ResolveListFields();
        } catch (...) {
            ui::HandleCurrentException();
        }
    }
    TCustomDBGridX::LinkActive(active);
    if (listActive_)
        KeyValueChanged();
    else
        UpdateListState();
}

// The list cursor may have moved, so hasValue_ and the scroll bar are recomputed.
void TDBLookupGridX::DataChanged(int distance) {
    TCustomDBGridX::DataChanged(distance);
    UpdateListState();
}

// Key and selection.

void TDBLookupGridX::SetKeyValue(const QVariant& value) {
    // Matching values do nothing, so the list is not searched again.
    if (VariantsMatch(keyValue_, value))
        return;
    keyValue_ = value;
    KeyValueChanged();
}

// Locate moves the list cursor to the key row when it finds it. A null key, a missing or closed
// list, or an empty key name gives false without moving. A key that throws during comparison also
// gives false.
bool TDBLookupGridX::FindKeyRow() {
    db::TDataSet* list = ListDataSet();
    if (IsNull(keyValue_) || !list || !list->Active() || keyFieldName_.isEmpty())
        return false;
    try {
        return list->Locate(keyFieldName_, keyValue_);
    } catch (const std::exception&) {
        // A key that cannot even be compared is simply not in the list.
        return false;
    }
}

// The special row is picked when its value matches the key, or, with ShowIfNotInKeyList, when the
// key is not in the list. While locked_ is set by a user selection, nothing is located, so the row
// the user moved to stays. The key row then counts as found only if the current row's key matches.
// An unlocked key found nowhere sends the list to its first row.
void TDBLookupGridX::KeyValueChanged() {
    specRowSelected_ = false;
    keyRowFound_ = false;
    if (specRow_->Visible()) {
        specRowSelected_ = VariantsMatch(specRow_->Value(), keyValue_);
        if (!specRowSelected_ && !locked_ && specRow_->ShowIfNotInKeyList()) {
            keyRowFound_ = FindKeyRow();
            specRowSelected_ = !keyRowFound_;
        }
    }
    if (listActive_ && !locked_ && !keyRowFound_) {
        keyRowFound_ = FindKeyRow();
        if (!keyRowFound_ && !specRowSelected_ && ListDataSet())
            ListDataSet()->First();
    }
    if (listActive_ && locked_)
        keyRowFound_ = !specRowSelected_ && VariantsMatch(CurrentKeyValues(), keyValue_);
    // E.g. a key of 7 that is neither in the list nor the special row's value leaves the text
    // empty.
    if (specRow_->Visible() && specRowSelected_)
        displayText_ = specRow_->CellTextAt(listFieldIndex_);
    else if (displayField_ && keyRowFound_)
        displayText_ = displayField_->DisplayText();
    else
        // A key that is in neither the list nor the special row shows
        // nothing, not the text of whichever row the list is on.
        displayText_.clear();
    UpdateListState();
    InvalidateGrid();
}

QVariant TDBLookupGridX::CurrentKeyValues() const {
    // Same shape as ValuesOf: one field's value, or a list for a compound key.
    return ValuesOf(keyFields_);
}

// Without data key fields, the key is held by the grid alone. Otherwise it is written into the
// data set's key fields by name, and only if Edit succeeds. OnClick fires in every case.
void TDBLookupGridX::SelectKeyValue(const QVariant& value) {
    if (dataKeyFields_.isEmpty())
        SetKeyValue(value);
    else if (dataLink_->Edit())
        SetFieldValues(*dataLink_->DataSet(), dataKeyFieldNames_, value);
    InvalidateGrid();
    if (OnClick)
        OnClick(this);
}

// locked_ keeps the KeyValueChanged raised by the write from locating back, and the guard clears
// it even on a throw. The key is written only when it differs or the special row was picked.
void TDBLookupGridX::SelectCurrentRow() {
    if (!ListDataSet())
        return;
    locked_ = true;
    const auto unlock = qScopeGuard([this] { locked_ = false; });
    const QVariant value = CurrentKeyValues();
    if (specRowSelected_ || !VariantsMatch(value, keyValue_)) {
        specRowSelected_ = false;
        SelectKeyValue(value);
    }
}

// After the write the flags and text are set directly, so the special row stays picked whatever
// the locked KeyValueChanged decided.
void TDBLookupGridX::SelectSpecRow() {
    locked_ = true;
    const auto unlock = qScopeGuard([this] { locked_ = false; });
    if (!VariantsMatch(specRow_->Value(), keyValue_))
        SelectKeyValue(specRow_->Value());
    specRowSelected_ = true;
    keyRowFound_ = false;
    displayText_ = specRow_->CellTextAt(listFieldIndex_);
    InvalidateGrid();
}

// The special row is the band below the titles in row 0. E.g. with a 20 px title part and 18 px
// rows, it covers y 20 to 37.
bool TDBLookupGridX::InSpecRow(int y) const {
    if (!specRow_->Visible())
        return false;
    const int top = TitlePartHeight();
    return y >= top && y < top + SpecRowHeight();
}

// True for a cell right of the indicator, below the fixed rows and within the row count.
bool TDBLookupGridX::OnDataCell(int x, int y) const {
    const TGridCoord cell = MouseCoord(x, y);
    return cell.X >= Layout().IndicatorOffset() && cell.Y >= FixedRows() &&
           cell.Y < TCustomGridX::RowCount();
}

// y is capped at the last client pixel, so a point below the grid picks the last row. E.g.
// FixedRows 1, clicked row 4 and active record 1 give MoveBy(2).
void TDBLookupGridX::SelectRowAt(int x, int y) {
    if (InSpecRow(y)) {
        SelectSpecRow();
        return;
    }
    const TGridCoord cell = MouseCoord(x, std::min(y, ClientHeight() - 1));
    db::TDataSet* list = ListDataSet();
    if (!list || cell.Y < FixedRows() || cell.Y >= TCustomGridX::RowCount())
        return;
    list->MoveBy(cell.Y - FixedRows() - DataLink()->ActiveRecord());
    SelectCurrentRow();
}

// With no data source the grid edits only its own key. Otherwise at least one key field is needed,
// and every key field must be modifiable.
bool TDBLookupGridX::CanModifyData() const {
    if (!listActive_ || dataLink_->ReadOnly())
        return false;
    if (!dataLink_->DataSource())
        return true;
    if (dataKeyFields_.isEmpty())
        return false;
    return std::all_of(dataKeyFields_.cbegin(), dataKeyFields_.cend(),
                       [](const db::TField* field) { return field->CanModify(); });
}

// Only the link's buffered records, the rows in view, are scanned, and the active record is
// restored afterwards. -1 means the key is not in view.
int TDBLookupGridX::KeyRowIndex() {
    if (!listActive_ || IsNull(keyValue_))
        return -1;
    const int saved = DataLink()->ActiveRecord();
    int found = -1;
    for (int row = 0; row < DataLink()->RecordCount() && found < 0; ++row) {
        DataLink()->SetActiveRecord(row);
        if (VariantsMatch(CurrentKeyValues(), keyValue_))
            found = row;
    }
    DataLink()->SetActiveRecord(saved);
    return found;
}

// hasValue_ is false for a null key at or before the first record. E.g. a null key with RecNo 1
// gives false, and with RecNo 3 gives true.
void TDBLookupGridX::UpdateListState() {
    const db::TDataSet* list = ListDataSet();
    hasValue_ = listActive_ && list && !(IsNull(keyValue_) && list->RecNo() <= 1);
    if (HandleAllocated())
        UpdateScrollBar();
}

void TDBLookupGridX::AssignSpecRow(const TSpecRowX& specRow) {
    specRow_->Assign(specRow);
}

// Row 0 is set first, then the height, then the key's placement in the new layout.
void TDBLookupGridX::SpecRowChanged() {
    ApplyTitleRow();
    ApplyRowCount();
    KeyValueChanged();
}

// Keys and mouse.

void TDBLookupGridX::StepList(const TLookupStep& step) {
    // Moving up from the first row or from the special row lands on the special row when it is
    // visible. The list is reset to its first row. The search text is dropped by every step.
    db::TDataSet* list = ListDataSet();
    searchText_.clear();
    const bool atBeginning = list->RecNo() <= 1;
    if (step.Kind != TLookupStepKind::First && step.Kind != TLookupStepKind::Last &&
        step.Distance < 0 && (atBeginning || specRowSelected_) && specRow_->Visible()) {
        list->First();
        SelectSpecRow();
        return;
    }
    if (step.Kind == TLookupStepKind::First) {
        list->First();
    } else if (step.Kind == TLookupStepKind::Last) {
        list->Last();
    } else if (step.Distance > 0 && specRowSelected_) {
        list->First();
        list->MoveBy(step.Distance - 1);
    } else {
        // Other steps count from the key's row. If that row is not in view, the key is placed
        // again and the step becomes 0, so the press only brings the picked row back.
        int distance = step.Distance;
        const int keyRow = KeyRowIndex();
        if (keyRow < 0) {
            KeyValueChanged();
            distance = 0;
        } else {
            list->MoveBy(keyRow - DataLink()->ActiveRecord());
        }
        list->MoveBy(distance);
    }
    SelectCurrentRow();
}

// Page steps use the rows in view, at least 1. A consumed key is zeroed; read-only grids and
// unmapped keys go to the base.
void TDBLookupGridX::KeyDown(int& key, ui::TShiftState shift) {
    if (CanModifyData()) {
        const TLookupStep step =
            LookupKeyStep(key, std::max(VisibleDataRowCount(), 1), ScrollBarShown(ui::SB_HORZ));
        if (step.Kind != TLookupStepKind::None) {
            key = 0;
            StepList(step);
            return;
        }
    }
    TCustomDBGridX::KeyDown(key, shift);
}

// Printable characters, backspace (8) and escape (27) go to the search when the display field is
// text.
void TDBLookupGridX::KeyPress(QChar& key) {
    if (displayField_ && IsTextField(displayField_) &&
        (key.unicode() >= 32 || key == QChar(8) || key == QChar(27))) {
        SearchKey(key);
        key = QChar();
        return;
    }
    TCustomDBGridX::KeyPress(key);
}

// Backspace and escape clear the search text. The time stamp is shared by all grids, and the pause
// is tested before the length limit, so a full text still resets after a pause. E.g. "a" at 0 ms
// and "b" at 1500 ms search "ab", then "c" at 4000 ms searches "c". The guard stores the new text
// even if Locate throws. A case-insensitive partial match selects that row's key.
void TDBLookupGridX::SearchKey(QChar key) {
    if (!displayField_ || !IsTextField(displayField_))
        return;
    if (key == QChar(8) || key == QChar(27)) {
        searchText_.clear();
        return;
    }
    if (key.unicode() < 32 || !CanModifyData())
        return;
    const qint64 now = SearchClock();
    if (now - lastSearchKeyMs > SearchResetMs)
        searchText_.clear();
    lastSearchKeyMs = now;
    if (searchText_.size() >= SearchMaxLength)
        return;
    const QString text = searchText_ + key;
    const auto keep = qScopeGuard([this, &text] { searchText_ = text; });
    if (ListDataSet()->Locate(displayField_->FieldName(), text,
                              db::loCaseInsensitive | db::loPartialKey))
        SelectKeyValue(CurrentKeyValues());
}

// Clicks outside the special row and the data cells go to the base. Focus is taken first unless
// MouseSelectsWithoutFocus is set, and a click that fails to get it selects nothing. A double
// click on the current row runs DblClick without selecting. Otherwise the mouse is captured and
// row tracking starts.
void TDBLookupGridX::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    if (!InSpecRow(y) && !OnDataCell(x, y)) {
        TCustomDBGridX::MouseDown(button, shift, x, y);
        return;
    }
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
    if (button != ui::TMouseButton::mbLeft)
        return;
    searchText_.clear();
    if (!MouseSelectsWithoutFocus && !hasFocus() && CanFocus()) {
        setFocus();
        if (!hasFocus())
            return;
    }
    if (!CanModifyData())
        return;
    if (shift & ui::ssDouble) {
        if (MouseCoord(x, y).Y == Row())
            DblClick();
        return;
    }
    SetMouseCapture(true);
    tracking_ = true;
    trackY_ = y;
    SelectRowAt(x, std::max(y, TitlePartHeight()));
}

// While tracking, above the title part or below the client area starts auto-scroll, faster the
// farther out the pointer is; inside, it picks the row under it. The base sees the move only when
// not tracking.
void TDBLookupGridX::MouseMove(ui::TShiftState shift, int x, int y) {
    if (tracking_) {
        trackY_ = y;
        const int top = TitlePartHeight();
        const int bottom = ClientHeight();
        if (y < top) {
            AutoScroll().Start(LookupAutoScrollInterval(top - y));
        } else if (y >= bottom) {
            AutoScroll().Start(LookupAutoScrollInterval(y - bottom + 1));
        } else {
            AutoScroll().Stop();
            SelectRowAt(x, y);
        }
    }
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
    if (!tracking_)
        TCustomDBGridX::MouseMove(shift, x, y);
}

// Scrolling upward past the first record lands on the special row when it is visible.
void TDBLookupGridX::AutoScrollStep() {
    db::TDataSet* list = ListDataSet();
    if (!list)
        return;
    if (trackY_ < TitlePartHeight()) {
        if (list->RecNo() <= 1 && specRow_->Visible()) {
            SelectSpecRow();
            return;
        }
        list->MoveBy(-1);
    } else {
        list->MoveBy(1);
    }
    SelectCurrentRow();
}

void TDBLookupGridX::StopListTracking() {
    tracking_ = false;
    AutoScroll().Stop();
    SetMouseCapture(false);
}

// The last pick happens only when the button is released over the row area.
void TDBLookupGridX::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    if (!tracking_) {
        TCustomDBGridX::MouseUp(button, shift, x, y);
        return;
    }
    StopListTracking();
    if (y >= TitlePartHeight() && y < ClientHeight())
        SelectRowAt(x, y);
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

// Timer ticks drive the auto-scroll only while tracking with the scroll running.
void TDBLookupGridX::TimerFired(int id) {
    if (tracking_ && AutoScroll().Running()) {
        AutoScrollStep();
        return;
    }
    TCustomDBGridX::TimerFired(id);
}

// Moves to the record just past the buffered ones, e.g. 10 records with active 3 give MoveBy(7).
// The key is not changed.
bool TDBLookupGridX::DoMouseWheelDown(ui::TShiftState shift, QPoint pos) {
    Q_UNUSED(shift);
    Q_UNUSED(pos);
    db::TDataSet* list = ListDataSet();
    if (!list)
        return false;
    list->MoveBy(DataLink()->RecordCount() - DataLink()->ActiveRecord());
    return true;
}

// Moves to the record just before the buffered ones, e.g. active 3 gives MoveBy(-4).
bool TDBLookupGridX::DoMouseWheelUp(ui::TShiftState shift, QPoint pos) {
    Q_UNUSED(shift);
    Q_UNUSED(pos);
    db::TDataSet* list = ListDataSet();
    if (!list)
        return false;
    list->MoveBy(-(DataLink()->ActiveRecord() + 1));
    return true;
}

// A new focus starts a new search; both focus changes repaint so the look follows focus.
void TDBLookupGridX::FocusIn(QWidget* from) {
    searchText_.clear();
    TCustomDBGridX::FocusIn(from);
    InvalidateGrid();
}

void TDBLookupGridX::FocusOut(QWidget* to) {
    TCustomDBGridX::FocusOut(to);
    InvalidateGrid();
}

// Arrow keys and characters are kept by the grid for stepping and typed search.
unsigned TDBLookupGridX::DialogCode() {
    return TCustomDBGridX::DialogCode() | ui::DLGC_WANTARROWS | ui::DLGC_WANTCHARS;
}

// Size and layout.

int TDBLookupGridX::BorderHeight() const {
    // Frame on both sides plus the horizontal scroll bar when it is shown.
    return 2 * frameWidth() + (ScrollBarShown(ui::SB_HORZ) ? ScrollBarThickness() : 0);
}

// A data row includes its grid line when row lines are on.
int TDBLookupGridX::DataRowHeight() const {
    return DefaultRowHeight() + ((Options() & dgRowLines) ? GridLineWidth() : 0);
}

int TDBLookupGridX::SpecRowHeight() const {
    return specRow_->Visible() ? DefaultRowHeight() : 0;
}

// titlePart_ is the measured title height, used only while titles are shown.
int TDBLookupGridX::TitlePartHeight() const {
    return showTitles_ ? titlePart_ : 0;
}

// Row 0 is needed for titles or for the special row. If the option already matches, only the
// layout is redone.
void TDBLookupGridX::ApplyTitleRow() {
    const bool rowZero = showTitles_ || specRow_->Visible();
    const TDBGridOptions options = Options();
    if (rowZero != ((options & dgTitles) != 0))
        SetOptions(rowZero ? options | dgTitles : options & ~dgTitles);
    else
        LayoutChanged();
}

void TDBLookupGridX::UpdateRowCount() {
    // E.g. an applied height of 38 (20 + 18) re-measured by the layout to 24 makes the title part
    // 24, and the new applied height 42.
    if (Options() & dgTitles) {
        // Row 0 holds the titles and, below them, the special row; the
        // layout measured it afresh unless it still has the height given.
        if (GetRowHeights(0) != rowZeroApplied_)
            titlePart_ = GetRowHeights(0);
        rowZeroApplied_ = TitlePartHeight() + SpecRowHeight();
        SetRowHeights(0, std::max(rowZeroApplied_, 0));
    }
    TCustomDBGridX::UpdateRowCount();
    // A horizontal scroll bar that came or went takes or gives the room the
    // rows were counted in.
    if (BorderHeight() != borderApplied_ && !resizing_) {
        ApplyRowCount();
        TCustomDBGridX::UpdateRowCount();
    }
}

// borderApplied_ is what UpdateRowCount compares against. resizing_ keeps the resulting Resized
// from snapping the size again.
void TDBLookupGridX::ApplyRowCount() {
    TLookupGridHeights heights;
    heights.Title = TitlePartHeight();
    heights.SpecRow = SpecRowHeight();
    heights.Row = DataRowHeight();
    heights.Line = (Options() & dgRowLines) && (Options() & dgTitles) ? GridLineWidth() : 0;
    heights.Border = BorderHeight();
    borderApplied_ = heights.Border;
    resizing_ = true;
    const auto done = qScopeGuard([this] { resizing_ = false; });
    resize(width(), LookupGridHeightForRows(listRowCount_, heights));
}

// The row count is kept within LookupGridMinRows to LookupGridMaxRows.
void TDBLookupGridX::SetRowCount(int n) {
    listRowCount_ = std::clamp(n, LookupGridMinRows, LookupGridMaxRows);
    ApplyRowCount();
    if (HandleAllocated())
        UpdateScrollBar();
}

// The given height is turned into whole rows and back, so the height is snapped while the width is
// taken as given.
void TDBLookupGridX::SetBounds(int left, int top, int width, int height) {
    TLookupGridHeights heights;
    heights.Title = TitlePartHeight();
    heights.SpecRow = SpecRowHeight();
    heights.Row = DataRowHeight();
    heights.Line = (Options() & dgRowLines) && (Options() & dgTitles) ? GridLineWidth() : 0;
    heights.Border = BorderHeight();
    borderApplied_ = heights.Border;
    listRowCount_ = LookupGridRowsForHeight(height, heights);
    resizing_ = true;
    const auto done = qScopeGuard([this] { resizing_ = false; });
    setGeometry(left, top, width, LookupGridHeightForRows(listRowCount_, heights));
    if (HandleAllocated())
        UpdateScrollBar();
}

// Fitted widths are redone after every resize when auto-fit is on.
void TDBLookupGridX::Resized() {
    if (!resizing_) {
        // Any size from outside (a layout, a grip) snaps to whole rows.
        SetBounds(x(), y(), width(), height());
    }
    TCustomDBGridX::Resized();
    if (autoFitWidths_)
        FitColumns();
}

void TDBLookupGridX::SetShowTitles(bool show) {
    if (showTitles_ == show)
        return;
    showTitles_ = show;
    ApplyTitleRow();
    ApplyRowCount();
}

void TDBLookupGridX::SetUseMultiTitle(bool value) {
    TCustomDBGridX::SetUseMultiTitle(value);
    ApplyRowCount();
}

// Auto-fit uses only a vertical scroll bar. The height is reapplied because the border height
// depends on the horizontal bar.
void TDBLookupGridX::SetAutoFitWidths(bool value) {
    if (autoFitWidths_ == value)
        return;
    autoFitWidths_ = value;
    SetScrollBars(value ? ui::TScrollStyle::ssVertical : ui::TScrollStyle::ssBoth);
    ApplyRowCount();
    UpdateScrollBar();
    FitColumns();
}

// Turning the layout's auto-fit on and straight off sizes the columns once.
void TDBLookupGridX::FitColumns() {
    if (!autoFitWidths_)
        return;
    // Fit once; each column keeps its fitted width afterwards.
    Layout().SetAutoFitColWidths(true);
    Layout().SetAutoFitColWidths(false);
    ApplyRowCount();
}

// Every column adds a line width, hidden ones too. E.g. visible widths 50 and 70 with 1 px lines
// give 122.
int TDBLookupGridX::ColumnsWidth() const {
    const int line = (Options() & dgColLines) ? GridLineWidth() : 0;
    int width = 0;
    for (int i = 0; i < Columns()->Count(); ++i) {
        const TColumnX* column = Columns()->GetColumn(i);
        width += (column->Visible() ? column->Width() : 0) + line;
    }
    return width;
}

// Each visible column with a field gets the widest of its title caption, when titles are shown,
// and every record's display text, plus padding. The list is walked with controls disabled and
// returned to its bookmark. Controls are re-enabled on both paths.
int TDBLookupGridX::FitColumnsToText() {
    db::TDataSet* list = ListDataSet();
    if (!listActive_ || !list)
        return ColumnsWidth();
    // The text's own room: its left offset and the space kept at its right.
    constexpr int kTextPadding = 6;
    std::vector<std::pair<TColumnX*, int>> widths;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TColumnX* column = Columns()->GetColumn(i);
        if (column->Visible() && column->Field())
            widths.emplace_back(column, showTitles_
                                            ? QFontMetrics(column->Title()->Font())
                                                  .horizontalAdvance(column->Title()->Caption())
                                            : 0);
    }
    const db::TBookmark current = list->Bookmark();
    list->DisableControls();
    try {
        for (list->First(); !list->Eof(); list->Next())
            for (auto& [column, widest] : widths)
                widest = std::max(
                    widest,
                    QFontMetrics(column->Font()).horizontalAdvance(column->Field()->DisplayText()));
        if (!current.isEmpty())
            list->GotoBookmark(current);
    } catch (...) {
        list->EnableControls();
        throw;
    }
    list->EnableControls();
    for (const auto& [column, widest] : widths)
        column->SetWidth(widest + kTextPadding);
    return ColumnsWidth();
}

// The list's own rows decide: a list whose every row is in view has nothing
// to scroll, whatever the data set's cursor says.
void TDBLookupGridX::UpdateScrollBar() {
    // E.g. 5 records with 8 rows in view give an empty scroll range.
    const db::TDataSet* list = ListDataSet();
    if (listActive_ && list && list->RecordCount() <= listRowCount_)
        Layout().ApplyVertScrollBarValues(0, 0, 0, 0);
    else
        TCustomDBGridX::UpdateScrollBar();
}

// With the special row visible, the data area starts at row 0 so it includes that row.
TGridRect TDBLookupGridX::DataRect() const {
    TGridRect rect;
    rect.Left = Layout().IndicatorOffset();
    rect.Top = specRow_->Visible() ? 0 : FixedRows();
    rect.Right = ColCount() - 1;
    rect.Bottom = TCustomGridX::RowCount() - 1;
    return rect;
}

// Each lookup option sets or clears its matching grid flag, and other grid flags are left as they
// are.
void TDBLookupGridX::SetLookupOptions(TDBLookupGridOptionsX options) {
    lookupOptions_ = options;
    const auto toggle = [](auto set, auto flag, bool on) { return on ? set | flag : set & ~flag; };
    TDBGridOptions gridOptions = Options();
    gridOptions = toggle(gridOptions, dgColumnResize, options & dlgColumnResizeX);
    gridOptions = toggle(gridOptions, dgColLines, options & dlgColLinesX);
    gridOptions = toggle(gridOptions, dgRowLines, options & dlgRowLinesX);
    SetOptions(gridOptions);
    TDBGridOptionsX optionsX = OptionsX();
    optionsX = toggle(optionsX, dghAutoSortMarking, options & dlgAutoSortMarkingX);
    optionsX = toggle(optionsX, dghMultiSortMarking, options & dlgMultiSortMarkingX);
    SetOptionsX(optionsX);
    ApplyRowCount();
}

// Painting.

void TDBLookupGridX::DrawCell(int col, int row, const ui::TRect& rect, TGridDrawState state) {
    // Only row 0 with the special row visible is split: titles on top when shown, special row
    // below.
    if (row != 0 || !specRow_->Visible() || !(Options() & dgTitles)) {
        TCustomDBGridX::DrawCell(col, row, rect, state);
        return;
    }
    const int split = rect.Top + TitlePartHeight();
    if (showTitles_)
        TCustomDBGridX::DrawCell(col, row, {rect.Left, rect.Top, rect.Right, split}, state);
    DrawSpecRowCell(col, {rect.Left, split, rect.Right, rect.Bottom});
}

// A lookup column's own cell supplies font, colour and text; otherwise the special row's are used.
// A cell without a column is only filled. The focus rectangle is drawn once, with the last column,
// from the first data column to its right edge. Errors are handled here and never leave painting.
void TDBLookupGridX::DrawSpecRowCell(int col, const ui::TRect& rect) {
    try {
        ui::TCanvas& canvas = Canvas();
        const int dataCol = RawToDataColumn(col);
        const TColumnX* column =
            dataCol >= 0 && dataCol < Columns()->Count() ? Columns()->GetColumn(dataCol) : nullptr;
        const auto* cell = dynamic_cast<const TDBLookupGridColumnX*>(column);
        canvas.SetFont(cell ? cell->SpecCell()->Font() : specRow_->Font());
        const ui::TColor colour = cell ? cell->SpecCell()->Color() : specRow_->Color();
        canvas.SetBrushColor(specRowSelected_ ? ui::clHighlight : colour);
        canvas.SetFontColor(specRowSelected_ ? ui::clHighlightText : ui::clWindowText);
        canvas.FillRect(rect);
        if (!column)
            return;
        const QString text = cell ? cell->SpecCell()->Text() : specRow_->CellTextAt(dataCol);
        ui::TRect area{rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom};
        const unsigned align = column->Alignment() == db::taRightJustify ? ui::DT_RIGHT
                               : column->Alignment() == db::taCenter     ? ui::DT_CENTER
                                                                         : ui::DT_LEFT;
        canvas.DrawText(text, area, align | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
        if (specRowSelected_ && dataCol == Columns()->Count() - 1)
            canvas.DrawFocusRect(
                {Layout().IndicatorOffset() > 0 ? CellRect(Layout().IndicatorOffset(), 0).Left : 0,
                 rect.Top, rect.Right, rect.Bottom});
    } catch (...) {
        ui::HandleCurrentException();
    }
}

// The base's selected state follows the list cursor, so it is cleared. Only the row whose key
// matches keyValue_ is highlighted, and not while the layout is held, the list is inactive, the
// special row is picked or the key is null.
bool TDBLookupGridX::DataCellHighlight(TColumnX* column, QFont& font, ui::TColor& fontColor,
                                       ui::TColor& background, TGridDrawState& state, int dataCol,
                                       int dataRow) {
    Q_UNUSED(column);
    Q_UNUSED(font);
    Q_UNUSED(dataCol);
    Q_UNUSED(dataRow);
    // Only the picked row is highlighted, wherever the list's cursor is.
    state &= ~gdSelected;
    if (Layout().LayoutUpdateHeld() || !listActive_ || specRowSelected_ || IsNull(keyValue_) ||
        !VariantsMatch(CurrentKeyValues(), keyValue_))
        return false;
    background = ui::clHighlight;
    fontColor = ui::clHighlightText;
    state |= gdSelected;
    return true;
}

} // namespace kx
