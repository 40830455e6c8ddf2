/*
 * Puts a new file in the books' place by renaming it over them. Before that, it checks that
 * nothing holds the books, holds the new file, and gives it the books' mode. Optionally it keeps
 * the old file, with its journal, under another name, then syncs to disk. between runs between
 * stages. A failure before the rename undoes the keeping. The hold on the new file is dropped
 * unless it was placed.
 */
#include "platform/db/database/putinplace.h"

#include "platform/db/database/bookshold.h"
#include "platform/db/database/heldfile.h"
#include "platform/db/sql/dberrors.h"
#include "platform/sys/files.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kx::db {
namespace {

// Suffix of SQLite's rollback journal, which sits beside the database file.
const QString kJournal = QStringLiteral("-journal");

void Rename(const QString& from, const QString& to) {
    // The errno text is read immediately after the failed call, before anything else can change
    // it.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        DatabaseError(QStringLiteral("Cannot rename %1 to %2: %3")
                          .arg(from, to, QString::fromLocal8Bit(std::strerror(errno))));
}

// The old file under keepOldAs, its journal beside it; undone should the
// rename not follow.
struct TKept {
    // Records which keeping steps finished, so UndoKeeping reverses only those.
    bool File = false;
    bool Journal = false;
};

void KeepOldFile(const QString& books, const QString& keepOldAs, TKept& kept,
                 const std::function<void()>& step) {
    if (const QString error = sys::AddFileName(books, keepOldAs); !error.isEmpty())
        DatabaseError(QStringLiteral("Cannot keep %1 as %2: %3").arg(books, keepOldAs, error));
    kept.File = true;
    step();
    // The journal moves with the kept copy so the copy stays paired with it.
    if (QFileInfo::exists(books + kJournal)) {
        Rename(books + kJournal, keepOldAs + kJournal);
        kept.Journal = true;
    }
    step();
}

void UndoKeeping(const QString& books, const QString& keepOldAs, const TKept& kept) {
    // The books were never replaced, so the journal goes back beside them and the kept copy is
    // deleted.
    if (kept.Journal && QFileInfo::exists(keepOldAs + kJournal))
        QFile::rename(keepOldAs + kJournal, books + kJournal);
    if (kept.File)
        QFile::remove(keepOldAs);
}

} // namespace

void PutInBooksPlace(const QString& newFile, const QString& books, const QString& keepOldAs,
                     const std::function<void()>& between) {
    const auto step = [&between] {
        if (between)
            between();
    };
    TBooksHold& hold = TBooksHold::Run();
    // A connection that has the books open would go on with the old file.
    if (!hold.HoldsForWholeFileWork(books) || HeldByAnotherConnection(books))
        throw BusyError(books);
    if (!hold.HoldNewFile(newFile))
        DatabaseError(QStringLiteral("Cannot hold %1: %2").arg(newFile, hold.ErrorText()));
    bool placed = false;
    TKept kept;
    const auto unheld = qScopeGuard([&] {
        if (!placed)
            hold.DropNewFile();
    });
    // Whoever could open the books can open the new file.
    if (!sys::TakeModeOf(books, newFile))
        DatabaseError(QStringLiteral("Cannot give %1 the mode of %2").arg(newFile, books));
    const QString folder = QFileInfo(books).absolutePath();
    try {
        if (!keepOldAs.isEmpty())
            KeepOldFile(books, keepOldAs, kept, step);
        else if (!sys::RemoveFile(books + kJournal))
            DatabaseError(QStringLiteral("Cannot remove %1").arg(books + kJournal));
        // The new file and the folder are synced before the rename, so the contents are on disk
        // before the file takes the books' name.
        if (!sys::SyncToDisk(newFile) || !sys::SyncToDisk(folder))
            DatabaseError(QStringLiteral("Cannot write %1 to the disk").arg(folder));
        step();
        Rename(newFile, books);
    } catch (...) {
        UndoKeeping(books, keepOldAs, kept);
        throw;
    }
    // placed is set only after the hold moves to the books, so the guard does not drop it.
    hold.NewFileInPlace();
    placed = true;
    step();
    // The rename has already happened, so a failed final sync is not reported.
    sys::SyncToDisk(folder);
}

} // namespace kx::db
