#include "frame/app/booksalvage.h"

#include "core/datamodule.h"
#include "platform/db/database/bookshold.h"
#include "platform/db/database/newdatabase.h"
#include "platform/db/sql/collation.h"
#include "platform/sys/exception.h"
#include "tests/core/programfixture.h"
#include "tests/frame/lostlines.h"
#include "tests/support/damagedpage.h"
#include "tests/support/folderbytes.h"
#include "tests/support/writeprotect.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx {
namespace {

const QDateTime kSalvageTime(QDate(2015, 3, 7), QTime(9, 30, 15));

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
        sound_ = test::FileBytes(file_);
        damaged_ = QByteArray(sound_).replace(100, 300, QByteArray(300, '\xff'));
        test::WriteFileBytes(file_, damaged_);
        // As the start holds them: a file takes their place only then.
        db::TBooksHold::Run().Take(file_);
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
    EXPECT_EQ(KeptFileName(file_, kSalvageTime, 1), base + ".sqlite");
    EXPECT_EQ(KeptFileName(file_, kSalvageTime, 2), base + "(2).sqlite");
}

// The same second twice: the second damaged file is kept beside the first,
// never over it.
TEST_F(BooksSalvageTest, TwoRepairsInOneSecondKeepBothDamagedFiles) {
    const TBooksSalvage first = SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {});
    EXPECT_EQ(first.KeptFile, KeptFileName(file_, kSalvageTime, 1));
    EXPECT_TRUE(first.UsersKept);
    EXPECT_TRUE(first.AsideFile.isEmpty());
    EXPECT_EQ(Count("KX_INTO_OUT_MONEY_TABLE"), "1000");
    EXPECT_EQ(FirstValue(file_, "SELECT MONEY_TEXT_FIELD1 FROM KX_MONEY_TEXT_FIELD1_TABLE"),
              "代码甲");
    const QByteArray again =
        QByteArray(test::FileBytes(file_)).replace(100, 300, QByteArray(300, 'x'));
    test::WriteFileBytes(file_, again);
    const TBooksSalvage second = SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {});
    EXPECT_EQ(second.KeptFile, KeptFileName(file_, kSalvageTime, 2));
    EXPECT_EQ(test::FileBytes(first.KeptFile), damaged_);
    EXPECT_EQ(test::FileBytes(second.KeptFile), again);
    EXPECT_EQ(Count("KX_INTO_OUT_MONEY_TABLE"), "1000");
    EXPECT_EQ(FirstValue(file_, "PRAGMA integrity_check"), "ok");
}

// The fresh books are open to whoever could open the damaged ones, as where
// two system users share the data folder; neither mode is one a new file
// gets under the test's umask.
TEST_F(BooksSalvageTest, TheFreshBooksKeepTheDamagedBooksMode) {
    for (const mode_t shared : {mode_t(0664), mode_t(0640)}) {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << shared);
        test::WriteFileBytes(file_, damaged_);
        ASSERT_EQ(::chmod(QFile::encodeName(file_).constData(), shared), 0);
        const TBooksSalvage books =
            SalvageBooks(file_, kBuiltInSchema, kSalvageTime.addSecs(shared), {});
        ASSERT_EQ(test::FileBytes(books.KeptFile), damaged_);
        EXPECT_EQ(Count("KX_INTO_OUT_MONEY_TABLE"), "1000");
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(file_).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, shared);
    }
}

// Without a single row of the schema the roots are unknown: each tree goes
// to the one table of its shape; the code lists, which all share one
// shape, are listed aside, and keep the rows the schema gives them.
TEST_F(BooksSalvageTest, WithoutTheSchemaRowsGoByTheirShapeOrAreListedAside) {
    test::WriteFileBytes(file_, sound_);
    QByteArray damaged = sound_;
    // Every cell's pointer spoilt: no cell of the schema's leaves reads.
    for (const int page : test::PagesOf(file_, "sqlite_schema", "leaf"))
        damaged.replace((page - 1) * 4096 + 8, 4096 - 8, QByteArray(4096 - 8, '\xff'));
    damaged.replace(0, 4096, QByteArray(4096, 'x'));
    test::WriteFileBytes(file_, damaged);
    const TBooksSalvage books = SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {});
    EXPECT_TRUE(books.UsersKept);
    EXPECT_EQ(Count("KX_INTO_OUT_MONEY_TABLE"), "1000");
    EXPECT_EQ(Count("SYS_PROGRAM_TABLE"), "10");
    EXPECT_EQ(Count("KX_MONEY_TEXT_FIELD1_TABLE"), "0");
    ASSERT_FALSE(books.AsideFile.isEmpty());
    const QString aside = QString::fromUtf8(test::FileBytes(books.AsideFile));
    EXPECT_TRUE(aside.contains("'代码甲'")) << aside.toStdString();
    EXPECT_TRUE(aside.contains("KX_MONEY_TEXT_FIELD1_TABLE、KX_MONEY_TEXT_FIELD2_TABLE"));
    const qsizetype notFound =
        books.Lines.indexOf("以下数据表在损坏的文件中没有找到，不能确定原来有没有记录：");
    ASSERT_GT(notFound, 0);
    EXPECT_TRUE(books.Lines.mid(notFound).contains("资金借贷记录文字字段1的代码表"));
    EXPECT_FALSE(books.Lines.mid(notFound).contains("用户资料"));
    EXPECT_TRUE(books.Lines.last().startsWith("不能确定属于哪个数据表的记录 "));
    EXPECT_TRUE(books.Lines.last().endsWith("条，已列在：" + books.AsideFile));
    EXPECT_EQ(test::FileBytes(books.KeptFile), damaged);
}

// The fresh books take the old ones' place in a process that ends after
// one step of it after another, as a kill would end it: the books' name
// always opens as a whole database, the old one or the fresh one, and
// once it holds the fresh one the old one is under its kept name.
TEST_F(BooksSalvageTest, TheBooksNameHoldsWholeBooksWhereverTheSwapStops) {
    const QString kept = KeptFileName(file_, kSalvageTime, 1);
    const QString fresh = file_ + ".new-Ab3dE9";
    ASSERT_EQ(db::CreateDatabaseFromSchema(kBuiltInSchema, fresh), "");
    const QByteArray freshBooks = test::FileBytes(fresh);
    constexpr int kStopped = 42;
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE(stopAt);
        test::WriteFileBytes(file_, sound_);
        QFile::remove(kept);
        test::WriteFileBytes(fresh, freshBooks);
        // The stopped swap may have put another file under the books' name.
        ASSERT_EQ(db::TBooksHold::Run().Take(file_), db::TBooksHold::TStatus::Held);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int steps = 0;
            SwapInFreshBooks(file_, kept, fresh, [&] {
                if (++steps == stopAt)
                    _exit(kStopped);
            });
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(FirstValue(file_, "PRAGMA integrity_check"), "ok");
        const QString records = Count("KX_INTO_OUT_MONEY_TABLE");
        const bool swapped = records == "0";
        EXPECT_TRUE(swapped || records == "1000") << records.toStdString();
        EXPECT_EQ(QFileInfo::exists(fresh), !swapped);
        if (swapped)
            EXPECT_EQ(test::FileBytes(kept), sound_);
        if (WEXITSTATUS(status) != kStopped) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_TRUE(swapped);
            break;
        }
    }
}

// A swap that cannot be made leaves the books as they were and keeps
// nothing: another file under the kept name stays, and a fresh file that
// is gone takes nothing's place.
TEST_F(BooksSalvageTest, ASwapThatFailsLeavesTheBooksAsTheyWere) {
    const QString kept = KeptFileName(file_, kSalvageTime, 1);
    const QString fresh = file_ + ".new-Ab3dE9";
    ASSERT_EQ(db::CreateDatabaseFromSchema(kBuiltInSchema, fresh), "");
    test::WriteFileBytes(kept, "another file");
    EXPECT_THROW(SwapInFreshBooks(file_, kept, fresh), Exception);
    EXPECT_EQ(test::FileBytes(kept), "another file");
    ASSERT_TRUE(QFile::remove(kept));
    ASSERT_TRUE(QFile::remove(fresh));
    const QStringList before = Files();
    EXPECT_THROW(SwapInFreshBooks(file_, kept, fresh), Exception);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(test::FileBytes(file_), damaged_);
}

// Stopped anywhere from its first step to its last, or with no room for
// the new file, the damaged file stays where it was as it was, and nothing
// new is left in the folder.
TEST_F(BooksSalvageTest, AStoppedOrFailedRepairLeavesTheFolderAsItWas) {
    int total = 0;
    {
        const QTemporaryDir other;
        const QString copy = other.filePath(QStringLiteral("books.sqlite"));
        test::WriteFileBytes(copy, damaged_);
        db::TBooksHold::Run().Take(copy);
        SalvageBooks(copy, kBuiltInSchema, kSalvageTime, [&] { ++total; });
    }
    db::TBooksHold::Run().Take(file_);
    ASSERT_GT(total, 40);
    const QStringList before = Files();
    for (const int stop : {1, total / 4, total / 2, total * 3 / 4, total}) {
        int steps = 0;
        EXPECT_THROW(SalvageBooks(file_, kBuiltInSchema, kSalvageTime,
                                  [&] {
                                      if (++steps == stop)
                                          throw EAbort();
                                  }),
                     EAbort)
            << "stopped at step " << stop << " of " << total;
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(test::FileBytes(file_), damaged_);
    }
    {
        const test::WriteProtectedFolder protect(folder_.Path());
        EXPECT_THROW(SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {}), Exception);
    }
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(test::FileBytes(file_), damaged_);
    EXPECT_THROW(SalvageBooks(file_, folder_.Path() + "/no-schema", kSalvageTime, {}), Exception);
    EXPECT_EQ(Files(), before);
}

// ---------------------------------------------------------------------------

QStringList Values(const QString& databaseFile, const QString& sql) {
    QStringList values;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    db::RegisterCollations(db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        values << QString::fromUtf8(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

// Books of 300 verified records of two accounts over three months, posted
// to the day and month ledgers as verification posts them, with the
// company's row and automatic numbering switched on; a sound copy beside
// them to tell what was lost.
class LossReportTest : public ::testing::Test {
protected:
    LossReportTest() {
        test::InsertUser(folder_, "ADMIN", "管理员", "secret", true);
        test::ExecOnFile(
            folder_.DatabaseFile(),
            "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) "
            "VALUES ('G001', 'G002', '岚衡公司', 1);"
            "INSERT INTO SYS_ID_TABLE VALUES ('借贷编号', '是'), ('员工编号', '是');"
            "INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, MONEY_ACCOUNT_NAME) "
            "VALUES ('001', 'G001', '现金'), ('002', 'G001', '银行');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
            "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
            "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS, "
            "MONEY_TEXT_NOTE) SELECT printf('R%06d', i), printf('2015%02d%06d', 1 + i / 100, i), "
            "'T', printf('%03d', 1 + i % 2), date('2015-01-01', '+' || (i * 3 / 10) || ' days'), "
            "i * 1.25, (i % 7) * 0.5, '已审核', hex(randomblob(60)) FROM n;"
            "INSERT INTO KX_MONEY_DAY_TABLE (MONEY_DAY_DATE, MONEY_ACCOUNT_ID, STATUS, "
            "INTO_DAY_MONEY, OUT_DAY_MONEY) SELECT MONEY_DATE, MONEY_ACCOUNT_ID, '未审核', "
            "total(MONEY_INTO_NUMBER), total(MONEY_OUT_NUMBER) FROM KX_INTO_OUT_MONEY_TABLE "
            "GROUP BY 1, 2;"
            "INSERT INTO KX_MONEY_MONTH_TABLE (MONEY_MONTH, MONEY_ACCOUNT_ID, STATUS, "
            "MONEY_START_DATE, MONEY_END_DATE, INTO_MONTH_MONEY, OUT_MONTH_MONEY) SELECT "
            "strftime('%Y年%m月', MONEY_DATE), MONEY_ACCOUNT_ID, '未审核', date(MONEY_DATE, "
            "'start of month'), date(MONEY_DATE, 'start of month', '+1 month', '-1 day'), "
            "total(MONEY_INTO_NUMBER), total(MONEY_OUT_NUMBER) FROM KX_INTO_OUT_MONEY_TABLE "
            "GROUP BY 1, 2");
        file_ = folder_.DatabaseFile();
        sound_ = folder_.Path() + "/sound.sqlite";
        QFile::copy(file_, sound_);
        db::TBooksHold::Run().Take(file_);
    }

    QString Count(const QString& table) const {
        return FirstValue(file_, "SELECT COUNT(*) FROM " + table);
    }

    // The record numbers the sound books hold and the repaired ones lack.
    QStringList LostNumbers() const {
        QStringList lost = Values(sound_, "SELECT MONEY_ID FROM KX_INTO_OUT_MONEY_TABLE");
        for (const QString& kept : Values(file_, "SELECT MONEY_ID FROM KX_INTO_OUT_MONEY_TABLE"))
            lost.removeOne(kept);
        return lost;
    }

    test::TempDataFolder folder_;
    QString file_;
    QString sound_;
};

// A damaged leaf of the records: the rows of the other pages are back, and
// each lost record is named by its 记录编号, date and account, as the
// records' indexes still tell them; the ledgers of its account and month
// no longer agree with the records kept, by the lost amounts.
TEST_F(LossReportTest, ADamagedLeafNamesItsRecordsAndTheLedgersTheyLeaveWrong) {
    ASSERT_TRUE(test::DamageLeafPage(file_, "KX_INTO_OUT_MONEY_TABLE"));
    const TBooksSalvage books = SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {});
    const QStringList lost = LostNumbers();
    ASSERT_FALSE(lost.isEmpty());
    QStringList expected;
    for (const QString& number : lost) {
        const QString where = "FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = '" + number + "'";
        expected << "记录编号 " + number + "（" + FirstValue(sound_, "SELECT MONEY_DATE " + where) +
                        "，资金账号 " + FirstValue(sound_, "SELECT MONEY_ACCOUNT_ID " + where) +
                        "）";
    }
    EXPECT_EQ(test::LostLines(books.Lines, "KX_INTO_OUT_MONEY_TABLE"), expected)
        << books.Lines.join("\n").toStdString();
    const QString lostList = "('" + lost.join("','") + "')";
    const QStringList months = Values(
        sound_,
        "SELECT r.MONEY_ACCOUNT_ID || ' ' || a.MONEY_ACCOUNT_NAME || ' ' || "
        "strftime('%Y年%m月', r.MONEY_DATE) || '：' || char(10) || '　　月台账借入金额多 ' || "
        "printf('%.2f', total(r.MONEY_INTO_NUMBER)) FROM KX_INTO_OUT_MONEY_TABLE r JOIN "
        "KX_MONEY_ACCOUNT_TABLE a ON a.MONEY_ACCOUNT_ID = r.MONEY_ACCOUNT_ID WHERE "
        "r.MONEY_ID IN " +
            lostList + " GROUP BY r.MONEY_ACCOUNT_ID, strftime('%Y年%m月', r.MONEY_DATE)");
    ASSERT_FALSE(months.isEmpty());
    for (const QString& month : months) {
        EXPECT_TRUE(books.Lines.join("\n").contains("资金账号 " + month))
            << month.toStdString() << "\n"
            << books.Lines.join("\n").toStdString();
    }
    EXPECT_EQ(Values(file_, "SELECT count(*) FROM KX_MONEY_DAY_TABLE"),
              Values(sound_, "SELECT count(*) FROM KX_MONEY_DAY_TABLE"))
        << "the ledgers are not worked out again";
}

// Records leaves torn at their middle, at a fifth, half way and four
// fifths along the leaf list, and a cell of another leaf whose record
// header is spoilt: every record whose cell lay whole before a tear, and
// every record beside the spoilt cell, is back as it was; the report names
// exactly the records lost.
TEST_F(LossReportTest, TornLeavesAndASpoiltCellLoseOnlyTheRecordsTheyHeld) {
    const QList<qint64> lost = test::TearLeavesAndSpoilACell(file_, "KX_INTO_OUT_MONEY_TABLE");
    ASSERT_FALSE(lost.isEmpty()) << "a tear cut no cell";
    const QString lostIds = "(" + [&] {
        QStringList ids;
        for (const qint64 id : lost)
            ids << QString::number(id);
        return ids.join(',');
    }() + ")";
    ASSERT_GT(Values(file_, "SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE").value(0).toInt(),
              int(lost.size()) + 200);

    const TBooksSalvage books = SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {});
    // Every value of a record, each with its kind, as SQLite stores it.
    const QString rows = "SELECT rowid || '|' || quote(MONEY_RECORD_ID) || quote(MONEY_ID) || "
                         "quote(MONEY_ACCOUNT_ID) || quote(MONEY_DATE) || "
                         "quote(MONEY_INTO_NUMBER) || quote(MONEY_OUT_NUMBER) || quote(STATUS) "
                         "|| quote(MONEY_TEXT_NOTE) FROM KX_INTO_OUT_MONEY_TABLE ";
    EXPECT_EQ(Values(file_, rows + "ORDER BY rowid"),
              Values(sound_, rows + "WHERE rowid NOT IN " + lostIds + " ORDER BY rowid"));
    QStringList expected;
    for (const QString& where : Values(sound_, "SELECT '记录编号 ' || MONEY_ID || '（' || "
                                               "MONEY_DATE || '，资金账号 ' || MONEY_ACCOUNT_ID "
                                               "|| '）' FROM KX_INTO_OUT_MONEY_TABLE WHERE rowid "
                                               "IN " +
                                                   lostIds + " ORDER BY rowid"))
        expected << where;
    EXPECT_EQ(test::LostLines(books.Lines, "KX_INTO_OUT_MONEY_TABLE"), expected)
        << books.Lines.join("\n").toStdString();
}

// Lost ledger rows, the company's row and a user's are named as their
// windows show them: a day by its date and its account's name, a month by
// its 台账年月 and its account's name, the company and a user as far as
// the start knows them, which is no name. No line names a column.
TEST_F(LossReportTest, LostLedgerCompanyAndUserRowsAreNamedAsTheirWindowsShowThem) {
    ASSERT_TRUE(test::DamageLeafPage(file_, "KX_MONEY_DAY_TABLE"));
    for (const char* table : {"KX_MONEY_MONTH_TABLE", "SYS_COMPANY_TABLE", "SYS_USER_TABLE"})
        ASSERT_TRUE(test::OverwritePage(file_, test::PagesOf(file_, table, "root").at(0), 0));
    const TBooksSalvage books = SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {});
    const QString account = "CASE MONEY_ACCOUNT_ID WHEN '001' THEN '现金' ELSE '银行' END";
    const QString days = "SELECT '日台账（' || MONEY_DAY_DATE || '，资金账号 ' || " + account +
                         " || '）' FROM KX_MONEY_DAY_TABLE ORDER BY rowid";
    QStringList lostDays = Values(sound_, days);
    for (const QString& kept : Values(file_, days))
        lostDays.removeOne(kept);
    ASSERT_FALSE(lostDays.isEmpty());
    EXPECT_EQ(test::LostLines(books.Lines, "KX_MONEY_DAY_TABLE"), lostDays)
        << books.Lines.join("\n").toStdString();
    EXPECT_EQ(test::LostLines(books.Lines, "KX_MONEY_MONTH_TABLE"),
              Values(sound_, "SELECT '月台账（' || MONEY_MONTH || '，资金账号 ' || " + account +
                                 " || '）' FROM KX_MONEY_MONTH_TABLE ORDER BY rowid"));
    EXPECT_EQ(test::LostLines(books.Lines, "SYS_COMPANY_TABLE"), QStringList{"单位资料"});
    EXPECT_EQ(test::LostLines(books.Lines, "SYS_USER_TABLE"), QStringList{"用户编号 ADMIN"});
    for (const char* table :
         {"KX_MONEY_DAY_TABLE", "KX_MONEY_MONTH_TABLE", "SYS_COMPANY_TABLE", "SYS_USER_TABLE"}) {
        for (const QString& line : test::LostLines(books.Lines, table))
            EXPECT_FALSE(line.contains(test::kColumnName)) << line.toStdString();
    }
}

// With its last pages cut off, the file loses what they held, and the
// report names it.
TEST_F(LossReportTest, AFileCutShortNamesTheRecordsItLost) {
    const QByteArray sound = test::FileBytes(file_);
    test::WriteFileBytes(file_, sound.left(sound.size() - 6 * 4096));
    const TBooksSalvage books = SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {});
    const QStringList lost = LostNumbers();
    ASSERT_FALSE(lost.isEmpty());
    const QStringList lines = test::LostLines(books.Lines, "KX_INTO_OUT_MONEY_TABLE");
    const bool stretches = std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.startsWith("记录号 ");
    });
    for (const QString& number : lost) {
        const bool named = std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
            return line.startsWith("记录编号 " + number);
        });
        EXPECT_TRUE(named || stretches) << number.toStdString() << "\n"
                                        << books.Lines.join("\n").toStdString();
    }
    EXPECT_EQ(FirstValue(file_, "PRAGMA integrity_check"), "ok");
}

// An empty table whose only page is damaged lost nothing: its index read
// whole and empty.
TEST_F(LossReportTest, AnEmptyTableIsNotReportedLost) {
    const int root = test::PagesOf(file_, "KX_MONEY_TEXT_FIELD2_TABLE", "root").at(0);
    ASSERT_TRUE(test::OverwritePage(file_, root, 0));
    const TBooksSalvage books = SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {});
    EXPECT_FALSE(books.Lines.join("\n").contains("KX_MONEY_TEXT_FIELD2_TABLE"))
        << books.Lines.join("\n").toStdString();
    EXPECT_FALSE(books.Lines.contains("全部记录"));
}

// Settings and the company's row lost: the settings are the program's own
// as it ships (no automatic numbering), and the report names the settings
// lost and where to set them and the company's registration again.
TEST_F(LossReportTest, LostSettingsAndCompanyRowAreNamedWithWhereToCheckThem) {
    for (const char* table : {"SYS_ID_TABLE", "SYS_COMPANY_TABLE"})
        ASSERT_TRUE(test::OverwritePage(file_, test::PagesOf(file_, table, "root").at(0), 0));
    const TBooksSalvage books = SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {});
    EXPECT_EQ(Count("SYS_ID_TABLE"), "0");
    EXPECT_EQ(Count("SYS_COMPANY_TABLE"), "0");
    const QString report = books.Lines.join("\n");
    EXPECT_TRUE(
        report.contains("软件设置有记录没有能读出（借贷编号、员工编号），这些设置已回到软件"
                        "安装时的设置（不自动编号）：\n请在“系统管理”菜单的“编号方式设置修改”"
                        "中检查编号方式"))
        << report.toStdString();
    EXPECT_TRUE(
        report.contains("单位资料没有能读出，单位名称已不在窗口标题上：\n请在“单位部门资料录入"
                        "编辑”中重新填写单位的注册资料。"));
    EXPECT_TRUE(test::LostLines(books.Lines, "SYS_ID_TABLE").contains("设置 借贷编号"));
    EXPECT_FALSE(report.contains("台账与保留下来的已审核记录不一致")) << report.toStdString();
}

// Rows whose key is already in the fresh table are refused one by one: the
// rows around them are kept, and each refused row is reported lost where it
// lay.
TEST_F(LossReportTest, RowsWhoseKeyIsAlreadyThereAreReportedLostOneByOne) {
    test::ExecOnFile(
        file_, "DROP TABLE KX_MONEY_TEXT_FIELD1_TABLE; CREATE TABLE KX_MONEY_TEXT_FIELD1_TABLE "
               "(MONEY_TEXT_FIELD1 VARCHAR(50) COLLATE CP936, EDIT_NAME VARCHAR(20) COLLATE "
               "CP936, EDIT_DATE DATE, CREATE_NAME VARCHAR(20) COLLATE CP936, CREATE_DATE DATE);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
               "INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE (MONEY_TEXT_FIELD1) SELECT printf('代码%d', "
               "CASE WHEN i % 10 = 0 THEN i - 1 ELSE i END) FROM n");
    const TBooksSalvage books = SalvageBooks(file_, kBuiltInSchema, kSalvageTime, {});
    EXPECT_EQ(Count("KX_MONEY_TEXT_FIELD1_TABLE"), "90");
    QStringList expected;
    for (int i = 10; i < 100; i += 10)
        expected << QStringLiteral("记录号 %1 与 %2 之间的记录").arg(i - 1).arg(i + 1);
    expected << "记录号 99 以后的记录";
    EXPECT_EQ(test::LostLines(books.Lines, "KX_MONEY_TEXT_FIELD1_TABLE"), expected);
    EXPECT_EQ(Count("KX_INTO_OUT_MONEY_TABLE"), "300");
}

} // namespace
} // namespace kx
