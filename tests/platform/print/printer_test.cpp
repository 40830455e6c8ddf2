/*
 * Tests TPrinter on a machine with no print queues, where writing a PDF file is the only printer.
 * The fixture points the PDF folder at a temporary subfolder and resets the folder and the viewer
 * callback afterwards, since both are shared settings. A job runs BeginDoc, then NewPage between
 * pages, then EndDoc. It writes the file into the PDF folder and hands its name to the viewer. An
 * aborted or failing job leaves no file, does not call the viewer, and reports failures through
 * ErrorText.
 */
#include "platform/print/printer.h"

#include "platform/print/writefailure.h"
#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx::print {
namespace {

// Pages of a PDF file, counted by their page objects.
int PdfPageCount(const QString& fileName) {
    QFile file(fileName);
    // Returns -1 when the file cannot be read.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // Requiring a newline, return, slash or space after "/Type /Page" keeps the "/Type /Pages"
    // tree node out of the count.
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
               bytes.count("/Type /Page/") + bytes.count("/Type /Page "));
}

class PdfPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These tests expect the PDF file to be the only printer.
        if (!InstalledPrinters().isEmpty())
            GTEST_SKIP() << "print queues are installed";
        ASSERT_TRUE(folder_.isValid());
        // The subfolder does not exist yet, and a job still writes its file there.
        SetPdfFolder(folder_.path() + QStringLiteral("/temp"));
    }
    void TearDown() override {
        // Folder and viewer are shared settings, so they are reset for the tests that follow.
        SetPdfViewer({});
        SetPdfFolder({});
    }

    QTemporaryDir folder_;
};

TEST_F(PdfPrinterTest, WithoutQueuesThePdfFileIsTheOnlyPrinter) {
    TPrinter printer;
    EXPECT_EQ(printer.Printers(), QStringList{QStringLiteral("PDF file")});
    EXPECT_TRUE(printer.IsPdf());
    EXPECT_EQ(printer.PrintableOffsetTenths(), QPointF(0, 0));
    EXPECT_TRUE(printer.PaperCodes().contains(9));
    EXPECT_TRUE(printer.PaperCodes().contains(kCustomPaperCode));
}

TEST_F(PdfPrinterTest, PaperCodesOrientationAndCustomSizes) {
    TPrinter printer;
    ASSERT_TRUE(printer.SetPaperCode(9));
    printer.SetOrientation(kPortrait);
    EXPECT_EQ(printer.PaperCode(), 9);
    EXPECT_EQ(printer.PaperSizeTenths(), QSizeF(2100, 2970));
    printer.SetOrientation(kLandscape);
    EXPECT_EQ(printer.Orientation(), kLandscape);
    // Landscape swaps width and height.
    EXPECT_EQ(printer.PaperSizeTenths(), QSizeF(2970, 2100));

    printer.SetOrientation(kPortrait);
    // Any custom size switches the code to kCustomPaperCode.
    printer.SetCustomPaper(1000, 1500);
    EXPECT_EQ(printer.PaperCode(), kCustomPaperCode);
    EXPECT_EQ(printer.PaperSizeTenths(), QSizeF(1000, 1500));

    // A code no paper answers to, and the custom code itself, change nothing.
    EXPECT_FALSE(printer.SetPaperCode(999));
    EXPECT_FALSE(printer.SetPaperCode(kCustomPaperCode));
    EXPECT_EQ(printer.PaperSizeTenths(), QSizeF(1000, 1500));
}

TEST_F(PdfPrinterTest, AJobWritesItsPagesIntoThePdfFolderAndShowsTheFile) {
    QString shown;
    SetPdfViewer([&shown](const QString& fileName) { shown = fileName; });
    TPrinter printer;
    printer.SetTitle(QStringLiteral("部门清单"));
    QPainter* canvas = printer.BeginDoc();
    ASSERT_NE(canvas, nullptr);
    for (int page = 1; page <= 3; ++page) {
        // Two NewPage calls make three pages, which PdfPageCount confirms.
        if (page > 1)
            printer.NewPage();
        canvas->drawText(100, 100, QStringLiteral("第%1页").arg(page));
    }
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(printer.OutputFileName().startsWith(PdfFolder()));
    EXPECT_EQ(shown, printer.OutputFileName());
    EXPECT_EQ(PdfPageCount(shown), 3);
}

TEST_F(PdfPrinterTest, AnAbortedJobLeavesNoFileAndShowsNothing) {
    bool shown = false;
    SetPdfViewer([&shown](const QString&) { shown = true; });
    TPrinter printer;
    ASSERT_NE(printer.BeginDoc(), nullptr);
    printer.Canvas()->drawText(10, 10, QStringLiteral("x"));
    // Aborting removes the partly written file and skips the viewer.
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(QFile::exists(printer.OutputFileName()));
    EXPECT_FALSE(shown);
}

// The documents folder blocked by a plain file, and a disk that fills while
// the PDF is written: the job says which folder or file and why, and no
// PDF is left behind.
TEST_F(PdfPrinterTest, AFileThatCannotBeWrittenIsNamedWithItsCauseAndRemoved) {
    bool shown = false;
    SetPdfViewer([&shown](const QString&) { shown = true; });
    // A plain file stands where the folder should be, so BeginDoc returns nullptr and ErrorText
    // names that folder.
    const QString blocked = folder_.filePath(QStringLiteral("kxcashier"));
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetPdfFolder(blocked);
    TPrinter printer;
    printer.SetTitle(QStringLiteral("用户列表"));
    EXPECT_EQ(printer.BeginDoc(), nullptr);
    EXPECT_TRUE(
        printer.ErrorText().startsWith(QStringLiteral("不能在文件夹“%1”中保存文件：").arg(blocked)))
        << printer.ErrorText().toStdString();

    const QString documents = folder_.filePath(QStringLiteral("docs"));
    SetPdfFolder(documents);
    // The same printer works again once the folder can be made, and a successful BeginDoc clears
    // ErrorText.
    QPainter* canvas = printer.BeginDoc();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(printer.ErrorText().isEmpty());
    {
        // The limit holds only inside this block. Five pages of sixty lines exceed 2048 bytes, so
        // EndDoc fails with EFBIG.
        test::FileSizeLimit full(2048);
        for (int page = 1; page <= 5; ++page) {
            if (page > 1)
                printer.NewPage();
            for (int line = 0; line < 60; ++line)
                canvas->drawText(100, 100 + line * 40,
                                 QStringLiteral("第%1页 第%2行").arg(page).arg(line));
        }
        EXPECT_FALSE(printer.EndDoc());
    }
    EXPECT_EQ(printer.ErrorText(), FileFailure(printer.OutputFileName(), EFBIG));
    EXPECT_FALSE(QFile::exists(printer.OutputFileName()));
    // No file is left in the folder, counting hidden ones too.
    EXPECT_EQ(QDir(documents).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(shown);
}

} // namespace
} // namespace kx::print
