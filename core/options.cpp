/*
 * Keeps named options as rows of SYS_ID_TABLE, where NAME_ID holds the name and AUTO_ID the value.
 * Builds SQL clauses that pick a subtree of the coded money-type and company trees, where each
 * level adds three characters to the code. Walks those trees upward through PRIOR_ID to build a
 * path of names or to find a top type. The walks keep a set of visited ids, so a parent chain that
 * loops ends instead of running forever.
 */
#include "core/options.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "core/textfunctions.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"

#include <QDate>
#include <QSet>

#include <cmath>

namespace kx {
namespace {

// Top-level rows have this PRIOR_ID, and every upward walk stops at it.
const QString kRoot = QStringLiteral("G001");

QString SubtreeClause(const QString& column, const QString& from, const QString& code, int level,
                      const QString& tablePrefix) {
    // Level 0 means the whole tree, so no condition is given.
    if (level == 0)
        return {};
    const QString name = tablePrefix.isEmpty() ? column : tablePrefix + "." + column;
    // Worked example: MONEY_TYPE_ID with code "001002" at level 2 gives " SUBSTRING(MONEY_TYPE_ID
    // FROM 1  FOR  6) = '001002'". A table prefix T makes the column T.MONEY_TYPE_ID.
    return " SUBSTRING(" + name + from + QString::number(3 * level) + ") = " + QuotedStr(code);
}

// A tree row's parent and name; false when there is no such row.
bool ReadTreeRow(const QString& sql, QString& parent, QString& name) {
    const std::unique_ptr<db::TQuery> query = OpenSqlQuery(kDatabaseName, sql);
    if (query->IsEmpty())
        return false;
    parent = query->Fields()[0]->AsString();
    name = query->Fields()[1]->AsString();
    return true;
}

// The names from the top down to the row, joined by the separator. A row
// met a second time (a loop in the stored tree) ends the walk there.
QString TreePath(const QString& select, const QString& id, const QString& separator,
                 QSet<QString>& seen) {
    if (seen.contains(id))
        return {};
    seen.insert(id);
    QString parent;
    QString name;
    if (!ReadTreeRow(select + QuotedStr(id), parent, name))
        return {};
    // A row under the root starts the path. Any other row is added after its parent's path, so A
    // under the root and B under A give "A-B".
    if (parent == kRoot)
        return name;
    return TreePath(select, parent, separator, seen) + separator + name;
}

} // namespace

// Read for every verification (the closing day): the statement stays
// prepared.
QString GetOption(const QString& nameId) {
    const QList<QVariantList> rows = GetSqlRowsBound(
        kDatabaseName, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = ?"),
        {nameId});
    // Both a missing row and a NULL value read as an empty text.
    return rows.isEmpty() || rows[0].value(0).isNull() ? QString() : rows[0].value(0).toString();
}

QString GetOptionText(const QString& nameId) {
    return GetOption(nameId);
}

bool IsOptionYes(const QString& nameId) {
    return GetOption(nameId) == QStringLiteral("是");
}

void SetOption(const QString& nameId, const QString& value) {
    // Counting first decides between UPDATE and INSERT, so each name keeps a single row. A failed
    // write only prompts, and nothing is raised.
    const double rows =
        GetSqlFirstFloat(kDatabaseName, "SELECT COUNT(AUTO_ID) FROM SYS_ID_TABLE WHERE NAME_ID = " +
                                            QuotedStr(nameId));
    const QString sql = rows > 0 ? "UPDATE SYS_ID_TABLE SET AUTO_ID = " + QuotedStr(value) +
                                       "  WHERE NAME_ID = " + QuotedStr(nameId)
                                 : "INSERT INTO SYS_ID_TABLE(NAME_ID,AUTO_ID) VALUES(" +
                                       QuotedStr(nameId) + "," + QuotedStr(value) + ")";
    if (!ExecSqlText(kDatabaseName, sql))
        ShowPromptMessageTo(nullptr,
                            WithDataFolderWriteFault(QStringLiteral("参数保存过程发生错误")));
}

void LoadNumberingMode() {
    const QString mode = GetOption(QStringLiteral("分类编号"));
    // When no mode is stored it is 1. Otherwise the stored text is read as a number and rounded to
    // the nearest whole number.
    AppNumberingMode = mode.isEmpty() ? 1 : static_cast<int>(std::lround(NumberTextToFloat(mode)));
}

void RefreshToday() {
    // The date is stored as ISO text, yyyy-MM-dd.
    AppToday = QDate::currentDate().toString(Qt::ISODate);
}

QString MoneyTypePrefixClause(const QString& code, int level, const QString& tablePrefix) {
    return SubtreeClause(QStringLiteral("MONEY_TYPE_ID"), QStringLiteral(" FROM 1  FOR  "), code,
                         level, tablePrefix);
}

QString MoneyTypeCodeClause(const QString& code, const QString& tablePrefix) {
    // The level is the code length divided by three and rounded: 6 characters give 2, and 5
    // characters also give 2.
    const int level = static_cast<int>(std::lround(code.size() / 3.0));
    return MoneyTypePrefixClause(code, level, tablePrefix);
}

QString CompanyPrefixClause(const QString& code, int level, const QString& tablePrefix) {
    const QString from = tablePrefix.isEmpty() ? QStringLiteral(" FROM 1  FOR  ")
                                               : QStringLiteral(" FROM  1  FOR  ");
    return SubtreeClause(QStringLiteral("COMPANY_ID"), from, code, level, tablePrefix);
}

QString GetMoneyTypePath(const QString& moneyTypeId) {
    QSet<QString> seen;
    return TreePath(QStringLiteral("SELECT PRIOR_ID,MONEY_TYPE_NAME FROM "
                                   "KX_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = "),
                    moneyTypeId, QStringLiteral("-"), seen);
}

QString GetTopMoneyType(const QString& moneyTypeId) {
    // The root has no top type above it.
    if (moneyTypeId == kRoot)
        return {};
    QSet<QString> seen;
    QString current = moneyTypeId;
    // Each pass queries one parent. The id just below the root is the answer. An unknown id reads
    // as an empty parent, and a second pass then finds that empty id already seen and gives empty.
    // A chain that reaches G002 also gives empty.
    for (;;) {
        const QString previous = current;
        seen.insert(previous);
        current = GetSqlFirstValue(
            kDatabaseName,
            "SELECT PRIOR_ID FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = " +
                QuotedStr(previous));
        if (current == kRoot)
            return previous;
        if (seen.contains(current) || current == QStringLiteral("G002"))
            return {};
    }
}

QString GetCompanyPath(const QString& companyId) {
    QSet<QString> seen;
    return TreePath(
        QStringLiteral("SELECT PRIOR_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = "),
        companyId, QString(), seen);
}

QString GetCompanyPath2(const QString& companyId) {
    return GetCompanyPath(companyId);
}

} // namespace kx
