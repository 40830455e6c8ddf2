#include "platform/db/database/bookshold.h"

#include "platform/db/database/putinplace.h"
#include "platform/db/sql/dberrors.h"
#include "tests/support/otherprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::db {
namespace {

using TStatus = TBooksHold::TStatus;

class BooksHoldTest : public testing::Test {
protected:
    BooksHoldTest() {
        Exec(Books(), "CREATE TABLE T (X); INSERT INTO T VALUES (1)");
        Exec(OtherBooks(), "CREATE TABLE T (X)");
    }
    QString Books() const { return folder_.filePath("books.sqlite"); }
    QString OtherBooks() const { return other_.filePath("books.sqlite"); }
    QString HolderFile() const { return folder_.filePath(TBooksHold::kHolderFileName); }
    static sqlite3* Open(const QString& file) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        return db;
    }
    static bool Exec(sqlite3* db, const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    static bool Exec(const QString& file, const char* sql) {
        sqlite3* db = Open(file);
        const bool done = Exec(db, sql);
        sqlite3_close(db);
        return done;
    }
    void WriteHolderFile(const QByteArray& text) {
        QFile::remove(HolderFile());
        QFile file(HolderFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder_;
    QTemporaryDir other_;
};

TEST_F(BooksHoldTest, AnotherProcessIsToldWhoHoldsTheBooksUntilTheHolderIsKilled) {
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    kx::test::TOtherProcess other(
        [this] { return TBooksHold::Run().Take(Books()) == TStatus::Held; });
    ASSERT_TRUE(other.Started());

    TBooksHold second;
    EXPECT_EQ(second.Take(Books()), TStatus::HeldElsewhere);
    EXPECT_FALSE(second.HoldsForWholeFileWork(Books()));
    EXPECT_EQ(second.Holder().Process, other.Pid());
    EXPECT_EQ(second.Holder().Machine, QSysInfo::machineHostName());
    EXPECT_FALSE(second.Holder().User.isEmpty());
    EXPECT_GE(second.Holder().Since, before);
    EXPECT_LE(second.Holder().Since, QDateTime::currentDateTime());

    // A kill leaves the side file and what it says, but no lock.
    other.Kill();
    EXPECT_EQ(second.Take(Books()), TStatus::Held);
    EXPECT_TRUE(second.HoldsForWholeFileWork(Books()));
    QFile file(HolderFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(
        "process=" + QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
}

// One hold per books: a second one in the same process is another holder,
// and the first one's end frees the books.
TEST_F(BooksHoldTest, ASecondHoldInTheSameProcessIsRefusedUntilTheFirstEnds) {
    auto first = std::make_unique<TBooksHold>();
    ASSERT_EQ(first->Take(Books()), TStatus::Held);
    TBooksHold second;
    EXPECT_EQ(second.Take(Books()), TStatus::HeldElsewhere);
    EXPECT_EQ(second.Holder().Process, QCoreApplication::applicationPid());
    // Reading the books through a handle of its own, as a copy of the
    // folder does, lets nothing go.
    QFile(Books()).open(QIODevice::ReadOnly);
    EXPECT_EQ(second.Take(Books()), TStatus::HeldElsewhere);
    first.reset();
    EXPECT_EQ(second.Take(Books()), TStatus::Held);
}

// The hold and the engine's own locks never meet: another process writes
// and commits while the books are held, and the holder's own connection
// takes the file's exclusive lock.
TEST_F(BooksHoldTest, TheEnginesLocksAreFreeWhileTheBooksAreHeld) {
    TBooksHold hold;
    ASSERT_EQ(hold.Take(Books()), TStatus::Held);
    kx::test::TOtherProcess writer([this] {
        sqlite3* db = Open(Books());
        return Exec(db, "BEGIN EXCLUSIVE; INSERT INTO T VALUES (2); COMMIT");
    });
    EXPECT_TRUE(writer.Started());
    EXPECT_TRUE(Exec(Books(), "BEGIN EXCLUSIVE; INSERT INTO T VALUES (3); COMMIT"));
}

// Letting go of books the program's connection reads keeps that
// connection's lock: another program still cannot commit beneath the read.
TEST_F(BooksHoldTest, LettingGoEndsNoLockOfTheProgramsConnections) {
    // The program, in a process of its own: a process forked with an open
    // connection would share its engine's idea of the file's locks.
    sqlite3* reader = nullptr;
    sqlite3_stmt* read = nullptr;
    kx::test::TOtherProcess program([&] {
        TBooksHold& hold = TBooksHold::Run();
        reader = Open(Books());
        return hold.Take(Books()) == TStatus::Held && Exec(reader, "BEGIN") &&
               sqlite3_prepare_v2(reader, "SELECT count(*) FROM T", -1, &read, nullptr) ==
                   SQLITE_OK &&
               sqlite3_step(read) == SQLITE_ROW && hold.Take(OtherBooks()) == TStatus::Held;
    });
    ASSERT_TRUE(program.Started());
    EXPECT_FALSE(Exec(Books(), "BEGIN; INSERT INTO T VALUES (2); COMMIT"))
        << "committed beneath the program's read";
    program.Kill();
    // The books themselves are free at once, though their handle stays.
    TBooksHold hold;
    ASSERT_EQ(hold.Take(Books()), TStatus::Held);
    sqlite3* db = Open(Books());
    ASSERT_TRUE(Exec(db, "SELECT count(*) FROM T"));
    EXPECT_EQ(hold.Take(OtherBooks()), TStatus::Held);
    EXPECT_EQ(TBooksHold().Take(Books()), TStatus::Held);
    sqlite3_close(db);
}

// The side file is read, never trusted: only a value in a holder's own
// shape is kept, and a holder of this machine whose process has ended is
// no holder at all.
TEST_F(BooksHoldTest, TheHolderIsReadOnlyAsFarAsItCanBeBelieved) {
    const QByteArray machine = QSysInfo::machineHostName().toUtf8();
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    struct Case {
        const char* name;
        QByteArray text;
        TBooksHolder expected;
    };
    const QDateTime since(QDate(2026, 12, 1), QTime(8, 30));
    const Case cases[] = {
        {"as a holder writes it",
         "user=cashier\nmachine=" + machine + "\nprocess=" + self + "\nsince=2026-12-01T08:30:00\n",
         {"cashier", QString::fromUtf8(machine), QCoreApplication::applicationPid(), since}},
        {"a forged process and time",
         "user=cashier\nmachine=far\nprocess=-7\nsince=\n",
         {"cashier", "far", 0, {}}},
        {"a machine name longer than a machine's",
         "user=cashier\nmachine=" + QByteArray(3000, 'm') +
             "\nprocess=12\nsince=2026-12-01T08:30:00\n",
         {"cashier", {}, 12, since}},
        {"text that is no name",
         "user=a b\\n\nmachine=<b>x</b>\nprocess=12abc\nsince=3026-01-01T00:00:00\n",
         {}},
        {"a holder of this machine that has ended",
         "user=cashier\nmachine=" + machine + "\nprocess=4194000\nsince=2026-12-01T08:30:00\n",
         {}},
        {"more than a holder writes", "user=cashier\nmachine=far\n" + QByteArray(5000, '#'), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHolderFile(c.text);
        const TBooksHolder holder = ReadBooksHolder(Books());
        EXPECT_EQ(holder.User, c.expected.User);
        EXPECT_EQ(holder.Machine, c.expected.Machine);
        EXPECT_EQ(holder.Process, c.expected.Process);
        EXPECT_EQ(holder.Since, c.expected.Since);
    }
    // A link is not followed, and a pipe does not keep the reader waiting.
    QFile::remove(HolderFile());
    const QString real = folder_.filePath("real");
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("user=cashier\n");
    file.close();
    ASSERT_EQ(
        symlink(QFile::encodeName(real).constData(), QFile::encodeName(HolderFile()).constData()),
        0);
    EXPECT_EQ(ReadBooksHolder(Books()).User, "");
    QFile::remove(HolderFile());
    ASSERT_EQ(mkfifo(QFile::encodeName(HolderFile()).constData(), 0600), 0);
    EXPECT_EQ(ReadBooksHolder(Books()).User, "");
}

// The books' one door: a file goes in their place only while the run holds
// them, takes their mode and the hold with it, and leaves no journal of the
// old file to be rolled back into it.
TEST_F(BooksHoldTest, ANewFileTakesTheBooksPlaceOnlyWhileTheyAreHeld) {
    const QString fresh = folder_.filePath("fresh.sqlite");
    ASSERT_TRUE(Exec(fresh, "CREATE TABLE T (X); INSERT INTO T VALUES ('fresh')"));
    ASSERT_EQ(chmod(QFile::encodeName(Books()).constData(), 0640), 0);
    QFile journal(Books() + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    const auto refused = [&] {
        try {
            PutInBooksPlace(fresh, Books());
        } catch (const EDBEngineError& error) {
            return IsBusy(error);
        }
        return false;
    };
    TBooksHold::Run().Release();
    EXPECT_TRUE(refused()) << "books not held";
    ASSERT_EQ(TBooksHold::Run().Take(Books()), TStatus::Held);
    // Held, and then another file put under the books' name.
    ASSERT_TRUE(QFile::copy(Books(), Books() + ".swapped"));
    ASSERT_EQ(rename(QFile::encodeName(Books() + ".swapped").constData(),
                     QFile::encodeName(Books()).constData()),
              0);
    EXPECT_TRUE(refused()) << "another file under the books' name";
    EXPECT_TRUE(QFileInfo::exists(fresh));

    ASSERT_EQ(TBooksHold::Run().Take(OtherBooks()), TStatus::Held);
    ASSERT_EQ(TBooksHold::Run().Take(Books()), TStatus::Held);
    PutInBooksPlace(fresh, Books());
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_FALSE(QFileInfo::exists(Books() + "-journal"));
    struct stat placed {};
    ASSERT_EQ(stat(QFile::encodeName(Books()).constData(), &placed), 0);
    EXPECT_EQ(placed.st_mode & 07777, 0640u);
    sqlite3* db = Open(Books());
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT X FROM T", -1, &read, nullptr);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)), "fresh");
    sqlite3_finalize(read);
    sqlite3_close(db);
    // The new file is held from its first moment under the books' name.
    EXPECT_TRUE(TBooksHold::Run().HoldsForWholeFileWork(Books()));
    EXPECT_EQ(TBooksHold().Take(Books()), TStatus::HeldElsewhere);
    TBooksHold::Run().Release();
}

} // namespace
} // namespace kx::db
