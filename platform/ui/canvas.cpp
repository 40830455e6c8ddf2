/*
 * TCanvas keeps its own brush, pen, font and clip state and hands it to the QPainter only when
 * something is drawn. Fills and axis-aligned lines go through fillRect, so the pixels they cover
 * are exact. Text calls give the painter the canvas's font only when it differs. The visible_
 * region follows the paint region cut by the clip, which lets RectVisible skip work; it stays
 * correct only while clipping goes through SetClip and IntersectClipRect rather than straight
 * through the painter.
 */
#include "platform/ui/canvas.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace kx::ui {
namespace {

// The colour of the left and top sides, then the colour of the right and bottom sides.
struct EdgeColors {
    TColor topLeft;
    TColor bottomRight;
};

// Draws one-pixel lines with the brush and leaves the brush changed, so the caller restores it.
// Right and bottom are drawn last and take the corner pixels they share with top and left.
void DrawBorder(TCanvas& canvas, const TRect& r, EdgeColors colors, unsigned sides) {
    if (r.IsEmpty())
        return;
    if (sides & BF_LEFT) {
        canvas.SetBrushColor(colors.topLeft);
        canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
    }
    if (sides & BF_TOP) {
        canvas.SetBrushColor(colors.topLeft);
        canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
    }
    if (sides & BF_RIGHT) {
        canvas.SetBrushColor(colors.bottomRight);
        canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
    }
    if (sides & BF_BOTTOM) {
        canvas.SetBrushColor(colors.bottomRight);
        canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    }
}

// The area an axis-aligned segment covers: its start pixel up to, but not
// including, its end pixel, as wide as the pen around the line.
QRect SegmentArea(QPoint from, QPoint to, int width) {
    // The pen is centred on the line: width 3 gives back 1 and covers x-1..x+1, and width 2 gives
    // back 1 and covers x-1..x.
    const int back = width / 2;
    if (from.x() == to.x()) {
        // A segment from y=10 up to y=5 gives top 6 and bottom 11: rows 6..10, with the start
        // pixel kept and the end pixel left out.
        const int top = from.y() <= to.y() ? from.y() : to.y() + 1;
        const int bottom = from.y() <= to.y() ? to.y() : from.y() + 1;
        return QRect(from.x() - back, top, width, bottom - top);
    }
    const int left = from.x() <= to.x() ? from.x() : to.x() + 1;
    const int right = from.x() <= to.x() ? to.x() : from.x() + 1;
    return QRect(left, from.y() - back, right - left, width);
}

// DT_CENTER wins over DT_RIGHT, and vertical centring or bottom alignment applies only with
// DT_SINGLELINE; every other case is top-aligned.
Qt::Alignment TextAlignment(unsigned format) {
    Qt::Alignment align = Qt::AlignLeft;
    if (format & DT_CENTER)
        align = Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        align = Qt::AlignRight;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        return align | Qt::AlignVCenter;
    if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        return align | Qt::AlignBottom;
    return align | Qt::AlignTop;
}

} // namespace

TCanvas::TCanvas(QPainter& painter, const QPalette& palette, const QRegion& paintRegion)
    : painter_(painter), palette_(palette), paintRegion_(paintRegion), visible_(paintRegion),
      font_(painter.font()), metrics_(font_) {}

void TCanvas::FillRect(const TRect& rect) {
    if (!rect.IsEmpty())
        painter_.fillRect(rect.ToQRect(), ToQColor(brushColor_, palette_));
}

void TCanvas::LineTo(int x, int y) {
    // The pen moves to the end point, so chained LineTo calls join without drawing the shared
    // pixel twice.
    LineSegment(penPos_, QPoint(x, y));
    penPos_ = QPoint(x, y);
}

void TCanvas::Polyline(const QPoint* points, int count) {
    // A count of 0 or 1 draws nothing, though a count of 1 still moves the pen.
    for (int i = 1; i < count; ++i)
        LineSegment(points[i - 1], points[i]);
    if (count > 0)
        penPos_ = points[count - 1];
}

void TCanvas::PolyPolyline(const QPoint* points, const int* counts, int lineCount) {
    for (int line = 0; line < lineCount; ++line) {
        // Points is one flat array: each line takes the next counts[line] entries.
        Polyline(points, counts[line]);
        points += counts[line];
    }
}

void TCanvas::LineSegment(QPoint from, QPoint to) {
    if (from == to)
        return;
    // A width of zero or less draws one pixel wide.
    const int width = std::max(penWidth_, 1);
    if (from.x() == to.x() || from.y() == to.y()) {
        const TRect area = TRect::FromQRect(SegmentArea(from, to, width));
        // A dotted one-pixel line fills every other pixel with Dense4Pattern.
        if (penStyle_ == TPenStyle::psDot && width == 1) {
            painter_.fillRect(area.ToQRect(),
                              QBrush(ToQColor(penColor_, palette_), Qt::Dense4Pattern));
            return;
        }
        painter_.fillRect(area.ToQRect(), ToQColor(penColor_, palette_));
        return;
    }
    // Only diagonal lines use a QPen, which stays set on the painter afterwards.
    QPen pen(ToQColor(penColor_, palette_), width,
             penStyle_ == TPenStyle::psDot && width == 1 ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap,
             Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.drawLine(from, to);
}

void TCanvas::SetFont(const QFont& font) {
    // An equal font keeps the metrics already built.
    if (font_ == font)
        return;
    font_ = font;
    metrics_ = QFontMetrics(font_);
}

int TCanvas::TextWidth(const QString& text) const {
    return metrics_.horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString& text) const {
    // Every text gets the font's full line height, whatever its characters.
    Q_UNUSED(text);
    return metrics_.height();
}

void TCanvas::ApplyFont() {
    if (painter_.font() != font_)
        painter_.setFont(font_);
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    ApplyFont();
    painter_.setPen(ToQColor(fontColor_, palette_));
    // QPainter places text by its baseline, so the ascent moves the top of the cell to y.
    painter_.drawText(x, y + metrics_.ascent(), text);
}

void TCanvas::GlyphsOut(int x, int y, const QGlyphRun& glyphs) {
    // The glyph run carries its own raw font, so no font is applied; the ascent still comes from
    // the canvas's font, so the glyphs should match it.
    painter_.setPen(ToQColor(fontColor_, palette_));
    painter_.drawGlyphRun(QPointF(x, y + metrics_.ascent()), glyphs);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const QString& text) {
    FillRect(rect);
    if (rect.IsEmpty())
        return;
    // A text that fits, such as a width of 50 and height 16 at (2,2) in (0,0,100,20), is drawn
    // without saving and changing the clip.
    const bool inside = x >= rect.Left && y >= rect.Top && y + metrics_.height() <= rect.Bottom &&
                        x + metrics_.horizontalAdvance(text) <= rect.Right;
    TextInRect(rect, x, y, text, inside);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const QString& text, int textWidth) {
    FillRect(rect);
    if (rect.IsEmpty())
        return;
    const bool inside = x >= rect.Left && y >= rect.Top && y + metrics_.height() <= rect.Bottom &&
                        x + textWidth <= rect.Right;
    TextInRect(rect, x, y, text, inside);
}

void TCanvas::TextInRect(const TRect& rect, int x, int y, const QString& text, bool inside) {
    if (inside) {
        TextOut(x, y, text);
        return;
    }
    // Restoring through SetClip also puts visible_ back.
    const TClip saved = Clip();
    IntersectClipRect(rect);
    TextOut(x, y, text);
    SetClip(saved);
}

int TCanvas::DrawText(const QString& text, TRect& rect, unsigned format) {
    int flags = int(TextAlignment(format));
    flags |= (format & DT_SINGLELINE) ? Qt::TextSingleLine : 0;
    flags |= (format & DT_WORDBREAK) && !(format & DT_SINGLELINE) ? Qt::TextWordWrap : 0;
    // Without DT_NOPREFIX, '&' marks a mnemonic and is not drawn.
    flags |= (format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    QString shown = text;
    if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT))
        shown = metrics_.elidedText(text, Qt::ElideRight, rect.Width(), flags);
    if (format & DT_CALCRECT) {
        // With DT_WORDBREAK the text wraps at the rectangle's width, at least 1; otherwise 1<<20
        // leaves a single line. Vertical alignment is removed so the bounds start at rect.Top.
        const int width = (format & DT_WORDBREAK) ? std::max(rect.Width(), 1) : 1 << 20;
        const QRect bounds = metrics_.boundingRect(QRect(rect.Left, rect.Top, width, 1 << 20),
                                                   flags & ~int(Qt::AlignVertical_Mask), shown);
        rect.Right = rect.Left + bounds.width();
        rect.Bottom = rect.Top + bounds.height();
        return bounds.height();
    }
    ApplyFont();
    painter_.setPen(ToQColor(fontColor_, palette_));
    // Without DT_NOCLIP, Qt cuts the text at the rectangle.
    flags |= (format & DT_NOCLIP) ? Qt::TextDontClip : 0;
    QRect bounds;
    painter_.drawText(rect.ToQRect(), flags, shown, &bounds);
    return bounds.height();
}

void TCanvas::DrawEdge(const TRect& rect, unsigned edge, unsigned sides) {
    const TColor saved = brushColor_;
    TRect r = rect;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        // When both outer bits are set, raised wins; the same holds for the inner bits.
        const EdgeColors outer = (edge & BDR_RAISEDOUTER) ? EdgeColors{cl3DLight, cl3DDkShadow}
                                                          : EdgeColors{clBtnShadow, clBtnHighlight};
        DrawBorder(*this, r, outer, sides);
        // The inner ring sits one pixel inside on each drawn side, for example (1,1,9,9) inside
        // (0,0,10,10) with BF_RECT.
        r = {r.Left + ((sides & BF_LEFT) ? 1 : 0), r.Top + ((sides & BF_TOP) ? 1 : 0),
             r.Right - ((sides & BF_RIGHT) ? 1 : 0), r.Bottom - ((sides & BF_BOTTOM) ? 1 : 0)};
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        const EdgeColors inner = (edge & BDR_RAISEDINNER) ? EdgeColors{clBtnHighlight, clBtnShadow}
                                                          : EdgeColors{cl3DDkShadow, cl3DLight};
        DrawBorder(*this, r, inner, sides);
    }
    // DrawBorder changed the brush, and this puts the caller's colour back.
    brushColor_ = saved;
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    if (rect.IsEmpty())
        return;
    // The four bands never overlap, so each pixel is XORed once. A height of 1 draws only the top
    // band, and a height of 2 draws top and bottom with no sides.
    InvertBand({rect.Left, rect.Top, rect.Right, rect.Top + 1}, true);
    if (rect.Height() > 1)
        InvertBand({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, true);
    if (rect.Height() > 2) {
        InvertBand({rect.Left, rect.Top + 1, rect.Left + 1, rect.Bottom - 1}, true);
        if (rect.Width() > 1)
            InvertBand({rect.Right - 1, rect.Top + 1, rect.Right, rect.Bottom - 1}, true);
    }
}

void TCanvas::InvertBand(const TRect& band, bool dotted) {
    if (band.IsEmpty())
        return;
    const QPainter::CompositionMode mode = painter_.compositionMode();
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // A fixed brush origin keeps the dots on the same pixels, so a second call undoes the first.
    painter_.setBrushOrigin(0, 0);
    painter_.fillRect(band.ToQRect(), dotted ? QBrush(Qt::white, Qt::Dense4Pattern)
                                             : QBrush(Qt::white, Qt::SolidPattern));
    painter_.setCompositionMode(mode);
}

// This tests visible_, not the painter's clip.
bool TCanvas::RectVisible(const TRect& rect) const {
    return !rect.IsEmpty() && visible_.intersects(rect.ToQRect());
}

TClip TCanvas::Clip() const {
    return {painter_.hasClipping(), painter_.hasClipping() ? painter_.clipRegion() : QRegion()};
}

void TCanvas::SetClip(const TClip& clip) {
    // visible_ must follow every clip change, or RectVisible answers wrongly.
    if (clip.Active) {
        painter_.setClipRegion(clip.Region);
        visible_ = paintRegion_.intersected(clip.Region);
    } else {
        painter_.setClipping(false);
        visible_ = paintRegion_;
    }
}

void TCanvas::IntersectClipRect(const TRect& rect) {
    painter_.setClipRect(rect.ToQRect(),
                         painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    visible_ = visible_.intersected(rect.ToQRect());
}

} // namespace kx::ui
