/*
 * Checks the progress hook and statement deadline. A set hook is called repeatedly while a long
 * statement runs. An exception it throws ends the statement and reaches the caller unchanged. Only
 * the thread that set it sees it called. A passed deadline interrupts the statement before any
 * call and is reported once by TakeDeadlinePassed.
 */
#include "platform/db/sql/progresshook.h"

#include "tests/platform/db/dbfixture.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace kx::db::test {
namespace {

// Enough engine steps for the hook to be called many times.
const QString kLongCount =
    QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                   "WHERE I < 200000) SELECT COUNT(*) FROM N");

class ProgressHookTest : public DbTest {
protected:
    // Clears the hook and deadline so a lambda holding a finished test's locals is never called by
    // a later test.
    ~ProgressHookTest() override {
        SetProgressHook({});
        SetStatementDeadline({});
    }
};

TEST_F(ProgressHookTest, LongStatementCallsTheHookUntilItIsReplaced) {
    int calls = 0;
    // SetProgressHook returns the hook it replaces, empty here since the fixture leaves none set.
    EXPECT_FALSE(SetProgressHook([&] { ++calls; }));
    EXPECT_EQ(Column(kLongCount), QStringList{"200000"});
    const int callsDuringCount = calls;
    EXPECT_GT(callsDuringCount, 10);

    const ProgressHook previous = SetProgressHook({});
    ASSERT_TRUE(previous);
    EXPECT_EQ(Column(kLongCount), QStringList{"200000"});
    // The emptied hook is no longer called, so the count stays where the first run left it.
    EXPECT_EQ(calls, callsDuringCount);
}

TEST_F(ProgressHookTest, FailingHookStopsTheStatementWithItsOwnException) {
    SetProgressHook([] { throw std::runtime_error("picture failed"); });
    try {
        Column(kLongCount);
        FAIL() << "the statement ran to its end";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "picture failed");
    }
    SetProgressHook({});
    // After the hook is cleared, the same connection still answers ordinary queries.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM SYS_COMPOSE_TABLE"), QStringList{"3"});
}

// The hook paints a window: a statement run on another thread, as a check
// or a packing run beside the GUI thread, must never call it.
TEST_F(ProgressHookTest, OnlyTheThreadThatSetTheHookCallsIt) {
    int calls = 0;
    SetProgressHook([&] { ++calls; });
    const auto countOnItsOwnConnection = [] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // A separate connection with the hook attached; CallProgressHook is also invoked directly,
        // and from the other thread that reaches the hook no more than the statement does.
        AttachProgressHook(db);
        EXPECT_EQ(sqlite3_exec(db, kLongCount.toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        CallProgressHook();
        sqlite3_close(db);
    };
    std::thread(countOnItsOwnConnection).join();
    EXPECT_EQ(calls, 0);
    countOnItsOwnConnection();
    EXPECT_GT(calls, 10);
}

TEST_F(ProgressHookTest, AStatementRunningPastItsDeadlineStopsAsInterrupted) {
    int calls = 0;
    SetProgressHook([&] { ++calls; });
    // A deadline of now has passed by the first check, so the statement stops as an engine error
    // before the hook is reached.
    SetStatementDeadline(TStatementClock::now());
    EXPECT_THROW(Column(kLongCount), EDBEngineError);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(TakeDeadlinePassed());
    // Taking the flag clears it, so the second call reports false.
    EXPECT_FALSE(TakeDeadlinePassed());

    // Far off, or none: the statement ends and the hook runs.
    for (const TStatementClock::time_point deadline :
         {TStatementClock::now() + std::chrono::hours(1), TStatementClock::time_point()}) {
        SetStatementDeadline(deadline);
        calls = 0;
        EXPECT_EQ(Column(kLongCount), QStringList{"200000"});
        EXPECT_GT(calls, 10);
        EXPECT_FALSE(TakeDeadlinePassed());
    }
}

} // namespace
} // namespace kx::db::test
