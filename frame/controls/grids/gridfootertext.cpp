/*
 * Finds the footer sum of the first column bound to a field and turns it into text or a refusal
 * flag, so callers outside the grid can read the totals it shows.
 */
#include "frame/controls/grids/gridfootertext.h"

#include "frame/controls/grids/kxndbgrid.h"
#include "grid/data/dbsumlist.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/numberformat.h"

namespace kx {
namespace {

// The sum under the first column bound to exactly that field.
const TDBSum* FooterSum(const TKXNDBGrid& grid, const QString& fieldName) {
    const TDBGridColumnsX* columns = grid.Columns();
    // A grid of one column or none gives no total, as the list grid's layout also leaves such
    // grids alone.
    if (columns->Count() < 2)
        return nullptr;
    for (int i = 0; i < columns->Count(); ++i) {
        const TColumnX* column = columns->GetColumn(i);
        const db::TField* field = column->Field();
        if (field && field->FieldName() == fieldName)
            return column->Footer()->SumEntry();
    }
    return nullptr;
}

} // namespace

QString GetFooterText(const TKXNDBGrid& grid, const QString& fieldName) {
    const TDBSum* sum = FooterSum(grid, fieldName);
    if (!sum || sum->Refused())
        return {};
    // A money sum gives its own text; any other sum goes through FloatToStr.
    return sum->IsMoney() ? sum->MoneyValue().Text() : sys::FloatToStr(sum->Value());
}

bool FooterRefused(const TKXNDBGrid& grid, const QString& fieldName) {
    const TDBSum* sum = FooterSum(grid, fieldName);
    return sum && sum->Refused();
}

} // namespace kx
