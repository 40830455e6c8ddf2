/*
 * Checks the print dialog wrapper and the report's printer setup dialog. The pure tests cover
 * window placement, and the tests of TakeResult apply a dialog answer without showing anything.
 * The modal tests queue a zero-delay timer that accepts or rejects the active modal dialog once
 * its event loop runs. This shows how a cancelled dialog leaves its settings unchanged, and which
 * output file the next print writes.
 */
#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brprintdialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(CenterDialogWindowTest, CentresAcrossAndAThirdDown) {
    // x is centred: (1024-400)/2 = 312. y is a third of the spare height: (768-300)/3 = 156.
    EXPECT_EQ(CenterDialogWindow(QRect(0, 0, 1024, 768), QSize(400, 300)), QPoint(312, 156));
    // A dialog larger than the area goes to negative offsets: 100+(1024-1100)/2 = 62 and
    // (768-900)/3 = -44.
    EXPECT_EQ(CenterDialogWindow(QRect(100, 0, 1024, 768), QSize(1100, 900)), QPoint(62, -44));
}

class PrintDialogTest : public ::testing::Test {
protected:
    print::TPrinter printer_;
    TBRPrintDialog dialog_;

    void SetUp() override { dialog_.Printer = &printer_; }
};

TEST_F(PrintDialogTest, OneCopyAnsweredTakesThePrintersOwnCount) {
    dialog_.SetCopyCount(3);
    EXPECT_EQ(printer_.Copies(), 3);
    // An answer of one copy leaves the printer's own count of 3 in place.
    dialog_.TakeResult({prPageNums, 2, 4, 1, false});
    EXPECT_EQ(dialog_.Copies(), 3);
    EXPECT_EQ(dialog_.PrintRange, prPageNums);
    EXPECT_EQ(dialog_.FromPage, 2);
    EXPECT_EQ(dialog_.ToPage, 4);
    // Any other count replaces it.
    dialog_.TakeResult({prAllPages, 0, 0, 5, false});
    EXPECT_EQ(dialog_.Copies(), 5);
}

TEST_F(PrintDialogTest, ThePrintersPaperAndDuplexAreReadBack) {
    printer_.SetPaperCode(9);
    printer_.SetOrientation(print::kLandscape);
    printer_.SetDuplexCode(print::kDuplexNone);
    // An empty answer still reads the paper, orientation and duplex back from the printer.
    dialog_.TakeResult({});
    EXPECT_EQ(dialog_.PaperSize, 9);
    EXPECT_EQ(dialog_.Orientation, print::kLandscape);
    // The width and length stay in portrait order, in tenths of a millimetre, even though the
    // orientation is landscape.
    EXPECT_DOUBLE_EQ(dialog_.Paperwidth, 2100);
    EXPECT_DOUBLE_EQ(dialog_.Paperlength, 2970);
    EXPECT_EQ(dialog_.DuplexCode, print::kDuplexNone);
    EXPECT_FALSE(dialog_.Duplex);
}

TEST_F(PrintDialogTest, ACancelledDialogChangesNothing) {
    dialog_.FromPage = 2;
    dialog_.ToPage = 3;
    dialog_.MaxPage = 9;
    dialog_.PrintRange = prPageNums;
    dialog_.Options = poPageNums | poWarning;
    int shown = 0;
    int closed = 0;
    dialog_.OnShow = [&shown] { ++shown; };
    dialog_.OnClose = [&closed] { ++closed; };
    // This fires only once the dialog's modal loop is running, and then rejects the dialog.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(dialog_.RunDialog());
    EXPECT_EQ(dialog_.FromPage, 2);
    EXPECT_EQ(dialog_.ToPage, 3);
    EXPECT_EQ(dialog_.PrintRange, prPageNums);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);
}

// The print after the dialog writes the file the dialog offered when it
// was accepted, even where the title changed after it; closed without
// printing, it leaves its file to no later print, which writes one named
// after its own title.
TEST_F(PrintDialogTest, OnlyAnAcceptedDialogsFileIsWrittenByTheNextPrint) {
    // Without a printer queue the output goes to a PDF file, which this test relies on.
    if (!print::InstalledPrinters().isEmpty())
        GTEST_SKIP() << "a printer queue is installed";
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "cancelled");
        QStringList shown;
        // The viewer hook records each finished PDF file name instead of opening it.
        print::SetPdfViewer([&shown](const QString& name) { shown << name; });
        printer_.SetTitle(QStringLiteral("月报"));
        QString offered;
        QTimer::singleShot(0, [this, &offered, accepted] {
            // The file name is captured while the dialog is still open, under the first title.
            offered = printer_.Device().outputFileName();
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                accepted ? modal->accept() : modal->reject();
        });
        EXPECT_EQ(dialog_.RunDialog(), accepted);
        printer_.SetTitle(QStringLiteral("年报"));
        // The title changes here, before the document starts, so the file that is written shows
        // which title was used.
        ASSERT_NE(printer_.BeginDoc(), nullptr) << printer_.ErrorText().toStdString();
        printer_.EndDoc();
        print::SetPdfViewer({});
        ASSERT_EQ(shown.size(), 1);
        // The offered name starts with the title at the time of the dialog, followed by a blank.
        EXPECT_TRUE(QFileInfo(offered).fileName().startsWith(QStringLiteral("月报 ")))
            << offered.toStdString();
        if (accepted)
            EXPECT_EQ(shown[0], offered);
        else
            EXPECT_TRUE(QFileInfo(shown[0]).fileName().startsWith(QStringLiteral("年报 ")))
                << shown[0].toStdString();
    }
}

TEST(PrinterSetupTest, ACancelledSetUpMarksTheReportAndChangesNothing) {
    SetNewPrinterPaperSize([] { return TBRPaperSize::Default; });
    TBandRep report;
    report.PrinterSettings.Copies = 2;
    report.PrinterSettings.FirstPage = 3;
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            static_cast<QDialog*>(modal)->reject();
    });
    report.RunPrinterSetupDialog();
    // Rejecting the setup dialog sets Tag to 1 and leaves the copies, first page and orientation
    // as they were.
    EXPECT_EQ(report.Tag, 1);
    EXPECT_EQ(report.PrinterSettings.Copies, 2);
    EXPECT_EQ(report.PrinterSettings.FirstPage, 3);
    EXPECT_EQ(report.Page().Orientation(), TBRPrinterOrientation::poPortrait);
    SetNewPrinterPaperSize({});
}

} // namespace
} // namespace kx
