/*
 * Builds the day entry window on the shared ledger entry form: one date box for the ledger day,
 * registered as the period box, then the amount and note inputs.
 */
#include "cashbook/ledgers/editintooutmoneydayform.h"

#include "frame/controls/dataaware/kxdbcomboedit.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kx::cashbook {

TEditIntoOutMoneyDayForm::TEditIntoOutMoneyDayForm(QWidget* owner)
    : TLedgerEntryForm(owner, TLedgerView::Day) {
    setWindowTitle(QStringLiteral("资金账号日结账录入编辑窗口"));
    KXDBComboEdit1 = AddDateBox(QStringLiteral("日结日期"), QStringLiteral("MONEY_DAY_DATE"));
    SetPeriodBox(KXDBComboEdit1);
    AddAmountsAndNote();
    // The stretch keeps Panel3 at the foot of the input column.
    InputLayout->addStretch(1);
    InputLayout->addWidget(Panel3);
}

} // namespace kx::cashbook
