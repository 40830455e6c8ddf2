/*
 * Lays out the report page: it turns the margins from millimetres into pixels, takes the page size
 * from the printer, from a recorded size or from A4 defaults, and scales it by the zoom into the
 * control size. UpdateLines measures merged areas, then line heights, then stacks the lines
 * downward from the top margin. Every area that changes goes to OnInvalidate in page pixels.
 * Selection, LastSelected and EditingCell hold raw cell pointers, which cells clear through
 * ForgetCell as they are destroyed.
 */
#include "tablereport/model/reportcontrol.h"

#include "platform/sys/exception.h"
#include "platform/sys/rounding.h"
#include "platform/ui/picturefile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

int32_t TruncHalfUp(double value) {
    return int32_t(std::trunc(value + 0.5));
}

int32_t MarginPixels(int32_t mm) {
    return TruncHalfUp(kLayoutDpi * double(mm) / 25);
}

// For example, {0, 0, 10, 10} becomes {0, 0, 11, 11}.
TRect Grown(const TRect& rect) {
    return {rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1};
}

} // namespace

TReportControl::TReportControl(TTextMeasurer* measurer) : Measurer(measurer) {
    // Margins are converted before UpdatePageSize, which finishes by setting the control size.
    LeftMarginPx = MarginPixels(LeftMarginMm);
    RightMarginPx = MarginPixels(RightMarginMm);
    TopMarginPx = MarginPixels(TopMarginMm);
    BottomMarginPx = MarginPixels(BottomMarginMm);
    UpdatePageSize();
}

TReportControl::~TReportControl() {
    // The cells report their end to this control, which must still be whole.
    Lines.clear();
}

bool TReportControl::PrinterInstalled() const {
    // An unset callback counts as having no printer.
    return PrinterPage && PrinterPage().has_value();
}

void TReportControl::UpdatePageSize() {
    const std::optional<TPrinterPage> printer =
        PrinterPage ? PrinterPage() : std::optional<TPrinterPage>();
    // Without a printer, a recorded size is kept; with nothing recorded, the printer's printable
    // area is converted from its own dpi to kLayoutDpi. If both a printer and a recorded size
    // exist, the page stays as it is.
    if (!printer && RecordedPageWidth != 0) {
        PageWidth = RecordedPageWidth;
        PageHeight = RecordedPageHeight;
    } else if (RecordedPageWidth == 0) {
        if (printer && printer->DpiX > 0 && printer->DpiY > 0) {
            PageWidth = TruncHalfUp(double(printer->Width) / printer->DpiX * kLayoutDpi);
            PageHeight = TruncHalfUp(double(printer->Height) / printer->DpiY * kLayoutDpi);
        } else {
            // With no usable printer and no recorded size, the page defaults to the A4 pixel size.
            PageWidth = 758;
            PageHeight = 1037;
        }
    }
    RecordedPageWidth = PageWidth;
    RecordedPageHeight = PageHeight;
    UpdateControlSize();
}

void TReportControl::SetPageSize(int32_t width, int32_t height) {
    PageWidth = RecordedPageWidth = width;
    PageHeight = RecordedPageHeight = height;
    UpdateControlSize();
}

void TReportControl::UpdateControlSize() {
    // A 758-pixel page at 150 percent gives 1137; at 75 percent, 568.5 rounds to 569.
    ControlWidth = TruncHalfUp(PageWidth * double(Zoom) / 100);
    ControlHeight = TruncHalfUp(PageHeight * double(Zoom) / 100);
}

void TReportControl::SetZoom(int32_t percent) {
    Zoom = percent;
    UpdatePageSize();
    Invalidate({0, 0, PageWidth, PageHeight});
}

void TReportControl::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left == LeftMarginMm && top == TopMarginMm && right == RightMarginMm &&
        bottom == BottomMarginMm)
        return;
    LeftMarginMm = left;
    TopMarginMm = top;
    RightMarginMm = right;
    BottomMarginMm = bottom;
    // For example, 20 mm gives 72.19, which rounds to 72 pixels across; the top's 20 mm gives
    // 69.83, which rounds to 70 pixels down.
    LeftMarginPx = int32_t(sys::RoundHalfEven(left * kPixelsPerMmX));
    RightMarginPx = int32_t(sys::RoundHalfEven(right * kPixelsPerMmX));
    TopMarginPx = int32_t(sys::RoundHalfEven(top * kPixelsPerMmY));
    BottomMarginPx = int32_t(sys::RoundHalfEven(bottom * kPixelsPerMmY));
    UpdateLines();
    Invalidate({0, 0, PageWidth, PageHeight});
}

std::array<int32_t, 4> TReportControl::GetMargins() const {
    return {LeftMarginMm, TopMarginMm, RightMarginMm, BottomMarginMm};
}

void TReportControl::UpdateLines() {
    // Merge owners are measured first so that their merged cells' required heights are current
    // before any line height is taken.
    for (auto& line : Lines)
        for (auto& cell : line->Cells)
            if (!cell->MergedCells.empty())
                cell->CalcHeight();
    for (auto& line : Lines)
        line->UpdateHeight();
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        TReportLine& line = *Lines[i];
        line.LineIndex = int32_t(i);
        // Each line starts where the previous one ends, the first at the top margin.
        line.SetTop(i == 0 ? TopMarginPx : Lines[i - 1]->LineTop() + Lines[i - 1]->Height());
        const TRect before = line.LineRect;
        const TRect after = line.CalcRect();
        const bool moved = before.Left != after.Left || before.Top != after.Top ||
                           before.Right != after.Right ||
                           (before.Bottom != after.Bottom && ControlHeight >= after.Top);
        if (!moved)
            continue;
        for (const auto& cell : line.Cells)
            if (cell->MergeOwner)
                Invalidate(Grown(cell->MergeOwner->CellRect));
        Invalidate(Grown(before));
        Invalidate(Grown(after));
    }
}

TReportCell* TReportControl::CellAt(QPoint point) const {
    TReportCell* found = nullptr;
    for (const auto& line : Lines) {
        // Both line edges count as inside, so on a shared boundary the later line overrides the
        // earlier one.
        if (point.y() < line->LineTop() || point.y() > line->LineTop() + line->Height())
            continue;
        const auto hit = std::ranges::find_if(
            line->Cells, [point](const auto& cell) { return cell->CellRect.Contains(point); });
        if (hit != line->Cells.end())
            found = (*hit)->MergeOwner ? (*hit)->MergeOwner : hit->get();
    }
    return found;
}

void TReportControl::ClearTable() {
    Selection.clear();
    // Destroying the lines destroys their cells, and those clear LastSelected and EditingCell
    // through ForgetCell.
    Lines.clear();
    Invalidate({0, 0, PageWidth, PageHeight});
}

void TReportControl::LoadCellPicture(TReportCell* cell, const QString& fileName) {
    // A picture larger than the page could never print whole in a cell, so
    // it is kept at most page-sized; a scanned page then stays a few MB.
    const QImage image = ui::ReadPictureFile(fileName, {}, QSize(PageWidth, PageHeight));
    if (image.isNull()) {
        // The reader is used only to obtain an error text; the cell keeps its former picture
        // because nothing is stored before the image has been saved.
        QImageReader reader(fileName);
        reader.read();
        throw Exception(reader.errorString());
    }
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    if (!image.save(&bmp, "BMP"))
        throw Exception(QStringLiteral("Cannot convert %1 to a bitmap").arg(fileName));
    cell->Picture = bmp.data();
    cell->HasPicture = true;
    Invalidate(cell->CellRect);
}

void TReportControl::ClearCellPicture(TReportCell* cell) {
    cell->Picture.clear();
    cell->HasPicture = false;
    Invalidate(cell->CellRect);
}

TReportLine* TReportControl::CreateLine(std::size_t position) {
    auto line = std::make_unique<TReportLine>(this, Measurer);
    // position may be at most Lines.size(); line indexes and tops are renumbered only by
    // UpdateLines.
    return Lines.insert(Lines.begin() + std::ptrdiff_t(position), std::move(line))->get();
}

int TReportControl::IndexOf(const TReportLine* line) const {
    const auto found =
        std::ranges::find_if(Lines, [line](const auto& own) { return own.get() == line; });
    return found == Lines.end() ? -1 : int(found - Lines.begin());
}

void TReportControl::SelectCell(TReportCell* cell) {
    if (!cell)
        return;
    // A cell that is already selected is not added twice, but it still becomes the one selected
    // last and fires OnSelectCell.
    if (!IsCellSelected(cell)) {
        Selection.push_back(cell);
        Invalidate(cell->CellRect);
    }
    LastSelected = cell;
    SelectedFont = cell->LogFont();
    if (OnSelectCell)
        OnSelectCell();
}

void TReportControl::DeselectCell(TReportCell* cell) {
    if (!IsCellSelected(cell))
        return;
    std::erase(Selection, cell);
    Invalidate(cell->CellRect);
}

void TReportControl::ClearSelection() {
    for (const TReportCell* cell : Selection)
        Invalidate(cell->CellRect);
    Selection.clear();
}

bool TReportControl::IsCellSelected(const TReportCell* cell) const {
    return cell && std::ranges::find(Selection, cell) != Selection.end();
}

void TReportControl::ForgetCell(const TReportCell* cell) {
    std::erase(Selection, cell);
    if (LastSelected == cell)
        LastSelected = nullptr;
    if (EditingCell == cell)
        EditingCell = nullptr;
}

void TReportControl::Invalidate(const TRect& area) const {
    if (OnInvalidate)
        OnInvalidate(area);
}

} // namespace kx
