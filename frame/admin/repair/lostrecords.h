#pragma once
// How the repair's report names what it could not read: a row by what the
// user knows it by (a record's 记录编号, a ledger's account and day, a
// user's 用户编号) where an index still tells it, else by where the rows
// lay; and what the user must check where settings or the company's row
// were lost.

#include "core/ledgeragreement.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kx {

namespace db {
struct TLostRow;
struct TUnreadableRows;
struct TSalvagedRows;
struct TSalvagedTable;
} // namespace db

// The line that closes each part of the repair's report.
inline const QString kReportPartEnd = QString(51, u'-');

// The names that the codes a lost row keeps stand for, each by its code.
struct TLossNames {
    QHash<QString, QString> Accounts;
    // The company's ("G001") and its departments'.
    QHash<QString, QString> Companies;
    QHash<QString, QString> Users;
};

// The names the books at file still hold (the fund accounts', the
// company's and its departments'), over those known, which name what the
// books lost: the running program knows its company and its user. A table
// that does not read names nothing, and its codes stand.
TLossNames LossNames(const QString& file, TLossNames known = {});

// The book the user knows the table's rows in ("资金借贷记录", "日台账",
// "用户资料", …); a table the program does not know by its own name.
QString BookName(const QString& table);

// The losses of two passes over the same books, one table each: a table
// that lost rows in both has the rows of both.
QList<db::TSalvagedTable> MergedLosses(QList<db::TSalvagedTable> first,
                                       const QList<db::TSalvagedTable>& then);

// The line that heads the rows a table lost, naming its book.
QString LostTableHeading(const QString& table);

// Where rows that could not be read lay, by record number.
QString UnreadableText(const db::TUnreadableRows& rows);

// A lost row as its window shows it, by the values its indexes keep and
// the names they stand for: "记录编号 201503000017（2015-03-05，资金账号 001）"
// for a record, "日台账（2015-03-05，资金账号 现金）" and "月台账（2015年03月，
// 资金账号 现金）" for the ledgers, "单位资料（…）" and "部门 C001（上级 …）"
// for the company and its departments, "用户编号 U01（…）" for a user; a
// row whose index values say nothing to the user by its record number.
QString LostRowText(const QString& table, const db::TLostRow& row, const TLossNames& names = {});

// One line per lost row an index names, then one per stretch of record
// numbers they do not account for.
QStringList LostRowsLines(const QString& table, const db::TSalvagedRows& rows,
                          const TLossNames& names = {});

// A table rebuilt with rows lost: its line, then LostRowsLines.
QStringList LostTableLines(const db::TSalvagedTable& table, const TLossNames& names);

// The table lost rows, or whether it had any cannot be told.
bool RowsMissing(const db::TSalvagedRows& rows);

// What to check where the settings table or the company's row lost rows;
// companyRowKept tells whether the books still hold the company's row.
QStringList SettingsLostLines(const QList<db::TSalvagedTable>& tables, bool companyRowKept);

// The ledgers at file that no longer agree with the records kept, where
// the tables given lost records or ledger rows; none when they lost
// neither. Raises SQLite's error.
std::optional<QList<TLedgerDisagreement>> LedgerCheck(const QList<db::TSalvagedTable>& tables,
                                                      const QString& file);

// The answer of a LedgerCheck taken beforehand.
using TLedgerCheckAnswer = std::function<std::optional<QList<TLedgerDisagreement>>()>;

// What the user must check in the repaired books at file after a repair
// whose tables are those given: settings and the company's row that were
// lost, rows the program ships that came back, and ledgers that no longer
// agree with the records kept (as ledgers answers, when given); none when
// nothing is to be checked. Raises SQLite's error.
QStringList RepairCheckLines(const QList<db::TSalvagedTable>& tables, const QString& file,
                             const TLedgerCheckAnswer& ledgers = {});

} // namespace kx
