#include "platform/sys/amountreader.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace kx::sys {
namespace {

// The integer digits an amount may have: its cents stay within Money's
// exact range.
constexpr int kIntegerDigits = 13;
constexpr int kCentDecimals = 2;

// Full-width forms U+FF01 to U+FF5E stand for ASCII 0x21 to 0x7E.
constexpr char16_t kFullWidthOffset = 0xFEE0;

bool IsFigure(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u',' || c == u'.' || c == u'-';
}

QString Narrowed(const QString& text) {
    QString narrowed = text;
    for (QChar& c : narrowed) {
        const QChar ascii(char16_t(c.unicode() - kFullWidthOffset));
        if (c.unicode() > kFullWidthOffset && IsFigure(ascii))
            c = ascii;
    }
    return narrowed;
}

QString NotTaken(QStringView character) {
    if (character.size() == 1 && character[0].isSpace())
        return QStringLiteral("不能输入空格");
    return QStringLiteral("不能输入“%1”").arg(character);
}

// The rules a text breaks however it goes on: a character no number has, a
// second sign, a sign behind a figure, a second point.
QString FormRefusal(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsFigure(text[i]))
            continue;
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        return NotTaken(QStringView(text).mid(i, pair ? 2 : 1));
    }
    if (text.count(u'-') > 1)
        return QStringLiteral("只能有一个负号");
    if (text.contains(u'-') && !text.startsWith(u'-'))
        return QStringLiteral("负号只能在最前面");
    if (text.count(u'.') > 1)
        return QStringLiteral("只能有一个小数点");
    return {};
}

const QString& CommaRefusal() {
    static const QString words = QStringLiteral("逗号只能用于整数部分的三位分节");
    return words;
}

// A whole number read by the rules: sign, integer digits without their
// grouping commas, fraction digits.
struct Figures {
    bool Negative = false;
    QString Integer;
    QString Fraction;
    bool Point = false;
};

// The integer part's commas stand between groups of three digits, the
// first group of one to three.
bool GroupedByThousands(const QString& integer) {
    const QStringList groups = integer.split(u',');
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype length = groups[i].size();
        if (i == 0 ? length < 1 || length > 3 : length != 3)
            return false;
    }
    return true;
}

// Reads a narrowed text whole; the reason when it breaks a rule, else
// empty and the figures filled (no digits at all is refused without words).
QString Scan(const QString& text, Figures& figures, bool& refused) {
    refused = true;
    if (QString form = FormRefusal(text); !form.isEmpty())
        return form;
    figures.Negative = text.startsWith(u'-');
    const QString magnitude = text.mid(figures.Negative ? 1 : 0);
    const qsizetype point = magnitude.indexOf(u'.');
    figures.Point = point >= 0;
    const QString integer = figures.Point ? magnitude.left(point) : magnitude;
    figures.Fraction = figures.Point ? magnitude.mid(point + 1) : QString();
    if (figures.Fraction.contains(u',') || (integer.contains(u',') && !GroupedByThousands(integer)))
        return CommaRefusal();
    figures.Integer = QString(integer).remove(u',');
    refused = figures.Integer.isEmpty() && figures.Fraction.isEmpty();
    return {};
}

QString WithoutLeadingZeros(const QString& digits) {
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    return digits.mid(first);
}

QString WithoutTrailingZeros(QString digits) {
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return digits;
}

AmountReading Refused(QString reason) {
    return {std::nullopt, true, std::move(reason)};
}

// The cents of an integer and a fraction of at most two digits; none when
// they leave Money's range.
std::optional<qint64> CentsOf(const QString& integer, const QString& fraction, bool negative) {
    bool fits = integer.isEmpty();
    const qint64 whole = fits ? 0 : integer.toLongLong(&fits);
    qint64 cents = 0;
    if (!fits || __builtin_mul_overflow(whole, 100, &cents) ||
        __builtin_add_overflow(cents, fraction.leftJustified(2, u'0').toLongLong(), &cents))
        return std::nullopt;
    return negative ? -cents : cents;
}

// An amount read by the rules, its integer digits capped at integerDigits
// (0: as many as Money holds).
AmountReading ReadWithin(const QString& text, int maxFigures, int integerDigits) {
    const QString narrowed = Narrowed(text.trimmed());
    if (narrowed.isEmpty())
        return {};
    Figures figures;
    bool refused = false;
    if (QString reason = Scan(narrowed, figures, refused); refused)
        return Refused(std::move(reason));
    const qsizetype count = figures.Integer.size() + figures.Fraction.size() + figures.Point;
    if (maxFigures > 0 && count > maxFigures)
        return Refused(QStringLiteral("最多%1位数字和小数点").arg(maxFigures));
    // 1.500 is 1.50: only the decimals that count are judged.
    const QString fraction = WithoutTrailingZeros(figures.Fraction);
    if (fraction.size() > kCentDecimals)
        return Refused(QStringLiteral("最多%1位小数").arg(kCentDecimals));
    const QString integer = WithoutLeadingZeros(figures.Integer);
    if (integerDigits > 0 && integer.size() > integerDigits)
        return Refused(QStringLiteral("最多%1位整数").arg(integerDigits));
    const std::optional<qint64> cents = CentsOf(integer, fraction, figures.Negative);
    if (!cents)
        return Refused(QStringLiteral("超出范围"));
    return {Money::FromCents(*cents), false, {}};
}

} // namespace

AmountReading ReadAmount(const QString& text, int maxFigures) {
    return ReadWithin(text, maxFigures, kIntegerDigits);
}

std::optional<Money> ReadTotal(const QString& text) {
    return ReadWithin(text, 0, 0).Value;
}

QString AmountDraftRefusal(const QString& text) {
    return FormRefusal(Narrowed(text));
}

double AmountTextToFloat(const QString& text) {
    QString plain = text;
    const QString currencySign = QStringLiteral("￥");
    if (const qsizetype sign = plain.indexOf(currencySign); sign >= 0)
        plain = plain.mid(sign + currencySign.size());
    plain = Narrowed(plain.trimmed());
    // A kept number may carry the exponent the program writes for the very
    // large and the very small (1E20, 1E-5).
    static const QRegularExpression exponentForm(QStringLiteral("[Ee][+-]?[0-9]+$"));
    const qsizetype exponentAt = plain.indexOf(exponentForm);
    const QString exponent = exponentAt > 0 ? plain.mid(exponentAt) : QString();
    Figures figures;
    bool refused = false;
    Scan(exponentAt > 0 ? plain.left(exponentAt) : plain, figures, refused);
    if (refused)
        return 0;
    const QByteArray number =
        (figures.Negative ? QByteArrayLiteral("-") : QByteArray()) +
        (figures.Integer.isEmpty() ? QByteArrayLiteral("0") : figures.Integer.toLatin1()) + '.' +
        figures.Fraction.toLatin1() + '0' + exponent.toLatin1();
    double value = 0;
    std::from_chars(number.constData(), number.constData() + number.size(), value);
    return std::isfinite(value) ? value : 0;
}

} // namespace kx::sys
