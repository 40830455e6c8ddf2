#include "frame/controls/grids/gridfootertext.h"

#include "frame/controls/grids/kxndbgrid.h"
#include "grid/data/dbsumlist.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/numberformat.h"

namespace kx {

QString GetFooterText(const TKXNDBGrid& grid, const QString& fieldName) {
    const TDBGridColumnsX* columns = grid.Columns();
    if (columns->Count() < 2)
        return {};
    for (int i = 0; i < columns->Count(); ++i) {
        const TColumnX* column = columns->GetColumn(i);
        const db::TField* field = column->Field();
        if (!field || field->FieldName() != fieldName)
            continue;
        const TDBSum* sum = column->Footer()->SumEntry();
        if (!sum)
            return {};
        return sum->IsMoney() ? sum->MoneyValue().Text() : sys::FloatToStr(sum->Value());
    }
    return {};
}

} // namespace kx
