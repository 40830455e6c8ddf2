#pragma once
// What the data-aware grid's input collaborators ask of the grid beyond its
// state, its cells and the parts they drive: the grid's own answers (focus,
// the editor, the text search, deleting by key, moving records), the base
// grid's mouse handlers and sizing they pass a press on to, and the grid's
// events.

#include "grid/base/customgridx.h"
#include "grid/dbgrid/base/textsearch.h"

#include "platform/db/datasets/dataset.h"

#include <QList>
#include <QPoint>
#include <QString>

namespace kx {

class TColumnX;

class TDBGridInputHost {
public:
    virtual bool AcquireFocus() = 0;
    // The cell editor shows, the filter editor closing first.
    virtual void ShowEditor() = 0;
    virtual bool LocateText(const QString& fieldName, const QString& text, int options,
                            TLocateTextDirection direction, TLocateTextMatching matching,
                            int range) = 0;
    // Ctrl+Delete deletes records on its own.
    virtual bool KeyDeletesRecords() const = 0;
    // The records move as the grid's listener or its data set moves them;
    // checkOnly asks whether they could.
    virtual bool MoveRecords(const QList<db::TBookmark>& bookmarks, int toDataRow, bool checkOnly,
                             int treeLevel) = 0;

    // The base grid's side of the mouse: its press, move and release, the
    // control's own press past its selecting and sizing, leaving its mode
    // (a held button of the grid's own lets go first), its sizing band and line under a point
    // (ColumnSizingAt answers the grid column whose sizing line lies under the point, -1 when none
    // does), the row drag it ends, and the widths it hears of.
    virtual void BaseMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) = 0;
    virtual void ControlMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) = 0;
    virtual void BaseMouseMove(ui::TShiftState shift, int x, int y) = 0;
    virtual void BaseMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) = 0;
    virtual void CancelMode() = 0;
    virtual bool IsSizingPoint(int x, int y) const = 0;
    virtual int ColumnSizingAt(int x, int y) const = 0;
    virtual bool EndRowDrag(int& origin, int& destination, QPoint mousePt) = 0;
    virtual void ColWidthsChanged() = 0;

    // Events.
    virtual void ColExit() = 0;
    virtual void ColEnter() = 0;
    virtual void TitleClicked(TColumnX* column) = 0;
    virtual void CellClicked(TColumnX* column) = 0;

protected:
    ~TDBGridInputHost() = default;
};

} // namespace kx
