#pragma once
// The books are held by one copy of the program at a time, wherever the
// copies run: a lock of the books file itself, on a stretch of bytes the
// engine never locks, taken through an open file of its own. It ends with
// the process, and no name beside the books decides it: a lock file
// deleted, replaced or turned into a link lets nobody in. A file put in
// the books' place is held before it takes their name.
//
// Who holds the books is written, for whoever finds them taken, into a
// side file beside them. That file is only ever read, never followed and
// never trusted: it is written by making a new file and renaming it over
// the name, so whatever lay there before is replaced, not written through.
//
// A copy that may only read the books holds them for reading: it keeps out
// a copy that could write them, and is kept out by one, but never puts a
// file in their place.

#include <QDateTime>
#include <QString>

#include <mutex>

#include <sys/types.h>

namespace kx::db {

// The holder as the side file tells it: each value only where it is one a
// holder writes, else empty (or 0).
struct TBooksHolder {
    QString User;
    QString Machine;
    qint64 Process = 0;
    QDateTime Since;
};

class TBooksHold {
public:
    enum class TStatus {
        // This run holds the books and may put a file in their place.
        Held,
        // This run may only read the books: it holds them against others,
        // but does no whole-file work.
        HeldForReading,
        // Another copy holds them; Holder() says who.
        HeldElsewhere,
        // The books' file system refuses the lock: nobody can hold them.
        Unavailable,
        // There is no file to hold, or none this user may open.
        NoBooks,
    };

    // The side file's name, beside the books.
    static const QString kHolderFileName;

    // The run's one hold.
    static TBooksHold& Run();

    TBooksHold() = default;
    // Lets the hold go, with the care Release() takes.
    ~TBooksHold();
    TBooksHold(const TBooksHold&) = delete;
    TBooksHold& operator=(const TBooksHold&) = delete;

    // Takes the books file without waiting, letting go of other books held
    // before; the books held already are kept.
    TStatus Take(const QString& books);
    // Lets the books go. The process's handle on them is closed only once no
    // connection of this process has them open: the system ends every lock
    // the engine's connections hold on a file when any handle of it closes.
    void Release();

    TStatus Status() const;
    // The books file taken last, as given to Take().
    QString Books() const;
    const TBooksHolder& Holder() const { return holder_; }
    // Why the lock was refused, for Unavailable.
    const QString& ErrorText() const { return error_; }

    // True while the run holds, for whole-file work, the very file the name
    // books now leads to.
    bool HoldsForWholeFileWork(const QString& books);

    // Takes newFile, a file of the program's own about to be put in the
    // books' place; the descriptor stays with the hold. False when it cannot
    // be held (error in ErrorText()).
    bool HoldNewFile(const QString& newFile);
    // The new file now has the books' name: it is the books from here on.
    void NewFileInPlace();
    // The new file was not put in place after all.
    void DropNewFile();

    // Closes the handles of books replaced or let go that no connection of
    // this process has open any more. Safe beside the GUI thread.
    void CloseSpentHandles();

private:
    void WriteHolderFile() const;

    mutable std::mutex mutex_;
    QString books_;
    int fd_ = -1;
    bool forReading_ = false;
    TStatus status_ = TStatus::NoBooks;
    int newFd_ = -1;
    TBooksHolder holder_;
    QString error_;
};

// Who holds the books, as their side file tells it: read without following
// a link, only from a plain file of a holder's size, and each value kept
// only where it is one a holder would write. A holder on this machine whose
// process has ended is no holder: nothing of it is kept.
TBooksHolder ReadBooksHolder(const QString& books);

} // namespace kx::db
