/*
 * Reads and writes SYS_RIGHT_TABLE rows through bound queries keyed by user, group (COMPOSE_ID)
 * and program ids. ReadProgramRights first turns the group name and then the program name within
 * that group into ids, then reads all seven right columns at once. ReadRight and WriteRight take
 * the ids directly and address a single column by its index through RightColumnName. A right
 * counts as granted only when its stored text equals kGranted.
 */
#include "frame/forms/userrights.h"

#include "core/sqlfunctions.h"
#include "frame/forms/kxchildrules.h"
#include "platform/ui/invalidoperation.h"

#include <QVariant>

namespace kx {
namespace {

// Any other stored text, including an empty or null value, counts as not granted.
const QString kGranted = QStringLiteral("是");

// The first column of the first row, or a null value without a row.
QVariant FirstValue(const QString& databaseName, const QString& sql, const QVariantList& values) {
    const QList<QVariantList> rows = GetSqlRowsBound(databaseName, sql, values);
    // No rows, or an empty first row, give a null QVariant, which IsMissing treats as absent.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

// An id of 0 or none means the catalogue has no such entry.
bool IsMissing(const QVariant& id) {
    return id.isNull() || id.toDouble() == 0;
}

QString CheckedRightColumn(int index) {
    // Column names come only from RightColumnName, never from the caller; an index it maps to an
    // empty name throws instead of building SQL with a blank column.
    const QString column = RightColumnName(index);
    if (column.isEmpty())
        throw ui::EInvalidOperation(QStringLiteral("权限序号错误: %1").arg(index));
    return column;
}

// Shared tail of the row queries; callers bind the user, group and program ids in that order.
const QString kRightRow =
    QStringLiteral(" FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?");

} // namespace

TRightsLookup ReadProgramRights(const QString& databaseName, const QString& groupName,
                                const QString& programName, const QString& userId,
                                TRights& rights) {
    // Reset first, so each early return leaves every flag false, Found included.
    rights = TRights{};
    const QVariant composeId = FirstValue(
        databaseName,
        QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"),
        {groupName});
    if (IsMissing(composeId))
        return TRightsLookup::NoGroup;
    const QVariant programId =
        FirstValue(databaseName,
                   QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE "
                                  "WHERE PROGRAM_NAME = ? AND COMPOSE_ID = ?"),
                   {programName, composeId});
    if (IsMissing(programId))
        return TRightsLookup::NoProgram;
    const QList<QVariantList> rows = GetSqlRowsBound(
        databaseName,
        QStringLiteral("SELECT ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
                       "VERIFY_RIGHT, CURRENCY_RIGHT") +
            kRightRow,
        {userId, composeId, programId});
    // A missing rights row still counts as a successful lookup: Read, with every flag false.
    if (rows.isEmpty())
        return TRightsLookup::Read;
    const QVariantList& row = rows.first();
    // row.value gives a null QVariant for a missing column, so a short row counts as not granted.
    const auto granted = [&row](int index) { return row.value(index).toString() == kGranted; };
    rights.Add = granted(0);
    rights.Edit = granted(1);
    rights.Delete = granted(2);
    rights.Browse = granted(3);
    rights.Print = granted(4);
    rights.Verify = granted(5);
    rights.Currency = granted(6);
    rights.Found = true;
    return TRightsLookup::Read;
}

QString ReadRight(const QString& databaseName, const QString& userId, const QString& groupId,
                  const QString& programId, int index) {
    // The stored text is returned, empty when the row or the value is missing.
    return FirstValue(databaseName,
                      QStringLiteral("SELECT ") + CheckedRightColumn(index) + kRightRow,
                      {userId, groupId, programId})
        .toString();
}

void WriteRight(const QString& databaseName, const QString& userId, const QString& groupId,
                const QString& programId, int index, const QString& value) {
    const QString column = CheckedRightColumn(index);
    // An existing row gets only this column updated; otherwise a new row is inserted with just the
    // three ids and this column set.
    const bool rowExists = !GetSqlRowsBound(databaseName, QStringLiteral("SELECT 1") + kRightRow,
                                            {userId, groupId, programId})
                                .isEmpty();
    if (rowExists)
        ExecSqlBound(
            databaseName,
            QStringLiteral("UPDATE SYS_RIGHT_TABLE SET ") + column +
                QStringLiteral(" = ? WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?"),
            {value, userId, groupId, programId});
    else
        ExecSqlBound(
            databaseName,
            QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(USE_ID, COMPOSE_ID, PROGRAM_ID, ") +
                column + QStringLiteral(") VALUES(?, ?, ?, ?)"),
            {userId, groupId, programId, value});
}

} // namespace kx
