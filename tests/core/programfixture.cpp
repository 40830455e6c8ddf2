/*
 * Test helpers for the program's tests. MessageRecorder swaps the message sink for one that
 * records each request. ExecOnFile writes rows straight into a data folder's database through the
 * raw SQLite API, opening and closing its own connection on each call. ResetProgramState puts the
 * program-wide globals back to a fresh run's values, and OpenDataFolder opens a data folder with
 * the data module connected.
 */
#include "tests/core/programfixture.h"

#include "core/appstate.h"
#include "core/booksholding.h"
#include "core/exceptionhandler.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/session.h"
#include "platform/db/sql/collation.h"
#include "platform/ui/application.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace kx::test {

MessageRecorder::MessageRecorder() {
    // The lambda reads answer at each request, so a test may change it between calls; the sink it
    // replaces is kept in old_.
    old_ = ui::SetMessageSink([this](const ui::MessageRequest& request) {
        requests_.append(request);
        return answer;
    });
}

MessageRecorder::~MessageRecorder() {
    // Puts back the sink in place at construction, so nested recorders must end in reverse order
    // of creation.
    ui::SetMessageSink(old_);
}

QStringList MessageRecorder::Texts() const {
    QStringList texts;
    for (const ui::MessageRequest& request : requests_)
        texts.append(request.text);
    return texts;
}

void ExecOnFile(const QString& databaseFile, const QString& sql) {
    sqlite3* db = nullptr;
    // SQLite may hand back a handle even when opening fails, so that handle is closed before the
    // throw.
    if (sqlite3_open(QFile::encodeName(databaseFile).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the test database");
    }
    // Registers the program's collations on this raw connection, because SQLite refuses statements
    // on a table or index that names a collation it does not know.
    db::RegisterCollations(db);
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // any throw.
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (result != SQLITE_OK)
        throw std::runtime_error("test SQL failed: " + error);
}

void InsertUser(const TempDataFolder& folder, const QString& id, const QString& name,
                const QString& password, bool systemUser, bool active) {
    ExecOnFile(folder.DatabaseFile(),
               QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, "
                              "SYS_USER, STOP_RIGHT) VALUES (%1, %2, %3, '%4', '%5')")
                   .arg(QuotedStr(id), QuotedStr(name), QuotedStr(password),
                        systemUser ? "是" : "否", active ? "有效" : "停用"));
}

void GrantBrowse(const TempDataFolder& folder, const QString& userId, int composeId, int programId,
                 const QString& browse) {
    // The two ids go in as bare numbers; only the user id and the browse flag are quoted.
    ExecOnFile(folder.DatabaseFile(),
               QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, "
                              "BROWSE_RIGHT) VALUES (%1, %2, %3, %4)")
                   .arg(QuotedStr(userId), QString::number(composeId), QString::number(programId),
                        QuotedStr(browse)));
}

void ResetProgramState() {
    ui::ClearTerminateRequest();
    ui::SetExceptionHandler(HandleApplicationException);
    AppAliasMissing = false;
    AppUserId = QStringLiteral("G001");
    AppUserName.clear();
    AppSystemUser = false;
    AppImeName.clear();
    AppCompanyName = QStringLiteral("岚衡软件有限公司");
    AppFieldCaptions.clear();
    // What the main window's start sets.
    AppFinancialFormat = false;
    AppMainClientHeight = 0;
    AppMainClientWidth = 0;
    AppHelpFile = QStringLiteral("岚衡出纳记账管理系统帮助.html");
    AppDataFolder.clear();
    AppProgramFolder.clear();
    AppTempFolder.clear();
    db::TSession::Default().SetActive(true);
}

// Folder is declared before DataModule, so it is already built when Folder.Path() is called here.
OpenDataFolder::OpenDataFolder() : DataModule(std::make_unique<TDM>()) {
    // As the program's start holds them: the whole-file work needs it.
    HoldBooks(Folder.Path());
    DM = DataModule.get();
    db::TSession::Default().SetActive(true);
    DataModule->MainDatabase->SetConnected(true);
}

// Members are destroyed in reverse declaration order, so DataModule goes before Folder.
OpenDataFolder::~OpenDataFolder() = default;

} // namespace kx::test
