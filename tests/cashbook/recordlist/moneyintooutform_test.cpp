// The in/out records list opened from the main window's command: what it
// finds in the selected subtree, which rows it deletes, verification and
// its take-back going through the ledgers together with the stamp, the
// duplicate checks, and columns that follow the field slots.

#include "cashbook/base/setstatusform.h"
#include "cashbook/recordlist/editintooutmoneyform.h"
#include "cashbook/recordlist/moneyintooutform.h"
#include "cashbook/registerwindows.h"
#include "cashbook/slots/setintooutmoneyfieldform.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "core/options.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/grids/gridfootertext.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxedit.h"
#include "frame/controls/panels/kx3dlabel.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/busy/threadform.h"
#include "frame/dialogs/finders/findwindow.h"
#include "frame/dialogs/finders/kxfindform.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/gridunit.h"
#include "platform/db/database/longread.h"
#include "platform/db/database/session.h"
#include "platform/sys/money.h"
#include "tests/core/programfixture.h"
#include "tests/frame/busywindows.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/clippedtexts.h"
#include "tests/support/closewindow.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/lockwaits.h"
#include "tests/support/longreadcheck.h"
#include "tests/support/modal.h"
#include "tests/support/otherwriter.h"
#include "tests/support/printchooserprobe.h"
#include "tests/support/tabchain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace kx::cashbook {
namespace {

using test::OnNextModal;

// Find-dialog action that accepts the find with no condition, so the list opens holding every
// record; the ASSERT only returns from this helper, and the caller then sees no list.
void AllData(QWidget* dialog) {
    auto* find = qobject_cast<TFindWindow*>(dialog);
    ASSERT_NE(find, nullptr);
    find->AllDataButton->click();
}

// Find-dialog action that dismisses the dialog without a condition; the list then opens empty and
// its caption says no data is shown.
void CloseFind(QWidget* dialog) {
    auto* find = qobject_cast<TFindWindow*>(dialog);
    ASSERT_NE(find, nullptr);
    find->CloseButton->click();
}

// Fixture for the in/out records list: one user holding every right, a small subject tree, one
// fund account and three records, of which only the third is already verified.
class MoneyIntoOutFormTest : public ::testing::Test {
protected:
    MoneyIntoOutFormTest() {
        // Program state is reset before the user, date and windows are set, so nothing from an
        // earlier test leaks into the rights or the option values.
        test::ResetProgramState();
        messages_.answer = true;
        AppUserId = QStringLiteral("U01");
        AppUserName = QStringLiteral("张三");
        AppToday = QStringLiteral("2008-09-30");
        // Window registration comes before opening anything, because Open finds the list only
        // through the working-window registry.
        RegisterWindows();
        // Program 1 of compose 1 gets every right as '是', which the tests rely on when they edit,
        // delete, print and verify.
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('U01', 1, 1, '是', '是', '是', "
             "'是', '是')");
        // Each string is one VALUES tuple: 001 and 002 hang under G001, and 001001 and 001002 hang
        // under 001, so selecting 001 lists A1 and A2 but not A3.
        for (const char* subject : {"'001','G001','收入',1", "'001001','001','销售',1",
                                    "'001002','001','利息',2", "'002','G001','支出',2"})
            Exec(QStringLiteral("INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, "
                                "PRIOR_ID, MONEY_TYPE_NAME, ORDER_ID) VALUES (%1)")
                     .arg(QString::fromUtf8(subject)));
        // The single account '001' is the one AddRecord gives every record; its name is what the
        // ledger messages and the account column show.
        Exec("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, MONEY_ACCOUNT_NAME, "
             "ORDER_ID) VALUES ('001', 'G001', '现金', 1)");
        // Only R3 is verified, and no ledger row is written for it, so a later verification in the
        // same month finds the month row short by its 30 out.
        AddRecord("R1", "A1", "001001", "2008-09-10", 100, 0, "未审核", "货款");
        AddRecord("R2", "A2", "001002", "2008-09-11", 50, 0, "未审核", "利息");
        AddRecord("R3", "A3", "002", "2008-09-12", 0, 30, "已审核", "房租");
    }
    // The main window is destroyed first and deferred deletes are flushed, so the list's window is
    // really gone before its registration is dropped and the state is reset.
    ~MoneyIntoOutFormTest() override {
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TWindowRegistry::Unregister(TMoneyIntoOutForm::kFormName);
        test::ResetProgramState();
    }

    // ASSERT inside a void helper stops only the helper; the failing SQL text is attached to the
    // report.
    void Exec(const QString& sql) {
        ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)) << sql.toStdString();
    }
    // Returns the first column of the first row as text, which lets a test compare concatenated
    // SQL expressions with one string.
    QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }
    // The summary fills both MONEY_TEXT_FIELD1 and MONEY_TEXT_NOTE (the %8 is used twice), which
    // is why a find on the note '货' matches A1.
    void AddRecord(const char* recordId, const char* moneyId, const char* subject, const char* date,
                   double in, double out, const char* status, const char* summary) {
        Exec(QStringLiteral("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                            "MONEY_TYPE_ID, MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, "
                            "MONEY_OUT_NUMBER, STATUS, VERIFY_NAME, MONEY_TEXT_FIELD1, "
                            "MONEY_TEXT_NOTE, EDIT_NAME) VALUES ('%1', '%2', '%3', '001', "
                            "'%4', %5, %6, '%7', '李四', '%8', '%8', '李四')")
                 .arg(recordId, moneyId, subject, date)
                 .arg(in)
                 .arg(out)
                 .arg(QString::fromUtf8(status), QString::fromUtf8(summary)));
    }
    // columns is pasted in raw, so callers pass expressions such as STATUS||' '||VERIFY_NAME or
    // COUNT(*) as well as plain names.
    QString Record(const char* recordId, const char* columns) {
        return Value(QStringLiteral("SELECT %1 FROM KX_INTO_OUT_MONEY_TABLE WHERE "
                                    "MONEY_RECORD_ID = '%2'")
                         .arg(QString::fromLatin1(columns), QString::fromLatin1(recordId)));
    }
    // Every ledger row, so that a test sees any change at all.
    QString Ledgers() {
        // Month rows and day rows are joined with ';', each as month-or-date, in, out and balance;
        // when no ledger row exists group_concat yields NULL, so the text compares as empty.
        return Value("SELECT group_concat(r, ';') FROM (SELECT MONEY_MONTH||' '||"
                     "INTO_MONTH_MONEY||' '||OUT_MONTH_MONEY||' '||TODAY_MONTH_MONEY AS r FROM "
                     "KX_MONEY_MONTH_TABLE UNION ALL SELECT MONEY_DAY_DATE||' '||INTO_DAY_MONEY||"
                     "' '||OUT_DAY_MONEY||' '||TODAY_DAY_MONEY FROM KX_MONEY_DAY_TABLE)");
    }

    // Opens the list from the main window; the find dialog that comes
    // first gets findAction.
    TMoneyIntoOutForm* Open(const std::function<void(QWidget*)>& findAction = AllData) {
        // One main window is kept across openings in a test; tests that need a restart reset main_
        // themselves.
        if (!main_)
            main_ = std::make_unique<TMainForm>();
        // The action is queued before the menu command fires, because the find dialog comes up
        // modally inside that command.
        OnNextModal(findAction);
        main_->MenuItem("N13")->trigger();
        // Posted events are flushed so that the list has been built and registered before it is
        // looked up by name.
        QCoreApplication::sendPostedEvents();
        auto* window =
            qobject_cast<TMoneyIntoOutForm*>(FindWorkingWindow(TMoneyIntoOutForm::kFormName));
        // Activation is waited for because focus, Tab order and key clicks in later tests only
        // work on the active window.
        if (window) {
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }
    // Walks every node of the subject tree and makes the first one whose ID matches current;
    // making a node current is what refreshes the list's query.
    static void Select(TMoneyIntoOutForm* window, const QString& id) {
        for (QTreeWidgetItemIterator it(window->KXTreeView); *it; ++it) {
            if (window->KXTreeView->GetNodeID(*it) == id) {
                window->KXTreeView->setCurrentItem(*it);
                return;
            }
        }
        ADD_FAILURE() << "no node " << id.toStdString();
    }
    // Expand works on the current item, which is the one Select just chose when the ID exists.
    static void Expand(TMoneyIntoOutForm* window, const QString& id) {
        Select(window, id);
        window->KXTreeView->currentItem()->setExpanded(true);
    }
    // The record numbers the list shows, in its order.
    static QStringList Listed(TMoneyIntoOutForm* window) {
        QStringList ids;
        TKXQuery* query = window->Query;
        if (!query->Active())
            return ids;
        // The walk leaves the query at Eof, so a test that acts on the current record calls Locate
        // after Listed.
        for (query->First(); !query->Eof(); query->Next())
            ids << query->FieldByName("MONEY_ID")->AsString();
        return ids;
    }
    // Leaves the query on the first row whose MONEY_ID matches; edit, delete and verify then act
    // on that row.
    static bool Locate(TMoneyIntoOutForm* window, const QString& moneyId) {
        TKXQuery* query = window->Query;
        for (query->First(); !query->Eof(); query->Next())
            if (query->FieldByName("MONEY_ID")->AsString() == moneyId)
                return true;
        return false;
    }
    // Only visible columns count, so titles of hidden slots never appear in the comparison.
    static QStringList Titles(TMoneyIntoOutForm* window) {
        QStringList titles;
        TColumnsXList* columns = window->DBGrid1->VisibleColumns();
        for (int i = 0; i < columns->Count(); ++i)
            titles << columns->GetColumn(i)->Title()->Caption();
        return titles;
    }
    // Verifies or takes back the current record, choosing status in the
    // status dialog.
    static void Check(TMoneyIntoOutForm* window, const QString& status) {
        // The status dialog is answered before button_check is clicked, because it opens modally
        // inside the click.
        OnNextModal([status](QWidget* dialog) {
            auto* form = qobject_cast<TSetStatusForm*>(dialog);
            ASSERT_NE(form, nullptr);
            // Picks the status by its shown text in the combo box; passing the record's current
            // status is how a test checks that nothing changes.
            form->KXComboBox1->setCurrentIndex(form->KXComboBox1->findText(status));
            form->Button_ok->click();
        });
        window->button_check->click();
    }

    // Fixture state: a data folder of the test's own, a recorder that answers yes to every
    // question and keeps every message text, and the main window Open creates.
    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    std::unique_ptr<TMainForm> main_;
};

// The first opening on empty slot settings writes eight default slots and lays the grid out from
// them; the later checks cover the footer-free basics, buttons by right, clipping and closing by
// key.
TEST_F(MoneyIntoOutFormTest, FirstOpeningWritesTheDefaultSlotsAndShowsTheirColumns) {
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    // Eight slot rows with orders 1,2,3,5,6,7,8 and 21; the later full-disk test counts the same
    // 8.
    EXPECT_EQ(Value("SELECT group_concat(FIELD_ORDER, ',') FROM (SELECT FIELD_ORDER FROM "
                    "SYS_MONEY_FIELD_TABLE ORDER BY FIELD_ORDER)"),
              "1,2,3,5,6,7,8,21");
    EXPECT_EQ(window->windowTitle(), "资金借贷记录管理窗口");
    // Sixteen visible columns: the slot columns come first, then the six columns of the verify,
    // edit and create stamps.
    EXPECT_EQ(Titles(window),
              QStringList({"状态", "记录编号", "账款类别", "借贷日期", "摘要", "资金账号",
                           "借入金额", "贷出金额", "经办人员", "备注", "审核人员", "审核日期",
                           "修改人员", "修改日期", "建档人员", "建档日期"}));
    EXPECT_EQ(window->KX3DLabel1->Caption(), "查找条件：");
    EXPECT_EQ(Listed(window), QStringList({"A1", "A2", "A3"}));
    ASSERT_TRUE(Locate(window, "A3"));
    // A3 is an out record of 30, so its derived sum is 0 minus 30, that is -30, and its type and
    // account names are joined in from their tables.
    EXPECT_EQ(window->Query->FieldByName("MONEY_TYPE_NAME")->AsString(), "支出");
    EXPECT_EQ(window->Query->FieldByName("MONEY_ACCOUNT_NAME")->AsString(), "现金");
    EXPECT_EQ(window->Query->FieldByName("MONEY_SUM_NUMBER")->AsFloat(), -30);
    EXPECT_TRUE(window->button_check->isVisible());
    EXPECT_EQ(window->button_check->text(), "审核");
    EXPECT_TRUE(window->button_print->isVisible());
    EXPECT_FALSE(window->button_save->isVisible());
    // "设 置" belongs to the system user.
    EXPECT_FALSE(window->button_close->isVisible());
    EXPECT_TRUE(window->button_closeNew->isVisible());
    // No visible text is cut off in any control of the window.
    EXPECT_EQ(test::ClippedTexts(*window), QStringList());
    const QString folder = QDir::temp().filePath(QStringLiteral("kx-screens"));
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + "/moneyintoout.png"));
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();

    // F12 goes to the focused widget when it lies in the list, otherwise to the list itself; after
    // the deferred deletes the list is no longer registered.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == window ? target : window, Qt::Key_F12);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindWorkingWindow(TMoneyIntoOutForm::kFormName), nullptr);
}

// A data disk that is full at the first opening: one message says why the
// default slots could not be saved, with neither the engine's text nor a
// word of the fund-account column, and the first opening with room again
// writes them and shows their columns.
TEST_F(MoneyIntoOutFormTest, AFullDiskAtTheFirstOpeningSaysWhyTheColumnsAreMissing) {
    // The pointer outlives the scope of the size limit, so the window is opened while the disk is
    // full and examined after room is back.
    TMoneyIntoOutForm* window = nullptr;
    {
        // Writes in the data folder are limited to 1000 bytes only while this object lives.
        const test::FileSizeLimit full(1000);
        window = Open();
    }
    ASSERT_NE(window, nullptr);
    // No slot row could be saved, yet the window opened and lists every record.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_MONEY_FIELD_TABLE"), "0");
    const QStringList texts = messages_.Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].startsWith("数据库操作错误\n数据文件夹不能写入："))
        << texts[0].toStdString();
    EXPECT_EQ(Listed(window), QStringList({"A1", "A2", "A3"})) << "the window opens all the same";
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    messages_.Clear();
    window = Open();
    ASSERT_NE(window, nullptr);
    // With room again the next opening writes the eight default slots that the first one could
    // not.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_MONEY_FIELD_TABLE"), "8");
    // The first eleven titles match the fresh-opening layout, so a grid layout stored while no
    // slots existed does not hide slot columns.
    EXPECT_EQ(Titles(window).mid(0, 11),
              QStringList({"状态", "记录编号", "账款类别", "借贷日期", "摘要", "资金账号",
                           "借入金额", "贷出金额", "经办人员", "备注", "审核人员"}))
        << "a layout kept from the opening without slots hides none of their columns";
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Slots without the fund account are the user's to mend: said at every
    // opening.
    Exec("DELETE FROM SYS_MONEY_FIELD_TABLE WHERE FIELD_NAME = 'MONEY_ACCOUNT_NAME'");
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(messages_.Texts(), QStringList{"必须有个字段选择资金账号字段"});
}

// With the find dismissed the list is empty; a system user also gets the '设 置' button, and Edit on
// the empty list only shows a message.
TEST_F(MoneyIntoOutFormTest, CancelledFindShowsNothingAndEditSaysSo) {
    AppSystemUser = true;
    TMoneyIntoOutForm* window = Open(CloseFind);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->KX3DLabel1->Caption(), "查找条件：不显示资料");
    // The order clause keeps its leading space because it is appended straight after the WHERE
    // text.
    EXPECT_EQ(window->OrderByText, " ORDER BY MONEY_DATE,MONEY_ID");
    EXPECT_TRUE(Listed(window).isEmpty());
    EXPECT_TRUE(window->button_close->isVisible());
    EXPECT_EQ(window->button_close->text(), "设 置");
    // Edit with no record shows one message and no entry window.
    window->button_edit->click();
    EXPECT_EQ(messages_.Texts(), QStringList{"没有资金借贷记录资料"});
    test::CloseAndFree(window);
}

// Selecting a subject narrows the list to records whose subject ID starts with the node's ID, and
// a find condition is combined with whatever node is selected.
TEST_F(MoneyIntoOutFormTest, ListsTheSelectedSubtreeMatchingTheFindCondition) {
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    Expand(window, "001");
    EXPECT_EQ(Listed(window), QStringList({"A1", "A2"}));
    Select(window, "001002");
    // The prefix length is the length of the selected ID: '001002' has 6 characters, hence FOR 6.
    EXPECT_EQ(window->Query->SQL().Text().trimmed(),
              "SELECT * FROM KX_INTO_OUT_MONEY_TABLE  WHERE  SUBSTRING(MONEY_TYPE_ID FROM 1  FOR  "
              "6) = '001002' ORDER BY MONEY_DATE,MONEY_ID");
    EXPECT_EQ(Listed(window), QStringList({"A2"}));

    // A find on the note keeps the selected subtree.
    Select(window, "001");
    // Fills the find form field, operator and text, adds the condition with DownButton, then
    // confirms if Sure is enabled and otherwise closes.
    OnNextModal([](QWidget* dialog) {
        auto* find = qobject_cast<TKXFindForm*>(dialog);
        ASSERT_NE(find, nullptr);
        find->ComboBox1->SetText("备注");
        find->ComboBox2->SetText("相似");
        find->TextEdit->setText("货");
        find->DownButton->click();
        if (find->SureButton->isEnabled())
            find->SureButton->click();
        else
            find->CloseButton->click();
    });
    window->button_find->click();
    // The caption lists the condition as field, operator and text, each after a space.
    EXPECT_EQ(window->KX3DLabel1->Caption(), "查找条件： 备注 相似 货");
    EXPECT_EQ(Listed(window), QStringList({"A1"}));
    // Under 002 the note condition matches nothing: A3's note is '房租'.
    Select(window, "002");
    EXPECT_TRUE(Listed(window).isEmpty());
    // The root G001 covers every subject, and the note condition still leaves only A1.
    Select(window, "G001");
    EXPECT_EQ(Listed(window), QStringList({"A1"}));
    test::CloseAndFree(window);
}

// Read on a thread of its own behind the busy window, the list still holds
// every record in order, with the count and the totals of them all.
TEST_F(MoneyIntoOutFormTest, AListReadAtLengthShowsEveryRecordWithItsTotals) {
    // Adds 1000 records L0001..L1000 (B0001..B1000) dated after the fixture's three, so they sort
    // after A1..A3.
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
         "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) WITH "
         "RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000) SELECT "
         "printf('L%04d', I), printf('B%04d', I), '001001', '001', '2008-10-01', 1.25, 0.5, "
         "'未审核' FROM N");
    // A zero threshold makes every read count as long, so this one runs on its own thread behind
    // the busy window; the guard puts the threshold back at an hour.
    test::SetLongReadAfter(std::chrono::milliseconds(0));
    const auto restore = qScopeGuard([] { test::SetLongReadAfter(std::chrono::hours(1)); });
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    // Controls are disabled while Listed walks 1003 rows, so the grid is not repainted at each
    // step, and enabled again afterwards.
    window->Query->DisableControls();
    const QStringList listed = Listed(window);
    window->Query->EnableControls();
    // 1000 added plus 3 from the fixture gives 1003, and the count footer shows the same figure.
    ASSERT_EQ(listed.size(), 1003);
    EXPECT_EQ(listed.mid(0, 4), QStringList({"A1", "A2", "A3", "B0001"}));
    EXPECT_EQ(listed.last(), "B1000");
    EXPECT_EQ(GetFooterText(*window->DBGrid1, "MONEY_ID"), "1003");
    // In total: 1000 × 1.25 = 1250, plus 100 and 50 from A1 and A2, gives 1400.
    EXPECT_EQ(GetFooterText(*window->DBGrid1, "MONEY_INTO_NUMBER"), "1400");
    // Out total: 1000 × 0.5 = 500, plus A3's 30, gives 530.
    EXPECT_EQ(GetFooterText(*window->DBGrid1, "MONEY_OUT_NUMBER"), "530");
    test::CloseAndFree(window);
}

// The list's totals are exact at any size: 57 cents added one by one to
// five million million in binary come out a cent short, and a total of
// sixteen figures has no room for its cents in a binary number.
TEST_F(MoneyIntoOutFormTest, TheTotalsOfMillionsOfMillionsAreExact) {
    // One record of five million million in, then 57 records of 0.01 in and out each.
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
         "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) VALUES "
         "('L0000', 'B0000', '001001', '001', '2008-10-01', 5000000000000, 0, '未审核')");
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
         "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) WITH "
         "RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 57) SELECT "
         "printf('L%04d', I), printf('B%04d', I), '001001', '001', '2008-10-01', 0.01, 0.01, "
         "'未审核' FROM N");
    // Adds 0.01 fifty-seven times in doubles; the ASSERT proves that this route ends at
    // 500000000000056 cents, one short of the 57.
    double binary = 5e12;
    for (int i = 0; i < 57; ++i)
        binary += 0.01;
    ASSERT_EQ(sys::Money::FromStored(binary), sys::Money::FromCents(500000000000056));
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    // 5000000000000 + 100 + 50 + 0.57 = 5000000000150.57; the footer keeps the last cent that the
    // double sum lost.
    EXPECT_EQ(GetFooterText(*window->DBGrid1, "MONEY_INTO_NUMBER"), "5000000000150.57");
    EXPECT_EQ(GetFooterText(*window->DBGrid1, "MONEY_OUT_NUMBER"), "30.57");
    test::CloseAndFree(window);

    // A third large record pushes the total to sixteen figures, past what a double holds to the
    // cent.
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
         "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) VALUES "
         "('L9999', 'B9999', '001001', '001', '2008-10-01', 9999999999999.99, 0, '未审核')");
    window = Open();
    ASSERT_NE(window, nullptr);
    // 5000000000150.57 + 9999999999999.99 = 15000000000150.56, exact to the cent.
    EXPECT_EQ(GetFooterText(*window->DBGrid1, "MONEY_INTO_NUMBER"), "15000000000150.56");
    test::CloseAndFree(window);
}

// "停止" in the busy window of a long list keeps the window open with the
// rows read until then, and says so; the count under the list is theirs.
TEST_F(MoneyIntoOutFormTest, StopInTheBusyWindowKeepsTheRowsReadAndSaysSo) {
    // Enough that the reading looks for a stop many times; the list's reading
    // is held at its third look until "停止" is pressed, so the stop lands
    // there whatever the machine's speed.
    constexpr int kRecords = 2000;
    // The read is held at checkpoint 3 only; checkpoints before it pass straight through.
    constexpr int kHeldAt = 3;
    Exec(QStringLiteral("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                        "MONEY_TYPE_ID, MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, "
                        "MONEY_OUT_NUMBER, STATUS) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL "
                        "SELECT I + 1 FROM N WHERE I < %1) SELECT printf('L%06d', I), "
                        "printf('B%06d', I), '001001', '001', printf('2009-%02d-%02d', 1 + I % "
                        "12, 1 + I % 28), 1.25, 0.5, '未审核' FROM N")
             .arg(kRecords));
    test::SetLongReadAfter(std::chrono::milliseconds(0));
    std::atomic<bool> held = false;
    // Runs on the reading thread at each checkpoint: the first time checkpoint kHeldAt comes, it
    // spins until the stop flag is raised, so the stop always lands at that point.
    test::SetLongReadCheck([&held](const std::atomic<bool>& stop, int checkpoint) {
        if (checkpoint != kHeldAt || held)
            return;
        held = true;
        while (!stop)
            std::this_thread::yield();
    });
    const auto restore = qScopeGuard([] {
        test::SetLongReadCheck({});
        test::SetLongReadAfter(std::chrono::hours(1));
    });
    QTimer stopper;
    // Polls every 5 ms; it does nothing until the read is held, then presses Stop on each busy
    // window that shows one, stopping the timer first so the press happens once.
    QObject::connect(&stopper, &QTimer::timeout, [&stopper, &held] {
        if (!held)
            return;
        for (TThreadForm* busy : test::ShownBusyWindows()) {
            if (QPushButton* stop = test::StopButton(*busy)) {
                stopper.stop();
                QTest::mouseClick(stop, Qt::LeftButton);
            }
        }
    });
    stopper.start(5);
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    // The timer still running would mean no busy window with a Stop button ever appeared.
    EXPECT_FALSE(stopper.isActive()) << "the busy window showed";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(FindWorkingWindow(TMoneyIntoOutForm::kFormName), window);
    ASSERT_TRUE(window->Query->Active());
    // The rows read before the stop; fewer than the 2003 records, and the message and the count
    // footer both give this figure.
    const int read = window->Query->RecordCount();
    EXPECT_LT(read, kRecords + 3);
    EXPECT_EQ(messages_.Texts(),
              QStringList{QStringLiteral("数据读取已停止,列表只显示已读取的%1条记录,"
                                         "合计也只是这些记录的合计")
                              .arg(read)});
    EXPECT_EQ(GetFooterText(*window->DBGrid1, "MONEY_ID"), QString::number(read));

    // Read whole, the list says nothing.
    messages_.Clear();
    // Selecting 002 re-reads a short list in full, which raises no stop message.
    Select(window, "002");
    EXPECT_EQ(Listed(window), QStringList({"A3"}));
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
    test::CloseAndFree(window);
}

// Every button of the list is reached by Tab or shows the key that presses
// it; "审核" and "设 置", which show none, are pressed by Tab and Space.
TEST_F(MoneyIntoOutFormTest, EveryButtonIsReachedByTabOrShowsItsKey) {
    AppSystemUser = true;
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    // Collects up to 50 widgets in Tab order, starting from the list.
    const QList<QWidget*> chain = test::TabChain(window, 50);
    // Matches a caption that ends in F3..F12, the way a button shows its key.
    const QRegularExpression functionKey(QStringLiteral("F([3-9]|1[0-2])$"));
    int shown = 0;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window))
            continue;
        ++shown;
        EXPECT_TRUE(chain.contains(button) || functionKey.match(button->text()).hasMatch())
            << button->text().toStdString();
    }
    // Eight buttons are visible to the system user; a change in that count means a button came or
    // went.
    EXPECT_EQ(shown, 8);

    // Tabs to the button from the active list and presses Space, so the press goes through
    // keyboard focus as a user's would.
    const auto pressByTab = [&](QAbstractButton* button) {
        // The window a dialog closed over is active again, as on a desktop.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(test::TabTo(window, button, int(chain.size())));
        QTest::keyClick(button, Qt::Key_Space);
    };
    ASSERT_TRUE(Locate(window, "A1"));
    // Answers the status dialog that the Space on button_check opens, choosing the verified
    // status.
    OnNextModal([](QWidget* dialog) {
        auto* form = qobject_cast<TSetStatusForm*>(dialog);
        ASSERT_NE(form, nullptr);
        form->KXComboBox1->setCurrentIndex(form->KXComboBox1->findText("已审核"));
        form->Button_ok->click();
    });
    // A1 becomes verified, which shows that Tab and Space reach the verify button.
    pressByTab(window->button_check);
    EXPECT_EQ(Record("R1", "STATUS"), "已审核");
    bool setUp = false;
    // Records that the slot set-up window opened from the keyboard press, then closes it
    // unchanged.
    OnNextModal([&setUp](QWidget* dialog) {
        auto* setup = qobject_cast<TSetIntoOutMoneyFieldForm*>(dialog);
        ASSERT_NE(setup, nullptr);
        setUp = true;
        setup->Button_Close->click();
    });
    pressByTab(window->button_close);
    EXPECT_TRUE(setUp);
    test::CloseAndFree(window);
}

// A verified record is refused with a message and stays; an unverified one is deleted from the
// table and from the list.
TEST_F(MoneyIntoOutFormTest, DeletesOnlyUnverifiedRecords) {
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    // A3 is the verified record.
    ASSERT_TRUE(Locate(window, "A3"));
    window->button_delete->click();
    EXPECT_EQ(Record("R3", "STATUS"), "已审核");
    // All three rows remain listed after the refusal.
    EXPECT_EQ(Listed(window).size(), 3);
    EXPECT_FALSE(messages_.Texts().isEmpty());

    // A2 is unverified; after the delete the list keeps A1 and A3 in their order.
    ASSERT_TRUE(Locate(window, "A2"));
    window->button_delete->click();
    EXPECT_EQ(Record("R2", "COUNT(*)"), "0");
    EXPECT_EQ(Listed(window), QStringList({"A1", "A3"}));
    test::CloseAndFree(window);
}

// Verifying posts the record's amounts to the month and day ledgers and stamps the record; taking
// it back subtracts them, stamping the name and date of whoever took it back.
TEST_F(MoneyIntoOutFormTest, VerifyPostsAndStampsAndTakeBackSubtracts) {
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Locate(window, "A1"));
    // Verifying A1, with 100 in, posts 100 to the month row and to the row of its day.
    Check(window, "已审核");
    // The stamp carries the working date the edit refreshed.
    EXPECT_EQ(Record("R1", "STATUS||' '||VERIFY_NAME||' '||VERIFY_DATE||' '||EDIT_NAME"),
              "已审核 张三 " + AppToday + " 李四");
    // Month row and day row each read in 100, out 0, balance 100.
    EXPECT_EQ(Ledgers(), "2008年09月 100.0 0.0 100.0;2008-09-10 100.0 0.0 100.0");
    EXPECT_EQ(window->Query->FieldByName("STATUS")->AsString(), "已审核");
    // The stamp changes no edit columns, neither stored nor shown.
    EXPECT_EQ(window->Query->FieldByName("EDIT_NAME")->AsString(), "李四");

    // Choosing the status the record has changes nothing.
    Check(window, "已审核");
    EXPECT_EQ(Ledgers(), "2008年09月 100.0 0.0 100.0;2008-09-10 100.0 0.0 100.0");

    // A different user name, and a verify date reset on every record, show the take-back writing
    // its own stamp.
    AppUserName = QStringLiteral("王五");
    Exec("UPDATE KX_INTO_OUT_MONEY_TABLE SET VERIFY_DATE = '2008-09-30'");
    // Taking A1 back subtracts its 100 from both rows, leaving 0, 0, 0.
    Check(window, "未审核");
    EXPECT_EQ(Record("R1", "STATUS||' '||VERIFY_NAME||' '||VERIFY_DATE"),
              "未审核 王五 " + AppToday);
    // Rows stay in place with zeros instead of being removed.
    EXPECT_EQ(Ledgers(), "2008年09月 0.0 0.0 0.0;2008-09-10 0.0 0.0 0.0");
    // A3 was verified without being posted: the month row lacks its 30.00
    // out, and both postings into that row say so.
    const QStringList texts = messages_.Texts();
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].startsWith("该记录的金额已记入台账")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("该记录的金额已从台账中减去")) << texts[1].toStdString();
    for (const QString& text : texts)
        EXPECT_TRUE(text.contains("资金账号 现金 2008年09月 的月台账：\n　　本月贷出少 30.00"))
            << text.toStdString();
    test::CloseAndFree(window);
}

// The pages the window's saves brought into the books' cache stay there,
// up to the cache's megabytes, for as long as the books are open: closing
// the window lets go of every one the cache can drop (what the ledgers'
// verified sums keep on the connection stays).
TEST_F(MoneyIntoOutFormTest, ClosingTheListLetsGoOfThePagesItsSavesCached) {
    // The raw SQLite handle of the books, so the cache use can be read directly.
    sqlite3* books = db::TSession::Default().FindDatabase(kDatabaseName)->Handle();
    const auto cached = [books] {
        int used = 0;
        int highest = 0;
        // SQLITE_DBSTATUS_CACHE_USED gives the bytes the page cache of this connection holds; the
        // highwater value is not used.
        sqlite3_db_status(books, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
        return used;
    };
    // Releases what the cache can drop, so that the baseline holds only pages that stay anyway.
    sqlite3_db_release_memory(books);
    const int before = cached();
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Locate(window, "A1"));
    Check(window, "已审核");
    ASSERT_EQ(Record("R1", "STATUS"), "已审核");
    const int withWindow = cached();
    // The verification's saves must have brought pages into the cache.
    EXPECT_GT(withWindow, before);
    test::CloseAndFree(window);
    EXPECT_EQ(FindWorkingWindow(TMoneyIntoOutForm::kFormName), nullptr);
    // Read right after the close; if releasing memory then drops nothing more, the close already
    // let go of all it could.
    const int afterClose = cached();
    sqlite3_db_release_memory(books);
    EXPECT_EQ(afterClose, cached()) << "with the window: " << withWindow;
}

// Each case makes one stage of the verification fail; the record, the ledgers and the list row
// must all stay as they were and a message must be shown.
TEST_F(MoneyIntoOutFormTest, FailedPostingLeavesRecordAndLedgersAsTheyWere) {
    const struct {
        const char* what;
        const char* trigger;
    } cases[] = {
        {"day stage", "CREATE TRIGGER fail BEFORE INSERT ON KX_MONEY_DAY_TABLE "
                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
        {"stamp", "CREATE TRIGGER fail BEFORE UPDATE ON KX_INTO_OUT_MONEY_TABLE "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
        {"verified month", "INSERT INTO KX_MONEY_MONTH_TABLE (STATUS, MONEY_MONTH, "
                           "MONEY_ACCOUNT_ID, MONEY_START_DATE, MONEY_END_DATE) VALUES "
                           "('已审核', '2008年09月', '001', '2008-09-01', '2008-09-30')"},
    };
    // Each case sets its failure, opens a fresh list, tries to verify A1 and checks the outcome,
    // then clears the failure so the next case starts clean.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases are triggers that abort with an error; the third is a month row of the same
        // account and month that is already verified.
        Exec(QString::fromUtf8(c.trigger));
        TMoneyIntoOutForm* window = Open();
        ASSERT_NE(window, nullptr);
        const QString before = Ledgers();
        ASSERT_TRUE(Locate(window, "A1"));
        Check(window, "已审核");
        // The stamp stays the fixture's unverified status and editor name.
        EXPECT_EQ(Record("R1", "STATUS||' '||VERIFY_NAME"), "未审核 李四");
        EXPECT_EQ(Ledgers(), before);
        EXPECT_EQ(window->Query->FieldByName("STATUS")->AsString(), "未审核");
        EXPECT_FALSE(messages_.Texts().isEmpty());
        test::CloseAndFree(window);
        messages_.Clear();
        // The trigger and any month row are removed before the next case, since each case installs
        // its own.
        Exec("DROP TRIGGER IF EXISTS fail");
        Exec("DELETE FROM KX_MONEY_MONTH_TABLE");
    }
}

// 审核 while another program reads the books: one message says which work
// failed and why, in the user's words; neither the ledgers nor the record
// change, and the list shows the record as the books keep it.
TEST_F(MoneyIntoOutFormTest, VerifyWhileAnotherProgramReadsChangesNothingAndSaysWhy) {
    // A second process holds a read lock on the books file during the verify, so the write cannot
    // go through.
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Locate(window, "A1"));
    const QString before = Ledgers();
    const QString file = DM->MainDatabase->FileName();
    // The reader is another program working on the same file, not another connection of this one.
    test::TOtherWriter reader(file);
    // It reads on until the 审核 has failed: the wait would run out all the
    // same.
    const test::TShortLockWaits shortWaits;
    // Lock waits are kept short while this lives, so the verify fails quickly instead of waiting.
    ASSERT_TRUE(reader.Hold(test::TOtherWriter::THold::Read));
    Check(window, "已审核");
    // One message: the ledger error heading, then the program's books-in-use text for the file,
    // with CR LF turned into LF.
    EXPECT_EQ(messages_.Texts(), QStringList{"修改资金进出台帐数据库时发生错误\n" +
                                             BooksInUseText(file).replace("\r\n", "\n")});
    // The list row is read back as the books keep it, still unverified.
    EXPECT_EQ(window->Query->FieldByName("STATUS")->AsString(), "未审核");
    reader.Kill();
    EXPECT_EQ(Record("R1", "STATUS||' '||VERIFY_NAME"), "未审核 李四");
    EXPECT_EQ(Ledgers(), before);
    test::CloseAndFree(window);
}

// Saving a record whose record number already exists is refused with a message under option mode 1
// and allowed under mode 3.
TEST_F(MoneyIntoOutFormTest, DuplicateRecordNumberIsRefusedUnlessModeThreeAllowsIt) {
    const struct {
        const char* mode;
        const char* copies;
        QStringList messages;
    } cases[] = {
        {"1", "1", {"纪录编号重复"}},
        {"3", "2", {}},
    };
    // Per mode: the count of 'A1' rows afterwards and the messages expected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The option is set before opening, so the list takes it up when it builds its checks.
        SetOption("分类编号", c.mode);
        TMoneyIntoOutForm* window = Open();
        ASSERT_NE(window, nullptr);
        TKXQuery* query = window->Query;
        // Appends a row with only the record number, subject and account set, leaving both amounts
        // unset.
        query->AppendRecord();
        query->FieldByName("MONEY_ID")->SetAsString("A1");
        query->FieldByName("MONEY_TYPE_ID")->SetAsString("001001");
        query->FieldByName("MONEY_ACCOUNT_ID")->SetAsString("001");
        // A refused post throws; the row is cancelled so the list leaves insert mode before it
        // closes.
        try {
            query->PostRecord();
        } catch (...) {
            query->CancelRecord();
        }
        // Mode 1 leaves the single fixture A1; mode 3 gives two.
        EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = 'A1'"),
                  c.copies);
        EXPECT_EQ(messages_.Texts(), c.messages);
        // A saved record without amounts holds 0, not nothing.
        if (c.messages.isEmpty()) {
            EXPECT_EQ(Value("SELECT MONEY_INTO_NUMBER || '/' || MONEY_OUT_NUMBER FROM "
                            "KX_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID NOT LIKE 'R%'"),
                      "0.0/0.0");
        }
        test::CloseAndFree(window);
        messages_.Clear();
        // Removes rows not created by the fixture, whose record IDs all start with R.
        Exec("DELETE FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID NOT LIKE 'R%'");
    }
}

// After the slots change, reloading rebuilds the grid from them, renames the field caption and
// drops the stored layouts of every user.
TEST_F(MoneyIntoOutFormTest, SlotSetUpRebuildsTheColumnsAndDropsStoredLayouts) {
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    // One layout row is written for another user in each layout table, so the test can see that
    // the rows are dropped.
    for (const char* table : {"SYS_MONEY_INTO_OUT_TABLE", "SYS_MONEY_INTO_OUT_QUERY_TABLE"})
        Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                            "FIELD_WIDTH, FIELD_ORDER) VALUES ('U02', 'MoneyIntoOutForm', "
                            "'DBGrid1', 'MONEY_ID', 30, 1)")
                 .arg(QString::fromLatin1(table)));
    // The employee's slot now holds the invoice number, sortable.
    Exec("UPDATE SYS_MONEY_FIELD_TABLE SET FIELD_NAME = 'MONEY_TEXT_FIELD2', "
         "FIELD_DISPLAY_NAME = '发票号' WHERE FIELD_ORDER = 8");
    // Rebuilds from the changed slots, as the set-up window's close would trigger it.
    window->ReloadAfterFieldSetup();
    EXPECT_EQ(Titles(window),
              QStringList({"状态", "记录编号", "账款类别", "借贷日期", "摘要", "资金账号",
                           "借入金额", "贷出金额", "发票号", "备注", "审核人员", "审核日期",
                           "修改人员", "修改日期", "建档人员", "建档日期"}));
    EXPECT_EQ(AppFieldCaptions.value("MONEY_TEXT_FIELD2"), "发票号");
    // Both layout tables end empty, including the other user's rows.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_MONEY_INTO_OUT_TABLE"), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_MONEY_INTO_OUT_QUERY_TABLE"), "0");
    EXPECT_EQ(Listed(window), QStringList({"A1", "A2", "A3"}));
    EXPECT_TRUE(window->DBGrid1->isVisible());
    test::CloseAndFree(window);
}

// The layout rows of the list, "FIELD=WIDTH" in field order.
QString StoredWidths() {
    // The stored widths, one 'FIELD=WIDTH' per field, sorted by field name, so any change to any
    // width shows in the compare.
    return GetSqlFirstValue(kDatabaseName,
                            "SELECT group_concat(r, ' ') FROM (SELECT FIELD_NAME||'='||FIELD_WIDTH "
                            "AS r FROM SYS_MONEY_INTO_OUT_TABLE ORDER BY FIELD_NAME)");
}

// Returns the column bound to the field among all columns, visible or not, or null when no column
// is bound to it.
TColumnX* ColumnOf(TMoneyIntoOutForm* window, const QString& fieldName) {
    TDBGridColumnsX* columns = window->DBGrid1->Columns();
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->GetColumn(i)->FieldName() == fieldName)
            return columns->GetColumn(i);
    return nullptr;
}

// With the grid unit started, as the program starts it, the list marks its
// current record with the arrow and no other row.
TEST_F(MoneyIntoOutFormTest, TheCurrentRecordCarriesTheArrow) {
    // The grid unit is started the way the program starts it and ended by the guard even when an
    // assertion fails.
    StartGridUnit();
    const auto end = qScopeGuard([] { EndGridUnit(); });
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    TKXNDBGrid* grid = window->DBGrid1;
    // At least two records are needed so that a row below the current one exists.
    ASSERT_GE(window->Query->RecordCount(), 2);
    window->Query->First();
    // Events are processed so the move to the first record is painted before the viewport is
    // rendered.
    QCoreApplication::processEvents();
    QImage image(grid->viewport()->size(), QImage::Format_RGB32);
    grid->viewport()->render(&image);
    // Counts the pixels darker than gray 64 in column 0 of the row: the arrow gives more than
    // four, and a row without it gives none.
    const auto darkPixels = [&](int row) {
        const ui::TRect cell = grid->CellRect(0, row);
        int dark = 0;
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x)
                dark += qGray(image.pixel(x, y)) < 64;
        return dark;
    };
    EXPECT_GT(darkPixels(grid->Row()), 4) << "the arrow";
    EXPECT_EQ(darkPixels(grid->Row() + 1), 0);
    test::CloseAndFree(window);
}

// Opening and closing the list, also after a restart, leaves every stored
// width as it was, and a dragged width comes back.
TEST_F(MoneyIntoOutFormTest, StoredColumnWidthsStayPutOverOpeningsAndARestart) {
    // A width dragged to 190 and the record-number width are stored on close, then must hold over
    // ten openings and a restart.
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    TColumnX* note = ColumnOf(window, "MONEY_TEXT_NOTE");
    ASSERT_NE(note, nullptr);
    // Sets the width through the grid's raw column index for the data column, as a drag would.
    window->DBGrid1->SetColWidths(window->DBGrid1->DataToRawColumn(note->Index()), 190);
    const int dragged = note->Width();
    const int moneyId = ColumnOf(window, "MONEY_ID")->Width();
    test::CloseAndFree(window);
    // What the first close stored; each later close must store exactly this.
    const QString stored = StoredWidths();
    ASSERT_FALSE(stored.isEmpty());

    // Opening 6 destroys the main window first, so openings 6 to 10 start as after a restart.
    for (int opening = 1; opening <= 10; ++opening) {
        SCOPED_TRACE(opening);
        if (opening == 6) {
            main_.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        window = Open();
        ASSERT_NE(window, nullptr);
        Select(window, opening % 2 ? "001" : "002"); // a subject click refreshes the list
        // One pixel of difference is accepted in the shown widths, while the stored text must
        // match exactly.
        EXPECT_NEAR(ColumnOf(window, "MONEY_TEXT_NOTE")->Width(), dragged, 1);
        EXPECT_NEAR(ColumnOf(window, "MONEY_ID")->Width(), moneyId, 1);
        test::CloseAndFree(window);
        ASSERT_EQ(StoredWidths().toStdString(), stored.toStdString());
    }
}

// Edit opens the entry window on the list's own query and slot query at the current record, and
// after it closes the query's checks are the list's again.
TEST_F(MoneyIntoOutFormTest, EditOpensTheEntryWindowOnTheListsRecordAndGetsItsChecksBack) {
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Locate(window, "A2"));
    QString shownId;
    bool sameQuery = false;
    OnNextModal([&](QWidget* dialog) {
        auto* entry = qobject_cast<TEditIntoOutMoneyForm*>(dialog);
        ASSERT_NE(entry, nullptr);
        // The entry window works on the same query objects, not on copies made for it.
        sameQuery = entry->ListQuery == window->Query && entry->FieldQuery == window->QyFieldName;
        shownId = entry->KXDBEdit_MONEY_ID()->text();
        // A pending change is cancelled first so the close does not stop to ask about it.
        if (entry->button_cancel->isEnabled())
            entry->button_cancel->click();
        entry->button_close->click();
    });
    window->button_edit->click();
    EXPECT_TRUE(sameQuery);
    EXPECT_EQ(shownId, "A2");
    // The list's own checks are the query's again, not the entry window's.
    ASSERT_GT(window->CheckData.Count(), 0);
    // Comparing addresses proves that the query holds the list's check set again, not merely an
    // equal copy.
    EXPECT_EQ(&window->Query->CheckData()[0], &window->CheckData[0]);
    test::CloseAndFree(window);
}

// '设 置' opens the slot window on the list's slot query, and closing it without a change leaves the
// stored layout rows alone.
TEST_F(MoneyIntoOutFormTest, SetUpOpensTheSlotWindowAndAnUnchangedCloseKeepsTheLayouts) {
    AppSystemUser = true;
    TMoneyIntoOutForm* window = Open();
    ASSERT_NE(window, nullptr);
    // A layout row of another user, which an unchanged close must keep.
    Exec("INSERT INTO SYS_MONEY_INTO_OUT_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES "
         "('U1', 'MoneyIntoOutForm', 'DBGrid1', 'MONEY_ID')");
    bool opened = false;
    OnNextModal([&](QWidget* dialog) {
        auto* setup = qobject_cast<TSetIntoOutMoneyFieldForm*>(dialog);
        ASSERT_NE(setup, nullptr);
        opened = setup->FieldQuery == window->QyFieldName;
        setup->Button_Close->click();
    });
    window->button_close->click();
    EXPECT_TRUE(opened);
    // The row survives, unlike after a slot change that reloads.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_MONEY_INTO_OUT_TABLE"), "1");
    test::CloseAndFree(window);
}

// With no records Print shows no chooser, neither at once nor from a posted event.
TEST_F(MoneyIntoOutFormTest, PrintOnAnEmptyListShowsNoChooser) {
    TMoneyIntoOutForm* window = Open(CloseFind);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Listed(window).isEmpty());
    ASSERT_TRUE(window->button_print->isEnabled());
    // Watches the query for a chooser being shown, and for any other window appearing.
    test::ChooserProbe probe(window->Query);
    window->button_print->click();
    // A chooser the command posted would show here.
    QCoreApplication::processEvents();
    // Events are processed above, so a chooser posted by the click would have shown by now.
    EXPECT_FALSE(probe.Seen.Shown);
    EXPECT_TRUE(probe.Others.isEmpty());
    test::CloseAndFree(window);
}

} // namespace
} // namespace kx::cashbook
