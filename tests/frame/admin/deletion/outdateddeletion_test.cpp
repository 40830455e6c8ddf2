// Outdated-data deletion: the statements of each choice on a data folder of
// three years and two accounts, their one transaction, and the window
// driven from the main window's command.

#include "frame/admin/deletion/deletedataform.h"
#include "frame/admin/deletion/outdateddeletion.h"
#include "frame/admin/deletion/yearform.h"

#include "core/appstate.h"
#include "core/filefunctions.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/controls/input/kxedit.h"
#include "frame/controls/panels/radiogroup.h"
#include "frame/dialogs/busy/kxthread.h"
#include "frame/dialogs/pickers/selectform.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "grid/gridunit.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "tests/core/programfixture.h"
#include "tests/frame/windowpicture.h"
#include "tests/support/otherwriter.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kx {
namespace {

// Tests outdated-data deletion at three levels. CheckDeletionYear is checked on typed years, and
// DeletionStatements on the bound SQL it builds for each TDeleteOption. RunDeletion is run against
// a database seeded with 2006–2008 records and day and month ledgers for two accounts, checking
// what is left, the rollback on failure, and when the packing callback runs. TDeleteDataForm is
// opened through the main window's menu and driven by setting its radio choice, clicking its
// button and acting on its modal dialogs. The form fixture derives from the data fixture, so both
// share the seeded rows and the Left() summary.
TEST(CheckDeletionYear, OnlyAFourDigitYearPasses) {
    const QString missing = "必须输入删除数据的年份";
    const QString wrong = "错误的年份,正确的年份如2000年是:\"2000\"";
    // An empty expected refusal means the text is accepted. " 2007 " passing shows surrounding
    // spaces are trimmed before the four-digit check. "   " gets the missing-year message rather
    // than the wrong-year one, so blank input counts as missing.
    const struct {
        const char* typed;
        QString refusal;
    } cases[] = {{"", missing},   {"   ", missing}, {"07", wrong},       {"20071", wrong},
                 {"20a7", wrong}, {"1=1;", wrong},  {"2007", QString()}, {" 2007 ", QString()}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckDeletionYear(c.typed), c.refusal) << c.typed;
}

TEST(DeletionStatements, EachChoiceDeletesItsTablesInOrder) {
    // The account id is bound as :ACCOUNT rather than spliced into the text, so the apostrophe in
    // "O'1" reaches the database as part of the value.
    EXPECT_EQ(DeletionStatements(TDeleteOption::Account, "O'1").first(),
              TBoundSql("DELETE FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ACCOUNT_ID  = :ACCOUNT",
                        {{"ACCOUNT", "O'1"}}));
    // The leading space is trimmed. The first year statement binds YEAR as the integer 2007 and
    // MONTHYEAR as the text "2007".
    EXPECT_EQ(DeletionStatements(TDeleteOption::Year, " 2007").first().Values,
              QVariantMap({{"YEAR", 2007}, {"MONTHYEAR", "2007"}}));
    // The trailing space is trimmed too. The month-ledger statement runs last and binds YEAR as
    // text, compared with the first four characters of MONEY_MONTH.
    EXPECT_EQ(DeletionStatements(TDeleteOption::Year, "2007 ").last(),
              TBoundSql("DELETE FROM KX_MONEY_MONTH_TABLE WHERE  SUBSTRING(MONEY_MONTH FROM 1  "
                        "FOR 4) = :YEAR",
                        {{"YEAR", "2007"}}));
    // Employees is one unbound statement. AllData is five unbound statements in this fixed order,
    // with records first and employees last.
    EXPECT_EQ(DeletionStatements(TDeleteOption::Employees),
              QList<TBoundSql>{TBoundSql("DELETE FROM KX_EMPLOYEE_TABLE")});
    EXPECT_EQ(DeletionStatements(TDeleteOption::AllData),
              QList<TBoundSql>({TBoundSql("DELETE FROM KX_INTO_OUT_MONEY_TABLE"),
                                TBoundSql("DELETE FROM KX_MONEY_MONTH_TABLE"),
                                TBoundSql("DELETE FROM KX_MONEY_DAY_TABLE"),
                                TBoundSql("DELETE FROM KX_INTO_OUT_MONEY_SUM_TABLE"),
                                TBoundSql("DELETE FROM KX_EMPLOYEE_TABLE")}));
}

// Records, day and month ledgers of 2006 to 2008 for the accounts "A" and
// "O'1".
class DeletionDataTest : public ::testing::Test {
protected:
    // The rows are seeded from scratch for each test. Two accounts times three years times three
    // tables gives the 18 rows listed by AllRows, plus one employee row and the two account rows.
    DeletionDataTest() {
        test::ResetProgramState();
        for (const char* account : {"A", "O'1"}) {
            Exec(QStringLiteral("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, "
                                "MONEY_ACCOUNT_NAME, ORDER_ID) VALUES (%1, %2, 1)")
                     .arg(QuotedStr(account), QuotedStr(QStringLiteral("账户") + account)));
            for (int year : {2006, 2007, 2008}) {
                const QString y = QString::number(year);
                Exec(QStringLiteral("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, "
                                    "MONEY_ACCOUNT_ID, MONEY_DATE) VALUES (%1, %2, '%3-12-31')")
                         .arg(QuotedStr(y + account), QuotedStr(account), y));
                Exec(QStringLiteral("INSERT INTO KX_MONEY_DAY_TABLE (MONEY_DAY_DATE, "
                                    "MONEY_ACCOUNT_ID) VALUES ('%1-01-01', %2)")
                         .arg(y, QuotedStr(account)));
                Exec(QStringLiteral("INSERT INTO KX_MONEY_MONTH_TABLE (MONEY_MONTH, "
                                    "MONEY_ACCOUNT_ID) VALUES ('%1年03月', %2)")
                         .arg(y, QuotedStr(account)));
            }
        }
        Exec("INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_ID) VALUES ('G001', 'E1')");
    }
    // The state is reset again on teardown, so no seeded row reaches the next test.
    ~DeletionDataTest() override { test::ResetProgramState(); }

    void Exec(const QString& sql) {
        // ASSERT_TRUE in a void helper returns only from Exec, not from the test. The failing
        // statement is printed.
        ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)) << sql.toStdString();
    }
    QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }
    // The rows left in the three tables, as "year/account" texts.
    QString Left() {
        // Each remaining row becomes a key of R, D or M, then the first four characters of its
        // date or month, then the account id. The 2007 record of O'1 becomes "R2007O'1". The keys
        // are sorted as text and joined with single spaces.
        return Value("SELECT group_concat(k, ' ') FROM (SELECT 'R' || substr(MONEY_DATE, 1, 4) || "
                     "MONEY_ACCOUNT_ID AS k FROM KX_INTO_OUT_MONEY_TABLE UNION ALL SELECT 'D' || "
                     "substr(MONEY_DAY_DATE, 1, 4) || MONEY_ACCOUNT_ID FROM KX_MONEY_DAY_TABLE "
                     "UNION ALL SELECT 'M' || substr(MONEY_MONTH, 1, 4) || MONEY_ACCOUNT_ID FROM "
                     "KX_MONEY_MONTH_TABLE ORDER BY 1)");
    }
    // This is what Left() returns on the untouched fixture, so comparing with it proves that
    // nothing was deleted.
    static QString AllRows() {
        return "D2006A D2006O'1 D2007A D2007O'1 D2008A D2008O'1 M2006A M2006O'1 M2007A M2007O'1 "
               "M2008A M2008O'1 R2006A R2006O'1 R2007A R2007O'1 R2008A R2008O'1";
    }
    void ForceDayLedgerFailure() {
        // The trigger aborts any delete on the day ledger, so a choice fails after its earlier
        // statements have already succeeded.
        Exec("CREATE TRIGGER KEEP_DAYS BEFORE DELETE ON KX_MONEY_DAY_TABLE "
             "BEGIN SELECT RAISE(ABORT, 'forced'); END");
    }
    // Statements run through ExecSqlText. The packing callback counts its calls and records
    // whether the main database was still inside a transaction when it ran.
    bool Run(const QList<TBoundSql>& statements) {
        return RunDeletion(
            *DM->MainDatabase, statements,
            [](const TBoundSql& sql) { return ExecSqlText(kDatabaseName, sql); },
            [this] {
                packedInTransaction_ = DM->MainDatabase->InTransaction();
                ++packs_;
            });
    }

    test::OpenDataFolder data_;
    // Captures the messages shown instead of displaying them. Its answer field is the reply given
    // to the form's questions.
    test::MessageRecorder messages_;
    int packs_ = 0;
    bool packedInTransaction_ = false;
};

// Only the six 2007 rows go, two per table.
TEST_F(DeletionDataTest, TheYearGoesFromRecordsAndBothLedgersAndTheOtherYearsStay) {
    EXPECT_TRUE(Run(DeletionStatements(TDeleteOption::Year, "2007")));
    EXPECT_EQ(Left(), "D2006A D2006O'1 D2008A D2008O'1 M2006A M2006O'1 M2008A M2008O'1 "
                      "R2006A R2006O'1 R2008A R2008O'1");
    // Packing runs exactly once, and only after the deletion is committed.
    EXPECT_EQ(packs_, 1);
    EXPECT_FALSE(packedInTransaction_) << "packing waits for the commit";
}

TEST_F(DeletionDataTest, TheAccountGoesFromRecordsAndLedgersButKeepsItsOwnRow) {
    EXPECT_TRUE(Run(DeletionStatements(TDeleteOption::Account, "O'1")));
    EXPECT_EQ(Left(), "D2006A D2007A D2008A M2006A M2007A M2008A R2006A R2007A R2008A");
    // The account row itself stays, and both account rows remain.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_ACCOUNT_TABLE"), "2");
}

// An account id or a year is only ever a value: text that would be SQL
// in the statement matches no row and deletes nothing.
TEST_F(DeletionDataTest, AwkwardValuesMatchNothing) {
    // Each value runs as its own deletion and must report success while leaving all 18 rows.
    // "O''1" must not match O'1, and ":ACCOUNT" shows that a placeholder name inside a value is
    // not rebound.
    for (const char* account : {"A' OR ''='", "%", "A;--", "O''1", "账户A", ":ACCOUNT"}) {
        EXPECT_TRUE(Run(DeletionStatements(TDeleteOption::Account, QString::fromUtf8(account))));
        EXPECT_EQ(Left(), AllRows()) << account;
    }
    // The year values include SQL text and non-ASCII numerals. Each run still succeeds while
    // matching no row.
    for (const char* year : {"2007 OR 1=1", "2007;--", "2007' OR '1'='1", "二〇〇七"}) {
        EXPECT_TRUE(Run(DeletionStatements(TDeleteOption::Year, QString::fromUtf8(year))));
        EXPECT_EQ(Left(), AllRows()) << year;
    }
}

// The balance a later day row carries follows on from the earlier row's
// when both are the same cents by the program's one rule, however the
// earlier one was stored.
TEST_F(DeletionDataTest, ABalanceCarriedToTheCentFollowsOn) {
    // With 2007 removed, account A's 2006 closing balance must equal its 2008 carried-in balance
    // to the cent. Rounding is decimal, half away from zero: 1.005 becomes 1.01, 2.675 becomes
    // 2.68 and -2.675 becomes -2.68, even though binary doubles hold 2.675 as slightly less. 1.00
    // against 1.01 differs by one cent and is refused.
    const struct {
        const char* earlierBalance;
        const char* carried;
        bool refused;
    } cases[] = {
        {"1.005", "1.01", false},
        {"2.675", "2.68", false},
        {"-2.675", "-2.68", false},
        {"123456789012.345", "123456789012.35", false},
        {"0.1 + 0.2", "0.3", false},
        {"1.00", "1.01", true},
        {"123456789012.34", "123456789012.35", true},
    };
    for (const auto& c : cases) {
        // The value is spliced unquoted, so "0.1 + 0.2" is evaluated by SQL before it is stored.
        Exec(QStringLiteral("UPDATE KX_MONEY_DAY_TABLE SET TODAY_DAY_MONEY = %1 WHERE "
                            "MONEY_ACCOUNT_ID = 'A' AND MONEY_DAY_DATE = '2006-01-01'")
                 .arg(QString::fromLatin1(c.earlierBalance)));
        Exec(QStringLiteral("UPDATE KX_MONEY_DAY_TABLE SET PRIOR_DAY_MONEY = %1 WHERE "
                            "MONEY_ACCOUNT_ID = 'A' AND MONEY_DAY_DATE = '2008-01-01'")
                 .arg(QString::fromLatin1(c.carried)));
        // Each case overwrites the same two rows of account A, so earlier cases do not affect
        // later ones.
        EXPECT_EQ(YearDeletionRefusal("2007").isEmpty(), !c.refused)
            << c.earlierBalance << " carried as " << c.carried;
    }
}

TEST_F(DeletionDataTest, AFailureMidChoiceLeavesEveryRowAndPacksNothing) {
    // The year choice deletes records before reaching the day ledger. Seeing every row afterwards
    // proves the earlier deletes were rolled back.
    ForceDayLedgerFailure();
    EXPECT_FALSE(Run(DeletionStatements(TDeleteOption::Year, "2007")));
    EXPECT_EQ(Left(), AllRows());
    EXPECT_EQ(packs_, 0);
    // No transaction is left open after the failure.
    EXPECT_FALSE(DM->MainDatabase->InTransaction());

    // AllData hits the day ledger after the record and month deletes. The employee delete comes
    // later and also leaves its row.
    EXPECT_FALSE(Run(DeletionStatements(TDeleteOption::AllData)));
    EXPECT_EQ(Left(), AllRows());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_TABLE"), "1");
}

TEST_F(DeletionDataTest, APackingFailureIsReportedAndTheCommittedRowsStayDeleted) {
    // The packing callback throws after the commit.
    const bool deleted = RunDeletion(
        *DM->MainDatabase, DeletionStatements(TDeleteOption::Employees),
        [](const TBoundSql& sql) { return ExecSqlText(kDatabaseName, sql); },
        [] { throw std::runtime_error("table held open"); });
    // RunDeletion reports false, yet the committed employee delete is not undone.
    EXPECT_FALSE(deleted);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_TABLE"), "0");
    EXPECT_EQ(Left(), AllRows());
}

// The window, opened by the main window's "过时数据删除" command.
class DeleteDataFormTest : public DeletionDataTest {
protected:
    // U01 matches the rights rows Grant inserts. The form is registered under kFormName so the
    // menu command can create it.
    DeleteDataFormTest() {
        StartGridUnit();
        AppUserId = "U01";
        TWindowRegistry::Register(TDeleteDataForm::kFormName, [](QWidget* owner) {
            return TKXFormEvents::Create<TDeleteDataForm>(owner);
        });
    }
    // The window is closed and the main window destroyed first. Deferred deletes are then flushed,
    // so those widgets are gone before the registration and grid unit are ended.
    ~DeleteDataFormTest() override {
        if (window_)
            window_->close();
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TWindowRegistry::Unregister(TDeleteDataForm::kFormName);
        EndGridUnit();
    }
    void Grant(const QString& add) {
        // Grants U01 browse rights and the given add right ('是' or '否'). The add right decides
        // whether RadioGroup1 is enabled.
        Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, "
                            "ADD_RIGHT, BROWSE_RIGHT) VALUES ('U01', 3, 2, %1, '是')")
                 .arg(QuotedStr(add)));
    }
    TDeleteDataForm* Open() {
        main_ = std::make_unique<TMainForm>();
        // The form appears through posted events, so they are flushed before FindWorkingWindow
        // looks it up. window_ is null if no such window opened.
        main_->MenuItem("N6")->trigger();
        QCoreApplication::sendPostedEvents();
        window_ = qobject_cast<TDeleteDataForm*>(FindWorkingWindow("DeleteDataForm"));
        return window_;
    }
    // Acts on the modal dialog the next click opens.
    template <class Dialog, class Action> static void OnModal(Action action) {
        // The click that opens a modal dialog blocks in its event loop. The zero timer therefore
        // runs the action inside that loop, on whatever modal widget is active. ASSERT_NE returns
        // only from the lambda.
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(dialog);
        });
    }
    void Choose(int item) {
        // The tests use index 0 for a year, 1 for an account, 2 for employees and 3 for all data.
        window_->RadioGroup1->SetItemIndex(item);
        window_->SureButton->click();
    }

    std::unique_ptr<TMainForm> main_;
    // A QPointer becomes null if the form is destroyed elsewhere.
    QPointer<TDeleteDataForm> window_;
};

TEST_F(DeleteDataFormTest, YearDialogRefusesAShortYearThenDeletesThatYear) {
    Grant("是");
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(main_->KXMain->ExclusiveWindowOpen);
    EXPECT_TRUE(window_->RadioGroup1->isEnabled());
    // Clicking with nothing chosen shows only the must-choose message.
    window_->SureButton->click();
    EXPECT_EQ(messages_.Texts(), QStringList{"必须选择一个删除选项"});

    messages_.Clear();
    // "07" is refused with the dialog kept open, then "2007" is accepted within the same modal
    // run.
    OnModal<TYearForm>([](TYearForm* years) {
        years->YearEdit->setText("07");
        years->SureButton->click();
        EXPECT_TRUE(years->isVisible()) << "a short year keeps the dialog open";
        years->YearEdit->setText("2007");
        years->SureButton->click();
    });
    Choose(0);
    EXPECT_EQ(messages_.Texts(),
              QStringList({"错误的年份,正确的年份如2000年是:\"2000\"", "数据成功删除"}));
    EXPECT_EQ(Left(), "D2006A D2006O'1 D2008A D2008O'1 M2006A M2006O'1 M2008A M2008O'1 "
                      "R2006A R2006O'1 R2008A R2008O'1");
    EXPECT_FALSE(window_->KXThread->Active);

    messages_.Clear();
    // Closing the year dialog shows no message at all.
    OnModal<TYearForm>([](TYearForm* years) { years->CloseButton->click(); });
    Choose(0);
    EXPECT_TRUE(messages_.Texts().isEmpty()) << "cancelling the year deletes nothing";
}

// A year whose deletion would leave the later day rows of an account
// carrying a balance the earlier rows do not end with is refused, naming
// the account, and nothing is deleted.
TEST_F(DeleteDataFormTest, AYearTheLaterBalancesFollowOnFromIsRefused) {
    Grant("是");
    // Account A's ledger is made to run 2006 ending at 1, 2007 from 1 to 2, and 2008 from 2 to 3.
    // Deleting 2007 would leave 2008 starting at 2 after a 2006 ending of 1. The refusal names the
    // account by its name "账户A".
    Exec("UPDATE KX_MONEY_DAY_TABLE SET PRIOR_DAY_MONEY = CAST(substr(MONEY_DAY_DATE, 1, 4) AS "
         "INTEGER) - 2006, TODAY_DAY_MONEY = CAST(substr(MONEY_DAY_DATE, 1, 4) AS INTEGER) - "
         "2005 WHERE MONEY_ACCOUNT_ID = 'A'");
    ASSERT_NE(Open(), nullptr);
    OnModal<TYearForm>([](TYearForm* years) {
        years->YearEdit->setText("2007");
        years->SureButton->click();
    });
    Choose(0);
    EXPECT_EQ(messages_.Texts(),
              QStringList{"资金账号 账户A 在2007年之前和之后都有台帐资料，删除2007年的资料后，"
                          "之后台帐的结转金额就接不上之前台帐的余额，不能删除。\n请从最早的年份"
                          "开始删除"});
    EXPECT_EQ(Left(), AllRows());
    EXPECT_FALSE(window_->KXThread->Active);
}

TEST_F(DeleteDataFormTest, AccountChosenInThePickerLosesItsRecordsAndLedgers) {
    Grant("是");
    ASSERT_NE(Open(), nullptr);
    OnModal<TSelectForm>([](TSelectForm* picker) {
        // The picker hides its first field and labels the second with the account caption. Locate
        // moves the selection to O'1 before confirming.
        EXPECT_FALSE(picker->Query_Select->Fields()[0]->Visible());
        EXPECT_EQ(picker->Query_Select->Fields()[1]->DisplayLabel(), "资金账号");
        ASSERT_TRUE(picker->Query_Select->Locate("MONEY_ACCOUNT_ID", "O'1"));
        picker->SureButton->click();
    });
    Choose(1);
    EXPECT_EQ(messages_.Texts(), QStringList{"数据成功删除"});
    EXPECT_EQ(Left(), "D2006A D2007A D2008A M2006A M2007A M2008A R2006A R2007A R2008A");
}

TEST_F(DeleteDataFormTest, AFailureMidChoiceShowsTheErrorAndLeavesAllRows) {
    Grant("是");
    ForceDayLedgerFailure();
    ASSERT_NE(Open(), nullptr);
    // The confirmation question is answered yes, so the deletion starts and fails at the day
    // ledger.
    messages_.answer = true;
    Choose(3);
    EXPECT_EQ(messages_.Texts(), QStringList({"是否删除全部数据库资料 ?", "数据删除过程发生错误"}));
    EXPECT_EQ(messages_.Requests().last().icon, ui::MessageIcon::Error);
    EXPECT_EQ(Left(), AllRows());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_TABLE"), "1");
}

TEST_F(DeleteDataFormTest, NoToTheQuestionDeletesNothingAndWithoutTheAddRightNothingIsChosen) {
    // Without the add right the radio group is disabled. Choose sets the index directly and
    // clicks, so the question still appears, and answering no deletes nothing.
    Grant("否");
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(window_->RadioGroup1->isEnabled());
    messages_.answer = false;
    Choose(2);
    EXPECT_EQ(messages_.Texts(), QStringList{"是否删除全部员工资料 ?"});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_TABLE"), "1");
}

// Another program's transaction on the books: nothing is deleted, one
// message says why, and that program's journal and commit stay its own.
TEST_F(DeleteDataFormTest, BooksAnotherProgramHoldsLoseNothing) {
    Grant("是");
    const QString file = DM->MainDatabase->FileName();
    // The main connection is closed before FillBooks writes into the same file.
    DM->MainDatabase->SetConnected(false);
    test::TOtherWriter::FillBooks(file);
    ASSERT_NE(Open(), nullptr);
    messages_.answer = true;
    // For each kind of hold, another process keeps a transaction open on the books while the
    // employee deletion is attempted.
    for (const auto hold : test::TOtherWriter::kHolds) {
        SCOPED_TRACE(test::TOtherWriter::Name(hold));
        test::TOtherWriter other(file);
        ASSERT_TRUE(other.Hold(hold));
        const QByteArray journal = test::JournalBytes(file);
        messages_.Clear();
        Choose(2);
        // The expected text is BooksInUseText with CRLF turned into LF, placed after the not-done
        // line.
        EXPECT_EQ(messages_.Texts(),
                  QStringList({"是否删除全部员工资料 ?",
                               "数据删除没有进行\n" + BooksInUseText(file).replace("\r\n", "\n")}));
        // The other program's journal must be byte-for-byte as it was, so the attempt did not
        // touch it.
        EXPECT_EQ(test::JournalBytes(file), journal);
        EXPECT_TRUE(other.Take(test::TOtherWriter::Commit));
        other.Kill();
        // After the other program commits and is killed, the file differs only by that commit's
        // own changes.
        EXPECT_EQ(test::TOtherWriter::Changed(file),
                  test::TOtherWriter::ChangedByCommit(file, hold));
        EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_TABLE"), "1");
        EXPECT_FALSE(window_->KXThread->Active);
        // Notes left as 'uncommitted' are overwritten, so the next hold starts without them.
        Exec("UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = 'x' WHERE MONEY_TEXT_NOTE = "
             "'uncommitted'");
    }
}

TEST_F(DeleteDataFormTest, CaptionsFit) {
    Grant("是");
    ASSERT_NE(Open(), nullptr);
    // The width is fixed, while the height may grow with the choice captions.
    EXPECT_EQ(window_->width(), 368);
    EXPECT_GE(window_->height(), 201) << "taller where the choices need it";
    EXPECT_EQ(test::ClippedTexts(*window_), QStringList());
    EXPECT_TRUE(test::SaveWindowPicture(*window_, "deletedataform"));
    // The year dialog is built directly with the form as parent, to check its captions and save
    // its picture too.
    TYearForm years(window_);
    years.show();
    EXPECT_EQ(test::ClippedTexts(years), QStringList());
    EXPECT_TRUE(test::SaveWindowPicture(years, "yearform"));
}

} // namespace
} // namespace kx
