/*
 * Tests the number text functions against fixed tables of cases. FormatFloat writes a value
 * through a picture pattern of digits, grouping, literals and up to three sections separated by
 * ';'. FormatMoney is checked against FormatFloat on the REAL of the same cents, and against
 * written-out texts for cents too long for a REAL. FloatToStr, SqlNumber and the printf-like
 * Format are checked on their own tables and against each other, and StrToFloat, TryStrToFloat and
 * StrToInt on what they accept and on the exact EConvertError message for what they refuse. Each
 * loop streams the failing input, so a failure names its case.
 */
#include "platform/sys/exception.h"
#include "platform/sys/numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace kx::sys;

// Used as table inputs: FormatFloat and FloatToStr write NaN as "NAN" and infinity as "INF", while
// SqlNumber writes both as "NULL".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FormatFloat, PatternsAndSectionsOnTheStandardValues) {
    struct Case {
        const char* pattern;
        const char* plus1234;
        const char* minus1234;
        const char* half;
        const char* zero;
    };
    // The sections run positive;negative;zero. An empty negative section, as in "#,##0.00;;Zero",
    // uses the first section with a minus sign. '#' drops a zero, so 0 under "#.##" is an empty
    // string and 0.5 is ".5". "E+" always writes the exponent's sign and "E-" writes it only when
    // negative, so 1234 under "#.###E-0" gives "1.234E3".
    const Case cases[] = {
        {"0", "1234", "-1234", "1", "0"},
        {"0.00", "1234.00", "-1234.00", "0.50", "0.00"},
        {"#.##", "1234", "-1234", ".5", ""},
        {"#,##0.00", "1,234.00", "-1,234.00", "0.50", "0.00"},
        {"#,##0.00;(#,##0.00)", "1,234.00", "(1,234.00)", "0.50", "0.00"},
        {"#,##0.00;;Zero", "1,234.00", "-1,234.00", "0.50", "Zero"},
        {"0.000E+00", "1.234E+03", "-1.234E+03", "5.000E-01", "0.000E+00"},
        {"#.###E-0", "1.234E3", "-1.234E3", "5E-1", "0E0"},
        {"0.########", "1234", "-1234", "0.5", "0"},
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(FormatFloat(pattern, 1234), QString::fromUtf8(c.plus1234)) << c.pattern;
        EXPECT_EQ(FormatFloat(pattern, -1234), QString::fromUtf8(c.minus1234)) << c.pattern;
        // Under "0", 0.5 gives "1", so the half rounds away from zero.
        EXPECT_EQ(FormatFloat(pattern, 0.5), QString::fromUtf8(c.half)) << c.pattern;
        EXPECT_EQ(FormatFloat(pattern, 0), QString::fromUtf8(c.zero)) << c.pattern;
    }
}

// An amount goes through the same patterns from its cents: the figures a
// REAL still holds come out as FormatFloat writes them, and the longer ones
// keep every cent.
TEST(FormatMoney, WritesTheCentsThroughTheSamePatterns) {
    // The empty pattern writes the general form and the last one quotes a literal. The sixth has a
    // zero section, so 0 cents come out as "零" by both routes.
    const char* const patterns[] = {"",         "0",         "0.00",
                                    "#,##0.00", "#,##0.##",  "#,##0.00;(#,##0.00);零",
                                    "0.0",      "0.000E+00", "\"￥\"#,##0.00"};
    // All these cents have at most 15 digits, so ToStored gives a REAL that FormatFloat still
    // writes to the cent, and both routes must agree.
    for (const qint64 cents : {0LL, 1LL, -1LL, 5LL, 50LL, 123456LL, -9999999999999LL,
                               999999999999999LL, -999999999999999LL})
        for (const char* pattern : patterns) {
            const QString text = QString::fromUtf8(pattern);
            EXPECT_EQ(FormatMoney(text, Money::FromCents(cents)),
                      FormatFloat(text, Money::FromCents(cents).ToStored()))
                << pattern << " " << cents;
        }
    // These cents run to 16 or more digits, past what a REAL holds exactly, so the expected texts
    // are written out. For example, 1500000000134725 cents to one decimal is 1347.25 → 1347.3,
    // half away from zero. The last case is -(2^63 - 1) cents, in the negative section.
    const struct {
        const char* pattern;
        qint64 cents;
        const char* text;
    } beyond[] = {
        {"#,##0.00", 1500000000134723, "15,000,000,001,347.23"},
        {"0.00", -1500000000134723, "-15000000001347.23"},
        {"", 1500000000000056, "15000000000000.56"},
        {"#,##0.0", 1500000000134725, "15,000,000,001,347.3"},
        {"#,##0.00;(#,##0.00)", -9223372036854775807, "(92,233,720,368,547,758.07)"},
    };
    for (const auto& c : beyond)
        EXPECT_EQ(FormatMoney(QString::fromUtf8(c.pattern), Money::FromCents(c.cents)),
                  QString::fromUtf8(c.text))
            << c.pattern << " " << c.cents;
}

TEST(FormatFloat, DigitsLiteralsAndRounding) {
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    };
    // 2.675 and 1.005 sit just below their halves as doubles, yet give 2.68 and 1.01, so the
    // decimal text decides the rounding. "0,.00" still groups thousands. A quoted literal, single
    // or double, keeps its ';' from splitting sections. -0.001 rounds to zero and takes the zero
    // section when there is one; without one it writes "0.00" with no minus sign.
    const Case cases[] = {
        {"0.########", 0.1 + 0.2, "0.3"},
        {"0.########", 1234.5, "1234.5"},
        {"0.########", 1.0 / 3, "0.33333333"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 1.005, "1.01"},
        {"0.00", -1.005, "-1.01"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"00000", 42, "00042"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", 123, "123"},
        {"0,.00", 1234.5, "1,234.50"},
        {"0.00元", 5, "5.00元"},
        {"'￥'#,##0.00", 1234.5, "￥1,234.50"},
        {"\"合计:\"0", 12, "合计:12"},
        {"'a;b'0", 7, "a;b7"},
        {"0.00;-0.00;零", 0.001, "零"},
        {"0.00;-0.00;零", -0.001, "零"},
        {"0.00", -0.001, "0.00"},
        {"0.00;(0.00)", -2.5, "(2.50)"},
        {"0.00;", -2.5, "-2.50"},
        {"", 1.5, "1.5"},
        {"", 1e20, "1E20"},
        {"0.00", kNaN, "NAN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value;
    }
}

// A list formats row after row with a few patterns in turn, and a report may
// use many: each pattern keeps its own sections whatever came before it.
TEST(FormatFloat, PatternsInTurnKeepTheirOwnSections) {
    // The 20 patterns differ only in their decimals, so any section carried over from the pattern
    // before would show in the next. The two fixed patterns checked between them, repeated over
    // two rounds, must also come out the same each time.
    for (int round = 0; round < 2; ++round) {
        for (int decimals = 0; decimals < 20; ++decimals) {
            const QString pattern = "0." + QString(decimals, u'0') + ";(0);零";
            const QString fraction = decimals > 0 ? "." + QString(decimals, u'0') : QString();
            EXPECT_EQ(FormatFloat(pattern, 1), "1" + fraction) << pattern.toStdString();
            // -1 takes the "(0)" section and so has no decimals, although the first section has
            // them: each section carries its own digits.
            EXPECT_EQ(FormatFloat(pattern, -1), "(1)") << pattern.toStdString();
            EXPECT_EQ(FormatFloat(pattern, 0), "零") << pattern.toStdString();
            EXPECT_EQ(FormatFloat("#,##0.00", -1234.565), "-1,234.57");
            EXPECT_EQ(FormatFloat("0.########", 0.125), "0.125");
        }
    }
}

TEST(FloatToStr, GeneralFormWithFifteenDigits) {
    struct Case {
        double value;
        const char* expected;
    };
    // The general form keeps 15 significant digits, so 123456789012345678 becomes
    // 1.23456789012346E17. 999999999999999 stays plain while 1e15 becomes "1E15", and 0.0001 stays
    // plain while 0.00001 becomes "1E-5". The exponent has no plus sign and no leading zeros, and
    // -0.0 writes "0".
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1234.5, "1234.5"},
        {0.1 + 0.2, "0.3"},
        {-0.5, "-0.5"},
        {100, "100"},
        {1e20, "1E20"},
        {1e15, "1E15"},
        {999999999999999, "999999999999999"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.5e-7, "-1.5E-7"},
        {kNaN, "NAN"},
        {kInf, "INF"},
        {-kInf, "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.expected)) << c.value;
}

// Values at the edges of the plain form, where rounding to 15 digits moves
// the exponent, read as the general format writes them.
TEST(FloatToStr, WritesWhatTheGeneralFormatWrites) {
    // These values are compared with Format's "%g" rather than fixed texts. 999999999999999.9
    // rounds at 15 digits to 1E15 and so crosses into the exponent form, and 4503599627370497 has
    // 16 digits.
    const double values[] = {999999999999999.9,
                             99999999999999.99,
                             0.00009999999999999999,
                             0.000099999,
                             0.00012345,
                             1.5e-4,
                             123456789012345,
                             -123456.789,
                             1234567.891,
                             0.1,
                             -0.001,
                             79.19,
                             1e14,
                             1e-3,
                             2.5,
                             1.0 / 3,
                             -2.0 / 3,
                             4503599627370497.0};
    for (const double value : values)
        EXPECT_EQ(FloatToStr(value), Format(QStringLiteral("%g"), {value})) << value;
}

TEST(SqlNumber, NeverWritesAnExponent) {
    struct Case {
        double value;
        const char* expected;
    };
    // Every finite value comes out in fixed digits, so 1e20 is written with all 21 digits; NaN and
    // infinity become NULL.
    const Case cases[] = {
        {0, "0"},
        {1234.5, "1234.5"},
        {0.1 + 0.2, "0.3"},
        {-0.000001, "-0.000001"},
        {1e-7, "0.0000001"},
        {1e20, "100000000000000000000"},
        {12345678.9, "12345678.9"},
        {-42, "-42"},
        {kNaN, "NULL"},
        {kInf, "NULL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlNumber(c.value), QString::fromLatin1(c.expected)) << c.value;
}

TEST(Format, SpecifiersWidthsAndIndexes) {
    struct Case {
        const char* format;
        QVariantList args;
        const char* expected;
    };
    // "%f" without a precision gives two decimals. "%e" gives 15 significant digits and a signed
    // three-digit exponent, and "%n" groups thousands with two decimals. A precision on "%d" pads
    // digits with zeros after the minus sign, and '*' takes the width from the next argument (4,
    // then 7 is printed). "%x" is upper case, and -1 prints as 32-bit FFFFFFFF whatever its
    // precision. After "%0:s" a plain "%s" takes the next index, giving "b a b".
    const Case cases[] = {
        {"%20.2f", {1.235}, "                1.24"},
        {"%.2f", {2.675}, "2.68"},
        {"%.0f", {2.5}, "3"},
        {"%f", {1.0}, "1.00"},
        {"%.6f", {0.0000004 + 0.0000002}, "0.000001"},
        {"%12.2f", {-1234.5}, "    -1234.50"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.000123}, "-1.23E-004"},
        {"%g", {0.1 + 0.2}, "0.3"},
        {"%d", {42}, "42"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%.3d", {7}, "007"},
        {"%.3d", {-7}, "-007"},
        {"%*d", {4, 7}, "   7"},
        {"%x", {255}, "FF"},
        {"%.4x", {-1}, "FFFFFFFF"},
        {"%d", {std::numeric_limits<qlonglong>::min()}, "-9223372036854775808"},
        {"%s-%s", {QStringLiteral("a"), QStringLiteral("b")}, "a-b"},
        {"%1:s %0:s %s", {QStringLiteral("a"), QStringLiteral("b")}, "b a b"},
        {"%.2s", {QStringLiteral("abc")}, "ab"},
        {"100%%", {}, "100%"},
        {"NEXT:DISK%s", {QStringLiteral("003")}, "NEXT:DISK003"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(QString::fromLatin1(c.format), c.args), QString::fromLatin1(c.expected))
            << c.format;
    }
}

TEST(Format, BadFormatOrArgumentRaisesTheConversionError) {
    struct Case {
        const char* format;
        QVariantList args;
    };
    // In each case the format and the argument don't match: "%d" with a double, a string or no
    // argument; "%f" or "%s" with an integer; the unknown "%q"; a trailing '%'; and index 2 with
    // one argument. The message quotes only the format.
    const Case cases[] = {
        {"%d", {1.5}}, {"%d", {}},    {"%d", {QStringLiteral("1")}},
        {"%f", {5}},   {"%s", {5}},   {"%q", {1}},
        {"abc%", {}},  {"%2:d", {1}},
    };
    for (const Case& c : cases) {
        const QString format = QString::fromLatin1(c.format);
        try {
            Format(format, c.args);
            ADD_FAILURE() << "no error for " << c.format;
        } catch (const kx::EConvertError& e) {
            EXPECT_EQ(
                e.Message(),
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
        }
    }
}

TEST(StrToFloat, AcceptsPlainNumbersOnly) {
    struct Case {
        const char* text;
        double value;
    };
    // Surrounding spaces, a bare leading or trailing dot, a sign and leading zeros are all
    // accepted.
    const Case good[] = {
        {"1234.5", 1234.5}, {" 12 ", 12},      {"-.5", -0.5}, {"+5.", 5},
        {"1e3", 1000},      {"1.5E-2", 0.015}, {"0", 0},      {"007", 7},
    };
    for (const Case& c : good)
        EXPECT_DOUBLE_EQ(StrToFloat(QString::fromLatin1(c.text)), c.value) << c.text;

    // On refusal, TryStrToFloat returns false and leaves its out value at 7, and StrToFloat throws
    // with the text quoted. A grouping comma, the words nan and inf, and "1e400", which overflows
    // a double, are all refused.
    for (const char* text :
         {"", " ", "abc", "1,234", "1.2.3", "1e", "- 5", "1e400", "nan", "inf", "12abc"}) {
        const QString bad = QString::fromLatin1(text);
        double untouched = 7;
        EXPECT_FALSE(TryStrToFloat(bad, untouched)) << text;
        EXPECT_EQ(untouched, 7);
        try {
            StrToFloat(bad);
            ADD_FAILURE() << "no error for " << text;
        } catch (const kx::EConvertError& e) {
            EXPECT_EQ(e.Message(),
                      u'\'' + bad + QStringLiteral("' is not a valid floating point value"));
        }
    }
    // Fullwidth digits are refused; only ASCII digits count.
    EXPECT_THROW(StrToFloat(QStringLiteral("１２")), kx::EConvertError);
}

TEST(StrToInt, DecimalAndHexadecimalIn32Bits) {
    struct Case {
        const char* text;
        int value;
    };
    // Hex is accepted after '$' or "0x", and "$FFFFFFFF" wraps to -1 in 32 bits while decimal
    // 2147483648 is refused. A leading space is accepted but "42 " is not, and "$100000000" has
    // nine hex digits, more than 32 bits hold.
    const Case good[] = {
        {"42", 42},
        {" -42", -42},
        {"+7", 7},
        {"$FF", 255},
        {"0x10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"$FFFFFFFF", -1},
    };
    for (const Case& c : good)
        EXPECT_EQ(StrToInt(QString::fromLatin1(c.text)), c.value) << c.text;

    for (const char* text :
         {"", "42 ", "1.5", "2147483648", "-2147483649", "abc", "$", "0x", "$100000000"}) {
        const QString bad = QString::fromLatin1(text);
        try {
            StrToInt(bad);
            ADD_FAILURE() << "no error for " << text;
        } catch (const kx::EConvertError& e) {
            EXPECT_EQ(e.Message(), u'\'' + bad + QStringLiteral("' is not a valid integer value"));
        }
    }
}

} // namespace
