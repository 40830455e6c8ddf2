/*
 * Maps vertical scroll bar codes onto moves of the data link's data set, and does nothing while
 * the link is inactive. Whether the footer's sum list has record numbers decides what the thumb
 * means. With numbers, dragging moves the record live and a release goes to that record number.
 * Without them, only the release counts, as one of five places. thumbTracked_ carries a live drag
 * over to the release, so the release does not move the record a second time.
 */
#include "grid/dbgrid/input/dbgriddatascroll.h"

#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/db/datasets/dataset.h"

namespace kx {

namespace {

// The positions of the vertical bar over a data set without record numbers.
enum TUnsequencedThumb { utFirst, utPageUp, utMiddle, utPageDown, utLast };

} // namespace

void TDBGridDataScroll::Scroll(int code, int pos) {
    TGridDataLinkX& dataLink = *state_.DataLink();
    if (!dataLink.Active())
        return;
    db::TDataSet* dataSet = dataLink.DataSet();
    TDBGridXSumList& sumList = *footer_.SumList();
    const bool sequenced = sumList.HasRecordNumbers();
    switch (code) {
    case ui::SB_LINEUP:
        // Moves back past the active record's position plus one. For ActiveRecord 3 that is
        // MoveBy(-4).
        dataSet->MoveBy(-(dataLink.ActiveRecord() + 1));
        break;
    case ui::SB_LINEDOWN:
        // For RecordCount 10 and ActiveRecord 3 this moves forward 7.
        dataSet->MoveBy(dataLink.RecordCount() - dataLink.ActiveRecord());
        break;
    case ui::SB_PAGEUP:
        dataSet->MoveBy(-state_.VisibleDataRowCount());
        break;
    case ui::SB_PAGEDOWN:
        dataSet->MoveBy(state_.VisibleDataRowCount());
        break;
    case ui::SB_THUMBTRACK:
        // Without record numbers the bar has five positions, not records:
        // only the released thumb means something.
        if (layouter_.VertScrollBar()->Tracking && sequenced) {
            // Moves by the gap between thumb and current record number: thumb 50 at record 47
            // moves 3.
            dataSet->MoveBy(pos - sumList.RecordNumber());
            thumbTracked_ = true;
        }
        break;
    case ui::SB_THUMBPOSITION:
        if (thumbTracked_)
            thumbTracked_ = false;
        else if (sequenced)
            ThumbToRecordNumber(pos);
        else
            ThumbToUnsequencedPlace(pos);
        break;
    case ui::SB_TOP:
        dataSet->First();
        break;
    case ui::SB_BOTTOM:
        dataSet->Last();
        break;
    default:
        break;
    }
}

void TDBGridDataScroll::ThumbToRecordNumber(int pos) {
    db::TDataSet* dataSet = state_.DataLink()->DataSet();
    TDBGridXSumList& sumList = *footer_.SumList();
    // Thumb values at or past either end go to First or Last instead of a numbered record.
    if (pos <= 1)
        dataSet->First();
    else if (pos >= sumList.RecordTotal())
        dataSet->Last();
    else
        sumList.GoToRecordNumber(pos);
}

void TDBGridDataScroll::ThumbToUnsequencedPlace(int pos) {
    db::TDataSet* dataSet = state_.DataLink()->DataSet();
    // utMiddle, like any unknown place, moves nothing.
    switch (pos) {
    case utFirst:
        dataSet->First();
        break;
    case utPageUp:
        dataSet->MoveBy(-state_.VisibleDataRowCount());
        break;
    case utPageDown:
        dataSet->MoveBy(state_.VisibleDataRowCount());
        break;
    case utLast:
        dataSet->Last();
        break;
    default:
        break;
    }
}

} // namespace kx
