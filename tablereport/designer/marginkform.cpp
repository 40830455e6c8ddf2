/*
 * Edits the page's margins and paper while the designer stays live: the constructor copies the
 * page's paper fields and recorded size so that reject can put them back. SetupClick lets the user
 * choose a paper of their own size or a standard printer paper, and both paths write straight into
 * the page and refit the designer. OkClick only stores the margins, because the paper has already
 * been applied. ExecuteMarginkForm runs the dialog modally and reduces its result to 1 or 2.
 */
#include "tablereport/designer/marginkform.h"

#include "frame/dialogs/pickers/selectitemqueryform.h"
#include "platform/ui/application.h"
#include "tablereport/catalogue/setprintpaperform.h"
#include "tablereport/designer/designerlogic.h"
#include "tablereport/designer/reportdesignform.h"
#include "tablereport/runtime/printerdevmode.h"

#include <QLineEdit>

namespace kx {

TMarginkForm::TMarginkForm(TReportDesignForm& designer, TReportControl& page)
    : TTessalForm(&designer), RunPrinterSetup(RunPrinterSetupDialog), SelectPaperKind([] {
          return SelectOneOfTwo(QStringLiteral("设置自定义纸张大小"),
                                QStringLiteral("设置标准纸张大小"), QStringLiteral("设置选择窗口"));
      }),
      designer_(designer), page_(page), paperSize_(page.PaperSize), orientation_(page.Orientation),
      paperLength_(page.PaperLength), paperWidth_(page.PaperWidth),
      pageWidth_(page.RecordedPageWidth), pageHeight_(page.RecordedPageHeight) {
    // The form and the printer start from the page's own margins and paper, so the printer dialog
    // opens on the paper the page already uses.
    SetMargins(page.GetMargins());
    SetPrinterDevMode({.PaperSize = page.PaperSize,
                       .Orientation = page.Orientation,
                       .PaperLength = page.PaperLength,
                       .PaperWidth = page.PaperWidth});
}

void TMarginkForm::OkClick() {
    // The binding reads the margins in the order left, top, right, bottom, which is the order
    // SetMargins takes.
    const auto [left, top, right, bottom] = Margins();
    page_.SetMargins(left, top, right, bottom);
    accept();
}

void TMarginkForm::SetupClick() {
    switch (SelectPaperKind()) {
    case 1:
        SetCustomPaper();
        break;
    case 2:
        SetStandardPaper();
        break;
    default:
        break;
    }
}

void TMarginkForm::SetCustomPaper() {
    TSetPrintPaperForm paper(this);
    // The page's current size, converted to millimetres, fills the edits. After confirmation
    // PaperPixels turns the typed millimetres back into the page's units.
    const QSize mm = PaperMillimetres({page_.PageWidth, page_.PageHeight});
    paper.WidthEdit->setText(QString::number(mm.width()));
    paper.HeightEdit->setText(QString::number(mm.height()));
    if (ui::ExecModal(paper) != QDialog::Accepted)
        return;
    const QSize pixels = PaperPixels(paper.PaperWidthMm(), paper.PaperHeightMm());
    page_.SetPageSize(pixels.width(), pixels.height());
    // The new page size changes the zoom that fits the window, so the designer refits at once.
    designer_.FitToWindow();
    const TDevMode printer = GetPrinterDevMode();
    // Every paper of the user's own size gets these fixed paper code and orientation values. Its
    // length and width are taken from the printer's dev mode and not from the typed edits.
    page_.PaperSize = 256;
    page_.Orientation = 1;
    page_.PaperLength = printer.PaperLength;
    page_.PaperWidth = printer.PaperWidth;
}

void TMarginkForm::SetStandardPaper() {
    // Whatever the printer's dev mode holds after the set-up dialog is copied, whether the user
    // confirmed or cancelled.
    RunPrinterSetup(this);
    const TDevMode printer = GetPrinterDevMode();
    page_.PaperSize = printer.PaperSize;
    page_.Orientation = printer.Orientation;
    page_.PaperLength = printer.PaperLength;
    page_.PaperWidth = printer.PaperWidth;
    // A zero recorded width makes UpdatePageSize take the page size from the printer's paper just
    // chosen.
    page_.RecordedPageWidth = 0;
    page_.UpdatePageSize();
    designer_.FitToWindow();
}

void TMarginkForm::reject() {
    // A page that never had a paper of its own keeps whatever Setup chose.
    if (paperLength_ != 0) {
        page_.PaperSize = paperSize_;
        page_.Orientation = orientation_;
        page_.PaperLength = paperLength_;
        page_.PaperWidth = paperWidth_;
        SetPrinterDevMode({.PaperSize = paperSize_,
                           .Orientation = orientation_,
                           .PaperLength = paperLength_,
                           .PaperWidth = paperWidth_});
        // The recorded page size saved at construction comes back too, and the designer refits to
        // it.
        page_.SetPageSize(pageWidth_, pageHeight_);
        designer_.FitToWindow();
    }
    // The base reject closes the dialog in both cases.
    TTessalForm::reject();
}

int ExecuteMarginkForm(TReportDesignForm& designer, TReportControl& page) {
    TMarginkForm form(designer, page);
    // Any result other than Accepted, including closing the window, maps to 2.
    return ui::ExecModal(form) == QDialog::Accepted ? 1 : 2;
}

} // namespace kx
