/*
 * Rebuilds a damaged database. It creates an empty file from the schema, lets SalvageDatabase copy
 * what it recovers into that file, lists rows that fit no known table in a text file, builds the
 * report lines, and then swaps the fresh file into the database's place while the damaged file
 * moves to a free dated kept name. SalvageBooks runs these steps in that order, and the beforeSwap
 * callback sees the finished result before anything moves. If the callback or the swap fails, the
 * list file is removed and the temporary file keeps its auto-removal.
 */
#include "frame/app/booksalvage.h"

#include "frame/admin/repair/datarepair.h"
#include "frame/admin/repair/lostrecords.h"
#include "platform/db/database/newdatabase.h"
#include "platform/db/database/putinplace.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/salvage/databasesalvage.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/sqlquote.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryFile>

namespace kx {
namespace {

const QString kUserTableName = QStringLiteral("SYS_USER_TABLE");
const QString kJournal = QStringLiteral("-journal");

// Reals use 17 significant digits so a double reads back to the same value. A blob becomes
// upper-case hex, so bytes 0x01 0xAB give X'01AB'. The final return is reached only for a Kind
// outside the enum.
QString SqlLiteral(const db::TStoredValue& value) {
    using TKind = db::TStoredValue::TKind;
    switch (value.Kind) {
    case TKind::Null:
        return QStringLiteral("NULL");
    case TKind::Integer:
        return QString::number(value.Integer);
    case TKind::Real:
        return QString::number(value.Real, 'g', 17);
    case TKind::Text:
        return db::SqlQuotedText(QString::fromUtf8(value.Bytes));
    case TKind::Blob:
        return QStringLiteral("X'") + QString::fromLatin1(value.Bytes.toHex().toUpper()) + u'\'';
    }
    return {};
}

// Each group of rows under the page it was found on and the tables it
// fits, each row with its record number and its values as SQL would write
// them.
QByteArray AsideText(const QList<db::TUnplacedRows>& unplaced) {
    QString text;
    for (const db::TUnplacedRows& rows : unplaced) {
        text +=
            QStringLiteral("第 %1 页起的记录").arg(rows.Page) +
            (rows.Tables.isEmpty()
                 ? QStringLiteral("（不合任何数据表）")
                 : QStringLiteral("（可能属于：%1）").arg(rows.Tables.join(QStringLiteral("、")))) +
            u'\n';
        for (const db::TStoredRow& row : rows.Rows) {
            QStringList values;
            for (const db::TStoredValue& value : row.Values)
                values.append(SqlLiteral(value));
            text += QStringLiteral("记录号 %1：").arg(row.RowId) +
                    values.join(QStringLiteral(", ")) + u'\n';
        }
        text += u'\n';
    }
    // Written as UTF-8 for the Chinese headings.
    return text.toUtf8();
}

void WriteAside(const QString& path, const QList<db::TUnplacedRows>& unplaced) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only at commit, so a failed write
    // leaves no half-written list. Any failing step is reported with the path and errorString.
    if (!file.open(QIODevice::WriteOnly) || file.write(AsideText(unplaced)) < 0 || !file.commit())
        db::DatabaseError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

// The report has these sections in order: kept counts for tables with at least one row, then an
// end marker; lost-row lines for tables with lost or named rows; the repair checks; the tables
// missing from the damaged file, with their own end marker only when there are any; and the
// unplaced row count with the list path, only when the list was written.
QStringList ReportLines(const db::TDatabaseSalvage& salvage, const TBooksSalvage& books,
                        const QStringList& checks, const TLossNames& names) {
    QStringList lines;
    for (const db::TSalvagedTable& table : salvage.Tables) {
        if (table.Rows.Kept > 0)
            lines << BookName(table.Name) + QStringLiteral("读出记录 %1 条").arg(table.Rows.Kept);
    }
    lines << kReportPartEnd;
    for (const db::TSalvagedTable& table : salvage.Tables) {
        if (table.Rows.Lost.isEmpty() && table.Rows.Named.isEmpty())
            continue;
        lines << LostTableLines(table, names);
    }
    lines << checks;
    QStringList notFound;
    for (const db::TSalvagedTable& table : salvage.Tables) {
        if (table.Rows.NotFound)
            notFound << BookName(table.Name);
    }
    if (!notFound.isEmpty())
        lines << QStringLiteral("以下数据表在损坏的文件中没有找到，不能确定原来有没有记录：")
              << notFound << kReportPartEnd;
    if (!books.AsideFile.isEmpty()) {
        // Sums the rows over every group, so groups of 3 and 2 give 5.
        qsizetype rows = 0;
        for (const db::TUnplacedRows& unplaced : salvage.Unplaced)
            rows += unplaced.Rows.size();
        lines << QStringLiteral("不能确定属于哪个数据表的记录 %1 条，已列在：").arg(rows) +
                     books.AsideFile;
    }
    return lines;
}

// The list sits beside the kept file and starts with its base name, so the two sort together.
QString AsideName(const QString& kept) {
    const QFileInfo file(kept);
    return file.dir().filePath(file.completeBaseName() +
                               QStringLiteral("不能确定数据表的记录.txt"));
}

// The first kept name that no file has, nor its journal or its list.
QString FreeKeptName(const QString& databaseFile, const QDateTime& time) {
    // Copy 1 adds no suffix and later copies add "(n)". The journal and list are checked too, so
    // leftovers from an earlier salvage are not overwritten.
    for (int copy = 1;; ++copy) {
        const QString kept = KeptFileName(databaseFile, time, copy);
        if (!QFileInfo::exists(kept) && !QFileInfo::exists(kept + kJournal) &&
            !QFileInfo::exists(AsideName(kept)))
            return kept;
    }
}

} // namespace

// The time is written with dots rather than colons, so the name stays valid on Windows.
// completeBaseName drops only the last suffix, so "/d/a.b.db" with copy 2 gives
// "/d/a.b损坏<time>(2).db".
QString KeptFileName(const QString& databaseFile, const QDateTime& time, int copy) {
    const QFileInfo file(databaseFile);
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("损坏") +
                               time.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")) +
                               (copy > 1 ? QStringLiteral("(%1)").arg(copy) : QString()) + u'.' +
                               file.suffix());
}

void SwapInFreshBooks(const QString& databaseFile, const QString& kept, const QString& freshFile,
                      const std::function<void()>& between) {
    // The damaged file stays under the kept name, with its journal: rolled
    // back, the journal belongs to it.
    db::PutInBooksPlace(freshFile, databaseFile, kept, between);
}

TBooksSalvage SalvageBooks(const QString& databaseFile, const QString& schemaDir,
                           const QDateTime& time, const std::function<void()>& step,
                           const TLossNames& known,
                           const std::function<void(const TBooksSalvage&)>& beforeSwap,
                           const QList<db::TSalvagedTable>& lostBefore) {
    // Opening creates the file, and it is closed again so schema creation can open it by name. The
    // destructor deletes it unless setAutoRemove(false) is reached.
    QTemporaryFile fresh(FreshFileTemplate(databaseFile));
    if (!fresh.open())
        db::DatabaseError(
            QStringLiteral("Cannot create %1: %2").arg(fresh.fileTemplate(), fresh.errorString()));
    fresh.close();
    const QString freshFile = fresh.fileName();
    // The fresh file's journal is removed on every exit, including when an exception is thrown.
    const auto removeJournal = qScopeGuard([&] { QFile::remove(freshFile + kJournal); });
    if (const QString error = db::CreateDatabaseFromSchema(schemaDir, freshFile); !error.isEmpty())
        db::DatabaseError(error);
    const db::TDatabaseSalvage salvage = db::SalvageDatabase(databaseFile, freshFile, step);
    // The checks and names are read from the fresh file after salvage, so they see the recovered
    // rows.
    const QStringList checks =
        RepairCheckLines(MergedLosses(lostBefore, salvage.Tables), freshFile);
    const TLossNames names = LossNames(freshFile, known);

    TBooksSalvage books;
    // The kept name is chosen first because the list's name is derived from it.
    books.KeptFile = FreeKeptName(databaseFile, time);
    if (!salvage.Unplaced.isEmpty()) {
        books.AsideFile = AsideName(books.KeptFile);
        WriteAside(books.AsideFile, salvage.Unplaced);
    }
    for (const db::TSalvagedTable& table : salvage.Tables)
        books.UsersKept |= table.Name == kUserTableName && table.Rows.Kept > 0;
    books.Lines = ReportLines(salvage, books, checks, names);
    try {
        if (beforeSwap)
            beforeSwap(books);
        SwapInFreshBooks(databaseFile, books.KeptFile, freshFile);
        // Only after a successful swap is auto-removal turned off, so the destructor leaves the
        // fresh file in place.
        fresh.setAutoRemove(false);
    } catch (...) {
        // The list names the kept file of a salvage that did not complete, so it is removed before
        // rethrowing.
        if (!books.AsideFile.isEmpty())
            QFile::remove(books.AsideFile);
        throw;
    }
    return books;
}

} // namespace kx
