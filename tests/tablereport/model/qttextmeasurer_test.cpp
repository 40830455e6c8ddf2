#include "tablereport/model/qttextmeasurer.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

#include <cmath>

namespace kx {
namespace {

// The height the paragraph's layout takes, wrapped as a cell paints it.
int LaidOutHeight(const QFont& font, const QString& text, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

// Texts that fit on one line are not laid out to learn so: whether they
// just fit or just wrap, they measure as their layout does.
TEST(QtTextMeasurerTest, ATextMeasuresAsItsLayoutAroundTheWidthItTakes) {
    const QString texts[] = {
        QStringLiteral("202401150930123"),
        QStringLiteral("1234.50"),
        QStringLiteral("AVAWAY To Ty"),
        QStringLiteral(".ff.VA fficient"),
        QStringLiteral("trailing  "),
        QStringLiteral("\u652f\u4ed8\u529e\u516c\u7528\u54c1\u8d39\u7528"),
        QStringLiteral("\u652f\u4ed8 1 \u6708"),
        QStringLiteral("f"),
    };
    TQtTextMeasurer measurer;
    for (const QString& face :
         {QStringLiteral("宋体"), QStringLiteral("Arial"), QStringLiteral("Serif")})
        for (const int height : {12, 16, 20})
            for (const bool italic : {false, true}) {
                TLogFont logFont = TLogFont::Default();
                logFont.SetFaceName(face);
                logFont.SetHeight(-height);
                logFont.SetItalic(italic);
                const QFont font = FontFromLogFont(logFont);
                for (const QString& text : texts) {
                    const int advance = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
                    for (const int width :
                         {1, advance / 2, advance - 2, advance - 1, advance, advance + 1,
                          advance + 2, advance + 3, advance + 5, 10 * advance})
                        EXPECT_EQ(measurer.TextHeight(logFont, text, width),
                                  LaidOutHeight(font, text, width))
                            << text.toStdString() << " in " << width << ", " << face.toStdString()
                            << " " << height << (italic ? " italic" : "");
                }
            }
}

// A report done with, the measurer forgets its texts and fonts; the next
// report measures afresh, in the font it asked for last as in another.
TEST(QtTextMeasurerTest, TextsMeasureAlikeAfterTheMeasurerForgetsThem) {
    TLogFont large = TLogFont::Default();
    large.SetHeight(-24);
    const TLogFont small = TLogFont::Default();
    const QString text = QStringLiteral("\u652f\u4ed8\u529e\u516c\u7528\u54c1\u8d39\u7528");
    TQtTextMeasurer measurer;
    const int largeHeight = measurer.TextHeight(large, text, 40);
    const int smallHeight = measurer.TextHeight(small, text, 40);
    ASSERT_NE(largeHeight, smallHeight);
    measurer.ForgetTexts();
    EXPECT_EQ(measurer.TextHeight(small, text, 40), smallHeight);
    measurer.ForgetTexts();
    EXPECT_EQ(measurer.TextHeight(large, text, 40), largeHeight);
}

} // namespace
} // namespace kx
