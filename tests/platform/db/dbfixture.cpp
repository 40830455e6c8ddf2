/*
 * Gives each test a database object and three ways to run SQL on it: Exec for statements, Column
 * for the first column of a SELECT, and NewQuery for queries the test keeps. Exec and Column use a
 * query on the stack that ends with the call; NewQuery's queries belong to owner_.
 */
#include "tests/platform/db/dbfixture.h"

#include "platform/db/datasets/field.h"

namespace kx::db::test {

DbTest::DbTest() : database_(std::make_unique<TDatabase>()) {
    database_->SetAliasName(QStringLiteral("RUReravezLink"));
    database_->SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    // With the login prompt off, opening doesn't wait for user input.
    database_->SetLoginPrompt(false);
}

void DbTest::Exec(const QStringList& statements) {
    TQuery query;
    query.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    // The SQL text is run without being scanned for parameters.
    query.SetParamCheck(false);
    for (const QString& sql : statements) {
        query.SQL().SetText(sql);
        query.ExecSQL();
    }
}

QStringList DbTest::Column(const QString& sql) {
    TQuery query;
    query.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    query.SetParamCheck(false);
    query.SQL().SetText(sql);
    query.Open();
    QStringList values;
    for (; !query.Eof(); query.Next())
        values.append(query.Fields()[0]->AsString());
    return values;
}

TQuery* DbTest::NewQuery(const QString& sql, bool live) {
    auto* query = new TQuery(&owner_);
    query->SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    // live defaults to true, asking for an editable result.
    query->SetRequestLive(live);
    query->SQL().SetText(sql);
    return query;
}

} // namespace kx::db::test
