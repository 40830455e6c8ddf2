/*
 * Fills the caches that the inline look-ups in the header read, and is called only when they miss.
 * Each character's kind and advance sit in 256-entry blocks chosen by its high byte. Kerning of
 * ASCII pairs goes in a flat table, and other pairs go in a bounded hash. The widest figure or
 * sign and their largest kerning are measured once and let FiguresBound bound a number from its
 * length alone.
 */
#include "platform/print/textadvances.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace kx::print {

namespace {

// Figures and the signs that keys, dates and amounts write among them, none
// wider than a figure in the usual fonts, so that the widest bounds them all
// closely.
constexpr std::u16string_view kFiguresAndSigns = u"0123456789 +-.,:/";

// Built at compile time: 128 flags, true at the code of each character of kFiguresAndSigns.
constexpr auto kFigureOrSign = [] {
    std::array<bool, 128> figure{};
    for (const char16_t character : kFiguresAndSigns)
        figure[character] = true;
    return figure;
}();

// Codes of 128 and above answer false without indexing the table.
bool FigureOrSign(QChar character) {
    return character.unicode() < kFigureOrSign.size() && kFigureOrSign[character.unicode()];
}

} // namespace

// plainFont_ is false wherever spacing, capitalization or stretch would change advances.
// oneLatinFont_ compares the family resolved for Latin with the one resolved for any script.
TTextAdvances::TTextAdvances(const QFont& font, const QPaintDevice* device)
    : metrics_(font, device),
      plainFont_(font.letterSpacing() == 0 && font.wordSpacing() == 0 &&
                 font.capitalization() == QFont::MixedCase &&
                 (font.stretch() == QFont::AnyStretch || font.stretch() == QFont::Unstretched)),
      oneLatinFont_(QRawFont::fromFont(font, QFontDatabase::Latin).familyName() ==
                    QRawFont::fromFont(font, QFontDatabase::Any).familyName()) {}

const TTextAdvances::TCharacter& TTextAdvances::MeasureCharacter(QChar character) {
    std::unique_ptr<TBlock>& block = blocks_[character.unicode() >> 8];
    if (!block)
        block = std::make_unique<TBlock>();
    TCharacter& known = (*block)[character.unicode() & 0xFF];
    const char16_t code = character.unicode();
    // Controls, the soft hyphen, marks and surrogates are Other, so Walk and FiguresBound refuse
    // any text holding them.
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0xAD;
    if (character.isMark() || character.isSurrogate() || control)
        known.Kind = TKind::Other;
    else if (code <= 0x024F)
        known.Kind = oneLatinFont_ ? TKind::Latin : TKind::Other;
    else if (character.script() == QChar::Script_Han)
        known.Kind = TKind::Han;
    else
        known.Kind = TKind::Other;
    // Other characters keep advance 0; setting their kind is enough to stop them being classified
    // again.
    if (known.Kind != TKind::Other)
        known.Advance = metrics_.horizontalAdvance(QString(character));
    return known;
}

std::optional<qreal> TTextAdvances::FiguresBound(QStringView text) {
    if (!plainFont_ || !oneLatinFont_ || text.isEmpty() ||
        !std::all_of(text.begin(), text.end(), FigureOrSign))
        return std::nullopt;
    if (!figures_)
        figures_ = MeasureFigures();
    // Each character advances at most by the widest, and each pair's
    // kerning moves the end by at most the largest and adds as much doubt.
    const auto count = qreal(text.size());
    // Example: "12.5" has count 4, so the bound is 4 × widest advance + 2 × 3 × largest kerning.
    return count * figures_->Advance + 2 * (count - 1) * figures_->Kerning;
}

TTextAdvances::TFigures TTextAdvances::MeasureFigures() {
    TFigures figures;
    for (const char16_t left : kFiguresAndSigns) {
        figures.Advance = std::max(figures.Advance, Advance(QChar(left)));
        for (const char16_t right : kFiguresAndSigns)
            figures.Kerning =
                std::max(figures.Kerning, std::abs(Kerning(QChar(left), QChar(right))));
    }
    return figures;
}

qreal TTextAdvances::LookUpKerning(QChar left, QChar right) {
    if (left.unicode() < kAsciiEnd && right.unicode() < kAsciiEnd) {
        if (!asciiKerning_) {
            asciiKerning_ = std::make_unique<TAsciiKerning>();
            // NaN marks an unmeasured pair, since 0 is a real kerning.
            asciiKerning_->fill(std::numeric_limits<qreal>::quiet_NaN());
        }
        qreal& known = (*asciiKerning_)[left.unicode() * kAsciiEnd + right.unicode()];
        if (std::isnan(known))
            known = MeasureKerning(left, right);
        return known;
    }
    // The left code goes in the high 16 bits and the right code in the low 16.
    const quint32 pair = quint32(left.unicode()) << 16 | right.unicode();
    if (const auto known = kerning_.constFind(pair); known != kerning_.constEnd())
        return *known;
    // Pairs met once each would make the memory grow with the report.
    constexpr qsizetype kMaxPairs = 1 << 16;
    // Clearing the whole hash at 65536 pairs bounds memory; cleared pairs are simply measured
    // again.
    if (kerning_.size() >= kMaxPairs)
        kerning_.clear();
    const qreal kerning = MeasureKerning(left, right);
    kerning_.insert(pair, kerning);
    return kerning;
}

qreal TTextAdvances::MeasureKerning(QChar left, QChar right) {
    const QChar both[] = {left, right};
    // The kerning is the pair shaped together minus each character's own advance.
    return metrics_.horizontalAdvance(QString(both, 2)) - Advance(left) - Advance(right);
}

} // namespace kx::print
