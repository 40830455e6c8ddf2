/*
 * Tests the database layer against the fixture's file: how SQLite failures become engine errors,
 * how damage is noticed and forgotten, how readers give way to a save, and the checks, copies and
 * packs that run beside the program. Queries are also covered, opened by database or alias name,
 * with named parameters and with kept statements. SetUp adds one SYS_ID_TABLE row that many cases
 * read back as AUTO_ID '2'. Damage closes the connection before overwriting the file's start.
 * ErrorMappingTest's helpers each provoke one error for real, and a table of cases calls them
 * through a DatabaseTest pointer.
 */
#include "platform/db/database/database.h"
#include "platform/db/database/heldfile.h"

#include "platform/db/database/session.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/datasets/field.h"
#include "platform/db/sql/collation.h"
#include "platform/db/sql/progresshook.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/support/damagedpage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace kx::db::test {
namespace {

class DatabaseTest : public DbTest {
protected:
    void SetUp() override {
        // Its NAME_ID is the one the key-violation case inserts again, and its AUTO_ID '2' is what
        // reads after a reconnect, a pack or a restore are checked against.
        Exec({"INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('分类编号', '2')"});
    }

    // The first engine error a step raises.
    static TDBError EngineErrorOf(const std::function<void()>& step) {
        // Only EDBEngineError is caught; any other exception passes through and fails the test.
        // value(0) gives a default TDBError instead of failing when the error carries no entries.
        try {
            step();
        } catch (const EDBEngineError& error) {
            return error.Errors().value(0);
        }
        // The test is marked failed but goes on with an empty error, so the caller's checks on its
        // fields fail as well.
        ADD_FAILURE() << "no engine error";
        return {};
    }

    void Damage() {
        // Closed first so no open connection rewrites the file afterwards. The 100 'x' bytes
        // replace SQLite's 100-byte file header, which is why the damage case expects
        // SQLITE_NOTADB.
        database_->Close();
        QFile file(folder_.DatabaseFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(100, 'x'));
    }
};

struct ErrorCase {
    const char* name;
    // A plain function of DatabaseTest* keeps the case lambdas capture-free; each casts back,
    // which holds because the pointer passed is always an ErrorMappingTest.
    std::function<void(DatabaseTest*)> provoke;
    quint16 code;
    int category;
    int subCode;
    int nativeError;
};

class ErrorMappingTest : public DatabaseTest {
public:
    void RunSql(const QString& sql) { Exec({sql}); }
    // Sixteen wide characters go into NAME_ID, declared VARCHAR(30) as the DeclaredColumns case
    // shows; the case expects the post to be refused as too large.
    void PostTooLong() {
        TQuery* query = NewQuery("SELECT * FROM SYS_ID_TABLE");
        query->Open();
        query->Edit();
        query->FieldByName("NAME_ID")->SetAsString(QString(16, u'长'));
        query->Post();
    }
    void PackWhileOpen() {
        // The query stays open, so the pack meets an open table set, the same refusal the
        // maintenance case checks.
        NewQuery("SELECT * FROM SYS_ID_TABLE")->Open();
        PackDatabase(*database_);
    }
    void PostVanished() {
        TQuery* query = NewQuery("SELECT * FROM SYS_ID_TABLE");
        query->Open();
        // The open query's current row is deleted behind its back by another statement, so its own
        // Delete finds the record gone.
        RunSql("DELETE FROM SYS_ID_TABLE");
        query->Delete();
    }
    void OpenDamaged() {
        // Opening the query reconnects to the file Damage has already ruined.
        Damage();
        NewQuery("SELECT * FROM SYS_ID_TABLE")->Open();
    }
};

// Each code the application handler recognises, provoked for real; every
// other error keeps SQLite's code as native code.
TEST_F(ErrorMappingTest, SqliteResultsBecomeTheEngineCodes) {
    // The cases share one fixture and run in order, so order matters. PostTooLong needs SetUp's
    // row, which PostVanished later deletes, and the damaged file must come last because nothing
    // after it could open the file. The record-referenced case depends on the program's connection
    // enforcing foreign keys, which the connection tests check.
    const ErrorCase cases[] = {
        {"key violation",
         [](DatabaseTest* t) {
             static_cast<ErrorMappingTest*>(t)->RunSql(
                 "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('分类编号', '3')");
         },
         9729, 38, 1, 0},
        {"record referenced",
         [](DatabaseTest* t) {
             // Creating both tables inside the case keeps the check independent of the fixture's
             // schema.
             auto* test = static_cast<ErrorMappingTest*>(t);
             test->RunSql("CREATE TABLE KX_PARENT_TABLE (ID VARCHAR(4) PRIMARY KEY)");
             test->RunSql("CREATE TABLE KX_CHILD_TABLE (ID VARCHAR(4) PRIMARY KEY, PARENT_ID "
                          "VARCHAR(4) REFERENCES KX_PARENT_TABLE (ID))");
             test->RunSql("INSERT INTO KX_PARENT_TABLE VALUES ('P1')");
             test->RunSql("INSERT INTO KX_CHILD_TABLE VALUES ('C1', 'P1')");
             test->RunSql("DELETE FROM KX_PARENT_TABLE WHERE ID = 'P1'");
         },
         9734, 38, 6, 0},
        {"value too large",
         [](DatabaseTest* t) { static_cast<ErrorMappingTest*>(t)->PostTooLong(); }, 10029, 39, 45,
         0},
        {"tables open", [](DatabaseTest* t) { static_cast<ErrorMappingTest*>(t)->PackWhileOpen(); },
         10243, 40, 3, 0},
        {"record changed",
         [](DatabaseTest* t) { static_cast<ErrorMappingTest*>(t)->PostVanished(); }, 10763, 42, 11,
         0},
        {"missing table",
         [](DatabaseTest* t) {
             static_cast<ErrorMappingTest*>(t)->RunSql("SELECT * FROM NO_SUCH_TABLE");
         },
         kErrGeneralSql, 51, 3, SQLITE_ERROR},
        {"rejected SQL",
         [](DatabaseTest* t) { static_cast<ErrorMappingTest*>(t)->RunSql("SELEKT 1"); },
         kErrGeneralSql, 51, 3, SQLITE_ERROR},
        {"damaged file", [](DatabaseTest* t) { static_cast<ErrorMappingTest*>(t)->OpenDamaged(); },
         10770, 42, 18, 0},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // If a case raises nothing, EngineErrorOf has already recorded the failure and the field
        // checks below also fail.
        const TDBError error = EngineErrorOf([&] { c.provoke(this); });
        EXPECT_EQ(error.ErrorCode, c.code);
        EXPECT_EQ(error.Category, c.category);
        EXPECT_EQ(error.SubCode, c.subCode);
        EXPECT_EQ(error.NativeError, c.nativeError);
        EXPECT_FALSE(error.Message.isEmpty());
    }
}

TEST_F(DatabaseTest, ErrorMessagesNameTheCauseAndTheStatement) {
    try {
        Exec({"SELECT * FROM NO_SUCH_TABLE"});
        FAIL();
    } catch (const EDBEngineError& error) {
        EXPECT_EQ(error.ClassName(), "EDBEngineError");
        // The message is SQLite's cause, a newline, then the statement text exactly as given.
        EXPECT_EQ(error.Message(), "no such table: NO_SUCH_TABLE\nSELECT * FROM NO_SUCH_TABLE");
    }
}

// An error met on a damaged file says so without its statement, and the
// damage stays known until a connection opens the file anew.
TEST_F(DatabaseTest, DamageMetByAStatementIsKnownUntilTheFileIsOpenedAgain) {
    const QString file = database_->FileName();
    // Disconnected before copying so the copy holds only committed, whole content; it is the sound
    // file put back at the end.
    database_->SetConnected(false);
    const QString sound = file + ".sound";
    ASSERT_TRUE(QFile::copy(file, sound));
    EXPECT_FALSE(DamageFound(file));
    Damage();
    try {
        NewQuery("SELECT * FROM SYS_ID_TABLE")->Open();
        ADD_FAILURE() << "the damage was not met";
    } catch (const EDBEngineError& error) {
        EXPECT_EQ(error.Errors().first().ResultCode, SQLITE_NOTADB);
        EXPECT_FALSE(IsDiskFull(error));
        EXPECT_EQ(CauseText(error), "file is not a database");
        // The cause alone says the file is damaged, while the full message also keeps where the
        // damage was met.
        EXPECT_NE(error.Message(), CauseText(error)) << "the detail keeps where it was met";
    }
    EXPECT_TRUE(DamageFound(file));
    // The path runs up through "../" and back into the same folder. The mark is kept for the file
    // itself, not for the text of its name.
    EXPECT_TRUE(DamageFound(QFileInfo(file).dir().filePath("../" + QFileInfo(file).dir().dirName() +
                                                           "/" + QFileInfo(file).fileName())))
        << "named another way, the file is the same";
    // The mark is cleared only by a new open, so disconnect, put the sound copy in place and
    // connect again.
    database_->SetConnected(false);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::copy(sound, file));
    database_->SetConnected(true);
    EXPECT_FALSE(DamageFound(file));
    EXPECT_EQ(Column("SELECT AUTO_ID FROM SYS_ID_TABLE"), QStringList{"2"});
}

// A reader that gives way stops its statement for a save of this process
// instead of making the save wait: the save goes through at once.
TEST_F(DatabaseTest, AReaderThatGivesWayLetsASaveThrough) {
    // A bare read-only handle, not one from OpenConnection, so the only way it gives way is
    // through GiveWayToLockWaits below.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(database_->FileName()).constData(), &reader,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closeReader(reader, sqlite3_close);
    std::atomic<bool> reading = false;
    // Every 1000 virtual-machine steps the handler sets the flag and wakes the waiter. It returns
    // 0, so it never stops the statement itself.
    sqlite3_progress_handler(
        reader, 1000,
        [](void* flag) {
            auto* started = static_cast<std::atomic<bool>*>(flag);
            *started = true;
            started->notify_all();
            return 0;
        },
        &reading);
    int result = SQLITE_OK;
    // Holds the file's read lock until it is stopped.
    std::thread endless([&] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(reader,
                           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                           "SELECT count(*) FROM SYS_ID_TABLE, c",
                           -1, &statement, nullptr);
        // Registered after prepare and before step, so the handle gives way for the whole time the
        // statement runs.
        GiveWayToLockWaits(reader);
        result = sqlite3_step(statement);
        StopGivingWay(reader);
        sqlite3_finalize(statement);
    });
    // Blocks until the statement has started and holds its read lock; without this, the update
    // could run before there is anything to wait for.
    reading.wait(false);
    // The program's update meets the reader's lock, asks it to give way, and succeeds instead of
    // timing out.
    EXPECT_NO_THROW(Exec({"UPDATE SYS_ID_TABLE SET AUTO_ID = '3'"}));
    endless.join();
    // SQLITE_INTERRUPT shows the reader was stopped; since its statement is endless, no other
    // outcome could end it.
    EXPECT_EQ(result, SQLITE_INTERRUPT);
    EXPECT_EQ(Column("SELECT AUTO_ID FROM SYS_ID_TABLE"), QStringList{"3"});
    // LastLockWait was stamped within the last five seconds, so the save really did meet the lock
    // and ask.
    EXPECT_GE(LastLockWait(), TStatementClock::now() - std::chrono::seconds(5));
}

// The program's own reader beside it gives way at once and holds nothing;
// a reader that keeps its lock, as another program's does, holds the file.
TEST_F(DatabaseTest, OnlyAReaderThatKeepsItsLockHoldsTheFile) {
    const QString file = database_->FileName();
    EXPECT_FALSE(HeldByAnotherConnection(file));
    for (const bool givesWay : {true, false}) {
        SCOPED_TRACE(givesWay);
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &reader,
                                  SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closeReader(reader, sqlite3_close);
        std::atomic<bool> reading = false;
        sqlite3_progress_handler(
            reader, 1000,
            [](void* flag) {
                auto* started = static_cast<std::atomic<bool>*>(flag);
                *started = true;
                started->notify_all();
                return 0;
            },
            &reading);
        std::thread endless([&] {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(reader,
                               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                               "SELECT count(*) FROM SYS_ID_TABLE, c",
                               -1, &statement, nullptr);
            // Only in the first round; in the second the reader keeps its lock as a foreign
            // program's would.
            if (givesWay)
                GiveWayToLockWaits(reader);
            sqlite3_step(statement);
            StopGivingWay(reader);
            sqlite3_finalize(statement);
        });
        reading.wait(false);
        // Checked while the endless statement is known to be running: a reader that would give way
        // does not count as holding the file.
        EXPECT_EQ(HeldByAnotherConnection(file), !givesWay);
        // Nothing else ends the statement when it does not give way, so it is interrupted by hand
        // in both rounds before the join.
        sqlite3_interrupt(reader);
        endless.join();
    }
    // Once both readers are closed, nothing holds the file.
    EXPECT_FALSE(HeldByAnotherConnection(file));
}

// The check beside the GUI thread finds what the check at start finds, and
// a stop ends it without an answer.
TEST_F(DatabaseTest, TheCheckBesideFindsDamageAndEndsWhenStopped) {
    // 3000 rows of 80 hex characters spread the table over many pages, so a leaf page of it can be
    // damaged and the check has real work.
    Exec({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
          "INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE (MONEY_TEXT_FIELD1) "
          "SELECT hex(randomblob(40)) FROM n"});
    const QString file = database_->FileName();
    // The checks read the file without the program's connection open on it.
    database_->SetConnected(false);
    // An empty optional means stopped; a value, even a damaged one, is a finished answer.
    const std::optional<TFileCheck> sound = TCheckBeside(file).Run();
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->Fault, TFileFault::None) << sound->Detail.toStdString();

    TCheckBeside stopped(file);
    // The stop is set before Run, so Run ends without an answer at all.
    stopped.Stop();
    EXPECT_FALSE(stopped.Run());

    ASSERT_TRUE(kx::test::DamageLeafPage(file, "KX_MONEY_TEXT_FIELD1_TABLE"));
    const std::optional<TFileCheck> damaged = TCheckBeside(file).Run();
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->Fault, TFileFault::Damaged);
    // The check beside and the start-up check must agree on the same damaged file.
    EXPECT_EQ(damaged->Fault, CheckDatabaseFile(file, {}).Fault);
}

TEST_F(DatabaseTest, AMissingFileOrAliasCannotBeOpened) {
    database_->Close();
    QFile::remove(folder_.DatabaseFile());
    // A missing file is reported as unable to open; as the connection tests show, it is not
    // created in passing.
    EXPECT_EQ(EngineErrorOf([this] { database_->Open(); }).ErrorCode, kErrCannotOpen);
    database_->SetAliasName("NO_SUCH_ALIAS");
    EXPECT_EQ(EngineErrorOf([this] { database_->Open(); }).ErrorCode, kErrCannotOpen);
    // Both failed opens leave the database disconnected.
    EXPECT_FALSE(database_->Connected());
}

TEST_F(DatabaseTest, QueriesFindTheDatabaseByNameAndReconnectIt) {
    // The fixture registers the database and alias under these names; the alias path is the
    // fixture's folder.
    EXPECT_EQ(TSession::Default().FindDatabase("ruReravezDataBase"), database_.get());
    EXPECT_TRUE(TSession::Default().IsAlias("RUReravezLink"));
    EXPECT_EQ(TSession::Default().AliasPath("RUReravezLink"), folder_.Path());
    TQuery* options = NewQuery("SELECT * FROM SYS_ID_TABLE");
    TQuery* users = NewQuery("SELECT * FROM SYS_USER_TABLE");
    options->Open();
    users->Open();
    EXPECT_EQ(database_->DataSetCount(), 2);
    // CloseDataSets closes the queries but keeps the connection; only Close drops it.
    database_->CloseDataSets();
    EXPECT_FALSE(options->Active());
    EXPECT_TRUE(database_->Connected());
    database_->Close();
    EXPECT_FALSE(database_->Connected());
    // Opening a query on a closed database connects it again, and the data reads as before.
    options->Open();
    EXPECT_TRUE(database_->Connected());
    EXPECT_EQ(options->FieldByName("AUTO_ID")->AsString(), "2");
}

TEST_F(DatabaseTest, DeclaredColumnsAreReadForEachConnection) {
    const auto described = [this](const QString& table) {
        QStringList columns;
        for (const TDeclaredColumn& column : database_->DeclaredColumns(table))
            columns.append(column.Name + ' ' + column.Type);
        return columns;
    };
    // The table is found by a lower-case name, and columns come back in declaration order with
    // their declared types.
    EXPECT_EQ(described("sys_id_table"),
              QStringList({"NAME_ID VARCHAR(30)", "AUTO_ID VARCHAR(50)"}));
    // An unknown table gives an empty list, not an error; once created, it is seen at once.
    EXPECT_EQ(described("NO_SUCH_TABLE"), QStringList());
    Exec({"CREATE TABLE NO_SUCH_TABLE (D DATE)"});
    EXPECT_EQ(described("NO_SUCH_TABLE"), QStringList{"D DATE"});
    // Another connection changes the schema while the database is closed. The next call opens
    // afresh and reads the new declaration, so nothing carries over from the old connection.
    database_->Close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(folder_.DatabaseFile()).constData(), &other),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other,
                           "DROP TABLE SYS_ID_TABLE; CREATE TABLE SYS_ID_TABLE (NAME_ID DATE)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(described("SYS_ID_TABLE"), QStringList{"NAME_ID DATE"});
}

TEST_F(DatabaseTest, WithoutKeepConnectionTheLastCloseDisconnects) {
    // With KeepConnection off, the connection lives only while some dataset is open.
    database_->SetKeepConnection(false);
    TQuery* options = NewQuery("SELECT * FROM SYS_ID_TABLE");
    TQuery* users = NewQuery("SELECT * FROM SYS_USER_TABLE");
    options->Open();
    users->Open();
    options->Close();
    EXPECT_TRUE(database_->Connected());
    users->Close();
    EXPECT_FALSE(database_->Connected());
}

TEST_F(DatabaseTest, AnAliasNamesADatabaseOfItsOwn) {
    TQuery query;
    // An alias works as a database name; an unknown name throws an engine error on Open.
    query.SetDatabaseName("RUReravezLink");
    query.SQL().Add("SELECT AUTO_ID FROM SYS_ID_TABLE");
    query.Open();
    EXPECT_EQ(query.Fields()[0]->AsString(), "2");
    TQuery unknown;
    unknown.SetDatabaseName("NoSuchDatabase");
    unknown.SQL().Add("SELECT 1");
    EXPECT_THROW(unknown.Open(), EDBEngineError);
}

TEST_F(DatabaseTest, ParametersBindByNameWhenParamCheckIsOn) {
    // Extra spaces do not matter. The parameter is then found by a name in another case.
    TQuery* query = NewQuery("SELECT  *  FROM  SYS_ID_TABLE WHERE NAME_ID = :NAME_ID");
    EXPECT_EQ(query->ParamCount(), 1);
    query->ParamByName("name_id")->SetAsString("分类编号");
    query->Open();
    EXPECT_EQ(query->RecordCount(), 1);
    // Changing the SQL closes the query. A parameter with the same name keeps its value, and a new
    // one starts null.
    query->SQL().SetText(
        "SELECT * FROM SYS_ID_TABLE WHERE NAME_ID = :NAME_ID OR AUTO_ID = :AUTO_ID");
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(query->ParamByName("NAME_ID")->AsString(), "分类编号");
    EXPECT_TRUE(query->ParamByName("AUTO_ID")->IsNull());
    EXPECT_THROW(query->ParamByName("NONE"), EDatabaseError);

    // With ParamCheck off, the text is not scanned for parameters, so the ':30' in '10:30' is not
    // taken as one and ParamCount is 0.
    query->SetParamCheck(false);
    query->SQL().SetText("SELECT '10:30' AS T, NAME_ID FROM SYS_ID_TABLE");
    EXPECT_EQ(query->ParamCount(), 0);
    query->Open();
    EXPECT_EQ(query->FieldByName("T")->AsString(), "10:30");
}

TEST_F(DatabaseTest, ExecSqlCountsTheRowsItChanged) {
    TQuery* query = NewQuery("UPDATE SYS_ID_TABLE SET AUTO_ID = :AUTO_ID");
    query->ParamByName("AUTO_ID")->SetAsString("3");
    query->ExecSQL();
    // One, because SetUp's row is the only one in the table.
    EXPECT_EQ(query->RowsAffected(), 1);
}

TEST_F(DatabaseTest, KeptStatementsBindTheirValuesAndSurviveErrorsAndReconnections) {
    const QString insert = "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, ?)";
    const QString read = "SELECT NAME_ID, AUTO_ID, ?, ?, ? FROM SYS_ID_TABLE WHERE NAME_ID = ?";
    // Values are bound rather than spliced into the text, so the quote in 它's needs no escaping.
    EXPECT_EQ(database_->KeptExec(insert, {"它's", "1"}), 1);
    // An int64, a double, a null and a string come back with the same types they were bound with.
    const QList<QVariantList> rows =
        database_->KeptRows(read, {qint64(7), 2.5, QVariant(), "它's"});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(0), QVariant("它's"));
    EXPECT_EQ(rows[0].value(2), QVariant(qint64(7)));
    EXPECT_EQ(rows[0].value(3), QVariant(2.5));
    EXPECT_TRUE(rows[0].value(4).isNull());
    // The same statement again, with other values.
    EXPECT_EQ(database_->KeptRows(read, {1, 1, 1, "分类编号"}).value(0).value(1), QVariant("2"));
    EXPECT_TRUE(database_->KeptRows(read, {1, 1, 1, "none"}).isEmpty());

    // A duplicate key raises the key-violation code, and the next call on the same kept statement
    // still succeeds.
    EXPECT_EQ(EngineErrorOf([&] {
                  database_->KeptExec(insert, {"它's", "2"});
              }).ErrorCode,
              kErrKeyViolation);
    EXPECT_EQ(database_->KeptExec(insert, {"second", "2"}), 1);
    // A statement that fails to prepare raises an engine error as well.
    EXPECT_THROW(database_->KeptRows("SELECT * FROM NO_SUCH_TABLE WHERE A = ?", {1}),
                 EDBEngineError);

    // A kept statement holds no read open: another connection can write.
    database_->KeptRows(read, {1, 1, 1, "second"});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(folder_.DatabaseFile()).constData(), &other),
              SQLITE_OK);
    // Gives the bare connection the program's collations, which statements on these tables may
    // need.
    RegisterCollations(other);
    EXPECT_EQ(sqlite3_exec(other, "DELETE FROM SYS_ID_TABLE WHERE NAME_ID = 'second'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    // A kept statement on a closed database reconnects it; 'second' is already gone, and 它's now
    // has AUTO_ID 3.
    database_->Close();
    EXPECT_EQ(
        database_->KeptExec("UPDATE SYS_ID_TABLE SET AUTO_ID = ? WHERE NAME_ID = ?", {"3", "它's"}),
        1);
    EXPECT_EQ(Column("SELECT NAME_ID || '=' || AUTO_ID FROM SYS_ID_TABLE ORDER BY AUTO_ID"),
              QStringList({"分类编号=2", "它's=3"}));
}

TEST_F(DatabaseTest, OpeningAStatementWithoutRowsIsRefused) {
    TQuery* query = NewQuery("DELETE FROM SYS_ID_TABLE");
    // Open refuses a statement that returns no rows, and the DELETE never runs: the count stays 1.
    EXPECT_THROW(query->Open(), EDatabaseError);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM SYS_ID_TABLE"), QStringList({"1"}));
}

TEST_F(DatabaseTest, TableMaintenanceListsVerifiesAndPacks) {
    const QStringList names = TableNames(*database_, false);
    EXPECT_TRUE(names.contains("SYS_ID_TABLE"));
    EXPECT_TRUE(names.contains("KX_INTO_OUT_MONEY_TABLE"));
    // Passing true lists names with the ".DB" suffix, and VerifyTable accepts such a name.
    EXPECT_TRUE(TableNames(*database_, true).contains("SYS_ID_TABLE.DB"));
    EXPECT_EQ(QString::fromLatin1(kTableType), "PARADOX");

    VerifyTable(*database_, "SYS_ID_TABLE.DB");
    EXPECT_THROW(VerifyTable(*database_, "NO_SUCH_TABLE"), EDBEngineError);

    TQuery* open = NewQuery("SELECT * FROM SYS_ID_TABLE");
    open->Open();
    // Packing is refused while any dataset is open and works after CloseDataSets; the data
    // survives it.
    EXPECT_EQ(EngineErrorOf([this] { PackDatabase(*database_); }).ErrorCode, kErrTablesOpen);
    database_->CloseDataSets();
    PackDatabase(*database_);
    EXPECT_EQ(Column("SELECT AUTO_ID FROM SYS_ID_TABLE"), QStringList({"2"}));
}

// The check of a database file before it is taken in keeps the busy window
// moving, also for a file kept in WAL mode.
TEST_F(DatabaseTest, CheckingAFileKeepsTheBusyWindowMoving) {
    // 20000 rows make the check long enough for the progress hook to be called.
    Exec({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
          "INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE (MONEY_TEXT_FIELD1) "
          "SELECT hex(randomblob(40)) FROM n"});
    // The copy is made while disconnected, and the check runs on the copy in a folder of its own.
    database_->SetConnected(false);
    const QTemporaryDir folder;
    const QString file = folder.filePath("copy.sqlite");
    ASSERT_TRUE(QFile::copy(database_->FileName(), file));
    for (const char* mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        // WAL mode is recorded in the file's header, so the copy is still in WAL mode when the
        // check opens it after the close.
        sqlite3_exec(db, (QByteArray("PRAGMA journal_mode=") + mode).constData(), nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        int moved = 0;
        // The old hook is put back right after the check so later tests see the fixture's own
        // hook.
        const ProgressHook replaced = SetProgressHook([&moved] { ++moved; });
        const TFileCheck check = CheckDatabaseFile(file, {"KX_MONEY_TEXT_FIELD1_TABLE"});
        SetProgressHook(replaced);
        EXPECT_EQ(check.Fault, TFileFault::None) << check.Detail.toStdString();
        EXPECT_GE(moved, 1);
    }
}

// The copy and the packing a backup runs on another thread write their
// copies and leave the file itself as it was, byte for byte; a stop asked
// for ends them early.
TEST_F(DatabaseTest, PackingIntoACopyLeavesTheFileAsItWasAndStopsWhenAsked) {
    // The committed file copied into memory with no stop; this is the baseline the file must keep.
    const auto CommittedFile = [this] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CopyCommittedFile(database_->FileName(), buffer, std::atomic<bool>(false));
        return bytes;
    };
    const QTemporaryDir folder;
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "packed");
        // After the insert, deleting the even rowids of 3000 consecutive rows leaves 1500 and
        // frees pages for the pack to drop.
        Exec({"DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE",
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
              "INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE (MONEY_TEXT_FIELD1) "
              "SELECT hex(randomblob(40)) FROM n",
              "DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE WHERE rowid % 2 = 0"});
        const QByteArray before = CommittedFile();
        QFile file(database_->FileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The committed copy matches the bytes on disk exactly.
        EXPECT_EQ(before, file.readAll());
        file.close();

        const QString packed = folder.filePath(stopped ? "stopped" : "packed");
        // The stop is set before either call starts, so both end early and throw.
        const std::atomic<bool> stop = stopped;
        if (stopped) {
            EXPECT_THROW(PackDatabaseInto(database_->FileName(), packed, stop), EDBEngineError);
            QBuffer copy;
            copy.open(QIODevice::WriteOnly);
            EXPECT_THROW(CopyCommittedFile(database_->FileName(), copy, stop), EDatabaseError);
        } else {
            PackDatabaseInto(database_->FileName(), packed, stop);
            // Shrinking by more than 32 KiB shows the freed pages were left out of the packed
            // copy.
            EXPECT_LT(QFileInfo(packed).size(), before.size() - 32 * 1024);
            EXPECT_EQ(CheckDatabaseFile(packed, {"KX_MONEY_TEXT_FIELD1_TABLE"}).Fault,
                      TFileFault::None);
            sqlite3* copy = nullptr;
            sqlite3_open_v2(QFile::encodeName(packed).constData(), &copy, SQLITE_OPEN_READONLY,
                            nullptr);
            const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closeCopy(copy, sqlite3_close);
            RegisterCollations(copy);
            sqlite3_stmt* count = nullptr;
            sqlite3_prepare_v2(copy, "SELECT COUNT(*) FROM KX_MONEY_TEXT_FIELD1_TABLE", -1, &count,
                               nullptr);
            const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalize(count,
                                                                                 sqlite3_finalize);
            EXPECT_EQ(sqlite3_step(count), SQLITE_ROW);
            EXPECT_EQ(sqlite3_column_int(count, 0), 1500);
        }
        // After a stopped or a finished pack, the live file is unchanged byte for byte, and it
        // still reads and checks as whole.
        EXPECT_EQ(CommittedFile(), before);
        EXPECT_EQ(Column("SELECT COUNT(*) FROM KX_MONEY_TEXT_FIELD1_TABLE"), QStringList({"1500"}));
        EXPECT_EQ(Column("PRAGMA integrity_check"), QStringList({"ok"}));
    }
}

} // namespace
} // namespace kx::db::test
