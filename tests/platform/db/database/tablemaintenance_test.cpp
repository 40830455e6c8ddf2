#include "platform/db/database/tablemaintenance.h"

#include "tests/platform/db/dbfixture.h"

#include <sqlite3.h>

#include <atomic>

namespace kx::db::test {
namespace {

class TableMaintenanceTest : public DbTest {
protected:
    // Straight to SQLite, schema edits too.
    void Sql(const QStringList& statements) {
        for (const QString& sql : statements)
            ASSERT_EQ(sqlite3_exec(database_->Handle(), sql.toUtf8().constData(), nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK)
                << sql.toStdString() << ": " << sqlite3_errmsg(database_->Handle());
    }
};

// A table dropped by editing the schema leaves its pages in no tree until
// the pack; a file without such pages needs no pack.
TEST_F(TableMaintenanceTest, PagesInNoTreeAreFoundUntilThePack) {
    const auto PagesOutsideTables = [this] {
        const std::atomic<bool> goOn = false;
        return db::PagesOutsideTables(database_->FileName(), goOn);
    };
    EXPECT_FALSE(PagesOutsideTables());
    Sql({"CREATE TABLE Freed (X)", "INSERT INTO Freed VALUES (randomblob(20000))",
         "DROP TABLE Freed"});
    ASSERT_GT(Column("PRAGMA freelist_count").value(0).toInt(), 0);
    EXPECT_FALSE(PagesOutsideTables()) << "free pages are no matter";
    Sql({"CREATE TABLE Left (X)", "INSERT INTO Left VALUES (randomblob(20000))",
         "PRAGMA writable_schema = ON", "DELETE FROM sqlite_master WHERE name = 'Left'",
         "PRAGMA writable_schema = OFF"});
    // Read afresh, the schema no longer holds the table.
    database_->SetConnected(false);
    EXPECT_TRUE(PagesOutsideTables());
    PackDatabase(*database_);
    EXPECT_FALSE(PagesOutsideTables());
}

} // namespace
} // namespace kx::db::test
