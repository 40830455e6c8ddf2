/*
 * Provides an export filter base whose hooks do nothing except Start and Finish, which toggle
 * active_. The text filter places each text on a grid of character cells and writes each page as
 * code page 936 lines ending in CR LF. A registry keeps one entry per filter class and builds the
 * save dialog's filter string. TBRTextFilter ties the text filter's registration to its own
 * lifetime.
 */
#include "bandreport/pages/brexportfilter.h"

#include "bandreport/pages/brerror.h"
#include "bandreport/pages/brunitbase.h"
#include "platform/sys/cp936.h"

#include <QDir>

#include <cmath>

namespace kx {

namespace {

const QString kPageFileDescription = QStringLiteral("Report page file");
const QString kPageFileExtension = QStringLiteral("BRP");
constexpr long double kColumnFactor = 1.7L;

// The font's size in points: a pixel size counts as its number, and a font
// without a size as 10 points, so the grid never divides by zero.
long double FontSizeOf(const QFont& font) {
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return 10;
}

} // namespace

TBRExportFilter::TBRExportFilter(const QString& fileName) : fileName_(fileName) {}

QString TBRExportFilter::Description() const {
    return QStringLiteral("Abstract non-working export filter");
}

QString TBRExportFilter::Extension() const {
    return {};
}

QString TBRExportFilter::FilterName() const {
    return QStringLiteral("Abstract filter");
}

QString TBRExportFilter::MakerName() const {
    return QStringLiteral("Banded report engine");
}

void TBRExportFilter::Start(long double, long double, const QFont&) {
    active_ = true;
}

void TBRExportFilter::Finish() {
    active_ = false;
}

void TBRExportFilter::PutShape(int, int, const QObject*) {}

void TBRExportFilter::BandDone(const TBRCustomBand*, long double, long double, long double) {}

void TBRExportFilter::PutText(long double, long double, const QFont&, quint32, Qt::Alignment,
                              const QString&) {}

QString TBRAsciiExportFilter::Description() const {
    return QStringLiteral("Text export (ASCII) filter");
}

QString TBRAsciiExportFilter::Extension() const {
    return QStringLiteral("TXT");
}

QString TBRAsciiExportFilter::FilterName() const {
    return QStringLiteral("Text file");
}

// The file opens before the base Start runs, so a failed open throws without marking the filter
// active. Both cell sizes come from the font size: a 10 point font gives 2540/72, about 35.28, so
// a paper height of 2970 holds 84 lines.
void TBRAsciiExportFilter::Start(long double paperWidth, long double paperHeight,
                                 const QFont& font) {
    file_.setFileName(FileName());
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EBRError(QStringLiteral("Cannot create file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(FileName()), file_.errorString()));
    TBRExportFilter::Start(paperWidth, paperHeight, font);
    characterWidth_ = FontSizeOf(font) * 254 / 72;
    lineHeight_ = characterWidth_;
    lineCount_ = int(RoundEven(paperHeight / lineHeight_));
}

void TBRAsciiExportFilter::NewPage() {
    for (QByteArray& line : lines_)
        line.clear();
}

void TBRAsciiExportFilter::PutText(long double x, long double y, const QFont&, quint32,
                                   Qt::Alignment alignment, const QString& text) {
    const QByteArray bytes = cp936::Encode(text);
    // Right alignment moves the start left by the text's byte count, so the text ends at the
    // scaled column.
    long double column = x / characterWidth_ * kColumnFactor;
    if (alignment & Qt::AlignRight)
        column -= bytes.size();
    // Halves round to the higher line number; a line outside 0..kLastLine drops the text.
    const long double lineNumber = std::floor(y / lineHeight_ + 0.5L);
    if (lineNumber < 0 || lineNumber > kLastLine)
        return;
    QByteArray& line = lines_[std::size_t(lineNumber)];
    const int position = int(RoundEven(column));
    // Pads with spaces up to position. For an empty line at position 5 it adds five spaces, and
    // the overwrite then replaces the fifth, so the text starts at index 4.
    if (column > line.size())
        line.append(QByteArray(qMax(0, position - int(line.size())), ' '));

    const QByteArray before = line;
    // Position counts from 1. Line "ABCDEF", text "xy" and position 3 give start 2 and two bytes
    // removed: "ABxyEF". A position below 1 inserts at the front and removes nothing.
    const bool overwrites = position >= 1 && position <= line.size();
    const int start = int(qBound(qsizetype(0), qsizetype(position - 1), line.size()));
    const int removed = overwrites ? int(qMin(bytes.size(), line.size() - start)) : 0;
    line.remove(start, removed);
    line.insert(start, bytes);
    // A double-byte character cut in half by the overwrite leaves a stray
    // byte that would garble its neighbour; it becomes a blank.
    if (overwrites && start > 0 && cp936::IsLeadByte(before, start - 1))
        line[start - 1] = ' ';
    // On the end side, if the last removed byte was a lead byte, its trail byte now follows the
    // inserted text and is blanked. The size check makes sure such a byte exists.
    const int after = start + removed;
    if (removed > 0 && after < before.size() && cp936::IsLeadByte(before, after - 1))
        line[start + bytes.size()] = ' ';
}

// Writes at most lineCount_ lines and never goes past kLastLine. Empty lines are skipped entirely,
// so gaps between lines do not reach the file.
void TBRAsciiExportFilter::EndPage() {
    for (int index = 0; index < lineCount_ && index <= kLastLine; ++index) {
        const QByteArray& line = lines_[std::size_t(index)];
        if (!line.isEmpty() && file_.write(line + "\r\n") < 0)
            throw EBRError(QStringLiteral("Cannot write file \"%1\". %2")
                               .arg(QDir::toNativeSeparators(FileName()), file_.errorString()));
    }
}

void TBRAsciiExportFilter::Finish() {
    file_.close();
    TBRExportFilter::Finish();
}

TBRExportFilterLibrary& TBRExportFilterLibrary::Instance() {
    static TBRExportFilterLibrary library;
    return library;
}

// Keyed by ClassName, so registering the same class twice does nothing. The throwaway filter, made
// with an empty file name, only supplies its name and extension.
void TBRExportFilterLibrary::RegisterFilter(const TBRExportFilterClass& filterClass) {
    for (const Entry& entry : entries_)
        if (entry.FilterClass.ClassName == filterClass.ClassName)
            return;
    const std::unique_ptr<TBRExportFilter> instance = filterClass.Create(QString());
    entries_.append({filterClass, instance->FilterName(), instance->Extension()});
}

// Matches on FilterName rather than ClassName, and removes only the first entry with that name.
void TBRExportFilterLibrary::UnregisterFilter(const TBRExportFilterClass& filterClass) {
    const std::unique_ptr<TBRExportFilter> instance = filterClass.Create(QString());
    for (qsizetype index = 0; index < entries_.size(); ++index)
        if (entries_.at(index).Name == instance->FilterName()) {
            entries_.removeAt(index);
            return;
        }
}

QString PageFileDialogFilter() {
    return kPageFileDescription + QStringLiteral(" (*.") + kPageFileExtension +
           QStringLiteral(")|*.") + kPageFileExtension;
}

// Descriptions and patterns alternate, joined by "|": with the text filter registered this gives
// "Report page file(*.BRP)|*.BRP|Text file (*.TXT)|*.TXT".
QString TBRExportFilterLibrary::BuildSaveDialogFilter() const {
    QString filter = kPageFileDescription + QStringLiteral("(*.") + kPageFileExtension +
                     QStringLiteral(")|*.") + kPageFileExtension;
    for (const Entry& entry : entries_)
        filter += QStringLiteral("|") + entry.Name + QStringLiteral(" (*.") + entry.Extension +
                  QStringLiteral(")|*.") + entry.Extension;
    return filter;
}

TBRExportFilterClass AsciiExportFilterClass() {
    return {QStringLiteral("TBRAsciiExportFilter"), [](const QString& fileName) {
                return std::unique_ptr<TBRExportFilter>(
                    std::make_unique<TBRAsciiExportFilter>(fileName));
            }};
}

// Construction registers the text filter and destruction unregisters it.
TBRTextFilter::TBRTextFilter(QObject* owner) : QObject(owner) {
    TBRExportFilterLibrary::Instance().RegisterFilter(AsciiExportFilterClass());
}

TBRTextFilter::~TBRTextFilter() {
    TBRExportFilterLibrary::Instance().UnregisterFilter(AsciiExportFilterClass());
}

} // namespace kx
