/*
 * Checks RebuildTable on the fixture's database: a rebuilt table keeps its row and still refuses a
 * duplicate key, another gets its named index back, and an unknown table raises an engine error.
 */
#include "platform/db/salvage/tablerebuild.h"

#include "platform/db/sql/dberrors.h"
#include "tests/platform/db/dbfixture.h"

namespace kx::db::test {
namespace {

class TableRebuildTest : public DbTest {
protected:
    void SetUp() override {
        // One row seeded before each test gives the rebuild a row to keep and a key to collide
        // with.
        Exec({"INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('分类编号', '2')"});
    }
};

TEST_F(TableRebuildTest, ASoundTableKeepsItsRowsAndGetsItsIndexesBack) {
    RebuildTable(*database_, "sys_id_table.db");
    EXPECT_EQ(Column("SELECT AUTO_ID FROM SYS_ID_TABLE"), QStringList({"2"}));
    try {
        // The same NAME_ID again must raise a key violation.
        Exec({"INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('分类编号', '3')"});
        ADD_FAILURE() << "the key is no longer kept";
    } catch (const EDBEngineError& error) {
        EXPECT_EQ(error.Errors().value(0).ErrorCode, kErrKeyViolation);
    }
    RebuildTable(*database_, "KX_MONEY_DAY_TABLE");
    EXPECT_EQ(Column("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "
                     "'KX_MONEY_DAY_TABLE_ACCOUNT_DATE'"),
              QStringList({"1"}));
    EXPECT_THROW(RebuildTable(*database_, "NO_SUCH_TABLE"), EDBEngineError);
}

} // namespace
} // namespace kx::db::test
