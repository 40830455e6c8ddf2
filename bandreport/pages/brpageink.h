#pragma once
// What a page being printed holds so far, so that a white background
// is drawn only where it covers something: over bare paper it changes
// nothing, yet each fill costs a page's content (and a PDF's compression
// of it) about as much as a text. Areas are in device pixels and always
// cover at least all that was drawn; where in doubt they are larger.

#include "platform/print/textadvances.h"

#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kx {

class TBRPageInk {
public:
    void Clear();
    void Mark(const QRect& area);
    // The whole page counts as drawn on from now on.
    void MarkAll();
    // Nothing drawn on the page so far reaches into the area.
    bool Blank(const QRect& area) const;
    // A white fill over the area: what lay wholly within it is gone.
    void Cover(const QRect& area);

private:
    struct TDrawn {
        QRect Area;
        // The lowest bottom of this area and all drawn before it: pages
        // are drawn from the top down, so a look-up stops early.
        int LowestSoFar;
    };

    void Relink();

    std::vector<TDrawn> drawn_;
    bool all_ = false;
};

// How texts in one font lay out on one device: the font's line height and
// ascent, and each text's advance and the area its glyphs cover. A report
// prints the same names, dates and amounts record after record, and
// shaping a text again for its measure would cost as much as drawing it:
// each distinct text is laid out once, the first time it comes, and texts
// of one kind of character are measured from their characters alone.
class TBRTextInk {
public:
    TBRTextInk(const QFont& font, const QPaintDevice* device);

    const QFontMetrics& Metrics() const { return metrics_; }
    // The font's line height and ascent, asked for each line printed.
    int Height() const { return height_; }
    int Ascent() const { return ascent_; }
    // The text's advance, as the font's metrics measure it.
    int Width(const QString& text);
    // An advance the text's own never exceeds, from its characters' and
    // their pairs' advances, without laying the text out; nothing for a
    // text whose characters do not lay out one by one.
    std::optional<int> WidthBound(const QString& text);
    // Whether the text's advance is less than the width, laying the text
    // out only when its bounds do not tell.
    bool Narrower(const QString& text, int width);
    // The area covered by the line drawn with the left end of its baseline
    // at origin.
    QRect LineArea(QPoint origin, const QString& line);

private:
    // Where a character's glyph inks, from the pen's place on the baseline.
    struct TGlyph {
        bool Known = false;
        bool Inked = false;
        qreal Left = 0;
        qreal Right = 0;
        int Top = 0;
        int Bottom = 0;
    };
    using TBlock = std::array<TGlyph, 256>;
    // What is known of a text so far.
    struct TLaidOut {
        std::optional<int> Width;
        // A shaped line's area, around a baseline that starts at (0, 0).
        std::optional<QRect> Area;
    };

    // Qt's own string hash, on processors with the wide AES instructions,
    // leaves the vector registers in a state that slows the SSE code run
    // after it (shaping, the page's compression) until something resets
    // it; the standard library's hash does not.
    struct TTextHash {
        std::size_t operator()(const QString& text) const {
            return std::hash<std::u16string_view>()(
                std::u16string_view(QStringView(text).utf16(), std::size_t(text.size())));
        }
    };

    TLaidOut& LaidOut(const QString& text);
    // The character's glyph, measured the first time it comes.
    const TGlyph& Glyph(QChar character) {
        if (const std::unique_ptr<TBlock>& block = blocks_[character.unicode() >> 8]) {
            const TGlyph& glyph = (*block)[character.unicode() & 0xFF];
            if (glyph.Known)
                return glyph;
        }
        return MeasureGlyph(character);
    }
    // Kept out of line, so that the look-up above stays small enough to inline.
    Q_NEVER_INLINE const TGlyph& MeasureGlyph(QChar character);
    // The line's area from its glyphs' boxes; nothing for a line that must
    // be shaped to find it.
    std::optional<QRect> GlyphArea(const QString& line);
    QRect ShapedArea(const QString& line) const;

    QFontMetrics metrics_;
    print::TTextAdvances advances_;
    int height_;
    int ascent_;
    // Room around a shaped line's measured box.
    int slack_;
    std::array<std::unique_ptr<TBlock>, 256> blocks_;
    std::unordered_map<QString, TLaidOut, TTextHash> texts_;
};

} // namespace kx
