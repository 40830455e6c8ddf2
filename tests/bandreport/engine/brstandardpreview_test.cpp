/*
 * Tests the standard preview window of a band report, plus the helpers it uses to read page
 * numbers, split file-dialog filters and search page metafiles for text. The fixture fills a
 * 60-row table, opens an ordered query over it, and gives the report a page header, a detail band
 * printing NAME and a page footer with a fixed caption. OpenPrepared runs the report to finished
 * pages and builds the window on the report's active printer. Any command that opens a modal
 * dialog blocks until the dialog closes, so WhenDialogShown must be armed before the command is
 * triggered. Tests skip when print queues are installed, and PDF output goes to a temporary
 * folder.
 */
#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brpreview.h"
#include "bandreport/engine/brprintable.h"
#include "bandreport/engine/brprinter.h"
#include "bandreport/engine/brstandardpreview.h"
#include "bandreport/engine/brtextsearch.h"
#include "bandreport/engine/searchdlg.h"
#include "bandreport/pages/brerror.h"
#include "bandreport/pages/brexportfilter.h"
#include "platform/ui/messagedialog.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/support/clippedtexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kx {
namespace {

// With a page count of 3, in-range text gives that page, even with surrounding blanks. Zero,
// negatives, numbers past the last page, words and empty text all give page 1.
TEST(PageFromTextTest, AnythingButAPageOfTheReportShowsTheFirst) {
    const struct {
        const char* Text;
        int Page;
    } cases[] = {{"2", 2}, {" 3 ", 3}, {"0", 1}, {"-2", 1}, {"4", 1}, {"two", 1}, {"", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(PageFromText(QString::fromLatin1(c.Text), 3), c.Page) << c.Text;
}

// The string alternates descriptions and patterns, and only the descriptions become filters, so
// four parts give two entries.
TEST(DialogNameFiltersTest, EachDescriptionIsOneFilter) {
    EXPECT_EQ(DialogNameFilters(QStringLiteral("Report page file(*.BRP)|*.BRP|Text file "
                                               "(*.TXT)|*.TXT")),
              (QStringList{QStringLiteral("Report page file(*.BRP)"),
                           QStringLiteral("Text file (*.TXT)")}));
}

// Draws each text on a 400 by 300 picture at 96 dpi, starting at y 20 and stepping 30 down per
// text.
print::TPagePicture PageWith(const QStringList& texts) {
    print::TPagePicture page(QSize(400, 300), 96);
    QPainter* canvas = page.Begin();
    canvas->setFont(QFont(QStringLiteral("Arial"), 10));
    int y = 20;
    for (const QString& text : texts) {
        canvas->drawText(10, y, text);
        y += 30;
    }
    page.End();
    // The picture is saved and loaded back, so the searches run on a page in its stored form.
    return *print::TPagePicture::Load(page.Save());
}

// PageTexts returns the drawn texts in drawing order. "12合计" is not found even though the two
// drawn texts touch, so a match must lie within one text. Empty search text never matches.
TEST(FindTextInMetafileTest, FindsTextsOfThePageWithOrWithoutCase) {
    const print::TPagePicture page =
        PageWith({QStringLiteral("Total 12"), QStringLiteral("合计 Sum"), QStringLiteral("x")});
    EXPECT_EQ(PageTexts(page), (QStringList{QStringLiteral("Total 12"), QStringLiteral("合计 Sum"),
                                            QStringLiteral("x")}));
    const struct {
        const char* Text;
        bool MatchCase;
        bool Found;
    } cases[] = {{"TOTAL", false, true},  {"TOTAL", true, false},  {"Total", true, true},
                 {"合计 s", false, true}, {"合计 s", true, false}, {"", false, false},
                 {"12合计", false, false}};
    for (const auto& c : cases)
        EXPECT_EQ(FindTextInMetafile(QString::fromUtf8(c.Text), page, c.MatchCase), c.Found)
            << c.Text << " " << c.MatchCase;
}

// Answers the next modal dialog of the kind once it shows.
template <typename Dialog>
void WhenDialogShown(QObject* owner, std::function<void(Dialog*)> answer) {
    // The timer is parented to owner and fires on every event loop pass. That includes passes of
    // the loop the dialog runs once the triggering call blocks in it.
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // Other modal widgets are passed over, and polling goes on until a widget of the requested
        // type is the active modal one.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // The timer is stopped before answering, so the answer runs only once even if it spins
            // nested event loops.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start(0);
}

// A key as the user presses it in the window.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    // The key goes to the focused widget only when that widget is in this window, and otherwise to
    // the window itself.
    QTest::keyClick(focus && focus->window() == window ? focus : window, key, modifiers);
}

// 60 rows "Row 1" to "Row 60" over three A4 pages of 25, 25 and 10 rows,
// with "合计 Total" in every page footer.
class StandardPreviewTest : public db::test::DbTest {
protected:
    // Installed print queues make these tests skip, so they never run with one.
    void SetUp() override {
        if (!print::InstalledPrinters().isEmpty())
            GTEST_SKIP() << "print queues are installed";
        ASSERT_TRUE(folder_.isValid());
        // PDF output lands under folder_, which is removed with the fixture.
        print::SetPdfFolder(folder_.filePath(QStringLiteral("temp")));
        // Printers made from here on use the default paper size; TearDown clears this hook again.
        SetNewPrinterPaperSize([] { return TBRPaperSize::Default; });
        Exec({"CREATE TABLE PREVIEW_TABLE (ID INTEGER, NAME VARCHAR(20))"});
        for (int row = 1; row <= 60; ++row)
            Exec({QStringLiteral("INSERT INTO PREVIEW_TABLE VALUES (%1, 'Row %1')").arg(row)});
        // ID order puts "Row 6" on page 1 and "Row 60" on page 3, which the search test depends
        // on.
        query_ = NewQuery(QStringLiteral("SELECT * FROM PREVIEW_TABLE ORDER BY ID"));
        query_->setObjectName(QStringLiteral("Query"));
        query_->Open();
        // Native units make the band heights of 100 below the report's own units.
        report_.SetUnits(TBRUnit::Native);
        report_.Page().SetPaperSize(TBRPaperSize::A4);
        report_.SetDataSet(query_);
        // This title becomes both the window title and the text of status panel 2.
        report_.ReportTitle = QStringLiteral("部门列表");
        AddBand(TBRBandType::rbPageHeader);
        auto* name = new TBRDBText(AddBand(TBRBandType::rbDetail));
        name->SetDataSet(query_);
        name->SetDataField(QStringLiteral("NAME"));
        auto* total = new TBRLabel(AddBand(TBRBandType::rbPageFooter));
        total->SetCaption(QStringLiteral("合计 Total"));
    }
    void TearDown() override {
        SetNewPrinterPaperSize({});
        ui::SetMessageSink({});
        print::SetPdfFolder({});
    }

    // Every band gets height 100, which gives the 25, 25 and 10 rows per page that the tests count
    // on.
    TBRBand* AddBand(TBRBandType type) {
        TBRBand* band = report_.CreateBand(type);
        band->Size().SetHeight(100);
        return band;
    }

    // PreparePages runs the report first, so ActivePrinter already holds all three pages when the
    // window is built on it. The window is parented to host_, so it is destroyed with the fixture.
    TBRStandardPreview* OpenPrepared() {
        report_.PreparePages();
        auto* window = new TBRStandardPreview(&host_, report_.ActivePrinter);
        window->resize(800, 639);
        window->ShowAndRefresh();
        return window;
    }

    // Collects the result list's item texts top to bottom, for comparing as one list.
    QStringList Results(TBRStandardPreview* window) const {
        QStringList lines;
        for (int row = 0; row < window->SearchResultBox()->count(); ++row)
            lines.append(window->SearchResultBox()->item(row)->text());
        return lines;
    }

    // The answer is armed before the trigger, because FindButton blocks in the search dialog until
    // it closes.
    void Search(TBRStandardPreview* window, const QString& text, bool matchCase) {
        WhenDialogShown<TSearchDlg>(window, [text, matchCase](TSearchDlg* dialog) {
            dialog->Edit1->setText(text);
            dialog->CheckBox1->setChecked(matchCase);
            dialog->SearchButton->click();
        });
        window->Command(QStringLiteral("FindButton"))->trigger();
    }

    // Members are destroyed in reverse order, so host_ goes first, taking the preview windows with
    // it before report_. form_ must come before report_, because report_ takes it when
    // constructed.
    QTemporaryDir folder_;
    QObject form_;
    TBandRep report_{&form_};
    db::TQuery* query_ = nullptr;
    QWidget host_;
};

// The report's zoom and search settings carry into the window: zoom to width is checked and Find
// is hidden. An empty ClippedTexts means no text in the window is cut off.
TEST_F(StandardPreviewTest, OpensOnThePagesWithTheReportsTitleAndItsSettings) {
    report_.PrevInitialZoom = TBRZoomState::brZoomToWidth;
    report_.PrevShowSearch = false;
    TBRStandardPreview* window = OpenPrepared();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("部门列表"));
    EXPECT_EQ(window->StatusPanel(1)->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(window->StatusPanel(2)->text(), QStringLiteral("部门列表"));
    EXPECT_EQ(window->ThumbGrid()->rowCount(), 3);
    EXPECT_EQ(window->BRPreview()->ZoomState(), TBRZoomState::brZoomToWidth);
    EXPECT_TRUE(window->Command(QStringLiteral("ZoomToWidth"))->isChecked());
    EXPECT_FALSE(window->Command(QStringLiteral("FindButton"))->isVisible());
    EXPECT_TRUE(window->Command(QStringLiteral("Print"))->isEnabled());
    EXPECT_TRUE(window->BRPreview()->Image()->HasPage());
    EXPECT_EQ(test::ClippedTexts(*window), QStringList());
}

// Thumbnail rows are zero-based, so page 2 selects row 1. NextPage on the last page stays there.
// Ctrl+PageUp goes to the first page, End to the last, and PageUp back one.
TEST_F(StandardPreviewTest, PagingFollowsTheButtonsKeysThumbnailsAndGoTo) {
    TBRStandardPreview* window = OpenPrepared();
    const auto page = [window] { return window->BRPreview()->PageNumber(); };
    window->Command(QStringLiteral("NextPage"))->trigger();
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(window->ThumbGrid()->currentRow(), 1);
    window->Command(QStringLiteral("LastPage"))->trigger();
    window->Command(QStringLiteral("NextPage"))->trigger();
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(window->StatusPanel(1)->text(), QStringLiteral("Page 3 of 3"));
    Press(window, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(page(), 1);
    Press(window, Qt::Key_End);
    EXPECT_EQ(page(), 3);
    Press(window, Qt::Key_PageUp);
    EXPECT_EQ(page(), 2);
    window->ThumbGrid()->setCurrentCell(0, 0);
    EXPECT_EQ(page(), 1);

    // "9" is out of range and "x" is not a number, so both give page 1 through the same rule as
    // PageFromText. A rejected dialog keeps the current page, 2.
    const struct {
        const char* Text;
        bool Accept;
        int Page;
    } answers[] = {{"3", true, 3}, {"9", true, 1}, {"2", true, 2}, {"3", false, 2}, {"x", true, 1}};
    for (const auto& answer : answers) {
        WhenDialogShown<QInputDialog>(window, [answer](QInputDialog* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Select a page from 1 to 3"));
            EXPECT_EQ(box->labelText(), QStringLiteral("Go to page >>"));
            box->setTextValue(QString::fromLatin1(answer.Text));
            answer.Accept ? box->accept() : box->reject();
        });
        window->Command(QStringLiteral("GotoPageButton"))->trigger();
        EXPECT_EQ(page(), answer.Page) << answer.Text;
    }
    // Escape closes the window. processEvents lets the deferred work run, after which the report
    // no longer has an active printer.
    Press(window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(report_.ActivePrinter, nullptr);
}

// Without case, "row 6" matches Row 6 on page 1 and Row 60 on page 3, but nothing on page 2, which
// holds rows 26 to 50. The footer caption matches on every page. A search with no hits shows one
// disabled line, and a cancelled search keeps the previous text.
TEST_F(StandardPreviewTest, SearchListsThePagesThatHoldTheText) {
    TBRStandardPreview* window = OpenPrepared();
    Search(window, QStringLiteral("row 6"), false);
    EXPECT_EQ(window->SearchTextLabel()->text(), QStringLiteral("row 6"));
    EXPECT_EQ(Results(window), (QStringList{QStringLiteral("Page 1"), QStringLiteral("Page 3")}));
    EXPECT_TRUE(window->SearchResultBox()->isEnabled());
    Search(window, QStringLiteral("合计 t"), false);
    EXPECT_EQ(Results(window), (QStringList{QStringLiteral("Page 1"), QStringLiteral("Page 2"),
                                            QStringLiteral("Page 3")}));
    Search(window, QStringLiteral("row 6"), true);
    EXPECT_EQ(Results(window), QStringList{QStringLiteral("No matching text")});
    EXPECT_FALSE(window->SearchResultBox()->isEnabled());

    WhenDialogShown<TSearchDlg>(window, [](TSearchDlg* dialog) {
        dialog->Edit1->setText(QStringLiteral("Row"));
        dialog->CancelButton->click();
    });
    window->Command(QStringLiteral("FindButton"))->trigger();
    EXPECT_EQ(window->SearchTextLabel()->text(), QStringLiteral("row 6"));
}

// The page metafiles are kept before saving, so the reloaded pages can be compared byte for byte.
TEST_F(StandardPreviewTest, ASavedPageFileLoadsBackIntoTheWindow) {
    TBRStandardPreview* window = OpenPrepared();
    TBRPrinter* printer = window->Printer();
    QList<QByteArray> pages;
    for (int page = 1; page <= 3; ++page)
        pages.append(printer->PageMetafile(page)->Save());
    const QString fileName = folder_.filePath(QStringLiteral("pages.BRP"));
    WhenDialogShown<QFileDialog>(window, [fileName](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save report"));
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("BRP"));
        dialog->selectFile(fileName);
        static_cast<QDialog*>(dialog)->accept();
    });
    window->Command(QStringLiteral("SaveReport"))->trigger();
    ASSERT_TRUE(QFile::exists(fileName));

    QStringList messages;
    // Messages go to this sink instead of a dialog, so the missing-file text can be checked.
    ui::SetMessageSink([&messages](const ui::MessageRequest& request) {
        messages.append(request.text);
        return false;
    });
    const QString missing = folder_.filePath(QStringLiteral("missing.BRP"));
    WhenDialogShown<QFileDialog>(window, [missing](QFileDialog* dialog) {
        dialog->selectFile(missing);
        static_cast<QDialog*>(dialog)->accept();
    });
    window->Command(QStringLiteral("LoadReport"))->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("File does not exist")});

    // Going to the last page first shows that loading a file resets the view to page 1 and
    // thumbnail row 0.
    window->Command(QStringLiteral("LastPage"))->trigger();
    WhenDialogShown<QFileDialog>(window, [fileName](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Load report"));
        dialog->selectFile(fileName);
        static_cast<QDialog*>(dialog)->accept();
    });
    window->Command(QStringLiteral("LoadReport"))->trigger();
    EXPECT_TRUE(PageFileLoaded());
    EXPECT_EQ(window->StatusPanel(2)->text(), fileName);
    EXPECT_EQ(window->StatusPanel(1)->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(window->ThumbGrid()->currentRow(), 0);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(printer->PageMetafile(page)->Save(), pages.at(page - 1)) << page;
    // Once pages come from a file, exporting through the report throws EBRError.
    EXPECT_THROW(printer->ExportThroughReport(nullptr), EBRError);
}

// Expected sequence: 3 shows 0%, 5 shows 5%, 8 keeps 5%, 10 shows 10%, and 16, which is 6 above,
// shows 16%. So the panel changes only when progress is at least 5 above the last value shown.
// Both 100 and 0 clear it.
TEST_F(StandardPreviewTest, ProgressShowsInStepsOfFiveAndClearsAtTheEnds) {
    TBRStandardPreview* window = OpenPrepared();
    QStringList shown;
    for (int progress : {3, 5, 8, 10, 16, 100, 0}) {
        QCoreApplication::postEvent(window->BRPreview(),
                                    new TBRPrinterEvent(TBRPrinterEvent::Progress, progress));
        QCoreApplication::processEvents();
        shown.append(window->StatusPanel(0)->text());
    }
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("0%"), QStringLiteral("5%"), QStringLiteral("5%"),
                           QStringLiteral("10%"), QStringLiteral("16%"), QString(), QString()}));
}

// The report has no preview of its own, so ShowPreviewAndWait opens the standard one and returns
// only once it closes. The watcher polls: while the printer is Busy, fewer than 3 thumbnails exist
// and Print is disabled. After that it expects all 3 and closes the window.
TEST_F(StandardPreviewTest, AReportWithoutItsOwnPreviewShowsTheStandardOneUntilClosed) {
    QList<int> rowsWhileRunning;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        TBRPrinter* printer = report_.ActivePrinter;
        auto* window =
            printer ? qobject_cast<TBRStandardPreview*>(printer->StandardPreview()) : nullptr;
        if (!window)
            return;
        if (printer->Status() == TBRPrinter::Busy) {
            rowsWhileRunning.append(window->ThumbGrid()->rowCount());
            EXPECT_FALSE(window->Command(QStringLiteral("Print"))->isEnabled());
            return;
        }
        EXPECT_EQ(window->ThumbGrid()->rowCount(), 3);
        EXPECT_TRUE(window->Command(QStringLiteral("Print"))->isEnabled());
        window->Command(QStringLiteral("ExitButton"))->trigger();
    });
    watcher.start(0);
    report_.ShowPreviewAndWait();
    EXPECT_EQ(report_.ActivePrinter, nullptr);
    EXPECT_FALSE(rowsWhileRunning.isEmpty());
    EXPECT_LT(rowsWhileRunning.constFirst(), 3);
}

// The first Print runs the report again, so AfterPrint fires once and one PDF reaches the viewer.
// After a page file is loaded, Print sends the loaded pages, giving a second PDF without running
// the report.
TEST_F(StandardPreviewTest, PrintRunsTheReportAgainUntilAPageFileIsLoaded) {
    QStringList pdfs;
    print::SetPdfViewer([&pdfs](const QString& fileName) { pdfs.append(fileName); });
    int reportPrints = 0;
    report_.AfterPrint = [&reportPrints](QObject*) { ++reportPrints; };
    TBRStandardPreview* window = OpenPrepared();
    window->Command(QStringLiteral("Print"))->trigger();
    EXPECT_EQ(reportPrints, 1);
    EXPECT_EQ(pdfs.size(), 1);

    const QString fileName = folder_.filePath(QStringLiteral("print.BRP"));
    window->Printer()->SavePageFile(fileName);
    WhenDialogShown<QFileDialog>(window, [fileName](QFileDialog* dialog) {
        dialog->selectFile(fileName);
        static_cast<QDialog*>(dialog)->accept();
    });
    window->Command(QStringLiteral("LoadReport"))->trigger();
    window->Command(QStringLiteral("Print"))->trigger();
    // The viewer hook captures the local list, so it is cleared before the test returns.
    print::SetPdfViewer({});
    EXPECT_EQ(reportPrints, 1);
    EXPECT_EQ(pdfs.size(), 2);
}

// Cancelling the setup dialog keeps the range 2 to 2 and leaves Tag at 1. Accepting with all pages
// gives range 0 to 0 and Tag 0.
TEST_F(StandardPreviewTest, PrinterSetUpTakesTheDialogsChoicesUnlessCancelled) {
    TBRStandardPreview* window = OpenPrepared();
    TBRPrinter* printer = window->Printer();
    printer->FirstPage = 2;
    printer->LastPage = 2;
    WhenDialogShown<QDialog>(window, [](QDialog* dialog) { dialog->reject(); });
    window->Command(QStringLiteral("PrintSetup"))->trigger();
    EXPECT_EQ(report_.Tag, 1);
    EXPECT_EQ(printer->FirstPage, 2);
    EXPECT_EQ(printer->LastPage, 2);

    WhenDialogShown<QDialog>(window, [](QDialog* dialog) { dialog->accept(); });
    window->Command(QStringLiteral("PrintSetup"))->trigger();
    // All pages chosen: no range.
    EXPECT_EQ(report_.Tag, 0);
    EXPECT_EQ(printer->FirstPage, 0);
    EXPECT_EQ(printer->LastPage, 0);
}

// ShowModal blocks until the window closes. The closer timer calls ExitClick once the modal
// preview is active.
TEST_F(StandardPreviewTest, AModalPreviewReturnsOnceClosed) {
    report_.PreparePages();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* window = qobject_cast<TBRStandardPreview*>(QApplication::activeModalWidget()))
            window->ExitClick();
    });
    closer.start(0);
    TBRStandardPreviewInterface().ShowModal(report_.ActivePrinter);
    QCoreApplication::processEvents();
    EXPECT_EQ(report_.ActivePrinter, nullptr);
}

// The window is closed only while the printer is Busy, so the run is cut short. After that the
// report is marked cancelled, is not running and has no active printer.
TEST_F(StandardPreviewTest, ClosingTheWindowWhileTheRunGoesOnCancelsIt) {
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        TBRPrinter* printer = report_.ActivePrinter;
        if (printer && printer->StandardPreview() && printer->Status() == TBRPrinter::Busy)
            printer->StandardPreview()->close();
    });
    closer.start(0);
    report_.ShowPreviewAndWait();
    EXPECT_TRUE(report_.RunCancelled);
    EXPECT_EQ(report_.ActivePrinter, nullptr);
    EXPECT_FALSE(report_.Running);
}

} // namespace
} // namespace kx
