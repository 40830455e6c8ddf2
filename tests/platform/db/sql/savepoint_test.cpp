/*
 * Checks TSavepoint on a file database. When it began the transaction, Release commits, and
 * destruction without Release closes the transaction with the file byte for byte as it was. Inside
 * an open transaction it rolls back only its own work, and the outer transaction stays open.
 */
#include "platform/db/sql/savepoint.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kx::db::test {
namespace {

// A file rather than memory, so FileBytes can compare the stored bytes before and after an undone
// savepoint.
class SavepointTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(sqlite3_open(QFile::encodeName(File()).constData(), &db_), SQLITE_OK);
        Exec("CREATE TABLE T (A)");
        Exec("INSERT INTO T VALUES ('before')");
    }
    void TearDown() override { sqlite3_close(db_); }

    QString File() const { return dir_.filePath("books.sqlite"); }
    QByteArray FileBytes() const {
        QFile file(File());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
    }
    QStringList Rows() {
        QStringList rows;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT A FROM T ORDER BY rowid", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.append(QString::fromUtf8(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return rows;
    }
    // sqlite3_get_autocommit returns 0 while a transaction is open.
    bool InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

    QTemporaryDir dir_;
    sqlite3* db_ = nullptr;
};

// One that began the transaction keeps all or nothing; undone, it leaves no
// transaction open and the file as it was, its change counter too.
TEST_F(SavepointTest, OneThatBeganTheTransactionKeepsAllOrLeavesTheFileAsItWas) {
    {
        TSavepoint kept(db_, "kx_test");
        Exec("INSERT INTO T VALUES ('kept')");
        kept.Release();
    }
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(Rows(), QStringList({"before", "kept"}));
    // Taken after the commit, as the baseline the undone savepoint must return to exactly.
    const QByteArray bytes = FileBytes();
    {
        // Leaving the block without Release undoes both the insert and the update.
        TSavepoint undone(db_, "kx_test");
        Exec("INSERT INTO T VALUES ('undone')");
        Exec("UPDATE T SET A = 'changed'");
    }
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(Rows(), QStringList({"before", "kept"}));
    EXPECT_TRUE(FileBytes() == bytes);
}

// Inside an open transaction it undoes only what was done inside it, and
// the transaction goes on.
TEST_F(SavepointTest, OneInsideATransactionUndoesOnlyItsOwn) {
    Exec("BEGIN");
    Exec("INSERT INTO T VALUES ('outer')");
    {
        // The same savepoint name is used twice in one transaction; the first is undone before the
        // second starts.
        TSavepoint undone(db_, "kx_test");
        Exec("INSERT INTO T VALUES ('undone')");
    }
    EXPECT_TRUE(InTransaction());
    {
        TSavepoint kept(db_, "kx_test");
        Exec("INSERT INTO T VALUES ('kept')");
        kept.Release();
    }
    EXPECT_TRUE(InTransaction());
    Exec("COMMIT");
    EXPECT_EQ(Rows(), QStringList({"before", "outer", "kept"}));
}

} // namespace
} // namespace kx::db::test
