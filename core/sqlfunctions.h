#pragma once
// Text SQL on a named database. Each function makes its own query and frees
// it on every path; opening and reading let the engine's exception reach the
// caller, ExecSqlText reports failure by its result only.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class QComboBox;
class QWidget;

namespace kx {

namespace db {
class TQuery;
}

// The text as an SQL string literal, single quotes doubled, so that typed
// text can never end the literal.
QString QuotedStr(const QString& text);

// SQL text whose ":NAME" places take the values of those names: what a user
// typed travels beside the statement, never inside it. Without values a ":"
// in the text is plain text.
struct TBoundSql {
    // A text alone is a statement without values.
    TBoundSql(QString text = {}, QVariantMap values = {})
        : Text(std::move(text)), Values(std::move(values)) {}

    QString Text;
    QVariantMap Values;

    bool operator==(const TBoundSql&) const = default;
};

// The query's text := the statement's, its places bound to the values.
void SetBoundSql(db::TQuery& query, const TBoundSql& sql);

bool ExecSqlText(const QString& databaseName, const QString& sqlText);
bool ExecSqlText(const QString& databaseName, const TBoundSql& sql);
// All the statements or none, in a transaction of their own unless one is
// open; a failure goes to the program's exception handler, so that the user
// learns its cause (e.g. a full disk), and gives false.
bool ExecSqlInOneTransaction(const QString& databaseName, const QList<TBoundSql>& statements);
bool ExecSqlInOneTransaction(const QString& databaseName, const QStringList& statements);
// Formats with the run-time library's Format first.
bool ExecSqlFormat(const QString& databaseName, const QString& format, const QVariantList& args);

// An open query owned by the caller; ":" in the text is plain text.
std::unique_ptr<db::TQuery> OpenSqlQuery(const QString& databaseName, const QString& sqlText);
std::unique_ptr<db::TQuery> OpenSqlQuery(const QString& databaseName, const TBoundSql& sql);
// As OpenSqlQuery; when opening fails the window gets the focus first.
std::unique_ptr<db::TQuery> OpenSqlQueryFocus(const QString& databaseName, const QString& sqlText,
                                              QWidget* window);

// The first column of the first row as text; empty without a row.
QString GetSqlFirstValue(const QString& databaseName, const QString& sqlText);
QString GetSqlFirstValue(const QString& databaseName, const TBoundSql& sql);
QString GetSqlFirstValueFormat(const QString& databaseName, const QString& format,
                               const QVariantList& args);
// The first column of the first row as an amount; 0 without a row.
double GetSqlFirstFloat(const QString& databaseName, const QString& sqlText);
double GetSqlFirstFloat(const QString& databaseName, const TBoundSql& sql);
// Null without a row; the value of a one-column row; else a list of the
// row's values.
QVariant GetSqlFirstRow(const QString& databaseName, const QString& sqlText);
QVariant GetSqlFirstRowFormat(const QString& databaseName, const QString& format,
                              const QVariantList& args);

// Statements in SQLite's own dialect with "?" places bound to the values in
// order, kept prepared on the database's connection: for what runs again and
// again, such as every verification's posting. No value is pasted into the
// text. GetSqlRowsBound raises the engine's error; ExecSqlBound reports
// failure by its result, like ExecSqlText.
QList<QVariantList> GetSqlRowsBound(const QString& databaseName, const QString& sql,
                                    const QVariantList& values);
bool ExecSqlBound(const QString& databaseName, const QString& sql, const QVariantList& values);

// The combo box's items := the text of the field in every row of the open
// query, in row order; the query is left after its last row.
void FillComboFromQuery(QComboBox* combo, db::TQuery& query, const QString& fieldName);

} // namespace kx
