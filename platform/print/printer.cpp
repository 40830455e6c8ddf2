/*
 * Wraps a QPrinter behind numeric codes for paper, bin, orientation and duplex, and falls back to
 * writing PDF files when no printer is installed. SetPrinterIndex picks a queue, or PDF output,
 * and LoadPrinter replaces the QPrinter with a fresh one, so settings made before a switch are
 * lost. A job runs BeginDoc, NewPage, then EndDoc or Abort; BeginDoc owns a QPainter and a
 * TPageBufferKeeper for the job's length. A PDF file name is either offered to the print dialog
 * beforehand or created in the PDF folder at BeginDoc. EndDoc checks that the file ended cleanly
 * before handing it to the viewer hook.
 */
#include "platform/print/printer.h"

#include "platform/print/writefailure.h"
#include "platform/sys/files.h"
#include "platform/sys/freedmemory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <utility>

namespace kx::print {

namespace {

const QString kPdfPrinterName = QStringLiteral("PDF file");

// Bin codes by paper source; the two numberings are not a fixed offset apart.
constexpr std::array<std::pair<QPrinter::PaperSource, int>, 12> kBinCodes{{
    {QPrinter::OnlyOne, 1},
    {QPrinter::Lower, 2},
    {QPrinter::Middle, 3},
    {QPrinter::Manual, 4},
    {QPrinter::Envelope, 5},
    {QPrinter::EnvelopeManual, 6},
    {QPrinter::Auto, 7},
    {QPrinter::Tractor, 8},
    {QPrinter::SmallFormat, 9},
    {QPrinter::LargeFormat, 10},
    {QPrinter::LargeCapacity, 11},
    {QPrinter::Cassette, 14},
}};

QString DefaultPdfFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/kxcashier");
}

// Empty for the documents folder, looked up when asked for.
QString& PdfFolderSetting() {
    // Function-local statics exist from first use, whatever the order of static initialization.
    static QString folder;
    return folder;
}

std::function<void(const QString&)>& PdfViewer() {
    static std::function<void(const QString&)> viewer;
    return viewer;
}

int ToTenths(double millimetres) {
    // Rounds millimetres to whole tenths, so 209.97 mm gives 2100.
    return int(std::nearbyint(millimetres * 10.0));
}

QPrinterInfo InfoOf(const QPrinter& printer) {
    return QPrinterInfo(printer);
}

// The PDF writer does not report failed writes, so a file is taken as
// written only when it ends with the end-of-file marker it writes last.
bool PdfComplete(const QString& fileName) {
    QFile file(fileName);
    // A file under six bytes cannot hold the marker, so it counts as incomplete.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 6)
        return false;
    // Only the last 64 bytes are read; trimming lets a line break after the marker pass.
    file.seek(std::max<qint64>(0, file.size() - 64));
    return file.readAll().trimmed().endsWith("%%EOF");
}

// The keepers alive in the process, under keepersLock: the allocator is
// switched by the first and back by the last.
std::mutex keepersLock;
int keepers = 0;

} // namespace

TPageBufferKeeper::TPageBufferKeeper() {
    // 32 << 20 is 32 MiB, the size handed to KeepFreedBlocksUpTo.
    constexpr int kLargest = 32 << 20;
    const std::lock_guard lock(keepersLock);
    // Only the first keeper alive switches the allocator; later ones only raise the count.
    if (keepers++ == 0)
        sys::KeepFreedBlocksUpTo(kLargest);
}

TPageBufferKeeper::~TPageBufferKeeper() {
    {
        const std::lock_guard lock(keepersLock);
        // While other keepers live the setting stays; only the last one restores it.
        if (--keepers > 0)
            return;
        sys::HoldAllocatorThresholds();
    }
    // Runs after the lock is released, so creating a new keeper does not wait for it.
    sys::GiveFreedMemoryBack();
}

QStringList InstalledPrinters() {
    return QPrinterInfo::availablePrinterNames();
}

void SetPdfFolder(const QString& folder) {
    PdfFolderSetting() = folder;
}

QString PdfFolder() {
    return PdfFolderSetting().isEmpty() ? DefaultPdfFolder() : PdfFolderSetting();
}

void SetPdfViewer(std::function<void(const QString& fileName)> viewer) {
    PdfViewer() = std::move(viewer);
}

void ShowWholeOutputFile(QPrintDialog& dialog) {
    // The file box shares the dialog's width with its label and the button
    // beside it.
    constexpr int kBesideTheFile = 240;
    const QString fileName = dialog.printer()->outputFileName();
    const QScreen* screen = dialog.screen();
    // The limit is nine tenths of the screen's usable width, or 1000 pixels with no screen.
    const int available = screen ? screen->availableGeometry().width() * 9 / 10 : 1000;
    const int wanted = QFontMetrics(dialog.font()).horizontalAdvance(fileName) + kBesideTheFile;
    const QSize hint = dialog.sizeHint();
    // The width is at least the dialog's hint and at most the larger of hint and limit, which
    // keeps clamp's bounds ordered. With a hint of 500, a limit of 1700 and a name 1000 px wide,
    // it gives 1240.
    dialog.resize(std::clamp(wanted, hint.width(), std::max(hint.width(), available)),
                  hint.height());
}

TPrinter::TPrinter() {
    // -1 picks the system default queue, or PDF output when none is installed.
    SetPrinterIndex(-1);
}

TPrinter::~TPrinter() {
    // An unfinished job is aborted, so its painter ends and any partial PDF file is removed.
    if (Printing())
        Abort();
}

QStringList TPrinter::Printers() const {
    const QStringList installed = InstalledPrinters();
    // With no queues the PDF writer is the only entry, matching index 0 in SetPrinterIndex.
    return installed.isEmpty() ? QStringList{kPdfPrinterName} : installed;
}

void TPrinter::SetPrinterIndex(int index) {
    const QStringList installed = InstalledPrinters();
    if (installed.isEmpty()) {
        // With no queues, any index of 0 or more means the PDF writer at 0, and a negative one
        // stays -1; the empty name makes LoadPrinter choose PDF.
        printerIndex_ = index < 0 ? -1 : 0;
        LoadPrinter({});
        return;
    }
    // An index past the list is ignored, and the current printer stays.
    if (index >= installed.size())
        return;
    printerIndex_ = index;
    // An empty default-printer name also leads LoadPrinter to PDF output.
    LoadPrinter(index < 0 ? QPrinterInfo::defaultPrinterName() : installed.at(index));
}

void TPrinter::LoadPrinter(const QString& name) {
    pdf_ = name.isEmpty();
    pdfOffered_ = false;
    // A fresh QPrinter each time, so copies, orientation and other settings do not carry over
    // between printers.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (pdf_) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        // PDF pages use the whole sheet with no margins, so PrintableOffsetTenths reports no
        // offset.
        printer_->setFullPage(true);
        printer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    } else {
        printer_->setPrinterName(name);
        const QPrinterInfo info = InfoOf(*printer_);
        // A known queue starts on its own default page size.
        if (!info.isNull())
            printer_->setPageSize(info.defaultPageSize());
    }
    // The paper code follows the Windows paper numbering as QPageSize::windowsId reports it.
    paperCode_ = printer_->pageLayout().pageSize().windowsId();
}

QString TPrinter::PrinterName() const {
    return pdf_ ? kPdfPrinterName : printer_->printerName();
}

int TPrinter::Resolution() const {
    return printer_->resolution();
}

QList<int> TPrinter::PaperCodes() const {
    QList<int> codes;
    if (pdf_) {
        // For PDF, every code from 1 to 68 that QPageSize maps to a known size is offered,
        // followed by the custom code.
        for (int code = 1; code <= 68; ++code)
            if (QPageSize::id(code) != QPageSize::Custom)
                codes.append(code);
        codes.append(kCustomPaperCode);
        return codes;
    }
    const QPrinterInfo info = InfoOf(*printer_);
    for (const QPageSize& size : info.supportedPageSizes())
        if (size.windowsId() > 0 && !codes.contains(size.windowsId()))
            codes.append(size.windowsId());
    if (info.supportsCustomPageSizes())
        codes.append(kCustomPaperCode);
    return codes;
}

QList<int> TPrinter::BinCodes() const {
    // Print Support lists no paper sources for queues here, so none is
    // claimed; the source chosen is still passed on with the job.
    return {};
}

bool TPrinter::SupportsCopies() const {
    return !pdf_ && printer_->supportsMultipleCopies();
}

bool TPrinter::SupportsDuplex() const {
    if (pdf_)
        return false;
    const QList<QPrinter::DuplexMode> modes = InfoOf(*printer_).supportedDuplexModes();
    return modes.contains(QPrinter::DuplexLongSide) || modes.contains(QPrinter::DuplexShortSide);
}

int TPrinter::PaperCode() const {
    return paperCode_;
}

bool TPrinter::SetPaperCode(int code) {
    // The custom code is refused here, because custom paper needs dimensions through
    // SetCustomPaper.
    if (code == kCustomPaperCode || !PaperCodes().contains(code))
        return false;
    printer_->setPageSize(QPageSize(QPageSize::id(code)));
    paperCode_ = code;
    return true;
}

void TPrinter::SetCustomPaper(double widthTenths, double lengthTenths) {
    // Sizes come in tenths of a millimetre: 800 by 2970 gives an 80 by 297 mm page.
    printer_->setPageSize(
        QPageSize(QSizeF(widthTenths / 10.0, lengthTenths / 10.0), QPageSize::Millimeter));
    paperCode_ = kCustomPaperCode;
}

QSizeF TPrinter::PaperSizeTenths() const {
    const QRectF full = printer_->pageLayout().fullRect(QPageLayout::Millimeter);
    return {double(ToTenths(full.width())), double(ToTenths(full.height()))};
}

QPointF TPrinter::PrintableOffsetTenths() const {
    // Full-page output paints from the sheet's corner, so there is no offset.
    if (printer_->fullPage())
        return {};
    const QRectF paint = printer_->pageLayout().paintRect(QPageLayout::Millimeter);
    return {double(ToTenths(paint.left())), double(ToTenths(paint.top()))};
}

int TPrinter::Orientation() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
}

void TPrinter::SetOrientation(int code) {
    printer_->setPageOrientation(code == kLandscape ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
}

int TPrinter::Copies() const {
    return printer_->copyCount();
}

void TPrinter::SetCopies(int copies) {
    // A count below one is raised to one.
    printer_->setCopyCount(qMax(1, copies));
}

bool TPrinter::Collate() const {
    return printer_->collateCopies();
}

void TPrinter::SetCollate(bool collate) {
    printer_->setCollateCopies(collate);
}

int TPrinter::DuplexCode() const {
    switch (printer_->duplex()) {
    case QPrinter::DuplexLongSide:
        return kDuplexLongEdge;
    case QPrinter::DuplexShortSide:
        return kDuplexShortEdge;
    default:
        return kDuplexNone;
    }
}

void TPrinter::SetDuplexCode(int code) {
    if (code == kDuplexLongEdge)
        printer_->setDuplex(QPrinter::DuplexLongSide);
    else if (code == kDuplexShortEdge)
        printer_->setDuplex(QPrinter::DuplexShortSide);
    else
        printer_->setDuplex(QPrinter::DuplexNone);
}

int TPrinter::BinCode() const {
    for (const auto& [source, code] : kBinCodes)
        if (source == printer_->paperSource())
            return code;
    // A source missing from the table reads as code 1.
    return 1;
}

void TPrinter::SetBinCode(int code) {
    // An unknown code leaves the paper source unchanged.
    for (const auto& [source, known] : kBinCodes)
        if (known == code) {
            printer_->setPaperSource(source);
            return;
        }
}

QString TPrinter::Title() const {
    return printer_->docName();
}

void TPrinter::SetTitle(const QString& title) {
    printer_->setDocName(title);
}

void TPrinter::OfferPdfFile() {
    // Only PDF output gets a file name ahead of the dialog.
    if (!pdf_)
        return;
    // The dialog refuses a file it cannot create, so the folder must be there.
    QDir().mkpath(PdfFolder());
    // A free, time-stamped name in the PDF folder is set before the dialog opens, so the dialog
    // shows it; pdfOffered_ tells StartPdfFile to keep what the dialog returns.
    printer_->setOutputFileName(sys::FreeTimedFileName(PdfFolder(), Title(), QStringLiteral("pdf"),
                                                       QDateTime::currentDateTime()));
    pdfOffered_ = true;
}

void TPrinter::WithdrawPdfOffer() {
    pdfOffered_ = false;
}

QString TPrinter::OutputFolder() const {
    return QFileInfo(printer_->outputFileName()).absolutePath();
}

QPainter* TPrinter::BeginDoc() {
    // Cleared so that a later failure message belongs to this job.
    lastError_.clear();
    // A job that does not start gives its buffers back at once.
    auto pageBuffers = std::make_unique<TPageBufferKeeper>();
    if (pdf_ && !StartPdfFile())
        return nullptr;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) {
        if (pdf_) {
            // For PDF the failure is reported against the file, with the folder probed for its
            // cause, and any partly made file is removed.
            lastError_ = FileFailure(printer_->outputFileName(), ProbeWrite(OutputFolder()));
            sys::RemoveFile(printer_->outputFileName());
        }
        return nullptr;
    }
    // Keeper and painter are stored only once painting has begun; on any earlier return both are
    // destroyed here.
    pageBuffers_ = std::move(pageBuffers);
    painter_ = std::move(painter);
    return painter_.get();
}

bool TPrinter::StartPdfFile() {
    // exchange clears the offer whatever happens, so one offer serves one job; an offered name is
    // kept if the dialog left one.
    if (std::exchange(pdfOffered_, false) && !printer_->outputFileName().isEmpty())
        return StartOfferedPdfFile();
    const QString folder = PdfFolder();
    // Otherwise the PDF folder is checked, and a new time-stamped file is created in it.
    if (const int error = ProbeFolder(folder)) {
        lastError_ = FolderFailure(folder, error);
        return false;
    }
    const QString fileName =
        sys::CreateTimedFile(folder, Title(), QStringLiteral("pdf"), QDateTime::currentDateTime());
    // An empty name means no file could be made; the folder is probed for the cause.
    if (fileName.isEmpty()) {
        lastError_ = FolderFailure(folder, ProbeWrite(folder));
        return false;
    }
    printer_->setOutputFileName(fileName);
    return true;
}

bool TPrinter::StartOfferedPdfFile() {
    // Only the folder of the dialog's file name is checked; the file itself is written once
    // painting begins.
    const QString folder = OutputFolder();
    if (const int error = ProbeFolder(folder)) {
        lastError_ = FolderFailure(folder, error);
        return false;
    }
    return true;
}

void TPrinter::NewPage() {
    if (Printing())
        printer_->newPage();
}

bool TPrinter::EndDoc() {
    if (!Printing())
        return true;
    // The painter is ended before the file is checked, because ending it finishes writing the PDF.
    painter_->end();
    painter_.reset();
    pageBuffers_.reset();
    if (!pdf_)
        return true;
    const QString fileName = printer_->outputFileName();
    // An incomplete file is reported and removed, and the viewer is not called.
    if (!PdfComplete(fileName)) {
        lastError_ = FileFailure(fileName, ProbeWrite(OutputFolder()));
        sys::RemoveFile(fileName);
        return false;
    }
    if (PdfViewer())
        PdfViewer()(fileName);
    return true;
}

void TPrinter::Abort() {
    if (!Printing())
        return;
    // The job is aborted before the painter ends, so it is cancelled rather than finished.
    printer_->abort();
    painter_->end();
    painter_.reset();
    pageBuffers_.reset();
    if (pdf_)
        sys::RemoveFile(printer_->outputFileName());
}

QString TPrinter::OutputFileName() const {
    // Empty for printer queues, which write no file.
    return pdf_ ? printer_->outputFileName() : QString();
}

TPrinter& Printer() {
    // One printer object for the whole process, made on first use.
    static TPrinter printer;
    return printer;
}

} // namespace kx::print
