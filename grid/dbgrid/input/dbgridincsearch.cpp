#include "grid/dbgrid/input/dbgridincsearch.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"

#include <algorithm>

namespace kx {

using ui::ssCtrl;
using ui::ssShift;

void TDBGridIncSearch::AddText(const QString& text, int timeOut, TLocateTextDirection direction) {
    if (!host_.DataLink()->Active())
        return;
    QString searched = text_ + text;
    bool found = false;
    if (!searched.isEmpty()) {
        found = host_.LocateText(QString(), searched, ltoCaseInsensitive, direction,
                                 ltmFromBeginning, 0);
        const int dataCol = host_.CurrentDataColumn();
        // The search text takes the letter case of the data it found.
        if (found && dataCol >= 0 && dataCol < host_.Columns()->Count())
            searched = host_.Columns()->GetColumn(dataCol)->ShownText().left(searched.size());
    }
    host_.BaseGrid().HideEditor();
    active_ = true;
    if (found)
        text_ = searched;
    host_.InvalidateRow(host_.BaseGrid().Row());
    interval_ = timeOut;
    StartTimer();
}

void TDBGridIncSearch::Type(QChar ch) {
    AddText(QString(ch), active_ ? interval_ : IncSearchTimeOut, ltdAll);
}

void TDBGridIncSearch::Stop() {
    StopTimer();
    active_ = false;
    text_.clear();
    host_.InvalidateRow(host_.BaseGrid().Row());
    if ((host_.Options() & dgAlwaysShowEditor) && host_.EditorAlwaysShown())
        host_.ShowEditor();
}

bool TDBGridIncSearch::KeyDown(int key, ui::TShiftState modifiers) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (modifiers == 0 && (enter || key == Qt::Key_Escape || key == Qt::Key_F2)) {
        Stop();
        return false;
    }
    if (modifiers == 0 && key == Qt::Key_Backspace) {
        text_.chop(1);
        host_.InvalidateRow(host_.BaseGrid().Row());
        StartTimer();
        return true;
    }
    if (enter && (modifiers == ssCtrl || modifiers == (ssCtrl | ssShift))) {
        AddText(QString(), interval_, modifiers == ssCtrl ? ltdDown : ltdUp);
        return true;
    }
    return false;
}

bool TDBGridIncSearch::Wanted() const {
    return active_ ||
           ((host_.OptionsX() & dghIncSearch) &&
            !host_.ColumnEditable(host_.CurrentDataColumn())) ||
           ((host_.OptionsX() & dghPreferIncSearch) && !(host_.Options() & dgAlwaysShowEditor) &&
            !host_.EditorShown());
}

bool TDBGridIncSearch::Takes(QChar ch) const {
    const db::TDataSet* dataSet = host_.DataLink()->DataSet();
    return Wanted() && host_.DataLink()->Active() && dataSet && dataSet->State() == db::dsBrowse &&
           (ch == QChar(8) || ch.unicode() >= 32);
}

void TDBGridIncSearch::StartTimer() {
    if (timerRunning_)
        StopTimer();
    if (interval_ >= 0) {
        host_.BaseGrid().SetTimer(TimerId, std::max(interval_, MinTimerInterval));
        timerRunning_ = true;
    }
}

void TDBGridIncSearch::StopTimer() {
    if (timerRunning_)
        host_.BaseGrid().KillTimer(TimerId);
    timerRunning_ = false;
}

} // namespace kx
