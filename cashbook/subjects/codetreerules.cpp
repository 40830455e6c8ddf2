/*
 * Holds the add and delete rules of the subject and fund-account code trees and checks them
 * against the database. Each rule set is a function-local static, built on the first call and
 * returned by reference. AddChildRefusal and DeleteRefusal return a message to show, or an empty
 * string when the action may go on.
 */
#include "cashbook/subjects/codetreerules.h"

#include "cashbook/base/cashbooktables.h"
#include "core/datamodule.h"
#include "core/sqlfunctions.h"

namespace kx::cashbook {

const TCodeTreeRules& SubjectTreeRules() {
    static const TCodeTreeRules rules{
        KX_MONEY_INTO_OUT_TYPE_TABLE,
        QStringLiteral("MONEY_TYPE_ID"),
        kMaxSubjectLevels,
        QStringLiteral("借贷科目只能有四级"),
        {{QStringLiteral("SELECT COUNT(MONEY_TYPE_ID) FROM KX_INTO_OUT_MONEY_TABLE WHERE "
                         "MONEY_TYPE_ID ="),
          QStringLiteral("有该借贷科目的收支记录，该借贷科目不能删除")}}};
    return rules;
}

const TCodeTreeRules& AccountTreeRules() {
    // Day and month ledger rows refuse the deletion with the same message.
    static const QString ledgerRows =
        QStringLiteral("有该资金账号的收支台账记录，该资金账号不能删除");
    static const TCodeTreeRules rules{
        KX_MONEY_ACCOUNT_TABLE,
        QStringLiteral("MONEY_ACCOUNT_ID"),
        kMaxAccountLevels,
        QStringLiteral("资金账号只能有一级"),
        {{QStringLiteral("SELECT COUNT(MONEY_ACCOUNT_ID) FROM KX_INTO_OUT_MONEY_TABLE WHERE "
                         "MONEY_ACCOUNT_ID ="),
          QStringLiteral("有该资金账号的借贷记录，该资金账号不能删除")},
         {QStringLiteral(
              "SELECT COUNT(MONEY_ACCOUNT_ID) FROM KX_MONEY_DAY_TABLE WHERE MONEY_ACCOUNT_ID ="),
          ledgerRows},
         {QStringLiteral(
              "SELECT COUNT(MONEY_ACCOUNT_ID) FROM KX_MONEY_MONTH_TABLE WHERE MONEY_ACCOUNT_ID ="),
          ledgerRows}}};
    return rules;
}

// Each level's counter has three digits: a thousandth child would get a
// longer code and break every subtree clause that cuts codes by level.
QString AddChildRefusal(const TCodeTreeRules& rules, const QString& parentId, int level) {
    if (level >= rules.MaxLevels)
        return rules.LevelMessage;
    // Codes have a fixed width per level, so the text maximum among siblings carries the highest
    // counter; for example, 001007 gives 7. The check is on that counter, not on how many children
    // exist, so deleting children frees no room.
    const QString lastChild =
        GetSqlFirstValue(kDatabaseName, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE PRIOR_ID = %3")
                                            .arg(rules.IdColumn, rules.Table, QuotedStr(parentId)));
    if (lastChild.right(kCodeDigitsPerLevel).toInt() >= kMaxChildCounter)
        return QStringLiteral("同一级最多只能有%1个下级，不能再增加").arg(kMaxChildCounter);
    return {};
}

QString DeleteRefusal(const TCodeTreeRules& rules, const QString& id) {
    // Uses are tried in order, and the first that has any row gives the message.
    for (const TCodeUse& use : rules.Uses) {
        if (GetSqlFirstFloat(kDatabaseName, use.CountSql + QuotedStr(id)) > 0)
            return use.Message;
    }
    return {};
}

} // namespace kx::cashbook
