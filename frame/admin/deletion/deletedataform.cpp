/*
 * Shows four deletion choices and runs the chosen one: a year or a money account is picked first,
 * while the two "all" choices only need a yes to a question. Every path builds its statements with
 * DeletionStatements and hands them to RunStatements. RunStatements first refuses if the books
 * file is in use, then runs the statements and the whole-database pack under the busy window.
 * FormShow closes the main database's data sets and keeps its connection for the pack, and
 * FormDestroy puts the old keep-connection setting back.
 */
#include "frame/admin/deletion/deletedataform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/admin/backup/kxpacktable.h"
#include "frame/admin/deletion/yearform.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/input/kxedit.h"
#include "frame/controls/panels/radiogroup.h"
#include "frame/dialogs/busy/kxthread.h"
#include "frame/dialogs/pickers/selectform.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/application.h"

#include <QPushButton>

#include <algorithm>

namespace kx {
namespace {

// SureButtonClick switches on the index into this list: 0 year, 1 account, 2 employees, 3 all
// data. Reordering the texts changes which deletion a choice runs.
const QStringList kOptions = {
    QStringLiteral("删除等于指定年份的借贷记录和台帐资料"),
    QStringLiteral("删除指定资金账号的借贷记录和台帐资料"),
    QStringLiteral("删除全部员工资料"),
    QStringLiteral("删除全部数据资料"),
};

} // namespace

TDeleteDataForm::TDeleteDataForm(QWidget* owner)
    : TKXBaseForm(owner), RadioGroup1(new TRadioGroup(this)),
      SureButton(new QPushButton(QStringLiteral("确定"), this)),
      CloseButton(new QPushButton(QStringLiteral("关闭"), this)), KXThread(new TKXThread(this)) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("数据删除选择窗口"));
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    for (const QString& option : kOptions)
        RadioGroup1->AddItem(option);
    // The group grows, and the window with it, until every choice has the
    // height of its text in the installed font.
    const int grown = std::max(0, RadioGroup1->minimumSizeHint().height() - 132);
    // For example, a minimum group height of 150 gives grown 18: the window becomes 368 by 219,
    // the group 150 tall, and the buttons sit at y 178. A hint below 132 gives 0 and the base
    // layout.
    setFixedSize(368, 201 + grown);
    RadioGroup1->setGeometry(16, 12, 336, 132 + grown);
    SureButton->setObjectName(QStringLiteral("SureButton"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    SureButton->setGeometry(88, 160 + grown, 81, 25);
    CloseButton->setGeometry(200, 160 + grown, 81, 25);
    SureButton->setAutoDefault(false);
    CloseButton->setAutoDefault(false);
    SetOnClick(SureButton, [this](QObject*) { SureButtonClick(); });
    SetOnClick(CloseButton, [this](QObject*) { close(); });
    KXThread->SetKind(TOptionKind::crDelete);
    KXThread->SetCaption(QStringLiteral("正在删除数据....."));
    // RunDeletion calls this after the statements. PackAll raises unless every data set of the
    // database is closed, which FormShow arranges.
    PackTables = [] {
        TKXPackTable packer;
        packer.DataBase = DM->MainDatabase;
        packer.PackAll();
    };
}

void TDeleteDataForm::FormCreate() {
    TKXBaseForm::FormCreate();
    ProgramGroupName = QStringLiteral("系统管理");
    ProgramName = QStringLiteral("过时数据删除");
}

void TDeleteDataForm::FormShow() {
    TKXBaseForm::FormShow();
    Rights = ReadRights();
    RadioGroup1->setEnabled(Rights.Add);
    // Packing needs every data set closed and the connection kept.
    DM->MainDatabase->CloseDataSets();
    // The earlier setting is saved for FormDestroy. There it is restored only while DM still
    // exists.
    keptConnection_ = DM->MainDatabase->KeepConnection();
    DM->MainDatabase->SetKeepConnection(true);
}

void TDeleteDataForm::FormDestroy() {
    TKXBaseForm::FormDestroy();
    if (DM)
        DM->MainDatabase->SetKeepConnection(keptConnection_);
}

void TDeleteDataForm::FormKeyDown(int& key, ui::TShiftState shift) {
    TKXBaseForm::FormKeyDown(key, shift);
    // When ClickByKey returns true, key is zeroed so that nothing later handles the same Escape
    // press.
    if (key == Qt::Key_Escape && ClickByKey(SureButton))
        key = 0;
}

void TDeleteDataForm::SureButtonClick() {
    switch (RadioGroup1->ItemIndex()) {
    case 0:
        DeleteYear();
        break;
    case 1:
        DeleteAccount();
        break;
    case 2:
        DeleteAfterQuestion(TDeleteOption::Employees, QStringLiteral("是否删除全部员工资料"));
        break;
    case 3:
        DeleteAfterQuestion(TDeleteOption::AllData, QStringLiteral("是否删除全部数据库资料"));
        break;
    // Any index outside 0 to 3 gets a prompt, and nothing is deleted.
    default:
        ShowPromptMessageTo(nullptr, QStringLiteral("必须选择一个删除选项"));
        break;
    }
}

void TDeleteDataForm::DeleteYear() {
    // Made once as a child of this form and reused on later clicks.
    if (!YearForm)
        YearForm = new TYearForm(this);
    ForceForegroundFocus(YearForm);
    if (ui::ExecModal(*YearForm) != QDialog::Accepted)
        return;
    const QString year = YearForm->YearEdit->text();
    // The year is checked before any statement is built. A nonempty refusal is shown, and nothing
    // runs.
    if (const QString refusal = YearDeletionRefusal(year); !refusal.isEmpty()) {
        ShowPromptMessageTo(nullptr, refusal);
        return;
    }
    RunStatements(DeletionStatements(TDeleteOption::Year, year));
}

void TDeleteDataForm::DeleteAccount() {
    QString accountId;
    {
        TSelectForm picker(this);
        picker.DBGrid->SetColor(AppEditColor);
        picker.Query_Select->SetDatabaseName(kDatabaseName);
        picker.Query_Select->SQL().SetText(
            QStringLiteral("SELECT MONEY_ACCOUNT_ID,MONEY_ACCOUNT_NAME,ORDER_ID FROM "
                           "KX_MONEY_ACCOUNT_TABLE  ORDER BY ORDER_ID"));
        picker.Query_Select->Open();
        // With no accounts the picker is never shown, and nothing is deleted.
        if (picker.Query_Select->IsEmpty()) {
            ShowPromptMessage(QStringLiteral("资金账号数据库中找不到符合查找条件的资金账号资料"));
            return;
        }
        picker.Query_Select->Fields()[1]->SetDisplayLabel(QStringLiteral("资金账号"));
        // The id column is hidden but is still read back by name once a row is chosen.
        picker.Query_Select->Fields()[0]->SetVisible(false);
        if (ui::ExecModal(picker) != QDialog::Accepted)
            return;
        accountId =
            picker.Query_Select->FieldByName(QStringLiteral("MONEY_ACCOUNT_ID"))->AsString();
    }
    // The picker and its query leave scope before the deletion and pack begin.
    RunStatements(DeletionStatements(TDeleteOption::Account, accountId));
}

void TDeleteDataForm::DeleteAfterQuestion(TDeleteOption option, const QString& question) {
    if (ShowConfirmMessage(question))
        RunStatements(DeletionStatements(option));
}

void TDeleteDataForm::RunStatements(const QList<TBoundSql>& statements) {
    // Waiting for another program's transaction would end in a failure
    // that names no cause, and the pack needs the books to itself.
    if (const QString inUse = BooksInUseFault(DM->MainDatabase->FileName()); !inUse.isEmpty()) {
        ShowPromptMessageTo(nullptr,
                            QStringLiteral("数据删除没有进行") + QStringLiteral("\r\n") + inUse);
        return;
    }
    KXThread->Start();
    // The statements hold the GUI thread: the picture moves through their
    // hook only in a window already on the screen.
    KXThread->WaitUntilOnScreen();
    const bool deleted = RunDeletion(
        *DM->MainDatabase, statements,
        [](const TBoundSql& sql) { return ExecSqlText(kDatabaseName, sql); }, PackTables);
    // Stop runs on success and on failure alike. Only the message depends on deleted, and the
    // failure text is passed through WithDataFolderWriteFault.
    KXThread->Stop();
    if (deleted)
        ShowPromptMessageTo(nullptr, QStringLiteral("数据成功删除"));
    else
        ShowErrorMessageTo(nullptr,
                           WithDataFolderWriteFault(QStringLiteral("数据删除过程发生错误")));
}

} // namespace kx

#include "moc_deletedataform.cpp"
