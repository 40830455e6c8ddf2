// The records list's statement: the find condition and the subject clause
// each optional, blanks as the clauses bring them.

#include "cashbook/records/recordlistquery.h"

#include <gtest/gtest.h>

namespace kx::cashbook {
namespace {

// Each part is optional. Both parts join with AND after WHERE, one part alone follows WHERE, and
// with neither there is no WHERE. The order text is appended last in every case.
TEST(RecordListQueryTest, StatementJoinsConditionAndSubjectClause) {
    const QString subject = QStringLiteral(" SUBSTRING(MONEY_TYPE_ID FROM 1  FOR  6) = '001002'");
    const QString base = QStringLiteral("SELECT * FROM KX_INTO_OUT_MONEY_TABLE ");
    const struct {
        QString condition;
        QString subject;
        QString expected;
    } cases[] = {
        {"(A = 1)", subject, base + " WHERE (A = 1) AND " + subject + kDateOrder},
        {"", subject, base + " WHERE " + subject + kDateOrder},
        {"(A = 1)", "", base + " WHERE (A = 1)" + kDateOrder},
        {"", "", base + kDateOrder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordListSelect(c.condition, c.subject, kDateOrder).Text, c.expected)
            << c.condition.toStdString() << " / " << c.subject.toStdString();
}

TEST(RecordListQueryTest, TheFindsValuesStayBound) {
    // The quote in the value is neither doubled nor pasted into the text, since the value travels
    // bound beside the statement.
    const QVariantMap values{{"FIND0", "%a'%"}};
    EXPECT_EQ(
        RecordListSelect({"(MONEY_TEXT_NOTE Like :FIND0)", values}, {}, {}),
        TBoundSql("SELECT * FROM KX_INTO_OUT_MONEY_TABLE  WHERE (MONEY_TEXT_NOTE Like :FIND0)",
                  values));
}

} // namespace
} // namespace kx::cashbook
