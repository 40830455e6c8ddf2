/*
 * Paints the faces of in-cell buttons: drop-down, ellipsis, up/down, plus, minus and check box.
 * When button themes are on it uses the application's QStyle; otherwise it builds classic faces
 * from filled rectangles and 3-D edges. DrawButtonFace and DrawCheckBoxFace pick the themed,
 * classic or flat path; the per-style helpers then draw the body first and the glyph on top.
 * Glyphs are made of one-pixel strips through FillBox, and PaintGlyph embosses them when disabled.
 */
#include "grid/paint/cellbuttonfaces.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace kx {

namespace {

enum class TArrow { Up, Down };

// What the classic frame control draws around an arrow.
struct TFrameState {
    bool Pushed = false;
    bool Flat = false;
    bool Inactive = false;
};

void FillBox(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor color) {
    // This leaves the canvas brush set to color for whatever is drawn after it.
    canvas.SetBrushColor(color);
    canvas.FillRect(rect);
}

// Paints in the glyph colour, or embossed when disabled: a highlight copy
// one pixel right and down, then the shadow in place.
template <typename Paint> void PaintGlyph(bool enabled, Paint paint) {
    if (enabled) {
        paint(0, ui::clBtnText);
        return;
    }
    paint(1, ui::clBtnHighlight);
    paint(0, ui::clBtnShadow);
}

void DrawArrow(ui::TCanvas& canvas, const ui::TRect& rect, TArrow arrow, int offset, bool enabled) {
    // rows is a quarter of the shorter side, at least 1. Example: a 16x20 rect gives 4 rows; for
    // Down, halfWidth runs 3, 2, 1, 0, so the strips are 7, 5, 3 and 1 pixels wide, a triangle
    // pointing down. Up runs them in reverse.
    const int rows = std::max(1, std::min(rect.Width(), rect.Height()) / 4);
    // offset moves the whole arrow one pixel right and down when the button is pushed.
    const int centreX = rect.Left + rect.Width() / 2 + offset;
    const int top = rect.Top + (rect.Height() - rows) / 2 + offset;
    PaintGlyph(enabled, [&](int shift, ui::TColor color) {
        for (int i = 0; i < rows; ++i) {
            const int halfWidth = arrow == TArrow::Down ? rows - 1 - i : i;
            const int y = top + i + shift;
            FillBox(canvas,
                    {centreX - halfWidth + shift, y, centreX + halfWidth + 1 + shift, y + 1},
                    color);
        }
    });
}

void DrawClassicScrollButton(ui::TCanvas& canvas, const ui::TRect& rect, TArrow arrow,
                             TFrameState state) {
    FillBox(canvas, rect, ui::clBtnFace);
    // Flat or pushed buttons get a one-pixel shadow frame instead of the raised double edge.
    if (state.Flat || state.Pushed)
        FrameRect(canvas, rect, ui::clBtnShadow);
    else
        canvas.DrawEdge(rect, ui::BDR_RAISEDOUTER | ui::BDR_RAISEDINNER, ui::BF_RECT);
    // An inactive button's arrow is painted embossed.
    DrawArrow(canvas, rect, arrow, state.Pushed ? 1 : 0, !state.Inactive);
}

QStyle::State ThemedState(bool pressed, bool active, bool enabled) {
    // A disabled state drops State_Enabled entirely; pressed wins over hover, and MouseOver is
    // added only when active and not pressed.
    if (!enabled)
        return QStyle::State_None;
    if (pressed)
        return QStyle::State_Enabled | QStyle::State_Sunken;
    if (active)
        return QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Raised;
    return QStyle::State_Enabled | QStyle::State_Raised;
}

void DrawThemedPrimitive(ui::TCanvas& canvas, QStyle::PrimitiveElement element,
                         const ui::TRect& rect, QStyle::State state) {
    // Check boxes are drawn only for button options.
    QStyleOptionButton option;
    option.rect = rect.ToQRect();
    // The palette comes from the canvas, so the style paints with the canvas's colours.
    option.palette = canvas.Palette();
    option.state = state;
    QApplication::style()->drawPrimitive(element, &option, &canvas.Painter());
}

void DrawThemedButton(ui::TCanvas& canvas, const ui::TRect& rect, bool toolButton,
                      QStyle::State state) {
    // The face colour is filled first, under whatever the style panel leaves unpainted.
    FillBox(canvas, rect, ui::clBtnFace);
    DrawThemedPrimitive(canvas,
                        toolButton ? QStyle::PE_PanelButtonTool : QStyle::PE_PanelButtonCommand,
                        rect, state);
}

void DrawDropDownFace(ui::TCanvas& canvas, const ui::TRect& rect, bool pressed, bool active,
                      bool flat, bool enabled) {
    if (!ButtonThemesEnabled()) {
        DrawClassicScrollButton(canvas, rect, TArrow::Down, {pressed, flat, !enabled});
        return;
    }
    const QStyle::State state = ThemedState(pressed, active, enabled);
    // A flat drop-down is drawn as a tool-button panel, any other as a command-button panel.
    DrawThemedButton(canvas, rect, flat, state);
    // The arrow indicator is inset 2 px and shares the button's state.
    DrawThemedPrimitive(canvas, QStyle::PE_IndicatorArrowDown, InflatedRect(rect, -2), state);
}

void DrawUpDownFace(ui::TCanvas& canvas, const ui::TRect& rect, int half, bool pressed, bool active,
                    bool flat, bool enabled) {
    // half 0 is the upper, up-arrow button; any other value gives the lower, down-arrow one.
    const TArrow arrow = half == 0 ? TArrow::Up : TArrow::Down;
    if (!ButtonThemesEnabled()) {
        DrawClassicScrollButton(canvas, rect, arrow, {pressed, flat, !enabled});
        return;
    }
    const QStyle::State state = ThemedState(pressed, active, enabled);
    DrawThemedButton(canvas, rect, flat, state);
    // Spin indicators are inset only 1 px, leaving more room in the narrow halves.
    DrawThemedPrimitive(
        canvas, arrow == TArrow::Up ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown,
        InflatedRect(rect, -1), state);
}

// The button body of ellipsis, plus and minus faces; returns the area left
// for the sign.
ui::TRect DrawSignButton(ui::TCanvas& canvas, const ui::TRect& rect, bool pressed, bool active,
                         bool flat, bool enabled) {
    if (ButtonThemesEnabled()) {
        DrawThemedButton(canvas, rect, flat, ThemedState(pressed, active, enabled));
        // A themed flat button leaves a 1 px margin for the sign, a raised one 2 px.
        return InflatedRect(rect, flat ? -1 : -2);
    }
    FillBox(canvas, rect, ui::clBtnFace);
    // A classic flat button gets no edge, only the face colour.
    if (flat)
        return InflatedRect(rect, -1);
    const unsigned edge = pressed ? ui::BDR_SUNKENOUTER | ui::BDR_SUNKENINNER
                                  : ui::BDR_RAISEDOUTER | ui::BDR_RAISEDINNER;
    canvas.DrawEdge(rect, edge, ui::BF_RECT);
    return InflatedRect(rect, -2);
}

void DrawEllipsisFace(ui::TCanvas& canvas, const ui::TRect& rect, bool pressed, bool active,
                      bool flat, bool enabled) {
    const ui::TRect area = DrawSignButton(canvas, rect, pressed, active, flat, enabled);
    // Dots are 2 px when the area is wider than 7 and spaced 1 px below a width of 12. Example:
    // width 14 gives size 2 and gap 2, so left is Left + 6 and the dots cover columns 2–4, 6–8 and
    // 10–12, centred on 7.
    const int size = area.Width() > 7 ? 2 : 1;
    const int gap = area.Width() < 12 ? 1 : 2;
    const int p = pressed ? 1 : 0;
    const int left = area.Left + area.Width() / 2 - size / 2 + p;
    const int top = area.Top + area.Height() / 2 - size / 2 + p;
    PaintGlyph(enabled, [&](int shift, ui::TColor color) {
        for (int dot = -1; dot <= 1; ++dot) {
            const int x = left + dot * (gap + size) + shift;
            FillBox(canvas, {x, top + shift, x + size, top + shift + size}, color);
        }
    });
}

void DrawPlusMinusFace(ui::TCanvas& canvas, const ui::TRect& rect, bool isPlus, bool pressed,
                       bool active, bool flat, bool enabled) {
    const ui::TRect area = DrawSignButton(canvas, rect, pressed, active, flat, enabled);
    // The bar length is about 4/7 of the shorter side and its thickness a third of that. Example:
    // a 14x14 area gives length 8 and thickness 2, with no parity change.
    const int m = std::min(area.Width(), area.Height());
    int length = std::max(1, m * 4 / 7);
    const int thickness = std::max(1, length / 3);
    // Giving length the parity of m makes the margins left and right of the bar equal on the
    // shorter side.
    if (length % 2 != m % 2)
        length += flat ? -1 : 1;
    // For plus, length and thickness of equal parity put the vertical bar at equal distances from
    // both ends of the horizontal one. This rule runs last, so it wins over the one above.
    if (isPlus && length % 2 != thickness % 2)
        length += m < 12 ? 1 : -1;
    const int p = pressed ? 1 : 0;
    const int left = area.Left + (area.Width() - length) / 2 + p;
    const int top = area.Top + (area.Height() - thickness) / 2 + p;
    // In the 14x14 example stem is 3: the horizontal bar spans x 3–11, y 6–8, and the vertical one
    // x 6–8, y 3–11.
    const int stem = length / 2 - thickness / 2;
    PaintGlyph(enabled, [&](int shift, ui::TColor color) {
        FillBox(canvas, {left + shift, top + shift, left + length + shift, top + thickness + shift},
                color);
        if (isPlus)
            FillBox(canvas,
                    {left + stem + shift, top - stem + shift, left + stem + thickness + shift,
                     top - stem + length + shift},
                    color);
    });
}

void DrawStyleFace(ui::TCanvas& canvas, const ui::TRect& rect, TCellButtonPaintStyleX style,
                   int half, bool pressed, bool active, bool flat, bool enabled) {
    switch (style) {
    case cpsDropDownX:
        DrawDropDownFace(canvas, rect, pressed, active, flat, enabled);
        break;
    case cpsEllipsisX:
        DrawEllipsisFace(canvas, rect, pressed, active, flat, enabled);
        break;
    case cpsUpDownX:
        DrawUpDownFace(canvas, rect, half, pressed, active, flat, enabled);
        break;
    case cpsPlusX:
    case cpsMinusX:
        DrawPlusMinusFace(canvas, rect, style == cpsPlusX, pressed, active, flat, enabled);
        break;
    // Nothing is drawn for the check-box style on this path; DrawCheckBoxFace paints check boxes.
    case cpsCheckboxX:
        break;
    }
}

void DrawCheckMark(ui::TCanvas& canvas, const ui::TRect& box, ui::TColor color) {
    // A tick seven pixels wide and five high, three pixels thick.
    static constexpr int rise[] = {2, 3, 4, 3, 2, 1, 0};
    // The tick is centred in a 7-pixel square within box.
    const int left = box.Left + (box.Width() - 7) / 2;
    const int top = box.Top + (box.Height() - 7) / 2;
    for (int i = 0; i < 7; ++i)
        FillBox(canvas, {left + i, top + rise[i], left + i + 1, top + rise[i] + 3}, color);
}

void DrawClassicCheckBox(ui::TCanvas& canvas, const ui::TRect& square, TCheckBoxState state,
                         bool pressed, bool enabled) {
    // Pressed, disabled or grayed boxes get the button-face background instead of the window
    // colour.
    const bool dimmed = pressed || !enabled || state == cbGrayed;
    FillBox(canvas, square, dimmed ? ui::clBtnFace : ui::clWindow);
    canvas.DrawEdge(square, ui::BDR_SUNKENOUTER | ui::BDR_SUNKENINNER, ui::BF_RECT);
    if (state == cbUnchecked)
        return;
    // A grayed or disabled mark uses the shadow colour.
    const ui::TColor mark = state == cbGrayed || !enabled ? ui::clBtnShadow : ui::clWindowText;
    // The mark sits inside the box's 2 px sunken edge.
    DrawCheckMark(canvas, InflatedRect(square, -2), mark);
}

} // namespace

void FrameRect(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor color) {
    // An empty rect draws nothing; otherwise four one-pixel strips are drawn, overlapping at the
    // corners.
    if (rect.IsEmpty())
        return;
    FillBox(canvas, {rect.Left, rect.Top, rect.Right, rect.Top + 1}, color);
    FillBox(canvas, {rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, color);
    FillBox(canvas, {rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, color);
    FillBox(canvas, {rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, color);
}

ui::TRect InflatedRect(const ui::TRect& rect, int by) {
    // A negative by shrinks the rect: {0,0,10,10} by -2 gives {2,2,8,8}.
    return {rect.Left - by, rect.Top - by, rect.Right + by, rect.Bottom + by};
}

ui::TRect SquareOf(const ui::TRect& rect) {
    ui::TRect square = rect;
    // The longer side is cut to the shorter, with the odd pixel taken from the right or bottom.
    // Example: 20x15 gives cut 5, Left += 2 and Right -= 3, for a 15x15 square.
    const int cut = rect.Width() - rect.Height();
    if (cut > 0) {
        square.Left += cut / 2;
        square.Right -= cut - cut / 2;
    } else if (cut < 0) {
        square.Top += -cut / 2;
        square.Bottom -= -cut - -cut / 2;
    }
    return square;
}

void DrawButtonFace(ui::TCanvas& canvas, const ui::TRect& rect, TCellButtonPaintStyleX style,
                    int half, bool pressed, bool active, bool flat, bool enabled) {
    // Only classic flat buttons take the special paths below.
    if (ButtonThemesEnabled() || !flat) {
        DrawStyleFace(canvas, rect, style, half, pressed, active, flat, enabled);
        return;
    }
    if (!active) {
        // The bitmap's edges cut the 3-D border off.
        DrawStyleFace(canvas, InflatedRect(rect, 2), style, half, pressed, active, flat, enabled);
        return;
    }
    const ui::TClip saved = canvas.Clip();
    // The face is drawn 1 px larger but clipped to 1 px inside rect, so its own outer border is
    // cut away. The clip is then restored, and a thin edge is drawn on rect: sunken when pressed,
    // raised otherwise.
    canvas.IntersectClipRect(InflatedRect(rect, -1));
    DrawStyleFace(canvas, InflatedRect(rect, 1), style, half, pressed, active, flat, enabled);
    canvas.SetClip(saved);
    canvas.DrawEdge(rect, pressed ? ui::BDR_SUNKENOUTER : ui::BDR_RAISEDINNER, ui::BF_RECT);
}

void DrawCheckBoxFace(ui::TCanvas& canvas, const ui::TRect& rect, TCheckBoxState state, bool active,
                      bool pressed, bool flat, bool enabled) {
    const ui::TRect square = SquareOf(rect);
    if (ButtonThemesEnabled()) {
        // pressed, active and flat do not affect the themed check box; only enabled and the check
        // state reach the style.
        QStyle::State themed = enabled ? QStyle::State_Enabled : QStyle::State_None;
        themed |= state == cbChecked  ? QStyle::State_On
                  : state == cbGrayed ? QStyle::State_NoChange
                                      : QStyle::State_Off;
        // The whole cell is filled with the window colour, not only the square.
        FillBox(canvas, rect, ui::clWindow);
        DrawThemedPrimitive(canvas, QStyle::PE_IndicatorCheckBox, square, themed);
        return;
    }
    if (!flat) {
        DrawClassicCheckBox(canvas, square, state, pressed, enabled);
        return;
    }
    const ui::TClip saved = canvas.Clip();
    // This is the same clip trick as a flat button: the outer ring of the sunken edge is clipped
    // off. A single frame then goes on the square, in face colour when active and shadow colour
    // otherwise.
    canvas.IntersectClipRect(InflatedRect(square, -1));
    DrawClassicCheckBox(canvas, InflatedRect(square, 1), state, pressed, enabled);
    canvas.SetClip(saved);
    FrameRect(canvas, square, active ? ui::clBtnFace : ui::clBtnShadow);
}

} // namespace kx
