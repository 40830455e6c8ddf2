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
#include "frame/app/mainform.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/findwindow.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "platform/print/printer.h"
#include "tests/cashbook/cashbookrecords.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/closewindow.h"
#include "tests/support/modal.h"
#include "tests/support/printchooserprobe.h"
#include "tests/support/printedpage.h"

#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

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

} // namespace
} // namespace kx::cashbook
