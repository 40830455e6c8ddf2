// The rows a query gives over a file: the repair and the salvage compare
// the books through them, so each value must come back as stored, with its
// type, and a query that fails must fail rather than give part of its rows.

#include "platform/db/database/filerows.h"

#include "platform/db/sql/dberrors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kx::db {
namespace {

class FileRowsTest : public ::testing::Test {
protected:
    FileRowsTest() {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file_).constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE T (A TEXT, B REAL, C INTEGER, D BLOB);"
                     "INSERT INTO T VALUES ('张三', 2.675, 9007199254740993, 'ab');"
                     "INSERT INTO T VALUES ('李四', 0.1, -3, NULL);"
                     "INSERT INTO T VALUES (NULL, 1e300, NULL, NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QByteArray Bytes() const {
        QFile file(file_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder_;
    const QString file_ = folder_.filePath(QStringLiteral("books.sqlite"));
};

// Each column by its stored type: a whole number in 64 bits, a REAL as
// stored, a text, a NULL as an invalid value; in the query's order, with
// the program's collation and cent rule.
TEST_F(FileRowsTest, EachValueComesBackAsStoredWithItsType) {
    const QList<QVariantList> rows = FileRows(
        file_,
        "SELECT A, B, C, D, KX_CENTS(B) FROM T WHERE A IS NOT NULL ORDER BY A COLLATE CP936");
    ASSERT_EQ(rows.size(), 2);
    // 李 before 张 by pinyin, where their UTF-8 bytes sort the other way.
    EXPECT_EQ(rows[0][0], QVariant(QStringLiteral("李四")));
    EXPECT_EQ(rows[1][0], QVariant(QStringLiteral("张三")));
    const QVariantList& first = rows[1];
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(first[0].typeId(), QMetaType::QString);
    EXPECT_EQ(first[1].typeId(), QMetaType::Double);
    EXPECT_EQ(first[1].toDouble(), 2.675);
    EXPECT_EQ(first[2].typeId(), QMetaType::LongLong);
    EXPECT_EQ(first[2].toLongLong(), 9007199254740993LL);
    EXPECT_EQ(first[3], QVariant(QStringLiteral("ab")));
    EXPECT_EQ(first[4].typeId(), QMetaType::LongLong);
    EXPECT_EQ(first[4].toLongLong(), 268);
    EXPECT_FALSE(rows[0][3].isValid());
    EXPECT_TRUE(FileRows(file_, "SELECT * FROM T WHERE 0").isEmpty());
}

// Nothing it runs changes the file or makes one; a failure raises the
// engine's error, also one in the middle of the rows.
TEST_F(FileRowsTest, AQueryThatFailsRaisesAndTheFileStaysAsItWas) {
    const QByteArray before = Bytes();
    const QString missing = folder_.filePath(QStringLiteral("missing.sqlite"));
    const struct {
        const char* what;
        QString file;
        const char* sql;
    } cases[] = {
        {"no such file", missing, "SELECT 1"},
        {"a write", file_, "UPDATE T SET C = 0"},
        {"a table that is not there", file_, "SELECT * FROM Nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(FileRows(c.file, c.sql), EDBEngineError);
    }
    // The third row's amount is beyond any count of cents: the refusal is
    // the user's own range message.
    EXPECT_THROW(FileRows(file_, "SELECT KX_CENTS(B) FROM T ORDER BY rowid"), EConvertError);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(Bytes(), before);
}

} // namespace
} // namespace kx::db
