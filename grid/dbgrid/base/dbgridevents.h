/*
 * Each event is a std::function that stays empty until a window sets it. The aliases fix each
 * callback's arguments, and the parameter events take font, colour, alignment, text or sort marker
 * by reference, so a handler changes what the grid paints in place. TMoveRecordsEvent is the only
 * one whose answer the grid reads back.
 */
#pragma once
// The data grid's events: what a window sets to take part in drawing,
// clicks, column moves, sorting, filtering and record moves. The grid
// derives from them, so a window sets them on the grid itself.

#include "grid/base/customgridx.h"
#include "platform/db/datasets/dataset.h"

#include <QFont>
#include <QList>
#include <QString>

#include <functional>

namespace kx {

// Forward declarations are enough here because every callback takes these types only by pointer.
class TColumnX;
class TCustomDBGridX;
class TDBSumListProducer;

// Invoking an unset member throws std::bad_function_call, so a caller tests it before calling.
struct TDBGridEvents {
    using TNotifyEvent = std::function<void(TCustomDBGridX* sender)>;
    using TColumnEvent = std::function<void(TColumnX* column)>;
    using TMovedEvent = std::function<void(TCustomDBGridX* sender, int fromIndex, int toIndex)>;
    using TSumListEvent = std::function<void(TDBSumListProducer* sender)>;
    using TDrawColumnCellEvent =
        std::function<void(TCustomDBGridX* sender, const ui::TRect& rect, int dataCol,
                           TColumnX* column, TGridDrawState state)>;
    using TDrawDataCellEvent = std::function<void(TCustomDBGridX* sender, const ui::TRect& rect,
                                                  db::TField* field, TGridDrawState state)>;
    using TDrawFooterCellEvent =
        std::function<void(TCustomDBGridX* sender, int dataCol, int row, TColumnX* column,
                           const ui::TRect& rect, TGridDrawState state)>;
    using TGetCellParamsEvent =
        std::function<void(TCustomDBGridX* sender, TColumnX* column, QFont& font,
                           ui::TColor& background, TGridDrawState state)>;
    using TGetFooterParamsEvent = std::function<void(
        TCustomDBGridX* sender, int dataCol, int row, TColumnX* column, QFont& font,
        ui::TColor& background, int& alignment, TGridDrawState state, QString& text)>;
    // sortMarker holds a TSortMarkerX.
    using TGetBtnParamsEvent =
        std::function<void(TCustomDBGridX* sender, TColumnX* column, QFont& font,
                           ui::TColor& background, int& sortMarker, bool isDown)>;
    // Answers whether the records can be (checkOnly) or were moved.
    using TMoveRecordsEvent =
        std::function<bool(TCustomDBGridX* sender, const QList<db::TBookmark>& bookmarks,
                           int toRecNo, int treeLevel, bool checkOnly)>;

    // Cell and title clicks receive only the column, not the grid.
    TColumnEvent OnCellClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    TNotifyEvent OnEditButtonClick;
    TMovedEvent OnColumnMoved;
    TNotifyEvent OnColWidthsChanged;
    TDrawColumnCellEvent OnDrawColumnCell;
    TDrawDataCellEvent OnDrawDataCell;
    TDrawFooterCellEvent OnDrawFooterCell;
    // The handler changes font and background by reference before the cell paints.
    TGetCellParamsEvent OnGetCellParams;
    // Besides font and background, the handler can replace the footer's alignment and text.
    TGetFooterParamsEvent OnGetFooterParams;
    // The handler sees whether the button is held down and may change its sort marker.
    TGetBtnParamsEvent OnGetBtnParams;
    TColumnEvent OnTitleBtnClick;
    TColumnEvent OnTitleClick;
    TNotifyEvent OnSortMarkingChanged;
    TNotifyEvent OnSelectionChanged;
    // Both sum-list events receive the producer rather than the grid.
    TSumListEvent OnSumListRecalcAll;
    TSumListEvent OnSumListAfterRecalcAll;
    TNotifyEvent OnApplyFilter;
    TMoveRecordsEvent OnMoveRecords;
};

} // namespace kx
