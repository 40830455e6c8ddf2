/*
 * Decides and shows tool tips for the grid's cells. HintShowPause answers zero for cells whose
 * column, title or footer asks for tool tips, and the style's wake-up delay otherwise.
 * CellHintInfo works out the text, font, rectangle and position for the cell under a point,
 * reading record cells through a TRowReadScope, and asks PlaceCellToolTip where the tip goes.
 * TrackToolTip, on pointer moves, and ViewportEvent, on tool tip requests, both use CellHintInfo
 * and show the result in a TToolTipsWindow. toolTipRect_ remembers the cell a shown tip belongs
 * to, so moves inside that cell keep the tip.
 */
#include "grid/dbgrid/drawing/dbgridhints.h"
#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/dbgridtracking.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridstate.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/drawing/dbgridpainterhost.h"
#include "grid/dbgrid/drawing/tooltipswindow.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace kx {

namespace {

// The style's delay, in milliseconds, before a tool tip wakes.
int NormalHintPause() {
    return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
}

} // namespace

QString TDBGridHints::CellHintText(const TColumnX* column) {
    // Pictures and check boxes have no text of their own, so their hint is a pick list entry found
    // by index.
    const TColumnCellKind kind = column->ReadCellKind();
    if (kind == cellImages || kind == cellCheckBox) {
        const db::TField* field = column->Field();
        int index = -1;
        // For a check box the index is the check state's integer value. For pictures it is the
        // position of the field's edit text in KeyList: with KeyList {"N","Y"} and edit text "Y",
        // the index is 1 and PickList[1] is shown.
        if (kind == cellCheckBox)
            index = static_cast<int>(column->ReadCheckState());
        else if (field)
            index = column->KeyList().indexOf(field->EditText());
        const QStringList picks = column->PickList();
        // An index of -1 or one past the pick list gives an empty text, and an empty text means no
        // tip.
        return index >= 0 && index < picks.size() ? picks[index] : QString();
    }
    return column->Field() ? column->ShownText() : QString();
}

// Rows past the last record (the empty ruled rows) have no data cell to
// show, so they get neither a tip nor its pause.
int TDBGridHints::HintShowPause(QPoint point) const {
    // A negative row means the point is on no row.
    const TGridCoord cell = state_.MouseCoord(point.x(), point.y());
    const TColumnX* column = state_.ColumnAtGridCol(cell.X);
    if (!column || cell.Y < 0)
        return NormalHintPause();
    const int row = cell.Y;
    // Footer rows follow the grid's rows, so the footer index is row less RowCount. With RowCount
    // 20, row 21 is footer 1.
    if (row >= state_.RowCount() && parts_.Footer->RowCount() > 0) {
        const TColumnFooterX* footer = column->FooterForRow(row - state_.RowCount());
        return footer && footer->ToolTips() ? 0 : NormalHintPause();
    }
    // Data rows span from TitleOffset over ReadableRowCount rows, and they count only while the
    // data link is active.
    if (row >= state_.TitleOffset() && row < state_.ReadableRowCount() + state_.TitleOffset() &&
        state_.DataLink()->Active())
        return column->ToolTips() ? 0 : NormalHintPause();
    // A title with ToolTips but no Hint follows the pointer at once; a title with a Hint waits the
    // usual pause and is shown through QToolTip.
    if ((state_.Options() & dgTitles) && row == 0)
        return column->Title()->ToolTips() && column->Title()->Hint.isEmpty() ? 0
                                                                              : NormalHintPause();
    return NormalHintPause();
}

bool TDBGridHints::CellHintInfo(QPoint point, TCellHintInfo& info) {
    // Resetting info means every false return leaves its fields at their defaults.
    info = TCellHintInfo();
    const TGridCoord cell = state_.MouseCoord(point.x(), point.y());
    TColumnX* column = state_.ColumnAtGridCol(cell.X);
    if (!column || cell.Y < 0)
        return false;
    const int row = cell.Y;
    const bool titleCell = (state_.Options() & dgTitles) && row == 0;
    // A title's Hint comes before its tool tip and shows only the part before the first '|':
    // "Name|more" shows "Name". ToolTip stays false, so the caller shows this text with QToolTip.
    if (titleCell && !column->Title()->Hint.isEmpty()) {
        info.Text = column->Title()->Hint.section(u'|', 0, 0);
        info.CursorRect = state_.CellRect(cell.X, row);
        return !info.Text.isEmpty();
    }
    const bool dataCell = row >= state_.TitleOffset() &&
                          row < state_.ReadableRowCount() + state_.TitleOffset() &&
                          state_.DataLink()->Active();
    const bool footerCell = row >= state_.RowCount() && parts_.Footer->RowCount() >= 1;
    const bool wanted = (titleCell && column->Title()->ToolTips()) ||
                        (dataCell && column->ToolTips()) ||
                        (footerCell && column->FooterForRow(row - state_.RowCount()) &&
                         column->FooterForRow(row - state_.RowCount())->ToolTips());
    // No tip while the grid tracks a held mouse, while any widget grabs the mouse, or while Ctrl
    // is held.
    const bool captured = parts_.Tracking->Tracking || QWidget::mouseGrabber() != nullptr;
    if (!wanted || captured || (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
        return false;

    ui::TRect r = state_.CellRect(cell.X, row);
    int x = point.x();
    const int clientWidth = state_.ClientWidth();
    const bool rightToLeft = column->RightToLeftAlignment();
    // Right-to-left cells are measured in mirrored coordinates. With client width 500, a cell from
    // 400 to 480 becomes 20 to 100, and x 450 becomes 50.
    if (rightToLeft) {
        r = {clientWidth - r.Right, r.Top, clientWidth - r.Left, r.Bottom};
        x = clientWidth - x;
    }
    // e is where the cell's text may end: the cell's left edge plus the column's width.
    int e = r.Left + column->Width();
    QString text;
    int alignment = db::taLeftJustify;
    bool wrap = false;
    bool alwaysWanted = false;
    QFont font;
    if (titleCell) {
        const TColumnTitleX* title = column->Title();
        const int markerWidth = title->SortMarkerWidth();
        // A sort marker takes its width less 2 from the text's room and from the text end.
        if (markerWidth > 2) {
            r.Right -= markerWidth - 2;
            e -= markerWidth - 2;
        }
        // In a multi-level title, only the leaf's own band at the bottom of the cell has a tip; a
        // pointer in a group band above it gets none.
        const THeadTreeNode* leaf = parts_.Title->LeafOf(column);
        if (leaf) {
            text = leaf->Caption;
            r.Top = r.Bottom - leaf->CellHeight + 1;
            if (point.y() < r.Top)
                return false;
        } else {
            text = title->Caption();
        }
        // Title text wraps when titles are multi-level or have a set height or line count.
        wrap = state_.MultiTitle() || parts_.Title->Height() != 0 || parts_.Title->Lines() != 0;
        alignment = title->Alignment();
        font = title->Font();
        if (title->Orientation() == tohVertical) {
            wrap = false;
            // A vertical title swaps the rect's width and height, so measuring matches text that
            // runs upward.
            r = {r.Left, r.Top, r.Left + r.Height(), r.Top + r.Width()};
        }
    } else if (dataCell) {
        // The scope lasts to the end of this block, so the column's field is read for the row
        // under the pointer.
        const TRowReadScope read(state_, row - state_.TitleOffset());
        text = CellHintText(column);
        // With visible edit buttons the text area stops where the buttons begin, and a pointer
        // over the buttons gets no tip.
        if (column->AlwaysShowEditButton()) {
            e = r.Left + column->Width() - column->EditButtonsWidth();
            r.Right = std::min(r.Right, e);
            if (r.Right < x)
                text.clear();
        }
        // The tree indent and a picture shown beside the text move the text's start right; a
        // pointer left of that start gets no tip.
        if (state_.IsFirstVisibleColumn(column))
            r.Left += state_.TreeIndent();
        if (column->ImageList() && column->ShowImageAndText())
            r.Left += column->ImageList()->Width() + 5;
        if (x < r.Left)
            text.clear();
        const TColumnCellKind kind = column->ReadCellKind();
        // Pictures and check boxes always want a tip, since their pick list name is not drawn in
        // the cell.
        alwaysWanted = kind == cellImages || kind == cellCheckBox;
        alignment = alwaysWanted ? db::taLeftJustify : column->Alignment();
        wrap = column->WordWrap() && parts_.Layouter->WrapAllowed();
        font = column->Font();
        // The same cell parameter events as painting are fired, so the tip's text, font and
        // alignment match what the cell shows.
        TColCellParamsX params;
        column->FillCellParams(params);
        params.CellColor = column->Color();
        params.CellFont = font;
        params.CellState = 0;
        params.CellAlignment = static_cast<db::TAlignment>(alignment);
        params.CellText = text;
        params.CellCol = cell.X;
        params.CellRow = row;
        host_.FireGetCellParams(column, params.CellFont, params.CellColor, 0);
        column->FireGetCellParams(false, params);
        text = params.CellText;
        alignment = params.CellAlignment;
        font = params.CellFont;
    } else if (footerCell) {
        const TColumnFooterX* footer = column->FooterForRow(row - state_.RowCount());
        font = footer->Font();
        wrap = footer->WordWrap();
        alignment = footer->Alignment();
        // The footer's text comes from the footer part for this footer row and column.
        text = parts_.Footer->Text(row - state_.RowCount(), column);
    } else {
        return false;
    }
    if (text.isEmpty())
        return false;

    TToolTipCell tip;
    tip.Rect = r;
    tip.TextEnd = e;
    tip.Alignment = alignment;
    tip.Flat = state_.Flat();
    tip.RightToLeft = rightToLeft;
    tip.ClientWidth = clientWidth;
    int textHeight = 0;
    // Measures the text in the chosen font inside r. The text width goes into the tip, and the
    // answer tells whether the text overflows.
    const bool overflows = HintTextOverflows(
        font, wrap ? 2 : 0, wrap, r, text, parts_.State->TextPadding(), tip.TextWidth, textHeight);
    // A tip that fits and is not always wanted is left to PlaceCellToolTip, which may refuse it.
    tip.Fits = !alwaysWanted && !overflows;
    QPoint position;
    if (!PlaceCellToolTip(tip, position))
        return false;
    info.Text = text;
    info.ToolTip = true;
    // The cursor rect goes back to screen coordinates for a right-to-left column.
    info.CursorRect =
        rightToLeft ? ui::TRect{clientWidth - r.Right, r.Top, clientWidth - r.Left, r.Bottom} : r;
    info.Position = position;
    // A wrapped tip is limited to the cell's width less 4; 0 leaves the width open.
    info.MaxWidth = wrap ? r.Right - r.Left - 4 : 0;
    info.Font = font;
    return true;
}

bool TDBGridHints::ToolTipShown() const {
    return toolTipWindow_ && toolTipWindow_->isVisible();
}

void TDBGridHints::ShowToolTip(const TCellHintInfo& info) {
    // The window is made on the first show, parented to the grid widget, and kept for later tips.
    if (!toolTipWindow_)
        toolTipWindow_ = new TToolTipsWindow(parts_.Widget);
    toolTipRect_ = info.CursorRect;
    // Position is in viewport coordinates and is mapped to global coordinates for the window.
    toolTipWindow_->ShowAt(state_.Viewport()->mapToGlobal(info.Position), info.MaxWidth, info.Text,
                           info.Font);
}

void TDBGridHints::HideToolTip() {
    if (toolTipWindow_)
        toolTipWindow_->hide();
}

// A cell whose tip needs no pause shows it as soon as the pointer rests
// on it; leaving the cell takes the tip away.
void TDBGridHints::TrackToolTip(QPoint point) {
    // The rect is half open: its right and bottom edges count as outside.
    const bool inside = point.x() >= toolTipRect_.Left && point.x() < toolTipRect_.Right &&
                        point.y() >= toolTipRect_.Top && point.y() < toolTipRect_.Bottom;
    if (ToolTipShown() && inside)
        return;
    HideToolTip();
    // Only cells with a zero pause follow the pointer; others wait for the viewport's ToolTip
    // event.
    if (HintShowPause(point) != 0)
        return;
    TCellHintInfo info;
    if (CellHintInfo(point, info) && info.ToolTip)
        ShowToolTip(info);
}

bool TDBGridHints::ViewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip: {
        const QPoint point = static_cast<QHelpEvent*>(event)->pos();
        TCellHintInfo info;
        bool found = false;
        ui::Guard([&] { found = CellHintInfo(point, info); })();
        // A tool tip goes to the grid's own window, a plain hint to QToolTip with the cell as the
        // area that keeps it, and no answer hides QToolTip.
        if (found && info.ToolTip)
            ShowToolTip(info);
        else if (found)
            QToolTip::showText(state_.Viewport()->mapToGlobal(point), info.Text, state_.Viewport(),
                               info.CursorRect.ToQRect());
        else
            QToolTip::hideText();
        // The request counts as handled in every case, so the default tool tip handling never runs
        // for it.
        return true;
    }
    // Leaving, pressing and wheeling hide the grid's own tip, and returning false lets the events
    // go on to other handlers.
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        HideToolTip();
        break;
    default:
        break;
    }
    return false;
}

} // namespace kx
