#include "platform/print/workbookwriter.h"

#include "platform/print/writefailure.h"
#include "platform/sys/freedmemory.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace kx::print {
namespace {

constexpr int kMaxSheetName = 31;
constexpr int kMaxCellText = 32767;
const QString kDefaultSheetName = QStringLiteral("Sheet1");

// The longest leading part of at most maxUnits UTF-16 units that does not end
// inside a surrogate pair.
QString CutUnits(const QString& text, int maxUnits) {
    if (text.size() <= maxUnits)
        return text;
    const int cut = text.at(maxUnits - 1).isHighSurrogate() ? maxUnits - 1 : maxUnits;
    return text.left(cut);
}

bool InSheet(const std::pair<int, int>& place) {
    return place.first >= 1 && place.first <= LXW_ROW_MAX && place.second >= 1 &&
           place.second <= LXW_COL_MAX;
}

// The writing library does not report failed writes; a workbook is taken as
// written only when it ends with the archive's closing record (no comment
// follows it in what the library writes).
bool ArchiveComplete(const QString& fileName) {
    QFile file(fileName);
    constexpr qint64 kClosingRecord = 22;
    if (!file.open(QIODevice::ReadOnly) || file.size() < kClosingRecord)
        return false;
    file.seek(file.size() - kClosingRecord);
    return file.read(4) == QByteArray("PK\x05\x06", 4);
}

// The writing library and the crypto library it brings in take a while to
// load, and most runs never write a workbook: they are loaded at the first
// workbook instead of at every start.
struct TWorkbookLibrary {
    decltype(&workbook_new_opt) NewWorkbook = nullptr;
    decltype(&workbook_add_worksheet) AddWorksheet = nullptr;
    decltype(&workbook_add_format) AddFormat = nullptr;
    decltype(&format_set_num_format) SetNumFormat = nullptr;
    decltype(&worksheet_write_number) WriteNumber = nullptr;
    decltype(&worksheet_write_string) WriteString = nullptr;
    decltype(&workbook_close) CloseWorkbook = nullptr;
};

template <typename Function> bool Resolve(QLibrary& library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

std::optional<TWorkbookLibrary> LoadWorkbookLibrary() {
    QLibrary library(QStringLiteral("xlsxwriter"), KX_XLSXWRITER_SOVERSION);
    TWorkbookLibrary calls;
    if (Resolve(library, "workbook_new_opt", calls.NewWorkbook) &&
        Resolve(library, "workbook_add_worksheet", calls.AddWorksheet) &&
        Resolve(library, "workbook_add_format", calls.AddFormat) &&
        Resolve(library, "format_set_num_format", calls.SetNumFormat) &&
        Resolve(library, "worksheet_write_number", calls.WriteNumber) &&
        Resolve(library, "worksheet_write_string", calls.WriteString) &&
        Resolve(library, "workbook_close", calls.CloseWorkbook))
        return calls;
    qWarning().noquote() << "The spreadsheet writing library cannot be used:"
                         << library.errorString();
    return std::nullopt;
}

// Loaded once; the library stays loaded for the rest of the run.
const TWorkbookLibrary* WorkbookLibrary() {
    static const std::optional<TWorkbookLibrary> library = LoadWorkbookLibrary();
    return library ? &*library : nullptr;
}

} // namespace

QString TWorkbookWriter::ValidSheetName(const QString& name) {
    QString valid = name;
    for (QChar& c : valid) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    }
    while (valid.startsWith(u'\''))
        valid.remove(0, 1);
    valid = CutUnits(valid, kMaxSheetName);
    while (valid.endsWith(u'\''))
        valid.chop(1);
    return valid.isEmpty() ? kDefaultSheetName : valid;
}

TWorkbookWriter::TWorkbookWriter(const QString& sheetName)
    : sheetName_(ValidSheetName(sheetName)) {}

void TWorkbookWriter::SetText(int row, int column, const QString& text, bool textFormat) {
    cells_[{row, column}] = TextCell{CutUnits(text, kMaxCellText), textFormat};
}

void TWorkbookWriter::SetNumber(int row, int column, double value) {
    cells_[{row, column}] = value;
}

qint64 TWorkbookWriter::RoomNeeded() const {
    // The cells' XML is written once to scratch files and once packed.
    constexpr qint64 kPerCell = 64;
    qint64 bytes = kProbeBytes;
    for (const auto& [place, cell] : cells_) {
        bytes += kPerCell;
        if (const auto* text = std::get_if<TextCell>(&cell))
            bytes += 2 * text->Text.toUtf8().size();
    }
    return bytes;
}

bool TWorkbookWriter::Write(const QString& path) const {
    for (const auto& [place, cell] : cells_) {
        if (!InSheet(place))
            return false;
    }
    // The workbook goes to a name of its own beside the target and takes the
    // target's place only when complete, so a failed write leaves no torn file.
    const QFileInfo target(path);
    QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".XXXXXX.xlsx")));
    if (!part.open())
        return false;
    part.close();
    if (!WriteWorkbook(part.fileName()) || !ArchiveComplete(part.fileName()))
        return false;
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), error);
    if (error)
        return false;
    part.setAutoRemove(false);
    return true;
}

bool TWorkbookWriter::WriteWorkbook(const QString& fileName) const {
    const TWorkbookLibrary* lxw = WorkbookLibrary();
    if (!lxw)
        return false;
    // The library's scratch files go beside the workbook, on the disk whose
    // room the caller made sure of.
    QByteArray scratch = QFile::encodeName(QFileInfo(fileName).absolutePath());
    lxw_workbook_options options{};
    options.tmpdir = scratch.data();
    lxw_workbook* workbook = lxw->NewWorkbook(QFile::encodeName(fileName).constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet* sheet = lxw->AddWorksheet(workbook, sheetName_.toUtf8().constData());
    lxw_format* text = lxw->AddFormat(workbook);
    lxw->SetNumFormat(text, "@");
    bool written = sheet != nullptr;
    for (auto at = cells_.begin(); written && at != cells_.end(); ++at) {
        const auto row = static_cast<lxw_row_t>(at->first.first - 1);
        const auto column = static_cast<lxw_col_t>(at->first.second - 1);
        if (const auto* value = std::get_if<double>(&at->second)) {
            written = lxw->WriteNumber(sheet, row, column, *value, nullptr) == LXW_NO_ERROR;
        } else {
            const auto& cell = std::get<TextCell>(at->second);
            written = lxw->WriteString(sheet, row, column, cell.Text.toUtf8().constData(),
                                       cell.TextFormat ? text : nullptr) == LXW_NO_ERROR;
        }
    }
    // Closing also frees the workbook, so it runs after a failed cell too.
    const bool closed = lxw->CloseWorkbook(workbook) == LXW_NO_ERROR;
    sys::GiveFreedMemoryBack();
    return closed && written;
}

} // namespace kx::print
