/*
 * Runs the platform print dialog for a report's printer set-up and copies the user's choices back
 * into the public fields. RunDialog sets the device's collation and has Prepare turn Options, the
 * page limits and PrintRange into dialog settings. It then centres the dialog and calls OnShow
 * before exec and OnClose after it. On OK it packs the range, pages, copies and the to-file choice
 * into a TBRPrintDialogResult for TakeResult. TakeResult then reads paper, bin, orientation,
 * resolution, colour, duplex and collation from Printer, so Printer must be set before either is
 * called.
 */
#include "bandreport/engine/brprintdialog.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

namespace kx {

// Centres across the width and puts the top a third of the spare height down; a 1920 by 1080
// screen at the origin and a 600 by 450 dialog give (660, 210).
QPoint CenterDialogWindow(const QRect& screen, const QSize& dialog) {
    return {screen.left() + (screen.width() - dialog.width()) / 2,
            screen.top() + (screen.height() - dialog.height()) / 3};
}

TBRPrintDialog::TBRPrintDialog(QObject* owner) : QObject(owner) {}

void TBRPrintDialog::SetCopyCount(int copies) {
    copies_ = copies;
    // With no Printer the count is still kept in copies_.
    if (Printer)
        Printer->SetCopies(copies);
}

void TBRPrintDialog::Prepare(QPrintDialog& dialog) const {
    QAbstractPrintDialog::PrintDialogOptions options;
    // Without a queue the PDF file is the one printer the dialog can list.
    if ((Options & poPrintToFile) || (Printer && Printer->IsPdf()))
        options |= QAbstractPrintDialog::PrintToFile;
    if (Options & poPageNums)
        options |= QAbstractPrintDialog::PrintPageRange;
    if (Options & poSelection)
        options |= QAbstractPrintDialog::PrintSelection;
    options |= QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
    dialog.setOptions(options);
    // Limits are set only once MaxPage is known, and a MinPage below 1 is raised to 1, so MinPage
    // 0 with MaxPage 12 allows 1 to 12.
    if (MaxPage > 0)
        dialog.setMinMax(qMax(1, MinPage), MaxPage);
    // ToPage is raised to FromPage so the range never runs backwards; FromPage 5 with ToPage 0
    // shows 5 to 5.
    if (PrintRange == prPageNums && FromPage > 0)
        dialog.setFromTo(FromPage, qMax(FromPage, ToPage));
    dialog.setPrintRange(PrintRange == prPageNums    ? QAbstractPrintDialog::PageRange
                         : PrintRange == prSelection ? QAbstractPrintDialog::Selection
                                                     : QAbstractPrintDialog::AllPages);
}

bool TBRPrintDialog::RunDialog() {
    if (!Printer)
        return false;
    QPrinter& device = Printer->Device();
    device.setCollateCopies(Collate != 0);
    // The offer lives until the function returns, and only an accepted dialog calls Keep on it.
    print::TPdfFileOffer offer(*Printer);
    QPrintDialog dialog(&device);
    Prepare(dialog);
    print::ShowWholeOutputFile(dialog);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog.move(CenterDialogWindow(screen->geometry(), dialog.size()));
    if (OnShow)
        OnShow();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (OnClose)
        OnClose();
    if (!accepted)
        return false;
    offer.Keep();
    TBRPrintDialogResult result;
    result.Range = dialog.printRange() == QAbstractPrintDialog::PageRange   ? prPageNums
                   : dialog.printRange() == QAbstractPrintDialog::Selection ? prSelection
                                                                            : prAllPages;
    result.FromPage = dialog.fromPage();
    result.ToPage = dialog.toPage();
    result.Copies = device.copyCount();
    // A PDF printer always writes to a file, so only a file named for a real queue counts as
    // printing to file.
    result.PrintToFile = !device.outputFileName().isEmpty() && !Printer->IsPdf();
    TakeResult(result);
    return true;
}

void TBRPrintDialog::TakeResult(const TBRPrintDialogResult& result) {
    PrintToFile = result.PrintToFile;
    PrintRange = result.Range;
    FromPage = result.FromPage;
    ToPage = result.ToPage;
    // A count of 1 from the dialog defers to the printer's own number of copies; any other count
    // is taken as chosen.
    copies_ = result.Copies == 1 ? Printer->Copies() : result.Copies;
    OutputBin = Printer->BinCode();
    PaperSize = Printer->PaperCode();
    QSizeF sheet = Printer->PaperSizeTenths();
    // Width and length follow the sheet as it is printed; in landscape a 2100 by 2970 size is
    // stored as 2970 wide and 2100 long.
    if (Printer->Orientation() == print::kLandscape)
        sheet.transpose();
    Paperwidth = sheet.width();
    Paperlength = sheet.height();
    Orientation = Printer->Orientation();
    PrintQuality = Printer->Resolution();
    ColorOption = Printer->Device().colorMode() == QPrinter::Color ? 2 : 1;
    DuplexCode = Printer->DuplexCode();
    Duplex = DuplexCode != print::kDuplexNone;
    Collate = Printer->Collate() ? 1 : 0;
}

} // namespace kx
