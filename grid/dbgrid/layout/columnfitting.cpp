/*
 * Widens the given columns to the largest width their content needs. Fit starts from each title's
 * need, then walks every record with the data set's controls disabled and takes the maximum of
 * CellNeed per column. The row position and controls are restored even if the walk throws. It then
 * sets the widths, taking footers into account, inside a layout update when one can be acquired.
 * CellNeed measures only the current record, so the walk must move the data set for it to see
 * every row.
 */
#include "grid/dbgrid/layout/columnfitting.h"

#include "grid/dbgrid/state/dbgridstate.h"

#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"
#include "platform/sys/finally.h"

#include <QFontMetrics>

#include <algorithm>

namespace kx {

namespace {

// The room a fitted column keeps beside its content.
constexpr int kFitMargin = 4;

} // namespace

int TColumnFitting::CellNeed(TColumnX* column) const {
    // Example: the first visible column with a tree indent of 16 starts at 4 + 16 = 20 pixels;
    // other columns start at 4.
    int margin = kFitMargin + (state_.IsFirstVisibleColumn(column) ? state_.TreeIndent() : 0);
    if (column->AlwaysShowEditButton())
        margin += layouter_.EditButtonWidth();
    switch (column->ReadCellKind()) {
    case cellImages:
        // An images column without an image list needs only its margin.
        return margin + (column->ImageList() ? column->ImageList()->Width() : 0);
    case cellCheckBox:
        return margin + host_.CheckBoxWidth();
    default:
        break;
    }
    TColCellParamsX params;
    host_.FillFittedCellParams(column, params);
    // Image and text together add the image width and another margin. Example: margin 4, image 16
    // and text 50 pixels wide gives 4 + 16 + 4 + 50 = 74.
    if (column->ImageList() && column->ShowImageAndText())
        margin += column->ImageList()->Width() + kFitMargin;
    return margin + QFontMetrics(params.CellFont).horizontalAdvance(params.CellText);
}

void TColumnFitting::Fit(const std::vector<TColumnX*>& columns) {
    TGridDataLinkX& dataLink = *state_.DataLink();
    db::TDataSet* dataSet = dataLink.DataSet();
    // No active link or no data set leaves every width unchanged.
    if (!dataLink.Active() || !dataSet)
        return;
    std::vector<int> needs;
    for (const TColumnX* column : columns)
        needs.push_back(title_.WidthNeeded(column));
    host_.SaveRowPosition();
    dataSet->DisableControls();
    // The controls coming back, and the layout's end, show the totals
    // again, which can be refused: both run in the open.
    sys::RunThenFinish(
        [&] {
            // The IsEmpty test stops the loop at once on an empty data set, so only the title and
            // footer needs count.
            for (dataSet->First(); !dataSet->Eof() && !dataSet->IsEmpty(); dataSet->Next()) {
                for (std::size_t i = 0; i < columns.size(); ++i)
                    needs[i] = std::max(needs[i], CellNeed(columns[i]));
            }
        },
        [this, dataSet] {
            host_.RestoreRowPosition();
            dataSet->EnableControls();
        });
    // The widths change in one layout batch unless they fit the client.
    const bool held = !state_.AutoFitColWidths() && layouter_.AcquireLayoutLock();
    sys::RunThenFinish(
        [&] {
            for (std::size_t i = 0; i < columns.size(); ++i)
                columns[i]->SetWidth(std::max(needs[i], footer_.WidthNeeded(columns[i])));
        },
        [this, held] {
            if (held)
                layouter_.EndLayoutUpdate();
        });
}

} // namespace kx
