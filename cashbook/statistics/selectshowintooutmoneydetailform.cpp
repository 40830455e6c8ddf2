/*
 * Drill-down window for one statistics row. LoadSubjectRecords shows the records of the master
 * list's current subject under the same find condition, labelled with the condition text and the
 * subject name. PrintCall sets up master-detail printing with this window's list as master and the
 * statistics list as detail.
 */
#include "cashbook/statistics/selectshowintooutmoneydetailform.h"

#include "cashbook/records/drilldownrecords.h"

namespace kx::cashbook {

TSelectShowIntoOutMoneyDetailForm::TSelectShowIntoOutMoneyDetailForm(QWidget* owner)
    : TSelectShowIntoOutMoneyForm(owner, QStringLiteral("资金借贷明细显示窗口")) {
    setObjectName(QStringLiteral("SelectShowIntoOutMoneyDetailForm"));
}

void TSelectShowIntoOutMoneyDetailForm::LoadSubjectRecords() {
    // With no current row in the master list, the window shows no records and an empty label.
    if (!MasterHasRow()) {
        ShowRecords({}, {});
        return;
    }
    ShowRecords(SubjectRecordsCondition(MasterText(QStringLiteral("MONEY_TYPE_ID")), FindCondition),
                SubjectRecordsLabel(ConditionText, MasterText(QStringLiteral("MONEY_TYPE_NAME"))));
}

TPrintChooserCall TSelectShowIntoOutMoneyDetailForm::PrintCall() const {
    TPrintChooserCall call;
    call.KindCaption1 = QStringLiteral("设置资金借贷明细报表(主从报表模版)");
    call.PrintIndex = objectName();
    call.DataSetLine1 = QStringLiteral("D,MoneyIntoOutQueryForm.Query");
    call.DataSetLine2 = "M," + objectName() + ".Query";
    call.ExcelReportName = QStringLiteral("资金借贷明细报表");
    return call;
}

} // namespace kx::cashbook
