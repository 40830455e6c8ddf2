// The windows' typeface names reach the installed Chinese font, and widths
// in characters agree with the rate stored widths are read back at.

#include "platform/ui/programfont.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

TEST(ProgramFontTest, WindowTypefacesResolveToTheInstalledChineseFont) {
    MapProgramFonts();
    const QString installed = QFontInfo(QFont(ChineseFontFamily(), 9)).family();
    for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("新細明體")})
        EXPECT_EQ(QFontInfo(QFont(name, 9)).family(), installed) << name.toStdString();
}

TEST(ProgramFontTest, CharacterWidthFollowsTheStoredRateAndTheFontSize) {
    struct Case {
        QFont font;
        double pixels;
    };
    QFont twelvePixels;
    twelvePixels.setPixelSize(12);
    const Case cases[] = {{QFont(QStringLiteral("宋体"), 9), 6.25},
                          {QFont(QStringLiteral("宋体"), 18), 12.5},
                          {twelvePixels, 6.25}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LayoutCharacterWidth(c.font), c.pixels) << c.font.toString().toStdString();
}

} // namespace
} // namespace kx::ui
