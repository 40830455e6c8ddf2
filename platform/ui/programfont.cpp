/*
 * Names the Chinese typeface that stands in for the windows' font names, and turns a font's size
 * into the pixel width of one layout character.
 */
#include "platform/ui/programfont.h"

namespace kx::ui {
namespace {

constexpr double kCharactersPerPixel = 0.16;
constexpr double kLayoutPoints = 9.0;
constexpr double kPixelsPerPoint = 96.0 / 72.0;

} // namespace

QString ChineseFontFamily() {
    return QStringLiteral("WenQuanYi Zen Hei");
}

void MapProgramFonts() {
    for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("新細明體")})
        QFont::insertSubstitution(name, ChineseFontFamily());
}

double LayoutCharacterWidth(const QFont& font) {
    // A font sized in pixels is converted: 12 px is 9 points, giving 1/0.16 = 6.25.
    const double points =
        font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() / kPixelsPerPoint;
    // A font with neither size counts as 9 points.
    const double scale = points > 0 ? points / kLayoutPoints : 1.0;
    return scale / kCharactersPerPixel;
}

} // namespace kx::ui
