#include "platform/db/database/connection.h"

#include "platform/db/sql/collation.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/moneyfunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kx::db {
namespace {

constexpr qint64 kMiB = 1024 * 1024;

std::atomic<TStatementClock::rep>& LockWaitTicks() {
    static std::atomic<TStatementClock::rep> ticks{0};
    return ticks;
}

struct TGivingWay {
    QMutex Lock;
    QSet<sqlite3*> Connections;
};

TGivingWay& GivingWay() {
    static TGivingWay givingWay;
    return givingWay;
}

constexpr auto kLockWaitStep = std::chrono::milliseconds(5);

int MostWaitSteps() {
    return int(LongestLockWait() / kLockWaitStep);
}

// How a connection waits for another's lock.
struct TLockWait {
    // Steps of a wait kept short; 0: the longest wait.
    int BriefSteps;
    // The program's own writers and probes: a check of this process reading
    // beside lets go for them.
    bool AsksReadersToGiveWay;
};

constexpr TLockWait kProgramWait{0, true};
// Long enough for a check of this process to let go of its lock, short
// enough not to hold up the GUI thread.
constexpr TLockWait kBriefWait{20, true};
constexpr TLockWait kPlainWait{0, false};

int WaitForLock(void* wait, int count) noexcept {
    const TLockWait& how = *static_cast<const TLockWait*>(wait);
    if (how.AsksReadersToGiveWay)
        AskReadersToGiveWay();
    if (count >= (how.BriefSteps > 0 ? how.BriefSteps : MostWaitSteps()))
        return 0;
    std::this_thread::sleep_for(kLockWaitStep);
    return 1;
}

int StopSet(void* stop) noexcept {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

int WaitForLockUnlessStopped(void* stop, int count) noexcept {
    if (StopSet(stop) || count >= MostWaitSteps())
        return 0;
    std::this_thread::sleep_for(kLockWaitStep);
    return 1;
}

// Seldom enough to cost nothing, often enough to stop within moments.
constexpr int kStepsBetweenStopLooks = 10000;

// Reads go straight to the file's pages through a mapping of the whole file
// and room to grow, instead of copying each page into the page cache.
void MapForFile(sqlite3* db, qint64 fileBytes) {
    const qint64 mapped = std::clamp(2 * fileBytes, 64 * kMiB, 2048 * kMiB - 1);
    const QByteArray pragma = QStringLiteral("PRAGMA mmap_size=%1").arg(mapped).toLatin1();
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}

void Exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, QString::fromLatin1(sql));
}

int OpenFlags(TConnectionUse use) {
    switch (use) {
    case TConnectionUse::Reader:
    case TConnectionUse::WholeFileRead:
        return SQLITE_OPEN_READONLY;
    case TConnectionUse::NewFile:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case TConnectionUse::Memory:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY;
    default:
        return SQLITE_OPEN_READWRITE;
    }
}

void SetLockWait(sqlite3* db, TConnectionUse use, const std::atomic<bool>* stop) {
    if (stop) {
        sqlite3_busy_handler(db, WaitForLockUnlessStopped, const_cast<std::atomic<bool>*>(stop));
        sqlite3_progress_handler(db, kStepsBetweenStopLooks, StopSet,
                                 const_cast<std::atomic<bool>*>(stop));
        return;
    }
    const TLockWait* wait = use == TConnectionUse::Program ? &kProgramWait
                            : use == TConnectionUse::Probe ? &kBriefWait
                                                           : &kPlainWait;
    sqlite3_busy_handler(db, WaitForLock, const_cast<TLockWait*>(wait));
}

// Whatever the file's last writer left, every commit of the program's
// leaves the folder's files a consistent copy between transactions.
bool Writes(TConnectionUse use) {
    return use == TConnectionUse::Program || use == TConnectionUse::WholeFileWrite ||
           use == TConnectionUse::NewFile;
}

bool Mapped(TConnectionUse use) {
    return use == TConnectionUse::Program || use == TConnectionUse::Reader ||
           use == TConnectionUse::WholeFileWrite;
}

void MakeReady(sqlite3* db, TConnectionUse use, const QString& path,
               const std::atomic<bool>* stop) {
    RegisterCollations(db);
    RegisterMoneyFunctions(db);
    SetLockWait(db, use, stop);
    // Compares as the program's own statements expect everywhere.
    Exec(db, "PRAGMA case_sensitive_like=ON");
    if (Writes(use)) {
        Exec(db, "PRAGMA journal_mode=DELETE");
        Exec(db, "PRAGMA synchronous=FULL");
    }
    if (use == TConnectionUse::Program) {
        AttachProgressHook(db);
        Exec(db, "PRAGMA foreign_keys=ON");
        SizeForFile(db, QFileInfo(path).size());
    } else if (Mapped(use)) {
        // The reader saves nothing, and the long reads' GROUP BY and ORDER
        // BY sort a quarter faster in runs of SQLite's default cache than in
        // runs of the program's connection's.
        MapForFile(db, QFileInfo(path).size());
    }
}

} // namespace

void TCloseConnection::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

TConnection OpenConnection(TConnectionUse use, const QString& path, const std::atomic<bool>* stop) {
    const QByteArray name =
        use == TConnectionUse::Memory ? QByteArray(":memory:") : QFile::encodeName(path);
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(name.constData(), &raw, OpenFlags(use) | SQLITE_OPEN_NOMUTEX, nullptr);
    TConnection db(raw);
    if (rc != SQLITE_OK)
        throw SqliteError(raw, rc, path);
    MakeReady(raw, use, path, stop);
    return db;
}

// With the file mapped the cache only keeps the pages a save changes.
// SQLite also sizes its sort runs by it, and larger runs sort slower (a
// GROUP BY over a large book took half as long again with a cache of 64 MB).
void SizeForFile(sqlite3* db, qint64 fileBytes) {
    constexpr qint64 kCacheKiB = 8 * 1024;
    MapForFile(db, fileBytes);
    const QByteArray pragma = QStringLiteral("PRAGMA cache_size=-%1").arg(kCacheKiB).toLatin1();
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}

void AskReadersToGiveWay() {
    LockWaitTicks() = TStatementClock::now().time_since_epoch().count();
    TGivingWay& way = GivingWay();
    const QMutexLocker lock(&way.Lock);
    for (sqlite3* reader : std::as_const(way.Connections))
        sqlite3_interrupt(reader);
}

TStatementClock::time_point LastLockWait() {
    return TStatementClock::time_point(TStatementClock::duration(LockWaitTicks().load()));
}

void GiveWayToLockWaits(sqlite3* db) {
    TGivingWay& way = GivingWay();
    const QMutexLocker lock(&way.Lock);
    way.Connections.insert(db);
}

void StopGivingWay(sqlite3* db) {
    TGivingWay& way = GivingWay();
    const QMutexLocker lock(&way.Lock);
    way.Connections.remove(db);
}

// Weak, so that a test's own definition takes its place.
[[gnu::weak]] std::chrono::milliseconds LongestLockWait() {
    return kLongestLockWait;
}

} // namespace kx::db
