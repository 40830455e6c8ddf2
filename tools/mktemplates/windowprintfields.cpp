/*
 * Rebuilds the print-field lists of five windows by handing each window's own column builder the
 * field-slot rows of the reachable database. The slot tables are seeded first and then read
 * through a query on the program's database name, so each list matches what the window would offer
 * once opened on the same data folder.
 */
#include "tools/mktemplates/windowprintfields.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/ledgers/ledgerviews.h"
#include "cashbook/records/recordcolumns.h"
#include "core/datamodule.h"
#include "platform/db/database/query.h"
#include "staff/employees/employeelist.h"
#include "staff/slots/employeefields.h"

namespace kx::tools {
namespace {

// Opened as the windows open their slot queries.
void OpenSlotRows(db::TQuery& query, const QString& sql) {
    query.SetDatabaseName(kDatabaseName);
    query.SQL().SetText(sql);
    query.Open();
}

// The records list and the statistics window seed the slots with the
// amounts captioned as in and out.
TMoneyFieldSlots MoneyFieldSlots() {
    // Seeding comes before the select, so an empty slot table still yields the window's default
    // fields rather than none.
    cashbook::SeedDefaultFieldSlots();
    db::TQuery query;
    OpenSlotRows(query,
                 QStringLiteral("SELECT  *  FROM  SYS_MONEY_FIELD_TABLE  ORDER BY FIELD_ORDER"));
    return ReadFieldSlots(query);
}

TPrintFieldsArray LedgerPrintFields(cashbook::TLedgerView view) {
    return cashbook::LedgerPrintFields(view, cashbook::LedgerFieldsData(view, false));
}

} // namespace

// The builder also fills grid fields and sort choices; only the print fields are kept, and the
// rest are dropped.
TPrintFieldsArray RecordsListPrintFields() {
    TFieldsDataArray fields;
    TPrintFieldsArray printFields;
    TSortChoices sort;
    BuildListColumns(MoneyFieldSlots(), false, fields, printFields, sort);
    return printFields;
}

// Uses the same money slots as the records list, read again from the database on each call.
TPrintFieldsArray StatisticsPrintFields() {
    TFieldsDataArray fields;
    TPrintFieldsArray printFields;
    BuildStatisticsColumns(MoneyFieldSlots(), false, fields, printFields);
    return printFields;
}

TPrintFieldsArray DayLedgerPrintFields() {
    return LedgerPrintFields(cashbook::TLedgerView::Day);
}

TPrintFieldsArray MonthLedgerPrintFields() {
    return LedgerPrintFields(cashbook::TLedgerView::Month);
}

// The employee slots are seeded, read in the window's own select and handed to the window's
// builder, which returns its print fields among other lists.
TPrintFieldsArray EmployeeListPrintFields() {
    staff::SeedDefaultEmployeeFields();
    db::TQuery query;
    OpenSlotRows(query, staff::kFieldSelect);
    return staff::BuildEmployeeColumns(staff::ReadEmployeeFieldRows(query)).PrintFields;
}

} // namespace kx::tools
