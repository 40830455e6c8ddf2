#include "platform/db/database/heldfile.h"

#include "platform/db/database/connection.h"
#include "platform/db/sql/dberrors.h"

#include <sqlite3.h>

namespace kx::db {

bool HeldByAnotherConnection(const QString& file) {
    TConnection db;
    try {
        // A check of this process reading beside lets go at once; another
        // connection's lock is not waited for.
        db = OpenConnection(TConnectionUse::Probe, file);
    } catch (const EDBEngineError&) {
        // Held by nobody, as the caller is told.
        return false;
    }
    sqlite3* raw = db.get();
    // Had, the lock rolls back a journal that nobody is writing any more,
    // as any opening would.
    const int rc = sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace kx::db
