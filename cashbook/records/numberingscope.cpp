/*
 * Turns the numbering mode and a record's subject into the SQL fragments that limit the MONEY_ID
 * duplicate check and the number counter to one scope.
 */
#include "cashbook/records/numberingscope.h"

#include "core/sqlfunctions.h"

namespace kx {

bool NumberingScopeFor(int mode, const QString& subjectId, const QString& topSubjectId,
                       TNumberingScope& scope) {
    switch (mode) {
    case 0: {
        // Mode 0 compares the leading characters of MONEY_TYPE_ID with the top code. For example,
        // top code "01" gives FOR 2 and = '01', so its whole subtree shares one sequence.
        if (topSubjectId.isEmpty())
            return false;
        const QString head =
            " SUBSTRING(MONEY_TYPE_ID FROM 1  FOR " + QString::number(topSubjectId.size()) + ")";
        scope.CheckCondition = " AND" + head + "  = " + QuotedStr(topSubjectId);
        scope.CounterCondition = head + " = " + QuotedStr(topSubjectId);
        return true;
    }
    case 2:
        scope.CheckCondition = " AND MONEY_TYPE_ID = " + QuotedStr(subjectId);
        scope.CounterCondition = " MONEY_TYPE_ID = " + QuotedStr(subjectId);
        return true;
    default:
        // Both conditions are emptied, so the check and the counter cover all records.
        scope = {};
        return true;
    }
}

} // namespace kx
