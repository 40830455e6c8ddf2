#include "frame/app/booksindexes.h"

#include "core/filefunctions.h"
#include "core/messages.h"
#include "frame/admin/repair/datarepair.h"
#include "frame/dialogs/busy/kxthread.h"
#include "platform/db/database/database.h"
#include "platform/db/database/schemaindexes.h"
#include "platform/db/sql/dberrors.h"
#include "platform/sys/exception.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kx {
namespace {

// The failure's cause in the program's words: the full disk names its
// folder, anything else is told in the engine's words.
QString FailureText(const Exception& error, const QString& file) {
    const auto* engine = dynamic_cast<const db::EDBEngineError*>(&error);
    if (engine && db::IsDiskFull(*engine))
        return DataDiskFullText(QFileInfo(file).absolutePath());
    return engine ? db::CauseText(*engine) : error.Message();
}

// Each index is one statement: the busy window's picture moves while it
// runs, and a "停止" pressed meanwhile is seen before the next.
void ApplyWhileBusy(db::TDatabase& database, const db::TIndexChanges& changes) {
    TKXThread busy;
    busy.SetCaption(QStringLiteral("正在更新数据库索引......"));
    busy.Start();
    busy.WaitUntilOnScreen();
    try {
        db::ApplyIndexChanges(database, changes, [&busy] {
            QCoreApplication::processEvents();
            if (busy.Window() && busy.Window()->StopPressed())
                throw EAbort();
        });
    } catch (...) {
        busy.Stop();
        throw;
    }
    busy.Stop();
}

} // namespace

void BringBooksIndexesToSchema(db::TDatabase& database) {
    const db::TIndexChanges changes = db::TSchemaIndexes(kBuiltInSchema).ChangesFor(database);
    if (changes.Empty())
        return;
    const QString file = database.FileName();
    if (!DataFolderWriteFault(QFileInfo(file).absolutePath()).isEmpty())
        return;
    try {
        ApplyWhileBusy(database, changes);
    } catch (const EAbort&) {
        return;
    } catch (const Exception& error) {
        ShowPromptMessage(QStringLiteral("数据库索引更新失败：") + FailureText(error, file) +
                          QStringLiteral("\r\n数据库文件保持原样，下次启动时重新更新。"));
    }
}

} // namespace kx
