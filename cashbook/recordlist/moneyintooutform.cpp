/*
 * The list window of the in/out money records. A subject tree narrows a grid over Query, and the
 * find dialog sets the condition. The field slots in QyFieldName decide the column order, the
 * captions, the sort choices and the print fields. Adding and editing open TEditIntoOutMoneyForm
 * modally over the same Query, and afterwards the list's own checks and insert values are put
 * back. Verifying posts the record's amounts to the ledgers together with a status stamp written
 * through UPStatus. FormCreate must run before FormShow, because it sizes the field data and sets
 * up the checks, slots and tree that FormShow and RefreshRecordQuery use.
 */
#include "cashbook/recordlist/moneyintooutform.h"

#include "cashbook/recordlist/editintooutmoneyform.h"
#include "cashbook/slots/setintooutmoneyfieldform.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/base/setstatusform.h"
#include "cashbook/ledgers/ledgerposting.h"
#include "cashbook/records/recordcolumns.h"
#include "cashbook/records/recordentryrules.h"
#include "cashbook/records/recordlistquery.h"
#include "cashbook/records/subjectlistlayout.h"
#include "cashbook/subjects/selectmoneytypeform.h"
#include "cashbook/subjects/subjecttreesql.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/options.h"
#include "core/sqlfunctions.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/panels/kx3dlabel.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/findformdialog.h"
#include "frame/dialogs/pickers/companypickersql.h"
#include "frame/dialogs/pickers/selectdeptform.h"
#include "frame/dialogs/pickers/selectemployeeform.h"
#include "frame/dialogs/pickers/selectitemform.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/ui/application.h"
#include "tablereport/chooser/printchoosercall.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace kx::cashbook {
namespace {

// The length of FieldsData and PrintFields and the Excel column count of the print call, so all
// three line up entry for entry.
constexpr int kEntryCount = 38;

// The record column read for cell colouring and for the current status in the verify dialog.
const QString kStatusField = QStringLiteral("STATUS");

// Fields the list shows whatever the slots say.
const QStringList kAlwaysShownAfterLayout = {
    "MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER", "MONEY_SUM_NUMBER", "MONEY_ID",
    "CREATE_NAME",       "VERIFY_NAME",      "VERIFY_DATE",      "STATUS",
    "CREATE_DATE",       "EDIT_NAME",        "EDIT_DATE"};
// Shown again after every open in RefreshRecordQuery. The longer list above is applied only when
// OrderFieldsByLayout hides and reorders the fields.
const QStringList kAlwaysShownAfterOpen = {"MONEY_ID",    "MONEY_DATE",  "CREATE_NAME",
                                           "VERIFY_DATE", "VERIFY_NAME", "CREATE_DATE",
                                           "EDIT_NAME",   "EDIT_DATE"};

// Builds a check that the column's value must not already exist in the records table. The single
// link maps the column to itself, and MustNotExist turns a match into a failure reported with the
// message.
TCheckData DuplicateCheck(const QString& column, const QString& message) {
    TCheckData check;
    check.Links[0] = TCheckFieldsData{column, column, {}, {}, QStringLiteral("C")};
    check.NumberField = column;
    check.Message = message;
    check.BaseSelect = "SELECT " + column + " FROM KX_INTO_OUT_MONEY_TABLE WHERE ";
    check.MustNotExist = true;
    return check;
}

// Names with no field in the data set are skipped rather than treated as errors.
void ShowFields(db::TDataSet& dataSet, const QStringList& names) {
    for (const QString& name : names)
        if (db::TField* field = dataSet.FindField(name))
            field->SetVisible(true);
}

// Runs the action when the scope ends, however it ends.
template <class Action> struct TFinally {
    // Runs from the destructor, so it also runs when the scope is left by an early return or an
    // exception.
    Action action;
    ~TFinally() { action(); }
};
// Lets `TFinally name{lambda}` deduce the lambda's type without spelling it.
template <class Action> TFinally(Action) -> TFinally<Action>;

} // namespace

// Creates the helper queries, the update objects and the panels as Qt children of this form or its
// panels. It builds the toolbar and the layout and writes the record statements. Query's events
// and the tree are hooked up later, in FormCreate.
TMoneyIntoOutForm::TMoneyIntoOutForm(QWidget* owner)
    : TKXDForm(owner), UPStatus(new db::TUpdateSQL(this)), QyFieldName(new TKXQuery(this)),
      UPFieldName(new db::TUpdateSQL(this)), QyMoneyAccount(new db::TQuery(this)),
      QyMontyType(new db::TQuery(this)), Panel4(new QFrame(Panel1)),
      KXTreeView(new TKXTreeView(Panel4)), Panel3(new QFrame(Panel1)),
      KX3DLabel1(new TKX3DLabel(Panel3)), PanelShow(new QFrame(Panel1)),
      DBGrid1(new TKXNDBGrid(Panel1)), FindFormDialog(new TFindFormDialog(this)) {
    // Print templates bind to the list by this name.
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("资金借贷记录管理窗口"));
    UPStatus->setObjectName(QStringLiteral("UPStatus"));
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    UPFieldName->setObjectName(QStringLiteral("UPFieldName"));
    QyMoneyAccount->setObjectName(QStringLiteral("QyMoneyAccount"));
    QyMontyType->setObjectName(QStringLiteral("QyMontyType"));
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));

    button_check->setText(QStringLiteral("审核"));
    button_check->setVisible(true);
    button_close->setText(QStringLiteral("设 置"));
    // Closing moves to this button, inserted just after button_close. button_close keeps its slot
    // but now opens the field setup (button_closeClick), and F12 clicks this button through
    // FormKeyDown.
    button_closeNew = new QToolButton(ToolBar1);
    button_closeNew->setObjectName(QStringLiteral("button_closeNew"));
    button_closeNew->setText(QStringLiteral("关闭F12"));
    button_closeNew->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button_closeNew->setAutoRaise(true);
    button_closeNew->setMinimumSize(button_close->minimumSize());
    button_closeNew->setCursor(Qt::PointingHandCursor);
    button_closeNew->setFocusPolicy(Qt::NoFocus);
    auto* bar = static_cast<QHBoxLayout*>(ToolBar1->layout());
    bar->insertWidget(bar->indexOf(button_close) + 1, button_closeNew);
    for (QToolButton* hidden : {button_save, button_cancel})
        hidden->setVisible(false);
    // Save and cancel have no use here: no right may show them again.
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;

    QVBoxLayout* right = LayOutSubjectWindow(Panel1, Panel4, KXTreeView, Panel3, KX3DLabel1);
    auto* busy = new QLabel(QStringLiteral("正在处理数据......"), PanelShow);
    busy->setAlignment(Qt::AlignCenter);
    auto* busyLayout = new QVBoxLayout(PanelShow);
    busyLayout->addWidget(busy);

    // PanelShow and the grid share cell 0,0, so whichever is raised hides the other.
    // ReloadAfterFieldSetup raises the busy panel while it works and raises the grid again at the
    // end.
    auto* listArea = new QGridLayout;
    listArea->addWidget(PanelShow, 0, 0);
    listArea->addWidget(DBGrid1, 0, 0);
    DBGrid1->raise();
    right->addLayout(listArea, 1);

    SetUpSubjectListGrid(DBGrid1, DS);
    DBGrid1->OnDblClick = [this](QObject*) { DBGrid1DblClick(); };
    DBGrid1->OnApplyCellAttr = [this](TKXNDBGrid*, db::TField* field, ui::TCanvas& canvas,
                                      TGridDrawState) { DBGrid1ApplyCellAttr(field, canvas); };

    QyMoneyAccount->SetDatabaseName(kDatabaseName);
    QyMoneyAccount->SQL().SetText(
        QStringLiteral("SELECT MONEY_ACCOUNT_ID,MONEY_ACCOUNT_NAME FROM KX_MONEY_ACCOUNT_TABLE"));
    SetUpMoneyTypeQuery(QyMontyType);
    // The record fields must exist before the calculator is built over Query and before the
    // statements are written.
    AddRecordFields(this, *Query);
    calculator_ = std::make_unique<TRecordCalculator>(*Query);
    WriteRecordStatements(*UpdateSQL1);
    WriteStatusStatements(*UPStatus);

    SetUpFieldSlotQuery(QyFieldName, UPFieldName);

    SetOnClick(button_find, [this](QObject*) { button_findClick(); });
    SetOnClick(button_closeNew, [this](QObject*) { button_closeNewClick(); });
    SetOnClick(button_print, [this](QObject*) { button_printClick(); });
}

TMoneyIntoOutForm::~TMoneyIntoOutForm() = default;

void TMoneyIntoOutForm::FormCreate() {
    // Sizing applies only when the main client area exceeds the margins. For example, a 700-high
    // area gives a fixed height of 665.
    if (AppMainClientHeight > 35 && AppMainClientWidth > 10) {
        setFixedHeight(AppMainClientHeight - 35);
        setMinimumWidth(AppMainClientWidth - 10);
        setMaximumWidth(AppMainClientWidth - 10);
    }
    TKXDForm::FormCreate();
    // Both arrays are sized before the slots fill them in ResetColumns.
    FieldsData.SetLength(kEntryCount);
    PrintFields.assign(kEntryCount, TPrintFields{});
    BindSubjectListLayout(DBGrid1, kFormName, QStringLiteral("SYS_MONEY_INTO_OUT_TABLE"));
    SetDuplicateChecks();
    ProgramGroupName = QStringLiteral("出纳记账管理");
    ProgramName = QStringLiteral("资金借贷记录录入编辑");
    // Keeps tree changes from querying until FormShow calls RefreshRecordQuery, which clears this
    // flag.
    TreeRefreshOff = true;

    Query->SetTableName(KX_INTO_OUT_MONEY_TABLE);
    // A list stopped in its busy window shows what it has read.
    Query->SetKeepsRowsOnStop(true);
    Query->ActiveStatus = true;
    Query->SetKXDS(DS);
    Query->SetDBNGride(DBGrid1);
    Query->BeforeEdit = [this](db::TDataSet*) { QueryBeforeEdit(); };
    Query->BeforeInsert = [this](db::TDataSet*) { QueryBeforeInsert(); };
    Query->BeforePost = [this](db::TDataSet*) { QueryBeforePost(); };
    Query->OnCalcFields = [this](db::TDataSet*) {
        if (calculator_)
            calculator_->Calculate();
    };

    // Seeding comes before the slot query opens, so a first run finds default slots.
    SeedDefaultFieldSlots();
    QyFieldName->OpenQuery();
    // Slots still missing after the seeding mean it failed and has said why,
    // e.g. a full disk: the user is not sent to the field settings as well.
    if (!QyFieldName->IsEmpty() &&
        GetSqlFirstValue(kDatabaseName,
                         QStringLiteral("SELECT  FIELD_NAME  FROM  SYS_MONEY_FIELD_TABLE WHERE "
                                        "FIELD_NAME = 'MONEY_ACCOUNT_NAME'"))
            .isEmpty())
        ShowPromptMessage(QStringLiteral("必须有个字段选择资金账号字段"));

    SetUpRecordFindDialog(FindFormDialog);
    FindFormDialog->FieldSetTag = QStringLiteral("GQueryFieldData");
    FindFormDialog->PopupWindow = [this](QString& text, QString& code, QString& fieldName) {
        FindFormDialogPopupWindow(text, code, fieldName);
    };
    // Passed to SetAutoValues and to each entry window.
    AutoRecordNumber = IsOptionYes(QStringLiteral("借贷编号"));
    // The layout order is set first, with the query closed; ResetColumns then builds FieldsData
    // from the same slots.
    OrderFieldsByLayout();
    ResetColumns();

    HookSubjectTree(
        KXTreeView, [this](TTreeNode* node) { KXTreeViewExpanding(node); },
        [this](TTreeNode* node) { KXTreeViewChange(node); });
    // The list starts at the tree root until a node is chosen.
    SubjectID = kTreeRootId;
    RootSubjectTree(KXTreeView, QStringLiteral("借贷科目"));
}

// Record numbers are unique program-wide unless numbering mode 3 lets
// them repeat; the internal number always is.
void TMoneyIntoOutForm::SetDuplicateChecks() {
    // AppNumberingMode is tested only after LoadNumberingMode has run here.
    LoadNumberingMode();
    const TCheckData recordId =
        DuplicateCheck(QStringLiteral("MONEY_RECORD_ID"), QStringLiteral("内部编号重复"));
    // In mode 3 only the internal number is checked. Otherwise the record number is checked first
    // and then the internal number.
    if (AppNumberingMode == 3)
        CheckData = {recordId};
    else
        CheckData = {DuplicateCheck(QStringLiteral("MONEY_ID"), QStringLiteral("纪录编号重复")),
                     recordId};
    Query->SetCheckData(CheckData);
}

// Rebuilt on every FormShow, so the creator name and date are the ones current when the window is
// shown.
void TMoneyIntoOutForm::SetAutoValues() {
    InsertData = EntryInsertData(AutoRecordNumber, AppUserName, AppToday);
    Query->SetInsertData(InsertData);
}

void TMoneyIntoOutForm::FormShow() {
    TKXDForm::FormShow();
    SetAutoValues();
    // Each edit stamps the current user and today's date into the two edit columns.
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), AppUserName},
                TEditData{QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), AppToday}};
    Query->SetEditData(EditData);
    // Only system users keep the field setup button.
    if (!AppSystemUser)
        button_close->setVisible(false);
    KXTreeView->BuildTree();
    KXTreeView->setCurrentItem(KXTreeView->topLevelItem(0));
    // If the find dialog is cancelled, the list opens on kNoRecordsCondition in date order, so no
    // rows are shown until a find is made.
    if (FindFormDialog->Execute()) {
        FindCondition = FindFormDialog->GetCondition();
        ShowFindCondition(FindFormDialog->GetConditionText());
    } else {
        FindCondition = kNoRecordsCondition;
        OrderByText = kDateOrder;
        ShowFindCondition(QStringLiteral("不显示资料"));
    }
    RefreshRecordQuery();
}

void TMoneyIntoOutForm::ShowFindCondition(const QString& text) {
    SetFindCaption(KX3DLabel1, text);
}

// Counts the ancestors of the current node. A top-level node gives 0, its child 1 and its
// grandchild 2; with no current node the result is 0.
int TMoneyIntoOutForm::SelectedLevel() const {
    int level = 0;
    const TTreeNode* node = KXTreeView->currentItem();
    for (const TTreeNode* parent = node ? node->parent() : nullptr; parent;
         parent = parent->parent())
        ++level;
    return level;
}

// Reopens only when the query is closed or the subject has changed. button_findClick clears
// QueriedSubjectID to force a reopen, and tree changes trigger this from now on because
// TreeRefreshOff is cleared.
void TMoneyIntoOutForm::RefreshRecordQuery() {
    TreeRefreshOff = false;
    if (Query->Active() && QueriedSubjectID == SubjectID)
        return;
    const int level = SelectedLevel();
    // At level 0 no subject clause is added, so the list covers every subject that matches the
    // find condition.
    const QString subjectClause = level > 0 ? MoneyTypePrefixClause(SubjectID, level) : QString();
    QueriedSubjectID = SubjectID;
    {
        Query->DisableControls();
        // Pairs with DisableControls, so the list is shown again even if opening the query throws.
        TFinally enable{[this] { ShowReopenedList(Query, DBGrid1); }};
        // The sort chooser appears only when no order is set and there are at least two sort
        // fields; if nothing is chosen, date order is used.
        if (OrderByText.isEmpty() && SortFields.size() >= 2)
            OrderByText = SelectSortOrder(SortCaptions, SortFields, QString(),
                                          QStringLiteral("排序方式选择"));
        if (OrderByText.isEmpty())
            OrderByText = kDateOrder;
        Query->CloseQuery();
        // Lookups are reread before opening, so names calculated for the rows include accounts and
        // subjects added since the last read.
        ReadNames();
        SetBoundSql(*Query, RecordListSelect(FindCondition, subjectClause, OrderByText));
        Query->OpenQuery();
        ShowFields(*Query, kAlwaysShownAfterOpen);
    }
    // The message is queued so that it appears once the window is on screen, including at the
    // first opening from FormShow.
    if (!Query->ReadStopped())
        return;
    // The rows, the count and the totals are those read before the stop. The
    // user is told over the list, which at the first opening is not on the
    // screen yet.
    const QString stopped = QStringLiteral("数据读取已停止,列表只显示已读取的%1条记录,"
                                           "合计也只是这些记录的合计")
                                .arg(Query->RecordCount());
    QMetaObject::invokeMethod(this, ui::Guard([stopped] { ShowPromptMessage(stopped); }),
                              Qt::QueuedConnection);
}

// The same FieldsData goes to the query, the grid and the find dialog, so their columns and
// captions agree. The sort choices feed the chooser in RefreshRecordQuery.
void TMoneyIntoOutForm::ResetColumns() {
    TSortChoices sort;
    BuildListColumns(ReadFieldSlots(*QyFieldName), AppFinancialFormat, FieldsData, PrintFields,
                     sort);
    SortCaptions = sort.Captions;
    SortFields = sort.Fields;
    Query->SetFieldsData(FieldsData);
    DBGrid1->SetFieldsData(FieldsData);
    FindFormDialog->SetFieldsData(FieldsData);
}

// Every field after index 0 is hidden first, so only the slot order and the always-shown names
// decide the visible columns.
void TMoneyIntoOutForm::OrderFieldsByLayout() {
    Query->CloseQuery();
    for (db::TField* field : Query->Fields())
        if (field->Index() > 0)
            field->SetVisible(false);
    // From the design order every time, so that the columns run after a
    // set-up as they do when the window opens anew.
    const QStringList order =
        kx::OrderFieldsByLayout(RecordFieldDesignOrder(), ReadFieldSlots(*QyFieldName));
    for (int position = 0; position < order.size(); ++position)
        Query->FieldByName(order[position])->SetIndex(position);
    ShowFields(*Query, kAlwaysShownAfterLayout);
}

// The order of steps matters. The slots are reopened before OrderFieldsByLayout and ResetColumns
// read them, and stored grid layouts are cleared so the grid lays itself out anew. The closed
// query makes RefreshRecordQuery reopen it even for the same subject.
void TMoneyIntoOutForm::ReloadAfterFieldSetup() {
    PanelShow->raise();
    QyFieldName->CloseQuery();
    QyFieldName->OpenQuery();
    Query->CloseQuery();
    DBGrid1->DeleteAllLayouts();
    // The statistics window lays its columns out from the same slots.
    ExecSqlText(kDatabaseName, QStringLiteral("DELETE FROM SYS_MONEY_INTO_OUT_TABLE"));
    ExecSqlText(kDatabaseName, QStringLiteral("DELETE FROM SYS_MONEY_INTO_OUT_QUERY_TABLE"));
    DBGrid1->LaidOut = false;
    OrderFieldsByLayout();
    ResetColumns();
    RefreshRecordQuery();
    DBGrid1->raise();
}

// The pickers created by CreatePickers are deleted here, and their QPointer members become null.
void TMoneyIntoOutForm::FormDestroy() {
    TKXDForm::FormDestroy();
    SortCaptions.clear();
    SortFields.clear();
    delete SubjectPicker;
    delete EmployeePicker;
    delete DeptPicker;
}

// F12 is consumed only when the close button actually took the click; otherwise the key is left to
// the base handler.
void TMoneyIntoOutForm::FormKeyDown(int& key, ui::TShiftState shift) {
    if (key == Qt::Key_F12) {
        if (ClickByKey(button_closeNew))
            key = 0;
        return;
    }
    TKXDForm::FormKeyDown(key, shift);
}

// Each picker is created once, on first need, and reused by entry windows and find popups until
// FormDestroy.
void TMoneyIntoOutForm::CreatePickers() {
    if (!SubjectPicker)
        SubjectPicker = new TSelectMoneyTypeForm;
    if (!EmployeePicker)
        EmployeePicker = new TSelectEmployeeForm;
    MakeDeptPicker(DeptPicker);
}

// The entry window works directly on Query and is deleted when ShowModal returns, at the end of
// this scope.
void TMoneyIntoOutForm::OpenEntryWindow(bool adding) {
    CreatePickers();
    const std::unique_ptr<TEditIntoOutMoneyForm> entry(
        TKXFormEvents::Create<TEditIntoOutMoneyForm>(nullptr));
    entry->ListQuery = Query;
    entry->Rights = Rights;
    entry->FieldQuery = QyFieldName;
    entry->SubjectPicker = SubjectPicker;
    entry->EmployeePicker = EmployeePicker;
    entry->DeptPicker = DeptPicker;
    entry->SubjectId = SubjectID;
    entry->SubjectName = SubjectName;
    entry->AutoRecordNumber = AutoRecordNumber;
    entry->ListUpdateSQL = UpdateSQL1;
    entry->StatusUpdateSQL = UPStatus;
    entry->PrintFields = PrintFields;
    entry->OpenAdding = adding;
    ForceForegroundFocus(entry.get());
    entry->ShowModal();
    // The entry window sets checks and automatic values of its own on this
    // query; the list's come back when it has closed.
    Query->SetCheckData(CheckData);
    Query->SetInsertData(InsertData);
}

void TMoneyIntoOutForm::button_addClick(QObject* /*sender*/) {
    Query->SetUpdateObject(UpdateSQL1);
    OpenEntryWindow(true);
}

// Editing needs an open list with at least one row.
void TMoneyIntoOutForm::button_editClick(QObject* /*sender*/) {
    if (!Query->Active() || Query->IsEmpty()) {
        ShowPromptMessage(QStringLiteral("没有资金借贷记录资料"));
        return;
    }
    Query->SetUpdateObject(UpdateSQL1);
    OpenEntryWindow(false);
}

void TMoneyIntoOutForm::DBGrid1DblClick() {
    OpenEntryWindow(false);
}

void TMoneyIntoOutForm::button_deleteClick(QObject* sender) {
    Query->SetUpdateObject(UpdateSQL1);
    TKXDForm::button_deleteClick(sender);
}

// The base handler runs first. UpdateSQL1 is attached again on every exit, undoing the switch to
// UPStatus made in VerifyRecord. Nothing is posted unless the chosen status differs from the
// current one.
void TMoneyIntoOutForm::button_checkClick(QObject* sender) {
    TKXDForm::button_checkClick(sender);
    if (!Query->Active() || Query->IsEmpty())
        return;
    TFinally attachRecordStatements{[this] { Query->SetUpdateObject(UpdateSQL1); }};
    const auto dialog = std::make_unique<TSetStatusForm>();
    dialog->KXComboBox1->addItems({kStatusUnverified, kStatusVerified});
    dialog->CurrentStatus = Query->FieldByName(kStatusField)->AsString();
    ForceForegroundFocus(dialog.get());
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QString chosen = dialog->KXComboBox1->Text();
    if (chosen != dialog->CurrentStatus)
        VerifyRecord(chosen);
}

// The posting and the stamp go together: when either fails, neither the
// ledgers nor the record change.
void TMoneyIntoOutForm::VerifyRecord(const QString& status) {
    // A record without a date cannot be verified or taken back; the status and the ledgers stay as
    // they are.
    const QString date = Query->FieldByName(QStringLiteral("MONEY_DATE"))->AsString();
    if (date.isEmpty()) {
        ShowPromptMessage(QStringLiteral("没有: 账款日期不能审核"));
        return;
    }
    Query->SetUpdateObject(UPStatus);
    // The stored amounts go to the posting as they are, to the cent.
    const auto amount = [this](const char* column) {
        return Query->FieldByName(QString::fromLatin1(column))->AsMoney();
    };
    // Runs inside the posting and returns Query->Saved, so the posting learns whether the status
    // stamp was stored.
    const auto stamp = [this, &status] {
        Query->UserName = AppUserName;
        Query->Today = AppToday;
        // The stamp writes no edit values, so the row shows none it does
        // not store.
        Query->NotEdit = true;
        Query->SetVerifyStatus(status);
        return Query->Saved;
    };
    // The last flag is true when verifying and false when taking a record back.
    const TPostingResult posted = PostMoneyToLedgers(
        date, Query->FieldByName(QStringLiteral("MONEY_ACCOUNT_ID"))->AsString(),
        Query->FieldByName(QStringLiteral("MONEY_ACCOUNT_NAME"))->AsString(),
        amount("MONEY_INTO_NUMBER"), amount("MONEY_OUT_NUMBER"), status == kStatusVerified, stamp);
    TellPostingResult(posted);
}

// Clearing the queried subject forces a reopen, and clearing the order lets the sort chooser ask
// again.
void TMoneyIntoOutForm::button_findClick() {
    if (!FindFormDialog->Execute())
        return;
    FindCondition = FindFormDialog->GetCondition();
    ShowFindCondition(FindFormDialog->GetConditionText());
    QueriedSubjectID.clear();
    OrderByText.clear();
    RefreshRecordQuery();
}

// Printing does nothing when the list is closed or empty.
void TMoneyIntoOutForm::button_printClick() {
    if (!Query->Active() || Query->IsEmpty())
        return;
    TPrintChooserCall call;
    call.KindCaption1 = QStringLiteral("设置资金借贷记录报表(报表模版)");
    call.PrintIndex = kFormName;
    call.PrintFields = PrintFields;
    call.DataSetLine1 = QStringLiteral("M,MoneyIntoOutForm.Query");
    call.DataSetLine2 = QStringLiteral("D,MoneyIntoOutForm.Query");
    call.List = Query;
    call.ExcelReportName = QStringLiteral("资金借贷记录报表");
    call.ExcelColumnCount = kEntryCount;
    call.FooterGrid = DBGrid1;
    ShowPrintChooser(call);
}

void TMoneyIntoOutForm::button_closeClick(QObject* /*sender*/) {
    OpenFieldSetup();
}

// The list is rebuilt only when the setup reports changed slots.
void TMoneyIntoOutForm::OpenFieldSetup() {
    TSetIntoOutMoneyFieldForm setup;
    setup.FieldQuery = QyFieldName;
    ForceForegroundFocus(&setup);
    setup.exec();
    if (setup.SlotsChanged)
        ReloadAfterFieldSetup();
}

void TMoneyIntoOutForm::button_closeNewClick() {
    close();
}

// Every cell of a row is coloured by that row's status.
void TMoneyIntoOutForm::DBGrid1ApplyCellAttr(db::TField* field, ui::TCanvas& canvas) {
    if (!field)
        return;
    ColourRecordCell(field->DataSet()->FieldByName(kStatusField)->AsString(), canvas);
}

// The shared record fields are tried first. Department and employee names use this form's pickers,
// which are created on demand.
void TMoneyIntoOutForm::FindFormDialogPopupWindow(QString& text, QString& code,
                                                  QString& fieldName) {
    if (PickRecordFindValue(fieldName, text, code))
        return;
    if (fieldName == QLatin1String("MONEY_DEPT_NAME")) {
        CreatePickers();
        SelectDeptCondition(*DeptPicker, text, code, QString());
    } else if (fieldName == QLatin1String("MONEY_EMPLOYEE_NAME")) {
        CreatePickers();
        SelectEmployeeName(*EmployeePicker, text, code);
    }
}

void TMoneyIntoOutForm::KXTreeViewExpanding(TTreeNode* node) {
    SetSubjectNodeSql(*KXTreeView, NodeLevel(node));
}

void TMoneyIntoOutForm::KXTreeViewChange(TTreeNode* node) {
    // With no node selected, the list is closed and the subject falls back to the root.
    if (!node) {
        Query->CloseQuery();
        SubjectID = kTreeRootId;
        SubjectName.clear();
        return;
    }
    SubjectID = KXTreeView->GetNodeID(node);
    SubjectName = KXTreeView->GetNodeName(node);
    if (!TreeRefreshOff)
        RefreshRecordQuery();
}

// Today's date is refreshed before each edit and each insert, so date stamps stay current in a
// window left open past midnight.
void TMoneyIntoOutForm::QueryBeforeEdit() {
    RefreshToday();
}

void TMoneyIntoOutForm::QueryBeforeInsert() {
    RefreshToday();
}

// Names of accounts and subjects added since the last reading show too.
void TMoneyIntoOutForm::ReadNames() {
    // Both lookups are reopened before the calculator loads names from them.
    QyMoneyAccount->Close();
    QyMoneyAccount->Open();
    QyMontyType->Close();
    QyMontyType->Open();
    calculator_->LoadNames(*QyMoneyAccount, *QyMontyType);
}

// An empty amount is stored as 0. A record saved with an account or a
// subject added while the list was open shows its name once saved.
void TMoneyIntoOutForm::QueryBeforePost() {
    // For example, a record saved with an empty out amount stores 0 in MONEY_OUT_NUMBER.
    for (const char* column : {"MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER"}) {
        db::TField* field = Query->FieldByName(QString::fromLatin1(column));
        if (field->IsNull())
            field->SetAsFloat(0);
    }
    // Names are reread only when the calculator reports it does not know them.
    if (!calculator_->KnowsNames())
        ReadNames();
}

} // namespace kx::cashbook
