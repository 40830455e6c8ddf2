#pragma once
// The incremental search: typed characters find the first record whose
// current column starts with them; it ends after a pause, with Enter, Esc
// or F2, or when the current column changes.

#include "grid/dbgrid/base/textsearch.h"
#include "platform/ui/customcontrol.h"

#include <QObject>
#include <QString>

namespace kx {

class TDBGridCellEditing;
class TDBGridCells;
class TDBGridFilterRow;
class TDBGridInputHost;
class TDBGridState;

class TDBGridIncSearch : public QObject {
    Q_OBJECT
public:
    // The base grid's timer that ends a search after its pause.
    static constexpr int TimerId = 2;

    // The search asks the cell editing whether the current column takes
    // typed text, and the filter row whether its editor is open.
    TDBGridIncSearch(const TDBGridState& state, TDBGridCells& cells, TDBGridInputHost& host,
                     const TDBGridCellEditing& cellEditing, const TDBGridFilterRow& filterRow)
        : state_(state), cells_(cells), host_(host), cellEditing_(cellEditing),
          filterRow_(filterRow) {}

    bool Active() const { return active_; }
    const QString& Text() const { return text_; }
    int Interval() const { return interval_; }
    bool TimerRunning() const { return timerRunning_; }

    // A negative time-out lets the search run until it is ended.
    void AddText(const QString& text, int timeOut, TLocateTextDirection direction);
    // A character typed into the grid, searched with the running search's
    // pause or the typing one.
    void Type(QChar ch);
    void Stop();
    // A running search takes the clipboard's text as typed; true when one
    // runs.
    bool PasteClipboard();
    // Keys that steer a running search; true when the key was the search's
    // alone.
    bool KeyDown(int key, ui::TShiftState modifiers);
    // The search takes ch rather than the editor.
    bool Takes(QChar ch) const;

signals:
    // A search began or ended.
    void RunningChanged(bool running);

private:
    bool Wanted() const;
    void StartTimer();
    void StopTimer();

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridInputHost& host_;
    const TDBGridCellEditing& cellEditing_;
    const TDBGridFilterRow& filterRow_;
    bool active_ = false;
    QString text_;
    int interval_ = -1;
    bool timerRunning_ = false;
};

} // namespace kx
