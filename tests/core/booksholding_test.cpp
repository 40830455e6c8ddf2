#include "core/booksholding.h"

#include "core/filefunctions.h"
#include "platform/db/database/database.h"
#include "tests/support/otherprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx {
namespace {

class BooksHoldingTest : public testing::Test {
protected:
    BooksHoldingTest() {
        ExecOnBooks("CREATE TABLE T (X); WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                    "FROM N WHERE I < 3000) INSERT INTO T SELECT randomblob(200) FROM N");
    }
    QString Books() const { return folder_.filePath("RUReravezDataBase.sqlite"); }
    // A connection of its own, as a second program has.
    sqlite3* Open() {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(Books()).constData(), &db);
        sqlite3_busy_timeout(db, 5000);
        return db;
    }
    static bool Exec(sqlite3* db, const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void ExecOnBooks(const char* sql) {
        sqlite3* db = Open();
        EXPECT_TRUE(Exec(db, sql)) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    int Changed() {
        sqlite3_stmt* statement = nullptr;
        sqlite3* db = Open();
        sqlite3_prepare_v2(db, "SELECT count(*) FROM T WHERE X = 'changed'", -1, &statement,
                           nullptr);
        sqlite3_step(statement);
        const int count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

    QTemporaryDir folder_;
};

// Whatever another connection holds, the work is refused, and that
// connection's own work goes on to its end as if nothing had asked.
TEST_F(BooksHoldingTest, WholeFileWorkIsRefusedWhileAnotherConnectionHoldsTheFile) {
    ASSERT_EQ(HoldBooks(folder_.path()), "");
    struct Case {
        const char* name;
        const char* held;
        bool refused;
        int changedAfter;
    };
    const Case cases[] = {
        {"connected, nothing under way", "SELECT count(*) FROM T", false, 0},
        {"a read transaction", "BEGIN; SELECT count(*) FROM T", true, 0},
        {"a write not yet committed", "BEGIN; UPDATE T SET X = 'changed' WHERE rowid <= 10", true,
         10},
        // Beyond its cache the change goes into the file before the commit.
        {"a write spilt into the file", "PRAGMA cache_size=10; BEGIN; UPDATE T SET X = 'changed'",
         true, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecOnBooks("UPDATE T SET X = 'unchanged'");
        sqlite3* other = nullptr;
        test::TOtherProcess process(
            [&] { return (other = Open()) && Exec(other, c.held); },
            [&] { return Exec(other, "COMMIT") || sqlite3_get_autocommit(other); });
        ASSERT_TRUE(process.Started());
        EXPECT_EQ(WholeFileWorkRefusal(Books()), c.refused ? BooksInUseText(Books()) : QString());
        EXPECT_TRUE(process.Then()) << "the other program's commit";
        EXPECT_EQ(Changed(), c.changedAfter);
    }
}

// The program's own check, reading beside, gives way at once: it is no
// other program.
TEST_F(BooksHoldingTest, AReadOfThisProgramThatGivesWayHoldsNothingBack) {
    ASSERT_EQ(HoldBooks(folder_.path()), "");
    sqlite3* reader = Open();
    db::GiveWayToLockWaits(reader);
    struct Started {
        std::promise<void> reading;
        std::once_flag told;
    } started;
    // Called while the read holds its lock.
    sqlite3_progress_handler(
        reader, 1000,
        [](void* state) {
            auto* started = static_cast<Started*>(state);
            std::call_once(started->told, [started] { started->reading.set_value(); });
            return 0;
        },
        &started);
    std::thread read([&] { Exec(reader, "SELECT count(*) FROM T a, T b, T c"); });
    started.reading.get_future().wait();
    EXPECT_EQ(WholeFileWorkRefusal(Books()), "");
    // Refused, the read would go on for hours.
    sqlite3_interrupt(reader);
    read.join();
    db::StopGivingWay(reader);
    sqlite3_close(reader);
}

TEST_F(BooksHoldingTest, BooksNotHeldAreNoPlaceForWholeFileWork) {
    QTemporaryDir other;
    ASSERT_EQ(HoldBooks(other.path()), "");
    const QString refusal = WholeFileWorkRefusal(Books());
    EXPECT_TRUE(refusal.contains(QDir::toNativeSeparators(folder_.filePath(kBooksLockName))))
        << refusal.toStdString();
    // Where the lock file cannot be made the run goes on without it, and
    // the refusal says why.
    ASSERT_TRUE(QDir(folder_.path()).mkdir(kBooksLockName));
    EXPECT_EQ(HoldBooks(folder_.path()), "");
    EXPECT_TRUE(WholeFileWorkRefusal(Books()).contains(
        "（" + QString::fromLocal8Bit(std::strerror(EISDIR)) + "）"))
        << WholeFileWorkRefusal(Books()).toStdString();
}

// A second copy on the same books is told who holds them and since when;
// a holder killed leaves a lock file the next start takes over.
TEST_F(BooksHoldingTest, ASecondCopyIsToldWhoHoldsTheBooksUntilTheHolderIsKilled) {
    test::TOtherProcess first([this] { return HoldBooks(folder_.path()).isEmpty(); });
    ASSERT_TRUE(first.Started());
    const QString told = HoldBooks(folder_.path());
    EXPECT_TRUE(told.startsWith("程序已经运行\r\n")) << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(folder_.path())));
    EXPECT_TRUE(told.contains(QStringLiteral("进程 %1，从 ").arg(first.Pid())))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QDate::currentDate().toString("yyyy-MM-dd")));
    EXPECT_FALSE(WholeFileWorkRefusal(Books()).isEmpty());

    first.Kill();
    EXPECT_EQ(HoldBooks(folder_.path()), "");
    EXPECT_EQ(WholeFileWorkRefusal(Books()), "");
    QFile lock(folder_.filePath(kBooksLockName));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lock.readAll().contains(
        "process=" + QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
}

} // namespace
} // namespace kx
