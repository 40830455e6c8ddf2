// Printing from the cash-book windows over a fresh data folder, through the
// chooser and the templates every folder ships with: the printed PDF carries
// the report's title, the window's records and their amounts, no tag is
// left unfilled, the preview has pages, and the list keeps its record.

#include "cashbook/base/cashbooktables.h"
#include "cashbook/ledgers/intooutmoneyaccountform.h"
#include "cashbook/recordlist/moneyintooutform.h"
#include "cashbook/registerwindows.h"
#include "cashbook/statistics/moneyintooutqueryform.h"
#include "core/appstate.h"
#include "core/exceptionhandler.h"
#include "frame/app/mainform.h"
#include "frame/controls/grids/gridfootertext.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/findwindow.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "grid/dbgrid/base/moneycells.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "platform/print/printer.h"
#include "platform/sys/money.h"
#include "platform/sys/numberformat.h"
#include "platform/ui/application.h"
#include "platform/ui/canvas.h"
#include "tablereport/chooser/selectprinttableform.h"
#include "tests/cashbook/cashbookrecords.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/closewindow.h"
#include "tests/support/modal.h"
#include "tests/support/printchooserprobe.h"
#include "tests/support/printedpage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace kx::cashbook {
namespace {

constexpr const char* kRecordsList = "MoneyIntoOutForm";
constexpr const char* kLedger = "IntoOutMoneyAccountForm";
constexpr const char* kStatistics = "MoneyIntoOutQueryForm";

class PrintFromWindowTest : public ::testing::Test, protected test::CashBookRecords {
protected:
    PrintFromWindowTest() {
        Messages.answer = true;
        AppDataFolder = Data.Folder.Path();
        RegisterWindows();
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES "
             "('U01', 1, 1, '是', '是', '是', '是', '是'), "
             "('U01', 1, 2, '是', '是', '是', '是', '是'), "
             "('U01', 1, 3, '是', '是', '是', '是', '是')");
        // The catalogue rows the first-run set-up writes for the shipped
        // templates.
        Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
             "VALUES ('MoneyIntoOutForm', '资金借贷记录报表', 'M', '200700000007'), "
             "('IntoOutMoneyAccountForm1', '资金账号日台账', 'M', '200700000008'), "
             "('IntoOutMoneyAccountForm2', '资金账号月台账', 'M', '200700000009'), "
             "('MoneyIntoOutQueryForm', '资金借贷数据统计报表', 'M', '200700000019'), "
             "('EmployeeFormMaster', '员工资料', 'M', '200700000010')");
        AddRecord("200809000001", "001001", "001", "2008-09-02", "1234.5", "0");
        Exec("UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_FIELD1 = '货款回收' WHERE "
             "MONEY_ID = '200809000001'");
        AddRecord("200809000002", "002", "001", "2008-09-04", "0", "30");
        AddVerified("200809000003", "001001001", "002", "2008-09-06", "200", "0");
        AddVerified("200809000004", "002", "001", "2008-09-08", "0", "45.5");
    }
    ~PrintFromWindowTest() override {
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* form : {kRecordsList, kLedger, kStatistics})
            TWindowRegistry::Unregister(QString::fromLatin1(form));
        test::ResetProgramState();
    }

    // Opens a window by its menu command; its first find lists everything.
    QWidget* Open(const char* menuItem, const char* form) {
        if (!main_)
            main_ = std::make_unique<TMainForm>();
        test::OnNextModal([](QWidget* dialog) {
            auto* find = qobject_cast<TFindWindow*>(dialog);
            ASSERT_NE(find, nullptr);
            find->AllDataButton->click();
        });
        main_->MenuItem(QString::fromLatin1(menuItem))->trigger();
        QCoreApplication::sendPostedEvents();
        QWidget* window = FindWorkingWindow(QString::fromLatin1(form));
        if (window) {
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }

    std::unique_ptr<TMainForm> main_;
};

// The print fields of the window's shown view.
const TPrintFieldsArray& PrintFieldsOf(QWidget* window, bool secondView) {
    if (auto* list = qobject_cast<TMoneyIntoOutForm*>(window))
        return list->PrintFields;
    if (auto* statistics = qobject_cast<TMoneyIntoOutQueryForm*>(window))
        return statistics->PrintFields;
    auto* ledger = qobject_cast<TIntoOutMoneyAccountForm*>(window);
    return secondView ? ledger->MonthPrintFields : ledger->DayPrintFields;
}

// "field=total" for each export column with a total in the footer row.
QStringList FooterTotals(const test::ChooserSeen& seen) {
    QStringList totals;
    for (qsizetype i = 0; i < seen.ExcelFooters.size() && i < seen.ExcelFields.size(); ++i)
        if (!seen.ExcelFooters[i].FieldName.isEmpty())
            totals << seen.ExcelFields[i].FieldName + '=' + seen.ExcelFooters[i].FieldName;
    return totals;
}

// Each window hands the list it shows to the chooser under its own catalogue
// key: bound by name for the report, or filled in as its data set; the
// shown view's print fields become the export's columns, and the grid's
// totals its footer row where the list has one.
TEST_F(PrintFromWindowTest, EachWindowHandsItsShownListToTheChooser) {
    struct Case {
        const char* menuItem;
        const char* form;
        // The view's radio button, when it is not the one the window opens on.
        const char* view;
        const char* list;
        const char* printIndex;
        const char* kindCaption;
        const char* reportName;
        // Bound by name ("M,form.list"), else the report's data set.
        bool boundByName;
        qsizetype columns;
        QStringList totals;
    };
    const Case cases[] = {
        {"N13",
         kRecordsList,
         nullptr,
         "Query",
         "MoneyIntoOutForm",
         "设置资金借贷记录报表(报表模版)",
         "资金借贷记录报表",
         true,
         38,
         {"MONEY_INTO_NUMBER=1434.5", "MONEY_OUT_NUMBER=75.5"}},
        {"N102",
         kStatistics,
         nullptr,
         "Query",
         "MoneyIntoOutQueryForm",
         "设置资金借贷数据统计报表(报表模版)",
         "资金借贷数据统计报表",
         true,
         10,
         {"MONEY_INTO_NUMBER=1434.5", "MONEY_OUT_NUMBER=75.5", "MONEY_SUM_NUMBER=1359"}},
        {"N17",
         kLedger,
         nullptr,
         "Query",
         "IntoOutMoneyAccountForm1",
         "设置资金账号日台账(报表模版)",
         "资金账号日台账",
         false,
         17,
         {}},
        {"N17",
         kLedger,
         "RadioButton4",
         "QyMonth",
         "IntoOutMoneyAccountForm2",
         "设置资金账号月台账(报表模版)",
         "资金账号月台账",
         false,
         17,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printIndex);
        // The records list seeds the field slots the other windows build on,
        // as it does when a user starts with it.
        QWidget* window = Open("N13", kRecordsList);
        ASSERT_NE(window, nullptr);
        if (QString::fromLatin1(c.form) != QString::fromLatin1(kRecordsList)) {
            test::CloseAndFree(window);
            window = Open(c.menuItem, c.form);
            ASSERT_NE(window, nullptr);
        }
        const auto close = qScopeGuard([window] { test::CloseAndFree(window); });
        if (c.view) {
            auto* view = window->findChild<QRadioButton*>(QString::fromLatin1(c.view));
            ASSERT_NE(view, nullptr);
            view->click();
            QCoreApplication::sendPostedEvents();
        }
        auto* list = window->findChild<TKXQuery*>(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(list->IsEmpty());

        test::ChooserProbe probe(list);
        test::PressKey(window, Qt::Key_F11);
        const test::ChooserSeen& seen = probe.Seen;
        ASSERT_TRUE(seen.Shown);
        EXPECT_TRUE(seen.Ownerless);
        EXPECT_TRUE(seen.ListControlsDisabled);
        EXPECT_FALSE(list->ControlsDisabled());
        EXPECT_EQ(seen.PrintIndex, c.printIndex);
        EXPECT_EQ(seen.KindCaption1, c.kindCaption);
        EXPECT_EQ(seen.KindCaption2, "");
        EXPECT_EQ(seen.TemplateKind, 1);
        const QString binding = QString::fromLatin1(c.form) + '.' + c.list;
        if (c.boundByName) {
            EXPECT_EQ(seen.DataSetLine1, "M," + binding);
            EXPECT_EQ(seen.DataSetLine2, "D," + binding);
            EXPECT_EQ(test::BoundDataSet(seen.DataSetLine1), list);
            EXPECT_EQ(seen.ReportDataSet, nullptr);
        } else {
            EXPECT_EQ(seen.DataSetLine1, "");
            EXPECT_EQ(seen.DataSetLine2, "");
            EXPECT_EQ(seen.ReportDataSet, list);
        }
        EXPECT_EQ(seen.TemplateDir, Data.Folder.Path());
        EXPECT_EQ(seen.TemplateTable, "");
        const TPrintFieldsArray& printFields = PrintFieldsOf(window, c.view != nullptr);
        ASSERT_EQ(seen.PrintFieldsM.size(), printFields.size());
        EXPECT_TRUE(seen.ExcelEnabled);
        EXPECT_TRUE(seen.ExcelNumberColumn);
        EXPECT_EQ(seen.ExcelDataSet, list);
        EXPECT_EQ(seen.ReportName, c.reportName);
        ASSERT_EQ(seen.ExcelFields.size(), c.columns);
        for (qsizetype i = 0; i < seen.ExcelFields.size() && i < qsizetype(printFields.size());
             ++i) {
            EXPECT_EQ(seen.ExcelFields[i].FieldName, printFields[std::size_t(i)].FieldName) << i;
            EXPECT_EQ(seen.ExcelFields[i].Caption, printFields[std::size_t(i)].Caption) << i;
        }
        if (c.totals.isEmpty())
            EXPECT_TRUE(seen.ExcelFooters.isEmpty());
        else
            EXPECT_EQ(FooterTotals(seen), c.totals);
        EXPECT_TRUE(probe.Others.isEmpty()) << probe.Others.join(u'|').toStdString();
        Messages.Clear();
    }
}

TEST_F(PrintFromWindowTest, TheShippedTemplatePrintsAndPreviewsTheWindowsOwnList) {
    if (!print::InstalledPrinters().isEmpty())
        GTEST_SKIP() << "print queues are installed";
    test::PdfCapture pdfs;
    struct Case {
        const char* menuItem;
        const char* form;
        // The view's radio button, when it is not the one the window opens on.
        const char* view;
        const char* list;
        const char* printId;
        QStringList printed;
    };
    const Case cases[] = {
        {"N13",
         kRecordsList,
         nullptr,
         "Query",
         "200700000007",
         {"资金借贷记录报表", "200809000001", "货款回收", "销售", "现金", "1,234.50", "45.50",
          "1,434.50", "75.50"}},
        {"N17",
         kLedger,
         nullptr,
         "Query",
         "200700000008",
         {"资金账号日台账", "2008-09-06", "银行", "200.00", "45.50"}},
        {"N17",
         kLedger,
         "RadioButton4",
         "QyMonth",
         "200700000009",
         {"资金账号月台账", "2008年09月", "银行", "200.00", "45.50"}},
        {"N102",
         kStatistics,
         nullptr,
         "Query",
         "200700000019",
         {"资金借贷数据统计报表", "收入", "支出", "1,434.50", "75.50", "1,359.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printId);
        // The records list seeds the field slots its template and the
        // statistics' are built on, as it does when a user starts with it.
        QWidget* window = Open("N13", kRecordsList);
        ASSERT_NE(window, nullptr);
        if (QString::fromLatin1(c.form) != QString::fromLatin1(kRecordsList)) {
            test::CloseAndFree(window);
            window = Open(c.menuItem, c.form);
            ASSERT_NE(window, nullptr);
        }
        const auto close = qScopeGuard([window] { test::CloseAndFree(window); });
        if (c.view) {
            auto* view = window->findChild<QRadioButton*>(QString::fromLatin1(c.view));
            ASSERT_NE(view, nullptr);
            view->click();
        }
        auto* list = window->findChild<TKXQuery*>(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->RecordCount(), 2);
        list->SetRecNo(2);

        test::ChooserPrintSeen seen;
        test::PrintAndPreviewInNextChooser(seen);
        test::PressKey(window, Qt::Key_F11);
        ASSERT_TRUE(seen.Shown);
        EXPECT_EQ(seen.PrintCaption, "打印[F11]");
        EXPECT_EQ(seen.PrintedId, c.printId);
        EXPECT_TRUE(seen.Others.isEmpty()) << seen.Others.join(u'|').toStdString();
        EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join(u'|').toStdString();
        Messages.Clear();
        EXPECT_TRUE(seen.PreviewShown);
        EXPECT_GE(seen.PreviewPages, 1);
        EXPECT_EQ(list->RecNo(), 2);

        const QStringList files = pdfs.TakeFiles();
        ASSERT_EQ(files.size(), 1);
        const QString text = test::ReadPdfText(files.front());
        for (const QString& expected : c.printed)
            EXPECT_TRUE(text.contains(expected))
                << expected.toStdString() << " not in " << text.toStdString();
        // A tag that found nothing to fill is printed as written.
        for (const char* bracket : {"[", "]", "{", "}", "<", ">"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(bracket))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("第1/1页"))) << text.toStdString();
    }
}

// The records list prints its amounts and their sums whichever window wrote
// the field slots: the ledger window opened first in a fresh folder, or a
// folder whose slots caption the amounts as loans, which keeps its captions.
TEST_F(PrintFromWindowTest, TheRecordsListPrintsItsAmountsWhicheverWindowWroteTheSlots) {
    if (!print::InstalledPrinters().isEmpty())
        GTEST_SKIP() << "print queues are installed";
    test::PdfCapture pdfs;
    const QString captions = "SELECT group_concat(FIELD_DISPLAY_NAME, '/') FROM "
                             "SYS_MONEY_FIELD_TABLE WHERE FIELD_NAME LIKE 'MONEY_%_NUMBER'";
    for (const bool filledAsLoans : {false, true}) {
        SCOPED_TRACE(filledAsLoans ? "slots captioned as loans" : "ledger window first");
        Exec("DELETE FROM SYS_MONEY_FIELD_TABLE");
        if (filledAsLoans) {
            ASSERT_TRUE(SeedDefaultFieldSlots());
            Exec("UPDATE SYS_MONEY_FIELD_TABLE SET FIELD_DISPLAY_NAME = CASE FIELD_NAME WHEN "
                 "'MONEY_INTO_NUMBER' THEN '借款金额' ELSE '贷款金额' END WHERE FIELD_NAME LIKE "
                 "'MONEY_%_NUMBER'");
        } else {
            QWidget* ledger = Open("N17", kLedger);
            ASSERT_NE(ledger, nullptr);
            test::CloseAndFree(ledger);
        }
        const QString before = Value(captions);
        EXPECT_EQ(before, filledAsLoans ? "借款金额/贷款金额" : "借入金额/贷出金额");
        QWidget* window = Open("N13", kRecordsList);
        ASSERT_NE(window, nullptr);
        const auto close = qScopeGuard([window] { test::CloseAndFree(window); });

        test::ChooserPrintSeen seen;
        test::PrintAndPreviewInNextChooser(seen);
        test::PressKey(window, Qt::Key_F11);
        ASSERT_TRUE(seen.Shown);
        EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join(u'|').toStdString();
        Messages.Clear();
        const QStringList files = pdfs.TakeFiles();
        ASSERT_EQ(files.size(), 1);
        const QString text = test::ReadPdfText(files.front());
        for (const char* amount :
             {"1,234.50", "30.00", "200.00", "45.50", "本页小计1,434.5075.50", "合计1,434.5075.50"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(amount)))
                << amount << " not in " << text.toStdString();
        EXPECT_FALSE(text.contains(u'[')) << text.toStdString();
        EXPECT_EQ(Value(captions), before);
    }
}

// Runs use on the next chooser once it shows, noting that it showed.
void WithNextChooser(bool& shown, std::function<void(TSelectPrintTableForm*)> use) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &shown, use = std::move(use)] {
        auto* chooser = qobject_cast<TSelectPrintTableForm*>(QApplication::activeModalWidget());
        if (!chooser || !chooser->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        shown = true;
        use(chooser);
    });
    timer->start();
}

void PressF11(TSelectPrintTableForm* chooser) {
    QWidget* focused = chooser->focusWidget();
    QTest::keyClick(focused ? focused : chooser, Qt::Key_F11);
}

void ExportTo(TSelectPrintTableForm* chooser, const QString& path) {
    chooser->AskExcelFileName = [path](const QString&) { return path; };
    chooser->Button_Excel->click();
}

// Prints the chosen template with F11 and exports the list to the .xls file
// at path, as a user does from the next chooser, then closes it.
void PrintAndExportInNextChooser(bool& shown, const QString& path) {
    WithNextChooser(shown, [path](TSelectPrintTableForm* chooser) {
        PressF11(chooser);
        ExportTo(chooser, path);
        chooser->reject();
    });
}

// How far the footer under the field, as the grid painted it, is from its
// digit cells drawn anew with the amount: the least sum of grey differences
// over the cell's inside, the drawing moved up to two pixels each way (the
// painter places glyphs to the subpixel).
qint64 FooterDistance(TKXNDBGrid& grid, const QString& field, const QString& amount) {
    TColumnX* column = nullptr;
    for (int i = 0; i < grid.Columns()->Count() && !column; ++i)
        if (grid.Columns()->GetColumn(i)->FieldName() == field)
            column = grid.Columns()->GetColumn(i);
    if (!column)
        return std::numeric_limits<qint64>::max();
    // The list scrolls the column into sight, as a user would.
    grid.SetLeftCol(grid.DataToRawColumn(column->Index()));
    const ui::TRect cell = grid.CellRect(grid.DataToRawColumn(column->Index()), grid.RowCount());
    const QRect inside = QRect(cell.Left, cell.Top, cell.Right - cell.Left, cell.Bottom - cell.Top)
                             .adjusted(3, 2, -3, -2);
    const QImage painted = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage drawn = painted;
    {
        QPainter painter(&drawn);
        ui::TCanvas canvas(painter, grid.palette(), QRegion(drawn.rect()));
        canvas.SetFont(column->Footer()->Font());
        canvas.SetBrushColor(column->Footer()->Color());
        canvas.SetFontColor(ui::clWindowText);
        DrawMoneyCells(canvas, cell, MoneyDigitsOf(amount),
                       MoneyDigitsOfColumn(grid.FieldsData(), field), column->Width());
    }
    qint64 least = std::numeric_limits<qint64>::max();
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            qint64 distance = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    distance +=
                        std::abs(qGray(painted.pixel(x, y)) - qGray(drawn.pixel(x + dx, y + dy)));
            least = std::min(least, distance);
        }
    return least;
}

// The footer shows the exact total's digits, not those a double keeps.
void ExpectFooterDigits(TKXNDBGrid& grid, const QString& field, sys::Money total) {
    const QString kept = sys::FormatFloat(QStringLiteral("0.00"), total.ToStored());
    ASSERT_NE(kept, total.FixedText());
    EXPECT_LT(FooterDistance(grid, field, total.FixedText()), FooterDistance(grid, field, kept))
        << field.toStdString();
}

// Sums far beyond what one record holds: five million million, the largest
// amount, and 57 cents that binary numbers lose against them. The footers,
// the statistics, every page's subtotal and the total of the printed lists,
// and the .xls exports all carry the exact cents.
TEST_F(PrintFromWindowTest, TotalsOfMillionsOfMillionsAreExactOnScreenInPrintAndExport) {
    if (!print::InstalledPrinters().isEmpty())
        GTEST_SKIP() << "print queues are installed";
    AppFinancialFormat = true;
    Exec("DELETE FROM KX_INTO_OUT_MONEY_TABLE");
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
         "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) WITH "
         "RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 57) SELECT "
         "printf('R%04d', I), printf('T%04d', I), '001001', '001', '2008-09-01', 0.01, 0.01, "
         "'未审核' FROM N");
    AddRecord("T0058", "002", "001", "2008-09-02", "1345.67", "0");
    AddRecord("T0059", "002", "001", "2008-09-02", "1", "0");
    AddRecord("T0060", "001001", "001", "2008-09-03", "5000000000000", "0");
    AddRecord("T0061", "001001", "001", "2008-09-03", "9999999999999.99", "0");
    const auto inCents = [](int number) -> qint64 {
        switch (number) {
        case 58:
            return 134567;
        case 59:
            return 100;
        case 60:
            return 500000000000000;
        case 61:
            return 999999999999999;
        default:
            return 1;
        }
    };
    const QString total = QStringLiteral("15000000001347.23");
    const QString shownTotal = QStringLiteral("15,000,000,001,347.23");
    QTemporaryDir exports;
    test::PdfCapture pdfs;

    // The records list.
    QWidget* window = Open("N13", kRecordsList);
    ASSERT_NE(window, nullptr);
    auto* records = qobject_cast<TMoneyIntoOutForm*>(window);
    ASSERT_EQ(records->Query->RecordCount(), 61);
    EXPECT_EQ(GetFooterText(*records->DBGrid1, "MONEY_INTO_NUMBER"), total);
    EXPECT_EQ(GetFooterText(*records->DBGrid1, "MONEY_OUT_NUMBER"), "0.57");
    ExpectFooterDigits(*records->DBGrid1, "MONEY_INTO_NUMBER",
                       sys::Money::FromCents(1500000000134723));
    bool shown = false;
    const QString recordsXls = exports.filePath(QStringLiteral("records.xls"));
    PrintAndExportInNextChooser(shown, recordsXls);
    test::PressKey(window, Qt::Key_F11);
    ASSERT_TRUE(shown);
    test::CloseAndFree(window);
    QStringList files = pdfs.TakeFiles();
    ASSERT_EQ(files.size(), 1);
    QMap<int, sys::Money> pageSums;
    QMap<int, QStringList> pageWords;
    static const QRegularExpression recordId(QStringLiteral("^T(\\d{4})$"));
    for (const test::TPdfWord& word : test::ReadPdfWords(files.front())) {
        pageWords[word.Page] << word.Text;
        if (const auto match = recordId.match(word.Text); match.hasMatch())
            pageSums[word.Page] += sys::Money::FromCents(inCents(match.captured(1).toInt()));
    }
    ASSERT_FALSE(pageSums.isEmpty());
    for (auto page = pageSums.cbegin(); page != pageSums.cend(); ++page)
        EXPECT_TRUE(pageWords[page.key()].contains(page.value().FixedText(true)))
            << "page " << page.key() << " subtotal " << page.value().FixedText(true).toStdString()
            << " in " << pageWords[page.key()].join(u' ').toStdString();
    EXPECT_TRUE(pageWords.last().contains(shownTotal)) << pageWords.last().join(u' ').toStdString();

    // The statistics at the root: 收入 alone runs past a REAL's cents.
    window = Open("N102", kStatistics);
    ASSERT_NE(window, nullptr);
    auto* statistics = qobject_cast<TMoneyIntoOutQueryForm*>(window);
    TKXQuery* sums = statistics->Query;
    QStringList rows;
    for (sums->First(); !sums->Eof(); sums->Next())
        rows << sums->FieldByName("MONEY_TYPE_NAME")->AsString() + ' ' +
                    sums->FieldByName("MONEY_INTO_NUMBER")->AsMoney().FixedText() + '/' +
                    sums->FieldByName("MONEY_OUT_NUMBER")->AsMoney().FixedText() + '/' +
                    sums->FieldByName("MONEY_SUM_NUMBER")->AsMoney().FixedText();
    EXPECT_EQ(rows, QStringList({"支出 1346.67/0.00/1346.67",
                                 "收入 15000000000000.56/0.57/14999999999999.99"}));
    EXPECT_EQ(GetFooterText(*statistics->DBGrid1, "MONEY_INTO_NUMBER"), total);
    EXPECT_EQ(GetFooterText(*statistics->DBGrid1, "MONEY_SUM_NUMBER"), "15000000001346.66");
    ExpectFooterDigits(*statistics->DBGrid1, "MONEY_INTO_NUMBER",
                       sys::Money::FromCents(1500000000134723));
    shown = false;
    const QString statisticsXls = exports.filePath(QStringLiteral("statistics.xls"));
    PrintAndExportInNextChooser(shown, statisticsXls);
    test::PressKey(window, Qt::Key_F11);
    ASSERT_TRUE(shown);
    test::CloseAndFree(window);
    files = pdfs.TakeFiles();
    ASSERT_EQ(files.size(), 1);
    QStringList printed;
    for (const test::TPdfWord& word : test::ReadPdfWords(files.front()))
        printed << word.Text;
    EXPECT_EQ(printed.count(shownTotal), 2)
        << "本页小计 and 合计: " << printed.join(u' ').toStdString();
    // The template's column is narrower than the row's sixteen figures: its
    // cents go to a second line.
    EXPECT_TRUE(printed.contains("15,000,000,000,000.56") ||
                (printed.contains("15,000,000,000,000.") && printed.contains("56")))
        << printed.join(u' ').toStdString();

    // A spreadsheet's number keeps 15 figures: the long sums go in as text.
    for (const auto& [path, figures] :
         {std::pair(recordsXls, QStringList{total}),
          std::pair(statisticsXls, QStringList{"15000000000000.56", total})}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        for (const QString& figure : figures)
            EXPECT_TRUE(bytes.contains(figure.toLatin1()))
                << figure.toStdString() << " not in " << path.toStdString();
    }
}

// Presses F11 in the next chooser (prints) or exports the list to path.
void UseNextChooser(bool& shown, const QString& exportPath) {
    WithNextChooser(shown, [exportPath](TSelectPrintTableForm* chooser) {
        if (exportPath.isEmpty())
            PressF11(chooser);
        else
            ExportTo(chooser, exportPath);
        chooser->reject();
    });
}

// Books whose totals pass what a sum holds (92,233,720,368,547,758.07):
// 9,300 records of the largest amount, and ledgers whose rows add up past
// it, the day ledger's balances among them past what an amount holds. Each
// window opens on them with one refusal, shows no false total, and lives on;
// printing and exporting each refuse once more.
TEST_F(PrintFromWindowTest, TotalsPastTheRangeAreRefusedOnceAndTheWindowsLiveOn) {
    if (!print::InstalledPrinters().isEmpty())
        GTEST_SKIP() << "print queues are installed";
    const QString refused = QStringLiteral("所处理数据超出范围!");
    ui::SetExceptionHandler(HandleApplicationException);
    const auto noHandler = qScopeGuard([] { ui::SetExceptionHandler({}); });
    Exec("DELETE FROM KX_INTO_OUT_MONEY_TABLE");
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
         "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) WITH "
         "RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 9300) SELECT "
         "printf('R%05d', I), printf('T%05d', I), '001001', '001', '2008-09-01', "
         "9999999999999.99, 0, '未审核' FROM N");
    // A day for each record, its balance carried on; and months of three
    // hundred million millions.
    Exec("DELETE FROM KX_MONEY_DAY_TABLE");
    Exec("DELETE FROM KX_MONEY_MONTH_TABLE");
    Exec("INSERT INTO KX_MONEY_DAY_TABLE (MONEY_DAY_DATE, MONEY_ACCOUNT_ID, STATUS, "
         "PRIOR_DAY_MONEY, INTO_DAY_MONEY, OUT_DAY_MONEY, TODAY_DAY_MONEY) WITH RECURSIVE "
         "N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < 9299) SELECT "
         "date(2451545 + I), '001', '已审核', I * 9999999999999.99, "
         "9999999999999.99, 0, (I + 1) * 9999999999999.99 FROM N");
    Exec("INSERT INTO KX_MONEY_MONTH_TABLE (MONEY_MONTH, MONEY_ACCOUNT_ID, STATUS, "
         "MONEY_START_DATE, MONEY_END_DATE, PRIOR_MONTH_MONEY, INTO_MONTH_MONEY, "
         "OUT_MONTH_MONEY, TODAY_MONTH_MONEY) WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL "
         "SELECT I + 1 FROM N WHERE I < 309) SELECT printf('%04d年%02d月', 1980 + I / 12, "
         "I % 12 + 1), '001', '已审核', printf('%04d-%02d-01', 1980 + I / 12, I % 12 + 1), "
         "printf('%04d-%02d-28', 1980 + I / 12, I % 12 + 1), 0, 300000000000000, 0, "
         "300000000000000 FROM N");
    // The statistics refuse their sums and show no rows; the ledgers'
    // exports carry no totals, and the day ledger's refuses its balances past
    // what an amount holds, as its print does.
    struct Case {
        const char* menuItem;
        const char* form;
        const char* view; // the view's radio button, when not the first
        const char* list;
        const char* grid;
        const char* field; // a total past the range
        bool rowsShown;
        bool exportRefused;
    };
    const Case cases[] = {
        {"N13", kRecordsList, nullptr, "Query", "DBGrid1", "MONEY_INTO_NUMBER", true, true},
        {"N102", kStatistics, nullptr, "Query", "DBGrid1", "MONEY_INTO_NUMBER", false, false},
        {"N17", kLedger, nullptr, "Query", "DBGrid1", "INTO_DAY_MONEY", true, true},
        {"N17", kLedger, "RadioButton4", "QyMonth", "DBGrid2", "INTO_MONTH_MONEY", true, false},
    };
    QTemporaryDir exports;
    test::PdfCapture pdfs;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + (c.view ? " month" : ""));
        Messages.Clear();
        QWidget* window = Open(c.menuItem, c.form);
        ASSERT_NE(window, nullptr) << Messages.Texts().join(u'|').toStdString();
        const QPointer<QWidget> alive = window;
        const auto close = qScopeGuard([alive] {
            if (alive)
                test::CloseAndFree(alive);
        });
        EXPECT_EQ(Messages.Texts(), QStringList{refused})
            << Messages.Texts().join(u'|').toStdString();
        // The other view's list is refused once when it is shown, not later
        // along with whatever the user does next.
        if (c.view) {
            auto* view = window->findChild<QRadioButton*>(QString::fromLatin1(c.view));
            ASSERT_NE(view, nullptr);
            Messages.Clear();
            view->click();
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(Messages.Texts(), QStringList{refused})
                << Messages.Texts().join(u'|').toStdString();
        }
        auto* list = window->findChild<TKXQuery*>(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->Active());
        EXPECT_FALSE(list->ControlsDisabled());
        auto* grid = window->findChild<TKXNDBGrid*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(list->IsEmpty(), !c.rowsShown);
        if (!c.rowsShown)
            continue;
        EXPECT_EQ(GetFooterText(*grid, QString::fromLatin1(c.field)), "");
        // The list still answers the keyboard and paints.
        Messages.Clear();
        test::PressKey(grid, Qt::Key_End);
        test::PressKey(grid, Qt::Key_Home);
        grid->grab();
        EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join(u'|').toStdString();

        for (const QString& exportPath :
             {QString(), exports.filePath(QString::fromLatin1(c.list) + ".xls")}) {
            SCOPED_TRACE(exportPath.isEmpty() ? "print" : "export");
            Messages.Clear();
            bool shown = false;
            UseNextChooser(shown, exportPath);
            test::PressKey(window, Qt::Key_F11);
            ASSERT_TRUE(shown);
            QCoreApplication::sendPostedEvents();
            if (exportPath.isEmpty() || c.exportRefused)
                EXPECT_EQ(Messages.Texts(), QStringList{refused})
                    << Messages.Texts().join(u'|').toStdString();
            else
                EXPECT_TRUE(QFile::exists(exportPath));
            EXPECT_TRUE(alive);
        }
        pdfs.TakeFiles();
    }
}

} // namespace
} // namespace kx::cashbook
