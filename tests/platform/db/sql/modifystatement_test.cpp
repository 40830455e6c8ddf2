/*
 * Checks how TModifyStatement reads update statements of one plain shape and rebuilds them with
 * only some of their assignments. It then checks, through a traced SQLite connection, that a
 * cached-updates save through TUpdateSQL writes only the changed columns yet leaves every stored
 * row, storage types included, as the whole statement leaves it. ChangedColumnsTest registers a
 * statement trace in SetUp that collects update texts into updates_. SaveThrough resets the table,
 * edits and posts one row, clears updates_ and applies the updates, so LastSet sees only what
 * ApplyUpdates ran. Each save is compared with the same statement behind a leading comment, a
 * shape that runs whole.
 */
#include "platform/db/sql/modifystatement.h"

#include "platform/db/datasets/field.h"
#include "platform/db/datasets/updatesql.h"
#include "tests/platform/db/dbfixture.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <functional>

namespace kx::db::test {
namespace {

// Read accepts only one update of one unquoted table where each assignment sets a column, once,
// from the parameter of the same name. Its where clause must be an and-chain of column =
// :OLD_column comparisons. Keywords and parameter names match without regard to case, so :b serves
// B and :old_j serves J. An expression, a literal, another parameter, no where, or, parentheses, a
// second statement, a comment or a quoted name gives an empty optional.
TEST(ModifyStatementTest, OnlyThePlainShapeIsRead) {
    const struct {
        const char* text;
        bool read;
    } cases[] = {
        {"update T\nset A = :A,\n  B = :b\nwhere K = :OLD_K and J = :old_j", true},
        {"UPDATE T SET A=:A WHERE K=:OLD_K", true},
        {"update T set A = :A || '*' where K = :OLD_K", false},
        {"update T set A = :B where K = :OLD_K", false},
        {"update T set A = 'x' where K = :OLD_K", false},
        {"update T set A = :A, A = :A where K = :OLD_K", false},
        {"update T set A = :A", false},
        {"update T set A = :A where K = :K", false},
        {"update T set A = :A where K = :OLD_K or J = :OLD_J", false},
        {"update T set A = :A where (K = :OLD_K)", false},
        {"update T set A = :A where K = :OLD_K; delete from T", false},
        {"update T set A = :A -- note\nwhere K = :OLD_K", false},
        {"update \"T\" set A = :A where K = :OLD_K", false},
    };
    // The text is streamed into the failure message so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(TModifyStatement::Read(c.text).has_value(), c.read) << c.text;
}

TEST(ModifyStatementTest, LeavesOutTheAssignmentsNotKept) {
    // Text takes one flag per assigned column in Assigned order: here only B is kept, and the
    // statement is laid out again as update, set and where lines, keeping the parameter spelling
    // and the where clause as read.
    const auto statement = TModifyStatement::Read(
        "update T\nset A = :A,\n  B = :b,\n  C = :C\nwhere K = :OLD_K and J = :old_j");
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->Table(), "T");
    // Column names come out as written in the column positions, so J stays upper case though its
    // parameter is :old_j.
    EXPECT_EQ(statement->Assigned(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(statement->Compared(), QStringList({"K", "J"}));
    EXPECT_EQ(statement->Text({false, true, false}),
              "update T\nset B = :b\nwhere K = :OLD_K and J = :old_j");
}

// The status statement of the records window, keyed as the window keys it.
const QString kStatusStatement =
    QStringLiteral("update KX_INTO_OUT_MONEY_TABLE\n"
                   "set MONEY_RECORD_ID = :MONEY_RECORD_ID, MONEY_ID = :MONEY_ID, MONEY_TYPE_ID = "
                   ":MONEY_TYPE_ID,\n"
                   "  STATUS = :STATUS, VERIFY_NAME = :VERIFY_NAME, VERIFY_DATE = :VERIFY_DATE,\n"
                   "  MONEY_INTO_NUMBER = :MONEY_INTO_NUMBER, MONEY_TEXT_NOTE = :MONEY_TEXT_NOTE\n"
                   "where %1");
// The set list as LastSet reports it once simplified() has folded the statement's line breaks and
// indentation into single spaces, which is what a save running every assignment shows.
const char* const kWholeSet =
    "MONEY_RECORD_ID = :MONEY_RECORD_ID, MONEY_ID = :MONEY_ID, MONEY_TYPE_ID = :MONEY_TYPE_ID, "
    "STATUS = :STATUS, VERIFY_NAME = :VERIFY_NAME, VERIFY_DATE = :VERIFY_DATE, "
    "MONEY_INTO_NUMBER = :MONEY_INTO_NUMBER, MONEY_TEXT_NOTE = :MONEY_TEXT_NOTE";
// Every comparison uses the OLD_ parameter, so a row whose MONEY_ID the edit changes is still
// found by its stored key.
const QString kWholeKey = QStringLiteral("MONEY_RECORD_ID = :OLD_MONEY_RECORD_ID and MONEY_ID = "
                                         ":OLD_MONEY_ID and MONEY_TYPE_ID = :OLD_MONEY_TYPE_ID");

// Saves one edited row through a given statement and records the text of every update statement
// the connection starts.
class ChangedColumnsTest : public DbTest {
protected:
    using Edit = std::function<void(TDataSet&)>;

    void SetUp() override {
        // The trace fires as each statement starts and hands Trace the updates_ list as its
        // context, so statements run by ApplyUpdates land in updates_.
        sqlite3_trace_v2(database_->Handle(), SQLITE_TRACE_STMT, &ChangedColumnsTest::Trace,
                         &updates_);
    }

    // Writes the edit to a fresh copy of the row through the statement and
    // returns every stored row with its storage types.
    QStringList SaveThrough(const QString& statement, const Edit& edit, const QString& note = {}) {
        // The table is rebuilt on each call, so both saves of a case start from the same two rows;
        // only the first row is selected and edited, while the second, also 未审核, shows in
        // StoredRows whether the save touched anything else.
        Exec({"DELETE FROM KX_INTO_OUT_MONEY_TABLE",
              "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
              "MONEY_DATE, MONEY_INTO_NUMBER, STATUS, VERIFY_NAME, VERIFY_DATE) VALUES "
              "('061231120000', '200612000001', '001001', '2006-12-31', 125.5, '未审核', "
              "'王会计', '2008-12-30')",
              "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
              "STATUS) VALUES ('061231120001', '200612000009', '001002', '未审核')"});
        // An optional note goes into both rows before the query opens, so it is a stored value the
        // edit itself leaves alone.
        if (!note.isEmpty())
            Exec({"UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = '" + note + "'"});
        TQuery* query = NewQuery("SELECT * FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID = "
                                 "'001001'",
                                 false);
        auto* update = new TUpdateSQL(&owner_);
        update->ModifySQL().SetText(statement);
        // With cached updates, Post keeps the change in the dataset and only ApplyUpdates runs the
        // modify statement against the table.
        query->SetCachedUpdates(true);
        query->SetUpdateObject(update);
        query->Open();
        query->Edit();
        edit(*query);
        query->Post();
        // Cleared after Post because the note's own UPDATE, matched case-insensitively by Trace,
        // would otherwise count as a second update.
        updates_.clear();
        // The guard frees the query even when ApplyUpdates throws, as the too-long note case
        // expects.
        const auto close = qScopeGuard([query] { delete query; });
        query->ApplyUpdates();
        EXPECT_EQ(Column("PRAGMA integrity_check"), QStringList({"ok"}));
        return StoredRows();
    }

    // Each row becomes one string of typeof:quote pairs in declared column order, rows ordered by
    // MONEY_RECORD_ID, so two saves compare equal only if every value and its storage type match:
    // real:125.5 and text:'125.5' differ.
    QStringList StoredRows() {
        QStringList columns;
        for (const QString& column : Column("SELECT name FROM pragma_table_info("
                                            "'KX_INTO_OUT_MONEY_TABLE')"))
            columns << QStringLiteral("typeof(%1) || ':' || quote(%1)").arg(column);
        return Column("SELECT " + columns.join(" || ' ' || ") +
                      " FROM KX_INTO_OUT_MONEY_TABLE ORDER BY MONEY_RECORD_ID");
    }

    // The assignments of the update statement the save ran.
    QString LastSet() const {
        // Anything but exactly one update returns a text such as "0 updates", which fails the
        // comparison with a readable message.
        if (updates_.size() != 1)
            return QStringLiteral("%1 updates").arg(updates_.size());
        const QString& sql = updates_.front();
        const qsizetype set = sql.indexOf("set ");
        // Takes the text between "set " and the line break before where: for "update T", a line
        // break, then "set A = :A", set is 9, mid starts at 13 and runs 6 characters, giving "A =
        // :A".
        return sql.mid(set + 4, sql.indexOf("\nwhere") - set - 4).simplified();
    }

    // Called by SQLite for SQLITE_TRACE_STMT with the prepared statement; sqlite3_sql gives its
    // text as prepared, parameters unexpanded, and only texts starting with update are kept.
    // SQLite ignores the return value for this event.
    static int Trace(unsigned, void* context, void* statement, void*) {
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (sql.startsWith("update", Qt::CaseInsensitive))
            static_cast<QStringList*>(context)->append(sql);
        return 0;
    }

    QStringList updates_;
};

// A null QVariant clears the field so it is stored as NULL; any other value is set as given.
void Set(TDataSet& row, const char* field, const QVariant& value) {
    if (value.isNull())
        row.FieldByName(field)->Clear();
    else
        row.FieldByName(field)->SetValue(value);
}

// Each save stores exactly what the whole statement stores, while it
// writes only the columns whose value changed.
TEST_F(ChangedColumnsTest, ASaveStoresWhatTheWholeStatementStores) {
    using Edit = ChangedColumnsTest::Edit;
    // VERIFY_NAME is set to the value already stored in the first row, so the verified case writes
    // only STATUS and VERIFY_DATE.
    const auto stamp = [](const char* status) {
        return [status](TDataSet& row) {
            Set(row, "STATUS", status);
            Set(row, "VERIFY_NAME", "王会计");
            Set(row, "VERIFY_DATE", "2008-12-31");
        };
    };
    const struct {
        const char* name;
        QString where;
        Edit edit;
        const char* written;
    } cases[] = {
        {"verified", kWholeKey, stamp("已审核"), "STATUS = :STATUS, VERIFY_DATE = :VERIFY_DATE"},
        {"key changed", kWholeKey,
         [](TDataSet& row) {
             // MONEY_ID changes while MONEY_INTO_NUMBER is set to its stored 125.5, so only
             // MONEY_ID is written and the row is still found by the OLD_ key.
             Set(row, "MONEY_ID", "200612000002");
             Set(row, "MONEY_INTO_NUMBER", 125.5);
         },
         "MONEY_ID = :MONEY_ID"},
        {"null to a value", kWholeKey, [](TDataSet& row) { Set(row, "MONEY_TEXT_NOTE", "备注"); },
         "MONEY_TEXT_NOTE = :MONEY_TEXT_NOTE"},
        {"a value to null", kWholeKey, [](TDataSet& row) { Set(row, "STATUS", QVariant()); },
         "STATUS = :STATUS"},
        {"real", kWholeKey, [](TDataSet& row) { Set(row, "MONEY_INTO_NUMBER", 0.1 + 0.2); },
         "MONEY_INTO_NUMBER = :MONEY_INTO_NUMBER"},
        {"real sign", kWholeKey, [](TDataSet& row) { Set(row, "MONEY_INTO_NUMBER", -125.5); },
         "MONEY_INTO_NUMBER = :MONEY_INTO_NUMBER"},
        {"quotes", kWholeKey,
         [](TDataSet& row) { Set(row, "MONEY_TEXT_NOTE", "O'Brien \"甲\" ''"); },
         "MONEY_TEXT_NOTE = :MONEY_TEXT_NOTE"},
        {"nothing changed", kWholeKey, [](TDataSet& row) { Set(row, "STATUS", "未审核"); },
         kWholeSet},
        {"found by part of the key", "MONEY_ID = :OLD_MONEY_ID", stamp("已审核"), kWholeSet},
    };
    // In the last two cases nothing changed, or the where clause compares only MONEY_ID; the save
    // then runs every assignment, as kWholeSet shows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString statement = kStatusStatement.arg(c.where);
        // A comment makes the statement one of another shape: it runs whole.
        const QStringList expected = SaveThrough("/* whole */ " + statement, c.edit);
        // The edited statement must leave the same rows, types included, as the whole one.
        EXPECT_EQ(SaveThrough(statement, c.edit), expected);
        // LastSet reports the update of this second save, since SaveThrough clears updates_ before
        // each ApplyUpdates.
        EXPECT_EQ(LastSet(), QString(c.written));
    }
}

// A stored value too long for its column is refused as the whole statement
// refuses it, though the save does not change it.
TEST_F(ChangedColumnsTest, AStoredValueTooLongIsStillRefused) {
    // The 161-character note is written into both rows before the edit, and the edit changes only
    // STATUS.
    const QString note(161, u'x');
    const auto verify = [](TDataSet& row) { Set(row, "STATUS", "已审核"); };
    for (const QString& statement :
         {kStatusStatement.arg(kWholeKey), "/* whole */ " + kStatusStatement.arg(kWholeKey)}) {
        // The first 12 characters tell the two runs apart: the start of the update or the leading
        // comment.
        SCOPED_TRACE(statement.left(12).toStdString());
        EXPECT_THROW(SaveThrough(statement, verify, note), EDBEngineError);
        // Both rows keep their stored status, so the refused save wrote nothing.
        EXPECT_EQ(Column("SELECT STATUS FROM KX_INTO_OUT_MONEY_TABLE ORDER BY MONEY_RECORD_ID"),
                  QStringList({"未审核", "未审核"}));
    }
}

} // namespace
} // namespace kx::db::test
