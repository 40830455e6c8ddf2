/*
 * Draws a table into an A4 PDF at 1200 dpi, following the tool's layout. Every position is worked
 * out in tenths of a millimetre and rounded to device dots. Captions are cut using 96-dpi screen
 * metrics. The startPage and endPage lambdas share the page counter and the running y, and the row
 * loop calls them to break a page before a row would reach the footer line.
 */
#include "bench/baretoollayout.h"

#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace kx::bench {
namespace {

// A caption as the tool's label shows it: cut where it would no longer fit
// the label's width as the screen measures it.
QString CutToLabel(const QString& caption, const QFontMetrics& screen) {
    // A whole caption may reach the limit minus one, but a cut prefix must stay below that.
    const int limit = kToolColumnWidth - 4;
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

} // namespace

void DrawToolLayout(const QString& fileName, const QFont& font, const QString& title,
                    const QStringList& captions, const QList<QStringList>& rows) {
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    // A 1x1 image set to 96 dpi (3780 dots per metre) makes the metrics those of a standard
    // screen, whatever the real one is.
    QImage screen(1, 1, QImage::Format_RGB32);
    screen.setDotsPerMeterX(qRound(96 / 0.0254));
    screen.setDotsPerMeterY(qRound(96 / 0.0254));
    const QFontMetrics screenMetrics(font, &screen);
    QStringList cut;
    for (const QString& caption : captions)
        cut.append(CutToLabel(caption, screenMetrics));
    QPainter canvas(&writer);
    canvas.setFont(font);
    // Places in tenths of a millimetre, bands as high as the tool rounds
    // them, so that each text lands on the tool's pixel.
    const double pixel = 254.0 / 96;
    // 1200 / 254 is about 4.72 dots per tenth, so the 100-tenth margin lands at dot 472.
    const double toDevice = 1200.0 / 254;
    const auto device = [&](double tenths) { return int(std::lround(tenths * toDevice)); };
    const int margin = 100;
    // One screen pixel is 2.6458 tenths; band heights are rounded to whole tenths.
    const int titleHeight = int(std::lround(kToolTitleHeight * pixel));
    const int rowHeight = int(std::lround(kToolRowHeight * pixel));
    const double textTop = 2 * pixel;
    // drawText takes a baseline, so the ascent moves the text top to the band top plus two pixels.
    const int ascent = canvas.fontMetrics().ascent();
    const int left = device(margin);
    // 12.5 dots per screen pixel, truncated.
    const int width = int(kToolColumnWidth * 1200.0 / 96);
    const int ruleWidth = writer.width() - 2 * left;
    const int ruleHeight = 11;
    // The page height converted back to tenths, less the bottom margin and one row.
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
        for (int column = 0; column < cut.size(); ++column)
            drawText(left + column * width, y, cut.at(column));
        y += rowHeight;
        // The rule is drawn after y has moved past the captions, so its bottom edge meets the
        // first row's top.
        canvas.fillRect(left, device(y) - ruleHeight, ruleWidth, ruleHeight, Qt::black);
    };
    const auto endPage = [&] { drawText(left, footerTop, QStringLiteral("Page %1").arg(page)); };
    startPage();
    for (const QStringList& row : rows) {
        // Breaks before a row whose bottom would pass the footer line.
        if (y + rowHeight > footerTop) {
            endPage();
            startPage();
        }
        for (int column = 0; column < row.size(); ++column)
            drawText(left + column * width, y, row.at(column));
        y += rowHeight;
    }
    // The count line follows the same rule, so it may open a page that holds only captions.
    if (y + rowHeight > footerTop) {
        endPage();
        startPage();
    }
    drawText(left, y, QStringLiteral("Rows: %1").arg(rows.size()));
    endPage();
}

} // namespace kx::bench
