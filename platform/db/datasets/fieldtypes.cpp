/*
 * Converts field values between the form a caller sets or reads and the stored form, with one
 * class per data type. Each class pairs ToStored, which checks and normalises an incoming value,
 * with FromStored, which rebuilds a typed value from what was stored, while ParseText and
 * FormatValue handle the text forms. Several kinds also read the packed stored value directly in
 * AsString or PackedText, skipping the decode when it is text or null. CreateField picks the class
 * for a data type, so every field of one kind shares the same conversions.
 */
#include "platform/db/datasets/fieldtypes.h"

#include "platform/db/datasets/variants.h"
#include "platform/db/sql/dberrors.h"
#include "platform/sys/dateformat.h"
#include "platform/sys/exception.h"
#include "platform/sys/numberformat.h"

#include <cmath>
#include <limits>

namespace kx::db {
namespace {

// Always throws, naming the variant's type and the field, so it can end a chain of branches
// without a return value.
[[noreturn]] void CannotConvert(const QVariant& value, const TField* field) {
    throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into field '%2'")
                            .arg(QString::fromLatin1(value.typeName()), field->FieldName()));
}

// Bool counts as a number, so integer, boolean and float fields accept true as 1 and false as 0;
// strings, dates and bytes do not.
bool IsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Doubles are written with FloatToStr and byte arrays are decoded as UTF-8; any other type uses
// QVariant's own text.
QString TextOfStored(const QVariant& stored) {
    switch (stored.typeId()) {
    case QMetaType::Double:
        return sys::FloatToStr(stored.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(stored.toByteArray());
    default:
        return stored.toString();
    }
}

// Defaults to the 32-bit int range, which ftInteger and ftAutoInc get; for ftWord, 70000 fails
// with "70000 is not a valid value for field 'X'. The allowed range is 0 to 65535".
void RangeCheck(qint64 value, TFieldType type, const TField* field) {
    qint64 low = std::numeric_limits<int>::min();
    qint64 high = std::numeric_limits<int>::max();
    if (type == ftSmallint) {
        low = -32768;
        high = 32767;
    } else if (type == ftWord) {
        low = 0;
        high = 65535;
    } else if (type == ftLargeint) {
        // Large integers are already 64-bit and take no check.
        return;
    }
    if (value < low || value > high)
        DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range "
                                     "is %3 to %4")
                          .arg(value)
                          .arg(field->FieldName())
                          .arg(low)
                          .arg(high));
}

// Tries the formats in order on the trimmed text, so "9:05" matches "h:m" after "h:m:s" fails; the
// error quotes the text as given.
QTime ParseTime(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const char* format : {"h:m:s", "h:m", "h:m:s.z"}) {
        const QTime time = QTime::fromString(trimmed, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
}

// The number that count decimal digits from from spell, or -1; for texts
// and for bytes as stored.
template <typename Text> int Digits(const Text& text, int from, int count) {
    // Reads by index with no bounds check, so callers must first make sure from + count fits the
    // text. Example: Digits("0042", 0, 4) gives 42, and Digits("4a", 0, 2) gives -1.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "YYYY-MM-DD" exactly, as dates are stored.
bool IsIsoDate(QLatin1StringView text) {
    // Length and both dashes are checked before any digits are read, which keeps every Digits call
    // in bounds.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    // Days up to 28 exist in every month, so only days 29 to 31 are checked against month and year
    // with QDate::isValid; a year of 0000 passes here.
    return year >= 0 && month >= 1 && month <= 12 && day >= 1 &&
           (day <= 28 || QDate::isValid(year, month, day));
}

// A stored date, read without the time zone work a QDateTime would do.
QDate StoredDate(const QString& text) {
    // Text not in the stored shape falls back to Qt's ISO date-time parser. Text in the shape is
    // read digit by digit from its first ten characters, so a stored date-time yields just its
    // date; a month or day of -1 from Digits gives an invalid QDate.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return QDateTime::fromString(text.trimmed(), Qt::ISODate).date();
    return QDate(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
}

QDateTime StoredDateTime(const QString& text) {
    const QString trimmed = text.trimmed();
    // Ten characters or fewer is a date alone, taken as midnight.
    if (trimmed.size() <= 10)
        return QDateTime(QDate::fromString(trimmed, Qt::ISODate), QTime(0, 0));
    QDateTime value = QDateTime::fromString(trimmed, Qt::ISODate);
    // Falls back to a space between date and time, the form ToStored writes.
    if (!value.isValid())
        value = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value;
}

} // namespace

TStringField::TStringField(QObject* owner, TFieldType type) : TField(owner, type) {}

// Packed text is returned without building a QVariant, and null reads as an empty string; only
// other stored kinds are decoded through TextOfStored.
QString TStringField::AsString() const {
    const PackedValue packed = Packed();
    if (packed.Is(StoredKind::Text))
        return packed.Text();
    if (packed.Is(StoredKind::Null))
        return {};
    const QVariant stored = Stored();
    return stored.isValid() ? TextOfStored(stored) : QString();
}

void TStringField::SetAsString(const QString& text) {
    SetValue(text);
}

QVariant TStringField::FromStored(const QVariant& stored) const {
    return TextOfStored(stored);
}

// Every value becomes text: doubles via FloatToStr, booleans as "True"/"False", dates as ISO text,
// date-times as "yyyy-MM-dd HH:mm:ss", and bytes decoded as UTF-8.
QVariant TStringField::ToStored(const QVariant& value) const {
    switch (value.typeId()) {
    case QMetaType::Double:
        return sys::FloatToStr(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QVariant TStringField::ParseText(const QString& text) const {
    return text;
}

// Offers the packed text as is, an empty string for null, and std::nullopt for any other stored
// kind.
std::optional<QString> TStringField::PackedText(bool) const {
    const PackedValue packed = Packed();
    if (packed.Is(StoredKind::Text))
        return packed.Text();
    if (packed.Is(StoredKind::Null))
        return QString();
    return std::nullopt;
}

TIntegerField::TIntegerField(QObject* owner, TFieldType type) : TField(owner, type) {
    SetDefaultAlignment(taRightJustify);
}

// Only digits and signs; no decimal point or exponent characters are let through.
bool TIntegerField::IsValidChar(QChar c) const {
    return c.isDigit() || c == u'+' || c == u'-';
}

QVariant TIntegerField::FromStored(const QVariant& stored) const {
    qint64 value = 0;
    if (stored.typeId() == QMetaType::Double) {
        value = static_cast<qint64>(std::nearbyint(stored.toDouble()));
    } else if (stored.typeId() == QMetaType::QString) {
        bool ok = false;
        value = stored.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return NullVariant();
    } else {
        value = stored.toLongLong();
    }
    if (DataType() == ftLargeint)
        return QVariant(value);
    return QVariant(static_cast<int>(value));
}

// Text goes through ParseText and may throw EConvertError; reals are rounded as in FromStored;
// anything not numeric throws via CannotConvert. The result is range-checked for the data type
// before it is stored as a 64-bit integer.
QVariant TIntegerField::ToStored(const QVariant& value) const {
    qint64 integer = 0;
    if (value.typeId() == QMetaType::QString)
        integer = ParseText(value.toString()).toLongLong();
    else if (value.typeId() == QMetaType::Double)
        integer = static_cast<qint64>(std::nearbyint(value.toDouble()));
    else if (IsNumber(value))
        integer = value.toLongLong();
    else
        CannotConvert(value, this);
    RangeCheck(integer, DataType(), this);
    return QVariant(integer);
}

// Widths in characters; 6 fits "-32768", 5 fits "65535" and 11 fits "-2147483648".
int TIntegerField::DefaultWidth() const {
    switch (DataType()) {
    case ftSmallint:
        return 6;
    case ftWord:
        return 5;
    case ftLargeint:
        return 15;
    default:
        return 11;
    }
}

QString TIntegerField::FormatValue(const QVariant& value, bool displayText) const {
    // EditFormat applies only while editing (displayText false) and only when it is set; otherwise
    // DisplayFormat is used. With no format the integer prints plainly; with one it is formatted
    // as a float.
    const QString& format = displayText || EditFormat().isEmpty() ? DisplayFormat() : EditFormat();
    if (format.isEmpty())
        return QString::number(value.toLongLong());
    return sys::FormatFloat(format, value.toDouble());
}

QString TIntegerField::PlainText(const QVariant& value) const {
    return QString::number(value.toLongLong());
}

QVariant TIntegerField::ParseText(const QString& text) const {
    bool ok = false;
    // Surrounding blanks are ignored; any other text that is not a 64-bit integer, an empty text
    // included, throws EConvertError quoting the original text.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return QVariant(value);
}

TBooleanField::TBooleanField(QObject* owner) : TField(owner, ftBoolean) {}

// Text accepts "True" and "False" in any case, and "1" and "0"; other text reads as null. A value
// that is not text is true when nonzero.
QVariant TBooleanField::FromStored(const QVariant& stored) const {
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString().trimmed();
        if (text.compare(u"True", Qt::CaseInsensitive) == 0 || text == u"1")
            return true;
        if (text.compare(u"False", Qt::CaseInsensitive) == 0 || text == u"0")
            return false;
        return NullVariant();
    }
    return stored.toDouble() != 0;
}

// Stored as integer 1 or 0: text is parsed first, numbers (booleans included) count as true when
// nonzero, and other types throw.
QVariant TBooleanField::ToStored(const QVariant& value) const {
    if (value.typeId() == QMetaType::QString)
        return QVariant(qint64(ParseText(value.toString()).toBool() ? 1 : 0));
    if (!IsNumber(value))
        CannotConvert(value, this);
    return QVariant(qint64(value.toDouble() != 0 ? 1 : 0));
}

QString TBooleanField::FormatValue(const QVariant& value, bool) const {
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

// Any non-empty prefix of "True" or "False" counts, in any case, so "t" and "FAL" both parse;
// empty or blank text and anything else go to DatabaseError.
QVariant TBooleanField::ParseText(const QString& text) const {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        if (QStringLiteral("True").startsWith(trimmed, Qt::CaseInsensitive))
            return true;
        if (QStringLiteral("False").startsWith(trimmed, Qt::CaseInsensitive))
            return false;
    }
    DatabaseError(
        QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, FieldName()));
}

TFloatField::TFloatField(QObject* owner, TFieldType type) : TField(owner, type) {
    SetDefaultAlignment(taRightJustify);
}

// Packed reals and integers return their number straight away and null gives 0; other stored kinds
// go through the base class.
double TFloatField::AsFloat() const {
    const PackedValue packed = Packed();
    if (packed.Is(StoredKind::Real) || packed.Is(StoredKind::Integer))
        return packed.Number();
    if (packed.Is(StoredKind::Null))
        return 0;
    return TField::AsFloat();
}

// Allows signs, a decimal point and an exponent, so "-1.5e3" can be typed.
bool TFloatField::IsValidChar(QChar c) const {
    return c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
}

// Text that TryStrToFloat rejects reads as null instead of raising.
QVariant TFloatField::FromStored(const QVariant& stored) const {
    if (stored.typeId() == QMetaType::QString) {
        double value = 0;
        if (!sys::TryStrToFloat(stored.toString(), value))
            return NullVariant();
        return value;
    }
    return stored.toDouble();
}

// Text is converted by StrToFloat and a date-time is stored as its day serial; NaN and infinities
// are refused with EConvertError.
QVariant TFloatField::ToStored(const QVariant& value) const {
    if (value.typeId() == QMetaType::QString)
        return sys::StrToFloat(value.toString());
    if (value.typeId() == QMetaType::QDateTime)
        return ToDaySerial(value.toDateTime());
    if (!IsNumber(value))
        CannotConvert(value, this);
    const double number = value.toDouble();
    if (!std::isfinite(number))
        throw EConvertError(QStringLiteral("Invalid floating point operation"));
    return number;
}

// Same rule as for integers: EditFormat only while editing and only when it is set.
const QString& TFloatField::FormatOf(bool displayText) const {
    return displayText || EditFormat().isEmpty() ? DisplayFormat() : EditFormat();
}

// A total kept as money text takes precedence over the text of the plain number.
QString TFloatField::AsString() const {
    if (const std::optional<sys::Money> total = StoredTotal())
        return total->Text();
    return TField::AsString();
}

// With no format, FloatToStr gives the plain text.
QString TFloatField::FormatValue(const QVariant& value, bool displayText) const {
    const QString& format = FormatOf(displayText);
    return format.isEmpty() ? sys::FloatToStr(value.toDouble())
                            : sys::FormatFloat(format, value.toDouble());
}

// Numbers are formatted from the packed value without decoding, null gives an empty string, and a
// money total is formatted from its exact text; std::nullopt for anything else.
std::optional<QString> TFloatField::PackedText(bool displayText) const {
    const PackedValue packed = Packed();
    if (packed.Is(StoredKind::Real) || packed.Is(StoredKind::Integer))
        return FormatValue(packed.Number(), displayText);
    if (packed.Is(StoredKind::Null))
        return QString();
    if (const std::optional<sys::Money> total = StoredTotal())
        return sys::FormatMoney(FormatOf(displayText), *total);
    return std::nullopt;
}

QString TFloatField::PlainText(const QVariant& value) const {
    return sys::FloatToStr(value.toDouble());
}

QVariant TFloatField::ParseText(const QString& text) const {
    return sys::StrToFloat(text);
}

TDateTimeField::TDateTimeField(QObject* owner, TFieldType type) : TField(owner, type) {}

QString TDateTimeField::AsString() const {
    // Dates are stored in the form they are shown in.
    if (DataType() == ftDate) {
        const PackedValue packed = Packed();
        if (packed.Is(StoredKind::Text) && IsIsoDate(QLatin1StringView(packed.Bytes())))
            return packed.Text();
        if (packed.Is(StoredKind::Null))
            return {};
    }
    return TField::AsString();
}

// Normalises the value to a QDateTime: a date at midnight, a time on the date of day serial 0;
// null or any other type gives an invalid QDateTime.
QDateTime TDateTimeField::AsDateTime() const {
    const QVariant value = Value();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(FromDaySerial(0).date(), value.toTime());
    case QMetaType::QDateTime:
        return value.toDateTime();
    default:
        return {};
    }
}

void TDateTimeField::SetAsDateTime(const QDateTime& value) {
    SetValue(value);
}

// An invalid date-time, such as from a null value, reads as 0.
double TDateTimeField::AsFloat() const {
    const QDateTime value = AsDateTime();
    return value.isValid() ? ToDaySerial(value) : 0;
}

// An invalid date-time becomes null; otherwise only the part the data type holds is kept.
QVariant TDateTimeField::Typed(const QDateTime& value) const {
    if (!value.isValid())
        return NullVariant();
    switch (DataType()) {
    case ftDate:
        return value.date();
    case ftTime:
        return value.time();
    default:
        return value;
    }
}

// Stored values that are not text are day serials. Date text is read by StoredDate; time text of
// up to 8 characters, such as "HH:MM:SS", is parsed as an ISO time; anything else as a date-time,
// then narrowed by Typed. Unreadable text gives null.
QVariant TDateTimeField::FromStored(const QVariant& stored) const {
    if (stored.typeId() != QMetaType::QString)
        return Typed(FromDaySerial(stored.toDouble()));
    const QString text = stored.toString();
    if (DataType() == ftDate) {
        const QDate date = StoredDate(text);
        return date.isValid() ? QVariant(date) : NullVariant();
    }
    if (DataType() == ftTime && text.trimmed().size() <= 8) {
        const QTime time = QTime::fromString(text.trimmed(), Qt::ISODate);
        return time.isValid() ? QVariant(time) : NullVariant();
    }
    return Typed(StoredDateTime(text));
}

QVariant TDateTimeField::ToStored(const QVariant& value) const {
    // A plain date is stored as itself, with no detour through the time
    // of day in the local zone.
    if (DataType() == ftDate && value.typeId() == QMetaType::QDate && value.toDate().isValid())
        return value.toDate().toString(Qt::ISODate);
    QDateTime dateTime;
    switch (value.typeId()) {
    case QMetaType::QDate:
        dateTime = QDateTime(value.toDate(), QTime(0, 0));
        break;
    case QMetaType::QTime:
        dateTime = QDateTime(FromDaySerial(0).date(), value.toTime());
        break;
    case QMetaType::QDateTime:
        dateTime = value.toDateTime();
        break;
    case QMetaType::QString:
        // Text is parsed into a typed value for this data type, which is then stored through this
        // same method.
        return ToStored(ParseText(value.toString()));
    default:
        // Any other type that is not numeric throws; numbers are taken as day serials.
        if (!IsNumber(value))
            CannotConvert(value, this);
        dateTime = FromDaySerial(value.toDouble());
        break;
    }
    // An invalid result, such as from an invalid date, throws EConvertError naming the field.
    if (!dateTime.isValid())
        throw EConvertError(QStringLiteral("Invalid date for field '%1'").arg(FieldName()));
    // Only the part the data type holds is written, so a date-time set on a time field keeps just
    // "HH:mm:ss".
    switch (DataType()) {
    case ftDate:
        return dateTime.date().toString(Qt::ISODate);
    case ftTime:
        return dateTime.time().toString(QStringLiteral("HH:mm:ss"));
    default:
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

// Lengths of the stored forms: 10 for "YYYY-MM-DD", 8 for "HH:MM:SS", 19 for both joined by a
// space.
int TDateTimeField::DefaultWidth() const {
    switch (DataType()) {
    case ftDate:
        return 10;
    case ftTime:
        return 8;
    default:
        return 19;
    }
}

QString TDateTimeField::FormatValue(const QVariant& value, bool displayText) const {
    // A display format is applied to the field's current value from AsDateTime; without one, or
    // while editing, the stored text form is used.
    if (displayText && !DisplayFormat().isEmpty())
        return sys::FormatDateTime(DisplayFormat(), AsDateTime());
    switch (DataType()) {
    case ftDate:
        return value.toDate().toString(Qt::ISODate);
    case ftTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

std::optional<QString> TDateTimeField::PackedText(bool displayText) const {
    // Only date fields shown without a display format take this shortcut.
    if (DataType() != ftDate || (displayText && !DisplayFormat().isEmpty()))
        return std::nullopt;
    const PackedValue packed = Packed();
    if (packed.Is(StoredKind::Null))
        return QString();
    // A stored ISO date reads back as itself; year 0 is no date at all.
    if (packed.Is(StoredKind::Text)) {
        const QLatin1StringView text(packed.Bytes());
        if (IsIsoDate(text) && Digits(text, 0, 4) > 0)
            return QString(text);
    }
    return std::nullopt;
}

// Date and date-time text go through the sys parsers; time text goes through ParseTime above.
QVariant TDateTimeField::ParseText(const QString& text) const {
    switch (DataType()) {
    case ftDate:
        return sys::StrToDate(text);
    case ftTime:
        return ParseTime(text);
    default:
        return sys::StrToDateTime(text);
    }
}

TBlobField::TBlobField(QObject* owner, TFieldType type) : TField(owner, type) {}

// The bytes are read as UTF-8 text.
QString TBlobField::AsString() const {
    return QString::fromUtf8(AsBytes());
}

void TBlobField::SetAsString(const QString& text) {
    SetValue(text.toUtf8());
}

// Text is encoded as UTF-8 both when stored and when read back, so a blob value is always a
// QByteArray.
QVariant TBlobField::FromStored(const QVariant& stored) const {
    return stored.typeId() == QMetaType::QString ? stored.toString().toUtf8()
                                                 : stored.toByteArray();
}

QVariant TBlobField::ToStored(const QVariant& value) const {
    return value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
}

QString TBlobField::FormatValue(const QVariant& value, bool) const {
    QString name = DataType() == ftGraphic ? QStringLiteral("Graphic") : QStringLiteral("Blob");
    if (!VarIsNull(value))
        name = name.toUpper();
    return u'(' + name + u')';
}

QVariant TBlobField::ParseText(const QString& text) const {
    return text.toUtf8();
}

TMemoField::TMemoField(QObject* owner, TFieldType type) : TBlobField(owner, type) {}

// Unlike a blob, the value is converted with QVariant's own toString; null gives an empty string.
QString TMemoField::AsString() const {
    const QVariant value = Value();
    return VarIsNull(value) ? QString() : value.toString();
}

void TMemoField::SetAsString(const QString& text) {
    SetValue(text);
}

QVariant TMemoField::FromStored(const QVariant& stored) const {
    return TextOfStored(stored);
}

// Memo values are stored as text; byte arrays are decoded as UTF-8 first.
QVariant TMemoField::ToStored(const QVariant& value) const {
    return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                   : value.toString();
}

QString TMemoField::FormatValue(const QVariant& value, bool) const {
    return VarIsNull(value) ? QStringLiteral("(Memo)") : QStringLiteral("(MEMO)");
}

QVariant TMemoField::ParseText(const QString& text) const {
    return text;
}

// ftBCD and ftFMTBcd both map to TBCDField, which always takes ftBCD as its data type; date-time,
// timestamp and memo kinds keep the type asked for. ftUnknown becomes an ftString field, and any
// other unlisted type a string field of that type.
TField* CreateField(TFieldType type, QObject* owner) {
    switch (type) {
    case ftSmallint:
        return new TSmallintField(owner);
    case ftInteger:
        return new TIntegerField(owner);
    case ftWord:
        return new TWordField(owner);
    case ftAutoInc:
        return new TAutoIncField(owner);
    case ftLargeint:
        return new TLargeintField(owner);
    case ftBoolean:
        return new TBooleanField(owner);
    case ftFloat:
        return new TFloatField(owner);
    case ftCurrency:
        return new TCurrencyField(owner);
    case ftBCD:
    case ftFMTBcd:
        return new TBCDField(owner);
    case ftDate:
        return new TDateField(owner);
    case ftTime:
        return new TTimeField(owner);
    case ftDateTime:
    case ftTimeStamp:
        return new TDateTimeField(owner, type);
    case ftBlob:
        return new TBlobField(owner);
    case ftGraphic:
        return new TGraphicField(owner);
    case ftMemo:
    case ftFmtMemo:
        return new TMemoField(owner, type);
    default:
        return new TStringField(owner, type == ftUnknown ? ftString : type);
    }
}

} // namespace kx::db

#include "moc_fieldtypes.cpp"
