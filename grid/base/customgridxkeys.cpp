/*
 * Handles the grid's keys, focus changes, mouse cursor, resizing and cancel mode. KeyDown works
 * out a new current cell and top-left from the key, clamps both to the grid, then applies the view
 * first and the current cell second. Tab moves through TabTarget and Ctrl+Tab leaves the grid
 * through LeaveByCtrlTab. DialogCode decides which keys the grid takes for itself, so Ctrl+Tab is
 * caught only when the grid wants Tab. The focus handlers repaint the selection and show or hide
 * the in-place editor, passing over focus moves to and from that editor.
 */
#include "grid/base/customgridx.h"

#include "grid/base/gridaxis.h"
#include "grid/base/inplaceedit.h"

#include <algorithm>

namespace kx {

using namespace ui;
using namespace gridaxis;

// Keys

bool TCustomGridX::CanGridAcceptKey(int, TShiftState) {
    // A subclass may refuse a key; KeyDown then sets it to 0, so no case matches, but its clamping
    // still runs.
    return true;
}

bool TCustomGridX::CanEditAcceptKey(QChar) {
    return true;
}

// The cell Tab moves to: the next (previous) column that is a tab stop,
// wrapping over rows. Shift+Tab keeps going backwards past columns that are no
// tab stop rather than turning forward after the first step, and a walk that
// finds no tab stop ends after one round.
void TCustomGridX::TabTarget(TGridCoord& cell, bool backward) const {
    // The walk makes one step per scrollable column. For example, with 5 columns, 1 fixed and no
    // tab stops, starting at (2,1) it goes to 3, 4, then 1 and 2 of row 2, and stops at (2,2)
    // because that is the current column.
    const int columns = colCount_ - fixedCols_;
    for (int steps = 0; steps < columns; ++steps) {
        if (backward) {
            if (--cell.X < fixedCols_) {
                cell.X = colCount_ - 1;
                // Stepping back past the first scrollable row wraps to the last row.
                if (--cell.Y < fixedRows_)
                    cell.Y = rowCount_ - 1;
            }
        } else if (++cell.X >= colCount_) {
            cell.X = fixedCols_;
            if (++cell.Y >= rowCount_)
                cell.Y = fixedRows_;
        }
        if (GetTabStops(cell.X) || cell.X == current_.X)
            return;
    }
}

bool TCustomGridX::LeaveByCtrlTab(int key, TShiftState shift) {
    // Ctrl+Tab is taken only with Ctrl held and Alt not held, and only while DialogCode claims
    // Tab.
    if (key != Qt::Key_Tab || (shift & (ssCtrl | ssAlt)) != ssCtrl ||
        !(DialogCode() & (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
        return false;
    const bool forward = !(shift & ssShift);
    // The grid's own editor follows the grid in the focus chain: it is
    // passed over like the grid.
    for (QWidget* next = forward ? nextInFocusChain() : previousInFocusChain(); next != this;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        // The focus goes to the first visible, enabled tab-focus widget in the same window that is
        // not inside the grid.
        if (next->window() == window() && (next->focusPolicy() & Qt::TabFocus) &&
            !next->focusProxy() && next->isVisible() && next->isEnabled() && !isAncestorOf(next)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    // The key counts as handled even when no other control took the focus.
    return true;
}

void TCustomGridX::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (LeaveByCtrlTab(key, shift))
        return;
    // A refused key becomes 0, which no case below handles.
    if (!CanGridAcceptKey(key, shift))
        key = 0;
    TGridLayoutX layout;
    CalcDrawInfo(layout);
    // The page is at least one cell. For example, with TopRow 1 and the last full row 11, PageDown
    // moves both the current row and the top row by 10.
    const int pageWidth = std::max(layout.Horz.LastFullVisibleCell - topLeft_.X, 1);
    const int pageHeight = std::max(layout.Vert.LastFullVisibleCell - topLeft_.Y, 1);
    const bool rowSelect = options_ & goRowSelect;
    TGridCoord newCurrent = current_;
    TGridCoord newTopLeft = topLeft_;
    bool moveAnchor = !(shift & ssShift);
    // Ctrl+Up and Ctrl+Down scroll only the view and leave the current cell where it is.
    if (shift & ssCtrl) {
        switch (key) {
        case Qt::Key_Up:
            --newTopLeft.Y;
            break;
        case Qt::Key_Down:
            ++newTopLeft.Y;
            break;
        case Qt::Key_Left:
            if (!rowSelect) {
                newCurrent.X -= pageWidth;
                newTopLeft.X -= pageWidth;
            }
            break;
        case Qt::Key_Right:
            if (!rowSelect) {
                newCurrent.X += pageWidth;
                newTopLeft.X += pageWidth;
            }
            break;
        case Qt::Key_PageUp:
            newCurrent.Y = topLeft_.Y;
            break;
        case Qt::Key_PageDown:
            newCurrent.Y = layout.Vert.LastFullVisibleCell;
            break;
        case Qt::Key_Home:
            newCurrent = {fixedCols_, fixedRows_};
            break;
        case Qt::Key_End:
            newCurrent = {colCount_ - 1, rowCount_ - 1};
            break;
        default:
            break;
        }
    } else {
        switch (key) {
        case Qt::Key_Up:
            --newCurrent.Y;
            break;
        case Qt::Key_Down:
            ++newCurrent.Y;
            break;
        case Qt::Key_Left:
            (rowSelect ? newCurrent.Y : newCurrent.X) -= 1;
            break;
        case Qt::Key_Right:
            (rowSelect ? newCurrent.Y : newCurrent.X) += 1;
            break;
        case Qt::Key_PageDown:
            newCurrent.Y += pageHeight;
            newTopLeft.Y += pageHeight;
            break;
        case Qt::Key_PageUp:
            newCurrent.Y -= pageHeight;
            newTopLeft.Y -= pageHeight;
            break;
        case Qt::Key_Home:
            (rowSelect ? newCurrent.Y : newCurrent.X) = rowSelect ? fixedRows_ : fixedCols_;
            break;
        case Qt::Key_End:
            (rowSelect ? newCurrent.Y : newCurrent.X) = rowSelect ? rowCount_ - 1 : colCount_ - 1;
            break;
        case Qt::Key_Tab:
            if (!(shift & ssAlt)) {
                TabTarget(newCurrent, shift & ssShift);
                // Tab always moves the anchor, so Shift+Tab goes back without extending the
                // selection.
                moveAnchor = true;
            }
            break;
        case Qt::Key_F2:
            SetEditorMode(true);
            break;
        default:
            break;
        }
    }
    // This is the largest top-left that still shows the last cell. The upper bound is raised to
    // the fixed count so the clamp stays valid when every cell fits.
    const TGridCoord maxTopLeft = CalcMaxTopLeft({colCount_ - 1, rowCount_ - 1}, layout);
    newTopLeft.X = std::clamp(newTopLeft.X, fixedCols_, std::max(fixedCols_, maxTopLeft.X));
    newTopLeft.Y = std::clamp(newTopLeft.Y, fixedRows_, std::max(fixedRows_, maxTopLeft.Y));
    if (newTopLeft != topLeft_)
        MoveTopLeft(newTopLeft.X, newTopLeft.Y);
    // The current cell may enter frozen columns, which are selected as data, but the top-left
    // never does.
    newCurrent.X = std::clamp(newCurrent.X, fixedCols_ - frozenCols_, colCount_ - 1);
    newCurrent.Y = std::clamp(newCurrent.Y, fixedRows_ - frozenRows_, rowCount_ - 1);
    if (newCurrent != current_)
        MoveToCell(newCurrent.X, newCurrent.Y, moveAnchor);
}

void TCustomGridX::KeyPress(QChar& key) {
    TCustomControl::KeyPress(key);
    // Enter toggles the editor, unless it is always shown, and is then cleared so it goes no
    // further.
    if (!(options_ & goAlwaysShowEditor) && key == QChar(13)) {
        if (editorMode_)
            HideEditor();
        else
            ShowEditor();
        key = QChar();
    }
}

void TCustomGridX::CharTyped(QChar ch) {
    // Backspace (8) and printable characters open the editor with that character.
    if ((options_ & goEditing) && (ch == QChar(8) || ch.unicode() >= 32))
        ShowEditorChar(ch);
    else
        TCustomControl::CharTyped(ch);
}

unsigned TCustomGridX::DialogCode() {
    // A row-select grid wants only the arrows, so Tab and typed characters are left to the dialog.
    if (options_ & goRowSelect)
        return DLGC_WANTARROWS;
    unsigned code = DLGC_WANTARROWS;
    if (options_ & goTabs)
        code |= DLGC_WANTTAB;
    if (options_ & goEditing)
        code |= DLGC_WANTCHARS;
    return code;
}

bool TCustomGridX::WantSpecialKey(int key) {
    // Return is taken only while editing is allowed, so that KeyPress can toggle the editor.
    return (options_ & goEditing) && key == Qt::Key_Return;
}

// Focus, cursor, size and cancel mode

void TCustomGridX::DoExit() {
    TCustomControl::DoExit();
    // Leaving the grid hides the editor unless it is always shown.
    if (!(options_ & goAlwaysShowEditor))
        HideEditor();
}

void TCustomGridX::FocusIn(QWidget* from) {
    // Focus coming back from the grid's own editor needs no repaint.
    if (editor_ && from == editor_)
        return;
    InvalidateRect(Selection());
    UpdateEdit();
}

void TCustomGridX::FocusOut(QWidget* to) {
    InvalidateRect(Selection());
    // Focus moving into the grid's own editor keeps it open.
    if (editor_ && to != editor_)
        HideEdit();
}

Qt::CursorShape TCustomGridX::CursorAt(int x, int y) {
    // During a drag the cursor follows the grid state; otherwise the point is tested for sizing.
    TGridStateX state = gridState_;
    if (state == gsNormal) {
        TGridLayoutX layout;
        CalcDrawInfo(layout);
        int index, pos, ofs;
        CalcSizingState(x, y, layout, state, index, pos, ofs);
    }
    if (state == gsColSizing)
        return Qt::SplitHCursor;
    if (state == gsRowSizing)
        return Qt::SplitVCursor;
    return Qt::ArrowCursor;
}

void TCustomGridX::Resized() {
    UpdateScrollRange();
    // Contra cells are glued to the far edges and move with the size, so the whole grid is
    // repainted.
    if (contraColCount_ > 0 || contraRowCount_ > 0)
        InvalidateGrid();
}

void TCustomGridX::ShowingChanged() {
    UpdateScrollRange();
}

void TCustomGridX::FontChanged() {
    if (editor_)
        editor_->setFont(font());
}

void TCustomGridX::ScrollAction(int bar, int code, int pos) {
    ModifyScrollBar(bar, code, pos);
}

void TCustomGridX::WMCancelMode() {
    TCustomControl::WMCancelMode();
    CancelMode();
}

void TCustomGridX::CMCancelMode(QWidget* sender) {
    // The editor gets cancel mode first, then the base control, then the grid's own drag is
    // cancelled.
    if (editor_)
        editor_->CMCancelMode(sender);
    TCustomControl::CMCancelMode(sender);
    CancelMode();
}

} // namespace kx
