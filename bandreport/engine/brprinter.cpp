/*
 * Drives a report's output page by page to the preview or the printer, and keeps the printer's
 * settings in step with the report's wishes. TPrinterSettings reads a print::TPrinter into plain
 * fields and writes them back before a job. TBRPrinter owns those settings, the page list of
 * recorded pages, and the current page picture or printer canvas. A run calls StartDocument, then
 * StartNewPage once per page, then FinishDocument or AbortDocument, moving status_ from Ready to
 * Busy to Finished; Clear returns it to Ready. Positions in tenths of a millimetre become device
 * pixels through per-axis factors that every page start sets again.
 */
#include "bandreport/engine/brprinter.h"

#include "bandreport/engine/brprogressform.h"
#include "bandreport/engine/brstandardpreview.h"
#include "bandreport/pages/brerror.h"
#include "platform/print/writefailure.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>

#include <cmath>

namespace kx {

namespace {

// The index into this table is the TBRBin ordinal and the entry is its printer code; a code that
// occurs twice maps back to its first index.
constexpr std::array<int, 14> kBinCodes{1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 14};
constexpr int kLastGuessedPaper = 26;
// A factor below this counts as unset and is replaced by 96 pixels per inch.
constexpr long double kMinFactor = 0.1L;

// Pixels per tenth of a millimetre on screen: an inch is 254 tenths, so 96 pixels per inch give
// about 0.378.
long double ScreenFactor() {
    return ScreenPixelsPerInch() / 254.0L;
}

} // namespace

const QEvent::Type TBRPrinterEvent::Progress = QEvent::Type(QEvent::registerEventType());
const QEvent::Type TBRPrinterEvent::PagesAvailable = QEvent::Type(QEvent::registerEventType());

int BinCode(TBRBin bin) {
    return kBinCodes[std::size_t(bin)];
}

// A linear search: code 14 yields the earlier of its two indexes, and a code not in the table
// falls back to First.
TBRBin BinOfCode(int code) {
    for (std::size_t bin = 0; bin < kBinCodes.size(); ++bin)
        if (kBinCodes[bin] == code)
            return TBRBin(bin);
    return TBRBin::First;
}

std::optional<TBRBin> BinOfOrdinal(int ordinal) {
    if (ordinal < int(TBRBin::First) || ordinal > int(TBRBin::Last))
        return std::nullopt;
    return TBRBin(ordinal);
}

TPrinterSettings::TPrinterSettings() = default;

// Settings are read only when the printer lists at least one printer; with none, the defaults
// stay.
void TPrinterSettings::BindPrinter(print::TPrinter* printer) {
    printer_ = printer;
    if (printer_ && !printer_->Printers().isEmpty())
        ReadFromPrinter();
}

bool TPrinterSettings::HasPaperCodes() const {
    return printer_ && !printer_->PaperCodes().isEmpty();
}

bool TPrinterSettings::HasCopies() const {
    return printer_ && printer_->SupportsCopies();
}

bool TPrinterSettings::HasBins() const {
    return printer_ && !printer_->BinCodes().isEmpty();
}

bool TPrinterSettings::HasDuplex() const {
    return printer_ && printer_->SupportsDuplex();
}

void TPrinterSettings::ReadFromPrinter() {
    if (!printer_)
        return;
    // The handler can stop the read by setting cancel; it is given no sender.
    bool cancel = false;
    if (OnGetPrinterSettings)
        OnGetPrinterSettings(nullptr, cancel);
    if (cancel)
        return;
    Device = printer_->PrinterName();
    XResolution = YResolution = printer_->Resolution();
    // Copies and the bin fall back to 1 and First when the printer cannot set them, while the
    // duplex fields keep their earlier values.
    Copies = HasCopies() ? printer_->Copies() : 1;
    OutputBin = HasBins() ? BinOfCode(printer_->BinCode()) : TBRBin::First;
    if (HasDuplex()) {
        ExtendedDuplex = printer_->DuplexCode();
        Duplex = ExtendedDuplex != print::kDuplexNone;
    }
    // These offsets become the waste that ToDeviceX and ToDeviceY subtract, rounded to whole
    // tenths.
    const QPointF offset = printer_->PrintableOffsetTenths();
    LeftOffset = qRound(offset.x());
    TopOffset = qRound(offset.y());
    PaperSize = HasPaperCodes() ? PaperSizeOfCode(printer_->PaperCode()) : TBRPaperSize::Default;
    QSizeF sheet = printer_->PaperSizeTenths();
    if (printer_->Orientation() == print::kLandscape)
        sheet.transpose();
    PaperWidth = qRound(sheet.width());
    PaperLength = qRound(sheet.height());
    // Only codes that map to a known size are marked, and this loop only sets entries, never
    // clears them.
    for (int code : printer_->PaperCodes())
        if (const TBRPaperSize size = PaperSizeOfCode(code); size != TBRPaperSize::Default)
            PaperSizes[std::size_t(size)] = true;
    PrintQuality = printer_->Resolution();
    Collate = printer_->Collate() ? 1 : 0;
    ColorOption = printer_->Device().colorMode() == QPrinter::Color ? 2 : 1;
}

void TPrinterSettings::ApplyToPrinter() {
    if (!printer_)
        return;
    bool cancel = false;
    if (OnApplyPrinterSettings)
        OnApplyPrinterSettings(nullptr, cancel);
    if (cancel)
        return;
    // A custom paper code overrides the one derived from PaperSize. The custom-paper code sends
    // the stored width and length instead, and Default leaves the printer's paper as it is.
    const int paperCode = UseCustomPaperCode ? CustomPaperCode : PaperCode(PaperSize);
    if (paperCode == print::kCustomPaperCode)
        printer_->SetCustomPaper(PaperWidth, PaperLength);
    else if (HasPaperCodes() && PaperSize != TBRPaperSize::Default)
        printer_->SetPaperCode(paperCode);
    if (HasCopies())
        printer_->SetCopies(Copies);
    // A non-zero ExtendedDuplex wins; otherwise the Duplex flag chooses between short edge and
    // none.
    if (HasDuplex())
        printer_->SetDuplexCode(ExtendedDuplex != 0 ? ExtendedDuplex
                                : Duplex            ? print::kDuplexShortEdge
                                                    : print::kDuplexNone);
    if (HasBins())
        printer_->SetBinCode(UseCustomBinCode ? CustomBinCode : BinCode(OutputBin));
    printer_->SetOrientation(Orientation == TBRPrinterOrientation::poLandscape ? print::kLandscape
                                                                               : print::kPortrait);
    printer_->SetCollate(Collate != 0);
}

// Without a report the standard-printer flag stays false, so the engine makes its own
// print::TPrinter, and ownPrinter_ keeps it alive behind printer_.
TBRPrinter::TBRPrinter(TCustomBandRep* report) : report_(report) {
    if (report) {
        settings_.UseStandardPrinter = report->PrinterSettings.UseStandardprinter;
        settings_.MemoryLimit = report->PrinterSettings.MemoryLimit;
    }
    if (settings_.UseStandardPrinter) {
        printer_ = &print::Printer();
    } else {
        ownPrinter_ = std::make_unique<print::TPrinter>();
        printer_ = ownPrinter_.get();
    }
    settings_.BindPrinter(printer_);
    topWaste_ = settings_.TopOffset;
    leftWaste_ = settings_.LeftOffset;
}

TBRPrinter::~TBRPrinter() {
    // A printer left busy or finished still holds a job or pages; Clear cancels a run and aborts
    // an open job.
    if (status_ != Ready)
        Clear();
}

// Subtracts the waste, then scales: x 500 with waste 50 at 600 pixels per inch gives 450 × 2.362 =
// 1062.99, rounded to 1063.
int TBRPrinter::ToDeviceX(long double x) const {
    return RoundEvenToInt((x - leftWaste_) * xFactor_);
}

int TBRPrinter::ToDeviceY(long double y) const {
    return RoundEvenToInt((y - topWaste_) * yFactor_);
}

// Widths and heights are lengths, not positions, so no waste is taken off.
int TBRPrinter::ToDeviceWidth(long double width) const {
    return RoundEvenToInt(width * xFactor_);
}

int TBRPrinter::ToDeviceHeight(long double height) const {
    return RoundEvenToInt(height * yFactor_);
}

// A known paper size overrides the stored width; its size times ten gives tenths, so 210 becomes
// 2100.
int TBRPrinter::PaperWidthSetting() const {
    if (const auto paper = PaperDimensions(settings_.PaperSize))
        return int(RoundEven(paper->Width * 10.0L));
    return settings_.PaperWidth;
}

int TBRPrinter::PaperLengthSetting() const {
    if (const auto paper = PaperDimensions(settings_.PaperSize))
        return int(RoundEven(paper->Length * 10.0L));
    return settings_.PaperLength;
}

// Landscape swaps the two settings, so PaperWidth is the horizontal extent of the page as printed.
int TBRPrinter::PaperWidth() const {
    return settings_.Orientation == TBRPrinterOrientation::poLandscape ? PaperLengthSetting()
                                                                       : PaperWidthSetting();
}

int TBRPrinter::PaperLength() const {
    return settings_.Orientation == TBRPrinterOrientation::poLandscape ? PaperWidthSetting()
                                                                       : PaperLengthSetting();
}

// Each Try setter changes the setting only where the printer can apply it and reports whether it
// did.
bool TBRPrinter::TrySetCopies(int copies) {
    if (!settings_.HasCopies())
        return false;
    settings_.Copies = copies;
    return true;
}

bool TBRPrinter::TrySetOutputBin(TBRBin bin) {
    if (!settings_.HasBins())
        return false;
    settings_.OutputBin = bin;
    return true;
}

bool TBRPrinter::TrySetDuplex(bool duplex) {
    if (!settings_.HasDuplex())
        return false;
    settings_.Duplex = duplex;
    return true;
}

bool TBRPrinter::TrySetOrientation(TBRPrinterOrientation orientation) {
    settings_.Orientation = orientation;
    return true;
}

bool TBRPrinter::TrySetPaperSize(TBRPaperSize size) {
    if (size != TBRPaperSize::Default && !settings_.PaperSizes[std::size_t(size)])
        return false;
    settings_.PaperSize = size;
    return true;
}

// A bound of zero or less leaves that side open; FirstPage 3 with LastPage 0 takes every page from
// 3 on.
bool TBRPrinter::InPrintRange(int page) const {
    return (FirstPage <= 0 || page >= FirstPage) && (LastPage <= 0 || page <= LastPage);
}

void TBRPrinter::SetFactors(long double x, long double y) {
    xFactor_ = x < kMinFactor ? 96.0L / 254 : x;
    yFactor_ = y < kMinFactor ? 96.0L / 254 : y;
}

void TBRPrinter::StartDocument() {
    if (status_ != Ready)
        throw EBRError(QStringLiteral("BRPrinter not ready"));
    // Only a Ready printer may start, so a finished one needs Clear first; state from any earlier
    // run is dropped here.
    metafile_.reset();
    canvas_ = nullptr;
    availablePages_ = 0;
    progress_ = 0;
    cancelled_ = false;
    sheetsStarted_ = false;
    exportable_ = true;
    // The settings are written and then read back, so the waste matches what the printer accepted;
    // a preview draws from the paper's corner with no waste.
    if (destination_ == Printer) {
        settings_.ApplyToPrinter();
        settings_.ReadFromPrinter();
        leftWaste_ = settings_.LeftOffset;
        topWaste_ = settings_.TopOffset;
    } else {
        leftWaste_ = 0;
        topWaste_ = 0;
    }
    pageCount_ = 0;
    currentPage_ = 0;
    status_ = Busy;
    if (destination_ == Preview) {
        // Each preview run gets a fresh in-memory stream, capped at MemoryLimit, for its recorded
        // pages.
        pageList_.SetStream(TBRStream::CreateInMemory(settings_.MemoryLimit));
        SetFactors(ScreenFactor(), ScreenFactor());
    } else {
        SetFactors(printer_->Resolution() / 254.0L, printer_->Resolution() / 254.0L);
    }
}

void TBRPrinter::ClosePage() {
    if (!metafile_)
        return;
    metafile_->End();
    canvas_ = nullptr;
    if (destination_ == Preview)
        pageList_.AddPage(metafile_->Save());
    metafile_.reset();
}

void TBRPrinter::StartNewPage() {
    if (status_ != Busy)
        throw EBRError(QStringLiteral("Illegal call to NewPage"));
    // Before the first page there is nothing to close; each later call closes the previous page,
    // and that makes it available.
    if (currentPage_ > 0) {
        ClosePage();
        ReportPagesAvailable(availablePages_ + 1);
    }
    ++pageCount_;
    ++currentPage_;
    pageInk_.Clear();
    // Pages outside FirstPage to LastPage are still drawn and counted, but into a picture that
    // ClosePage drops when the destination is the printer.
    if (destination_ == Printer && InPrintRange(currentPage_))
        StartPrinterPage();
    else
        StartMetafilePage();
}

void TBRPrinter::StartMetafilePage() {
    // The picture is recorded at screen resolution, so the factors switch to the screen for this
    // page.
    SetFactors(ScreenFactor(), ScreenFactor());
    const QSize size(ToDeviceWidth(PaperWidth()), ToDeviceHeight(PaperLength()));
    metafile_ = std::make_unique<print::TPagePicture>(size, ScreenPixelsPerInch());
    canvas_ = metafile_->Begin();
}

// A file that cannot be made is the user's to mend, so its failure says
// which file and why; a queue refusing the job keeps the engine's text.
QPainter* TBRPrinter::BeginPrinterDoc() {
    QPainter* canvas = printer_->BeginDoc();
    if (canvas)
        return canvas;
    if (!printer_->ErrorText().isEmpty())
        throw print::EWriteFailure(printer_->ErrorText());
    throw EBRError(QStringLiteral("The print job could not be started on \"%1\"")
                       .arg(printer_->PrinterName()));
}

void TBRPrinter::StartPrinterPage() {
    // The job opens on the first page in range, so a range starting at 5 starts the job there and
    // feeds no sheets for pages 1 to 4.
    if (sheetsStarted_) {
        printer_->NewPage();
    } else {
        printer_->SetTitle(Title);
        BeginPrinterDoc();
        sheetsStarted_ = true;
    }
    canvas_ = printer_->Canvas();
    // The factors go back to the printer's resolution, since a metafile page before this one may
    // have set them to the screen.
    SetFactors(printer_->Resolution() / 254.0L, printer_->Resolution() / 254.0L);
}

QPainter* TBRPrinter::PageCanvas() {
    // Drawing through this canvas can't be tracked, so the whole page counts as inked and later
    // white fills are no longer skipped.
    if (canvas_)
        pageInk_.MarkAll();
    return canvas_;
}

void TBRPrinter::FillBackground(const QRect& area, const QColor& color) {
    // Only opaque white counts as white. A white fill over ink clears that area in pageInk_
    // through Cover, while any other colour marks it as inked.
    const bool white = color.rgba() == qRgb(255, 255, 255);
    if (!canvas_ || (white && pageInk_.Blank(area)))
        return;
    canvas_->fillRect(area, color);
    if (white)
        pageInk_.Cover(area);
    else
        pageInk_.Mark(area);
}

void TBRPrinter::FinishDocument() {
    if (status_ != Busy)
        return;
    ClosePage();
    canvas_ = nullptr;
    // Only a printer job can fail to end; a preview run counts as written.
    const bool written = destination_ != Printer || printer_->EndDoc();
    // The status is Finished before any throw, so a failed job does not stay Busy.
    status_ = Finished;
    if (!written)
        throw print::EWriteFailure(printer_->ErrorText());
    ReportPagesAvailable(pageCount_);
    // Lets the posted progress events be handled before the preview finishes or AfterPrint runs.
    QCoreApplication::processEvents();
    if (destination_ == Preview)
        pageList_.Finish();
    else if (AfterPrint)
        AfterPrint();
}

void TBRPrinter::AbortDocument() {
    // A printer job is thrown away together with its page picture; a preview closes the current
    // page into the list and keeps what was made.
    if (destination_ == Printer) {
        printer_->Abort();
        metafile_.reset();
        canvas_ = nullptr;
    } else {
        ClosePage();
    }
    status_ = Finished;
}

void TBRPrinter::ShowPreview() {
    if (report_ && report_->OnPreview)
        report_->OnPreview(this);
    else
        standardPreview_ = TBRStandardPreviewInterface().Show(this);
}

void TBRPrinter::NotifyReportPreviewClosed() {
    if (report_)
        report_->PreviewClosed(this);
}

void TBRPrinter::SetShowingPreview(bool value) {
    // Only the change from showing to not showing acts; opening the preview, or setting the same
    // value again, does nothing more.
    const bool closing = showingPreview_ && !value;
    showingPreview_ = value;
    if (!closing)
        return;
    if (status_ == Busy)
        RequestCancel();
    if (AfterPreview)
        AfterPreview();
}

void TBRPrinter::ReportProgress(int percent) {
    // The window shows nothing new for the same percentage.
    const bool changed = percent != progress_;
    progress_ = percent;
    if (changed && ProgressWindow)
        QCoreApplication::postEvent(ProgressWindow,
                                    new TBRPrinterEvent(TBRPrinterEvent::Progress, percent));
}

void TBRPrinter::ReportPagesAvailable(int pages) {
    availablePages_ = pages;
    if (ProgressWindow)
        QCoreApplication::postEvent(ProgressWindow,
                                    new TBRPrinterEvent(TBRPrinterEvent::PagesAvailable, pages));
}

std::optional<print::TPagePicture> TBRPrinter::PageMetafile(int page) {
    // Ready means there are no pages, whatever pageCount_ holds. A page the list can't give yields
    // nothing, but bytes that fail to load raise an error.
    if (status_ == Ready || page < 1 || page > pageCount_)
        return std::nullopt;
    const std::optional<QByteArray> bytes = pageList_.GetPage(page);
    if (!bytes)
        return std::nullopt;
    auto picture = print::TPagePicture::Load(*bytes);
    if (!picture)
        throw EBRError(QStringLiteral("Page %1 of the report cannot be read").arg(page));
    return picture;
}

// The target rectangle for replaying a stored page starts at minus the printable offset. At 600
// pixels per inch with a 50-tenth offset and a width of 2100, left is -118 and right 4843.
QRectF TBRPrinter::StoredPageRect() const {
    const long double x = settings_.XResolution / 254.0L;
    const long double y = settings_.YResolution / 254.0L;
    const long double left = settings_.LeftOffset;
    const long double top = settings_.TopOffset;
    const qreal l = qreal(-RoundEven(left * x));
    const qreal t = qreal(-RoundEven(top * y));
    const qreal r = qreal(RoundEven((PaperWidth() - left) * x));
    const qreal b = qreal(RoundEven((PaperLength() - top) * y));
    return QRectF(QPointF(l, t), QPointF(r, b));
}

void TBRPrinter::ExportThroughReport(TBRExportFilter* filter) {
    if (!report_ || !exportable_)
        throw EBRError(QStringLiteral("Pages loaded from a page file cannot be exported"));
    report_->ExportWithFilter(filter);
}

void TBRPrinter::PrintStoredPages() {
    // A finished run whose pages are not complete is printed again by the report itself, queued to
    // run after this call returns, unless PrintMetaFile asks for the stored pictures.
    if (report_ && !pagesComplete_ && !settings_.PrintMetaFile && status_ == Finished) {
        QMetaObject::invokeMethod(report_, &TCustomBandRep::PrintToPrinter, Qt::QueuedConnection);
        return;
    }
    if (status_ != Finished || !PrintersAvailable() || pageCount_ == 0)
        return;
    // With FirstPage 0 and LastPage 0 a 7-page report prints 1 to 7, while FirstPage 9 prints
    // nothing.
    const int first = qMax(1, FirstPage);
    const int last = LastPage > 0 ? qMin(LastPage, pageCount_) : pageCount_;
    if (first > last)
        return;
    // Any job still open is aborted first; the settings then go to the printer, and the offsets
    // read back feed StoredPageRect.
    printer_->Abort();
    settings_.ApplyToPrinter();
    settings_.ReadFromPrinter();
    printer_->SetTitle(Title);
    QPainter* canvas = BeginPrinterDoc();
    cancelled_ = false;
    TBRProgressForm progress(this);
    progress.show();
    // The progress form is the event target only for this loop; the guard puts the previous window
    // back on every exit, an exception included.
    const QPointer<QObject> previousWindow = ProgressWindow;
    ProgressWindow = &progress;
    const auto restore = qScopeGuard([&] { ProgressWindow = previousWindow; });
    const QRectF target = StoredPageRect();
    for (int page = first; page <= last; ++page) {
        QCoreApplication::processEvents();
        // The share of pages replayed so far: a range of four pages gives 25, 50, 75 and 100.
        ReportProgress(qRound(double(page - first + 1) / (last - first + 1) * 100));
        if (const auto picture = PageMetafile(page))
            picture->Play(*canvas, target);
        if (cancelled_) {
            printer_->Abort();
            return;
        }
        // A new sheet starts only between pages, so no empty sheet follows the last one.
        if (page < last)
            printer_->NewPage();
    }
    if (!printer_->EndDoc())
        throw print::EWriteFailure(printer_->ErrorText());
}

void TBRPrinter::SavePageFile(const QString& fileName) {
    if (status_ == Finished)
        pageList_.CopyToFile(fileName);
}

void TBRPrinter::LoadPageFile(const QString& fileName) {
    if (status_ != Ready)
        Clear();
    pageList_.OpenPageFile(fileName);
    // Loaded pages count as complete, so PrintStoredPages replays them; they can't be exported
    // because no report run made them.
    pagesComplete_ = true;
    pageCount_ = pageList_.PageCount();
    currentPage_ = 0;
    availablePages_ = pageCount_;
    SetFactors(ScreenFactor(), ScreenFactor());
    status_ = Finished;
    exportable_ = false;
    SetPageFileLoaded(true);
    const auto first = PageMetafile(1);
    if (!first)
        return;
    // The page's pixels go back to tenths and then to units of 4 mm, and are compared with each
    // paper size's millimetres divided by four. A page of 2100 by 2970 tenths gives 52 by 74, the
    // same as 210 by 297 in portrait.
    const int width4 = int(first->Size().width() / xFactor_ / 40);
    const int length4 = int(first->Size().height() / yFactor_ / 40);
    for (int code = 1; code <= kLastGuessedPaper; ++code) {
        const TBRPaperSize size = TBRPaperSize(code);
        const TBRPaperDimensions paper = *PaperDimensions(size);
        const int paperWidth4 = int(paper.Width / 4);
        const int paperLength4 = int(paper.Length / 4);
        // Both orientations are tried for every size, and a later match overrides an earlier one;
        // a size the printer does not offer is skipped, with orientation left as it was.
        if (width4 == paperWidth4 && length4 == paperLength4 && TrySetPaperSize(size))
            TrySetOrientation(TBRPrinterOrientation::poPortrait);
        if (length4 == paperWidth4 && width4 == paperLength4 && TrySetPaperSize(size))
            TrySetOrientation(TBRPrinterOrientation::poLandscape);
    }
}

void TBRPrinter::SelectPrinter(int index) {
    // The printer can't be changed while the standard printer is in use.
    if (!PrintersAvailable() || settings_.UseStandardPrinter)
        return;
    printer_->SetPrinterIndex(index);
    settings_.ReadFromPrinter();
}

void TBRPrinter::Clear() {
    // Cancelling first lets a running report see the flag; after that the page list loses its
    // stream and pages, and status returns to Ready.
    if (status_ == Busy)
        RequestCancel();
    if (printer_->Printing())
        printer_->Abort();
    metafile_.reset();
    canvas_ = nullptr;
    pageList_.SetStream(nullptr);
    pageList_.Reset();
    pageCount_ = 0;
    status_ = Ready;
}

} // namespace kx
