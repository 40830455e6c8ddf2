/*
 * Paints a report page or a single cell into an in-memory QImage and samples pixels to check
 * borders, guides, diagonals, fills, selection and text placement, and also checks the Qt
 * measurer's heights. The fixture builds a 2x2 table with one cell's right and bottom lines off, a
 * diagonal in another and a fill in a third, so each feature sits in a known cell. Painting uses
 * the design look by default; setting PreviewLook switches to the paper look. The text tests use
 * TQtTextMeasurer, so layout and drawing share the same metrics.
 */
#include "tablereport/model/reportpainter.h"

#include "tablereport/model/qttextmeasurer.h"
#include "tablereport/model/reportcontrol.h"
#include "tests/tablereport/model/fakemeasurer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace kx {
namespace {

class ReportPainterTest : public ::testing::Test {
protected:
    ReportPainterTest() {
        control.NewTable(2, 2);
        // Turning these lines off lets the design look draw a guide where the paper look draws
        // nothing.
        Cell(0, 1)->SetRightLine(false);
        Cell(0, 1)->SetBottomLine(false);
        Cell(1, 0)->Diagonal = DiagonalLeftToCorner;
        Cell(1, 1)->SetBackColor(0x0000FF); // red
    }
    TReportCell* Cell(int line, int cell) { return control.Lines[line]->Cells[cell].get(); }

    QImage Paint() {
        QImage image(control.PageWidth, control.PageHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintPage(painter, control, {0, 0, control.PageWidth, control.PageHeight});
        return image;
    }
    static int Middle(int a, int b) { return (a + b) / 2; }
    // Drops the alpha byte so that pixels compare as plain 0xRRGGBB.
    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

    FakeMeasurer measurer;
    TReportControl control{&measurer};
};

TEST_F(ReportPainterTest, DesignLookShowsGuidesWherePaperShowsNothing) {
    const TRect right = Cell(0, 1)->CellRect;
    const int y = right.Top + 10;
    const QImage design = Paint();
    // A border that is on is black in both looks; the switched-off right edge shows a C0C0C0 guide
    // only in design look.
    EXPECT_EQ(At(design, Cell(0, 0)->CellRect.Right, y), 0x000000u);
    EXPECT_EQ(At(design, right.Right, y), 0xC0C0C0u);
    control.PreviewLook = true;
    const QImage paper = Paint();
    EXPECT_EQ(At(paper, right.Right, y), 0xFFFFFFu);
    EXPECT_EQ(At(paper, Cell(0, 0)->CellRect.Right, y), 0x000000u);
}

TEST_F(ReportPainterTest, DiagonalBackgroundMarginsAndSelection) {
    const TRect diagonal = Cell(1, 0)->CellRect;
    const TRect filled = Cell(1, 1)->CellRect;
    control.SelectCell(Cell(0, 0));
    const QImage image = Paint();
    // the stroke from the top-left to the bottom-right corner crosses the
    // middle of the cell
    const int midX = Middle(diagonal.Left, diagonal.Right);
    const int midY = Middle(diagonal.Top, diagonal.Bottom);
    // A one-pixel tolerance on either side absorbs rounding of the stroke at the centre.
    EXPECT_TRUE(At(image, midX, midY - 1) == 0 || At(image, midX, midY) == 0 ||
                At(image, midX, midY + 1) == 0);
    // Near the bottom, the diagonal has moved toward the right, so the middle column shows
    // background there.
    EXPECT_EQ(At(image, midX, diagonal.Bottom - 3), 0xFFFFFFu);
    // The fill stored as 0x0000FF reads back as QRgb 0xFF0000, so stored colours hold red in the
    // low byte.
    EXPECT_EQ(At(image, filled.Left + 20, filled.Top + 10), 0xFF0000u);
    // Left of the left margin, the design look paints a grey band.
    EXPECT_EQ(At(image, control.LeftMarginPx - 10, control.TopMarginPx), 0x808080u);
    const TRect selected = Cell(0, 0)->CellRect;
    EXPECT_EQ(At(image, selected.Left + 50, selected.Top + 10), 0x000000u); // white inverted
    control.PreviewLook = true;
    // The paper look draws no selection, so the same pixel stays white.
    EXPECT_EQ(At(Paint(), selected.Left + 50, selected.Top + 10), 0xFFFFFFu);
}

TEST_F(ReportPainterTest, TextIsDrawnInsideItsBoxInItsColour) {
    Cell(0, 0)->SetCellText(QStringLiteral("汉字"));
    Cell(0, 0)->SetTextColor(0xFF0000); // blue
    control.UpdateLines();
    control.PreviewLook = true;
    const QImage image = Paint();
    const TRect& box = Cell(0, 0)->TextRect;
    int inked = 0;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x)
            inked += qBlue(image.pixel(x, y)) > qRed(image.pixel(x, y)) + 64 ? 1 : 0;
    EXPECT_GT(inked, 10);
}

TEST(ReportPainterTextTest, TextThatFittedWhenMeasuredKeepsItsLastCharacter) {
    TQtTextMeasurer measurer;
    TReportControl control(&measurer);
    const QString text = QStringLiteral("过时数据删除");
    // Text width rounded up with the cell's own font; the cell below is made 10 pixels wider than
    // this.
    const int textWidth =
        int(std::ceil(QFontMetricsF(FontFromLogFont(TLogFont::Default())).horizontalAdvance(text)));
    TReportLine* line = control.AppendLine();
    line->CreateCells(0, 1, textWidth + 10);
    TReportCell& cell = *line->Cells[0];
    cell.SetCellText(text);
    control.UpdateLines();
    // One line of text plus 4 pixels, so the measurer did not wrap the text.
    ASSERT_EQ(line->Height(), measurer.TextHeight(cell.LogFont(), QStringLiteral("汉"), 100) + 4);
    control.PreviewLook = true;
    QImage image(control.PageWidth, control.PageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, control, {0, 0, control.PageWidth, control.PageHeight});
    painter.end();
    // the last character is drawn at the end of the only line
    const TRect& box = cell.TextRect;
    int inked = 0;
    // Scans the 12 columns ending where the text's width runs out, where the last character must
    // leave ink.
    for (int x = box.Left + textWidth - 12; x < box.Left + textWidth; ++x)
        for (int y = box.Top; y < box.Bottom; ++y)
            inked += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, 10);
}

TEST(ReportPainterTextTest, OneLineTextsFollowTheirAlignment) {
    TQtTextMeasurer measurer;
    for (const int align : {0, 1, 2}) {
        SCOPED_TRACE(align);
        TReportControl control(&measurer);
        TReportLine* line = control.AppendLine();
        line->CreateCells(0, 1, 300);
        TReportCell& cell = *line->Cells[0];
        cell.SetCellText(QStringLiteral("金额"));
        // The loop below checks 0, 1 and 2 as left, centred and right.
        cell.HorzAlign = align;
        control.UpdateLines();
        control.PreviewLook = true;
        QImage image(control.PageWidth, control.PageHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintCell(painter, cell, true);
        painter.end();
        const TRect& box = cell.TextRect;
        int first = box.Right;
        int last = box.Left;
        for (int x = box.Left; x < box.Right; ++x)
            for (int y = box.Top + 1; y < box.Bottom - 1; ++y)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_LT(first, last);
        const int middle = (box.Left + box.Right) / 2;
        if (align == 0)
            EXPECT_LT(first, box.Left + 4);
        else if (align == 1)
            EXPECT_NEAR((first + last) / 2, middle, 4);
        else
            EXPECT_GT(last, box.Right - 6);
    }
}

TEST(ReportPainterTextTest, MeasuredHeightsFollowTheWidth) {
    TQtTextMeasurer measurer;
    const TLogFont font = TLogFont::Default();
    const QString text = QStringLiteral("资金借贷记录报表资金借贷记录报表");
    const int wide = measurer.TextHeight(font, text, 1000);
    const int narrow = measurer.TextHeight(font, text, 40);
    // At 40 pixels the text wraps onto many lines, more than three times the one-line height
    // measured at 1000.
    EXPECT_GT(narrow, 3 * wide);
    // Measuring again with the same arguments gives the same height.
    EXPECT_EQ(measurer.TextHeight(font, text, 1000), wide);
    TLogFont large = font;
    large.SetHeight(-32);
    EXPECT_GT(measurer.TextHeight(large, text, 1000), wide);
}

} // namespace
} // namespace kx
