/*
 * Renders the program's icon by painting one vector drawing, laid out on a 64 x 64 grid, into
 * seven square pixmaps from 16 to 256 pixels and adding each to a single QIcon, from which Qt
 * picks the size nearest to what a title bar or task list asks for.
 */
#include "app/programicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kx {
namespace {

// A solid pen with round caps and joins, whose width is in grid units and is scaled with the rest
// of the drawing.
QPen Stroke(const char* color, qreal width) {
    return QPen(QColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A ledger with a coin marked with the yuan sign, on a 64 x 64 grid.
void PaintIcon(QPainter& painter) {
    // The background square spans 2 to 62 on the grid, leaving a 2-unit transparent margin.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#0a6aa1"));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    painter.setPen(Stroke("#083d5c", 2));
    painter.setBrush(QColor("#f4f1e8"));
    painter.drawRoundedRect(QRectF(12, 10, 34, 44), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#c0392b"));
    painter.drawRoundedRect(QRectF(12, 10, 7, 44), 2, 2);
    painter.setPen(Stroke("#8aa4b4", 2));
    painter.drawLine(QLineF(24, 19, 41, 19));
    painter.drawLine(QLineF(24, 26, 41, 26));
    painter.drawLine(QLineF(24, 33, 34, 33));
    painter.setPen(Stroke("#a67c00", 2.5));
    painter.setBrush(QColor("#f2c230"));
    painter.drawEllipse(QPointF(43, 43), 14, 14);
    painter.setPen(Stroke("#7a5a00", 3));
    painter.setBrush(Qt::NoBrush);
    const QPointF yuan[] = {{37, 34}, {43, 42}, {49, 34}};
    painter.drawPolyline(yuan, 3);
    painter.drawLine(QLineF(43, 42, 43, 52));
    painter.drawLine(QLineF(38, 43.5, 48, 43.5));
    painter.drawLine(QLineF(38, 48, 48, 48));
}

} // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        // A new QPixmap's contents are undefined, so it is cleared before painting to keep the
        // corners transparent.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the 64-unit grid onto the pixmap: at 16 pixels the factor is 0.25, so the 60-unit
        // background becomes 15 pixels.
        painter.scale(size / 64.0, size / 64.0);
        PaintIcon(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace kx
