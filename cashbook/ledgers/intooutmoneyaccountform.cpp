/*
 * Runs the fund-account ledger window. An account tree sits on the left; on the right a condition
 * label stands above two stacked grids: the day ledger on Query and the month ledger on QyMonth.
 * The radio buttons switch between the two grids. view_ decides which list the tool buttons, find,
 * verify, print and drill-down act on, and each view keeps its own find condition and label text.
 * Choosing a tree node records the account and asks both lists to reload, but RefreshLedger only
 * reloads the one on view. FormCreate builds the rules, grids and lookups that FormShow then uses
 * to build the tree and ask for the first day condition.
 */
#include "cashbook/ledgers/intooutmoneyaccountform.h"
#include "cashbook/ledgers/selectshowintooutmoneyaccountform.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/base/setstatusform.h"
#include "cashbook/ledgers/editintooutmoneydayform.h"
#include "cashbook/ledgers/editintooutmoneymonthform.h"
#include "cashbook/ledgers/ledgerrowcheck.h"
#include "cashbook/ledgers/setaccountdateform.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/options.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/findformdialog.h"
#include "frame/dialogs/pickers/selectmonthform.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"
#include "tablereport/chooser/printchoosercall.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace kx::cashbook {
namespace {

// The label text always starts with this caption. SwitchView shows the caption alone for a view
// that has had no find yet.
const QString kConditionCaption = QStringLiteral("查找条件：");
const QString kFindCaption = QStringLiteral("资金账号日台帐");
constexpr int kTreeWidth = 190;

// A bar whose one inner panel stays centred as the bar is resized.
QFrame* CentredBar(QWidget* parent, const char* name, const QList<QWidget*>& controls) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addStretch(1);
    for (QWidget* control : controls)
        layout->addWidget(control);
    layout->addStretch(1);
    return bar;
}

} // namespace

// Widgets created here without a parent are reparented when the layouts under Panel1 take them
// below.
TIntoOutMoneyAccountForm::TIntoOutMoneyAccountForm(QWidget* owner)
    : TKXDForm(owner), Panel4(new QFrame(Panel1)), KXTreeView(new TKXTreeView(Panel4)),
      Label1(new QLabel(kConditionCaption)), GridPages(new QStackedWidget), DBGrid1(new TKXNDBGrid),
      DBGrid2(new TKXNDBGrid), SpeedButton1(new QToolButton),
      RadioButton3(new QRadioButton(QStringLiteral("资金账号日台账"))),
      RadioButton4(new QRadioButton(QStringLiteral("资金账号月台账"))), QyMonth(new TKXQuery(this)),
      UpMonth(new db::TUpdateSQL(this)), DSMonth(new TKXDataSource(this)),
      QyFieldName(new db::TQuery(this)), QyMontyType(new db::TQuery(this)),
      FindFormDialog(new TFindFormDialog(this)) {
    // Print templates bind to the lists by this name.
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("资金账号台账管理窗口"));
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedWidth(kTreeWidth);
    auto* treeLayout = new QVBoxLayout(Panel4);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(KXTreeView);
    KXTreeView->setObjectName(QStringLiteral("KXTreeView"));
    KXTreeView->SetImages({style()->standardIcon(QStyle::SP_DirClosedIcon),
                           style()->standardIcon(QStyle::SP_DirOpenIcon),
                           style()->standardIcon(QStyle::SP_FileIcon)});

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setContentsMargins(10, 0, 0, 0);
    // Page order only; RefreshLedger picks the page by widget, not by index.
    for (auto [grid, name] : {std::pair{DBGrid1, "DBGrid1"}, std::pair{DBGrid2, "DBGrid2"}}) {
        grid->setObjectName(QString::fromLatin1(name));
        GridPages->addWidget(grid);
    }
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("资金借贷明细资料"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    // The day radio starts checked, matching the day list that RunFirstFind loads at show time.
    RadioButton3->setChecked(true);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(Label1);
    right->addWidget(GridPages, 1);
    right->addWidget(CentredBar(Panel1, "Panel5", {SpeedButton1}));
    right->addWidget(CentredBar(Panel1, "Panel6", {RadioButton3, RadioButton4}));
    auto* layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel4);
    layout->addLayout(right, 1);

    QyMonth->setObjectName(QStringLiteral("QyMonth"));
    // Edits to the month list are held in cache and written through UpMonth. OpenEditor sets the
    // update object again before each entry window.
    QyMonth->SetCachedUpdates(true);
    QyMonth->SetUpdateObject(UpMonth);
    UpMonth->setObjectName(QStringLiteral("UpMonth"));
    DSMonth->setObjectName(QStringLiteral("DSMonth"));
    DSMonth->SetDataSet(QyMonth);
    // With AutoEdit off, typing in the month grid does not put the row into edit. Changes go
    // through the entry windows.
    DSMonth->SetAutoEdit(false);
    DSMonth->SetActiveColor(true);
    // Both lists drive the same tool buttons; only the current view's list
    // changes state.
    for (TKXDataSource* source : {DS, DSMonth}) {
        source->ButtonAdd = button_add;
        source->ButtonEdit = button_edit;
        source->ButtonCheck = button_check;
        source->ButtonDelete = button_delete;
        source->ButtonCancel = button_cancel;
        source->ButtonSave = button_save;
        source->ButtonFind = button_find;
        source->ButtonPrior = button_Prior;
        source->ButtonNext = button_next;
        source->ButtonFirst = button_First;
        source->ButtonLast = button_Last;
        source->ButtonPrint = button_print;
    }
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    QyMontyType->setObjectName(QStringLiteral("QyMontyType"));

    // The settings button is made visible here, but FormShow hides it again for users who are not
    // system users.
    button_check->setVisible(true);
    button_check->setText(QStringLiteral("审核"));
    Button_Other->setVisible(true);
    Button_Other->setText(QStringLiteral("设 置"));
    // Tab goes down the window as it reads: the tool buttons that show no
    // function key, the account tree, the ledger grid, the bars below it.
    ui::SetTabChain({Button_Other, button_check, KXTreeView, DBGrid1, DBGrid2, SpeedButton1,
                     RadioButton3, RadioButton4});
    SetOnClick(button_find, [this](QObject* sender) { button_findClick(sender); });
    SetOnClick(Button_Other, [this](QObject* sender) { Button_OtherClick(sender); });
    SetOnClick(button_print, [this](QObject*) { button_printClick(); });
    connect(RadioButton3, &QRadioButton::clicked, this,
            ui::Guard([this] { SwitchView(TLedgerView::Day); }));
    connect(RadioButton4, &QRadioButton::clicked, this,
            ui::Guard([this] { SwitchView(TLedgerView::Month); }));
    connect(SpeedButton1, &QToolButton::clicked, this,
            ui::Guard([this] { SpeedButton1Click(SpeedButton1); }));
}

void TIntoOutMoneyAccountForm::FormCreate() {
    // The size is fixed only once the main client area is known. For example, a 1024×700 client
    // area gives a fixed window of 1014×665.
    if (AppMainClientWidth > 0 && AppMainClientHeight > 0) {
        const QSize size(AppMainClientWidth - 10, AppMainClientHeight - 35);
        setMinimumSize(size);
        setMaximumSize(size);
        resize(size);
    }
    TKXDForm::FormCreate();
    // CreateRules must come before SetUpGrid, because each grid takes RulesOf(view), which is
    // empty until the rules exist.
    CreateRules();
    SetUpGrid(DBGrid1, Query, TLedgerView::Day);
    SetUpGrid(DBGrid2, QyMonth, TLedgerView::Month);
    ProgramGroupName = QStringLiteral("出纳记账管理");
    ProgramName = QStringLiteral("资金账号台账录入编辑");
    // While Loading is true, KXTreeViewChange only records the chosen account. The first
    // RefreshLedger of the shown view clears it.
    Loading = true;
    FindFormDialog->ColorOnFocus = AppFocusColor;
    FindFormDialog->ColorNotOnFocus = AppEditColor;
    FindFormDialog->Color = AppEditColor;
    FindFormDialog->SetFieldsData(FieldsData);
    // FieldSetTag records which view's rules the find dialog holds, so button_findClick swaps them
    // only when the view differs.
    FindFormDialog->FieldSetTag = LedgerNames(TLedgerView::Day).FindMarker;
    QyMonth->SetStatusEditValue(kStatusUnverified);
    QyMonth->SqlType = urStandard;
    QyMonth->SetDatabaseName(kDatabaseName);
    SeedAndOpenLookups();
    CreateTree();
}

void TIntoOutMoneyAccountForm::CreateRules() {
    // The print field lists are derived from these rule arrays, so the rules must be built first.
    FieldsData = LedgerFieldsData(TLedgerView::Day, AppFinancialFormat);
    MonthFieldsData = LedgerFieldsData(TLedgerView::Month, AppFinancialFormat);
    DayPrintFields = LedgerPrintFields(TLedgerView::Day, FieldsData);
    MonthPrintFields = LedgerPrintFields(TLedgerView::Month, MonthFieldsData);
    CheckData = LedgerDuplicateCheck(TLedgerView::Day);
    for (TLedgerView view : {TLedgerView::Day, TLedgerView::Month}) {
        TKXQuery* list = ListOf(view);
        list->SetTableName(LedgerNames(view).Table);
        list->ActiveStatus = true;
        list->SetFieldsData(RulesOf(view));
        // The day list shares the CheckData member; the month list gets its own duplicate check,
        // built here.
        list->SetCheckData(view == TLedgerView::Day ? CheckData
                                                    : LedgerDuplicateCheck(TLedgerView::Month));
        HookListEvents(list, view);
    }
    // Each view gets update statements written into its own update object.
    WriteLedgerUpdateStatements(TLedgerView::Day, *UpdateSQL1);
    WriteLedgerUpdateStatements(TLedgerView::Month, *UpMonth);
}

void TIntoOutMoneyAccountForm::SetUpGrid(TKXNDBGrid* grid, TKXQuery* list, TLedgerView view) {
    grid->SetDataSource(view == TLedgerView::Day ? static_cast<db::TDataSource*>(DS) : DSMonth);
    grid->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                     dgRowSelect | dgAlwaysShowSelection | dgConfirmDelete | dgCancelOnExit);
    grid->FormName = LedgerNames(view).LayoutName;
    grid->UserID = AppUserId;
    grid->DataBaseName = kDatabaseName;
    grid->SetLayoutTable(QStringLiteral("SYS_INTO_OUT_ACCOUNT_TABLE"));
    grid->SetSaveColumnOrder(true);
    grid->SetFieldsData(RulesOf(view));
    // Empty rows and a one-row footer fed by the active sum list give each grid a totals line.
    grid->ShowEmptyRows = true;
    grid->SetFooterRowCount(1);
    grid->SumList()->SetActive(true);
    grid->OnApplyCellAttr = [this](TKXNDBGrid*, db::TField* field, ui::TCanvas& canvas,
                                   TGridDrawState) { ApplyCellAttr(field, canvas); };
    // The view is captured so that a double click on the grid of the hidden view can be ignored.
    grid->OnDblClick = [this, view](QObject*) { GridDblClick(view); };
    // A right mouse press puts the grid back to its default layout.
    grid->OnMouseDown = [grid](QObject*, ui::TMouseButton button, ui::TShiftState, int, int) {
        if (button == ui::TMouseButton::mbRight)
            grid->RestoreDefaultLayout();
    };
    // The list is linked back to its grid and data source, day to DS and month to DSMonth.
    list->SetDBNGride(grid);
    list->SetKXDS(view == TLedgerView::Day ? DS : DSMonth);
}

void TIntoOutMoneyAccountForm::HookListEvents(TKXQuery* list, TLedgerView view) {
    // RefreshToday runs before each insert or edit, ahead of ListAfterInsert reading AppToday.
    list->BeforeInsert = [](db::TDataSet*) { RefreshToday(); };
    list->BeforeEdit = [](db::TDataSet*) { RefreshToday(); };
    list->AfterInsert = [this, list, view](db::TDataSet*) { ListAfterInsert(list, view); };
    // After each open, the fields are reordered to follow the rules.
    list->AfterOpen = [this, list, view](db::TDataSet*) { PutFieldsInRuleOrder(list, view); };
    list->BeforePost = [this, list, view](db::TDataSet*) { ListBeforePost(list, view); };
}

// The slot rows are written by whichever window finds them missing first;
// the drill-down reads them and the subject names from here.
void TIntoOutMoneyAccountForm::SeedAndOpenLookups() {
    // Slots are seeded before QyFieldName opens, so the ordered field list already contains them.
    SeedDefaultFieldSlots();
    QyFieldName->SetDatabaseName(kDatabaseName);
    QyFieldName->SQL().SetText(
        QStringLiteral("SELECT  *  FROM  SYS_MONEY_FIELD_TABLE  ORDER BY FIELD_ORDER"));
    QyFieldName->Open();
    QyMontyType->SetDatabaseName(kDatabaseName);
    QyMontyType->SQL().SetText(
        QStringLiteral("SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME FROM KX_MONEY_INTO_OUT_TYPE_TABLE"));
    QyMontyType->Open();
}

void TIntoOutMoneyAccountForm::CreateTree() {
    KXTreeView->OnExpanding = [this](QObject*, TTreeNode* node, bool&) {
        KXTreeViewExpanding(node);
    };
    KXTreeView->OnChange = [this](QObject*, TTreeNode* node) { KXTreeViewChange(node); };
    KXTreeView->HookEvents();
    // The window starts on the root, meaning no single account is chosen.
    AccountId = kTreeRootId;
    KXTreeView->RootName = QStringLiteral("资金账号");
    KXTreeView->RootID = kTreeRootId;
    KXTreeView->SetDataBaseName(kDatabaseName);
    // The root can always be opened, accounts or not.
    KXTreeView->SetNodeSql(1, {}, {}, QStringLiteral("A"), {}, 0);
}

void TIntoOutMoneyAccountForm::FormShow() {
    TKXDForm::FormShow();
    // The day list is the one shown first, so it is active and navigated at show time.
    ActiveQuery = Query;
    NavigationDataSet = Query;
    // New rows are stamped unverified with the creator and creation date. Edits stamp the editor
    // and edit date. Both lists get the same stamps.
    InsertData = {TInsertData::Constant(QStringLiteral("STATUS"), kStatusUnverified),
                  TInsertData::Constant(QStringLiteral("CREATE_NAME"), AppUserName),
                  TInsertData::Constant(QStringLiteral("CREATE_DATE"), AppToday)};
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), AppUserName},
                TEditData{QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), AppToday}};
    for (TKXQuery* list : {Query, QyMonth}) {
        list->SetInsertData(InsertData);
        list->SetEditData(EditData);
    }
    SetupQuery(QyMonth);
    SetupDataSource(DSMonth);
    // Only system users reach the account-date settings.
    Button_Other->setVisible(AppSystemUser);
    KXTreeView->BuildTree();
    // If selecting the first node fires KXTreeViewChange, Loading is still true, so it only
    // records the account and loads nothing.
    if (KXTreeView->topLevelItemCount() > 0)
        KXTreeView->setCurrentItem(KXTreeView->topLevelItem(0));
    RunFirstFind();
}

void TIntoOutMoneyAccountForm::RunFirstFind() {
    FindFormDialog->Caption = kFindCaption;
    // A cancelled first find loads no rows through kNoRowsCondition, and the label says so.
    if (FindFormDialog->Execute()) {
        DayCondition = FindFormDialog->GetCondition();
        ShowConditionLabel(kConditionCaption + FindFormDialog->GetConditionText());
    } else {
        DayCondition = kNoRowsCondition;
        ShowConditionLabel(kConditionCaption + QStringLiteral("不显示资料"));
    }
    // The label text is kept so that SwitchView can restore it when the user comes back to the day
    // view.
    DayConditionText = Label1->text();
    // With the day view current, this first load also clears Loading, so later tree changes reload
    // the list.
    RefreshDayLedger();
}

void TIntoOutMoneyAccountForm::ShowConditionLabel(const QString& text) {
    Label1->setText(text);
    Label1->setToolTip(text);
}

TKXQuery* TIntoOutMoneyAccountForm::ListOf(TLedgerView view) const {
    return view == TLedgerView::Day ? Query : QyMonth;
}

TFieldsDataArray TIntoOutMoneyAccountForm::RulesOf(TLedgerView view) const {
    return view == TLedgerView::Day ? FieldsData : MonthFieldsData;
}

void TIntoOutMoneyAccountForm::RefreshDayLedger() {
    RefreshLedger(TLedgerView::Day);
}

void TIntoOutMoneyAccountForm::RefreshMonthLedger() {
    RefreshLedger(TLedgerView::Month);
}

void TIntoOutMoneyAccountForm::RefreshLedger(TLedgerView view) {
    // The hidden view is not reloaded here; SwitchView reloads it when it is shown, so it picks up
    // account or condition changes made meanwhile.
    if (view != view_)
        return;
    // Any completed load ends the start-up phase, so tree changes reload from now on.
    Loading = false;
    const TBoundSql& condition = view == TLedgerView::Day ? DayCondition : MonthCondition;
    // The view's condition is combined with the account filter; on the root, accountChosen_ is
    // false and AccountId is kTreeRootId.
    const TBoundSql sql =
        LedgerListSql(view, condition, LedgerAccountFilter(accountChosen_, AccountId));
    OrderByText = LedgerNames(view).OrderBy;
    TKXQuery* list = ListOf(view);
    list->CloseQuery();
    // The ORDER BY text is appended to the statement, while the bound values travel separately.
    SetBoundSql(*list, {sql.Text + OrderByText, sql.Values});
    list->OpenQuery();
    TKXNDBGrid* grid = view == TLedgerView::Day ? DBGrid1 : DBGrid2;
    GridPages->setCurrentWidget(grid);
    // The note column is fitted after the list opens, so the grid's columns exist.
    FitNoteColumn(grid);
}

void TIntoOutMoneyAccountForm::FitNoteColumn(TKXNDBGrid* grid) {
    const QString note = QStringLiteral("NOTE");
    // A width the user keeps, stored or set since the window opened, wins.
    if (grid->Entries() &&
        std::any_of(grid->Entries()->begin(), grid->Entries()->end(),
                    [&](const TKXNDBGrid::TLayoutEntry& entry) { return entry.Name == note; }))
        return;
    // One pass over the raw columns finds NOTE and its left edge, and sums every other column's
    // width plus a grid line into Others. For example, with widths 12 and 80, a line width of 1
    // and NOTE third, Left is 94 and Others is 94 before the later columns are added.
    TColumnX* column = nullptr;
    TNoteRoom room;
    room.Visible = grid->ClientWidth();
    int edge = 0;
    for (int raw = 0; raw < grid->ColCount(); ++raw) {
        const int dataCol = grid->RawToDataColumn(raw);
        // A raw column that maps to no shown data column, such as an indicator, still counts
        // towards Others and the edge.
        TColumnX* shown = dataCol >= 0 && dataCol < grid->VisibleColumns()->Count()
                              ? grid->VisibleColumns()->GetColumn(dataCol)
                              : nullptr;
        if (shown && shown->FieldName() == note) {
            column = shown;
            room.Left = edge;
        } else {
            room.Others += grid->GetColWidths(raw) + grid->GridLineWidth();
        }
        edge += grid->GetColWidths(raw) + grid->GridLineWidth();
    }
    // If no NOTE column is shown, there is nothing to fit.
    if (!column)
        return;
    room.Line = grid->GridLineWidth();
    room.Own = column->Width();
    // The least width is the title caption's pixel width plus 4, so the title stays readable.
    room.Least =
        QFontMetrics(column->Title()->Font()).horizontalAdvance(column->Title()->Caption()) + 4;
    const int width = NoteColumnWidth(room);
    // An unchanged width is left alone and nothing is written.
    if (width == column->Width())
        return;
    // The fitted width is the window's, not one the user chose to keep.
    const bool recording = grid->SetColWidthChange();
    grid->SetColWidthChange(false);
    const auto record = qScopeGuard([grid, recording] { grid->SetColWidthChange(recording); });
    column->SetWidth(width);
    // A column laid out in characters rounds the pixels given to it.
    if (column->Width() > width)
        column->SetWidth(width - static_cast<int>(std::ceil(grid->CharacterWidth(column->Font()))));
}

void TIntoOutMoneyAccountForm::KXTreeViewExpanding(TTreeNode* node) {
    // Both node query slots are emptied first, so only expanding the root, the node with no
    // parent, loads children. Those children are the accounts with PRIOR_ID 'G001', in ORDER_ID
    // order. Expanding an account loads nothing under it.
    for (int which : {0, 1})
        KXTreeView->SetNodeSql(which, {}, {}, {}, {}, 0);
    if (node && !node->parent())
        KXTreeView->SetNodeSql(
            0,
            QStringLiteral("SELECT MONEY_ACCOUNT_ID,MONEY_ACCOUNT_NAME,ORDER_ID "
                           "FROM KX_MONEY_ACCOUNT_TABLE WHERE PRIOR_ID = 'G001'"),
            QStringLiteral(" ORDER BY ORDER_ID"), {}, {}, 0);
}

void TIntoOutMoneyAccountForm::KXTreeViewChange(TTreeNode* node) {
    // With no node chosen, the day list is closed and the window goes back to the root with no
    // account name.
    if (!node) {
        Query->CloseQuery();
        accountChosen_ = false;
        AccountId = kTreeRootId;
        AccountName.clear();
        return;
    }
    // The root node means all accounts: accountChosen_ is false and the filter gets kTreeRootId.
    accountChosen_ = node->parent() != nullptr;
    AccountId = accountChosen_ ? KXTreeView->GetNodeID(node) : kTreeRootId;
    AccountName = accountChosen_ ? KXTreeView->GetNodeName(node) : QString();
    if (Loading)
        return;
    // Both refreshes are asked for, but RefreshLedger only reloads the view on show.
    RefreshDayLedger();
    RefreshMonthLedger();
}

void TIntoOutMoneyAccountForm::SwitchView(TLedgerView view) {
    // The view's saved label text is shown again; a view that has had no find yet shows the bare
    // caption.
    const QString& text = view == TLedgerView::Day ? DayConditionText : MonthConditionText;
    ShowConditionLabel(text.isEmpty() ? kConditionCaption : text);
    // view_ must be set before RefreshLedger, which returns at once for any view other than view_.
    view_ = view;
    ActiveQuery = ListOf(view);
    NavigationDataSet = ListOf(view);
    RefreshLedger(view);
}

void TIntoOutMoneyAccountForm::button_findClick(QObject* /*sender*/) {
    const QString& marker = LedgerNames(view_).FindMarker;
    // The dialog's field set is swapped only when the view changed since the last find. For
    // example, a find in the month view after one in the day view loads MonthFieldsData.
    if (FindFormDialog->FieldSetTag != marker) {
        FindFormDialog->SetFieldsData(RulesOf(view_));
        FindFormDialog->FieldSetTag = marker;
    }
    FindFormDialog->Caption = kFindCaption;
    // A cancelled find keeps the view's previous condition, label and rows.
    if (!FindFormDialog->Execute())
        return;
    const TBoundSql condition = FindFormDialog->GetCondition();
    ShowConditionLabel(kConditionCaption + FindFormDialog->GetConditionText());
    if (view_ == TLedgerView::Day) {
        DayCondition = condition;
        // The label text is stored per view so that switching views restores the right one.
        DayConditionText = Label1->text();
    } else {
        MonthCondition = condition;
        MonthConditionText = Label1->text();
    }
    RefreshLedger(view_);
}

void TIntoOutMoneyAccountForm::button_addClick(QObject* /*sender*/) {
    OpenEditor(view_, true, button_add);
}

void TIntoOutMoneyAccountForm::button_editClick(QObject* /*sender*/) {
    // Editing needs an open list with at least one row; adding does not.
    if (ListOf(view_)->Active() && !ListOf(view_)->IsEmpty())
        OpenEditor(view_, false, button_edit);
}

void TIntoOutMoneyAccountForm::GridDblClick(TLedgerView view) {
    // A double click on the hidden view's grid is ignored, as is one on the day grid while
    // EditorOpen is set.
    if (view != view_ || (view == TLedgerView::Day && EditorOpen))
        return;
    TKXQuery* list = ListOf(view);
    if (!list->Active() || list->IsEmpty())
        return;
    // EditorOpen is raised only for the month editor. The guard lowers it when OpenEditor returns,
    // whether or not an exception is thrown.
    EditorOpen = view == TLedgerView::Month;
    const auto closed = qScopeGuard([this] { EditorOpen = false; });
    OpenEditor(view, false, button_edit);
}

// The entry window works on this window's list, so the list follows each
// change at once.
void TIntoOutMoneyAccountForm::OpenEditor(TLedgerView view, bool adding, QToolButton* button) {
    // The button stays disabled while the entry window is modal, and the guard puts back its
    // earlier enabled state.
    const bool wasEnabled = button->isEnabled();
    button->setEnabled(false);
    const auto enableAgain = qScopeGuard([button, wasEnabled] { button->setEnabled(wasEnabled); });
    std::unique_ptr<TLedgerEntryForm> editor;
    if (view == TLedgerView::Day) {
        // The update object is set before each entry window, so posts from it use this view's
        // statements.
        Query->SetUpdateObject(UpdateSQL1);
        editor.reset(TKXFormEvents::Create<TEditIntoOutMoneyDayForm>(nullptr));
    } else {
        QyMonth->SetUpdateObject(UpMonth);
        // The picker is created once, owned by this window, and lent to each month entry window.
        if (!MonthPicker)
            MonthPicker = new TSelectMonthForm(this);
        auto* monthEditor = TKXFormEvents::Create<TEditIntoOutMoneyMonthForm>(nullptr);
        monthEditor->MonthPicker = MonthPicker;
        editor.reset(monthEditor);
    }
    editor->AccountId = AccountId;
    editor->AccountName = AccountName;
    editor->Rights = Rights;
    // The entry window edits this window's own list, not a copy.
    editor->ListQuery = ListOf(view);
    editor->OpenAdding = adding;
    editor_ = editor.get();
    ForceForegroundFocus(editor.get());
    // The entry window runs modal and is destroyed by the unique_ptr when OpenEditor returns.
    editor->ShowModal();
}

// Verifying stamps the ledger row only; the amounts stay as they are.
void TIntoOutMoneyAccountForm::button_checkClick(QObject* sender) {
    TKXQuery* list = ListOf(view_);
    if (!list->Active() || list->IsEmpty())
        return;
    // Adding and Editing are cleared before the base check handler runs.
    Adding = false;
    Editing = false;
    TKXAppForm::button_checkClick(sender);
    TSetStatusForm dialog;
    // Item order matters to the dialog's preselection: a row still at kStatusUnverified opens on
    // kStatusVerified, and a verified row opens on kStatusUnverified.
    dialog.KXComboBox1->addItems({kStatusUnverified, kStatusVerified});
    const QString current = list->FieldByName(QStringLiteral("STATUS"))->AsString();
    dialog.CurrentStatus = current;
    ForceForegroundFocus(&dialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted)
        return;
    const QString chosen = dialog.KXComboBox1->currentText();
    // Choosing the status the row already has writes nothing.
    if (chosen != current)
        list->SetVerifyStatus(chosen);
}

void TIntoOutMoneyAccountForm::SpeedButton1Click(QObject* /*sender*/) {
    TKXQuery* list = ListOf(view_);
    if (!list->Active() || list->IsEmpty())
        return;
    SpeedButton1->setEnabled(false);
    // Unlike OpenEditor, this guard always re-enables the button rather than restoring its earlier
    // state.
    const auto enableAgain = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    const bool day = view_ == TLedgerView::Day;
    const std::unique_ptr<TSelectShowIntoOutMoneyAccountForm> records(
        TKXFormEvents::Create<TSelectShowIntoOutMoneyAccountForm>(nullptr));
    // The drill-down gets the current view's list, a flag for which view it is, both lookups and
    // that view's print fields.
    records->MasterList = list;
    records->IsDayLedger = day;
    records->FieldQuery = QyFieldName;
    records->SubjectLookup = QyMontyType;
    records->Rights = Rights;
    records->MasterPrintFields = day ? DayPrintFields : MonthPrintFields;
    ForceForegroundFocus(records.get());
    records->ShowModal();
}

void TIntoOutMoneyAccountForm::button_printClick() {
    TKXQuery* list = ListOf(view_);
    if (!list->Active() || list->IsEmpty())
        return;
    const bool day = view_ == TLedgerView::Day;
    TPrintChooserCall call;
    call.KindCaption1 = day ? QStringLiteral("设置资金账号日台账(报表模版)")
                            : QStringLiteral("设置资金账号月台账(报表模版)");
    // The suffix keeps the day templates ('1') apart from the month templates ('2') under the same
    // form name.
    call.PrintIndex = kFormName + (day ? u'1' : u'2');
    call.PrintFields = day ? DayPrintFields : MonthPrintFields;
    call.List = list;
    call.ReportDataSet = list;
    call.ExcelReportName =
        day ? QStringLiteral("资金账号日台账") : QStringLiteral("资金账号月台账");
    // The Excel export gets one column per print field.
    call.ExcelColumnCount = static_cast<int>(call.PrintFields.size());
    ShowPrintChooser(call);
}

void TIntoOutMoneyAccountForm::Button_OtherClick(QObject* /*sender*/) {
    TSetAccountDateForm dialog;
    ForceForegroundFocus(&dialog);
    ui::ExecModal(dialog);
}

void TIntoOutMoneyAccountForm::ApplyCellAttr(db::TField* field, ui::TCanvas& canvas) {
    // The canvas's own colours are the starting point. LedgerCellColors changes them from the
    // row's STATUS value, whichever field the cell shows.
    ui::TColor brush = canvas.BrushColor();
    ui::TColor font = canvas.FontColor();
    LedgerCellColors(field->DataSet()->FieldByName(QStringLiteral("STATUS"))->AsString(), brush,
                     font);
    canvas.SetBrushColor(brush);
    canvas.SetFontColor(font);
}

// The columns stand as the rules list them, the account beside the period;
// a user's own column order is laid over this.
void TIntoOutMoneyAccountForm::PutFieldsInRuleOrder(TKXQuery* list, TLedgerView view) {
    int index = 0;
    // Only fields found in the list take a place, so indexes stay contiguous. For example, with
    // rules A, B, C and no B in the list, A gets 0 and C gets 1.
    for (const TFieldsData& rule : RulesOf(view)) {
        if (db::TField* field = list->FindField(rule.FieldName))
            field->SetIndex(index++);
    }
}

void TIntoOutMoneyAccountForm::ListAfterInsert(TKXQuery* list, TLedgerView view) {
    // The day ledger starts on today's date text, while the month ledger gets the month text
    // derived from that date.
    const QDate today = QDate::fromString(AppToday, Qt::ISODate);
    if (view == TLedgerView::Day)
        list->FieldByName(QStringLiteral("MONEY_DAY_DATE"))->SetAsString(AppToday);
    else
        list->FieldByName(QStringLiteral("MONEY_MONTH"))->SetAsString(LedgerMonthText(today));
}

// Empty amounts are stored as 0; the boxes have read the others already.
// Figures typed by hand are kept as typed, but a row they leave at odds
// with the verified records is written only once the user says so; a
// status stamp writes no figures.
void TIntoOutMoneyAccountForm::ListBeforePost(TKXQuery* list, TLedgerView view) {
    const TLedgerNames& names = LedgerNames(view);
    // Null amounts in the four amount fields are stored as 0.
    for (const QString& name :
         {names.PriorField, names.IntoField, names.OutField, names.TodayField}) {
        db::TField* field = list->FieldByName(name);
        if (field->IsNull())
            field->SetAsFloat(0);
    }
    // Internal edits post without the typed-figure check.
    if (list->InternalEdit)
        return;
    QString field;
    // TypedLedgerRowQuestion fills in the input to blame. An empty question, or a question the
    // user confirms, lets the post go ahead.
    const QString question = TypedLedgerRowQuestion(view, *list, field);
    if (question.isEmpty() || ShowConfirmMessage(question))
        return;
    // After a declined question, focus goes to the offending input in the entry window before the
    // post is stopped.
    if (editor_)
        editor_->FocusInput(field);
    // Abort is what keeps the declined row from being written.
    Abort();
}

} // namespace kx::cashbook
