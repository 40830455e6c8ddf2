/*
 * Reopens a query with newly bound SQL while the busy window and wait cursor are up, then tells
 * the user either that nothing matched or how many rows it found. A scope object takes the window
 * and cursor back on every way out, an exception from the database included.
 */
#include "frame/dialogs/busy/runquerywithbusywindow.h"

#include "core/messages.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/busy/kxthread.h"
#include "platform/ui/screencursor.h"

namespace kx {
namespace {

// The busy window and the wait cursor, taken back on every way out.
class TBusyScope {
public:
    TBusyScope() {
        ui::SetScreenCursor(Qt::WaitCursor);
        busy_.SetCaption(QStringLiteral("正在读取数据，请稍候....."));
        busy_.SetKind(TOptionKind::crFind);
        busy_.Start();
    }
    ~TBusyScope() {
        busy_.Stop();
        ui::SetScreenCursor(Qt::ArrowCursor);
    }
    void Stop() { busy_.Stop(); }

private:
    TKXThread busy_;
};

} // namespace

void RunQueryWithBusyWindow(TKXQuery& query, const TBoundSql& sql) {
    TBusyScope busy;
    query.CloseQuery();
    SetBoundSql(query, sql);
    query.OpenQuery();
    // The busy window keeps the user out of other windows, so it is closed before either message
    // is shown; the scope's own Stop still runs at the end.
    busy.Stop();
    if (query.IsEmpty()) {
        ShowPromptMessageTo(nullptr, QStringLiteral("没有找到符合条件的纪录"));
        return;
    }
    query.Next();
    query.Prior();
    ShowPromptMessageTo(nullptr, QStringLiteral("共找到 ") + QString::number(query.RecordCount()) +
                                     QStringLiteral(" 个符合条件的纪录"));
}

} // namespace kx
