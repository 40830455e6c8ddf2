/*
 * Edits the company and its department tree kept in SYS_COMPANY_TABLE, where each row's PRIOR_ID
 * names its parent. The tree on the left loads children as nodes expand, and selecting a node
 * reopens Query on that one row by COMPANY_ID. The company page shows for the root and the
 * department page for any other node. Adding makes a child of the selected node, with codes and
 * order numbers counted within that parent, while the root row is edited in company mode, which
 * pins its id and parent. Saves and deletes are mirrored into the tree, and printing fills
 * QyPrint's cached rows before previewing one of two reports.
 */
#include "staff/departments/deptform.h"

#include "bandreport/engine/brprintable.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/options.h"
#include "core/sqlfunctions.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/selectitemqueryform.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/params.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/ui/tag.h"
#include "staff/departments/deptprintrows.h"
#include "staff/departments/deptreports.h"
#include "staff/departments/deptrules.h"
#include "tablereport/export/kxexcel.h"
#include "tablereport/lists/listreportlayout.h"
#include "tablereport/preview/prevform.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::staff {
namespace {

const QString kChooseNode = QStringLiteral("必须选择一个节点");
const QString kTitle = QStringLiteral("岚衡出纳记账管理系统");
const QString kReportTitle = QStringLiteral("公司部门资料");
constexpr int kDeptNameBytes = 20;

// Every column the generated insert and update statements write, in the order the INSERT lists
// them.
const QStringList kColumns = {
    "COMPANY_ID",        "PRIOR_ID",         "COMPANY_NAME",  "COMPANY_CARD",
    "COMPANY_ADDRESS",   "COMPANY_POSTCODE", "COMPANY_PHONE", "COMPANY_FAX",
    "COMPANY_EMAIL",     "ACCOUNT_NUMBER",   "COMPANY_BANK",  "COMPANY_TAX_NUMBER",
    "COMPANY_PRINCIPAL", "ORDER_ID",         "NOTE",          "EDIT_NAME",
    "EDIT_DATE",         "CREATE_NAME",      "CREATE_DATE"};

// Every field built here is visible; labels pass through fromUtf8 because callers give Chinese
// literals.
TFieldsData Field(const char* name, const char* label, bool required, const char* type = "C") {
    TFieldsData field;
    field.FieldName = QString::fromLatin1(name);
    field.DisplayLabel = QString::fromUtf8(label);
    field.TypeCode = QString::fromLatin1(type);
    field.Required = required;
    field.Visible = true;
    return field;
}

// Links each column to itself and checks the last one as the number. {PRIOR_ID, ORDER_ID} refuses
// a new row whose parent and order number pair already exists, while {COMPANY_ID} refuses a code
// already used anywhere in the table.
TCheckData DuplicateCheck(const QStringList& columns, const QString& message, QWidget* control) {
    TCheckData check;
    for (int i = 0; i < columns.size(); ++i)
        check.Links[i] = TCheckFieldsData{columns[i], columns[i], {}, {}, QStringLiteral("C")};
    check.NumberField = columns.last();
    check.Message = message;
    check.BaseSelect = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");
    check.MustNotExist = true;
    // A number the user typed is refused, not silently replaced by the next
    // free one.
    check.NoRenumber = true;
    check.Control = control;
    return check;
}

// Counts ancestors: a top-level node is 0, its child 1 and a grandchild 2.
int Level(const TTreeNode* node) {
    int level = 0;
    for (const TTreeNode* parent = node->parent(); parent; parent = parent->parent())
        ++level;
    return level;
}

} // namespace

// Both reports read the single QyPrint and differ only by the flag passed. currentCode_ starts at
// the company root until a node is chosen.
TDeptForm::TDeptForm(QWidget* owner)
    : TKXDForm(owner), Panel4(new QFrame(Panel1)), KXTreeView(new TKXTreeView(Panel4)),
      PageControl1(new QStackedWidget(Panel1)), QyPrint(new db::TQuery(this)),
      RepDept(new TDeptReport(this, QyPrint, false)),
      RepDeptOrder(new TDeptReport(this, QyPrint, true)), currentCode_(kCompanyRootID) {
    setWindowTitle(QStringLiteral("公司部门资料录入编辑窗口"));
    setMinimumSize(758, 498);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(758, 498);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    KXTreeView->setObjectName(QStringLiteral("KXTreeView"));
    KXTreeView->SetImages(TKXTreeView::FolderImages(style()));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* treeLayout = new QVBoxLayout(Panel4);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(KXTreeView);

    TabSheetCompany = BuildCompanyPage();
    TabSheetDept = BuildDeptPage();
    PageControl1->addWidget(TabSheetCompany);
    PageControl1->addWidget(TabSheetDept);
    PanelAudit = BuildAuditStrip();
    auto* right = new QVBoxLayout;
    right->addWidget(PageControl1, 1);
    right->addWidget(PanelAudit);
    auto* layout = new QHBoxLayout(Panel1);
    layout->addWidget(Panel4, 2);
    layout->addLayout(right, 3);

    // Collapsing resets the node's icon, and a click re-picks the page for the selected node.
    connect(KXTreeView, &QTreeWidget::itemCollapsed, this,
            [this](TTreeNode* node) { KXTreeViewCollapsing(node); });
    connect(KXTreeView, &QTreeWidget::itemClicked, this, [this] { KXTreeViewClick(); });
    // The find button is hidden and DS no longer points at it.
    button_find->setVisible(false);
    DS->ButtonFind = nullptr;
    SetOnClick(button_print, [this](QObject*) { button_printClick(); });
    QyPrint->setObjectName(QStringLiteral("QyPrint"));
    QyPrint->SetDatabaseName(kDatabaseName);
    // Reads print rows by ORDER_ID. RequestLive and CachedUpdates let FillPrintBuffer append rows
    // locally, and CancelUpdates can drop them again.
    QyPrint->SQL().SetText(
        QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE WHERE ORDER_ID = :ORDER_ID"));
    QyPrint->SetRequestLive(true);
    QyPrint->SetCachedUpdates(true);
    // Each report previews through RepPreview with its own setting for the Excel number column.
    RepDept->OnPreview = [this](QObject* sender) { RepPreview(sender, false); };
    RepDeptOrder->OnPreview = [this](QObject* sender) { RepPreview(sender, true); };
}

// Puts a right-aligned caption in the given column and the data-bound input in the next, both on
// the grid's page. The input's object name is the field name until a caller renames it.
TKXDBEdit* TDeptForm::AddEdit(QGridLayout* grid, int row, int column, const QString& caption,
                              const QString& field) {
    QWidget* page = grid->parentWidget();
    auto* label = new QLabel(caption, page);
    label->setObjectName("Label" + field);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* edit = new TKXDBEdit(page);
    edit->setObjectName(field);
    edit->SetDataSource(DS);
    edit->SetDataField(field);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

// Row 4 takes the spare height so the four inputs stay at the top, and column 1, the inputs, takes
// the spare width.
QGroupBox* TDeptForm::BuildDeptPage() {
    auto* page = new QGroupBox(QStringLiteral("部门资料"), PageControl1);
    page->setObjectName(QStringLiteral("TabSheetDept"));
    auto* grid = new QGridLayout(page);
    KXDBEditDeptOrder = AddEdit(grid, 0, 0, QStringLiteral("序号"), QStringLiteral("ORDER_ID"));
    KXDBEditDeptName =
        AddEdit(grid, 1, 0, QStringLiteral("部门名称"), QStringLiteral("COMPANY_NAME"));
    // The department name input is capped at kDeptNameBytes.
    KXDBEditDeptName->SetMaxLength(kDeptNameBytes);
    KXDBEditDeptPhone =
        AddEdit(grid, 2, 0, QStringLiteral("部门电话"), QStringLiteral("COMPANY_PHONE"));
    KXDBEditDeptNote = AddEdit(grid, 3, 0, QStringLiteral("备注"), QStringLiteral("NOTE"));
    KXDBEditDeptOrder->setObjectName(QStringLiteral("KXDBEditDeptOrder"));
    KXDBEditDeptName->setObjectName(QStringLiteral("KXDBEditDeptName"));
    KXDBEditDeptPhone->setObjectName(QStringLiteral("KXDBEditDeptPhone"));
    KXDBEditDeptNote->setObjectName(QStringLiteral("KXDBEditDeptNote"));
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return page;
}

// Binds COMPANY_NAME, COMPANY_PHONE and NOTE to the same DS as the department page; only one page
// shows at a time, so the two sets of inputs never appear together.
QGroupBox* TDeptForm::BuildCompanyPage() {
    auto* page = new QGroupBox(QStringLiteral("公司资料"), PageControl1);
    page->setObjectName(QStringLiteral("TabSheetCompany"));
    auto* grid = new QGridLayout(page);
    KXDBEditCompanyName =
        AddEdit(grid, 0, 0, QStringLiteral("公司名称"), QStringLiteral("COMPANY_NAME"));
    KXDBEditPostcode =
        AddEdit(grid, 1, 0, QStringLiteral("邮编"), QStringLiteral("COMPANY_POSTCODE"));
    KXDBEditFax = AddEdit(grid, 2, 0, QStringLiteral("传真"), QStringLiteral("COMPANY_FAX"));
    KXDBEditPhone = AddEdit(grid, 3, 0, QStringLiteral("电话"), QStringLiteral("COMPANY_PHONE"));
    KXDBEditAddress =
        AddEdit(grid, 4, 0, QStringLiteral("单位地址"), QStringLiteral("COMPANY_ADDRESS"));
    KXDBEditEmail = AddEdit(grid, 5, 0, QStringLiteral("E_MAIL"), QStringLiteral("COMPANY_EMAIL"));
    KXDBEditBank = AddEdit(grid, 6, 0, QStringLiteral("开户银行"), QStringLiteral("COMPANY_BANK"));
    KXDBEditAccount =
        AddEdit(grid, 7, 0, QStringLiteral("公司帐号"), QStringLiteral("ACCOUNT_NUMBER"));
    KXDBEditCompanyNote = AddEdit(grid, 8, 0, QStringLiteral("备注"), QStringLiteral("NOTE"));
    KXDBEditCompanyName->setObjectName(QStringLiteral("KXDBEditCompanyName"));
    KXDBEditCompanyNote->setObjectName(QStringLiteral("KXDBEditCompanyNote"));
    KXDBEditPhone->setObjectName(QStringLiteral("KXDBEditPhone"));
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(9, 1);
    return page;
}

// Two rows of two caption-and-input pairs; columns 1 and 3 hold the inputs and take the spare
// width.
QFrame* TDeptForm::BuildAuditStrip() {
    auto* strip = new QFrame(Panel1);
    strip->setObjectName(QStringLiteral("PanelAudit"));
    strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QGridLayout(strip);
    const struct {
        const char* caption;
        const char* field;
        int row;
        int column;
    } stamps[] = {{"修改人员", "EDIT_NAME", 0, 0},
                  {"修改日期", "EDIT_DATE", 0, 2},
                  {"建档人员", "CREATE_NAME", 1, 0},
                  {"建档日期", "CREATE_DATE", 1, 2}};
    for (const auto& stamp : stamps) {
        TKXDBEdit* edit = AddEdit(grid, stamp.row, stamp.column, QString::fromUtf8(stamp.caption),
                                  QString::fromLatin1(stamp.field));
        // Read-only in every state: the query writes the stamps.
        ui::SetTag(edit, 2);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return strip;
}

// Each column becomes a ":column" parameter and a "column = :column" assignment, with no comma
// after the last. Update and delete find the row by its old COMPANY_ID and old PRIOR_ID, so an
// edit that changes the code or parent still reaches the original row.
void TDeptForm::WriteUpdateStatements() {
    QStringList parameters;
    QStringList assignments;
    for (const QString& column : kColumns) {
        parameters.append(':' + column);
        assignments.append(column + " = :" + column + (column == kColumns.last() ? "" : ","));
    }
    const QString where =
        QStringLiteral("where COMPANY_ID = :OLD_COMPANY_ID and PRIOR_ID = :OLD_PRIOR_ID");
    UpdateSQL1->InsertSQL().SetLines({"insert into SYS_COMPANY_TABLE",
                                      "(" + kColumns.join(", ") + ")", "values",
                                      "(" + parameters.join(", ") + ")"});
    UpdateSQL1->ModifySQL().SetLines(QStringList{"update SYS_COMPANY_TABLE", "set"} + assignments +
                                     QStringList{where});
    UpdateSQL1->DeleteSQL().SetLines({"delete from SYS_COMPANY_TABLE", where});
}

// Must run after the constructor, since the order check is handed KXDBEditDeptOrder, built with
// the department page.
void TDeptForm::FormCreate() {
    TKXDForm::FormCreate();
    FieldsData = {Field("ORDER_ID", "序号", true),
                  Field("COMPANY_ID", "纪录编号", true),
                  Field("COMPANY_NAME", "单位名称", true),
                  Field("COMPANY_ADDRESS", "单位地址", false),
                  Field("COMPANY_POSTCODE", "邮编", false),
                  Field("COMPANY_PHONE", "电话", false),
                  Field("COMPANY_FAX", "传真", false),
                  Field("COMPANY_EMAIL", "电子邮箱", false),
                  Field("ACCOUNT_NUMBER", "银行账号", false),
                  Field("COMPANY_BANK", "开户银行", false),
                  Field("PRIOR_ID", "PRIOR_ID", true),
                  Field("NOTE", "备注", false),
                  Field("CREATE_NAME", "建档人员", false),
                  Field("CREATE_DATE", "建档日期", false, "D"),
                  Field("EDIT_NAME", "修改人员", false),
                  Field("EDIT_DATE", "修改日期", false, "D")};
    // The order check works within one parent and the code check across the whole table.
    CheckData = {
        DuplicateCheck({"PRIOR_ID", "ORDER_ID"}, QStringLiteral("序号重复"), KXDBEditDeptOrder),
        DuplicateCheck({"COMPANY_ID"}, QStringLiteral("纪录编号重复"), nullptr)};
    Query->SetFieldsData(FieldsData);
    Query->SetCheckData(CheckData);
    Query->SetTableName(QStringLiteral("SYS_COMPANY_TABLE"));
    Query->SetKXDS(DS);
    WriteUpdateStatements();
    ProgramGroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("单位部门资料录入编辑");

    // The expanding and change handlers are set before HookEvents is called.
    KXTreeView->OnExpanding = [this](QObject*, TTreeNode* node, bool&) {
        KXTreeViewExpanding(node);
    };
    KXTreeView->OnChange = [this](QObject*, TTreeNode* node) { KXTreeViewChange(node); };
    KXTreeView->HookEvents();
    // Opens the print query once, on ORDER_ID 0, so FillPrintBuffer has an open dataset with the
    // table's fields to append to.
    QyPrint->ParamByName(QStringLiteral("ORDER_ID"))->SetAsInteger(0);
    QyPrint->Open();
    Query->AfterInsert = [this](db::TDataSet*) { QueryAfterInsert(); };
    Query->AfterEdit = [this](db::TDataSet*) { QueryAfterEdit(); };
    DS->OnStateChange = [this](db::TDataSource*) { DSStateChange(); };
    OrderByText = QStringLiteral(" ORDER BY ORDER_ID");
    currentCode_ = kCompanyRootID;
    // InsertData is reached by index elsewhere: 0 is the code counter, 1 and 2 the creator stamps
    // that FormShow fills, and 3 the order counter. Reordering this list breaks SetCounterScope
    // and FormShow.
    const QString counter = QStringLiteral("C");
    InsertData = {TInsertData::Of(QStringLiteral("COMPANY_ID"), counter, {}, 3),
                  TInsertData::Constant(QStringLiteral("CREATE_NAME"), {}),
                  TInsertData::Constant(QStringLiteral("CREATE_DATE"), {}),
                  TInsertData::Of(QStringLiteral("ORDER_ID"), counter)};

    KXTreeView->SetDataBaseName(kDatabaseName);
    KXTreeView->RootID = kCompanyRootID;
    // Falls back to a fixed caption when no company name is known yet.
    KXTreeView->RootName = AppCompanyName.isEmpty() ? QStringLiteral("公司名称") : AppCompanyName;
    // The root can always be opened, departments or not.
    KXTreeView->SetNodeSql(1, {}, {}, QStringLiteral("A"), {}, 0);
    KXTreeView->BuildTree();
    // Selects the root and opens its row, so the form starts on the company.
    if (KXTreeView->topLevelItemCount() > 0) {
        SelectedNode = KXTreeView->topLevelItem(0);
        KXTreeView->setCurrentItem(SelectedNode);
        OpenCurrentDept();
    }
}

void TDeptForm::FormShow() {
    TKXDForm::FormShow();
    // The creator stamps take the user and date here, as FormCreate left them empty.
    InsertData[1].Value = AppUserName;
    InsertData[2].Value = AppToday;
    Query->SetInsertData(InsertData);
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), AppUserName},
                TEditData{QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), AppToday}};
    Query->SetEditData(EditData);
    ShowPageFor(SelectedNode);
    KXTreeView->setFocus();
}

// New codes count on among the parent's children, behind the parent's code.
void TDeptForm::SetCounterScope(const QString& parentCode) {
    // Under the root no prefix is used, so top departments get plain counted codes; under a
    // department, a new code starts with the parent's code. Both counters count only rows whose
    // PRIOR_ID is that parent.
    const QString scope = "  PRIOR_ID = " + QuotedStr(parentCode);
    InsertData[0].Prefix = parentCode == kCompanyRootID ? QString() : parentCode;
    InsertData[0].ExtraWhere = scope;
    InsertData[3].ExtraWhere = scope;
}

// Leaves the query alone while a row is being inserted or edited, so unsaved input is never
// dropped, and also when it already holds currentCode_'s row. Otherwise it reopens on that single
// row.
void TDeptForm::OpenCurrentDept() {
    if (Query->State() == db::dsInsert || Query->State() == db::dsEdit)
        return;
    if (Query->Active() && !Query->IsEmpty() &&
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString() == currentCode_)
        return;
    Query->CloseQuery();
    Query->SQL().SetText("SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = " +
                         QuotedStr(currentCode_) + OrderByText);
    Query->OpenQuery();
}

void TDeptForm::ShowPageFor(const TTreeNode* node) {
    // No node, or a node with no parent (the root), shows the company page.
    PageControl1->setCurrentWidget(node && node->parent() ? TabSheetDept : TabSheetCompany);
}

// Both node queries are cleared, then set for this level. At the top the child query is complete,
// with the root code quoted; deeper, it stops at "PRIOR_ID = " and OrderByText is passed as a
// separate part. The second query counts the children of a parent.
void TDeptForm::KXTreeViewExpanding(TTreeNode* node) {
    for (int which : {0, 1})
        KXTreeView->SetNodeSql(which, {}, {}, {}, {}, 0);
    const QString children = QStringLiteral(
        "SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ");
    if (Level(node) == 0)
        KXTreeView->SetNodeSql(0, children + QuotedStr(kCompanyRootID) + OrderByText, {}, {}, {},
                               0);
    else
        KXTreeView->SetNodeSql(0, children, OrderByText, QStringLiteral("C"), {}, 0);
    KXTreeView->SetNodeSql(
        1, QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "), {},
        QStringLiteral("C"), {}, 0);
}

void TDeptForm::KXTreeViewChange(TTreeNode* node) {
    SelectedNode = node;
    // With no node the query closes and the current code falls back to the root.
    if (!node) {
        Query->CloseQuery();
        currentCode_ = kCompanyRootID;
        return;
    }
    ShowPageFor(node);
    // The node's id becomes the code that OpenCurrentDept loads and that adds use as the parent.
    currentCode_ = KXTreeView->GetNodeID(node);
    OpenCurrentDept();
}

void TDeptForm::KXTreeViewCollapsing(TTreeNode* node) {
    node->setIcon(0, TKXTreeView::FolderImages(style()).front());
}

void TDeptForm::KXTreeViewClick() {
    ShowPageFor(SelectedNode);
}

void TDeptForm::QueryAfterInsert() {
    // In company mode the new row is pinned to the root code and the company parent; otherwise its
    // parent is the selected node's code.
    if (companyMode_) {
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(kCompanyRootID);
        Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(kCompanyRowParent);
        PageControl1->setCurrentWidget(TabSheetCompany);
        KXDBEditCompanyName->setFocus();
        return;
    }
    Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(currentCode_);
    PageControl1->setCurrentWidget(TabSheetDept);
    KXDBEditDeptName->setFocus();
}

void TDeptForm::QueryAfterEdit() {
    (companyMode_ ? KXDBEditCompanyName : KXDBEditDeptName)->setFocus();
}

// While a row is added or edited the selection stays on its node.
void TDeptForm::DSStateChange() {
    const bool editing = Query->State() == db::dsInsert || Query->State() == db::dsEdit;
    // Panel4 holds the tree, so disabling it stops a new selection from moving away mid-edit.
    Panel4->setEnabled(!editing);
    if (!editing)
        ShowPageFor(SelectedNode);
}

void TDeptForm::button_addClick(QObject* sender) {
    if (!SelectedNode) {
        ShowPromptMessage(kChooseNode);
        return;
    }
    // AddDeptRefusal decides whether the selected code may take a child; any text it returns is
    // shown instead of adding.
    const QString refusal = AddDeptRefusal(currentCode_);
    if (!refusal.isEmpty()) {
        ShowPromptMessage(refusal);
        return;
    }
    // The counters are scoped to this parent before the base add runs, since the insert fills code
    // and order from them.
    SetCounterScope(currentCode_);
    companyMode_ = false;
    TKXDForm::button_addClick(sender);
}

void TDeptForm::button_editClick(QObject* sender) {
    if (!SelectedNode) {
        ShowPromptMessage(kChooseNode);
        return;
    }
    // A department row is edited through the base form; the root is edited in company mode.
    if (SelectedNode->parent()) {
        companyMode_ = false;
        TKXDForm::button_editClick(sender);
        return;
    }
    companyMode_ = true;
    if (!ActiveQuery || !ActiveQuery->Active())
        return;
    RefreshToday();
    // If no company row exists yet it is appended, otherwise the existing row is put into edit.
    // RefreshToday runs just before either.
    if (ActiveQuery->IsEmpty())
        ActiveQuery->AppendRecord();
    else
        ActiveQuery->EditRecord();
}

void TDeptForm::button_saveClick(QObject* sender) {
    const bool inserting = Query->State() == db::dsInsert;
    if (!inserting && Query->State() != db::dsEdit)
        return;
    // Only a save of the root node in company mode counts as the company row.
    const bool companyRow = SelectedNode && !SelectedNode->parent() && companyMode_;
    // The typed text: an input writes its field only when the save runs.
    const QString name = (companyRow ? KXDBEditCompanyName : KXDBEditDeptName)->text();
    if (companyRow) {
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(kCompanyRootID);
        Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(kCompanyRowParent);
        Query->FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(name);
    }
    // The code is read after the base save, which may have generated it.
    TKXDForm::button_saveClick(sender);
    const QString code = Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString();
    OpenCurrentDept();
    // If the save did not go through, or no node is selected, the tree is left as it was.
    if (!Query->Saved || !SelectedNode)
        return;
    // A new department becomes a child node of the selected one. An edit whose code differs from
    // the selected code renames the nodes carrying that code. Otherwise, including a new company
    // row, the selected node itself is renamed.
    if (inserting && !companyMode_) {
        KXTreeView->AddNode(SelectedNode, name, code);
    } else if (code != currentCode_) {
        KXTreeView->RenameNodes(code, name);
    } else {
        SelectedNode->setText(0, name);
        KXTreeView->SetNodeName(SelectedNode, name);
    }
    ShowPageFor(SelectedNode);
    OpenCurrentDept();
    // A saved root row also refreshes the company name.
    if (!SelectedNode->parent())
        CompanySaved(inserting);
}

// The company's name heads the tree, the main window and the printouts.
void TDeptForm::CompanySaved(bool inserted) {
    // Repaints after an edit of an existing row.
    if (!inserted)
        update();
    // The company name is taken from the company input only when the query holds a row.
    if (!Query->Active() || Query->IsEmpty())
        return;
    AppCompanyName = KXDBEditCompanyName->text();
    // The window's owner is the main window.
    if (QWidget* owner = parentWidget())
        owner->window()->setWindowTitle(AppCompanyName + kTitle);
}

void TDeptForm::button_deleteClick(QObject* sender) {
    if (!SelectedNode) {
        ShowPromptMessage(kChooseNode);
        return;
    }
    QString refusal;
    // Refusals in order: the root never, a department with children only after they are gone, and
    // any other department as DeleteDeptRefusal decides.
    if (!SelectedNode->parent())
        refusal = QStringLiteral("根节点不能删除");
    else if (SelectedNode->childCount() > 0)
        refusal = QStringLiteral("请先删除该部门的下级部门");
    else
        refusal = DeleteDeptRefusal(currentCode_);
    if (!refusal.isEmpty()) {
        ShowPromptMessage(refusal);
        return;
    }
    TKXDForm::button_deleteClick(sender);
    // The node is removed only when the base delete reports the row saved.
    if (Query->Saved)
        KXTreeView->DeleteNode(SelectedNode, false);
}

// Choice 1 numbers the names within their parents, choice 2 prints a number
// column instead.
void TDeptForm::button_printClick() {
    if (!SelectedNode)
        return;
    // Choice 0 means the picker was left without a choice, and nothing prints.
    const int choice = SelectOneOfTwo(QStringLiteral("不打印序号"), QStringLiteral("打印序号"),
                                      QStringLiteral("打印选择窗口"));
    if (choice == 0)
        return;
    FillPrintBuffer(choice == 1);
    TDeptReport* report = choice == 1 ? RepDept : RepDeptOrder;
    // The emptiness check is made only for the number-column report.
    if (choice == 2 && QyPrint->IsEmpty()) {
        ShowPromptMessage(QStringLiteral("没有数据，不能打印"));
        return;
    }
    report->CompanyLabel->SetCaption(AppCompanyName);
    report->ReportTitle = kReportTitle;
    PreviewWithPageCount(*report, report->PageCountLabel);
}

// A row that cannot be posted stops the print with the engine's error
// rather than leaving a gap in the list; the rows posted so far are dropped.
void TDeptForm::FillPrintBuffer(bool numbering) {
    // Drops rows left from an earlier print before filling again.
    QyPrint->CancelUpdates();
    std::optional<TDeptPrintRow> head;
    // A department that is not the root heads the list with its own row, numbered 1.
    if (Level(SelectedNode) > 0)
        head = TDeptPrintRow{1, Query->FieldByName(QStringLiteral("COMPANY_NAME"))->AsString(),
                             Query->FieldByName(QStringLiteral("COMPANY_PHONE"))->AsString(),
                             Query->FieldByName(QStringLiteral("NOTE"))->AsString()};
    const QList<TDeptPrintRow> rows = FillDeptPrintRows(currentCode_, numbering, head);
    // The rows are dropped in the open, not in a guard's destructor: the
    // print list's controls hear of it, and may fail too.
    try {
        for (const TDeptPrintRow& row : rows) {
            QyPrint->Append();
            QyPrint->FieldByName(QStringLiteral("ORDER_ID"))->SetAsInteger(row.OrderId);
            QyPrint->FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(row.CompanyName);
            QyPrint->FieldByName(QStringLiteral("COMPANY_PHONE"))->SetAsString(row.CompanyPhone);
            QyPrint->FieldByName(QStringLiteral("NOTE"))->SetAsString(row.Note);
            QyPrint->Post();
        }
    } catch (...) {
        // A half-appended row is cancelled before all posted rows are dropped, then the error goes
        // on to the caller.
        if (QyPrint->State() == db::dsInsert)
            QyPrint->Cancel();
        QyPrint->CancelUpdates();
        throw;
    }
}

// The Excel export reads the same QyPrint rows as the report, with three columns and, for the
// numbered report, a number column.
void TDeptForm::RepPreview(QObject* sender, bool numberColumn) {
    TPrevForm* form = CreatePrevForm(this, sender);
    form->ExcelNumberColumn = numberColumn;
    form->Button_Excel->setVisible(true);
    form->KXExcel->SetDataSet(QyPrint);
    form->KXExcel->SetReportName(kReportTitle);
    form->ExcelFields = {{QStringLiteral("COMPANY_NAME"), {}, QStringLiteral("部门名称")},
                         {QStringLiteral("COMPANY_PHONE"), {}, QStringLiteral("电话")},
                         {QStringLiteral("NOTE"), {}, QStringLiteral("备注")}};
    form->show();
}

} // namespace kx::staff
