#include "core/booksholding.h"

#include "core/filefunctions.h"
#include "platform/db/database/bookshold.h"
#include "platform/db/database/database.h"
#include "tests/support/otherprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
    EXPECT_EQ(refusal, "数据库文件没有被本程序锁定：" + QDir::toNativeSeparators(Books()) +
                           "\r\n不能确定只有本程序在使用数据库。\r\n这项操作没有进行。");
    // Held, and then another file put under the books' name behind the
    // program's back: that file is not held.
    ASSERT_EQ(HoldBooks(folder_.path()), "");
    ASSERT_EQ(WholeFileWorkRefusal(Books()), "");
    ASSERT_TRUE(QFile::copy(Books(), Books() + ".copy"));
    ASSERT_EQ(std::rename(QFile::encodeName(Books() + ".copy").constData(),
                          QFile::encodeName(Books()).constData()),
              0);
    EXPECT_EQ(WholeFileWorkRefusal(Books()), refusal);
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
    EXPECT_TRUE(told.endsWith("\r\n请等这个程序退出后再启动软件。")) << told.toStdString();
    EXPECT_FALSE(WholeFileWorkRefusal(Books()).isEmpty());

    first.Kill();
    EXPECT_EQ(HoldBooks(folder_.path()), "");
    EXPECT_EQ(WholeFileWorkRefusal(Books()), "");
    QFile lock(folder_.filePath(kBooksLockName));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lock.readAll().contains(
        "process=" + QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
}

// What a file holds and how it may be opened: neither may change by what
// the program does with the name beside the books.
struct FileState {
    QByteArray bytes;
    mode_t mode = 0;
    uid_t owner = 0;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const QString& path) {
    FileState state;
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return state;
    state.mode = status.st_mode;
    state.owner = status.st_uid;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    return state;
}

bool MakeSocket(const QString& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bound;
}

// Whatever lies at the side file's name, or happens to it while the books
// are held, nothing but the program's own side file is written or given a
// mode, and a second copy is kept out and told.
TEST_F(BooksHoldingTest, NothingAtTheLockNameLetsASecondCopyInOrIsWritten) {
    QTemporaryDir privateFolder;
    const QString secret = privateFolder.filePath("secret");
    struct Case {
        const char* name;
        std::function<bool(const QString& lock)> plant;
        bool whileHeld;
    };
    const QString nowhere = folder_.filePath("nowhere");
    const auto symlinkTo = [](const QString& target) {
        return [target](const QString& lock) {
            return symlink(QFile::encodeName(target).constData(),
                           QFile::encodeName(lock).constData()) == 0;
        };
    };
    const auto replace = [](const QString& lock) {
        QFile other(lock + ".other");
        return other.open(QIODevice::WriteOnly) && other.write("user=x\n") > 0 &&
               (other.close(), QFile::remove(lock)) && QFile::rename(lock + ".other", lock);
    };
    const Case cases[] = {
        {"a symbolic link to the books", symlinkTo(Books()), false},
        {"a hard link to the books",
         [this](const QString& lock) {
             return link(QFile::encodeName(Books()).constData(),
                         QFile::encodeName(lock).constData()) == 0;
         },
         false},
        {"a link to a private file", symlinkTo(secret), false},
        {"a link to a path that is not there", symlinkTo(nowhere), false},
        {"a directory", [](const QString& lock) { return QDir().mkdir(lock); }, false},
        {"a socket", MakeSocket, false},
        {"a pipe",
         [](const QString& lock) { return mkfifo(QFile::encodeName(lock).constData(), 0666) == 0; },
         false},
        {"the lock file deleted while held",
         [](const QString& lock) { return QFile::remove(lock); }, true},
        {"another file renamed over it while held", replace, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString lock = folder_.filePath(kBooksLockName);
        QDir(lock).removeRecursively();
        QFile::remove(lock);
        QFile secretFile(secret);
        ASSERT_TRUE(secretFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        secretFile.write("the user's own");
        secretFile.close();
        ASSERT_EQ(chmod(QFile::encodeName(secret).constData(), 0600), 0);
        const FileState books = StateOf(Books());
        const FileState secretBefore = StateOf(secret);
        if (!c.whileHeld)
            ASSERT_TRUE(c.plant(lock));
        test::TOtherProcess first([this] { return HoldBooks(folder_.path()).isEmpty(); });
        ASSERT_TRUE(first.Started());
        if (c.whileHeld)
            ASSERT_TRUE(c.plant(lock));
        const QString told = HoldBooks(folder_.path());
        EXPECT_TRUE(told.startsWith("程序已经运行\r\n")) << told.toStdString();
        EXPECT_FALSE(WholeFileWorkRefusal(Books()).isEmpty());
        EXPECT_TRUE(StateOf(Books()) == books);
        EXPECT_TRUE(StateOf(secret) == secretBefore);
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        first.Kill();
        // Held by nobody now, the books are this copy's.
        EXPECT_EQ(HoldBooks(folder_.path()), "");
        EXPECT_TRUE(StateOf(Books()) == books);
        // The next case's first copy is forked from this process.
        db::TBooksHold::Run().Release();
        QFile::remove(lock);
    }
}

// What the side file says is shown only where it is what a holder writes:
// a forged process number, an empty time or a name longer than a machine's
// is left out, not shown as if real.
TEST_F(BooksHoldingTest, AForgedHolderIsNotShownAsIfReal) {
    test::TOtherProcess first([this] { return HoldBooks(folder_.path()).isEmpty(); });
    ASSERT_TRUE(first.Started());
    QFile forged(folder_.filePath("forged"));
    ASSERT_TRUE(forged.open(QIODevice::WriteOnly));
    forged.write("user=\nmachine=" + QByteArray(3000, 'm') + "\nprocess=-7\nsince=\n");
    forged.close();
    ASSERT_TRUE(QFile::remove(folder_.filePath(kBooksLockName)));
    ASSERT_TRUE(QFile::rename(forged.fileName(), folder_.filePath(kBooksLockName)));
    EXPECT_EQ(HoldBooks(folder_.path()),
              "程序已经运行\r\n数据库文件夹：" + QDir::toNativeSeparators(folder_.path()) +
                  "\r\n正在被另一个程序使用。\r\n请等这个程序退出后再启动软件。");
}

// Copies started as other system users: the test acts them out when it
// may change its user.
class BooksOfTwoUsersTest : public BooksHoldingTest {
protected:
    static constexpr uid_t kFirstUser = 65534;
    static constexpr uid_t kSecondUser = 65532;
    static constexpr uid_t kThirdUser = 65533;

    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "acting as other users needs root";
    }
    static bool BecomeUser(uid_t user) {
        return setgroups(0, nullptr) == 0 && setresgid(user, user, user) == 0 &&
               setresuid(user, user, user) == 0;
    }
    // Another copy of the program started by user: whether it got the books
    // (held) or was told who has them (not held).
    std::unique_ptr<test::TOtherProcess> Copy(uid_t user, bool held) {
        return std::make_unique<test::TOtherProcess>([this, user, held] {
            if (!BecomeUser(user))
                return false;
            const QString told = HoldBooks(folder_.path());
            return held ? told.isEmpty() : told.startsWith("程序已经运行");
        });
    }
    // Whether the copy of user may put a file in the books' place.
    bool MayDoWholeFileWork(uid_t user) {
        test::TOtherProcess copy([this, user] {
            return BecomeUser(user) && HoldBooks(folder_.path()).isEmpty() &&
                   WholeFileWorkRefusal(Books()).isEmpty();
        });
        return copy.Started();
    }
    void Share(mode_t folderMode, uid_t booksOwner, mode_t booksMode) {
        ASSERT_EQ(chmod(QFile::encodeName(folder_.path()).constData(), folderMode), 0);
        ASSERT_EQ(chown(QFile::encodeName(Books()).constData(), booksOwner, booksOwner), 0);
        ASSERT_EQ(chmod(QFile::encodeName(Books()).constData(), booksMode), 0);
    }
};

TEST_F(BooksOfTwoUsersTest, AnotherUsersPrivateFileAtTheLockNameLetsNoSecondCopyIn) {
    Share(0777, kFirstUser, 0666);
    const QString lock = folder_.filePath(kBooksLockName);
    QFile planted(lock);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("private");
    planted.close();
    ASSERT_EQ(chown(QFile::encodeName(lock).constData(), kThirdUser, kThirdUser), 0);
    ASSERT_EQ(chmod(QFile::encodeName(lock).constData(), 0600), 0);
    // A second name keeps the planted file in sight once the side file
    // has taken its name.
    ASSERT_EQ(link(QFile::encodeName(lock).constData(),
                   QFile::encodeName(folder_.filePath("kept")).constData()),
              0);
    const FileState before = StateOf(folder_.filePath("kept"));
    const auto first = Copy(kFirstUser, true);
    ASSERT_TRUE(first->Started());
    EXPECT_TRUE(Copy(kSecondUser, false)->Started());
    EXPECT_TRUE(StateOf(folder_.filePath("kept")) == before);
}

TEST_F(BooksOfTwoUsersTest, AFolderThatTakesNoNewFileStillKeepsASecondCopyOut) {
    Share(0755, kFirstUser, 0666);
    const auto first = Copy(kFirstUser, true);
    ASSERT_TRUE(first->Started());
    EXPECT_TRUE(Copy(kSecondUser, false)->Started());
    EXPECT_FALSE(QFileInfo::exists(folder_.filePath(kBooksLockName)));
}

// Books at 0644 in a folder both users may write: the user who may only
// read them keeps the other out while she has them, is kept out while he
// has them, and never puts a file in their place.
TEST_F(BooksOfTwoUsersTest, BooksTheOtherUserMayOnlyReadAreHeldAgainstBoth) {
    Share(0777, kFirstUser, 0644);
    {
        const auto reader = Copy(kSecondUser, true);
        ASSERT_TRUE(reader->Started());
        EXPECT_TRUE(Copy(kFirstUser, false)->Started());
    }
    {
        const auto owner = Copy(kFirstUser, true);
        ASSERT_TRUE(owner->Started());
        EXPECT_TRUE(Copy(kSecondUser, false)->Started());
    }
    EXPECT_FALSE(MayDoWholeFileWork(kSecondUser));
    EXPECT_TRUE(MayDoWholeFileWork(kFirstUser));
}

} // namespace
} // namespace kx
