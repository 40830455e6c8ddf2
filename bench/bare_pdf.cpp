// The anchor of report_bench's whole-process line: a bare Qt process that
// reads a table's first five columns with SQLite and draws them as the
// report tool lays them out (title on the first page, captions cut to their
// column over a rule, as many rows as the page holds, the row count after
// the last row, the page number at the foot) into a PDF with QPdfWriter,
// then ends. It draws what the tool draws, the same way: texts as the tool
// shows them (numbers without a trailing ".0"), the rule as a filled bar.
//   bare_pdf DATABASE TABLE OUT.pdf FONT
// FONT is a QFont::toString() text, the report's own font.

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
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

// A caption as the tool's label shows it: cut where it would no longer fit
// the label's width as the screen measures it.
QString CutToLabel(const QString& caption, const QFontMetrics& screen) {
    const int limit = kColumnWidth - 4;
    if (screen.horizontalAdvance(caption) + 1 <= limit)
        return caption;
    QString cut;
    for (QChar character : caption) {
        if (screen.horizontalAdvance(cut + character) + 1 >= limit)
            break;
        cut += character;
    }
    return cut;
}

void Draw(const Table& table, const QString& title, const QString& out, const QFont& font) {
    QPdfWriter writer(out);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QImage screen(1, 1, QImage::Format_RGB32);
    screen.setDotsPerMeterX(qRound(96 / 0.0254));
    screen.setDotsPerMeterY(qRound(96 / 0.0254));
    const QFontMetrics screenMetrics(font, &screen);
    QStringList captions;
    for (const QString& caption : table.captions)
        captions.append(CutToLabel(caption, screenMetrics));
    QPainter canvas(&writer);
    canvas.setFont(font);
    // Places in tenths of a millimetre, bands as high as the tool rounds
    // them, so that each text lands on the tool's pixel.
    const double pixel = 254.0 / 96;
    const double toDevice = 1200.0 / 254;
    const auto device = [&](double tenths) { return int(std::lround(tenths * toDevice)); };
    const int margin = 100;
    const int titleHeight = int(std::lround(kTitleHeight * pixel));
    const int rowHeight = int(std::lround(kRowHeight * pixel));
    const double textTop = 2 * pixel;
    const int ascent = canvas.fontMetrics().ascent();
    const int left = device(margin);
    const int width = int(kColumnWidth * 1200.0 / 96);
    const int ruleWidth = writer.width() - 2 * left;
    const int ruleHeight = 11;
    const int footerTop = int(writer.height() / toDevice) - margin - rowHeight;
    const auto drawText = [&](int x, int y, const QString& text) {
        canvas.drawText(x, device(y + textTop) + ascent, text);
    };
    int page = 0;
    int y = 0;
    const auto startPage = [&] {
        if (++page > 1)
            writer.newPage();
        y = margin;
        if (page == 1) {
            drawText(left, y, title);
            y += titleHeight;
        }
        for (int column = 0; column < captions.size(); ++column)
            drawText(left + column * width, y, captions.at(column));
        y += rowHeight;
        canvas.fillRect(left, device(y) - ruleHeight, ruleWidth, ruleHeight, Qt::black);
    };
    const auto endPage = [&] { drawText(left, footerTop, QStringLiteral("Page %1").arg(page)); };
    startPage();
    for (const QStringList& row : table.rows) {
        if (y + rowHeight > footerTop) {
            endPage();
            startPage();
        }
        for (int column = 0; column < row.size(); ++column)
            drawText(left + column * width, y, row.at(column));
        y += rowHeight;
    }
    if (y + rowHeight > footerTop) {
        endPage();
        startPage();
    }
    drawText(left, y, QStringLiteral("Rows: %1").arg(table.rows.size()));
    endPage();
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
    Draw(table, arguments.at(2), arguments.at(3), font);
    return 0;
}
