#include "frame/admin/repair/datarepair.h"

#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "core/sqlfunctions.h"
#include "frame/admin/repair/lostrecords.h"
#include "platform/db/database/database.h"
#include "platform/db/database/heldfile.h"
#include "platform/db/database/newdatabase.h"
#include "platform/db/database/putinplace.h"
#include "platform/db/database/query.h"
#include "platform/db/database/schemaindexes.h"
#include "platform/db/database/tabledigest.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/datasets/field.h"
#include "platform/db/salvage/tablerebuild.h"
#include "platform/db/sql/dberrors.h"
#include "platform/sys/exception.h"
#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>
#include <cstdio>
#include <future>

namespace kx {
namespace {

// The way on from a disk that filled during a repair.
const QString kRepairAfterRoomMade =
    QStringLiteral("请在这个磁盘上腾出空间，然后再用“系统管理”菜单下的“数据修复”修复。");

// Enough for the user to see what is wrong; SQLite lists up to a hundred.
constexpr qsizetype kFindingsShown = 10;

// The cause in SQLite's words, without the statement it met it in: a
// statement on screen tells the user nothing.
QString ReasonOf(const Exception& error) {
    if (const auto* engine = dynamic_cast<const db::EDBEngineError*>(&error))
        return db::CauseText(*engine);
    return error.Message();
}

// The engine met the disk full.
bool MetFullDisk(const Exception& error) {
    const auto* engine = dynamic_cast<const db::EDBEngineError*>(&error);
    return engine && db::IsDiskFull(*engine);
}

// Another connection held the books: no damage, and nothing to rebuild.
bool MetLock(const Exception& error) {
    const auto* engine = dynamic_cast<const db::EDBEngineError*>(&error);
    return engine && db::IsBusy(*engine);
}

bool MetLock(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& thrown) {
        return MetLock(thrown);
    } catch (...) {
        return false;
    }
}

// Read once: each reading runs the whole schema.
const db::TSchemaIndexes& ShippedIndexes() {
    static const db::TSchemaIndexes indexes(kBuiltInSchema);
    return indexes;
}

bool HasDefinition(db::TDatabase& database, const QString& table) {
    return !GetSqlFirstValue(database.DatabaseName(),
                             QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' "
                                            "AND name = ") +
                                 QuotedStr(table))
                .trimmed()
                .isEmpty();
}

} // namespace

TDataFolderFault RebuildFault(const Exception& error, const QString& databaseFile) {
    const QString folder = QFileInfo(databaseFile).absolutePath();
    if (MetFullDisk(error))
        return {DataDiskFullText(folder), true};
    return DataFolderFault(folder, QFileInfo(databaseFile).size());
}

QString FreshFileTemplate(const QString& databaseFile) {
    return databaseFile + QStringLiteral(".new-XXXXXX");
}

void RemoveUnfinishedRebuilds(const QString& databaseFile) {
    const QFileInfo file(databaseFile);
    const QString fresh = file.fileName() + QStringLiteral(".new-??????");
    const QDir folder = file.dir();
    for (const QString& name : folder.entryList({fresh, fresh + QStringLiteral("-journal")},
                                                QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
}

QString RepairCopyName(const QString& folder, const QDateTime& time) {
    return (folder.endsWith(u'/') ? folder : folder + u'/') +
           QStringLiteral("岚衡出纳记账管理系统") + QStringLiteral("数据修复前") +
           time.toString(QStringLiteral("yyyy-MM-dd hh.mm")) + QStringLiteral("备份文件");
}

QString FreeRepairCopyName(const QString& folder, const QDateTime& time) {
    const QString name = RepairCopyName(folder, time);
    QString free = name;
    for (int number = 2; QFileInfo::exists(free) || QFileInfo(free).isSymLink(); ++number)
        free = name + QStringLiteral("(%1)").arg(number);
    return free;
}

TDataRepair::TDataRepair(db::TDatabase& database) : database_(database) {
    Steps.Verify = [this](const QString& table) { return db::TableFindings(database_, table); };
    Steps.Describe = [this](const QString& table) { return HasDefinition(database_, table); };
    // A rebuilt table takes the indexes the program ships, whatever shape
    // the file's had.
    Steps.Rebuild = [this](const QString& table) {
        return db::RebuildTable(
            database_, table,
            [this, table](const db::TSalvagedRows& rows) { RecordBeforeCommit(table, rows); },
            ShippedIndexes().Of(table));
    };
    Steps.RestoreShipped = [this](const QString& table) {
        return db::RestoreShippedRows(database_, table, ShippedFile());
    };
    Steps.Pack = [this] { db::PackDatabase(database_); };
    Steps.CheckFile = [this] { return db::FileFindings(database_); };
}

QString TDataRepair::ShippedFile() {
    if (!shipped_) {
        shipped_ = std::make_unique<QTemporaryDir>();
        const QString file = shipped_->filePath(QStringLiteral("shipped.sqlite"));
        const QString error = shipped_->isValid()
                                  ? db::CreateDatabaseFromSchema(kBuiltInSchema, file)
                                  : shipped_->errorString();
        if (!error.isEmpty()) {
            shipped_.reset();
            db::DatabaseError(error);
        }
    }
    return shipped_->filePath(QStringLiteral("shipped.sqlite"));
}

QStringList TDataRepair::Tables() const {
    return db::TableNames(database_, false);
}

TRepairResult TDataRepair::RepairTables() {
    if (!database_.DataSets().isEmpty() || database_.InTransaction())
        throw db::EngineError(db::kErrTablesOpen, QStringLiteral("有未关闭的数据表"));
    // Read through the memory map, every page of the file would stay
    // counted as the program's memory, and the tables' copies as much again.
    database_.SetMappedReads(false);
    const auto mapAgain = qScopeGuard([this] { database_.SetMappedReads(true); });
    TRepairResult result;
    // Another program's open transaction would be taken for damage, and
    // the files put in place of the books would lose its work.
    database_.SetConnected(false);
    if (const QString inUse = BooksInUseFault(database_.FileName()); !inUse.isEmpty()) {
        result.Lines << inUse << kReportPartEnd;
        return result;
    }
    StartRecord();
    const std::unique_ptr<QTemporaryFile> original = CopyAside(result.Lines);
    if (!original)
        return result;
    RepairEachTable(result);
    if (!result.StoppedBy && !diskFull_ && !booksInUse_)
        RepairFile(result.Lines);
    // What the tables committed before stays, and is told; nothing of the
    // other program's is touched.
    if (booksInUse_)
        result.Lines << QStringLiteral("数据库修复已停止：") + BooksInUseText(database_.FileName())
                     << kReportPartEnd;
    if (diskFull_) {
        // Put back, the books have lost nothing and owe nothing; else what
        // they lost is told with the full disk, and stays written down.
        if (PutBack(*original)) {
            lost_.clear();
            record_ = TRepairRecord{};
            ReportShown();
        }
        result.Lines = DiskFullLines();
        return result;
    }
    result.Lines << CopyLines();
    RecordReport(result.Lines);
    return result;
}

void TDataRepair::StartRecord() {
    lost_.clear();
    tableFailed_ = false;
    diskFull_ = false;
    booksInUse_ = false;
    packed_ = false;
    record_ = TRepairRecord{};
    record_.CopyFolder = CopyFolder;
    record_.Known = Known;
    TieToBooks(record_, database_);
    recorded_ = false;
}

void TDataRepair::RepairEachTable(TRepairResult& result) {
    const QStringList tables = Tables();
    for (int index = 0; index < tables.size(); ++index) {
        const QString& table = tables[index];
        // Damage is what the rebuild is for; only a check that cannot run at
        // all leaves nothing sound to go on with.
        try {
            Steps.Verify(table);
        } catch (...) {
            booksInUse_ = MetLock(std::current_exception());
            if (!booksInUse_) {
                result.Lines << table + QStringLiteral(" 数据文件检查出错，修复中止！")
                             << kReportPartEnd;
                result.StoppedBy = std::current_exception();
            }
        }
        if (!result.StoppedBy && !booksInUse_)
            RepairTable(table, result.Lines);
        if (OnTableDone)
            OnTableDone(index);
        if (result.StoppedBy || diskFull_ || booksInUse_)
            return;
    }
}

void TDataRepair::RecordReport(QStringList& lines) {
    if (lines.isEmpty())
        return;
    record_.Report = lines;
    // Should the report not be written down, what was written before it
    // still tells the rows lost: the report is shown at once anyway.
    try {
        // Stopped by another program, the books are as the last table's
        // commit left them, which the record tells already; and they may
        // not read now.
        if (!booksInUse_)
            TieToBooks(record_, database_);
        recorded_ |= WriteRepairRecord(database_.FileName(), record_).isEmpty();
    } catch (const Exception& error) {
        lines << QStringLiteral("数据修复的报告没有能记下：") + ReasonOf(error) << kReportPartEnd;
    }
}

void TDataRepair::ReportShown() {
    if (!recorded_)
        return;
    recorded_ = false;
    const QString file = database_.FileName();
    // Stopped before its pack, the repair left the old pages of the tables
    // it committed in no table, which the books' check takes for damage:
    // the record stays, telling nothing more, until the next start packs
    // them. Should it not be written, the one before it still owes the
    // pack, though it tells the report again.
    if (!packed_ && (!record_.Committed.isEmpty() || record_.Pending)) {
        record_.Report.clear();
        record_.ReportShown = true;
        WriteRepairRecord(file, record_);
        return;
    }
    RemoveRepairRecord(file);
}

QStringList TDataRepair::UnshownReport() {
    const QString file = database_.FileName();
    if (!RepairRecordFound(file))
        return {};
    std::optional<TRepairRecord> record = ReadRepairRecord(file);
    if (!record)
        return SetRepairRecordAside(
            file, QStringLiteral("上次数据修复的报告不能读出，其中记下的损坏记录没有能列出。"));
    // Books that nothing has written since the record was tied to them hold
    // what it says of them, and are not read for it again. Otherwise
    // whether they still owe the pack is counted beside the digests that
    // tell whether the record fits them: each reads the whole file.
    const bool unchanged = StandsAsTied(*record, database_);
    std::atomic<bool> countNotWanted = false;
    std::future<bool> packOwed = unchanged && record->Books.Packed
                                     ? std::async(std::launch::deferred, [] { return false; })
                                     : std::async(std::launch::async, [file, &countNotWanted] {
                                           return db::PagesOutsideTables(file, countNotWanted);
                                       });
    const auto dropCount = qScopeGuard([&countNotWanted] { countNotWanted = true; });
    // The ledgers' check the report owes reads the whole records table as
    // well, so it too runs beside the digests: the pack moves no row, and
    // the rows the program ships are in none of the tables it reads. Begun
    // once the connection has rolled back what a kill left half committed
    // (StandsAsTied reads the counter through it), and over before anything
    // writes the books.
    std::future<std::optional<QList<TLedgerDisagreement>>> ledgers =
        unchanged && record->Books.LedgersChecked
            ? std::async(std::launch::deferred, [told = record->Books.Ledgers] { return told; })
            : std::async(std::launch::async, [recorded = *record, file] {
                  return RecordedLedgerCheck(recorded, file);
              });
    const TRecordFit fit = RecordFit(*record, database_);
    ledgers.wait();
    // The pages its repair left in no table are no damage: the pack it owed
    // gives them back, which changes no record.
    const bool repairOwesPack = !record->Committed.isEmpty() || record->Pending;
    // What the record names as lost is still told where these books lack
    // it, unless its report was shown.
    if (fit == TRecordFit::Other && !record->ReportShown)
        return SetRepairRecordAside(file,
                                    QStringLiteral("数据文件夹中的数据修复报告不是为现在的数据库"
                                                   "文件写的（数据库文件已被换过或改过），"
                                                   "没有采用，数据库没有改变。"),
                                    LostRowsNotHeld(*record, file)) +
               PackOwed(packOwed.get() && repairOwesPack);
    // Killed once the books had their kept name as well, but before the
    // rebuilt file took their place: the books are as the table-by-table
    // pass left them, and the kept name, which holds them too, goes.
    const QString kept = RebuildKeptFileBeside(*record, file);
    if (fit == TRecordFit::Books && !record->RebuildReport.isEmpty() &&
        sys::SameFileContents(file, kept))
        QFile::remove(kept);
    // A repair stopped before its pack made its report all the same.
    const QStringList unfinished = fit == TRecordFit::Books && record->Report.isEmpty()
                                       ? FinishRecordedRepair(*record, packOwed.get())
                                       : PackOwed(packOwed.get() && repairOwesPack);
    const QStringList lines =
        RecordedRepairReport(*record, file, [&ledgers] { return ledgers.get(); }) + unfinished;
    if (lines.isEmpty()) {
        RemoveRepairRecord(file);
        return lines;
    }
    // Kept, now as the report itself, until the start has shown it: killed
    // while it shows, the program tells the same again. Should the write
    // fail, the record before it still tells the same losses. Books the
    // record fits hold the rows its digests were taken of, but for those
    // the finishing changed: only these are read again.
    if (record->Report.isEmpty()) {
        record->Report = lines;
        record->ReportShown = false;
        TieToBooks(*record, database_,
                   fit == TRecordFit::Books ? record->Books.Digests : QHash<QString, QByteArray>());
        WriteRepairRecord(file, *record);
    }
    return lines;
}

QStringList TDataRepair::FinishRecordedRepair(TRepairRecord& record, bool packOwed) {
    const QString file = database_.FileName();
    SettlePending(record, file);
    if (record.Committed.isEmpty())
        return {};
    QStringList lines;
    try {
        for (db::TSalvagedTable& table : record.Committed) {
            if (!RowsMissing(table.Rows))
                continue;
            const qint64 back = Steps.RestoreShipped(table.Name);
            table.FirstRowsBack += back;
            // Its rows changed: the digest the record has is old now.
            if (back > 0)
                record.Books.Digests.remove(table.Name);
        }
    } catch (const Exception& error) {
        lines << QStringLiteral("软件自带的记录没有能补回：") + ReasonOf(error) << kReportPartEnd;
    }
    return lines + PackOwed(packOwed);
}

// The damaged tables' old pages are in no table until the file is packed:
// left, the books' check would take them for damage. A repair killed after
// its pack left none, and the pack of a large file is long.
QStringList TDataRepair::PackOwed(bool owed) {
    if (!owed)
        return {};
    try {
        Steps.Pack();
        return {};
    } catch (const Exception& error) {
        // A full disk in the user's words, with the way on.
        const bool full = MetFullDisk(error);
        QStringList lines{QStringLiteral("修复后的数据库文件没有能压缩整理：") +
                          (full ? DataDiskFullText(QFileInfo(database_.FileName()).absolutePath())
                                : ReasonOf(error))};
        if (full)
            lines << kRepairAfterRoomMade;
        return lines << kReportPartEnd;
    }
}

void TDataRepair::RecordLedgers() {
    std::optional<QList<TLedgerDisagreement>> ledgers;
    try {
        ledgers = LedgerCheck(lost_, database_.FileName());
    } catch (const db::EDBEngineError&) {
        // Left unknown: the report's own check meets the error again after
        // the pack, and raises it there as it always has.
        return;
    }
    // Each table's rebuild touches its own rows alone: the digests of those
    // committed before still hold.
    if (recorded_)
        TieToBooks(record_, database_, record_.Books.Digests);
    record_.Books.LedgersChecked = true;
    record_.Books.Ledgers = ledgers;
    // Not written, the record before still tells all: the next start only
    // reads the books again for it.
    if (recorded_)
        WriteRepairRecord(database_.FileName(), record_);
}

void TDataRepair::RecordPacked() {
    if (!recorded_)
        return;
    TieToPackedBooks(record_, database_);
    WriteRepairRecord(database_.FileName(), record_);
}

QStringList TDataRepair::CopyLines() const {
    if (lost_.isEmpty() || CopyFolder.isEmpty())
        return {};
    return {RepairCopyLine(CopyFolder), kReportPartEnd};
}

std::unique_ptr<QTemporaryFile> TDataRepair::CopyAside(QStringList& lines) {
    const QString file = database_.FileName();
    const QString folder = QFileInfo(file).absolutePath();
    // Closed, the file is as it was last committed.
    database_.SetConnected(false);
    auto copy = std::make_unique<QTemporaryFile>(FreshFileTemplate(file));
    QFile books(file);
    if (copy->open() && books.open(QIODevice::ReadOnly) &&
        sys::AppendFileBytes(books.handle(), 0, books.size(), copy->handle()) &&
        sys::SyncToDisk(copy->fileName()) && sys::SyncToDisk(folder)) {
        copy->close();
        return copy;
    }
    const TDataFolderFault fault = DataFolderFault(folder, books.size());
    diskFull_ = fault.DiskFull;
    if (fault.DiskFull)
        lines = DiskFullLines();
    else
        lines << QStringLiteral("数据库修复失败：") +
                     (fault.Text.isEmpty() ? QStringLiteral("不能复制数据库文件：") + file
                                           : fault.Text)
              << kReportPartEnd;
    return nullptr;
}

bool TDataRepair::PutBack(QTemporaryFile& copy) {
    database_.SetConnected(false);
    // Refused (another program has opened the books since, and the journal
    // beside them is its own) or failed, the books stay as they are, which
    // the caller tells.
    try {
        db::PutInBooksPlace(copy.fileName(), database_.FileName());
    } catch (const Exception&) {
        return false;
    }
    copy.setAutoRemove(false);
    return true;
}

void TDataRepair::RecordBeforeCommit(const QString& table, const db::TSalvagedRows& rows) {
    // Written even when no row is lost: the table's old pages then still
    // wait for the pack, which the next start owes a killed repair.
    record_.Pending = db::TSalvagedTable{table, rows, 0};
    record_.PendingRoot = rootBefore_;
    // Read inside the table's transaction: the table as its commit leaves it.
    record_.PendingDigest = db::TableDigest(database_, table);
    // Read before the table's transaction began: its spilt pages may carry
    // the next value already.
    record_.Books.Counter = counterBefore_;
    WriteRecord();
}

void TDataRepair::WriteRecord() {
    const QString error = WriteRepairRecord(database_.FileName(), record_);
    if (error.isEmpty()) {
        recorded_ = true;
        return;
    }
    const TDataFolderFault fault = DataFolderFault(QFileInfo(database_.FileName()).absolutePath());
    diskFull_ |= fault.DiskFull;
    throw Exception(fault.Text.isEmpty() ? error : fault.Text);
}

void TDataRepair::TieCommitted(const db::TSalvagedTable& table) {
    // The tables committed before are as they were; this one as its commit
    // left it, unless the rows the program ships have come back since.
    const bool asCommitted = table.FirstRowsBack == 0 && record_.Pending &&
                             record_.Pending->Name == table.Name &&
                             !record_.PendingDigest.isEmpty();
    const QByteArray digest =
        asCommitted ? record_.PendingDigest : db::TableDigest(database_, table.Name);
    // Read before the record changes: books that do not read leave it
    // telling the table as about to be committed, which the next start
    // settles by the table's root page.
    const quint32 counter = db::ChangeCounter(database_);
    const auto standing = sys::SettledFileStanding(database_.FileName());
    record_.Committed.append(table);
    record_.Books.Digests.insert(table.Name, digest);
    record_.Books.Counter = counter;
    record_.Books.Standing = standing;
    record_.Pending.reset();
    record_.PendingDigest.clear();
}

quint32 TDataRepair::RootPage(const QString& table) {
    return GetSqlFirstValue(database_.DatabaseName(),
                            QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = "
                                           "'table' AND name = ") +
                                QuotedStr(table))
        .toUInt();
}

QStringList TDataRepair::PackedFileFindings() {
    QStringList findings;
    try {
        Steps.Pack();
        packed_ = true;
    } catch (const Exception& error) {
        if (MetBooksInUse(error))
            return {};
        // A pack the disk had no room for left the file as it was.
        if (!FilledTheDisk(error))
            findings << ReasonOf(error);
    }
    if (packed_)
        RecordPacked();
    try {
        return findings + Steps.CheckFile();
    } catch (const Exception& error) {
        if (!MetBooksInUse(error))
            throw;
    }
    return {};
}

bool TDataRepair::FilledTheDisk(const Exception& error) {
    const bool full = MetFullDisk(error);
    diskFull_ |= full;
    return full;
}

bool TDataRepair::MetBooksInUse(const Exception& error) {
    const bool held = MetLock(error);
    booksInUse_ |= held;
    return held;
}

QStringList TDataRepair::DiskFullLines() {
    QStringList lines;
    const TLossNames names =
        lost_.isEmpty() ? TLossNames() : LossNames(database_.FileName(), Known);
    for (const db::TSalvagedTable& table : std::as_const(lost_))
        lines << LostTableLines(table, names);
    // The same words as the start-up repair's, with this repair's way on.
    const QString folder = QFileInfo(database_.FileName()).absolutePath();
    return lines << QStringLiteral("数据库修复失败：") + DataDiskFullText(folder)
                 << kRepairAfterRoomMade << kReportPartEnd;
}

void TDataRepair::RepairFile(QStringList& lines) {
    RecordLedgers();
    const QStringList findings = PackedFileFindings();
    if (diskFull_ || booksInUse_)
        return;
    // Damage that stopped a table's rebuild (a spoilt free list) may be
    // gone from the packed file, but the table is not rebuilt.
    const bool damageStoppedATable = tableFailed_ && db::DamageFound(database_.FileName());
    if (findings.isEmpty() && !damageStoppedATable) {
        lines << RepairCheckLines(lost_, database_.FileName(),
                                  record_.Books.LedgersChecked
                                      ? TLedgerCheckAnswer([this] { return record_.Books.Ledgers; })
                                      : TLedgerCheckAnswer());
        return;
    }
    if (!Steps.RebuildFile) {
        if (!findings.isEmpty())
            lines << QStringLiteral("数据库文件检查未通过：") << findings.mid(0, kFindingsShown)
                  << kReportPartEnd;
        return;
    }
    const QString file = database_.FileName();
    database_.SetConnected(false);
    // The rebuilt file would take the place of books another program has
    // open, which would go on with the old one.
    if (db::HeldByAnotherConnection(file)) {
        booksInUse_ = true;
        return;
    }
    // The record then names the books as the rebuild finds them, which
    // keep that counter under their kept name.
    record_.Books.Counter = db::FileChangeCounter(file).value_or(0);
    // The rows the tables lost are not in the file the rebuild reads.
    QStringList tableLosses;
    const TLossNames names = lost_.isEmpty() ? TLossNames() : LossNames(file, Known);
    for (const db::TSalvagedTable& table : std::as_const(lost_))
        tableLosses << LostTableLines(table, names);
    const auto beforeSwap = [&](const QString& keptFile, const QStringList& report) {
        record_.RebuildKeptFile = keptFile;
        record_.RebuildReport = tableLosses + report + CopyLines();
        WriteRecord();
    };
    QStringList report;
    try {
        report = Steps.RebuildFile(file, Known, lost_, beforeSwap);
    } catch (const EAbort&) {
        lines << QStringLiteral("数据库文件检查未通过，重建数据库文件已停止，数据库文件没有改变。")
              << kReportPartEnd;
        return;
    } catch (const Exception& error) {
        if (MetBooksInUse(error))
            return;
        // A full disk broke off the rebuild that was meant to mend what the
        // tables' failures left, so they go unsaid.
        if (RebuildFault(error, file).DiskFull) {
            diskFull_ = true;
            return;
        }
        lines << QStringLiteral("数据库文件检查未通过，重建数据库文件失败！") << ReasonOf(error)
              << kReportPartEnd;
        return;
    }
    lines = tableLosses + report;
    if (const QStringList left = Steps.CheckFile(); !left.isEmpty())
        lines << QStringLiteral("重建后的数据库文件检查仍未通过：") << left.mid(0, kFindingsShown)
              << kReportPartEnd;
}

void TDataRepair::RepairTable(const QString& table, QStringList& lines) {
    if (!Steps.Describe(table)) {
        lines << table + QStringLiteral(" 数据文件数据结构错误，不能修复！") << kReportPartEnd;
        return;
    }
    QStringList reasons;
    db::TSalvagedTable rebuilt{table, {}, 0};
    bool committed = false;
    try {
        rootBefore_ = RootPage(table);
        counterBefore_ = db::ChangeCounter(database_);
        rebuilt.Rows = Steps.Rebuild(table);
        committed = true;
        reasons = Steps.Verify(table);
        if (reasons.isEmpty() && RowsMissing(rebuilt.Rows))
            rebuilt.FirstRowsBack = Steps.RestoreShipped(table);
    } catch (const Exception& error) {
        // A full disk is told once, in place of the tables it stopped; so is
        // another program's lock.
        if (!MetBooksInUse(error) && !FilledTheDisk(error) && !diskFull_)
            reasons = {ReasonOf(error)};
    }
    const bool lost = committed && RowsMissing(rebuilt.Rows);
    if (lost) {
        lost_.append(rebuilt);
        try {
            TieCommitted(rebuilt);
            WriteRecord();
        } catch (const Exception& error) {
            if (!diskFull_ && !MetBooksInUse(error))
                reasons << ReasonOf(error);
        }
    }
    // The disk's message tells every table's loss at once.
    if (diskFull_) {
        tableFailed_ = true;
        return;
    }
    tableFailed_ |= booksInUse_ || !reasons.isEmpty();
    if (!reasons.isEmpty())
        lines << table + QStringLiteral(" 数据文件修复失败！") << reasons << kReportPartEnd;
    // Committed, the loss is told even where another program stopped the
    // repair just after: the books keep it.
    if (lost)
        lines << LostTableLines(rebuilt, LossNames(database_.FileName(), Known));
}
} // namespace kx
