/*
 * Builds the plain data the users window gives its query, grid and find dialog: a display rule for
 * each column, two uniqueness checks against SYS_USER_TABLE, and the constants stamped on insert
 * and on edit. It also supplies the refusals that protect the system user and the statement texts
 * for removing a user's rights and stale layouts. The refusal helpers return an empty string when
 * the action may go on, so callers test isEmpty. SQL is only built here as text, and running it is
 * left to the caller.
 */
#include "frame/admin/users/userformrules.h"

#include "core/sqlfunctions.h"

namespace kx {
namespace {

const QString kYes = QStringLiteral("是");

// The type defaults to "C" and the find kind to empty, so plain text columns need only a name, a
// caption and visibility. The caption is read as UTF-8 for its Chinese title, and the other
// arguments as Latin-1.
TFieldsData Field(const char* name, const char* caption, bool visible, bool required = false,
                  const char* type = "C", const char* findKind = "") {
    TFieldsData rule;
    rule.FieldName = QString::fromLatin1(name);
    rule.DisplayLabel = QString::fromUtf8(caption);
    rule.Visible = visible;
    rule.Required = required;
    rule.TypeCode = QString::fromLatin1(type);
    rule.FindKind = QString::fromLatin1(findKind);
    return rule;
}

// The select stops at WHERE, and Links[0] pairs the column with itself, typed "C". With
// MustNotExist set, a matching row means the value is taken and Message is shown.
TCheckData Unique(const QString& column, const QString& message) {
    TCheckData check;
    check.BaseSelect =
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM SYS_USER_TABLE WHERE ");
    check.Links[0] = {column, column, QString(), QString(), QStringLiteral("C")};
    check.NumberField = column;
    check.MustNotExist = true;
    check.Message = message;
    return check;
}

} // namespace

TFieldsDataArray UserFieldsData() {
    TFieldsDataArray fields{
        Field("USE_ID", "用户编号", true, true, "C", "T"),
        Field("USE_NAME", "用户姓名", true, true, "C", "T"),
        Field("SYS_USER", "是否系统用户", false),
        Field("STOP_RIGHT", "用户状态", true, true, "C", "B"),
        Field("NOTE", "备注", true),
        Field("CREATE_NAME", "建档人员", true),
        Field("CREATE_DATE", "建档日期", true, false, "D"),
        Field("EDIT_NAME", "修改人员", true),
        Field("EDIT_DATE", "修改日期", true, false, "D"),
        Field("USE_PASSWORD", "用户口令", false),
        Field("CREATE_ID", "建档人员编号", true),
        Field("EDIT_ID", "修改人员编号", true),
    };
    // Index 3 is STOP_RIGHT by its place in the list above, so reordering the list would move this
    // find key and width to another column. The two ';'-separated statuses match the one set on
    // insert and the one StopUserRefusal tests.
    fields[3].FindKey = QStringLiteral("有效;停用");
    // Wide enough for the column title.
    fields[3].DisplayWidth = 8;
    return fields;
}

TCheckDataArray UserCheckData() {
    return {Unique(QStringLiteral("USE_ID"), QStringLiteral("用户编号重复")),
            Unique(QStringLiteral("USE_NAME"), QStringLiteral("用户名称重复"))};
}

// A user created here starts with SYS_USER "否", so neither refusal below applies to it.
TInsertDataArray UserInsertData(const QString& userName, const QString& today) {
    return {TInsertData::Constant(QStringLiteral("USE_PASSWORD"), kDefaultPassword),
            TInsertData::Constant(QStringLiteral("CREATE_NAME"), userName),
            TInsertData::Constant(QStringLiteral("CREATE_DATE"), today),
            TInsertData::Constant(QStringLiteral("STOP_RIGHT"), QStringLiteral("有效")),
            TInsertData::Constant(QStringLiteral("SYS_USER"), QStringLiteral("否"))};
}

TEditDataArray UserEditData(const QString& userName, const QString& today) {
    return {{QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_NAME"), userName},
            {QStringLiteral("EDIT_DATE"), QStringLiteral("EDIT_DATE"), today}};
}

// Only the pair of a system user and status "停用" is refused. For example, sysUser "是" with status
// "有效" returns empty. Both comparisons are exact string matches.
QString StopUserRefusal(const QString& sysUser, const QString& status) {
    if (sysUser == kYes && status == QStringLiteral("停用"))
        return QStringLiteral("该用户是系统管理员,不能被停用");
    return QString();
}

QString DeleteUserRefusal(const QString& sysUser) {
    if (sysUser == kYes)
        return QStringLiteral("该用户是系统管理员，不能被删除");
    return QString();
}

// The prompt ends with a trailing space after the password.
QString NewUserPasswordPrompt() {
    return QStringLiteral("新用户的口令是: ") + kDefaultPassword + u' ';
}

// The caller passes the bare id, and QuotedStr supplies the quoting.
QString UserRightsDeleteSql(const QString& userId) {
    return QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = ") + QuotedStr(userId);
}

// Returns five statements, one per table in the order listed. Each deletes the rows whose USE_ID
// no longer appears in SYS_USER_TABLE.
QStringList LayoutCleanupStatements() {
    QStringList statements;
    for (const char* table : {"SYS_SHOW_INTO_OUT_MONEY_TABLE", "SYS_EMPLOYEE_DBGRID_TABLE",
                              "SYS_MONEY_INTO_OUT_QUERY_TABLE", "SYS_INTO_OUT_ACCOUNT_TABLE",
                              "SYS_MONEY_INTO_OUT_TABLE"})
        statements << QStringLiteral("DELETE FROM ") + QString::fromLatin1(table) +
                          QStringLiteral(
                              " WHERE NOT (USE_ID IN(SELECT  USE_ID FROM SYS_USER_TABLE))");
    return statements;
}

} // namespace kx
