/*
 * Checks run before a department is added or deleted in SYS_COMPANY_TABLE. Each check returns the
 * message to show, or an empty string when the change may go ahead. Every query binds the node's
 * code to ":CODE".
 */
#include "staff/departments/deptrules.h"

#include "core/datamodule.h"
#include "core/sqlfunctions.h"

namespace kx::staff {
namespace {

constexpr int kDigitsPerLevel = 3;
// Counters run 001 to 999 within one parent.
constexpr int kMaxChildCounter = 999;

// The statement with its ":CODE" bound to a node's code.
TBoundSql WithCode(const QString& sql, const QString& code) {
    return {sql, {{QStringLiteral("CODE"), code}}};
}

double Count(const QString& sql, const QString& code) {
    return GetSqlFirstFloat(kDatabaseName, WithCode(sql, code));
}

} // namespace

int DeptLevel(const QString& code) {
    // "001002" gives level 2; the company root gives 0 whatever its length.
    return code == kCompanyRootID ? 0 : static_cast<int>(code.size()) / kDigitsPerLevel;
}

// A thousandth child would get a four-digit counter and a code that no
// longer tells its level.
QString AddDeptRefusal(const QString& parentCode) {
    if (DeptLevel(parentCode) >= kMaxDeptLevels)
        return QStringLiteral("部门只能有四级");
    // Siblings share their parent's prefix and have the same length, so the greatest code ends in
    // the highest counter used.
    const QString lastChild = GetSqlFirstValue(
        kDatabaseName,
        WithCode(
            QStringLiteral("SELECT MAX(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = :CODE"),
            parentCode));
    // "001998" passes because a 999th child can still be made; "001999" is refused.
    if (lastChild.right(kDigitsPerLevel).toInt() >= kMaxChildCounter)
        return QStringLiteral("同一级最多只能有%1个部门，不能再增加").arg(kMaxChildCounter);
    return {};
}

QString DeleteDeptRefusal(const QString& code) {
    if (code == kCompanyRootID)
        return QStringLiteral("根节点不能删除");
    // Departments below are checked before employees, so a department that has both shows the
    // department message.
    if (Count(QStringLiteral(
                  "SELECT COUNT(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = :CODE"),
              code) > 0)
        return QStringLiteral("请先删除该部门的下级部门");
    if (Count(QStringLiteral(
                  "SELECT COUNT(COMPANY_ID) FROM KX_EMPLOYEE_TABLE WHERE COMPANY_ID = :CODE"),
              code) > 0)
        return QStringLiteral("员工数据库中有对该记录的引用,记录不能删除");
    return {};
}

} // namespace kx::staff
