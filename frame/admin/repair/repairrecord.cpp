#include "frame/admin/repair/repairrecord.h"

#include "platform/db/database/database.h"
#include "platform/db/database/filerows.h"
#include "platform/db/database/tabledigest.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/sqlquote.h"
#include "platform/sys/files.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <utility>

namespace kx {
namespace {

// The record's first bytes and its layout's version: a file of another
// layout is not read as this one. The layout before this one lacks the
// mark of a report shown and the file's standing, and is read still: a
// record a repair left is told after the program's update too.
constexpr quint32 kMagic = 0x4B585252;
constexpr quint32 kVersion = 4;
constexpr quint32 kVersionBefore = 3;

void Put(QDataStream& out, const std::optional<qint64>& bound) {
    out << bool(bound) << bound.value_or(0);
}

void Take(QDataStream& in, std::optional<qint64>& bound) {
    bool known = false;
    qint64 value = 0;
    in >> known >> value;
    bound = known ? std::optional<qint64>(value) : std::nullopt;
}

void Put(QDataStream& out, const db::TStoredValue& value) {
    out << quint8(value.Kind) << value.Integer << value.Real << value.Bytes;
}

void Take(QDataStream& in, db::TStoredValue& value) {
    quint8 kind = 0;
    in >> kind >> value.Integer >> value.Real >> value.Bytes;
    value.Kind = db::TStoredValue::TKind(kind);
}

void Put(QDataStream& out, const db::TSalvagedTable& table) {
    const db::TSalvagedRows& rows = table.Rows;
    out << table.Name << table.FirstRowsBack << rows.Kept << rows.Whole << rows.NotFound
        << qint64(rows.Lost.size());
    for (const db::TUnreadableRows& lost : rows.Lost) {
        Put(out, lost.After);
        Put(out, lost.Before);
    }
    out << qint64(rows.Named.size());
    for (const db::TLostRow& row : rows.Named) {
        out << row.RowId << qint64(row.Values.size());
        for (auto value = row.Values.cbegin(); value != row.Values.cend(); ++value) {
            out << value.key();
            Put(out, value.value());
        }
    }
}

// A count read from the record; a damaged one stops the reading.
qint64 Count(QDataStream& in) {
    qint64 count = 0;
    in >> count;
    if (count < 0 || count > in.device()->size())
        in.setStatus(QDataStream::ReadCorruptData);
    return in.status() == QDataStream::Ok ? count : 0;
}

void Take(QDataStream& in, db::TSalvagedTable& table) {
    db::TSalvagedRows& rows = table.Rows;
    in >> table.Name >> table.FirstRowsBack >> rows.Kept >> rows.Whole >> rows.NotFound;
    for (qint64 i = 0, lost = Count(in); i < lost; ++i) {
        db::TUnreadableRows stretch;
        Take(in, stretch.After);
        Take(in, stretch.Before);
        rows.Lost.append(stretch);
    }
    for (qint64 i = 0, named = Count(in); i < named; ++i) {
        db::TLostRow row;
        in >> row.RowId;
        for (qint64 j = 0, values = Count(in); j < values; ++j) {
            QString column;
            in >> column;
            Take(in, row.Values[column]);
        }
        rows.Named.append(row);
    }
}

void Put(QDataStream& out, const sys::Money& money) {
    out << money.Cents();
}

void Take(QDataStream& in, sys::Money& money) {
    qint64 cents = 0;
    in >> cents;
    money = sys::Money::FromCents(cents);
}

void Put(QDataStream& out, const TBooksTie& tie) {
    const sys::TFileStanding standing = tie.Standing.value_or(sys::TFileStanding{});
    const QList<TLedgerDisagreement> ledgers = tie.Ledgers.value_or(QList<TLedgerDisagreement>());
    out << tie.Standing.has_value() << standing.Device << standing.Inode << standing.Size
        << standing.WrittenNs << standing.ChangedNs << tie.Packed << tie.LedgersChecked
        << tie.Ledgers.has_value() << qint64(ledgers.size());
    for (const TLedgerDisagreement& month : ledgers) {
        out << month.AccountId << month.AccountName << month.Month << month.Days;
        for (const sys::Money& money :
             {month.MonthInto, month.MonthOut, month.DayInto, month.DayOut})
            Put(out, money);
    }
}

void Take(QDataStream& in, TBooksTie& tie) {
    bool standing = false;
    sys::TFileStanding stood;
    bool hasLedgers = false;
    in >> standing >> stood.Device >> stood.Inode >> stood.Size >> stood.WrittenNs >>
        stood.ChangedNs >> tie.Packed >> tie.LedgersChecked >> hasLedgers;
    if (standing)
        tie.Standing = stood;
    QList<TLedgerDisagreement> ledgers;
    for (qint64 i = 0, months = Count(in); i < months; ++i) {
        TLedgerDisagreement& month = ledgers.emplace_back();
        in >> month.AccountId >> month.AccountName >> month.Month >> month.Days;
        for (sys::Money* money : {&month.MonthInto, &month.MonthOut, &month.DayInto, &month.DayOut})
            Take(in, *money);
    }
    if (hasLedgers)
        tie.Ledgers = ledgers;
}

void Put(QDataStream& out, const TRepairRecord& record) {
    out << kMagic << kVersion << record.CopyFolder << record.Known.Accounts
        << record.Known.Companies << record.Known.Users << qint64(record.Committed.size());
    for (const db::TSalvagedTable& table : record.Committed)
        Put(out, table);
    out << record.Pending.has_value() << record.PendingRoot;
    if (record.Pending)
        Put(out, *record.Pending);
    out << record.RebuildKeptFile << record.RebuildReport << record.Report << record.Books.Counter
        << record.Books.Digests << record.PendingDigest << record.ByStart << record.ReportShown;
    Put(out, record.Books);
}

std::optional<TRepairRecord> Take(QDataStream& in) {
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    if (magic != kMagic || (version != kVersion && version != kVersionBefore))
        return std::nullopt;
    TRepairRecord record;
    in >> record.CopyFolder >> record.Known.Accounts >> record.Known.Companies >>
        record.Known.Users;
    for (qint64 i = 0, committed = Count(in); i < committed; ++i)
        Take(in, record.Committed.emplace_back());
    bool pending = false;
    in >> pending >> record.PendingRoot;
    if (pending)
        Take(in, record.Pending.emplace());
    in >> record.RebuildKeptFile >> record.RebuildReport >> record.Report >> record.Books.Counter >>
        record.Books.Digests >> record.PendingDigest >> record.ByStart;
    if (version == kVersion) {
        in >> record.ReportShown;
        Take(in, record.Books);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return record;
}

// The root page the table has in the books now; none when it cannot be read.
std::optional<quint32> RootPage(const QString& databaseFile, const QString& table) {
    try {
        const QList<QVariantList> rows = db::FileRows(
            databaseFile,
            QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ") +
                db::SqlQuotedText(table));
        if (!rows.isEmpty())
            return rows.first().value(0).toUInt();
    } catch (const db::EDBEngineError&) {
        // Books that do not read are taken as committed: a loss is better
        // told once too often than not at all.
    }
    return std::nullopt;
}

// The table about to be committed when the record was written has been:
// its root page has moved and the books, whose change counter is now
// counter, have had a commit since.
bool PendingCommitted(const TRepairRecord& record, const QString& databaseFile, quint32 counter) {
    return record.Pending && RootPage(databaseFile, record.Pending->Name) != record.PendingRoot &&
           counter > record.Books.Counter;
}

// A file has the kept name of the whole file's rebuild the record tells of,
// beside the books, and it is not the books: the rebuild took their place,
// if that file is the books it replaced.
bool KeptFileApart(const TRepairRecord& record, const QString& databaseFile) {
    const QString kept = RebuildKeptFileBeside(record, databaseFile);
    return !record.RebuildReport.isEmpty() && QFileInfo::exists(kept) &&
           !sys::SameFileContents(databaseFile, kept);
}

// The kept file holds the books as they were when the record was written.
bool KeptFileIsTheBooks(const TRepairRecord& record, const QString& databaseFile) {
    return db::FileChangeCounter(RebuildKeptFileBeside(record, databaseFile)) ==
           record.Books.Counter;
}

// The whole file's rebuild the record tells of took the books' place: the
// books are another file now, and the kept name beside them holds the
// books as they were when the record was written.
bool RebuildTookPlace(const TRepairRecord& record, const QString& databaseFile) {
    return KeptFileApart(record, databaseFile) && KeptFileIsTheBooks(record, databaseFile);
}

// The committed tables that lost rows: a table committed whole is written
// down only for the pack it owes.
QList<db::TSalvagedTable> TablesWithLosses(const TRepairRecord& record,
                                           const QString& databaseFile) {
    TRepairRecord settled = record;
    SettlePending(settled, databaseFile);
    settled.Committed.removeIf(
        [](const db::TSalvagedTable& table) { return !RowsMissing(table.Rows); });
    return settled.Committed;
}

// The name a record set aside takes: its own, with the time, and a number
// when that is taken.
QString AsideRecordName(const QString& databaseFile) {
    const QFileInfo file(databaseFile);
    const QString name =
        file.completeBaseName() + QStringLiteral("数据修复报告（未采用") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString aside = file.dir().filePath(name + QStringLiteral("）.dat"));
    for (int number = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++number)
        aside = file.dir().filePath(name + QStringLiteral("(%1)）.dat").arg(number));
    return aside;
}

// The copy folder the record names, read from its head alone, which even a
// record cut short or of an older layout still has.
QString RecordedCopyFolder(const QString& databaseFile) {
    QFile file(RepairRecordFile(databaseFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(&file);
    quint32 magic = 0;
    quint32 version = 0;
    QString copyFolder;
    in >> magic >> version >> copyFolder;
    return magic == kMagic && in.status() == QDataStream::Ok ? copyFolder : QString();
}

// The tables of the books at databaseFile that have every one of columns;
// none when they do not read.
QStringList TablesWithColumns(const QString& databaseFile, const QSet<QString>& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << db::SqlQuotedText(column);
    QStringList tables;
    try {
        for (const QVariantList& row : db::FileRows(
                 databaseFile,
                 QStringLiteral("SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND "
                                "(SELECT count(*) FROM pragma_table_info(m.name) c WHERE c.name "
                                "COLLATE NOCASE IN (%1)) = %2")
                     .arg(quoted.join(u','))
                     .arg(columns.size())))
            tables << row.value(0).toString();
    } catch (const db::EDBEngineError&) {
        // Books whose tables do not read tell no table: the record's name stands.
    }
    return tables;
}

// The table the rows of a record's table came from: the one of the books
// with every column whose values the record kept of them, where the table
// it names lacks one and only one table has them all. A record whose
// table was renamed still names its rows as the user knows them.
QString TableOfOrigin(const db::TSalvagedTable& table, const QString& databaseFile) {
    QSet<QString> columns;
    for (const db::TLostRow& row : table.Rows.Named) {
        for (auto value = row.Values.cbegin(); value != row.Values.cend(); ++value)
            columns.insert(value.key());
    }
    if (columns.isEmpty())
        return table.Name;
    const QStringList holding = TablesWithColumns(databaseFile, columns);
    if (holding.size() != 1 || holding.contains(table.Name, Qt::CaseInsensitive))
        return table.Name;
    return holding.first();
}

// Adds to into the rows of from it does not have yet.
void AddRowsNotTold(db::TSalvagedRows& into, const db::TSalvagedRows& from) {
    for (const db::TLostRow& row : from.Named) {
        if (std::none_of(into.Named.cbegin(), into.Named.cend(),
                         [&](const db::TLostRow& told) { return told.RowId == row.RowId; }))
            into.Named.append(row);
    }
    for (const db::TUnreadableRows& stretch : from.Lost) {
        if (std::none_of(into.Lost.cbegin(), into.Lost.cend(), [&](const auto& told) {
                return told.After == stretch.After && told.Before == stretch.Before;
            }))
            into.Lost.append(stretch);
    }
}

// The record's tables under the tables their rows came from, each once: a
// table named twice tells each of its rows once.
QList<db::TSalvagedTable> TablesByOrigin(const TRepairRecord& record, const QString& databaseFile) {
    QList<db::TSalvagedTable> tables = record.Committed;
    if (record.Pending)
        tables.append(*record.Pending);
    QList<db::TSalvagedTable> byOrigin;
    for (db::TSalvagedTable table : std::as_const(tables)) {
        table.Name = TableOfOrigin(table, databaseFile);
        const auto same = std::find_if(byOrigin.begin(), byOrigin.end(),
                                       [&](const auto& other) { return other.Name == table.Name; });
        if (same == byOrigin.end())
            byOrigin.append(table);
        else
            AddRowsNotTold(same->Rows, table.Rows);
    }
    return byOrigin;
}

} // namespace

void TieToBooks(TRepairRecord& record, db::TDatabase& database,
                const QHash<QString, QByteArray>& known) {
    const bool unchanged = StandsAsTied(record, database);
    const QHash<QString, QByteArray> before = std::exchange(record.Books.Digests, {});
    record.Books.Counter = db::ChangeCounter(database);
    for (const db::TSalvagedTable& table : std::as_const(record.Committed)) {
        QByteArray digest = known.value(table.Name);
        if (digest.isEmpty() && unchanged)
            digest = before.value(table.Name);
        if (digest.isEmpty())
            digest = db::TableDigest(database, table.Name);
        record.Books.Digests.insert(table.Name, digest);
    }
    // Taken once the counter has been read, which first rolls back what a
    // kill left half committed.
    record.Books.Standing = sys::SettledFileStanding(database.FileName());
    if (!unchanged) {
        record.Books.Packed = false;
        record.Books.LedgersChecked = false;
        record.Books.Ledgers.reset();
    }
}

void TieToPackedBooks(TRepairRecord& record, db::TDatabase& database) {
    const TBooksTie before = record.Books;
    TieToBooks(record, database, before.Digests);
    record.Books.Packed = true;
    record.Books.LedgersChecked = before.LedgersChecked;
    record.Books.Ledgers = before.Ledgers;
}

bool StandsAsTied(const TRepairRecord& record, db::TDatabase& database) {
    if (!record.Books.Standing || db::ChangeCounter(database) != record.Books.Counter)
        return false;
    return sys::FileStanding(database.FileName()) == record.Books.Standing;
}

void TieToClosedBooks(TRepairRecord& record, const QString& databaseFile) {
    record.Books.Counter = db::FileChangeCounter(databaseFile).value_or(0);
    record.Books.Digests.clear();
}

TRecordFit RecordFit(const TRepairRecord& record, db::TDatabase& database) {
    const QString file = database.FileName();
    // Counted through the connection, which first rolls back what a kill
    // left half committed.
    const quint32 counter = db::ChangeCounter(database);
    if (record.Report.isEmpty() && KeptFileApart(record, file))
        return KeptFileIsTheBooks(record, file) ? TRecordFit::RebuiltBooks : TRecordFit::Other;
    if (counter < record.Books.Counter)
        return TRecordFit::Other;
    // Written by nothing since the tie, the tables hold what was digested.
    const bool unchanged = StandsAsTied(record, database);
    for (const db::TSalvagedTable& table : record.Committed) {
        const QByteArray digest = record.Books.Digests.value(table.Name);
        if (digest.isEmpty() || (!unchanged && db::TableDigest(database, table.Name) != digest))
            return TRecordFit::Other;
    }
    // A table whose root has moved since is the one the repair committed,
    // or the record names a table it did not commit.
    if (record.Pending && RootPage(file, record.Pending->Name) != record.PendingRoot &&
        (counter <= record.Books.Counter || record.PendingDigest.isEmpty() ||
         db::TableDigest(database, record.Pending->Name) != record.PendingDigest))
        return TRecordFit::Other;
    return TRecordFit::Books;
}

void SettlePending(TRepairRecord& record, const QString& databaseFile) {
    if (PendingCommitted(record, databaseFile, db::FileChangeCounter(databaseFile).value_or(0))) {
        record.Committed.append(*record.Pending);
        // The digest its commit gave it ties it as the committed tables are.
        if (!record.PendingDigest.isEmpty())
            record.Books.Digests.insert(record.Pending->Name, record.PendingDigest);
    }
    record.Pending.reset();
}

QString RebuildKeptFileBeside(const TRepairRecord& record, const QString& databaseFile) {
    if (record.RebuildKeptFile.isEmpty())
        return {};
    return QFileInfo(databaseFile).dir().filePath(QFileInfo(record.RebuildKeptFile).fileName());
}

QStringList LostRowsNotHeld(const TRepairRecord& record, const QString& databaseFile) {
    QStringList lines;
    std::optional<TLossNames> names;
    for (const db::TSalvagedTable& table : TablesByOrigin(record, databaseFile)) {
        const db::TSalvagedRows lacking = db::RowsNotHeld(databaseFile, table.Name, table.Rows);
        if (lacking.Named.isEmpty() && lacking.Lost.isEmpty())
            continue;
        if (!names)
            names = LossNames(databaseFile, record.Known);
        lines << BookName(table.Name) + QStringLiteral("中以下记录在这份报告中记为损坏不能读出，"
                                                       "现在的数据库文件中没有：")
              << LostRowsLines(table.Name, lacking, *names) << kReportPartEnd;
    }
    return lines;
}

QString RepairRecordFile(const QString& databaseFile) {
    const QFileInfo file(databaseFile);
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("数据修复报告.dat"));
}

QString WriteRepairRecord(const QString& databaseFile, const TRepairRecord& record) {
    const QString path = RepairRecordFile(databaseFile);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QDataStream out(&file);
    Put(out, record);
    // The save syncs the file before it takes the record's name; the
    // folder's sync makes the name last.
    if (out.status() != QDataStream::Ok || !file.commit())
        return file.errorString();
    if (!sys::SyncToDisk(QFileInfo(path).absolutePath()))
        return QStringLiteral("Cannot sync %1").arg(QFileInfo(path).absolutePath());
    return {};
}

std::optional<TRepairRecord> ReadRepairRecord(const QString& databaseFile) {
    QFile file(RepairRecordFile(databaseFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    return Take(in);
}

bool RepairRecordFound(const QString& databaseFile) {
    const QString path = RepairRecordFile(databaseFile);
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

QStringList SetRepairRecordAside(const QString& databaseFile, const QString& cause,
                                 const QStringList& rowsLacking) {
    const QString path = RepairRecordFile(databaseFile);
    const QString copyFolder = RecordedCopyFolder(databaseFile);
    const QString aside = AsideRecordName(databaseFile);
    QString line = cause;
    if (QFile::rename(path, aside)) {
        sys::SyncToDisk(QFileInfo(path).absolutePath());
        line += QStringLiteral("这份报告已改名保存为：") + aside;
    } else {
        line += QStringLiteral("这份报告没有能改名，仍在：") + path;
    }
    QStringList lines = QStringList{line} + rowsLacking;
    if (!copyFolder.isEmpty())
        lines << RepairCopyLine(copyFolder);
    return lines << kReportPartEnd;
}

void RemoveRepairRecord(const QString& databaseFile) {
    const QString path = RepairRecordFile(databaseFile);
    if (QFile::remove(path))
        sys::SyncToDisk(QFileInfo(path).absolutePath());
}

QString RepairCopyLine(const QString& copyFolder) {
    return QStringLiteral("修复前的数据库文件原样保存在修复前所做的备份中：") + copyFolder;
}

QStringList RecordedRepairReport(const TRepairRecord& record, const QString& databaseFile,
                                 const TLedgerCheckAnswer& ledgers) {
    if (record.ReportShown)
        return {};
    const QString unshown =
        (record.ByStart ? QStringLiteral("上次启动时数据修复") : QStringLiteral("上次数据修复")) +
        QStringLiteral("的报告没有显示，软件就已退出。报告如下：");
    // A report the last start made from the record is told as it stands.
    if (!record.Report.isEmpty())
        return record.Report.first().startsWith(QStringLiteral("上次"))
                   ? record.Report
                   : QStringList{unshown} << record.Report;
    if (RebuildTookPlace(record, databaseFile))
        return QStringList{unshown} << record.RebuildReport;
    const QList<db::TSalvagedTable> tables = TablesWithLosses(record, databaseFile);
    if (tables.isEmpty())
        return {};
    QStringList lines{QStringLiteral("上次数据修复没有做完，软件就已退出。已修复的数据中，"
                                     "以下记录损坏不能读出：")};
    const TLossNames names = LossNames(databaseFile, record.Known);
    for (const db::TSalvagedTable& table : tables)
        lines << LostTableLines(table, names);
    try {
        lines << RepairCheckLines(tables, databaseFile, ledgers);
    } catch (const db::EDBEngineError& error) {
        lines << QStringLiteral("台账与记录是否一致没有能检查：") + db::CauseText(error)
              << kReportPartEnd;
    }
    if (!record.CopyFolder.isEmpty())
        lines << RepairCopyLine(record.CopyFolder) << kReportPartEnd;
    return lines;
}

std::optional<QList<TLedgerDisagreement>> RecordedLedgerCheck(const TRepairRecord& record,
                                                              const QString& databaseFile) {
    if (record.ReportShown || !record.Report.isEmpty() || RebuildTookPlace(record, databaseFile))
        return std::nullopt;
    return LedgerCheck(TablesWithLosses(record, databaseFile), databaseFile);
}

} // namespace kx
