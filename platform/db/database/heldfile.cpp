#include "platform/db/database/heldfile.h"

#include "platform/db/database/database.h"

#include <QFile>

#include <sqlite3.h>

#include <memory>

namespace kx::db {

bool HeldByAnotherConnection(const QString& file) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK)
        return false;
    // A check of this process reading beside lets go at once; another
    // connection's lock is not waited for. Had, the lock rolls back a
    // journal that nobody is writing any more, as any opening would.
    WaitBrieflyForLocks(raw);
    const int rc = sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace kx::db
