#pragma once
// Table maintenance over the database file: the table list, verify and
// pack. Tables may be named with or without ".DB"; every table
// is reported as type "PARADOX", the only type the maintenance code knows.

#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

struct sqlite3;

namespace kx::db {

class TDatabase;

inline constexpr const char* kTableType = "PARADOX";

// The table's name without ".DB".
QString BareTableName(const QString& tableName);

// The first column of every row the statement gives, its one parameter, if
// it has one, bound to argument. Raises SQLite's error.
QStringList SqlColumn(sqlite3* db, const QString& sql, const QString& argument = {});

// The table's column names, quoted, in their order, joined by commas.
QString QuotedColumnList(sqlite3* db, const QString& table);

// The user tables, in name order, with ".DB" appended when asked.
QStringList TableNames(TDatabase& database, bool withExtensions);

// Raises EDBEngineError 10770 with SQLite's findings when the table is
// damaged, and SQLite's error for an unknown table.
void VerifyTable(TDatabase& database, const QString& tableName);

// SQLite's findings about the table and its indexes, empty when they are
// sound. Damage that stops the check is a finding too; raises only when the
// check cannot run at all.
QStringList TableFindings(TDatabase& database, const QString& tableName);

// Puts back into the table the rows of the same table in the database file
// at shipped whose key it lacks, and gives how many; none for a table
// without a primary key. Raises SQLite's error.
qint64 RestoreShippedRows(TDatabase& database, const QString& tableName, const QString& shipped);

// Gives free pages back to the file system (VACUUM). Refused with
// EDBEngineError 10243 while a data set of the database is open or a
// transaction runs.
void PackDatabase(TDatabase& database);

// The database file at path has pages that are neither in a table or an
// index nor free, which only the pack gives back (and which SQLite's check
// reports): a table dropped by editing the schema left them. Counted on a
// connection of its own, read-only, so that it may run beside the work of
// another; also true when the pages cannot be counted, or once stop is set.
bool PagesOutsideTables(const QString& path, const std::atomic<bool>& stop);

// Writes a packed copy of the database file at path into target (which
// must not exist) through a connection of its own, so that it may run on
// another thread while this one goes on; the file at path stays as it was.
// Returns the file's change counter read just before the copy began: while
// the file still has it, no commit is missing from the copy. Once stop is
// set it stops, leaving target unfinished for the caller to remove. Raises
// SQLite's error.
quint32 PackDatabaseInto(const QString& path, const QString& target, const std::atomic<bool>& stop);

// The change counter of a database file's header, which every commit
// raises; nullopt when the header cannot be read. Read with the file
// closed by every connection of this process.
std::optional<quint32> FileChangeCounter(const QString& path);

// The same of the database's file, read through its own connection (so that
// no lock of it is dropped) and outside a transaction, whose spilt pages
// may already carry the next value.
quint32 ChangeCounter(TDatabase& database);

// Removes the rollback journal beside the database's file when it is a
// spent one, which SQLite never reads again: a writer killed before its
// journal's first sync leaves it with its header zeroed. Looked at only
// under the file's exclusive lock, had at once: a journal that another
// connection is writing, or that may still roll back, stays.
void RemoveSpentJournal(TDatabase& database);

// Hears the committed file's size and modification time once a copy holds
// its read transaction, before any byte is copied.
using TCommittedFileBegan = std::function<void(qint64 size, const QDateTime& modified)>;

// Copies the database file at path into target as one committed state and
// gives the file's modification time. The file is read inside a read
// transaction of a connection of its own, so that no process can commit
// meanwhile and the copy may run on another thread, and through that
// connection's own handle: opening and closing another handle on the file
// would drop every lock this process holds on it. began, when given, is
// told as above. Raises SQLite's error, or EDatabaseError when target takes
// no more or once stop is set.
QDateTime CopyCommittedFile(const QString& path, QIODevice& target, const std::atomic<bool>& stop,
                            const TCommittedFileBegan& began = {});

// The same into the open file target, appended, its bytes copied by the
// kernel from source: a handle on the same file that the caller opened and
// closes only once no connection of this process holds a lock on the file,
// since that close drops them all. grew, when given, hears each part's
// bytes once they are in target.
QDateTime CopyCommittedFile(const QString& path, QFileDevice& source, QFileDevice& target,
                            const std::atomic<bool>& stop, const TCommittedFileBegan& began,
                            const std::function<void(qint64 bytes)>& grew);

// What a look at a database file, made without changing it, found.
// Busy: another connection kept the file locked for longer than the look
// waits, as while it writes more than its cache holds.
enum class TFileFault { None, Missing, CannotOpen, Busy, NotADatabase, Damaged, TableMissing };

struct TFileCheck {
    TFileFault Fault = TFileFault::None;
    // SQLite's message, or the first table missing.
    QString Detail;
};

// Opens the file read-only and runs SQLite's quick check over it, with the
// memory map and the statements' progress hook of the program's own
// connection, so that a busy window keeps moving; then looks for each of
// the tables (compared ignoring case).
TFileCheck CheckDatabaseFile(const QString& path, const QStringList& tables);

// The same look at the bytes of a database file held in memory, read where
// they lie (no copy, no file); may run on any thread while other threads
// read the same bytes.
TFileCheck CheckDatabaseImage(const QByteArray& image, const QStringList& tables);

// The quick check of CheckDatabaseFile, made on a thread beside the GUI
// thread while the program works on the file: it stops for each save of
// this process, which would otherwise wait for it to end, and begins again
// once the saves have paused; a file replaced meanwhile is checked anew.
class TCheckBeside {
public:
    explicit TCheckBeside(QString path) : path_(std::move(path)) {}

    // On the checking thread: what the check found; nullopt once stopped.
    std::optional<TFileCheck> Run();
    // From any thread: the check ends as soon as it can. A stop that comes
    // between two of its statements may be missed by the next one, so the
    // caller repeats it until Run has returned.
    void Stop();

private:
    QString path_;
    std::atomic<bool> stop_ = false;
    QMutex lock_;
    // The connection of the check under way, under lock_.
    sqlite3* running_ = nullptr;
};

// SQLite's findings about the whole file, its free pages included, empty
// when it is sound. Damage that stops the check is a finding too; raises
// only when the check cannot run at all.
QStringList FileFindings(TDatabase& database);

} // namespace kx::db
