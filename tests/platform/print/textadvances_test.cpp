/*
 * Checks TTextAdvances, which measures how far a text advances horizontally in a font on a paint
 * device, against QFontMetricsF on the same font and device. Each test builds a 1x1 image with a
 * set resolution, so the same texts are measured at 96 and 1200 dots per inch across several
 * families and point sizes. Advance returns an optional TTextAdvance whose Doubt widens the
 * allowed gap from the font's own layout. FiguresBound returns an optional upper bound for texts
 * made only of figures and signs. Both come back empty for texts or fonts they do not measure,
 * which the last test pins down.
 */
#include "platform/print/textadvances.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace kx::print {
namespace {

// Dots per meter come from dots per inch divided by 0.0254 meters per inch and rounded: 96 gives
// qRound(3779.53) = 3780, and 1200 gives qRound(47244.09) = 47244.
QImage Device(int dotsPerInch) {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    device.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    return device;
}

// Keys, dates and amounts, kerning pairs and ligatures, Chinese.
TEST(TextAdvancesTest, APlainTextAdvancesAsTheFontLaysItOutWithinItsDoubt) {
    // Each text covers a different layout trait: long digit runs, dates, amounts, kerning pairs,
    // ligature sequences, accented Latin and Chinese, with "x" as the shortest case.
    const QString texts[] = {
        QStringLiteral("202401150930123"),
        QStringLiteral("2007-01-01"),
        QStringLiteral("1234.50"),
        QStringLiteral("AVAWAY To Ty"),
        QStringLiteral(".ff.VA fficient fi fl"),
        QStringLiteral("\u00c5ngstr\u00f6m \u00c9t\u00e9"),
        QStringLiteral("\u652f\u4ed8\u529e\u516c\u7528\u54c1\u8d39\u7528"),
        QStringLiteral("x"),
    };
    // Every combination of resolution, family and size gets its own TTextAdvances, because the
    // object is built for one font on one device. The empty family leaves the choice to QFont's
    // default.
    for (const int dotsPerInch : {96, 1200}) {
        const QImage device = Device(dotsPerInch);
        for (const QString& family :
             {QString(), QStringLiteral("Arial"), QStringLiteral("宋体"), QStringLiteral("Serif")})
            for (const int size : {7, 9, 12, 20}) {
                QFont font(family);
                font.setPointSize(size);
                const QFontMetricsF metrics(font, &device);
                TTextAdvances advances(font, &device);
                // Two passes over the same object mean a measurement made after earlier calls must
                // still agree with the reference.
                for (int pass = 0; pass < 2; ++pass)
                    for (const QString& text : texts) {
                        const std::optional<TTextAdvance> advance = advances.Advance(text);
                        ASSERT_TRUE(advance) << text.toStdString();
                        // The allowed gap is the reported Doubt plus 1e-6 for rounding, so a Doubt
                        // of 0 demands an almost exact match.
                        EXPECT_NEAR(advance->Advance, metrics.horizontalAdvance(text),
                                    advance->Doubt + 1e-6)
                            << text.toStdString() << " " << family.toStdString() << " " << size
                            << " at " << dotsPerInch;
                    }
            }
    }
}

// Keys, dates and amounts are bounded by their length alone: never below
// where the font lays them out, nor below the bound from their pairs.
TEST(TextAdvancesTest, TheBoundOfFiguresAndSignsIsNeverBelowTheirAdvance) {
    // Only digits, spaces and the signs - , . : / + appear here, and every one of these texts must
    // get a bound.
    const QString figures[] = {
        QStringLiteral("202401150930123"),
        QStringLiteral("2007-01-01 12:30"),
        QStringLiteral("-1,234,567.89"),
        QStringLiteral("+1/7"),
        QStringLiteral("1"),
        QStringLiteral(" . "),
    };
    for (const int dotsPerInch : {96, 1200}) {
        const QImage device = Device(dotsPerInch);
        for (const QString& family :
             {QString(), QStringLiteral("Arial"), QStringLiteral("宋体"), QStringLiteral("Serif")})
            for (const int size : {7, 10, 20}) {
                QFont font(family);
                font.setPointSize(size);
                const QFontMetricsF metrics(font, &device);
                TTextAdvances advances(font, &device);
                for (const QString& text : figures) {
                    const std::optional<qreal> bound = advances.FiguresBound(text);
                    const std::optional<TTextAdvance> advance = advances.Advance(text);
                    ASSERT_TRUE(bound && advance) << text.toStdString();
                    // The bound must reach the top of the range Advance reports, Advance plus
                    // Doubt, with 1e-6 spare for rounding.
                    EXPECT_GE(*bound + 1e-6, advance->Advance + advance->Doubt)
                        << text.toStdString() << " " << family.toStdString() << " " << size;
                    // Against the font's own layout the margin is a whole unit, which is looser
                    // than the check above.
                    EXPECT_GE(*bound + 1, metrics.horizontalAdvance(text))
                        << text.toStdString() << " " << family.toStdString() << " " << size;
                }
                // Anything beyond figures and signs gets no bound: an empty text, a letter, a
                // percent sign, a Chinese character or a tab.
                for (const QString& other : {QString(), QStringLiteral("12a"), QStringLiteral("1%"),
                                             QStringLiteral("支1"), QStringLiteral("1	2")})
                    EXPECT_FALSE(advances.FiguresBound(other)) << other.toStdString();
            }
    }
}

TEST(TextAdvancesTest, OnlyTextsLaidOutCharacterByCharacterAreMeasuredSo) {
    const QImage device = Device(96);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    // A 10-point Arial at 96 dots per inch, and every text in the table must be refused by
    // Advance.
    TTextAdvances advances(font, &device);
    const struct {
        const char* name;
        QString text;
    } others[] = {
        {"nothing", QString()},
        {"Chinese and digits", QStringLiteral("\u652f\u4ed8 1 \u6708")},
        {"Chinese brackets", QStringLiteral("\u6536\u5230\uff08\u8d27\u6b3e\uff09")},
        {"combining marks", QStringLiteral("e\u0301a\u0308")},
        {"a tab", QStringLiteral("a\tb")},
        {"Arabic", QStringLiteral("\u0645\u0631\u062d\u0628\u0627")},
    };
    // A refusal is an empty optional, never a zero advance.
    for (const auto& other : others)
        EXPECT_FALSE(advances.Advance(other.text)) << other.name;

    // A copy of the font with 2 units of absolute letter spacing makes both Advance and
    // FiguresBound refuse, even for plain digits.
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    EXPECT_FALSE(TTextAdvances(spaced, &device).Advance(QStringLiteral("1234")))
        << "added letter spacing";
    EXPECT_FALSE(TTextAdvances(spaced, &device).FiguresBound(QStringLiteral("1234")))
        << "added letter spacing";
}

} // namespace
} // namespace kx::print
