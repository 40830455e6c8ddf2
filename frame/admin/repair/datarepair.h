#pragma once
// The work of the data repair without its window: the name of the copy made
// before a repair, and the verify and rebuild of every table with the lines
// that the message window lists for the tables that could not be repaired
// and for the rows that could not be read.

#include "core/filefunctions.h"
#include "frame/admin/repair/lostrecords.h"
#include "frame/admin/repair/repairrecord.h"
#include "platform/db/salvage/databasesalvage.h"
#include "platform/sys/exception.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <exception>
#include <functional>
#include <memory>

namespace kx {

namespace db {
class TDatabase;
} // namespace db

// folder + "岚衡出纳记账管理系统数据修复前" + "yyyy-mm-dd hh.mm" + "备份文件".
QString RepairCopyName(const QString& folder, const QDateTime& time);
// RepairCopyName when nothing in the folder has that name yet, else that
// name with the first of "(2)", "(3)", ... that is free: a second repair
// within the minute keeps the first one's copy and makes its own.
QString FreeRepairCopyName(const QString& folder, const QDateTime& time);

// Why a rebuild of the whole database file failed with error, when its data
// folder is to blame: the disk is full (the engine met it full, or it has
// less room than the file, about what the rebuild takes), or the folder or
// the file takes no writes. No text when the folder is not to blame.
TDataFolderFault RebuildFault(const Exception& error, const QString& databaseFile);

// The name template of the fresh file that a rebuild of the whole
// database file fills beside it ("XXXXXX" stands for the random part).
QString FreshFileTemplate(const QString& databaseFile);
// Removes what a rebuild of the whole file that was killed left beside the
// database file: its fresh file and that file's journal. Only while no
// other copy of the program can be rebuilding it.
void RemoveUnfinishedRebuilds(const QString& databaseFile);

// Told, just before a rebuild of the whole database file takes the books'
// place, the name the file it replaces is to be kept by and the lines of
// the rebuild's report; an exception it raises stops the rebuild, leaving
// the file as it was.
using TBeforeSwap = std::function<void(const QString& keptFile, const QStringList& report)>;

// What the repair does to one table and to the whole file; a test replaces
// a step to force a failure.
struct TRepairSteps {
    // SQLite's findings about the table, empty when it is sound (damage that
    // stops the check is a finding); raises when the check cannot run.
    std::function<QStringList(const QString& table)> Verify;
    // The table's definition can be read, so that it can be rebuilt from it.
    std::function<bool(const QString& table)> Describe;
    // Rebuilds the table from the rows that can be read and tells those that
    // could not; raises when the table could not be rebuilt, leaving it as
    // it was.
    std::function<db::TSalvagedRows(const QString& table)> Rebuild;
    // Puts back the rows the program ships in the table that lost rows,
    // those whose key it lacks, and gives how many.
    std::function<qint64(const QString& table)> RestoreShipped;
    // Packs the file once every table is rebuilt: the pages that damaged
    // tables left unused go.
    std::function<void()> Pack;
    // SQLite's findings about the whole file, its free pages included,
    // empty when it passes its check.
    std::function<QStringList()> CheckFile;
    // Rebuilds the whole file, closed, from its readable rows into a fresh
    // one, as the start-up repair does, and gives the lines of its report,
    // naming lost rows with the names given and telling what to check for
    // them and for the rows the tables lost before; raises when it could not,
    // leaving the file as it was (EAbort when the user stopped it);
    // beforeSwap is told the outcome first. Empty where no such rebuild is
    // at hand.
    std::function<QStringList(const QString& databaseFile, const TLossNames& known,
                              const QList<db::TSalvagedTable>& lostBefore,
                              const TBeforeSwap& beforeSwap)>
        RebuildFile;
};

struct TRepairResult {
    // For the message window: two lines per table that is not repaired.
    QStringList Lines;
    // The error that broke the run off, after the line of its table.
    std::exception_ptr StoppedBy;
};

class TDataRepair {
public:
    explicit TDataRepair(db::TDatabase& database);

    TRepairSteps Steps;
    // After each table, with its index in the list.
    std::function<void(int index)> OnTableDone;
    // What the running program knows of the names the lost rows keep codes
    // of, where the books lost them.
    TLossNames Known;
    // The copy of the data folder made before the repair, which the report
    // names where rows were lost.
    QString CopyFolder;

    // The tables in name order.
    QStringList Tables() const;

    // Every table is verified, rebuilt and verified again; then the whole
    // file is packed and checked, and rebuilt from its readable rows when
    // the tables' repair has not made it pass or damage stopped the rebuild
    // of a table. The lines name the rows lost as the
    // start-up repair does, and what the user must check because of them.
    // No line is added only when the file passes its check and nothing was
    // lost. A disk that fills is told in one message, in place of the
    // failures it caused, and the books are put back as they were before
    // the first table was touched. Another program that takes the books
    // stops the repair where it meets it, with one line saying so after
    // the rows the tables committed before lost. What the tables lose is
    // written down beside the books before each is committed, and then the
    // report, so that the next start can tell them should the program end
    // before the report is shown (ReportShown). Refused with engine error 10243 while
    // a data set of the database is open.
    TRepairResult RepairTables();
    // The report of RepairTables has been shown: the next start has nothing
    // to tell of it, and only packs the books where the repair stopped
    // before it could.
    void ReportShown();

    // What a repair that the program did not live through to its report
    // wrote down beside the books, told for them as they are now. The rows
    // the program ships that a table committed with rows lost still lacks
    // are put back first, and the file is packed, as the repair would have
    // done (Steps.Pack). The record stays until the caller has shown the
    // lines (RemoveRepairRecord). A record that does not fit these books
    // (RecordFit), or cannot be read, changes nothing: it is set aside and
    // the one line says so. A record whose report was shown tells nothing:
    // the pack its repair owed is made, and it goes. Empty when there is
    // nothing to tell.
    QStringList UnshownReport();

private:
    // Sets this run's state and record out afresh, tied to the books.
    void StartRecord();
    // Each table in turn, until one stops the run.
    void RepairEachTable(TRepairResult& result);
    void RepairTable(const QString& table, QStringList& lines);
    // The report written down as the record's, until it is shown; a line
    // is added when it cannot be.
    void RecordReport(QStringList& lines);
    // The books copied beside themselves, synced to the disk; none, with
    // the lines that say why, when they could not be.
    std::unique_ptr<QTemporaryFile> CopyAside(QStringList& lines);
    // The copy takes the books' place again; false when it could not.
    bool PutBack(QTemporaryFile& copy);
    // What the repair the record tells of did not live to do: the rows the
    // program ships put back in the committed tables, and the pack where
    // the books still owe it. The lines tell what of it failed.
    QStringList FinishRecordedRepair(TRepairRecord& record, bool packOwed);
    // The pack a killed repair left owed, when owed; the lines tell its
    // failure.
    QStringList PackOwed(bool owed);
    // The loss about to be committed, written down first.
    void RecordBeforeCommit(const QString& table, const db::TSalvagedRows& rows);
    // Ties record_ to the books once the table, now among its committed
    // ones, has been committed.
    void TieCommitted(const db::TSalvagedTable& table);
    // Writes record_ down; raises when it cannot, noting a full disk.
    void WriteRecord();
    // The root page the table has now.
    quint32 RootPage(const QString& table);
    // The line that names the copy made before the repair, where rows were
    // lost and there is one.
    // The ledgers' check the report owes, taken once every table is
    // committed: the pack moves no row, so it holds for the packed books
    // too. A record left, should the program not live to the report, says
    // it for the file as it stands, and so does it the pack once made
    // (RecordPacked): the next start need not read the books for either.
    void RecordLedgers();
    void RecordPacked();
    QStringList CopyLines() const;
    // The lines for the whole file once the tables are done; they replace
    // the tables' lines when the whole file was rebuilt.
    void RepairFile(QStringList& lines);
    // The error is the disk being full: noted, so that the report says so.
    bool FilledTheDisk(const Exception& error);
    // The error is another program's lock on the books: noted, so that the
    // repair stops there and says so.
    bool MetBooksInUse(const Exception& error);
    // The report of a repair that the disk's filling up broke off: the rows
    // lost by the tables that were rebuilt, when the books could not be
    // put back, and the full disk.
    QStringList DiskFullLines();
    // The file packed, then SQLite's findings about it; a pack stopped by
    // damage is one of them.
    QStringList PackedFileFindings();
    // A database file of the rows the program ships, made at the first call.
    QString ShippedFile();

    db::TDatabase& database_;
    // The tables that lost rows, with the rows lost.
    QList<db::TSalvagedTable> lost_;
    // What is written down of this repair beside the books; recorded_ once
    // it is.
    TRepairRecord record_;
    bool recorded_ = false;
    // The root page of the table being rebuilt, before its rebuild.
    quint32 rootBefore_ = 0;
    // The books' change counter before that rebuild.
    quint32 counterBefore_ = 0;
    // Some table's rebuild failed.
    bool tableFailed_ = false;
    // Some step failed because the data folder's disk was full.
    bool diskFull_ = false;
    // Another program held the books: the repair stopped where it met that.
    bool booksInUse_ = false;
    // The file has been packed since the tables were committed.
    bool packed_ = false;
    std::unique_ptr<QTemporaryDir> shipped_;
};

} // namespace kx
