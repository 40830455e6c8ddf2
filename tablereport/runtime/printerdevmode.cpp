/*
 * Translates between the shared printer's Qt page layout and the template's TDevMode fields.
 * GetPrinterDevMode reads the paper code, the orientation and the size from the device, and
 * SetPrinterDevMode writes them back through the printer object. The printable-area functions turn
 * the device's layout into the pixel rectangle a page is painted on, and a PDF gets a border of
 * its own. After the set-up dialog is accepted, the device's paper is read and written again so
 * that the printer object agrees with it.
 */
#include "tablereport/runtime/printerdevmode.h"

#include "platform/print/printer.h"
#include "platform/ui/application.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>

#include <cmath>

namespace kx {
namespace {

// A PDF has no unprintable border, but a page laid out for it should fit a
// real printer too: an A4 sheet keeps the 758 x 1037 page of 96-dpi pixels
// that a page gets when no printer answers at all.
constexpr double kPdfBorderMmX = 9.45 / 2;
// Each value is halved because the border is taken off both opposite edges.
constexpr double kPdfBorderMmY = 22.63 / 2;

int32_t Tenths(double millimetres) {
    // The value is rounded to the nearest tenth of a millimetre, so 210 mm becomes 2100 and 297.04
    // mm becomes 2970.
    return int32_t(std::lround(millimetres * 10));
}

} // namespace

bool PrinterInstalled() {
    return !print::Printer().Printers().isEmpty();
}

TDevMode GetPrinterDevMode() {
    const QPageLayout layout = print::Printer().Device().pageLayout();
    const QPageSize& size = layout.pageSize();
    const QSizeF paper = size.size(QPageSize::Millimeter);
    // Paper that Qt marks as custom, or that has no platform code, is reported under the custom
    // code, and its length and width then carry its size.
    const bool custom = size.id() == QPageSize::Custom || size.windowsId() <= 0;
    return {.PaperSize = custom ? print::kCustomPaperCode : size.windowsId(),
            .Orientation = layout.orientation() == QPageLayout::Landscape ? print::kLandscape
                                                                          : print::kPortrait,
            .PaperLength = Tenths(paper.height()),
            .PaperWidth = Tenths(paper.width())};
}

void SetPrinterDevMode(const TDevMode& mode) {
    print::TPrinter& printer = print::Printer();
    const bool sized = mode.PaperLength > 0 && mode.PaperWidth > 0;
    // Code 0 with a length or width of 0 becomes A4 (9). Code 0 with both sizes stays 0, is not
    // known, and so goes to custom paper.
    const int32_t code = mode.PaperSize == 0 && !sized ? kA4PaperCode : mode.PaperSize;
    const bool known = code != print::kCustomPaperCode && code != 0 && printer.SetPaperCode(code);
    // An unknown code without a size leaves the printer's paper as it was.
    if (!known && sized)
        printer.SetCustomPaper(mode.PaperWidth, mode.PaperLength);
    printer.SetOrientation(mode.Orientation == print::kLandscape ? print::kLandscape
                                                                 : print::kPortrait);
}

QRect PdfPrintableArea(const QPageLayout& layout, int dotsPerInch) {
    const QRect full = layout.fullRectPixels(dotsPerInch);
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    // In landscape the sheet is turned, so the two borders swap axes. At 96 dpi in portrait,
    // borderX is 4.725 / 25.4 × 96 ≈ 17.86, which truncates to 17, and borderY is int(42.77),
    // which is 42.
    const int borderX = int((landscape ? kPdfBorderMmY : kPdfBorderMmX) / 25.4 * dotsPerInch);
    const int borderY = int((landscape ? kPdfBorderMmX : kPdfBorderMmY) / 25.4 * dotsPerInch);
    return full.adjusted(borderX, borderY, -borderX, -borderY);
}

QRect PrintableArea(const QPrinter& printer) {
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    // Outside full-page mode the painter's origin already sits at the printable corner, so only
    // the size of the paint rectangle matters.
    if (!printer.fullPage())
        return QRect(QPoint(0, 0), layout.paintRectPixels(dpi).size());
    // A full-page real printer is drawn across the whole sheet.
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return layout.fullRectPixels(dpi);
    return PdfPrintableArea(layout, dpi);
}

std::optional<TPrinterPage> CurrentPrinterPage() {
    const QPrinter& printer = print::Printer().Device();
    const QRect area = PrintableArea(printer);
    const int dpi = printer.resolution();
    // The single resolution stands for both the horizontal and the vertical dots per inch.
    return TPrinterPage{area.width(), area.height(), dpi, dpi};
}

bool RunPrinterSetupDialog(QWidget* owner) {
    QPageSetupDialog dialog(&print::Printer().Device(), owner);
    // When the dialog is cancelled, the printer object is not touched.
    if (ui::ExecModal(dialog) != QDialog::Accepted)
        return false;
    // The dialog changed the device behind the printer object's back.
    SetPrinterDevMode(GetPrinterDevMode());
    return true;
}

} // namespace kx
