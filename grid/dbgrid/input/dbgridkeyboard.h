#pragma once
// The data-aware grid's keyboard: record and column moves, Tab through the
// tab-stop columns, Shift extensions of record and cell selections, record
// insertion and deletion from the keys, and the copy of a value from the
// record above.

#include "platform/ui/customcontrol.h"

class QWidget;

namespace kx {

class TDBGridCellEditing;
class TDBGridCells;
class TDBGridCursorMover;
class TDBGridEditActions;
class TDBGridIncSearch;
class TDBGridInputHost;
class TDBGridLayouter;
class TDBGridState;
class TDBGridXSelection;

class TDBGridKeyboard {
public:
    // The keys move the cell through the cursor mover, run the edit actions,
    // paste into a running search and edit the current record; widget is
    // where the question before a deletion shows.
    TDBGridKeyboard(const TDBGridState& state, TDBGridCells& cells, TDBGridInputHost& host,
                    QWidget& widget, TDBGridCursorMover& cursor, TDBGridXSelection& selection,
                    TDBGridLayouter& layouter, TDBGridCellEditing& cellEditing,
                    TDBGridIncSearch& incSearch, TDBGridEditActions& editActions)
        : state_(state), cells_(cells), host_(host), widget_(widget), cursor_(cursor),
          selection_(selection), layouter_(layouter), cellEditing_(cellEditing),
          incSearch_(incSearch), editActions_(editActions) {}

    // A key with Ctrl held, and one without.
    void CtrlKeyDown(int key, ui::TShiftState shift);
    void PlainKeyDown(int key, ui::TShiftState shift);
    // Delete empties a check box or picture cell whose field may be empty.
    void ClearCheckCell();
    void CopyFromPreviousRecord();

private:
    bool InsertingUntouched() const;
    void DownMove(ui::TShiftState shift);
    void UpMove(ui::TShiftState shift);
    void TabMove(bool forward);
    void PageMove(int key, bool extend);
    void InsertRecord();
    void DeleteRecords();

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridInputHost& host_;
    QWidget& widget_;
    TDBGridCursorMover& cursor_;
    TDBGridXSelection& selection_;
    TDBGridLayouter& layouter_;
    TDBGridCellEditing& cellEditing_;
    TDBGridIncSearch& incSearch_;
    TDBGridEditActions& editActions_;
};

} // namespace kx
