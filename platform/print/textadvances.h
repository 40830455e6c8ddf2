#pragma once
// How far texts in one font advance on one device, added up from what each
// character and each pair of neighbours measure alone. A printed table
// holds keys, dates and amounts that come once each: shaping each whole to
// learn its width costs as much as drawing it, while its characters and
// their pairs are few and come again and again.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

class QPaintDevice;

namespace kx::print {

// What a text's advance is found to be from its characters and pairs.
struct TTextAdvance {
    qreal Advance = 0;
    // How far the end may lie from it either way. A pair measured alone
    // kerns, but not where one of its characters joins a ligature with its
    // other neighbour: a text whose pairs do not kern is known exactly.
    qreal Doubt = 0;
};

class TTextAdvances {
public:
    TTextAdvances(const QFont& font, const QPaintDevice* device);

    const QFontMetricsF& Metrics() const { return metrics_; }
    // A plain text is laid out as one run of one font whose characters each
    // advance by their own measure, moved only by the kerning of their
    // pairs: characters of one kind (Latin letters, digits and signs, or
    // Chinese characters), in a font without added spacing.
    //
    // The advance of a plain text as the font lays it out; nothing for
    // other texts.
    std::optional<TTextAdvance> Advance(QStringView text) {
        return Walk(text, [](QChar, qreal) {});
    }
    // Goes through a plain text in one pass, calling place(character, pen)
    // with where the font puts each character (within the doubt so far), and
    // returns its advance; nothing for other texts, which may have been
    // gone through in part.
    template <typename Place> std::optional<TTextAdvance> Walk(QStringView text, Place&& place);
    // An advance with its doubt that no plain text of as many figures and
    // signs written among them (as keys, dates and amounts are) exceeds,
    // whatever they are: found from the text's length alone, without its
    // pairs. Nothing for other texts.
    std::optional<qreal> FiguresBound(QStringView text);
    // The advance of the character alone.
    qreal Advance(QChar character) { return Character(character).Advance; }
    // How much the pair's advance together differs from the two alone.
    qreal Kerning(QChar left, QChar right);

private:
    enum class TKind : unsigned char { Unknown, Latin, Han, Other };
    struct TCharacter {
        TKind Kind = TKind::Unknown;
        qreal Advance = 0;
    };
    using TBlock = std::array<TCharacter, 256>;
    // Keys, dates and amounts are written in ASCII: their pairs are looked
    // up in a table, which costs less than the hash the other pairs use.
    static constexpr char16_t kAsciiEnd = 0x80;
    using TAsciiKerning = std::array<qreal, kAsciiEnd * kAsciiEnd>;
    // The widest figure or sign, and the largest kerning of any pair of them
    // either way.
    struct TFigures {
        qreal Advance = 0;
        qreal Kerning = 0;
    };

    // What is known of the character, measured the first time it comes.
    const TCharacter& Character(QChar character) {
        const std::unique_ptr<TBlock>& block = blocks_[character.unicode() >> 8];
        if (block) {
            const TCharacter& known = (*block)[character.unicode() & 0xFF];
            if (known.Kind != TKind::Unknown)
                return known;
        }
        return MeasureCharacter(character);
    }
    // Kept out of line, as is the look-up below, so that the look-ups
    // above stay small enough to inline.
    Q_NEVER_INLINE const TCharacter& MeasureCharacter(QChar character);
    // The kerning of a pair that the ASCII table does not hold yet, or of
    // other characters.
    Q_NEVER_INLINE qreal LookUpKerning(QChar left, QChar right);
    qreal MeasureKerning(QChar left, QChar right);
    TFigures MeasureFigures();

    QFontMetricsF metrics_;
    bool plainFont_;
    // Whether digits and signs take the font that Latin letters take, so
    // that a line mixing them is still one run.
    bool oneLatinFont_;
    std::array<std::unique_ptr<TBlock>, 256> blocks_;
    // Not a number where the pair is not measured yet.
    std::unique_ptr<TAsciiKerning> asciiKerning_;
    QHash<quint32, qreal> kerning_;
    std::optional<TFigures> figures_;
};

inline qreal TTextAdvances::Kerning(QChar left, QChar right) {
    if (left.unicode() < kAsciiEnd && right.unicode() < kAsciiEnd && asciiKerning_) {
        const qreal known = (*asciiKerning_)[left.unicode() * kAsciiEnd + right.unicode()];
        if (!std::isnan(known))
            return known;
    }
    return LookUpKerning(left, right);
}

template <typename Place>
std::optional<TTextAdvance> TTextAdvances::Walk(QStringView text, Place&& place) {
    if (!plainFont_ || text.isEmpty())
        return std::nullopt;
    const TCharacter& first = Character(text.front());
    if (first.Kind == TKind::Other)
        return std::nullopt;
    place(text.front(), 0.0);
    TTextAdvance advance{first.Advance, 0};
    for (qsizetype i = 1; i < text.size(); ++i) {
        const TCharacter& next = Character(text[i]);
        if (next.Kind != first.Kind)
            return std::nullopt;
        const qreal kerning = Kerning(text[i - 1], text[i]);
        advance.Advance += kerning;
        advance.Doubt += std::abs(kerning);
        place(text[i], advance.Advance);
        advance.Advance += next.Advance;
    }
    return advance;
}

} // namespace kx::print
