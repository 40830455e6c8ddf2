// Each use of a connection gets what it needs, and only that: the program's
// comparisons and cent functions everywhere, writes only where it writes, the
// rollback journal wherever it writes, the memory map where reads repeat,
// the wait for another connection's lock that the use allows, and the keys
// and busy window's hook on the program's own connection.

#include "platform/db/database/connection.h"

#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/progresshook.h"
#include "tests/platform/db/dbfixture.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace kx::db::test {
namespace {

using namespace std::chrono_literals;
using TUse = TConnectionUse;

// The first column of the first row, as text; the error code when the
// statement fails.
QString First(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    const QString value = rc == SQLITE_ROW ? QString::fromUtf8(sqlite3_column_text(statement, 0))
                                           : QStringLiteral("error %1").arg(rc & 0xff);
    sqlite3_finalize(statement);
    return value;
}

struct TUseCase {
    const char* Name;
    TUse Use;
    bool Writes;
    bool Mapped;
    // Waits for a lock held longer than the brief wait of a probe.
    bool WaitsForALock;
    // The program's own: keys, the busy window's hook, readers asked to
    // give way while it waits.
    bool Program;
};

const TUseCase kUses[] = {
    {"the program's", TUse::Program, true, true, true, true},
    {"a reader", TUse::Reader, false, true, true, false},
    {"a whole-file read", TUse::WholeFileRead, false, false, true, false},
    {"a whole-file write", TUse::WholeFileWrite, true, true, true, false},
    {"a probe", TUse::Probe, true, false, false, false},
};

class ConnectionTest : public DbTest {
protected:
    ConnectionTest() {
        // The program's connection is not the other program of these cases.
        database_->Close();
    }
    ~ConnectionTest() override { SetProgressHook({}); }

    QString File() const { return database_->FileName(); }
};

TEST_F(ConnectionTest, EveryUseComparesAndCountsCentsAsTheProgramDoes) {
    const QString made = QDir(folder_.Path()).filePath(QStringLiteral("made.sqlite"));
    std::vector<std::pair<const char*, TConnection>> connections;
    for (const TUseCase& use : kUses)
        connections.emplace_back(use.Name, OpenConnection(use.Use, File()));
    connections.emplace_back("a new file", OpenConnection(TUse::NewFile, made));
    connections.emplace_back("one in memory", OpenConnection(TUse::Memory, {}));
    for (const auto& [name, db] : connections) {
        SCOPED_TRACE(name);
        // GBK puts 啊 before 吧, which Unicode orders the other way.
        EXPECT_EQ(First(db.get(), "SELECT '啊' < '吧' COLLATE CP936"), "1");
        EXPECT_EQ(First(db.get(), "SELECT KX_CENTS(12.34)"), "1234");
        EXPECT_EQ(First(db.get(), "SELECT KX_CENTS_SUM(X) FROM (SELECT 0.1 AS X UNION ALL "
                                  "SELECT 0.2)"),
                  "30");
        EXPECT_EQ(First(db.get(), "SELECT 'a' LIKE 'A'"), "0");
    }
    EXPECT_TRUE(QFile::exists(made));
}

TEST_F(ConnectionTest, EachUseWritesAndMapsTheFileAsItNeeds) {
    for (const TUseCase& use : kUses) {
        SCOPED_TRACE(use.Name);
        const TConnection db = OpenConnection(use.Use, File());
        EXPECT_EQ(sqlite3_exec(db.get(), "CREATE TABLE T(A); DROP TABLE T", nullptr, nullptr,
                               nullptr) == SQLITE_OK,
                  use.Writes);
        EXPECT_EQ(First(db.get(), "PRAGMA mmap_size") != "0", use.Mapped);
        EXPECT_EQ(First(db.get(), "PRAGMA foreign_keys"), use.Program ? "1" : "0");
    }
}

// A file another program left with a write-ahead log goes back to the
// rollback journal for every use that writes through it, so that between
// transactions the folder's files are a whole copy.
TEST_F(ConnectionTest, WhateverWritesKeepsTheRollbackJournalAndFullSyncs) {
    const QString made = QDir(folder_.Path()).filePath(QStringLiteral("made.sqlite"));
    const struct {
        const char* Name;
        TUse Use;
        QString Path;
    } writers[] = {{"the program's", TUse::Program, File()},
                   {"a whole-file write", TUse::WholeFileWrite, File()},
                   {"a new file", TUse::NewFile, made}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.Name);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(writer.Path).constData(), &other), SQLITE_OK);
        EXPECT_EQ(First(other, "PRAGMA journal_mode=WAL"), "wal");
        sqlite3_close(other);
        const TConnection db = OpenConnection(writer.Use, writer.Path);
        EXPECT_EQ(First(db.get(), "PRAGMA journal_mode"), "delete");
        EXPECT_EQ(First(db.get(), "PRAGMA synchronous"), "2");
    }
}

// Another program holds the file's exclusive lock for a while; the use's
// next read waits it out, or gives up as its use says.
TEST_F(ConnectionTest, EachUseWaitsForAnotherProgramsLockAsItsUseAllows) {
    constexpr auto kHeld = 600ms;
    for (const TUseCase& use : kUses) {
        SCOPED_TRACE(use.Name);
        const TConnection db = OpenConnection(use.Use, File());
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(File()).constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread holder([other, kHeld] {
            std::this_thread::sleep_for(kHeld);
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        const auto before = TStatementClock::now();
        const QString read = First(db.get(), "SELECT count(*) FROM sqlite_master");
        const bool gaveWayAsked = LastLockWait() >= before;
        const auto waited = TStatementClock::now() - before;
        holder.join();
        sqlite3_close(other);
        EXPECT_EQ(read != QStringLiteral("error %1").arg(SQLITE_BUSY), use.WaitsForALock)
            << read.toStdString();
        if (!use.WaitsForALock)
            EXPECT_LT(waited, kHeld);
        EXPECT_EQ(gaveWayAsked, use.Program || use.Use == TUse::Probe);
    }
}

TEST_F(ConnectionTest, AStopEndsTheStatementAndTheWaitForALock) {
    std::atomic<bool> stop = false;
    const TConnection db = OpenConnection(TUse::WholeFileRead, File(), &stop);
    // Far longer than the stop takes to come, but ending when it is missed.
    const char* const kLong = "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                              "WHERE I < 100000000) SELECT count(*) FROM N";
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(50ms);
        stop = true;
    });
    EXPECT_EQ(First(db.get(), kLong), QStringLiteral("error %1").arg(SQLITE_INTERRUPT));
    stopper.join();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(File()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto before = TStatementClock::now();
    EXPECT_EQ(First(db.get(), "SELECT count(*) FROM sqlite_master"),
              QStringLiteral("error %1").arg(SQLITE_BUSY));
    EXPECT_LT(TStatementClock::now() - before, 1s);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// The busy window's picture moves with the program's statements only: a
// reader runs on another thread, where painting is not allowed.
TEST_F(ConnectionTest, OnlyTheProgramsConnectionCallsTheProgressHook) {
    int calls = 0;
    SetProgressHook([&calls] { ++calls; });
    for (const TUseCase& use : kUses) {
        SCOPED_TRACE(use.Name);
        calls = 0;
        const TConnection db = OpenConnection(use.Use, File());
        First(db.get(), "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I "
                        "< 200000) SELECT count(*) FROM N");
        EXPECT_EQ(calls > 0, use.Program);
    }
}

TEST_F(ConnectionTest, AFileThatCannotBeOpenedRaisesTheCause) {
    const QString missing = QDir(folder_.Path()).filePath(QStringLiteral("none/none.sqlite"));
    for (const TUseCase& use : kUses) {
        SCOPED_TRACE(use.Name);
        try {
            OpenConnection(use.Use, missing);
            ADD_FAILURE() << "opened";
        } catch (const EDBEngineError& error) {
            EXPECT_EQ(CauseText(error), "unable to open database file");
        }
        EXPECT_FALSE(QFile::exists(missing));
    }
}

} // namespace
} // namespace kx::db::test
