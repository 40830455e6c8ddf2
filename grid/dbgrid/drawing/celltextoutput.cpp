/*
 * Writes text and pictures into grid cells through a ui::TCanvas. CellTextX places one line
 * horizontally and is shared by WriteCellTextPlain and WriteTextEx. WriteTextEx sends wrapped text
 * to DrawTextBlock and shortens single lines with ShortenText, which cuts at the grapheme bounds
 * from CharacterBounds. Each writer that narrows the clip saves the canvas clip first and puts it
 * back afterwards. TReadingDirection sets the painter's layout direction for the text and puts
 * back the old one when it goes out of scope.
 */
#include "grid/dbgrid/drawing/celltextoutput.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace kx {

namespace {

const QString Ellipsis = QStringLiteral("...");

// Right and centre map to their draw flags; any other value, left included, gives DT_LEFT.
unsigned AlignmentFormat(int alignment) {
    switch (alignment) {
    case db::taRightJustify:
        return ui::DT_RIGHT;
    case db::taCenter:
        return ui::DT_CENTER;
    default:
        return ui::DT_LEFT;
    }
}

// Where each character (grapheme) of text begins, and the text's end.
std::vector<int> CharacterBounds(const QString& text) {
    // The vector starts at 0 and gains each boundary until toNextBoundary answers -1, so a text of
    // n graphemes gives n + 1 entries and the last is the text's length.
    std::vector<int> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (int position = 0; position >= 0; position = static_cast<int>(finder.toNextBoundary()))
        bounds.push_back(position);
    return bounds;
}

// Draws with the painter's text direction set for one call.
class TReadingDirection {
public:
    // Saves the painter's current direction before setting the new one, so the destructor can put
    // it back even when drawing throws.
    TReadingDirection(ui::TCanvas& canvas, bool rightToLeft)
        : painter_(canvas.Painter()), saved_(painter_.layoutDirection()) {
        painter_.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }
    ~TReadingDirection() { painter_.setLayoutDirection(saved_); }
    // Copying is deleted so the saved direction is put back exactly once.
    TReadingDirection(const TReadingDirection&) = delete;
    TReadingDirection& operator=(const TReadingDirection&) = delete;

private:
    QPainter& painter_;
    Qt::LayoutDirection saved_;
};

} // namespace

// Example with Left 10, Right 110 and textWidth 40: right gives 110 - 40 - 3 = 67, centre gives 10
// + 50 - 20 = 40, and left with dx 2 gives 12.
int CellTextX(const ui::TRect& rect, int dx, int alignment, int textWidth) {
    switch (alignment) {
    case db::taRightJustify:
        return rect.Right - textWidth - 3;
    case db::taCenter:
        return rect.IsEmpty() ? rect.Left : rect.Left + rect.Width() / 2 - textWidth / 2;
    default:
        return rect.Left + dx;
    }
}

void WriteCellTextPlain(ui::TCanvas& canvas, const ui::TRect& rect, int dx, int alignment,
                        const QString& text, int dy) {
    // The width is measured in the canvas's current font, so the font must be set before the call.
    const int x = CellTextX(rect, dx, alignment, canvas.TextWidth(text));
    canvas.TextRect(rect, x, rect.Top + dy, text);
}

// Trace for "abcdef" of six graphemes that is too wide: step 1 keeps 4 and tries "abcd...", step 2
// keeps 3 and tries "abc...". The loop ends on the first result that fits. If none fits, the last
// step keeps 0 and leaves "...", even when "..." itself is still too wide.
QString ShortenText(const QString& text, const std::function<int(const QString&)>& widthOf,
                    int maxWidth) {
    QString result = text;
    // A text that fits costs one measurement and no boundary search.
    if (widthOf(result) <= maxWidth)
        return result;
    const std::vector<int> bounds = CharacterBounds(text);
    const int characters = static_cast<int>(bounds.size()) - 1;
    // The width is measured again on every pass, once for each shortened candidate.
    for (int step = 1; step <= characters && widthOf(result) > maxWidth; ++step) {
        const int kept = std::max(0, characters - step - 1);
        result = text.left(bounds[static_cast<std::size_t>(kept)]) + Ellipsis;
    }
    return result;
}

QString ShortenText(const QString& text, const ui::TCanvas& canvas, int maxWidth) {
    return ShortenText(
        text, [&canvas](const QString& part) { return canvas.TextWidth(part); }, maxWidth);
}

void DrawTextBlock(ui::TCanvas& canvas, const TTextBlock& block) {
    // Alignment comes from the block, and the wrap and ellipsis flags are added only when the
    // block asks for them.
    unsigned format = AlignmentFormat(block.Alignment) | ui::DT_NOPREFIX;
    if (block.WordWrap)
        format |= ui::DT_WORDBREAK;
    if (block.EndEllipsis)
        format |= ui::DT_END_ELLIPSIS;
    // The rect shrinks by DX on both sides and DY at top and bottom, then by the left and right
    // margins.
    ui::TRect rect{block.Rect.Left + block.DX + block.LeftMargin, block.Rect.Top + block.DY,
                   block.Rect.Right - block.DX - block.RightMargin, block.Rect.Bottom - block.DY};
    if (block.Layout != tlTop) {
        ui::TRect measured = rect;
        // Measuring uses a copy of the rect with DT_CALCRECT, so only the returned height is used
        // and the rect's width is kept.
        const int height = canvas.DrawText(block.Text, measured, format | ui::DT_CALCRECT);
        // Example with Top 0, Bottom 40 and a measured height of 16: centre puts Top at 0 + 20 - 8
        // = 12, and bottom puts it at 40 - 16 = 24.
        rect.Top = block.Layout == tlCenter ? rect.Top + rect.Height() / 2 - height / 2
                                            : rect.Bottom - height;
    }
    // With a horizontal inset the bottom edge moves down one pixel, giving the last line one more
    // pixel of room.
    if (block.DX > 0)
        ++rect.Bottom;
    // The reading direction applies to the final draw only; the measurement above ran without it.
    const TReadingDirection direction(canvas, block.RightToLeft);
    canvas.DrawText(block.Text, rect, format);
}

void WriteTextEx(ui::TCanvas& canvas, const ui::TRect& rect, bool fill, bool rightToLeft,
                 int rightMargin, int leftMargin, bool endEllipsis, bool wordWrap,
                 TTextLayout layout, int alignment, const QString& text, int dy, int dx) {
    // The fill comes before both branches, so wrapped and single-line text are both drawn on the
    // filled rect.
    if (fill)
        canvas.FillRect(rect);
    if (wordWrap) {
        DrawTextBlock(canvas, {rect, text, alignment, layout, true, endEllipsis, rightToLeft, dx,
                               dy, leftMargin, rightMargin});
        return;
    }
    // The room for the shortened text is the rect's width less dx.
    const QString shown = endEllipsis ? ShortenText(text, canvas, rect.Width() - dx) : text;
    const int x = CellTextX(rect, dx, alignment, canvas.TextWidth(shown));
    const int textHeight = canvas.TextHeight(shown);
    int y = rect.Top;
    // Text taller than the room stays at the top. Example with Top 0, Bottom 20, height 14 and dy
    // 2: centre sets y = 3 - 2 = 1 and the text is drawn at 3; bottom sets y = 4 and the text is
    // drawn at 6, ending at Bottom.
    if (textHeight < rect.Height() - dy) {
        if (layout == tlCenter)
            y = (rect.Top + rect.Bottom - textHeight) / 2 - dy;
        else if (layout == tlBottom)
            y = rect.Bottom - textHeight - dy;
    }
    // The clip is restored before the function returns; the reading direction is restored
    // afterwards, when direction is destroyed.
    const ui::TClip saved = canvas.Clip();
    canvas.IntersectClipRect(rect);
    const TReadingDirection direction(canvas, rightToLeft);
    canvas.TextOut(x, y + dy, shown);
    canvas.SetClip(saved);
}

// The text is turned by -90 degrees, so its width is the vertical length and its height the
// horizontal extent.
int WriteVerticalText(ui::TCanvas& canvas, const ui::TRect& rect, bool fill, bool measureOnly,
                      TTextLayout layout, int alignment, const QString& text, int dy, int dx) {
    const int length = canvas.TextWidth(text);
    // Measuring returns before any fill or drawing.
    if (measureOnly)
        return length;
    const int height = canvas.TextHeight(text);
    int x = rect.Left + dx;
    if (alignment == db::taRightJustify)
        x = rect.Right - height;
    else if (alignment == db::taCenter)
        x = rect.Left + rect.Width() / 2 - height / 2;
    // y is where the text starts and it runs upward from there. Example with Top 0, Height 100 and
    // length 40: centre gives y = 70, so the text covers 30 to 70; top gives y = 40, ending at
    // Top.
    int y = rect.Top + (rect.Height() + length) / 2;
    if (layout == tlTop)
        y = rect.Top + length;
    else if (layout == tlBottom)
        y = rect.Bottom - dy;
    if (fill)
        canvas.FillRect(rect);
    const ui::TClip saved = canvas.Clip();
    canvas.IntersectClipRect(rect);
    QPainter& painter = canvas.Painter();
    // save and restore keep the translation and rotation from reaching later drawing on the same
    // painter.
    painter.save();
    painter.translate(x, y);
    painter.rotate(-90);
    canvas.TextOut(0, 0, text);
    painter.restore();
    canvas.SetClip(saved);
    return length;
}

// Example with a rect 20 wide from 0 and an image 16 wide, centred: x = (0 + 20 - 16) / 2 = 2,
// plus the offset.
void DrawCellImage(ui::TCanvas& canvas, const QImage& image, int alignment, int offset,
                   const ui::TRect& rect) {
    int x = rect.Left + offset;
    if (alignment == db::taRightJustify)
        x = rect.Right - image.width() + offset;
    else if (alignment == db::taCenter)
        x = (rect.Left + rect.Right - image.width()) / 2 + offset;
    const int y = (rect.Top + rect.Bottom - image.height()) / 2;
    // A picture wholly inside the rect is drawn without touching the clip; only one that sticks
    // out pays for the clip change.
    const bool inside = x >= rect.Left && y >= rect.Top && x + image.width() <= rect.Right &&
                        y + image.height() <= rect.Bottom;
    if (inside) {
        canvas.Painter().drawImage(x, y, image);
        return;
    }
    const ui::TClip saved = canvas.Clip();
    canvas.IntersectClipRect(rect);
    canvas.Painter().drawImage(x, y, image);
    canvas.SetClip(saved);
}

} // namespace kx
