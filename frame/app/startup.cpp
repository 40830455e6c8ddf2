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
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace kx {
namespace {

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

TRunningProgram Run(int splashMs) {
    // Every list needs the grid's pictures, default style, data service and
    // find dialog before its window opens.
    StartGridUnit();
    TRunningProgram program;
    auto splash = std::make_unique<TShowForm>();
    splash->tmMainTimer->setInterval(splashMs);
    splash->show();
    splash->repaint();
    ui::SetApplicationTitle(QStringLiteral("岚衡出纳记账管理系统"));
    program.DataModule = std::make_unique<TDM>();
    DM = program.DataModule.get();
    if (AppAliasMissing) {
        ui::RequestTerminate();
        return {};
    }
    program.MainForm = std::make_unique<TMainForm>();
    program.MainForm->AboutForm = new TAboutForm(program.MainForm.get());
    const std::unique_ptr<QDialog> firstWindow =
        ui::TerminateRequested() ? nullptr : MakeFirstWindow(*program.MainForm);
    WaitForSplash(*splash);
    splash.reset();
    if (ui::TerminateRequested() || !ExecFirstWindow(*firstWindow)) {
        ui::RequestTerminate();
        return {};
    }
    return program;
}

} // namespace

TRunningProgram StartProgram(int splashMs) {
    ui::SetExceptionHandler(HandleApplicationException);
    // Nothing runs the event loop's handler yet: a failure here (a data
    // folder that cannot be opened, a damaged table) is shown the same way
    // and ends the program.
    try {
        return Run(splashMs);
    } catch (...) {
        ui::HandleCurrentException();
        // The engine's prompt names neither the file nor what is wrong with it.
        if (DM) {
            const QString fault = DatabaseFileFault(DM->MainDatabase->FileName());
            if (!fault.isEmpty())
                ShowPromptMessage(fault);
        }
        ui::RequestTerminate();
        return {};
    }
}

} // namespace kx
