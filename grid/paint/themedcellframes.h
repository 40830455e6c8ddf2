#pragma once
// The themed faces of a grid's fixed cells (indicator, titles, footers):
// the style draws each as a tool button, which costs much and looks the
// same for every row of a column, so each distinct face is drawn once into
// a picture and copied afterwards.

#include <QImage>
#include <QSize>
#include <QStyle>

#include <utility>
#include <vector>

class QColor;
class QWidget;

namespace kx {

class TThemedCellFrames {
public:
    // The face of a cell of size on widget, as widget's style draws a tool
    // button whose frame lies just outside the cell, raised or sunken (down),
    // in the button colour color, for a device of that pixel ratio.
    const QImage& Face(const QWidget& widget, QSize size, bool down, const QColor& color,
                       qreal pixelRatio);
    int Count() const { return static_cast<int>(faces_.size()); }

private:
    struct Key {
        QSize Size;
        QStyle::State State;
        Qt::LayoutDirection Direction = Qt::LeftToRight;
        QRgb Color = 0;
        qint64 Palette = 0;
        const QStyle* Style = nullptr;
        qreal PixelRatio = 1;
        bool operator==(const Key&) const = default;
    };
    std::vector<std::pair<Key, QImage>> faces_;
};

} // namespace kx
