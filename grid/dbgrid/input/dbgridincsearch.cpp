/*
 * Keeps the incremental search's text and finds records by it through the host's LocateText,
 * case-insensitively and from the beginning. AddText starts a search, announcing it with
 * RunningChanged, and restarts the grid's timer TimerId. Stop ends the search, clears the text and
 * may show the editor again. KeyDown and Takes decide which keys and characters the search takes
 * before the editor does.
 */
#include "grid/dbgrid/input/dbgridincsearch.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kx {

using ui::ssCtrl;
using ui::ssShift;

void TDBGridIncSearch::AddText(const QString& text, int timeOut, TLocateTextDirection direction) {
    if (!state_.DataLink()->Active())
        return;
    // The new text is tried together with the text so far. When nothing matches, text_ stays as it
    // was, so the character is dropped, yet the search still starts and its timer restarts.
    QString searched = text_ + text;
    bool found = false;
    if (!searched.isEmpty()) {
        found = host_.LocateText(QString(), searched, ltoCaseInsensitive, direction,
                                 ltmFromBeginning, 0);
        const TColumnX* column = state_.CurrentColumn();
        // The search text takes the letter case of the data it found.
        if (found && column)
            searched = column->ShownText().left(searched.size());
    }
    cells_.HideEditor();
    if (!active_) {
        active_ = true;
        emit RunningChanged(true);
    }
    if (found)
        text_ = searched;
    cells_.InvalidateRow(state_.Row());
    // The time-out passed in becomes the running search's pause, which StartTimer uses.
    interval_ = timeOut;
    StartTimer();
}

void TDBGridIncSearch::Type(QChar ch) {
    // A running search keeps its own pause; a new one starts with IncSearchTimeOut.
    AddText(QString(ch), active_ ? interval_ : IncSearchTimeOut, ltdAll);
}

void TDBGridIncSearch::Stop() {
    StopTimer();
    if (active_) {
        active_ = false;
        emit RunningChanged(false);
    }
    text_.clear();
    cells_.InvalidateRow(state_.Row());
    // The editor is shown again only when it is always shown and the filter row is not editing.
    if ((state_.Options() & dgAlwaysShowEditor) && !filterRow_.EditMode())
        host_.ShowEditor();
}

bool TDBGridIncSearch::KeyDown(int key, ui::TShiftState modifiers) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter, Esc and F2 without modifiers end the search but return false, so the grid still
    // handles the key.
    if (modifiers == 0 && (enter || key == Qt::Key_Escape || key == Qt::Key_F2)) {
        Stop();
        return false;
    }
    if (modifiers == 0 && key == Qt::Key_Backspace) {
        // Backspace shortens the text and restarts the pause without searching again; on empty
        // text it changes nothing.
        text_.chop(1);
        cells_.InvalidateRow(state_.Row());
        StartTimer();
        return true;
    }
    // Ctrl+Enter finds the next match and Ctrl+Shift+Enter the previous one. Because the added
    // text is empty, the current text is searched again.
    if (enter && (modifiers == ssCtrl || modifiers == (ssCtrl | ssShift))) {
        AddText(QString(), interval_, modifiers == ssCtrl ? ltdDown : ltdUp);
        return true;
    }
    return false;
}

bool TDBGridIncSearch::Wanted() const {
    // The search is wanted in three cases: while it runs; with dghIncSearch on a column that
    // cannot be edited; or with dghPreferIncSearch while the editor is neither shown nor always
    // shown.
    return active_ ||
           ((state_.OptionsX() & dghIncSearch) &&
            !cellEditing_.ColumnEditable(state_.CurrentDataColumn())) ||
           ((state_.OptionsX() & dghPreferIncSearch) && !(state_.Options() & dgAlwaysShowEditor) &&
            !state_.EditorShown());
}

bool TDBGridIncSearch::Takes(QChar ch) const {
    const db::TDataSet* dataSet = state_.DataLink()->DataSet();
    // Characters are taken only while the data set browses, and only Backspace (8) or codes from
    // 32 up.
    return Wanted() && state_.DataLink()->Active() && dataSet && dataSet->State() == db::dsBrowse &&
           (ch == QChar(8) || ch.unicode() >= 32);
}

void TDBGridIncSearch::StartTimer() {
    if (timerRunning_)
        StopTimer();
    // A negative interval starts no timer, so the search runs until something stops it.
    if (interval_ >= 0) {
        cells_.SetTimer(TimerId, interval_);
        timerRunning_ = true;
    }
}

void TDBGridIncSearch::StopTimer() {
    if (timerRunning_)
        cells_.KillTimer(TimerId);
    timerRunning_ = false;
}

bool TDBGridIncSearch::PasteClipboard() {
    if (!Active())
        return false;
    AddText(QGuiApplication::clipboard()->text(), Interval(), ltdAll);
    return true;
}

} // namespace kx
