/*
 * Builds the queries the KXQuery tests drive. NewQuery makes a cached-update TKXQuery on window_,
 * with insert, update and delete statements generated from column and key lists. MoneyQuery and
 * SubjectQuery add the field, insert, check and edit rules of two tables on top of that. Exec,
 * Column and Value run plain SQL against kDatabaseName, so tests can seed rows, as AddMoneyRecord
 * and AddSubject do, and read back what the query saved. Every query and update object is a child
 * of window_, so none outlives the fixture.
 */
#include "tests/frame/kxqueryfixture.h"

#include "core/sqlfunctions.h"
#include "platform/db/datasets/field.h"

#include <memory>

namespace kx::test {

KXQueryTest::KXQueryTest() {
    // messages_ starts with its answer set true, so a test that wants the other answer must set it
    // itself.
    messages_.answer = true;
}

void KXQueryTest::Exec(const QString& sql) {
    // A failed ASSERT here only leaves this helper, so the calling test keeps running after the
    // error is recorded.
    ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)) << sql.toStdString();
}

QStringList KXQueryTest::Column(const QString& sql) {
    const std::unique_ptr<db::TQuery> query = OpenSqlQuery(kDatabaseName, sql);
    QStringList values;
    // Only the first field of each row is read, and a query with no rows gives an empty list.
    for (; !query->Eof(); query->Next())
        values.append(query->Fields()[0]->AsString());
    return values;
}

QString KXQueryTest::Value(const QString& sql) {
    return GetSqlFirstValue(kDatabaseName, sql);
}

TKXQuery* KXQueryTest::NewQuery(const QString& table, const QStringList& columns,
                                const QStringList& keys) {
    // The query and its update object are parented to window_, so they are deleted with the
    // fixture.
    auto* query = new TKXQuery(&window_);
    query->setObjectName(QStringLiteral("Query"));
    query->SetDatabaseName(kDatabaseName);
    query->SetCachedUpdates(true);
    QStringList parameters;
    QStringList assignments;
    for (const QString& column : columns) {
        parameters.append(':' + column);
        // Every assignment but the last ends in a comma, and every key test but the last ends in
        // and. With columns A and B and key K, the update reads: update T / set / A = :A, / B = :B
        // / where / K = :OLD_K.
        assignments.append("  " + column + " = :" + column + (column == columns.last() ? "" : ","));
    }
    QStringList where{QStringLiteral("where")};
    for (const QString& key : keys)
        where.append("  " + key + " = :OLD_" + key + (key == keys.last() ? "" : " and"));
    auto* update = new db::TUpdateSQL(&window_);
    update->InsertSQL().SetLines({"insert into " + table, "  (" + columns.join(", ") + ")",
                                  "values", "  (" + parameters.join(", ") + ")"});
    update->ModifySQL().SetLines(QStringList{"update " + table, "set"} + assignments + where);
    // Update and delete share the same where list, which finds the row by the keys' :OLD_ values.
    update->DeleteSQL().SetLines(QStringList{"delete from " + table} + where);
    query->SetUpdateObject(update);
    query->SetTableName(table);
    return query;
}

TKXQuery* KXQueryTest::MoneyQuery() {
    TKXQuery* query = NewQuery("KX_INTO_OUT_MONEY_TABLE",
                               {"MONEY_RECORD_ID", "MONEY_ID", "MONEY_TYPE_ID", "MONEY_ACCOUNT_ID",
                                "MONEY_DATE", "MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER",
                                "MONEY_TEXT_NOTE", "STATUS", "VERIFY_NAME", "VERIFY_DATE",
                                "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"},
                               {"MONEY_RECORD_ID", "MONEY_ID", "MONEY_TYPE_ID"});
    query->YearMonthPrefix = "200703";
    query->DayPrefix = "20070305";
    query->UserName = "李四";
    query->Today = "2007-03-06";
    query->ActiveStatus = true;
    query->SetStatusEditValue("未审核");

    TFieldsDataArray fields;
    const auto field = [&](const char* name, const char* label, const char* type) {
        TFieldsData data;
        data.FieldName = name;
        data.DisplayLabel = label;
        data.TypeCode = type;
        data.Visible = true;
        fields.Append(data);
    };
    field("MONEY_ID", "资金借贷编号", "C");
    field("MONEY_DATE", "日期", "D");
    field("MONEY_INTO_NUMBER", "借入金额", "N");
    field("MONEY_OUT_NUMBER", "贷出金额", "N");
    field("MONEY_TEXT_NOTE", "摘要", "C");
    field("STATUS", "状态", "C");
    // Index 1 is MONEY_DATE, the second field appended, so only the date is required.
    fields[1].Required = true;
    query->SetFieldsData(fields);

    TInsertDataArray values;
    const auto value = [&](const char* name, const char* kind, const char* text, int width) {
        TInsertData data;
        data.FieldName = name;
        data.DisplayLabel = name;
        data.Kind = kind;
        data.Value = text;
        data.Width = width;
        values.Append(data);
    };
    value("MONEY_RECORD_ID", "T", "", 0);
    value("MONEY_ID", "M", "", 12);
    value("STATUS", "A", "未审核", 0);
    value("CREATE_NAME", "A", "张三", 0);
    value("CREATE_DATE", "A", "2007-03-05", 0);
    // Index 1 is MONEY_ID; the other entries keep their field name as their label.
    values[1].DisplayLabel = "资金借贷编号";
    query->SetInsertData(values);

    TCheckData duplicate;
    duplicate.BaseSelect = "SELECT MONEY_ID FROM KX_INTO_OUT_MONEY_TABLE WHERE ";
    // The one duplicate rule links MONEY_ID to itself and is flagged MustNotExist.
    duplicate.Links[0] = {"MONEY_ID", "MONEY_ID", "", "", "C"};
    duplicate.NumberField = "MONEY_ID";
    duplicate.MustNotExist = true;
    duplicate.Message = "资金借贷编号重复";
    query->SetCheckData({duplicate});

    query->SetEditData({{"EDIT_NAME", "", "张三"}, {"EDIT_DATE", "", "2007-03-05"}});
    return query;
}

void KXQueryTest::AddMoneyRecord(const QString& recordId, const QString& moneyId,
                                 const QString& typeId, double in, const QString& status) {
    // The first arg fills %1 to %3 with quoted texts. Then .arg(in) takes the lowest marker left,
    // %4, unquoted, and status fills %5, so an amount of 12.5 is written as 12.5. MONEY_DATE is
    // always 2007-03-01.
    Exec(QStringLiteral("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                        "MONEY_TYPE_ID, MONEY_DATE, MONEY_INTO_NUMBER, STATUS) VALUES "
                        "(%1, %2, %3, '2007-03-01', %4, %5)")
             .arg(QuotedStr(recordId), QuotedStr(moneyId), QuotedStr(typeId))
             .arg(in)
             .arg(QuotedStr(status)));
}

TKXQuery* KXQueryTest::SubjectQuery(const QString& parent) {
    TKXQuery* query = NewQuery("KX_MONEY_INTO_OUT_TYPE_TABLE",
                               {"MONEY_TYPE_ID", "PRIOR_ID", "MONEY_TYPE_NAME", "ORDER_ID", "NOTE",
                                "CREATE_NAME", "EDIT_NAME", "CREATE_DATE", "EDIT_DATE"},
                               {"MONEY_TYPE_ID"});
    // The same parent condition narrows the code and order insert rules to rows of this parent.
    const QString withinParent = "  PRIOR_ID = " + QuotedStr(parent);

    TFieldsDataArray fields;
    for (const auto& [name, label] :
         {std::pair{"ORDER_ID", "纪录编号"}, std::pair{"MONEY_TYPE_NAME", "借贷科目"},
          std::pair{"NOTE", "备注"}}) {
        TFieldsData data;
        data.FieldName = name;
        data.DisplayLabel = label;
        data.TypeCode = "C";
        data.Visible = true;
        // All three fields are required except NOTE.
        data.Required = data.FieldName != "NOTE";
        fields.Append(data);
    }
    query->SetFieldsData(fields);

    TCheckData sameOrder;
    sameOrder.BaseSelect = "SELECT MONEY_TYPE_ID FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE ";
    sameOrder.Links[0] = {"PRIOR_ID", "PRIOR_ID", "", "", "C"};
    sameOrder.Links[1] = {"ORDER_ID", "ORDER_ID", "", "", "C"};
    sameOrder.NumberField = "ORDER_ID";
    sameOrder.MustNotExist = true;
    sameOrder.NoRenumber = true;
    sameOrder.Message = "序号重复";
    // sameCode copies sameOrder, then resets Links before linking only MONEY_TYPE_ID, so the
    // PRIOR_ID and ORDER_ID links do not carry over. NoRenumber is cleared for it.
    TCheckData sameCode = sameOrder;
    sameCode.Links = {};
    sameCode.Links[0] = {"MONEY_TYPE_ID", "MONEY_TYPE_ID", "", "", "C"};
    sameCode.NumberField = "MONEY_TYPE_ID";
    sameCode.NoRenumber = false;
    sameCode.Message = "纪录编号重复";
    query->SetCheckData({sameOrder, sameCode});

    TInsertData code;
    code.FieldName = "MONEY_TYPE_ID";
    code.DisplayLabel = "科目编号";
    code.Kind = "C";
    code.Width = 3;
    // Under G001 the code has no prefix. Under any other parent, the parent's id is set as Prefix,
    // with a Width of 3.
    code.Prefix = parent == "G001" ? QString() : parent;
    code.ExtraWhere = withinParent;
    TInsertData prior;
    prior.FieldName = "PRIOR_ID";
    prior.Kind = "A";
    prior.Value = parent;
    TInsertData order;
    order.FieldName = "ORDER_ID";
    order.Kind = "C";
    order.ExtraWhere = withinParent;
    query->SetInsertData({code, prior, order});
    query->SetEditData({{"EDIT_NAME", "", "张三"}, {"EDIT_DATE", "", "2007-03-05"}});
    return query;
}

void KXQueryTest::AddSubject(const QString& id, const QString& parent, const QString& name,
                             int order) {
    // order is inserted unquoted as a number, while the three texts go through QuotedStr.
    Exec(QStringLiteral("INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
                        "MONEY_TYPE_NAME, ORDER_ID) VALUES (%1, %2, %3, %4)")
             .arg(QuotedStr(id), QuotedStr(parent), QuotedStr(name))
             .arg(order));
}

} // namespace kx::test
