/*
 * Holds a data set's result rows in memory, moves over them, edits them and writes them back.
 * OpenData calls OpenCursor, infers types for untyped columns and binds fields to columns; each
 * move then changes current_ and is announced through DataEvent to every data source. A Record
 * keeps a packed row, an Id that serves as its bookmark and an update status. Edits gather in
 * editValues_ until Post writes them through WriteChange, or, with cached updates, keeps them with
 * the pre-edit row in originals_ until ApplyUpdates writes them inside a savepoint. activeRecord_
 * normally equals current_ but is moved briefly to read other rows, and calculated values are
 * cached for the current row and one other.
 */
#include "platform/db/datasets/dataset.h"

#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/fieldtypes.h"
#include "platform/db/datasets/params.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/db/datasets/variants.h"
#include "platform/db/sql/modifystatement.h"
#include "platform/db/sql/savepoint.h"
#include "platform/db/sql/sqltranslate.h"
#include "platform/sys/cp936.h"
#include "platform/sys/finally.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace kx::db {
namespace {

// Text types are compared as strings by FindRecord and get an empty string rather than null when
// an insert leaves them unassigned.
bool IsTextType(TFieldType type) {
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
    case ftMemo:
    case ftFmtMemo:
        return true;
    default:
        return false;
    }
}

// A bookmark is the record Id's four bytes in machine order.
TBookmark BookmarkOf(quint32 id) {
    return TBookmark(reinterpret_cast<const char*>(&id), sizeof id);
}

quint32 IdOf(const TBookmark& bookmark) {
    quint32 id = 0;
    // A bookmark of any other size reads as 0.
    if (bookmark.size() == sizeof id)
        std::memcpy(&id, bookmark.constData(), sizeof id);
    return id;
}

// With several key fields the value must be a list. With one field, a list is passed through and
// anything else is wrapped, so Locate("A", 5) gives {5}.
QVariantList KeyList(const QVariant& keyValues, int count) {
    if (count > 1 || keyValues.typeId() == QMetaType::QVariantList)
        return keyValues.toList();
    return {keyValues};
}

// Bound alike: the same type and value, a real number to the bit.
bool SameStored(const QVariant& a, const QVariant& b) {
    // Integer 1 and real 1.0 count as different. Comparing bits makes 0.0 and -0.0 differ.
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

bool TextMatches(const QString& value, const QString& key, TLocateOptions options) {
    const Qt::CaseSensitivity cs =
        options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A partial key is a prefix match: "Sm" matches "Smith".
    if (options.testFlag(loPartialKey))
        return value.startsWith(key, cs);
    return value.compare(key, cs) == 0;
}

} // namespace

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

TDataSet::~TDataSet() {
    // Kept statements are finalized first, while their connection is still reachable.
    ForgetUpdateStatements();
    // Each source lets go whatever the one before it did.
    for (TDataSource* source : QList<TDataSource*>(dataSources_))
        sys::RunTellingLater([source] { source->SetDataSet(nullptr); });
    // Fields that outlive the data set are cut loose so they do not point back to it.
    for (TField* field : fields_)
        field->dataSet_ = nullptr;
    fields_.Clear();
}

void TDataSet::SetActive(bool active) {
    if (active == Active())
        return;
    if (active) {
        // Opening runs BeforeOpen, loads, enters browse, then runs AfterOpen. AfterScroll follows
        // only when there is a record to stand on. If OpenData throws, the state stays inactive
        // and no After event runs.
        Call(BeforeOpen);
        OpenData();
        SetState(dsBrowse);
        Call(AfterOpen);
        if (!IsEmpty())
            Call(AfterScroll);
    } else {
        Call(BeforeClose);
        // Sources see the inactive state before the rows are freed.
        SetState(dsInactive);
        CloseData();
        CloseCursor();
        Call(AfterClose);
    }
}

void TDataSet::OpenData() {
    records_.clear();
    columns_.clear();
    try {
        // OpenCursor fills records_ and columns_. Types are resolved before fields are bound,
        // because default fields take the resolved types.
        OpenCursor();
        ResolveColumnTypes();
        BindFields();
    } catch (...) {
        // On failure everything read so far is dropped and the cursor is closed before the error
        // goes on.
        CloseData();
        CloseCursor();
        throw;
    }
    // A narrower result than the last one gives back the room kept for it.
    if (records_.capacity() > 2 * records_.size())
        records_.shrink_to_fit();
    RowsChanged();
    // Stands on the first row, or on -1 when there are none. eof_ is true only for an empty
    // result.
    MoveTo(records_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = records_.empty();
}

void TDataSet::CloseData() {
    // Remembered so the next StartRows reserves room for about as many rows.
    lastRowCount_ = records_.size();
    records_.clear();
    records_.shrink_to_fit();
    arena_.Clear();
    // Closing also drops every cached change, deleted row and original not yet applied.
    deleted_.clear();
    originals_.clear();
    editValues_.clear();
    currentCalc_.clear();
    otherCalc_.clear();
    RowsChanged();
    current_ = activeRecord_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    // Only default fields go; declared fields stay in fields_.
    DestroyDefaultFields();
}

void TDataSet::SetColumns(const QList<TColumnInfo>& columns) {
    columns_ = columns;
}

TDataSet::TReadRows::TReadRows(int columns, quint32 firstId, std::size_t expected)
    : columns_(columns), nextId_(firstId) {
    // Rows are collected in their own arena, with ids counting up from firstId. AdoptRows later
    // takes both.
    records_.reserve(expected);
}

void TDataSet::TReadRows::Add(sqlite3_stmt* statement) {
    records_.push_back(
        Record{PackedRow::FromStatement(statement, columns_, arena_), nextId_++, usUnmodified});
}

// Room for as many rows as the last result: a refresh reads about as many.
TDataSet::TReadRows TDataSet::StartRows() const {
    return TReadRows(static_cast<int>(columns_.size()), nextId_, lastRowCount_);
}

void TDataSet::AdoptRows(TReadRows&& rows) {
    records_ = std::move(rows.records_);
    arena_ = std::move(rows.arena_);
    // Ids carry on from the adopted rows, so ids of rows read later never repeat those of earlier
    // ones.
    nextId_ = rows.nextId_;
}

bool TDataSet::IntegersFit(int column) const {
    // Any row's value may be the one that leaves 32 bits (a sum in cents
    // over many rows), and an integer field would cut it.
    return std::all_of(records_.begin(), records_.end(), [&](const Record& record) {
        const QVariant value = ReaderFor(record).Value(column);
        return value.typeId() != QMetaType::LongLong ||
               value.toLongLong() == static_cast<int>(value.toLongLong());
    });
}

void TDataSet::ResolveColumnTypes() {
    // The first non-null value of an ftUnknown column decides its type: integer, real or bytes.
    // Any other value makes the column text, and later values, integers included, then only widen
    // Size to their largest cp936::ByteLength. An all-null column stays ftString with size 1.
    for (int i = 0; i < columns_.size(); ++i) {
        // Known types leave the list shared with the query's copy.
        if (std::as_const(columns_)[i].DataType != ftUnknown)
            continue;
        TColumnInfo& column = columns_[i];
        column.DataType = ftString;
        column.Size = 1;
        bool typed = false;
        for (const Record& record : records_) {
            const QVariant value = ReaderFor(record).Value(i);
            if (!value.isValid())
                continue;
            if (!typed && value.typeId() == QMetaType::LongLong) {
                column.DataType = IntegersFit(i) ? ftInteger : ftLargeint;
                break;
            }
            if (!typed && value.typeId() == QMetaType::Double) {
                column.DataType = ftFloat;
                break;
            }
            if (!typed && value.typeId() == QMetaType::QByteArray) {
                column.DataType = ftBlob;
                break;
            }
            typed = true;
            column.Size = std::max(column.Size, cp936::ByteLength(value.toString()));
        }
        // Only text columns carry a size.
        if (column.DataType != ftString)
            column.Size = 0;
    }
    reader_.Detach();
}

void TDataSet::BindFields() {
    // Slots are renumbered on every bind; default fields take none.
    calcSlots_ = 0;
    // With no declared fields, one field per column is made, in column order, with FieldNo
    // counting from 1. The data set owns these through defaultFieldStore_.
    if (fields_.Count() == 0) {
        defaultFields_ = true;
        for (int i = 0; i < columns_.size(); ++i) {
            const TColumnInfo& column = std::as_const(columns_)[i];
            auto field = std::unique_ptr<TField>(CreateField(column.DataType, nullptr));
            field->SetFieldName(column.Name);
            field->SetSize(column.Size);
            field->SetFieldNo(i + 1);
            field->dataSet_ = this;
            fields_.Add(field.get());
            defaultFieldStore_.push_back(std::move(field));
        }
        FieldListChanged();
        return;
    }
    defaultFields_ = false;
    for (TField* field : fields_) {
        // Calculated and lookup fields read no column. They get FieldNo 0 and the next cache slot,
        // in field order.
        if (field->FieldKind() != fkData) {
            field->SetFieldNo(0);
            field->calcSlot_ = calcSlots_++;
            continue;
        }
        const auto column =
            std::find_if(columns_.begin(), columns_.end(), [field](const TColumnInfo& info) {
                return info.Name.compare(field->FieldName(), Qt::CaseInsensitive) == 0;
            });
        // A declared data field whose name, compared ignoring case, matches no column stops the
        // open.
        if (column == columns_.end())
            DatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName()));
        field->SetFieldNo(static_cast<int>(column - columns_.begin()) + 1);
        // A declared size of 0 takes the column's inferred size.
        if (field->Size() == 0)
            field->SetSize(column->Size);
    }
}

void TDataSet::DestroyDefaultFields() {
    if (!defaultFields_)
        return;
    for (const auto& field : defaultFieldStore_) {
        fields_.Remove(field.get());
        field->dataSet_ = nullptr;
    }
    defaultFieldStore_.clear();
    defaultFields_ = false;
    FieldListChanged();
}

void TDataSet::AddField(TField* field) {
    field->dataSet_ = this;
    fields_.Add(field);
}

void TDataSet::RemoveField(TField* field) {
    fields_.Remove(field);
    field->dataSet_ = nullptr;
}

QList<TField*> TDataSet::GetFieldList(const QString& fieldNames) const {
    QList<TField*> list;
    // Names are separated by semicolons and trimmed, so "Name; City" gives two fields.
    for (const QString& name : fieldNames.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            list.append(FieldByName(trimmed));
    }
    return list;
}

void TDataSet::SetState(TDataSetState state) {
    if (state == state_)
        return;
    state_ = state;
    // Every change of state clears modified_.
    modified_ = false;
    DataEvent(deUpdateState);
}

void TDataSet::CheckActive() const {
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

bool TDataSet::CanModify() const {
    // With cached updates, a set that cannot write directly may still be edited. The write is
    // refused later, in WriteCached.
    return cachedUpdates_ || CanWriteDirectly();
}

void TDataSet::CheckCanModify() const {
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::Call(const TDataSetNotifyEvent& event) {
    if (event)
        event(this);
}

void TDataSet::RowsChanged() {
    // Everything cached about row positions and row bytes is dropped. This must follow any
    // insertion, removal, reordering or replacement of records.
    reader_.Detach();
    positionsValid_ = false;
    currentCalcValid_ = false;
    otherCalcIndex_ = -1;
}

void TDataSet::MoveTo(int index) {
    if (index != current_)
        currentCalcValid_ = false;
    current_ = index;
    activeRecord_ = index;
}

void TDataSet::First() {
    CheckBrowseMode();
    Call(BeforeScroll);
    MoveTo(records_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = records_.empty();
    DataEvent(deDataSetChange);
    Call(AfterScroll);
}

void TDataSet::Last() {
    CheckBrowseMode();
    Call(BeforeScroll);
    MoveTo(static_cast<int>(records_.size()) - 1);
    eof_ = true;
    bof_ = records_.empty();
    DataEvent(deDataSetChange);
    Call(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    Call(BeforeScroll);
    int moved = 0;
    // Nothing moves when already at the end in that direction, yet BeforeScroll and AfterScroll
    // still run.
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        const int last = static_cast<int>(records_.size()) - 1;
        // Widened so a huge distance cannot overflow. With 10 records, current 8 and distance 5:
        // wanted 13, eof_ is set, target 9, moved 1.
        const qint64 wanted = qint64(current_) + distance;
        bof_ = wanted < 0;
        eof_ = wanted > last;
        const int target = static_cast<int>(std::clamp<qint64>(wanted, 0, last));
        moved = target - current_;
        MoveTo(target);
        if (moved != 0)
            DataEvent(deDataSetScroll);
    }
    Call(AfterScroll);
    return moved;
}

int TDataSet::RecNo() const {
    return Active() ? current_ + 1 : 0;
}

void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    // The record number is clamped, so 0 gives the first record.
    const int index = std::clamp(recNo, 1, static_cast<int>(records_.size())) - 1;
    if (index == current_)
        return;
    Call(BeforeScroll);
    MoveTo(index);
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
    Call(AfterScroll);
}

int TDataSet::RecordCount() const {
    // The row being inserted is not counted.
    return static_cast<int>(records_.size()) - (state_ == dsInsert ? 1 : 0);
}

TBookmark TDataSet::Bookmark() const {
    // The inserted row has no bookmark until it is posted.
    if (current_ < 0 || state_ == dsInsert)
        return {};
    return BookmarkOf(records_[static_cast<std::size_t>(current_)].Id);
}

TBookmark TDataSet::ActiveBookmark() const {
    // Used to read other rows, for example while a grid paints. Out-of-range rows and the row
    // being inserted give an empty bookmark.
    if (activeRecord_ < 0 || activeRecord_ >= static_cast<int>(records_.size()) ||
        (state_ == dsInsert && activeRecord_ == current_))
        return {};
    return BookmarkOf(records_[static_cast<std::size_t>(activeRecord_)].Id);
}

int TDataSet::PositionOf(quint32 id) const {
    // Built lazily as an Id-to-index table with nextId_ entries, -1 where no row holds the Id.
    // Rows with ids 4 and 7 and nextId_ 8 give eight entries, [4]=0 and [7]=1. The table is
    // rebuilt after RowsChanged.
    if (!positionsValid_) {
        positions_.assign(nextId_, -1);
        for (std::size_t i = 0; i < records_.size(); ++i)
            positions_[records_[i].Id] = static_cast<int>(i);
        positionsValid_ = true;
    }
    return id < positions_.size() ? positions_[id] : -1;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    const int index = PositionOf(IdOf(bookmark));
    // The lookup comes before BeforeScroll, so an unknown bookmark raises without scroll events.
    if (bookmark.isEmpty() || index < 0)
        DatabaseError(QStringLiteral("Record not found"));
    Call(BeforeScroll);
    MoveTo(index);
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
    Call(AfterScroll);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    return Active() && !bookmark.isEmpty() && PositionOf(IdOf(bookmark)) >= 0;
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    // Empty bookmarks sort first. Two present rows compare by position; otherwise the ids are
    // compared.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
    const int positionA = PositionOf(IdOf(a));
    const int positionB = PositionOf(IdOf(b));
    const qint64 difference = positionA >= 0 && positionB >= 0 ? qint64(positionA) - positionB
                                                               : qint64(IdOf(a)) - qint64(IdOf(b));
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

QVariant TDataSet::FieldValueAt(TField* field, int index) {
    const int saved = activeRecord_;
    // Points activeRecord_ at the row so Value reads it there, and restores it on both paths.
    activeRecord_ = index;
    try {
        QVariant value = field->Value();
        activeRecord_ = saved;
        return value;
    } catch (...) {
        activeRecord_ = saved;
        throw;
    }
}

int TDataSet::FindRecord(const QList<TField*>& fields, const QVariantList& values,
                         TLocateOptions options) {
    if (values.size() != fields.size())
        DatabaseError(QStringLiteral("Wrong number of key values"));
    // Keys become the fields' own types first, so a key that does not
    // convert raises once instead of never matching.
    QVariantList keys;
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant& value = values[i];
        // Null keys stay null and text keys stay text. Other keys go through the field's stored
        // form and back, so "12" becomes the integer a numeric field compares.
        if (VarIsNullOrEmpty(value) || IsTextType(fields[i]->DataType()))
            keys.append(VarIsNullOrEmpty(value) ? NullVariant() : QVariant(value.toString()));
        else
            keys.append(fields[i]->FromStored(fields[i]->ToStored(value)));
    }
    // A linear scan that returns the first matching index, or -1.
    for (int index = 0; index < static_cast<int>(records_.size()); ++index) {
        bool matches = true;
        for (int i = 0; i < fields.size() && matches; ++i) {
            const QVariant value = FieldValueAt(fields[i], index);
            // Null matches only null. Options apply to text alone; other values must be equal.
            if (VarIsNull(keys[i]) || VarIsNull(value))
                matches = VarIsNull(keys[i]) && VarIsNull(value);
            else if (IsTextType(fields[i]->DataType()))
                matches = TextMatches(value.toString(), keys[i].toString(), options);
            else
                matches = value == keys[i];
        }
        if (matches)
            return index;
    }
    return -1;
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
    CheckBrowseMode();
    const QList<TField*> fields = GetFieldList(keyFields);
    Call(BeforeScroll);
    const int index =
        FindRecord(fields, KeyList(keyValues, static_cast<int>(fields.size())), options);
    // With no match the position is unchanged and AfterScroll does not run, though BeforeScroll
    // has.
    if (index < 0)
        return false;
    MoveTo(index);
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
    Call(AfterScroll);
    return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues,
                          const QString& resultFields) {
    // Works on an inactive set by returning null. The position never moves; one result field gives
    // its value, several give a list.
    if (!Active())
        return NullVariant();
    const QList<TField*> fields = GetFieldList(keyFields);
    const QList<TField*> results = GetFieldList(resultFields);
    const int index = FindRecord(fields, KeyList(keyValues, static_cast<int>(fields.size())), {});
    if (index < 0)
        return NullVariant();
    if (results.size() == 1)
        return FieldValueAt(results.first(), index);
    QVariantList values;
    for (TField* field : results)
        values.append(FieldValueAt(field, index));
    return values;
}

void TDataSet::DisableControls() {
    // Calls nest. Only the first records the state and sets the pending notice to deDataSetChange.
    if (disableCount_++ == 0) {
        disableState_ = state_;
        enableEvent_ = deDataSetChange;
    }
}

void TDataSet::EnableControls() {
    // Only the outermost call acts, and a surplus call at zero is ignored. A changed state is
    // announced first, then the pending notice unless the set was or is inactive.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    if (disableState_ != state_)
        DataEvent(deUpdateState);
    if (disableState_ != dsInactive && state_ != dsInactive)
        DataEvent(enableEvent_);
}

void TDataSet::AddDataSource(TDataSource* source) {
    if (!dataSources_.contains(source))
        dataSources_.append(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    dataSources_.removeOne(source);
}

void TDataSet::DataEvent(TDataEvent event, TField* field) {
    if (dataSources_.isEmpty())
        return;
    // While controls are disabled, only the two notices that make links write their pending values
    // get through. A layout change, or closing, upgrades the pending notice to deLayoutChange.
    if (disableCount_ > 0 && event != deUpdateRecord && event != deCheckBrowseMode) {
        if (event == deLayoutChange || (event == deUpdateState && state_ == dsInactive))
            enableEvent_ = deLayoutChange;
        return;
    }
    // A copy, as a source may leave on the way; a const one, which shares
    // the list instead of copying it for every row a scan moves over.
    const QList<TDataSource*> sources = dataSources_;
    for (TDataSource* source : sources)
        source->DataEvent(event, field);
}

void TDataSet::FieldListChanged() {
    DataEvent(deFieldListChange);
}

void TDataSet::LayoutChanged() {
    if (Active())
        DataEvent(deLayoutChange);
}

void TDataSet::SetActiveRecord(int index) {
    activeRecord_ = index;
}

inline const RowReader& TDataSet::ReaderFor(const Record& record) const {
    // One reader is reused and reattached only when another row's bytes are asked for. RowsChanged
    // detaches it so that no row is read through a stale attachment.
    if (!reader_.IsAttachedTo(record.Data.Bytes()))
        reader_.Attach(record.Data.Bytes(), static_cast<int>(columns_.size()));
    return reader_;
}

QVariant TDataSet::FieldStoredAt(const TField* field, int index) const {
    if (index < 0 || index >= static_cast<int>(records_.size()) || field->FieldNo() <= 0)
        return {};
    const std::size_t column = static_cast<std::size_t>(field->FieldNo() - 1);
    // The current row in edit or insert reads the values being edited.
    if (ReadsEdits(index))
        return editValues_[column];
    const Record& record = records_[static_cast<std::size_t>(index)];
    // A row inserted and not yet posted has no bytes and reads as invalid.
    if (record.Data.IsEmpty())
        return {};
    return ReaderFor(record).Value(static_cast<int>(column));
}

PackedValue TDataSet::PackedValueOf(const TField* field) const {
    const int index = activeRecord_;
    // An empty PackedValue covers every case the packed bytes cannot answer: inactive, non-data
    // fields, rows out of range and rows being edited.
    if (state_ == dsInactive || field->FieldKind() != fkData || field->FieldNo() <= 0 ||
        index < 0 || index >= static_cast<int>(records_.size()) || ReadsEdits(index))
        return {};
    const Record& record = records_[static_cast<std::size_t>(index)];
    if (record.Data.IsEmpty())
        return {};
    return ReaderFor(record).At(field->FieldNo() - 1);
}

const std::vector<QVariant>& TDataSet::CalcValues() const {
    // Two caches: one for the current row and one for the last other row asked for.
    const bool current = activeRecord_ == current_;
    std::vector<QVariant>& values = current ? currentCalc_ : otherCalc_;
    const bool valid = current ? currentCalcValid_ : otherCalcIndex_ == activeRecord_;
    // While calculating, the half-filled values are returned, so OnCalcFields may read calculated
    // fields without starting again.
    if (valid || calculating_)
        return values;
    // Marked valid before computing, for the same reason.
    values.assign(static_cast<std::size_t>(calcSlots_), QVariant());
    if (current)
        currentCalcValid_ = true;
    else
        otherCalcIndex_ = activeRecord_;
    calculating_ = true;
    auto* self = const_cast<TDataSet*>(this);
    const TDataSetState saved = state_;
    // During OnCalcFields in edit or insert, the current row's data fields read the edited values.
    self->calculatingEdits_ = current && (saved == dsEdit || saved == dsInsert);
    try {
        for (TField* field : fields_) {
            TDataSet* lookupSet = field->LookupDataSet();
            if (!field->Lookup() || !lookupSet)
                continue;
            QVariantList keys;
            for (TField* key : GetFieldList(field->KeyFields()))
                keys.append(key->Value());
            const QVariant found =
                lookupSet->Lookup(field->LookupKeyFields(), keys, field->LookupResultField());
            // A lookup that finds nothing leaves the slot null.
            if (!VarIsNull(found))
                values[static_cast<std::size_t>(field->calcSlot_)] = field->ToStored(found);
        }
        if (OnCalcFields) {
            // dsCalcFields lets SetStoredValue write calculated fields while OnCalcFields runs;
            // the old state is restored on both paths.
            self->state_ = dsCalcFields;
            OnCalcFields(self);
        }
    } catch (...) {
        self->state_ = saved;
        self->calculatingEdits_ = false;
        calculating_ = false;
        throw;
    }
    self->state_ = saved;
    self->calculatingEdits_ = false;
    calculating_ = false;
    return values;
}

bool TDataSet::ReadsEdits(int index) const {
    return index == current_ && (state_ == dsEdit || state_ == dsInsert ||
                                 (state_ == dsCalcFields && calculatingEdits_));
}

QVariant TDataSet::StoredValue(const TField* field) const {
    if (state_ == dsInactive)
        return {};
    // Non-data fields read the calculation cache, computing it first if needed.
    if (field->calcSlot_ >= 0 && field->FieldKind() != fkData)
        return CalcValues()[static_cast<std::size_t>(field->calcSlot_)];
    return FieldStoredAt(field, activeRecord_);
}

QVariant TDataSet::OldStoredValue(const TField* field) const {
    if (state_ == dsInactive || field->FieldNo() <= 0 || activeRecord_ < 0 ||
        activeRecord_ >= static_cast<int>(records_.size()))
        return {};
    const Record& record = records_[static_cast<std::size_t>(activeRecord_)];
    // The row as last read from the database. With cached updates, that is its original bytes,
    // never the edits. A reader of its own leaves reader_ attached where it was.
    const PackedRow row = AsRead(record);
    if (row.IsEmpty())
        return {};
    RowReader reader;
    reader.Attach(row.Bytes(), static_cast<int>(columns_.size()));
    return reader.Value(field->FieldNo() - 1);
}

void TDataSet::SetStoredValue(TField* field, const QVariant& stored) {
    const bool editing = state_ == dsEdit || state_ == dsInsert;
    if (field->FieldKind() != fkData) {
        // A calculated field may be set only inside OnCalcFields. A non-data field whose
        // Calculated() is false may also be set while editing.
        if (state_ != dsCalcFields && (!editing || field->Calculated()))
            DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
        // Fills the cache first, so a later computation does not overwrite the value written here.
        CalcValues();
        std::vector<QVariant>& values = activeRecord_ == current_ ? currentCalc_ : otherCalc_;
        values[static_cast<std::size_t>(field->calcSlot_)] = stored;
        if (state_ != dsCalcFields)
            DataEvent(deFieldChange, field);
        return;
    }
    if (!editing)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->ReadOnly())
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
    QVariant& slot = editValues_[static_cast<std::size_t>(field->FieldNo() - 1)];
    const QVariant previous = slot;
    slot = stored;
    if (field->OnValidate) {
        try {
            field->OnValidate(field);
        } catch (...) {
            // A value refused by OnValidate is put back before the error goes on.
            slot = previous;
            throw;
        }
    }
    modified_ = true;
    // The current row's calculated values are recomputed on the next read.
    if (autoCalcFields_)
        currentCalcValid_ = false;
    if (field->OnChange)
        field->OnChange(field);
    DataEvent(deFieldChange, field);
}

void TDataSet::BeginInsert(bool append) {
    CheckBrowseMode();
    CheckCanModify();
    Call(BeforeInsert);
    Call(BeforeScroll);
    const int previous = current_;
    const bool previousBof = bof_;
    const bool previousEof = eof_;
    // Append adds at the end; Insert goes before the current row, or at 0 on an empty set.
    const int index = append ? static_cast<int>(records_.size()) : std::max(current_, 0);
    // The new row has no bytes yet and takes a fresh Id.
    records_.insert(records_.begin() + index, Record{{}, nextId_++, usInserted});
    RowsChanged();
    editValues_.assign(columns_.size(), QVariant());
    MoveTo(index);
    bof_ = eof_ = false;
    SetState(dsInsert);
    try {
        Call(OnNewRecord);
    } catch (...) {
        // If OnNewRecord fails, the insertion is undone and the old position and ends come back.
        records_.erase(records_.begin() + index);
        RowsChanged();
        MoveTo(previous);
        bof_ = previousBof;
        eof_ = previousEof;
        SetState(dsBrowse);
        DataEvent(deDataSetChange);
        throw;
    }
    // Values set by OnNewRecord alone do not count as a change, so CheckBrowseMode cancels such a
    // row instead of posting it.
    modified_ = false;
    DataEvent(deDataSetChange);
    Call(AfterInsert);
    Call(AfterScroll);
}

void TDataSet::Append() {
    BeginInsert(true);
}

void TDataSet::Insert() {
    BeginInsert(false);
}

void TDataSet::Edit() {
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    CheckActive();
    // Editing an empty set starts an insert instead.
    if (records_.empty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    Call(BeforeEdit);
    // Editing works on a copy of the row's values; the row's bytes stay untouched until DoPost.
    editValues_ = RecordValues(records_[static_cast<std::size_t>(current_)]);
    SetState(dsEdit);
    DataEvent(deRecordChange);
    Call(AfterEdit);
}

void TDataSet::UpdateRecord() {
    if (state_ != dsEdit && state_ != dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    DataEvent(deUpdateRecord);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    // Links first write their pending values; then a changed row is posted and an unchanged one
    // cancelled.
    DataEvent(deCheckBrowseMode);
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    UpdateRecord();
    if (modified_)
        Post();
    else
        Cancel();
}

void TDataSet::Post() {
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    Call(BeforePost);
    // A required data field that is still null stops the post before anything is written.
    RequireFields();
    // OnPostError may retry DoPost; the state stays edit or insert until DoPost succeeds.
    RunWithErrorEvent(OnPostError, [this] { DoPost(); });
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    Call(AfterPost);
}

void TDataSet::RequireFields() const {
    for (TField* field : fields_) {
        if (field->Required() && field->FieldKind() == fkData && field->IsNull())
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->DisplayName()));
    }
}

void TDataSet::FillUnassignedText() {
    for (std::size_t i = 0; i < editValues_.size(); ++i) {
        if (!editValues_[i].isValid() && IsTextType(columns_[static_cast<int>(i)].DataType))
            editValues_[i] = QStringLiteral("");
    }
}

void TDataSet::DoPost() {
    Record& record = records_[static_cast<std::size_t>(current_)];
    const TUpdateKind kind = state_ == dsInsert ? ukInsert : ukModify;
    // Text columns an insert never assigned are stored as empty strings, not null.
    if (kind == ukInsert)
        FillUnassignedText();
    if (cachedUpdates_) {
        // Only the first change to an unmodified row keeps its original bytes. An inserted row
        // stays usInserted, and a modified one keeps its first original.
        if (kind == ukModify && record.Status == usUnmodified) {
            originals_[record.Id] = record.Data;
            record.Status = usModified;
        }
    } else {
        CheckStringSizes(editValues_);
        // Written at once: an insert has no old values, while a modify passes the row as it stood
        // before the edit.
        WriteChange({kind, kind == ukInsert ? StoredValues() : RecordValues(record), editValues_});
        record.Status = usUnmodified;
    }
    // The edited values replace the row's bytes in the data set's arena.
    record.Data = PackedRow::FromValues(editValues_, arena_);
    editValues_.clear();
    RowsChanged();
}

void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    Call(BeforeCancel);
    const bool inserting = state_ == dsInsert;
    if (inserting) {
        Call(BeforeScroll);
        records_.erase(records_.begin() + current_);
        RowsChanged();
        // Cancelling an insert at the end of three rows (index 3) leaves current at min(3, 2) = 2.
        MoveTo(std::min(current_, static_cast<int>(records_.size()) - 1));
        bof_ = eof_ = records_.empty();
    }
    editValues_.clear();
    currentCalcValid_ = false;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    Call(AfterCancel);
    if (inserting)
        Call(AfterScroll);
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == dsInsert) {
        // Deleting the row being inserted only cancels it.
        Cancel();
        return;
    }
    if (records_.empty())
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    DataEvent(deCheckBrowseMode);
    Call(BeforeDelete);
    Call(BeforeScroll);
    RunWithErrorEvent(OnDeleteError, [this] { DoDelete(); });
    editValues_.clear();
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    Call(AfterDelete);
    Call(AfterScroll);
}

void TDataSet::DoDelete() {
    Record& record = records_[static_cast<std::size_t>(current_)];
    if (!cachedUpdates_) {
        WriteChange({ukDelete, RecordValues(record), {}});
    } else if (record.Status != usInserted) {
        record.Status = usDeleted;
        deleted_.push_back(std::move(record));
    }
    const bool wasLast = current_ == static_cast<int>(records_.size()) - 1;
    records_.erase(records_.begin() + current_);
    RowsChanged();
    // Deleting index 2 of three rows leaves current 1, with eof_ set because the last row went.
    MoveTo(std::min(current_, static_cast<int>(records_.size()) - 1));
    bof_ = records_.empty();
    eof_ = records_.empty() || wasLast;
}

void TDataSet::RunWithErrorEvent(const TDataSetErrorEvent& event,
                                 const std::function<void()>& step) {
    // Only EDatabaseError goes to the handler. daFail rethrows and daAbort calls Abort; any other
    // action runs the step again.
    for (;;) {
        try {
            step();
            return;
        } catch (EDatabaseError& error) {
            if (!event)
                throw;
            TDataAction action = daFail;
            event(this, error, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
}

void TDataSet::AppendRecord(const QVariantList& values) {
    Append();
    // Values go to fields in field order. An invalid value leaves that field as OnNewRecord left
    // it, and extra values are ignored.
    for (int i = 0; i < values.size() && i < fields_.Count(); ++i) {
        if (values[i].isValid())
            fields_[i]->SetValue(values[i]);
    }
    Post();
}

StoredValues TDataSet::RecordValues(const Record& record) const {
    if (record.Data.IsEmpty())
        return StoredValues(columns_.size());
    return ReaderFor(record).Values();
}

StoredValues TDataSet::OriginalValues(const Record& record) const {
    // The row before its first cached change, or its current values when it has none.
    const auto original = originals_.find(record.Id);
    if (original == originals_.end())
        return RecordValues(record);
    RowReader reader;
    reader.Attach(original->second.Bytes(), static_cast<int>(columns_.size()));
    return reader.Values();
}

PackedRow TDataSet::AsRead(const Record& record) const {
    const auto original = originals_.find(record.Id);
    return original == originals_.end() ? record.Data : original->second;
}

bool TDataSet::FitsSize(const TField* field, const QVariant& stored) {
    // Only text fields with a positive size are checked, measured by cp936::ByteLength; anything
    // else fits.
    if (field->DataType() != ftString && field->DataType() != ftFixedChar)
        return true;
    if (field->Size() <= 0 || stored.typeId() != QMetaType::QString)
        return true;
    return cp936::ByteLength(stored.toString()) <= field->Size();
}

void TDataSet::CheckStringSize(const TField* field, const QVariant& stored) const {
    if (FitsSize(field, stored))
        return;
    const int bytes = cp936::ByteLength(stored.toString());
    throw EngineError(kErrValueTooLarge,
                      QStringLiteral("Field '%1': the value takes %2 bytes, at most %3 fit")
                          .arg(field->FieldName())
                          .arg(bytes)
                          .arg(field->Size()));
}

void TDataSet::CheckStringSizes(const StoredValues& values) const {
    for (TField* field : fields_) {
        if (field->FieldKind() == fkData && field->FieldNo() > 0)
            CheckStringSize(field, values[static_cast<std::size_t>(field->FieldNo() - 1)]);
    }
}

void TDataSet::SetCachedUpdates(bool cached) {
    if (cached == cachedUpdates_)
        return;
    // Turning cached updates off discards every change not yet applied.
    if (!cached && Active())
        CancelUpdates();
    cachedUpdates_ = cached;
}

TUpdateSQL* TDataSet::UpdateObject() const {
    return updateObject_;
}

void TDataSet::SetUpdateObject(TUpdateSQL* updateObject) {
    updateObject_ = updateObject;
}

bool TDataSet::UpdatesPending() const {
    if (!deleted_.empty())
        return true;
    return std::any_of(records_.begin(), records_.end(),
                       [](const Record& record) { return record.Status != usUnmodified; });
}

TUpdateStatus TDataSet::UpdateStatus() const {
    if (current_ < 0 || current_ >= static_cast<int>(records_.size()))
        return usUnmodified;
    return records_[static_cast<std::size_t>(current_)].Status;
}

void TDataSet::ApplyUpdates() {
    CheckActive();
    if (!cachedUpdates_)
        DatabaseError(QStringLiteral("Cached updates not enabled"));
    // A pending edit is posted first, so it is applied too.
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
    TSavepoint savepoint(Connection(), "kx_apply");
    std::vector<quint32> skipped;
    // Deletes are applied first, then inserts and modifies in row order, all inside one savepoint.
    for (Record& record : deleted_) {
        if (!ApplyCached(record, ukDelete))
            skipped.push_back(record.Id);
    }
    for (Record& record : records_) {
        if (record.Status == usUnmodified)
            continue;
        if (!ApplyCached(record, record.Status == usInserted ? ukInsert : ukModify))
            skipped.push_back(record.Id);
    }
    savepoint.Release();
    const auto isSkipped = [&skipped](quint32 id) {
        return std::find(skipped.begin(), skipped.end(), id) != skipped.end();
    };
    // Cached state is cleared only after the release, so an error that escapes leaves every change
    // cached. Skipped rows keep their status and original for a later ApplyUpdates.
    std::erase_if(deleted_, [&](const Record& record) { return !isSkipped(record.Id); });
    std::erase_if(originals_, [&](const auto& original) { return !isSkipped(original.first); });
    for (Record& record : records_) {
        if (!isSkipped(record.Id))
            record.Status = usUnmodified;
    }
    RowsChanged();
}

bool TDataSet::ApplyCached(Record& record, TUpdateKind kind) {
    for (;;) {
        try {
            WriteCached(record, kind);
            return true;
        } catch (EDatabaseError& error) {
            if (!OnUpdateError)
                throw;
            // The handler stands on the failing row, so its fields read that record.
            const int index = PositionOf(record.Id);
            if (index >= 0)
                MoveTo(index);
            TUpdateAction action = uaFail;
            OnUpdateError(this, error, kind, action);
            switch (action) {
            case uaFail:
                throw;
            case uaAbort:
                Abort();
            case uaSkip:
                return false;
            case uaApplied:
                return true;
            case uaRetry:
                break;
            }
        }
    }
}

void TDataSet::WriteCached(const Record& record, TUpdateKind kind) {
    // An update object, when set, writes every kind of change.
    if (updateObject_) {
        WriteWithUpdateObject(record, kind);
        return;
    }
    if (!CanWriteDirectly())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    // Old values come from the original bytes, so a row changed several times is found as it was
    // read.
    TRowChange change{kind, kind == ukInsert ? StoredValues() : OriginalValues(record),
                      kind == ukDelete ? StoredValues() : RecordValues(record)};
    if (kind != ukDelete)
        CheckStringSizes(change.NewValues);
    WriteChange(change);
}

void TDataSet::ForgetUpdateStatements() {
    for (TKeptStatement& kept : keptStatements_)
        sqlite3_finalize(kept.Statement);
    keptStatements_.clear();
}

sqlite3_stmt* TDataSet::UpdateStatement(const QString& text) {
    sqlite3* db = Connection();
    // The cache is keyed by connection and by the untranslated text.
    const auto found = std::find_if(
        keptStatements_.begin(), keptStatements_.end(),
        [&](const TKeptStatement& kept) { return kept.Db == db && kept.Text == text; });
    if (found != keptStatements_.end())
        return found->Statement;
    const QString sql =
        TranslateSql(text, [this](const QString& table) { return DeclaredColumns(table); });
    if (sql.trimmed().isEmpty())
        DatabaseError(QStringLiteral("No SQL statement available"));
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, sql);
    // A few statements serve a window: its three and the modify statement
    // without the assignments some saves leave out.
    constexpr std::size_t kKept = 8;
    // At most eight statements are kept; the oldest prepared is finalized first, even if it was
    // just used.
    if (keptStatements_.size() == kKept) {
        sqlite3_finalize(keptStatements_.front().Statement);
        keptStatements_.erase(keptStatements_.begin());
    }
    keptStatements_.push_back({db, text, statement});
    return statement;
}

int TDataSet::StoredColumnOf(const QString& table, const QString& column) const {
    // The index is given only when the field of that name reads the same-named column of that very
    // table; otherwise -1.
    const TField* field = FindField(column);
    if (!field || field->FieldNo() <= 0)
        return -1;
    const TColumnInfo& info = columns_[field->FieldNo() - 1];
    const bool same = info.TableName.compare(table, Qt::CaseInsensitive) == 0 &&
                      info.OriginName.compare(column, Qt::CaseInsensitive) == 0;
    return same ? field->FieldNo() - 1 : -1;
}

// Safe only when the statement finds the very row that was read: by the
// table's whole key, each key column read from that table.
bool TDataSet::FindsRowRead(const TModifyStatement& statement) const {
    // False for a table without a key, so no assignment is dropped there.
    bool keyed = false;
    for (const TDeclaredColumn& declared : DeclaredColumns(statement.Table())) {
        if (declared.KeyOrder <= 0)
            continue;
        if (!statement.Compared().contains(declared.Name, Qt::CaseInsensitive) ||
            StoredColumnOf(statement.Table(), declared.Name) < 0)
            return false;
        keyed = true;
    }
    return keyed;
}

QString TDataSet::ChangedAssignments(const QString& text, const StoredValues& current,
                                     const StoredValues& original) {
    // The parsed statement is cached by its text.
    if (text != modifyText_) {
        modifyText_ = text;
        modifyStatement_ = TModifyStatement::Read(text);
    }
    if (!modifyStatement_ || !FindsRowRead(*modifyStatement_))
        return text;
    const TModifyStatement& statement = *modifyStatement_;
    std::vector<bool> kept;
    for (const QString& column : statement.Assigned()) {
        const int index = StoredColumnOf(statement.Table(), column);
        const auto at = static_cast<std::size_t>(index);
        // A value too long is refused by the whole statement, as always.
        kept.push_back(index < 0 || !SameStored(current[at], original[at]) ||
                       !FitsSize(FindField(column), current[at]));
    }
    const auto keptCount = std::count(kept.begin(), kept.end(), true);
    // When nothing, or everything, changed, the statement is used as written.
    if (keptCount == 0 || keptCount == static_cast<qsizetype>(kept.size()))
        return text;
    return statement.Text(kept);
}

void TDataSet::WriteWithUpdateObject(const Record& record, TUpdateKind kind) {
    const StoredValues current = RecordValues(record);
    const StoredValues original = OriginalValues(record);
    const QString text = updateObject_->SQL(kind).Text();
    sqlite3_stmt* statement =
        UpdateStatement(kind == ukModify ? ChangedAssignments(text, current, original) : text);
    // Reset whatever happens, so that the kept statement holds no lock and
    // no value between writes.
    const auto reset = qScopeGuard([statement] {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    });
    for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
        const char* rawName = sqlite3_bind_parameter_name(statement, i);
        if (!rawName)
            continue;
        // The first character of a parameter name is its prefix. A parameter named after a field
        // binds the current value; with an OLD_ prefix it binds the original value, unless a field
        // with the full name exists.
        QString name = QString::fromUtf8(rawName + 1);
        TField* field = FindField(name);
        const bool old = !field && name.startsWith(u"OLD_", Qt::CaseInsensitive);
        if (old)
            field = FindField(name.mid(4));
        // Parameters that are unnamed or match no stored field stay unbound.
        if (!field || field->FieldNo() <= 0)
            continue;
        const std::size_t column = static_cast<std::size_t>(field->FieldNo() - 1);
        const QVariant& value = old ? original[column] : current[column];
        if (!old)
            CheckStringSize(field, value);
        BindValue(statement, i, value);
    }
    sqlite3* db = sqlite3_db_handle(statement);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw SqliteError(db, rc, QString::fromUtf8(sqlite3_sql(statement)));
    // A modify or delete that touched no row means the row read is no longer there as read.
    if (kind != ukInsert && sqlite3_changes(db) == 0)
        throw EngineError(kErrRecordChanged,
                          QStringLiteral("The record was changed or deleted by another user"));
}

void TDataSet::CancelUpdates() {
    if (!Active())
        return;
    Cancel();
    // Cached inserts vanish and cached deletes return, with every row's bytes restored to how it
    // was read.
    std::erase_if(records_, [](const Record& record) { return record.Status == usInserted; });
    for (Record& record : deleted_)
        records_.push_back(std::move(record));
    deleted_.clear();
    for (Record& record : records_) {
        record.Data = AsRead(record);
        record.Status = usUnmodified;
    }
    originals_.clear();
    // Ids were given in read order, so sorting by Id restores that order.
    std::sort(records_.begin(), records_.end(),
              [](const Record& a, const Record& b) { return a.Id < b.Id; });
    RowsChanged();
    // Keeps the position within the restored rows, or -1 when none remain.
    MoveTo(std::min(std::max(current_, 0), static_cast<int>(records_.size()) - 1));
    bof_ = eof_ = records_.empty();
    DataEvent(deDataSetChange);
}

} // namespace kx::db

#include "moc_dataset.cpp"
