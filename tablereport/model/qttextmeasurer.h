#pragma once
// Measures cell texts with the fonts the page is painted with.

#include "tablereport/model/textmeasurer.h"

#include <QByteArray>
#include <QFont>
#include <QHash>

#include <memory>
#include <vector>

namespace kx {

// The font a cell paints with; a zero height takes the default 16 pixels.
QFont FontFromLogFont(const TLogFont& font);

class TQtTextMeasurer : public TTextMeasurer {
public:
    int TextHeight(const TLogFont& font, const QString& text, int width) override;
    int LetterHeight(const TLogFont& font) override;

private:
    struct TKey {
        QString Text;
        int Width = 0;
        bool operator==(const TKey&) const = default;
    };
    friend size_t qHash(const TKey& key, size_t seed) {
        return qHashMulti(seed, key.Text, key.Width);
    }
    // A font and the heights of texts measured in it.
    struct TFontTexts {
        TLogFont LogFont;
        QFont Font;
        QHash<TKey, int> Heights;
    };

    TFontTexts& Texts(const TLogFont& font);

    // Reports repeat the same texts in the same cells page after page, and
    // every fill measures a cell more than once. A page holds few fonts,
    // and most cells are in the one asked last.
    std::vector<std::unique_ptr<TFontTexts>> fonts_;
    TFontTexts* last_ = nullptr;
};

} // namespace kx
