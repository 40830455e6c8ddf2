// Verifying records one by one, what the user waits for after choosing
// "已审核" for a record: each turn posts one record into the day and month
// ledgers of its account and stamps its status, once through
// PostMoneyToLedgers with the records window's own save of the stamp (its
// query and status statements, over the 10,000 records of the account) and
// once as bare SQLite running the same checks and changes in one
// transaction of its own, on a copy of the same database, so that neither
// side's writes make the other's connection read its file afresh. Dates
// come in a shuffled order, so many posts shift the later rows of their
// account. The data folder lies in memory
// (/dev/shm where there is one): each commit still syncs, but neither side
// waits for a disk, so the ratio is the program's own cost; the
// milliseconds per verification are printed.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "cashbook/base/cashbooktables.h"
#include "cashbook/base/ledgermonth.h"
#include "cashbook/ledgers/ledgerposting.h"
#include "cashbook/recordlist/moneyintooutform.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "frame/data/kxquery.h"
#include "grid/gridunit.h"
#include "platform/db/database/database.h"
#include "platform/db/datasets/field.h"
#include "platform/db/sql/collation.h"
#include "platform/sys/numberformat.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using kx::bench::CheckSqlite;

// Records for each account; each turn posts one of account 001's records, taken in index order.
const int kRecords = kx::bench::Sized(10000, 500);

struct Record {
    QDate date;
    double in;
    double out;
};

// The fixed seed gives the same records on every run, so both sides and every run post the same
// amounts on the same dates.
std::vector<Record> MakeRecords() {
    std::mt19937 random(18);
    // Days 0 to 729 after 2007-01-01 span 2007-01-01 to 2008-12-30, so the posts fall across two
    // years of months.
    std::uniform_int_distribution<int> day(0, 729);
    // Amounts of 0.01 to 5000.00, kept in whole cents.
    std::uniform_int_distribution<int> cents(1, 500000);
    std::vector<Record> records;
    for (int i = 0; i < kRecords; ++i) {
        // Records 0, 3, 6 and so on are outgoings and the rest are incomes; each record has only
        // one of its two amounts set.
        const bool in = i % 3 != 0;
        const double amount = cents(random) / 100.0;
        records.push_back(
            {QDate(2007, 1, 1).addDays(day(random)), in ? amount : 0, in ? 0 : amount});
    }
    return records;
}

// The account, then the index padded to nine digits: "001" and 42 give "001000000042"; Setup
// strips the three account characters to recover the index.
QString RecordId(const char* account, int i) {
    return QStringLiteral("%1%2").arg(account).arg(i, 9, 10, QLatin1Char('0'));
}

sqlite3* OpenRaw(const QString& file) {
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
                db);
    // The program's collations are registered so that comparisons in the bare SQL sort as they do
    // in the program.
    kx::db::RegisterCollations(db);
    // With a rollback journal and full sync, every COMMIT waits for its sync, which the timed
    // turns include.
    CheckSqlite(sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr,
                             nullptr, nullptr),
                db);
    return db;
}

// A prepared statement with its values bound, stepped to its first row.
class Statement {
public:
    // Statements built as temporaries are finalized at the end of their full expression, so each
    // one is gone before the next is prepared.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        CheckSqlite(sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr), db);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement& Text(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // ++bound_ makes the first value parameter 1, as SQLite numbers them; SQLITE_TRANSIENT
        // makes SQLite copy the text, because utf8 dies on return.
        sqlite3_bind_text(statement_, ++bound_, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Number(double value) {
        sqlite3_bind_double(statement_, ++bound_, value);
        return *this;
    }
    // True when a row came.
    bool Step() {
        const int rc = sqlite3_step(statement_);
        // SQLITE_DONE is the normal end of a write, so only other codes go to CheckSqlite.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            CheckSqlite(rc, db_);
        return rc == SQLITE_ROW;
    }
    // Reads the current row, so it is only meaningful after Step returned true; a NULL column
    // gives an empty string.
    QString Column(int i) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, i)));
    }
    double Real(int i) const { return sqlite3_column_double(statement_, i); }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    int bound_ = 0;
};

// Both accounts get the same records in one transaction; only account 001's are ever posted.
void FillRecords(const QString& file, const std::vector<Record>& records) {
    sqlite3* db = OpenRaw(file);
    CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const char* account : {"001", "002"}) {
        for (int i = 0; i < kRecords; ++i) {
            Statement(db, "INSERT INTO KX_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,"
                          "MONEY_TYPE_ID,MONEY_ACCOUNT_ID,MONEY_DATE,MONEY_INTO_NUMBER,"
                          "MONEY_OUT_NUMBER,STATUS) VALUES(?,?,'001',?,?,?,?,'未审核')")
                .Text(RecordId(account, i))
                .Text(QString::number(i))
                .Text(account)
                .Text(records[i].date.toString(Qt::ISODate))
                .Number(records[i].in)
                .Number(records[i].out)
                .Step();
        }
    }
    CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Rounds to cents: 2500.505 becomes 250050.5, rounds to 250051 and comes back as 2500.51.
double Round2(double value) {
    return std::round(value * 100) / 100;
}

// The checks and changes of one posting on account 001, as the program
// posts it, in one transaction.
void RawPost(sqlite3* db, const Record& record, const QString& recordId) {
    const QString account = QStringLiteral("001");
    const QString date = record.date.toString(Qt::ISODate);
    const kx::cashbook::TLedgerMonth month = kx::cashbook::LedgerMonthOf(record.date, 0);
    const QString start = month.StartDate.toString(Qt::ISODate);
    const QString end = month.EndDate.toString(Qt::ISODate);
    // An income of 250.00 gives 250.00, an outgoing of 17.50 gives -17.50; later months and days
    // shift by this.
    const double delta = Round2(record.in - record.out);
    // IMMEDIATE takes the write lock before the first read, so the reads never have to be upgraded
    // to a write partway through the transaction.
    CheckSqlite(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    Statement count(db, "SELECT Count(MONEY_ACCOUNT_ID) FROM KX_MONEY_MONTH_TABLE WHERE "
                        "MONEY_ACCOUNT_ID = ? AND MONEY_START_DATE <= ? AND MONEY_END_DATE >= ?");
    count.Text(account).Text(date).Text(date).Step();
    // Whether a month row's date range holds the record's date decides between updating that month
    // and inserting a new one.
    Statement contains(db, "SELECT MONEY_ACCOUNT_ID,MONEY_MONTH,STATUS FROM KX_MONEY_MONTH_TABLE "
                           "WHERE MONEY_ACCOUNT_ID = ? AND MONEY_START_DATE <= ? AND "
                           "MONEY_END_DATE >= ?");
    const bool monthFound = contains.Text(account).Text(date).Text(date).Step();
    if (!monthFound)
        Statement(db, "SELECT MONEY_START_DATE,MONEY_END_DATE FROM KX_MONEY_MONTH_TABLE WHERE "
                      "MONEY_ACCOUNT_ID = ? AND MONEY_MONTH = ?")
            .Text(account)
            .Text(month.MonthText)
            .Step();
    // Whether the account already has a row for this day decides between updating the day and
    // inserting it.
    const bool dayFound = Statement(db, "SELECT MONEY_ACCOUNT_ID,STATUS FROM KX_MONEY_DAY_TABLE "
                                        "WHERE MONEY_ACCOUNT_ID = ? AND MONEY_DAY_DATE = ?")
                              .Text(account)
                              .Text(date)
                              .Step();
    // The month's in, out and closing amounts grow by the record, rounded to cents in SQL.
    if (monthFound) {
        Statement(db, "UPDATE KX_MONEY_MONTH_TABLE SET INTO_MONTH_MONEY = "
                      "ROUND(INTO_MONTH_MONEY + ?, 2),OUT_MONTH_MONEY = "
                      "ROUND(OUT_MONTH_MONEY + ?, 2),TODAY_MONTH_MONEY = "
                      "ROUND(TODAY_MONTH_MONEY + ?, 2) WHERE MONEY_MONTH = ? AND "
                      "MONEY_ACCOUNT_ID = ?")
            .Number(record.in)
            .Number(record.out)
            .Number(delta)
            .Text(month.MonthText)
            .Text(account)
            .Step();
    } else {
        // A new month carries the closing amount of the latest earlier month; with no earlier
        // month, MAX gives NULL, Column gives an empty string and prior stays 0.
        Statement latest(db, "SELECT MAX(MONEY_MONTH) FROM KX_MONEY_MONTH_TABLE WHERE "
                             "MONEY_MONTH < ? AND MONEY_ACCOUNT_ID = ?");
        latest.Text(month.MonthText).Text(account).Step();
        double prior = 0;
        if (!latest.Column(0).isEmpty()) {
            Statement carried(db, "SELECT TODAY_MONTH_MONEY FROM KX_MONEY_MONTH_TABLE WHERE "
                                  "MONEY_MONTH = ? AND MONEY_ACCOUNT_ID = ?");
            carried.Text(latest.Column(0)).Text(account).Step();
            prior = carried.Real(0);
        }
        // With a prior of 1000.00 and an income of 250.00, the new month is stored with a prior of
        // 1000.00, 250.00 in, 0 out and a closing amount of 1250.00.
        Statement(db, "INSERT INTO KX_MONEY_MONTH_TABLE(STATUS,MONEY_MONTH,MONEY_ACCOUNT_ID,"
                      "MONEY_START_DATE,MONEY_END_DATE,PRIOR_MONTH_MONEY,INTO_MONTH_MONEY,"
                      "OUT_MONTH_MONEY,TODAY_MONTH_MONEY,CREATE_NAME,CREATE_DATE) "
                      "VALUES('未审核',?,?,?,?,?,?,?,?,?,?)")
            .Text(month.MonthText)
            .Text(account)
            .Text(start)
            .Text(end)
            .Number(prior)
            .Number(record.in)
            .Number(record.out)
            .Number(Round2(prior + delta))
            .Text(kx::AppUserName)
            .Text(kx::AppToday)
            .Step();
    }
    // Every later month of the account moves by delta in both its prior and its closing amount; an
    // early date shifts many rows, a late one few. The strict ">" leaves the month just written
    // alone.
    Statement(db, "UPDATE KX_MONEY_MONTH_TABLE SET PRIOR_MONTH_MONEY = "
                  "ROUND(PRIOR_MONTH_MONEY + ?, 2),TODAY_MONTH_MONEY = "
                  "ROUND(TODAY_MONTH_MONEY + ?, 2) WHERE MONEY_MONTH > ? AND "
                  "MONEY_ACCOUNT_ID = ?")
        .Number(delta)
        .Number(delta)
        .Text(month.MonthText)
        .Text(account)
        .Step();
    if (dayFound) {
        Statement(db, "UPDATE KX_MONEY_DAY_TABLE SET INTO_DAY_MONEY = "
                      "ROUND(INTO_DAY_MONEY + ?, 2),OUT_DAY_MONEY = ROUND(OUT_DAY_MONEY + ?, 2),"
                      "TODAY_DAY_MONEY = ROUND(TODAY_DAY_MONEY + ?, 2) "
                      "WHERE MONEY_DAY_DATE = ? AND MONEY_ACCOUNT_ID = ?")
            .Number(record.in)
            .Number(record.out)
            .Number(delta)
            .Text(date)
            .Text(account)
            .Step();
    } else {
        // As for months: the latest earlier day's closing amount, or 0 when there is none; ISO
        // date text orders as the dates do.
        Statement latest(db, "SELECT MAX(MONEY_DAY_DATE) FROM KX_MONEY_DAY_TABLE WHERE "
                             "MONEY_DAY_DATE < ? AND MONEY_ACCOUNT_ID = ?");
        latest.Text(date).Text(account).Step();
        double prior = 0;
        if (!latest.Column(0).isEmpty()) {
            Statement carried(db, "SELECT TODAY_DAY_MONEY FROM KX_MONEY_DAY_TABLE WHERE "
                                  "MONEY_DAY_DATE = ? AND MONEY_ACCOUNT_ID = ?");
            carried.Text(latest.Column(0)).Text(account).Step();
            prior = carried.Real(0);
        }
        Statement(db, "INSERT INTO KX_MONEY_DAY_TABLE(STATUS,MONEY_DAY_DATE,MONEY_ACCOUNT_ID,"
                      "PRIOR_DAY_MONEY,INTO_DAY_MONEY,OUT_DAY_MONEY,TODAY_DAY_MONEY,CREATE_NAME,"
                      "CREATE_DATE) VALUES('未审核',?,?,?,?,?,?,?,?)")
            .Text(date)
            .Text(account)
            .Number(prior)
            .Number(record.in)
            .Number(record.out)
            .Number(Round2(prior + delta))
            .Text(kx::AppUserName)
            .Text(kx::AppToday)
            .Step();
    }
    // Every later day of the account shifts by delta, as the later months did.
    Statement(db, "UPDATE KX_MONEY_DAY_TABLE SET PRIOR_DAY_MONEY = "
                  "ROUND(PRIOR_DAY_MONEY + ?, 2),TODAY_DAY_MONEY = "
                  "ROUND(TODAY_DAY_MONEY + ?, 2) WHERE MONEY_DAY_DATE > ? AND "
                  "MONEY_ACCOUNT_ID = ?")
        .Number(delta)
        .Number(delta)
        .Text(date)
        .Text(account)
        .Step();
    // The stamp falls inside the same transaction as the ledger changes, so the commit makes them
    // durable together.
    Statement(db, "UPDATE KX_INTO_OUT_MONEY_TABLE SET STATUS = '已审核',VERIFY_NAME = ?,"
                  "VERIFY_DATE = ? WHERE MONEY_RECORD_ID = ?")
        .Text(kx::AppUserName)
        .Text(kx::AppToday)
        .Text(recordId)
        .Step();
    CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// The records window's save of the stamp: its query standing on the record,
// stamped through its status statements.
void ProgramPost(kx::cashbook::TMoneyIntoOutForm& window, int recNo, const Record& record) {
    // Stands the window's query on the record's row, so that the stamp's status statements change
    // that record.
    kx::TKXQuery& query = *window.Query;
    query.SetRecNo(recNo);
    // The stamp handed to PostMoneyToLedgers sets the verified status through the query and
    // reports its Saved flag.
    const auto stamp = [&] {
        query.NotEdit = true;
        query.SetVerifyStatus(kx::cashbook::kStatusVerified);
        return query.Saved;
    };
    // Passes the same ISO date and stored amounts the bare side uses; a false result throws, so a
    // failed post stops the run instead of being timed.
    if (!kx::cashbook::PostMoneyToLedgers(record.date.toString(Qt::ISODate), "001", "现金",
                                          kx::sys::Money::FromStored(record.in),
                                          kx::sys::Money::FromStored(record.out), true, stamp))
        throw std::runtime_error("posting failed");
}

// Members are built in the order declared: data comes before anchorFile, which takes a path from
// it, and window is destroyed before database.
struct Setup {
    kx::bench::TBenchDataFolder data;
    std::vector<Record> records = MakeRecords();
    // The bare side's own copy of the database.
    QString anchorFile = data.Path(QStringLiteral("anchor.sqlite"));
    std::unique_ptr<kx::db::TDatabase> database;
    std::unique_ptr<kx::cashbook::TMoneyIntoOutForm> window;
    // Where each record of account 001 stands in the window's list.
    std::vector<int> recNos = std::vector<int>(kRecords);

    Setup() {
        // RawPost and the query both write these values, so they must be set before any turn.
        kx::AppUserName = QStringLiteral("王会计");
        kx::AppToday = QStringLiteral("2008-12-31");
        // Fills the database once and copies it, so both files start alike; QFile::copy refuses an
        // existing target, which throws here.
        FillRecords(data.File(), records);
        if (!QFile::copy(data.File(), anchorFile))
            throw std::runtime_error("the bare side's copy of the database was not made");
        database = std::make_unique<kx::db::TDatabase>();
        database->SetAliasName(kx::kAliasName);
        database->SetDatabaseName(kx::kDatabaseName);
        database->Open();
        window.reset(kx::TKXFormEvents::Create<kx::cashbook::TMoneyIntoOutForm>(nullptr));
        // Limits the list to account 001, so its count must equal kRecords.
        window->FindCondition = QStringLiteral("MONEY_ACCOUNT_ID = '001'");
        window->RefreshRecordQuery();
        kx::TKXQuery& query = *window->Query;
        // The query saves through the window's status statements, as it does when the user stamps
        // a record.
        query.SetUpdateObject(window->UPStatus);
        query.UserName = kx::AppUserName;
        query.Today = kx::AppToday;
        if (query.RecordCount() != kRecords)
            throw std::runtime_error("the window did not list the account's records");
        kx::db::TField* id = query.FieldByName(QStringLiteral("MONEY_RECORD_ID"));
        // Maps each record index to its row in the list, whose order need not follow the ids.
        for (query.First(); !query.Eof(); query.Next())
            recNos[static_cast<std::size_t>(id->AsString().mid(3).toInt())] = query.RecNo();
    }
};

// Points at main's Setup only while the benchmarks run.
Setup* setup = nullptr;
kx::bench::Turns postTurns(kx::bench::Clock::Wall);

// Both sides are timed by the clock on the wall: each commit still syncs.
void BM_VerifyAndPostInTurns(benchmark::State& state) {
    // The bare side has its own connection to its own copy, open for the whole benchmark.
    sqlite3* db = OpenRaw(setup->anchorFile);
    // next advances only after the program side's post, so the bare side's call always posts the
    // record the program side is to post next, whichever runs first in a turn.
    int next = 0;
    kx::bench::RunTurns(
        state, postTurns, [&] { RawPost(db, setup->records[next], RecordId("001", next)); },
        [&] {
            ProgramPost(*setup->window, setup->recNos[static_cast<std::size_t>(next)],
                        setup->records[next]);
            ++next;
        });
    sqlite3_close(db);
}
// Time is reported by the turns rather than measured by the library, in milliseconds.
BENCHMARK(BM_VerifyAndPostInTurns)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(kRecords));

} // namespace

int main(int argc, char** argv) {
    // Without a display the offscreen platform is used, unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before Setup, so that the data folder Setup makes lands in memory when /dev/shm can be
    // written.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    kx::StartGridUnit();
    {
        // The block ends Setup, closing the window and the database, before the results print and
        // the grid unit ends.
        Setup context;
        setup = &context;
        kx::bench::RunBenchmarks(argc, argv);
        setup = nullptr;
    }
    // Prints the per-verification times only when the turns recorded one.
    if (const std::optional<double> seconds = postTurns.SubjectSeconds())
        std::printf("verification %.3f ms, bare SQLite %.3f ms\n", *seconds * 1000,
                    *postTurns.AnchorSeconds() * 1000);
    kx::bench::PrintRatio("post", postTurns.Ratio());
    kx::EndGridUnit();
    return 0;
}
