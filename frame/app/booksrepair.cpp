/*
 * Runs the rebuild of the whole books under the busy window and turns its outcome into the report
 * the data repair shows. SalvageBooksWhileBusy starts the window and hands SalvageBooks a
 * BusySteps object as its step, which handles events between pages and raises EAbort once "停止" is
 * pressed. A scope guard closes the window however the rebuild ends. RebuildBooksForRepair wraps
 * the caller's beforeSwap so that it gets the kept file's name and a finished report just before
 * the fresh file takes the damaged one's place.
 */
#include "frame/app/booksrepair.h"

#include "core/datamodule.h"
#include "frame/dialogs/busy/kxthread.h"
#include "platform/db/sql/progresshook.h"
#include "platform/sys/exception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

namespace kx {
namespace {

// Between pages of the rebuild the busy window moves and answers "停止".
class BusySteps {
public:
    explicit BusySteps(TKXThread& busy) : busy_(busy) { clock_.start(); }
    // The progress hook runs on every call, but events are handled and the stop button looked at
    // no more than once per 50 ms: with calls at 10, 30 and 60 ms after the clock last started,
    // only the one at 60 reaches processEvents, and the clock restarts from there.
    void operator()() {
        db::CallProgressHook();
        if (clock_.elapsed() < kBetweenEventsMs)
            return;
        QCoreApplication::processEvents();
        clock_.restart();
        // The stop button is read only after processEvents, so a click still waiting in the queue
        // is seen on this same call.
        if (busy_.Window() && busy_.Window()->StopPressed())
            throw EAbort();
    }

private:
    static constexpr qint64 kBetweenEventsMs = 50;
    TKXThread& busy_;
    QElapsedTimer clock_;
};

} // namespace

TBooksSalvage SalvageBooksWhileBusy(const QString& databaseFile, const TLossNames& known,
                                    const std::function<void(const TBooksSalvage&)>& beforeSwap,
                                    const QList<db::TSalvagedTable>& lostBefore) {
    TKXThread busy;
    busy.SetCaption(QStringLiteral("正在修复数据库......"));
    busy.Start();
    // Runs on a normal return and also when SalvageBooks raises, EAbort from BusySteps included,
    // so the window never outlives the call.
    const auto stop = qScopeGuard([&] { busy.Stop(); });
    return SalvageBooks(databaseFile, kBuiltInSchema, QDateTime::currentDateTime(), BusySteps(busy),
                        known, beforeSwap, lostBefore);
}

QStringList SalvageReport(const TBooksSalvage& books) {
    // The file set aside is what the table-by-table pass left; the file as
    // it was found damaged is in the copy 数据修复 made before it began.
    QStringList lines{
        QStringLiteral(
            "数据库文件已重建：逐表修复后文件检查仍未通过，已把能读出的记录放进新建的数据库文件。"),
        QStringLiteral("逐表修复后的文件保存为：") + books.KeptFile,
        QStringLiteral("修复前的数据库文件在修复前所做的备份中。")};
    lines << books.Lines;
    // UsersKept is false unless some row of the users' table was read, so an empty users' table
    // also gets this line.
    if (!books.UsersKept)
        lines << QStringLiteral("数据库中的用户资料没有能读出，请重新注册单位和系统用户");
    return lines;
}

QStringList RebuildBooksForRepair(const QString& databaseFile, const TLossNames& known,
                                  const QList<db::TSalvagedTable>& lostBefore,
                                  const TBeforeSwap& beforeSwap) {
    return SalvageReport(SalvageBooksWhileBusy(
        databaseFile, known,
        [&](const TBooksSalvage& books) { beforeSwap(books.KeptFile, SalvageReport(books)); },
        lostBefore));
}

} // namespace kx
