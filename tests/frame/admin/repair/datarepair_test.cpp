#include "core/booksholding.h"
#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "frame/admin/backup/kxpacktable.h"
#include "frame/admin/repair/datarebuildform.h"
#include "frame/admin/repair/datarepair.h"
#include "frame/admin/repair/errormsgform.h"
#include "frame/admin/repair/lostrecords.h"
#include "frame/admin/repair/repairrecord.h"
#include "frame/app/booksalvage.h"
#include "frame/app/booksrepair.h"

#include "platform/db/database/filerows.h"
#include "platform/db/database/schemaindexes.h"
#include "platform/db/database/table.h"
#include "platform/db/database/tabledigest.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/salvage/databasesalvage.h"
#include "platform/db/sql/dberrors.h"
#include "platform/sys/configstore.h"
#include "platform/sys/files.h"
#include "tests/frame/controlsfixture.h"
#include "tests/frame/lostlines.h"
#include "tests/support/damagedpage.h"
#include "tests/support/folderbytes.h"
#include "tests/support/lockwaits.h"
#include "tests/support/otherwriter.h"
#include "tests/support/sqlitediskfull.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx {
namespace {

const QDateTime kTime(QDate(2015, 3, 7), QTime(9, 30));
const QString kDashes = QString(51, u'-');
// Books two system users share: the other may read them.
constexpr mode_t kShared = 0644;

class DataRepairTest : public test::ControlsDbTest {
protected:
    DataRepairTest() : DataRepairTest(false) {}
    // As made, the books are left as the data folder has them: for a suite
    // that fills its own, or copies those it made once.
    explicit DataRepairTest(bool asMade) {
        // As the program's start holds them: the packing puts a new file in
        // their place.
        HoldBooks(folder_.Path());
        if (asMade)
            return;
        Exec({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
              "WHERE i < 2000) INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE "
              "(MONEY_TEXT_FIELD1) SELECT hex(randomblob(40)) FROM n"});
    }

    db::TDatabase& Database() { return *database_; }
    // A suite's books, made by its first case and kept, then written over
    // the fresh books of each case after it: made once, filled once.
    void UseBooks(QByteArray& made) {
        Database().SetConnected(false);
        const QString file = folder_.DatabaseFile();
        if (made.isEmpty()) {
            made = test::FileBytes(file);
            return;
        }
        test::WriteFileBytes(file, made);
    }
    int Rows() {
        db::TQuery query;
        query.SetDatabaseName(test::kDatabaseName);
        query.SetParamCheck(false);
        query.SQL().SetText("SELECT COUNT(*) FROM KX_MONEY_TEXT_FIELD1_TABLE");
        query.Open();
        return query.Fields()[0]->AsString().toInt();
    }
    // The error the call raises, by its engine code or its text.
    template <typename F> QString ErrorOf(F call) {
        try {
            call();
        } catch (const db::EDBEngineError& error) {
            return QString::number(error.Errors().first().ErrorCode);
        } catch (const Exception& error) {
            return error.Message();
        }
        return QString();
    }
};

// At once, or on another thread while a backup archives what was read.
TEST_F(DataRepairTest, PackingShrinksAFileWithDeletedRows) {
    const QList<std::function<void(TKXPackTable&)>> ways = {
        [](TKXPackTable& pack) { pack.PackAll(); },
        [](TKXPackTable& pack) {
            pack.StartPackAll();
            pack.FinishPackAll();
        },
    };
    for (const auto& packAll : ways) {
        Exec({"DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE",
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
              "WHERE i < 2000) INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE "
              "(MONEY_TEXT_FIELD1) SELECT hex(randomblob(40)) FROM n",
              "DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE WHERE rowid % 10 <> 0",
              "CREATE TABLE IF NOT EXISTS sys_back_table (NOTE TEXT)"});
        const qint64 before = QFileInfo(folder_.DatabaseFile()).size();
        TKXPackTable pack;
        pack.DataBase = &Database();
        packAll(pack);
        // 1,800 rows of 80 characters, each in the table and in its key's
        // index.
        EXPECT_LT(QFileInfo(folder_.DatabaseFile()).size(), before - 256 * 1024);
        EXPECT_EQ(Rows(), 200);
        EXPECT_TRUE(Database().DataSets().isEmpty());
    }
}

TEST_F(DataRepairTest, PackingNeedsTheTableOpenAndAlone) {
    TKXPackTable pack;
    pack.DataBase = &Database();
    db::TTable table;
    table.SetDatabaseName(test::kDatabaseName);
    table.SetTableName("KX_MONEY_TEXT_FIELD1_TABLE");
    EXPECT_EQ(ErrorOf([&] { pack.PackTable(table); }), "维护数据库时表必须被打开");
    table.Open();
    EXPECT_EQ(ErrorOf([&] { pack.PackTable(table); }), "表必须以独占方式打开");
    table.SetExclusive(true);
    db::TQuery other;
    other.SetDatabaseName(test::kDatabaseName);
    other.SQL().SetText("SELECT * FROM SYS_ID_TABLE");
    other.Open();
    EXPECT_EQ(ErrorOf([&] { pack.PackTable(table); }), "表必须以独占方式打开");
    EXPECT_EQ(ErrorOf([&] { pack.PackAll(); }), "表必须以独占方式打开");
    pack.StartPackAll();
    EXPECT_EQ(ErrorOf([&] { pack.FinishPackAll(); }), "表必须以独占方式打开");
    other.Close();
    EXPECT_EQ(ErrorOf([&] { pack.PackTable(table); }), "");
    EXPECT_TRUE(table.Active());
}

TEST_F(DataRepairTest, RepairRebuildsEveryTableAndRefusesWhileADataSetIsOpen) {
    TDataRepair repair(Database());
    QStringList rebuilt;
    const auto rebuild = repair.Steps.Rebuild;
    repair.Steps.Rebuild = [&](const QString& table) {
        rebuilt.append(table);
        return rebuild(table);
    };
    const TRepairResult result = repair.RepairTables();
    EXPECT_TRUE(result.Lines.isEmpty()) << result.Lines.join('\n').toStdString();
    EXPECT_FALSE(result.StoppedBy);
    EXPECT_EQ(rebuilt, repair.Tables());
    EXPECT_TRUE(rebuilt.contains("KX_MONEY_TEXT_FIELD1_TABLE"));
    EXPECT_EQ(Rows(), 2000);

    db::TQuery open;
    open.SetDatabaseName(test::kDatabaseName);
    open.SQL().SetText("SELECT * FROM SYS_ID_TABLE");
    open.Open();
    EXPECT_EQ(ErrorOf([&] { repair.RepairTables(); }), "10243");
}

// Books made with an index of an earlier shape get the shipped one from the
// repair, whatever shape the file held.
TEST_F(DataRepairTest, RebuiltTablesTakeTheShippedIndexes) {
    Exec({"DROP INDEX KX_INTO_OUT_MONEY_TABLE_ACCOUNT_DATE",
          "CREATE INDEX KX_INTO_OUT_MONEY_TABLE_ACCOUNT_DATE ON KX_INTO_OUT_MONEY_TABLE "
          "(MONEY_ACCOUNT_ID, MONEY_DATE)"});
    ASSERT_FALSE(db::TSchemaIndexes(kBuiltInSchema).ChangesFor(Database()).Empty());
    const TRepairResult result = TDataRepair(Database()).RepairTables();
    EXPECT_TRUE(result.Lines.isEmpty()) << result.Lines.join('\n').toStdString();
    EXPECT_TRUE(db::TSchemaIndexes(kBuiltInSchema).ChangesFor(Database()).Empty());
}

TEST_F(DataRepairTest, EachTableGetsItsTrueResult) {
    TDataRepair repair(Database());
    const QStringList tables = repair.Tables();
    ASSERT_GE(tables.size(), 4);
    const QString noDefinition = tables[0];
    const QString stillDamaged = tables[1];
    const QString stops = tables[3];
    const auto verify = repair.Steps.Verify;
    repair.Steps.Describe = [&](const QString& table) { return table != noDefinition; };
    repair.Steps.Verify = [&](const QString& table) {
        if (table == stops)
            throw db::EngineError(db::kErrCannotOpen, "disk I/O error");
        return table == stillDamaged ? QStringList{"row 3 missing from index"} : verify(table);
    };
    QList<int> done;
    repair.OnTableDone = [&](int index) { done.append(index); };
    const TRepairResult result = repair.RepairTables();
    EXPECT_EQ(result.Lines,
              QStringList({noDefinition + " 数据文件数据结构错误，不能修复！", kDashes,
                           stillDamaged + " 数据文件修复失败！", "row 3 missing from index",
                           kDashes, stops + " 数据文件检查出错，修复中止！", kDashes}));
    EXPECT_TRUE(result.StoppedBy);
    EXPECT_EQ(done, QList<int>({0, 1, 2, 3}));
}

// Records 1..2000 of the cash book, enough for several pages of the table
// and of each index.
class DamagedRepairTest : public DataRepairTest {
protected:
    DamagedRepairTest() : DamagedRepairTest(false) {}
    explicit DamagedRepairTest(bool asMade) : DataRepairTest(asMade) {
        if (asMade)
            return;
        Exec({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
              "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
              "MONEY_TEXT_NOTE) SELECT i, printf('201503%06d', i), 'T', hex(randomblob(30)) "
              "FROM n"});
    }
    void Damage(const QString& name) {
        Database().SetConnected(false);
        ASSERT_TRUE(test::DamageLeafPage(folder_.DatabaseFile(), name));
    }
    QString Value(const QString& sql) {
        db::TQuery query;
        query.SetDatabaseName(test::kDatabaseName);
        query.SetParamCheck(false);
        query.SQL().SetText(sql);
        query.Open();
        return query.Fields()[0]->AsString();
    }
    // "ok", SQLite's first finding, or the error that stopped the check.
    QString Integrity() {
        try {
            return Value("PRAGMA integrity_check");
        } catch (const Exception& error) {
            return error.Message();
        }
    }
};

TEST_F(DamagedRepairTest, ADamagedIndexIsRebuiltWithEveryRow) {
    Damage("KX_INTO_OUT_MONEY_TABLE_MONEY_ID");
    ASSERT_NE(Integrity(), "ok");
    TDataRepair repair(Database());
    const TRepairResult result = repair.RepairTables();
    EXPECT_FALSE(result.StoppedBy);
    EXPECT_TRUE(result.Lines.isEmpty()) << result.Lines.join('\n').toStdString();
    EXPECT_EQ(Integrity(), "ok");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE"), "2000");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = "
                    "'201503001234'"),
              "1")
        << "the index finds its rows again";
    EXPECT_EQ(Rows(), 2000);
}

// The rows on the damaged page are lost; every other row is kept, and the
// message window names each lost one by its 记录编号, as the records' index
// still holds it.
TEST_F(DamagedRepairTest, ADamagedTableIsRebuiltFromTheRowsThatCanBeRead) {
    Damage("KX_INTO_OUT_MONEY_TABLE");
    TDataRepair repair(Database());
    const TRepairResult result = repair.RepairTables();
    EXPECT_FALSE(result.StoppedBy);
    ASSERT_GE(result.Lines.size(), 3) << result.Lines.join('\n').toStdString();
    EXPECT_EQ(result.Lines.first(), "资金借贷记录已修复，以下记录损坏不能读出：");
    EXPECT_EQ(result.Lines.last(), kDashes);
    QList<int> named;
    for (const QString& line : result.Lines.mid(1, result.Lines.size() - 2)) {
        const QRegularExpressionMatch number =
            QRegularExpression("^记录编号 201503(\\d{6})$").match(line);
        ASSERT_TRUE(number.hasMatch()) << line.toStdString();
        named.append(number.captured(1).toInt());
    }
    EXPECT_LT(named.size(), 100) << "no more than one page is lost";
    EXPECT_EQ(Integrity(), "ok");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE"),
              QString::number(2000 - named.size()));
    for (const int number : named) {
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE WHERE "
                                       "MONEY_RECORD_ID = %1")
                            .arg(number)),
                  "0");
    }
    EXPECT_EQ(Rows(), 2000) << "the other tables are untouched";
}

// 1,600 verified records, each with a note long enough that a leaf holds
// three and the table's tree has interior pages below its root, one record
// (1200) with a note that spills over several overflow pages, and day and
// month ledgers posted from them.
class SalvagedRepairTest : public DamagedRepairTest {
protected:
    static constexpr int kRecords = 1600;
    static constexpr int kLongRecord = 1200;
    static inline const QString kTable = QStringLiteral("KX_INTO_OUT_MONEY_TABLE");
    static inline QByteArray books_;

    SalvagedRepairTest() : DamagedRepairTest(true) {
        if (books_.isEmpty())
            Fill();
        UseBooks(books_);
    }
    void Fill() {
        Exec({QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                  "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                  "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS, "
                  "MONEY_TEXT_NOTE) SELECT i, printf('2015%06d', i), 'T', "
                  "printf('%03d', i % 3 + 1), date('2015-01-01', '+' || (i % 365) || ' days'), "
                  "(i % 7) * 10.5, (i % 5) * 3.25, '已审核', "
                  "CASE i WHEN %2 THEN hex(randomblob(10000)) ELSE hex(randomblob(600)) END "
                  "FROM n")
                  .arg(kRecords)
                  .arg(kLongRecord),
              "INSERT INTO KX_MONEY_DAY_TABLE (MONEY_DAY_DATE, MONEY_ACCOUNT_ID, STATUS, "
              "INTO_DAY_MONEY, OUT_DAY_MONEY) " +
                  LedgerSums("MONEY_DATE"),
              "INSERT INTO KX_MONEY_MONTH_TABLE (MONEY_MONTH, MONEY_ACCOUNT_ID, STATUS, "
              "INTO_MONTH_MONEY, OUT_MONTH_MONEY) " +
                  LedgerSums("substr(MONEY_DATE, 1, 4) || '年' || substr(MONEY_DATE, 6, 2) || "
                             "'月'")});
    }
    static QString LedgerSums(const QString& period) {
        return "SELECT " + period +
               ", MONEY_ACCOUNT_ID, '已审核', round(sum(MONEY_INTO_NUMBER), 2), "
               "round(sum(MONEY_OUT_NUMBER), 2) FROM KX_INTO_OUT_MONEY_TABLE WHERE STATUS = "
               "'已审核' GROUP BY 1, 2";
    }
    // Ledger rows that the verified records do not give, or the other way.
    QString LedgerDifferences() {
        const QString day = "SELECT MONEY_DAY_DATE, MONEY_ACCOUNT_ID, STATUS, INTO_DAY_MONEY, "
                            "OUT_DAY_MONEY FROM KX_MONEY_DAY_TABLE";
        const QString month = "SELECT MONEY_MONTH, MONEY_ACCOUNT_ID, STATUS, INTO_MONTH_MONEY, "
                              "OUT_MONTH_MONEY FROM KX_MONEY_MONTH_TABLE";
        const QString dayRecords = LedgerSums("MONEY_DATE");
        const QString monthRecords =
            LedgerSums("substr(MONEY_DATE, 1, 4) || '年' || substr(MONEY_DATE, 6, 2) || '月'");
        return Value("SELECT (SELECT COUNT(*) FROM (" + day + " EXCEPT " + dayRecords +
                     ")) + (SELECT COUNT(*) FROM (" + dayRecords + " EXCEPT " + day +
                     ")) + (SELECT COUNT(*) FROM (" + month + " EXCEPT " + monthRecords +
                     ")) + (SELECT COUNT(*) FROM (" + monthRecords + " EXCEPT " + month + "))");
    }
    int PageOf(const QString& kind, int index) {
        Database().SetConnected(false);
        return test::PagesOf(folder_.DatabaseFile(), kTable, kind).value(index);
    }
    // The records that are not in the table any more.
    QList<int> Missing() {
        return IdsOf(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < %1) SELECT i FROM n WHERE i NOT IN "
                                    "(SELECT CAST(MONEY_RECORD_ID AS INTEGER) FROM "
                                    "KX_INTO_OUT_MONEY_TABLE)")
                         .arg(kRecords));
    }
    QList<int> IdsOf(const QString& sql) {
        db::TQuery query;
        query.SetDatabaseName(test::kDatabaseName);
        query.SetParamCheck(false);
        query.SQL().SetText(sql);
        query.Open();
        QList<int> ids;
        for (; !query.Eof(); query.Next())
            ids.append(query.Fields()[0]->AsString().toInt());
        return ids;
    }
};

// Whatever page of the table is damaged, every record on a page that reads
// whole comes back with its record number; the message window names only
// the records that could not be read, and the ledgers still agree with the
// records where none was lost.
TEST_F(SalvagedRepairTest, EveryRecordOnAPageThatReadsComesBack) {
    ASSERT_EQ(LedgerDifferences(), "0");
    const QString copy = folder_.DatabaseFile() + ".sound";
    ASSERT_TRUE(QFile::copy(folder_.DatabaseFile(), copy));
    // A tree page keeps its first bytes, its kind among them; an overflow
    // page loses the number of the next one.
    const struct {
        const char* what;
        const char* kind;
        int index;
        int from;
    } damages[] = {
        {"the root page", "root", 0, 8},
        {"an interior page below the root", "internal", 1, 8},
        {"a leaf page", "leaf", 100, 8},
        {"an overflow page of a long note", "overflow", 1, 0},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        Database().SetConnected(false);
        ASSERT_TRUE(QFile::remove(folder_.DatabaseFile()));
        ASSERT_TRUE(QFile::copy(copy, folder_.DatabaseFile()));
        // Another file under the books' name: the start holds it.
        HoldBooks(folder_.Path());
        const int page = PageOf(damage.kind, damage.index);
        ASSERT_GT(page, 1);
        // The records a leaf holds, or the one whose note spills over.
        const int expectedLost =
            QString(damage.kind) == "leaf"
                ? Value(QStringLiteral("SELECT ncell FROM dbstat WHERE pageno = %1").arg(page))
                      .toInt()
            : QString(damage.kind) == "overflow" ? 1
                                                 : 0;
        if (QString(damage.kind) == "leaf")
            ASSERT_GE(expectedLost, 2) << "the leaf holds records side by side";
        Database().SetConnected(false);
        ASSERT_TRUE(test::OverwritePage(folder_.DatabaseFile(), page, damage.from));
        ASSERT_NE(Integrity(), "ok");

        const TRepairResult result = TDataRepair(Database()).RepairTables();
        EXPECT_FALSE(result.StoppedBy);
        EXPECT_EQ(Integrity(), "ok");
        const QList<int> lost = Missing();
        ASSERT_EQ(lost.size(), expectedLost);
        if (QString(damage.kind) == "overflow") {
            EXPECT_EQ(lost, QList<int>{kLongRecord});
        }
        EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE WHERE rowid = "
                        "CAST(MONEY_RECORD_ID AS INTEGER)"),
                  QString::number(kRecords - lost.size()))
            << "every record keeps its number";
        EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = "
                        "'2015001234'"),
                  lost.contains(1234) ? "0" : "1")
            << "the indexes are rebuilt";
        if (lost.isEmpty()) {
            EXPECT_TRUE(result.Lines.isEmpty()) << result.Lines.join('\n').toStdString();
            EXPECT_EQ(LedgerDifferences(), "0");
            continue;
        }
        EXPECT_EQ(lost.last() - lost.first() + 1, lost.size()) << "the lost records lay together";
        QStringList named{"资金借贷记录已修复，以下记录损坏不能读出："};
        for (const int record : lost)
            named << QStringLiteral("记录编号 2015%1（%2，资金账号 %3）")
                         .arg(record, 6, 10, QChar(u'0'))
                         .arg(QDate(2015, 1, 1).addDays(record % 365).toString(Qt::ISODate))
                         .arg(record % 3 + 1, 3, 10, QChar(u'0'));
        named << kDashes;
        EXPECT_EQ(result.Lines.mid(0, named.size()), named);
        EXPECT_TRUE(result.Lines.join('\n').contains("台账与保留下来的已审核记录不一致"))
            << result.Lines.join('\n').toStdString();
    }
}

// Records leaves torn at their middle, at a fifth, half way and four
// fifths along the leaf list, and a cell of another leaf whose record
// header is spoilt: every record whose cell lay whole before a tear, and
// every record beside the spoilt cell, is kept as it was; the message
// window names exactly the records lost.
TEST_F(SalvagedRepairTest, TornLeavesAndASpoiltCellLoseOnlyTheRecordsTheyHeld) {
    Database().SetConnected(false);
    const QString file = folder_.DatabaseFile();
    const QString sound = file + ".sound";
    ASSERT_TRUE(QFile::copy(file, sound));
    QList<int> lost;
    for (const qint64 id : test::TearLeavesAndSpoilACell(file, kTable))
        lost.append(int(id));
    ASSERT_FALSE(lost.isEmpty()) << "a tear cut no cell";
    ASSERT_GT(lost.last(), 0);

    const TRepairResult result = TDataRepair(Database()).RepairTables();
    EXPECT_FALSE(result.StoppedBy);
    EXPECT_EQ(Integrity(), "ok");
    EXPECT_EQ(Missing(), lost);
    const QString rows = "SELECT rowid, * FROM KX_INTO_OUT_MONEY_TABLE ORDER BY rowid";
    QList<QVariantList> kept = db::FileRows(sound, rows);
    kept.removeIf([&](const QVariantList& row) { return lost.contains(row[0].toInt()); });
    EXPECT_TRUE(db::FileRows(file, rows) == kept) << "the records kept are as they were";
    QStringList named;
    for (const int record : lost)
        named << QStringLiteral("记录编号 2015%1（%2，资金账号 %3）")
                     .arg(record, 6, 10, QChar(u'0'))
                     .arg(QDate(2015, 1, 1).addDays(record % 365).toString(Qt::ISODate))
                     .arg(record % 3 + 1, 3, 10, QChar(u'0'));
    EXPECT_EQ(test::LostLines(result.Lines, kTable), named)
        << result.Lines.join('\n').toStdString();
}

// Another program's transaction on sound books is no damage: the repair
// stops at once with one line saying so, rebuilds and swaps nothing, and
// leaves that program's journal to it, whose commit then goes through.
TEST_F(DamagedRepairTest, BooksAnotherProgramHoldsAreLeftToIt) {
    const QString file = folder_.DatabaseFile();
    Database().SetConnected(false);
    test::TOtherWriter::FillBooks(file);
    const ino_t books = test::FileInode(file);
    for (const auto hold : test::TOtherWriter::kHolds) {
        SCOPED_TRACE(test::TOtherWriter::Name(hold));
        test::TOtherWriter other(file);
        ASSERT_TRUE(other.Hold(hold));
        const QByteArray journal = test::JournalBytes(file);
        TDataRepair repair(Database());
        repair.Steps.RebuildFile = RebuildBooksForRepair;
        const TRepairResult result = repair.RepairTables();
        EXPECT_FALSE(result.StoppedBy);
        EXPECT_EQ(result.Lines, QStringList({BooksInUseText(file), kDashes}));
        Database().SetConnected(false);
        EXPECT_EQ(test::JournalBytes(file), journal);
        EXPECT_TRUE(other.Take(test::TOtherWriter::Commit));
        other.Kill();
        EXPECT_EQ(test::FileInode(file), books) << "no file took the books' place";
        EXPECT_EQ(test::TOtherWriter::Changed(file),
                  test::TOtherWriter::ChangedByCommit(file, hold));
        EXPECT_EQ(QDir(folder_.Path()).entryList({"*损坏*", "*.new-*"}, QDir::Files),
                  QStringList());
        EXPECT_EQ(Integrity(), "ok");
        Exec({"UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = 'x' WHERE MONEY_TEXT_NOTE "
              "= 'uncommitted'"});
        Database().SetConnected(false);
    }
}

// Half the texts deleted without packing leave free pages behind, listed
// from the file's header; every row is intact, yet no table's own check
// sees the list.
class FreeListRepairTest : public DamagedRepairTest {
protected:
    FreeListRepairTest() {
        Exec({"DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE WHERE rowid > 1000"});
        Database().SetConnected(false);
        trunk_ = test::FirstFreeListTrunk(folder_.DatabaseFile());
    }
    // The whole file rebuilt as the main window has the repair do it.
    TDataRepair Repair() {
        TDataRepair repair(Database());
        repair.Steps.RebuildFile = RebuildBooksForRepair;
        return repair;
    }
    int trunk_ = 0;
};

// Whether the list's first page or the header's pointer to it is spoilt,
// the repair rebuilds the whole file: it passes its check, keeps every row
// and takes new records; what the repair says carries no SQL.
TEST_F(FreeListRepairTest, ADamagedFreeListIsMendedByRebuildingTheWholeFile) {
    ASSERT_GT(trunk_, 1);
    const QString copy = folder_.DatabaseFile() + ".sound";
    ASSERT_TRUE(QFile::copy(folder_.DatabaseFile(), copy));
    const struct {
        const char* what;
        int page;
        qsizetype from;
        QByteArray bytes;
    } damages[] = {
        {"the first trunk page", trunk_, 0, QByteArray()},
        {"the header's pointer to it", 1, 32, QByteArray(4, '\0')},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        Database().SetConnected(false);
        for (const QString& name : QDir(folder_.Path()).entryList({"*损坏*"}, QDir::Files))
            ASSERT_TRUE(QFile::remove(QDir(folder_.Path()).filePath(name)));
        ASSERT_TRUE(QFile::remove(folder_.DatabaseFile()));
        ASSERT_TRUE(QFile::copy(copy, folder_.DatabaseFile()));
        // Another file under the books' name: the start holds it.
        HoldBooks(folder_.Path());
        ASSERT_TRUE(
            test::OverwritePage(folder_.DatabaseFile(), damage.page, damage.from, damage.bytes));
        ASSERT_EQ(::chmod(QFile::encodeName(folder_.DatabaseFile()).constData(), kShared), 0);
        ASSERT_NE(Integrity(), "ok");
        TDataRepair repair = Repair();
        for (const QString& table : repair.Tables())
            ASSERT_TRUE(repair.Steps.Verify(table).isEmpty()) << table.toStdString();

        const TRepairResult result = repair.RepairTables();
        EXPECT_FALSE(result.StoppedBy);
        EXPECT_EQ(test::FileMode(folder_.DatabaseFile()), kShared)
            << "the rebuilt file is open to whoever could open the books";
        EXPECT_EQ(Integrity(), "ok");
        EXPECT_EQ(Rows(), 1000);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE"), "2000");
        ASSERT_FALSE(result.Lines.isEmpty());
        ASSERT_GE(result.Lines.size(), 3);
        EXPECT_TRUE(result.Lines[0].startsWith("数据库文件已重建"))
            << result.Lines.join('\n').toStdString();
        // The report names the file the table-by-table pass left behind.
        const QStringList kept = QDir(folder_.Path()).entryList({"*损坏*.sqlite"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(result.Lines[1],
                  "逐表修复后的文件保存为：" + QDir(folder_.Path()).filePath(kept.first()));
        EXPECT_EQ(result.Lines[2], "修复前的数据库文件在修复前所做的备份中。");
        for (const QString& line : result.Lines) {
            EXPECT_FALSE(line.contains("CREATE") || line.contains("INSERT") ||
                         line.contains("SELECT"))
                << line.toStdString();
        }
        Exec({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
              "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
              "MONEY_TEXT_NOTE) SELECT 2000 + i, printf('201504%06d', i), 'T', "
              "hex(randomblob(30)) FROM n"});
        EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE"), "5000");
        EXPECT_EQ(Integrity(), "ok");
    }
}

// Without a rebuild of the whole file at hand, or with one that fails, the
// repair never says it is done while the file fails its check.
TEST_F(FreeListRepairTest, AFileThatStillFailsItsCheckIsNeverCalledRepaired) {
    ASSERT_TRUE(test::OverwritePage(folder_.DatabaseFile(), trunk_, 0));
    const QByteArray damaged = [&] {
        QFile file(folder_.DatabaseFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const struct {
        const char* what;
        std::function<QStringList(const QString&, const TLossNames&,
                                  const QList<db::TSalvagedTable>&, const TBeforeSwap&)>
            rebuild;
        QString first;
    } cases[] = {
        {"no rebuild", nullptr, "数据库文件检查未通过："},
        {"a failing rebuild",
         [](const QString&, const TLossNames&, const QList<db::TSalvagedTable>&,
            const TBeforeSwap&) -> QStringList {
             throw db::EDBEngineError({db::TDBError{
                 db::kErrGeneralSql, 51, 3, 10, "disk I/O error\nINSERT INTO T VALUES (1)", 10}});
         },
         "数据库文件检查未通过，重建数据库文件失败！"},
        {"a stopped rebuild",
         [](const QString&, const TLossNames&, const QList<db::TSalvagedTable>&,
            const TBeforeSwap&) -> QStringList { throw EAbort(); },
         "数据库文件检查未通过，重建数据库文件已停止，数据库文件没有改变。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDataRepair repair(Database());
        repair.Steps.RebuildFile = c.rebuild;
        // Packing would mend the list itself: here it cannot.
        repair.Steps.Pack = [] {};
        const TRepairResult result = repair.RepairTables();
        EXPECT_FALSE(result.StoppedBy);
        ASSERT_GE(result.Lines.size(), 3);
        const qsizetype at = result.Lines.indexOf(c.first);
        ASSERT_GE(at, 0) << result.Lines.join('\n').toStdString();
        EXPECT_EQ(result.Lines.last(), kDashes);
        EXPECT_FALSE(result.Lines.join('\n').contains("INSERT"))
            << result.Lines.join('\n').toStdString();
        EXPECT_NE(Integrity(), "ok");
        EXPECT_EQ(Rows(), 1000);
        EXPECT_FALSE(Database().InTransaction());
    }
}

// The disk fills while the whole file is rebuilt, the free list's damage
// having stopped the rebuild of every table: one message names the full
// disk in the start-up repair's words, with nothing of the engine's; the
// books are as they were, and nothing of the rebuild is left beside them.
TEST_F(FreeListRepairTest, ADiskFillingDuringTheRebuildIsToldInOneMessage) {
    // Records long enough that the rebuilt file needs more room than the
    // disk has left.
    Exec({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
          "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
          "MONEY_TEXT_NOTE) SELECT 2000 + i, printf('201504%06d', i), 'T', "
          "hex(randomblob(150)) FROM n",
          "DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE WHERE rowid > 500"});
    Database().SetConnected(false);
    const int trunk = test::FirstFreeListTrunk(folder_.DatabaseFile());
    ASSERT_GT(trunk, 1);
    ASSERT_TRUE(test::OverwritePage(folder_.DatabaseFile(), trunk, 0));
    const QByteArray damaged = test::FileBytes(folder_.DatabaseFile());
    // Room for the fresh file's tables, not for the records.
    constexpr qsizetype kRoom = 640 * 1024;
    ASSERT_GT(damaged.size(), 3 * kRoom);
    TDataRepair repair = Repair();
    TRepairResult result;
    {
        const test::SqliteDiskFull full(kRoom);
        result = repair.RepairTables();
    }
    EXPECT_FALSE(result.StoppedBy);
    EXPECT_EQ(result.Lines,
              QStringList({"数据库修复失败：数据文件夹所在的磁盘已满：" + folder_.Path(),
                           "请在这个磁盘上腾出空间，然后再用“系统管理”菜单下的“数据修复”修复。",
                           kDashes}));
    Database().SetConnected(false);
    EXPECT_EQ(test::FileBytes(folder_.DatabaseFile()), damaged);
    EXPECT_EQ(QDir(folder_.Path()).entryList({"*.sqlite*"}, QDir::Files),
              QStringList{"RUReravezDataBase.sqlite"});
}

// The disk fills part way through the repair of a damaged records leaf:
// while the damaged table is rebuilt, after the tables before it were, or
// while the file is packed, after every table was. One message names the
// full disk, and the books are as they were byte for byte.
TEST_F(DamagedRepairTest, ADiskFillingPartWayLeavesTheBooksAsTheyWere) {
    Damage("KX_INTO_OUT_MONEY_TABLE");
    const QString file = folder_.DatabaseFile();
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), kShared), 0);
    const QByteArray damaged = test::FileBytes(file);
    const QStringList told{"数据库修复失败：数据文件夹所在的磁盘已满：" + folder_.Path(),
                           "请在这个磁盘上腾出空间，然后再用“系统管理”菜单下的“数据修复”修复。",
                           kDashes};
    const struct {
        const char* what;
        qint64 room;
        bool packFills;
    } cases[] = {
        {"room for a few pages", 16 * 1024, false},
        {"the pack", 64 * 1024 * 1024, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDataRepair repair(Database());
        const QStringList tables = repair.Tables();
        int done = 0;
        repair.OnTableDone = [&](int) { ++done; };
        if (c.packFills)
            repair.Steps.Pack = [] {
                throw db::EDBEngineError(
                    {db::TDBError{db::kErrGeneralSql, 51, 3, 13, "database or disk is full", 13}});
            };
        TRepairResult result;
        {
            const test::SqliteDiskFull full(damaged.size() + c.room);
            result = repair.RepairTables();
        }
        EXPECT_FALSE(result.StoppedBy);
        EXPECT_EQ(result.Lines, told);
        EXPECT_GT(done, 1) << "tables were rebuilt before the disk filled";
        EXPECT_EQ(done == tables.size(), c.packFills);
        Database().SetConnected(false);
        EXPECT_EQ(test::FileBytes(file), damaged);
        EXPECT_EQ(test::FileMode(file), kShared) << "the books put back keep their mode";
        EXPECT_EQ(QDir(folder_.Path()).entryList({"*.sqlite*", "*.dat"}, QDir::Files),
                  QStringList{"RUReravezDataBase.sqlite"});
    }
}

// Books of 300 verified records of two accounts over three months, posted
// to the day and month ledgers, with the company's row and automatic
// numbering switched on, repaired as the main window has 数据修复 do it.
// The records fill more than a dozen leaves, so that the first and the last
// lie in different months.
class LossNamingRepairTest : public DamagedRepairTest {
protected:
    LossNamingRepairTest() : DamagedRepairTest(!books_.isEmpty()) {
        if (books_.isEmpty())
            Fill();
        UseBooks(books_);
        shipped_ = Value("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE");
        Database().SetConnected(false);
    }
    void Fill() {
        Exec({"DELETE FROM KX_INTO_OUT_MONEY_TABLE",
              "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) "
              "VALUES ('G001', 'G002', '岚衡公司', 1)",
              "INSERT INTO SYS_ID_TABLE VALUES ('借贷编号', '是'), ('员工编号', '是')",
              "INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, "
              "MONEY_ACCOUNT_NAME) VALUES ('001', 'G001', '现金'), ('002', 'G001', '银行')",
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
              "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
              "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS, "
              "MONEY_TEXT_NOTE) SELECT i, printf('2015%02d%06d', 1 + i / 100, i), 'T', "
              "printf('%03d', 1 + i % 2), date('2015-01-01', '+' || (i * 3 / 10) || ' days'), "
              "i * 1.25, (i % 7) * 0.5, '已审核', hex(randomblob(60)) FROM n",
              "INSERT INTO KX_MONEY_DAY_TABLE (MONEY_DAY_DATE, MONEY_ACCOUNT_ID, STATUS, "
              "INTO_DAY_MONEY, OUT_DAY_MONEY) SELECT MONEY_DATE, MONEY_ACCOUNT_ID, '未审核', "
              "total(MONEY_INTO_NUMBER), total(MONEY_OUT_NUMBER) FROM KX_INTO_OUT_MONEY_TABLE "
              "GROUP BY 1, 2",
              "INSERT INTO KX_MONEY_MONTH_TABLE (MONEY_MONTH, MONEY_ACCOUNT_ID, STATUS, "
              "MONEY_START_DATE, MONEY_END_DATE, INTO_MONTH_MONEY, OUT_MONTH_MONEY) SELECT "
              "strftime('%Y年%m月', MONEY_DATE), MONEY_ACCOUNT_ID, '未审核', date(MONEY_DATE, "
              "'start of month'), date(MONEY_DATE, 'start of month', '+1 month', '-1 day'), "
              "total(MONEY_INTO_NUMBER), total(MONEY_OUT_NUMBER) FROM KX_INTO_OUT_MONEY_TABLE "
              "GROUP BY 1, 2"});
    }
    int Root(const QString& table) {
        Database().SetConnected(false);
        return test::PagesOf(folder_.DatabaseFile(), table, "root").value(0);
    }
    // The records 1..300 that the books lack, as the report names them.
    QStringList LostRecords() {
        Database().SetConnected(false);
        QSet<QString> kept;
        for (const QVariantList& row :
             db::FileRows(folder_.DatabaseFile(), "SELECT MONEY_ID FROM KX_INTO_OUT_MONEY_TABLE"))
            kept.insert(row.value(0).toString());
        QStringList lost;
        for (int i = 1; i <= 300; ++i) {
            const QString number = QStringLiteral("2015%1%2")
                                       .arg(1 + i / 100, 2, 10, QChar(u'0'))
                                       .arg(i, 6, 10, QChar(u'0'));
            if (!kept.contains(number))
                lost << QStringLiteral("记录编号 %1（%2，资金账号 %3）")
                            .arg(number,
                                 QDate(2015, 1, 1).addDays(i * 3 / 10).toString(Qt::ISODate),
                                 QStringLiteral("%1").arg(1 + i % 2, 3, 10, QChar(u'0')));
        }
        return lost;
    }
    // The accounts' months of the lost records, as the report heads the
    // ledgers that no longer agree with the records kept.
    static QStringList LostMonths(const QStringList& lostRecords) {
        static const QRegularExpression details("（(\\d{4})-(\\d{2})-\\d{2}，资金账号 (\\d{3})）");
        QStringList months;
        for (const QString& lost : lostRecords) {
            const QRegularExpressionMatch at = details.match(lost);
            const QString account = at.captured(3);
            months << QStringLiteral("资金账号 %1 %2 %3年%4月：")
                          .arg(account, account == "001" ? "现金" : "银行", at.captured(1),
                               at.captured(2));
        }
        months.removeDuplicates();
        return months;
    }
    // The books as they were before the repair that a test kills, and what
    // the last of them left beside them gone.
    void PutBack(const QString& copy) {
        Database().SetConnected(false);
        RemoveRepairRecord(folder_.DatabaseFile());
        RemoveUnfinishedRebuilds(folder_.DatabaseFile());
        ASSERT_TRUE(QFile::remove(folder_.DatabaseFile()));
        ASSERT_TRUE(QFile::copy(copy, folder_.DatabaseFile()));
        // Another file under the books' name: the start holds it.
        HoldBooks(folder_.Path());
    }
    // Has the killed repair rebuild only the tables named; the others, sound,
    // pass as read whole. A sound table's rebuild writes nothing of the
    // repair's record, and the repairs run to their end rebuild every one.
    static void RebuildOnly(TDataRepair& repair, const QSet<QString>& tables) {
        repair.Steps.Rebuild = [tables, rebuild = repair.Steps.Rebuild](const QString& table) {
            if (tables.contains(table))
                return rebuild(table);
            db::TSalvagedRows whole;
            whole.Whole = true;
            return whole;
        };
    }
    static constexpr int kKilled = 42;
    // Ends the process at once, without a word, as a kill ends the program.
    [[noreturn]] static void Kill() { _exit(kKilled); }
    // 数据修复 of the books with the copy made before it, run by body in a
    // child process; true when it ended through Kill.
    bool KilledRepair(const std::function<void(TDataRepair& repair)>& body) {
        Database().SetConnected(false);
        const pid_t child = fork();
        if (child == 0) {
            // What the killed repair leaves in the temporary folder goes
            // with the test's own folder.
            qputenv("TMPDIR", QFile::encodeName(QFileInfo(folder_.Path()).absolutePath()));
            TDataRepair repair(Database());
            repair.CopyFolder = CopyFolder();
            body(repair);
            _exit(0);
        }
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == kKilled;
    }
    // What the next start tells of the repair, as it tells it.
    QStringList NextStartReport() {
        const QStringList report = TDataRepair(Database()).UnshownReport();
        // A start killed while the report shows tells it again.
        EXPECT_EQ(TDataRepair(Database()).UnshownReport(), report);
        if (!report.isEmpty())
            RemoveRepairRecord(folder_.DatabaseFile());
        Database().SetConnected(false);
        return report;
    }
    QString CopyFolder() const { return RepairCopyName(folder_.Path(), kTime); }
    // What the next start tells of a record it sets aside: told once, so
    // not again should that start be killed.
    QStringList SetAsideReport() {
        const QStringList report = TDataRepair(Database()).UnshownReport();
        Database().SetConnected(false);
        return report;
    }
    struct Killed {
        QByteArray Damaged;
        QByteArray Books;
        QByteArray Record;
    };
    // 数据修复 of a damaged records leaf killed once that table was
    // committed, before the pack: the books before it, the books and the
    // record it left.
    Killed KilledAfterTheRecordsCommit() {
        const QString file = folder_.DatabaseFile();
        Database().SetConnected(false);
        EXPECT_TRUE(test::DamageLeafPage(file, "KX_INTO_OUT_MONEY_TABLE"));
        const QByteArray damaged = BytesIfAny(file);
        const qsizetype records =
            TDataRepair(Database()).Tables().indexOf("KX_INTO_OUT_MONEY_TABLE");
        EXPECT_TRUE(KilledRepair([&](TDataRepair& repair) {
            RebuildOnly(repair, {"KX_INTO_OUT_MONEY_TABLE"});
            repair.OnTableDone = [&](int index) {
                if (index == records)
                    Kill();
            };
            repair.RepairTables();
        }));
        return {damaged, BytesIfAny(file), BytesIfAny(RepairRecordFile(file))};
    }
    // 数据修复 of the damaged books killed as it began to put back the rows
    // the program ships in the records table, just after that table's
    // commit: the record then still has it as the table about to be
    // committed.
    void KillBeforeTheRecordTellsTheCommit(const QByteArray& damaged) {
        Database().SetConnected(false);
        RemoveRepairRecord(folder_.DatabaseFile());
        test::WriteFileBytes(folder_.DatabaseFile(), damaged);
        EXPECT_TRUE(KilledRepair([](TDataRepair& repair) {
            RebuildOnly(repair, {"KX_INTO_OUT_MONEY_TABLE"});
            repair.Steps.RestoreShipped = [](const QString&) -> qint64 { Kill(); };
            repair.RepairTables();
        }));
    }
    // The program started on a copy of the data folder, made file by file
    // as a user copies it to another disk: the books' alias names the copy.
    bool StartOnACopy(const QString& copy) {
        Database().SetConnected(false);
        return sys::CopyFolder(folder_.Path(), copy) && sys::SetAliasPath("RUReravezLink", copy);
    }
    // The file's bytes, or none where it is not there (as a record may not be).
    static QByteArray BytesIfAny(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every table's rows with their row ids: a pack leaves them as they are.
    QByteArrayList RowsOfEveryTable() {
        QByteArrayList digests;
        for (const QString& table : TDataRepair(Database()).Tables())
            digests << db::TableDigest(Database(), table);
        Database().SetConnected(false);
        return digests;
    }
    // The records set aside beside the books, by their bytes.
    QByteArrayList RecordsSetAside() const {
        QByteArrayList kept;
        const QDir folder(folder_.Path());
        for (const QString& name : folder.entryList({"*数据修复报告（未采用*"}, QDir::Files)) {
            kept << BytesIfAny(folder.filePath(name));
            QFile::remove(folder.filePath(name));
        }
        return kept;
    }
    QString shipped_;
    static inline QByteArray books_;
};

const QString kOtherBooksRecord = "数据文件夹中的数据修复报告不是为现在的数据库文件写的";

// The record a killed 数据修复 left, read beside books it was not written
// for: other books that hold every record it names, or these books put
// back by hand from a copy, over the same file or as a new one. The next
// start names nothing as lost and writes nothing: the record is set aside
// and one line says so, once.
TEST_F(LossNamingRepairTest, ARecordOfOtherBooksIsSetAsideAndChangesNothing) {
    const QString file = folder_.DatabaseFile();
    Database().SetConnected(false);
    const QByteArray sound = BytesIfAny(file);
    const Killed killed = KilledAfterTheRecordsCommit();
    ASSERT_FALSE(killed.Record.isEmpty());
    const struct {
        const char* what;
        QByteArray books;
        bool sameFile;
    } cases[] = {
        {"other books, holding every record", sound, false},
        {"the sound copy put back over the file", sound, true},
        {"the damaged copy put back over the file", killed.Damaged, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database().SetConnected(false);
        if (!c.sameFile)
            ASSERT_TRUE(QFile::remove(file));
        test::WriteFileBytes(file, c.books);
        test::WriteFileBytes(RepairRecordFile(file), killed.Record);

        const QStringList report = SetAsideReport();
        ASSERT_FALSE(report.isEmpty());
        EXPECT_TRUE(report.first().startsWith(kOtherBooksRecord))
            << report.join('\n').toStdString();
        EXPECT_FALSE(report.join('\n').contains("记录编号")) << report.join('\n').toStdString();
        EXPECT_EQ(BytesIfAny(file), c.books) << "nothing written";
        EXPECT_EQ(RecordsSetAside(), QByteArrayList{killed.Record});
        EXPECT_EQ(SetAsideReport(), QStringList()) << "told once";
    }
}

// Killed after the records table's commit, then changed by hand before the
// next start: the record no longer fits and is set aside, but the pages the
// table's rebuild left in no table are its doing, not damage: the pack the
// repair owed runs, and the books pass their check.
TEST_F(LossNamingRepairTest, ARecordSetAsideStillHasTheBooksPacked) {
    KilledAfterTheRecordsCommit();
    const QString file = folder_.DatabaseFile();
    const std::atomic<bool> goOn = false;
    ASSERT_TRUE(db::PagesOutsideTables(file, goOn));
    Exec({"UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = '改过' WHERE rowid = (SELECT "
          "min(rowid) FROM KX_INTO_OUT_MONEY_TABLE)"});
    Database().SetConnected(false);
    const QStringList report = SetAsideReport();
    ASSERT_FALSE(report.isEmpty());
    EXPECT_TRUE(report.first().startsWith(kOtherBooksRecord)) << report.join('\n').toStdString();
    EXPECT_FALSE(db::PagesOutsideTables(file, goOn));
    EXPECT_EQ(db::CheckDatabaseFile(file, {}).Fault, db::TFileFault::None);
}

// Killed after the records table's commit, the books keep that table's
// old pages until the pack: a rebuild of the whole file then finds them
// again, but lists none of their rows as of no table, since the records
// table holds every one that reads.
TEST_F(LossNamingRepairTest, RowsTheBooksHoldAreNeverListedAsOfNoTable) {
    KilledAfterTheRecordsCommit();
    Database().SetConnected(false);
    const QString file = folder_.DatabaseFile();
    const TBooksSalvage books = SalvageBooks(file, kBuiltInSchema, kTime, {});
    EXPECT_EQ(books.AsideFile, "");
    EXPECT_FALSE(books.Lines.join('\n').contains("不能确定属于哪个数据表的记录"))
        << books.Lines.join('\n').toStdString();
}

// A record of these books naming a table it did not commit, in place of
// the one it did or beside it, touches nothing: the rows the program ships
// are not put back in it, and the record is set aside, still naming each
// record lost once, by its 记录编号.
TEST_F(LossNamingRepairTest, ARecordNamingATableItDidNotCommitTouchesNothing) {
    Exec(
        {"DELETE FROM SYS_PROGRAM_TABLE WHERE rowid = (SELECT max(rowid) FROM SYS_PROGRAM_TABLE)"});
    Database().SetConnected(false);
    const QString file = folder_.DatabaseFile();
    const Killed killed = KilledAfterTheRecordsCommit();
    const QStringList lost = LostRecords();
    ASSERT_FALSE(lost.isEmpty());
    const std::optional<TRepairRecord> record = ReadRepairRecord(file);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->Committed.size(), 1);
    const struct {
        const char* what;
        std::function<void(TRepairRecord&)> change;
    } cases[] = {
        {"in place of its own",
         [](TRepairRecord& r) { r.Committed[0].Name = "SYS_PROGRAM_TABLE"; }},
        {"beside its own",
         [](TRepairRecord& r) {
             r.Committed.append(r.Committed[0]);
             r.Committed.last().Name = "SYS_PROGRAM_TABLE";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database().SetConnected(false);
        test::WriteFileBytes(file, killed.Books);
        TRepairRecord changed = *record;
        c.change(changed);
        ASSERT_EQ(WriteRepairRecord(file, changed), "");
        const QByteArrayList rows = RowsOfEveryTable();

        const QStringList report = SetAsideReport();
        ASSERT_FALSE(report.isEmpty());
        EXPECT_TRUE(report.first().startsWith(kOtherBooksRecord))
            << report.join('\n').toStdString();
        for (const QString& row : lost)
            EXPECT_EQ(report.count(row), 1) << row.toStdString() << "\n"
                                            << report.join('\n').toStdString();
        EXPECT_EQ(RowsOfEveryTable(), rows) << "no row changed";
        EXPECT_EQ(RecordsSetAside().size(), 1);
    }
}

// 数据修复 killed once the damaged records table was committed, before the
// pack or after it; the data folder then copied, as the repair's warning
// tells the user to before trying again, and the program started on the
// copy. The copy holds what the books held, so the record is believed
// there: every record lost is named once, with the copy made before the
// repair, and the pack the repair owed is made. A record added to the copy
// after the kill leaves the record set aside and the copy's rows as they
// are, but every record lost is still named once and the pack is made.
TEST_F(LossNamingRepairTest, AKilledRepairIsToldInACopyOfTheDataFolder) {
    const QString file = folder_.DatabaseFile();
    ASSERT_TRUE(test::DamageLeafPage(file, "KX_INTO_OUT_MONEY_TABLE"));
    const QTemporaryDir elsewhere;
    const QString damaged = elsewhere.filePath("damaged.sqlite");
    ASSERT_TRUE(QFile::copy(file, damaged));
    const qsizetype records = TDataRepair(Database()).Tables().indexOf("KX_INTO_OUT_MONEY_TABLE");
    const struct {
        const char* what;
        bool afterPack;
        bool recordAdded;
    } cases[] = {
        {"killed before the pack", false, false},
        {"killed after the pack", true, false},
        {"killed before the pack, a record added to the copy", false, true},
    };
    int copies = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sys::SetAliasPath("RUReravezLink", folder_.Path()));
        PutBack(damaged);
        ASSERT_TRUE(KilledRepair([&](TDataRepair& repair) {
            RebuildOnly(repair, {"KX_INTO_OUT_MONEY_TABLE"});
            repair.OnTableDone = [&](int index) {
                if (index == records && !c.afterPack)
                    Kill();
            };
            repair.Steps.Pack = [&, pack = repair.Steps.Pack] {
                pack();
                if (c.afterPack)
                    Kill();
            };
            repair.RepairTables();
        }));
        const QStringList lost = LostRecords();
        ASSERT_FALSE(lost.isEmpty());
        const QString copy = elsewhere.filePath(QString("copy%1").arg(++copies));
        ASSERT_TRUE(StartOnACopy(copy));
        const QString copied = Database().FileName();
        ASSERT_EQ(copied, QDir(copy).filePath("RUReravezDataBase.sqlite"));
        if (c.recordAdded)
            Exec({"INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                  "MONEY_TYPE_ID, MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, "
                  "MONEY_OUT_NUMBER, STATUS) VALUES (301, '201504000301', 'T', '001', "
                  "'2015-04-01', 1, 0, '未审核')"});
        const QByteArrayList rows = RowsOfEveryTable();

        const QStringList report = TDataRepair(Database()).UnshownReport();
        const QString text = report.join('\n');
        ASSERT_FALSE(report.isEmpty());
        EXPECT_EQ(report.first().startsWith(kOtherBooksRecord), c.recordAdded)
            << text.toStdString();
        for (const QString& record : lost)
            EXPECT_EQ(report.count(record), 1) << record.toStdString() << "\n"
                                               << text.toStdString();
        EXPECT_TRUE(report.contains(RepairCopyLine(CopyFolder()))) << text.toStdString();
        Database().SetConnected(false);
        if (c.recordAdded) {
            EXPECT_EQ(RowsOfEveryTable(), rows) << "no row changed";
            EXPECT_EQ(QDir(copy).entryList({"*数据修复报告（未采用*"}, QDir::Files).size(), 1);
        }
        EXPECT_EQ(Integrity(), "ok") << "the pack owed is made";
    }
    ASSERT_TRUE(sys::SetAliasPath("RUReravezLink", folder_.Path()));
}

// What ties a record of 数据修复 to the books, each alone beside the record
// it refuses: a record that tells of a commit the books have not had (an
// older copy put over them, whose committed table holds the same rows);
// books whose committed table has changed since; and a record whose table
// about to be committed reads as another table of the books, which has had
// a commit since. Each refused record is set aside and writes nothing, but
// names the rows it tells as lost that the books lack, with the copy made
// before the repair.
TEST_F(LossNamingRepairTest, ARecordIsBelievedOnlyForTheBooksItWasWrittenFor) {
    const QString file = folder_.DatabaseFile();
    const Killed killed = KilledAfterTheRecordsCommit();
    const QStringList lost = LostRecords();
    ASSERT_FALSE(lost.isEmpty());
    const std::optional<TRepairRecord> committed = ReadRepairRecord(file);
    ASSERT_TRUE(committed && committed->Committed.size() == 1 && !committed->Pending);
    KillBeforeTheRecordTellsTheCommit(killed.Damaged);
    const QByteArray pendingBooks = BytesIfAny(file);
    const std::optional<TRepairRecord> pending = ReadRepairRecord(file);
    ASSERT_TRUE(pending && pending->Committed.isEmpty() && pending->Pending);
    ASSERT_EQ(LostRecords(), lost);

    const struct {
        const char* what;
        QByteArray books;
        TRepairRecord record;
        std::function<void(TRepairRecord&)> change;
        QStringList afterwards;
        bool believed;
    } cases[] = {
        {"written after the commit", killed.Books, *committed, {}, {}, true},
        {"written before the commit", pendingBooks, *pending, {}, {}, true},
        {"telling of a commit the books have not had",
         killed.Books,
         *committed,
         [](TRepairRecord& r) { ++r.Books.Counter; },
         {},
         false},
        {"its committed table changed since",
         killed.Books,
         *committed,
         {},
         {"UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = 'changed' "
          "WHERE rowid = (SELECT min(rowid) FROM KX_INTO_OUT_MONEY_TABLE)"},
         false},
        {"its table about to be committed read as another",
         pendingBooks,
         *pending,
         [](TRepairRecord& r) { r.Pending->Name = "SYS_PROGRAM_TABLE"; },
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database().SetConnected(false);
        test::WriteFileBytes(file, c.books);
        TRepairRecord record = c.record;
        if (c.change)
            c.change(record);
        ASSERT_EQ(WriteRepairRecord(file, record), "");
        Exec(c.afterwards);
        const QByteArrayList rows = RowsOfEveryTable();

        const QStringList report = TDataRepair(Database()).UnshownReport();
        const QString text = report.join('\n');
        ASSERT_FALSE(report.isEmpty());
        EXPECT_EQ(report.first().startsWith(kOtherBooksRecord), !c.believed) << text.toStdString();
        EXPECT_TRUE(report.contains(RepairCopyLine(CopyFolder()))) << text.toStdString();
        // Whatever table the record names, a row whose values it kept is
        // told by its 记录编号 under the book it came from.
        static const QRegularExpression byNumber("^记录号 \\d+$");
        EXPECT_TRUE(report.filter(byNumber).isEmpty()) << text.toStdString();
        EXPECT_EQ(report.filter(QRegularExpression("^程序列表中")), QStringList())
            << text.toStdString();
        if (!c.believed)
            EXPECT_EQ(report.filter(QRegularExpression("^资金借贷记录中以下记录")).size(), 1)
                << text.toStdString();
        for (const QString& row : lost)
            EXPECT_EQ(report.count(row), 1) << row.toStdString() << "\n" << text.toStdString();
        Database().SetConnected(false);
        if (c.believed) {
            RemoveRepairRecord(file);
            EXPECT_EQ(Integrity(), "ok");
            continue;
        }
        EXPECT_EQ(RowsOfEveryTable(), rows) << "no row changed";
        EXPECT_EQ(RecordsSetAside().size(), 1);
        EXPECT_EQ(SetAsideReport(), QStringList()) << "told once";
    }
}

// A record cut short, or of bytes no repair wrote, is told once, with where
// it is kept and, where it still names it, the copy made before the repair.
TEST_F(LossNamingRepairTest, AnUnreadableRecordIsToldOnceAndSetAside) {
    const QString file = folder_.DatabaseFile();
    const QByteArray record = KilledAfterTheRecordsCommit().Record;
    QByteArray noise;
    for (int i = 0; i < 4000; ++i)
        noise.append(char((i * 131 + 7) & 0xff));
    const struct {
        const char* what;
        QByteArray bytes;
        bool namesCopy;
    } cases[] = {
        {"cut short", record.left(record.size() / 2), true},
        {"of other bytes", noise, false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFileBytes(RepairRecordFile(file), c.bytes);
        const QStringList report = SetAsideReport();
        const QString text = report.join('\n');
        ASSERT_FALSE(report.isEmpty());
        EXPECT_TRUE(report.first().startsWith("上次数据修复的报告不能读出")) << text.toStdString();
        EXPECT_TRUE(report.first().contains("已改名保存为：" + folder_.Path()))
            << text.toStdString();
        EXPECT_EQ(report.contains(RepairCopyLine(CopyFolder())), c.namesCopy) << text.toStdString();
        EXPECT_EQ(RecordsSetAside(), QByteArrayList{c.bytes});
        EXPECT_EQ(SetAsideReport(), QStringList()) << "told once";
    }
}

// Each kind of loss is named in the words the start-up repair uses: lost
// records by 记录编号 with the ledgers they leave wrong, an empty table not
// at all, lost settings and the company's row with where to set them
// again, the rows the program ships put back. Afterwards the file passes
// its check.
TEST_F(LossNamingRepairTest, EveryLossIsNamedAsTheStartUpRepairNamesIt) {
    const QString copy = folder_.DatabaseFile() + ".sound";
    ASSERT_TRUE(QFile::copy(folder_.DatabaseFile(), copy));
    const QString records = "资金借贷记录已修复，以下记录损坏不能读出：";
    const struct {
        const char* what;
        std::function<void(const QString& file)> damage;
        QStringList expected;
    } cases[] = {
        {"a leaf of the records",
         [](const QString& file) { test::DamageLeafPage(file, "KX_INTO_OUT_MONEY_TABLE"); },
         {records, "以下资金账号的台账与保留下来的已审核记录不一致（台账金额减去记录金额），"}},
        {"the only page of an empty table",
         [this](const QString& file) {
             test::OverwritePage(file, Root("KX_MONEY_TEXT_FIELD2_TABLE"), 0);
         },
         {}},
        {"the settings and the company's row",
         [this](const QString& file) {
             test::OverwritePage(file, Root("SYS_ID_TABLE"), 0);
             test::OverwritePage(file, Root("SYS_COMPANY_TABLE"), 0);
         },
         {"软件设置已修复，以下记录损坏不能读出：", "设置 借贷编号",
          "软件设置有记录没有能读出（借贷编号、员工编号），这些设置已回到软件安装时的设置"
          "（不自动编号）：",
          "请在“系统管理”菜单的“编号方式设置修改”中检查编号方式，",
          "单位资料没有能读出，单位名称已不在窗口标题上：",
          "请在“单位部门资料录入编辑”中重新填写单位的注册资料。"}},
        {"the programs the books ship with",
         [this](const QString& file) { test::OverwritePage(file, Root("SYS_PROGRAM_TABLE"), 0); },
         {"程序列表有 " + shipped_ + " 条软件自带的记录没有读出，已按软件自带的内容补回"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database().SetConnected(false);
        ASSERT_TRUE(QFile::remove(folder_.DatabaseFile()));
        ASSERT_TRUE(QFile::copy(copy, folder_.DatabaseFile()));
        // Another file under the books' name: the start holds it.
        HoldBooks(folder_.Path());
        c.damage(folder_.DatabaseFile());

        const TRepairResult result = TDataRepair(Database()).RepairTables();
        EXPECT_FALSE(result.StoppedBy);
        EXPECT_EQ(Integrity(), "ok");
        const QString report = result.Lines.join('\n');
        for (const QString& line : c.expected)
            EXPECT_TRUE(result.Lines.contains(line)) << line.toStdString() << "\n"
                                                     << report.toStdString();
        if (c.expected.isEmpty())
            EXPECT_TRUE(result.Lines.isEmpty()) << report.toStdString();
        EXPECT_FALSE(report.contains("全部记录")) << report.toStdString();
        static const QRegularExpression details("（(\\d{4})-(\\d{2})-\\d{2}，资金账号 (\\d{3})）");
        for (const QString& lost : LostRecords()) {
            EXPECT_TRUE(result.Lines.contains(lost)) << lost.toStdString() << "\n"
                                                     << report.toStdString();
            const QRegularExpressionMatch at = details.match(lost);
            const QString account = at.captured(3);
            EXPECT_TRUE(report.contains(QStringLiteral("资金账号 %1 %2 %3年%4月：")
                                            .arg(account, account == "001" ? "现金" : "银行",
                                                 at.captured(1), at.captured(2))))
                << lost.toStdString() << "\n"
                << report.toStdString();
        }
        EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), shipped_);
        EXPECT_NE(Value("SELECT COUNT(*) FROM KX_MONEY_DAY_TABLE"), "0")
            << "the ledgers are not worked out again";
    }
}

// Lost ledger rows, the company's row and the users' are named as their
// windows show them: a day by its date and its account's name, a month by
// its 台账年月 and its account's name, the company by the name the running
// program knows, a user by 用户编号 and, for the user logged on, name; with
// the accounts lost as well, by the accounts' codes. No line names a
// column.
TEST_F(LossNamingRepairTest, LostLedgerCompanyAndUserRowsAreNamedAsTheirWindowsShowThem) {
    Exec({"INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('ADMIN', '管理员'), "
          "('U02', '李四')"});
    Database().SetConnected(false);
    const QString file = folder_.DatabaseFile();
    const QString sound = file + ".sound";
    ASSERT_TRUE(QFile::copy(file, sound));
    const QList<QVariantList> days = db::FileRows(
        sound, "SELECT MONEY_DAY_DATE, MONEY_ACCOUNT_ID FROM KX_MONEY_DAY_TABLE ORDER BY rowid");
    for (const bool accountsLost : {false, true}) {
        SCOPED_TRACE(accountsLost ? "the accounts lost too" : "the accounts kept");
        Database().SetConnected(false);
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::copy(sound, file));
        ASSERT_TRUE(test::DamageLeafPage(file, "KX_MONEY_DAY_TABLE"));
        QStringList roots{"KX_MONEY_MONTH_TABLE", "SYS_COMPANY_TABLE", "SYS_USER_TABLE"};
        if (accountsLost)
            roots << "KX_MONEY_ACCOUNT_TABLE";
        for (const QString& table : roots)
            ASSERT_TRUE(test::OverwritePage(file, Root(table), 0));

        TDataRepair repair(Database());
        repair.Known.Companies.insert("G001", "岚衡公司");
        repair.Known.Users.insert("ADMIN", "管理员");
        const TRepairResult result = repair.RepairTables();
        EXPECT_FALSE(result.StoppedBy);
        const QString report = result.Lines.join('\n');
        const auto account = [&](const QString& code) {
            return accountsLost ? code : code == "001" ? QString("现金") : QString("银行");
        };
        QStringList lostDays;
        const QList<QVariantList> kept = db::FileRows(
            file, "SELECT MONEY_DAY_DATE, MONEY_ACCOUNT_ID FROM KX_MONEY_DAY_TABLE ORDER BY rowid");
        for (const QVariantList& day : days) {
            if (!kept.contains(day))
                lostDays << "日台账（" + day[0].toString() + "，资金账号 " +
                                account(day[1].toString()) + "）";
        }
        ASSERT_FALSE(lostDays.isEmpty());
        EXPECT_EQ(test::LostLines(result.Lines, "KX_MONEY_DAY_TABLE"), lostDays)
            << report.toStdString();
        QStringList lostMonths;
        for (const QVariantList& month :
             db::FileRows(sound, "SELECT MONEY_MONTH, MONEY_ACCOUNT_ID FROM KX_MONEY_MONTH_TABLE "
                                 "ORDER BY rowid"))
            lostMonths << "月台账（" + month[0].toString() + "，资金账号 " +
                              account(month[1].toString()) + "）";
        EXPECT_EQ(test::LostLines(result.Lines, "KX_MONEY_MONTH_TABLE"), lostMonths)
            << report.toStdString();
        EXPECT_EQ(test::LostLines(result.Lines, "SYS_COMPANY_TABLE"),
                  QStringList{"单位资料（岚衡公司）"});
        EXPECT_EQ(test::LostLines(result.Lines, "SYS_USER_TABLE"),
                  QStringList({"用户编号 ADMIN（管理员）", "用户编号 U02"}));
        if (accountsLost)
            EXPECT_EQ(test::LostLines(result.Lines, "KX_MONEY_ACCOUNT_TABLE"),
                      QStringList({"资金账号 001", "资金账号 002"}));
        for (const QString& table : roots + QStringList{"KX_MONEY_DAY_TABLE"}) {
            for (const QString& line : test::LostLines(result.Lines, table))
                EXPECT_FALSE(line.contains(test::kColumnName)) << line.toStdString();
        }
    }
}

// 数据修复 of a damaged records leaf ended as a kill ends it, in a child
// process that leaves without a word at one of the repair's steps: after
// a table's commit, before and after the damaged table's, after the pack,
// and with the report made but not shown. Whichever step it died at, the
// next start tells every record the repair lost by 记录编号 and every
// account's month whose ledgers no longer agree, with where the copy made
// before the repair is; until the damaged table was committed, the books
// are still found damaged and the next start has nothing of the repair to
// tell.
TEST_F(LossNamingRepairTest, ARepairKilledAtAnyStepIsToldAtTheNextStart) {
    const QString file = folder_.DatabaseFile();
    ASSERT_TRUE(test::DamageLeafPage(file, "KX_INTO_OUT_MONEY_TABLE"));
    const QString damaged = file + ".damaged";
    ASSERT_TRUE(QFile::copy(file, damaged));

    // What an uninterrupted repair of the same books loses.
    const QStringList tables = TDataRepair(Database()).Tables();
    const qsizetype damagedTable = tables.indexOf("KX_INTO_OUT_MONEY_TABLE");
    ASSERT_GE(damagedTable, 0);
    TDataRepair whole(Database());
    const QString uninterrupted = whole.RepairTables().Lines.join('\n');
    const QStringList lostRecords = LostRecords();
    ASSERT_FALSE(lostRecords.isEmpty());
    const QStringList months = LostMonths(lostRecords);
    for (const QString& month : months)
        ASSERT_TRUE(uninterrupted.contains(month)) << month.toStdString();
    whole.ReportShown();

    struct KillPoint {
        QString what;
        int afterTable = -1;
        bool afterPack = false;
        bool beforeReport = false;
        bool beforePack = false;
        // Once the pack is made and written down, the record left tells the
        // start all it would read the books for.
        bool afterFileCheck = false;
    };
    // The tables before the damaged one lose nothing, as do those after it:
    // their neighbours and the last stand for them.
    QList<KillPoint> points;
    QSet<QString> killedAfter;
    for (const qsizetype index :
         {damagedTable - 1, damagedTable, damagedTable + 1, tables.size() - 1}) {
        points.append({"after the commit of " + tables[index], int(index)});
        killedAfter.insert(tables[index]);
    }
    points.append({"after the pack", -1, true});
    points.append({"before the report", -1, false, true});
    points.append({"after the ledgers' check, before the pack", -1, false, false, true});
    points.append({"after the file's check", -1, false, false, false, true});
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.what.toStdString());
        PutBack(damaged);
        ASSERT_TRUE(KilledRepair([&](TDataRepair& repair) {
            RebuildOnly(repair, killedAfter);
            repair.OnTableDone = [&](int index) {
                if (index == point.afterTable)
                    Kill();
            };
            repair.Steps.Pack = [&, pack = repair.Steps.Pack] {
                if (point.beforePack)
                    Kill();
                pack();
                if (point.afterPack)
                    Kill();
            };
            repair.Steps.CheckFile = [&, check = repair.Steps.CheckFile] {
                if (point.afterFileCheck)
                    Kill();
                return check();
            };
            repair.RepairTables();
            if (point.beforeReport)
                Kill();
        }));
        if (point.afterFileCheck) {
            const std::optional<TRepairRecord> left = ReadRepairRecord(file);
            ASSERT_TRUE(left);
            EXPECT_TRUE(left->Books.Packed && left->Books.LedgersChecked &&
                        StandsAsTied(*left, Database()));
            Database().SetConnected(false);
        }

        if (point.afterTable >= 0 && point.afterTable < damagedTable) {
            EXPECT_EQ(NextStartReport(), QStringList());
            EXPECT_EQ(db::CheckDatabaseFile(file, {}).Fault, db::TFileFault::Damaged);
            continue;
        }
        const QStringList report = NextStartReport();
        const QString text = report.join('\n');
        for (const QString& lost : lostRecords)
            EXPECT_TRUE(report.contains(lost)) << lost.toStdString() << "\n" << text.toStdString();
        for (const QString& month : months)
            EXPECT_TRUE(report.contains(month)) << month.toStdString() << "\n"
                                                << text.toStdString();
        EXPECT_TRUE(report.contains(RepairCopyLine(CopyFolder()))) << text.toStdString();
        EXPECT_EQ(LostRecords(), lostRecords) << "the report tells the books as they are";
        EXPECT_EQ(NextStartReport(), QStringList()) << "told once";
        // The pack the repair did not live to make is made: no page is
        // left that the books' check would take for damage.
        EXPECT_EQ(Integrity(), "ok");
    }
}

// A record tied to the books as they stand is taken at its word: the start
// reads them neither for the digest it holds, nor for pages in no table
// once it says the pack was made, nor for the ledgers' check it holds. Any
// change of the books since (a write, the same bytes written again, a copy
// put in their place) has them read for all three. Each claim made below
// is false of the books, which shows whether it was read.
TEST_F(LossNamingRepairTest, ARecordIsTakenAtItsWordOnlyWhileTheBooksStandAsItWasTied) {
    const QString file = folder_.DatabaseFile();
    const Killed killed = KilledAfterTheRecordsCommit();
    const QStringList months = LostMonths(LostRecords());
    ASSERT_FALSE(months.isEmpty());
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"unchanged", {}},
        // Commits that leave every row as it was.
        {"written",
         [&] {
             Exec({"CREATE TABLE KX_SCRATCH (A)", "DROP TABLE KX_SCRATCH"});
         }},
        {"the same bytes written again",
         [&] {
             Database().SetConnected(false);
             test::WriteFileBytes(file, BytesIfAny(file));
         }},
        {"a copy put in their place",
         [&] {
             Database().SetConnected(false);
             const QString copy = file + ".copy";
             ASSERT_TRUE(QFile::copy(file, copy));
             ASSERT_EQ(
                 ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()),
                 0);
         }},
    };
    for (const bool digestClaimed : {true, false}) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(digestClaimed ? "digest: " : "pack and ledgers: ") +
                         change.what);
            const bool taken = !change.change;
            Database().SetConnected(false);
            test::WriteFileBytes(file, killed.Books);
            test::WriteFileBytes(RepairRecordFile(file), killed.Record);
            std::optional<TRepairRecord> record = ReadRepairRecord(file);
            ASSERT_TRUE(record);
            TieToBooks(*record, Database());
            if (digestClaimed) {
                record->Books.Digests["KX_INTO_OUT_MONEY_TABLE"] = "of other rows";
            } else {
                record->Books.Packed = true;
                record->Books.LedgersChecked = true;
                record->Books.Ledgers = QList<TLedgerDisagreement>();
            }
            Database().SetConnected(false);
            ASSERT_EQ(WriteRepairRecord(file, *record), "");
            if (change.change)
                change.change();

            TDataRepair start(Database());
            int packs = 0;
            start.Steps.Pack = [&, pack = start.Steps.Pack] {
                ++packs;
                pack();
            };
            const QStringList report = start.UnshownReport();
            const QString text = report.join('\n');
            ASSERT_FALSE(report.isEmpty());
            if (digestClaimed) {
                EXPECT_EQ(report.first().startsWith(kOtherBooksRecord), !taken)
                    << text.toStdString();
                EXPECT_EQ(packs, 1) << "the pages in no table were counted";
            } else {
                EXPECT_EQ(packs, taken ? 0 : 1);
                for (const QString& month : months)
                    EXPECT_EQ(report.contains(month), !taken) << text.toStdString();
            }
            Database().SetConnected(false);
            RecordsSetAside();
            RemoveRepairRecord(file);
        }
    }
}

// 数据修复 killed after a table that lost the rows the program ships was
// committed, before they were put back: the next start puts them back, as
// the repair would have, and says so.
TEST_F(LossNamingRepairTest, ShippedRowsAKilledRepairDidNotPutBackComeBackAtTheNextStart) {
    test::OverwritePage(folder_.DatabaseFile(), Root("SYS_PROGRAM_TABLE"), 0);
    ASSERT_TRUE(KilledRepair([](TDataRepair& repair) {
        RebuildOnly(repair, {"SYS_PROGRAM_TABLE"});
        repair.Steps.RestoreShipped = [](const QString&) -> qint64 { Kill(); };
        repair.RepairTables();
    }));
    ASSERT_EQ(Value("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), "0");
    const QStringList report = NextStartReport();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), shipped_);
    EXPECT_TRUE(report.contains("程序列表有 " + shipped_ +
                                " 条软件自带的记录没有读出，已按软件自带的内容补回"))
        << report.join('\n').toStdString();
}

// 数据修复 killed once the damaged records table was committed: before its
// pack, the next start packs the books; after it, the books have no page
// the pack would give back, and the start leaves them as they are. Either
// way the report names the ledgers the lost records leave wrong.
TEST_F(LossNamingRepairTest, TheNextStartPacksOnlyWhatThePackDidNotReach) {
    const QString file = folder_.DatabaseFile();
    ASSERT_TRUE(test::DamageLeafPage(file, "KX_INTO_OUT_MONEY_TABLE"));
    const QString damaged = file + ".damaged";
    ASSERT_TRUE(QFile::copy(file, damaged));
    const qsizetype records = TDataRepair(Database()).Tables().indexOf("KX_INTO_OUT_MONEY_TABLE");
    for (const bool killedAfterPack : {false, true}) {
        SCOPED_TRACE(killedAfterPack ? "killed after the pack" : "killed before the pack");
        PutBack(damaged);
        ASSERT_TRUE(KilledRepair([&](TDataRepair& repair) {
            RebuildOnly(repair, {"KX_INTO_OUT_MONEY_TABLE"});
            repair.OnTableDone = [&](int index) {
                if (index == records && !killedAfterPack)
                    Kill();
            };
            repair.Steps.Pack = [pack = repair.Steps.Pack] {
                pack();
                Kill();
            };
            repair.RepairTables();
        }));
        Database().SetConnected(false);
        const QByteArray books = BytesIfAny(file);
        TDataRepair start(Database());
        int packs = 0;
        start.Steps.Pack = [&, pack = start.Steps.Pack] {
            ++packs;
            pack();
        };
        const QStringList report = start.UnshownReport();
        const QString text = report.join('\n');
        EXPECT_TRUE(text.contains("以下资金账号的台账与保留下来的已审核记录不一致"))
            << text.toStdString();
        EXPECT_FALSE(text.contains("没有能")) << "the ledgers' check left the pack its lock";
        EXPECT_EQ(packs, killedAfterPack ? 0 : 1);
        Database().SetConnected(false);
        if (killedAfterPack)
            EXPECT_TRUE(BytesIfAny(file) == books) << "the books as the repair left them";
        EXPECT_EQ(Integrity(), "ok");
    }
}

// 数据修复 of a damaged records leaf, met by another program that takes the
// books just after the records table's rebuild commits and then commits or
// ends as a crash ends it. The stop names every record lost once, with the
// copy made before the repair; the record stays once the report is shown,
// and the next start makes the pack the repair owed, naming nothing again.
TEST_F(LossNamingRepairTest, ARepairAnotherProgramStopsNamesItsLossAndTheNextStartPacks) {
    const QString file = folder_.DatabaseFile();
    ASSERT_TRUE(test::DamageLeafPage(file, "KX_INTO_OUT_MONEY_TABLE"));
    const QByteArray damaged = BytesIfAny(file);
    using THold = test::TOtherWriter::THold;
    const struct {
        THold hold;
        bool commits;
    } cases[] = {{THold::Write, true}, {THold::Read, true}, {THold::Spilt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(test::TOtherWriter::Name(c.hold));
        Database().SetConnected(false);
        RemoveRepairRecord(file);
        test::WriteFileBytes(file, damaged);
        // Started before the repair opens the books: a process forked with
        // a connection open would share its locks.
        test::TOtherWriter other(file);
        // It holds the books until the repair has stopped: each of the
        // repair's waits would run out all the same, only later.
        const test::TShortLockWaits shortWaits;
        // Once it has read and let go, its own start is over: a lock it took
        // then would stop the repair before it began.
        ASSERT_TRUE(other.Hold(THold::Read) && other.Take(test::TOtherWriter::Commit));
        TDataRepair repair(Database());
        repair.CopyFolder = CopyFolder();
        repair.Steps.Rebuild = [&, rebuild = repair.Steps.Rebuild](const QString& table) {
            const db::TSalvagedRows rows = rebuild(table);
            if (table == "KX_INTO_OUT_MONEY_TABLE")
                EXPECT_TRUE(other.Hold(c.hold));
            return rows;
        };
        const TRepairResult result = repair.RepairTables();
        repair.ReportShown();
        if (c.commits)
            EXPECT_TRUE(other.Take(test::TOtherWriter::Commit));
        other.Kill();
        const QString text = result.Lines.join('\n');
        EXPECT_FALSE(result.StoppedBy);
        EXPECT_TRUE(result.Lines.contains("数据库修复已停止：" + BooksInUseText(file)))
            << text.toStdString();
        EXPECT_TRUE(result.Lines.contains(RepairCopyLine(CopyFolder()))) << text.toStdString();
        EXPECT_TRUE(RepairRecordFound(file)) << "kept until the pack is made";
        EXPECT_NE(Integrity(), "ok") << "the repair stopped before its pack";
        const QStringList lost = LostRecords();
        ASSERT_FALSE(lost.isEmpty());
        for (const QString& row : lost)
            EXPECT_EQ(result.Lines.count(row), 1) << row.toStdString() << "\n"
                                                  << text.toStdString();

        TDataRepair start(Database());
        int packs = 0;
        start.Steps.Pack = [&, pack = start.Steps.Pack] {
            ++packs;
            pack();
        };
        EXPECT_EQ(start.UnshownReport(), QStringList()) << "the loss was named at the stop";
        EXPECT_EQ(packs, 1);
        EXPECT_FALSE(RepairRecordFound(file));
        EXPECT_EQ(Integrity(), "ok");
        EXPECT_EQ(LostRecords(), lost);
    }
}

// The start believes the record by the records table's digest, and writes
// the record anew, as the report, with that digest as it stands.
TEST_F(LossNamingRepairTest, TheRecordWrittenAnewKeepsTheDigestThatTiesItToTheBooks) {
    const QString file = folder_.DatabaseFile();
    KilledAfterTheRecordsCommit();
    std::optional<TRepairRecord> record = ReadRepairRecord(file);
    ASSERT_TRUE(record);
    const QString table = "KX_INTO_OUT_MONEY_TABLE";
    const QByteArray digest = db::TableDigest(Database(), table);
    ASSERT_EQ(record->Books.Digests.value(table), digest);
    Database().SetConnected(false);
    const QStringList lost = LostRecords();
    ASSERT_FALSE(lost.isEmpty());
    const QStringList report = TDataRepair(Database()).UnshownReport();
    for (const QString& line : lost)
        EXPECT_TRUE(report.contains(line)) << line.toStdString();
    record = ReadRepairRecord(file);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Books.Digests.value(table), digest);
    EXPECT_EQ(TDataRepair(Database()).UnshownReport(), report) << "told again until shown";
}

// 数据修复 of books whose records leaf and free list are both damaged,
// which it mends by rebuilding the whole file, killed just before the
// rebuilt file takes the books' place, once the books also have the name
// they are to be kept by, or just after. Before, the books are as the
// table-by-table pass left them, under their own name only, and nothing
// is told of a rebuild; after, the next start tells every record the
// rebuild lost and every month whose ledgers no longer agree, under the
// rebuild's own report.
TEST_F(LossNamingRepairTest, ARepairKilledAroundTheWholeFileRebuildIsToldAtTheNextStart) {
    const QString file = folder_.DatabaseFile();
    Database().SetConnected(false);
    const int trunk = test::FirstFreeListTrunk(file);
    ASSERT_GT(trunk, 1);
    ASSERT_TRUE(test::DamageLeafPage(file, "KX_INTO_OUT_MONEY_TABLE"));
    ASSERT_TRUE(test::OverwritePage(file, trunk, 0));
    const QString damaged = file + ".damaged";
    ASSERT_TRUE(QFile::copy(file, damaged));
    const auto rebuilt = [&] {
        return !QDir(folder_.Path()).entryList({"*损坏*.sqlite"}, QDir::Files).isEmpty();
    };
    const struct {
        const char* what;
        bool kept;
        bool swapped;
    } stops[] = {
        {"before the swap", false, false},
        {"with the books under their kept name too", true, false},
        {"after the swap", true, true},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.what);
        PutBack(damaged);
        for (const QString& name : QDir(folder_.Path()).entryList({"*损坏*"}, QDir::Files))
            ASSERT_TRUE(QFile::remove(QDir(folder_.Path()).filePath(name)));
        ASSERT_TRUE(KilledRepair([&](TDataRepair& repair) {
            repair.Steps.RebuildFile = [&](const QString& books, const TLossNames& known,
                                           const QList<db::TSalvagedTable>& lostBefore,
                                           const TBeforeSwap& beforeSwap) {
                RebuildBooksForRepair(
                    books, known, lostBefore, [&](const QString& kept, const QStringList& lines) {
                        beforeSwap(kept, lines);
                        if (stop.kept && !stop.swapped && sys::AddFileName(books, kept).isEmpty())
                            Kill();
                        if (!stop.swapped)
                            Kill();
                    });
                Kill();
                return QStringList();
            };
            repair.RepairTables();
        }));
        ASSERT_EQ(rebuilt(), stop.kept);
        const QStringList report = NextStartReport();
        const QString text = report.join('\n');
        EXPECT_EQ(text.contains("数据库文件已重建"), stop.swapped) << text.toStdString();
        EXPECT_EQ(rebuilt(), stop.swapped);
        if (!stop.swapped)
            continue;
        const QStringList lostRecords = LostRecords();
        ASSERT_FALSE(lostRecords.isEmpty());
        for (const QString& lost : lostRecords)
            EXPECT_TRUE(report.contains(lost)) << lost.toStdString() << "\n" << text.toStdString();
        for (const QString& month : LostMonths(lostRecords))
            EXPECT_TRUE(report.contains(month)) << month.toStdString() << "\n"
                                                << text.toStdString();
        EXPECT_EQ(db::CheckDatabaseFile(file, {}).Fault, db::TFileFault::None);
    }
}

// 数据修复 whose table-by-table pass loses January's records and whose
// rebuild of the whole file, which a failed check of the file forces, then
// loses March's: the report names the accounts' months of both losses
// whose ledgers no longer agree with the records kept.
TEST_F(LossNamingRepairTest, ARebuildAfterTheTablePassTellsTheMonthsOfBothLosses) {
    const QString file = folder_.DatabaseFile();
    Database().SetConnected(false);
    const QString table = QStringLiteral("KX_INTO_OUT_MONEY_TABLE");
    ASSERT_FALSE(test::TearLeafPage(file, test::PagesOf(file, table, "leaf").value(0)).isEmpty());
    QStringList lostByTables;
    TDataRepair repair(Database());
    repair.Steps.CheckFile = [&, check = repair.Steps.CheckFile, checked = false]() mutable {
        return std::exchange(checked, true) ? check() : QStringList{"*** in database main ***"};
    };
    repair.Steps.RebuildFile = [&](const QString& books, const TLossNames& known,
                                   const QList<db::TSalvagedTable>& lostBefore,
                                   const TBeforeSwap& beforeSwap) {
        lostByTables = LostRecords();
        const QList<int> leaves = test::PagesOf(books, table, "leaf");
        EXPECT_FALSE(test::TearLeafPage(books, leaves.value(leaves.size() - 1)).isEmpty());
        return RebuildBooksForRepair(books, known, lostBefore, beforeSwap);
    };
    const TRepairResult result = repair.RepairTables();
    repair.ReportShown();
    const QString report = result.Lines.join('\n');
    ASSERT_TRUE(report.contains("数据库文件已重建")) << report.toStdString();
    QStringList lostByRebuild = LostRecords();
    lostByRebuild.removeIf([&](const QString& lost) { return lostByTables.contains(lost); });
    const QStringList monthsOfTables = LostMonths(lostByTables);
    const QStringList monthsOfRebuild = LostMonths(lostByRebuild);
    ASSERT_FALSE(monthsOfTables.isEmpty()) << report.toStdString();
    ASSERT_FALSE(monthsOfRebuild.isEmpty());
    for (const QString& month : monthsOfTables + monthsOfRebuild)
        EXPECT_TRUE(result.Lines.contains(month)) << month.toStdString() << "\n"
                                                  << report.toStdString();
    EXPECT_TRUE(QSet<QString>(monthsOfTables.begin(), monthsOfTables.end())
                    .intersect({monthsOfRebuild.begin(), monthsOfRebuild.end()})
                    .isEmpty())
        << "the two passes lose records of different months";
}

// A record whose table was about to be committed tells that table's rows
// only once its root page has moved, that is once the commit happened; a
// record that is not this program's is none.
TEST_F(DamagedRepairTest, APendingLossIsToldOnlyOnceItsTableWasCommitted) {
    const QString file = folder_.DatabaseFile();
    const quint32 root = Value("SELECT rootpage FROM sqlite_master WHERE name = "
                               "'KX_INTO_OUT_MONEY_TABLE'")
                             .toUInt();
    Database().SetConnected(false);
    db::TSalvagedTable table{"KX_INTO_OUT_MONEY_TABLE", {}, 0};
    db::TLostRow row{7, {}};
    row.Values.insert("MONEY_ID", db::TStoredValue{db::TStoredValue::TKind::Text, 0, 0,
                                                   QByteArray("201503000007")});
    table.Rows.Named = {row};
    table.Rows.Lost = {db::TUnreadableRows{6, std::nullopt}};
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "committed" : "not committed");
        TRepairRecord record;
        record.Pending = table;
        record.PendingRoot = moved ? root + 1 : root;
        ASSERT_EQ(WriteRepairRecord(file, record), "");
        const std::optional<TRepairRecord> read = ReadRepairRecord(file);
        ASSERT_TRUE(read);
        const QStringList report = RecordedRepairReport(*read, file);
        EXPECT_EQ(report.contains("记录编号 201503000007"), moved)
            << report.join('\n').toStdString();
        EXPECT_EQ(report.contains("记录号 6 以后的记录"), moved);
    }
    QFile other(RepairRecordFile(file));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    other.write("not a record");
    other.close();
    EXPECT_FALSE(ReadRepairRecord(file));
}

// A record of a whole file's rebuild that took the books' place, killed
// before its report showed, is told while the file kept under the name it
// gives is the books the rebuild replaced, by their change counter: the
// kept file is looked for beside the books, which a copy of the data folder
// takes along. A start's own repair is told as the start's. A kept file of
// another counter ties the record to nothing, and a kept file that still
// holds the books tells that the rebuild never took their place: the kept
// name goes.
TEST_F(DataRepairTest, ARecordOfAWholeFileRebuildIsToldWhileItsKeptFileIsTheBooksItReplaced) {
    const QString file = folder_.DatabaseFile();
    const QString kept = folder_.Path() + "/RUReravezDataBase（损坏2015-03-07 09.30）.sqlite";
    const QString reportLine = "数据库文件已修复，损坏的文件原样保存为：/other/folder/kept.sqlite";
    const struct {
        const char* what;
        bool byStart;
        bool swapped;
        int counterAhead;
        QString told;
    } cases[] = {
        {"by 数据修复", false, true, 0, "上次数据修复的报告没有显示，软件就已退出。报告如下："},
        {"by the start", true, true, 0,
         "上次启动时数据修复的报告没有显示，软件就已退出。报告如下："},
        {"its kept file of another counter", true, true, 1, kOtherBooksRecord},
        {"never swapped", true, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database().SetConnected(false);
        QFile::remove(kept);
        ASSERT_TRUE(QFile::copy(file, kept));
        TRepairRecord record;
        record.ByStart = c.byStart;
        record.RebuildKeptFile = "/other/folder/" + QFileInfo(kept).fileName();
        record.RebuildReport = {reportLine};
        record.Books.Counter = *db::FileChangeCounter(kept) + c.counterAhead;
        if (c.swapped)
            Exec({"DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE WHERE rowid = (SELECT min(rowid) "
                  "FROM KX_MONEY_TEXT_FIELD1_TABLE)"});
        Database().SetConnected(false);
        ASSERT_EQ(WriteRepairRecord(file, record), "");

        const QStringList report = TDataRepair(Database()).UnshownReport();
        Database().SetConnected(false);
        if (c.told.isEmpty()) {
            EXPECT_EQ(report, QStringList());
            EXPECT_FALSE(QFileInfo::exists(kept)) << "the kept name goes";
            continue;
        }
        ASSERT_FALSE(report.isEmpty());
        EXPECT_TRUE(report.first().startsWith(c.told)) << report.join('\n').toStdString();
        EXPECT_EQ(report.contains(reportLine), c.counterAhead == 0);
        if (c.counterAhead == 0)
            EXPECT_EQ(TDataRepair(Database()).UnshownReport(), report) << "told again until shown";
        RemoveRepairRecord(file);
        Database().SetConnected(false);
        const QDir folder(folder_.Path());
        for (const QString& aside : folder.entryList({"*数据修复报告（未采用*"}, QDir::Files))
            QFile::remove(folder.filePath(aside));
    }
}

// What a rebuild of the whole file killed part way left beside the books
// goes; anything else in the folder stays.
TEST_F(DataRepairTest, AnUnfinishedRebuildIsRemovedAndNothingElse) {
    const QString file = folder_.DatabaseFile();
    const QStringList left = {QFileInfo(file).fileName() + ".new-Ab3dE9",
                              QFileInfo(file).fileName() + ".new-Ab3dE9-journal"};
    const QStringList kept = {QFileInfo(file).fileName(),
                              QFileInfo(file).fileName() + ".new-mine.txt", "notes.new-Ab3dE9"};
    const QDir folder(folder_.Path());
    for (const QString& name : left + kept.mid(1)) {
        QFile made(folder.filePath(name));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(FreshFileTemplate(file).startsWith(file + ".new-"));
    Database().SetConnected(false);
    RemoveUnfinishedRebuilds(file);
    for (const QString& name : left)
        EXPECT_FALSE(folder.exists(name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(folder.exists(name)) << name.toStdString();
}

TEST_F(DataRepairTest, CopyNameCarriesTheTime) {
    EXPECT_EQ(RepairCopyName("/backups", kTime),
              "/backups/岚衡出纳记账管理系统数据修复前2015-03-07 09.30备份文件");
    EXPECT_EQ(RepairCopyName("/backups/", kTime), RepairCopyName("/backups", kTime));
}

class DataRebuildFormTest : public DataRepairTest {
protected:
    DataRebuildFormTest() : form_(Database()) {
        form_.Now = [] { return kTime; };
        form_.ChooseFolder = [this] { return picked_; };
    }

    QString Copy() const { return RepairCopyName(copies_.path(), kTime); }

    QTemporaryDir copies_;
    QString picked_ = copies_.path() + "/";
    TDataRebuildForm form_;
};

TEST_F(DataRebuildFormTest, CancellingThePickerDoesNothingFurther) {
    picked_.clear();
    bool repaired = false;
    form_.Repair.Steps.Rebuild = [&](const QString&) {
        repaired = true;
        return db::TSalvagedRows();
    };
    form_.Button_ok->click();
    EXPECT_EQ(messages_.texts,
              QStringList{"修复前需要备份一下数据库文件,请选择保存备份文件的位置"});
    EXPECT_TRUE(QDir(copies_.path()).isEmpty());
    EXPECT_FALSE(repaired);
}

TEST_F(DataRebuildFormTest, ARepairIsRefusedWhileAnotherProgramReadsTheBooks) {
    const QByteArray before = test::FileBytes(folder_.DatabaseFile());
    test::TOtherWriter reader(folder_.DatabaseFile());
    ASSERT_TRUE(reader.Hold(test::TOtherWriter::THold::Read));
    form_.Button_ok->click();
    EXPECT_EQ(messages_.texts,
              QStringList{BooksInUseText(folder_.DatabaseFile()).replace("\r\n", "\n")});
    EXPECT_TRUE(QDir(copies_.path()).isEmpty());
    EXPECT_EQ(test::FileBytes(folder_.DatabaseFile()), before);
}

TEST_F(DataRebuildFormTest, ASoundDataFolderIsCopiedThenRepaired) {
    QFile original(folder_.DatabaseFile());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    ASSERT_TRUE(test::ShowActive(form_));
    EXPECT_TRUE(form_.Label1->isVisible());
    EXPECT_FALSE(form_.PBProgressBar->isVisible());
    form_.Button_ok->click();
    EXPECT_EQ(messages_.texts,
              QStringList({"修复前需要备份一下数据库文件,请选择保存备份文件的位置",
                           "数据库文件成功备份到：" + Copy(), "数据库文件修复完成"}));
    QFile copy(Copy() + "/RUReravezDataBase.sqlite");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), before);
    EXPECT_FALSE(form_.Label1->isVisible());
    EXPECT_TRUE(form_.PBProgressBar->isVisible());
    EXPECT_EQ(form_.PBProgressBar->value(), form_.PBProgressBar->maximum());
    EXPECT_EQ(Rows(), 2000);
}

// Repairs within one minute into one folder: each keeps its own copy, the
// earlier ones as they were, and each repairs.
TEST_F(DataRebuildFormTest, RepairsWithinOneMinuteEachMakeTheirOwnCopy) {
    const QStringList copies = {Copy(), Copy() + "(2)", Copy() + "(3)"};
    for (const QString& copy : copies) {
        SCOPED_TRACE(copy.toStdString());
        messages_.texts.clear();
        form_.Button_ok->click();
        EXPECT_EQ(messages_.texts,
                  QStringList({"修复前需要备份一下数据库文件,请选择保存备份文件的位置",
                               "数据库文件成功备份到：" + copy, "数据库文件修复完成"}));
    }
    for (const QString& copy : copies)
        EXPECT_TRUE(QFileInfo::exists(copy + "/RUReravezDataBase.sqlite")) << copy.toStdString();
}

TEST_F(DataRebuildFormTest, TheMessageWindowListsATableThatCannotBeRebuilt) {
    const auto rebuild = form_.Repair.Steps.Rebuild;
    form_.Repair.Steps.Rebuild = [rebuild](const QString& table) {
        if (table == "KX_MONEY_TEXT_FIELD1_TABLE")
            throw db::EngineError(db::kErrCannotOpen, "disk I/O error");
        return rebuild(table);
    };
    QStringList listed;
    QString title;
    test::OnNextModal([&](QWidget* shown) {
        auto* window = qobject_cast<TErrorMsgForm*>(shown);
        ASSERT_NE(window, nullptr);
        title = window->windowTitle();
        listed = window->Lines();
        window->Button_Close->click();
    });
    form_.Button_ok->click();
    EXPECT_EQ(title, "信息显示窗口");
    EXPECT_EQ(listed, QStringList({"KX_MONEY_TEXT_FIELD1_TABLE 数据文件修复失败！",
                                   "disk I/O error", kDashes}));
    EXPECT_FALSE(messages_.texts.contains("数据库文件修复完成"));
}

TEST_F(DataRebuildFormTest, ARepairBrokenOffShowsItsTableAndReportsTheError) {
    form_.Repair.Steps.Verify = [](const QString&) -> QStringList {
        throw db::EngineError(db::kErrCannotOpen, "disk I/O error");
    };
    QStringList listed;
    test::OnNextModal([&](QWidget* shown) {
        listed = qobject_cast<TErrorMsgForm*>(shown)->Lines();
        shown->close();
    });
    ASSERT_TRUE(form_.BackupBeforeRepair());
    EXPECT_THROW(form_.RepairTables(), db::EDBEngineError);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed.first().endsWith(" 数据文件检查出错，修复中止！"));
    EXPECT_FALSE(messages_.texts.contains("数据库文件修复完成"));
}

TEST_F(DataRebuildFormTest, TheMessageWindowSavesItsLines) {
    TErrorMsgForm window;
    window.AddLine("A 数据文件修复失败！");
    window.AddLine(kDashes);
    const QString path = copies_.filePath("list.txt");
    window.ChooseSaveFile = [&] { return path; };
    window.Button_Save->click();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), "A 数据文件修复失败！\r\n" + kDashes + "\r\n");
}

TEST_F(DataRebuildFormTest, WindowsDrawTheirTextsUnclipped) {
    TErrorMsgForm window;
    window.AddLine("KX_MONEY_TEXT_FIELD1_TABLE 数据文件修复失败！");
    const QString folder = qEnvironmentVariable("KX_GALLERY_DIR");
    for (QWidget* shown : {static_cast<QWidget*>(&form_), static_cast<QWidget*>(&window)}) {
        shown->show();
        QApplication::processEvents();
        for (QLabel* label : shown->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->objectName().toStdString();
            }
        }
        for (QPushButton* button : shown->findChildren<QPushButton*>())
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
        if (!folder.isEmpty())
            shown->grab().save(folder + "/" + shown->objectName() + ".png");
    }
}

// A lost row is named as its window shows it, by the values its indexes
// kept and the names they stand for where these are known: a record by its
// 记录编号, date and account; a ledger row by its day or month and its
// account's name, else its code; the company by its name; a department by
// its code and the unit above it; a user by 用户编号 and name. Where the
// indexes kept nothing the user knows the row by, its record number; never
// a column's name.
TEST(LostRowTextTest, NamesARowInTheWordsOfItsWindow) {
    const auto text = [](const char* value) {
        return db::TStoredValue{db::TStoredValue::TKind::Text, 0, 0, QByteArray(value)};
    };
    TLossNames names;
    names.Accounts = {{"001", "现金"}};
    names.Companies = {{"G001", "岚衡公司"}, {"C001", "财务部"}};
    names.Users = {{"U01", "张三"}};
    struct Case {
        const char* Table;
        QMap<QString, db::TStoredValue> Values;
        bool Named;
        const char* Expected;
    };
    const Case cases[] = {
        {"KX_INTO_OUT_MONEY_TABLE",
         {{"MONEY_ID", text("202401000001")},
          {"MONEY_DATE", text("2024-01-01")},
          {"MONEY_ACCOUNT_ID", text("001")}},
         true,
         "记录编号 202401000001（2024-01-01，资金账号 001）"},
        {"KX_INTO_OUT_MONEY_TABLE",
         {{"MONEY_DATE", text("2025-12-19")}, {"MONEY_ACCOUNT_ID", text("001")}},
         true,
         "记录号 2955（2025-12-19，资金账号 001）"},
        {"KX_INTO_OUT_MONEY_TABLE", {}, true, "记录号 2955"},
        {"KX_MONEY_DAY_TABLE",
         {{"MONEY_ACCOUNT_ID", text("001")}, {"MONEY_DAY_DATE", text("2026-07-03")}},
         true,
         "日台账（2026-07-03，资金账号 现金）"},
        {"KX_MONEY_DAY_TABLE",
         {{"MONEY_ACCOUNT_ID", text("001")}, {"MONEY_DAY_DATE", text("2026-07-03")}},
         false,
         "日台账（2026-07-03，资金账号 001）"},
        {"KX_MONEY_DAY_TABLE", {}, true, "记录号 2955"},
        {"KX_MONEY_MONTH_TABLE",
         {{"MONEY_ACCOUNT_ID", text("002")}, {"MONEY_MONTH", text("2026年07月")}},
         true,
         "月台账（2026年07月，资金账号 002）"},
        {"SYS_COMPANY_TABLE",
         {{"COMPANY_ID", text("G001")}, {"PRIOR_ID", text("G002")}},
         true,
         "单位资料（岚衡公司）"},
        {"SYS_COMPANY_TABLE",
         {{"COMPANY_ID", text("G001")}, {"PRIOR_ID", text("G002")}},
         false,
         "单位资料"},
        {"SYS_COMPANY_TABLE",
         {{"COMPANY_ID", text("C002")}, {"PRIOR_ID", text("C001")}},
         true,
         "部门 C002（上级 财务部）"},
        {"SYS_COMPANY_TABLE",
         {{"COMPANY_ID", text("C002")}, {"PRIOR_ID", text("C001")}},
         false,
         "部门 C002（上级 C001）"},
        {"SYS_USER_TABLE", {{"USE_ID", text("U01")}}, true, "用户编号 U01（张三）"},
        {"SYS_USER_TABLE", {{"USE_ID", text("U01")}}, false, "用户编号 U01"},
        {"KX_EMPLOYEE_TABLE", {{"EMPLOYEE_ID", text("E7")}}, true, "员工编号 E7"},
        {"KX_EMPLOYEE_TABLE",
         {{"COMPANY_ID", text("C001")}, {"EMPLOYEE_RECORD_ID", text("9")}},
         true,
         "记录号 2955"},
        {"SYS_MONEY_INTO_OUT_TABLE",
         {{"USE_ID", text("U01")}, {"FIELD_NAME", text("MONEY_DATE")}},
         true,
         "记录号 2955"},
    };
    for (const Case& c : cases) {
        const db::TLostRow row{2955, c.Values};
        EXPECT_EQ(LostRowText(c.Table, row, c.Named ? names : TLossNames()),
                  QString::fromUtf8(c.Expected))
            << c.Expected;
    }
}

} // namespace
} // namespace kx
