#include "frame/app/startup.h"

#include "core/appstate.h"
#include "core/exceptionhandler.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/app/aboutform.h"
#include "frame/app/enrolform.h"
#include "frame/app/logonform.h"
#include "frame/app/showform.h"
#include "grid/gridunit.h"
#include "platform/db/session.h"
#include "platform/db/tablemaintenance.h"
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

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

// The books cannot be changed: every save would fail with a bare engine
// message, so the log-on says why first.
void TellWhenBooksTakeNoWrites() {
    const QString fault = AppDataFolder.isEmpty() ? QString() : DataFolderWriteFault(AppDataFolder);
    if (!fault.isEmpty())
        ShowPromptMessage(fault);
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
    program.MainForm = std::make_unique<TMainForm>();
    program.MainForm->AboutForm = new TAboutForm(program.MainForm.get());
    const std::unique_ptr<QDialog> firstWindow =
        ui::TerminateRequested() ? nullptr : MakeFirstWindow(*program.MainForm);
    WaitForSplash(*splash);
    splash.reset();
    if (ui::TerminateRequested())
        return false;
    TellWhenBooksTakeNoWrites();
    return ExecFirstWindow(*firstWindow);
}

// The engine's prompt names neither the file nor what is wrong with it: when
// the file is at fault, that is said instead, with the way back for damage.
void ShowStartFailure(const TRunningProgram& program) {
    const QString file =
        program.DataModule ? program.DataModule->MainDatabase->FileName() : QString();
    const db::TFileFault fault =
        file.isEmpty() ? db::TFileFault::None : db::CheckDatabaseFile(file, {}).Fault;
    // The file in the data folder was the program's database: unreadable
    // bytes there are damage too.
    if (fault == db::TFileFault::Damaged || fault == db::TFileFault::NotADatabase)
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
