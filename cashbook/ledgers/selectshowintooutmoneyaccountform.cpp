/*
 * Drill-down window listing the records behind the current row of the ledger it was opened from.
 * LoadLedgerRecords picks a day or month condition and label from that master row by IsDayLedger.
 * PrintCall points the print chooser at the ledger's query and this window's own, and SlotRows
 * rewords the inherited slot captions.
 */
#include "cashbook/ledgers/selectshowintooutmoneyaccountform.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/records/drilldownrecords.h"

namespace kx::cashbook {

TSelectShowIntoOutMoneyAccountForm::TSelectShowIntoOutMoneyAccountForm(QWidget* owner)
    : TSelectShowIntoOutMoneyForm(owner, QStringLiteral("单位收支明细记录窗口")) {
    setObjectName(QStringLiteral("SelectShowIntoOutMoneyAccountForm"));
}

void TSelectShowIntoOutMoneyAccountForm::LoadLedgerRecords() {
    // With no master row it shows with an empty condition and label.
    if (!MasterHasRow()) {
        ShowRecords({}, {});
        return;
    }
    const QString accountId = MasterText(QStringLiteral("MONEY_ACCOUNT_ID"));
    const QString accountName = MasterText(QStringLiteral("MONEY_ACCOUNT_NAME"));
    if (IsDayLedger) {
        const QString day = QStringLiteral("MONEY_DAY_DATE");
        // The date value drives the condition, the same field's text the label.
        ShowRecords(LedgerDayCondition(accountId, MasterDate(day)),
                    LedgerDayLabel(accountName, MasterText(day)));
        return;
    }
    const QString start = QStringLiteral("MONEY_START_DATE");
    const QString end = QStringLiteral("MONEY_END_DATE");
    // The month drill-down covers the row's start to end dates.
    ShowRecords(LedgerMonthCondition(accountId, MasterDate(start), MasterDate(end)),
                LedgerMonthLabel(accountName, MasterText(start), MasterText(end)));
}

TPrintChooserCall TSelectShowIntoOutMoneyAccountForm::PrintCall() const {
    TPrintChooserCall call;
    call.KindCaption1 = QStringLiteral("设置单位收支明细报表(主从报表模版)");
    call.PrintIndex = objectName();
    // The day and month drill-downs share their templates.
    call.DataSetLine1 = IsDayLedger ? QStringLiteral("D,IntoOutMoneyAccountForm.Query")
                                    : QStringLiteral("D,IntoOutMoneyAccountForm.QyMonth");
    // The detail dataset is this window's own query, named by its object name.
    call.DataSetLine2 = "M," + objectName() + ".Query";
    call.ExcelReportName = QStringLiteral("单位收支明细报表");
    return call;
}

// The ledger shows the amounts as loans, never writing its captions into the
// records' slot rows.
TMoneyFieldSlots TSelectShowIntoOutMoneyAccountForm::SlotRows() const {
    TMoneyFieldSlots rows = TSelectShowIntoOutMoneyForm::SlotRows();
    for (kx::TMoneyFieldSlot& row : rows)
        row.DisplayName = LedgerSlotCaption(row.FieldName, row.DisplayName);
    return rows;
}

} // namespace kx::cashbook
