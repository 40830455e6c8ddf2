#include "frame/app/startup.h"

#include "core/appstate.h"
#include "core/booksholding.h"
#include "core/exceptionhandler.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/runaside.h"
#include "core/sqlfunctions.h"
#include "frame/admin/repair/datarepair.h"
#include "frame/admin/repair/errormsgform.h"
#include "frame/admin/repair/repairrecord.h"
#include "frame/app/aboutform.h"
#include "frame/app/booksalvage.h"
#include "frame/app/bookscheck.h"
#include "frame/app/booksindexes.h"
#include "frame/app/booksrepair.h"
#include "frame/app/enrolform.h"
#include "frame/app/logonform.h"
#include "frame/app/showform.h"
#include "frame/dialogs/busy/kxthread.h"
#include "grid/gridunit.h"
#include "platform/db/database/session.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/sql/dberrors.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>

namespace kx {
namespace {

const QString kUsersLost = QStringLiteral("数据库中的用户资料没有能读出，请重新注册单位和系统用户");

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

// The start-up benchmarks time the wait up to a window, drawn, by the line
// this prints once it shows; nothing else sets the variable.
void SayWhenShown(QDialog& window, const char* line) {
    if (qEnvironmentVariableIsSet("KX_REPORT_LOGON_SHOWN")) {
        QTimer::singleShot(0, &window, [line] {
            QCoreApplication::processEvents();
            std::puts(line);
            std::fflush(stdout);
        });
    }
}

bool ExecFirstWindow(QDialog& window) {
    SayWhenShown(window, "log-on window shown");
    return ui::ExecModal(window) == QDialog::Accepted;
}

// When the books cannot be changed, every save would fail with a bare engine
// message, so the log-on says why first. The probe syncs a write to the
// disk: it runs while the splash shows, not after it, and beside the GUI
// thread, since right after a long write, such as the pack a repair
// owed, the sync waits seconds for the disk.
QString BooksWriteFault() {
    if (AppDataFolder.isEmpty())
        return {};
    return RunAside([folder = AppDataFolder] { return DataFolderWriteFault(folder); },
                    [] { QCoreApplication::processEvents(); });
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

bool AgreeToRepair(const QString& file) {
    return ShowConfirmMessage(QStringLiteral("数据库文件已损坏：") + file + QStringLiteral("\r\n") +
                              QStringLiteral("修复时损坏的文件原样保留在数据文件夹中，另建一个新的"
                                             "数据库，把能读出的记录都放进去。是否现在修复"));
}

// The report of the start's repair, as its window shows it.
QStringList RepairReportLines(const TBooksSalvage& books) {
    return QStringList{QStringLiteral("数据库文件已修复，损坏的文件原样保存为：") +
                       books.KeptFile} +
           books.Lines;
}

void ShowRepairReport(const TBooksSalvage& books) {
    TErrorMsgForm report;
    for (const QString& line : RepairReportLines(books))
        report.AddLine(line);
    ui::ExecModal(report);
    if (!books.UsersKept)
        ShowPromptMessage(kUsersLost);
}

// Written down just before the fresh file takes the books' place and kept
// until the report has been shown: killed between, the next start tells
// what was lost. A record that cannot be written stops the repair.
void RecordRepairReport(const QString& file, const TBooksSalvage& books) {
    TRepairRecord record;
    record.ByStart = true;
    record.RebuildKeptFile = books.KeptFile;
    record.RebuildReport = RepairReportLines(books);
    if (!books.UsersKept)
        record.RebuildReport << kUsersLost;
    TieToClosedBooks(record, file);
    if (const QString error = WriteRepairRecord(file, record); !error.isEmpty())
        db::DatabaseError(QStringLiteral("Cannot write %1: %2").arg(RepairRecordFile(file), error));
}

} // namespace

// The work (the books' digests, and the pack the repair may still
// owe them) runs beside the GUI thread on the books' own connection, which
// nothing else uses meanwhile, while the busy window moves. It has no stop:
// going on to the log-on with the work half done, the books would keep
// pages in no table, which their check takes for damage, and the repair it
// then offers would write its own record over the one naming the rows
// lost; ending the program instead would only have the next start do the
// same work again.
// The full disk that stopped the pack is said by the report with the way
// on.
QStringList UnshownRepairReport(db::TDatabase& database, bool& unpackedOnFullDisk) {
    if (!RepairRecordFound(database.FileName()))
        return {};
    TKXThread busy;
    busy.SetCaption(QStringLiteral("正在修复数据库......"));
    busy.SetStoppable(false);
    busy.Start();
    const auto stop = qScopeGuard([&] { busy.Stop(); });
    TDataRepair repair(database);
    const std::function<void()> pack = repair.Steps.Pack;
    repair.Steps.Pack = [&pack, &unpackedOnFullDisk] {
        try {
            pack();
        } catch (const db::EDBEngineError& error) {
            unpackedOnFullDisk = db::IsDiskFull(error);
            throw;
        }
    };
    return RunAside([&repair] { return repair.UnshownReport(); },
                    [] { QCoreApplication::processEvents(); });
}

namespace {

// The report of a 数据修复 that the program did not live through to it.
void ShowUnshownRepairReport(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    TErrorMsgForm report;
    for (const QString& line : lines)
        report.AddLine(line);
    SayWhenShown(report, "repair report shown");
    ui::ExecModal(report);
}

// The books could not be read for another connection's lock.
bool LockedOut(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const db::EDBEngineError& error) {
        return db::IsBusy(error);
    } catch (...) {
        return false;
    }
}

// How a repair that the user agreed to ended.
enum class TRepairEnd {
    Repaired,
    // Stopped, or failed and said why; the file is as it was.
    NotRepaired,
    // Failed because the data folder took no more, which was said with the
    // advice to start again once it does: the start ends.
    StartAgain,
};

// The failure's one message. A data folder at fault is named, with the way
// on: starting again repeats the repair.
TRepairEnd TellRepairFailure(const Exception& error, const QString& file) {
    // The books are as they were; the start ends rather than open books
    // another program is writing.
    const auto* engine = dynamic_cast<const db::EDBEngineError*>(&error);
    if (engine && db::IsBusy(*engine)) {
        ShowPromptMessage(QStringLiteral("数据库修复没有进行：") + BooksInUseText(file));
        return TRepairEnd::StartAgain;
    }
    const TDataFolderFault fault = RebuildFault(error, file);
    if (!fault.Text.isEmpty()) {
        ShowPromptMessage(QStringLiteral("数据库修复失败：") + fault.Text + QStringLiteral("\r\n") +
                          (fault.DiskFull ? QStringLiteral("请在这个磁盘上腾出空间，")
                                          : QStringLiteral("请排除这个问题，")) +
                          QStringLiteral("然后重新启动软件，修复会重新进行。"));
        return TRepairEnd::StartAgain;
    }
    // The engine's own words, without the statement it failed in.
    ShowPromptMessage(QStringLiteral("数据库修复失败：") +
                      (engine ? db::CauseText(*engine) : error.Message()));
    return TRepairEnd::NotRepaired;
}

TRepairEnd RepairBooks(const QString& file) {
    // Refused, the user is to close the other program and start again.
    if (const QString refusal = WholeFileWorkRefusal(file); !refusal.isEmpty()) {
        ShowPromptMessage(refusal);
        return TRepairEnd::StartAgain;
    }
    DM->MainDatabase->SetConnected(false);
    try {
        ShowRepairReport(SalvageBooksWhileBusy(
            file, {}, [&file](const TBooksSalvage& books) { RecordRepairReport(file, books); }));
        RemoveRepairRecord(file);
        return TRepairEnd::Repaired;
    } catch (const EAbort&) {
        return TRepairEnd::NotRepaired;
    } catch (const Exception& error) {
        return TellRepairFailure(error, file);
    }
}

// Offers the repair of books that cannot be opened because their file is
// damaged. Declined, stopped or failed, the file is as it was.
TRepairEnd RepairDamagedBooks(TShowForm& splash) {
    db::TDatabase& database = *DM->MainDatabase;
    const QString file = database.FileName();
    if (!IsDamaged(file))
        return TRepairEnd::NotRepaired;
    database.SetConnected(false);
    splash.hide();
    if (!AgreeToRepair(file))
        return TRepairEnd::NotRepaired;
    return RepairBooks(file);
}

// Once logged on, the damage is told without closing what the user has
// open: a system user is offered the data repair, anyone else is told who
// can repair and that the next start offers it. Not over a window the user
// is busy in, such as a backup or a repair: it waits for that to close, and
// a file changed meanwhile is checked anew instead.
void TellDamageWhileWorking(TMainForm& mainForm, TBooksCheck& check) {
    if (!check.FileAsChecked()) {
        check.CheckAgain();
        return;
    }
    if (QApplication::activeModalWidget()) {
        constexpr int kLookAgainMs = 1000;
        QTimer::singleShot(kLookAgainMs, &mainForm, ui::Guard([&mainForm, &check] {
                               TellDamageWhileWorking(mainForm, check);
                           }));
        return;
    }
    const QString file = check.FileName();
    if (!AppSystemUser) {
        ShowPromptMessage(DamagedBooksText(file));
        return;
    }
    if (ShowConfirmMessage(QStringLiteral("数据库文件已损坏：") + file +
                           QStringLiteral("\r\n是否现在用“数据修复”修复数据库")))
        mainForm.MenuItem(QStringLiteral("N15"))->trigger();
}

// The log-on, or the set-up of the first user. Damage that the books' check
// finds before it or while its window shows is offered the repair as at
// the start; declined, the user goes on to the books as they are.
bool LogOn(TRunningProgram& program, std::unique_ptr<QDialog>& firstWindow) {
    for (;;) {
        TBooksCheck* check = program.BooksCheck.get();
        bool repair = check && check->Damaged() && AgreeToRepair(check->FileName());
        if (!repair) {
            if (check && !check->Damaged())
                check->OnDamaged = [&] {
                    repair = AgreeToRepair(check->FileName());
                    if (repair)
                        firstWindow->reject();
                };
            const bool accepted = ExecFirstWindow(*firstWindow);
            if (check)
                check->OnDamaged = nullptr;
            if (!repair) {
                if (accepted && check && !check->Damaged())
                    check->OnDamaged = [&mainForm = *program.MainForm, check] {
                        TellDamageWhileWorking(mainForm, *check);
                    };
                return accepted;
            }
        }
        const QString file = check->FileName();
        program.BooksCheck.reset();
        firstWindow.reset();
        program.MainForm.reset();
        if (RepairBooks(file) == TRepairEnd::StartAgain)
            return false;
        firstWindow = OpenBooks(program);
        if (!firstWindow)
            return false;
    }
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
        // Another program writing the books kept them locked for as long as
        // the start waited: looking at them again would only wait as long.
        if (LockedOut(failure)) {
            splash.reset();
            ShowPromptMessage(BooksBeingWrittenText(DM->MainDatabase->FileName()));
            return false;
        }
        switch (RepairDamagedBooks(*splash)) {
        case TRepairEnd::StartAgain:
            return false;
        case TRepairEnd::NotRepaired:
            std::rethrow_exception(failure);
        case TRepairEnd::Repaired:
            break;
        }
        firstWindow = OpenBooks(program);
    }
    // What a 数据修复 left undone is finished before the check reads the
    // books, so that neither waits for the other.
    bool unpackedOnFullDisk = false;
    const QStringList unshownRepair =
        firstWindow ? UnshownRepairReport(*DM->MainDatabase, unpackedOnFullDisk) : QStringList();
    // Books made by an earlier version get the indexes the program reads
    // them by, before the check reads beside the start.
    if (firstWindow)
        BringBooksIndexesToSchema(*DM->MainDatabase);
    // The pages an unpacked repair left in no table are no damage: the check
    // would offer a repair, which the full disk would fail again.
    if (!failure && firstWindow && !unpackedOnFullDisk) {
        // Books that open may still be damaged where no start-up read goes.
        program.BooksCheck = std::make_unique<TBooksCheck>(DM->MainDatabase->FileName());
    }
    const QString writeFault = firstWindow ? BooksWriteFault() : QString();
    WaitForSplash(*splash);
    splash.reset();
    if (ui::TerminateRequested())
        return false;
    if (!writeFault.isEmpty())
        ShowPromptMessage(writeFault);
    ShowUnshownRepairReport(unshownRepair);
    if (!unshownRepair.isEmpty())
        RemoveRepairRecord(DM->MainDatabase->FileName());
    return LogOn(program, firstWindow);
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
