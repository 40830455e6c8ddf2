// The anchor of tablereport_bench's whole-process line: a bare Qt process
// that reads the cells of a table report's printed pages (their boxes,
// ruled borders, alignment and texts, as the filler laid them out) from a
// file and draws them with QPdfWriter and QPainter, then ends.
//   bare_tablepdf CELLS OUT.pdf FONT
// CELLS is written by tablereport_bench (WriteCells there); FONT is a
// QFont::toString() text, the report's own font.

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace {

constexpr int kResolution = 1200;

// One page's cells as the file gives them, drawn as they are read.
void DrawPage(QDataStream& cells, QPainter& painter) {
    const QPen pen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap);
    qint32 count = 0;
    cells >> count;
    for (qint32 i = 0; i < count; ++i) {
        QRect box;
        QRect textBox;
        quint8 borders = 0;
        qint32 align = 0;
        QString text;
        cells >> box >> textBox >> borders >> align >> text;
        painter.setPen(pen);
        if (borders & 1)
            painter.drawLine(box.topLeft(), box.bottomLeft());
        if (borders & 2)
            painter.drawLine(box.topLeft(), box.topRight());
        if (borders & 4)
            painter.drawLine(box.topRight(), box.bottomRight());
        if (borders & 8)
            painter.drawLine(box.bottomLeft(), box.bottomRight());
        if (!text.isEmpty())
            painter.drawText(textBox, align | Qt::TextWrapAnywhere, text);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: bare_tablepdf CELLS OUT.pdf FONT\n", stderr);
        return 2;
    }
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fputs("cannot read the cells\n", stderr);
        return 1;
    }
    QDataStream cells(&file);
    QRect area;
    QSize pageSize;
    qint32 pages = 0;
    cells >> area >> pageSize >> pages;
    QFont font;
    font.fromString(arguments.at(3));
    QPdfWriter writer(arguments.at(2));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(kResolution);
    QPainter painter(&writer);
    painter.setViewport(area);
    painter.setWindow(QRect(QPoint(0, 0), pageSize));
    painter.setFont(font);
    for (qint32 page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        DrawPage(cells, painter);
    }
    painter.end();
    return cells.status() == QDataStream::Ok ? 0 : 1;
}
