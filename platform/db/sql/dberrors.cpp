/*
 * Builds the engine errors the data layer throws and keeps a process-wide record of database files
 * found damaged. SqliteError is the main path: a stored progress-hook exception or a cent-function
 * refusal is raised in its place first, damage codes record the connection's main file, and the
 * extended code is then mapped to an application code with the context added to SQLite's message.
 * NoteDamageFound fills one mutex-guarded set of real paths, which DamageFound reads and
 * ForgetDamageFound clears.
 */
#include "platform/db/sql/dberrors.h"

#include "platform/db/sql/moneyfunctions.h"
#include "platform/db/sql/progresshook.h"
#include "platform/sys/money.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <sqlite3.h>

namespace kx::db {
namespace {

// Constraint kinds are told apart only by the full extended code. Everything else falls back to
// the primary code in the low byte, so any extended form of SQLITE_CORRUPT still maps to
// kErrCannotOpen. 0 means unmapped.
quint16 MappedCode(int extendedCode) {
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return kErrKeyViolation;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return kErrRecordReferenced;
    default:
        break;
    }
    switch (extendedCode & 0xff) {
    case SQLITE_TOOBIG:
        return kErrValueTooLarge;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return kErrCannotOpen;
    default:
        return 0;
    }
}

// A blank or all-whitespace context leaves the message as SQLite gave it.
QString JoinMessage(const QString& message, const QString& context) {
    const QString trimmed = context.trimmed();
    if (trimmed.isEmpty())
        return message;
    return message + QLatin1Char('\n') + trimmed;
}

bool IsDamageCode(int resultCode) {
    return (resultCode & 0xff) == SQLITE_CORRUPT || (resultCode & 0xff) == SQLITE_NOTADB;
}

// Files are told apart by their real paths: a folder may be named through a
// link or a relative path.
QString RealPath(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QFileInfo(path).absoluteFilePath() : real;
}

struct TDamageFound {
    QMutex Lock;
    QSet<QString> Files;
};

// A function-local static, so it is built on first use whichever thread asks first.
TDamageFound& DamagedFiles() {
    static TDamageFound found;
    return found;
}

void NoteDamageFound(sqlite3* db) {
    // Nothing is recorded without a connection, as from BusyError, or for a database whose main
    // file has no name.
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!file || !*file)
        return;
    TDamageFound& found = DamagedFiles();
    const QMutexLocker lock(&found.Lock);
    found.Files.insert(RealPath(QString::fromUtf8(file)));
}

} // namespace

EDBEngineError::EDBEngineError(QList<TDBError> errors)
    : EDatabaseError(errors.isEmpty() ? QString() : errors.first().Message),
      errors_(std::move(errors)) {}

EDBEngineError EngineError(quint16 code, const QString& message, int nativeError) {
    // The category and subcode are split from the code: 9729 gives category 38 and subcode 1.
    return EDBEngineError({TDBError{code, code >> 8, code & 0xff, nativeError, message}});
}

EDBEngineError SqliteError(sqlite3* db, int resultCode, const QString& context) {
    // Without a connection, the code passed in stands for the extended code.
    const int extended = db ? sqlite3_extended_errcode(db) : resultCode;
    // This must come before the message is built, since the hook's own exception replaces this
    // error. With no failure stored, the call returns and the interrupt is reported as usual.
    if ((resultCode & 0xff) == SQLITE_INTERRUPT)
        RethrowProgressHookFailure();
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode));
    // The cent functions signal a refusal only through their message text, so it is recognised by
    // comparing the message.
    if (message == QString::fromUtf8(kMoneyOutOfRange))
        sys::RaiseMoneyOutOfRange();
    if (IsDamageCode(extended))
        NoteDamageFound(db);
    const quint16 mapped = MappedCode(extended);
    const quint16 code = mapped != 0 ? mapped : kErrGeneralSql;
    // A unique violation gives 9729 with native code 0, while an unmapped error gives 13059 with
    // its extended code as native code. ResultCode keeps the extended code either way.
    return EDBEngineError({TDBError{code, code >> 8, code & 0xff, mapped != 0 ? 0 : extended,
                                    JoinMessage(message, context), extended}});
}

void DatabaseError(const QString& message) {
    throw EDatabaseError(message);
}

bool IsDiskFull(const EDBEngineError& error) {
    return error.ErrorCount() > 0 && (error.Errors().first().ResultCode & 0xff) == SQLITE_FULL;
}

bool IsBusy(const EDBEngineError& error) {
    if (error.ErrorCount() == 0)
        return false;
    const int code = error.Errors().first().ResultCode & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

EDBEngineError BusyError(const QString& context) {
    return SqliteError(nullptr, SQLITE_BUSY, context);
}

QString CauseText(const EDBEngineError& error) {
    if (error.ErrorCount() == 0)
        return error.Message();
    const TDBError& first = error.Errors().first();
    // A ResultCode of 0 marks an error the layer raised itself, which has no SQLite wording.
    return first.ResultCode != 0 ? QString::fromUtf8(sqlite3_errstr(first.ResultCode))
                                 : first.Message;
}

bool DamageFound(const QString& path) {
    TDamageFound& found = DamagedFiles();
    const QMutexLocker lock(&found.Lock);
    // The empty check skips RealPath's file-system lookup in the usual case where no damage was
    // seen.
    return !found.Files.isEmpty() && found.Files.contains(RealPath(path));
}

void ForgetDamageFound(const QString& path) {
    TDamageFound& found = DamagedFiles();
    const QMutexLocker lock(&found.Lock);
    found.Files.remove(RealPath(path));
}

} // namespace kx::db
