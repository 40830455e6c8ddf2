/*
 * Builds the SQL text for code-list tables: listing and searching a table by its value column, the
 * modify, insert and delete statements, the field rules with the audit columns, and the duplicate
 * check on save. Both search functions pair ContainsCondition, a LIKE on the placeholder PATTERN,
 * with ContainsPattern, its escaped bound value, so typed text never enters the statement string.
 */
#include "frame/dialogs/pickers/codelistsql.h"

#include "core/sqlfunctions.h"

namespace kx {
namespace {

const QString kPattern = QStringLiteral("PATTERN");

// The values that hold the text as typed: its own "%" and "_" are no
// wildcards, the escape character marks them so.
QString ContainsCondition(const QString& column) {
    // The placeholder name must match the key ContainsPattern returns, which both take from
    // kPattern.
    return column + " LIKE :" + kPattern + " ESCAPE '\\'";
}

QVariantMap ContainsPattern(QString text) {
    // Backslashes are doubled first; doing it after "%" and "_" would double the escapes just
    // added. Example: a_b%c becomes %a\_b\%c%, matching only values holding that exact text.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'%', QStringLiteral("\\%"));
    text.replace(u'_', QStringLiteral("\\_"));
    // An empty text gives "%%", which matches every non-null value.
    return {{kPattern, u'%' + text + u'%'}};
}

TFieldsData Rule(const QString& field, const QString& caption, const QString& type, bool required) {
    TFieldsData rule;
    rule.FieldName = field;
    rule.DisplayLabel = caption;
    rule.TypeCode = type;
    rule.Required = required;
    rule.Visible = true;
    return rule;
}

} // namespace

QString CodeListSelect(const QString& table, const QString& field) {
    return "SELECT *  FROM " + table + " ORDER BY " + field;
}

TBoundSql CodeListSearchSql(const QString& table, const QString& field, const QString& searchText) {
    // The search text is trimmed here, unlike in PickTextValueSql.
    return {"SELECT * FROM " + table + " WHERE " + ContainsCondition(field) + " ORDER BY " + field,
            ContainsPattern(searchText.trimmed())};
}

TCodeListUpdateLines CodeListUpdateLines(const QString& table, const QString& field) {
    TCodeListUpdateLines lines;
    // Modify and insert bind the four audit columns by name, so the caller has to supply
    // EDIT_NAME, EDIT_DATE, CREATE_NAME and CREATE_DATE besides the value and, for modify and
    // delete, OLD_ plus the field.
    lines.Modify = {"UPDATE " + table,
                    QStringLiteral("SET"),
                    "  " + field + " = :" + field + ",",
                    QStringLiteral("  EDIT_NAME = :EDIT_NAME,"),
                    QStringLiteral("  EDIT_DATE = :EDIT_DATE,"),
                    QStringLiteral("  CREATE_NAME = :CREATE_NAME,"),
                    QStringLiteral("  CREATE_DATE = :CREATE_DATE"),
                    QStringLiteral("WHERE"),
                    "  " + field + " = :OLD_" + field};
    lines.Insert = {"INSERT INTO " + table,
                    "  (" + field + ", EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE)",
                    QStringLiteral("VALUES"),
                    "  (:" + field + ", :EDIT_NAME, :EDIT_DATE, :CREATE_NAME, :CREATE_DATE)"};
    lines.Delete = {"DELETE FROM " + table, QStringLiteral("WHERE"),
                    "  " + field + " = :OLD_" + field};
    return lines;
}

TFieldsDataArray CodeListFieldRules() {
    return {
        Rule(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), true),
        Rule(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), false),
        Rule(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), false),
        Rule(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C"), false),
        Rule(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"), false)};
}

void SetCodeListValueRule(const TFieldsDataArray& rules, const QString& field,
                          const QString& caption) {
    rules[0].FieldName = field;
    rules[0].DisplayLabel = caption;
}

TCheckData CodeListDuplicateCheck(const QString& table, const QString& field,
                                  const QString& caption) {
    TCheckData check;
    check.Links[0].FieldName = field;
    check.Links[0].ColumnName = field;
    check.Links[0].Kind = QStringLiteral("C");
    // BaseSelect stops after "WHERE ", so a condition on the linked column has to follow before it
    // can run; the one link is of kind C and its value must not be found.
    check.BaseSelect = "SELECT " + field + " FROM " + table + " WHERE ";
    check.NumberField = field;
    check.Message = caption + "重复";
    check.MustNotExist = true;
    return check;
}

TBoundSql PickTextValueSql(const QString& column, const QString& table, const QString& text) {
    return {"SELECT " + column + " FROM " + table + " WHERE " + ContainsCondition(column) +
                " ORDER BY " + column,
            ContainsPattern(text)};
}

} // namespace kx
