/*
 * Recognises update statements of the plain "update T set C = :C, ... where K = :OLD_K and ..."
 * shape using anchored regular expressions, and keeps their pieces so that Text can rebuild them.
 * Read returns nothing for any other shape. Text then rejoins the head, only the flagged
 * assignments, and the where clause as written.
 */
#include "platform/db/sql/modifystatement.h"

#include <QRegularExpression>

namespace kx::db {
namespace {

constexpr auto kOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

// One name and the parameter after "=", both plain identifiers.
bool ReadTerm(const QString& term, const QString& prefix, QString& column) {
    // "Price = :price" passes with an empty prefix, and "Id = :OLD_ID" passes with "OLD_", because
    // case is ignored. A term holding an expression, or naming a parameter other than its column,
    // fails.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*=\s*:([A-Za-z_][A-Za-z0-9_]*)\s*$)"),
        kOptions);
    const QRegularExpressionMatch match = pattern.match(term);
    if (!match.hasMatch())
        return false;
    column = match.captured(1);
    const QString parameter = match.captured(2);
    return parameter.startsWith(prefix, Qt::CaseInsensitive) &&
           column.compare(parameter.mid(prefix.size()), Qt::CaseInsensitive) == 0;
}

bool Contains(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

std::optional<TModifyStatement> TModifyStatement::Read(const QString& text) {
    // The lazy set list ends at the first " where ", so the head and the where clause keep their
    // original spacing when Text joins them again.
    static const QRegularExpression shape(
        QStringLiteral(
            R"(^(\s*update\s+([A-Za-z_][A-Za-z0-9_]*)\s+set\s+)(.*?)(\s+where\s+(.*?)\s*)$)"),
        kOptions);
    static const QRegularExpression conjunction(QStringLiteral(R"(\s+and\s+)"), kOptions);
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    TModifyStatement statement;
    statement.table_ = match.captured(2);
    statement.head_ = match.captured(1);
    statement.where_ = match.captured(4);
    // A comma inside an expression makes a fragment that ReadTerm rejects, and a column assigned
    // twice is also rejected.
    statement.assignments_ = match.captured(3).split(u',');
    for (const QString& assignment : statement.assignments_) {
        QString column;
        if (!ReadTerm(assignment, QString(), column) || Contains(statement.assigned_, column))
            return std::nullopt;
        statement.assigned_.append(column);
    }
    for (const QString& term : match.captured(5).split(conjunction)) {
        QString column;
        if (!ReadTerm(term, QStringLiteral("OLD_"), column))
            return std::nullopt;
        statement.compared_.append(column);
    }
    return statement;
}

// kept needs one flag for each assignment, in the order they were written. Kept terms are trimmed
// and joined with ", ".
QString TModifyStatement::Text(const std::vector<bool>& kept) const {
    QStringList assignments;
    for (qsizetype i = 0; i < assignments_.size(); ++i) {
        if (kept[static_cast<std::size_t>(i)])
            assignments.append(assignments_[i].trimmed());
    }
    return head_ + assignments.join(QStringLiteral(", ")) + where_;
}

} // namespace kx::db
