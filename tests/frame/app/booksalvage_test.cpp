#include "frame/app/booksalvage.h"

#include "platform/db/sql/collation.h"
#include "platform/sys/exception.h"
#include "tests/core/programfixture.h"
#include "tests/support/damagedpage.h"
#include "tests/support/writeprotect.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace kx {
namespace {

const QDateTime kTime(QDate(2015, 3, 7), QTime(9, 30, 15));

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString FirstValue(const QString& databaseFile, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    db::RegisterCollations(db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    const QString value = sqlite3_step(statement) == SQLITE_ROW
                              ? QString::fromUtf8(sqlite3_column_text(statement, 0))
                              : QStringLiteral("(none)");
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Books with users, records and a value in a code list, and a damaged
// table list on page 1.
class BooksSalvageTest : public ::testing::Test {
protected:
    BooksSalvageTest() {
        test::InsertUser(folder_, "ADMIN", "管理员", "secret", true);
        test::ExecOnFile(
            folder_.DatabaseFile(),
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
            "< 1000) INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
            "MONEY_TYPE_ID, MONEY_INTO_NUMBER) SELECT i, printf('201503%06d', i), "
            "'T', i * 1.25 FROM n;"
            "INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE (MONEY_TEXT_FIELD1) VALUES ('代码甲')");
        file_ = folder_.DatabaseFile();
        sound_ = ReadAll(file_);
        damaged_ = QByteArray(sound_).replace(100, 300, QByteArray(300, '\xff'));
        WriteAll(file_, damaged_);
    }
    QStringList Files() const { return QDir(folder_.Path()).entryList(QDir::Files, QDir::Name); }
    QString Count(const QString& table) const {
        return FirstValue(file_, "SELECT COUNT(*) FROM " + table);
    }

    test::TempDataFolder folder_;
    QString file_;
    QByteArray sound_;
    QByteArray damaged_;
};

TEST_F(BooksSalvageTest, TheKeptNameCarriesTheTimeAndACopyNumber) {
    const QString base = folder_.Path() + "/RUReravezDataBase损坏2015-03-07 09.30.15";
    EXPECT_EQ(KeptFileName(file_, kTime, 1), base + ".sqlite");
    EXPECT_EQ(KeptFileName(file_, kTime, 2), base + "(2).sqlite");
}

// The same second twice: the second damaged file is kept beside the first,
// never over it.
TEST_F(BooksSalvageTest, TwoRepairsInOneSecondKeepBothDamagedFiles) {
    const TBooksSalvage first = SalvageBooks(file_, kBuiltInSchema, kTime, {});
    EXPECT_EQ(first.KeptFile, KeptFileName(file_, kTime, 1));
    EXPECT_TRUE(first.UsersKept);
    EXPECT_TRUE(first.AsideFile.isEmpty());
    EXPECT_EQ(Count("KX_INTO_OUT_MONEY_TABLE"), "1000");
    EXPECT_EQ(FirstValue(file_, "SELECT MONEY_TEXT_FIELD1 FROM KX_MONEY_TEXT_FIELD1_TABLE"),
              "代码甲");
    const QByteArray again = QByteArray(ReadAll(file_)).replace(100, 300, QByteArray(300, 'x'));
    WriteAll(file_, again);
    const TBooksSalvage second = SalvageBooks(file_, kBuiltInSchema, kTime, {});
    EXPECT_EQ(second.KeptFile, KeptFileName(file_, kTime, 2));
    EXPECT_EQ(ReadAll(first.KeptFile), damaged_);
    EXPECT_EQ(ReadAll(second.KeptFile), again);
    EXPECT_EQ(Count("KX_INTO_OUT_MONEY_TABLE"), "1000");
    EXPECT_EQ(FirstValue(file_, "PRAGMA integrity_check"), "ok");
}

// Without a single row of the schema the roots are unknown: each tree goes
// to the one table of its shape; the code lists, which all share one
// shape, are listed aside, and keep the rows the schema gives them.
TEST_F(BooksSalvageTest, WithoutTheSchemaRowsGoByTheirShapeOrAreListedAside) {
    WriteAll(file_, sound_);
    QByteArray damaged = sound_;
    for (const int page : test::PagesOf(file_, "sqlite_schema", "leaf"))
        damaged.replace((page - 1) * 4096 + 8, 8, QByteArray(8, '\xff'));
    damaged.replace(0, 4096, QByteArray(4096, 'x'));
    WriteAll(file_, damaged);
    const TBooksSalvage books = SalvageBooks(file_, kBuiltInSchema, kTime, {});
    EXPECT_TRUE(books.UsersKept);
    EXPECT_EQ(Count("KX_INTO_OUT_MONEY_TABLE"), "1000");
    EXPECT_EQ(Count("SYS_PROGRAM_TABLE"), "10");
    EXPECT_EQ(Count("KX_MONEY_TEXT_FIELD1_TABLE"), "0");
    ASSERT_FALSE(books.AsideFile.isEmpty());
    const QString aside = QString::fromUtf8(ReadAll(books.AsideFile));
    EXPECT_TRUE(aside.contains("'代码甲'")) << aside.toStdString();
    EXPECT_TRUE(aside.contains("KX_MONEY_TEXT_FIELD1_TABLE、KX_MONEY_TEXT_FIELD2_TABLE"));
    const qsizetype notFound =
        books.Lines.indexOf("以下数据表在损坏的文件中没有找到，不能确定原来有没有记录：");
    ASSERT_GT(notFound, 0);
    EXPECT_TRUE(books.Lines.mid(notFound).contains("KX_MONEY_TEXT_FIELD1_TABLE"));
    EXPECT_FALSE(books.Lines.mid(notFound).contains("SYS_USER_TABLE"));
    EXPECT_TRUE(books.Lines.last().startsWith("不能确定属于哪个数据表的记录 "));
    EXPECT_TRUE(books.Lines.last().endsWith("条，已列在：" + books.AsideFile));
    EXPECT_EQ(ReadAll(books.KeptFile), damaged);
}

// Stopped, or with no room for the new file, the damaged file stays where
// it was as it was, and nothing new is left in the folder.
TEST_F(BooksSalvageTest, AStoppedOrFailedRepairLeavesTheFolderAsItWas) {
    const QStringList before = Files();
    int steps = 0;
    EXPECT_THROW(SalvageBooks(file_, kBuiltInSchema, kTime,
                              [&] {
                                  if (++steps == 20)
                                      throw EAbort();
                              }),
                 EAbort);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(ReadAll(file_), damaged_);
    {
        const test::WriteProtectedFolder protect(folder_.Path());
        EXPECT_THROW(SalvageBooks(file_, kBuiltInSchema, kTime, {}), Exception);
    }
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(ReadAll(file_), damaged_);
    EXPECT_THROW(SalvageBooks(file_, folder_.Path() + "/no-schema", kTime, {}), Exception);
    EXPECT_EQ(Files(), before);
}

} // namespace
} // namespace kx
