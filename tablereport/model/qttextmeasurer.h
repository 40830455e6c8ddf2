#pragma once
// Measures cell texts with the fonts the page is painted with.

#include "platform/print/textadvances.h"
#include "tablereport/model/textmeasurer.h"

#include <QByteArray>
#include <QFont>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

namespace kx {

// The font a cell paints with; a zero height takes the default 16 pixels.
QFont FontFromLogFont(const TLogFont& font);

class TQtTextMeasurer : public TTextMeasurer {
public:
    int TextHeight(const TLogFont& font, const QString& text, int width) override;
    int LetterHeight(const TLogFont& font) override;
    void ForgetTexts() override;

private:
    struct TKey {
        QString Text;
        int Width = 0;
        bool operator==(const TKey&) const = default;
    };
    friend size_t qHash(const TKey& key, size_t seed) {
        return qHashMulti(seed, key.Text, key.Width);
    }
    // A character alone on a line: the line's height, and what decides it.
    struct TCharacterLine {
        qreal Ascent = 0;
        qreal Descent = 0;
        int Height = 0;
        // How far the glyph reaches past its advance, which a line counts
        // against its width.
        qreal Overhang = 0;
    };
    // A font and the heights of texts measured in it.
    struct TFontTexts {
        TFontTexts(const TLogFont& logFont, const QFont& font);

        TLogFont LogFont;
        QFont Font;
        print::TTextAdvances Advances;
        QHash<char16_t, TCharacterLine> Characters;
        QHash<TKey, int> Heights;
    };

    TFontTexts& Texts(const TLogFont& font);
    static TCharacterLine CharacterLine(TFontTexts& texts, QChar character);
    // The height of a text that takes one line at the width, found without
    // laying it out; nothing where only its layout can tell.
    static std::optional<int> OneLineHeight(TFontTexts& texts, const QString& text, int width);

    // Reports repeat the same texts in the same cells page after page, and
    // every fill measures a cell more than once. A page holds few fonts,
    // and most cells are in the one asked last.
    std::vector<std::unique_ptr<TFontTexts>> fonts_;
    TFontTexts* last_ = nullptr;
};

} // namespace kx
