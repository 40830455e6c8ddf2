#include "grid/paint/themedcellframes.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <gtest/gtest.h>

namespace kx {
namespace {

// What the style draws over a cell of size at (5, 7) of a larger picture,
// the face clipped to the cell, as a themed cell was drawn before faces
// were kept.
QImage DrawnInPlace(const QWidget& widget, QSize size, bool down, const QColor& color) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect cell(QPoint(5, 7), size);
    painter.setClipRect(cell);
    QStyleOptionToolButton option;
    option.initFrom(&widget);
    option.rect = cell.adjusted(-2, -2, 2, 2);
    option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    option.palette.setColor(QPalette::Button, color);
    widget.style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, &widget);
    return image;
}

QImage Copied(const QImage& face) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(5, 7, face);
    return image;
}

// A kept face copied into a cell looks as the style drew it there; one is
// kept per look, and a change of colour or state is a look of its own.
TEST(TThemedCellFrames, AFaceIsDrawnOncePerLookAndCopiesAsTheStyleDrawsIt) {
    QWidget widget;
    TThemedCellFrames frames;
    const struct {
        QSize size;
        bool down;
        QColor color;
        int count;
    } cases[] = {
        {{11, 18}, false, QColor(212, 208, 200), 1}, {{11, 18}, false, QColor(212, 208, 200), 1},
        {{11, 18}, true, QColor(212, 208, 200), 2},  {{11, 18}, false, QColor(255, 255, 225), 3},
        {{30, 18}, false, QColor(212, 208, 200), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width() * 10 + c.down);
        const QImage& face = frames.Face(widget, c.size, c.down, c.color, 1);
        EXPECT_EQ(face.size(), c.size);
        EXPECT_EQ(frames.Count(), c.count);
        EXPECT_EQ(Copied(face), DrawnInPlace(widget, c.size, c.down, c.color));
    }
}

} // namespace
} // namespace kx
