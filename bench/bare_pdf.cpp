// The anchor of report_bench's whole-process line: a bare Qt process that
// reads a table's first five columns with SQLite and draws them as the
// report tool lays them out (title on the first page, captions cut to their
// column over a rule, as many rows as the page holds, the row count after
// the last row, the page number at the foot) into a PDF with QPdfWriter,
// then ends. It draws what the tool draws, the same way: texts as the tool
// shows them (numbers without a trailing ".0"), the rule as a filled bar.
//   bare_pdf DATABASE TABLE OUT.pdf FONT
// FONT is a QFont::toString() text, the report's own font.

#include "bench/baretoollayout.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

struct Table {
    QStringList captions;
    QList<QStringList> rows;
};

bool ReadTable(const QString& file, const QString& table, Table& read) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = ("SELECT * FROM " + table).toUtf8();
    bool ok = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK;
    const int columns = ok ? std::min(kx::bench::kToolColumns, sqlite3_column_count(statement)) : 0;
    for (int column = 0; column < columns; ++column)
        read.captions.append(QString::fromUtf8(sqlite3_column_name(statement, column)));
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList row;
        for (int column = 0; column < columns; ++column)
            row.append(sqlite3_column_type(statement, column) == SQLITE_FLOAT
                           ? QString::number(sqlite3_column_double(statement, column), 'g', 15)
                           : QString::fromUtf8(reinterpret_cast<const char*>(
                                 sqlite3_column_text(statement, column))));
        read.rows.append(row);
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: bare_pdf DATABASE TABLE OUT.pdf FONT\n", stderr);
        return 2;
    }
    Table table;
    if (!ReadTable(arguments.at(1), arguments.at(2), table)) {
        std::fputs("cannot read the table\n", stderr);
        return 1;
    }
    QFont font;
    font.fromString(arguments.at(4));
    kx::bench::DrawToolLayout(arguments.at(3), font, arguments.at(2), table.captions, table.rows);
    return 0;
}
