/*
 * Turns doubles and money amounts into text and back, by the program's one rounding rule: halves
 * away from zero on a value's 15 significant digits, worked on a Decimal rather than on binary
 * floating point. A display format such as "#,##0.00;(#,##0.00);-" is split into positive,
 * negative and zero sections; each is parsed once into Pattern tokens and cached per thread.
 * RenderPattern then lays out digits from FixedDigits or ScientificDigits. Formatter handles
 * printf-like directives, taking arguments in turn or from an index given as "n:". The
 * text-to-number functions accept only a fixed syntax, and every failure raises EConvertError.
 */
#include "platform/sys/numberformat.h"

#include "platform/sys/decimal.h"
#include "platform/sys/exception.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace kx::sys {
namespace {

// The digits a double is judged on, and the default precision of %e and %g.
constexpr int kSignificantDigits = 15;
constexpr auto kHalfUp = Decimal::Rounding::HalfAwayFromZero;

// Decimal's digit strings are ASCII, so a Latin-1 read is exact.
QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The value's 15-digit decimal text cut to `digits` significant digits.
Decimal Significant(double value, int digits) {
    const Decimal d = Decimal::FromDouble(value);
    return d.Rounded(digits - d.exponent, kHalfUp);
}

QString NonFiniteText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// A zero that was rounded from a negative value gets no minus sign.
QString Sign(const Decimal& d) {
    return d.negative && !d.IsZero() ? QStringLiteral("-") : QString();
}

// Commas go before each digit that has a multiple of three digits after it: "1234567" (size 7)
// takes them at i=1 and i=4, giving "1,234,567".
QString WithThousands(const QString& integer) {
    QString grouped;
    for (qsizetype i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += u',';
        grouped += integer[i];
    }
    return grouped;
}

// Digits without exponent: the integer part, then the fraction digits the
// value has (decimals < 0) or exactly `decimals` of them.
QString PlainText(const Decimal& d, int decimals = -1, bool thousands = false) {
    // d.exponent counts the digits before the point, so digits.size() - exponent is the number of
    // fraction digits the value carries.
    const QString integer = Latin1(d.IntegerDigits());
    QString text = Sign(d) + (thousands ? WithThousands(integer) : integer);
    const int count =
        decimals >= 0 ? decimals : std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
    if (count > 0)
        text += u'.' + Latin1(d.FractionDigits(count));
    return text;
}

// d.dddE<exponent> with at least `exponentDigits` exponent digits; a plus
// sign only when asked for.
QString ScientificText(const Decimal& d, int fractionDigits, int exponentDigits, bool plusSign) {
    // A zero Decimal may have no digits, so "0" stands in to give digits[0] something to read.
    const std::string digits = d.IsZero() ? std::string("0") : d.digits;
    QString text = Sign(d) + QChar::fromLatin1(digits[0]);
    QString fraction = Latin1(digits.substr(1));
    // With truncation on, the fraction is padded with zeros or cut to exactly fractionDigits; -1
    // keeps the digits as they are.
    if (fractionDigits >= 0)
        fraction = fraction.leftJustified(fractionDigits, u'0', true);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    // The exponent puts the point after the first digit: 1234.5 has exponent 4 and is written
    // 1.2345E3.
    const int exponent = d.IsZero() ? 0 : d.exponent - 1;
    text += u'E';
    if (exponent < 0)
        text += u'-';
    else if (plusSign)
        text += u'+';
    return text + QString::number(std::abs(exponent)).rightJustified(exponentDigits, u'0');
}

QString GeneralText(double value, int precision) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    // Examples at precision 5: 12345678 rounds to 12346000, and its exponent 8 exceeds 5, so it
    // becomes "1.2346E7". 0.00001234 has exponent -4 and becomes "1.234E-5". 0.0001 has exponent
    // -3 and stays "0.0001".
    const Decimal d = Significant(value, std::clamp(precision, 1, kSignificantDigits));
    if (d.IsZero())
        return QStringLiteral("0");
    // Fixed while the integer digits fit the precision and the value is at
    // least 0.0001; otherwise scientific.
    if (d.exponent > precision || d.exponent < -3)
        return ScientificText(d, -1, 1, false);
    return PlainText(d);
}

// ---- Display format patterns ----------------------------------------------

struct Pattern {
    enum class Kind { Literal, IntegerDigit, Point, FractionDigit, Exponent };
    struct Token {
        Kind kind;
        QString text;
    };
    // Placeholders and literals in section order; a comma sets thousands and adds no token.
    std::vector<Token> tokens;
    int integerPlaceholders = 0;
    // Counted from the leftmost '0' to the point: "#,##0" needs at least one integer digit, "00#"
    // needs two.
    int minIntegerDigits = 0;
    int fractionPlaceholders = 0;
    // The fraction placeholders up to the last '0'; trailing zeros are kept only this far.
    int minFractionDigits = 0;
    bool thousands = false;
    bool scientific = false;
    bool exponentPlus = false;
    // The least number of exponent digits, taken from the zeros after "E+" or "E-".
    int exponentDigits = 0;
};

// Splits at ";" outside quotes.
QStringList SplitSections(const QString& pattern) {
    // Always holds at least one section, so callers can read first() even on an empty pattern.
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : pattern) {
        // Characters inside quotes, and the quotes themselves, stay in the section, where
        // ParsePattern later reads them as literals.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << QString();
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

bool IsExponentStart(const QString& section, qsizetype i) {
    // An E only starts an exponent when a sign follows it; a bare "E" stays a literal.
    return (section[i] == u'E' || section[i] == u'e') && i + 1 < section.size() &&
           (section[i + 1] == u'+' || section[i + 1] == u'-');
}

// "E+00", "e-0": the exponent's form and its least number of digits (up to
// four). Returns the index of the last character taken.
qsizetype ParseExponent(const QString& section, qsizetype i, Pattern& p) {
    p.scientific = true;
    p.exponentPlus = section[i + 1] == u'+';
    p.tokens.push_back({Pattern::Kind::Exponent, QString(section[i])});
    qsizetype last = i + 1;
    // The zeros are capped at four; any further zero is parsed as an ordinary placeholder.
    while (last + 1 < section.size() && section[last + 1] == u'0' && p.exponentDigits < 4) {
        ++p.exponentDigits;
        ++last;
    }
    return last;
}

Pattern ParsePattern(const QString& section) {
    Pattern p;
    bool afterPoint = false;
    int firstZero = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"' || c == u'\'') {
            // An unclosed quote runs to the end of the section.
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            p.tokens.push_back({Pattern::Kind::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                p.tokens.push_back({Pattern::Kind::FractionDigit, {}});
                ++p.fractionPlaceholders;
                if (c == u'0')
                    p.minFractionDigits = p.fractionPlaceholders;
            } else {
                p.tokens.push_back({Pattern::Kind::IntegerDigit, {}});
                // Only the first '0' counts, so "0#0" requires three digits.
                if (c == u'0' && firstZero < 0)
                    firstZero = p.integerPlaceholders;
                ++p.integerPlaceholders;
            }
        } else if (c == u'.') {
            // A second point writes nothing, and the placeholders after it still count as fraction
            // digits.
            if (!afterPoint)
                p.tokens.push_back({Pattern::Kind::Point, {}});
            afterPoint = true;
        } else if (c == u',') {
            p.thousands = true;
        } else if (!p.scientific && IsExponentStart(section, i)) {
            i = ParseExponent(section, i, p);
        } else {
            p.tokens.push_back({Pattern::Kind::Literal, QString(c)});
        }
    }
    // "#,##0.0#" gives four integer placeholders with the first zero at index 3, so
    // minIntegerDigits is 1; it also gives fractionPlaceholders 2 and minFractionDigits 1.
    p.minIntegerDigits = firstZero < 0 ? 0 : p.integerPlaceholders - firstZero;
    return p;
}

// The value as the pattern rounds it: to the fraction placeholders, or in
// scientific form to the number of placeholders as significant digits.
Decimal RoundForPattern(const Pattern& p, const Decimal& magnitude) {
    if (!p.scientific)
        return magnitude.Rounded(p.fractionPlaceholders, kHalfUp);
    // "0.00E+00" rounds 12345 to three significant digits, 123, with the point after the first.
    const int digits = std::max(1, p.integerPlaceholders) + p.fractionPlaceholders;
    return magnitude.Rounded(digits - magnitude.exponent, kHalfUp);
}

// The digits a pattern writes, as ASCII.
struct Digits {
    std::string integer;
    std::string fraction;
    std::string exponent;
};

void ChopTrailingZeros(std::string& fraction, int keep) {
    while (static_cast<int>(fraction.size()) > keep && fraction.back() == '0')
        fraction.pop_back();
}

Digits FixedDigits(const Pattern& p, const Decimal& d) {
    Digits out;
    out.integer = d.IntegerDigits();
    // A zero integer part is dropped, so "#.##" writes 0.5 as ".5"; a '0' placeholder gives
    // minIntegerDigits 1 and pads it back to "0.5".
    if (out.integer == "0")
        out.integer.clear();
    if (static_cast<int>(out.integer.size()) < p.minIntegerDigits)
        out.integer.insert(0, p.minIntegerDigits - out.integer.size(), '0');
    out.fraction = d.FractionDigits(p.fractionPlaceholders);
    // Optional '#' fraction digits that are zero disappear: "0.0#" writes 2.5 as "2.5" and 2.57 as
    // "2.57".
    ChopTrailingZeros(out.fraction, p.minFractionDigits);
    return out;
}

Digits ScientificDigits(const Pattern& p, const Decimal& d) {
    const int integerDigits = std::max(1, p.integerPlaceholders);
    Digits out;
    std::string digits = d.digits;
    const auto wanted = static_cast<std::size_t>(integerDigits + p.fractionPlaceholders);
    // Pads the rounded digits out to the placeholders, so 1 under "0.00E+00" shows as "1.00E+00"
    // rather than "1E+00".
    if (digits.size() < wanted)
        digits.append(wanted - digits.size(), '0');
    out.integer = digits.substr(0, static_cast<std::size_t>(integerDigits));
    out.fraction = digits.substr(static_cast<std::size_t>(integerDigits),
                                 static_cast<std::size_t>(p.fractionPlaceholders));
    ChopTrailingZeros(out.fraction, p.minFractionDigits);
    // 12345 under "0.00E+00": the digits are "123" with exponent 5, giving integer "1", fraction
    // "23" and exponent 5-1=4, written "1.23E+04".
    const int exponent = d.IsZero() ? 0 : d.exponent - integerDigits;
    std::string magnitude = std::to_string(std::abs(exponent));
    if (static_cast<int>(magnitude.size()) < p.exponentDigits)
        magnitude.insert(0, p.exponentDigits - magnitude.size(), '0');
    if (exponent < 0)
        out.exponent.push_back('-');
    else if (p.exponentPlus)
        out.exponent.push_back('+');
    out.exponent += magnitude;
    return out;
}

// Extra integer digits go out at the first placeholder; a placeholder with
// no digit left for it writes nothing.
QString RenderPattern(const Pattern& p, const Decimal& d) {
    const Digits digits = p.scientific ? ScientificDigits(p, d) : FixedDigits(p, d);
    const auto length = static_cast<qsizetype>(digits.integer.size());
    QString out;
    // A size estimate only: digits, possible commas, tokens and exponent.
    out.reserve(length + length / 3 + static_cast<qsizetype>(digits.fraction.size()) +
                static_cast<qsizetype>(p.tokens.size()) + 8);
    auto emitInteger = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            out += QLatin1Char(digits.integer[static_cast<std::size_t>(k)]);
            // A comma follows each digit that has a multiple of three digits after it. Scientific
            // form never groups.
            if (p.thousands && !p.scientific && k < length - 1 && (length - 1 - k) % 3 == 0)
                out += u',';
        }
    };
    int integerIndex = 0;
    std::size_t fractionIndex = 0;
    for (const Pattern::Token& token : p.tokens) {
        switch (token.kind) {
        case Pattern::Kind::Literal:
            out += token.text;
            break;
        case Pattern::Kind::IntegerDigit: {
            // Digits align to the right end of the placeholders.
            const qsizetype position = integerIndex++ - p.integerPlaceholders + length;
            if (integerIndex == 1)
                emitInteger(0, std::max<qsizetype>(position + 1, 0));
            else if (position >= 0)
                emitInteger(position, position + 1);
            break;
        }
        case Pattern::Kind::Point:
            // The point is written only when fraction digits remain, so "0.##" writes 3 as "3".
            if (!digits.fraction.empty())
                out += u'.';
            break;
        case Pattern::Kind::FractionDigit:
            // Placeholders past the digits left after trailing zeros were chopped write nothing.
            if (fractionIndex < digits.fraction.size())
                out += QLatin1Char(digits.fraction[fractionIndex]);
            ++fractionIndex;
            break;
        case Pattern::Kind::Exponent:
            out += token.text;
            out += QLatin1StringView(digits.exponent.data(),
                                     static_cast<qsizetype>(digits.exponent.size()));
            break;
        }
    }
    return out;
}

// A display format's sections parsed once: a list formats every row with
// the same few patterns.
struct Sections {
    // True when the first section is empty; the callers then fall back to a plain conversion.
    bool Empty = true;
    Pattern Positive;
    std::optional<Pattern> Negative;
    std::optional<Pattern> Zero;
};

Sections ParseSections(const QString& pattern) {
    const QStringList texts = SplitSections(pattern);
    Sections sections;
    sections.Empty = texts.first().isEmpty();
    sections.Positive = ParsePattern(texts.first());
    // An empty second or third section means that case uses the positive section.
    if (texts.size() > 1 && !texts[1].isEmpty())
        sections.Negative = ParsePattern(texts[1]);
    if (texts.size() > 2 && !texts[2].isEmpty())
        sections.Zero = ParsePattern(texts[2]);
    return sections;
}

const Sections& SectionsOf(const QString& pattern) {
    // At most this many patterns per thread; when full, the oldest one added is dropped, since a
    // lookup does not reorder the list.
    constexpr std::size_t kKept = 16;
    // thread_local lets each thread keep its own cache with no locking.
    thread_local std::vector<std::pair<QString, Sections>> parsed;
    for (const auto& [text, sections] : parsed)
        if (text == pattern)
            return sections;
    if (parsed.size() == kKept)
        parsed.erase(parsed.begin());
    parsed.emplace_back(pattern, ParseSections(pattern));
    return parsed.back().second;
}

// A value's digits written by a display format's sections.
QString FormatDecimal(const Sections& sections, const Decimal& value) {
    const Pattern& positive = sections.Positive;
    Decimal magnitude = value;
    magnitude.negative = false;
    // Zero is judged after rounding by the positive section, so -0.004 under "0.00;(0.00);-" takes
    // the zero section and writes "-".
    const Decimal rounded = RoundForPattern(positive, magnitude);
    if (rounded.IsZero()) {
        if (sections.Zero)
            return RenderPattern(*sections.Zero, RoundForPattern(*sections.Zero, magnitude));
        // With no zero section, a value that rounds to zero is written from its magnitude, so
        // -0.004 under "0.00" gives "0.00" with no minus sign.
        return RenderPattern(positive, rounded);
    }
    if (value.negative && sections.Negative)
        return RenderPattern(*sections.Negative, RoundForPattern(*sections.Negative, magnitude));
    const QString text = RenderPattern(positive, rounded);
    return value.negative ? u'-' + text : text;
}

// ---- The printf-like formatter --------------------------------------------

// The precision of %d and %x is the least number of digits.
QString IntegerText(qlonglong n, int precision) {
    // Negation in unsigned arithmetic also covers the lowest qlonglong. A precision of -1 adds no
    // padding; %.5d writes -42 as "-00042".
    const quint64 magnitude = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    return (n < 0 ? QStringLiteral("-") : QString()) +
           QString::number(magnitude).rightJustified(precision, u'0');
}

// Negative numbers in two's complement, 32 bits wide when they fit.
QString HexText(qlonglong n, int precision) {
    const bool fits = n >= std::numeric_limits<qint32>::min();
    // -1 gives "FFFFFFFF"; a value below the 32-bit range shows all 64 bits.
    const quint64 bits = n < 0 && fits ? static_cast<quint32>(n) : static_cast<quint64>(n);
    return QString::number(bits, 16).toUpper().rightJustified(precision, u'0');
}

QString FixedText(double value, int decimals, bool thousands) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    // Capped at 18 decimals. 0.125 with 2 decimals gives "0.13" by the half-away rule.
    decimals = std::min(decimals, 18);
    return PlainText(Decimal::FromDouble(value).Rounded(decimals, kHalfUp), decimals, thousands);
}

// %e: `digits` significant digits and an exponent of at least three digits.
QString ExponentText(double value, int digits) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    // Up to 18 digits may be asked for, but only 15 are significant; ScientificText pads the rest
    // with zeros. %.3e of 12345 gives "1.23E+004".
    digits = std::clamp(digits, 1, 18);
    return ScientificText(Significant(value, std::min(digits, kSignificantDigits)), digits - 1, 3,
                          true);
}

struct Directive {
    int index = -1;
    bool leftAlign = false;
    int width = 0;
    // -1 means no precision was given; each conversion then picks its own default.
    int precision = -1;
    QChar type;
};

class Formatter {
public:
    // Keeps references to both arguments, so the Formatter must not outlive them; Format builds
    // and runs it in one expression.
    Formatter(const QString& format, const QVariantList& args) : format_(format), args_(args) {}

    QString Run() {
        QString out;
        qsizetype i = 0;
        while (i < format_.size()) {
            const QChar c = format_[i++];
            if (c != u'%') {
                out += c;
            } else if (i < format_.size() && format_[i] == u'%') {
                out += u'%';
                ++i;
            } else {
                out += Apply(ParseDirective(i));
            }
        }
        return out;
    }

private:
    [[noreturn]] void Fail() const {
        throw EConvertError(
            QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format_));
    }

    int Number(qsizetype& i) {
        // '*' takes the width or precision from the next argument, which must be an integer and is
        // used up by this.
        if (i < format_.size() && format_[i] == u'*') {
            ++i;
            return static_cast<int>(IntegerArg());
        }
        return Digits(i);
    }

    int Digits(qsizetype& i) const {
        int n = 0;
        // Only ASCII digits count. A number above 9999 raises, which bounds the padding any width
        // can ask for.
        while (i < format_.size() && format_[i].isDigit() && format_[i].unicode() < 0x80) {
            n = n * 10 + format_[i++].digitValue();
            if (n > 9999)
                Fail();
        }
        return n;
    }

    Directive ParseDirective(qsizetype& i) {
        Directive directive;
        const qsizetype start = i;
        const int first = Digits(i);
        // "%2:d" moves the argument index to 2; later directives continue from 3. Digits without a
        // colon are rewound and read again as the width.
        if (i > start && i < format_.size() && format_[i] == u':') {
            next_ = first;
            ++i;
        } else {
            i = start;
        }
        if (i < format_.size() && format_[i] == u'-') {
            directive.leftAlign = true;
            ++i;
        }
        directive.width = Number(i);
        if (i < format_.size() && format_[i] == u'.') {
            ++i;
            directive.precision = Number(i);
        }
        // A directive that ends the format without a type letter raises.
        if (i >= format_.size())
            Fail();
        // The type letter is lowercased, so %D acts as %d.
        directive.type = format_[i++].toLower();
        return directive;
    }

    const QVariant& NextArg() {
        if (next_ < 0 || next_ >= args_.size())
            Fail();
        return args_[next_++];
    }

    qlonglong IntegerArg() {
        const QVariant& arg = NextArg();
        // Only integer types qualify; a double or a string given for %d or %x raises.
        switch (arg.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return arg.toLongLong();
        default:
            Fail();
        }
    }

    double FloatArg() {
        const QVariant& arg = NextArg();
        if (arg.typeId() != QMetaType::Double && arg.typeId() != QMetaType::Float)
            Fail();
        return arg.toDouble();
    }

    QString StringArg() {
        const QVariant& arg = NextArg();
        if (arg.typeId() != QMetaType::QString && arg.typeId() != QMetaType::QChar)
            Fail();
        return arg.toString();
    }

    QString Apply(const Directive& directive) {
        const QString text = Convert(directive);
        // The width pads with spaces; longer text is never cut.
        return directive.leftAlign ? text.leftJustified(directive.width)
                                   : text.rightJustified(directive.width);
    }

    QString Convert(const Directive& directive) {
        switch (directive.type.toLatin1()) {
        case 'd':
            return IntegerText(IntegerArg(), directive.precision);
        case 'x':
            return HexText(IntegerArg(), directive.precision);
        case 'f':
            // %f and %n default to two decimals; %n also groups thousands.
            return FixedText(FloatArg(), directive.precision < 0 ? 2 : directive.precision, false);
        case 'n':
            return FixedText(FloatArg(), directive.precision < 0 ? 2 : directive.precision, true);
        case 'e':
            return ExponentText(FloatArg(),
                                directive.precision < 0 ? kSignificantDigits : directive.precision);
        case 'g':
            return GeneralText(FloatArg(),
                               directive.precision < 0 ? kSignificantDigits : directive.precision);
        case 's':
            // For %s, the precision is the maximum number of characters kept.
            return StringArg().left(directive.precision < 0 ? std::numeric_limits<int>::max()
                                                            : directive.precision);
        default:
            Fail();
        }
    }

    const QString& format_;
    const QVariantList& args_;
    int next_ = 0;
};

// ---- Text to numbers -------------------------------------------------------

const QRegularExpression& FloatSyntax() {
    // An optional sign, then digits with an optional point or a point followed by digits, then an
    // optional exponent. Words such as "inf" or "nan", hex floats and inner spaces all fail.
    static const QRegularExpression syntax(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return syntax;
}

const QRegularExpression& IntegerSyntax() {
    // Leading spaces and a sign are allowed, then a decimal number, "$"-prefixed hex or "0x" hex.
    // Trailing spaces fail.
    static const QRegularExpression syntax(
        QStringLiteral("^ *([+-]?)(?:([0-9]+)|\\$([0-9A-Fa-f]+)|0[xX]([0-9A-Fa-f]+))$"));
    return syntax;
}

} // namespace

QString FloatToStr(double value) {
    // Amounts are read record after record: their plain form is written
    // straight from the 15 digits, as GeneralText writes it, without the
    // decimal's strings.
    if (!std::isfinite(value) || value == 0)
        return GeneralText(value, kSignificantDigits);
    char scientific[32];
    // Precision 14 in scientific form gives the 15 significant digits, for example
    // "1.23450000000000e+03" for 1234.5.
    const char* const end =
        std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                      std::chars_format::scientific, kSignificantDigits - 1)
            .ptr;
    // "d.ddddde+XX": the first digit, the rest after the point, the exponent.
    const char* const e = std::find(static_cast<const char*>(scientific), end, 'e');
    char digits[kSignificantDigits];
    int count = 0;
    digits[count++] = scientific[0];
    for (const char* digit = scientific + 2; digit < e; ++digit)
        digits[count++] = *digit;
    // Trailing zeros are trimmed. The first digit of a nonzero value is never '0', so at least one
    // digit stays.
    while (digits[count - 1] == '0')
        --count;
    int exponent = 0;
    std::from_chars(e + 2, end, exponent);
    // The exponent is skipped past 'e' and its sign, then turned into the number of integer
    // digits: 1234.5 gives 3+1 = 4, and 0.00123 gives -3+1 = -2.
    exponent = (e[1] == '-' ? -exponent : exponent) + 1;
    // The same bounds as GeneralText, so this fast path and the fallback never differ in form.
    if (exponent > kSignificantDigits || exponent < -3)
        return GeneralText(value, kSignificantDigits);
    char text[40];
    int length = 0;
    if (value < 0)
        text[length++] = '-';
    if (exponent <= 0) {
        text[length++] = '0';
        text[length++] = '.';
        // For an exponent of -2, two zeros follow "0.", so 0.00123 comes out as "0.00123".
        for (int zero = exponent; zero < 0; ++zero)
            text[length++] = '0';
        for (int i = 0; i < count; ++i)
            text[length++] = digits[i];
    } else {
        // Integer positions past the significant digits get zeros: 1.5e14 is written in full.
        for (int i = 0; i < exponent; ++i)
            text[length++] = i < count ? digits[i] : '0';
        if (count > exponent)
            text[length++] = '.';
        for (int i = exponent; i < count; ++i)
            text[length++] = digits[i];
    }
    return QString::fromLatin1(text, length);
}

QString SqlNumber(double value) {
    // Infinities and NaN have no SQL literal and become NULL.
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    // Full digits, no exponent and no grouping, so the SQL text reads back as the same value.
    return PlainText(Decimal::FromDouble(value));
}

QString FormatFloat(const QString& pattern, double value) {
    const Sections& sections = SectionsOf(pattern);
    // An empty first section, or a non-finite value, falls back to the plain form.
    if (sections.Empty || !std::isfinite(value))
        return FloatToStr(value);
    return FormatDecimal(sections, Decimal::FromDouble(value));
}

QString FormatMoney(const QString& pattern, Money amount) {
    const Sections& sections = SectionsOf(pattern);
    if (sections.Empty)
        return amount.Text();
    // Working from whole cents keeps the amount exact; no double is involved.
    return FormatDecimal(sections, Decimal::FromCents(amount.Cents()));
}

QString Format(const QString& format, const QVariantList& args) {
    return Formatter(format, args).Run();
}

bool TryStrToFloat(const QString& text, double& value) {
    const QString trimmed = text.trimmed();
    if (!FloatSyntax().match(trimmed).hasMatch())
        return false;
    const QByteArray latin = trimmed.toLatin1();
    // std::from_chars does not accept a leading '+', so it is skipped here after the syntax check
    // has passed.
    const char* begin = latin.constData() + (latin.startsWith('+') ? 1 : 0);
    double parsed = 0;
    const auto result = std::from_chars(begin, latin.constData() + latin.size(), parsed);
    // An out-of-range number such as "1e999" fails here. On any failure `value` is left unchanged.
    if (result.ec != std::errc() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double StrToFloat(const QString& text) {
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

bool TryStrToInt(const QString& text, int& value) {
    const QRegularExpressionMatch match = IntegerSyntax().match(text);
    if (!match.hasMatch())
        return false;
    const bool negative = match.captured(1) == u"-";
    bool ok = false;
    qlonglong n = 0;
    if (match.hasCaptured(2)) {
        n = match.captured(2).toLongLong(&ok);
        // The range is checked after negation, so "-2147483648" is accepted while "2147483648" is
        // refused.
        n = negative ? -n : n;
        ok = ok && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    } else {
        // Hexadecimal covers the 32 bits, so $FFFFFFFF is -1.
        const QString hex = match.hasCaptured(3) ? match.captured(3) : match.captured(4);
        n = hex.toLongLong(&ok, 16);
        // Hex strings too long for qlonglong already fail inside toLongLong; those past 32 bits
        // fail here.
        ok = ok && n <= 0xFFFFFFFFLL;
        n = static_cast<qint32>(static_cast<quint32>(n));
        // A sign on hex negates the 32-bit value: "-$FFFFFFFF" gives 1.
        n = negative ? -n : n;
    }
    if (ok)
        value = static_cast<int>(n);
    return ok;
}

int StrToInt(const QString& text) {
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace kx::sys
