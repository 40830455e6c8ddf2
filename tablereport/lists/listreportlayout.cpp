/*
 * Gives every printed list the same page and the same pieces to build it with: the page setup
 * comes first, then bands sized in pixels, labels and ruling shapes placed on them, and cell
 * rectangles worked out from a list of column edges. PreviewWithPageCount relies on the footer
 * label being in place already, since it fills that label in between the two layouts.
 */
#include "tablereport/lists/listreportlayout.h"

#include "bandreport/engine/brprinter.h"

namespace kx {
namespace {

constexpr long double kMarginMM = 10;

} // namespace

void SetUpListPage(TBandRep& report) {
    report.SetUnits(TBRUnit::MM);
    report.Page().SetPaperSize(TBRPaperSize::A4);
    for (int index : {TBRPage::TopMarginIndex, TBRPage::BottomMarginIndex, TBRPage::LeftMarginIndex,
                      TBRPage::RightMarginIndex})
        report.Page().SetDimension(index, kMarginMM);
    report.Options = TCustomBandRep::FirstPageHeader | TCustomBandRep::LastPageFooter;
}

TBRLabel* PlaceLabel(TBRCustomBand* band, const QRect& bounds, const QString& caption) {
    auto* label = PlaceControl<TBRLabel>(band, bounds);
    label->SetCaption(caption);
    return label;
}

TBRBand* NewListBand(TBandRep& report, TBRBandType type, int height) {
    TBRBand* band = report.CreateBand(type);
    // The height is given in pixels between PushPixels and PopUnits, so the band ends up in the
    // report's millimetre units again.
    band->Size().PushPixels();
    band->Size().SetHeight(height);
    band->Size().PopUnits();
    // The paper is white already, and a filled band would paint over the
    // rule that the band above draws along its bottom edge.
    band->TransparentBand = true;
    return band;
}

void PreviewWithPageCount(TBandRep& report, TBRLabel* pageCountLabel) {
    report.PreparePages();
    const int pages = report.ActivePrinter->PageCount();
    // The printer is released once its count is read, so that the preview can lay the pages out
    // afresh with the count in the label.
    report.FreeActivePrinter();
    pageCountLabel->SetCaption(QString::number(pages));
    report.ShowPreviewAndWait();
}

void AddColumnRule(TBRCustomBand* band, int x, int top, int height) {
    PlaceControl<TBRShape>(band, QRect(x, top, 1, height))->Shape = brsVertLine;
}

void AddHeadRow(TBRCustomBand* band, int top, int height) {
    // A rectangle's outline reaches a pixel past its right edge; lines end
    // on it.
    for (TBRShapeType shape : {brsTopAndBottom, brsRightAndLeft}) {
        auto* lines = PlaceControl<TBRShape>(band, QRect(0, top, kListBodyWidth - 1, height));
        lines->Shape = shape;
        lines->Brush = Qt::NoBrush;
    }
}

// The left and right edges move in by the full inset and the top by half of it. For example,
// column 0 of edges {0, 110, ...} at top 44 with height 26 gives x 4, y 46, width 102 and height
// 22.
QRect ListCell(const QList<int>& edges, int column, int top, int height) {
    return QRect(edges[column] + kListCellInset, top + kListCellInset / 2,
                 edges[column + 1] - edges[column] - 2 * kListCellInset, height - kListCellInset);
}

} // namespace kx
