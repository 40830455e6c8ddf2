/*
 * Builds the entry window for the in/out subjects on the shared code-tree form. SubjectWindow
 * gives the base its tree rules, its name field, its captions, the message for deleting a subject
 * that still has children, and the columns it reads. The constructor adds the inputs. FormCreate
 * then fills the field descriptions and the two duplicate checks, and only after that hands over
 * to the base's FormCreate.
 */
#include "cashbook/subjects/moneyintoouttypeform.h"

#include "cashbook/base/cashbooktables.h"
#include "frame/controls/dataaware/kxdbcombobox.h"
#include "frame/controls/dataaware/kxdbedit.h"

namespace kx::cashbook {
namespace {

TCodeTreeWindow SubjectWindow() {
    return {&SubjectTreeRules(),
            QStringLiteral("MONEY_TYPE_NAME"),
            QStringLiteral("借贷科目"),
            QStringLiteral("资金借贷科目录入编辑"),
            QStringLiteral("请先删除该借贷科目的下级借贷科目"),
            {"MONEY_TYPE_ID", "PRIOR_ID", "MONEY_TYPE_NAME", "ORDER_ID", "CASH_FLOWS", "NOTE",
             "CREATE_NAME", "EDIT_NAME", "CREATE_DATE", "EDIT_DATE"}};
}

} // namespace

TMoneyIntoOutTypeForm::TMoneyIntoOutTypeForm(QWidget* owner)
    : TCodeTreeForm(owner, SubjectWindow()) {
    setWindowTitle(QStringLiteral("资金借贷科目录入编辑窗口"));
    KXDBEdit1 = AddInput<TKXDBEdit>(QStringLiteral("借贷科目"), QStringLiteral("MONEY_TYPE_NAME"));
    // The name box also serves as the base's NameEdit, so both pointers refer to one control.
    NameEdit = KXDBEdit1;
    KXDBEdit2 = AddInput<TKXDBEdit>(QStringLiteral("备注"), QStringLiteral("NOTE"));
    KXDBEdit3 = AddInput<TKXDBEdit>(QStringLiteral("序号"), QStringLiteral("ORDER_ID"));
    KXDBComboBox1 =
        AddInput<TKXDBComboBox>(QStringLiteral("现金流量表项目"), QStringLiteral("CASH_FLOWS"));
    KXDBComboBox1->SetStyle(csDropDownList);
    KXDBComboBox1->addItems(kCashFlowItems);
    AddAuditInputs();
}

void TMoneyIntoOutTypeForm::FormCreate() {
    // An emptied order number is told by its box's caption.
    FieldsData = {Field("ORDER_ID", "序号", "C"),
                  Field("MONEY_TYPE_ID", "纪录编号", "C"),
                  Field("MONEY_TYPE_NAME", "账款类别", "C"),
                  Field("NOTE", "备注", "C"),
                  Field("CREATE_NAME", "建档人员", "C"),
                  Field("CREATE_DATE", "建档日期", "D"),
                  Field("EDIT_NAME", "修改人员", "C"),
                  Field("EDIT_DATE", "修改日期", "D")};
    // Indices 0 and 2 are ORDER_ID and MONEY_TYPE_NAME because of the list order above, so
    // reordering that list moves these flags onto other fields.
    FieldsData[0].Required = true;
    FieldsData[2].Required = true;
    FieldsData[2].FindKind = QStringLiteral("T");
    const QString select =
        QStringLiteral("SELECT MONEY_TYPE_ID FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE ");
    // The first check keeps order numbers unique among siblings that share a PRIOR_ID, and its
    // failure focuses the order box. The second keeps record numbers unique and has no box to
    // focus.
    CheckData = {DuplicateCheck(select, {"PRIOR_ID", "ORDER_ID"}, "序号重复", KXDBEdit3),
                 DuplicateCheck(select, {"MONEY_TYPE_ID"}, "纪录编号重复", nullptr)};
    // Runs last so that FieldsData and CheckData are already in place when the base's FormCreate
    // runs.
    TCodeTreeForm::FormCreate();
}

} // namespace kx::cashbook
