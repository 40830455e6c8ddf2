#include "frame/dialogs/busy/longreadwait.h"

#include "frame/dialogs/busy/kxthread.h"
#include "platform/db/database/longread.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <optional>

namespace kx {
namespace {

// Often enough that "停止" seems to answer at once.
constexpr int kStopCheckMs = 50;

// A busy window that some work opened before its list took long: the wait
// shows no second one.
TThreadForm* OpenBusyWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* busy = qobject_cast<TThreadForm*>(window); busy && busy->isVisible())
            return busy;
    }
    return nullptr;
}

void WaitWithBusyWindow(db::TLongRead& read) {
    QEventLoop loop;
    QObject::connect(&read, &db::TLongRead::Done, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    std::optional<TKXThread> busy;
    if (!OpenBusyWindow()) {
        busy.emplace();
        busy->SetCaption(QStringLiteral("正在读取数据，请稍候....."));
        busy->SetKind(TOptionKind::crFind);
        busy->Start();
    }
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, ui::Guard([&read] {
        if (const TThreadForm* window = OpenBusyWindow(); window && window->StopPressed())
            read.Cancel();
    }));
    stopCheck.start(kStopCheckMs);
    if (!read.Finished())
        loop.exec();
    if (busy)
        busy->Stop();
}

} // namespace

void InstallLongReadWait() {
    db::SetLongReadWait(&WaitWithBusyWindow);
}

} // namespace kx
