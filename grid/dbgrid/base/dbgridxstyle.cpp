/*
 * A style that several grids share: grids register, the style keeps plain pointers to them, and on
 * destruction it calls DropStyle on each one still registered. It reads the display's colour depth
 * at start and again on application palette changes. The highlight methods pick a cell's
 * background and font colours from focus, selection and grid options; on a display with more
 * colours they blend the background with a system colour instead of filling it flat. The default
 * instance exists only between CreateDefaultGridStyle and DestroyDefaultGridStyle.
 */
#include "grid/dbgrid/base/dbgridxstyle.h"

#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kx {

namespace {

// Owns the default style; only CreateDefaultGridStyle fills it.
std::unique_ptr<TDBGridXStyle> defaultStyle;

// Moves halfway toward glass, then 60% of the way toward 225; ungray then pushes a quarter of the
// distance away from 122. Example: color 0, glass 255 gives 127.5, then 186, then with ungray 202.
// The result is clamped to 0..255.
int BlendComponent(int color, int glass, bool ungray) {
    double x = color + (glass - color) * 0.5;
    x += (225 - x) * 0.6;
    if (ungray)
        x -= (122 - x) * 0.25;
    return std::clamp(static_cast<int>(std::nearbyint(x)), 0, 255);
}

} // namespace

// The filter sits on the application so its palette changes reach eventFilter; without an
// application the depth is read only once.
TDBGridXStyle::TDBGridXStyle(QObject* parent) : QObject(parent) {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    ReadDisplayColors();
}

// Each grid is removed before DropStyle runs, so a DropStyle that unregisters finds nothing left
// to erase and the loop never meets it again.
TDBGridXStyle::~TDBGridXStyle() {
    while (!grids_.empty()) {
        TDBGridXStyleUser* grid = grids_.back();
        grids_.pop_back();
        grid->DropStyle();
    }
}

// A second registration is ignored, so each grid is dropped once.
void TDBGridXStyle::RegisterGrid(TDBGridXStyleUser* grid) {
    if (!HasGrid(grid))
        grids_.push_back(grid);
}

void TDBGridXStyle::UnregisterGrid(TDBGridXStyleUser* grid) {
    std::erase(grids_, grid);
}

bool TDBGridXStyle::HasGrid(const TDBGridXStyleUser* grid) const {
    return std::find(grids_.begin(), grids_.end(), grid) != grids_.end();
}

// A missing primary screen counts as 32 bits. Depth above 8 gives -1; depth 8 gives 256, depth 4
// gives 16.
void TDBGridXStyle::ReadDisplayColors() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 32;
    displayColors_ = depth > 8 ? -1 : 1 << depth;
}

// Errors while rereading are handled here so they do not leave Qt's event dispatch; the event
// still goes on to the base filter.
bool TDBGridXStyle::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange) {
        try {
            ReadDisplayColors();
        } catch (...) {
            ui::HandleCurrentException();
        }
    }
    return QObject::eventFilter(watched, event);
}

// System colours are turned into RGB through the palette first; each byte is blended on its own
// and reassembled in the same order.
ui::TColor TDBGridXStyle::BlendColor(ui::TColor color, ui::TColor glass, bool ungray,
                                     const QPalette& palette) {
    const ui::TColor c = ui::ColorToRGB(color, palette);
    const ui::TColor g = ui::ColorToRGB(glass, palette);
    auto component = [&](int shift) {
        return BlendComponent(static_cast<int>((c >> shift) & 0xFF),
                              static_cast<int>((g >> shift) & 0xFF), ungray);
    };
    return ui::RGBColor(component(0), component(8), component(16));
}

// dghRowHighlight turns the current row's other cells into focus-highlighted selected ones when
// nothing is selected. Cells in the selection always highlight; others need dgAlwaysShowSelection
// or the focus highlight, and while UpdateHeld only row select shows. On false the colours are
// left untouched.
bool TDBGridXStyle::DataCellHighlight(const TDataCellHighlightQuery& cell, TCellColors& colors,
                                      const QPalette& palette) const {
    bool focusHighlight = cell.Focused && (cell.OptionsX & dghHighlightFocus);
    bool selected = cell.Selected;
    if ((cell.OptionsX & dghRowHighlight) && cell.CurrentRow && cell.SelectionEmpty &&
        !cell.CurrentColumn) {
        focusHighlight = true;
        selected = true;
    }
    const bool rowSelect = cell.Options & dgRowSelect;
    const bool alwaysShow = cell.Options & dgAlwaysShowSelection;
    bool highlighted = cell.InSelection;
    if (!highlighted) {
        highlighted =
            (selected || (cell.CurrentRow && rowSelect)) && (alwaysShow || focusHighlight);
        if (cell.UpdateHeld)
            highlighted = highlighted && rowSelect;
    }
    if (!highlighted)
        return false;

    const bool currentCell = cell.CurrentRow && (cell.CurrentColumn || rowSelect);
    // In an unfocused grid the current cell takes the caption colours, and the other cells are
    // dimmed toward the button shadow or, with few colours, filled with the button face.
    if (!cell.Focused) {
        if (currentCell && (focusHighlight || alwaysShow)) {
            colors.Background = ui::clActiveCaption;
            colors.FontColor = ui::clHighlightText;
        } else if (RichColorDisplay()) {
            colors.Background = BlendColor(colors.Background, ui::clBtnShadow, false, palette);
        } else {
            colors.Background = ui::clBtnFace;
        }
    } else if (luminateSelection_ && RichColorDisplay()) {
        if (currentCell) {
            colors.Background = ui::clHighlight;
            colors.FontColor = ui::clHighlightText;
        } else {
            colors.Background = BlendColor(colors.Background, ui::clHighlight, true, palette);
        }
    } else {
        colors.Background = ui::clHighlight;
        colors.FontColor = ui::clHighlightText;
    }
    return true;
}

// Unselected cells keep their colours. The kind and sub-kind pairs tested first get dark gray with
// white text whether focused or not.
bool TDBGridXStyle::AreaCellHighlight(bool focused, bool selected, int areaKind, int areaSubKind,
                                      TCellColors& colors, const QPalette& palette) const {
    if (!selected)
        return false;
    if ((areaKind == 0 && areaSubKind != 3) ||
        (areaKind == 1 && (areaSubKind == 0 || areaSubKind == 1))) {
        colors.Background = ui::RGBColor(64, 64, 64);
        colors.FontColor = ui::clWhite;
    } else if (focused) {
        if (luminateSelection_ && RichColorDisplay()) {
            colors.Background = BlendColor(colors.Background, ui::clHighlight, true, palette);
        } else {
            colors.Background = ui::clHighlight;
            colors.FontColor = ui::clHighlightText;
        }
    } else if (RichColorDisplay()) {
        colors.Background = BlendColor(colors.Background, ui::clBtnShadow, false, palette);
    } else {
        colors.Background = ui::clBtnFace;
    }
    return true;
}

// Null before CreateDefaultGridStyle and after DestroyDefaultGridStyle.
TDBGridXStyle* DefaultGridStyle() {
    return defaultStyle.get();
}

// A repeated call keeps the first instance.
void CreateDefaultGridStyle() {
    if (!defaultStyle)
        defaultStyle = std::make_unique<TDBGridXStyle>();
}

void DestroyDefaultGridStyle() {
    // reset() empties the pointer before the style's destructor runs, so
    // DefaultGridStyle() already answers none while the grids drop it.
    defaultStyle.reset();
}

} // namespace kx
