/*
 * Shows a database table read-only in a grid whose column rules come from the table's own fields:
 * amount fields get money cells and a summed footer, and the first field's footer counts rows. The
 * same rules go to the query and the grid, and the grid's layout is saved when the widget is
 * destroyed.
 */
#include "tools/griddemo/listgrid.h"

#include "core/appstate.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/configstore.h"

#include <QVBoxLayout>

namespace kx {

namespace {

const QString kDatabaseName = QStringLiteral("RUReravezDataBase");
// The digit count given to every amount column's money cell.
constexpr int kDigitCells = 11;

// Float and currency fields are the amounts; all other fields are typed "C".
bool IsAmount(const db::TField* field) {
    return field->DataType() == db::ftFloat || field->DataType() == db::ftCurrency;
}

} // namespace

TListGridDemo::TListGridDemo(const QString& folder, const QString& table) : grid_(this) {
    sys::SetAliasPath(QStringLiteral("RUReravezLink"), folder);
    database_.SetAliasName(QStringLiteral("RUReravezLink"));
    database_.SetDatabaseName(kDatabaseName);
    database_.SetLoginPrompt(false);
    query_.SetDatabaseName(kDatabaseName);
    query_.SetTableName(table);
    // Read once and shared, so the query and the grid hold the same field rules.
    const TFieldsDataArray rules = RulesOf(table);
    query_.SetFieldsData(rules);
    source_.SetDataSet(&query_);
    grid_.setObjectName(table);
    grid_.FormName = QStringLiteral("GridDemo");
    grid_.UserID = AppUserId;
    grid_.DataBaseName = kDatabaseName;
    grid_.SetLayoutTable(QStringLiteral("SYS_MONEY_INTO_OUT_TABLE"));
    grid_.SetSaveColumnOrder(true);
    grid_.SetFieldsData(rules);
    grid_.ShowEmptyRows = true;
    grid_.SetReadOnly(true);
    grid_.SetFooterRowCount(1);
    grid_.SumList()->SetActive(true);
    grid_.SetDataSource(&source_);
    // The query is linked to the grid before it opens.
    query_.SetDBNGride(&grid_);
    query_.OpenQuery();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&grid_);
}

TListGridDemo::~TListGridDemo() {
    // The query closes before the grid layouts are saved.
    query_.Close();
    SaveFormGridLayouts(&grid_);
}

// One rule per field of the table, read from an empty result.
TFieldsDataArray TListGridDemo::RulesOf(const QString& table) const {
    const std::unique_ptr<db::TQuery> probe =
        OpenSqlQuery(kDatabaseName, "SELECT * FROM " + table + " WHERE 1 = 0");
    TFieldsDataArray rules;
    for (const db::TField* field : probe->Fields()) {
        TFieldsData rule;
        rule.FieldName = rule.DisplayLabel = field->FieldName();
        rule.Visible = true;
        rule.TypeCode = IsAmount(field) ? QStringLiteral("N") : QStringLiteral("C");
        if (IsAmount(field)) {
            rule.FooterValue = QStringLiteral("@Sum");
            rule.MoneyCell = true;
            rule.DigitCount = kDigitCells;
        }
        // The first field's footer becomes a row count, replacing @Sum if that field is an amount.
        if (rules.IsEmpty()) {
            rule.FooterValue = QStringLiteral("@Count");
            rule.FooterFormat = QStringLiteral("0笔");
        }
        rules.Append(rule);
    }
    return rules;
}

} // namespace kx
