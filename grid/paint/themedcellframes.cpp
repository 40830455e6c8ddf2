/*
 * Caches themed tool-button faces for fixed cells. Face builds a key from the size, state,
 * direction, button colour, palette cache key, style and pixel ratio, and searches the stored
 * faces for it. On a miss it draws the style's tool-button panel into a transparent picture and
 * appends it. Once kMostFaces entries exist, the oldest is dropped first.
 */
#include "grid/paint/themedcellframes.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace kx {
namespace {

// Column widths and states give a grid a few dozen faces; more means the
// sizes keep changing, and the oldest go.
constexpr std::size_t kMostFaces = 64;

} // namespace

const QImage& TThemedCellFrames::Face(const QWidget& widget, QSize size, bool down,
                                      const QColor& color, qreal pixelRatio) {
    QStyleOptionToolButton option;
    option.initFrom(&widget);
    // The option rect reaches 2 pixels past each side, so the style's frame falls outside the
    // picture and only the interior is kept.
    option.rect = QRect(-2, -2, size.width() + 4, size.height() + 4);
    option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    const Key key{
        size,           option.state, option.direction, color.rgba(), widget.palette().cacheKey(),
        widget.style(), pixelRatio};
    const auto found = std::find_if(faces_.begin(), faces_.end(),
                                    [&key](const auto& face) { return face.first == key; });
    if (found != faces_.end())
        return found->second;
    // Erasing or appending can move entries, so a reference returned earlier is valid only until
    // the next call that draws a new face.
    if (faces_.size() >= kMostFaces)
        faces_.erase(faces_.begin());
    option.palette.setColor(QPalette::Button, color);
    // The picture is sized in device pixels, so a 40x20 cell at ratio 2 gives 80x40 pixels, drawn
    // as 40x20.
    QImage face(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(pixelRatio);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    widget.style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, &widget);
    painter.end();
    faces_.emplace_back(key, std::move(face));
    return faces_.back().second;
}

} // namespace kx
