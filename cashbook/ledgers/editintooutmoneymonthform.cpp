/*
 * Builds the month entry window on the shared ledger entry form. It has a blue month box, which is
 * the period box, the start and end date boxes, the amounts and note, and a red line explaining
 * the date range. The month box's button opens a month picker lent by the ledger window. The
 * picked month is written straight into the caller's list row, and only while that row is being
 * edited.
 */
#include "cashbook/ledgers/editintooutmoneymonthform.h"

#include "core/messages.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/input/kxedit.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/selectmonthform.h"
#include "platform/ui/application.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kx::cashbook {
namespace {

constexpr int kHeaderWidth = 768;

} // namespace

TEditIntoOutMoneyMonthForm::TEditIntoOutMoneyMonthForm(QWidget* owner)
    : TLedgerEntryForm(owner, TLedgerView::Month) {
    setWindowTitle(QStringLiteral("资金账号月结账录入编辑窗口"));
    resize(790, 380);
    // The wider header matches the 790-pixel window set just above.
    HeaderWidth = kHeaderWidth;
    KXDBComboEdit8 = new TKXDBComboEdit(Panel1);
    KXDBComboEdit8->setObjectName(QStringLiteral("MONEY_MONTH"));
    KXDBComboEdit8->SetDataSource(DS);
    KXDBComboEdit8->SetDataField(QStringLiteral("MONEY_MONTH"));
    KXDBComboEdit8->SetButtonWidth(19);
    KXDBComboEdit8->setStyleSheet(QStringLiteral("color: blue"));
    // The box's button opens the month picker rather than typing a month.
    KXDBComboEdit8->OnButtonClick = [this](QObject*) { KXDBComboEdit8ButtonClick(); };
    AddInput(QStringLiteral("月结年月"), KXDBComboEdit8);
    // Precondition: a QLabel named MONEY_MONTHLabel already exists under Panel1 once AddInput
    // returns, because the result is dereferenced unchecked.
    Panel1->findChild<QLabel*>(QStringLiteral("MONEY_MONTHLabel"))
        ->setStyleSheet(QStringLiteral("color: blue"));
    SetPeriodBox(KXDBComboEdit8);
    EndRow();
    KXDBComboEdit1 = AddDateBox(QStringLiteral("起始日期"), QStringLiteral("MONEY_START_DATE"));
    KXDBComboEdit2 = AddDateBox(QStringLiteral("终止日期"), QStringLiteral("MONEY_END_DATE"));
    // Both range boxes take dates, like the day box of the day ledger.
    for (TKXDBComboEdit* box : {KXDBComboEdit1, KXDBComboEdit2})
        box->SetEditType(etDate);
    AddAmountsAndNote();
    auto* note = new QLabel(
        QStringLiteral("起始日期和终止日期是指资金账号的借贷记录的帐款日期的起始和终止日期范围"),
        Panel1);
    note->setObjectName(QStringLiteral("Label9"));
    note->setStyleSheet(QStringLiteral("color: red"));
    InputLayout->addWidget(note);
    InputLayout->addStretch(1);
    InputLayout->addWidget(Panel3);
}

void TEditIntoOutMoneyMonthForm::KXDBComboEdit8ButtonClick() {
    // Clicks do nothing unless the row is in edit and the ledger window has lent a picker that
    // still exists.
    if (!RowEditing() || !MonthPicker)
        return;
    // The picker opens on the month the row already holds.
    MonthPicker->MonthText = ListQuery->FieldByName(QStringLiteral("MONEY_MONTH"))->AsString();
    ForceForegroundFocus(MonthPicker);
    // Only an accepted picker overwrites the field, with the text PickedMonthText builds from the
    // year and month boxes, such as 2008年09月. A cancelled picker leaves the field as it was.
    if (ui::ExecModal(*MonthPicker) == QDialog::Accepted)
        ListQuery->FieldByName(QStringLiteral("MONEY_MONTH"))
            ->SetAsString(
                PickedMonthText(MonthPicker->YearEdit->text(), MonthPicker->MonthEdit->text()));
}

} // namespace kx::cashbook
