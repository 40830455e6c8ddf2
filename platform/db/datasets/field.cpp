/*
 * Reads and writes one column of the data set's current record. Value access fetches the raw value
 * from the data set (Stored, or Packed for a packed row) and turns it into a typed value with the
 * subclass's FromStored, and back with ToStored. Invalid values, empty text and empty byte arrays
 * all count as Null. The typed getters start from Value and convert by the variant's type; the
 * typed setters all go through SetValue. Display setters tell the data set of a layout change only
 * when their value really changed. Text passes through the OnGetText and OnSetText hooks before
 * the typed formatting and parsing.
 */
#include "platform/db/datasets/field.h"

#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/variants.h"
#include "platform/sys/amountreader.h"
#include "platform/sys/dateformat.h"
#include "platform/sys/numberformat.h"

#include <cmath>

namespace kx::db {
namespace {

// An empty stored text or byte array reads as Null, just like SQL NULL.
bool IsEmptyStored(const QVariant& stored) {
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::QString:
        return stored.toString().isEmpty();
    case QMetaType::QByteArray:
        return stored.toByteArray().isEmpty();
    default:
        return false;
    }
}

// The platform's rule for text read as a Boolean: Y or T means true, N or F
// or nothing false.
bool TextToBoolean(const QString& text) {
    // Only the first non-blank character counts: "yes" gives true, " f" false, and "maybe" raises
    // EConvertError.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QChar first = trimmed[0].toUpper();
    if (first == u'Y' || first == u'T')
        return true;
    if (first == u'N' || first == u'F')
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

const QDateTime& DayZero() {
    // Built once on first use and shared by both conversions.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

} // namespace

QDateTime FromDaySerial(double days) {
    // The fraction becomes whole milliseconds, rounded to the nearest: 1.5 gives 1899-12-31 12:00.
    return DayZero().addMSecs(std::llround(days * 86400000.0));
}

double ToDaySerial(const QDateTime& value) {
    // The inverse of FromDaySerial, keeping time below a day as a fraction; anything finer than a
    // millisecond is lost on the way back.
    return static_cast<double>(DayZero().msecsTo(value)) / 86400000.0;
}

TField::TField(QObject* owner, TFieldType dataType) : QObject(owner), dataType_(dataType) {}

TField::~TField() {
    if (dataSet_)
        dataSet_->RemoveField(this);
}

void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    // Refused when either the new or the old data set is open.
    if ((dataSet && dataSet->Active()) || (dataSet_ && dataSet_->Active()))
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (dataSet_)
        dataSet_->RemoveField(this);
    if (dataSet)
        dataSet->AddField(this);
}

void TField::SetFieldName(const QString& name) {
    fieldName_ = name;
}

void TField::SetFieldKind(TFieldKind kind) {
    fieldKind_ = kind;
}

void TField::SetSize(int size) {
    size_ = size;
}

// -1 while the field belongs to no data set.
int TField::Index() const {
    return dataSet_ ? dataSet_->fields_.IndexOf(this) : -1;
}

void TField::SetIndex(int index) {
    // Ignored without a data set or when the field already sits at that index.
    if (!dataSet_ || index == Index())
        return;
    dataSet_->fields_.Move(this, index);
    dataSet_->LayoutChanged();
}

// A layout notice goes out only on a real change and only with a data set attached; the other
// display setters below follow the same rule.
void TField::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    if (dataSet_)
        dataSet_->LayoutChanged();
}

void TField::SetDisplayLabel(const QString& label) {
    if (label == displayLabel_)
        return;
    displayLabel_ = label;
    if (dataSet_)
        dataSet_->LayoutChanged();
}

void TField::SetDisplayWidth(int width) {
    if (width == displayWidth_)
        return;
    displayWidth_ = width;
    if (dataSet_)
        dataSet_->LayoutChanged();
}

void TField::SetDisplayFormat(const QString& format) {
    if (format == displayFormat_)
        return;
    displayFormat_ = format;
    if (dataSet_)
        dataSet_->LayoutChanged();
}

void TField::SetAlignment(TAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    if (dataSet_)
        dataSet_->LayoutChanged();
}

bool TField::CanModify() const {
    // A calculated field can never be modified, whatever its read-only flag says.
    return !readOnly_ && !Calculated() && dataSet_ && dataSet_->CanModify();
}

// The base accepts every character.
bool TField::IsValidChar(QChar) const {
    return true;
}

TDataSet* TField::LookupDataSet() const {
    return lookupDataSet_;
}

void TField::SetLookupDataSet(TDataSet* dataSet) {
    lookupDataSet_ = dataSet;
}

QVariant TField::Stored() const {
    return dataSet_ ? dataSet_->StoredValue(this) : QVariant();
}

PackedValue TField::Packed() const {
    return dataSet_ ? dataSet_->PackedValueOf(this) : PackedValue();
}

bool TField::IsNull() const {
    if (!dataSet_)
        return true;
    const QVariant stored = dataSet_->StoredValue(this);
    // Null either when the raw value counts as empty or when the subclass's conversion yields
    // Null.
    return IsEmptyStored(stored) || VarIsNull(FromStored(stored));
}

void TField::Clear() {
    SetValue(QVariant());
}

QVariant TField::Value() const {
    if (!dataSet_)
        return NullVariant();
    const QVariant stored = dataSet_->StoredValue(this);
    if (IsEmptyStored(stored))
        return NullVariant();
    return FromStored(stored);
}

void TField::SetValue(const QVariant& value) {
    if (!dataSet_)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(fieldName_));
    // A Null or empty value is written as an invalid variant, so the record holds NULL; any other
    // value goes through ToStored.
    dataSet_->SetStoredValue(this, VarIsNullOrEmpty(value) ? QVariant() : ToStored(value));
}

QVariant TField::OldValue() const {
    if (!dataSet_)
        return NullVariant();
    const QVariant stored = dataSet_->OldStoredValue(this);
    return IsEmptyStored(stored) ? NullVariant() : FromStored(stored);
}

QString TField::AsString() const {
    const QVariant value = Value();
    // Null reads as an empty string.
    return VarIsNull(value) ? QString() : PlainText(value);
}

void TField::SetAsString(const QString& text) {
    // An empty text clears the field instead of being parsed.
    if (text.isEmpty())
        Clear();
    else
        SetValue(ParseText(text));
}

// Null gives 0 and text goes through sys::StrToFloat; other values use QVariant's own conversion.
double TField::AsFloat() const {
    const QVariant value = Value();
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return 0;
    case QMetaType::QString:
        return sys::StrToFloat(value.toString());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ToDaySerial(AsDateTime());
    default:
        return value.toDouble();
    }
}

void TField::SetAsFloat(double value) {
    SetValue(value);
}

// The order matters: a packed real is taken first, then an amount kept as decimal text, and only
// then the value through AsFloat.
sys::Money TField::AsMoney() const {
    // A list sums its amounts row by row: a packed number is taken as it is.
    if (const PackedValue packed = Packed(); packed.Is(StoredKind::Real))
        return sys::Money::FromStored(packed.Number());
    if (const std::optional<sys::Money> total = StoredTotal())
        return *total;
    return sys::Money::FromStored(AsFloat());
}

void TField::SetAsMoney(sys::Money amount) {
    // An amount that fits a stored REAL is written as a number; any other is written as its
    // decimal text, without going through ToStored.
    if (amount.FitsStored()) {
        SetAsFloat(amount.ToStored());
        return;
    }
    if (!dataSet_)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(fieldName_));
    dataSet_->SetStoredValue(this, amount.Text());
}

std::optional<sys::Money> TField::StoredTotal() const {
    // With a packed row, only a text value can hold a total; any other packed kind gives none, and
    // Stored is not consulted.
    if (const PackedValue packed = Packed(); packed.Data)
        return packed.Kind == StoredKind::Text ? sys::ReadTotal(packed.Text())
                                               : std::optional<sys::Money>();
    const QVariant stored = Stored();
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return sys::ReadTotal(stored.toString());
}

int TField::AsInteger() const {
    const QVariant value = Value();
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return 0;
    case QMetaType::QString:
        return sys::StrToInt(value.toString());
    case QMetaType::Double:
        // Rounded under the current rounding mode, which by default sends halves to even: 2.5
        // gives 2 and 3.5 gives 4.
        return static_cast<int>(std::nearbyint(value.toDouble()));
    default:
        return value.toInt();
    }
}

void TField::SetAsInteger(int value) {
    SetValue(value);
}

bool TField::AsBoolean() const {
    const QVariant value = Value();
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return false;
    case QMetaType::QString:
        return TextToBoolean(value.toString());
    default:
        // Any non-zero number is true; text follows the Y/T/N/F rule above.
        return value.toDouble() != 0;
    }
}

void TField::SetAsBoolean(bool value) {
    SetValue(value);
}

QDateTime TField::AsDateTime() const {
    const QVariant value = Value();
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return {};
    case QMetaType::QString:
        return sys::StrToDateTime(value.toString());
    default:
        // A number is read as a day serial.
        return FromDaySerial(value.toDouble());
    }
}

void TField::SetAsDateTime(const QDateTime& value) {
    SetValue(value);
}

QByteArray TField::AsBytes() const {
    const QVariant value = Value();
    if (VarIsNull(value))
        return {};
    // A value that is not a byte array is turned into bytes as its AsString text encoded in UTF-8.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : AsString().toUtf8();
}

void TField::SetAsBytes(const QByteArray& bytes) {
    SetValue(bytes);
}

void TField::SetText(const QString& text) {
    // A handler replaces the parsing completely, even for an empty text, which then does not clear
    // the field.
    if (OnSetText)
        OnSetText(this, text);
    else
        SetAsString(text);
}

// The base ignores displayText and uses QVariant's text.
QString TField::FormatValue(const QVariant& value, bool) const {
    return value.toString();
}

QString TField::GetText(bool displayText) const {
    QString text;
    // A handler decides the text alone; the packed fast path and FormatValue are not used.
    if (OnGetText) {
        // The handler takes a non-const field, so constness is cast away for the call.
        OnGetText(const_cast<TField*>(this), text, displayText);
        return text;
    }
    if (std::optional<QString> packed = PackedText(displayText))
        return *std::move(packed);
    const QVariant value = Value();
    // A Null blob still goes to FormatValue, so a blob subclass can show text for an empty value.
    if (VarIsNull(value) && !IsBlob())
        return text;
    return FormatValue(value, displayText);
}

} // namespace kx::db

#include "moc_field.cpp"
