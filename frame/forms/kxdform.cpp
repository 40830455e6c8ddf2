/*
 * Builds a list-and-edit form around one cached-update query, its update object and a data source
 * that is told about the form's buttons. Creation points the query at the program database and
 * makes it both the editing and the moving target. Showing enables the buttons from the user's
 * rights, then sets up the query and data source. Add, edit, delete, save and cancel act on
 * ActiveQuery only while it is open. The move buttons step NavigationDataSet and prompt the user
 * when it is empty or a step reaches either end.
 */
#include "frame/forms/kxdform.h"

#include "core/datamodule.h"
#include "core/messages.h"
#include "core/options.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "platform/db/datasets/updatesql.h"

#include <QFrame>
#include <QLayout>
#include <QToolButton>

namespace kx {
namespace {

const QString kNoRecords = QStringLiteral("没有数据记录");

// An empty set gets the no-records prompt instead of a move.
void MoveToEnd(db::TDataSet* dataSet, bool last) {
    if (dataSet->IsEmpty()) {
        ShowPromptMessage(kNoRecords);
        return;
    }
    if (last)
        dataSet->Last();
    else
        dataSet->First();
}

void StepAndTell(db::TDataSet* dataSet, int step) {
    if (dataSet->IsEmpty()) {
        ShowPromptMessage(kNoRecords);
        return;
    }
    dataSet->MoveBy(step);
    // Bof is tested before Eof, so a set where both hold gets the first-record prompt.
    if (dataSet->Bof())
        ShowPromptMessage(QStringLiteral("已到第一个纪录"));
    else if (dataSet->Eof())
        ShowPromptMessage(QStringLiteral("已到最后一个纪录"));
}

} // namespace

TKXDForm::TKXDForm(QWidget* owner)
    : TKXAppForm(owner), Panel1(new QFrame(this)), Query(new TKXQuery(this)),
      UpdateSQL1(new db::TUpdateSQL(this)), DS(new TKXDataSource(this)) {
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout()->addWidget(Panel1);
    // Minimum and maximum sizes hold the form between 754×473 and 756×478.
    resize(754, 473);
    setMinimumSize(754, 473);
    setMaximumSize(756, 478);

    Query->setObjectName(QStringLiteral("Query"));
    Query->SQL().SetText(QStringLiteral("SELECT  *  FROM  "));
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(UpdateSQL1);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetDataSet(Query);
    DS->SetAutoEdit(false);
    DS->SetActiveColor(true);
    LinkButtons();

    // Save and cancel start disabled and verify starts hidden; EnableByRights may later enable
    // verify but never makes it visible.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_check->setVisible(false);
    // Save and verify are not bound here: this class overrides the base form's handlers for them.
    SetOnClick(button_add, [this](QObject* sender) { button_addClick(sender); });
    SetOnClick(button_edit, [this](QObject* sender) { button_editClick(sender); });
    SetOnClick(button_delete, [this](QObject* sender) { button_deleteClick(sender); });
    SetOnClick(button_cancel, [this](QObject* sender) { button_cancelClick(sender); });
    SetOnClick(button_First, [this](QObject* sender) { button_FirstClick(sender); });
    SetOnClick(button_Prior, [this](QObject* sender) { Button_PriorClick(sender); });
    SetOnClick(button_next, [this](QObject* sender) { Button_NextClick(sender); });
    SetOnClick(button_Last, [this](QObject* sender) { button_LastClick(sender); });
}

void TKXDForm::LinkButtons() {
    DS->ButtonAdd = button_add;
    DS->ButtonEdit = button_edit;
    DS->ButtonPrint = button_print;
    DS->ButtonCheck = button_check;
    DS->ButtonDelete = button_delete;
    DS->ButtonCancel = button_cancel;
    DS->ButtonSave = button_save;
    DS->ButtonFind = button_find;
    DS->ButtonPrior = button_Prior;
    DS->ButtonNext = button_next;
    DS->ButtonFirst = button_First;
    DS->ButtonLast = button_Last;
}

void TKXDForm::FormCreate() {
    TKXAppForm::FormCreate();
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    Query->SqlType = urStandard;
    Query->SetDatabaseName(kDatabaseName);
    // Both targets start as Query; being QPointers, they turn null if their object is destroyed,
    // which every click handler checks before use.
    ActiveQuery = Query;
    NavigationDataSet = Query;
}

void TKXDForm::FormShow() {
    TKXAppForm::FormShow();
    EnableByRights();
    SetupQuery(Query);
    SetupDataSource(DS);
    DS->ApplyStateColors();
}

void TKXDForm::EnableByRights() {
    // A form that names no program gets UnnamedProgramRights instead of a rights read, and its
    // print and verify buttons are then left as they were.
    Rights = NamesProgram(ProgramGroupName, ProgramName) ? ReadRights() : UnnamedProgramRights();
    const TRightButtons enabled = RightButtonsOf(Rights);
    button_add->setEnabled(enabled.Add);
    button_edit->setEnabled(enabled.Edit);
    button_delete->setEnabled(enabled.Delete);
    if (NamesProgram(ProgramGroupName, ProgramName)) {
        button_print->setEnabled(enabled.Print);
        button_check->setEnabled(enabled.Check);
    }
}

void TKXDForm::FormClose(TCloseAction& action) {
    TKXAppForm::FormClose(action);
    // Whatever action the base chose, it is overwritten with caFree, so a closed form is freed
    // rather than hidden.
    action = TCloseAction::caFree;
}

bool TKXDForm::ActiveQueryOpen() const {
    return ActiveQuery && ActiveQuery->Active();
}

void TKXDForm::button_addClick(QObject* /*sender*/) {
    if (!ActiveQueryOpen())
        return;
    RefreshToday();
    ActiveQuery->AppendRecord();
    // Add sets Adding and edit sets Editing, each clearing the other two flags.
    Adding = true;
    Editing = false;
    Checking = false;
}

void TKXDForm::button_editClick(QObject* /*sender*/) {
    // Editing needs an open query with at least one record; adding needs only an open one.
    if (!ActiveQueryOpen() || ActiveQuery->IsEmpty())
        return;
    RefreshToday();
    ActiveQuery->EditRecord();
    Adding = false;
    Editing = true;
    Checking = false;
}

void TKXDForm::button_deleteClick(QObject* /*sender*/) {
    if (ActiveQueryOpen() && !ActiveQuery->IsEmpty())
        ActiveQuery->DeleteRecord();
}

void TKXDForm::button_saveClick(QObject* sender) {
    // The base save runs first; then only a pending insert or edit is posted, and any other state
    // leaves the query as it is.
    TKXAppForm::button_saveClick(sender);
    if (!ActiveQueryOpen())
        return;
    if (ActiveQuery->State() == db::dsInsert || ActiveQuery->State() == db::dsEdit)
        ActiveQuery->PostRecord();
}

void TKXDForm::button_cancelClick(QObject* /*sender*/) {
    if (ActiveQueryOpen())
        ActiveQuery->CancelRecord();
}

void TKXDForm::button_FirstClick(QObject* /*sender*/) {
    if (NavigationDataSet)
        MoveToEnd(NavigationDataSet, false);
}

void TKXDForm::button_LastClick(QObject* /*sender*/) {
    if (NavigationDataSet)
        MoveToEnd(NavigationDataSet, true);
}

void TKXDForm::Button_PriorClick(QObject* /*sender*/) {
    if (NavigationDataSet)
        StepAndTell(NavigationDataSet, -1);
}

void TKXDForm::Button_NextClick(QObject* /*sender*/) {
    if (NavigationDataSet)
        StepAndTell(NavigationDataSet, 1);
}

void TKXDForm::button_checkClick(QObject* sender) {
    // Verify tests Query itself rather than ActiveQuery and does nothing on an empty set;
    // otherwise it clears Adding and Editing before the base verify runs.
    if (Query->IsEmpty())
        return;
    Adding = false;
    Editing = false;
    TKXAppForm::button_checkClick(sender);
}

} // namespace kx
