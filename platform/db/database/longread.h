#pragma once
// Reading a long result on a thread of its own while the thread that asked
// for it waits with its events handled, so that its windows keep answering.
// The program installs how that thread waits (a busy window); where no wait
// is installed, every result is read where it is asked for. A result counts
// as long once its reading has held the asking thread for LongReadAfter.

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>

namespace kx::db {

// A read going on on another thread, as the waiting thread sees it.
class TLongRead : public QObject {
    Q_OBJECT
public:
    explicit TLongRead(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

    // The read has ended, however it ended.
    bool Finished() const { return finished_; }
    // Asks the read to stop; it still ends through Finished and Done.
    void Cancel();

signals:
    // Sent from the reading thread once Finished is true.
    void Done();

private:
    friend void ReadLong(const std::function<void()>& work, const std::function<void()>& cancel);

    std::function<void()> cancel_;
    std::atomic<bool> finished_ = false;
    std::atomic<bool> cancelled_ = false;
};

// Returns once read.Finished(); runs on the thread that installed it.
using TLongReadWait = std::function<void(TLongRead& read)>;

// Makes wait the one this thread's long reads wait with (an empty one:
// none) and returns the one it replaces.
TLongReadWait SetLongReadWait(TLongReadWait wait);

// True on the thread that installed a wait, while no long read runs: a
// read that the wait holds up must not start another.
bool CanReadLong();

// Runs work on a thread of its own and waits for it with the installed wait;
// cancel reaches the work from the waiting thread when the wait cancels it.
// The work's exception reaches the caller; a work that failed after being
// cancelled raises EAbort instead.
void ReadLong(const std::function<void()>& work, const std::function<void()>& cancel);

// Called by a long read's work on its own thread each time it looks whether
// it was stopped, just before it looks; stop is what it looks at. It does
// nothing: it is the point where a test links a hold of its own, so that a
// stop lands where the test decides, not where the clock happens to find the
// read.
void LongReadCheckpoint(const std::atomic<bool>& stop);

// How long a result is read where it was asked for before its reading moves
// to a thread of its own. Like the checkpoint, a point where a test links a
// time of its own, so that a read moves where the test decides.
std::chrono::milliseconds LongReadAfter();

} // namespace kx::db
