/*
 * Builds the SQL text for the department and employee pickers over SYS_COMPANY_TABLE and
 * KX_EMPLOYEE_TABLE, with codes quoted by QuotedStr, and measures a tree node's depth, which
 * chooses both the child statement and the employee condition.
 */
#include "frame/dialogs/pickers/companypickersql.h"

#include "core/options.h"
#include "core/sqlfunctions.h"

namespace kx {
namespace {

const QString kChildrenHead = QStringLiteral(
    "SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ");
const QString kOrderTail = QStringLiteral(" ORDER BY ORDER_ID");

} // namespace

TNodeSql DeptChildrenSql(const QString& rootId, int level) {
    // At level 0 the root's code is quoted into the statement; deeper levels return the head
    // ending at "PRIOR_ID = " together with "C", the code to come later.
    if (level == 0)
        return {kChildrenHead + QuotedStr(rootId), kOrderTail, QString(), QString(), 0};
    return {kChildrenHead, kOrderTail, QStringLiteral("C"), QString(), 0};
}

TNodeSql DeptCountSql() {
    return {QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "),
            QString(), QStringLiteral("C"), QString(), 0};
}

QString EmployeeListSql(const QString& deptId, int level, bool onlyThisDept) {
    QString condition;
    // onlyThisDept outranks the level; at level 0 without it there is no condition and so no
    // WHERE.
    if (onlyThisDept)
        condition = " COMPANY_ID = " + QuotedStr(deptId) + " ";
    else if (level > 0)
        condition = CompanyPrefixClause(deptId, level);
    QString sql =
        QStringLiteral("SELECT COMPANY_ID,EMPLOYEE_ID,EMPLOYEE_NAME FROM KX_EMPLOYEE_TABLE ");
    if (!condition.isEmpty())
        sql += " WHERE " + condition;
    return sql + " ORDER BY EMPLOYEE_ID";
}

QString QuotedNameTail(const QString& name) {
    // Example: a'b becomes 'a''b' from QuotedStr, and mid(1) leaves a''b'.
    return QuotedStr(name).mid(1);
}

int NodeLevel(const TTreeNode* node) {
    int level = 0;
    // Counts the ancestors: a top-level node gives 0, its child 1, and a null node 0.
    for (const TTreeNode* parent = node ? node->parent() : nullptr; parent;
         parent = parent->parent())
        ++level;
    return level;
}

} // namespace kx
