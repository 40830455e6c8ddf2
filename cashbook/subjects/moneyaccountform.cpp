/*
 * Sets up the fund-account window on top of the code-tree window. It supplies the account tree's
 * rules and the columns its statements write. The constructor builds the detail inputs. FormCreate
 * fills the field descriptions and duplicate checks, then the base FormCreate passes them to the
 * query.
 */
#include "cashbook/subjects/moneyaccountform.h"

#include "frame/controls/dataaware/kxdbcombobox.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"

namespace kx::cashbook {
namespace {

constexpr int kAmountLength = 16;

// Only columns listed here are written by the insert, update and delete statements that the base
// window builds, in this order.
TCodeTreeWindow AccountWindow() {
    return {&AccountTreeRules(),
            QStringLiteral("MONEY_ACCOUNT_NAME"),
            QStringLiteral("资金账号"),
            QStringLiteral("资金账号录入编辑"),
            QStringLiteral("请先删除该资金账号的下级资金账号"),
            {"MONEY_ACCOUNT_ID", "PRIOR_ID", "MONEY_ACCOUNT_NAME", "ORDER_ID", "MONEY_ACCOUNT_TYPE",
             "START_MONEY_ACCOUNT_DATE", "START_MONEY_ACCOUNT", "START_MONEY_ACCOUNT_INTO",
             "START_MONEY_ACCOUNT_OUT", "NOTE", "CREATE_NAME", "EDIT_NAME", "CREATE_DATE",
             "EDIT_DATE"}};
}

} // namespace

TMoneyAccountForm::TMoneyAccountForm(QWidget* owner) : TCodeTreeForm(owner, AccountWindow()) {
    setWindowTitle(QStringLiteral("资金账号录入编辑窗口"));
    KXDBEdit5 =
        AddInput<TKXDBEdit>(QStringLiteral("账号名称"), QStringLiteral("MONEY_ACCOUNT_NAME"));
    // The tree node's name after a save is taken from this box.
    NameEdit = KXDBEdit5;
    KXDBComboBox1 =
        AddInput<TKXDBComboBox>(QStringLiteral("账号类别"), QStringLiteral("MONEY_ACCOUNT_TYPE"));
    // The drop-down list style limits the account type to the two items added next.
    KXDBComboBox1->SetStyle(csDropDownList);
    KXDBComboBox1->addItems({QStringLiteral("现金账"), QStringLiteral("银行账")});
    KXDBEdit3 = AddInput<TKXDBEdit>(QStringLiteral("序号"), QStringLiteral("ORDER_ID"));
    KXDBComboEdit1 = AddInput<TKXDBComboEdit>(QStringLiteral("启用日期"),
                                              QStringLiteral("START_MONEY_ACCOUNT_DATE"));
    KXDBEdit1 =
        AddInput<TKXDBEdit>(QStringLiteral("启动期初余额"), QStringLiteral("START_MONEY_ACCOUNT"));
    KXDBEdit2 = AddInput<TKXDBEdit>(QStringLiteral("期初借方累计"),
                                    QStringLiteral("START_MONEY_ACCOUNT_INTO"));
    KXDBEdit4 = AddInput<TKXDBEdit>(QStringLiteral("期初贷方累计"),
                                    QStringLiteral("START_MONEY_ACCOUNT_OUT"));
    KXDBComboEdit1->SetEditType(etDate);
    for (TKXDBEdit* amount : {KXDBEdit1, KXDBEdit2, KXDBEdit4}) {
        amount->SetEditType(etFloat);
        amount->SetMaxLength(kAmountLength);
    }
    KXDBEdit6 = AddInput<TKXDBEdit>(QStringLiteral("备注"), QStringLiteral("NOTE"));
    AddAuditInputs();
}

void TMoneyAccountForm::FormCreate() {
    // An emptied order number is told by its box's caption.
    FieldsData = {Field("ORDER_ID", "序号", "C"),
                  Field("MONEY_ACCOUNT_ID", "资金账号", "C"),
                  Field("MONEY_ACCOUNT_NAME", "资金账号", "C"),
                  Field("NOTE", "备注", "C"),
                  Field("CREATE_NAME", "建档人员", "C"),
                  Field("CREATE_DATE", "建档日期", "D"),
                  Field("EDIT_NAME", "修改人员", "C"),
                  Field("EDIT_DATE", "修改日期", "D")};
    // The indexes follow the list above, with 0 being ORDER_ID and 2 MONEY_ACCOUNT_NAME, so
    // reordering the list moves these flags.
    FieldsData[0].Required = true;
    FieldsData[2].Required = true;
    FieldsData[2].FindKind = QStringLiteral("T");
    // The opening amounts are money, kept to the cent.
    for (const auto& [column, caption] : {std::pair{"START_MONEY_ACCOUNT", "启动期初余额"},
                                          std::pair{"START_MONEY_ACCOUNT_INTO", "期初借方累计"},
                                          std::pair{"START_MONEY_ACCOUNT_OUT", "期初贷方累计"}}) {
        TFieldsData amount = Field(column, caption, "N");
        amount.Money = true;
        FieldsData.Append(amount);
    }
    const QString select =
        QStringLiteral("SELECT MONEY_ACCOUNT_ID FROM KX_MONEY_ACCOUNT_TABLE WHERE ");
    // Order numbers must be unique among one parent's children, while codes and account names must
    // be unique across the whole table; the code's check has no input to point at.
    CheckData = {DuplicateCheck(select, {"PRIOR_ID", "ORDER_ID"}, "序号重复", KXDBEdit3),
                 DuplicateCheck(select, {"MONEY_ACCOUNT_ID"}, "纪录编号重复", nullptr),
                 DuplicateCheck("SELECT MONEY_ACCOUNT_NAME FROM KX_MONEY_ACCOUNT_TABLE WHERE ",
                                {"MONEY_ACCOUNT_NAME"}, "资金账号名称重复", KXDBEdit5)};
    // Called last, since the base hands FieldsData and CheckData to the query.
    TCodeTreeForm::FormCreate();
}

} // namespace kx::cashbook
