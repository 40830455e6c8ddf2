/*
 * Runs a code-tree editing window, with a lazily filled tree of codes on the left and the selected
 * node's single row in a form on the right. FormCreate hands the subclass's FieldsData and
 * CheckData to the query, writes its insert, update and delete statements from the window's column
 * list, and builds the tree from the root. FormShow sets how new codes and order numbers are
 * counted. Selecting a node sets selectedId_ and reloads that one row. The add, edit, save and
 * delete buttons check the rules first, run the base window's action, then bring the tree's nodes
 * in line with what was saved or deleted.
 */
#include "cashbook/subjects/codetreeform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "platform/db/datasets/updatesql.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace kx::cashbook {
namespace {

const QString kChooseNode = QStringLiteral("必须选择一个节点");

} // namespace

// Panel1, from the base window, holds the tree frame and the detail panel side by side with equal
// stretch; the detail inputs arrive later, through AddRow, in detailLayout_.
TCodeTreeForm::TCodeTreeForm(QWidget* owner, const TCodeTreeWindow& window)
    : TKXDForm(owner), Panel4(new QFrame(Panel1)), KXTreeView(new TKXTreeView(Panel4)),
      DetailPanel(new QWidget(Panel1)), window_(window),
      detailLayout_(new QFormLayout(DetailPanel)) {
    auto* layout = new QHBoxLayout(Panel1);
    layout->addWidget(Panel4, 1);
    layout->addWidget(DetailPanel, 1);
    auto* treeLayout = new QVBoxLayout(Panel4);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(KXTreeView);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    KXTreeView->setObjectName(QStringLiteral("KXTreeView"));
    DetailPanel->setObjectName(QStringLiteral("DetailPanel"));
    KXTreeView->SetImages(TKXTreeView::FolderImages(style()));
    // Collapsing comes from the Qt signal, while expanding and selection go through the tree
    // view's own callbacks, set in FormCreate.
    connect(KXTreeView, &QTreeWidget::itemCollapsed, this,
            [this](TTreeNode* node) { KXTreeViewCollapsing(node); });
    button_find->setVisible(false);
    button_print->setVisible(false);
    // Find and print stay hidden whatever the rights allow.
    DS->ButtonFind = nullptr;
    DS->ButtonPrint = nullptr;
}

void TCodeTreeForm::AddRow(const QString& caption, QWidget* input) {
    detailLayout_->addRow(caption, input);
}

// The stamps are filled from InsertData and EditData set in FormShow, so they are not typed;
// FocusFirstInput passes over them because they are read-only.
void TCodeTreeForm::AddAuditInputs() {
    for (const auto& [caption, column] :
         {std::pair{"建档人员", "CREATE_NAME"}, std::pair{"建档日期", "CREATE_DATE"},
          std::pair{"修改人员", "EDIT_NAME"}, std::pair{"修改日期", "EDIT_DATE"}})
        AddInput<TKXDBEdit>(QString::fromUtf8(caption), QString::fromLatin1(column))
            ->SetReadOnly(true);
}

TFieldsData TCodeTreeForm::Field(const QString& name, const QString& label, const QString& type) {
    TFieldsData field;
    field.FieldName = name;
    field.DisplayLabel = label;
    field.TypeCode = type;
    field.Visible = true;
    return field;
}

// Each column is compared with the same column of the row being saved. NumberField is the last
// column, so for {PRIOR_ID, ORDER_ID} it is the order number that is checked within the parent.
// columns must not be empty.
TCheckData TCodeTreeForm::DuplicateCheck(const QString& baseSelect, const QStringList& columns,
                                         const QString& message, QWidget* control) {
    TCheckData check;
    for (int i = 0; i < columns.size(); ++i)
        check.Links[i] = TCheckFieldsData{columns[i], columns[i], {}, {}, QStringLiteral("C")};
    check.NumberField = columns.last();
    check.Message = message;
    check.BaseSelect = baseSelect;
    check.MustNotExist = true;
    // An order number the user typed is refused, not silently replaced by
    // the next free one.
    check.NoRenumber = true;
    check.Control = control;
    return check;
}

// Subclasses fill FieldsData and CheckData before calling this, since they are handed to the query
// here; the tree then starts on its root node, whose row is loaded.
void TCodeTreeForm::FormCreate() {
    TKXDForm::FormCreate();
    Query->SetFieldsData(FieldsData);
    Query->SetCheckData(CheckData);
    Query->SetTableName(window_.Rules->Table);
    Query->SetKXDS(DS);
    WriteUpdateStatements();
    ProgramGroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = window_.ProgramName;
    KXTreeView->OnExpanding = [this](QObject*, TTreeNode* node, bool&) {
        KXTreeViewExpanding(node);
    };
    KXTreeView->OnChange = [this](QObject*, TTreeNode* node) { KXTreeViewChange(node); };
    KXTreeView->HookEvents();
    Query->AfterInsert = [this](db::TDataSet*) { QueryAfterInsert(); };
    DS->OnStateChange = [this](db::TDataSource*) { DSStateChange(); };
    OrderByText = QStringLiteral(" ORDER BY ORDER_ID");
    selectedId_ = kRootID;
    KXTreeView->SetDataBaseName(kDatabaseName);
    KXTreeView->RootID = kRootID;
    KXTreeView->RootName = window_.RootName;
    // The root can always be opened, rows or not.
    KXTreeView->SetNodeSql(1, {}, {}, QStringLiteral("A"), {}, 0);
    KXTreeView->BuildTree();
    SelectedNode = KXTreeView->topLevelItem(0);
    KXTreeView->setCurrentItem(SelectedNode);
    LoadSelectedRow();
}

void TCodeTreeForm::FormShow() {
    TKXDForm::FormShow();
    const QString& id = window_.Rules->IdColumn;
    // SetCounterScope writes entries 0 and 3, so the id must stay first and ORDER_ID fourth in
    // this list.
    InsertData = {TInsertData::Of(id, QStringLiteral("C"), {}, 3),
                  TInsertData::Constant(QStringLiteral("CREATE_NAME"), AppUserName),
                  TInsertData::Constant(QStringLiteral("CREATE_DATE"), AppToday),
                  TInsertData::Of(QStringLiteral("ORDER_ID"), QStringLiteral("C"))};
    // Until a node is chosen for an add, counting is scoped to the current selection, which is the
    // root at first.
    SetCounterScope(selectedId_);
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), AppUserName},
                TEditData{QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), AppToday}};
    Query->SetEditData(EditData);
    KXTreeView->setFocus();
}

// New codes count on among the siblings of the parent, behind its code.
void TCodeTreeForm::SetCounterScope(const QString& parentId) {
    // Under parent 001, for example, a new code is 001 followed by its counter among rows with
    // PRIOR_ID = '001'. Under the root the prefix is empty. The order number is counted over the
    // same siblings.
    const QString condition = "  PRIOR_ID = " + QuotedStr(parentId);
    InsertData[0].Prefix = parentId == kRootID ? QString() : parentId;
    InsertData[0].ExtraWhere = condition;
    InsertData[3].ExtraWhere = condition;
    Query->SetInsertData(InsertData);
}

// With Columns {A, B} and id A, the modify statement reads update T set A = :A, B = :B where A =
// :OLD_A. The OLD_ parameter finds the row by the id it had when loaded, even if the edit changes
// it.
void TCodeTreeForm::WriteUpdateStatements() {
    QStringList parameters;
    QStringList assignments;
    for (const QString& column : window_.Columns) {
        parameters.append(':' + column);
        assignments.append(column + " = :" + column +
                           (column == window_.Columns.last() ? "" : ","));
    }
    const QString& table = window_.Rules->Table;
    const QString& id = window_.Rules->IdColumn;
    const QString where = "where " + id + " = :OLD_" + id;
    UpdateSQL1->InsertSQL().SetLines({"insert into " + table,
                                      "(" + window_.Columns.join(", ") + ")", "values",
                                      "(" + parameters.join(", ") + ")"});
    UpdateSQL1->ModifySQL().SetLines(QStringList{"update " + table, "set"} + assignments +
                                     QStringList{where});
    UpdateSQL1->DeleteSQL().SetLines({"delete from " + table, where});
}

void TCodeTreeForm::LoadSelectedRow() {
    // While a row is inserted or edited it stays open, so a reopen cannot throw away the unsaved
    // changes.
    if (Query->State() == db::dsInsert || Query->State() == db::dsEdit)
        return;
    const QString& id = window_.Rules->IdColumn;
    // There is no reopen when the open row already is the selected one.
    if (Query->Active() && !Query->IsEmpty() && Query->FieldByName(id)->AsString() == selectedId_)
        return;
    Query->CloseQuery();
    Query->SQL().SetText("SELECT  *  FROM  " + window_.Rules->Table + " WHERE  " + id + " = " +
                         QuotedStr(selectedId_) + OrderByText);
    Query->OpenQuery();
}

// The statement ends at the equals sign; the caller or the tree view appends the parent code.
QString TCodeTreeForm::Select(const QString& columns) const {
    return "SELECT " + columns + " FROM " + window_.Rules->Table + " WHERE PRIOR_ID = ";
}

// Counts ancestors: the root is level 0 and its children are level 1.
int TCodeTreeForm::Level(const TTreeNode* node) const {
    int level = 0;
    for (const TTreeNode* parent = node->parent(); parent; parent = parent->parent())
        ++level;
    return level;
}

void TCodeTreeForm::KXTreeViewExpanding(TTreeNode* node) {
    // Both statements are cleared first, so nothing from the previous expansion is left behind.
    for (int which : {0, 1})
        KXTreeView->SetNodeSql(which, {}, {}, {}, {}, 0);
    const QString& id = window_.Rules->IdColumn;
    const QString children = Select(id + "," + window_.NameColumn + ",ORDER_ID");
    const int level = Level(node);
    // Under the root the parent code is written into the statement; deeper down the statement is
    // left open at PRIOR_ID = and the order text and C are passed separately.
    if (level == 0)
        KXTreeView->SetNodeSql(0, children + QuotedStr(kRootID) + OrderByText, {}, {}, {}, 0);
    else
        KXTreeView->SetNodeSql(0, children, OrderByText, QStringLiteral("C"), {}, 0);
    // A node at MaxLevels or deeper gets no child-count statement.
    if (level < window_.Rules->MaxLevels)
        KXTreeView->SetNodeSql(1, Select("Count(" + id + ")"), {}, QStringLiteral("C"), {}, 0);
}

void TCodeTreeForm::KXTreeViewChange(TTreeNode* node) {
    SelectedNode = node;
    // With no node, the query is closed and the selection falls back to the root's code, as
    // SelectedID promises.
    if (!node) {
        Query->CloseQuery();
        selectedId_ = kRootID;
        return;
    }
    selectedId_ = KXTreeView->GetNodeID(node);
    LoadSelectedRow();
}

// A closed node shows the closed folder, selected or not.
void TCodeTreeForm::KXTreeViewCollapsing(TTreeNode* node) {
    node->setIcon(0, TKXTreeView::FolderImages(style()).front());
}

void TCodeTreeForm::QueryAfterInsert() {
    // A new row becomes a child of the selected node; button_addClick has already scoped the
    // counters to that node.
    Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(selectedId_);
}

// The selection stays on the row being edited.
void TCodeTreeForm::DSStateChange() {
    Panel4->setEnabled(Query->State() != db::dsInsert && Query->State() != db::dsEdit);
}

void TCodeTreeForm::button_addClick(QObject* sender) {
    if (!SelectedNode) {
        ShowPromptMessage(kChooseNode);
        return;
    }
    // The rules take the selected node's level, so the root passes 0. A refusal stops here, before
    // the base add opens a row.
    const QString refusal = AddChildRefusal(*window_.Rules, selectedId_, Level(SelectedNode));
    if (!refusal.isEmpty()) {
        ShowPromptMessage(refusal);
        return;
    }
    // Scoped again here because the selection may have changed since FormShow.
    SetCounterScope(selectedId_);
    TKXDForm::button_addClick(sender);
    FocusFirstInput();
}

void TCodeTreeForm::button_editClick(QObject* sender) {
    if (!SelectedNode) {
        ShowPromptMessage(kChooseNode);
        return;
    }
    // The root is never opened for editing; FocusFirstInput then finds no row in edit and does
    // nothing.
    if (SelectedNode->parent())
        TKXDForm::button_editClick(sender);
    FocusFirstInput();
}

// The tree is disabled while the row is edited: the focus goes to the first
// input that takes typing, with its text selected.
void TCodeTreeForm::FocusFirstInput() {
    if (Query->State() != db::dsInsert && Query->State() != db::dsEdit)
        return;
    // Rows are walked top to bottom, so the first eligible input in the panel gets the focus;
    // disabled inputs and read-only line edits such as the audit stamps are skipped.
    for (int row = 0; row < detailLayout_->rowCount(); ++row) {
        QLayoutItem* item = detailLayout_->itemAt(row, QFormLayout::FieldRole);
        QWidget* input = item ? item->widget() : nullptr;
        const auto* line = qobject_cast<const QLineEdit*>(input);
        if (!input || !input->isEnabled() || (line && line->isReadOnly()))
            continue;
        input->setFocus(Qt::TabFocusReason);
        return;
    }
}

void TCodeTreeForm::button_saveClick(QObject* sender) {
    const bool inserting = Query->State() == db::dsInsert;
    const bool editing = Query->State() == db::dsEdit;
    if (!inserting && !editing)
        return;
    // The typed text: the input writes its field only when the save runs.
    const QString name = NameEdit->text();
    // Read before the save, while the row still holds the inserted or edited code.
    const QString savedId = Query->FieldByName(window_.Rules->IdColumn)->AsString();
    TKXDForm::button_saveClick(sender);
    // A refused save leaves the row in edit.
    const bool saved = Query->State() == db::dsBrowse;
    // After an insert the open row is the new child, not the selection, so this reopens the
    // selected node's row. After a refused save the row is still in edit, and it stays that way.
    LoadSelectedRow();
    if (!saved || !SelectedNode)
        return;
    // An insert adds a child node under the selection, and an edit of the selected row renames its
    // node. In any other case RenameNodes is given the saved code.
    if (inserting)
        KXTreeView->AddNode(SelectedNode, name, savedId);
    else if (savedId == selectedId_) {
        SelectedNode->setText(0, name);
        KXTreeView->SetNodeName(SelectedNode, name);
    } else
        KXTreeView->RenameNodes(savedId, name);
}

void TCodeTreeForm::button_deleteClick(QObject* sender) {
    if (!SelectedNode) {
        ShowPromptMessage(kChooseNode);
        return;
    }
    if (!SelectedNode->parent()) {
        ShowPromptMessage(QStringLiteral("根节点不能删除"));
        return;
    }
    if (SelectedNode->childCount() > 0) {
        ShowPromptMessage(window_.ChildrenMessage);
        return;
    }
    // Uses in other tables are checked last, each by a count in the database.
    const QString refusal = DeleteRefusal(*window_.Rules, selectedId_);
    if (!refusal.isEmpty()) {
        ShowPromptMessage(refusal);
        return;
    }
    TKXDForm::button_deleteClick(sender);
    const QString& rules = window_.Rules->IdColumn;
    // The base delete may be cancelled or refused, so the node is removed only when a count shows
    // the row is gone.
    const bool deleted =
        GetSqlFirstFloat(kDatabaseName, "SELECT COUNT(*) FROM " + window_.Rules->Table + " WHERE " +
                                            rules + " = " + QuotedStr(selectedId_)) == 0;
    if (deleted)
        KXTreeView->DeleteNode(SelectedNode, false);
}

} // namespace kx::cashbook
