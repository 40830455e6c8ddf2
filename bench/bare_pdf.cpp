// The anchor of report_bench's whole-process line: a bare Qt process that
// reads a table's first five columns with SQLite and draws them as the
// report tool lays them out (title on the first page, captions over a
// rule, the rows, the row count after the last row, the page number at the
// foot) into a PDF with QPdfWriter, then ends.
//   bare_pdf DATABASE TABLE OUT.pdf ROWS_PER_PAGE FONT
// FONT is a QFont::toString() text, the report's own font.

#include <QApplication>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kColumns = 5;
constexpr int kColumnWidth = 140;
constexpr int kRowHeight = 22;
constexpr int kTitleHeight = 40;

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
    const int columns = ok ? std::min(kColumns, sqlite3_column_count(statement)) : 0;
    for (int column = 0; column < columns; ++column)
        read.captions.append(QString::fromUtf8(sqlite3_column_name(statement, column)));
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList row;
        for (int column = 0; column < columns; ++column)
            row.append(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column))));
        read.rows.append(row);
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

void Draw(const Table& table, const QString& title, const QString& out, int perPage,
          const QFont& font) {
    QPdfWriter writer(out);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter canvas(&writer);
    canvas.setFont(font);
    const double factor = 1200.0 / 96;
    const int ascent = canvas.fontMetrics().ascent();
    const int rowHeight = int(kRowHeight * factor);
    const int left = int(100 * 1200.0 / 254);
    const int width = int(kColumnWidth * factor);
    const int pageHeight = writer.height();
    const QList<QStringList>& rows = table.rows;
    for (int first = 0, page = 1; first < rows.size(); first += perPage, ++page) {
        if (page > 1)
            writer.newPage();
        int y = left;
        if (page == 1) {
            canvas.drawText(left, y + ascent, title);
            y += int(kTitleHeight * factor);
        }
        for (int column = 0; column < table.captions.size(); ++column)
            canvas.drawText(left + column * width, y + ascent, table.captions.at(column));
        y += rowHeight;
        canvas.drawLine(left, y, left + kColumns * width, y);
        const int end = std::min(first + perPage, static_cast<int>(rows.size()));
        for (int row = first; row < end; ++row, y += rowHeight) {
            for (int column = 0; column < rows.at(row).size(); ++column)
                canvas.drawText(left + column * width, y + ascent, rows.at(row).at(column));
        }
        if (end == rows.size())
            canvas.drawText(left, y + ascent, QStringLiteral("Rows: %1").arg(rows.size()));
        canvas.drawText(left, pageHeight - left - rowHeight + ascent,
                        QStringLiteral("Page %1").arg(page));
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 6) {
        std::fputs("usage: bare_pdf DATABASE TABLE OUT.pdf ROWS_PER_PAGE FONT\n", stderr);
        return 2;
    }
    Table table;
    if (!ReadTable(arguments.at(1), arguments.at(2), table)) {
        std::fputs("cannot read the table\n", stderr);
        return 1;
    }
    QFont font;
    font.fromString(arguments.at(5));
    Draw(table, arguments.at(2), arguments.at(3), std::max(1, arguments.at(4).toInt()), font);
    return 0;
}
