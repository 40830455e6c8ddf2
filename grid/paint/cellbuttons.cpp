/*
 * Paints the small buttons and check boxes of cells by copying cached face bitmaps.
 * PaintCellButton is the entry point. It sends check boxes to PaintCheckBox and up-down pairs to
 * PaintUpDown, and copies every other style straight through CopyFace. Each face is described by a
 * TButtonBitmapKey that FaceKey builds from the target rectangle. That key is looked up in the
 * process-wide cache, and on a miss PaintFace draws the face at exactly that size, so the copy
 * never scales. The file also holds the check-box placement, the second-click test and the variant
 * comparison.
 */
#include "grid/paint/cellbuttons.h"

#include "grid/paint/cellbuttonfaces.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// The look flag that ButtonThemesEnabled reads. TButtonBitmapKey has no field for it, so a face
// painted in one look would be found again after the look changes; SetButtonThemesEnabled
// therefore empties the cache.
bool themesEnabled = true;

// A zero-sized key gives a null QImage, which is returned and cached as it is.
QImage PaintFace(const TButtonBitmapKey& key) {
    QImage bitmap(key.Width, key.Height, QImage::Format_RGB32);
    if (bitmap.isNull())
        return bitmap;
    QPainter painter(&bitmap);
    const QPalette palette = QGuiApplication::palette();
    ui::TCanvas canvas(painter, palette, QRegion(0, 0, key.Width, key.Height));
    const ui::TRect whole{0, 0, key.Width, key.Height};
    // CheckState matters only on this branch, and Half only on the other one.
    if (key.Style == cpsCheckboxX)
        DrawCheckBoxFace(canvas, whole, static_cast<TCheckBoxState>(key.CheckState), key.Active,
                         key.Pressed, key.Flat, key.Enabled);
    else
        DrawButtonFace(canvas, whole, key.Style, key.Half, key.Pressed, key.Active, key.Flat,
                       key.Enabled);
    return bitmap;
}

// An empty rectangle returns before the cache is touched, so zero-sized faces reach the cache only
// through direct BitmapFor calls.
void CopyFace(ui::TCanvas& canvas, const ui::TRect& rect, const TButtonBitmapKey& key) {
    if (rect.IsEmpty())
        return;
    canvas.Painter().drawImage(rect.ToQRect(), ButtonsBitmapCache().BitmapFor(key));
}

// Half and CheckState keep their default of 0; the caller sets them afterwards when needed.
TButtonBitmapKey FaceKey(const ui::TRect& rect, TCellButtonPaintStyleX style, bool pressed,
                         bool flat, bool active, bool enabled) {
    TButtonBitmapKey key;
    key.Width = rect.Width();
    key.Height = rect.Height();
    key.Style = style;
    key.Flat = flat;
    key.Pressed = pressed;
    key.Active = active;
    key.Enabled = enabled;
    return key;
}

// A flat check box is painted 1 pixel smaller on each side, and the ring left around it is then
// drawn. For example, a 20x16 rect gives a 16x16 square, a 14x14 face, and a ring on the 16x16
// square that is sunken when active and otherwise framed in parentColor so that it blends in. Any
// pressed part counts as pressed.
void PaintCheckBox(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor parentColor,
                   int pressedPart, bool flat, bool active, bool enabled,
                   TCheckBoxState checkState) {
    ui::TRect square = SquareOf(rect);
    if (flat)
        square = InflatedRect(square, -1);
    TButtonBitmapKey key =
        FaceKey(square, cpsCheckboxX, pressedPart != bppNone, flat, active, enabled);
    key.CheckState = checkState;
    CopyFace(canvas, square, key);
    if (!flat)
        return;
    square = InflatedRect(square, 1);
    if (active)
        canvas.DrawEdge(square, ui::BDR_SUNKENOUTER, ui::BF_RECT);
    else
        FrameRect(canvas, square, parentColor);
}

// Each half gets floor(height/2) rows, and the rows between the halves are filled with
// parentColor. Height 17 with Top 0 gives an upper half of 0..8, a lower half of 9..17, and a
// separator of 8..9. With flatFrame both halves shrink by 1, and the separator widens to cover the
// gap. Height 16 gives halves of 1..7 and 9..15, and a separator of 7..9.
void PaintUpDown(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor parentColor,
                 int pressedPart, bool flat, bool active, bool enabled, bool flatFrame) {
    const int halfHeight = rect.Height() / 2;
    ui::TRect upper{rect.Left, rect.Top, rect.Right, rect.Top + halfHeight};
    ui::TRect lower{rect.Left, rect.Bottom - halfHeight, rect.Right, rect.Bottom};
    if (flatFrame) {
        upper = InflatedRect(upper, -1);
        lower = InflatedRect(lower, -1);
    }
    TButtonBitmapKey upperKey =
        FaceKey(upper, cpsUpDownX, pressedPart == bppButton, flat, active, enabled);
    CopyFace(canvas, upper, upperKey);
    TButtonBitmapKey lowerKey =
        FaceKey(lower, cpsUpDownX, pressedPart == bppLowerHalf, flat, active, enabled);
    // Half = 1 keeps the lower face in its own cache entry, separate from an upper face of equal
    // size and state.
    lowerKey.Half = 1;
    CopyFace(canvas, lower, lowerKey);
    const bool oddHeight = rect.Height() % 2 != 0;
    if (!oddHeight && !flatFrame)
        return;
    const int middle = (rect.Top + rect.Bottom) / 2;
    ui::TRect separator{rect.Left, middle, rect.Right, middle + (oddHeight ? 1 : 0)};
    if (flatFrame) {
        separator.Top -= 1;
        separator.Bottom += 1;
    }
    canvas.SetBrushColor(parentColor);
    canvas.FillRect(separator);
}

} // namespace

bool ButtonThemesEnabled() {
    return themesEnabled;
}

// Setting the same value again keeps the cache.
void SetButtonThemesEnabled(bool enabled) {
    if (themesEnabled == enabled)
        return;
    themesEnabled = enabled;
    ResetButtonBitmaps();
}

// A linear search over every entry. Entries are only dropped by Clear. The sizes are clamped
// before the compare and the store, so all negative sizes share the 0-sized entry.
QImage TButtonsBitmapCache::BitmapFor(TButtonBitmapKey key) {
    key.Width = std::max(key.Width, 0);
    key.Height = std::max(key.Height, 0);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&key](const Entry& entry) { return entry.Key == key; });
    if (found != entries_.end())
        return found->Bitmap;
    entries_.push_back({key, PaintFace(key)});
    return entries_.back().Bitmap;
}

// Created on first use and shared by every caller in the process.
TButtonsBitmapCache& ButtonsBitmapCache() {
    static TButtonsBitmapCache cache;
    return cache;
}

void ResetButtonBitmaps() {
    ButtonsBitmapCache().Clear();
}

// Read from the application style at the first call and kept; a later change of style is not seen.
int SystemCheckWidth() {
    static const int width = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    return width;
}

int SystemCheckHeight() {
    static const int height = QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight);
    return height;
}

// Not cached, unlike FlatEditButtonWidth. A text height of 16 gives 10.67, rounded to 11, which is
// already odd. A height of 15 gives 10, which becomes 11. The scroll-bar cap is applied last, so
// the result is even whenever the cap applies and is even.
int FlatButtonWidth() {
    const int textHeight = QFontMetrics(QGuiApplication::font()).height();
    int width = static_cast<int>(std::nearbyint(textHeight * 2.0 / 3.0));
    if (width % 2 == 0)
        ++width;
    return std::min(width, QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

int FlatEditButtonWidth() {
    static const int width = FlatButtonWidth();
    return width;
}

// Flat buttons are 1.5 times as high as they are wide, rounded to nearest-even: width 11 gives
// 16.5, which rounds to 16. Non-flat buttons are square.
int EditButtonHeightFor(int buttonWidth, bool flat) {
    return flat ? static_cast<int>(std::nearbyint(buttonWidth * 3.0 / 2.0)) : buttonWidth;
}

// Check boxes ignore the look and handle flat themselves. For other styles, flat, inactive and
// classic gives a face 1 pixel inside rect, with a ring in parentColor drawn around it afterwards.
void PaintCellButton(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor parentColor,
                     TCellButtonPaintStyleX style, int pressedPart, bool flat, bool active,
                     bool enabled, TCheckBoxState checkState) {
    if (style == cpsCheckboxX) {
        PaintCheckBox(canvas, rect, parentColor, pressedPart, flat, active, enabled, checkState);
        return;
    }
    const bool flatFrame = flat && !active && !ButtonThemesEnabled();
    const ui::TRect inner = flatFrame ? InflatedRect(rect, -1) : rect;
    if (style == cpsUpDownX)
        PaintUpDown(canvas, inner, parentColor, pressedPart, flat, active, enabled, flatFrame);
    else
        CopyFace(canvas, inner,
                 FaceKey(inner, style, pressedPart != bppNone, flat, active, enabled));
    if (flatFrame)
        FrameRect(canvas, rect, parentColor);
}

// The check size is clipped to the cell. Alignment applies only when the system size is strictly
// smaller than the cell; otherwise, and for unknown alignment values, the box sits at the left or
// top. For a cell 0..40 wide with a 13-pixel check and centre alignment, left = 0 + 20 - 6 = 14,
// so the box spans 14..27.
ui::TRect FitCheckBoxRect(const ui::TRect& cellRect, int horzAlignment, int vertAlignment) {
    const int width = std::min(SystemCheckWidth(), cellRect.Width());
    const int height = std::min(SystemCheckHeight(), cellRect.Height());
    int left = cellRect.Left;
    if (SystemCheckWidth() < cellRect.Width()) {
        if (horzAlignment == 1)
            left = cellRect.Right - width;
        else if (horzAlignment == 2)
            left = cellRect.Left + cellRect.Width() / 2 - width / 2;
    }
    int top = cellRect.Top;
    if (SystemCheckHeight() < cellRect.Height()) {
        if (vertAlignment == 1)
            top = cellRect.Top + cellRect.Height() / 2 - height / 2;
        else if (vertAlignment == 2)
            top = cellRect.Bottom - height;
    }
    return {left, top, left + width, top + height};
}

// All three limits are inclusive. Distance is checked per axis, so the allowed area is a square,
// not a circle.
bool IsSecondClick(QPoint previousPoint, QPoint newPoint, qint64 elapsedMs) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const int distance = hints->mouseDoubleClickDistance();
    return elapsedMs <= hints->mouseDoubleClickInterval() &&
           std::abs(newPoint.x() - previousPoint.x()) <= distance &&
           std::abs(newPoint.y() - previousPoint.y()) <= distance;
}

// A list never matches a non-list. Two lists must have the same size, must not be empty, and must
// compare equal element by element through QVariant's ==. Two non-lists match only if both or
// neither are valid and == holds.
bool VariantsMatch(const QVariant& a, const QVariant& b) {
    const QMetaType listType = QMetaType::fromType<QVariantList>();
    const bool aIsList = a.metaType() == listType;
    const bool bIsList = b.metaType() == listType;
    if (aIsList != bIsList)
        return false;
    if (aIsList) {
        const QVariantList first = a.toList();
        const QVariantList second = b.toList();
        return !first.isEmpty() && first.size() == second.size() &&
               std::equal(first.begin(), first.end(), second.begin());
    }
    if (a.isValid() != b.isValid())
        return false;
    return a == b;
}

} // namespace kx
