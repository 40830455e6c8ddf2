/*
 * Builds the rows of the printed department list by walking SYS_COMPANY_TABLE from a start code
 * through PRIOR_ID, with siblings in ORDER_ID order. FillDeptPrintRows may put a head row first,
 * then Walk appends each child and, right after it, that child's whole subtree, so every
 * department is followed by its own departments. Each level adds two blanks to the prefix, and
 * with numbering each name also gets its place in its sibling group.
 */
#include "staff/departments/deptprintrows.h"

#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/cp936.h"
#include "staff/departments/deptrules.h"

namespace kx::staff {
namespace {

// The cut counts bytes in the cp936 encoding, not characters.
constexpr int kNameBytes = 40;
const QString kIndent = QStringLiteral("  ");

// The count of decimal digits: 7 gives 1, 12 gives 2.
int Digits(int number) {
    return static_cast<int>(QString::number(number).size());
}

void Walk(const QString& prefix, bool numbering, const QString& parentCode, int depth,
          QList<TDeptPrintRow>& rows) {
    if (depth > kMaxDeptLevels)
        return;
    const auto children = OpenSqlQuery(
        kDatabaseName, "SELECT COMPANY_ID,COMPANY_NAME,COMPANY_PHONE,NOTE,ORDER_ID FROM "
                       "SYS_COMPANY_TABLE WHERE PRIOR_ID = " +
                           QuotedStr(parentCode) + " ORDER BY ORDER_ID");
    // The width of the group's largest number: 12 children give 2.
    const int width = Digits(children->RecordCount());
    for (int i = 1; !children->Eof(); ++i, children->Next()) {
        // With prefix "  ", width 2 and i = 3, this gives "  3. ", and i = 12 gives "  12.", so
        // the names line up.
        const QString line =
            numbering ? prefix + QString::number(i) + u'.' + PadOrderNumber(width, i) : prefix;
        // The cut comes after the prefix and number are added, so deep or numbered lines lose the
        // end of the name.
        rows.append({1,
                     cp936::CutToBytes(line + children->FieldByName("COMPANY_NAME")->AsString(),
                                       kNameBytes),
                     children->FieldByName("COMPANY_PHONE")->AsString(),
                     children->FieldByName("NOTE")->AsString()});
        // The recursion runs while this group's query is still open, and the walk continues with
        // the next sibling afterwards.
        Walk(prefix + kIndent, numbering, children->FieldByName("COMPANY_ID")->AsString(),
             depth + 1, rows);
    }
}

} // namespace

QString PadOrderNumber(int width, int i) {
    // Clamped at zero for a number with more digits than the width.
    return QString(std::max(0, width - Digits(i)), u' ');
}

QList<TDeptPrintRow> FillDeptPrintRows(const QString& startCode, bool numbering,
                                       const std::optional<TDeptPrintRow>& head) {
    QList<TDeptPrintRow> rows;
    if (head)
        rows.append(
            {1, cp936::CutToBytes(head->CompanyName, kNameBytes), head->CompanyPhone, head->Note});
    // Depth starts at 1, so Walk stops below level kMaxDeptLevels counted from the start.
    Walk(head ? kIndent : QString(), numbering, startCode, 1, rows);
    return rows;
}

} // namespace kx::staff
