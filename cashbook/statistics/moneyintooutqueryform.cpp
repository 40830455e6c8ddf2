/*
 * Sets up and runs the subject statistics form. The constructor builds the widgets and a
 * cache-only result list whose MONEY_TYPE_NAME is looked up in QyMontyType, and FormCreate binds
 * the columns from the field slots, the find dialog and the subject tree. FormShow asks for the
 * first find condition and runs the first sum; after that, a tree change or a new find reruns
 * ComputeSubjectSums. Each run reads the sums while KXThread shows progress, then rebuilds the
 * list through FillResultList and AddResultRows. Loading keeps tree changes made during set-up
 * from summing before a find condition exists.
 */
#include "cashbook/statistics/moneyintooutqueryform.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/records/recordcolumns.h"
#include "cashbook/records/subjectlistlayout.h"
#include "cashbook/statistics/selectshowintooutmoneydetailform.h"
#include "cashbook/subjects/subjecttreesql.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/options.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/panels/kx3dlabel.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/busy/kxthread.h"
#include "frame/dialogs/finders/findformdialog.h"
#include "frame/dialogs/pickers/companypickersql.h"
#include "frame/dialogs/pickers/selectdeptform.h"
#include "frame/dialogs/pickers/selectemployeeform.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/fieldtypes.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/sys/exception.h"
#include "platform/sys/finally.h"
#include "platform/sys/freedmemory.h"
#include "platform/ui/application.h"
#include "tablereport/chooser/printchoosercall.h"

#include <QHBoxLayout>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace kx::cashbook {
namespace {

// FieldsData is sized to this many entries before ResetColumns fills it.
constexpr int kRuleCount = 38;
// Used both as the number of print field entries and as the Excel column count.
constexpr int kPrintCount = 10;

// Adds a field to the list before the list opens; the field belongs to owner, and string fields
// get 16 characters unless the caller resizes them, as MONEY_TYPE_NAME is resized to 20.
db::TField* AddResultField(QObject* owner, db::TDataSet& list, const QString& name,
                           db::TFieldType type, db::TFieldKind kind = db::fkData) {
    db::TField* field = db::CreateField(type, owner);
    field->SetFieldName(name);
    field->SetFieldKind(kind);
    if (type == db::ftString)
        field->SetSize(16);
    field->SetDataSet(&list);
    return field;
}

} // namespace

TMoneyIntoOutQueryForm::TMoneyIntoOutQueryForm(QWidget* owner)
    : TKXDForm(owner), QyFieldName(new TKXQuery(this)), UPFieldName(new db::TUpdateSQL(this)),
      QyMontyType(new db::TQuery(this)), Panel4(new QFrame(Panel1)),
      KXTreeView(new TKXTreeView(Panel4)), Panel3(new QFrame(Panel1)),
      KX3DLabel1(new TKX3DLabel(Panel3)), DBGrid1(new TKXNDBGrid(Panel1)),
      Panel5(new QFrame(Panel1)), SpeedButton4(new QToolButton(Panel5)),
      FindFormDialog(new TFindFormDialog(this)), KXThread(new TKXThread(this)) {
    // Print templates bind to the lists by this name.
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("资金借贷数据统计报表窗口"));
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    UPFieldName->setObjectName(QStringLiteral("UPFieldName"));
    QyMontyType->setObjectName(QStringLiteral("QyMontyType"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Panel5->setObjectName(QStringLiteral("Panel5"));
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));
    KXThread->setObjectName(QStringLiteral("KXThread"));

    button_find->setText(QStringLiteral("查找F10"));
    button_print->setText(QStringLiteral("打印F11"));
    button_close->setText(QStringLiteral("关闭F12"));
    // Only find, print, close and the record-move buttons stay visible.
    for (QToolButton* hidden : {button_add, button_edit, button_delete, button_save, button_cancel,
                                button_check, Button_Other})
        hidden->setVisible(false);
    for (QToolButton* move : {button_First, button_Prior, button_next, button_Last})
        move->setVisible(true);
    // Nothing is edited here: no right may show those buttons again.
    DS->ButtonAdd = nullptr;
    DS->ButtonEdit = nullptr;
    DS->ButtonDelete = nullptr;
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    DS->ButtonCheck = nullptr;

    SpeedButton4->setText(QStringLiteral("资金借贷明细资料"));
    SpeedButton4->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Wide enough for the caption plus 24 pixels of padding.
    SpeedButton4->setMinimumWidth(
        SpeedButton4->fontMetrics().horizontalAdvance(SpeedButton4->text()) + 24);
    // The button stays centred in its bar whatever the bar's width.
    auto* buttonLayout = new QHBoxLayout(Panel5);
    buttonLayout->setContentsMargins(0, 2, 0, 2);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(SpeedButton4);
    buttonLayout->addStretch(1);

    QVBoxLayout* right = LayOutSubjectWindow(Panel1, Panel4, KXTreeView, Panel3, KX3DLabel1);
    // The grid takes all spare height; the button bar keeps its own height below it.
    right->addWidget(DBGrid1, 1);
    right->addWidget(Panel5);

    SetUpSubjectListGrid(DBGrid1, DS);

    SetUpMoneyTypeQuery(QyMontyType);
    // The rows of a run live in the list's cache only: nothing is written to
    // the table, and reopening the list discards them.
    Query->SQL().SetText(QStringLiteral("SELECT  *  FROM  KX_INTO_OUT_MONEY_SUM_TABLE"));
    Query->SetUpdateObject(nullptr);
    AddResultField(this, *Query, QStringLiteral("MONEY_TYPE_ID"), db::ftString);
    db::TField* name =
        AddResultField(this, *Query, QStringLiteral("MONEY_TYPE_NAME"), db::ftString, db::fkLookup);
    name->SetSize(20);
    // The name is found by matching this row's MONEY_TYPE_ID against QyMontyType's MONEY_TYPE_ID.
    name->SetKeyFields(QStringLiteral("MONEY_TYPE_ID"));
    name->SetLookupKeyFields(QStringLiteral("MONEY_TYPE_ID"));
    name->SetLookupResultField(QStringLiteral("MONEY_TYPE_NAME"));
    name->SetLookupDataSet(QyMontyType);
    // The three amounts are float fields, later written with SetAsMoney.
    for (const char* amount : {"MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER", "MONEY_SUM_NUMBER"})
        AddResultField(this, *Query, QString::fromLatin1(amount), db::ftFloat);

    SetUpFieldSlotQuery(QyFieldName, UPFieldName);

    KXThread->SetCaption(QStringLiteral("正在统计......"));
    KXThread->SetKind(TOptionKind::crFind);

    SetOnClick(button_find, [this](QObject*) { button_findClick(); });
    SetOnClick(SpeedButton4, [this](QObject*) { SpeedButton4Click(); });
    SetOnClick(button_print, [this](QObject*) { button_printClick(); });
}

TMoneyIntoOutQueryForm::~TMoneyIntoOutQueryForm() = default;

void TMoneyIntoOutQueryForm::FormCreate() {
    // The form takes exactly the main client area less 10 by 35 pixels, and only when that area is
    // larger than those margins.
    if (AppMainClientHeight > 35 && AppMainClientWidth > 10) {
        setMinimumSize(AppMainClientWidth - 10, AppMainClientHeight - 35);
        setMaximumSize(AppMainClientWidth - 10, AppMainClientHeight - 35);
    }
    TKXDForm::FormCreate();
    FieldsData.SetLength(kRuleCount);
    PrintFields.assign(kPrintCount, TPrintFields{});
    BindSubjectListLayout(DBGrid1, kFormName, QStringLiteral("SYS_MONEY_INTO_OUT_QUERY_TABLE"));
    ProgramGroupName = QStringLiteral("出纳记账管理");
    ProgramName = QStringLiteral("资金借贷数据统计报表");
    // Loading stays true until the first ComputeSubjectSums, so selecting the first tree node in
    // FormShow does not sum before a find condition is chosen.
    Loading = true;
    Query->SetDBNGride(DBGrid1);
    Query->SetKXDS(DS);
    // Both hooks refresh the current date before a record is inserted or edited.
    Query->BeforeInsert = [](db::TDataSet*) { RefreshToday(); };
    Query->BeforeEdit = [](db::TDataSet*) { RefreshToday(); };

    // Default slot rows are seeded before QyFieldName opens, so ResetColumns has slots to read.
    SeedDefaultFieldSlots();
    QyFieldName->OpenQuery();

    SetUpRecordFindDialog(FindFormDialog);
    // A named field set offers "全部数据".
    FindFormDialog->FieldSetTag = kFormName;
    FindFormDialog->PopupWindow = [this](QString& text, QString& code, QString& fieldName) {
        FindFormDialogPopupWindow(text, code, fieldName);
    };
    // Needs the open slot query and the find dialog set up above.
    ResetColumns();

    HookSubjectTree(
        KXTreeView, [this](TTreeNode* node) { KXTreeViewExpanding(node); },
        [this](TTreeNode* node) { KXTreeViewChange(node); });
    // SubjectId points at the tree root until a node is chosen.
    SubjectId = kTreeRootId;
    RootSubjectTree(KXTreeView, QStringLiteral("账款类别"));
}

void TMoneyIntoOutQueryForm::ResetColumns() {
    // One FieldsData array is built and shared by the list, the grid and the find dialog, so their
    // columns agree.
    BuildStatisticsColumns(ReadFieldSlots(*QyFieldName), AppFinancialFormat, FieldsData,
                           PrintFields);
    Query->SetFieldsData(FieldsData);
    DBGrid1->SetFieldsData(FieldsData);
    FindFormDialog->SetFieldsData(FieldsData);
}

void TMoneyIntoOutQueryForm::FormShow() {
    TKXDForm::FormShow();
    KXTreeView->BuildTree();
    // Selecting the first node fires KXTreeViewChange, which records the subject but does not sum
    // while Loading is still true.
    if (KXTreeView->topLevelItemCount() > 0)
        KXTreeView->setCurrentItem(KXTreeView->topLevelItem(0));
    if (FindFormDialog->Execute()) {
        FindCondition = FindFormDialog->GetCondition();
        ShowFindCondition(FindFormDialog->GetConditionText());
    } else {
        // After a cancelled first find the list still opens, but empty.
        FindCondition = kNoRecordsCondition;
        ShowFindCondition(QStringLiteral("不显示资料"));
    }
    // Books whose totals pass what a sum holds still open the window, its
    // list empty: a narrower find or a subject further down sums them.
    try {
        ComputeSubjectSums();
    } catch (const EConvertError&) {
        FillResultList({});
        ui::HandleCurrentException();
    }
}

void TMoneyIntoOutQueryForm::FormDestroy() {
    TKXDForm::FormDestroy();
    // QPointer turns these to null if the pickers were already destroyed, and deleting null does
    // nothing.
    delete DeptPicker;
    delete EmployeePicker;
}

void TMoneyIntoOutQueryForm::ShowFindCondition(const QString& text) {
    SetFindCaption(KX3DLabel1, text);
}

void TMoneyIntoOutQueryForm::ComputeSubjectSums() {
    // Cleared first, so from now on every tree change sums again.
    Loading = false;
    KXThread->SetProgressBar1(false);
    KXThread->SetProgressBar2(false);
    KXThread->Start();
    TSubjectSums sums;
    {
        // The guard stops KXThread whether SumSubjects returns or throws.
        const auto stop = qScopeGuard([this] { KXThread->Stop(); });
        sums = SumSubjects(
            SubjectId, FindCondition,
            [this](int position, int count) {
                // Closed while the records were read (hidden after it was
                // shown): the sums are no one's.
                if (testAttribute(Qt::WA_WState_ExplicitShowHide) && !isVisible())
                    Abort();
                // The first call of a run, at position 0, sets the bar's maximum to the record
                // count and shows the bar.
                if (position == 0) {
                    KXThread->SetProgressMax1(count);
                    KXThread->SetProgressBar1(true);
                }
                KXThread->SetProgress1(position);
            },
            this);
    }
    // Reached only when SumSubjects succeeded, so a failed run leaves the list's earlier rows in
    // place.
    FillResultList(sums);
    // The run read every record it sums; what it took is free again.
    sys::GiveFreedMemoryBack();
}

// All rows or none: a row that cannot be added leaves the list empty.
void TMoneyIntoOutQueryForm::FillResultList(const TSubjectSums& sums) {
    // The list's controls are disabled before the rows are added; ShowReopenedList is handed the
    // list and grid as the finishing step.
    Query->DisableControls();
    // The grid lays its columns out once it hears of the open list again.
    sys::RunThenFinish([this, &sums] { AddResultRows(sums); },
                       [this] { ShowReopenedList(Query, DBGrid1); });
}

void TMoneyIntoOutQueryForm::AddResultRows(const TSubjectSums& sums) {
    // The list is closed and reopened empty, and QyMontyType is reopened so the name lookup sees
    // the current subjects.
    Query->CloseQuery();
    QyMontyType->Close();
    QyMontyType->Open();
    Query->OpenQuery();
    try {
        for (const TSubjectSum& sum : sums) {
            // Set before every append, so each row stays in the cache and none is written to the
            // table.
            Query->CacheOnly = true;
            Query->AppendRecord();
            Query->FieldByName(QStringLiteral("MONEY_TYPE_ID"))->SetAsString(sum.SubjectId);
            Query->FieldByName(QStringLiteral("MONEY_INTO_NUMBER"))->SetAsMoney(sum.Into);
            Query->FieldByName(QStringLiteral("MONEY_OUT_NUMBER"))->SetAsMoney(sum.Out);
            Query->FieldByName(QStringLiteral("MONEY_SUM_NUMBER"))->SetAsMoney(sum.Balance);
            Query->PostRecord();
        }
    } catch (...) {
        // A failing row is cancelled and the list reopened empty before the error goes on: three
        // sums with the second failing leave no rows rather than one.
        Query->CancelRecord();
        Query->CloseQuery();
        Query->OpenQuery();
        ForceForegroundFocus(this);
        throw;
    }
    // The cursor starts on the first row.
    Query->First();
}

void TMoneyIntoOutQueryForm::KXTreeViewExpanding(TTreeNode* node) {
    // The node's depth chooses the SQL that fills the expanding node's children.
    SetSubjectNodeSql(*KXTreeView, NodeLevel(node));
}

void TMoneyIntoOutQueryForm::KXTreeViewChange(TTreeNode* node) {
    // With no current node, the list closes and the subject falls back to the root.
    if (!node) {
        Query->CloseQuery();
        SubjectId = kTreeRootId;
        SubjectName.clear();
        return;
    }
    SubjectId = KXTreeView->GetNodeID(node);
    SubjectName = KXTreeView->GetNodeName(node);
    if (!Loading)
        ComputeSubjectSums();
}

void TMoneyIntoOutQueryForm::button_findClick() {
    // Cancelling keeps the previous condition and the list as it was.
    if (!FindFormDialog->Execute())
        return;
    FindCondition = FindFormDialog->GetCondition();
    ShowFindCondition(FindFormDialog->GetConditionText());
    ComputeSubjectSums();
}

void TMoneyIntoOutQueryForm::FindFormDialogPopupWindow(QString& text, QString& code,
                                                       QString& fieldName) {
    // PickRecordFindValue handles the fields it knows; only the department and employee fields
    // come past it.
    if (PickRecordFindValue(fieldName, text, code))
        return;
    if (fieldName == QLatin1String("MONEY_DEPT_NAME")) {
        MakeDeptPicker(DeptPicker);
        SelectDeptCondition(*DeptPicker, text, code, QString());
    } else if (fieldName == QLatin1String("MONEY_EMPLOYEE_NAME")) {
        // The employee picker is made once and reused on later finds; FormDestroy deletes it.
        if (!EmployeePicker)
            EmployeePicker = new TSelectEmployeeForm;
        SelectEmployeeName(*EmployeePicker, text, code);
    }
}

// An empty result prints too: the templates can be set up before any
// record exists.
void TMoneyIntoOutQueryForm::button_printClick() {
    TPrintChooserCall call;
    call.KindCaption1 = QStringLiteral("设置资金借贷数据统计报表(报表模版)");
    call.PrintIndex = kFormName;
    call.PrintFields = PrintFields;
    call.DataSetLine1 = QStringLiteral("M,MoneyIntoOutQueryForm.Query");
    call.DataSetLine2 = QStringLiteral("D,MoneyIntoOutQueryForm.Query");
    call.List = Query;
    call.ExcelReportName = QStringLiteral("资金借贷数据统计报表");
    call.ExcelColumnCount = kPrintCount;
    call.FooterGrid = DBGrid1;
    ShowPrintChooser(call);
}

void TMoneyIntoOutQueryForm::SpeedButton4Click() {
    // Nothing opens unless the list is open and holds a row.
    if (!Query->Active() || Query->IsEmpty())
        return;
    // The button stays disabled while the drill-down runs modally, and the guard enables it again
    // however this method returns.
    SpeedButton4->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton4->setEnabled(true); });
    const std::unique_ptr<TSelectShowIntoOutMoneyDetailForm> detail(
        TKXFormEvents::Create<TSelectShowIntoOutMoneyDetailForm>(nullptr));
    detail->ConditionText = KX3DLabel1->Caption();
    detail->FindCondition = FindCondition;
    detail->Rights = Rights;
    // Handed this form's own slot query, subject lookup and result list, which stay alive for the
    // whole modal call.
    detail->FieldQuery = QyFieldName;
    detail->SubjectLookup = QyMontyType;
    detail->MasterList = Query;
    detail->MasterPrintFields = PrintFields;
    ForceForegroundFocus(detail.get());
    detail->ShowModal();
}

} // namespace kx::cashbook
