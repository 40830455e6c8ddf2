/*
 * Layout arithmetic kept as free functions with no grid state: each takes plain values or vectors
 * and returns or rewrites them. FitColumnWidths works in passes: each pass recomputes the free
 * space with AvailableSpace, shares it among the auto-fit columns not yet limited, and marks any
 * column that its min/max clamp changed, until a pass clamps none. GetCellType turns raw grid
 * coordinates into a kind bitmask plus data-relative column and row.
 */
#include "grid/dbgrid/layout/dbgridlayoutmath.h"

#include "grid/dbgrid/columns/columnx.h"

#include "grid/base/customgridx.h"
#include "platform/sys/exception.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kx {

namespace {

// The space is the client width (or MinAutoFitWidth if larger) minus fixed and already-limited
// columns, floored at 0, then minus the indicator and one line per column, plus one for the
// indicator's line; these later subtractions can make it negative. Example: client 500, one fixed
// column of 100, indicator 12, ColLines, 3 columns: 400 - 12 - 3 - 1 = 384.
int AvailableSpace(const std::vector<TFitColumn>& columns, const std::vector<bool>& limited,
                   const TFitSpace& space) {
    int fixed = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!columns[i].AutoFit || limited[i])
            fixed += columns[i].Width;
    int available = std::max(std::max(space.MinAutoFitWidth, space.ClientWidth) - fixed, 0);
    available -= space.IndicatorWidth;
    if (space.ColLines)
        available -= static_cast<int>(columns.size());
    if (space.ColLines && space.IndicatorWidth > 0)
        available -= 1;
    return available;
}

} // namespace

void FitColumnWidths(std::vector<TFitColumn>& columns, const TFitSpace& space) {
    std::vector<bool> limited(columns.size(), false);
    int available = 0;
    int fitted = 0;
    // A pass that does not break has marked at least one more column as limited, and limited
    // columns are skipped after that, so the column count bounds the number of passes.
    for (std::size_t pass = 0; pass < columns.size(); ++pass) {
        available = AvailableSpace(columns, limited, space);
        int start = 0;
        int sharing = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].AutoFit && !limited[i]) {
                start += columns[i].BaseWidth;
                ++sharing;
            }
        }
        // Base widths of 0 would divide by nothing: equal shares instead.
        const bool equalShares = start <= 0;
        fitted = 0;
        bool marked = false;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            TFitColumn& column = columns[i];
            if (!column.AutoFit || limited[i])
                continue;
            // Each column's share is available * BaseWidth / start. Example: 300 available, base
            // widths 100 and 200: shares 100 and 200.
            const int asked = equalShares ? MulDiv(1, available, sharing)
                                          : MulDiv(column.BaseWidth, available, start);
            column.Width = ClampColumnWidth(asked, column.MinWidth, column.MaxWidth);
            // A clamped column keeps its clamped width and leaves the sharing, so the next pass
            // spreads its excess or shortfall over the rest.
            if (column.Width != asked) {
                limited[i] = true;
                marked = true;
            }
            fitted += column.Width;
        }
        if (!marked)
            break;
    }
    // Example: 100 shared equally by three columns gives 33 each, so fitted is 99 and the last
    // unlimited auto-fit column gets 34; if every auto-fit column is limited, the difference
    // stays.
    if (fitted == available)
        return;
    for (std::size_t i = columns.size(); i-- > 0;) {
        if (columns[i].AutoFit && !limited[i]) {
            columns[i].Width = std::max(columns[i].Width + available - fitted, 0);
            return;
        }
    }
}

// Example: base 80, column sized to 150 from 100: 80 * 150 / 100 = 120, rounded to nearest.
int RescaledBaseWidth(int baseWidth, int width, int gridWidth) {
    if (gridWidth <= 0)
        return baseWidth;
    return static_cast<int>(std::lround(static_cast<double>(baseWidth) * width / gridWidth));
}

// Each width is the difference of scaled running sums, so the scaled widths add up to the scaled
// total of all widths, with no accumulated rounding error.
std::vector<int> ScaledWidths(const std::vector<int>& widths, int multiplier, int divider) {
    std::vector<int> scaled;
    scaled.reserve(widths.size());
    int previous = 0;
    int sum = 0;
    for (const int width : widths) {
        sum += width;
        scaled.push_back(MulDiv(sum, multiplier, divider) - MulDiv(previous, multiplier, divider));
        previous = sum;
    }
    return scaled;
}

// Example: rowHeight 40, lineSpace 4, textHeight 15: rest 36 gives 2 lines with remainder 6 ≤ 7,
// so height 34; rowHeight 45 leaves remainder 11 > 7, so 3 lines and height 49. A rest shorter
// than one line still gives one line.
TRowFit FitRowHeightToText(int rowHeight, int lineSpace, int textHeight) {
    if (textHeight <= 0)
        return {rowHeight, 0};
    const int rest = rowHeight - lineSpace;
    const int lines = rest / textHeight;
    const int remainder = rest % textHeight;
    const int wholeLines = remainder <= textHeight / 2 && lines > 0 ? lines : lines + 1;
    return {wholeLines * textHeight + lineSpace, wholeLines};
}

// Example: visible [T,F,T,F,F,T], frozenCols 2: the first loop meets one hidden column and stops
// at index 3; the second counts indices 3 and 4; the result is 3, so the span is 5 columns. With
// nothing visible, the count is one less.
int HiddenFrozenCount(const std::vector<bool>& visible, int frozenCols) {
    const int count = static_cast<int>(visible.size());
    int hidden = 0;
    for (int i = 0; i < count && i < frozenCols + hidden; ++i)
        if (!visible[i])
            ++hidden;
    for (int i = frozenCols + hidden; i < count && !visible[i]; ++i)
        ++hidden;
    if (std::none_of(visible.begin(), visible.end(), [](bool shown) { return shown; }))
        --hidden;
    return std::max(hidden, 0);
}

// Example: Titles, FilterRow, TitleOffset 2, RowCount 10: row 1 is the filter row with DataRow 0,
// row 5 a data row with DataRow 3, and row 12 footer row 2. With Titles, row 0 gets no row kind. A
// row matching no case throws.
TCellType GetCellType(int col, int row, const TCellTypeAxes& axes) {
    TCellType type{0, col, row};
    if (col >= axes.IndicatorOffset) {
        type.DataCol -= axes.IndicatorOffset;
        type.Kind |= ctDataColumn;
    }
    if (axes.Titles && row < 1)
        return type;
    const int filterRow = axes.Titles ? 1 : 0;
    if (axes.FilterRow && row == filterRow) {
        type.Kind |= ctFilterRow;
        type.DataRow -= filterRow;
    } else if (row >= axes.TitleOffset && row < axes.RowCount) {
        type.Kind |= ctDataRow;
        type.DataRow -= axes.TitleOffset;
    } else if (row >= axes.RowCount) {
        type.Kind |= ctFooterRow;
        type.DataRow = row - axes.RowCount;
    } else {
        throw Exception(QStringLiteral("Algorithm error in TCustomDBGridX.GetCellType"));
    }
    return type;
}

} // namespace kx
