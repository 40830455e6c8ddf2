// Long results read on a thread of their own: the same rows, in the same
// order, with the same columns to write back as a read in place; where the
// other connection would not read the same, the read stays in place; a
// cancelled read and a failing one end as the caller expects.

#include "platform/db/database/longread.h"

#include "platform/db/datasets/field.h"
#include "platform/db/sql/progresshook.h"
#include "platform/sys/exception.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/support/longreadcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace kx::db::test {
namespace {

using namespace std::chrono_literals;

constexpr int kRecords = 3000;

// Every record of the filled table, in an order that no index gives.
const QString kAllRecords =
    QStringLiteral("SELECT * FROM KX_INTO_OUT_MONEY_TABLE ORDER BY MONEY_TEXT_NOTE, MONEY_ID");

// Many engine steps before the first row: a sort of rows that no table holds,
// some milliseconds long even on a fast machine.
constexpr int kLongSortRows = 30000;
const QString kLongSort =
    QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < "
                   "%1) SELECT I FROM N ORDER BY (I * 7919) % 100003")
        .arg(kLongSortRows);

class LongReadTest : public DbTest {
protected:
    LongReadTest() {
        Exec(
            {QStringLiteral(
                 "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                 "MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, MONEY_TEXT_NOTE) WITH RECURSIVE "
                 "N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) SELECT "
                 "printf('R%05d', I), printf('M%05d', %1 - I), '001', printf('2008-%02d-%02d', 1 + "
                 "I % 12, 1 + I % 28), I * 1.25, CASE WHEN I % 3 = 0 THEN NULL ELSE I END, "
                 "'备注' || (I % 97) FROM N")
                 .arg(kRecords)});
    }
    ~LongReadTest() override {
        SetLongReadWait({});
        kx::test::SetLongReadAfter(1h);
        SetProgressHook({});
    }

    // Long reads move at once and wait here, doing what the test says while
    // they run.
    void WaitHere(std::function<void(TLongRead&)> during = {}) {
        kx::test::SetLongReadAfter(0ms);
        SetLongReadWait([this, during](TLongRead& read) {
            ++waits_;
            if (during)
                during(read);
            while (!read.Finished())
                std::this_thread::yield();
        });
    }

    // Every value of every row, row by row.
    static QList<QStringList> Rows(TQuery& query) {
        QList<QStringList> rows;
        for (query.First(); !query.Eof(); query.Next()) {
            QStringList row;
            for (TField* field : query.Fields())
                row.append(field->IsNull() ? QStringLiteral("<null>") : field->AsString());
            rows.append(row);
        }
        return rows;
    }
    QList<QStringList> RowsReadInPlace(const QString& sql) {
        const TLongReadWait wait = SetLongReadWait({});
        TQuery* query = NewQuery(sql);
        query->Open();
        const QList<QStringList> rows = Rows(*query);
        delete query;
        SetLongReadWait(wait);
        return rows;
    }

    int waits_ = 0;
};

TEST_F(LongReadTest, ALongListReadsElsewhereTheRowsReadInPlaceAndWritesBack) {
    const QList<QStringList> inPlace = RowsReadInPlace(kAllRecords);
    ASSERT_EQ(inPlace.size(), kRecords);
    WaitHere();
    TQuery* query = NewQuery(kAllRecords);
    query->Open();
    EXPECT_EQ(waits_, 1);
    EXPECT_EQ(Rows(*query), inPlace);

    query->First();
    const QString id = query->FieldByName("MONEY_RECORD_ID")->AsString();
    query->Edit();
    query->FieldByName("MONEY_TEXT_NOTE")->SetAsString(QStringLiteral("改过"));
    query->Post();
    EXPECT_EQ(Column("SELECT MONEY_TEXT_NOTE FROM KX_INTO_OUT_MONEY_TABLE WHERE "
                     "MONEY_RECORD_ID = '" +
                     id + "'"),
              QStringList{"改过"});
}

// How many times the process has the file open: once for each connection.
int OpenHandlesOf(const QString& file) {
    const QString target = QFileInfo(file).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::System))
        if (QFile::symLinkTarget(descriptors.filePath(name)) == target)
            ++count;
    return count;
}

// The reader is made for the first read and kept beside the connection
// for the next, with its file mapped, until the connection closes.
TEST_F(LongReadTest, TheReaderIsKeptBesideTheConnectionUntilItCloses) {
    const QString file = database_->FileName();
    const int alone = OpenHandlesOf(file);
    ASSERT_GE(alone, 1);
    int during = 0;
    WaitHere([&](TLongRead&) { during = OpenHandlesOf(file); });
    for (int read = 1; read <= 2; ++read) {
        SCOPED_TRACE(read);
        TQuery* query = NewQuery(kAllRecords);
        query->Open();
        EXPECT_EQ(waits_, read);
        EXPECT_EQ(query->RecordCount(), kRecords);
        EXPECT_EQ(during, alone + 1);
        EXPECT_EQ(OpenHandlesOf(file), alone + 1);
        delete query;
    }
    database_->Close();
    EXPECT_EQ(OpenHandlesOf(file), 0);
    database_->Open();
    EXPECT_EQ(OpenHandlesOf(file), alone);
    NewQuery(kAllRecords)->Open();
    EXPECT_EQ(waits_, 3);
    EXPECT_EQ(OpenHandlesOf(file), alone + 1);
}

// One read at a time holds the reader; one that still holds it when the
// connection closes keeps it until it ends.
TEST_F(LongReadTest, TheReaderServesOneReadAtATime) {
    std::shared_ptr<sqlite3> first = database_->ReaderConnection();
    ASSERT_TRUE(first);
    sqlite3* const reader = first.get();
    EXPECT_FALSE(database_->ReaderConnection());
    first.reset();
    std::shared_ptr<sqlite3> again = database_->ReaderConnection();
    EXPECT_EQ(again.get(), reader);

    const QString file = database_->FileName();
    database_->Close();
    EXPECT_EQ(OpenHandlesOf(file), 1);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT count(*) FROM KX_INTO_OUT_MONEY_TABLE", -1, &count,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), kRecords);
    sqlite3_finalize(count);
    again.reset();
    EXPECT_EQ(OpenHandlesOf(file), 0);
}

TEST_F(LongReadTest, ParametersReachTheStatementReadElsewhere) {
    WaitHere();
    TQuery* query = NewQuery("SELECT MONEY_ID FROM KX_INTO_OUT_MONEY_TABLE WHERE "
                             "MONEY_RECORD_ID > :FROM ORDER BY MONEY_RECORD_ID");
    query->ParamByName("FROM")->SetAsString(QStringLiteral("R02900"));
    query->Open();
    EXPECT_EQ(waits_, 1);
    ASSERT_EQ(query->RecordCount(), 100);
    EXPECT_EQ(query->Fields()[0]->AsString(), "M00099");
}

TEST_F(LongReadTest, ALongFirstStepIsStoppedAndReadElsewhere) {
    const QList<QStringList> inPlace = RowsReadInPlace(kLongSort);
    WaitHere();
    // Time enough to start, too little for the sort.
    kx::test::SetLongReadAfter(1ms);
    TQuery* query = NewQuery(kLongSort, false);
    query->Open();
    EXPECT_EQ(waits_, 1);
    EXPECT_EQ(Rows(*query), inPlace);
}

// Where the reader connection would not read what this one reads, or a read
// is already being waited for, the rows are read in place.
TEST_F(LongReadTest, ReadsInPlaceWhereElsewhereWouldNotReadTheSame) {
    WaitHere();
    const struct {
        const char* name;
        std::function<void()> before;
        QString sql;
        std::function<void()> after;
    } cases[] = {
        {"a transaction is open",
         [this] {
             database_->StartTransaction();
             Exec({"DELETE FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID > 'R00100'"});
         },
         kAllRecords, [this] { database_->Rollback(); }},
        {"a transaction for reads only that has written",
         [this] {
             database_->StartReadTransaction();
             Exec({"DELETE FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID > 'R00100'"});
         },
         kAllRecords, [this] { database_->Rollback(); }},
        {"a temporary table",
         [this] {
             Exec({"CREATE TEMP TABLE T AS SELECT MONEY_RECORD_ID FROM "
                   "KX_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID <= 'R00100'"});
         },
         QStringLiteral("SELECT * FROM T ORDER BY MONEY_RECORD_ID DESC"),
         [this] { Exec({"DROP TABLE T"}); }},
        {"the file held exclusively",
         [this] {
             database_->Close();
             database_->SetExclusive(true);
         },
         QStringLiteral("SELECT * FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID <= "
                        "'R00100' ORDER BY MONEY_TEXT_NOTE"),
         [this] {
             database_->Close();
             database_->SetExclusive(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        waits_ = 0;
        c.before();
        TQuery* query = NewQuery(c.sql);
        query->Open();
        EXPECT_EQ(waits_, 0);
        EXPECT_EQ(query->RecordCount(), 100);
        delete query;
        c.after();
    }
}

// A transaction that has only read keeps every commit out until it ends:
// the reader connection reads what this one would, however another
// connection tries to write meanwhile.
TEST_F(LongReadTest, ATransactionThatHasOnlyReadReadsElsewhereTheSameState) {
    const QList<QStringList> inPlace = RowsReadInPlace(kAllRecords);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database_->FileName()).constData(), &other),
              SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closeOther(other, sqlite3_close);
    int otherWrite = SQLITE_OK;
    WaitHere([&](TLongRead&) {
        sqlite3_exec(other, "BEGIN; DELETE FROM KX_INTO_OUT_MONEY_TABLE", nullptr, nullptr,
                     nullptr);
        otherWrite = sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    database_->StartReadTransaction();
    EXPECT_EQ(Column("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE"),
              QStringList{QString::number(kRecords)});
    TQuery* query = NewQuery(kAllRecords);
    query->Open();
    EXPECT_EQ(waits_, 1);
    EXPECT_EQ(otherWrite, SQLITE_BUSY);
    EXPECT_EQ(Rows(*query), inPlace);
    database_->Commit();
}

// A statement known to read much does not first hold the asking thread.
TEST_F(LongReadTest, AStatementKnownToBeLongIsReadElsewhereFromTheStart) {
    const QList<QStringList> inPlace = RowsReadInPlace(kLongSort);
    WaitHere();
    kx::test::SetLongReadAfter(1h);
    TQuery* query = NewQuery(kLongSort, false);
    query->SetKnownLong(true);
    query->Open();
    EXPECT_EQ(waits_, 1);
    EXPECT_EQ(Rows(*query), inPlace);

    query->Close();
    query->SetKnownLong(false);
    query->Open();
    EXPECT_EQ(waits_, 1);

    // A transaction for reads only holds no state before its first read of
    // a table: that read is made in place, and the next goes elsewhere.
    const QList<QStringList> records = RowsReadInPlace(kAllRecords);
    TQuery* list = NewQuery(kAllRecords);
    list->SetKnownLong(true);
    database_->StartReadTransaction();
    list->Open();
    EXPECT_EQ(waits_, 1);
    list->Close();
    list->Open();
    EXPECT_EQ(waits_, 2);
    EXPECT_EQ(Rows(*list), records);
    database_->Rollback();
}

TEST_F(LongReadTest, AListOpenedWhileAReadIsWaitedForIsReadInPlace) {
    int innerRows = 0;
    WaitHere([this, &innerRows](TLongRead&) {
        TQuery* inner = NewQuery(kAllRecords);
        inner->Open();
        innerRows = inner->RecordCount();
    });
    NewQuery(kAllRecords)->Open();
    EXPECT_EQ(waits_, 1);
    EXPECT_EQ(innerRows, kRecords);
}

TEST_F(LongReadTest, ACancelledReadRaisesAbortAndLeavesTheListClosed) {
    WaitHere([](TLongRead& read) { read.Cancel(); });
    TQuery* query = NewQuery(kLongSort, false);
    kx::test::SetLongReadAfter(1ms);
    EXPECT_THROW(query->Open(), EAbort);
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(query->RecordCount(), 0);

    SetLongReadWait({});
    query->Open();
    EXPECT_EQ(query->RecordCount(), kLongSortRows);
}

// A list that keeps its rows on a stop opens with those read until then,
// in order, and says that it was stopped; read whole, it says nothing. The
// stop is seen between runs of the engine's steps, so rows come before it
// even when it is asked for at once.
TEST_F(LongReadTest, AStoppedListThatKeepsItsRowsOpensWithTheRowsRead) {
    WaitHere([](TLongRead& read) { read.Cancel(); });
    // Far more rows than are read before the stop.
    TQuery* query = NewQuery("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                             "WHERE I < 100000000) SELECT I FROM N",
                             false);
    query->SetKeepsRowsOnStop(true);
    query->Open();
    EXPECT_EQ(waits_, 1);
    EXPECT_TRUE(query->Active());
    EXPECT_TRUE(query->ReadStopped());
    const int read = query->RecordCount();
    ASSERT_GT(read, 0);
    EXPECT_LT(read, 100000000);
    query->First();
    EXPECT_EQ(query->Fields()[0]->AsInteger(), 1);
    query->Last();
    EXPECT_EQ(query->Fields()[0]->AsInteger(), read);

    query->Close();
    query->SQL().SetText(kAllRecords);
    WaitHere();
    query->Open();
    EXPECT_FALSE(query->ReadStopped());
    EXPECT_EQ(query->RecordCount(), kRecords);
}

TEST_F(LongReadTest, AFailureOnTheReadingThreadReachesTheCaller) {
    WaitHere();
    TQuery* query = NewQuery("SELECT CASE WHEN MONEY_RECORD_ID < 'R02000' THEN 1 ELSE "
                             "json('{' || MONEY_RECORD_ID) END FROM KX_INTO_OUT_MONEY_TABLE "
                             "ORDER BY MONEY_RECORD_ID",
                             false);
    try {
        query->Open();
        FAIL() << "the list opened";
    } catch (const EDBEngineError& error) {
        EXPECT_TRUE(error.Message().contains("malformed JSON")) << error.Message().toStdString();
    }
    EXPECT_EQ(waits_, 1);
    EXPECT_FALSE(query->Active());
}

// The statements' hook paints windows: it runs on the thread that asked for
// the rows and never on the one that reads them.
TEST_F(LongReadTest, TheProgressHookRunsOnTheAskingThreadOnly) {
    const QThread* asking = QThread::currentThread();
    int elsewhere = 0;
    SetProgressHook([&] {
        if (QThread::currentThread() != asking)
            ++elsewhere;
    });
    WaitHere();
    kx::test::SetLongReadAfter(1ms);
    NewQuery(kLongSort, false)->Open();
    EXPECT_EQ(waits_, 1);
    EXPECT_EQ(elsewhere, 0);
}

} // namespace
} // namespace kx::db::test
