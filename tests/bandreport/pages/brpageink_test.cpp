/*
 * Tests the page bookkeeping that lets a white label or band fill its background only where
 * something already drawn reaches into it. TBRPageInk records marked and covered rectangles and
 * answers whether an area is blank. TBRTextInk gives a text's width, an optional width bound and
 * the area a drawn line may ink, and TBandRep hands out text metrics per font and device and
 * decides whether a text fits. The fixture at the end prints bands and labels through TBRPrinter,
 * plays the page back on white paper and inspects its pixels.
 */
#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brprintable.h"
#include "bandreport/engine/brprinter.h"
#include "bandreport/pages/brpageink.h"
#include "tests/support/printedpage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace kx {
namespace {

TEST(PageInkTest, AnAreaIsBlankUntilSomethingDrawnReachesIntoIt) {
    // Each case draws on a fresh TBRPageInk and asks whether one area is blank. Rectangles cover
    // QRect's pixels, so (0,0,10,10) reaches x = 9: an area starting at x = 10 lies beside it,
    // while one starting at (9,9) overlaps it.
    const struct {
        const char* name;
        std::function<void(TBRPageInk&)> draw;
        QRect area;
        bool blank;
    } cases[] = {
        {"empty page", [](TBRPageInk&) {}, QRect(0, 0, 100, 100), true},
        {"beside", [](TBRPageInk& ink) { ink.Mark(QRect(0, 0, 10, 10)); }, QRect(10, 0, 5, 5),
         true},
        {"overlapping", [](TBRPageInk& ink) { ink.Mark(QRect(0, 0, 10, 10)); }, QRect(9, 9, 5, 5),
         false},
        {"a fill of no width still marks its pixel",
         [](TBRPageInk& ink) { ink.Mark(QRect(5, 5, 0, 0)); }, QRect(5, 5, 1, 1), false},
        {"an area given from its far corner holds what QRect::normalized() holds",
         [](TBRPageInk& ink) { ink.Mark(QRect(QPoint(20, 20), QPoint(10, 10))); },
         QRect(11, 11, 1, 1), false},
        {"and not its far corner's pixel",
         [](TBRPageInk& ink) { ink.Mark(QRect(QPoint(20, 20), QPoint(10, 10))); },
         QRect(20, 20, 1, 1), true},
        {"a tall area drawn before a short one lower down",
         [](TBRPageInk& ink) {
             // The probe at y = 500 lies only under the tall mark drawn first; the later, shorter
             // mark must not hide it from the lookup.
             ink.Mark(QRect(0, 0, 10, 1000));
             ink.Mark(QRect(100, 0, 10, 10));
         },
         QRect(0, 500, 5, 5), false},
        {"covered whole",
         [](TBRPageInk& ink) {
             ink.Mark(QRect(10, 10, 5, 5));
             // Cover removes what lies under it, so a mark wholly inside the covered area no
             // longer counts.
             ink.Cover(QRect(0, 0, 100, 100));
         },
         QRect(10, 10, 5, 5), true},
        {"covered in part",
         [](TBRPageInk& ink) {
             ink.Mark(QRect(90, 90, 20, 20));
             // The mark reaches to 109, so its part past 99 stays marked after the cover.
             ink.Cover(QRect(0, 0, 100, 100));
         },
         QRect(105, 105, 2, 2), false},
        {"what is left after a cover is still found",
         [](TBRPageInk& ink) {
             ink.Mark(QRect(0, 0, 10, 1000));
             ink.Mark(QRect(50, 0, 10, 10));
             ink.Mark(QRect(0, 990, 10, 10));
             // The cover spans x -1 to 18 and y -1 to 898. It cuts the tall mark down and leaves
             // the mark at x = 50 untouched, and that mark must still be found afterwards.
             ink.Cover(QRect(-1, -1, 20, 900));
         },
         QRect(55, 5, 1, 1), false},
        {"drawn on by others", [](TBRPageInk& ink) { ink.MarkAll(); }, QRect(0, 0, 1, 1), false},
        {"a new page",
         [](TBRPageInk& ink) {
             // MarkAll makes every area non-blank, and Clear forgets that along with the marks, as
             // for a new page.
             ink.MarkAll();
             ink.Mark(QRect(0, 0, 10, 10));
             ink.Clear();
         },
         QRect(0, 0, 10, 10), true},
    };
    for (const auto& c : cases) {
        TBRPageInk ink;
        c.draw(ink);
        EXPECT_EQ(ink.Blank(c.area), c.blank) << c.name;
    }
}

// The box of the pixels that are not white.
QRect Inked(const QImage& image) {
    // A default QRect is null, and uniting a null rectangle with a pixel yields that pixel, so the
    // box stays null only when every pixel is white.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(TextInkTest, ALineAreaHoldsAllTheLineDraws) {
    // Lines that ink beyond a plain letter box: accents above capitals, descenders, ligatures, CJK
    // characters, combining marks, a tab and right-to-left script.
    const QString lines[] = {
        QStringLiteral("Page 12"),
        QStringLiteral("1234.50"),
        QStringLiteral("AVAWAY To Ty"),
        QStringLiteral("fficient gjpqy"),
        QStringLiteral("\u00c5ngstr\u00f6m \u00c9t\u00e9"),
        QStringLiteral("\u652f\u4ed8\u529e\u516c\u7528\u54c1\u8d39\u7528"),
        QStringLiteral("\u652f\u4ed8 1 \u6708"),
        QStringLiteral("\u6536\u5230\uff08\u8d27\u6b3e\uff09"),
        QStringLiteral("e\u0301a\u0308"),
        QStringLiteral("a\tb"),
        QStringLiteral("\u0645\u0631\u062d\u0628\u0627"),
    };
    // Runs at a screen and a printer resolution, since the image's dots per metre set the font's
    // size in pixels.
    for (const int dotsPerInch : {96, 600}) {
        QImage image(2400, 600, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
        QFont font;
        font.setPointSize(12);
        TBRTextInk ink(font, &image);
        const QPoint origin(200, 300);
        for (const QString& line : lines) {
            // Each line is drawn alone on a freshly whitened image, and the painter is closed
            // before the pixels are read.
            image.fill(Qt::white);
            {
                QPainter canvas(&image);
                canvas.setFont(font);
                canvas.drawText(origin, line);
            }
            // LineArea, computed from the same baseline origin that drawText used, must contain
            // the box of every inked pixel.
            EXPECT_TRUE(ink.LineArea(origin, line).contains(Inked(image)))
                << line.toStdString() << " at " << dotsPerInch;
        }
    }
}

// Dates, amounts, keys, kerning pairs, ligatures, wide and narrow glyphs, combining marks, a tab
// and an empty string, shared by the width tests below.
const QString kMeasuredLines[] = {
    QStringLiteral("Page 12"),
    QStringLiteral("1234.50"),
    QStringLiteral("2007-01-01 12:30"),
    QStringLiteral("-1,234,567.89"),
    QStringLiteral("202401150930123"),
    QStringLiteral("1/1"),
    QStringLiteral("AVAWAY To Ty"),
    QStringLiteral("fficient fi fl"),
    QStringLiteral("WWWWWWWW iiiiiiii"),
    QStringLiteral("\u00c5ngstr\u00f6m \u00c9t\u00e9"),
    QStringLiteral("\u652f\u4ed8\u529e\u516c\u7528\u54c1\u8d39\u7528"),
    QStringLiteral("\u652f\u4ed8 1 \u6708"),
    QStringLiteral("e\u0301a\u0308"),
    QStringLiteral("a\tb"),
    QString(),
};

// A line is printed whole when its measure fits; the bound that spares the
// measure must never be below it, in any font or size.
TEST(TextInkTest, AWidthIsTheMeasureAndABoundIsNeverBelowIt) {
    // The 1-pixel image serves only as a 96 dpi device for the metrics.
    QImage screen(1, 1, QImage::Format_RGB32);
    screen.setDotsPerMeterX(qRound(96 / 0.0254));
    screen.setDotsPerMeterY(qRound(96 / 0.0254));
    for (const QString& family : {QString(), QStringLiteral("Arial"), QStringLiteral("宋体")})
        for (const int size : {7, 9, 10, 12, 20, 36}) {
            QFont font(family);
            font.setPointSize(size);
            const QFontMetrics metrics(font, &screen);
            TBRTextInk ink(font, &screen);
            // The second pass asks again on the same ink, so repeated queries must give the same
            // answers as the first pass.
            for (int pass = 0; pass < 2; ++pass)
                for (const QString& line : kMeasuredLines) {
                    const int width = metrics.horizontalAdvance(line);
                    // Width must equal QFontMetrics::horizontalAdvance exactly. WidthBound may
                    // give no answer, but any answer it gives must not be below the width.
                    EXPECT_EQ(ink.Width(line), width) << line.toStdString() << " " << size;
                    if (const std::optional<int> bound = ink.WidthBound(line))
                        EXPECT_GE(*bound, width) << line.toStdString() << " " << size;
                }
        }
}

// Keys, dates and amounts come once each: their bound must be close enough
// to their measure to tell that they fit the label made for them.
TEST(TextInkTest, TheBoundOfKeysDatesAndAmountsIsTight) {
    QImage screen(1, 1, QImage::Format_RGB32);
    screen.setDotsPerMeterX(qRound(96 / 0.0254));
    screen.setDotsPerMeterY(qRound(96 / 0.0254));
    for (const QString& family : {QStringLiteral("Arial"), QStringLiteral("宋体")})
        for (const int size : {9, 10, 12}) {
            QFont font(family);
            font.setPointSize(size);
            TBRTextInk ink(font, &screen);
            for (const QString& text :
                 {QStringLiteral("202401150930123"), QStringLiteral("200701000123"),
                  QStringLiteral("2007-01-01"), QStringLiteral("1234567.89")}) {
                const std::optional<int> bound = ink.WidthBound(text);
                ASSERT_TRUE(bound) << text.toStdString();
                // Each of these texts must get a bound, and that bound must be within 2 pixels of
                // its width.
                EXPECT_LE(*bound, ink.Width(text) + 2) << text.toStdString() << " " << size;
            }
        }
}

TEST(DeviceTextTest, ATextFitsExactlyWhenItsMeasureDoes) {
    TBandRep report;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    for (const QString& line : kMeasuredLines) {
        // The widths tried are 0, half the measure, one below it, the measure itself, one above it
        // and ten times it. Only measure <= width fits, so the empty string, with a measure of 0,
        // fits even in 0.
        const int measure = report.MeasureTextWidth(font, line);
        for (const int width : {0, measure / 2, measure - 1, measure, measure + 1, 10 * measure})
            EXPECT_EQ(report.TextFits(font, line, width), measure <= width)
                << line.toStdString() << " in " << width;
    }
}

TEST(DeviceTextTest, EachFontKeepsItsOwnMetricsAsFontsTakeTurns) {
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(600 / 0.0254));
    device.setDotsPerMeterY(qRound(600 / 0.0254));
    QList<QFont> fonts;
    for (const int size : {8, 10, 12, 16, 20, 28}) {
        QFont font;
        font.setPointSize(size);
        fonts.append(font);
    }
    TBandRep report;
    for (int round = 0; round < 3; ++round)
        for (const int index : {0, 1, 0, 2, 3, 4, 5, 1, 5}) {
            const QFontMetrics expected(fonts.at(index), &device);
            // The returned ink must match a fresh QFontMetrics for the same font and device in
            // height, ascent and advance.
            TBRTextInk& ink = report.DeviceText(fonts.at(index), &device);
            EXPECT_EQ(ink.Height(), expected.height()) << index;
            EXPECT_EQ(ink.Ascent(), expected.ascent()) << index;
            EXPECT_EQ(ink.Metrics().horizontalAdvance(QStringLiteral("Width 12")),
                      expected.horizontalAdvance(QStringLiteral("Width 12")))
                << index;
        }
}

// Draws a page through the engine's own printing and shows it on white
// paper, as the preview does.
class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every new printer gets the default paper size through this callback; TearDown puts an
        // empty callback back.
        SetNewPrinterPaperSize([] { return TBRPaperSize::Default; });
        report_.SetUnits(TBRUnit::Pixels);
        first_ = report_.CreateBand(TBRBandType::rbTitle);
        second_ = report_.CreateBand(TBRBandType::rbColumnHeader);
        // Both bands are 40 high and transparent, so a test makes one opaque only when it needs
        // that band's background.
        for (TBRBand* band : {first_, second_}) {
            band->Size().SetHeight(40);
            band->TransparentBand = true;
        }
    }
    void TearDown() override {
        // printer_ is declared after report_ and so is destroyed first; the report's pointer to it
        // is cleared here.
        report_.ActivePrinter = nullptr;
        SetNewPrinterPaperSize({});
    }

    QImage Page(const std::function<void()>& draw) {
        // Sets the state the report keeps during a run (active printer, drawing on the canvas,
        // page 1, cursor at the origin), so PrintAt and PrintContents draw as they do in a real
        // run.
        printer_.StartDocument();
        printer_.StartNewPage();
        report_.ActivePrinter = &printer_;
        report_.DrawOnCanvas = true;
        report_.CurrentPage = 1;
        report_.Running = true;
        report_.CursorX = 0;
        report_.CursorY = 0;
        draw();
        report_.Running = false;
        printer_.FinishDocument();
        // The finished first page is played onto an image filled white beforehand, as on paper,
        // and Clear then empties the printer for the next call.
        const auto page = printer_.PageMetafile(1);
        QImage image(page->Size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        page->Play(canvas, QRectF(QPointF(0, 0), QSizeF(page->Size())));
        canvas.end();
        printer_.Clear();
        return image;
    }

    // The printable's place on the page, on the device.
    QRect Place(TBRPrintable* printable, int top = 0) {
        const TBRPrintableSize& size = printable->Size();
        // The given top is added to the printable's native top. The far corner takes 1 off each
        // device coordinate because QRect's two-point form includes both corners.
        const long double y = top + size.Native(TBRPrintableSize::TopIndex);
        const long double x = size.Native(TBRPrintableSize::LeftIndex);
        return QRect(
            QPoint(printer_.ToDeviceX(x), printer_.ToDeviceY(y)),
            QPoint(printer_.ToDeviceX(x + size.Native(TBRPrintableSize::WidthIndex)) - 1,
                   printer_.ToDeviceY(y + size.Native(TBRPrintableSize::HeightIndex)) - 1));
    }

    TBRShape* Block(TBRBand* band, const QRect& bounds) {
        auto* shape = new TBRShape(band);
        shape->SetBounds(bounds);
        // A black fill, so every pixel the shape leaves shows up in Inked.
        shape->Brush = QBrush(Qt::black);
        return shape;
    }

    TBRLabel* Label(TBRBand* band, const QRect& bounds, const QString& caption) {
        auto* label = new TBRLabel(band);
        // AutoSize is off, so the label keeps the given bounds whatever its caption.
        label->AutoSize = false;
        label->SetBounds(bounds);
        label->SetCaption(caption);
        return label;
    }

    TBandRep report_;
    TBRPrinter printer_;
    TBRBand* first_ = nullptr;
    TBRBand* second_ = nullptr;
};

TEST_F(BackgroundTest, AWhiteLabelCoversWhateverWasDrawnBeneathIt) {
    // Prints the given printable and then an empty label over it, and returns the inked box within
    // the label's place. It deletes both afterwards, so the next call starts with neither on the
    // band.
    const auto cover = [this](TBRPrintable* beneath) {
        TBRLabel* label = Label(first_, QRect(10, 10, 60, 20), QString());
        const QImage page = Page([&] {
            beneath->PrintAt(0, 0);
            label->PrintAt(0, 0);
        });
        const QRect inked = Inked(page.copy(Place(label)));
        delete label;
        delete beneath;
        return inked;
    };
    // A black shape, another label's text and a transparent label's text must all be hidden under
    // the label's white fill.
    EXPECT_TRUE(cover(Block(first_, QRect(0, 0, 100, 100))).isNull()) << "a shape";
    EXPECT_TRUE(cover(Label(first_, QRect(5, 10, 90, 20), QStringLiteral("WWWWWWWW"))).isNull())
        << "another label's text";
    auto* transparent = Label(first_, QRect(5, 10, 90, 20), QStringLiteral("WWWWWWWW"));
    transparent->Transparent = true;
    EXPECT_TRUE(cover(transparent).isNull()) << "a transparent label's text";

    TBRLabel* label = Label(first_, QRect(10, 10, 60, 20), QString());
    const QImage page = Page([&] {
        // Red painted straight onto the page canvas, not through any printable, must also be
        // covered by the label.
        QPainter* own = printer_.PageCanvas();
        own->fillRect(Place(label), Qt::red);
        label->PrintAt(0, 0);
    });
    EXPECT_TRUE(Inked(page.copy(Place(label))).isNull()) << "drawing of one's own";
}

// A white label fills its background only where something drawn reaches
// into it: the long keys of a row reach no further than their glyphs.
TEST_F(BackgroundTest, ALongKeyLeavesTheNextLabelBlank) {
    TBRLabel* key = Label(first_, QRect(0, 2, 136, 18), QStringLiteral("202401150930123"));
    TBRLabel* next = Label(first_, QRect(140, 2, 136, 18), QStringLiteral("200701000123"));
    TBRLabel* last = Label(first_, QRect(280, 2, 136, 18), QStringLiteral("2007-01-01"));
    std::vector<bool> blank;
    const QImage page = Page([&] {
        key->PrintAt(0, 0);
        // Blank is asked just before each following label prints: the long key's glyphs end before
        // the next label's place, and the next label's glyphs end before the last one's.
        blank.push_back(printer_.PageInk().Blank(Place(next)));
        next->PrintAt(0, 0);
        blank.push_back(printer_.PageInk().Blank(Place(last)));
    });
    EXPECT_EQ(blank, std::vector<bool>({true, true}));
    // Both labels still printed their own text inside their places.
    EXPECT_FALSE(Inked(page.copy(Place(key))).isNull());
    EXPECT_FALSE(Inked(page.copy(Place(next))).isNull());
}

TEST_F(BackgroundTest, AColouredBackgroundFillsEvenOverBarePaper) {
    TBRLabel* label = Label(first_, QRect(10, 10, 60, 20), QString());
    // Colours are given with red in the low byte, as 0x0000FF is expected to show red and 0x00FF00
    // green.
    label->Color = 0x0000FF;
    second_->TransparentBand = false;
    second_->Color = 0x00FF00;
    const QImage page = Page([&] {
        label->PrintAt(0, 0);
        // The second band prints at y = 400, so the point (100, 420) lies within its 40-unit
        // height.
        report_.CursorY = 400;
        second_->PrintContents();
    });
    const QRect place = Place(label);
    // The label fills with its colour over bare paper, so a coloured background is not limited to
    // inked areas.
    EXPECT_EQ(page.pixelColor(place.center()), QColor(Qt::red));
    const QPoint inBand(printer_.ToDeviceX(100), printer_.ToDeviceY(420));
    EXPECT_EQ(page.pixelColor(inBand), QColor(Qt::green));
}

TEST_F(BackgroundTest, AWhiteBandCoversWhatReachesDownIntoIt) {
    // The block is 100 high in a 40-high band, so it reaches down into the second band, which
    // prints just below the first.
    Block(first_, QRect(0, 0, 100, 100));
    second_->TransparentBand = false;
    const QImage page = Page([&] {
        first_->PrintContents();
        second_->PrintContents();
    });
    const long double top = first_->Size().NativeHeight();
    const QPoint above(printer_.ToDeviceX(50), printer_.ToDeviceY(top) - 3);
    const QPoint inBand(printer_.ToDeviceX(50), printer_.ToDeviceY(top) + 3);
    EXPECT_EQ(page.pixelColor(above), QColor(Qt::black));
    // Just above the second band's top the block shows black, and just inside it the opaque white
    // band has covered the block.
    EXPECT_EQ(page.pixelColor(inBand), QColor(Qt::white));
}

// With no background drawn before it, a shape is the first thing on the
// page to take a pen, and the printed file must still stroke with it.
TEST_F(BackgroundTest, APrintedShapeStrokesWithItsPenOverBarePaper) {
    if (!print::InstalledPrinters().isEmpty())
        GTEST_SKIP() << "print queues are installed";
    TBRShape* box = Block(first_, QRect(20, 20, 300, 40));
    // With no brush, only the pen's strokes can ink the page, so any rules found show that the pen
    // was applied.
    box->Brush = Qt::NoBrush;
    test::PdfCapture capture;
    report_.PrintToPrinter();
    const QStringList files = capture.TakeFiles();
    // Exactly one file must be produced, and it is rendered to an image for the check.
    ASSERT_EQ(files.size(), 1);
    const QImage page = test::RenderPdfPage(files.first(), capture.Folder());
    ASSERT_FALSE(page.isNull());
    // The box's top edge, halfway along, at 96 dpi inside the margin.
    const QList<int> rules = test::RulesAcross(page, page.width() / 4, 1);
    EXPECT_EQ(rules.size(), 2) << QDebug::toString(rules).toStdString();
}

} // namespace
} // namespace kx
