/*
 * Checks the report preview widget that shows a printer's pages. The tests cover the accepted zoom
 * range, fitting the page to the widget's size, following a run as it makes pages, and cancelling
 * the run when the printer is detached. The last test covers the free function that paints one
 * sheet with its frame and shadow. Each fixture test installs a paper-size hook and an A4 portrait
 * printer, and clears the hook afterwards.
 */
#include "bandreport/engine/brpreview.h"
#include "bandreport/engine/brprinter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx {
namespace {

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetNewPrinterPaperSize([] { return TBRPaperSize::Default; });
        ASSERT_TRUE(printer_.TrySetPaperSize(TBRPaperSize::A4));
        printer_.TrySetOrientation(TBRPrinterOrientation::poPortrait);
    }
    void TearDown() override {
        // Detach before the members are destroyed so the preview keeps no pointer to the printer.
        preview_.AttachPrinter(nullptr);
        SetNewPrinterPaperSize({});
    }

    TBRPrinter printer_;
    TBRPreview preview_;
};

TEST_F(PreviewTest, ZoomTakesTwoToTwoThousandPercent) {
    preview_.AttachPrinter(&printer_);
    // 1, 2001 and 0 all lie outside 2 to 2000, so each one is ignored and the zoom stays at its
    // starting 100.
    for (int zoom : {1, 2001, 0})
        preview_.SetZoom(zoom);
    EXPECT_EQ(preview_.Zoom(), 100);
    preview_.SetZoom(2);
    EXPECT_EQ(preview_.Zoom(), 2);
    preview_.SetZoom(2000);
    EXPECT_EQ(preview_.Zoom(), 2000);
    EXPECT_EQ(preview_.ZoomState(), TBRZoomState::brZoomOther);
}

TEST_F(PreviewTest, FittingTakesTheSmallerRatioOfBoxAndPage) {
    preview_.AttachPrinter(&printer_);
    preview_.resize(600, 800);
    preview_.FitWholePage();
    EXPECT_EQ(preview_.Zoom(), 68);
    EXPECT_EQ(preview_.ZoomState(), TBRZoomState::brZoomToFit);
    // The expected image size is the A4 size in tenths of a millimetre, scaled by the 68% zoom and
    // converted to device pixels, plus 4 pixels in each direction.
    EXPECT_EQ(preview_.Image()->size(), QSize(printer_.ToDeviceWidth(2100 / 100.0L * 68) + 4,
                                              printer_.ToDeviceHeight(2970 / 100.0L * 68) + 4));
    preview_.FitPageWidth();
    EXPECT_EQ(preview_.Zoom(), 68);
    EXPECT_EQ(preview_.ZoomState(), TBRZoomState::brZoomToWidth);
    // The fit follows the box when it is resized.
    preview_.show();
    preview_.resize(300, 800);
    QCoreApplication::processEvents();
    // Halving the box width from 600 to 300 halves the fitted zoom from 68 to 34, but only after
    // the resize event has been processed.
    EXPECT_EQ(preview_.Zoom(), 34);
}

TEST_F(PreviewTest, PagesAppearAsTheRunMakesThemAndClosingCancelsTheRun) {
    QList<int> available;
    preview_.OnPageAvailable = [&available](QObject*, int pages) { available.append(pages); };
    printer_.StartDocument();
    preview_.AttachPrinter(&printer_);
    printer_.StartNewPage();
    QCoreApplication::processEvents();
    // The first page is not offered while it is still being drawn. It becomes available, and
    // OnPageAvailable fires once with 1, only when the second page starts.
    EXPECT_FALSE(preview_.Image()->HasPage());
    printer_.StartNewPage();
    QCoreApplication::processEvents();
    EXPECT_TRUE(preview_.Image()->HasPage());
    EXPECT_EQ(available, QList<int>{1});

    preview_.SetPageNumber(2);
    EXPECT_EQ(preview_.PageNumber(), 2);
    preview_.SetPageNumber(3);
    // Page 3 is past the pages made so far, so the request is ignored and the number stays at 2.
    EXPECT_EQ(preview_.PageNumber(), 2);

    preview_.AttachPrinter(nullptr);
    EXPECT_TRUE(printer_.Cancelled());
    EXPECT_TRUE(printer_.ProgressWindow.isNull());
}

TEST(DrawMetafilePageTest, DrawsTheSheetWithItsFrameAndShadow) {
    QImage image(50, 60, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        QPainter canvas(&image);
        DrawMetafilePage(nullptr, canvas, image.rect(), true);
    }
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(49, 30), QColor(Qt::black));
    // Drawn with no page, the result is only the sheet: black at the corner and down the right
    // edge at mid height, white inside, and still gray at the top right, which the shadow does not
    // reach.
    EXPECT_EQ(image.pixelColor(49, 0), QColor(Qt::gray));
}

} // namespace
} // namespace kx
