#include "frame/app/startup.h"

#include "core/appstate.h"
#include "core/booksholding.h"
#include "core/exceptionhandler.h"
#include "core/filefunctions.h"
#include "core/sqlfunctions.h"
#include "frame/admin/repair/datarebuildform.h"
#include "frame/admin/repair/datarepair.h"
#include "frame/admin/repair/errormsgform.h"
#include "frame/admin/repair/repairrecord.h"
#include "frame/app/enrolform.h"
#include "frame/app/logonform.h"
#include "frame/app/setautoidform.h"
#include "frame/app/showform.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxedit.h"
#include "frame/dialogs/busy/threadform.h"
#include "grid/dbgrid/base/dbgridxstyle.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/gridunit.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/database/database.h"
#include "platform/db/database/filerows.h"
#include "platform/db/database/query.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/salvage/databasesalvage.h"
#include "platform/db/sql/collation.h"
#include "platform/sys/configstore.h"
#include "platform/sys/files.h"
#include "platform/sys/singleinstanceguard.h"
#include "platform/ui/application.h"
#include "tests/core/programfixture.h"
#include "tests/support/damagedpage.h"
#include "tests/support/folderbytes.h"
#include "tests/support/lockwaits.h"
#include "tests/support/otherprocess.h"
#include "tests/support/otherwriter.h"
#include "tests/support/sqlitediskfull.h"
#include "tests/support/writeprotect.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include <signal.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

namespace kx {
namespace {

const QString kAliasMissingText =
    "1.没有找到软件设置的数据库连接参数，如果操作系统是Window7 或 "
    "以上的操作系统，用鼠标右键点桌面软件图标，在弹出的菜单里点属性，点兼容方式，把 "
    "以管理员身份运行此软件 打勾,然后重新打开软件。\n"
    "2.如果打勾后还提示此信息，或者是XP操作系统提示此信息，就要重新安装软件，如果有录入的数据，不"
    "要卸载和删除以前装的软件，换个盘重新安装，不要覆盖以前的软件，安装好后用最新的数据备份恢复数"
    "据";
const QString kWrong = "错误的用户编号或错误的口令";
const QString kIllegal = "您可能是非法的用户,不能登陆系统";

// Types the attempts into the log-on window as it comes up, one per tick,
// then cancels it when asked to.
class LogonScript : public QObject {
public:
    struct Attempt {
        QString user;
        QString password;
    };
    explicit LogonScript(QList<Attempt> attempts, bool cancelAfter = false)
        : attempts_(std::move(attempts)), cancelAfter_(cancelAfter) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start();
        clock_.start();
    }
    bool logonShown = false;
    bool splashWithLogon = false;
    qint64 logonShownAfterMs = -1;
    int attemptsMade = 0;
    QStringList userList;
    // The lines of the repair's message window, which is closed at once.
    QStringList reportLines;
    // Looks at the world while the report shows, before it is closed.
    std::function<void()> whileReport;
    // The log-on waits until this holds.
    std::function<bool()> ready;
    // The data repair window came up, and was closed at once.
    bool repairWindowShown = false;

private:
    void Tick() {
        if (auto* report = qobject_cast<TErrorMsgForm*>(QApplication::activeModalWidget())) {
            reportLines = report->Lines();
            if (whileReport)
                whileReport();
            report->Button_Close->click();
            return;
        }
        if (auto* repair = qobject_cast<TDataRebuildForm*>(QApplication::activeModalWidget())) {
            repairWindowShown = true;
            repair->Button_Close->click();
            return;
        }
        auto* logon = qobject_cast<TLogonForm*>(QApplication::activeModalWidget());
        if (!logon || (ready && !ready()))
            return;
        if (!logonShown) {
            logonShown = true;
            logonShownAfterMs = clock_.elapsed();
            for (QWidget* window : QApplication::topLevelWidgets())
                splashWithLogon |= qobject_cast<TShowForm*>(window) != nullptr;
            for (int i = 0; i < logon->UserIDBox->count(); ++i)
                userList.append(logon->UserIDBox->itemText(i));
        }
        if (attemptsMade < attempts_.size()) {
            logon->UserIDBox->setEditText(attempts_[attemptsMade].user);
            logon->PasswordEdit->setText(attempts_[attemptsMade].password);
            ++attemptsMade;
            logon->ButtonOK->click();
        } else if (cancelAfter_) {
            logon->ButtonCancel->click();
        }
    }

    QList<Attempt> attempts_;
    bool cancelAfter_;
    QTimer timer_;
    QElapsedTimer clock_;
};

using Attempts = QList<LogonScript::Attempt>;

// A write of a command, its failure handed to the program's handler as a
// command's is.
void RenameCompany(const QString& name) {
    try {
        db::TQuery query;
        query.SetDatabaseName(kDatabaseName);
        query.SQL().SetText("UPDATE SYS_COMPANY_TABLE SET COMPANY_NAME = " + QuotedStr(name) +
                            " WHERE COMPANY_ID = 'G001'");
        query.ExecSQL();
    } catch (...) {
        HandleApplicationException(std::current_exception());
    }
}

// Handles events until the condition holds, for at most ten seconds.
bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// A text as its message box shows it, line ends made one.
QString Shown(QString text) {
    return text.replace("\r\n", "\n");
}

QString CompanyName() {
    return GetSqlFirstValue(kDatabaseName,
                            "SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'");
}

// Fills the set-up window as it comes up and presses OK, then confirms the
// options window; or closes the set-up window at once.
class SetUpScript : public QObject {
public:
    explicit SetUpScript(bool close = false) : close_(close) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start();
    }
    bool setUpShown = false;
    bool optionsShown = false;

private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* options = qobject_cast<TSetAutoIDForm*>(modal)) {
            optionsShown = true;
            options->accept();
        }
        auto* enrol = qobject_cast<TEnrolForm*>(modal);
        if (!enrol || setUpShown)
            return;
        setUpShown = true;
        // Pressed from its own timer: this one must keep ticking for the
        // options window that OK brings up.
        QTimer::singleShot(0, enrol, [this, enrol] { Press(enrol); });
    }

    void Press(TEnrolForm* enrol) {
        if (close_) {
            enrol->Button_Close->click();
            return;
        }
        enrol->KXEdit1->setText("O'Neil's 商行");
        enrol->KXEdit8->setText("010-8888");
        enrol->KXEdit9->setText("北京路1号");
        enrol->KXEdit4->setText("BOSS");
        enrol->KXEdit5->setText("王五");
        enrol->KXEdit2->setText("p'w");
        enrol->KXEdit3->setText("p'w");
        enrol->Button_Ok->click();
        if (enrol->isVisible()) // refused: end the run instead of waiting
            enrol->Button_Close->click();
    }

    bool close_;
    QTimer timer_;
};

class StartupTest : public ::testing::Test {
protected:
    StartupTest() {
        test::ResetProgramState();
        test::InsertUser(folder_, "ADMIN", "管理员", "secret", true);
        test::InsertUser(folder_, "CLERK", "出纳", "pw", false);
        test::InsertUser(folder_, "GONE", "离职", "pw", true, false);
    }
    ~StartupTest() override {
        test::ResetProgramState();
        AppFirstRunDone = false;
    }

    TRunningProgram Start() { return StartProgram(20); }
    void AddCompany(const QString& name) {
        test::ExecOnFile(folder_.DatabaseFile(), "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, "
                                                 "COMPANY_NAME) VALUES ('G001', '" +
                                                     name + "')");
    }

    test::TempDataFolder folder_;
    test::MessageRecorder messages_;
};

TEST_F(StartupTest, MissingAliasShowsTheLongMessageAndEnds) {
    QFile::remove(sys::AliasesFilePath());
    LogonScript script(Attempts{});
    const TRunningProgram program = Start();
    EXPECT_FALSE(program.MainForm);
    EXPECT_EQ(messages_.Texts(), QStringList{kAliasMissingText});
    EXPECT_TRUE(ui::TerminateRequested());
    EXPECT_FALSE(script.logonShown);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(StartupTest, BooksThatAreNotThereAreNamedWithTheCause) {
    const QString missingFolder = folder_.Path() + "/on-a-stick";
    const struct {
        QString folder;
        QString message;
    } cases[] = {
        {missingFolder,
         "数据文件夹不存在：" + missingFolder + "（存放它的磁盘可能没有接上或已被拔出）"},
        {folder_.Path() + "/..",
         "数据库文件不存在：" + QDir(folder_.Path() + "/..").filePath("RUReravezDataBase.sqlite")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        test::ResetProgramState();
        messages_.Clear();
        ASSERT_TRUE(sys::SetAliasPath("RUReravezLink", c.folder));
        LogonScript script(Attempts{});
        const TRunningProgram program = Start();
        EXPECT_FALSE(program.MainForm);
        EXPECT_FALSE(script.logonShown);
        EXPECT_EQ(messages_.Texts(), QStringList{c.message});
        EXPECT_TRUE(ui::TerminateRequested());
    }
    EXPECT_FALSE(QFileInfo::exists(missingFolder)) << "nothing is made in its place";
}

// A question box ends its text with " ?".
const QString kRepairQuestion = "修复时损坏的文件原样保留在数据文件夹中，另建一个新的数据库，把能读"
                                "出的记录都放进去。是否现在修复 ?";

// Page 1 spoilt whole, or the table list on it.
const struct {
    const char* what;
    qsizetype offset;
    QByteArray bytes;
} kFirstPageDamages[] = {
    {"the header", 0, QByteArray(4096, 'x')},
    {"the table list's page", 100, QByteArray(300, '\xff')},
};

// Declined, the repair leaves the file as it was, and the message says how
// to get the books back.
TEST_F(StartupTest, DamagedBooksWhoseRepairIsDeclinedAreNamedWithTheWayBackAndLeftAlone) {
    const QByteArray sound = test::FileBytes(folder_.DatabaseFile());
    for (const auto& damage : kFirstPageDamages) {
        SCOPED_TRACE(damage.what);
        test::ResetProgramState();
        messages_.Clear();
        QByteArray damaged = sound;
        damaged.replace(damage.offset, damage.bytes.size(), damage.bytes);
        test::WriteFileBytes(folder_.DatabaseFile(), damaged);
        LogonScript script(Attempts{});
        const TRunningProgram program = Start();
        EXPECT_FALSE(program.MainForm);
        EXPECT_EQ(
            messages_.Texts(),
            QStringList({"数据库文件已损坏：" + folder_.DatabaseFile() + "\n" + kRepairQuestion,
                         "数据库文件已损坏：" + folder_.DatabaseFile() +
                             "\n请把这个文件移到别处保存，重新启动软件，在新建的数据库中用"
                             "“数据恢复”恢复最近的数据备份；没有备份时，请把保存的文件交给"
                             "维护人员修复。"}));
        EXPECT_EQ(test::FileBytes(folder_.DatabaseFile()), damaged);
        EXPECT_EQ(QDir(folder_.Path()).entryList({"*.sqlite*"}, QDir::Files),
                  QStringList{"RUReravezDataBase.sqlite"});
    }
}

// A folder that takes no new file cannot hold the fresh database: the
// start says so in one message, with the way on, and leaves the file.
TEST_F(StartupTest, ARepairThatCannotWriteSaysWhyAndLeavesTheFile) {
    QByteArray damaged = test::FileBytes(folder_.DatabaseFile());
    damaged.replace(100, 300, QByteArray(300, '\xff'));
    test::WriteFileBytes(folder_.DatabaseFile(), damaged);
    messages_.answer = true;
    LogonScript script(Attempts{});
    TRunningProgram program;
    {
        const test::WriteProtectedFolder protect(folder_.Path());
        program = Start();
    }
    EXPECT_FALSE(program.MainForm);
    EXPECT_EQ(messages_.Texts(),
              (QStringList{"数据库文件已损坏：" + folder_.DatabaseFile() + "\n" + kRepairQuestion,
                           "数据库修复失败：数据文件夹不能写入：" + folder_.Path() +
                               "\n请排除这个问题，然后重新启动软件，修复会重新进行。"}));
    EXPECT_TRUE(ui::TerminateRequested());
    EXPECT_EQ(test::FileBytes(folder_.DatabaseFile()), damaged);
    EXPECT_EQ(QDir(folder_.Path()).entryList({"*.sqlite*"}, QDir::Files),
              QStringList{"RUReravezDataBase.sqlite"});
}

// A thousand records and five hundred users, so that the users' table has
// pages below its root.
class DamagedStartupTest : public StartupTest {
protected:
    static constexpr int kRecords = 1000;
    static inline const QString kRecordCount = QString::number(kRecords);

    DamagedStartupTest() {
        test::ExecOnFile(folder_.DatabaseFile(),
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                         "< 500) INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, "
                         "SYS_USER, STOP_RIGHT) SELECT printf('U%05d', i), printf('用户%d', i), "
                         "'pw', '否', '有效' FROM n;"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                         "< " +
                             kRecordCount +
                             ") INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                             "MONEY_TYPE_ID, MONEY_INTO_NUMBER, MONEY_TEXT_NOTE) SELECT i, "
                             "printf('201503%06d', i), 'T', i * 1.25, hex(randomblob(60)) FROM n");
        AddCompany("岚衡商行");
        sound_ = test::FileBytes(folder_.DatabaseFile());
        messages_.answer = true;
    }
    // The files the repair kept beside the new database.
    QStringList KeptFiles() const {
        return QDir(folder_.Path()).entryList({"RUReravezDataBase损坏*"}, QDir::Files, QDir::Name);
    }
    QString Count(const QString& table) {
        return GetSqlFirstValue(kDatabaseName, "SELECT COUNT(*) FROM " + table);
    }

    // 数据修复 of books with a records leaf spoilt, killed once the records
    // table was committed, before the pack.
    void KillDataRepairBeforeItsPack() { KillDataRepair(TKilled::AfterRecordsTable); }

    // Where a killed 数据修复 ended: once the records table was done; just
    // after its commit, before its record told it as committed; or as the
    // pack began, every table done.
    enum class TKilled { AfterRecordsTable, AfterRecordsCommit, AtThePack };

    void KillDataRepair(TKilled killed) {
        const QString file = folder_.DatabaseFile();
        ASSERT_TRUE(test::DamageLeafPage(file, "KX_INTO_OUT_MONEY_TABLE"));
        {
            db::TDatabase books;
            books.SetAliasName("RUReravezLink");
            books.SetDatabaseName("KilledRepair");
            books.SetLoginPrompt(false);
            const qsizetype records =
                TDataRepair(books).Tables().indexOf("KX_INTO_OUT_MONEY_TABLE");
            books.SetConnected(false);
            constexpr int kKilled = 42;
            const pid_t child = fork();
            if (child == 0) {
                // What the killed repair leaves in the temporary folder goes
                // with the test's own folder.
                qputenv("TMPDIR", QFile::encodeName(QFileInfo(folder_.Path()).absolutePath()));
                TDataRepair repair(books);
                repair.OnTableDone = [&](int index) {
                    if (index == records && killed == TKilled::AfterRecordsTable)
                        _exit(kKilled);
                };
                const auto rebuild = repair.Steps.Rebuild;
                repair.Steps.Rebuild = [&](const QString& table) {
                    const db::TSalvagedRows rows = rebuild(table);
                    if (killed == TKilled::AfterRecordsCommit && table == "KX_INTO_OUT_MONEY_TABLE")
                        _exit(kKilled);
                    return rows;
                };
                repair.Steps.Pack = [] { _exit(kKilled); };
                repair.RepairTables();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kKilled);
        }
        ASSERT_EQ(db::CheckDatabaseFile(file, {}).Fault, db::TFileFault::Damaged)
            << "the old table's pages wait for the pack";
    }
    // The records a report names as dropped.
    static QStringList Dropped(const QStringList& lines) {
        QStringList records;
        for (const QString& line : lines) {
            if (line.startsWith("记录编号"))
                records << line;
        }
        return records;
    }

    QByteArray sound_;
};

// With page 1 or the users' table's root spoilt, the start offers the
// repair; the damaged file is kept aside as it was, every record comes
// back, and the user logs on as before.
TEST_F(DamagedStartupTest, DamagedBooksAreRepairedAtStartAndTheUserLogsOn) {
    const int usersRoot = test::PagesOf(folder_.DatabaseFile(), "SYS_USER_TABLE", "root").at(0);
    QList<std::pair<QString, QByteArray>> damages;
    for (const auto& damage : kFirstPageDamages)
        damages.append({damage.what, QByteArray(sound_).replace(damage.offset, damage.bytes.size(),
                                                                damage.bytes)});
    damages.append(
        {"the users' table's root", QByteArray(sound_).replace((usersRoot - 1) * 4096 + 8, 4096 - 8,
                                                               QByteArray(4096 - 8, '\xff'))});
    for (const auto& [what, damaged] : damages) {
        SCOPED_TRACE(what.toStdString());
        test::ResetProgramState();
        messages_.Clear();
        for (const QString& kept : KeptFiles())
            QFile::remove(QDir(folder_.Path()).filePath(kept));
        test::WriteFileBytes(folder_.DatabaseFile(), damaged);
        LogonScript script(Attempts{{"ADMIN", "secret"}});
        const TRunningProgram program = Start();
        ASSERT_TRUE(program.MainForm);
        EXPECT_EQ(messages_.Texts(), QStringList{"数据库文件已损坏：" + folder_.DatabaseFile() +
                                                 "\n" + kRepairQuestion});
        EXPECT_EQ(AppUserId, "ADMIN");
        EXPECT_EQ(AppCompanyName, "岚衡商行");
        EXPECT_EQ(Count("KX_INTO_OUT_MONEY_TABLE"), kRecordCount);
        EXPECT_EQ(Count("SYS_USER_TABLE"), "503");
        EXPECT_EQ(Count("SYS_PROGRAM_TABLE"), "10");
        EXPECT_EQ(GetSqlFirstValue(kDatabaseName, "PRAGMA integrity_check"), "ok");
        ASSERT_EQ(KeptFiles().size(), 1);
        const QString kept = QDir(folder_.Path()).filePath(KeptFiles().first());
        EXPECT_EQ(test::FileBytes(kept), damaged) << "kept as it was";
        ASSERT_FALSE(script.reportLines.isEmpty());
        EXPECT_EQ(script.reportLines.first(), "数据库文件已修复，损坏的文件原样保存为：" + kept);
        EXPECT_TRUE(script.reportLines.contains("资金借贷记录读出记录 " + kRecordCount + " 条"));
        EXPECT_FALSE(script.reportLines.join('\n').contains("不能读出"))
            << script.reportLines.join('\n').toStdString();
    }
}

// Another program reading the damaged books would go on with the old file
// once the repaired one took its place: the repair is refused, the start
// ends, and the books stay as they are.
TEST_F(DamagedStartupTest, TheRepairAtStartIsRefusedWhileAnotherProgramReadsTheBooks) {
    const int usersRoot = test::PagesOf(folder_.DatabaseFile(), "SYS_USER_TABLE", "root").at(0);
    const QByteArray damaged = QByteArray(sound_).replace((usersRoot - 1) * 4096 + 8, 4096 - 8,
                                                          QByteArray(4096 - 8, '\xff'));
    test::WriteFileBytes(folder_.DatabaseFile(), damaged);
    test::TOtherWriter reader(folder_.DatabaseFile());
    ASSERT_TRUE(reader.Hold(test::TOtherWriter::THold::Read));
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    const TRunningProgram program = Start();
    EXPECT_FALSE(program.MainForm);
    EXPECT_FALSE(script.logonShown);
    EXPECT_EQ(messages_.Texts(),
              (QStringList{"数据库文件已损坏：" + folder_.DatabaseFile() + "\n" + kRepairQuestion,
                           BooksInUseText(folder_.DatabaseFile()).replace("\r\n", "\n")}));
    EXPECT_EQ(test::FileBytes(folder_.DatabaseFile()), damaged);
    EXPECT_TRUE(KeptFiles().isEmpty());
}

// Nothing of the users' table read: the start says so and goes on to the
// first-run set-up; the other books are back.
TEST_F(DamagedStartupTest, WithoutUsersTheRepairGoesOnToTheSetUp) {
    const int usersRoot = test::PagesOf(folder_.DatabaseFile(), "SYS_USER_TABLE", "root").at(0);
    QByteArray damaged = sound_;
    damaged.replace(100, 300, QByteArray(300, '\xff'));
    // Every cell's pointer spoilt: no cell of the users' leaves reads.
    for (const int leaf : test::PagesOf(folder_.DatabaseFile(), "SYS_USER_TABLE", "leaf"))
        damaged.replace((leaf - 1) * 4096 + 8, 4096 - 8, QByteArray(4096 - 8, '\xff'));
    test::WriteFileBytes(folder_.DatabaseFile(), damaged);
    ASSERT_GT(usersRoot, 1);
    LogonScript logon(Attempts{});
    SetUpScript setUp;
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_FALSE(logon.logonShown);
    EXPECT_TRUE(setUp.setUpShown);
    EXPECT_EQ(messages_.Texts().mid(0, 2),
              (QStringList{"数据库文件已损坏：" + folder_.DatabaseFile() + "\n" + kRepairQuestion,
                           "数据库中的用户资料没有能读出，请重新注册单位和系统用户"}));
    EXPECT_TRUE(logon.reportLines.contains("用户资料已修复，以下记录损坏不能读出："))
        << logon.reportLines.join('\n').toStdString();
    EXPECT_EQ(AppUserId, "BOSS");
    EXPECT_EQ(Count("KX_INTO_OUT_MONEY_TABLE"), kRecordCount);
    EXPECT_EQ(Count("SYS_USER_TABLE"), "1");
}

// Books that open with one leaf of the records spoilt: the check made
// beside the start finds it, whether before the log-on window or while it
// shows, and offers the repair. Accepted, every record of the other pages
// is back and the user logs on to the repaired books.
TEST_F(DamagedStartupTest, DamageInBooksThatOpenIsFoundAndOfferedTheRepair) {
    ASSERT_TRUE(test::DamageLeafPage(folder_.DatabaseFile(), "KX_INTO_OUT_MONEY_TABLE"));
    const QByteArray damaged = test::FileBytes(folder_.DatabaseFile());
    const QString question = "数据库文件已损坏：" + folder_.DatabaseFile() + "\n" + kRepairQuestion;
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    script.ready = [&] { return !messages_.Texts().isEmpty(); };
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_EQ(messages_.Texts(), QStringList{question});
    EXPECT_EQ(AppUserId, "ADMIN");
    EXPECT_EQ(GetSqlFirstValue(kDatabaseName, "PRAGMA integrity_check"), "ok");
    const int kept = Count("KX_INTO_OUT_MONEY_TABLE").toInt();
    EXPECT_LT(kept, kRecords);
    EXPECT_GT(kept, kRecords - 100) << "no more than a page is lost";
    EXPECT_EQ(Count("SYS_USER_TABLE"), "503");
    ASSERT_EQ(KeptFiles().size(), 1);
    EXPECT_EQ(test::FileBytes(QDir(folder_.Path()).filePath(KeptFiles().first())), damaged);
    EXPECT_TRUE(script.reportLines.contains("资金借贷记录已修复，以下记录损坏不能读出："))
        << script.reportLines.join('\n').toStdString();
}

// Declined, the user logs on to the books as they are; a statement that
// meets the damage names it and the data repair, and shows no SQL.
TEST_F(DamagedStartupTest, DeclinedTheUserWorksOnAndTheDamageIsNamedWhereItIsMet) {
    ASSERT_TRUE(test::DamageLeafPage(folder_.DatabaseFile(), "KX_INTO_OUT_MONEY_TABLE"));
    const QByteArray damaged = test::FileBytes(folder_.DatabaseFile());
    messages_.answer = false;
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    script.ready = [&] { return !messages_.Texts().isEmpty(); };
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_EQ(AppUserId, "ADMIN");
    EXPECT_EQ(messages_.Texts(),
              QStringList{"数据库文件已损坏：" + folder_.DatabaseFile() + "\n" + kRepairQuestion});
    EXPECT_TRUE(KeptFiles().isEmpty());
    messages_.Clear();
    try {
        GetSqlFirstValue(kDatabaseName,
                         "SELECT SUM(length(MONEY_TEXT_NOTE)) FROM KX_INTO_OUT_MONEY_TABLE");
        ADD_FAILURE() << "the damage was not met";
    } catch (...) {
        HandleApplicationException(std::current_exception());
    }
    EXPECT_EQ(messages_.Texts(), QStringList{"数据库打开过程发生错误\n" +
                                             Shown(DamagedBooksText(folder_.DatabaseFile()))});
    EXPECT_TRUE(DamagedBooksText(folder_.DatabaseFile()).contains("“数据修复”"));
    program.MainForm->close();
    DM->MainDatabase->SetConnected(false);
    EXPECT_EQ(test::FileBytes(folder_.DatabaseFile()), damaged) << "left as it was";
}

// Found once the user works, the damage is told without closing anything:
// a system user is offered the data repair, anyone else told who repairs;
// not over a window the user is busy in, but once it closes.
TEST_F(StartupTest, DamageFoundWhileWorkingIsToldAndTheSystemUserOfferedTheDataRepair) {
    const struct {
        const char* user;
        const char* password;
        bool repairWindow;
        QString message;
    } cases[] = {
        {"ADMIN", "secret", true,
         "数据库文件已损坏：" + folder_.DatabaseFile() + "\n是否现在用“数据修复”修复数据库 ?"},
        {"CLERK", "pw", false, Shown(DamagedBooksText(folder_.DatabaseFile()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        test::ResetProgramState();
        messages_.Clear();
        messages_.answer = true;
        LogonScript script(Attempts{{c.user, c.password}});
        const TRunningProgram program = Start();
        ASSERT_TRUE(program.MainForm);
        ASSERT_TRUE(program.BooksCheck);
        ASSERT_TRUE(WaitFor([&] { return program.BooksCheck->FileAsChecked(); }));
        EXPECT_TRUE(messages_.Texts().isEmpty());
        ASSERT_TRUE(program.BooksCheck->OnDamaged);
        QDialog busy;
        // As the check's answer calls it from the event loop, while a
        // window of the user's is open.
        QTimer::singleShot(0, &busy, [&] {
            program.BooksCheck->OnDamaged();
            QApplication::processEvents();
            EXPECT_TRUE(messages_.Texts().isEmpty()) << "nothing over the open window";
            busy.reject();
        });
        busy.exec();
        ASSERT_TRUE(WaitFor([&] { return !messages_.Texts().isEmpty(); }));
        EXPECT_EQ(messages_.Texts().first(), c.message);
        EXPECT_EQ(script.repairWindowShown, c.repairWindow);
    }
}

// A save after the check answered makes its answer old: the file is
// checked anew, and sound books hear nothing.
TEST_F(StartupTest, AnAnswerForAFileChangedSinceIsCheckedAnew) {
    AddCompany("旧名称");
    // Written an hour ago as far as the file's times say: the save is told
    // from the check's answer by its time, however coarse the file
    // system's clock.
    {
        QFile books(folder_.DatabaseFile());
        ASSERT_TRUE(books.open(QIODevice::ReadWrite));
        ASSERT_TRUE(books.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                      QFileDevice::FileModificationTime));
    }
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    ASSERT_TRUE(WaitFor([&] { return program.BooksCheck->FileAsChecked(); }));
    RenameCompany("新名称");
    ASSERT_EQ(CompanyName(), "新名称");
    EXPECT_FALSE(program.BooksCheck->FileAsChecked());
    program.BooksCheck->OnDamaged();
    ASSERT_TRUE(WaitFor([&] { return program.BooksCheck->FileAsChecked(); }));
    EXPECT_FALSE(program.BooksCheck->Damaged());
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

// A repair killed part way left its fresh file and journal beside the
// books, and a spent journal of the books: the next start removes them and
// nothing else.
TEST_F(StartupTest, WhatAKilledRepairLeftIsRemovedAtTheNextStart) {
    const QDir folder(folder_.Path());
    const QStringList left = {"RUReravezDataBase.sqlite.new-q1W2e3",
                              "RUReravezDataBase.sqlite.new-q1W2e3-journal"};
    for (const QString& name : left)
        test::WriteFileBytes(folder.filePath(name), QByteArray(8192, 'x'));
    test::WriteFileBytes(folder.filePath("RUReravezDataBase.sqlite.new-mine"), "mine");
    // A commit cut short leaves the books' journal zeroed, spent.
    test::WriteFileBytes(folder.filePath("RUReravezDataBase.sqlite-journal"),
                         QByteArray(4096, '\0'));
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    for (const QString& name : left + QStringList{"RUReravezDataBase.sqlite-journal"})
        EXPECT_FALSE(folder.exists(name)) << name.toStdString();
    EXPECT_TRUE(folder.exists("RUReravezDataBase.sqlite.new-mine"));
}

using test::TOtherWriter;

class OtherWriterStartupTest : public StartupTest {
protected:
    static constexpr int kRecords = 2000;

    OtherWriterStartupTest() {
        test::ExecOnFile(file_, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < " +
                                    QString::number(kRecords) +
                                    ") INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, "
                                    "MONEY_ID, MONEY_TYPE_ID, MONEY_INTO_NUMBER, "
                                    "MONEY_TEXT_NOTE) SELECT i, printf('201503%06d', i), 'T', "
                                    "i * 1.25, hex(randomblob(60)) FROM n");
    }
    QString Value(const QString& sql) const {
        return db::FileRows(file_, sql).value(0).value(0).toString();
    }
    QString Changed() const {
        return Value("SELECT count(*) FROM KX_INTO_OUT_MONEY_TABLE "
                     "WHERE MONEY_TEXT_NOTE = 'uncommitted'");
    }
    // The journal as its writer keeps it before its first sync: SQLite
    // writes its magic bytes only then, and takes it for spent meanwhile.
    bool JournalBeingWritten() const {
        const QByteArray head = test::FileBytes(journal_).left(8);
        return head.size() == 8 && head.count('\0') == 8;
    }

    const QString file_ = folder_.DatabaseFile();
    const QString journal_ = file_ + "-journal";
};

// The start leaves the journal of a transaction that another connection
// runs, which then commits as if the program had not started.
TEST_F(OtherWriterStartupTest, AJournalAnotherConnectionWritesStaysAndItsCommitGoesThrough) {
    TOtherWriter writer(file_);
    ASSERT_TRUE(writer.Take(TOtherWriter::Begin));
    ASSERT_TRUE(JournalBeingWritten());
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_TRUE(QFileInfo::exists(journal_));
    EXPECT_TRUE(writer.Take(TOtherWriter::Commit));
    writer.Kill();
    EXPECT_FALSE(QFileInfo::exists(journal_));
    EXPECT_EQ(Changed(), QString::number(TOtherWriter::kChangedFirst));
    EXPECT_EQ(Value("PRAGMA integrity_check"), "ok");
}

// Started while another connection's changes have spilt into the file, the
// program waits for its lock a while, then says another program writes the
// books and ends; that program's commit goes through.
TEST_F(OtherWriterStartupTest, AStartWhileAnotherProgramWritesTheFileSaysSoAndEnds) {
    TOtherWriter writer(file_);
    // It writes on until the start has ended: the wait would run out all
    // the same.
    const test::TShortLockWaits shortWaits;
    ASSERT_TRUE(writer.Take(TOtherWriter::Begin));
    ASSERT_TRUE(writer.Take(TOtherWriter::Spill));
    {
        LogonScript script(Attempts{});
        const TRunningProgram program = Start();
        EXPECT_FALSE(program.MainForm);
        EXPECT_FALSE(script.logonShown);
    }
    EXPECT_EQ(messages_.Texts(), QStringList{"另一个程序正在写数据库文件：" + file_ +
                                             "\n请等它写完或把它关闭，然后再试一次。"});
    EXPECT_TRUE(ui::TerminateRequested());
    EXPECT_TRUE(QFileInfo::exists(journal_));
    EXPECT_TRUE(writer.Take(TOtherWriter::Commit));
    writer.Kill();
    EXPECT_EQ(Changed(), QString::number(kRecords));
    EXPECT_EQ(QDir(folder_.Path()).entryList({"*损坏*"}, QDir::Files), QStringList());
}

// The connection goes on after the start and is killed once its changes
// reach the file: the journal it kept rolls them back at the next opening.
TEST_F(OtherWriterStartupTest, AWriterKilledAfterTheStartIsRolledBackByItsJournal) {
    const QByteArray before = test::FileBytes(file_);
    TOtherWriter writer(file_);
    ASSERT_TRUE(writer.Take(TOtherWriter::Begin));
    ASSERT_TRUE(JournalBeingWritten());
    {
        LogonScript script(Attempts{{"ADMIN", "secret"}});
        const TRunningProgram program = Start();
        ASSERT_TRUE(program.MainForm);
        ASSERT_TRUE(writer.Take(TOtherWriter::Spill));
        writer.Kill();
        ASSERT_FALSE(test::FileBytes(file_) == before) << "the changes reached the file";
    }
    // The next opening that may write rolls the journal back.
    test::ExecOnFile(file_, "SELECT count(*) FROM sqlite_master");
    EXPECT_FALSE(QFileInfo::exists(journal_));
    EXPECT_EQ(Changed(), "0");
    EXPECT_EQ(Value("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(test::FileBytes(file_) == before);
}

// A 数据修复 that ended before its report was shown left what it lost
// beside the books: the start shows it before the log-on, with where the
// copy made before the repair is, and then forgets it.
TEST_F(StartupTest, WhatADataRepairLostIsShownAtTheNextStartOnce) {
    db::TSalvagedTable records{"KX_INTO_OUT_MONEY_TABLE", {}, 0};
    db::TLostRow lost{7, {}};
    lost.Values.insert("MONEY_ID", db::TStoredValue{db::TStoredValue::TKind::Text, 0, 0,
                                                    QByteArray("201503000007")});
    records.Rows.Named = {lost};
    TRepairRecord record;
    record.CopyFolder = "/backups/copy";
    record.Committed = {records};
    {
        // Written for these books, as a repair writes it.
        db::TDatabase books;
        books.SetAliasName("RUReravezLink");
        books.SetDatabaseName("RepairedBooks");
        books.SetLoginPrompt(false);
        TieToBooks(record, books);
    }
    ASSERT_EQ(WriteRepairRecord(folder_.DatabaseFile(), record), "");
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    // The busy window is up while the record is read, and offers no stop
    // that the work could not honour.
    bool busyShown = false;
    bool stopShown = false;
    QTimer busyWatch;
    busyWatch.setInterval(0);
    QObject::connect(&busyWatch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const auto* busy = qobject_cast<TThreadForm*>(window);
            if (busy && busy->isVisible() && busy->windowTitle() == "正在修复数据库......") {
                busyShown = true;
                stopShown |= busy->StopButton()->isVisible();
            }
        }
    });
    busyWatch.start();
    // Killed while the report shows, the next start would tell it again.
    bool keptWhileShown = false;
    script.whileReport = [&] {
        keptWhileShown = QFileInfo::exists(RepairRecordFile(folder_.DatabaseFile()));
    };
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_TRUE(script.logonShown);
    EXPECT_TRUE(keptWhileShown);
    EXPECT_TRUE(script.reportLines.contains("记录编号 201503000007"))
        << script.reportLines.join('\n').toStdString();
    EXPECT_TRUE(script.reportLines.contains(RepairCopyLine("/backups/copy")));
    EXPECT_FALSE(QFileInfo::exists(RepairRecordFile(folder_.DatabaseFile())));
    EXPECT_TRUE(busyShown);
    EXPECT_FALSE(stopShown);
}

// 数据修复 killed once the damaged records table was committed, before the
// pack: the next start, on the data folder or on a copy of it made file by
// file, names the records it lost, packs the file, and the books' check
// then finds nothing to offer a repair for.
TEST_F(DamagedStartupTest, ARepairKilledBeforeItsPackIsFinishedAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(KillDataRepairBeforeItsPack());
    const QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath("data");
    ASSERT_TRUE(sys::CopyFolder(folder_.Path(), copy));
    for (const QString& folder : {copy, folder_.Path()}) {
        SCOPED_TRACE(folder == copy ? "a copy" : "the data folder");
        ASSERT_TRUE(sys::SetAliasPath("RUReravezLink", folder));
        test::ResetProgramState();
        messages_.Clear();
        LogonScript script(Attempts{{"ADMIN", "secret"}});
        const TRunningProgram program = Start();
        ASSERT_TRUE(program.MainForm);
        ASSERT_TRUE(WaitFor([&] { return program.BooksCheck->FileAsChecked(); }));
        EXPECT_FALSE(program.BooksCheck->Damaged());
        EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('\n').toStdString();
        EXPECT_EQ(GetSqlFirstValue(kDatabaseName, "PRAGMA integrity_check"), "ok");
        qsizetype named = 0;
        for (const QString& line : script.reportLines)
            named += line.startsWith("记录编号") ? 1 : 0;
        EXPECT_GT(named, 0);
        EXPECT_EQ(named, kRecords - Count("KX_INTO_OUT_MONEY_TABLE").toInt())
            << script.reportLines.join('\n').toStdString();
        EXPECT_EQ(QDir(folder).entryList({"RUReravezDataBase损坏*", "*（未采用*"}, QDir::Files),
                  QStringList())
            << "no rebuild of the whole file, no record set aside";
    }
}

// How often each table's digest is read, on any connection opened while
// it counts.
class DigestReads {
public:
    DigestReads() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Watch)); }
    ~DigestReads() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Watch));
        const QMutexLocker lock(&mutex_);
        counts_.clear();
    }
    static QHash<QString, int> Counts() {
        const QMutexLocker lock(&mutex_);
        return counts_;
    }

private:
    static int Watch(sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Traced, nullptr);
        return SQLITE_OK;
    }
    static int Traced(unsigned, void*, void*, void* sql) {
        static const QRegularExpression digest(
            R"re(^SELECT rowid, \* FROM "(\w+)" ORDER BY rowid$)re");
        const QRegularExpressionMatch statement =
            digest.match(QString::fromUtf8(static_cast<const char*>(sql)));
        if (statement.hasMatch()) {
            const QMutexLocker lock(&mutex_);
            ++counts_[statement.captured(1)];
        }
        return 0;
    }
    static inline QMutex mutex_;
    static inline QHash<QString, int> counts_;
};

// The start that finishes a killed repair reads each table's digest once
// at most: the digests that tell that the record fits the books tie it to
// them again once the pack, which moves no row, is done. Killed at the
// pack, the repair had tied its record to the books as they stand, which
// nothing has written since: the start reads no digest.
TEST_F(DamagedStartupTest, FinishingAKilledRepairReadsEachTablesDigestOnce) {
    const struct {
        const char* name;
        TKilled killed;
        int reads;
    } cases[] = {
        {"at the pack", TKilled::AtThePack, 0},
        {"right after the records table's commit", TKilled::AfterRecordsCommit, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        test::ResetProgramState();
        test::WriteFileBytes(folder_.DatabaseFile(), sound_);
        ASSERT_NO_FATAL_FAILURE(KillDataRepair(each.killed));
        const DigestReads reads;
        LogonScript script(Attempts{{"ADMIN", "secret"}});
        const TRunningProgram program = Start();
        ASSERT_TRUE(program.MainForm);
        EXPECT_FALSE(Dropped(script.reportLines).isEmpty());
        const QHash<QString, int> counts = reads.Counts();
        EXPECT_EQ(counts.value("KX_INTO_OUT_MONEY_TABLE"), each.reads);
        for (auto table = counts.cbegin(); table != counts.cend(); ++table)
            EXPECT_EQ(table.value(), each.reads) << table.key().toStdString();
    }
}

// The same start on a full disk: the pack fails, and its report says so in
// the user's words once, with every dropped record named once; no repair
// is offered for the pages the pack was to take away.
TEST_F(DamagedStartupTest, APackOwedThatTheFullDiskStopsIsToldOnceWithTheLosses) {
    ASSERT_NO_FATAL_FAILURE(KillDataRepairBeforeItsPack());
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    TRunningProgram program;
    {
        const test::SqliteDiskFull full(QFileInfo(folder_.DatabaseFile()).size() / 2);
        program = Start();
    }
    ASSERT_TRUE(program.MainForm);
    // A check of the books would take the pages for damage once it answers.
    if (program.BooksCheck)
        ASSERT_TRUE(WaitFor([&] { return program.BooksCheck->FileAsChecked(); }));
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('\n').toStdString();
    const QStringList dropped = Dropped(script.reportLines);
    EXPECT_EQ(dropped.size(), kRecords - Count("KX_INTO_OUT_MONEY_TABLE").toInt());
    EXPECT_EQ(QSet<QString>(dropped.cbegin(), dropped.cend()).size(), dropped.size());
    EXPECT_EQ(script.reportLines.filter("磁盘已满").size(), 1)
        << script.reportLines.join('\n').toStdString();
    EXPECT_TRUE(script.reportLines.contains(
        "修复后的数据库文件没有能压缩整理：数据文件夹所在的磁盘已满：" + folder_.Path()))
        << script.reportLines.join('\n').toStdString();
    EXPECT_TRUE(script.reportLines.filter("database or disk is full").isEmpty())
        << script.reportLines.join('\n').toStdString();
    EXPECT_FALSE(script.repairWindowShown);
    EXPECT_EQ(KeptFiles(), QStringList()) << "no rebuild of the whole file";
}

// The start's repair drops records: killed while its report shows (or
// between its swap and its window, which leaves the same files), the next
// start names every dropped record once, as the report of the start's
// repair, until the report has been shown.
TEST_F(DamagedStartupTest, TheRepairsReportIsToldAgainUntilItHasBeenShown) {
    const QString file = folder_.DatabaseFile();
    const int usersRoot = test::PagesOf(file, "SYS_USER_TABLE", "root").at(0);
    test::WriteFileBytes(file, QByteArray(sound_).replace((usersRoot - 1) * 4096 + 8, 4096 - 8,
                                                          QByteArray(4096 - 8, '\xff')));
    ASSERT_TRUE(test::DamageLeafPage(file, "KX_INTO_OUT_MONEY_TABLE"));
    const auto dropped = [](const QStringList& lines) {
        QStringList records;
        for (const QString& line : lines) {
            if (line.startsWith("记录编号"))
                records << line;
        }
        return records;
    };
    QByteArray recordWhileShown;
    QStringList droppedRecords;
    {
        LogonScript script(Attempts{{"ADMIN", "secret"}});
        script.whileReport = [&] { recordWhileShown = test::FileBytes(RepairRecordFile(file)); };
        const TRunningProgram program = Start();
        ASSERT_TRUE(program.MainForm);
        droppedRecords = dropped(script.reportLines);
    }
    ASSERT_FALSE(droppedRecords.isEmpty());
    ASSERT_FALSE(recordWhileShown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(RepairRecordFile(file))) << "gone once shown";
    test::WriteFileBytes(RepairRecordFile(file), recordWhileShown);
    for (const bool killedBefore : {true, false}) {
        SCOPED_TRACE(killedBefore ? "killed while it showed" : "shown at the start after");
        test::ResetProgramState();
        messages_.Clear();
        LogonScript script(Attempts{{"ADMIN", "secret"}});
        const TRunningProgram program = Start();
        ASSERT_TRUE(program.MainForm);
        EXPECT_EQ(dropped(script.reportLines), killedBefore ? droppedRecords : QStringList())
            << script.reportLines.join('\n').toStdString();
        if (killedBefore)
            EXPECT_EQ(script.reportLines.value(0),
                      "上次启动时数据修复的报告没有显示，软件就已退出。报告如下：");
    }
}

// The disk fills while the fresh database is written: one message names
// the full disk and says that starting again repeats the repair; nothing
// of the fresh file stays, and the damaged file is as it was.
TEST_F(DamagedStartupTest, ADiskFillingDuringTheRepairIsNamedInOneMessage) {
    // Records enough that the books need more room than the disk has left.
    test::ExecOnFile(folder_.DatabaseFile(),
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "2000) INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                     "MONEY_TYPE_ID, MONEY_INTO_NUMBER, MONEY_TEXT_NOTE) SELECT " +
                         kRecordCount +
                         " + i, printf('201504%06d', i), 'T', i * 1.25, hex(randomblob(60)) "
                         "FROM n");
    const QByteArray sound = test::FileBytes(folder_.DatabaseFile());
    QByteArray damaged = sound;
    damaged.replace(100, 300, QByteArray(300, '\xff'));
    test::WriteFileBytes(folder_.DatabaseFile(), damaged);
    LogonScript script(Attempts{});
    TRunningProgram program;
    // Room for the fresh file's tables, not for the records.
    constexpr qsizetype kRoom = 640 * 1024;
    ASSERT_GT(sound.size(), 2 * kRoom);
    {
        const test::SqliteDiskFull full(kRoom);
        program = Start();
    }
    EXPECT_FALSE(program.MainForm);
    EXPECT_EQ(messages_.Texts(),
              (QStringList{"数据库文件已损坏：" + folder_.DatabaseFile() + "\n" + kRepairQuestion,
                           "数据库修复失败：数据文件夹所在的磁盘已满：" + folder_.Path() +
                               "\n请在这个磁盘上腾出空间，然后重新启动软件，修复会重新进行。"}));
    EXPECT_TRUE(ui::TerminateRequested());
    EXPECT_EQ(test::FileBytes(folder_.DatabaseFile()), damaged);
    EXPECT_EQ(QDir(folder_.Path()).entryList({"*.sqlite*"}, QDir::Files),
              QStringList{"RUReravezDataBase.sqlite"});
}

TEST_F(StartupTest, WriteProtectedBooksAreSaidAtLogOnAndAtEveryFailingWrite) {
    const QString fault = "数据文件夹不能写入：" + folder_.Path();
    AddCompany("旧名称");
    const test::WriteProtectedFolder protect(folder_.Path());
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_EQ(messages_.Texts(), QStringList{fault});
    messages_.Clear();
    RenameCompany("新名称");
    // The engine's detail follows in a box of its own.
    ASSERT_FALSE(messages_.Texts().isEmpty());
    EXPECT_EQ(messages_.Texts().at(0), "数据库操作错误\n" + fault);
    EXPECT_EQ(CompanyName(), "旧名称");
}

TEST_F(StartupTest, BooksPulledAwayWhileRunningAreSaidAtTheFailingWriteAndKept) {
    AddCompany("旧名称");
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_TRUE(messages_.Texts().isEmpty());
    const QString away = folder_.Path() + "-away";
    ASSERT_TRUE(QDir().rename(folder_.Path(), away));
    RenameCompany("新名称");
    ASSERT_TRUE(QDir().rename(away, folder_.Path()));
    ASSERT_FALSE(messages_.Texts().isEmpty());
    EXPECT_EQ(messages_.Texts().at(0), "数据库操作错误\n数据文件夹不存在：" + folder_.Path() +
                                           "（存放它的磁盘可能没有接上或已被拔出）");
    EXPECT_EQ(CompanyName(), "旧名称");
    RenameCompany("新名称");
    EXPECT_EQ(CompanyName(), "新名称") << "back in place, the books take writes again";
}

TEST_F(StartupTest, WithoutASystemUserClosingTheSetUpEndsTheProgram) {
    test::ExecOnFile(folder_.DatabaseFile(), "UPDATE SYS_USER_TABLE SET SYS_USER = '否'");
    LogonScript logon(Attempts{});
    SetUpScript setUp(true);
    const TRunningProgram program = Start();
    EXPECT_FALSE(program.MainForm);
    EXPECT_TRUE(setUp.setUpShown);
    EXPECT_FALSE(logon.logonShown);
    EXPECT_TRUE(messages_.Texts().isEmpty());
    EXPECT_TRUE(ui::TerminateRequested());
}

TEST_F(StartupTest, SetUpOpensTheMainWindowAndTheNextStartLogsOnWithTheNewPassword) {
    test::ExecOnFile(folder_.DatabaseFile(), "DELETE FROM SYS_USER_TABLE");
    {
        SetUpScript setUp;
        LogonScript logon(Attempts{});
        const TRunningProgram program = Start();
        ASSERT_TRUE(program.MainForm);
        EXPECT_TRUE(setUp.optionsShown);
        EXPECT_FALSE(logon.logonShown);
        EXPECT_TRUE(AppFirstRunDone);
        EXPECT_EQ(AppUserId, "BOSS");
        program.MainForm->show();
        EXPECT_EQ(program.MainForm->windowTitle(), "O'Neil's 商行岚衡出纳记账管理系统");
        EXPECT_FALSE(ui::TerminateRequested());
    }
    test::ResetProgramState();
    AppFirstRunDone = false;
    messages_.Clear();
    SetUpScript setUp;
    LogonScript logon(Attempts{{"BOSS", "p'w"}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_FALSE(setUp.setUpShown);
    EXPECT_TRUE(logon.logonShown);
    EXPECT_TRUE(AppSystemUser);
    EXPECT_EQ(AppCompanyName, "O'Neil's 商行");
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

TEST_F(StartupTest, RightPasswordOpensTheMainWindow) {
    LogonScript script(Attempts{{"  ADMIN ", " secret  "}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_TRUE(script.logonShown);
    EXPECT_EQ(script.userList, (QStringList{"管理员", "出纳"}));
    EXPECT_EQ(AppUserId, "ADMIN");
    EXPECT_EQ(AppUserName, "管理员");
    EXPECT_TRUE(AppSystemUser);
    EXPECT_EQ(program.MainForm->MenuItem("N13")->text(), "资金借贷记录录入编辑");
    EXPECT_EQ(program.MainForm->menuBar()->actions().at(0)->text(), "出纳记账管理");
    EXPECT_TRUE(messages_.Texts().isEmpty());
    EXPECT_FALSE(ui::TerminateRequested());
}

// Every list of the program draws with the grid's pictures and style and
// finds through its dialog, so start-up begins the grid unit.
TEST_F(StartupTest, TheGridUnitStartsBeforeTheMainWindowShows) {
    EndGridUnit();
    const auto end = qScopeGuard([] { EndGridUnit(); });
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    ASSERT_NE(GridUnitResources(), nullptr);
    EXPECT_EQ(GridUnitResources()->IndicatorImages->Count(), 7);
    EXPECT_NE(DefaultGridStyle(), nullptr);
    EXPECT_TRUE(GridFindDialogProc);
}

TEST_F(StartupTest, UserNameLogsOnAndInputMethodComesFromTheSettings) {
    ASSERT_TRUE(sys::WriteSettingsValue("RUReravezImes", "拼音"));
    LogonScript script(Attempts{{"出纳", "pw"}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_EQ(AppUserId, "CLERK");
    EXPECT_FALSE(AppSystemUser);
    EXPECT_EQ(AppImeName, "拼音");
    ASSERT_TRUE(sys::DeleteSettingsValue("RUReravezImes"));
}

TEST_F(StartupTest, ThreeWrongAttemptsWarnTheFourthEndsTheProgram) {
    LogonScript script(
        {{"ADMIN", "bad"}, {"GONE", "pw"}, {"' OR ''='", "' OR ''='"}, {"ADMIN", "' OR ''='"}});
    const TRunningProgram program = Start();
    EXPECT_FALSE(program.MainForm);
    EXPECT_EQ(script.attemptsMade, 4);
    EXPECT_EQ(messages_.Texts(), (QStringList{kWrong, kWrong, kWrong, kIllegal}));
    EXPECT_TRUE(ui::TerminateRequested());
}

TEST_F(StartupTest, ThirdWrongAttemptStillLeavesTheWindowOpen) {
    LogonScript script(
        Attempts{{"ADMIN", "x"}, {"ADMIN", "y"}, {"ADMIN", "z"}, {"ADMIN", "secret"}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_EQ(messages_.Texts(), (QStringList{kWrong, kWrong, kWrong}));
}

TEST_F(StartupTest, CancelEndsWithoutAMessage) {
    LogonScript script(Attempts{}, true);
    const TRunningProgram program = Start();
    EXPECT_FALSE(program.MainForm);
    EXPECT_TRUE(script.logonShown);
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

TEST_F(StartupTest, SplashStaysItsTimeAndIsGoneBeforeTheLogOn) {
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    QElapsedTimer clock;
    clock.start();
    const TRunningProgram program = StartProgram(400);
    ASSERT_TRUE(program.MainForm);
    EXPECT_GE(script.logonShownAfterMs, 400);
    EXPECT_FALSE(script.splashWithLogon);
}

// A second copy of the same user is told, as one of another user is, the
// folder and who holds the books.
TEST_F(StartupTest, SecondInstanceIsToldAndTouchesNothing) {
    sys::SingleInstanceGuard first("岚衡出纳记账管理系统");
    ASSERT_EQ(first.Acquire(), sys::SingleInstanceGuard::Status::First);
    ASSERT_EQ(HoldBooks(folder_.Path()), "");
    const QDir program(QDir(folder_.Path()).absoluteFilePath(".."));
    QFile stray(program.filePath("STRAY.DB"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    const TRunningProgram second = Start();
    EXPECT_FALSE(second.MainForm);
    ASSERT_EQ(messages_.Texts().size(), 1);
    const QString told = messages_.Texts().at(0);
    EXPECT_TRUE(told.startsWith("程序已经运行\n数据库文件夹：" + folder_.Path() + "\n正在被用户 "))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("（进程 %1，从 ").arg(getpid())))
        << told.toStdString();
    EXPECT_FALSE(script.logonShown);
    EXPECT_TRUE(program.exists("STRAY.DB"));
}

TEST_F(StartupTest, BooksAnotherCopyHoldsAreNotOpenedUntilItIsKilled) {
    // A spent journal, which a start that opens the books removes.
    const QString journal = folder_.DatabaseFile() + "-journal";
    QFile spent(journal);
    ASSERT_TRUE(spent.open(QIODevice::WriteOnly));
    spent.write("spent");
    spent.close();
    // A copy with a home and runtime folder of its own (another user's,
    // another machine's) holding the books, as a start holds them.
    test::TOtherProcess first([this] { return HoldBooks(folder_.Path()).isEmpty(); });
    ASSERT_TRUE(first.Started());
    {
        LogonScript script(Attempts{{"ADMIN", "secret"}});
        const TRunningProgram second = Start();
        EXPECT_FALSE(second.MainForm);
        EXPECT_FALSE(script.logonShown);
        ASSERT_EQ(messages_.Texts().size(), 1);
        const QString told = messages_.Texts().at(0);
        EXPECT_TRUE(told.startsWith("程序已经运行\n数据库文件夹：" + folder_.Path()))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("（进程 %1，从 ").arg(first.Pid())))
            << told.toStdString();
        EXPECT_TRUE(QFileInfo::exists(journal));
    }
    first.Kill();
    test::ResetProgramState();
    messages_.Clear();
    LogonScript script(Attempts{{"ADMIN", "secret"}});
    const TRunningProgram program = Start();
    ASSERT_TRUE(program.MainForm);
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(journal));
    QFile lock(QDir(folder_.Path()).filePath(kBooksLockName));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lock.readAll().contains("process=" + QByteArray::number(getpid()) + "\n"));
}

} // namespace
} // namespace kx
