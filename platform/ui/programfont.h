#pragma once
// The typefaces the program's windows name, and the width of a character in
// the column widths the program gives in characters.

#include <QFont>

namespace kx::ui {

// The installed Chinese typeface that stands in for the names the windows
// ask for ("宋体", "新細明體").
QString ChineseFontFamily();

// Maps those names to ChineseFontFamily(), so that a window gets the same
// font, and the same layout, whatever the user's language.
void MapProgramFonts();

// Pixels of one character of a width given in characters: 6.25 at 9 points,
// the rate at which stored pixel widths are read back as characters (0.16 a
// pixel), so that the two agree; in proportion for other sizes.
double LayoutCharacterWidth(const QFont& font);

} // namespace kx::ui
