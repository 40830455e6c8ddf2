#pragma once
// The rebuild of the whole books from their readable rows under the busy
// window, as the start offers it for damaged books and as the data repair
// falls back on when repairing table by table does not make the file pass
// its check.

#include "frame/app/booksalvage.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kx {

// SalvageBooks of the database file from the built-in schema while the busy
// window shows; its "停止" raises EAbort, leaving the file as it was.
TBooksSalvage
SalvageBooksWhileBusy(const QString& databaseFile, const TLossNames& known = {},
                      const std::function<void(const TBooksSalvage&)>& beforeSwap = {},
                      const QList<db::TSalvagedTable>& lostBefore = {});

// 数据修复's report of a whole-file rebuild after its table-by-table pass:
// where each file is, the report's lines, and what to do when no user could
// be read.
QStringList SalvageReport(const TBooksSalvage& books);

// 数据修复's rebuild of the whole file (TRepairSteps::RebuildFile): the
// books salvaged while the busy window shows, and their SalvageReport.
QStringList RebuildBooksForRepair(const QString& databaseFile, const TLossNames& known,
                                  const QList<db::TSalvagedTable>& lostBefore,
                                  const TBeforeSwap& beforeSwap);

} // namespace kx
