// Verifying one record in the in/out records window: what the user waits
// for after choosing the new status, until the row shows it stored and the
// footers their new sums. One data folder of 1,000,000 generated records,
// two records windows over it, each turn verifying (or unverifying) a row
// of each through the window's query, its status statements and its
// footers, by the wall clock:
//   verify_at_1m/verify_at_10k   the window listing all 1,000,000 records,
//                                against the window listing the 10,000 of
//                                two weeks: a save must not cost more as
//                                the list grows;
//   post/raw_same_durability     the window listing 10,000, its
//                                verification posting the record into the
//                                day and month ledgers of its account with
//                                the stamp, against bare SQLite changing
//                                the ledgers' rows by key and writing the
//                                same three columns of the row on the
//                                program's own connection: each record a
//                                commit of its own, with the same rollback
//                                journal and synchronous=FULL.
//   unsummed_month.verify_at_1m/verify_at_10k
//                                the same in a month whose verified sums
//                                the program has not kept yet (another
//                                connection commits before each
//                                verification, untimed), over books made
//                                with the account-and-date index of the
//                                earlier shape (account and date only) and
//                                brought to the schema's at their start;
//                                on disk only.
// The first two run twice: with the data folder in the temporary folder,
// where each commit waits for the disk's sync, and in memory (/dev/shm,
// where there is one), where a sync costs next to nothing, so that the
// ratios move with the program's own work; the second run's ratios begin
// with "shm.". The milliseconds per verification are printed beside the
// ratios.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "cashbook/base/cashbooktables.h"
#include "cashbook/base/ledgermonth.h"
#include "cashbook/ledgers/ledgerposting.h"
#include "cashbook/recordlist/moneyintooutform.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/moneytext.h"
#include "frame/app/booksindexes.h"
#include "frame/data/kxquery.h"
#include "grid/gridunit.h"
#include "platform/db/database/database.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/amountreader.h"
#include "platform/sys/numberformat.h"
#include "tools/moneygen/moneygenerator.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using kx::bench::CheckSqlite;

const int kRecords = kx::bench::Sized(1000000, 5000);
// Two weeks of records: about 10,000 of the generated ones.
const QString kTwoWeeks =
    QStringLiteral("MONEY_DATE >= '2006-03-01' AND MONEY_DATE < '2006-03-15'");

using Window = kx::cashbook::TMoneyIntoOutForm;

// A records window listing what the condition finds, ready to verify.
Window* OpenWindow(const QString& condition) {
    auto* window = kx::TKXFormEvents::Create<Window>(nullptr);
    window->FindCondition = condition;
    window->RefreshRecordQuery();
    kx::TKXQuery& query = *window->Query;
    query.SetUpdateObject(window->UPStatus);
    query.UserName = kx::AppUserName;
    query.Today = kx::AppToday;
    return window;
}

// Where the data folder lies.
enum Place { kDisk, kMemory };
constexpr const char* kMemoryFolder = "/dev/shm";

// The database file with the generated records, made once (in a data
// folder of its own, which sets the alias while it lasts) and copied to
// each place.
const QByteArray& GeneratedFile() {
    static QByteArray bytes;
    if (bytes.isEmpty()) {
        const kx::bench::TBenchDataFolder data;
        kx::tools::TMoneyGenOptions options;
        options.Records = kRecords;
        const QString error = kx::tools::GenerateMoneyRecords(data.File(), options);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        QFile file(data.File());
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the generated records cannot be read");
        bytes = file.readAll();
    }
    return bytes;
}

// The temporary folder of a place, for the data folder made there.
QByteArray TemporaryFolderOf(Place place) {
    static const QByteArray systemFolder = qgetenv("TMPDIR");
    return place == kMemory ? QByteArray(kMemoryFolder) : systemFolder;
}

// A data folder at a place, made while its temporary folder is the
// place's.
kx::bench::TBenchDataFolder DataFolderAt(Place place) {
    const QByteArray folder = TemporaryFolderOf(place);
    if (folder.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", folder);
    return {};
}

// The generated books as books made with the account-and-date index of the
// earlier shape hold them once their start has brought it to the schema's.
const QByteArray& UpgradedFile() {
    static QByteArray bytes;
    if (bytes.isEmpty()) {
        // Made first: its own data folder takes the alias away when it goes.
        const QByteArray& generated = GeneratedFile();
        const kx::bench::TBenchDataFolder data;
        QFile file(data.File());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(generated) != generated.size() || !file.flush())
            throw std::runtime_error("the records cannot be written to the data folder");
        file.close();
        {
            kx::db::TDatabase database;
            database.SetAliasName(kx::kAliasName);
            database.SetDatabaseName(kx::kDatabaseName);
            database.Open();
            CheckSqlite(sqlite3_exec(database.Handle(),
                                     "DROP INDEX KX_INTO_OUT_MONEY_TABLE_ACCOUNT_DATE; "
                                     "CREATE INDEX KX_INTO_OUT_MONEY_TABLE_ACCOUNT_DATE ON "
                                     "KX_INTO_OUT_MONEY_TABLE (MONEY_ACCOUNT_ID, MONEY_DATE)",
                                     nullptr, nullptr, nullptr),
                        database.Handle());
            kx::BringBooksIndexesToSchema(database);
        }
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the upgraded records cannot be read");
        bytes = file.readAll();
    }
    return bytes;
}

// Which books a setup holds.
enum Books { kGenerated, kUpgraded };

struct Setup {
    kx::bench::TBenchDataFolder data;
    std::unique_ptr<kx::db::TDatabase> database;
    std::unique_ptr<Window> all;
    std::unique_ptr<Window> twoWeeks;

    // records: the database file's bytes.
    Setup(Place place, const QByteArray& records) : data(DataFolderAt(place)) {
        QFile file(data.File());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(records) != records.size() || !file.flush())
            throw std::runtime_error("the records cannot be written to the data folder");
        file.close();
        kx::AppUserName = QStringLiteral("王会计");
        kx::AppToday = QStringLiteral("2008-12-31");
        database = std::make_unique<kx::db::TDatabase>();
        database->SetAliasName(kx::kAliasName);
        database->SetDatabaseName(kx::kDatabaseName);
        database->Open();
        all.reset(OpenWindow({}));
        twoWeeks.reset(OpenWindow(kTwoWeeks));
        if (all->Query->RecordCount() != kRecords)
            throw std::runtime_error("the list did not open every record");
    }
    ~Setup() {
        twoWeeks.reset();
        all.reset();
        database.reset();
    }
};

// The setup of the place and books the running benchmark asks for; one at
// a time.
std::unique_ptr<Setup> current;
Place currentPlace = kDisk;
Books currentBooks = kGenerated;

Setup& SetupAt(Place place, Books books = kGenerated) {
    if (!current || currentPlace != place || currentBooks != books) {
        current.reset();
        const QByteArray& records = books == kUpgraded ? UpgradedFile() : GeneratedFile();
        current = std::make_unique<Setup>(place, records);
        currentPlace = place;
        currentBooks = books;
    }
    return *current;
}

bool MemoryFolderIsThere() {
    return QFileInfo(QString::fromLatin1(kMemoryFolder)).isWritable();
}

kx::bench::Turns sizeTurns[] = {kx::bench::Turns(kx::bench::Clock::Wall),
                                kx::bench::Turns(kx::bench::Clock::Wall)};
kx::bench::Turns rawTurns[] = {kx::bench::Turns(kx::bench::Clock::Wall),
                               kx::bench::Turns(kx::bench::Clock::Wall)};
kx::bench::Turns unsummedTurns(kx::bench::Clock::Wall);

QString Text(const kx::TKXQuery& rows, const char* name) {
    return rows.FieldByName(QString::fromLatin1(name))->AsString();
}

// The amount as the window's verify command passes it to the posting.
kx::sys::Money Amount(const kx::TKXQuery& rows, const char* name) {
    return rows.FieldByName(QString::fromLatin1(name))->AsMoney();
}

// The next row of the list, spread over it, verified when it is not and
// unverified when it is, as the window's verify command posts and stamps
// it.
void Verify(Window& window, int& turn) {
    kx::TKXQuery& query = *window.Query;
    query.SetRecNo(1 + static_cast<int>((++turn * 7919LL) % query.RecordCount()));
    const bool verify = Text(query, "STATUS") != kx::cashbook::kStatusVerified;
    const auto stamp = [&query, verify] {
        query.NotEdit = true;
        query.SetVerifyStatus(verify ? kx::cashbook::kStatusVerified
                                     : kx::cashbook::kStatusUnverified);
        return query.Saved;
    };
    if (!kx::cashbook::PostMoneyToLedgers(
            Text(query, "MONEY_DATE"), Text(query, "MONEY_ACCOUNT_ID"),
            Text(query, "MONEY_ACCOUNT_NAME"), Amount(query, "MONEY_INTO_NUMBER"),
            Amount(query, "MONEY_OUT_NUMBER"), verify, stamp))
        throw std::runtime_error("the verification was not saved");
}

// The ledgers' rows of the record's day and month, and those after them,
// changed by key, and the same three columns of the record written by key,
// on the program's own connection (so with its journal, its sync and its
// page cache), each record a commit.
class RawVerify {
public:
    explicit RawVerify(sqlite3* db) : db_(db) {}

    // The row the window stands on, posted or taken back and stamped with
    // the other status.
    void Run(const kx::TKXQuery& rows) {
        const bool verify = Text(rows, "STATUS") != kx::cashbook::kStatusVerified;
        const double sign = verify ? 1 : -1;
        const double in = sign * kx::sys::AmountTextToFloat(Text(rows, "MONEY_INTO_NUMBER"));
        const double out = sign * kx::sys::AmountTextToFloat(Text(rows, "MONEY_OUT_NUMBER"));
        const QString date = Text(rows, "MONEY_DATE");
        const QString account = Text(rows, "MONEY_ACCOUNT_ID");
        const QString month =
            kx::cashbook::LedgerMonthOf(QDate::fromString(date, Qt::ISODate), 0).MonthText;
        Exec("BEGIN IMMEDIATE");
        Step(monthRow_, {in, out, in - out}, {month, account});
        Step(laterMonths_, {in - out, in - out}, {month, account});
        Step(dayRow_, {in, out, in - out}, {date, account});
        Step(laterDays_, {in - out, in - out}, {date, account});
        Step(stamp_, {},
             {verify ? kx::cashbook::kStatusVerified : kx::cashbook::kStatusUnverified,
              kx::AppUserName, kx::AppToday, Text(rows, "MONEY_RECORD_ID"), Text(rows, "MONEY_ID"),
              Text(rows, "MONEY_TYPE_ID")});
        Exec("COMMIT");
    }

private:
    class Statement {
    public:
        Statement(sqlite3* db, const char* sql) : db_(db) {
            CheckSqlite(sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr), db);
        }
        ~Statement() { sqlite3_finalize(statement_); }
        sqlite3_stmt* Get() const { return statement_; }
        sqlite3* Db() const { return db_; }

    private:
        sqlite3* db_;
        sqlite3_stmt* statement_ = nullptr;
    };

    static void Step(const Statement& statement, std::initializer_list<double> numbers,
                     std::initializer_list<QString> texts) {
        sqlite3_stmt* raw = statement.Get();
        int position = 1;
        for (const double number : numbers)
            sqlite3_bind_double(raw, position++, number);
        for (const QString& text : texts) {
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(raw, position++, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
        }
        CheckSqlite(sqlite3_step(raw), statement.Db());
        sqlite3_reset(raw);
    }
    void Exec(const char* sql) {
        CheckSqlite(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), db_);
    }

    sqlite3* db_ = nullptr;
    Statement monthRow_{db_, "UPDATE KX_MONEY_MONTH_TABLE SET INTO_MONTH_MONEY = "
                             "ROUND(INTO_MONTH_MONEY + ?, 2), OUT_MONTH_MONEY = "
                             "ROUND(OUT_MONTH_MONEY + ?, 2), TODAY_MONTH_MONEY = "
                             "ROUND(TODAY_MONTH_MONEY + ?, 2) WHERE MONEY_MONTH = ? AND "
                             "MONEY_ACCOUNT_ID = ?"};
    Statement laterMonths_{db_, "UPDATE KX_MONEY_MONTH_TABLE SET PRIOR_MONTH_MONEY = "
                                "ROUND(PRIOR_MONTH_MONEY + ?, 2), TODAY_MONTH_MONEY = "
                                "ROUND(TODAY_MONTH_MONEY + ?, 2) "
                                "WHERE MONEY_MONTH > ? AND MONEY_ACCOUNT_ID = ?"};
    Statement dayRow_{db_, "UPDATE KX_MONEY_DAY_TABLE SET INTO_DAY_MONEY = "
                           "ROUND(INTO_DAY_MONEY + ?, 2), OUT_DAY_MONEY = "
                           "ROUND(OUT_DAY_MONEY + ?, 2), TODAY_DAY_MONEY = "
                           "ROUND(TODAY_DAY_MONEY + ?, 2) WHERE MONEY_DAY_DATE = ? AND "
                           "MONEY_ACCOUNT_ID = ?"};
    Statement laterDays_{db_, "UPDATE KX_MONEY_DAY_TABLE SET PRIOR_DAY_MONEY = "
                              "ROUND(PRIOR_DAY_MONEY + ?, 2), TODAY_DAY_MONEY = "
                              "ROUND(TODAY_DAY_MONEY + ?, 2) WHERE MONEY_DAY_DATE > ? "
                              "AND MONEY_ACCOUNT_ID = ?"};
    Statement stamp_{db_, "UPDATE KX_INTO_OUT_MONEY_TABLE SET STATUS = ?, VERIFY_NAME = ?, "
                          "VERIFY_DATE = ? WHERE MONEY_RECORD_ID = ? AND MONEY_ID = ? AND "
                          "MONEY_TYPE_ID = ?"};
};

void BM_VerifyAsTheListGrows(benchmark::State& state, Place place) {
    Setup& setup = SetupAt(place);
    int allTurn = 0;
    int twoWeeksTurn = 0;
    kx::bench::RunTurns(
        state, sizeTurns[place], [&] { Verify(*setup.twoWeeks, twoWeeksTurn); },
        [&] { Verify(*setup.all, allTurn); });
    state.counters["listed"] = setup.all->Query->RecordCount();
    state.counters["anchor_listed"] = setup.twoWeeks->Query->RecordCount();
}

void BM_VerifyAgainstRawUpdate(benchmark::State& state, Place place) {
    Setup& setup = SetupAt(place);
    RawVerify raw(setup.database->Handle());
    kx::TKXQuery& rows = *setup.twoWeeks->Query;
    int turn = 1000;
    kx::bench::RunTurns(
        state, rawTurns[place], [&] { raw.Run(rows); }, [&] { Verify(*setup.twoWeeks, turn); });
}

// A commit of another connection: the program forgets the verified sums it
// kept, as after another copy of it saved.
class OtherConnection {
public:
    explicit OtherConnection(const QString& file) {
        CheckSqlite(sqlite3_open_v2(QFile::encodeName(file).constData(), &db_,
                                    SQLITE_OPEN_READWRITE, nullptr),
                    db_);
    }
    ~OtherConnection() { sqlite3_close(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    void Commit() {
        const std::string sql = "PRAGMA user_version = " + std::to_string(++commits_);
        CheckSqlite(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), db_);
    }

private:
    sqlite3* db_ = nullptr;
    int commits_ = 0;
};

void BM_VerifyInAMonthNotYetSummed(benchmark::State& state) {
    Setup& setup = SetupAt(kDisk, kUpgraded);
    OtherConnection other(setup.data.File());
    int allTurn = 0;
    int twoWeeksTurn = 0;
    const auto unsummed = [&](Window& window, int& turn) {
        other.Commit();
        return unsummedTurns.Time([&] { Verify(window, turn); });
    };
    kx::bench::RunTimedTurns(
        state, unsummedTurns, [&] { return unsummed(*setup.twoWeeks, twoWeeksTurn); },
        [&] { return unsummed(*setup.all, allTurn); });
}

// Every benchmark of one place before those of the next, so that each data
// folder is made once. A sync of about a millisecond swings by a tenth from
// run to run: 400 turns keep the median of both sides steady.
void RegisterAt(Place place) {
    const std::string where = place == kMemory ? "/shm" : "/disk";
    benchmark::RegisterBenchmark(("BM_VerifyAsTheListGrows" + where).c_str(),
                                 BM_VerifyAsTheListGrows, place)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(kx::bench::Iterations(40));
    benchmark::RegisterBenchmark(("BM_VerifyAgainstRawUpdate" + where).c_str(),
                                 BM_VerifyAgainstRawUpdate, place)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(kx::bench::Iterations(400));
}

void PrintMilliseconds(const char* what, std::optional<double> seconds) {
    if (seconds)
        std::printf("%s %.2f ms\n", what, *seconds * 1000);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kx::StartGridUnit();
    RegisterAt(kDisk);
    benchmark::RegisterBenchmark("BM_VerifyInAMonthNotYetSummed/disk",
                                 BM_VerifyInAMonthNotYetSummed)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(kx::bench::Iterations(40));
    if (MemoryFolderIsThere())
        RegisterAt(kMemory);
    kx::bench::RunBenchmarks(argc, argv);
    current.reset();
    for (const Place place : {kDisk, kMemory}) {
        const std::string where = place == kMemory ? " (in /dev/shm)" : "";
        PrintMilliseconds(("verification at 1,000,000 listed" + where).c_str(),
                          sizeTurns[place].SubjectSeconds());
        PrintMilliseconds(("verification at 10,000 listed" + where).c_str(),
                          sizeTurns[place].AnchorSeconds());
        PrintMilliseconds(("bare posting and update with the same durability" + where).c_str(),
                          rawTurns[place].AnchorSeconds());
        PrintMilliseconds(("verification with its posting" + where).c_str(),
                          rawTurns[place].SubjectSeconds());
    }
    PrintMilliseconds("verification in a month not yet summed at 1,000,000 listed",
                      unsummedTurns.SubjectSeconds());
    PrintMilliseconds("verification in a month not yet summed at 10,000 listed",
                      unsummedTurns.AnchorSeconds());
    kx::bench::PrintRatio("unsummed_month.verify_at_1m/verify_at_10k", unsummedTurns.Ratio());
    for (const Place place : {kDisk, kMemory}) {
        const std::string prefix = place == kMemory ? "shm." : "";
        kx::bench::PrintRatio((prefix + "verify_at_1m/verify_at_10k").c_str(),
                              sizeTurns[place].Ratio());
        kx::bench::PrintRatio((prefix + "post/raw_same_durability").c_str(),
                              rawTurns[place].Ratio());
    }
    kx::EndGridUnit();
    return 0;
}
