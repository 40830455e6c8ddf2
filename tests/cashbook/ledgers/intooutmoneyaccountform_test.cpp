// The ledger window opened from the main window's command, with ledger rows
// made by verifying records, and its day and month entry windows.

#include "cashbook/base/setstatusform.h"
#include "cashbook/ledgers/editintooutmoneydayform.h"
#include "cashbook/ledgers/editintooutmoneymonthform.h"
#include "cashbook/ledgers/intooutmoneyaccountform.h"
#include "cashbook/ledgers/ledgerposting.h"
#include "cashbook/ledgers/selectshowintooutmoneyaccountform.h"
#include "cashbook/registerwindows.h"
#include "cashbook/subjects/selectmoneyaccountrootform.h"
#include "core/appstate.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxedit.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/findformdialog.h"
#include "frame/dialogs/finders/findwindow.h"
#include "frame/dialogs/pickers/selectmonthform.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "platform/sys/amountreader.h"
#include "platform/sys/exception.h"
#include "tests/core/programfixture.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/clippedtexts.h"
#include "tests/support/numberentry.h"
#include "tests/support/printchooserprobe.h"
#include "tests/support/tabchain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kx::cashbook {
namespace {

using test::OnNextModal;

// How Open answers the find window that comes up as the ledger window opens: AllData presses its
// all-data button, and Cancel presses its close button, which leaves the day list empty.
enum class TFirstFind { AllData, Cancel };

// Each test starts from reset program state, a fresh data folder, user U01 with every right on
// program 2, and two fund accounts. Records reach the ledgers only through Post.
class LedgerWindowTest : public ::testing::Test {
protected:
    LedgerWindowTest() {
        test::ResetProgramState();
        // Every question the window asks is answered yes, unless a test sets answer to false.
        messages_.answer = true;
        AppUserId = QStringLiteral("U01");
        AppUserName = QStringLiteral("王会计");
        // Today is the real date, so defaults the entry windows fill in are compared with the
        // clock, not with a fixed day.
        AppToday = QDate::currentDate().toString(Qt::ISODate);
        RegisterWindows();
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('U01', 1, 2, '是', '是', '是', "
             "'是', '是')");
        // Account 002 has ORDER_ID 1, so it is listed before 001 in the tree and, within a date,
        // in the day list.
        Exec("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, MONEY_ACCOUNT_NAME, "
             "ORDER_ID) VALUES ('001', 'G001', '现金', 2), ('002', 'G001', '工行', 1)");
    }
    // The main window goes first and its deferred deletions run; then the ledger window's name is
    // unregistered and program state reset, so the next test builds its windows anew.
    ~LedgerWindowTest() override {
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TWindowRegistry::Unregister(TIntoOutMoneyAccountForm::kFormName);
        test::ResetProgramState();
    }

    // A failed statement fails the test; the assertion leaves only this helper, so the caller
    // carries on.
    void Exec(const QString& sql) { ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)); }
    QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }
    // A record of the account verified as the records window verifies it:
    // posted into the ledgers with its status stamp, and what disagrees
    // told.
    void Post(const char* date, const char* account, const char* in, const char* out) {
        // Records are numbered 1, 2, 3 in posting order, one number serving as both record id and
        // money id; every record has subject 001.
        const QString id = QString::number(++records_);
        Exec(QStringLiteral("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                            "MONEY_TYPE_ID, MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, "
                            "MONEY_OUT_NUMBER, STATUS) VALUES ('%1', '%1', '001', '%2', '%3', %4, "
                            "%5, '未审核')")
                 .arg(id, account, date, in, out));
        // The account's name is read from its table and passed on with the posting.
        const QString name = Value(QStringLiteral("SELECT MONEY_ACCOUNT_NAME FROM "
                                                  "KX_MONEY_ACCOUNT_TABLE WHERE MONEY_ACCOUNT_ID = "
                                                  "'%1'")
                                       .arg(account));
        // Amount text is read the way typed text is read, then turned into stored money, e.g.
        // "150.5" into 150.50.
        const auto stored = [](const char* text) {
            return sys::Money::FromStored(sys::AmountTextToFloat(QString::fromLatin1(text)));
        };
        // Posts the amounts into the day and month rows of the date and account; the stamp
        // callback marks the record verified as part of the posting.
        const TPostingResult posted =
            PostMoneyToLedgers(date, account, name, stored(in), stored(out), true, [&] {
                return ExecSqlText(kDatabaseName, "UPDATE KX_INTO_OUT_MONEY_TABLE SET STATUS = "
                                                  "'已审核' WHERE MONEY_RECORD_ID = '" +
                                                      id + "'");
            });
        ASSERT_TRUE(posted);
        // Any disagreement the posting found is told through the message recorder, which later
        // tests read.
        TellPostingResult(posted);
    }
    // The day rows of the account whose figures are not what its verified
    // records give: money in and out of the day, and the balances of all the
    // records before it and up to it.
    QString DisagreeingDays(const char* account) {
        // A subquery that sums %1 over the account's verified records whose date compares with the
        // day row's date by %2. total() gives 0.0 when no record matches, so a day without records
        // is checked against zero.
        const QString records = "(SELECT total(%1) FROM KX_INTO_OUT_MONEY_TABLE r WHERE "
                                "r.STATUS = '已审核' AND r.MONEY_ACCOUNT_ID = d.MONEY_ACCOUNT_ID "
                                "AND r.MONEY_DATE %2 d.MONEY_DAY_DATE)";
        // Filling %1 here leaves %2 for the comparison: in.arg("=") sums the money in on the day
        // itself.
        const QString in = records.arg("r.MONEY_INTO_NUMBER");
        // The net of in minus out, summed with "<" over the records before the day for the carried
        // balance, and with "<=" up to it for the closing balance.
        const QString net = records.arg("r.MONEY_INTO_NUMBER - r.MONEY_OUT_NUMBER");
        // Each figure is rounded to cents before it is compared. Example: 100 in on 2026-11-02 and
        // 3223.58 out on 2026-11-20 expect 0/100/0/100 and 100/0/3223.58/-3123.58, so a first day
        // typed with 200 in is listed. The dates come out in order, joined by spaces, and empty
        // when all agree.
        return Value(QStringLiteral("SELECT group_concat(MONEY_DAY_DATE, ' ') FROM (SELECT "
                                    "MONEY_DAY_DATE FROM KX_MONEY_DAY_TABLE d WHERE "
                                    "MONEY_ACCOUNT_ID = '%1' AND (round(INTO_DAY_MONEY, 2) <> "
                                    "round(%2, 2) OR round(OUT_DAY_MONEY, 2) <> round(%3, 2) OR "
                                    "round(PRIOR_DAY_MONEY, 2) <> round(%4, 2) OR "
                                    "round(TODAY_DAY_MONEY, 2) <> round(%5, 2)) ORDER BY "
                                    "MONEY_DAY_DATE)")
                         .arg(account, in.arg("="), records.arg("r.MONEY_OUT_NUMBER").arg("="),
                              net.arg("<"), net.arg("<=")));
    }
    // prior/in/out/balance of a day row.
    QString DayRow(const char* account, const char* day) {
        // The row's carried balance, in, out and closing balance, each with two decimals.
        return Value(QStringLiteral("SELECT printf('%.2f/%.2f/%.2f/%.2f', PRIOR_DAY_MONEY, "
                                    "INTO_DAY_MONEY, OUT_DAY_MONEY, TODAY_DAY_MONEY) FROM "
                                    "KX_MONEY_DAY_TABLE WHERE MONEY_ACCOUNT_ID = '%1' AND "
                                    "MONEY_DAY_DATE = '%2'")
                         .arg(account, day));
    }

    // Opens the window by its menu command, answering the first find.
    TIntoOutMoneyAccountForm* Open(TFirstFind find) {
        // One main window serves every Open call of a test.
        if (!main_)
            main_ = std::make_unique<TMainForm>();
        // The handler is set before the command, since the find window comes up modally while the
        // command runs.
        OnNextModal([find](QWidget* dialog) {
            auto* window = qobject_cast<TFindWindow*>(dialog);
            ASSERT_NE(window, nullptr);
            (find == TFirstFind::AllData ? window->AllDataButton : window->CloseButton)->click();
        });
        // N17 is the menu item that opens the ledger window.
        main_->MenuItem("N17")->trigger();
        // Posted events run before the window is looked up, so anything the command queued has
        // happened.
        QCoreApplication::sendPostedEvents();
        // Null when the command opened no window; callers assert on it.
        auto* window = qobject_cast<TIntoOutMoneyAccountForm*>(
            FindWorkingWindow(TIntoOutMoneyAccountForm::kFormName));
        if (window) {
            // The window is made active and waited for, so the tests' key presses reach it.
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }

    // One line per row of the list: period, account name, the amounts and
    // the status.
    static QStringList Rows(TKXQuery* list, bool day) {
        // An inactive list gives no lines.
        QStringList rows;
        if (!list->Active())
            return rows;
        // The amount columns differ only by this word, e.g. PRIOR_DAY_MONEY against
        // PRIOR_MONTH_MONEY.
        const QString prefix = day ? "DAY" : "MONTH";
        // Amounts go through QString::arg(double) in its default 'g' format, so 150.5 prints as
        // 150.5 and 1000 as 1000. A line reads: 2008-09-10, the account name, 0/150.5/20/130.5,
        // then the status.
        for (list->First(); !list->Eof(); list->Next())
            rows << QStringLiteral("%1 %2 %3/%4/%5/%6 %7")
                        .arg(list->FieldByName(day ? "MONEY_DAY_DATE" : "MONEY_MONTH")->AsString(),
                             list->FieldByName("MONEY_ACCOUNT_NAME")->AsString())
                        .arg(list->FieldByName("PRIOR_" + prefix + "_MONEY")->AsFloat())
                        .arg(list->FieldByName("INTO_" + prefix + "_MONEY")->AsFloat())
                        .arg(list->FieldByName("OUT_" + prefix + "_MONEY")->AsFloat())
                        .arg(list->FieldByName("TODAY_" + prefix + "_MONEY")->AsFloat())
                        .arg(list->FieldByName("STATUS")->AsString());
        // The cursor is left on the first row, not where it stood before.
        list->First();
        return rows;
    }
    // Selects the root's child whose node id is id. Only the first level under the root is
    // searched, and a missing id fails the test without stopping it.
    static void ChooseAccount(TIntoOutMoneyAccountForm* window, const QString& id) {
        TTreeNode* root = window->KXTreeView->topLevelItem(0);
        root->setExpanded(true);
        for (int i = 0; i < root->childCount(); ++i) {
            if (window->KXTreeView->GetNodeID(root->child(i)) == id) {
                window->KXTreeView->setCurrentItem(root->child(i));
                return;
            }
        }
        ADD_FAILURE() << "no account " << id.toStdString();
    }
    // Types over the input's text as a user does, the input focused.
    static void Type(QWidget* input, const QString& text) {
        // Focuses the box and selects its text, so the typed text replaces it without a Delete
        // key.
        test::FocusOn(input);
        static_cast<QLineEdit*>(input)->selectAll();
        test::TypeText(input, text);
    }
    // Saves a screen image under kx-screens in the temp folder, then fails, naming the image, if
    // any text on the window is clipped.
    static void Grab(QWidget* window, const QString& name) {
        const QString folder = QDir::temp().filePath(QStringLiteral("kx-screens"));
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grab().save(folder + '/' + name + ".png"));
        EXPECT_EQ(test::ClippedTexts(*window), QStringList()) << name.toStdString();
    }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    std::unique_ptr<TMainForm> main_;
    // Counts the records Post has written; each new record takes the next number.
    int records_ = 0;
};

TEST_F(LedgerWindowTest, ShowsEveryAccountAtTheRootAndOneAccountWhenChosen) {
    // Account 001 gets 150.5 in and 20 out on 09-10 and 30 out on 09-12; account 002 gets 1000 in
    // on 09-10 and 250 out on 10-02.
    Post("2008-09-10", "001", "150.5", "20");
    Post("2008-09-10", "002", "1000", "0");
    Post("2008-09-12", "001", "0", "30");
    Post("2008-10-02", "002", "0", "250");
    // A ledger row of an account no longer on file is not listed.
    Exec("INSERT INTO KX_MONEY_DAY_TABLE (MONEY_DAY_DATE, MONEY_ACCOUNT_ID, STATUS) VALUES "
         "('2008-09-11', '009', '未审核')");

    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Label1->text(), "查找条件：");
    EXPECT_TRUE(window->button_print->isVisible());
    // The other button stays hidden for a user who is not the system user; the find test below
    // shows it with AppSystemUser set.
    EXPECT_FALSE(window->Button_Other->isVisible());
    // Within a date, the account listed first in the tree comes first.
    EXPECT_EQ(Rows(window->Query, true), QStringList({"2008-09-10 工行 0/1000/0/1000 未审核",
                                                      "2008-09-10 现金 0/150.5/20/130.5 未审核",
                                                      "2008-09-12 现金 130.5/0/30/100.5 未审核",
                                                      "2008-10-02 工行 1000/0/250/750 未审核"}));
    Grab(window, "ledger-day");

    // Choosing account 001 narrows the day list to its rows and sets the window's account name.
    ChooseAccount(window, "001");
    EXPECT_EQ(window->AccountName, "现金");
    EXPECT_EQ(Rows(window->Query, true), QStringList({"2008-09-10 现金 0/150.5/20/130.5 未审核",
                                                      "2008-09-12 现金 130.5/0/30/100.5 未审核"}));
    // The second radio button switches to the month view: the month list becomes the active query
    // and the grid page changes with it.
    window->RadioButton4->click();
    EXPECT_EQ(window->ActiveQuery, window->QyMonth);
    EXPECT_EQ(window->GridPages->currentWidget(), static_cast<QWidget*>(window->DBGrid2));
    // September for 001 sums 150.5 in and 20 + 30 = 50 out, closing at 100.5.
    EXPECT_EQ(Rows(window->QyMonth, false),
              QStringList({"2008年09月 现金 0/150.5/50/100.5 未审核"}));

    // Selecting the root again lists every account; October for 002 carries September's 1000 and
    // closes at 1000 − 250 = 750.
    window->KXTreeView->setCurrentItem(window->KXTreeView->topLevelItem(0));
    EXPECT_EQ(window->AccountId, "G001");
    EXPECT_EQ(Rows(window->QyMonth, false), QStringList({"2008年09月 工行 0/1000/0/1000 未审核",
                                                         "2008年09月 现金 0/150.5/50/100.5 未审核",
                                                         "2008年10月 工行 1000/0/250/750 未审核"}));
    Grab(window, "ledger-month");
}

// The day list stays empty after a cancelled first find; verify follows the
// list of the view shown, not the day list.
TEST_F(LedgerWindowTest, CancelledFindEmptiesTheDayListAndVerifyWorksOnTheMonthList) {
    Post("2008-09-10", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::Cancel);
    ASSERT_NE(window, nullptr);
    // With the find cancelled, the condition label says no data is shown and the day list is
    // empty.
    EXPECT_EQ(window->Label1->text(), "查找条件：不显示资料");
    EXPECT_TRUE(window->Query->IsEmpty());

    // The month view keeps its own condition, which is unset, so it lists the month row the
    // posting made.
    window->RadioButton4->click();
    EXPECT_EQ(window->Label1->text(), "查找条件：");
    ASSERT_EQ(Rows(window->QyMonth, false).size(), 1);

    // The status dialog is expected to offer the verified status; OK applies it.
    OnNextModal([](QWidget* dialog) {
        auto* status = qobject_cast<TSetStatusForm*>(dialog);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->KXComboBox1->currentText(), "已审核");
        status->Button_ok->click();
    });
    // Verify stamps the row of the month list shown with the status and the verifier; the day row
    // of the same posting keeps its unverified status.
    window->button_check->click();
    EXPECT_EQ(Value("SELECT STATUS || ' ' || VERIFY_NAME FROM KX_MONEY_MONTH_TABLE"),
              "已审核 王会计");
    EXPECT_EQ(Value("SELECT STATUS FROM KX_MONEY_DAY_TABLE"), "未审核");
    // A verified row is locked against editing.
    EXPECT_THROW(window->QyMonth->EditRecord(), EAbort);
    // The refused edit throws EAbort, leaves the list browsing and tells the reason.
    EXPECT_EQ(window->QyMonth->State(), db::dsBrowse);
    EXPECT_EQ(messages_.Texts().value(0), "状态为： “ 已审核 ”  的记录不能编辑");

    // Back in the day view, the cancelled condition still holds.
    window->RadioButton3->click();
    EXPECT_EQ(window->Label1->text(), "查找条件：不显示资料");
    EXPECT_TRUE(window->Query->IsEmpty());
}

TEST_F(LedgerWindowTest, DrillDownIsHandedTheRowsOfTheView) {
    Post("2008-09-10", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    // These are filled in by the handler while the drill-down is open, since it is closed before
    // the click returns.
    bool buttonDisabled = false;
    db::TDataSet* master = nullptr;
    bool dayLedger = true;
    TPrintFieldsArray printFields;
    db::TDataSet* fieldQuery = nullptr;
    QString shownCaption;
    OnNextModal([&](QWidget* dialog) {
        auto* records = qobject_cast<TSelectShowIntoOutMoneyAccountForm*>(dialog);
        ASSERT_NE(records, nullptr);
        // Read inside the handler: the drill-down button is disabled while its window is open.
        buttonDisabled = !window->SpeedButton1->isEnabled();
        master = records->MasterList;
        dayLedger = records->IsDayLedger;
        printFields = records->MasterPrintFields;
        fieldQuery = records->FieldQuery;
        for (const TPrintFields& entry : records->PrintFields)
            if (entry.FieldName == "MONEY_INTO_NUMBER")
                shownCaption = entry.Caption;
        records->close();
    });
    // The month view is shown, so the drill-down must be handed the month list.
    window->RadioButton4->click();
    window->SpeedButton1->click();
    EXPECT_TRUE(buttonDisabled);
    // The drill-down gets the list of the view shown as its master and is told it is not the day
    // ledger.
    EXPECT_EQ(master, window->QyMonth);
    EXPECT_FALSE(dayLedger);
    // Seventeen print fields of the month list, the second being the month.
    EXPECT_EQ(printFields.size(), 17u);
    EXPECT_EQ(printFields[1].FieldName, "MONEY_MONTH");
    ASSERT_NE(fieldQuery, nullptr);
    EXPECT_TRUE(fieldQuery->Active());
    // The slot query is open and holds 8 rows.
    EXPECT_EQ(fieldQuery->RecordCount(), 8);
    // The ledger window writes the slot rows with the records' own captions
    // and shows the amounts as loans.
    EXPECT_EQ(Value("SELECT FIELD_DISPLAY_NAME FROM SYS_MONEY_FIELD_TABLE WHERE FIELD_ORDER = 6"),
              "借入金额");
    EXPECT_EQ(shownCaption, "借款金额");
    // The button is enabled again once the drill-down has closed.
    EXPECT_TRUE(window->SpeedButton1->isEnabled());
}

// Runs the entry window the add or edit button opens; the action works in it
// and must leave it closable.
template <class Editor> void InEditor(QToolButton* button, std::function<void(Editor*)> action) {
    // The handler is set before the click, since the entry window opens modally within it; close
    // is pressed after the action whatever the action did.
    OnNextModal([action](QWidget* dialog) {
        auto* editor = qobject_cast<Editor*>(dialog);
        ASSERT_NE(editor, nullptr);
        action(editor);
        editor->button_close->click();
    });
    button->click();
}

TEST_F(LedgerWindowTest, DayEntryKeepsTheBalanceAndRefusesASecondRowOfTheDay) {
    // One posted record gives one day row, 2008-09-10 with 100 in.
    Post("2008-09-10", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    InEditor<TEditIntoOutMoneyDayForm>(window->button_add, [&](TEditIntoOutMoneyDayForm* editor) {
        // The new row takes the account of the row that was current.
        ASSERT_EQ(window->Query->State(), db::dsInsert);
        // The only row is account 001's, so the new row takes that account's name.
        EXPECT_EQ(editor->Label24->text(), "现金");
        EXPECT_EQ(editor->Panel3->text(), "未审核");
        // The date box starts at today.
        EXPECT_EQ(editor->KXDBComboEdit1->text(), AppToday);
        // Carried 100 + in 50.5 − out 20 gives the balance 130.5; clearing the out box brings it
        // to 150.5, so the balance follows each change.
        Type(editor->KXDBEdit3, "100");
        Type(editor->KXDBEdit10, "50.5");
        Type(editor->KXDBEdit1, "20");
        EXPECT_DOUBLE_EQ(editor->KXDBEdit2->text().toDouble(), 130.5);
        editor->KXDBEdit1->clear();
        EXPECT_DOUBLE_EQ(editor->KXDBEdit2->text().toDouble(), 150.5);
        Grab(editor, "ledger-day-entry");

        // The same account and day once more is refused, the row stays in edit.
        Type(editor->KXDBComboEdit1, "2008-09-10");
        // The save is refused with the duplicate message and the list stays inserting, so the user
        // can change the date.
        editor->button_save->click();
        EXPECT_EQ(messages_.Texts().value(0), kDayDuplicateMessage);
        EXPECT_EQ(window->Query->State(), db::dsInsert);

        Type(editor->KXDBComboEdit1, "2008-09-11");
        // A free day saves; messages_.answer is true, so any question the save asks is answered
        // yes.
        editor->button_save->click();
        EXPECT_EQ(window->Query->State(), db::dsBrowse);
    });
    // The new row sits beside the posted one, which keeps its 100.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_DAY_TABLE"), "2");
    // Stored as typed: 100 carried, 50.50 in, 150.50 closing, unverified and created by the app
    // user.
    EXPECT_EQ(Value("SELECT printf('%.2f/%.2f/%.2f/%.2f ', PRIOR_DAY_MONEY, INTO_DAY_MONEY, "
                    "OUT_DAY_MONEY, TODAY_DAY_MONEY) || STATUS || ' ' || CREATE_NAME FROM "
                    "KX_MONEY_DAY_TABLE WHERE MONEY_DAY_DATE = '2008-09-11'"),
              "100.00/50.50/0.00/150.50 未审核 王会计");
    EXPECT_EQ(Value("SELECT printf('%.2f', TODAY_DAY_MONEY) FROM KX_MONEY_DAY_TABLE WHERE "
                    "MONEY_DAY_DATE = '2008-09-10'"),
              "100.00");
}

// A date the field refuses stops the save of the whole row, in every date
// box of both entry windows: the amount typed beside it is not written. The
// reason shows once a save, the row stays in edit, and cancel shows the
// stored row. A key no date holds stays as typed, the cursor behind it, and
// the save refuses it by the box's caption.
TEST_F(LedgerWindowTest, ABadDateInAnEntryWindowSavesNothing) {
    // Each case names a date box by object name, whether it is in the day window, and the caption
    // the save refuses it by.
    struct TCase {
        bool day;
        const char* box;
        const char* caption;
    };
    const TCase cases[] = {{true, "MONEY_DAY_DATE", "日结日期"},
                           {false, "MONEY_START_DATE", "起始日期"},
                           {false, "MONEY_END_DATE", "终止日期"}};
    Post("2008-09-10", "001", "100", "0");
    // The month row gets start and end dates, so its two date boxes hold a date just as the day
    // box does.
    Exec("UPDATE KX_MONEY_MONTH_TABLE SET MONEY_START_DATE = '2008-09-01', MONEY_END_DATE = "
         "'2008-09-30'");
    // A snapshot of every day date with its in amount and every month row's dates with its in
    // amount; any partial write changes it.
    const QString everything = "SELECT (SELECT group_concat(MONEY_DAY_DATE||'/'||INTO_DAY_MONEY) "
                               "FROM KX_MONEY_DAY_TABLE)||' '||(SELECT group_concat("
                               "MONEY_START_DATE||'/'||MONEY_END_DATE||'/'||INTO_MONTH_MONEY) FROM "
                               "KX_MONEY_MONTH_TABLE)";
    const QString before = Value(everything);
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.box);
        (c.day ? window->RadioButton3 : window->RadioButton4)->click();
        // The list the entry window edits: the day list or the month list.
        TKXQuery* list = c.day ? window->Query : window->QyMonth;
        // Takes the common entry form base, so one check serves both windows.
        const auto check = [&](TLedgerEntryForm* editor) {
            auto* box = editor->findChild<QLineEdit*>(c.box);
            ASSERT_NE(box, nullptr);
            // The box's stored text, which cancel must bring back.
            const QString stored = box->text();
            editor->button_edit->click();
            ASSERT_EQ(list->State(), db::dsEdit);
            // 777 is typed beside the bad date; the snapshot shows it is never written.
            Type(editor->KXDBEdit10, "777");
            // Month 13 and day 45 are taken while typing and refused only at the save.
            Type(box, "2020-13-45");
            messages_.Clear();
            // F8 saves, and the events run so the refusal is told before the checks.
            QTest::keyClick(box, Qt::Key_F8);
            QCoreApplication::processEvents();
            EXPECT_EQ(messages_.Texts(), QStringList{"请按格式YYYY-MM-DD 输入日期"});
            EXPECT_EQ(list->State(), db::dsEdit);
            // A second save says why again.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
            QCoreApplication::processEvents();
            // The second save told the same reason again, making two messages, and gave the box
            // the focus.
            EXPECT_EQ(messages_.Texts(), QStringList(2, "请按格式YYYY-MM-DD 输入日期"));
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(list->State(), db::dsEdit);
            EXPECT_EQ(Value(everything), before);
            messages_.Clear();
            // Ctrl+A selects the box's text, so the typing that follows replaces it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            test::TypeText(box, "2026-12-1x");
            QCoreApplication::processEvents();
            // A letter no date holds is taken as typed, without any message.
            EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('\n').toStdString();
            EXPECT_EQ(box->text(), "2026-12-1x");
            QTest::keyClick(box, Qt::Key_F8);
            QCoreApplication::processEvents();
            // The save names the box by its caption and quotes the refused character.
            EXPECT_EQ(messages_.Texts(),
                      QStringList{QString::fromUtf8(c.caption) + "是错误的数据：不能输入“x”"});
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(box->text(), "2026-12-1x");
            // The cursor sits at 10, after the last of the ten characters, with nothing selected.
            EXPECT_EQ(box->cursorPosition(), 10);
            EXPECT_FALSE(box->hasSelectedText());
            EXPECT_EQ(list->State(), db::dsEdit);
            EXPECT_EQ(Value(everything), before);
            // One Backspace mends the slip.
            QTest::keyClick(box, Qt::Key_Backspace);
            // Backspace and then 6 turn the last character into a digit: 2026-12-16.
            QTest::keyClick(box, Qt::Key_6);
            EXPECT_EQ(box->text(), "2026-12-16");
            // Cancel ends the edit; the box shows its stored text again and the in amount is back
            // to the record's 100.
            editor->button_cancel->click();
            QCoreApplication::processEvents();
            EXPECT_EQ(list->State(), db::dsBrowse);
            EXPECT_EQ(box->text(), stored);
            EXPECT_DOUBLE_EQ(sys::AmountTextToFloat(editor->KXDBEdit10->text()), 100);
        };
        if (c.day)
            InEditor<TEditIntoOutMoneyDayForm>(window->button_edit, check);
        else
            InEditor<TEditIntoOutMoneyMonthForm>(window->button_edit, check);
    }
    // Nothing was written across all three boxes.
    EXPECT_EQ(Value(everything), before);
}

// A comma in an amount groups thousands: it never becomes the decimal point,
// typed or pasted, and the balance counts the amount without it. A second
// point is refused by the box's name: a pasted one where it comes in,
// leaving the box as it was, a typed one, which stays as typed, when the
// row is written.
TEST_F(LedgerWindowTest, CommasInAmountsGroupThousands) {
    struct TCase {
        const char* text;
        bool pasted;
        const char* shown; // null: what the box held before
        double stored;     // negative: refused
    };
    // Full-width figures and the full-width comma come out in their ASCII forms: １２，３４５．６７ shows
    // as 12,345.67 and is stored as 12345.67. Under the cap, 12,345,678.91 has 10 digits and a
    // point, 11 in all, while 99,999,999,999.99 has 13 digits and a point, 14.
    const TCase cases[] = {
        {"1,234.5", false, "1,234.5", 1234.5},
        {"1,000.5", false, "1,000.5", 1000.5},
        // A comma only between groups of three: shown as typed, refused
        // when the row is written.
        {"12,3", false, "12,3", -1},
        {",5", false, ",5", -1},
        {"１２，３４５．６７", false, "12,345.67", 12345.67},
        {"1.2.3", false, "1.2.3", -1},
        {"1,000.5", true, "1,000.5", 1000.5},
        {"1.2.3", true, nullptr, -1},
        // The cap of twelve counts digits and the point, never the commas;
        // what it cannot hold is refused, not cut.
        {"12,345,678.91", false, "12,345,678.91", 12345678.91},
        {"99,999,999,999.99", false, "99,999,999,999.99", -1},
        {"99,999,999,999.99", true, "99,999,999,999.99", -1},
    };
    // One day row with 0 carried, 100 in and 0 out.
    Post("2008-09-10", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    const QString stored = "SELECT INTO_DAY_MONEY FROM KX_MONEY_DAY_TABLE";
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.pasted ? " pasted" : " typed"));
        // Read per case, so a case after a saved one compares with the amount that case stored.
        const QString before = Value(stored);
        InEditor<TEditIntoOutMoneyDayForm>(
            window->button_edit, [&](TEditIntoOutMoneyDayForm* editor) {
                editor->button_edit->click();
                messages_.Clear();
                // What the box held before, which a refused paste must leave unchanged.
                const QString held = editor->KXDBEdit10->text();
                if (c.pasted) {
                    // The box is focused and its text selected, so the paste replaces the whole
                    // text.
                    test::FocusOn(editor->KXDBEdit10);
                    editor->KXDBEdit10->selectAll();
                    QApplication::clipboard()->setText(c.text);
                    editor->KXDBEdit10->paste();
                } else {
                    Type(editor->KXDBEdit10, c.text);
                }
                QCoreApplication::processEvents();
                // A typed second point stays, told when the row is written.
                const bool twoPoints = QString(c.text).count(u'.') > 1 && c.pasted;
                EXPECT_EQ(messages_.Texts(),
                          twoPoints ? QStringList{"本日借入是错误的数据：只能有一个小数点"}
                                    : QStringList());
                EXPECT_EQ(editor->KXDBEdit10->text(), c.shown ? QString(c.shown) : held);
                // A refused paste ends the case with cancel.
                if (!c.shown) {
                    editor->button_cancel->click();
                    return;
                }
                messages_.Clear();
                editor->button_save->click();
                QCoreApplication::processEvents();
                // A negative stored amount marks a case refused at the save: some message is told
                // and the row stays in edit until cancel.
                if (c.stored < 0) {
                    EXPECT_FALSE(messages_.Texts().isEmpty());
                    EXPECT_EQ(window->Query->State(), db::dsEdit);
                    editor->button_cancel->click();
                    return;
                }
                // Typed over the records' 100, the amount is saved once the
                // user has said so.
                ASSERT_EQ(messages_.Texts().size(), 1);
                // The one message is the question about differing from the verified records; it is
                // answered yes, after which the list browses.
                EXPECT_TRUE(messages_.Texts()[0].contains("与已审核的记录不一致"));
                EXPECT_EQ(window->Query->State(), db::dsBrowse);
                // The balance is carried + saved amount − out, e.g. 0 + 1234.5 − 0 = 1234.5 for
                // the first case.
                EXPECT_DOUBLE_EQ(sys::AmountTextToFloat(editor->KXDBEdit2->text()),
                                 sys::AmountTextToFloat(editor->KXDBEdit3->text()) + c.stored -
                                     sys::AmountTextToFloat(editor->KXDBEdit1->text()));
            });
        // Once the window has closed, a saved case leaves its amount in the row and a refused one
        // leaves the amount that was there.
        EXPECT_DOUBLE_EQ(Value(stored).toDouble(), c.stored < 0 ? before.toDouble() : c.stored);
    }
}

// The in amounts of both entry windows take the full-width figures an input
// method types, typed or pasted, and refuse any other key or pasted text by
// their caption where it comes in; what the box shows is what is stored.
TEST_F(LedgerWindowTest, EntryAmountsTakeFiguresOfEveryWidthAndNameWhatTheyRefuse) {
    Post("2008-09-10", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    // The same check runs in the day window, then the month window, each with its own list, stored
    // column and caption.
    for (const bool day : {true, false}) {
        SCOPED_TRACE(day ? "day" : "month");
        (day ? window->RadioButton3 : window->RadioButton4)->click();
        TKXQuery* list = day ? window->Query : window->QyMonth;
        const QString stored = day ? "SELECT INTO_DAY_MONEY FROM KX_MONEY_DAY_TABLE"
                                   : "SELECT INTO_MONTH_MONEY FROM KX_MONEY_MONTH_TABLE";
        const QString caption = day ? "本日借入" : "本月借入";
        const auto check = [&](TLedgerEntryForm* editor) {
            for (const test::NumberEntryCase& c : test::kNumberEntryCases) {
                SCOPED_TRACE(std::string(c.input) + (c.pasted ? " pasted" : " typed"));
                messages_.Clear();
                // Each case opens a new edit, which SaveNumber ends.
                editor->button_edit->click();
                ASSERT_EQ(list->State(), db::dsEdit);
                // QLineEdit selects all its text on Tab focus, so the number PutNumber enters
                // replaces it.
                editor->KXDBEdit10->setFocus(Qt::TabFocusReason);
                test::PutNumber(editor->KXDBEdit10, c);
                EXPECT_EQ(editor->KXDBEdit10->text(), QString::fromUtf8(c.shown));
                // Refusals told while typing or pasting name the box by the view's caption.
                EXPECT_EQ(messages_.Texts(), test::NumberEntryRefusals(caption, c));
                test::SaveNumber(editor->KXDBEdit10, c);
                EXPECT_EQ(list->State(), db::dsBrowse);
                // What is stored equals the amount the box showed.
                EXPECT_DOUBLE_EQ(Value(stored).toDouble(), c.stored);
            }
        };
        if (day)
            InEditor<TEditIntoOutMoneyDayForm>(window->button_edit, check);
        else
            InEditor<TEditIntoOutMoneyMonthForm>(window->button_edit, check);
    }
}

// Every amount of both entry windows refuses a value below the cent or a
// misplaced comma by its caption, with nothing stored and the row still in
// edit; an amount to the cent is stored as a number.
TEST_F(LedgerWindowTest, EntryAmountsRefuseAValueBelowTheCentOrAMisplacedComma) {
    Post("2008-09-10", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    // typeof shows whether the carried day balance is stored as a number; the rest strings all
    // four day and month figures together.
    const QString stored = "SELECT (SELECT group_concat(typeof(PRIOR_DAY_MONEY)||' '||"
                           "PRIOR_DAY_MONEY||'/'||INTO_DAY_MONEY||'/'||OUT_DAY_MONEY||'/'||"
                           "TODAY_DAY_MONEY) FROM KX_MONEY_DAY_TABLE)||' '||(SELECT group_concat("
                           "PRIOR_MONTH_MONEY||'/'||INTO_MONTH_MONEY||'/'||OUT_MONTH_MONEY||'/'||"
                           "TODAY_MONTH_MONEY) FROM KX_MONEY_MONTH_TABLE)";
    for (const bool day : {true, false}) {
        SCOPED_TRACE(day ? "day" : "month");
        // Read per view, so the month pass compares against the state the day pass saved.
        const QString before = Value(stored);
        (day ? window->RadioButton3 : window->RadioButton4)->click();
        TKXQuery* list = day ? window->Query : window->QyMonth;
        const auto check = [&](TLedgerEntryForm* editor) {
            editor->button_edit->click();
            ASSERT_EQ(list->State(), db::dsEdit);
            // The period word in the captions follows the view.
            const QString period = day ? "日" : "月";
            // The carried, in and out boxes in turn, each with its caption.
            for (auto [box, caption] : {std::pair{editor->KXDBEdit3, "前" + period + "结转"},
                                        std::pair{editor->KXDBEdit10, "本" + period + "借入"},
                                        std::pair{editor->KXDBEdit1, "本" + period + "贷出"}}) {
                // 1.005 has a third decimal and is refused by the box's caption.
                QList<std::pair<QString, QString>> refused{
                    {"1.005", caption + "是错误的数据：最多2位小数"}};
                // Each misplaced-comma text from the support table adds its own refusal.
                for (const char* text : test::kMisplacedCommas)
                    refused.append({text, test::MisplacedCommaRefusal(caption)});
                for (const auto& [text, refusal] : refused) {
                    SCOPED_TRACE(text.toStdString());
                    // Each refused text is typed and saved by F8; the row stays in edit, the focus
                    // returns to the box and nothing is stored.
                    Type(box, text);
                    messages_.Clear();
                    QTest::keyClick(box, Qt::Key_F8);
                    QCoreApplication::processEvents();
                    EXPECT_EQ(messages_.Texts(), QStringList{refusal});
                    EXPECT_EQ(list->State(), db::dsEdit);
                    EXPECT_EQ(QApplication::focusWidget(), box);
                    EXPECT_EQ(Value(stored), before);
                }
                // A value to the cent ends each box, so the save after the loop writes 1.01
                // carried, in and out.
                Type(box, "1.01");
            }
            editor->button_save->click();
            EXPECT_EQ(list->State(), db::dsBrowse);
        };
        if (day)
            InEditor<TEditIntoOutMoneyDayForm>(window->button_edit, check);
        else
            InEditor<TEditIntoOutMoneyMonthForm>(window->button_edit, check);
    }
    // The balance 1.01 + 1.01 − 1.01 = 1.01 in both rows, and the carried day balance is stored as
    // a real.
    EXPECT_EQ(Value(stored), "real 1.01/1.01/1.01/1.01 1.01/1.01/1.01/1.01");
}

TEST_F(LedgerWindowTest, MonthEntryRefusesASecondRowOfTheMonth) {
    Post("2008-09-10", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    window->RadioButton4->click();
    InEditor<TEditIntoOutMoneyMonthForm>(
        window->button_add, [&](TEditIntoOutMoneyMonthForm* editor) {
            ASSERT_EQ(window->QyMonth->State(), db::dsInsert);
            // Adding in the month view starts at the current month in its year-month form, with
            // the focus in the month box.
            EXPECT_EQ(editor->KXDBComboEdit8->text(), QDate::currentDate().toString("yyyy年MM月"));
            EXPECT_EQ(editor->focusWidget(), editor->KXDBComboEdit8);
            Grab(editor, "ledger-month-entry");
            // The month, start and end of the posted month.
            for (auto [box, text] : {std::pair{editor->KXDBComboEdit8, "2008年09月"},
                                     std::pair{editor->KXDBComboEdit1, "2008-09-01"},
                                     std::pair{editor->KXDBComboEdit2, "2008-09-30"}}) {
                Type(box, text);
            }
            editor->button_save->click();
            // The duplicate month is refused and the list stays inserting; cancel drops the row.
            EXPECT_EQ(messages_.Texts().value(0), kMonthDuplicateMessage);
            EXPECT_EQ(window->QyMonth->State(), db::dsInsert);
            editor->button_cancel->click();
        });
    // Only the posted row remains, in the table and in the list.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_MONTH_TABLE"), "1");
    EXPECT_EQ(Rows(window->QyMonth, false).size(), 1);
}

// With no current row the user must pick an account; without one the new
// row is dropped.
TEST_F(LedgerWindowTest, AddingToAnEmptyListAsksForTheAccount) {
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    // Nothing was posted, so the day list has no current row.
    ASSERT_TRUE(window->Query->IsEmpty());
    // The account picker comes first; the handler for an entry window is set inside it, before the
    // picker is rejected, in case one follows.
    OnNextModal([&](QWidget* picker) {
        ASSERT_NE(qobject_cast<TSelectMoneyAccountRootForm*>(picker), nullptr);
        OnNextModal([](QWidget* dialog) {
            qobject_cast<TEditIntoOutMoneyDayForm*>(dialog)->button_close->click();
        });
        static_cast<QDialog*>(picker)->reject();
    });
    window->button_add->click();
    // The user is told an account must be chosen; no row is added and add stays enabled.
    EXPECT_EQ(messages_.Texts(), QStringList{"必须选择一个资金账号"});
    EXPECT_EQ(window->Query->State(), db::dsBrowse);
    EXPECT_TRUE(window->Query->IsEmpty());
    EXPECT_TRUE(window->button_add->isEnabled());
}

// Each view keeps its own condition; the dialog swaps its rules with the view.
TEST_F(LedgerWindowTest, FindInTheMonthViewLeavesTheDayConditionAlone) {
    Post("2008-09-10", "001", "100", "0");
    // For the system user the other button is shown.
    AppSystemUser = true;
    // The cancelled find leaves the day condition at kNoRowsCondition.
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::Cancel);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Button_Other->isVisible());
    window->RadioButton4->click();
    // The find window is checked by its title, and all data is chosen.
    OnNextModal([](QWidget* dialog) {
        auto* find = qobject_cast<TFindWindow*>(dialog);
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(find->windowTitle(), "资金账号日台帐查找窗口");
        find->AllDataButton->click();
    });
    window->button_find->click();
    // The dialog holds the detail field set after the swap; the month condition is empty and the
    // day condition still shows no rows.
    EXPECT_EQ(window->FindFormDialog->FieldSetTag, "GQueryDetailFieldData");
    EXPECT_EQ(window->MonthCondition.Text, "");
    EXPECT_EQ(window->DayCondition.Text, kNoRowsCondition);
    EXPECT_EQ(Rows(window->QyMonth, false).size(), 1);
    // Back in the day view, the day list is still empty.
    window->RadioButton3->click();
    EXPECT_EQ(window->Label1->text(), "查找条件：不显示资料");
    EXPECT_TRUE(window->Query->IsEmpty());
}

TEST_F(LedgerWindowTest, MonthPickerAndVerifyInTheMonthEntryWindow) {
    Post("2008-09-10", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    window->RadioButton4->click();
    InEditor<TEditIntoOutMoneyMonthForm>(
        window->button_edit, [&](TEditIntoOutMoneyMonthForm* editor) {
            EXPECT_EQ(editor->Label24->text(), "现金");
            // Browsing: the month button opens nothing.
            editor->KXDBComboEdit8->OnButtonClick(editor->KXDBComboEdit8);
            // Editing lets the month button open the picker.
            editor->button_edit->click();
            ASSERT_EQ(window->QyMonth->State(), db::dsEdit);
            // The picker starts at the row's 2008 and 09; 2009 and 03 are set and confirmed.
            OnNextModal([](QWidget* dialog) {
                auto* picker = qobject_cast<TSelectMonthForm*>(dialog);
                ASSERT_NE(picker, nullptr);
                EXPECT_EQ(picker->YearEdit->text(), "2008");
                EXPECT_EQ(picker->MonthEdit->text(), "09");
                picker->YearEdit->setText("2009");
                picker->MonthEdit->setText("03");
                picker->SureButton->click();
            });
            editor->KXDBComboEdit8->OnButtonClick(editor->KXDBComboEdit8);
            // The month box shows the chosen month in its year-month form.
            EXPECT_EQ(editor->KXDBComboEdit8->text(), "2009年03月");
            editor->button_save->click();
            ASSERT_EQ(window->QyMonth->State(), db::dsBrowse);

            // Choosing the status the row has changes nothing.
            OnNextModal([](QWidget* dialog) {
                auto* status = qobject_cast<TSetStatusForm*>(dialog);
                // Index 0 of the status choices is applied; the panel still shows unverified, so
                // nothing changed.
                status->KXComboBox1->setCurrentIndex(0);
                status->Button_ok->click();
            });
            editor->button_Ok->click();
            EXPECT_EQ(editor->Panel3->text(), "未审核");
            // OK with the dialog's own choice verifies the row.
            OnNextModal(
                [](QWidget* dialog) { qobject_cast<TSetStatusForm*>(dialog)->Button_ok->click(); });
            editor->button_Ok->click();
            EXPECT_EQ(editor->Panel3->text(), "已审核");
        });
    // The saved month and the verified status, with the app user as both editor and verifier.
    EXPECT_EQ(Value("SELECT MONEY_MONTH || ' ' || STATUS || ' ' || EDIT_NAME || ' ' || "
                    "VERIFY_NAME FROM KX_MONEY_MONTH_TABLE"),
              "2009年03月 已审核 王会计 王会计");
    // The month picker is a child of the ledger window.
    EXPECT_EQ(window->MonthPicker->parent(), window);
}

// Enter in a date box that holds a date moves on without the date dialog.
TEST_F(LedgerWindowTest, EnterInAFilledDateBoxMovesOn) {
    Post("2008-09-10", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    InEditor<TEditIntoOutMoneyDayForm>(window->button_edit, [&](TEditIntoOutMoneyDayForm* editor) {
        editor->button_edit->click();
        ASSERT_EQ(window->Query->State(), db::dsEdit);
        test::FocusOn(editor->KXDBComboEdit1);
        // Return moves the focus on and no dialog opens, so the entry window stays the active
        // modal.
        QTest::keyClick(editor->KXDBComboEdit1, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), editor->KXDBComboEdit1);
        EXPECT_EQ(QApplication::activeModalWidget(), editor);
        editor->button_cancel->click();
    });
    // No message was told along the way.
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

// A new row is offered the balance its account's latest earlier row ends
// with, as posting would carry it; the offer follows the day or month typed
// until the user types a carried balance of her own.
TEST_F(LedgerWindowTest, ANewRowIsOfferedTheCarriedBalance) {
    // Account 001 has 100 in on 11-02 and 3223.58 out on 11-20, ending at 100 − 3223.58 =
    // −3123.58; the 999 of account 002 must not count.
    Post("2026-11-02", "001", "100", "0");
    Post("2026-11-20", "001", "0", "3223.58");
    Post("2026-11-05", "002", "999", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    // The new row takes account 001.
    ChooseAccount(window, "001");
    InEditor<TEditIntoOutMoneyDayForm>(window->button_add, [&](TEditIntoOutMoneyDayForm* editor) {
        ASSERT_EQ(window->Query->State(), db::dsInsert);
        // After both records the offer is −3123.58, between them 100, and before both 0.
        const struct {
            const char* day;
            double carried;
        } days[] = {{"2026-11-24", -3123.58}, {"2026-11-10", 100}, {"2026-11-01", 0}};
        for (const auto& day : days) {
            SCOPED_TRACE(day.day);
            Type(editor->KXDBComboEdit1, day.day);
            // Carried and closing both show the offer, since nothing is in or out.
            EXPECT_DOUBLE_EQ(sys::AmountTextToFloat(editor->KXDBEdit3->text()), day.carried);
            EXPECT_DOUBLE_EQ(sys::AmountTextToFloat(editor->KXDBEdit2->text()), day.carried);
        }
        // Once a carried balance is typed, a later change of date keeps 5.
        Type(editor->KXDBEdit3, "5");
        Type(editor->KXDBComboEdit1, "2026-11-24");
        EXPECT_DOUBLE_EQ(sys::AmountTextToFloat(editor->KXDBEdit3->text()), 5);
        editor->button_cancel->click();
    });
    window->RadioButton4->click();
    InEditor<TEditIntoOutMoneyMonthForm>(
        window->button_add, [&](TEditIntoOutMoneyMonthForm* editor) {
            ASSERT_EQ(window->QyMonth->State(), db::dsInsert);
            // December carries −3123.58, and October, before any record, carries 0.
            Type(editor->KXDBComboEdit8, "2026年12月");
            EXPECT_DOUBLE_EQ(sys::AmountTextToFloat(editor->KXDBEdit3->text()), -3123.58);
            Type(editor->KXDBComboEdit8, "2026年10月");
            EXPECT_DOUBLE_EQ(sys::AmountTextToFloat(editor->KXDBEdit3->text()), 0);
            // Back to December with its start and end dates; the row agrees with the records.
            Type(editor->KXDBComboEdit8, "2026年12月");
            Type(editor->KXDBComboEdit1, "2026-12-01");
            Type(editor->KXDBComboEdit2, "2026-12-31");
            messages_.Clear();
            test::PressKey(editor, Qt::Key_F8);
            // The row agrees with the records: nothing to ask.
            EXPECT_EQ(messages_.Texts(), QStringList());
            EXPECT_EQ(window->QyMonth->State(), db::dsBrowse);
        });
    // Stored −3123.58 carried and closing.
    EXPECT_EQ(Value("SELECT printf('%.2f/%.2f', PRIOR_MONTH_MONEY, TODAY_MONTH_MONEY) FROM "
                    "KX_MONEY_MONTH_TABLE WHERE MONEY_MONTH = '2026年12月'"),
              "-3123.58/-3123.58");
}

// Rows typed by hand keep what was typed, but the user is asked first,
// told by how much they then differ from the verified records; a
// verification into such a row says so. What is stored is what a check of
// the rows against the records' own sums finds.
TEST_F(LedgerWindowTest, AHandTypedRowThatDisagreesIsSavedOnlyWhenTheUserSaysSo) {
    Post("2026-11-02", "001", "100", "0");
    Post("2026-11-20", "001", "0", "3223.58");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    // The posted rows agree to begin with.
    ASSERT_EQ(DisagreeingDays("001"), "");
    InEditor<TEditIntoOutMoneyDayForm>(window->button_edit, [&](TEditIntoOutMoneyDayForm* editor) {
        ASSERT_EQ(editor->KXDBComboEdit1->text(), "2026-11-02");
        // F6 starts editing the 11-02 row.
        test::PressKey(editor, Qt::Key_F6);
        // A note alone is no figure: nothing to ask.
        Type(editor->KXDBEdit15, "手工");
        // A changed note alone saves without a question.
        test::PressKey(editor, Qt::Key_F8);
        EXPECT_EQ(messages_.Texts(), QStringList());
        ASSERT_EQ(window->Query->State(), db::dsBrowse);

        test::PressKey(editor, Qt::Key_F6);
        // 200 in against the record's 100 puts in and closing each 100 over.
        Type(editor->KXDBEdit10, "200");
        // Answered no, the row stays in edit with the focus in the in box, and the stored row is
        // still 0/100/0/100.
        messages_.answer = false;
        test::PressKey(editor, Qt::Key_F8);
        const QString question = "资金账号 现金 2026-11-02 的日台账与已审核的记录不一致：\n"
                                 "本日借入多 100.00（应为 100.00）\n"
                                 "本日结存多 100.00（应为 100.00）\n是否按录入的金额保存 ?";
        EXPECT_EQ(messages_.Texts(), QStringList{question});
        EXPECT_EQ(window->Query->State(), db::dsEdit);
        EXPECT_EQ(QApplication::focusWidget(), editor->KXDBEdit10);
        EXPECT_EQ(DayRow("001", "2026-11-02"), "0.00/100.00/0.00/100.00");

        messages_.Clear();
        // Answered yes, the same question is asked and the row is saved.
        messages_.answer = true;
        test::PressKey(editor, Qt::Key_F8);
        EXPECT_EQ(messages_.Texts(), QStringList{question});
        EXPECT_EQ(window->Query->State(), db::dsBrowse);
    });
    // The typed 200 and the note are stored, and 11-02 now disagrees.
    EXPECT_EQ(DayRow("001", "2026-11-02"), "0.00/200.00/0.00/200.00");
    EXPECT_EQ(Value("SELECT NOTE FROM KX_MONEY_DAY_TABLE WHERE MONEY_DAY_DATE = '2026-11-02'"),
              "手工");
    EXPECT_EQ(DisagreeingDays("001"), "2026-11-02");

    messages_.Clear();
    InEditor<TEditIntoOutMoneyDayForm>(window->button_add, [&](TEditIntoOutMoneyDayForm* editor) {
        // The new 11-24 row has 0 carried and 50 out, where the records expect −3123.58 carried,
        // nothing out and −3123.58 closing. Carried is 3123.58 over, out 50 over, and closing 0 −
        // 50 = −50 is 3073.58 over. The hand-typed 200 of 11-02 does not enter the expected
        // figures.
        Type(editor->KXDBComboEdit1, "2026-11-24");
        Type(editor->KXDBEdit3, "0");
        Type(editor->KXDBEdit1, "50");
        test::PressKey(editor, Qt::Key_F8);
        EXPECT_EQ(window->Query->State(), db::dsBrowse);
    });
    EXPECT_EQ(messages_.Texts(),
              QStringList{"资金账号 现金 2026-11-24 的日台账与已审核的记录不一致：\n"
                          "前日结转多 3123.58（应为 -3123.58）\n本日贷出多 50.00（应为 0.00）\n"
                          "本日结存多 3073.58（应为 -3123.58）\n是否按录入的金额保存 ?"});
    // Stored as typed.
    EXPECT_EQ(DayRow("001", "2026-11-24"), "0.00/0.00/50.00/-50.00");

    messages_.Clear();
    // Verifying a 120 out record on 11-24 adds it to the row: out 50 + 120 = 170, closing 0 − 170
    // = −170. The records now expect 120 out and −3123.58 − 120 = −3243.58.
    Post("2026-11-24", "001", "0", "120");
    EXPECT_EQ(messages_.Texts(),
              QStringList{"该记录的金额已记入台账，但以下台账与已审核的记录不一致，请在“资金账号"
                          "台账录入编辑”中核对：\n资金账号 现金 2026-11-24 的日台账：\n"
                          "　　前日结转多 3123.58（应为 -3123.58）\n"
                          "　　本日贷出多 50.00（应为 120.00）\n"
                          "　　本日结存多 3073.58（应为 -3243.58）"});
    EXPECT_EQ(DayRow("001", "2026-11-24"), "0.00/0.00/170.00/-170.00");
    // Both hand-typed days now disagree.
    EXPECT_EQ(DisagreeingDays("001"), "2026-11-02 2026-11-24");
    // The month row was never typed: it agrees, and the note leaves it out.
    EXPECT_EQ(Value("SELECT printf('%.2f', TODAY_MONTH_MONEY) FROM KX_MONEY_MONTH_TABLE"),
              "-3243.58");
}

TEST_F(LedgerWindowTest, AHandTypedMonthRowThatDisagreesAsksFirst) {
    // 40 in during October and 100 in during November, so November expects 40 carried and 140
    // closing.
    Post("2026-10-12", "001", "40", "0");
    Post("2026-11-02", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    window->RadioButton4->click();
    // The last month row is November's.
    window->QyMonth->Last();
    InEditor<TEditIntoOutMoneyMonthForm>(
        window->button_edit, [&](TEditIntoOutMoneyMonthForm* editor) {
            ASSERT_EQ(editor->KXDBComboEdit8->text(), "2026年11月");
            test::PressKey(editor, Qt::Key_F6);
            // Carried 0 puts carried 40 under, and closing 0 + 100 = 100 is 40 under 140.
            Type(editor->KXDBEdit3, "0");
            messages_.answer = false;
            test::PressKey(editor, Qt::Key_F8);
            EXPECT_EQ(messages_.Texts(),
                      QStringList{"资金账号 现金 2026年11月 的月台账与已审核的记录不一致：\n"
                                  "前月结转少 40.00（应为 40.00）\n"
                                  "本月结存少 40.00（应为 140.00）\n是否按录入的金额保存 ?"});
            EXPECT_EQ(window->QyMonth->State(), db::dsEdit);
            EXPECT_EQ(QApplication::focusWidget(), editor->KXDBEdit3);
            editor->button_cancel->click();
        });
    // Cancel left the stored 40/140.
    EXPECT_EQ(Value("SELECT printf('%.2f/%.2f', PRIOR_MONTH_MONEY, TODAY_MONTH_MONEY) FROM "
                    "KX_MONEY_MONTH_TABLE WHERE MONEY_MONTH = '2026年11月'"),
              "40.00/140.00");
}

// A row moved to another day carries the balance of the row before its new
// day, never its own stored balance.
TEST_F(LedgerWindowTest, ARowMovedToAnotherDayIsCheckedAgainstItsNewDay) {
    // 100 in on 11-02 and 30 out on 11-20; the last day row, 11-20, holds carried 100, out 30 and
    // closing 70.
    Post("2026-11-02", "001", "100", "0");
    Post("2026-11-20", "001", "0", "30");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    window->Query->Last();
    InEditor<TEditIntoOutMoneyDayForm>(window->button_edit, [&](TEditIntoOutMoneyDayForm* editor) {
        ASSERT_EQ(editor->KXDBComboEdit1->text(), "2026-11-20");
        test::PressKey(editor, Qt::Key_F6);
        // Moved to 11-22, carried 100 agrees and is not listed; out 30 is over the expected 0, and
        // closing 70 is 30 under the expected 100.
        Type(editor->KXDBComboEdit1, "2026-11-22");
        messages_.answer = false;
        test::PressKey(editor, Qt::Key_F8);
        // Answered no, then cancelled, so nothing is stored.
        editor->button_cancel->click();
    });
    EXPECT_EQ(messages_.Texts(),
              QStringList{"资金账号 现金 2026-11-22 的日台账与已审核的记录不一致：\n"
                          "本日贷出多 30.00（应为 0.00）\n本日结存少 30.00（应为 100.00）\n"
                          "是否按录入的金额保存 ?"});
}

// 编辑[F6] puts the focus in the first box of the row, its text selected,
// so that the user types straight away.
TEST_F(LedgerWindowTest, EditPutsTheFocusInTheFirstBox) {
    Post("2008-09-10", "001", "100", "0");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    for (const bool day : {true, false}) {
        SCOPED_TRACE(day ? "day" : "month");
        (day ? window->RadioButton3 : window->RadioButton4)->click();
        const auto check = [&](TLedgerEntryForm* editor) {
            QLineEdit* first =
                editor->findChild<QLineEdit*>(day ? "MONEY_DAY_DATE" : "MONEY_MONTH");
            ASSERT_NE(first, nullptr);
            // The focus starts on the edit button, so F6 must move it.
            test::FocusOn(editor->button_edit);
            test::PressKey(editor, Qt::Key_F6);
            EXPECT_EQ(QApplication::focusWidget(), first);
            // The first box's whole text is selected.
            EXPECT_EQ(first->selectedText(), first->text());
            editor->button_cancel->click();
        };
        if (day)
            InEditor<TEditIntoOutMoneyDayForm>(window->button_edit, check);
        else
            InEditor<TEditIntoOutMoneyMonthForm>(window->button_edit, check);
    }
}

// Every button of the window is reached by Tab, or pressed by the key shown
// on it; the space bar presses the one Tab reached.
TEST_F(LedgerWindowTest, TabReachesTheButtonsWithoutAKey) {
    Post("2008-09-10", "001", "100", "0");
    // The system user sees the other button, so it must be in the chain too.
    AppSystemUser = true;
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    // The window's Tab chain as TabChain gathers it, with a limit of 40.
    const QList<QWidget*> chain = test::TabChain(window, 40);
    // From the tool bar down: the tree, the grid, then the bars below it.
    const qsizetype first = chain.indexOf(window->Button_Other);
    // Six stops in a row from the other button: verify, the tree, the grid, the drill-down button
    // and the day radio button.
    EXPECT_EQ(chain.mid(first, 6),
              QList<QWidget*>({window->Button_Other, window->button_check, window->KXTreeView,
                               window->DBGrid1, window->SpeedButton1, window->RadioButton3}));
    // Each visible tool button either shows its key or is a Tab stop.
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (!button->isVisible())
            continue;
        EXPECT_TRUE(test::ShowsItsKey(button) || chain.contains(button))
            << button->text().toStdString();
    }
    EXPECT_TRUE(chain.contains(window->button_check));
    EXPECT_TRUE(chain.contains(window->Button_Other));
    // Tab reaches verify, and Space then presses it, which opens the status dialog that the
    // handler closes.
    ASSERT_TRUE(test::TabTo(window, window->button_check, 40));
    bool asked = false;
    OnNextModal([&](QWidget* dialog) {
        asked = qobject_cast<TSetStatusForm*>(dialog) != nullptr;
        dialog->close();
    });
    test::PressKey(window, Qt::Key_Space);
    EXPECT_TRUE(asked);
}

TEST_F(LedgerWindowTest, PrintOnAnEmptyLedgerShowsNoChooser) {
    // The cancelled find leaves the day list empty while print stays enabled.
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::Cancel);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Query->IsEmpty());
    ASSERT_TRUE(window->button_print->isEnabled());
    // The probe watches for a chooser over the day list.
    test::ChooserProbe probe(window->Query);
    // F11 is the print key.
    test::PressKey(window, Qt::Key_F11);
    // A chooser the command posted would show here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(probe.Seen.Shown);
}

// The drill-down prints master-detail: its records as the detail, bound by
// name to the ledger list it was opened from, whose row is the master.
TEST_F(LedgerWindowTest, DrillDownPrintBindsTheLedgerRowAndItsRecords) {
    // Printing needs a data folder; the guard clears it even when an assertion ends the test.
    AppDataFolder = data_.Folder.Path();
    const auto restore = qScopeGuard([] { AppDataFolder.clear(); });
    Post("2008-09-10", "001", "150.5", "20");
    TIntoOutMoneyAccountForm* window = Open(TFirstFind::AllData);
    ASSERT_NE(window, nullptr);
    for (const bool day : {true, false}) {
        SCOPED_TRACE(day ? "day" : "month");
        // The first pass stays in the day view; the second switches to the month view.
        if (!day)
            window->RadioButton4->click();
        test::ChooserSeen seen;
        db::TDataSet* records = nullptr;
        db::TDataSet* master = nullptr;
        db::TDataSet* detail = nullptr;
        // Other dialogs are closed unexamined. In the drill-down, Print is pressed with a probe on
        // its records, and both data set lines are resolved before the window closes.
        OnNextModal([&](QWidget* dialog) {
            auto* drillDown = qobject_cast<TSelectShowIntoOutMoneyAccountForm*>(dialog);
            if (!drillDown) {
                dialog->close();
                return;
            }
            records = drillDown->Query;
            test::ChooserProbe probe(records, drillDown);
            drillDown->Button_Print->click();
            seen = probe.Seen;
            detail = test::BoundDataSet(seen.DataSetLine2);
            master = test::BoundDataSet(seen.DataSetLine1);
            drillDown->close();
        });
        window->SpeedButton1->click();
        ASSERT_TRUE(seen.Shown);
        // The first line names the ledger list of the view shown; the second names the
        // drill-down's records.
        EXPECT_EQ(seen.DataSetLine1,
                  day ? "D,IntoOutMoneyAccountForm.Query" : "D,IntoOutMoneyAccountForm.QyMonth");
        EXPECT_EQ(seen.DataSetLine2, "M,SelectShowIntoOutMoneyAccountForm.Query");
        // Each line resolves to the live data set it names.
        EXPECT_EQ(master, day ? window->Query : window->QyMonth);
        EXPECT_EQ(detail, records);
        EXPECT_EQ(seen.PrintIndex, "SelectShowIntoOutMoneyAccountForm");
        EXPECT_EQ(seen.TemplateKind, 2);
        // Forty-eight print fields, with the ledger's date or month at index 39.
        ASSERT_EQ(seen.PrintFieldsMD.size(), 48u);
        EXPECT_EQ(seen.PrintFieldsMD[39].FieldName, day ? "MONEY_DAY_DATE" : "MONEY_MONTH");
    }
}

} // namespace
} // namespace kx::cashbook
