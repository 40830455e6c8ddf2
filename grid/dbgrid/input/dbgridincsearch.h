#pragma once
// The incremental search: typed characters find the first record whose
// current column starts with them; it ends after a pause, with Enter, Esc
// or F2, or when the current column changes.

#include "grid/dbgrid/base/textsearch.h"
#include "grid/dbgrid/input/dbgridinputparts.h"
#include "platform/ui/customcontrol.h"

#include <QObject>
#include <QString>

namespace kx {

class TDBGridInputHost;

class TDBGridIncSearch : public QObject {
    Q_OBJECT
public:
    // The base grid's timer that ends a search after its pause.
    static constexpr int TimerId = 2;

    explicit TDBGridIncSearch(const TDBGridInputParts& parts)
        : state_(*parts.State), cells_(*parts.Cells), host_(*parts.Host), parts_(parts) {}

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
    const TDBGridInputParts& parts_;
    bool active_ = false;
    QString text_;
    int interval_ = -1;
    bool timerRunning_ = false;
};

} // namespace kx
