#include "frame/app/startup.h"

#include "core/appstate.h"
#include "core/exceptionhandler.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/admin/errormsgform.h"
#include "frame/app/aboutform.h"
#include "frame/app/booksalvage.h"
#include "frame/app/enrolform.h"
#include "frame/app/logonform.h"
#include "frame/app/showform.h"
#include "frame/dialogs/busy/kxthread.h"
#include "grid/gridunit.h"
#include "platform/db/database/session.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/sql/progresshook.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace kx {
namespace {

const QString kDamagedAdvice =
    QStringLiteral("请把这个文件移到别处保存，重新启动软件，在新建的数据库中用“数据恢复”恢复最近的"
                   "数据备份；没有备份时，请把保存的文件交给维护人员修复。");

void WaitForSplash(const TShowForm& splash) {
    while (splash.tmMainTimer->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool SystemUserExists() {
    return GetSqlFirstFloat(kDatabaseName, QStringLiteral("SELECT  Count(USE_ID) from "
                                                          "SYS_USER_TABLE WHERE  SYS_USER ='是'")) >
           0;
}

// The log-on window, or for a new data folder the enrolment of its first
// user (a data folder without a system user is new). Made while the splash
// shows, so the user does not wait for it after the splash.
std::unique_ptr<QDialog> MakeFirstWindow(TMainForm& mainForm) {
    if (SystemUserExists())
        return std::make_unique<TLogonForm>(&mainForm);
    return std::make_unique<TEnrolForm>();
}

bool ExecFirstWindow(QDialog& window) {
    // The start-up benchmark times the wait up to this window, drawn, by
    // this line; nothing else sets the variable.
    if (qEnvironmentVariableIsSet("KX_REPORT_LOGON_SHOWN")) {
        QTimer::singleShot(0, &window, [] {
            QCoreApplication::processEvents();
            std::puts("log-on window shown");
            std::fflush(stdout);
        });
    }
    return ui::ExecModal(window) == QDialog::Accepted;
}

// When the books cannot be changed, every save would fail with a bare engine
// message, so the log-on says why first. The probe syncs a write to the
// disk: it runs while the splash shows, not after it.
QString BooksWriteFault() {
    return AppDataFolder.isEmpty() ? QString() : DataFolderWriteFault(AppDataFolder);
}

// The main window and the first window over the books; none when the
// program is told to end.
std::unique_ptr<QDialog> OpenBooks(TRunningProgram& program) {
    program.MainForm = std::make_unique<TMainForm>();
    program.MainForm->AboutForm = new TAboutForm(program.MainForm.get());
    return ui::TerminateRequested() ? nullptr : MakeFirstWindow(*program.MainForm);
}

// The file in the data folder was the program's database: unreadable bytes
// there are damage too.
bool IsDamaged(const QString& file) {
    const db::TFileFault fault = db::CheckDatabaseFile(file, {}).Fault;
    return fault == db::TFileFault::Damaged || fault == db::TFileFault::NotADatabase;
}

// Between pages of the repair the busy window moves and answers "停止".
class RepairSteps {
public:
    explicit RepairSteps(TKXThread& busy) : busy_(busy) { clock_.start(); }
    void operator()() {
        db::CallProgressHook();
        if (clock_.elapsed() < kBetweenEventsMs)
            return;
        QCoreApplication::processEvents();
        clock_.restart();
        if (busy_.Window() && busy_.Window()->StopPressed())
            throw EAbort();
    }

private:
    static constexpr qint64 kBetweenEventsMs = 50;
    TKXThread& busy_;
    QElapsedTimer clock_;
};

void ShowRepairReport(const TBooksSalvage& books) {
    TErrorMsgForm report;
    for (const QString& line : books.Lines)
        report.AddLine(line);
    ui::ExecModal(report);
    if (!books.UsersKept)
        ShowPromptMessage(QStringLiteral("数据库中的用户资料没有能读出，请重新注册单位和系统用户"));
}

// nullopt when the user stopped the work, or it failed and the user was
// told why.
std::optional<TBooksSalvage> SalvageUnderBusyWindow(const QString& file) {
    TKXThread busy;
    busy.SetCaption(QStringLiteral("正在修复数据库......"));
    busy.Start();
    const auto stop = qScopeGuard([&] { busy.Stop(); });
    try {
        return SalvageBooks(file, kBuiltInSchema, QDateTime::currentDateTime(), RepairSteps(busy));
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const Exception& error) {
        busy.Stop();
        const QString fault = DataFolderWriteFault(QFileInfo(file).absolutePath());
        ShowPromptMessage(QStringLiteral("数据库修复失败：") +
                          (fault.isEmpty() ? error.Message() : fault));
        return std::nullopt;
    }
}

// Offers the repair of books that cannot be opened because their file is
// damaged; true when the books were rebuilt and are to be opened again.
// Declined, stopped or failed, the file is as it was.
bool RepairDamagedBooks(TShowForm& splash) {
    db::TDatabase& database = *DM->MainDatabase;
    const QString file = database.FileName();
    if (!IsDamaged(file))
        return false;
    database.SetConnected(false);
    splash.hide();
    if (!ShowConfirmMessage(QStringLiteral("数据库文件已损坏：") + file + QStringLiteral("\r\n") +
                            QStringLiteral("修复时损坏的文件原样保留在数据文件夹中，另建一个新的"
                                           "数据库，把能读出的记录都放进去。是否现在修复")))
        return false;
    const std::optional<TBooksSalvage> books = SalvageUnderBusyWindow(file);
    if (!books)
        return false;
    ShowRepairReport(*books);
    return true;
}

// False when the program is to end.
bool Run(int splashMs, TRunningProgram& program) {
    // Every list needs the grid's pictures, default style, data service and
    // find dialog before its window opens.
    StartGridUnit();
    auto splash = std::make_unique<TShowForm>();
    splash->tmMainTimer->setInterval(splashMs);
    splash->show();
    splash->repaint();
    ui::SetApplicationTitle(QStringLiteral("岚衡出纳记账管理系统"));
    program.DataModule = std::make_unique<TDM>();
    DM = program.DataModule.get();
    if (AppAliasMissing)
        return false;
    std::unique_ptr<QDialog> firstWindow;
    std::exception_ptr failure;
    try {
        firstWindow = OpenBooks(program);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        program.MainForm.reset();
        if (!RepairDamagedBooks(*splash))
            std::rethrow_exception(failure);
        firstWindow = OpenBooks(program);
    }
    const QString writeFault = firstWindow ? BooksWriteFault() : QString();
    WaitForSplash(*splash);
    splash.reset();
    if (ui::TerminateRequested())
        return false;
    if (!writeFault.isEmpty())
        ShowPromptMessage(writeFault);
    return ExecFirstWindow(*firstWindow);
}

// The engine's prompt names neither the file nor what is wrong with it: when
// the file is at fault, that is said instead, with the way back for damage.
void ShowStartFailure(const TRunningProgram& program) {
    const QString file =
        program.DataModule ? program.DataModule->MainDatabase->FileName() : QString();
    if (!file.isEmpty() && IsDamaged(file))
        ShowPromptMessage(QStringLiteral("数据库文件已损坏：") + file + QStringLiteral("\r\n") +
                          kDamagedAdvice);
    else if (const QString text = file.isEmpty() ? QString() : DatabaseFileFault(file);
             !text.isEmpty())
        ShowPromptMessage(text);
    else
        ui::HandleCurrentException();
}

} // namespace

TRunningProgram StartProgram(int splashMs) {
    ui::SetExceptionHandler(HandleApplicationException);
    // Nothing runs the event loop's handler yet: a failure here (a data
    // folder that cannot be opened, a damaged table) is shown here and ends
    // the program. The program outlives the failure, so that its data module
    // can still tell which file failed.
    TRunningProgram program;
    try {
        if (Run(splashMs, program))
            return program;
    } catch (...) {
        ShowStartFailure(program);
    }
    ui::RequestTerminate();
    return {};
}

} // namespace kx
