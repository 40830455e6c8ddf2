/*
 * Works out how far right a grid's amount and balance columns reach and how much wider the grid
 * must be to show them. AmountColumnsRight walks the raw columns left to right, adding up widths.
 * It keeps the running edge of the last column whose field is in AmountFieldNames.
 * MissingAmountWidth compares that edge with the client width.
 */
#include "cashbook/base/amountcolumns.h"

#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/dbgridface.h"

#include <algorithm>

namespace kx::cashbook {

const QStringList& AmountFieldNames() {
    // Built once on the first call and shared after that, so callers get the same list by
    // reference.
    static const QStringList names = {
        QStringLiteral("MONEY_INTO_NUMBER"), QStringLiteral("MONEY_OUT_NUMBER"),
        QStringLiteral("MONEY_SUM_NUMBER"),  QStringLiteral("PRIOR_DAY_MONEY"),
        QStringLiteral("INTO_DAY_MONEY"),    QStringLiteral("OUT_DAY_MONEY"),
        QStringLiteral("TODAY_DAY_MONEY"),   QStringLiteral("PRIOR_MONTH_MONEY"),
        QStringLiteral("INTO_MONTH_MONEY"),  QStringLiteral("OUT_MONTH_MONEY"),
        QStringLiteral("TODAY_MONTH_MONEY")};
    return names;
}

int AmountColumnsRight(const TCustomDBGridX& grid) {
    int right = 0;
    int edge = 0;
    for (int raw = 0; raw < grid.ColCount(); ++raw) {
        // The edge includes this column and its grid line before the check, so a match records its
        // right side. Example: widths 50 and 80 with line width 1 give an edge of 132 after the
        // second column.
        edge += grid.GetColWidths(raw) + grid.GridLineWidth();
        const int dataCol = grid.RawToDataColumn(raw);
        // A raw column that maps to no visible data column still adds its width but can never
        // match.
        if (dataCol < 0 || dataCol >= grid.VisibleColumns()->Count())
            continue;
        const TColumnX* column = grid.VisibleColumns()->GetColumn(dataCol);
        // The match ignores case, and a later match overwrites an earlier one, so the rightmost
        // amount column wins.
        if (AmountFieldNames().contains(column->FieldName(), Qt::CaseInsensitive))
            right = edge;
    }
    return right;
}

int MissingAmountWidth(const TCustomDBGridX& grid) {
    // Example: right edge 900 and client width 750 give 150. A grid wider than the edge gives 0,
    // never a negative value.
    return std::max(0, AmountColumnsRight(grid) - grid.ClientWidth());
}

} // namespace kx::cashbook
