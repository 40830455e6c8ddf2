/*
 * Supplies the statement parts (TNodeSql) that the cash book's trees read: subject children and
 * child counts for each level, and the flat fund-account list. SetSubjectNodeSql loads a level's
 * pair into slots 0 and 1 of a TKXTreeView.
 */
#include "cashbook/subjects/subjecttreesql.h"

namespace kx {
namespace {

// SubjectCountSql returns an empty statement at this level or deeper, so nodes there get no count.
constexpr int kDeepestSubjectLevel = 4;

const QString kSubjectChildrenHead =
    QStringLiteral("SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME,ORDER_ID FROM "
                   "KX_MONEY_INTO_OUT_TYPE_TABLE WHERE PRIOR_ID = ");
const QString kOrderTail = QStringLiteral(" ORDER BY ORDER_ID");

void SetNodeSql(TKXTreeView& tree, int which, const TNodeSql& sql) {
    tree.SetNodeSql(which, sql.HeadSql, sql.TailSql, sql.KeyKind, sql.Suffix, sql.PadWidth);
}

} // namespace

TNodeSql SubjectChildrenSql(int level) {
    // The root's children are fixed to PRIOR_ID 'G001' with an empty key kind. Every other level
    // leaves PRIOR_ID open and uses key kind "C".
    if (level == 0)
        return {kSubjectChildrenHead + QStringLiteral("'G001'"), kOrderTail, QString(), QString(),
                0};
    return {kSubjectChildrenHead, kOrderTail, QStringLiteral("C"), QString(), 0};
}

TNodeSql SubjectCountSql(int level) {
    if (level >= kDeepestSubjectLevel)
        return {};
    return {QStringLiteral(
                "SELECT Count(MONEY_TYPE_ID) FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE PRIOR_ID = "),
            QString(), QStringLiteral("C"), QString(), 0};
}

void SetSubjectNodeSql(TKXTreeView& tree, int level) {
    SetNodeSql(tree, 0, {});
    SetNodeSql(tree, 1, {});
    SetNodeSql(tree, 0, SubjectChildrenSql(level));
    SetNodeSql(tree, 1, SubjectCountSql(level));
}

TNodeSql AccountChildrenSql() {
    return {QStringLiteral("SELECT MONEY_ACCOUNT_ID,MONEY_ACCOUNT_NAME,ORDER_ID FROM "
                           "KX_MONEY_ACCOUNT_TABLE WHERE PRIOR_ID = 'G001'"),
            kOrderTail, QString(), QString(), 0};
}

} // namespace kx
