#include "platform/db/database/tabledigest.h"

#include "platform/db/database/tablemaintenance.h"
#include "tests/platform/db/dbfixture.h"

#include <sqlite3.h>

namespace kx::db::test {
namespace {

// The rows of table T, in a table of that name.
QStringList Rows(const QString& table) {
    return QStringList{
        "CREATE TABLE T (A VARCHAR(10), B REAL, C INTEGER, D BLOB, E)",
        "INSERT INTO T VALUES ('甲', 1.25, 7, x'00ff', 'x')",
        "INSERT INTO T VALUES ('ab', 0.1, -3, NULL, 7)",
        "INSERT INTO T VALUES ('', 1e300, 9007199254740993, x'', 'cd')",
    }
        .replaceInStrings(" T ", " " + table + " ");
}

class TableDigestTest : public DbTest {
protected:
    void SetUp() override { Sql(Rows("T")); }

    // Straight to SQLite, schema edits too.
    void Sql(const QStringList& statements) {
        for (const QString& sql : statements)
            ASSERT_EQ(sqlite3_exec(database_->Handle(), sql.toUtf8().constData(), nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK)
                << sql.toStdString() << ": " << sqlite3_errmsg(database_->Handle());
    }

    QByteArray Digest() { return TableDigest(*database_, "T"); }
};

TEST_F(TableDigestTest, TheSameRowsGiveTheSameDigestInAnyTableAndAfterAPack) {
    const QByteArray digest = Digest();
    ASSERT_FALSE(digest.isEmpty());
    EXPECT_EQ(Digest(), digest);
    Sql(Rows("Other"));
    EXPECT_EQ(TableDigest(*database_, "Other"), digest);
    // Row ids with a gap, which the pack must keep, and pages it moves.
    Sql({"INSERT INTO T (A) VALUES ('gone')", "DELETE FROM T WHERE A = 'gone'",
         "CREATE TABLE Filler (X)", "INSERT INTO Filler VALUES (randomblob(20000))",
         "INSERT INTO T (A) VALUES ('after the gap')", "DROP TABLE Filler"});
    const QByteArray withGap = Digest();
    PackDatabase(*database_);
    EXPECT_EQ(Digest(), withGap);
}

TEST_F(TableDigestTest, AnyChangeOfARowChangesTheDigest) {
    const struct {
        const char* change;
        const char* undo;
    } cases[] = {
        {"UPDATE T SET A = '乙' WHERE rowid = 1", "UPDATE T SET A = '甲' WHERE rowid = 1"},
        {"UPDATE T SET B = 1.2500000000000002 WHERE rowid = 1",
         "UPDATE T SET B = 1.25 WHERE rowid = 1"},
        // The same number as another type.
        {"UPDATE T SET E = 7.0 WHERE rowid = 2", "UPDATE T SET E = 7 WHERE rowid = 2"},
        {"UPDATE T SET E = '7' WHERE rowid = 2", "UPDATE T SET E = 7 WHERE rowid = 2"},
        // Beyond what a double holds exactly.
        {"UPDATE T SET C = 9007199254740992 WHERE rowid = 3",
         "UPDATE T SET C = 9007199254740993 WHERE rowid = 3"},
        {"UPDATE T SET D = x'00fe' WHERE rowid = 1", "UPDATE T SET D = x'00ff' WHERE rowid = 1"},
        // An empty text, an empty blob and no value are three things.
        {"UPDATE T SET A = NULL WHERE rowid = 3", "UPDATE T SET A = '' WHERE rowid = 3"},
        {"UPDATE T SET D = NULL WHERE rowid = 3", "UPDATE T SET D = x'' WHERE rowid = 3"},
        {"UPDATE T SET D = '' WHERE rowid = 3", "UPDATE T SET D = x'' WHERE rowid = 3"},
        // A byte moved from one value to the next.
        {"UPDATE T SET D = CAST('c' AS BLOB), E = 'd' WHERE rowid = 3",
         "UPDATE T SET D = x'', E = 'cd' WHERE rowid = 3"},
        {"UPDATE T SET rowid = 5 WHERE rowid = 3", "UPDATE T SET rowid = 3 WHERE rowid = 5"},
        {"INSERT INTO T (rowid) VALUES (9)", "DELETE FROM T WHERE rowid = 9"},
        {"DELETE FROM T WHERE rowid = 2",
         "INSERT INTO T (rowid, A, B, C, D, E) VALUES (2, 'ab', 0.1, -3, NULL, 7)"},
    };
    const QByteArray digest = Digest();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.change);
        Sql({each.change});
        EXPECT_NE(Digest(), digest);
        Sql({each.undo});
        ASSERT_EQ(Digest(), digest) << "the case puts the row back";
    }
}

// A table of several megabytes, hashed in stretches: equal rows give equal
// digests, and a change in any stretch tells.
TEST_F(TableDigestTest, ALargeTableIsDigestedWhole) {
    Sql({"CREATE TABLE Big (X)",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
         "INSERT INTO Big SELECT randomblob(3000) FROM n",
         "CREATE TABLE Copy (X)", "INSERT INTO Copy (rowid, X) SELECT rowid, X FROM Big"});
    const QByteArray digest = TableDigest(*database_, "Big");
    EXPECT_EQ(TableDigest(*database_, "Copy"), digest);
    for (const int row : {1, 500, 1000}) {
        SCOPED_TRACE(row);
        Sql({QString("UPDATE Copy SET X = randomblob(3000) WHERE rowid = %1").arg(row)});
        EXPECT_NE(TableDigest(*database_, "Copy"), digest);
        Sql({QString("UPDATE Copy SET X = (SELECT X FROM Big WHERE rowid = %1) WHERE rowid = %1")
                 .arg(row)});
        ASSERT_EQ(TableDigest(*database_, "Copy"), digest);
    }
}

// Repair records written earlier keep their digests: a table's digest is
// still the very value they hold, over values of every type, short and
// long, and rows of several stretches.
TEST_F(TableDigestTest, ADigestIsTheValueRecordsAlreadyHold) {
    Sql({"CREATE TABLE Kept (I INTEGER, R REAL, T TEXT, B BLOB)",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
         "INSERT INTO Kept SELECT i, i * 0.25, printf('%d甲%.*c', i, i % 130, 'y'), "
         "CASE WHEN i % 7 = 0 THEN NULL ELSE zeroblob(i % 700) END FROM n"});
    EXPECT_EQ(TableDigest(*database_, "Kept").toHex().toStdString(),
              "023b4c6f81e30188b9a99e36a16ad030a191cb58dc58916a236636ad76f6bdec46");
}

// A table that is not there has no digest, which no kept digest equals.
TEST_F(TableDigestTest, AMissingTableHasNoDigest) {
    EXPECT_EQ(TableDigest(*database_, "Missing"), QByteArray());
}

} // namespace
} // namespace kx::db::test
