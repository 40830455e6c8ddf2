#include "bandreport/pages/brpageink.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kx {

namespace {

// At least one pixel each way: a fill of no width may still mark a pixel.
// Asked for every text and fill printed, so worked out here rather than
// through QRect's own calls.
QRect Solid(const QRect& area) {
    // As QRect::normalized() turns an area of negative size.
    const auto span = [](int first, int last) {
        return last < first ? std::pair(last + 1, first - 1) : std::pair(first, last);
    };
    const auto [left, right] = span(area.left(), area.right());
    const auto [top, bottom] = span(area.top(), area.bottom());
    return QRect(left, top, std::max(right - left + 1, 1), std::max(bottom - top + 1, 1));
}

// Both areas are solid: neither is empty.
bool Meet(const QRect& one, const QRect& other) {
    return one.left() <= other.right() && other.left() <= one.right() &&
           one.top() <= other.bottom() && other.top() <= one.bottom();
}

} // namespace

void TBRPageInk::Clear() {
    drawn_.clear();
    all_ = false;
}

void TBRPageInk::Mark(const QRect& area) {
    const QRect solid = Solid(area);
    const int lowest =
        drawn_.empty() ? solid.bottom() : std::max(drawn_.back().LowestSoFar, solid.bottom());
    drawn_.push_back({solid, lowest});
}

void TBRPageInk::MarkAll() {
    all_ = true;
}

bool TBRPageInk::Blank(const QRect& area) const {
    if (all_)
        return false;
    const QRect solid = Solid(area);
    for (auto drawn = drawn_.rbegin(); drawn != drawn_.rend(); ++drawn) {
        if (drawn->LowestSoFar < solid.top())
            return true;
        if (Meet(drawn->Area, solid))
            return false;
    }
    return true;
}

void TBRPageInk::Cover(const QRect& area) {
    const QRect solid = Solid(area);
    const auto gone = std::remove_if(drawn_.begin(), drawn_.end(), [&](const TDrawn& drawn) {
        return solid.contains(drawn.Area);
    });
    if (gone == drawn_.end())
        return;
    drawn_.erase(gone, drawn_.end());
    Relink();
}

void TBRPageInk::Relink() {
    for (std::size_t i = 0; i < drawn_.size(); ++i)
        drawn_[i].LowestSoFar = i == 0
                                    ? drawn_[i].Area.bottom()
                                    : std::max(drawn_[i - 1].LowestSoFar, drawn_[i].Area.bottom());
}

TBRTextInk::TBRTextInk(const QFont& font, const QPaintDevice* device)
    : metrics_(font, device), advances_(font, device), height_(metrics_.height()),
      ascent_(metrics_.ascent()), slack_(std::max(1, metrics_.height() / 8)) {}

const TBRTextInk::TGlyph& TBRTextInk::MeasureGlyph(QChar character) {
    std::unique_ptr<TBlock>& block = blocks_[character.unicode() >> 8];
    if (!block)
        block = std::make_unique<TBlock>();
    TGlyph& glyph = (*block)[character.unicode() & 0xFF];
    const QRect box = metrics_.boundingRect(character);
    glyph.Inked = !box.isEmpty();
    glyph.Left = box.left();
    glyph.Right = box.left() + box.width();
    glyph.Top = box.top();
    glyph.Bottom = box.top() + box.height();
    glyph.Known = true;
    return glyph;
}

TBRTextInk::TLaidOut& TBRTextInk::LaidOut(const QString& text) {
    // Texts that come once each, such as keys, would make the memory grow
    // with the report: past the limit what is known starts anew.
    constexpr std::size_t kMaxTexts = 1 << 16;
    if (texts_.size() >= kMaxTexts && texts_.find(text) == texts_.end())
        texts_.clear();
    return texts_[text];
}

int TBRTextInk::Width(const QString& text) {
    TLaidOut& laidOut = LaidOut(text);
    if (!laidOut.Width)
        laidOut.Width = metrics_.horizontalAdvance(text);
    return *laidOut.Width;
}

std::optional<int> TBRTextInk::WidthBound(const QString& text) {
    const std::optional<print::TTextAdvance> advance = advances_.Advance(text);
    if (!advance)
        return std::nullopt;
    // A pixel for the rounding of the whole text's advance.
    return int(std::ceil(advance->Advance + advance->Doubt)) + 1;
}

bool TBRTextInk::Narrower(const QString& text, int width) {
    // Keys, dates and amounts mostly fit the labels made for them by their
    // length alone.
    if (const std::optional<qreal> bound = advances_.FiguresBound(text);
        bound && int(std::ceil(*bound)) + 1 < width)
        return true;
    if (const std::optional<int> bound = WidthBound(text); bound && *bound < width)
        return true;
    return Width(text) < width;
}

QRect TBRTextInk::LineArea(QPoint origin, const QString& line) {
    // Adding up the kept boxes of a line's glyphs costs less than finding
    // the line among the kept texts, of which keys printed once each make
    // many: only the areas of shaped lines are kept.
    if (const std::optional<QRect> area = GlyphArea(line))
        return area->translated(origin);
    TLaidOut& laidOut = LaidOut(line);
    if (!laidOut.Area)
        laidOut.Area = ShapedArea(line);
    return laidOut.Area->translated(origin);
}

std::optional<QRect> TBRTextInk::GlyphArea(const QString& line) {
    // Each glyph stands where the advances and the kerning before it put
    // it, within the doubt that kerning leaves.
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
    const std::optional<print::TTextAdvance> advance =
        advances_.Walk(line, [&](QChar character, qreal pen) {
            const TGlyph& glyph = Glyph(character);
            if (!glyph.Inked)
                return;
            left = std::min(left, pen + glyph.Left);
            right = std::max(right, pen + glyph.Right);
            top = std::min(top, glyph.Top);
            bottom = std::max(bottom, glyph.Bottom);
        });
    if (!advance)
        return std::nullopt;
    // And a pixel each way for the rounding of the glyphs' places and edges.
    const int shift = int(std::ceil(advance->Doubt)) + 1;
    const QRect box = top > bottom ? QRect()
                                   : QRect(QPoint(int(std::floor(left)), top),
                                           QPoint(int(std::ceil(right)) - 1, bottom - 1));
    return box.adjusted(-shift, -1, shift, 1);
}

QRect TBRTextInk::ShapedArea(const QString& line) const {
    const int margin = slack_ + 1;
    const QRect area = metrics_.boundingRect(line).adjusted(-margin, -margin, margin, margin);
    // A tab or other control character moves what follows by more than
    // the measure says: the area runs across the whole width.
    const bool controls = std::any_of(line.begin(), line.end(), [](QChar character) {
        return character.category() == QChar::Other_Control;
    });
    if (!controls)
        return area;
    constexpr int kFar = std::numeric_limits<int>::max() / 4;
    return QRect(QPoint(-kFar, area.top()), QPoint(kFar, area.bottom()));
}

} // namespace kx
