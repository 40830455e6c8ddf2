// The run of a report: its data set walked record by record, bands printed
// at a cursor in tenths of a millimetre, pages and columns started as the
// bands need room.

#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brband.h"
#include "bandreport/engine/brcontroller.h"
#include "bandreport/engine/brprintable.h"
#include "bandreport/engine/brprintdialog.h"
#include "bandreport/engine/brprinter.h"
#include "bandreport/engine/brprogressform.h"
#include "bandreport/pages/brerror.h"
#include "bandreport/pages/brexportfilter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScopeGuard>

namespace kx {

namespace {

// Design pixels per tenth of a millimetre.
constexpr long double kDesignPixelsPerTenth = 0.37795L;

// Two values match only when their kinds match and then their payloads match. Floats compare with
// ==, so a NaN never equals itself and breaks its group on every record.
bool SameValue(const TBREvValue& a, const TBREvValue& b) {
    if (a.Kind != b.Kind)
        return false;
    switch (a.Kind) {
    case TBREvKind::Integer:
        return a.IntegerValue == b.IntegerValue;
    case TBREvKind::Float:
        return a.FloatValue == b.FloatValue;
    case TBREvKind::String:
        return a.StringValue == b.StringValue;
    case TBREvKind::Boolean:
        return a.BooleanValue == b.BooleanValue;
    case TBREvKind::Error:
        break;
    }
    // Two Error values, or values of any kind not listed above, count as equal. A run of records
    // whose group expression fails therefore causes no group break.
    return true;
}

// Handling pending events costs more than printing a record: a preview
// and a cancel button stay as responsive when it happens every few
// milliseconds rather than for every record.
void HandlePendingEvents(QElapsedTimer& since) {
    // Events are pumped at most once per 5 ms. On the first call the timer is not yet valid, so
    // events are handled at once and the timer starts.
    constexpr qint64 kInterval = 5;
    if (since.isValid() && since.elapsed() < kInterval)
        return;
    QCoreApplication::processEvents();
    since.start();
}

// These four types go straight to EnsureRoom in PrintContents. Their ForceNewPage and
// ForceNewColumn settings are never consulted.
bool IsPageBand(TBRBandType type) {
    return type == TBRBandType::rbTitle || type == TBRBandType::rbPageHeader ||
           type == TBRBandType::rbPageFooter || type == TBRBandType::rbOverlay;
}

} // namespace

// Returns the earliest band of the type in Bands() order, or null when there is none. OutputBand
// accepts null and prints nothing, so callers need not check.
TBRCustomBand* TCustomBandRep::FirstBand(TBRBandType type) const {
    for (TBRCustomBand* band : Bands())
        if (band->BandType() == type)
            return band;
    return nullptr;
}

// Collects the direct printable children of every band, followed by those placed on the report
// itself. The report's own printables are the ones PrintPageOverlay draws.
QList<TBRPrintable*> TCustomBandRep::Printables() const {
    QList<TBRPrintable*> printables;
    for (TBRCustomBand* band : Bands())
        printables += band->findChildren<TBRPrintable*>(Qt::FindDirectChildrenOnly);
    printables += findChildren<TBRPrintable*>(Qt::FindDirectChildrenOnly);
    return printables;
}

// Does nothing during a run, so the printer a run draws on is never swapped under it. The new
// printer is parented to the report, so Qt deletes it with the report. It keeps the old printer's
// progress window and forwards its AfterPrint and AfterPreview callbacks to the report's handlers.
void TCustomBandRep::CreatePrinterIfIdle() {
    if (Running)
        return;
    auto* printer = new TBRPrinter(this);
    printer->setParent(this);
    if (ActivePrinter)
        printer->ProgressWindow = ActivePrinter->ProgressWindow;
    printer->AfterPrint = [this] {
        if (AfterPrint)
            AfterPrint(this);
    };
    printer->AfterPreview = [this] {
        if (AfterPreview)
            AfterPreview(this);
    };
    ActivePrinter = printer;
}

void TCustomBandRep::FreeActivePrinter() {
    delete ActivePrinter;
    ActivePrinter = nullptr;
}

// Builds every page into a preview printer without showing it. Pages are marked complete only if
// an active printer still exists after the run.
void TCustomBandRep::PreparePages() {
    if (Running)
        return;
    CreatePrinterIfIdle();
    ActivePrinter->SelectDestination(TBRPrinter::Preview);
    ActivePrinter->Title = ReportTitle;
    GenerateReport();
    if (ActivePrinter)
        ActivePrinter->MarkPagesComplete();
}

// Pending events are handled first so that earlier requests settle before the Running check. The
// printer is held through a QPointer, which turns null if PreviewClosed's deleteLater destroys it
// while events are pumped.
void TCustomBandRep::ShowPreviewAndWait() {
    QCoreApplication::processEvents();
    if (Running)
        return;
    CreatePrinterIfIdle();
    const QPointer<TBRPrinter> printer = ActivePrinter;
    printer->SelectDestination(TBRPrinter::Preview);
    printer->Title = ReportTitle;
    CopySettingsToPrinter();
    // The preview is shown before generation starts, so pages appear in it while they are
    // produced.
    printer->ShowPreview();
    GenerateReport();
    if (printer)
        printer->MarkPagesComplete();
    if (RunCancelled) {
        FreeActivePrinter();
        return;
    }
    // Blocks in a nested event loop until one of three things happens: the preview is closed
    // (PreviewClosed clears ActivePrinter), another printer replaces it, or the application shuts
    // down.
    while (ActivePrinter && ActivePrinter == printer && printer->ShowingPreview() &&
           !QCoreApplication::closingDown())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Closing the preview mid-run only cancels the run, and the printer stays alive until the run
// unwinds. Once idle, only the current active printer is detached. It is deleted through the event
// loop rather than immediately.
void TCustomBandRep::PreviewClosed(TBRPrinter* printer) {
    if (Running) {
        CancelRun();
        return;
    }
    if (!printer || printer != ActivePrinter)
        return;
    ActivePrinter = nullptr;
    printer->SetShowingPreview(false);
    printer->deleteLater();
}

// Uses a temporary printer owned by the unique_ptr, so the preview printer in ActivePrinter is
// left intact. The guard puts it back even if GenerateReport throws. The function returns silently
// when no printers exist.
void TCustomBandRep::PrintToPrinter() {
    if (Running)
        return;
    TBRPrinter* kept = ActivePrinter;
    auto printer = std::make_unique<TBRPrinter>(this);
    if (!printer->PrintersAvailable())
        return;
    printer->SelectDestination(TBRPrinter::Printer);
    printer->Title = ReportTitle;
    printer->AfterPrint = [this] {
        if (AfterPrint)
            AfterPrint(this);
    };
    // The progress form lives on the stack and is destroyed before the printer that points to it.
    // The guard restoring ActivePrinter runs first of all.
    TBRProgressForm progress(printer.get());
    if (ShowProgress)
        progress.show();
    printer->ProgressWindow = &progress;
    ActivePrinter = printer.get();
    const auto restore = qScopeGuard([&] { ActivePrinter = kept; });
    GenerateReport();
}

// filter must not be null, because it is written to before anything else. With DrawOnCanvas false,
// bands go only to the filter. GenerateReport then aborts the printer's document instead of
// finishing it.
void TCustomBandRep::ExportWithFilter(TBRExportFilter* filter) {
    if (Running)
        throw EBRError(QStringLiteral("The report cannot be exported while it is running"));
    TBRPrinter* kept = ActivePrinter;
    TBRPrinter printer(this);
    printer.Title = ReportTitle;
    filter->Report = this;
    ExportFilter = filter;
    DrawOnCanvas = false;
    ActivePrinter = &printer;
    // Runs on success or exception and restores the report to canvas drawing with its previous
    // printer.
    const auto restore = qScopeGuard([&] {
        ExportFilter = nullptr;
        DrawOnCanvas = true;
        ActivePrinter = kept;
    });
    GenerateReport();
}

// Before any finished run the page range offered is 0 to 9999. After a finished run it is narrowed
// to 1..PageCount with all pages preselected.
void TCustomBandRep::RunPrinterSetupDialog() {
    TBRPrintDialog dialog;
    print::TPrinter& printer = *dialog.Printer;
    printer.SetPrinterIndex(PrinterSettings.PrinterIndex);
    dialog.MinPage = 0;
    dialog.MaxPage = 9999;
    if (ActivePrinter && ActivePrinter->Status() == TBRPrinter::Finished) {
        dialog.MinPage = 1;
        dialog.MaxPage = ActivePrinter->PageCount();
        dialog.ToPage = ActivePrinter->PageCount();
        dialog.FromPage = 1;
    }
    dialog.Options = poPageNums | poWarning;
    printer.SetOrientation(page_.Orientation() == TBRPrinterOrientation::poLandscape
                               ? print::kLandscape
                               : print::kPortrait);
    dialog.SetCopyCount(PrinterSettings.Copies);
    // Named first, so that the print dialog shows the file it will write.
    printer.SetTitle(ReportTitle);
    // Tag reports the outcome to the caller: 1 when the dialog is cancelled, 0 after its settings
    // are taken.
    if (!dialog.RunDialog()) {
        Tag = 1;
        return;
    }
    PrinterSettings.Copies = dialog.Copies();
    PrinterSettings.PrinterIndex = printer.PrinterIndex();
    const auto orientation = dialog.Orientation == print::kLandscape
                                 ? TBRPrinterOrientation::poLandscape
                                 : TBRPrinterOrientation::poPortrait;
    page_.SetOrientation(orientation);
    DialogSettings.CustomBinCode = dialog.OutputBin;
    DialogSettings.ExtendedDuplex = dialog.DuplexCode;
    DialogSettings.PrintQuality = dialog.PrintQuality;
    DialogSettings.Collate = dialog.Collate;
    DialogSettings.ColorOption = dialog.ColorOption;
    DialogSettings.Copies = dialog.Copies();
    DialogSettings.Orientation = orientation;
    DialogSettings.FirstPage = dialog.FromPage;
    DialogSettings.LastPage = dialog.ToPage;
    DialogSettings.OutputBin = PrinterSettings.OutputBin;
    DialogSettings.CustomPaperCode = dialog.PaperSize;
    DialogSettings.PrinterIndex = PrinterSettings.PrinterIndex;
    DialogSettings.Duplex = dialog.Duplex;
    // Only an explicit page-number range is kept. For example, pages 2 to 5 store FirstPage 2 and
    // LastPage 5, while any other range stores 0 for both. DialogSettings keeps FromPage/ToPage
    // either way.
    const bool pages = dialog.PrintRange == prPageNums;
    PrinterSettings.FirstPage = pages ? dialog.FromPage : 0;
    PrinterSettings.LastPage = pages ? dialog.ToPage : 0;
    Tag = 0;
}

// Only raises flags. The run stops when RunDetailLoop next checks the printer's Cancelled state or
// RunCancelled, so some bands may still print.
void TCustomBandRep::CancelRun() {
    if (!Running)
        return;
    RunCancelled = true;
    if (ActivePrinter)
        ActivePrinter->RequestCancel();
}

// ActivePrinter must already exist, since it is dereferenced without a check.
void TCustomBandRep::CopySettingsToPrinter() {
    TBRPrinter& printer = *ActivePrinter;
    const TBandRepPrinterSettings& settings = PrinterSettings;
    printer.SelectPrinter(settings.PrinterIndex);
    printer.TrySetPaperSize(page_.PaperSize());
    // Custom paper sizes are stored in portrait terms, so width and length swap in landscape. For
    // example, a landscape page 2970 wide and 2100 long sets paper width 2100 and length 2970.
    if (printer.PaperSizeSetting() == TBRPaperSize::Custom) {
        const bool landscape = page_.Orientation() == TBRPrinterOrientation::poLandscape;
        const long double width = page_.NativeDimension(TBRPage::WidthIndex);
        const long double length = page_.NativeDimension(TBRPage::LengthIndex);
        printer.SetPaperWidthSetting(int(RoundEven(landscape ? length : width)));
        printer.SetPaperLengthSetting(int(RoundEven(landscape ? width : length)));
    }
    printer.TrySetOrientation(page_.Orientation());
    printer.TrySetCopies(settings.Copies);
    printer.TrySetOutputBin(settings.OutputBin);
    printer.FirstPage = settings.FirstPage;
    printer.LastPage = settings.LastPage;
    printer.TrySetDuplex(settings.Duplex);
    TPrinterSettings& target = printer.Settings();
    target.PrintMetaFile = settings.PrintMetaFile;
    target.UseCustomBinCode = settings.UseCustomBinCode;
    target.CustomBinCode = settings.CustomBinCode;
    target.UseCustomPaperCode = settings.UseCustomPaperCode;
    target.CustomPaperCode = settings.CustomPaperCode;
    target.PrintQuality = settings.PrintQuality;
    target.Collate = settings.Collate;
    target.ColorOption = settings.ColorOption;
    target.ExtendedDuplex = settings.ExtendedDuplex;
}

// Names that the function environment does not define are ignored silently.
void TCustomBandRep::SetReportConstant(const QString& name, int value) {
    if (TBREvElement* element = functions_.FindConstantElement(name))
        TBREvEnvironment::StoreIntegerConstant(element, value);
}

void TCustomBandRep::GenerateReport() {
    if (Running)
        return;
    if (!ActivePrinter)
        CreatePrinterIfIdle();
    // If a pair of margins leaves a negative printable extent, both margins are zeroed in native
    // units. For example, width 2100 with margins 1200 and 1000 gives 2100 - 2200 < 0, so both
    // become 0. The report's units are restored afterwards.
    const auto keepMargins = [this](int first, int second, int extent) {
        if (page_.NativeDimension(extent) - page_.NativeDimension(first) -
                page_.NativeDimension(second) <
            0) {
            page_.SetUnits(TBRUnit::Native);
            page_.SetDimension(first, 0);
            page_.SetDimension(second, 0);
        }
    };
    const TBRUnit units = Units();
    keepMargins(TBRPage::LeftMarginIndex, TBRPage::RightMarginIndex, TBRPage::WidthIndex);
    keepMargins(TBRPage::TopMarginIndex, TBRPage::BottomMarginIndex, TBRPage::LengthIndex);
    SetUnits(units);

    // Per-run state is reset here so that a run after a cancelled or failed one starts clean.
    Running = true;
    RunCancelled = false;
    LoopFinished = false;
    SkipNextForcedPage = false;
    ForcedColumnArmed = false;
    BrokenByDetail = false;
    RunDatasets.clear();
    // However the run ends, the report is idle again and the document is
    // finished or thrown away.
    const auto end = qScopeGuard([this] {
        RunDatasets.clear();
        Running = false;
    });
    // A BeforePrint handler can veto the run by clearing printReport. The guard above still resets
    // Running.
    bool printReport = true;
    if (BeforePrint)
        BeforePrint(this, printReport);
    if (!printReport)
        return;
    // A run that fails part-way throws its document away; a finished one
    // is closed outside the guard, since closing it can fail in turn.
    bool generated = false;
    // Declared after the end guard, so on an exception the document is aborted while Running is
    // still true. Only then is the report marked idle.
    const auto abandon = qScopeGuard([&] {
        if (ActivePrinter && !generated)
            ActivePrinter->AbortDocument();
    });
    Generate();
    generated = true;
    if (!ActivePrinter)
        return;
    // A cancelled run or an export throws the printer's document away. Only a completed canvas run
    // is finished.
    if (RunCancelled || !DrawOnCanvas)
        ActivePrinter->AbortDocument();
    else
        ActivePrinter->FinishDocument();
}

// The whole run works in native units, tenths of a millimetre, and the guard restores the user's
// units however it ends.
void TCustomBandRep::Generate() {
    const TBRUnit units = Units();
    SetUnits(TBRUnit::Native);
    const auto restoreUnits = qScopeGuard([&] { SetUnits(units); });
    CopySettingsToPrinter();
    ActivePrinter->Title = ReportTitle;
    ActivePrinter->SetCompression(Options & Compression);
    ActivePrinter->StartDocument();
    CursorY = -1;
    CurrentPage = 0;
    // CurrentColumn starts at the last column. The first StartNextColumn, reached from EnsureRoom
    // while CurrentPage is 0, therefore wraps to column 1 and starts page 1.
    CurrentColumn = page_.Columns();
    if (ExportFilter && !ExportFilter->Active())
        ExportFilter->Start(RoundEven(page_.Width()), RoundEven(page_.Length()), font_);
    // The footer height must be known before any band prints, because SpaceLeft and FinishPage
    // both subtract it.
    MeasurePageFooters();
    CursorX = RoundEven(page_.LeftMargin());
    controller_->CollectChildren();
    // Only active data sets are gathered: the main controller's and those of its direct preceding
    // and following controllers, in following-then-preceding order. The compiled expressions
    // resolve data fields against this list.
    if (controller_->DataSet() && controller_->DataSet()->Active())
        RunDatasets.append(controller_->DataSet());
    for (const QPointer<TBRController>& sub : controller_->Following() + controller_->Preceding())
        if (sub && sub->DataSet() && sub->DataSet()->Active())
            RunDatasets.append(sub->DataSet());

    TBREvEnvironment& global = GlobalReportEnvironment();
    global.CompileAll();
    functions_.AssignDatasets(&RunDatasets);
    functions_.CompileAll();
    if (TBREvElement* title = functions_.FindConstantElement(QStringLiteral("REPORTTITLE")))
        TBREvEnvironment::StoreStringConstant(title, ReportTitle);
    // Undoes the preparation below in reverse order, even if the loop throws.
    const auto release = qScopeGuard([&] {
        for (TBRPrintable* printable : Printables())
            printable->EndPrintMode();
        controller_->Unprepare();
        functions_.ReleaseAll();
        functions_.AssignDatasets(nullptr);
        global.ReleaseAll();
    });
    controller_->Prepare();
    for (TBRPrintable* printable : Printables())
        printable->BeginPrintMode();
    RunController();
    CursorX = RoundEven(page_.LeftMargin());
    // Set before the last FinishPage so that the final page footer prints only with
    // LastPageFooter. A cancelled run skips the final page finish entirely.
    LoopFinished = true;
    if (!RunCancelled)
        FinishPage();
    if (ExportFilter)
        ExportFilter->Finish();
}

// Bands are bound to the controller before its loop runs.
void TCustomBandRep::RunController() {
    BindBandsToController();
    controller_->RunDetailLoop();
}

// Adds up each enabled page footer and every child band chained under it. For example, a 100-tenth
// footer with a 50-tenth child reserves 150. Children are counted whether or not they are enabled.
void TCustomBandRep::MeasurePageFooters() {
    FooterReserve = 0;
    for (TBRCustomBand* band : Bands())
        if (band->BandType() == TBRBandType::rbPageFooter && band->Enabled)
            for (TBRCustomBand* part = band; part; part = part->FindChildBand())
                FooterReserve += part->Size().NativeHeight();
}

void TCustomBandRep::StartNextColumn() {
    // On the last column, the next column is the first column of a new page.
    if (CurrentColumn >= page_.Columns()) {
        CurrentColumn = 1;
        CursorX = RoundEven(page_.LeftMargin());
        StartNextPage();
    } else {
        const TBRCustomBand* detail = controller_->DetailBand();
        const long double space = RoundEven(page_.ColumnSpace());
        // Columns are as wide as the detail band. Without one, the printable width is split evenly
        // after the gaps. For example, width 2100, margins 100 and 100, space 50 and 3 columns
        // give (1900 - 100) / 3 = 600, using integer division.
        const long double width =
            detail
                ? RoundEven(detail->Size().NativeWidth())
                : static_cast<long double>(
                      (int(RoundEven(page_.Width() - (page_.LeftMargin() + page_.RightMargin()))) -
                       int(space) * (page_.Columns() - 1)) /
                      page_.Columns());
        CursorX += space + width;
        CursorY = ColumnTop;
        ++CurrentColumn;
    }
    SetReportConstant(QStringLiteral("COLUMNNUMBER"), CurrentColumn);
    // RunDetailLoop prints the column header itself on the first column of page 1, so it is not
    // repeated here.
    if (CurrentColumn == 1 && CurrentPage == 1)
        return;
    OutputBand(FirstBand(TBRBandType::rbColumnHeader));
    controller_->ReprintGroupHeaders();
}

void TCustomBandRep::StartNextPage() {
    FinishPage();
    if (ExportFilter)
        ExportFilter->NewPage();
    ++CurrentPage;
    SetReportConstant(QStringLiteral("PAGENUMBER"), CurrentPage);
    // During an export without canvas drawing, only the first page is started on the printer.
    if (DrawOnCanvas || CurrentPage == 1)
        ActivePrinter->StartNewPage();
    CursorY = RoundEven(page_.TopMargin());
    if (OnStartPage)
        OnStartPage(this);
    // The page header is left off page 1 unless the FirstPageHeader option is set.
    if (CurrentPage > 1 || (Options & FirstPageHeader))
        OutputBand(FirstBand(TBRBandType::rbPageHeader));
    // Later columns restart at ColumnTop, just below the page header. On page 1 they also start
    // below the title band's height.
    ColumnTop = CursorY;
    if (CurrentPage == 1)
        if (const TBRCustomBand* title = FirstBand(TBRBandType::rbTitle))
            ColumnTop += RoundEven(title->Size().NativeHeight());
}

// Does nothing for page 0, so calling it before the first page or after an empty run prints no
// footer.
void TCustomBandRep::FinishPage() {
    if (CurrentPage > 0) {
        // The footer goes at the bottom of the printable area, not at the cursor. For example,
        // length 2970, bottom margin 100 and reserve 150 put it at 2720.
        CursorY = RoundEven(page_.Length() - page_.BottomMargin() - FooterReserve);
        CursorX = RoundEven(page_.LeftMargin());
        if (!LoopFinished || (Options & LastPageFooter))
            OutputBand(FirstBand(TBRBandType::rbPageFooter));
        PrintPageOverlay();
        if (OnEndPage)
            OnEndPage(this);
    }
    if (ExportFilter && CurrentPage > 0)
        ExportFilter->EndPage();
}

// Report-level printables are printed after the footer so they overlay the page. The frame is then
// drawn around the margin rectangle.
void TCustomBandRep::PrintPageOverlay() {
    for (TBRPrintable* printable : findChildren<TBRPrintable*>(Qt::FindDirectChildrenOnly))
        if (printable->Enabled)
            printable->PrintAt(0, 0);
    if (!frame_.AnySideDrawn())
        return;
    TBRPrinter& printer = *ActivePrinter;
    const QPoint topLeft(printer.ToDeviceX(page_.LeftMargin()),
                         printer.ToDeviceY(page_.TopMargin()));
    const QPoint bottomRight(printer.ToDeviceX(page_.Width() - page_.RightMargin()),
                             printer.ToDeviceY(page_.Length() - page_.BottomMargin()));
    const QRect rect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    if (QPainter* canvas = DrawOnCanvas ? printer.DrawingCanvas() : nullptr) {
        frame_.PaintFrame(*canvas, rect, printer.PixelsPerTenthY(), printer.PixelsPerTenthX());
        printer.PageInk().Mark(rect);
    }
    if (ExportFilter)
        ExportFrame(*ExportFilter, frame_, rect, printer.PixelsPerTenthY(),
                    printer.PixelsPerTenthX());
}

void TCustomBandRep::ForcedNewPage() {
    if (!Running)
        return;
    // Consumed once. RunDetailLoop sets it after printing a header or column header, so the first
    // forced page after them does not leave them alone on a page.
    if (SkipNextForcedPage) {
        SkipNextForcedPage = false;
        return;
    }
    // Advances column by column until the wrap to column 1, which starts a new page. For example,
    // on column 2 of 3 this moves to column 3 and then to column 1 of the next page.
    do
        StartNextColumn();
    while (CurrentColumn != 1);
}

void TCustomBandRep::ForcedNewColumn() {
    if (!Running)
        return;
    // A forced column on column 1 is skipped the first time and only arms the flag. The flag stays
    // armed for the rest of the run, so every later request moves on.
    if (ForcedColumnArmed || CurrentColumn > 1)
        StartNextColumn();
    else
        ForcedColumnArmed = true;
}

void TCustomBandRep::OutputBand(TBRCustomBand* band) {
    if (!band)
        return;
    // A bottom-aligned band jumps down so that it ends just above the bottom margin and footer
    // reserve, but only if it fits from the current cursor.
    if (band->AlignToBottom) {
        // Without LastPageFooter no footer follows the summary on the last page, so the summary
        // may use the footer's space.
        if (band->BandType() == TBRBandType::rbSummary && !(Options & LastPageFooter))
            FooterReserve = 0;
        const long double paper = ActivePrinter->PaperLength();
        // For example, paper 2970, band 200, bottom margin 100 and reserve 150 need 450. Any
        // cursor at or above 2520 moves to 2970 - 200 - 250 = 2520.
        const long double needed =
            RoundEven(band->Size().NativeHeight() + page_.BottomMargin() + FooterReserve);
        if (paper - CursorY >= needed)
            CursorY = RoundEven(paper) - RoundEven(band->Size().NativeHeight()) -
                      RoundEven(page_.BottomMargin() + FooterReserve);
    }
    band->PrintContents();
}

// Resetting the count makes the new minimum apply from the next detail row.
void TBandRep::SetMinDetailRows(int count) {
    Controller().MinDetailRows = count;
    Controller().DetailRowCount = 0;
}

bool TBRGroup::EvaluateBreak() {
    Broken = false;
    const TBREvValue value = evaluator_.ComputeResult();
    // A group with no stored value always breaks. This is how every group header prints before the
    // first record.
    if (!HasValue || !SameValue(Value, value)) {
        Value = value;
        HasValue = true;
        Broken = true;
    }
    return Broken;
}

void TBRGroup::PrintHeader() {
    if (TCustomBandRep* report = ParentReport()) {
        report->OutputBand(this);
        // Records the page so that CheckReprint can tell when the header has moved to a newer
        // page.
        PrintedOnPage = report->CurrentPage;
    }
    HeaderPrinted = true;
}

void TBRGroup::PrintFooter() {
    if (footerBand_ && ParentReport())
        ParentReport()->OutputBand(footerBand_);
    HeaderPrinted = false;
}

// Breaks at most once per page, and only for a ReprintOnNewPage group whose header is printed and
// whose footer has not yet closed it.
bool TBRGroup::CheckReprint() {
    const int page = ParentReport() ? ParentReport()->CurrentPage : 0;
    Broken = ReprintOnNewPage && HeaderPrinted && PrintedOnPage != page;
    if (Broken)
        PrintedOnPage = page;
    return Broken;
}

void TBRController::Prepare() {
    NotifyExprs.clear();
    for (const QPointer<TBRGroup>& group : groups_) {
        if (!group)
            continue;
        if (report_) {
            group->Evaluator().AssignDatasets(&report_->RunDatasets);
            group->Evaluator().SetEnvironment(&report_->Functions());
        }
        group->Evaluator().Compile(group->Expression);
        group->HasValue = false;
        // Page 1 is recorded as already printed, so no header is reprinted on the first page.
        group->PrintedOnPage = 1;
    }
    for (const QPointer<TBRController>& sub : preceding_ + following_)
        if (sub)
            sub->Prepare();
}

void TBRController::Unprepare() {
    for (const QPointer<TBRGroup>& group : groups_)
        if (group) {
            group->Evaluator().DropCompiled();
            group->Evaluator().AssignDatasets(nullptr);
        }
    for (const QPointer<TBRController>& sub : preceding_ + following_)
        if (sub)
            sub->Unprepare();
}

void TBRController::NotifyExpressions() {
    for (const QPointer<TBRExpr>& expression : NotifyExprs)
        if (expression)
            expression->ParentNotify(this, 0);
}

// Prints the header, detail and footer bands once with no data, running the sub-controllers in the
// usual order between them.
void TBRController::PrintWhenEmpty() {
    if (!report_)
        return;
    report_->OutputBand(header_);
    RunSubControllers(preceding_);
    report_->OutputBand(detail_);
    RunSubControllers(following_);
    report_->OutputBand(footer_);
}

void TBRController::RunSubControllers(const QList<QPointer<TBRController>>& controllers) {
    for (const QPointer<TBRController>& controller : controllers)
        if (controller)
            controller->RunDetailLoop();
}

// Groups are checked from outermost to innermost. The first one that breaks forces every inner
// group to break as well and take its new value. For example, with groups country then city, a new
// country breaks city even if the city name repeats.
bool TBRController::TestGroupBreaks() {
    for (qsizetype index = 0; index < groups_.size(); ++index) {
        if (!groups_.at(index) || !groups_.at(index)->EvaluateBreak())
            continue;
        for (qsizetype later = index + 1; later < groups_.size(); ++later)
            if (TBRGroup* group = groups_.at(later)) {
                group->Value = group->Evaluator().ComputeResult();
                group->HasValue = true;
                group->Broken = true;
            }
        return true;
    }
    return false;
}

// Headers print from the outermost to the innermost group.
void TBRController::PrintBrokenGroupHeaders() {
    for (const QPointer<TBRGroup>& group : groups_)
        if (group && group->Broken)
            group->PrintHeader();
}

// Footers print in reverse, innermost first, so each inner group closes inside its outer group.
void TBRController::PrintBrokenGroupFooters() {
    for (auto group = groups_.crbegin(); group != groups_.crend(); ++group)
        if (*group && (*group)->Broken)
            (*group)->PrintFooter();
}

// After the loop, groups that broke on the last step already had their footers printed, and the
// others still need theirs. For example, if only the inner group B broke last, inverting leaves
// only the outer group A to close.
void TBRController::InvertGroupBreaks() {
    for (const QPointer<TBRGroup>& group : groups_)
        if (group)
            group->Broken = !group->Broken;
}

// If any group is already broken, the loop will print its headers before the next detail, so
// nothing is reprinted here.
void TBRController::ReprintGroupHeaders() {
    for (const QPointer<TBRGroup>& group : groups_)
        if (group && group->Broken)
            return;
    for (const QPointer<TBRController>& sub : preceding_)
        if (sub)
            sub->ReprintGroupHeaders();
    // The first group due for a reprint drags every inner group with it, and all of their headers
    // print once.
    for (qsizetype index = 0; index < groups_.size(); ++index) {
        if (!groups_.at(index) || !groups_.at(index)->CheckReprint())
            continue;
        for (qsizetype later = index + 1; later < groups_.size(); ++later)
            if (TBRGroup* group = groups_.at(later)) {
                group->Value = group->Evaluator().ComputeResult();
                group->HasValue = true;
                group->Broken = true;
            }
        PrintBrokenGroupHeaders();
        break;
    }
    for (const QPointer<TBRController>& sub : following_)
        if (sub)
            sub->ReprintGroupHeaders();
}

void TBRController::RunDetailLoop() {
    // Clearing the stored values makes every group break on the first record each time this loop
    // runs, for example once per master record in a sub-controller.
    for (const QPointer<TBRGroup>& group : groups_)
        if (group)
            group->HasValue = false;
    const bool open = dataSet_ && dataSet_->Active();
    // With neither an open data set nor an OnNeedData callback there are no records. The empty
    // output prints only if PrintIfEmpty is set.
    if ((!open && !OnNeedData) || !report_) {
        if (PrintIfEmpty)
            PrintWhenEmpty();
        return;
    }
    const bool ownsReport = owner_ == report_;
    // The callback receives the report for a controller the report owns. Otherwise it receives the
    // owner.
    QObject* sender = ownsReport ? static_cast<QObject*>(report_) : owner_.data();
    bool moreData = true;
    ProgressTotal = 0;
    if (open) {
        dataSet_->First();
        moreData = !dataSet_->Eof();
        // A progress total is known only for the report's own controller on a TBandRep.
        if (auto* bandRep = qobject_cast<TBandRep*>(report_); bandRep && ownsReport)
            ProgressTotal = bandRep->DataSetRecordCount();
        if (!moreData && PrintIfEmpty)
            PrintWhenEmpty();
    } else {
        OnNeedData(sender, moreData);
    }
    RecordsDone = 0;
    if (detail_)
        detail_->SetController(this);
    // An empty data set returns here, after any empty output.
    if (!moreData)
        return;
    QCoreApplication::processEvents();
    if (report_->RunCancelled)
        return;
    report_->OutputBand(header_);
    if (ownsReport && header_)
        report_->SkipNextForcedPage = true;
    // The column header is printed here only on the first page, since StartNextColumn prints it on
    // later columns. Only the first column-header band is used, and only if it is enabled.
    if (ownsReport && report_->CurrentPage < 2)
        for (TBRCustomBand* band : report_->Bands())
            if (band->BandType() == TBRBandType::rbColumnHeader) {
                if (band->Enabled) {
                    report_->OutputBand(band);
                    report_->SkipNextForcedPage = true;
                }
                break;
            }
    // Every group breaks at this point, because their values were just cleared.
    TestGroupBreaks();
    bool dataEnded = false;
    QElapsedTimer sinceEvents;
    while (moreData) {
        HandlePendingEvents(sinceEvents);
        if (report_->ActivePrinter && report_->ActivePrinter->Cancelled())
            break;
        // A filler row that does not fit ends the fill rather than starting
        // a page that would only be filled again.
        if (dataEnded && detail_ &&
            report_->SpaceLeft() < RoundEven(detail_->HeightWithLinks(true)))
            break;
        ++RecordsDone;
        PrintBrokenGroupHeaders();
        RunSubControllers(preceding_);
        report_->OutputBand(detail_);
        ++DetailRowCount;
        RunSubControllers(following_);
        if (open) {
            dataSet_->Next();
            moreData = !dataSet_->Eof();
            dataEnded = !moreData;
            // Filler rows keep the loop going after the data ends until MinDetailRows rows exist.
            // With IsSummany set, it stops one row short. For example, with a minimum of 5, 5 rows
            // print, or 4 with IsSummany.
            if (MinDetailRows > 0 && DetailRowCount < MinDetailRows)
                moreData = !(DetailRowCount + 1 >= MinDetailRows && IsSummany && dataSet_->Eof());
        } else {
            moreData = false;
            OnNeedData(sender, moreData);
        }
        // The data set is stepped back so that footer expressions see the last record of the
        // closing group, then forward again. Without an open data set no footers print here.
        if (TestGroupBreaks() && open) {
            dataSet_->Prior();
            PrintBrokenGroupFooters();
            dataSet_->Next();
        }
        // For example, 50 records done of 200 reports 25, using integer division and capped at
        // 100.
        if (ProgressTotal > 0 && report_->ActivePrinter)
            report_->ActivePrinter->ReportProgress(qMin(100, RecordsDone * 100 / ProgressTotal));
    }
    InvertGroupBreaks();
    PrintBrokenGroupFooters();
    if (footer_) {
        // The footer starts a page if nothing else has, and moves to a new column when it is
        // taller than the space left.
        if (report_->CurrentPage == 0)
            report_->StartNextPage();
        if (footer_->Size().NativeHeight() > report_->SpaceLeft())
            report_->StartNextColumn();
        report_->OutputBand(footer_);
    }
}

// Finds the enabled TBRDBText child reaching lowest once it is sized to its text, converting
// design pixels to tenths. That text's original gap to the band's bottom is added back, so the
// padding is kept.
long double TBRCustomBand::ComputeContentHeight() const {
    long double largest = size_.NativeHeight();
    long double gap = 0;
    for (TBRPrintable* printable : findChildren<TBRPrintable*>(Qt::FindDirectChildrenOnly)) {
        auto* text = qobject_cast<TBRDBText*>(printable);
        if (!text || !text->Enabled)
            continue;
        const long double bottom =
            (text->Bounds().top() + text->NeededHeight()) / kDesignPixelsPerTenth;
        // For example, a 100-tenth band with text at top 10 px needing 60 px reaches 70 / 0.37795
        // ≈ 185.2. If the band is 40 px high and the text 20 px, the gap of 11 px adds ≈ 29.1.
        if (bottom > largest) {
            largest = bottom;
            gap = (bounds_.height() + 1 - text->Bounds().top() - text->Bounds().height()) /
                  kDesignPixelsPerTenth;
        }
    }
    return largest + qMax(0.0L, gap);
}

void TBRCustomBand::EnsureRoom() {
    TCustomBandRep* report = report_;
    const long double height = RoundEven(HeightWithLinks(true));
    const TBRPage& page = report->Page();
    const bool taller = height > page.NativeDimension(TBRPage::LengthIndex) -
                                     (page.NativeDimension(TBRPage::TopMarginIndex) +
                                      page.NativeDimension(TBRPage::BottomMarginIndex));
    // Before page 1 nothing fits, so the first band starts the first page. Page footers always
    // fit. A band taller than the whole printable length counts as fitting, so it does not trigger
    // a new page on every attempt.
    const bool fits = report->CurrentPage > 0 && (BandType() == TBRBandType::rbPageFooter ||
                                                  report->SpaceLeft() >= height || taller);
    const bool detail = BandType() == TBRBandType::rbDetail;
    if (!fits) {
        // Records whether a detail band caused the break. PrintContents reads this flag and skips
        // ForceNewPage when a break has just happened.
        report->BrokenByDetail = detail;
        report->StartNextColumn();
    } else if (detail) {
        report->BrokenByDetail = false;
    }
}

void TBRCustomBand::PrintContents() {
    TCustomBandRep* report = report_;
    if (!report || !report->ActivePrinter)
        return;
    TBRPrinter& printer = *report->ActivePrinter;
    bool printBand = Enabled;
    // BeforePrint is asked only for enabled bands and can veto their printing.
    if (Enabled && BeforePrint)
        BeforePrint(this, printBand);
    if (printBand) {
        const TBRBandType type = BandType();
        if (IsPageBand(type)) {
            EnsureRoom();
        } else if (ForceNewPage && !report->BrokenByDetail && report->CurrentPage > 0) {
            report->ForcedNewPage();
            report->BrokenByDetail = false;
        } else if (ForceNewColumn && report->CurrentPage >= 1) {
            report->ForcedNewColumn();
        } else {
            EnsureRoom();
        }
        if (controller_)
            controller_->NotifyExpressions();
        // KeepOnOnePage moves the band on when its stretched content will not fit the remaining
        // space.
        if (KeepOnOnePage && ComputeContentHeight() > report->SpaceLeft())
            report->StartNextColumn();
        const long double startX = report->CursorX;
        const long double startY = report->CursorY;
        // A band of zero design height draws nothing and leaves the cursor in place. Export
        // filters are still told that it is done.
        if (bounds_.height() != 0) {
            QPainter* canvas = report->DrawOnCanvas ? printer.DrawingCanvas() : nullptr;
            const long double backgroundHeight =
                PreCaluculateBandHeight ? ComputeContentHeight() : size_.NativeHeight();
            const QColor color = ui::ToQColor(Color);
            if (report->ExportFilter && !TransparentBand) {
                const int left = printer.ToDeviceX(report->CursorX);
                const int top = printer.ToDeviceY(report->CursorY);
                ExportFilledRect(
                    *report->ExportFilter,
                    QRect(left, top,
                          printer.ToDeviceX(report->CursorX + size_.NativeWidth()) - left,
                          printer.ToDeviceY(report->CursorY + backgroundHeight) - top),
                    Color);
            }
            if (canvas && !TransparentBand)
                printer.FillBackground(
                    QRect(QPoint(printer.ToDeviceX(report->CursorX),
                                 printer.ToDeviceY(report->CursorY)),
                          QPoint(printer.ToDeviceX(report->CursorX + size_.NativeWidth()) - 1,
                                 printer.ToDeviceY(report->CursorY + backgroundHeight) - 1)),
                    color);
            Stretch = 0;
            // A shared copy of the children: one made to print them would
            // cost a list for every band printed.
            const QObjectList children = this->children();
            // The first pass prints every enabled child. Each further pass runs after a column
            // break and reprints only the children that report unfinished output, until all are
            // complete.
            for (bool firstPass = true;; firstPass = false) {
                bool complete = true;
                bool hideRest = false;
                for (QObject* child : children) {
                    auto* printable = qobject_cast<TBRPrintable*>(child);
                    if (!printable)
                        continue;
                    // Once a data text whose data set is at its end is reached, every later
                    // printable in child order except shapes is hidden. Filler rows thus show
                    // their shapes with no field values.
                    if (auto* text = qobject_cast<TBRDBText*>(printable);
                        text && text->DataSet() && text->DataSet()->Active() &&
                        text->DataSet()->Eof())
                        hideRest = true;
                    const bool on =
                        printable->Enabled && !(hideRest && !qobject_cast<TBRShape*>(printable));
                    if (on && (firstPass || !printable->PrintComplete()))
                        printable->PrintAt(int(report->CursorX), int(report->CursorY));
                    if (on && !printable->PrintComplete())
                        complete = false;
                }
                if (frame_.AnySideDrawn()) {
                    const QPoint topLeft(printer.ToDeviceX(report->CursorX),
                                         printer.ToDeviceY(report->CursorY));
                    const QPoint bottomRight(
                        printer.ToDeviceX(report->CursorX + size_.NativeWidth()),
                        printer.ToDeviceY(report->CursorY + size_.NativeHeight() + Stretch + 1));
                    const QRect rect(topLeft, QSize(bottomRight.x() - topLeft.x(),
                                                    bottomRight.y() - topLeft.y()));
                    if (QPainter* frameCanvas =
                            report->DrawOnCanvas ? printer.DrawingCanvas() : nullptr) {
                        frame_.PaintFrame(*frameCanvas, rect, printer.PixelsPerTenthY(),
                                          printer.PixelsPerTenthX());
                        printer.PageInk().Mark(rect);
                    }
                    if (report->ExportFilter)
                        ExportFrame(*report->ExportFilter, frame_, rect, printer.PixelsPerTenthY(),
                                    printer.PixelsPerTenthX());
                }
                if (complete)
                    break;
                report->BrokenByDetail = true;
                report->StartNextColumn();
                report->BrokenByDetail = false;
                Stretch = 0;
            }
            // The cursor moves down by the design height plus whatever the children stretched it
            // by.
            report->CursorY += RoundEven(size_.NativeHeight() + Stretch);
        }
        if (report->ExportFilter)
            report->ExportFilter->BandDone(this, Stretch, startX, startY);
    } else if (!Enabled && controller_) {
        controller_->NotifyExpressions();
    }
    if (AfterPrint)
        AfterPrint(this, printBand);
    // Child bands follow their parent directly, each through OutputBand, so bottom alignment still
    // applies to them.
    if (TBRCustomBand* child = FindChildBand())
        report->OutputBand(child);
    report->BrokenByDetail = false;
}

} // namespace kx
