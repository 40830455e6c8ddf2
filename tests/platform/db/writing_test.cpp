/*
 * Tests writing rows back through TQuery against the SQLite fixture: live queries that write each
 * Post at once, cached updates held until ApplyUpdates, read-only results, error handlers for
 * posting and applying, and transactions. WritingTest's SetUp seeds a head company G001 and two
 * departments under it, G001001 and G001002. Helpers open the departments query, build a
 * TUpdateSQL for the cached path, and edit or append rows. Companies() reads the table back so
 * each test compares the stored rows after its steps. Tests that loop over cases put the rows they
 * changed back before the next case.
 */
#include "platform/db/datasets/dataset.h"

#include "platform/db/sql/collation.h"

#include "platform/db/datasets/field.h"
#include "platform/db/datasets/updatesql.h"
#include "tests/platform/db/dbfixture.h"

#include <sqlite3.h>

#include <functional>

namespace kx::db::test {
namespace {

class WritingTest : public DbTest {
protected:
    // Only the last two rows have PRIOR_ID G001, so Departments() sees exactly those two.
    void SetUp() override {
        Exec({"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
              "('G001', 'G002', '总公司', 1)",
              "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
              "('G001001', 'G001', '财务部', 1)",
              "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
              "('G001002', 'G001', '销售部', 2)"});
    }

    // Gives the whole stored table as "ID:NAME" strings in ID order, so a single list comparison
    // checks every row.
    QStringList Companies() {
        return Column("SELECT COMPANY_ID || ':' || COMPANY_NAME FROM SYS_COMPANY_TABLE ORDER BY "
                      "COMPANY_ID");
    }

    // The rows are ordered by COMPANY_ID, so the query opens on G001001. With live false the
    // result refuses editing, as ReadOnlyResultsRefuseEditing checks.
    TQuery* Departments(bool live = true) {
        TQuery* query = NewQuery("SELECT * FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = 'G001' ORDER "
                                 "BY COMPANY_ID",
                                 live);
        query->Open();
        return query;
    }

    // The update statements of the department window, keyed by the old key.
    TUpdateSQL* DepartmentStatements() {
        auto* update = new TUpdateSQL(&owner_);
        update->ModifySQL().Add("update SYS_COMPANY_TABLE");
        update->ModifySQL().Add("set COMPANY_ID = :COMPANY_ID, PRIOR_ID = :PRIOR_ID,");
        update->ModifySQL().Add("  COMPANY_NAME = :COMPANY_NAME, ORDER_ID = :ORDER_ID");
        // Matching on the OLD_ values finds a row by the key it was read with, even after the
        // cache changed that key (G001001 to G001009 in
        // CachedUpdatesWriteThroughTheUpdateObjectWithOldKeys).
        update->ModifySQL().Add("where COMPANY_ID = :OLD_COMPANY_ID and PRIOR_ID = :OLD_PRIOR_ID");
        update->InsertSQL().Add("insert into SYS_COMPANY_TABLE");
        update->InsertSQL().Add("  (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID)");
        update->InsertSQL().Add("values (:COMPANY_ID, :PRIOR_ID, :COMPANY_NAME, :ORDER_ID)");
        update->DeleteSQL().Add("delete from SYS_COMPANY_TABLE");
        update->DeleteSQL().Add("where COMPANY_ID = :OLD_COMPANY_ID and PRIOR_ID = :OLD_PRIOR_ID");
        return update;
    }

    // A result that is not live becomes writable here only through cached updates and these
    // statements, and nothing reaches the table before ApplyUpdates.
    TQuery* CachedDepartments() {
        TQuery* query = Departments(false);
        query->SetCachedUpdates(true);
        query->SetUpdateObject(DepartmentStatements());
        return query;
    }

    // Leaves the row in edit state. Callers either Post it or call ApplyUpdates with the edit
    // still open.
    static void SetName(TDataSet* query, const QString& name) {
        query->Edit();
        query->FieldByName("COMPANY_NAME")->SetAsString(name);
    }

    // ORDER_ID 9 marks rows appended here; the seeded departments have 1 and 2.
    static void AppendDepartment(TDataSet* query, const QString& id, const QString& name) {
        query->Append();
        query->FieldByName("COMPANY_ID")->SetAsString(id);
        query->FieldByName("PRIOR_ID")->SetAsString("G001");
        query->FieldByName("COMPANY_NAME")->SetAsString(name);
        query->FieldByName("ORDER_ID")->SetAsInteger(9);
        query->Post();
    }
};

TEST_F(WritingTest, LiveQueryWritesEachPostAtOnce) {
    TQuery* query = Departments();
    SetName(query, "会计部");
    query->Post();
    EXPECT_EQ(Companies(), QStringList({"G001:总公司", "G001001:会计部", "G001002:销售部"}));
    AppendDepartment(query, "G001003", "新部门");
    // The appended G001003 sits last, so Prior lands on G001002, and that is the row Delete
    // removes from the table.
    query->Prior();
    query->Delete();
    EXPECT_EQ(Companies(), QStringList({"G001:总公司", "G001001:会计部", "G001003:新部门"}));
    EXPECT_EQ(Column("SELECT ORDER_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001003'"),
              QStringList({"9"}));
}

// A query read again and again by key keeps what it learnt of the columns
// only while SQLite describes them alike: a column that comes from an
// expression, or from another column, makes the result another one.
TEST_F(WritingTest, AQueryReadAgainDescribesEachResultAsItIs) {
    // A null written means the case only checks how the result is described and writes nothing.
    const struct {
        const char* select;
        bool writable;
        TFieldType nameType;
        const char* name;
        const char* written;
    } cases[] = {
        {"COMPANY_ID, PRIOR_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001001'",
         true, ftString, "一部", "G001001:一部"},
        {"COMPANY_ID, PRIOR_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001002'",
         true, ftString, "二部", "G001002:二部"},
        {"COMPANY_ID, 'G001' AS PRIOR_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = "
         "'G001001'",
         false, ftString, nullptr, nullptr},
        {"COMPANY_ID, PRIOR_ID, ORDER_ID AS COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID "
         "= 'G001001'",
         true, ftInteger, nullptr, nullptr},
        {"COMPANY_ID, PRIOR_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'",
         true, ftString, "三部", "G001:三部"},
    };
    // A single query object with no text at first serves every case, so each Open must describe
    // its result afresh rather than reuse the previous one.
    TQuery* query = NewQuery({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        // The third case makes PRIOR_ID a constant, which makes the result read-only. The fourth
        // aliases ORDER_ID, which turns COMPANY_NAME into an integer.
        query->SQL().SetText(QStringLiteral("SELECT ") + c.select);
        query->Open();
        EXPECT_EQ(query->CanModify(), c.writable);
        EXPECT_EQ(query->FieldByName("COMPANY_NAME")->DataType(), c.nameType);
        if (c.written) {
            SetName(query, c.name);
            query->Post();
            EXPECT_TRUE(Companies().contains(c.written));
        }
        query->Close();
    }
}

// The fixture's database is closed and released, and the file is read with plain sqlite3, so the
// row is seen as stored on disk and not through any state of this library.
TEST_F(WritingTest, PostedRowIsInTheFileAfterCloseAndReopen) {
    TQuery* query = Departments();
    AppendDepartment(query, "G001003", "新部门");
    query->Close();
    database_->Close();
    database_.reset();

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(folder_.DatabaseFile().toUtf8().constData(), &raw,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    RegisterCollations(raw);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001003'",
                       -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(QString::fromUtf8(sqlite3_column_text(statement, 0)), "新部门");
    sqlite3_finalize(statement);
    sqlite3_close(raw);
}

TEST_F(WritingTest, AVanishedRowIsReportedAndNothingIsWritten) {
    struct VanishCase {
        const char* name;
        std::function<void(TQuery*)> change;
    };
    const VanishCase cases[] = {
        {"edit",
         [](TQuery* q) {
             SetName(q, "改名");
             q->Post();
         }},
        {"delete", [](TQuery* q) { q->Delete(); }},
    };
    for (const VanishCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQuery* query = Departments();
        // The query was opened before this delete, so it still holds G001001 in its buffer.
        Exec({"DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001001'"});
        try {
            c.change(query);
            // Reached only if the change did not throw.
            FAIL();
        } catch (const EDBEngineError& error) {
            EXPECT_EQ(error.Errors().first().ErrorCode, kErrRecordChanged);
        }
        // The failed change leaves the cursor on the vanished row.
        EXPECT_EQ(query->FieldByName("COMPANY_ID")->AsString(), "G001001");
        EXPECT_EQ(Companies(), QStringList({"G001:总公司", "G001002:销售部"}));
        // Cancel drops the open edit left by the "edit" case. The row is then put back so the next
        // case starts from the same three rows.
        query->Cancel();
        Exec({"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) "
              "VALUES ('G001001', 'G001', '财务部', 1)"});
    }
}

// Three kinds of read-only result: a query opened as not live, a self-join and a grouped count.
// Each refuses Edit or Append with EDatabaseError.
TEST_F(WritingTest, ReadOnlyResultsRefuseEditing) {
    TQuery* notLive = Departments(false);
    EXPECT_FALSE(notLive->CanModify());
    EXPECT_THROW(notLive->Edit(), EDatabaseError);
    TQuery* join = NewQuery("SELECT A.COMPANY_NAME, B.COMPANY_NAME AS PARENT FROM "
                            "SYS_COMPANY_TABLE A, SYS_COMPANY_TABLE B WHERE A.PRIOR_ID = "
                            "B.COMPANY_ID");
    join->Open();
    EXPECT_THROW(join->Append(), EDatabaseError);
    TQuery* sums =
        NewQuery("SELECT PRIOR_ID, COUNT(*) AS N FROM SYS_COMPANY_TABLE GROUP BY PRIOR_ID");
    sums->Open();
    EXPECT_THROW(sums->Edit(), EDatabaseError);
}

TEST_F(WritingTest, CachedUpdatesWriteThroughTheUpdateObjectWithOldKeys) {
    TQuery* query = CachedDepartments();
    query->Edit();
    // Changes the key itself; the modify statement finds the row through OLD_COMPANY_ID.
    query->FieldByName("COMPANY_ID")->SetAsString("G001009");
    query->FieldByName("COMPANY_NAME")->SetAsString("改号部门");
    query->Post();
    EXPECT_EQ(query->UpdateStatus(), usModified);
    EXPECT_EQ(query->FieldByName("COMPANY_ID")->OldValue().toString(), "G001001");
    // After the Post the cursor stays on G001001, so Next moves to G001002, which Delete queues
    // for removal.
    query->Next();
    query->Delete();
    AppendDepartment(query, "G001003", "新部门");
    EXPECT_EQ(query->UpdateStatus(), usInserted);
    EXPECT_TRUE(query->UpdatesPending());
    // All three changes are still only in the cache.
    EXPECT_EQ(Companies(), QStringList({"G001:总公司", "G001001:财务部", "G001002:销售部"}));

    query->ApplyUpdates();
    EXPECT_FALSE(query->UpdatesPending());
    // After the apply, the appended row the cursor rests on reads as unmodified.
    EXPECT_EQ(query->UpdateStatus(), usUnmodified);
    // G001001 became G001009 through the old key, G001002 was deleted and G001003 inserted.
    EXPECT_EQ(Companies(), QStringList({"G001:总公司", "G001003:新部门", "G001009:改号部门"}));
}

// The update statement stays prepared between saves: a changed text and a
// connection closed in between are each written with the statement as it
// stands then.
TEST_F(WritingTest, EachApplyRunsTheUpdateStatementAsItStandsThen) {
    TQuery* query = CachedDepartments();
    TUpdateSQL* update = query->UpdateObject();
    SetName(query, "会计部");
    // ApplyUpdates is called with the edit still open. The later check of 审计部* shows that such an
    // open edit is written too.
    query->ApplyUpdates();
    // The new text appends '*' and keys on COMPANY_ID alone, so a stored 审计部* proves the changed
    // text ran and not the one prepared before.
    update->ModifySQL().SetLines(
        {"update SYS_COMPANY_TABLE set COMPANY_NAME = :COMPANY_NAME || '*'",
         "where COMPANY_ID = :OLD_COMPANY_ID"});
    SetName(query, "审计部");
    query->ApplyUpdates();
    EXPECT_EQ(Companies(), QStringList({"G001:总公司", "G001001:审计部*", "G001002:销售部"}));

    // With KeepConnection set, disconnecting still leaves the database unconnected. After the
    // query opens again, the next apply must still write through the '*' text.
    database_->SetKeepConnection(true);
    database_->SetConnected(false);
    EXPECT_FALSE(database_->Connected());
    query->Open();
    SetName(query, "总务部");
    query->ApplyUpdates();
    EXPECT_EQ(Companies(), QStringList({"G001:总公司", "G001001:总务部*", "G001002:销售部"}));
}

TEST_F(WritingTest, CancelUpdatesShowsTheRowsAsRead) {
    TQuery* query = CachedDepartments();
    SetName(query, "改名");
    query->Post();
    query->Next();
    query->Delete();
    AppendDepartment(query, "G001003", "新部门");
    // Drops the edit, the delete and the append together.
    query->CancelUpdates();
    EXPECT_FALSE(query->UpdatesPending());
    QStringList names;
    for (query->First(); !query->Eof(); query->Next())
        names << query->FieldByName("COMPANY_NAME")->AsString();
    EXPECT_EQ(names, QStringList({"财务部", "销售部"}));
}

// A live query with cached updates: each applied change becomes the old value of the next one.
TEST_F(WritingTest, AnAppliedChangeIsTheRowAsReadForTheNextOne) {
    TQuery* query = Departments();
    query->SetCachedUpdates(true);
    TField* name = query->FieldByName("COMPANY_NAME");
    SetName(query, "会计部");
    query->Post();
    query->ApplyUpdates();
    // Once applied, the old value is the applied 会计部, not the 财务部 that was read.
    EXPECT_EQ(name->OldValue().toString(), "会计部");
    // Nothing is pending, so the rows stay as applied and CancelUpdates restores nothing older.
    query->CancelUpdates();
    EXPECT_EQ(name->AsString(), "会计部");
    SetName(query, "审计部");
    query->Post();
    EXPECT_EQ(name->OldValue().toString(), "会计部");
    query->ApplyUpdates();
    EXPECT_EQ(Companies(), QStringList({"G001:总公司", "G001001:审计部", "G001002:销售部"}));
}

TEST_F(WritingTest, ACacheThatIsNeverAppliedNeverReachesTheTable) {
    // ORDER_ID 0 matches no seeded row, so the query starts empty and serves as a scratch buffer
    // for rows that are never stored.
    TQuery* buffer = NewQuery("SELECT  *  FROM  SYS_COMPANY_TABLE WHERE ORDER_ID = :ORDER_ID");
    buffer->SetCachedUpdates(true);
    buffer->ParamByName("ORDER_ID")->SetAsInteger(0);
    buffer->Open();
    EXPECT_TRUE(buffer->IsEmpty());
    AppendDepartment(buffer, "G001003", "打印行");
    AppendDepartment(buffer, "G001004", "打印行");
    EXPECT_EQ(buffer->RecordCount(), 2);
    buffer->CancelUpdates();
    buffer->Close();
    // Appended rows that are cancelled and closed leave the table at its three seeded rows.
    EXPECT_EQ(Companies().size(), 3);
}

// A live query writes its cached changes by itself, with no TUpdateSQL. Until ApplyUpdates the
// table keeps three rows.
TEST_F(WritingTest, CachedUpdatesOfALiveQueryNeedNoUpdateObject) {
    TQuery* query = Departments();
    query->SetCachedUpdates(true);
    SetName(query, "会计部");
    query->Post();
    AppendDepartment(query, "G001003", "新部门");
    EXPECT_EQ(Companies().size(), 3);
    query->ApplyUpdates();
    EXPECT_EQ(Companies(),
              QStringList({"G001:总公司", "G001001:会计部", "G001002:销售部", "G001003:新部门"}));
}

TEST_F(WritingTest, AFailedApplyWritesNothingAndKeepsTheCache) {
    TQuery* query = CachedDepartments();
    SetName(query, "会计部");
    query->Post();
    // Appends a row keyed G001, the head company's id.
    AppendDepartment(query, "G001", "重复");
    query->FieldByName("PRIOR_ID");
    query->Edit();
    // The cursor is on the appended row after its Post, so this edit makes it match the head row
    // on both COMPANY_ID and PRIOR_ID, and its insert is refused with kErrKeyViolation.
    query->FieldByName("PRIOR_ID")->SetAsString("G002");
    query->Post();
    try {
        query->ApplyUpdates();
        FAIL();
    } catch (const EDBEngineError& error) {
        EXPECT_EQ(error.Errors().first().ErrorCode, kErrKeyViolation);
    }
    EXPECT_TRUE(query->UpdatesPending());
    // The rename queued before the failing insert is not stored either, and the whole cache stays
    // pending.
    EXPECT_EQ(Companies(), QStringList({"G001:总公司", "G001001:财务部", "G001002:销售部"}));
}

// raises says whether ApplyUpdates throws, stored gives the table afterwards, and pending gives
// UpdatesPending afterwards.
struct UpdateErrorCase {
    const char* name;
    TUpdateAction action;
    bool raises;
    QStringList stored;
    bool pending;
};

TEST_F(WritingTest, UpdateErrorHandlerDecidesWhatHappens) {
    // fail and abort throw and store nothing. skip stores the rename but keeps the skipped insert
    // pending. applied counts the insert as done, so nothing stays pending although that row was
    // never stored.
    const UpdateErrorCase cases[] = {
        {"fail", uaFail, true, {"G001:总公司", "G001001:财务部", "G001002:销售部"}, true},
        {"abort", uaAbort, true, {"G001:总公司", "G001001:财务部", "G001002:销售部"}, true},
        {"skip", uaSkip, false, {"G001:总公司", "G001001:会计部", "G001002:销售部"}, true},
        {"applied", uaApplied, false, {"G001:总公司", "G001001:会计部", "G001002:销售部"}, false},
    };
    for (const UpdateErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQuery* query = CachedDepartments();
        SetName(query, "会计部");
        query->Post();
        // G001002 already exists, so only this insert fails and the handler runs once for it.
        AppendDepartment(query, "G001002", "重复");
        int calls = 0;
        query->OnUpdateError = [&](TDataSet* dataSet, EDatabaseError&, TUpdateKind kind,
                                   TUpdateAction& action) {
            ++calls;
            EXPECT_EQ(kind, ukInsert);
            // The handler sees the dataset positioned on the failing row.
            EXPECT_EQ(dataSet->FieldByName("COMPANY_NAME")->AsString(), "重复");
            action = c.action;
        };
        if (c.raises)
            EXPECT_ANY_THROW(query->ApplyUpdates());
        else
            query->ApplyUpdates();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Companies(), c.stored);
        EXPECT_EQ(query->UpdatesPending(), c.pending);
        query->Close();
        // Puts the seeded name back for the next case.
        Exec({"UPDATE SYS_COMPANY_TABLE SET COMPANY_NAME = '财务部' WHERE COMPANY_ID = "
              "'G001001'"});
    }
}

TEST_F(WritingTest, RetryAfterTheHandlerMendedTheCause) {
    TQuery* query = CachedDepartments();
    AppendDepartment(query, "G001002", "替换");
    // The handler removes the conflicting row and asks for a retry. The second attempt then
    // inserts G001002 as 替换.
    query->OnUpdateError = [this](TDataSet*, EDatabaseError&, TUpdateKind, TUpdateAction& action) {
        Exec({"DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001002'"});
        action = uaRetry;
    };
    query->ApplyUpdates();
    EXPECT_EQ(Companies(), QStringList({"G001:总公司", "G001001:财务部", "G001002:替换"}));
}

TEST_F(WritingTest, UpdateStatementThatFindsNoRowReports10763) {
    TQuery* query = CachedDepartments();
    SetName(query, "会计部");
    query->Post();
    // The row's key changes behind the cache, so the modify statement's WHERE matches no row.
    Exec({"UPDATE SYS_COMPANY_TABLE SET COMPANY_ID = 'G001008' WHERE COMPANY_ID = 'G001001'"});
    try {
        query->ApplyUpdates();
        FAIL();
    } catch (const EDBEngineError& error) {
        EXPECT_EQ(error.Errors().first().ErrorCode, kErrRecordChanged);
        // No SQLite call failed, so NativeError is 0, while the code reports the record as
        // changed.
        EXPECT_EQ(error.Errors().first().NativeError, 0);
    }
}

TEST_F(WritingTest, PostErrorHandlerCanRetryOrAbort) {
    TQuery* query = Departments();
    query->Append();
    // G001001 already exists, so the first Post fails and calls the handler.
    query->FieldByName("COMPANY_ID")->SetAsString("G001001");
    query->FieldByName("PRIOR_ID")->SetAsString("G001");
    int calls = 0;
    query->OnPostError = [&](TDataSet* dataSet, EDatabaseError&, TDataAction& action) {
        if (++calls == 1) {
            // The handler mends the key and asks for a retry. That Post succeeds, so the handler
            // runs only once.
            dataSet->FieldByName("COMPANY_ID")->SetAsString("G001005");
            action = daRetry;
        }
    };
    query->Post();
    EXPECT_EQ(calls, 1);
    query->Append();
    query->FieldByName("COMPANY_ID")->SetAsString("G001001");
    query->FieldByName("PRIOR_ID")->SetAsString("G001");
    query->OnPostError = [](TDataSet*, EDatabaseError&, TDataAction& action) { action = daAbort; };
    // An aborting handler turns the failure into EAbort and leaves the row in insert state. The
    // table holds the three seeded rows plus G001005.
    EXPECT_THROW(query->Post(), EAbort);
    EXPECT_EQ(query->State(), dsInsert);
    EXPECT_EQ(Companies().size(), 4);
}

TEST_F(WritingTest, RequiredFieldsMustHaveAValue) {
    TQuery* query = Departments();
    query->FieldByName("COMPANY_NAME")->SetRequired(true);
    query->Append();
    query->FieldByName("COMPANY_ID")->SetAsString("G001003");
    try {
        query->Post();
        FAIL();
    } catch (const EDatabaseError& error) {
        // COMPANY_NAME was never set, and Post refuses the row while it keeps insert state.
        EXPECT_EQ(error.Message(), "Field 'COMPANY_NAME' must have a value");
    }
    EXPECT_EQ(query->State(), dsInsert);
}

TEST_F(WritingTest, TransactionsKeepOrDropTheirStatements) {
    database_->StartTransaction();
    EXPECT_TRUE(database_->InTransaction());
    Exec({"DELETE FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = 'G001'"});
    // Rollback brings back both departments deleted inside the transaction.
    database_->Rollback();
    EXPECT_EQ(Companies().size(), 3);
    database_->StartTransaction();
    // A nested start is refused, and the open transaction stays usable, as the Commit below shows.
    EXPECT_THROW(database_->StartTransaction(), EDatabaseError);
    Exec({"DELETE FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = 'G001'"});
    database_->Commit();
    EXPECT_FALSE(database_->InTransaction());
    EXPECT_EQ(Companies(), QStringList({"G001:总公司"}));
}

} // namespace
} // namespace kx::db::test
