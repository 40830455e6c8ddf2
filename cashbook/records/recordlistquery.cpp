/*
 * Builds the records list's select, creates its fields in design order, and fills each row's
 * account and subject names and balance. It also colours cells by status and writes the update
 * statements for whole records and for status changes. AddRecordFields must run before a
 * TRecordCalculator is made, since the constructor looks up its seven fields once. LoadNames must
 * run before Calculate or KnowsNames can find any names.
 */
#include "cashbook/records/recordlistquery.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/base/unverifiedcolors.h"
#include "cashbook/records/recordcolumns.h"
#include "cashbook/records/recordfields.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/fieldtypes.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/ui/canvas.h"

#include <QHash>

namespace kx::cashbook {
namespace {

// The first two fields are read as id and name, from the first row to the end; a repeated id keeps
// its last row's name.
QHash<QString, QString> NamesOf(db::TDataSet& rows) {
    QHash<QString, QString> names;
    db::TField* id = rows.Fields()[0];
    db::TField* name = rows.Fields()[1];
    for (rows.First(); !rows.Eof(); rows.Next())
        names.insert(id->AsString(), name->AsString());
    return names;
}

// Update and delete find the row by the old values of its three key columns, so an update may
// change the keys themselves.
const QString kKeyWhere = QStringLiteral("where MONEY_RECORD_ID = :OLD_MONEY_RECORD_ID and "
                                         "MONEY_ID = :OLD_MONEY_ID and MONEY_TYPE_ID = "
                                         ":OLD_MONEY_TYPE_ID");

// Every line but the last ends in a comma: the list A, B gives "A = :A," and "B = :B".
QStringList Assignments(const QStringList& columns) {
    QStringList lines;
    for (const QString& column : columns)
        lines.append(column + " = :" + column + (column == columns.last() ? "" : ","));
    return lines;
}

} // namespace

TBoundSql RecordListSelect(const TBoundSql& findCondition, const QString& subjectClause,
                           const QString& orderBy) {
    const QString& find = findCondition.Text;
    QString sql = QStringLiteral("SELECT * FROM KX_INTO_OUT_MONEY_TABLE ");
    // With find "X = :x" and subject "Y" the text ends "WHERE X = :x AND Y". orderBy is appended
    // as given, so after a WHERE it needs its own leading space. The find condition's bound values
    // pass through unchanged.
    if (!find.isEmpty() && !subjectClause.isEmpty())
        sql += " WHERE " + find + " AND " + subjectClause;
    else if (!subjectClause.isEmpty())
        sql += " WHERE " + subjectClause;
    else if (!find.isEmpty())
        sql += " WHERE " + find;
    return {sql + orderBy, findCondition.Values};
}

void AddRecordFields(QObject* owner, db::TDataSet& records) {
    for (const QString& name : RecordFieldDesignOrder()) {
        // Name columns become 20-wide lookup fields keyed on their id column; Calculate writes
        // their text from the loaded names.
        if (name == kAccountName || name == kSubjectName) {
            const QString key = name == kAccountName ? QStringLiteral("MONEY_ACCOUNT_ID")
                                                     : QStringLiteral("MONEY_TYPE_ID");
            db::TField* field =
                AddRecordField(owner, records, name, db::ftString, 20, db::fkLookup);
            field->SetKeyFields(key);
            field->SetLookupKeyFields(key);
            field->SetLookupResultField(name);
        } else if (name == kBalance) {
            AddRecordField(owner, records, name, db::ftFloat, 0, db::fkCalculated);
        } else {
            // Any other name takes its stored type, or a sizeless string when it is not stored.
            const TRecordColumnType type = RecordColumnType(name);
            AddRecordField(owner, records, name, type.Type, type.Size, db::fkData);
        }
    }
}

TRecordCalculator::TRecordCalculator(db::TDataSet& records)
    : accountId_(records.FieldByName(QStringLiteral("MONEY_ACCOUNT_ID"))),
      accountName_(records.FieldByName(kAccountName)),
      subjectId_(records.FieldByName(QStringLiteral("MONEY_TYPE_ID"))),
      subjectName_(records.FieldByName(kSubjectName)),
      in_(records.FieldByName(QStringLiteral("MONEY_INTO_NUMBER"))),
      out_(records.FieldByName(QStringLiteral("MONEY_OUT_NUMBER"))),
      balance_(records.FieldByName(kBalance)) {}

void TRecordCalculator::LoadNames(db::TDataSet& accounts, db::TDataSet& subjects) {
    accountNames_ = NamesOf(accounts);
    subjectNames_ = NamesOf(subjects);
}

void TRecordCalculator::Calculate() const {
    const auto name = [](const QHash<QString, QString>& names, const db::TField* key,
                         db::TField* target) {
        // An id missing from the names leaves the target field as it was.
        const auto found = names.constFind(key->AsString());
        if (found != names.constEnd())
            target->SetAsString(*found);
    };
    name(accountNames_, accountId_, accountName_);
    name(subjectNames_, subjectId_, subjectName_);
    // The balance is this row's amount in less its amount out: 100 in and 30 out give 70, with
    // nothing carried over from earlier rows.
    balance_->SetAsMoney(in_->AsMoney() - out_->AsMoney());
}

bool TRecordCalculator::KnowsNames() const {
    const auto known = [](const QHash<QString, QString>& names, const db::TField* key) {
        const QString id = key->AsString();
        // An empty id counts as known, so only a filled id missing from its table makes this
        // false.
        return id.isEmpty() || names.contains(id);
    };
    return known(accountNames_, accountId_) && known(subjectNames_, subjectId_);
}

void ColourRecordCell(const QString& status, ui::TCanvas& canvas) {
    // Starts from the canvas's current colours, so a status that ApplyUnverifiedColors leaves
    // alone keeps them.
    TStatusCellColors colors{canvas.BrushColor(), canvas.FontColor()};
    ApplyUnverifiedColors(status, THighlightRule::SystemColors, colors);
    canvas.SetBrushColor(colors.Brush);
    canvas.SetFontColor(colors.Font);
}

QStringList RecordWrittenColumns() {
    QStringList columns;
    // CHARGE_OUGHT_ID is left out, leaving 29 columns in table order for insert and modify.
    for (const auto& column : RecordStoredColumns())
        if (column.first != QLatin1String("CHARGE_OUGHT_ID"))
            columns.append(column.first);
    return columns;
}

void WriteRecordStatements(db::TUpdateSQL& update) {
    const QStringList columns = RecordWrittenColumns();
    QStringList parameters;
    for (const QString& column : columns)
        parameters.append(':' + column);
    // Columns and parameters come from the same list, so their positions match.
    update.InsertSQL().SetLines({QStringLiteral("insert into KX_INTO_OUT_MONEY_TABLE"),
                                 "(" + columns.join(", ") + ")", QStringLiteral("values"),
                                 "(" + parameters.join(", ") + ")"});
    update.ModifySQL().SetLines(
        QStringList{QStringLiteral("update KX_INTO_OUT_MONEY_TABLE"), QStringLiteral("set")} +
        Assignments(columns) + QStringList{kKeyWhere});
    update.DeleteSQL().SetLines({QStringLiteral("delete from KX_INTO_OUT_MONEY_TABLE"), kKeyWhere});
}

void WriteStatusStatements(db::TUpdateSQL& update) {
    // Besides the three keys, only the status and verification columns are written; this function
    // sets no insert or delete statement.
    const QStringList columns = {"MONEY_RECORD_ID", "MONEY_ID",    "MONEY_TYPE_ID",
                                 "STATUS",          "VERIFY_NAME", "VERIFY_DATE"};
    update.ModifySQL().SetLines(
        QStringList{QStringLiteral("update KX_INTO_OUT_MONEY_TABLE"), QStringLiteral("set")} +
        Assignments(columns) + QStringList{kKeyWhere});
}

} // namespace kx::cashbook
