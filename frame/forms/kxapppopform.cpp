/*
 * Builds the pop-up list window: a grid over its own query with cached updates, reached through a
 * data source, plus a bar of buttons whose captions carry their function keys. The constructor
 * wires query, update object, grid and data source to each other and hands the data source the bar
 * buttons it drives. FormCreate grants the add right and attaches the companion. FormShow then
 * reads rights where a program is named, enables buttons by those rights, and sets up query and
 * data source from the program-wide state. OK and close end the modal run with Accepted or
 * Rejected, and closing only hides the form.
 */
#include "frame/forms/kxapppopform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "frame/controls/formimenames.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "platform/db/datasets/updatesql.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx {

TKXAppPopForm::TKXAppPopForm(QWidget* owner)
    : TKXFormEvents(owner), Panel400(new QFrame(this)), Panel2(new QFrame(Panel400)),
      Panel3(new QFrame(Panel400)), Panel1000(new QFrame(Panel400)),
      DBGrid(new TKXNDBGrid(Panel1000)), Query(new TKXQuery(this)),
      UpdateSQL1(new db::TUpdateSQL(this)), DS(new TKXDataSource(this)) {
    // The form's own font; child widgets with no font of their own inherit it.
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(553, 360);
    // The width is held between 553 and 598 while the height stays free.
    setMinimumWidth(553);
    setMaximumWidth(598);
    Panel400->setObjectName(QStringLiteral("Panel400"));
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // Save takes the focus here so that a bound control writes its text
    // first; Tab passes it by, since the bar itself shows no focus.
    Panel2->setFocusPolicy(Qt::NoFocus);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel1000->setObjectName(QStringLiteral("Panel1000"));
    Panel1000->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* gridLayout = new QVBoxLayout(Panel1000);
    gridLayout->setContentsMargins(1, 1, 1, 1);
    gridLayout->addWidget(DBGrid);
    auto* barLayout = new QHBoxLayout(Panel2);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->setSpacing(2);

    // Buttons enter the bar in this order, left to right. FormKeyDown finds a button by its object
    // name, so the names passed here must match what FunctionKeyButton returns for the pop-list
    // kind.
    button_add = AddBarButton(Panel2, "button_add", QStringLiteral("新增[F5]"));
    button_delete = AddBarButton(Panel2, "button_delete", QStringLiteral("删除[F7]"));
    button_edit = AddBarButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"));
    button_save = AddBarButton(Panel2, "button_save", QStringLiteral("保存[F8]"));
    button_cancel = AddBarButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"));
    button_close = AddBarButton(Panel2, "button_close", QStringLiteral("关闭[F12]"));
    button_find = AddBarButton(Panel2, "button_find", QStringLiteral("查找[F10]"));
    Button_Print = AddBarButton(Panel2, "Button_Print", QStringLiteral("打印[F11]"));
    button_Ok = AddBarButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"));
    // Save and cancel start disabled because nothing can be posted or cancelled until a row is
    // added or edited.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    auto* clientLayout = new QVBoxLayout(Panel400);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(Panel3);
    // Stretch factor 1 gives the grid panel all spare height, while Panel3 above and the bar below
    // keep their own size.
    clientLayout->addWidget(Panel1000, 1);
    clientLayout->addWidget(Panel2);
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(Panel400);

    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DS);
    // Row select with the selection always shown keeps the current row marked when the grid loses
    // the focus; with OK, that row is the pick.
    DBGrid->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                       dgRowSelect | dgAlwaysShowSelection | dgConfirmDelete | dgCancelOnExit);
    DBGrid->SetColWidthChange(false);
    Query->setObjectName(QStringLiteral("Query"));
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(UpdateSQL1);
    Query->SetDBNGride(DBGrid);
    Query->SetKXDS(DS);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetDataSet(Query);
    // AutoEdit is off, so typing in the grid does not start an edit; only the add and edit
    // handlers put the query into insert or edit state.
    DS->SetAutoEdit(false);
    DS->SetActiveColor(true);
    // This must run after every bar button exists, since it copies their pointers into the data
    // source.
    LinkButtons();

    // Clicks go through the virtual ...Click methods, so a derived window overrides the behaviour
    // without rewiring the buttons.
    SetOnClick(button_add, [this](QObject* sender) { button_addClick(sender); });
    SetOnClick(button_edit, [this](QObject* sender) { button_editClick(sender); });
    SetOnClick(button_delete, [this](QObject* sender) { button_deleteClick(sender); });
    SetOnClick(button_save, [this](QObject* sender) { button_saveClick(sender); });
    SetOnClick(button_cancel, [this](QObject* sender) { button_cancelClick(sender); });
    SetOnClick(button_close, [this](QObject* sender) { button_closeClick(sender); });
    SetOnClick(button_Ok, [this](QObject* sender) { button_OkClick(sender); });
}

void TKXAppPopForm::LinkButtons() {
    DS->Button_Add = button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Find = button_find;
    DS->Button_Print = Button_Print;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;
}

// The base runs first. AppToday is refreshed in ISO form (year-month-day with dashes) on each
// creation, and SetupQuery later derives the year-month prefix from it.
void TKXAppPopForm::FormCreate() {
    TKXFormEvents::FormCreate();
    Rights.Add = true;
    AttachCompanion(*KXChild, Handlers());
    ApplyImeToForm(this, AppImeName);
    AppToday = QDate::currentDate().toString(Qt::ISODate);
}

void TKXAppPopForm::FormShow() {
    TKXFormEvents::FormShow();
    // The bar is as wide as the form allows: each button keeps its caption.
    FitBarCaptions(Panel2);
    // Rights come from the database only when both a program group and a program are named;
    // otherwise the Rights already held are used as they stand.
    if (NamesProgram(ProgramGroupName, ProgramName))
        KXChild->GetRights(ProgramGroupName, ProgramName, Rights, AppUserId);
    // EnableByRights also sets print, which SetupDataSource leaves alone.
    EnableByRights();
    SetupQuery(Query);
    SetupDataSource(DS);
    DS->ApplyStateColors();
    if (button_Ok->isEnabled() && button_Ok->isVisibleTo(this))
        button_Ok->setFocus();
    DBGrid->setFocus();
}

void TKXAppPopForm::EnableByRights() {
    const TRightButtons enabled = RightButtonsOf(Rights);
    button_add->setEnabled(enabled.Add);
    button_edit->setEnabled(enabled.Edit);
    button_delete->setEnabled(enabled.Delete);
    Button_Print->setEnabled(enabled.Print);
}

// This is public so that a derived window can set up a further query the same way; its prefix and
// date come from AppToday.
void TKXAppPopForm::SetupQuery(TKXQuery* query) {
    query->YearMonthPrefix = YearMonthPrefixOf(AppToday);
    query->UserName = AppUserName;
    query->Today = AppToday;
    query->ColorOnFocus = AppFocusColor;
    query->SqlType = urStandard;
}

// The rights are copied into the data source before ApplyRights, which works from them; the
// colours are set last.
void TKXAppPopForm::SetupDataSource(TKXDataSource* dataSource) {
    dataSource->HookStateChange();
    dataSource->RightAdd = Rights.Add;
    dataSource->RightEdit = Rights.Add;
    dataSource->RightDelete = Rights.Add;
    dataSource->RightPrint = Rights.Print;
    dataSource->RightCheck = Rights.Verify;
    const TRightButtons enabled = RightButtonsOf(Rights);
    button_add->setEnabled(enabled.Add);
    button_edit->setEnabled(enabled.Edit);
    button_delete->setEnabled(enabled.Delete);
    dataSource->ApplyRights();
    dataSource->SetEditColor(AppEditColor);
    dataSource->SetBrowseColor(AppBrowseColor);
    dataSource->SetColorOnFocus(AppFocusColor);
}

// True while a row is being inserted or edited, that is, while there is something to post or
// cancel.
bool TKXAppPopForm::Editing() const {
    return Query->State() == db::dsInsert || Query->State() == db::dsEdit;
}

// The base decides first and its refusal stands; otherwise a pending insert or edit blocks the
// close with a prompt.
void TKXAppPopForm::FormCloseQuery(bool& canClose) {
    TKXFormEvents::FormCloseQuery(canClose);
    if (!canClose || !Editing())
        return;
    ShowPromptMessage(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
    canClose = false;
}

void TKXAppPopForm::FormClose(TCloseAction& action) {
    TKXFormEvents::FormClose(action);
    // caHide overrides whatever the base chose, so the form outlives the close; the caller can
    // still read Query and then frees it.
    action = TCloseAction::caHide;
}

void TKXAppPopForm::FormKeyDown(int& key, ui::TShiftState shift) {
    TKXFormEvents::FormKeyDown(key, shift);
    // The key is mapped to a button's object name for the pop-list kind. When ClickByKey reports
    // that it acted, key is zeroed so that no later handler sees it.
    const QString name = FunctionKeyButton(TFormKind::PopList, key);
    if (!name.isEmpty() && ClickByKey(findChild<QAbstractButton*>(name)))
        key = 0;
}

// A closed query makes add do nothing, with no prompt.
void TKXAppPopForm::button_addClick(QObject* /*sender*/) {
    if (Query->Active())
        Query->AppendRecord();
}

// Edit and delete need a current row, so a closed or empty query is silently ignored.
void TKXAppPopForm::button_editClick(QObject* /*sender*/) {
    if (Query->Active() && !Query->IsEmpty())
        Query->EditRecord();
}

void TKXAppPopForm::button_deleteClick(QObject* /*sender*/) {
    if (Query->Active() && !Query->IsEmpty())
        Query->DeleteRecord();
}

void TKXAppPopForm::button_saveClick(QObject* /*sender*/) {
    // The focus move must stay ahead of PostRecord; the constructor's note on Panel2 gives the
    // reason.
    Panel2->setFocus();
    if (Editing())
        Query->PostRecord();
}

void TKXAppPopForm::button_cancelClick(QObject* /*sender*/) {
    if (Query->Active())
        Query->CancelRecord();
}

void TKXAppPopForm::button_closeClick(QObject* /*sender*/) {
    // Rejected tells the caller that no row was chosen.
    CloseWith(QDialog::Rejected);
}

void TKXAppPopForm::button_OkClick(QObject* /*sender*/) {
    // OK needs an open, non-empty query; with Accepted, the query's current row is the choice.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowPromptMessage(QStringLiteral("必须选择一个记录"));
        return;
    }
    CloseWith(QDialog::Accepted);
}

} // namespace kx
