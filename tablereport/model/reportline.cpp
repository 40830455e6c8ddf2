/*
 * Holds one line's cells. UpdateHeight renumbers them, packs each against the previous cell's
 * right edge and takes the tallest need as the content height. CalcRect gives every cell its
 * rectangle and gives the line one that spans their widths from the first cell's left.
 */
#include "tablereport/model/reportline.h"

#include "tablereport/model/reportcontrol.h"

#include <algorithm>
#include <cmath>

namespace kx {

void TReportLine::UpdateHeight() {
    ContentHeight = 0;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        TReportCell& cell = *Cells[i];
        ContentHeight = std::max(ContentHeight, cell.NeededHeight());
        cell.CellIndex = int32_t(i);
        if (i > 0)
            cell.SetLeft(Cells[i - 1]->CellRight());
        else if (Control)
            cell.SetLeft(Control->LeftMarginPx);
    }
}

TRect TReportLine::CalcRect() {
    int32_t width = 0;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        Cells[i]->CellIndex = int32_t(i);
        Cells[i]->CalcRects();
        width += Cells[i]->CellWidth();
    }
    const int32_t left = Cells.empty() ? 0 : Cells.front()->CellLeft();
    LineRect = {left, lineTop_, left + width, lineTop_ + Height()};
    return LineRect;
}

void TReportLine::SetTop(int32_t top) {
    // Setting the same top again skips recomputing the cell rectangles.
    if (top == lineTop_)
        return;
    lineTop_ = top;
    for (auto& cell : Cells)
        cell->CalcRects();
}

void TReportLine::CreateCells(int32_t left, int count, int32_t totalWidth) {
    if (count <= 0)
        return;
    // Each cell gets a rounded share: 700 pixels over 3 cells gives trunc(233.33 + 0.5) = 233,
    // with cells at left, left + 233 and left + 466, 699 pixels in all.
    const auto width = int32_t(std::trunc(double(totalWidth) / count + 0.5));
    for (int d = 0; d < count; ++d) {
        TReportCell* cell = AppendCell();
        cell->CellIndex = d;
        cell->SetLeft(left + width * d);
        cell->SetWidth(width);
    }
}

void TReportLine::CopyCells(const TReportLine& source, bool insertBeside) {
    // A copied line starts with no dragged height and a content height of 20.
    UserHeight = 0;
    ContentHeight = 20;
    Control = source.Control;
    Measurer = source.Measurer;
    for (const auto& cell : source.Cells)
        AppendCell()->CopyFrom(*cell, insertBeside);
}

TReportCell* TReportLine::InsertCell(std::size_t position) {
    auto cell = std::make_unique<TReportCell>();
    cell->OwnerLine = this;
    return Cells.insert(Cells.begin() + std::ptrdiff_t(position), std::move(cell))->get();
}

// A cell that is not in the line is ignored. Erasing its owning pointer destroys the cell.
void TReportLine::RemoveCell(const TReportCell* cell) {
    const int index = IndexOf(cell);
    if (index >= 0)
        Cells.erase(Cells.begin() + index);
}

int TReportLine::IndexOf(const TReportCell* cell) const {
    const auto found =
        std::ranges::find_if(Cells, [cell](const auto& own) { return own.get() == cell; });
    return found == Cells.end() ? -1 : int(found - Cells.begin());
}

} // namespace kx
