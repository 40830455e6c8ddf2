#include "frame/controls/input/keyfilter.h"

#include "platform/sys/numberformat.h"

namespace kx {
namespace {

constexpr QChar kDecimalSeparator = u'.';
constexpr int kSignedIntegerLength = 11;
constexpr int kDecimalLength = 16;
constexpr int kDateLength = 10;

bool InIntegerSet(QChar key) {
    return key == QChar(8) || key == QChar(13) || key == u'-' || (key >= u'0' && key <= u'9');
}

bool InSet(TEditTypes type, QChar key) {
    if (InIntegerSet(key))
        return true;
    if (type == etFloat)
        return key == u',' || key == u'.';
    return type == etDate && key == u'/';
}

QChar FilterInteger(QChar key, const QString& text, int& maxLength) {
    if ((text.contains(u'-') || key == u'-') && maxLength == 0)
        maxLength = kSignedIntegerLength;
    if (!InSet(etInteger, key))
        return QChar();
    if (key == u'-' && text.contains(u'-'))
        return QChar();
    return key;
}

// The key is judged against the text it makes: a selection it replaces is
// gone, so a whole selected amount takes only what starts an amount, and a
// minus sign is taken only in front.
QChar FilterFloat(QChar key, const QString& text, int selStart, int selLength) {
    if (!InSet(etFloat, key))
        return QChar();
    const QString rest = QString(text).remove(selStart, selLength);
    if (key == u'-' && (selStart != 0 || rest.contains(u'-')))
        return QChar();
    if (key != u'-' && key.isPrint() && selStart == 0 && rest.startsWith(u'-'))
        return QChar();
    // A comma only groups thousands and is dropped where the amount is read;
    // taking it for the decimal point would store 1,234.5 as 1.2345.
    if (key == kDecimalSeparator && rest.contains(kDecimalSeparator))
        return QChar();
    return key;
}

} // namespace

bool IsNumericEditType(TEditTypes type) {
    return type == etInteger || type == etFloat || type == etDate;
}

QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, int selStart, int selLength,
                    int& maxLength) {
    // Escape is the form's cancel key, never a typed character.
    if (!IsNumericEditType(type) || key == QChar(27))
        return key;
    if (type == etDate)
        return InSet(etDate, key) ? key : QChar();
    if (type == etFloat)
        return FilterFloat(key, text, selStart, selLength);
    // With a selection from the first character (the whole text selected on
    // entry) the key replaces it and passes unfiltered.
    if (selLength > 0 && selStart == 0)
        return key;
    return FilterInteger(key, text, maxLength);
}

QString FieldTextOf(TEditTypes type, const QString& text) {
    return type == etFloat ? QString(text).remove(u',') : text;
}

int EntryMaxLength(TEditTypes type, int maxLength) {
    if (type == etFloat && maxLength == 0)
        return kDecimalLength;
    if (type == etDate)
        return kDateLength;
    return maxLength;
}

bool CutsAtMaxLength(TEditTypes type) {
    return type != etFloat;
}

QString NumberTextRefusal(TEditTypes type, const QString& caption, const QString& text,
                          int maxLength) {
    const QString number = FieldTextOf(type, text).trimmed();
    if ((type != etInteger && type != etFloat) || number.isEmpty())
        return {};
    double value = 0;
    if (!sys::TryStrToFloat(number, value) || (type == etInteger && number.contains(u'.')))
        return caption + QStringLiteral("是错误的数据");
    // The cap counts the digits and the point; a sign is no figure.
    const qsizetype figures = number.size() - (number.startsWith(u'-') || number.startsWith(u'+'));
    if (maxLength > 0 && figures > maxLength)
        return caption + QStringLiteral("是错误的数据：最多%1位数字和小数点").arg(maxLength);
    return {};
}

} // namespace kx
