// What the user waits for between asking the statistics window for its
// figures and seeing them, and between opening the day ledger and seeing its
// first rows, each in turns with its anchor on the same data, by the clock
// on the wall, with long reads waited for behind the busy window as the
// main window sets them up (run with QT_QPA_PLATFORM=xcb under a window
// manager to count the busy window's showing as a user meets it):
//   statistics/root  the statistics window's run at the root over 1,000,000
//                    in/out records with every record found: the sums read,
//                    the result list filled, the busy window shown and
//                    closed; the same GROUP BY with SQLite's own TOTAL()
//                    stepped through the sqlite3 C API with each row printed
//                    as the sqlite3 shell prints it, through stdio into
//                    /dev/null.
//   statistics/total_group_by
//                    the same run; the same GROUP BY with TOTAL() stepped
//                    in this process on the reader connection the run's
//                    long read takes: what summing to the cent, the busy
//                    window and the list cost over the engine's own binary
//                    sum.
//   dayledger/open   the ledger window's day ledger of one account with ten
//                    years of day rows, opened as the user opens it: a click
//                    on "资金账号日台账" in the window, shown at 1280 x 1024,
//                    until its events are handled (the rows read, the
//                    footers summed as money, the grid laid out and drawn);
//                    the window's own statement stepped through on a plain
//                    connection, every value of every row read.
//                    The view's rows of the click before are closed inside
//                    the time, as the anchor finalizes its statement; a turn
//                    in which the grid is not drawn fails.
//   monthledger/open the same of the month ledger ("资金账号月台账") and its
//                    statement, ten years of month rows.
// Beside each, the same turns by the process's processor time
// (statistics/root_cpu, dayledger/open_cpu, monthledger/open_cpu): the work
// alone, without the waits. The data are written with plain SQL inserts in
// one transaction.
//   dayledger/open_cpu_vs_plain_table, monthledger/open_cpu_vs_plain_table
//                    the same openings by processor time, each turn beside
//                    the plainest way to the same picture: Qt's QTableView
//                    over a QSqlQueryModel of the same statement, every row
//                    fetched, in a window of the ledger window's size where
//                    its grid stands, with the grid's columns, widths and
//                    row height, drawn once; no footer, no digit cells.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "bench/paintcounter.h"
#include "cashbook/ledgers/intooutmoneyaccountform.h"
#include "cashbook/ledgers/ledgerviews.h"
#include "cashbook/statistics/moneyintooutqueryform.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/busy/longreadwait.h"
#include "frame/dialogs/finders/findwindow.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/gridunit.h"
#include "platform/db/database/database.h"
#include "platform/db/sql/collation.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using kx::bench::CheckSqlite;

const int kRecords = kx::bench::Sized(1000000, 2000);
constexpr int kTopSubjects = 6;
constexpr int kChildren = 5;
constexpr int kAccounts = 3;
constexpr int kLedgerYears = 10;

// The statement the statistics run amounts to at the root with all data,
// with the engine's own binary sums.
constexpr const char* kTotalGroupBy =
    "SELECT substr(MONEY_TYPE_ID,1,3) AS SUBJECT_KEY,TOTAL(MONEY_INTO_NUMBER) AS "
    "MONEY_INTO_NUMBER,TOTAL(MONEY_OUT_NUMBER) AS MONEY_OUT_NUMBER FROM KX_INTO_OUT_MONEY_TABLE "
    "GROUP BY substr(MONEY_TYPE_ID,1,3)";
constexpr int kDays = 3653; // ten years from 1999, three of them leap years
constexpr int kMonths = 12 * kLedgerYears;
const QString kLedgerAccount = QStringLiteral("001");

void Exec(sqlite3* db, const char* sql) {
    CheckSqlite(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

sqlite3_stmt* Prepare(sqlite3* db, const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), db);
    return statement;
}

void Step(sqlite3* db, sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE)
        CheckSqlite(sqlite3_errcode(db), db);
    sqlite3_reset(statement);
}

QString Code(int top, int child) {
    const QString topCode = QStringLiteral("%1").arg(top, 3, 10, QLatin1Char('0'));
    return child == 0 ? topCode
                      : topCode + QStringLiteral("%1").arg(child, 3, 10, QLatin1Char('0'));
}

// Each account's month rows, one for every month of the day rows.
void FillMonths(sqlite3* db) {
    sqlite3_stmt* monthRow = Prepare(
        db, QStringLiteral("INSERT INTO KX_MONEY_MONTH_TABLE(MONEY_MONTH,MONEY_ACCOUNT_ID,STATUS,"
                           "MONEY_START_DATE,MONEY_END_DATE,PRIOR_MONTH_MONEY,INTO_MONTH_MONEY,"
                           "OUT_MONTH_MONEY,TODAY_MONTH_MONEY,CREATE_NAME,CREATE_DATE) "
                           "VALUES(?,?,'已审核',?,?,?,?,?,?,'王会计',?)"));
    const QDate first(1999, 1, 1);
    for (int a = 1; a <= kAccounts; ++a) {
        const QByteArray accountId = QByteArray::number(a).rightJustified(3, '0');
        double balance = 0;
        for (int m = 0; m < kMonths; ++m) {
            const QDate start = first.addMonths(m);
            const QByteArray month = kx::cashbook::LedgerMonthText(start).toUtf8();
            const QByteArray from = start.toString(Qt::ISODate).toLatin1();
            const QByteArray to = start.addMonths(1).addDays(-1).toString(Qt::ISODate).toLatin1();
            const double in = 1000 + m * 3.25;
            const double out = 500 + a * 1.5;
            sqlite3_bind_text(monthRow, 1, month.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(monthRow, 2, accountId.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(monthRow, 3, from.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(monthRow, 4, to.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(monthRow, 5, balance);
            sqlite3_bind_double(monthRow, 6, in);
            sqlite3_bind_double(monthRow, 7, out);
            balance = std::round((balance + in - out) * 100) / 100;
            sqlite3_bind_double(monthRow, 8, balance);
            sqlite3_bind_text(monthRow, 9, to.constData(), -1, SQLITE_TRANSIENT);
            Step(db, monthRow);
        }
    }
    sqlite3_finalize(monthRow);
}

void FillData(const QString& file) {
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(QFile::encodeName(file).constData(), &db), db);
    kx::db::RegisterCollations(db);
    Exec(db, "BEGIN");
    for (int top = 1; top <= kTopSubjects; ++top)
        for (int child = 0; child <= kChildren; ++child)
            Exec(db,
                 QStringLiteral("INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,"
                                "PRIOR_ID,MONEY_TYPE_NAME,ORDER_ID) VALUES('%1','%2','科目%1',%3)")
                     .arg(Code(top, child), child == 0 ? QStringLiteral("G001") : Code(top, 0))
                     .arg(child == 0 ? kTopSubjects - top : child)
                     .toUtf8()
                     .constData());
    for (int account = 1; account <= kAccounts; ++account)
        Exec(db, QStringLiteral("INSERT INTO KX_MONEY_ACCOUNT_TABLE(MONEY_ACCOUNT_ID,PRIOR_ID,"
                                "MONEY_ACCOUNT_NAME,ORDER_ID) VALUES('%1','G001','账号%1',%2)")
                     .arg(account, 3, 10, QLatin1Char('0'))
                     .arg(account)
                     .toUtf8()
                     .constData());

    std::mt19937 random(19);
    std::uniform_int_distribution<int> top(1, kTopSubjects);
    std::uniform_int_distribution<int> child(0, kChildren);
    std::uniform_int_distribution<int> account(1, kAccounts);
    std::uniform_int_distribution<int> day(0, 365 * kLedgerYears - 1);
    std::uniform_int_distribution<int> cents(1, 500000);
    const QDate first(1999, 1, 1);
    sqlite3_stmt* record =
        Prepare(db, QStringLiteral("INSERT INTO KX_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,"
                                   "MONEY_TYPE_ID,MONEY_ACCOUNT_ID,MONEY_DATE,MONEY_INTO_NUMBER,"
                                   "MONEY_OUT_NUMBER,STATUS,MONEY_TEXT_FIELD1) "
                                   "VALUES(?,?,?,?,?,?,?,'已审核','摘要')"));
    for (int i = 0; i < kRecords; ++i) {
        const QByteArray id = QByteArray::number(i).rightJustified(10, '0');
        const QByteArray subject = Code(top(random), child(random)).toLatin1();
        const QByteArray accountId = QByteArray::number(account(random)).rightJustified(3, '0');
        const QByteArray date = first.addDays(day(random)).toString(Qt::ISODate).toLatin1();
        const double amount = cents(random) / 100.0;
        sqlite3_bind_text(record, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(record, 2, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(record, 3, subject.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(record, 4, accountId.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(record, 5, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(record, 6, i % 3 ? amount : 0);
        sqlite3_bind_double(record, 7, i % 3 ? 0 : amount);
        Step(db, record);
    }
    sqlite3_finalize(record);

    sqlite3_stmt* dayRow = Prepare(
        db, QStringLiteral("INSERT INTO KX_MONEY_DAY_TABLE(MONEY_DAY_DATE,MONEY_ACCOUNT_ID,STATUS,"
                           "PRIOR_DAY_MONEY,INTO_DAY_MONEY,OUT_DAY_MONEY,TODAY_DAY_MONEY,"
                           "CREATE_NAME,CREATE_DATE) VALUES(?,?,'已审核',?,?,?,?,'王会计',?)"));
    for (int a = 1; a <= kAccounts; ++a) {
        const QByteArray accountId = QByteArray::number(a).rightJustified(3, '0');
        double balance = 0;
        for (QDate date = first; date < first.addYears(kLedgerYears); date = date.addDays(1)) {
            const QByteArray text = date.toString(Qt::ISODate).toLatin1();
            const double in = cents(random) / 100.0;
            // Whole cents, as every amount the books hold: a half cent would
            // take the cent rule's long path in each footer's sum.
            const double out = cents(random) / 2 / 100.0;
            sqlite3_bind_text(dayRow, 1, text.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(dayRow, 2, accountId.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(dayRow, 3, balance);
            sqlite3_bind_double(dayRow, 4, in);
            sqlite3_bind_double(dayRow, 5, out);
            balance = std::round((balance + in - out) * 100) / 100;
            sqlite3_bind_double(dayRow, 6, balance);
            sqlite3_bind_text(dayRow, 7, text.constData(), -1, SQLITE_TRANSIENT);
            Step(db, dayRow);
        }
    }
    sqlite3_finalize(dayRow);
    FillMonths(db);
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The shell's list mode: the columns of a row joined by "|", a real in its
// shortest 15-digit form, a null as nothing, written by stdio. Answers the
// rows printed.
int ShellRows(const QString& file, const char* sql) {
    FILE* out = std::fopen("/dev/null", "w");
    if (!out)
        throw std::runtime_error("/dev/null cannot be written");
    sqlite3* db = nullptr;
    CheckSqlite(
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        db);
    kx::db::RegisterCollations(db);
    sqlite3_stmt* statement = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    const int columns = sqlite3_column_count(statement);
    char number[64];
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                std::fputc('|', out);
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_NULL:
                break;
            case SQLITE_FLOAT:
                sqlite3_snprintf(sizeof number, number, "%!.15g",
                                 sqlite3_column_double(statement, column));
                std::fputs(number, out);
                break;
            default:
                std::fputs(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                           out);
                break;
            }
        }
        std::fputc('\n', out);
        ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    std::fclose(out);
    return rows;
}

// The statistics' GROUP BY with TOTAL() stepped on this thread through the
// connection the statistics' long read takes: the program's reader
// connection, kept beside the program's with the file mapped.
// Every value of every row is read. Answers the rows.
int TotalGroupByRows(kx::db::TDatabase& database) {
    const std::shared_ptr<sqlite3> reader = database.ReaderConnection();
    if (!reader)
        throw std::runtime_error("the books gave no reader connection");
    sqlite3_stmt* statement = nullptr;
    CheckSqlite(sqlite3_prepare_v2(reader.get(), kTotalGroupBy, -1, &statement, nullptr),
                reader.get());
    int rows = 0;
    double sums = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
        sums += sqlite3_column_double(statement, 1) + sqlite3_column_double(statement, 2);
        ++rows;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(sums);
    return rows;
}

// The ledger window's own statement of a view on one account, in its order.
QString LedgerStatement(kx::cashbook::TLedgerView view) {
    using namespace kx::cashbook;
    return LedgerListSql(view, {}, LedgerAccountFilter(true, kLedgerAccount)).Text +
           LedgerNames(view).OrderBy;
}

// The plainest way to a ledger's rows: its statement prepared and stepped
// through on a connection with nothing but the collation its columns
// compare by, every value of every row read. Answers the rows. The
// connection takes no lock at each value read, as the program's own
// connections take none: with one, a fifth of this reading would be the
// lock's.
class PlainLedger {
public:
    explicit PlainLedger(const QString& file) {
        CheckSqlite(sqlite3_open_v2(QFile::encodeName(file).constData(), &db_,
                                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr),
                    db_);
        kx::db::RegisterCollations(db_);
    }
    ~PlainLedger() { sqlite3_close(db_); }
    PlainLedger(const PlainLedger&) = delete;
    PlainLedger& operator=(const PlainLedger&) = delete;

    int Rows(const QByteArray& sql) {
        sqlite3_stmt* statement = nullptr;
        CheckSqlite(sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, nullptr), db_);
        const int columns = sqlite3_column_count(statement);
        int rows = 0;
        double values = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                if (sqlite3_column_type(statement, column) == SQLITE_TEXT)
                    values += sqlite3_column_bytes(statement, column);
                else
                    values += sqlite3_column_double(statement, column);
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(values);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// The columns a grid shows: field names and widths, in its order.
struct TShownColumns {
    std::vector<std::pair<QString, int>> Columns;
    int RowHeight = 0;
};

// The ledger window as the user has it: shown at 1280 x 1024 with every row
// found, account 001 chosen in the tree.
class LedgerWindow {
public:
    LedgerWindow() {
        kx::AppMainClientWidth = 1290;
        kx::AppMainClientHeight = 1059;
        window_ = kx::TKXFormEvents::Create<kx::cashbook::TIntoOutMoneyAccountForm>(nullptr);
        // The first find asks for the rows: every one.
        QTimer::singleShot(0, [] {
            if (auto* find = qobject_cast<kx::TFindWindow*>(QApplication::activeModalWidget()))
                find->AllDataButton->click();
        });
        window_->show();
        QApplication::processEvents();
        kx::TTreeNode* root = window_->KXTreeView->topLevelItem(0);
        root->setExpanded(true);
        for (int i = 0; i < root->childCount(); ++i)
            if (window_->KXTreeView->GetNodeID(root->child(i)) == kLedgerAccount)
                window_->KXTreeView->setCurrentItem(root->child(i));
        QApplication::processEvents();
        dayPaints_ = new kx::bench::TPaintCounter(window_->DBGrid1);
        monthPaints_ = new kx::bench::TPaintCounter(window_->DBGrid2);
    }
    ~LedgerWindow() { delete window_; }
    LedgerWindow(const LedgerWindow&) = delete;
    LedgerWindow& operator=(const LedgerWindow&) = delete;

    // The user's click on the view's button, up to the window drawn: the
    // view's rows read before (by the last click on it) are closed first,
    // inside the time, as the anchors close their statements. Answers the
    // rows listed; refuses a turn in which the view's grid was not drawn.
    int Open(kx::cashbook::TLedgerView view) {
        const bool day = view == kx::cashbook::TLedgerView::Day;
        const kx::bench::TPaintCounter& paints = day ? *dayPaints_ : *monthPaints_;
        const int drawn = paints.Count();
        (day ? window_->RadioButton3 : window_->RadioButton4)->click();
        QApplication::processEvents();
        if (paints.Count() == drawn)
            throw std::runtime_error("the ledger window was not drawn");
        return (day ? window_->Query : window_->QyMonth)->RecordCount();
    }

    // The columns the view's grid shows, in its order, with its widths and
    // row height, for the plain table to show the same.
    TShownColumns Shown(kx::cashbook::TLedgerView view) const {
        kx::TKXNDBGrid* grid = GridOf(view);
        TShownColumns shown;
        shown.RowHeight = grid->DefaultRowHeight();
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            const kx::TColumnX* column = grid->Columns()->GetColumn(i);
            if (column->Visible() && column->Width() > 0)
                shown.Columns.push_back({column->FieldName(), column->Width()});
        }
        return shown;
    }

    QSize Size() const { return window_->size(); }
    // Where the grids stand in the window.
    QRect GridPlace() const {
        return {window_->DBGrid1->mapTo(window_, QPoint()), window_->DBGrid1->size()};
    }

private:
    kx::TKXNDBGrid* GridOf(kx::cashbook::TLedgerView view) const {
        return view == kx::cashbook::TLedgerView::Day ? window_->DBGrid1 : window_->DBGrid2;
    }

    kx::cashbook::TIntoOutMoneyAccountForm* window_ = nullptr;
    // Each goes with its grid.
    kx::bench::TPaintCounter* dayPaints_ = nullptr;
    kx::bench::TPaintCounter* monthPaints_ = nullptr;
};

// The plainest way to the drawn rows: Qt's own table view over Qt's own
// query model, in a window as large as the ledger window where its grid
// stands, showing the grid's columns at its widths and row height. Each
// opening reads every row of the statement (the model would otherwise fetch
// only what it shows first, where the ledger window reads all) and drops
// the rows its view had before; as the ledger window keeps a list for each
// view, the table keeps a model for each.
class PlainTable {
public:
    PlainTable(const QString& file, QSize size, QRect place) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open())
                throw std::runtime_error("the plain table's connection did not open");
            // The ledgers' text columns compare by the program's collation.
            const QVariant handle = db.driver()->handle();
            sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
            kx::db::RegisterCollations(connection);
        }
        window_ = std::make_unique<QWidget>();
        window_->resize(size);
        view_ = new QTableView(window_.get());
        view_->setGeometry(place);
        window_->show();
        paints_ = new kx::bench::TPaintCounter(view_->viewport());
        QApplication::processEvents();
    }
    ~PlainTable() {
        window_.reset();
        models_.clear();
        QSqlDatabase::removeDatabase(kConnection);
    }
    PlainTable(const PlainTable&) = delete;
    PlainTable& operator=(const PlainTable&) = delete;

    // The statement's rows shown as the grid shows them, up to the window
    // drawn. Answers the rows shown.
    int Open(kx::cashbook::TLedgerView ledgerView, const QString& sql, const TShownColumns& shown) {
        const int drawn = paints_->Count();
        auto model = std::make_unique<QSqlQueryModel>();
        model->setQuery(sql, QSqlDatabase::database(kConnection, false));
        while (model->canFetchMore())
            model->fetchMore();
        if (model->lastError().isValid())
            throw std::runtime_error("the plain table's statement failed");
        view_->setModel(model.get());
        std::unique_ptr<QSqlQueryModel>& kept = models_[ledgerView];
        kept = std::move(model);
        ShowColumns(*kept, shown);
        QApplication::processEvents();
        if (paints_->Count() == drawn)
            throw std::runtime_error("the plain table was not drawn");
        return kept->rowCount();
    }

private:
    // The grid's columns, widths and row height. The view, told of each
    // column's change, would lay itself out again after its first paint
    // and paint a second time: it hears of none, and lays itself out once
    // when asked for an index.
    void ShowColumns(const QSqlQueryModel& model, const TShownColumns& shown) {
        QHeaderView* header = view_->horizontalHeader();
        {
            const QSignalBlocker quiet(header);
            const QSqlRecord record = model.record();
            for (int column = 0; column < record.count(); ++column)
                header->setSectionHidden(column, true);
            for (std::size_t at = 0; at < shown.Columns.size(); ++at) {
                const int column = record.indexOf(shown.Columns[at].first);
                if (column < 0)
                    throw std::runtime_error("the plain table misses a column the ledger shows");
                header->setSectionHidden(column, false);
                header->moveSection(header->visualIndex(column), static_cast<int>(at));
                header->resizeSection(column, shown.Columns[at].second);
            }
        }
        {
            QHeaderView* rows = view_->verticalHeader();
            const QSignalBlocker quiet(rows);
            rows->setMinimumSectionSize(shown.RowHeight);
            rows->setDefaultSectionSize(shown.RowHeight);
        }
        view_->indexAt({});
    }

    static inline const QString kConnection = QStringLiteral("plaintable");
    std::unique_ptr<QWidget> window_;
    QTableView* view_ = nullptr;
    std::map<kx::cashbook::TLedgerView, std::unique_ptr<QSqlQueryModel>> models_;
    // Goes with the view.
    kx::bench::TPaintCounter* paints_ = nullptr;
};

struct Setup {
    kx::bench::TBenchDataFolder data;
    std::unique_ptr<kx::db::TDatabase> database;
    kx::cashbook::TMoneyIntoOutQueryForm* window = nullptr;
    std::unique_ptr<PlainLedger> plainLedger;
    std::unique_ptr<LedgerWindow> ledgerWindow;
    std::unique_ptr<PlainTable> plainTable;

    Setup() {
        FillData(data.File());
        kx::AppUserName = QStringLiteral("王会计");
        kx::AppToday = QStringLiteral("2008-12-31");
        kx::AppFinancialFormat = true;
        database = std::make_unique<kx::db::TDatabase>();
        database->SetAliasName(kx::kAliasName);
        database->SetDatabaseName(kx::kDatabaseName);
        database->Open();
        window = kx::TKXFormEvents::Create<kx::cashbook::TMoneyIntoOutQueryForm>(nullptr);
        // Every record, as "全部数据" at the root gives them.
        window->FindCondition = {};
        // As the main window does at start.
        kx::InstallLongReadWait();
        plainLedger = std::make_unique<PlainLedger>(data.File());
        ledgerWindow = std::make_unique<LedgerWindow>();
        plainTable = std::make_unique<PlainTable>(data.File(), ledgerWindow->Size(),
                                                  ledgerWindow->GridPlace());
    }
    ~Setup() {
        plainTable.reset();
        ledgerWindow.reset();
        delete window;
    }
};

Setup* setup = nullptr;
kx::bench::Turns statisticsTurns(kx::bench::Clock::Wall);
kx::bench::Turns dayLedgerTurns(kx::bench::Clock::Wall);
kx::bench::Turns monthLedgerTurns(kx::bench::Clock::Wall);
kx::bench::Turns totalGroupByTurns(kx::bench::Clock::Wall);
kx::bench::Turns statisticsCpuTurns(kx::bench::Clock::Process);
kx::bench::Turns dayLedgerCpuTurns(kx::bench::Clock::Process);
kx::bench::Turns monthLedgerCpuTurns(kx::bench::Clock::Process);
kx::bench::Turns dayPlainTableCpuTurns(kx::bench::Clock::Process);
kx::bench::Turns monthPlainTableCpuTurns(kx::bench::Clock::Process);

// The seconds work takes by the wall clock; its processor seconds go to
// processorSeconds.
double TimeOnBothClocks(const kx::bench::Turns& wall, const kx::bench::Turns& processor,
                        const std::function<void()>& work, double& processorSeconds) {
    double wallSeconds = 0;
    processorSeconds = processor.Time([&] { wallSeconds = wall.Time(work); });
    return wallSeconds;
}

// Turns timed by the wall clock, each also noted by the process's processor
// time.
void RunTurnsOnBothClocks(benchmark::State& state, kx::bench::Turns& wall,
                          kx::bench::Turns& processor, const std::function<void()>& anchor,
                          const std::function<void()>& subject) {
    double anchorProcessor = 0;
    double subjectProcessor = 0;
    kx::bench::RunTimedTurns(
        state, wall, [&] { return TimeOnBothClocks(wall, processor, anchor, anchorProcessor); },
        [&] {
            const double seconds = TimeOnBothClocks(wall, processor, subject, subjectProcessor);
            processor.Record(anchorProcessor, subjectProcessor);
            return seconds;
        });
}

void BM_StatisticsInTurns(benchmark::State& state) {
    RunTurnsOnBothClocks(
        state, statisticsTurns, statisticsCpuTurns,
        [] {
            if (ShellRows(setup->data.File(), kTotalGroupBy) != kTopSubjects)
                throw std::runtime_error("the anchor did not sum every top-level subject");
        },
        [] {
            setup->window->ComputeSubjectSums();
            if (setup->window->Query->RecordCount() != kTopSubjects)
                throw std::runtime_error("the statistics missed a top-level subject");
        });
}
// On a shared machine one turn's times vary by half either way: the median
// of this many turns holds still from run to run.
BENCHMARK(BM_StatisticsInTurns)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(41));

void BM_StatisticsAgainstTotal(benchmark::State& state) {
    kx::bench::RunTurns(
        state, totalGroupByTurns,
        [] {
            if (TotalGroupByRows(*setup->database) != kTopSubjects)
                throw std::runtime_error("the anchor did not sum every top-level subject");
        },
        [] {
            setup->window->ComputeSubjectSums();
            if (setup->window->Query->RecordCount() != kTopSubjects)
                throw std::runtime_error("the statistics missed a top-level subject");
        });
}
BENCHMARK(BM_StatisticsAgainstTotal)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(41));

// One ledger's statement, its opening and its plain table, each by both
// clocks; the plain table by processor time only, as its ratio is.
void LedgerTurn(kx::cashbook::TLedgerView view, int rows, kx::bench::Turns& wall,
                kx::bench::Turns& processor, kx::bench::Turns& plain, double& seconds) {
    const QString text = LedgerStatement(view);
    const QByteArray sql = text.toUtf8();
    double anchorProcessor = 0;
    double subjectProcessor = 0;
    const double anchor = TimeOnBothClocks(
        wall, processor,
        [&] {
            if (setup->plainLedger->Rows(sql) != rows)
                throw std::runtime_error("the anchor did not read every ledger row");
        },
        anchorProcessor);
    seconds = TimeOnBothClocks(
        wall, processor,
        [&] {
            if (setup->ledgerWindow->Open(view) != rows)
                throw std::runtime_error("the ledger window did not list every row");
        },
        subjectProcessor);
    wall.Record(anchor, seconds);
    processor.Record(anchorProcessor, subjectProcessor);
    const TShownColumns shown = setup->ledgerWindow->Shown(view);
    const double plainProcessor = plain.Time([&] {
        if (setup->plainTable->Open(view, text, shown) != rows)
            throw std::runtime_error("the plain table did not show every ledger row");
    });
    plain.Record(plainProcessor, subjectProcessor);
}

// The day and the month ledger in turns, each click switching the window's
// view, as a user goes from one to the other.
void BM_LedgersInTurns(benchmark::State& state) {
    using kx::cashbook::TLedgerView;
    for (auto _ : state) {
        double day = 0;
        double month = 0;
        LedgerTurn(TLedgerView::Day, kDays, dayLedgerTurns, dayLedgerCpuTurns,
                   dayPlainTableCpuTurns, day);
        LedgerTurn(TLedgerView::Month, kMonths, monthLedgerTurns, monthLedgerCpuTurns,
                   monthPlainTableCpuTurns, month);
        state.SetIterationTime(day + month);
    }
    // The medians in milliseconds, to see where a ratio's time goes.
    const auto ms = [](std::optional<double> seconds) { return seconds.value_or(0) * 1000; };
    state.counters["day_statement_ms"] = ms(dayLedgerTurns.AnchorSeconds());
    state.counters["day_open_ms"] = ms(dayLedgerTurns.SubjectSeconds());
    state.counters["month_statement_ms"] = ms(monthLedgerTurns.AnchorSeconds());
    state.counters["month_open_ms"] = ms(monthLedgerTurns.SubjectSeconds());
    state.counters["day_statement_cpu_ms"] = ms(dayLedgerCpuTurns.AnchorSeconds());
    state.counters["day_open_cpu_ms"] = ms(dayLedgerCpuTurns.SubjectSeconds());
    state.counters["day_plain_cpu_ms"] = ms(dayPlainTableCpuTurns.AnchorSeconds());
    state.counters["month_statement_cpu_ms"] = ms(monthLedgerCpuTurns.AnchorSeconds());
    state.counters["month_open_cpu_ms"] = ms(monthLedgerCpuTurns.SubjectSeconds());
    state.counters["month_plain_cpu_ms"] = ms(monthPlainTableCpuTurns.AnchorSeconds());
}
BENCHMARK(BM_LedgersInTurns)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(100));

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kx::StartGridUnit();
    {
        Setup context;
        setup = &context;
        kx::bench::RunBenchmarks(argc, argv);
        setup = nullptr;
    }
    kx::bench::PrintRatio("statistics/root", statisticsTurns.Ratio());
    kx::bench::PrintRatio("statistics/total_group_by", totalGroupByTurns.Ratio());
    kx::bench::PrintRatio("dayledger/open", dayLedgerTurns.Ratio());
    kx::bench::PrintRatio("monthledger/open", monthLedgerTurns.Ratio());
    kx::bench::PrintRatio("statistics/root_cpu", statisticsCpuTurns.Ratio());
    kx::bench::PrintRatio("dayledger/open_cpu", dayLedgerCpuTurns.Ratio());
    kx::bench::PrintRatio("monthledger/open_cpu", monthLedgerCpuTurns.Ratio());
    kx::bench::PrintRatio("dayledger/open_cpu_vs_plain_table", dayPlainTableCpuTurns.Ratio());
    kx::bench::PrintRatio("monthledger/open_cpu_vs_plain_table", monthPlainTableCpuTurns.Ratio());
    kx::EndGridUnit();
    return 0;
}
