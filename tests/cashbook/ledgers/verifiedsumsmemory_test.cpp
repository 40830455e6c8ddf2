#include "cashbook/ledgers/verifiedsumsmemory.h"

#include "core/datamodule.h"
#include "platform/db/database/database.h"
#include "platform/db/database/session.h"
#include "tests/core/programfixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iterator>

namespace kx::cashbook {
namespace {

const TLedgerRowKey kSpans[] = {
    {TLedgerView::Month, "001", "2008年09月", "2008-09-01", "2008-09-30", {}},
    {TLedgerView::Day, "001", "2008-09-10", "2008-09-10", "2008-09-10", {}},
    {TLedgerView::Month, "002", "2008年09月", "2008-09-01", "2008-09-30", {}},
};

QString Text(const TVerifiedSums& sums) {
    return sums.Into.Text() + u'/' + sums.Out.Text();
}

class VerifiedSumsMemoryTest : public ::testing::Test {
protected:
    VerifiedSumsMemoryTest() {
        ExecOnFile("INSERT INTO KX_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,"
                   "MONEY_ACCOUNT_ID,MONEY_DATE,MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) VALUES"
                   "('1','1','001','001','2008-09-01',0.125,0,'已审核'),"
                   "('2','2','001','001','2008-09-10',30,5.5,'已审核'),"
                   "('3','3','001','001','2008-09-10',700,NULL,'未审核'),"
                   "('4','4','001','002','2008-09-10',800,0,'已审核'),"
                   "('5','5','001','001','2008-10-01',0,900,'已审核')");
    }

    void ExecOnFile(const char* sql) {
        test::ExecOnFile(data_.Folder.DatabaseFile(), QString::fromUtf8(sql));
    }
    // On the program's own connection, as its windows change the records.
    void Exec(const char* sql) { Database().KeptExec(QString::fromUtf8(sql), {}); }

    static db::TDatabase& Database() {
        return *db::TSession::Default().OpenDatabase(kDatabaseName);
    }

    // Asks a memory made in a transaction, as a posting does, for each span;
    // each answer must be what the records give now. Returns how many of the
    // spans were kept from before.
    int CheckSpans() {
        int kept = 0;
        Database().StartTransaction();
        {
            TVerifiedSumsMemory memory(Database());
            for (const TLedgerRowKey& span : kSpans) {
                SCOPED_TRACE((span.AccountId + u' ' + span.Key).toStdString());
                kept += Database()
                            .KeptRows(QStringLiteral("SELECT 1 FROM temp.kx_verified_sums WHERE "
                                                     "account = ? AND first_day = ?"),
                                      {span.AccountId, span.Start})
                            .size();
                EXPECT_EQ(Text(memory.Sums(span)), Text(ReadVerifiedSums(span)));
            }
        }
        Database().Commit();
        return kept;
    }

    test::OpenDataFolder data_;
};

// Whatever this connection does to the records, in or out of the spans,
// committed or rolled back, the kept sums follow it without reading the
// spans' records again.
TEST_F(VerifiedSumsMemoryTest, FollowsEveryChangeOfItsOwnConnection) {
    EXPECT_EQ(CheckSpans(), 0);
    const struct {
        const char* what;
        const char* sql;
    } changes[] = {
        {"verified", "UPDATE KX_INTO_OUT_MONEY_TABLE SET STATUS='已审核' WHERE MONEY_ID='3'"},
        {"taken back", "UPDATE KX_INTO_OUT_MONEY_TABLE SET STATUS='未审核' WHERE MONEY_ID='2'"},
        {"amount changed", "UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_INTO_NUMBER=12.345 "
                           "WHERE MONEY_ID='1'"},
        {"amount emptied",
         "UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_INTO_NUMBER=NULL WHERE MONEY_ID='4'"},
        {"moved to another day",
         "UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_DATE='2008-09-11' WHERE MONEY_ID='3'"},
        {"moved into the month",
         "UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_DATE='2008-09-10' WHERE MONEY_ID='5'"},
        {"moved to another account",
         "UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_ACCOUNT_ID='002' WHERE MONEY_ID='5'"},
        {"added", "INSERT INTO KX_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,"
                  "MONEY_ACCOUNT_ID,MONEY_DATE,MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) "
                  "VALUES('6','6','001','001','2008-09-10',1.1,2.2,'已审核')"},
        {"deleted", "DELETE FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID='2'"},
        {"rolled back", "BEGIN; UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_OUT_NUMBER=99 WHERE "
                        "MONEY_ID='6'; ROLLBACK"},
        {"rolled back to a savepoint",
         "SAVEPOINT s; DELETE FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID='6'; ROLLBACK TO s; "
         "RELEASE s"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        if (QByteArray(change.sql).contains(';'))
            sqlite3_exec(Database().Handle(), change.sql, nullptr, nullptr, nullptr);
        else
            Exec(change.sql);
        EXPECT_EQ(CheckSpans(), int(std::size(kSpans)));
    }
}

// A commit of another connection, or a records table rebuilt on this one
// (its triggers gone with it), leaves nothing kept to trust.
TEST_F(VerifiedSumsMemoryTest, ForgetsWhatItCannotFollow) {
    CheckSpans();
    ExecOnFile("UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_INTO_NUMBER=31 WHERE MONEY_ID='2'");
    EXPECT_EQ(CheckSpans(), 0);

    Exec("CREATE TABLE rebuilt AS SELECT * FROM KX_INTO_OUT_MONEY_TABLE");
    Exec("DROP TABLE KX_INTO_OUT_MONEY_TABLE");
    Exec("ALTER TABLE rebuilt RENAME TO KX_INTO_OUT_MONEY_TABLE");
    Exec("UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_INTO_NUMBER=32 WHERE MONEY_ID='2'");
    EXPECT_EQ(CheckSpans(), 0);
    // Made anew, it follows the new table's changes again.
    Exec("UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_INTO_NUMBER=33 WHERE MONEY_ID='2'");
    EXPECT_EQ(CheckSpans(), int(std::size(kSpans)));
}

} // namespace
} // namespace kx::cashbook
