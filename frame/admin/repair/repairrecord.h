#pragma once
// What 数据修复 lost, written down beside the books before the table that
// loses it is committed and kept until the repair's report has been shown:
// a repair that the program did not live through to its report is still
// told at the next start.

#include "frame/admin/repair/lostrecords.h"
#include "platform/db/salvage/databasesalvage.h"
#include "platform/sys/files.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

namespace db {
class TDatabase;
} // namespace db

// The books a record was written for, by what they held when it was
// written: their change counter (which only commits raise) and a digest of
// each table the record tells as committed. A copy or a move of the data
// folder keeps both; other books, or these put back from an older copy, do
// not.
struct TBooksTie {
    quint32 Counter = 0;
    QHash<QString, QByteArray> Digests;
    // The books' file as it stood when the tie was taken. While it stands
    // so with the same counter, nothing has written it since: the digests,
    // and what follows, hold without the books being read again. A copy, a
    // move to another disk or any write since gives another standing, and
    // the books are read as for a record tied by counter and digests alone.
    std::optional<sys::TFileStanding> Standing;
    // No page lay outside every table then: the repair's pack had made the
    // file afresh.
    bool Packed = false;
    // The ledgers' check the record's report owes (RecordedLedgerCheck),
    // when it was taken of the file as it stood.
    bool LedgersChecked = false;
    std::optional<QList<TLedgerDisagreement>> Ledgers;
};

struct TRepairRecord {
    // The copy of the data folder made before the repair began.
    QString CopyFolder;
    // Written by the start's repair of books that would not open, rather
    // than by 数据修复.
    bool ByStart = false;
    // What the running program knew of the names lost rows keep codes of.
    TLossNames Known;
    // The tables whose rebuild was committed with rows lost.
    QList<db::TSalvagedTable> Committed;
    // The table about to be committed with rows lost, and the root page it
    // had before: while it still has that page, its rebuild did not commit.
    std::optional<db::TSalvagedTable> Pending;
    quint32 PendingRoot = 0;
    // The digest that table has once its rebuild is committed: a table of
    // another name, or of other books, does not have it.
    QByteArray PendingDigest;
    // The whole file's rebuild about to take the books' place: the name
    // the file it replaces is to be kept by, and the report the repair
    // makes with it. While no file has that name beside the books, or the
    // file of that name holds the books still, the rebuild did not.
    QString RebuildKeptFile;
    QStringList RebuildReport;
    // The repair's whole report, once it is made; empty before.
    QStringList Report;
    TBooksTie Books;
    // The report has been shown: the record stays only for the pack the
    // repair, stopped before it, still owes the books, and tells nothing.
    bool ReportShown = false;
};

// The same for books too damaged to open, at databaseFile, closed: no
// table is told as committed then.
void TieToClosedBooks(TRepairRecord& record, const QString& databaseFile);

// How a record found beside the books fits them.
enum class TRecordFit {
    // Written for the books as they are, or as a repair it tells of went
    // on to change them.
    Books,
    // Written for the books that a whole file's rebuild has since put
    // aside under their kept name: the rebuilt file holds the books.
    RebuiltBooks,
    // Written for other books, for these before they were put back or
    // changed, or naming a table as committed that the repair did not
    // commit.
    Other,
};

// Ties the record to the books of the open database as they are now. A
// table's digest found in known is taken as it stands: the caller knows
// it for the table's rows as they are now. Books unchanged since the
// record's last tie (StandsAsTied) keep what it held of them; otherwise
// neither the pack nor the ledgers' check is known.
void TieToBooks(TRepairRecord& record, db::TDatabase& database,
                const QHash<QString, QByteArray>& known = {});

// The same once the books' pack is done, which moves no row: the digests
// and the ledgers' check stay as they were.
void TieToPackedBooks(TRepairRecord& record, db::TDatabase& database);

// Nothing has written the books of the open database since the record was
// tied to them: their file stands as it did then, with the same counter
// (read through the connection, which first rolls back what a kill left
// half committed).
bool StandsAsTied(const TRepairRecord& record, db::TDatabase& database);

// How the record fits the books of the open database.
TRecordFit RecordFit(const TRepairRecord& record, db::TDatabase& database);

// The table about to be committed when the record was written counts as
// committed once its root page has moved and the books have had a commit
// since, and as never rebuilt before.
void SettlePending(TRepairRecord& record, const QString& databaseFile);

// The file the record's whole-file rebuild keeps the books it replaced by,
// looked for beside the books at databaseFile: a copy of the data folder
// takes it along. Empty when the record tells of no such rebuild.
QString RebuildKeptFileBeside(const TRepairRecord& record, const QString& databaseFile);

// The rows the record tells as lost that the books at databaseFile do not
// hold, table by table under a line that says so, each part closed. Rows
// whose values the record kept are told under the table they came from,
// though the record names another.
QStringList LostRowsNotHeld(const TRepairRecord& record, const QString& databaseFile);

// The record's file in the data folder of the database file.
QString RepairRecordFile(const QString& databaseFile);

// Puts the record in place of the one before in one step, on the disk
// before it returns; the reason when it could not, the old record kept.
QString WriteRepairRecord(const QString& databaseFile, const TRepairRecord& record);

// The record beside the books; none when there is none, or it is not one
// this program wrote.
std::optional<TRepairRecord> ReadRepairRecord(const QString& databaseFile);

// Some file has the record's name beside the books.
bool RepairRecordFound(const QString& databaseFile);

// Renames the record beside the books to a name of its own, so that it is
// kept but read no more, and gives the lines that say so: why (cause) and
// where it is now, the lines given (the rows it names that the books lack),
// then where the copy made before the repair is when the record still
// names it.
QStringList SetRepairRecordAside(const QString& databaseFile, const QString& cause,
                                 const QStringList& rowsLacking = {});

// Removes the record, if there is one.
void RemoveRepairRecord(const QString& databaseFile);

// What the recorded repair's report tells, for the books at databaseFile
// as they are now: the report itself when it was made, or that of the
// whole file's rebuild once it took the books' place, else the rows the
// committed tables lost, the ledgers they leave wrong and where the copy
// made before the repair is. Empty when nothing was lost, or the report
// has been shown.
// ledgers answers the ledgers' check, when given.
QStringList RecordedRepairReport(const TRepairRecord& record, const QString& databaseFile,
                                 const TLedgerCheckAnswer& ledgers = {});

// The ledgers' check RecordedRepairReport owes the books at databaseFile,
// taken apart so that it may run beside other reads; none when the report
// owes none. Raises SQLite's error.
std::optional<QList<TLedgerDisagreement>> RecordedLedgerCheck(const TRepairRecord& record,
                                                              const QString& databaseFile);

// The line that names the copy made before the repair, for the report.
QString RepairCopyLine(const QString& copyFolder);

} // namespace kx
