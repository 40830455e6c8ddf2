#include "tablereport/model/qttextmeasurer.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kx {
namespace {

// Measured heights kept at most; the memory stays small for any report.
constexpr qsizetype kMaxKeptHeights = 200'000;

int ParagraphHeight(const QFont& font, const QString& paragraph, int width) {
    QTextLayout layout(paragraph, font);
    // A word longer than the cell breaks anywhere rather than running out of it.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

int TextHeightIn(const QFont& font, const QString& text, int width) {
    QStringList paragraphs = text.split(QStringLiteral("\r\n"));
    // A closing line break starts no line of its own; the cell adds one itself.
    if (paragraphs.size() > 1 && paragraphs.back().isEmpty())
        paragraphs.removeLast();
    int height = 0;
    for (const QString& paragraph : paragraphs)
        height += paragraph.isEmpty() ? QFontMetrics(font).height()
                                      : ParagraphHeight(font, paragraph, width);
    return height;
}

} // namespace

QFont FontFromLogFont(const TLogFont& font) {
    QFont result(font.FaceName());
    const int height = std::abs(font.Height());
    result.setPixelSize(height > 0 ? height : 16);
    if (font.Weight() > 0)
        result.setWeight(QFont::Weight(std::clamp(font.Weight(), 1, 1000)));
    result.setItalic(font.Italic());
    result.setUnderline(font.Underline());
    result.setStrikeOut(font.StrikeOut());
    return result;
}

TQtTextMeasurer::TFontTexts::TFontTexts(const TLogFont& logFont, const QFont& font)
    : LogFont(logFont), Font(font), Advances(font, nullptr) {}

TQtTextMeasurer::TFontTexts& TQtTextMeasurer::Texts(const TLogFont& font) {
    if (last_ && last_->LogFont.Bytes == font.Bytes)
        return *last_;
    const auto kept = std::find_if(fonts_.begin(), fonts_.end(), [&font](const auto& texts) {
        return texts->LogFont.Bytes == font.Bytes;
    });
    if (kept != fonts_.end())
        return *(last_ = kept->get());
    // A designer session may try many fonts; the oldest go.
    constexpr std::size_t kMaxKeptFonts = 16;
    if (fonts_.size() >= kMaxKeptFonts)
        fonts_.erase(fonts_.begin());
    fonts_.push_back(std::make_unique<TFontTexts>(font, FontFromLogFont(font)));
    return *(last_ = fonts_.back().get());
}

TQtTextMeasurer::TCharacterLine TQtTextMeasurer::CharacterLine(TFontTexts& texts, QChar character) {
    const auto known = texts.Characters.constFind(character.unicode());
    if (known != texts.Characters.constEnd())
        return *known;
    QTextLayout layout(QString(character), texts.Font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(std::numeric_limits<int>::max() / 4);
    layout.endLayout();
    const TCharacterLine measured{line.ascent(), line.descent(), int(std::ceil(line.height())),
                                  std::max(0.0, -texts.Advances.Metrics().rightBearing(character))};
    texts.Characters.insert(character.unicode(), measured);
    return measured;
}

std::optional<int> TQtTextMeasurer::OneLineHeight(TFontTexts& texts, const QString& text,
                                                  int width) {
    const std::optional<print::TTextAdvance> advance = texts.Advances.Advance(text);
    if (!advance)
        return std::nullopt;
    // A line is as high as the fonts its characters take make it: where all
    // take one font, as high as any of them alone.
    const TCharacterLine first = CharacterLine(texts, text.front());
    qreal overhang = 0;
    for (QChar character : text) {
        const TCharacterLine line = CharacterLine(texts, character);
        if (line.Ascent != first.Ascent || line.Descent != first.Descent)
            return std::nullopt;
        overhang = std::max(overhang, line.Overhang);
    }
    // A pixel for the rounding of the advances.
    if (advance->Advance + advance->Doubt + overhang + 1 > width)
        return std::nullopt;
    return first.Height;
}

int TQtTextMeasurer::TextHeight(const TLogFont& font, const QString& text, int width) {
    TFontTexts& texts = Texts(font);
    TKey key{text, width};
    if (const auto known = texts.Heights.constFind(key); known != texts.Heights.constEnd())
        return *known;
    if (texts.Heights.size() >= kMaxKeptHeights)
        texts.Heights.clear();
    // Most cells hold a text that fits on its line; laying each out to
    // learn so would cost as much as drawing it.
    const std::optional<int> oneLine = OneLineHeight(texts, text, width);
    const int height = oneLine ? *oneLine : TextHeightIn(texts.Font, text, width);
    texts.Heights.insert(std::move(key), height);
    return height;
}

int TQtTextMeasurer::LetterHeight(const TLogFont& font) {
    return QFontMetrics(Texts(font).Font).height();
}

void TQtTextMeasurer::ForgetTexts() {
    fonts_.clear();
    last_ = nullptr;
}

} // namespace kx
