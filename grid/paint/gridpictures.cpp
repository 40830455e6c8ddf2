/*
 * Builds the shared grid resources and keeps them in a single module-level pointer.
 * CreateGridUnitResources makes the font and cursors. LoadGridPictures fills the two picture lists
 * from the character maps through GridPictureResource. RecreateSearchIndicator rebuilds the last
 * indicator picture. The order matters: Load dereferences the resources that Create made, and
 * Recreate dereferences the indicator list that Load made. DestroyGridUnitResources frees all of
 * it.
 */
#include "grid/paint/gridpictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <cstring>

namespace kx {

namespace {

// The transparent key of the filled current-record picture.
constexpr ui::TColor clTeal = 0x808000;
// Teal would turn see-through where the search colour shows; this is the
// nearest colour that stays.
constexpr ui::TColor clSearchTeal = 0x7F7F00;

// Null before CreateGridUnitResources and after DestroyGridUnitResources.
std::unique_ptr<TGridUnitResources> resources;

// Rows holds Width * Height characters, row after row with no separators. The adjacent literals in
// each entry join into one string.
struct TPictureMap {
    const char* Name;
    int Width;
    int Height;
    const char* Rows;
};

// '.' white, '#' black, 'o' white inside an outline, 't' teal, 'f' fuchsia,
// 'g' dark grey.
const TPictureMap pictureMaps[] = {
    {"DBGARROWX", 6, 11,
     "......"
     "#....."
     "##...."
     "###..."
     "####.."
     "#####."
     "####.."
     "###..."
     "##...."
     "#....."
     "......"},
    {"DBEDITX", 6, 11,
     "......"
     "...##."
     "..#.##"
     "..#..#"
     ".#..#."
     ".#..#."
     "#..#.."
     "#.#..."
     "##...."
     "#....."
     "......"},
    {"DBINSERTX", 6, 11,
     "......"
     "......"
     "......"
     "#.#.#."
     ".###.."
     "#####."
     ".###.."
     "#.#.#."
     "......"
     "......"
     "......"},
    {"DBMULTIDOTX", 6, 11,
     "......"
     "......"
     "......"
     "......"
     ".##..."
     "####.."
     "####.."
     ".##..."
     "......"
     "......"
     "......"},
    {"DBMULTIARROWX", 6, 11,
     "......"
     "#....."
     ".#...."
     "#.#..."
     ".#.#.."
     "#.#.#."
     ".#.#.."
     "#.#..."
     ".#...."
     "#....."
     "......"},
    {"DBGARROWXW", 6, 11,
     "tttttt"
     "#ttttt"
     "##tttt"
     "#o#ttt"
     "#oo#tt"
     "#ooo#t"
     "#oo#tt"
     "#o#ttt"
     "##tttt"
     "#ttttt"
     "tttttt"},
    {"DBSMDOWNX", 10, 9,
     "ffffffffff"
     "ffffffffff"
     "gggggggggf"
     "fgggggggff"
     "ffgggggfff"
     "fffgggffff"
     "ffffgfffff"
     "ffffffffff"
     "ffffffffff"},
    {"DBSMUPX", 10, 9,
     "ffffffffff"
     "ffffffffff"
     "ffffgfffff"
     "fffgggffff"
     "ffgggggfff"
     "fgggggggff"
     "gggggggggf"
     "ffffffffff"
     "ffffffffff"},
};

// Any other character, including '.' and 'o', becomes white. Pictures keyed on white therefore
// lose both, while the teal-keyed picture keeps its 'o' pixels opaque.
QRgb MapColor(char c) {
    switch (c) {
    case '#':
        return qRgb(0, 0, 0);
    case 't':
        return qRgb(0, 128, 128);
    case 'f':
        return qRgb(255, 0, 255);
    case 'g':
        return qRgb(128, 128, 128);
    default:
        return qRgb(255, 255, 255);
    }
}

// Resolved through the current application palette.
QRgb ToRgb(ui::TColor color) {
    return ui::ToQColor(color, QGuiApplication::palette()).rgb();
}

// A thick arrow of 32 x 32 pixels, black with a white rim, pointing down
// or to the right; its hot spot is the tip.
QCursor ArrowCursor(bool down, bool mirrored) {
    // The see-through fill leaves everything outside the arrow transparent in the cursor.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The arrow points right with its tip at (24, 16).
    const QPolygon right{{2, 12}, {14, 12}, {14, 6}, {24, 16}, {14, 26}, {14, 20}, {2, 20}};
    QTransform turn;
    // A rotation by 90 degrees plus a shift of 32 maps (x, y) to (32 - y, x), so the tip lands at
    // (16, 24) and the arrow points down.
    if (down)
        turn.translate(32, 0).rotate(90);
    // This replaces the turn rather than adding to it, so a mirrored arrow is never also turned
    // down. x maps to 32 - x, giving a left-pointing arrow with its tip at (8, 16).
    if (mirrored)
        turn = QTransform(-1, 0, 0, 1, 32, 0);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPolygon(turn.map(right));
    painter.end();
    // The hot spot goes through the same transform as the polygon, so it stays on the tip.
    const QPoint tip = turn.map(QPoint(24, 16));
    return QCursor(QPixmap::fromImage(image), tip.x(), tip.y());
}

} // namespace

// The picture is stretched to the list's size without keeping its aspect ratio. Only pixels whose
// RGB exactly equals the transparent colour become fully transparent; alpha is ignored in the
// compare.
void TGridPictureList::Add(const QImage& picture, ui::TColor transparent) {
    QImage added = picture.scaled(width_, height_).convertToFormat(QImage::Format_ARGB32);
    const QRgb see = ToRgb(transparent) & RGB_MASK;
    for (int y = 0; y < added.height(); ++y)
        for (int x = 0; x < added.width(); ++x)
            if ((added.pixel(x, y) & RGB_MASK) == see)
                added.setPixel(x, y, qRgba(0, 0, 0, 0));
    pictures_.append(added);
}

// A linear search by name. An unknown name gives a null image.
QImage GridPictureResource(const char* name) {
    for (const TPictureMap& map : pictureMaps) {
        if (std::strcmp(map.Name, name) != 0)
            continue;
        QImage image(map.Width, map.Height, QImage::Format_RGB32);
        for (int y = 0; y < map.Height; ++y)
            for (int x = 0; x < map.Width; ++x)
                image.setPixel(x, y, MapColor(map.Rows[y * map.Width + x]));
        return image;
    }
    return {};
}

TGridUnitResources* GridUnitResources() {
    return resources.get();
}

void CreateGridUnitResources() {
    // Assigning to the pointer frees any earlier set of resources.
    resources = std::make_unique<TGridUnitResources>();
    resources->SortIndexFont = QFont(QStringLiteral("Arial"));
    // DBSMDOWNX is 9 rows high, so the sort-number font is 8 pixels.
    resources->SortIndexFont.setPixelSize(GridPictureResource("DBSMDOWNX").height() - 1);
    resources->DownCursor = ArrowCursor(true, false);
    resources->RightCursor = ArrowCursor(false, false);
    resources->LeftCursor = ArrowCursor(false, true);
}

void DestroyGridUnitResources() {
    resources.reset();
}

// The Add calls follow TIndicatorPicture. Five white-keyed pictures come first, then the
// teal-keyed filled arrow at index 5, and RecreateSearchIndicator appends index 6. The two sort
// markers follow TSortMarkerPicture: down, then up.
void LoadGridPictures() {
    const QImage arrow = GridPictureResource("DBGARROWX");
    resources->IndicatorImages = std::make_unique<TGridPictureList>(arrow.width(), arrow.height());
    for (const char* name : {"DBGARROWX", "DBEDITX", "DBINSERTX", "DBMULTIDOTX", "DBMULTIARROWX"})
        resources->IndicatorImages->Add(GridPictureResource(name), ui::clWhite);
    resources->IndicatorImages->Add(GridPictureResource("DBGARROWXW"), clTeal);
    RecreateSearchIndicator();
    const QImage marker = GridPictureResource("DBSMDOWNX");
    resources->SortMarkerImages =
        std::make_unique<TGridPictureList>(marker.width(), marker.height());
    resources->SortMarkerImages->Add(marker, ui::clFuchsia);
    resources->SortMarkerImages->Add(GridPictureResource("DBSMUPX"), ui::clFuchsia);
}

// White pixels of the filled arrow take the search colour, and teal stays the transparent key.
void RecreateSearchIndicator() {
    QImage picture = GridPictureResource("DBGARROWXW");
    const ui::TColor background = IncSearchColor == clTeal ? clSearchTeal : IncSearchColor;
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == white)
                picture.setPixel(x, y, ToRgb(background));
    TGridPictureList& indicators = *resources->IndicatorImages;
    // A count of 7 means an earlier search picture is in place. Deleting it before the append
    // keeps the new picture at index ipSearching.
    if (indicators.Count() == 7)
        indicators.Delete(ipSearching);
    indicators.Add(picture, clTeal);
}

} // namespace kx
