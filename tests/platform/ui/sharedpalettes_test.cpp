#include "platform/ui/focusstyle.h"

#include <QCommonStyle>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

namespace kx::ui {
namespace {

// A base style that notes the identity of each palette it is given to draw
// with: the identity its picture names are made of.
class PaletteRecorder : public QCommonStyle {
public:
    void drawPrimitive(PrimitiveElement, const QStyleOption* option, QPainter*,
                       const QWidget*) const override {
        Identities.insert(option->palette.cacheKey());
        Colours.insert(option->palette.color(QPalette::Button).rgba());
    }
    mutable std::set<qint64> Identities;
    mutable std::set<QRgb> Colours;
};

QPalette ButtonColoured(const QColor& colour) {
    QPalette palette;
    palette.setColor(QPalette::Button, colour);
    return palette;
}

// Windows made one after another, each setting the same colours on its
// widget as a list window does, and each drawn once: the base style sees one
// palette for each set of colours, not one for each window.
TEST(FocusStyleSharedPalettes, WindowsOfTheSameColoursDrawWithOnePalette) {
    auto* recorder = new PaletteRecorder;
    FocusStyle style(recorder);
    QPixmap canvas(8, 8);
    QPainter painter(&canvas);
    for (int window = 0; window < 20; ++window) {
        for (const QColor& colour : {QColor(Qt::yellow), QColor(Qt::cyan)}) {
            QWidget widget;
            widget.setPalette(ButtonColoured(colour));
            QStyleOption option;
            option.initFrom(&widget);
            style.drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, &widget);
            EXPECT_EQ(option.palette.cacheKey(), widget.palette().cacheKey())
                << "the caller's option is given back as it was";
        }
    }
    EXPECT_EQ(recorder->Identities.size(), 2u);
    EXPECT_EQ(recorder->Colours,
              (std::set<QRgb>{QColor(Qt::yellow).rgba(), QColor(Qt::cyan).rgba()}));
}

TEST(SharedPalettes, KeepsOneForEachSetOfColoursAndStaysBounded) {
    TSharedPalettes palettes;
    const QPalette yellow = ButtonColoured(Qt::yellow);
    const qint64 first = palettes.Shared(yellow).cacheKey();
    for (int turn = 0; turn < 500; ++turn) {
        EXPECT_EQ(palettes.Shared(ButtonColoured(Qt::yellow)).cacheKey(), first);
        palettes.Shared(ButtonColoured(Qt::cyan));
    }
    EXPECT_EQ(palettes.Count(), 2);
    // Colours made up as the program runs: the store starts again rather
    // than grow without end.
    for (int shade = 0; shade < 1000; ++shade)
        palettes.Shared(ButtonColoured(QColor::fromRgb(shade % 256, shade / 256, 0)));
    EXPECT_LE(palettes.Count(), 64);
    EXPECT_EQ(palettes.Shared(ButtonColoured(QColor::fromRgb(7, 0, 0))).color(QPalette::Button),
              QColor::fromRgb(7, 0, 0));
}

} // namespace
} // namespace kx::ui
