/*
 * Deletes one employee together with its document and picture rows, and collects the record ids of
 * stored copies for the caller to remove. StoredCopies runs for each attachment table before
 * anything is deleted, because those queries read rows that the deletes then remove. The
 * attachment rows go first, table by table, and the employee row goes last. The first statement
 * that fails stops the sequence, rolls back a transaction this code started, and returns that
 * table's message.
 */
#include "staff/employees/employeedelete.h"

#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/database/session.h"

namespace kx::staff {
namespace {

// One attachment table: its name, the id and title columns read by StoredCopies, and the message
// returned when deleting its rows fails.
struct TAttachmentTable {
    const char* Table;
    const char* IdColumn;
    const char* TitleColumn;
    const char* Failure;
};

// The deletes run in this order, document rows before picture rows, and both before the employee
// row.
constexpr TAttachmentTable kAttachments[] = {
    {"KX_EMPLOYEE_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME",
     "该员工的电子文档记录删除过程发生错误"},
    {"KX_EMPLOYEE_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME",
     "该员工的图片记录删除过程发生错误"},
};

// The employee's own rows and the rows whose employee no longer exists,
// those that have a stored copy.
QStringList StoredCopies(const TAttachmentTable& table, const QString& recordId) {
    const QString id = QString::fromLatin1(table.IdColumn);
    const QString title = QString::fromLatin1(table.TitleColumn);
    const auto query = OpenSqlQuery(
        kDatabaseName, "SELECT " + id + "," + title + " FROM " + QString::fromLatin1(table.Table) +
                           " WHERE EMPLOYEE_RECORD_ID = " + QuotedStr(recordId) +
                           " OR NOT(EMPLOYEE_RECORD_ID IN( SELECT EMPLOYEE_RECORD_ID FROM "
                           "KX_EMPLOYEE_TABLE))");
    // Only rows with a non-empty title count. For example, rows titled "a" and "" yield one id.
    QStringList ids;
    for (query->First(); !query->Eof(); query->Next())
        if (!query->FieldByName(title)->AsString().isEmpty())
            ids.append(query->FieldByName(id)->AsString());
    return ids;
}

QString DeleteEmployeeSql(const TEmployeeKey& key) {
    return "DELETE FROM KX_EMPLOYEE_TABLE WHERE COMPANY_ID = " + QuotedStr(key.CompanyId) +
           " AND EMPLOYEE_RECORD_ID = " + QuotedStr(key.RecordId) +
           " AND EMPLOYEE_ID = " + QuotedStr(key.EmployeeId);
}

} // namespace

TEmployeeDeleteResult DeleteEmployeeWithAttachments(const TEmployeeKey& key) {
    TEmployeeDeleteResult result;
    // Gathered from both tables before any delete runs, so the ids of the rows about to go are
    // still readable.
    QStringList copies;
    for (const TAttachmentTable& table : kAttachments)
        copies += StoredCopies(table, key.RecordId);

    db::TDatabase* database = db::TSession::Default().OpenDatabase(kDatabaseName);
    // Only a transaction this call starts is committed or rolled back here. When one is already
    // open, it is left to its owner, including after a failure.
    const bool ownTransaction = !database->InTransaction();
    if (ownTransaction)
        database->StartTransaction();
    // Returns with Deleted still false and StoredCopies empty, so the caller removes no copies
    // when nothing was deleted.
    const auto fail = [&](const QString& message) {
        if (ownTransaction)
            database->Rollback();
        result.Message = message;
        return result;
    };
    for (const TAttachmentTable& table : kAttachments)
        if (!ExecSqlText(kDatabaseName,
                         "DELETE FROM " + QString::fromLatin1(table.Table) +
                             " WHERE EMPLOYEE_RECORD_ID = " + QuotedStr(key.RecordId)))
            return fail(QString::fromUtf8(table.Failure));
    // The employee row must match on all three key values, company, record id and employee number.
    if (!ExecSqlText(kDatabaseName, DeleteEmployeeSql(key)))
        return fail(QStringLiteral("数据库操作过程发生错误"));
    if (ownTransaction)
        database->Commit();
    result.Deleted = true;
    // The copies are handed back only after the commit, so none is named while its rows could
    // still be rolled back.
    result.StoredCopies = copies;
    return result;
}

} // namespace kx::staff
