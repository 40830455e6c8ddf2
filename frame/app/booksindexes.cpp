#include "frame/app/booksindexes.h"

#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/runaside.h"
#include "frame/dialogs/busy/kxthread.h"
#include "platform/db/database/database.h"
#include "platform/db/database/schemaindexes.h"
#include "platform/db/sql/dberrors.h"
#include "platform/sys/exception.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

namespace kx {
namespace {

// The failure's cause in the program's words: the full disk names its
// folder, another program's lock is no fault of the books, anything else is told in the engine's
// words.
QString FailureText(const Exception& error, const QString& file) {
    const auto* engine = dynamic_cast<const db::EDBEngineError*>(&error);
    if (engine && db::IsDiskFull(*engine))
        return DataDiskFullText(QFileInfo(file).absolutePath());
    if (engine && db::IsBusy(*engine))
        return BooksInUseText(file);
    return engine ? db::CauseText(*engine) : error.Message();
}

// The statements run on a thread of their own, on a connection of their
// own, while the busy window moves: a DROP INDEX or a sort's spill holds
// SQLite for seconds without a step of its own. "停止" is heard at once: it
// interrupts the statement that runs and closes the window then and there,
// since on a loaded machine the worker may take seconds more to see the
// interrupt and roll back. The start still waits for the rollback before
// it goes on to the books, handling its events meanwhile: a key typed then
// reaches no window of the start, and none is kept for its next window.
void ApplyWhileBusy(const QString& file, const db::TIndexChanges& changes,
                    const std::function<void()>& beforeEachStatement) {
    TKXThread busy;
    busy.SetCaption(QStringLiteral("正在更新数据库索引......"));
    busy.Start();
    const auto stopBusy = qScopeGuard([&busy] { busy.Stop(); });
    db::TIndexChangesStop stop;
    if (TThreadForm* window = busy.Window())
        QObject::connect(window, &TThreadForm::StopAsked, window, [&stop] { stop.Ask(); });
    RunAside([&] { db::ApplyIndexChanges(file, changes, stop, beforeEachStatement); },
             [&busy, &stop] {
                 QCoreApplication::processEvents();
                 // Here, not in the click's handler, which the window runs.
                 if (stop.Asked() && busy.Window())
                     busy.Stop();
             });
}

} // namespace

void BringBooksIndexesToSchema(db::TDatabase& database,
                               const std::function<void()>& beforeEachStatement) {
    const db::TIndexChanges changes = db::TSchemaIndexes(kBuiltInSchema).ChangesFor(database);
    if (changes.Empty())
        return;
    const QString file = database.FileName();
    if (!DataFolderWriteFault(QFileInfo(file).absolutePath()).isEmpty())
        return;
    try {
        ApplyWhileBusy(file, changes, beforeEachStatement);
    } catch (const EAbort&) {
        return;
    } catch (const Exception& error) {
        ShowPromptMessage(QStringLiteral("数据库索引更新失败：") + FailureText(error, file) +
                          QStringLiteral("\r\n数据库文件保持原样，下次启动时重新更新。"));
    }
}

} // namespace kx
