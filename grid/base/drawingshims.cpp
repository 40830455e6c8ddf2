/*
 * Free functions that give the grid text drawing, polygon regions, locale case mapping and
 * compares on top of the canvas, Qt's locale support and the data set classes. The text calls
 * first trim the string to a character count, where a negative count means the whole string. The
 * compare calls reduce every result to -1, 0 or 1, so callers can test the sign and equality the
 * same way.
 */
#include "grid/base/drawingshims.h"

#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/datasource.h"

#include <QCollator>
#include <QLocale>
#include <QPolygon>

namespace kx {

using namespace ui;

namespace {

// A negative count keeps the whole text; otherwise the first count characters are kept, so
// Counted("abcdef", 3) gives "abc" and a count past the end gives the whole text.
QString Counted(const QString& text, int count) {
    return count < 0 ? text : text.left(count);
}

int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int CompareLocale(const QString& a, const QString& b, Qt::CaseSensitivity sensitivity) {
    // A fresh collator is built for the current default locale on every call, so a change of the
    // default locale applies to the next compare.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(sensitivity);
    return Sign(collator.compare(a, b));
}

} // namespace

int DrawTextString(TCanvas& canvas, const QString& text, int count, TRect& rect, unsigned format) {
    return canvas.DrawText(Counted(text, count), rect, format);
}

int DrawTextExString(TCanvas& canvas, const QString& text, int count, TRect& rect, unsigned format,
                     TDrawTextParams& params) {
    const QString shown = Counted(text, count);
    // The margins narrow only the area handed to the canvas: with rect left 0, margins 2 and 3 and
    // a measured text 40 wide, inner right becomes 42 and the reported right 45, while the left
    // edge stays 0.
    TRect inner{rect.Left + params.LeftMargin, rect.Top, rect.Right - params.RightMargin,
                rect.Bottom};
    const int height = canvas.DrawText(shown, inner, format);
    if (format & DT_CALCRECT)
        rect = {rect.Left, inner.Top, inner.Right + params.RightMargin, inner.Bottom};
    // This is the length of the trimmed text, not how much of it fitted in the rect.
    params.LengthDrawn = int(shown.size());
    return height;
}

bool ExtTextOutString(TCanvas& canvas, int x, int y, unsigned options, const TRect* rect,
                      const QString& text, int count) {
    const QString shown = Counted(text, count);
    // Opaque fills the rect with the canvas's current brush before the text. Clipped narrows the
    // clip only for this one call and then restores it, so later painting is not cut.
    if (rect && (options & ETO_OPAQUE))
        canvas.FillRect(*rect);
    if (rect && (options & ETO_CLIPPED)) {
        const TClip saved = canvas.Clip();
        canvas.IntersectClipRect(*rect);
        canvas.TextOut(x, y, shown);
        canvas.SetClip(saved);
    } else {
        canvas.TextOut(x, y, shown);
    }
    // Reports success on every path.
    return true;
}

QRegion PolygonRegionFromPoints(const QPoint* points, int count, Qt::FillRule fillRule) {
    // The points are copied into the polygon, so count must not run past the array.
    return QRegion(QPolygon(QList<QPoint>(points, points + count)), fillRule);
}

QString UpperCaseLocale(const QString& text) {
    return QLocale().toUpper(text);
}

QString LowerCaseLocale(const QString& text) {
    return QLocale().toLower(text);
}

int CompareStrLocale(const QString& a, const QString& b) {
    return CompareLocale(a, b, Qt::CaseSensitive);
}

int CompareTextLocale(const QString& a, const QString& b) {
    return CompareLocale(a, b, Qt::CaseInsensitive);
}

int CompareDataSetBookmarks(const db::TDataSet& dataSet, const QByteArray& a, const QByteArray& b) {
    return Sign(dataSet.CompareBookmarks(a, b));
}

// Returns null when object is not a data set, when it has no master source, or when reading it
// throws a std::exception; otherwise returns the data set of that master source.
db::TDataSet* DataSourceOfProperty(const QObject* object) {
    const auto* dataSet = qobject_cast<const db::TDataSet*>(object);
    if (!dataSet)
        return nullptr;
    try {
        const db::TDataSource* source = dataSet->MasterSource();
        return source ? source->DataSet() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void ResizeVariantArray(QVariantList& array, int highBound) {
    // A high bound of n gives n + 1 entries, so 4 gives 5, and -1 or less empties the list.
    array.resize(std::max(highBound + 1, 0));
}

} // namespace kx
