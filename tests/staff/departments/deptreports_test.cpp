// The department window's printed lists: the choice between numbered names
// and a number column, the pages read back from the printed PDF, the
// preview's export set-up, and a buffer row that cannot be posted.

#include "staff/departments/deptreports.h"

#include "bandreport/engine/brpreview.h"
#include "bandreport/engine/brprintable.h"
#include "bandreport/engine/brprinter.h"
#include "core/appstate.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/controls/panels/radiogroup.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/selectitemqueryform.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "platform/db/database/query.h"
#include "platform/db/sql/dberrors.h"
#include "platform/print/printer.h"
#include "platform/ui/application.h"
#include "staff/departments/deptform.h"
#include "staff/registerwindows.h"
#include "tablereport/export/kxexcel.h"
#include "tablereport/preview/prevform.h"
#include "tests/core/programfixture.h"
#include "tests/support/modal.h"
#include "tests/support/previewwatch.h"
#include "tests/support/printedpage.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kx::staff {
namespace {

using test::LeftmostInk;
using test::ReadPdfWords;
using test::RenderPage;
using test::RenderPdfPage;
using test::RulesAcross;
using test::TPdfWord;

// Fixture for the department window's printing. Each test starts from a reset program state, signs
// in user U01 and seeds the root department. Any PDF the program would show is only recorded in
// pdfs_, so the tests read the printed file back themselves.
class DeptReportsTest : public ::testing::Test {
protected:
    DeptReportsTest() {
        // The reset comes first because it would otherwise clear the user and company set on the
        // next lines.
        test::ResetProgramState();
        AppUserId = QStringLiteral("U01");
        AppUserName = QStringLiteral("张三");
        AppCompanyName = QStringLiteral("岚衡公司");
        RegisterWindows();
        // PDFs land in the temporary folder owned by pdfFolder_, and the viewer hook only appends
        // each file name, so one print per test leaves exactly one entry for PrintedWords to read.
        print::SetPdfFolder(pdfFolder_.path());
        print::SetPdfViewer([this](const QString& fileName) { pdfs_.append(fileName); });
        // Grants U01 add, edit, browse and print on program 2 of compose 2, with verify refused.
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('U01', 2, 2, '是', '是', '是', "
             "'是', '否')");
        // The root G001 hangs under G002 and carries the company name that the printed title shows
        // beside the report name.
        Dept("G001", "G002", "岚衡公司", 1);
    }
    ~DeptReportsTest() override {
        // The order matters. The main window goes first, then deferred deletions are flushed so no
        // window created through it survives. Only then are the print hooks cleared, because the
        // viewer lambda captures this and must not outlive the fixture.
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        print::SetPdfViewer({});
        print::SetPdfFolder({});
        TWindowRegistry::Unregister(TDeptForm::kFormName);
        test::ResetProgramState();
    }

    // ASSERT_TRUE inside a void helper returns from the helper only; the calling test carries on
    // after a failed statement, marked as failed.
    static void Exec(const QString& sql) { ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)); }
    static void Dept(const QString& code, const QString& parent, const QString& name, int order,
                     const QString& phone = {}) {
        // Every value passes through QuotedStr, so names and codes with quotes still build valid
        // SQL.
        Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID, "
             "COMPANY_PHONE) VALUES (" +
             QuotedStr(code) + ',' + QuotedStr(parent) + ',' + QuotedStr(name) + ',' +
             QString::number(order) + ',' + QuotedStr(phone) + ')');
    }
    // 财务部 with two groups, then 人事部 and 销售部.
    static void SmallTree() {
        Dept("001", "G001", "财务部", 1, "8801");
        // A child's code is its parent's code plus three digits; DeptLevel in the rules tests
        // counts one level per such group.
        Dept("001001", "001", "出纳组", 1);
        Dept("001002", "001", "会计组", 2);
        Dept("002", "G001", "人事部", 2);
        Dept("003", "G001", "销售部", 3);
    }

    TDeptForm* Open() {
        main_ = std::make_unique<TMainForm>();
        // N26 is the main window's command for this window; the posted events are flushed so the
        // window it creates exists before it is looked up by name.
        main_->MenuItem("N26")->trigger();
        QCoreApplication::sendPostedEvents();
        auto* window = qobject_cast<TDeptForm*>(FindWorkingWindow(TDeptForm::kFormName));
        // EXPECT is used rather than ASSERT because gtest's fatal assertions cannot be used in a
        // function that returns a value; callers assert on the null themselves.
        EXPECT_NE(window, nullptr);
        return window;
    }
    static void Select(TDeptForm* window, const QString& code) {
        // The root is expanded first. Then every item is walked, and the last one with that node
        // id becomes current; with no match the current item is left as it was.
        window->KXTreeView->topLevelItem(0)->setExpanded(true);
        for (QTreeWidgetItemIterator it(window->KXTreeView); *it; ++it)
            if (window->KXTreeView->GetNodeID(*it) == code)
                window->KXTreeView->setCurrentItem(*it);
    }

    // Prints with the choice (1 or 2) and runs the action on the preview;
    // false when no preview opened.
    bool Print(TDeptForm* window, int choice, const std::function<void(TPrevForm*)>& action) {
        // The chooser's answer is queued before the print button is pressed, since the chooser is
        // modal. Choice 1 picks radio index 0, the list without numbers; choice 2 picks index 1,
        // the number column.
        test::OnNextModal([choice](QWidget* dialog) {
            auto* chooser = qobject_cast<TSelectItemQueryForm*>(dialog);
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->windowTitle(), QStringLiteral("打印选择窗口"));
            EXPECT_EQ(chooser->RadioGroup->Item(0), QStringLiteral("不打印序号"));
            chooser->RadioGroup->SetItemIndex(choice - 1);
            chooser->SureButton->click();
        });
        // The preview counts only once it is a child of this window and neither report is still
        // running, so the action sees finished pages.
        return test::WhilePreviewShown([window] { window->button_print->click(); },
                                       [window](TPrevForm* form) {
                                           return form->parent() == window &&
                                                  !window->RepDept->Running &&
                                                  !window->RepDeptOrder->Running;
                                       },
                                       action);
    }

    // The words of the PDF that F11 prints from the preview.
    QList<TPdfWord> PrintedWords(TPrevForm* form) {
        // The preview is made active first so that F11 reaches a widget inside it. With no PDF an
        // empty list comes back, and the checks that follow fail with a message instead of
        // crashing.
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        EXPECT_EQ(pdfs_.size(), 1);
        return pdfs_.isEmpty() ? QList<TPdfWord>{} : ReadPdfWords(pdfs_.last());
    }

    static const TPdfWord* Find(const QList<TPdfWord>& words, const QString& text, int page = 1) {
        // Returns the first word on that page whose text matches exactly; the pointer points into
        // words and stays valid only while that list lives.
        for (const TPdfWord& word : words)
            if (word.Text == text && word.Page == page)
                return &word;
        ADD_FAILURE() << "not printed on page " << page << ": " << text.toStdString();
        return nullptr;
    }
    // The texts of the page in print order, joined by blanks.
    static QString PageText(const QList<TPdfWord>& words, int page) {
        QStringList texts;
        for (const TPdfWord& word : words)
            if (word.Page == page)
                texts.append(word.Text);
        // Joining with single blanks lets a test check a run of cells across columns with one
        // contains.
        return texts.join(u' ');
    }

    // data_ is declared first so it is destroyed last, after the windows and the PDF folder are
    // gone.
    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    QTemporaryDir pdfFolder_;
    QStringList pdfs_;
    std::unique_ptr<TMainForm> main_;
};

TEST_F(DeptReportsTest, NumberedNamesAreIndentedPerLevelWithThePageFooter) {
    // The test reads a printed PDF and needs a machine without print queues; it skips otherwise.
    if (!print::InstalledPrinters().isEmpty())
        GTEST_SKIP() << "print queues are installed";
    SmallTree();
    TDeptForm* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->button_print->isVisible());
    EXPECT_TRUE(Print(window, 1, [&](TPrevForm* form) {
        EXPECT_TRUE(form->Button_Excel->isVisible());
        // The numbered-names choice exports without a number column, from QyPrint, with the three
        // fields in the order checked below.
        EXPECT_FALSE(form->ExcelNumberColumn);
        EXPECT_EQ(form->KXExcel->DataSet(), window->QyPrint);
        EXPECT_EQ(form->KXExcel->ReportName(), QStringLiteral("公司部门资料"));
        const QList<QPair<QString, QString>> fields = {
            {"COMPANY_NAME", "部门名称"}, {"COMPANY_PHONE", "电话"}, {"NOTE", "备注"}};
        ASSERT_EQ(form->ExcelFields.size(), fields.size());
        for (int index = 0; index < fields.size(); ++index) {
            EXPECT_EQ(form->ExcelFields[index].FieldName, fields[index].first);
            EXPECT_EQ(form->ExcelFields[index].Caption, fields[index].second);
        }
        const QList<TPdfWord> words = PrintedWords(form);
        const QString text = PageText(words, 1);
        // Each name is prefixed with its position among its siblings: 出纳组 and 会计组 restart at 1
        // under 财务部, and 人事部 is 2 as the second top-level department. The second run of text is
        // the page footer.
        for (const char* line : {"公司部门资料 岚衡公司 名称 联系电话 1.财务部 8801 1.出纳组 "
                                 "2.会计组 2.人事部 3.销售部",
                                 "共 1 页 第 1 页 打印日期:"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << text.toStdString();
        const TPdfWord* top = Find(words, QStringLiteral("1.财务部"));
        const TPdfWord* child = Find(words, QStringLiteral("1.出纳组"));
        const TPdfWord* sibling = Find(words, QStringLiteral("2.人事部"));
        ASSERT_TRUE(top && child && sibling);
        // A child must sit more than 2 points to the right of its parent, while the parent's
        // sibling lines up with the parent to within half a point.
        EXPECT_GT(child->X, top->X + 2);
        EXPECT_NEAR(sibling->X, top->X, 0.5);
    }));
    // After the preview, the numbered-names report's page count label holds the one page printed.
    EXPECT_EQ(window->RepDept->PageCountLabel->Caption(), QStringLiteral("1"));
    EXPECT_EQ(window->RepDept->CompanyLabel->objectName(), QStringLiteral("CompanyDept"));
}

TEST_F(DeptReportsTest, TheNumberColumnCountsRowsAcrossPagesBelowASelectedDepartment) {
    if (!print::InstalledPrinters().isEmpty())
        GTEST_SKIP() << "print queues are installed";
    // 总部 with 40 children gives 41 rows, more than one page holds, so the count runs onto a second
    // page.
    Dept("001", "G001", "总部", 1);
    for (int i = 1; i <= 40; ++i)
        Dept(QStringLiteral("001%1").arg(i, 3, 10, QChar(u'0')), "001",
             QStringLiteral("分部%1").arg(i, 2, 10, QChar(u'0')), i);
    TDeptForm* window = Open();
    ASSERT_NE(window, nullptr);
    // Selecting 001 limits the list to its subtree: 总部 is row 1 and the root is not printed.
    Select(window, "001");
    EXPECT_TRUE(Print(window, 2, [&](TPrevForm* form) {
        EXPECT_TRUE(form->ExcelNumberColumn);
        const QList<TPdfWord> words = PrintedWords(form);
        EXPECT_TRUE(
            PageText(words, 1).contains(QStringLiteral("序号 名称 联系电话 1 总部 2 分部01")))
            << PageText(words, 1).toStdString();
        EXPECT_TRUE(PageText(words, 1).contains(QStringLiteral("共 2 页 第 1 页")));
        EXPECT_TRUE(PageText(words, 2).contains(QStringLiteral("共 2 页 第 2 页")));
        // Row 41 on page 2 shows that the numbers continue across the page break instead of
        // restarting.
        EXPECT_TRUE(PageText(words, 2).contains(QStringLiteral("41 分部40")));
        const TPdfWord* head = Find(words, QStringLiteral("总部"));
        const TPdfWord* child = Find(words, QStringLiteral("分部01"));
        ASSERT_TRUE(head && child);
        // The name column still indents by level when the numbers are printed.
        EXPECT_GT(child->X, head->X + 2);
    }));
    // The number-column report uses its own page count label.
    EXPECT_EQ(window->RepDeptOrder->PageCountLabel->objectName(), QStringLiteral("PageDeptOrder"));
}

// A rule that the next row's background covers leaves two rows looking
// like one; the printed page must keep the same rows inside its margin.
TEST_F(DeptReportsTest, TheRuledRowsAreEvenInThePreviewAndInThePrint) {
    if (!print::InstalledPrinters().isEmpty())
        GTEST_SKIP() << "print queues are installed";
    // Page pixels at 96 dpi: the 10 mm margins, a column clear of text
    // and the detail row of 69 tenths of a millimetre.
    constexpr int kMarginPixels = 37;
    constexpr double kMarginPoints = 28.35;
    constexpr int kRuleColumn = 38 + 470;
    constexpr double kRowPixels = 26.08;
    SmallTree();
    TDeptForm* window = Open();
    ASSERT_NE(window, nullptr);
    QImage preview;
    QImage printed;
    QList<TPdfWord> words;
    EXPECT_TRUE(Print(window, 1, [&](TPrevForm* form) {
        // Page 1 of the preview is rendered from its metafile; if there is none, preview stays
        // null and the assertion after the print stops the test.
        if (const auto page = form->OwnBRPre->Printer()->PageMetafile(1))
            preview = RenderPage(*page);
        words = PrintedWords(form);
        if (!pdfs_.isEmpty())
            printed = RenderPdfPage(pdfs_.last(), pdfFolder_.path());
    }));
    ASSERT_FALSE(preview.isNull());
    ASSERT_FALSE(printed.isNull());
    for (const auto& [name, page] : {std::pair{"preview", preview}, std::pair{"print", printed}}) {
        SCOPED_TRACE(name);
        // 794 × 1123 pixels is an A4 page, 210 × 297 mm, at 96 dpi.
        ASSERT_EQ(page.size(), QSize(794, 1123));
        EXPECT_GE(LeftmostInk(page), kMarginPixels);
        // Below the title: the head row's two rules and the 35 rows' rules.
        const QList<int> rules = RulesAcross(page, kRuleColumn, 94);
        EXPECT_EQ(rules.size(), 37) << QDebug::toString(rules).toStdString();
        // The head's rule lies on the first row's top edge, a row's own rule
        // on its bottom edge.
        for (int row = 1; row <= 35 && rules.size() == 37; ++row)
            EXPECT_NEAR(rules[row + 1] - rules[row], kRowPixels, row == 1 ? 3 : 1) << "row " << row;
        // The head row's outline ends where the rows' frame does.
        if (rules.size() == 37) {
            // The frame's right edge is taken 8 pixels below rules[3], inside the second row, and
            // both head rules must end on it.
            const int frameRight = test::RightmostInk(page, rules[3] + 8);
            EXPECT_EQ(test::RightmostInk(page, rules[0]), frameRight);
            EXPECT_EQ(test::RightmostInk(page, rules[1]), frameRight);
        }
    }
    for (const char* text : {"1.财务部", "共"}) {
        const TPdfWord* word = Find(words, QString::fromUtf8(text));
        // PDF coordinates are in points; the 0.1 allows for rounding of the 10 mm margin.
        EXPECT_TRUE(word && word->X >= kMarginPoints - 0.1)
            << text << " at " << (word ? word->X : -1.0);
    }
}

TEST_F(DeptReportsTest, AnEmptyListPreviewsOnlyWithTheNumberedNames) {
    // Without SmallTree only the root department exists, and no printer check is needed because
    // nothing is printed to PDF.
    TDeptForm* window = Open();
    ASSERT_NE(window, nullptr);
    // The number column refuses the empty list with a message and opens no preview, while the
    // numbered names still preview a single page.
    EXPECT_FALSE(Print(window, 2, [](TPrevForm*) {}));
    EXPECT_EQ(messages_.Texts(), QStringList{QStringLiteral("没有数据，不能打印")});
    EXPECT_TRUE(Print(window, 1, [](TPrevForm* form) {
        EXPECT_EQ(form->sbarPrint->currentMessage(), QStringLiteral("总共1页,第1页"));
    }));
}

TEST_F(DeptReportsTest, ABufferRowThatCannotBePostedStopsThePrint) {
    SmallTree();
    TDeptForm* window = Open();
    ASSERT_NE(window, nullptr);
    int posts = 0;
    // The third post fails after two rows have already gone into the print buffer; the checks at
    // the end show the buffer is emptied and back in browse state.
    window->QyPrint->BeforePost = [&posts](db::TDataSet*) {
        if (++posts == 3)
            throw db::EDatabaseError(QStringLiteral("no room"));
    };
    QStringList errors;
    // The exception is rethrown to read its message; only the program's own Exception type is
    // recorded.
    ui::SetExceptionHandler([&errors](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            errors.append(e.Message());
        }
    });
    EXPECT_FALSE(Print(window, 1, [](TPrevForm*) {}));
    EXPECT_EQ(errors, QStringList{QStringLiteral("no room")});
    EXPECT_EQ(window->QyPrint->RecordCount(), 0);
    EXPECT_EQ(window->QyPrint->State(), db::dsBrowse);
}

} // namespace
} // namespace kx::staff
