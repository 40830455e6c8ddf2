#include "frame/controls/input/keyfilter.h"

#include "platform/sys/amountreader.h"
#include "platform/sys/numberformat.h"

#include <limits>

namespace kx {
namespace {

constexpr int kSignedIntegerLength = 11;
constexpr int kDecimalLength = 16;
constexpr int kDateLength = 10;

// The ASCII characters a box of the type takes; control characters are the
// box's commands and never reach the sets.
bool InSet(TEditTypes type, QChar c) {
    if ((c >= u'0' && c <= u'9') || c == u'-')
        return true;
    if (type == etFloat)
        return c == u',' || c == u'.';
    return type == etDate && c == u'/';
}

// Full-width forms U+FF01 to U+FF5E stand for the ASCII characters 0x21 to
// 0x7E.
constexpr char16_t kFullWidthFirst = 0xFF01;
constexpr char16_t kFullWidthLast = 0xFF5E;
constexpr char16_t kFullWidthOffset = 0xFEE0;

QChar NarrowFigure(TEditTypes type, QChar c) {
    if (c.unicode() < kFullWidthFirst || c.unicode() > kFullWidthLast)
        return c;
    const QChar ascii(char16_t(c.unicode() - kFullWidthOffset));
    return InSet(type, ascii) ? ascii : c;
}

QString NotTaken(QStringView character) {
    if (character == u" ")
        return QStringLiteral("不能输入空格");
    return QStringLiteral("不能输入“%1”").arg(character);
}

// Why the whole text cannot stand in the box; every character is judged
// first, then where the signs and the point stand. An amount is judged by
// the amount reader's rules.
QString FormRefusal(TEditTypes type, const QString& text) {
    if (type == etFloat)
        return sys::AmountDraftRefusal(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (InSet(type, text[i]))
            continue;
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        return NotTaken(QStringView(text).mid(i, pair ? 2 : 1));
    }
    if (type == etDate)
        return {};
    if (text.count(u'-') > 1)
        return QStringLiteral("只能有一个负号");
    return {};
}

QString WrongData(const QString& caption, const QString& reason) {
    return caption + QStringLiteral("是错误的数据") +
           (reason.isEmpty() ? QString() : QStringLiteral("：") + reason);
}

// Why a text is no whole number, as the amount reader says it of an amount.
QString IntegerFormRefusal(const QString& number) {
    if (const QString refusal = FormRefusal(etInteger, number); !refusal.isEmpty())
        return refusal;
    if (number.contains(u'-') && !number.startsWith(u'-'))
        return QStringLiteral("负号只能在最前面");
    return {};
}

// A number box stands for an integer column, which holds a 32-bit number.
QString IntegerRangeRefusal(const QString& caption, const QString& number, double value) {
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    if (value > kHighest)
        return WrongData(caption, QStringLiteral("不能大于%1").arg(kHighest));
    if (value < kLowest)
        return WrongData(caption, QStringLiteral("不能小于%1").arg(kLowest));
    bool whole = false;
    number.toInt(&whole);
    return whole ? QString() : WrongData(caption, IntegerFormRefusal(number));
}

} // namespace

bool IsNumericEditType(TEditTypes type) {
    return type == etInteger || type == etFloat || type == etDate;
}

QString NarrowFigures(TEditTypes type, const QString& text) {
    if (!IsNumericEditType(type))
        return text;
    QString narrowed = text;
    for (QChar& c : narrowed)
        c = NarrowFigure(type, c);
    return narrowed;
}

// The key is judged against the text it makes: a selection it replaces is
// gone, so a whole selected amount takes only what starts an amount, and a
// minus sign is taken only in front. A comma only groups thousands; where
// it stands is judged when the amount is read whole, since 12,5 may still
// become 12,500.
QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, int selStart, int selLength,
                    int& maxLength, QString& refusal) {
    refusal.clear();
    if (!IsNumericEditType(type))
        return key;
    if (type == etInteger && (text.contains(u'-') || key == u'-') && maxLength == 0)
        maxLength = kSignedIntegerLength;
    if (!key.isPrint())
        return key;
    key = NarrowFigure(type, key);
    if (!InSet(type, key)) {
        refusal = NotTaken(QStringView(&key, 1));
        return QChar();
    }
    const int start = qBound(0, selStart, int(text.size()));
    const QString rest = QString(text).remove(start, selLength);
    // A text the program put there is judged by the key alone.
    if (!FormRefusal(type, rest).isEmpty())
        return key;
    refusal = FormRefusal(type, QString(rest).insert(start, key));
    return refusal.isEmpty() ? key : QChar();
}

QString PastedTextRefusal(TEditTypes type, const QString& text) {
    return IsNumericEditType(type) ? FormRefusal(type, NarrowFigures(type, text)) : QString();
}

QString KeyRefusalMessage(const QString& caption, const QString& refusal) {
    return (caption.isEmpty() ? QStringLiteral("输入的内容") : caption) +
           QStringLiteral("是错误的数据：") + refusal;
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

QString AmountRefusal(const QString& caption, const sys::AmountReading& reading) {
    return reading.Refused ? WrongData(caption, reading.Refusal) : QString();
}

QString NumberTextRefusal(TEditTypes type, const QString& caption, const QString& text,
                          int maxLength) {
    if (type == etFloat)
        return AmountRefusal(caption, sys::ReadAmount(text, maxLength));
    const QString number = text.trimmed();
    if (type == etDate) {
        const QString refusal = FormRefusal(type, number);
        return refusal.isEmpty() ? QString() : WrongData(caption, refusal);
    }
    if (type != etInteger || number.isEmpty())
        return {};
    double value = 0;
    if (!sys::TryStrToFloat(number, value) || number.contains(u'.'))
        return WrongData(caption, IntegerFormRefusal(number));
    // The cap counts the digits and the point; a sign is no figure.
    const qsizetype figures = number.size() - (number.startsWith(u'-') || number.startsWith(u'+'));
    if (maxLength > 0 && figures > maxLength)
        return WrongData(caption, QStringLiteral("最多%1位数字和小数点").arg(maxLength));
    return IntegerRangeRefusal(caption, number, value);
}

} // namespace kx
