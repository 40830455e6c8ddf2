/*
 * Gives the process one shared session, checks aliases against the system alias store and keeps a
 * list of databases found by name regardless of case. AddDatabase and RemoveDatabase keep that
 * list and are open to TDatabase as a friend. OpenDatabase returns a listed database, or makes one
 * for a known alias that the session owns.
 */
#include "platform/db/database/session.h"

#include "platform/db/database/database.h"
#include "platform/db/sql/dberrors.h"
#include "platform/sys/configstore.h"

#include <sqlite3.h>

namespace kx::db {

TSession& TSession::Default() {
    // Made on first call and shared by every caller until the program exits.
    static TSession session;
    return session;
}

TSession::~TSession() {
    temporary_.clear();
}

bool TSession::IsAlias(const QString& alias) const {
    return sys::AliasExists(alias);
}

QString TSession::AliasPath(const QString& alias) const {
    if (!sys::AliasExists(alias))
        throw EngineError(kErrCannotOpen, QStringLiteral("Unknown alias: %1").arg(alias));
    return sys::AliasPath(alias);
}

TDatabase* TSession::FindDatabase(const QString& databaseName) const {
    for (TDatabase* database : databases_) {
        // Case is ignored, so "Books" finds a database named "BOOKS"; the first match wins.
        if (database->DatabaseName().compare(databaseName, Qt::CaseInsensitive) == 0)
            return database;
    }
    return nullptr;
}

void TSession::ReleaseCachedPages() {
    for (TDatabase* database : std::as_const(databases_)) {
        // Only a connected database has a handle whose cache can be released.
        if (database->Connected())
            sqlite3_db_release_memory(database->Handle());
    }
}

TDatabase* TSession::OpenDatabase(const QString& databaseName) {
    // A listed database is returned before any alias check, so its name need not be an alias.
    if (TDatabase* database = FindDatabase(databaseName))
        return database;
    if (databaseName.isEmpty() || !IsAlias(databaseName))
        throw EngineError(kErrCannotOpen, QStringLiteral("Unknown database: %1").arg(databaseName));
    auto database = std::make_unique<TDatabase>();
    database->SetAliasName(databaseName);
    database->SetDatabaseName(databaseName);
    // The session owns the new database, so the returned pointer stays valid until the session is
    // destroyed.
    temporary_.push_back(std::move(database));
    return temporary_.back().get();
}

void TSession::AddDatabase(TDatabase* database) {
    // Adding a database twice still lists it once.
    if (!databases_.contains(database))
        databases_.append(database);
}

void TSession::RemoveDatabase(TDatabase* database) {
    databases_.removeOne(database);
}

} // namespace kx::db
