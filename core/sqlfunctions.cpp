/*
 * Runs SQL on a named database. Each query is made by NewQuery and held by a unique_ptr, so it is
 * freed on every path. Statements with named values are bound through SetBoundSql. Statements with
 * "?" places go straight to the connection's KeptRows and KeptExec, with values in order. The Exec
 * functions catch every exception and give false, except ExecSqlInOneTransaction, which reports
 * through the exception handler. The Open and Get functions let the engine's exception reach the
 * caller, and OpenSqlQueryFocus first gives focus to a window.
 */
#include "core/sqlfunctions.h"

#include "core/exceptionhandler.h"
#include "core/messages.h"
#include "core/textfunctions.h"
#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/database/session.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/variants.h"
#include "platform/db/sql/sqlquote.h"
#include "platform/sys/numberformat.h"

#include <QComboBox>

namespace kx {
namespace {

std::unique_ptr<db::TQuery> NewQuery(const QString& databaseName, const TBoundSql& sql) {
    auto query = std::make_unique<db::TQuery>();
    query->SetDatabaseName(databaseName);
    query->SetAutoCalcFields(false);
    SetBoundSql(*query, sql);
    return query;
}

} // namespace

QString QuotedStr(const QString& text) {
    return db::SqlQuotedText(text);
}

void SetBoundSql(db::TQuery& query, const TBoundSql& sql) {
    query.SetParamCheck(!sql.Values.isEmpty());
    query.SQL().SetText(sql.Text);
    // A value whose name has no place in the text is skipped without notice.
    for (auto value = sql.Values.cbegin(); value != sql.Values.cend(); ++value)
        if (db::TParam* param = query.Params().FindParam(value.key()))
            param->SetValue(value.value());
}

bool ExecSqlText(const QString& databaseName, const QString& sqlText) {
    return ExecSqlText(databaseName, TBoundSql{sqlText, {}});
}

bool ExecSqlText(const QString& databaseName, const TBoundSql& sql) {
    try {
        NewQuery(databaseName, sql)->ExecSQL();
        return true;
    } catch (...) {
        // Every exception is swallowed here, so the caller learns only that the statement failed.
        return false;
    }
}

bool ExecSqlInOneTransaction(const QString& databaseName, const QStringList& statements) {
    // Each text becomes a TBoundSql with no values.
    return ExecSqlInOneTransaction(databaseName,
                                   QList<TBoundSql>(statements.cbegin(), statements.cend()));
}

bool ExecSqlInOneTransaction(const QString& databaseName, const QList<TBoundSql>& statements) {
    db::TDatabase* database = db::TSession::Default().OpenDatabase(databaseName);
    // When a transaction is already open, this call joins it and neither commits nor rolls back;
    // those steps are left to whoever opened it.
    const bool ownTransaction = !database->InTransaction();
    try {
        if (ownTransaction)
            database->StartTransaction();
        // The first statement that fails stops the loop, and the rest are not run.
        for (const TBoundSql& statement : statements)
            NewQuery(databaseName, statement)->ExecSQL();
        if (ownTransaction)
            database->Commit();
    } catch (...) {
        // The rollback comes before the handler, so the data is restored before the user sees the
        // cause.
        if (ownTransaction)
            database->Rollback();
        HandleApplicationException(std::current_exception());
        return false;
    }
    return true;
}

bool ExecSqlFormat(const QString& databaseName, const QString& format, const QVariantList& args) {
    // The formatted values are pasted into the SQL text, not bound.
    return ExecSqlText(databaseName, sys::Format(format, args));
}

std::unique_ptr<db::TQuery> OpenSqlQuery(const QString& databaseName, const QString& sqlText) {
    return OpenSqlQuery(databaseName, TBoundSql{sqlText, {}});
}

std::unique_ptr<db::TQuery> OpenSqlQuery(const QString& databaseName, const TBoundSql& sql) {
    std::unique_ptr<db::TQuery> query = NewQuery(databaseName, sql);
    query->Open();
    return query;
}

std::unique_ptr<db::TQuery> OpenSqlQueryFocus(const QString& databaseName, const QString& sqlText,
                                              QWidget* window) {
    std::unique_ptr<db::TQuery> query = NewQuery(databaseName, sqlText);
    try {
        query->Open();
    } catch (...) {
        // The window gets the focus first, and then the same exception goes on to the caller.
        ForceForegroundFocus(window);
        throw;
    }
    return query;
}

QString GetSqlFirstValue(const QString& databaseName, const QString& sqlText) {
    return GetSqlFirstValue(databaseName, TBoundSql{sqlText, {}});
}

QString GetSqlFirstValue(const QString& databaseName, const TBoundSql& sql) {
    const std::unique_ptr<db::TQuery> query = OpenSqlQuery(databaseName, sql);
    if (query->IsEmpty())
        return {};
    return query->Fields()[0]->AsString();
}

QString GetSqlFirstValueFormat(const QString& databaseName, const QString& format,
                               const QVariantList& args) {
    return GetSqlFirstValue(databaseName, sys::Format(format, args));
}

double GetSqlFirstFloat(const QString& databaseName, const QString& sqlText) {
    return GetSqlFirstFloat(databaseName, TBoundSql{sqlText, {}});
}

double GetSqlFirstFloat(const QString& databaseName, const TBoundSql& sql) {
    const std::unique_ptr<db::TQuery> query = OpenSqlQuery(databaseName, sql);
    if (query->IsEmpty())
        return 0;
    // The field's text is read by NumberTextToFloat, so text that is not a number gives 0.
    return NumberTextToFloat(query->Fields()[0]->AsString());
}

QVariant GetSqlFirstRow(const QString& databaseName, const QString& sqlText) {
    const std::unique_ptr<db::TQuery> query = OpenSqlQuery(databaseName, sqlText);
    if (query->IsEmpty())
        return db::NullVariant();
    // A single column gives its bare value rather than a list of one.
    if (query->FieldCount() == 1)
        return query->Fields()[0]->Value();
    QVariantList values;
    for (db::TField* field : query->Fields())
        values.append(field->Value());
    return values;
}

QVariant GetSqlFirstRowFormat(const QString& databaseName, const QString& format,
                              const QVariantList& args) {
    return GetSqlFirstRow(databaseName, sys::Format(format, args));
}

QList<QVariantList> GetSqlRowsBound(const QString& databaseName, const QString& sql,
                                    const QVariantList& values) {
    // KeptRows is called outside any try, so an engine error reaches the caller.
    return db::TSession::Default().OpenDatabase(databaseName)->KeptRows(sql, values);
}

bool ExecSqlBound(const QString& databaseName, const QString& sql, const QVariantList& values) {
    try {
        db::TSession::Default().OpenDatabase(databaseName)->KeptExec(sql, values);
        return true;
    } catch (...) {
        return false;
    }
}

void FillComboFromQuery(QComboBox* combo, db::TQuery& query, const QString& fieldName) {
    QStringList items;
    // Controls are disabled while the rows are walked, and re-enabled on both the normal and the
    // failing path.
    query.DisableControls();
    try {
        db::TField* field = query.FieldByName(fieldName);
        for (query.First(); !query.Eof(); query.Next())
            items.append(field->AsString());
    } catch (...) {
        query.EnableControls();
        throw;
    }
    query.EnableControls();
    // The combo box is cleared only after every row has been read, so a failure while reading
    // leaves its old items in place.
    combo->clear();
    combo->addItems(items);
}

} // namespace kx
