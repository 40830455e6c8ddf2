/*
 * Defines the catalogue table's query setup and field list, and stores template bodies either as
 * files in a folder or as rows of a template table. SetupCatalogueQuery wires cached updates
 * through the update object with statements keyed on the old key values. The TPrintCatalogue
 * methods pick the storage through InFiles: BodyPath serves the folder, BodyQuery serves the
 * table, and RemoveBody handles both.
 */
#include "tablereport/catalogue/printcatalogue.h"

#include "core/sqlfunctions.h"
#include "frame/data/kxquery.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/updatesql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kx {
namespace {

// Modify and delete both bind the OLD_ values, so a row whose PRINT_INDEX or PRINT_ID changed in
// the edit is still found by its stored keys.
const QString kWhereKey =
    QStringLiteral("where PRINT_INDEX = :OLD_PRINT_INDEX and PRINT_ID = :OLD_PRINT_ID");

// The type code defaults to "C"; the edit date passes "D".
TFieldsData Field(const char* name, const QString& label, int width, bool required, bool shown,
                  const char* type = "C") {
    TFieldsData field;
    field.Required = required;
    field.FieldName = QLatin1String(name);
    field.DisplayLabel = label;
    field.DisplayWidth = width;
    field.TypeCode = QLatin1String(type);
    field.Visible = shown;
    return field;
}

// The check links PRINT_ID to itself and is marked MustNotExist. BaseSelect is the query head that
// the check completes.
TCheckData DuplicateIdCheck() {
    TCheckData check;
    const QString id = QStringLiteral("PRINT_ID");
    check.Links[0] = TCheckFieldsData{id, id, {}, {}, QStringLiteral("C")};
    check.NumberField = id;
    check.Message = QStringLiteral("报表模板记录编号重复");
    check.BaseSelect = QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE ");
    check.MustNotExist = true;
    return check;
}

TInsertData AutomaticId() {
    TInsertData id;
    id.FieldName = QStringLiteral("PRINT_ID");
    id.DisplayLabel = QStringLiteral("报表模板记录编号");
    id.Kind = QStringLiteral("T");
    id.Prefix = QStringLiteral("BX");
    return id;
}

// The query is live so WriteTableBody can append or edit the row it selects. The caller owns the
// query and it is already open on return.
std::unique_ptr<db::TQuery> BodyQuery(const QString& databaseName, const QString& table,
                                      const QString& printId) {
    auto query = std::make_unique<db::TQuery>();
    query->SetDatabaseName(databaseName);
    query->SetRequestLive(true);
    query->SQL().SetText(QStringLiteral("SELECT * FROM ") + table +
                         QStringLiteral(" WHERE PRINT_ID = ") + QuotedStr(printId));
    query->Open();
    return query;
}

} // namespace

void SetupCatalogueQuery(TKXQuery& query, db::TUpdateSQL& update) {
    // Cached updates hold edits in the query until they are applied, and they are written through
    // the update object's statements only.
    query.SetCachedUpdates(true);
    query.SetRequestLive(true);
    query.SetUpdateMode(db::upWhereKeyOnly);
    query.SetUpdateObject(&update);
    query.SetTableName(kCatalogueTable);
    update.InsertSQL().SetLines(
        {QStringLiteral("insert into SYS_PRINT_NAME_TABLE"),
         QStringLiteral("(PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID)"),
         QStringLiteral("values"),
         QStringLiteral("(:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID)")});
    update.ModifySQL().SetLines(
        {QStringLiteral("update SYS_PRINT_NAME_TABLE"), QStringLiteral("set"),
         QStringLiteral("PRINT_INDEX = :PRINT_INDEX,"), QStringLiteral("PRINT_NAME = :PRINT_NAME,"),
         QStringLiteral("PRINT_TYPE = :PRINT_TYPE,"), QStringLiteral("PRINT_ID = :PRINT_ID"),
         kWhereKey});
    update.DeleteSQL().SetLines({QStringLiteral("delete from SYS_PRINT_NAME_TABLE"), kWhereKey});
    // The automatic number and the duplicate check share PRINT_ID, so each new row gets a number
    // that the check then tests against the table.
    query.SetInsertData(TInsertDataArray{AutomaticId()});
    query.SetCheckData(TCheckDataArray{DuplicateIdCheck()});
}

TFieldsDataArray CatalogueFieldsData() {
    return {Field("PRINT_NAME", QStringLiteral("报表名称"), 40, true, true),
            Field("PRINT_INDEX", QString(), 0, true, false),
            Field("PRINT_ID", QStringLiteral("序号"), 0, true, false),
            Field("EDIT_NAME", QStringLiteral("编辑人员"), 10, false, true),
            Field("EDIT_DATE", QStringLiteral("编辑日期"), 10, false, true, "D"),
            Field("PRINT_TYPE", QString(), 0, true, false)};
}

QString MissingTemplateFilePrompt(const QString& path) {
    // The path comes first, then CRLF, then the message, so the message is on its own line.
    return QStringLiteral("报表模版文件:") + path + QStringLiteral("\r\n") +
           QStringLiteral("没有找到报表模版文件");
}

QString TPrintCatalogue::BodyPath(const QString& printId) const {
    return QDir(TemplateDir).filePath(printId);
}

std::optional<QByteArray> TPrintCatalogue::ReadTableBody(const QString& printId) const {
    const auto body = BodyQuery(DatabaseName, TemplateTable, printId);
    // An empty result means the id has no body row; it is not an error.
    if (body->IsEmpty())
        return std::nullopt;
    return body->FieldByName(QStringLiteral("PRINT_TABLE"))->AsBytes();
}

void TPrintCatalogue::WriteTableBody(const QString& printId, const QByteArray& bytes) const {
    const auto body = BodyQuery(DatabaseName, TemplateTable, printId);
    try {
        // A new row gets its PRINT_ID set here. An existing row keeps its id and only has its body
        // replaced.
        if (body->IsEmpty()) {
            body->Append();
            body->FieldByName(QStringLiteral("PRINT_ID"))->SetAsString(printId);
        } else {
            body->Edit();
        }
        body->FieldByName(QStringLiteral("PRINT_TABLE"))->SetAsBytes(bytes);
        body->Post();
    } catch (...) {
        // Cancelling a pending edit or insert keeps the table's old row and leaves the query out
        // of edit mode before the error is rethrown.
        if (body->State() == db::dsEdit || body->State() == db::dsInsert)
            body->Cancel();
        throw;
    }
}

bool TPrintCatalogue::RemoveBody(const QString& printId) const {
    // Without a folder the row is deleted by SQL, and the result of ExecSqlText is returned.
    if (!InFiles())
        return ExecSqlText(DatabaseName, QStringLiteral("DELETE FROM ") + TemplateTable +
                                             QStringLiteral(" WHERE PRINT_ID = ") +
                                             QuotedStr(printId));
    // Only a plain name is a file of the folder; nothing else is ever removed.
    if (printId.isEmpty() || printId == u"." || printId == u".." || printId.contains(u'/') ||
        printId.contains(u'\\'))
        return true;
    const QString path = BodyPath(printId);
    const QFileInfo file(path);
    // QFileInfo::exists is false for a dangling symbolic link, so isSymLink keeps such a link from
    // being counted as already gone.
    if (!file.exists() && !file.isSymLink())
        return true;
    return QFile::remove(path);
}

} // namespace kx
