#pragma once
// The one way a connection to a database file of the program is opened:
// whoever opens one says what it is for, and gets it ready for that, with
// the program's collation, cent functions and LIKE, the wait for another
// connection's lock that the use allows, and the pragmas the use needs.
// Also the waits for locks that the program's connections share.

#include "platform/db/sql/progresshook.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

struct sqlite3;

namespace kx::db {

enum class TConnectionUse {
    // The program's own connection: reads and writes, with the rollback
    // journal and full syncs, keys checked, the file mapped and the busy
    // window's progress hook. Waits as long as a save may take for a lock,
    // asking the checks reading beside to give way.
    Program,
    // Reads beside the program's connection, read-only, the file mapped;
    // waits for a commit under way.
    Reader,
    // Reads through a whole file (a pack, a copy, a count of its pages, the
    // rows of a table): read-only and without the memory map, whose pages
    // of a large file would all count as the program's memory meanwhile;
    // waits for a commit under way.
    WholeFileRead,
    // Writes through a whole file, as an index upgrade or a salvage does:
    // the rollback journal, full syncs and the file mapped; waits for a
    // commit under way.
    WholeFileWrite,
    // The same for a file made now (its folder must exist).
    NewFile,
    // Asks after the file's locks: read-write, waiting only for the moment
    // a check of this process reading beside needs to give way, never for
    // another program.
    Probe,
    // A database in memory only, made from the schema or read from a file's
    // bytes: the path is not used.
    Memory,
};

struct TCloseConnection {
    void operator()(sqlite3* db) const;
};
using TConnection = std::unique_ptr<sqlite3, TCloseConnection>;

// Opens the file at path for that use. With stop given, the connection's
// statements stop as interrupted, and its waits for a lock end, once stop is
// set; stop must outlive the connection. Raises EDBEngineError with SQLite's
// cause when the file cannot be opened or made ready.
TConnection OpenConnection(TConnectionUse use, const QString& path,
                           const std::atomic<bool>* stop = nullptr);

// Sizes a connection's page cache and memory-mapped reads for a database
// file of that many bytes.
void SizeForFile(sqlite3* db, qint64 fileBytes);

// When a database's connection of this process last waited for a lock
// that another connection held, as a save waits for readers to end: a check
// reading beside the GUI thread gives way to it.
TStatementClock::time_point LastLockWait();
// Whenever a connection waits for a lock so, the statement under way on db
// stops as interrupted, until db is taken off again (before it closes).
void GiveWayToLockWaits(sqlite3* db);
void StopGivingWay(sqlite3* db);
// Has the statements on those connections stop now, as a wait for a lock
// does.
void AskReadersToGiveWay();

// How long a connection waits at most for another's lock before its
// statement fails as busy: kLongestLockWait. A point where a test links a
// time of its own, as with LongReadAfter, so that a test of books another
// program holds need not sit out the whole wait.
constexpr std::chrono::milliseconds kLongestLockWait(5000);
std::chrono::milliseconds LongestLockWait();

} // namespace kx::db
