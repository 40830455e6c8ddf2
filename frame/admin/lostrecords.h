#pragma once
// How the repair's report names what it could not read: a row by what the
// user knows it by (a record's 记录编号, an employee's 员工编号) where an
// index still tells it, else by where the rows lay; and what the user must
// check where settings or the company's row were lost.

#include <QString>
#include <QStringList>

namespace kx {

namespace db {
struct TLostRow;
struct TUnreadableRows;
struct TSalvagedRows;
struct TSalvagedTable;
} // namespace db

// Where rows that could not be read lay, by record number.
QString UnreadableText(const db::TUnreadableRows& rows);

// "记录编号 201503000017（2015-03-05，资金账号 001）" for a record; a row of
// another table by its record number and the values its indexes keep.
QString LostRowText(const QString& table, const db::TLostRow& row);

// One line per lost row an index names, then one per stretch of record
// numbers they do not account for.
QStringList LostRowsLines(const QString& table, const db::TSalvagedRows& rows);

// The table lost rows, or whether it had any cannot be told.
bool RowsMissing(const db::TSalvagedRows& rows);

// What to check where the settings table or the company's row lost rows;
// companyRowKept tells whether the books still hold the company's row.
QStringList SettingsLostLines(const QList<db::TSalvagedTable>& tables, bool companyRowKept);

// What the user must check in the repaired books at file after a repair
// whose tables are those given: settings and the company's row that were
// lost, rows the program ships that came back, and ledgers that no longer
// agree with the records kept; none when nothing is to be checked. Raises
// SQLite's error.
QStringList RepairCheckLines(const QList<db::TSalvagedTable>& tables, const QString& file);

} // namespace kx
