#include "platform/db/sql/savepoint.h"

#include "platform/db/sql/dberrors.h"

#include <sqlite3.h>

namespace kx::db {

TSavepoint::TSavepoint(sqlite3* db, const char* name)
    : db_(db), name_(name), outermost_(sqlite3_get_autocommit(db) != 0) {
    Run("SAVEPOINT ");
}

TSavepoint::~TSavepoint() {
    if (released_)
        return;
    // The transaction the savepoint began is rolled back whole: undone to
    // the savepoint and released, it would be committed, which raises the
    // file's change counter with nothing changed (or fails on a damaged file).
    if (outermost_) {
        if (sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    sqlite3_exec(db_, ("ROLLBACK TO " + name_).constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db_, ("RELEASE " + name_).constData(), nullptr, nullptr, nullptr);
}

void TSavepoint::Release() {
    Run("RELEASE ");
    released_ = true;
}

void TSavepoint::Run(const QByteArray& verb) {
    const QByteArray sql = verb + name_;
    const int rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db_, rc, QString::fromLatin1(sql));
}

} // namespace kx::db
