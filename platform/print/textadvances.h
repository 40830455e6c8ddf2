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
    // The text is laid out as one run of one font whose characters each
    // advance by their own measure, moved only by the kerning of their
    // pairs: characters of one kind (Latin letters, digits and signs, or
    // Chinese characters), in a font without added spacing.
    bool Plain(QStringView text);
    // The advance of a plain text as the font lays it out; nothing for
    // other texts.
    std::optional<TTextAdvance> Advance(QStringView text);
    // The advance of the character alone.
    qreal Advance(QChar character);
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

    const TCharacter& Character(QChar character);
    qreal MeasureKerning(QChar left, QChar right);

    QFontMetricsF metrics_;
    bool plainFont_;
    // Whether digits and signs take the font that Latin letters take, so
    // that a line mixing them is still one run.
    bool oneLatinFont_;
    std::array<std::unique_ptr<TBlock>, 256> blocks_;
    // Not a number where the pair is not measured yet.
    std::unique_ptr<TAsciiKerning> asciiKerning_;
    QHash<quint32, qreal> kerning_;
};

} // namespace kx::print
