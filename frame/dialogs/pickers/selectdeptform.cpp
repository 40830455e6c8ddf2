/*
 * Builds the department picker: a TKXTreeView read level by level from SQL, with OK and Close
 * buttons. On each show FormShow rebuilds the tree from StartId only when the remembered selection
 * has moved off the start node. TreeExpanding installs the child and count queries for the
 * expanding node's level before the tree reads it, and TreeChange keeps SelectedId and
 * SelectedName in step with the current node. SelectDeptCondition runs the dialog modally and
 * turns the current node and its level into a filter clause.
 */
#include "frame/dialogs/pickers/selectdeptform.h"

#include "core/datamodule.h"
#include "core/messages.h"
#include "core/options.h"
#include "frame/controls/panels/kxtreeview.h"
#include "frame/dialogs/pickers/companypickersql.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kx {
TSelectDeptForm::TSelectDeptForm(QWidget* parent)
    : QDialog(parent), KXTreeView(new TKXTreeView(this)),
      SureButton(new QPushButton(QStringLiteral("确定"), this)),
      CloseButton(new QPushButton(QStringLiteral("关闭"), this)) {
    setWindowTitle(QStringLiteral("部门选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(504, 488);
    KXTreeView->setObjectName(QStringLiteral("KXTreeView"));
    KXTreeView->setFixedHeight(441);
    KXTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KXTreeView->viewport()->setCursor(Qt::PointingHandCursor);
    KXTreeView->SetImages(TKXTreeView::FolderImages(style()));
    KXTreeView->SetSelectColor(ui::clBlack);
    SureButton->setObjectName(QStringLiteral("SureButton"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    SureButton->setAutoDefault(false);
    CloseButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch();
    buttons->addWidget(SureButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(KXTreeView);
    layout->addLayout(buttons, 1);

    // The expanding handler never touches the bool argument, so no expansion is refused here.
    KXTreeView->OnExpanding = [this](QObject*, TTreeNode* node, bool&) { TreeExpanding(node); };
    KXTreeView->OnChange = [this](QObject*, TTreeNode* node) { TreeChange(node); };
    KXTreeView->HookEvents();
    KXTreeView->SetDataBaseName(kDatabaseName);
    connect(KXTreeView, &QTreeWidget::itemCollapsed, this, [this](TTreeNode* node) {
        // A collapsed node goes back to the first image of the folder set.
        node->setIcon(0, TKXTreeView::FolderImages(style()).front());
    });
    // A double-click goes through the same check as OK, so it cannot accept without a current
    // node.
    connect(KXTreeView, &QTreeWidget::itemDoubleClicked, this,
            ui::Guard([this] { SureButtonClick(); }));
    connect(SureButton, &QPushButton::clicked, this, ui::Guard([this] { SureButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    ui::ClickOnEscape(this, SureButton);
    // Enter chooses from the tree, as in the other pickers, and presses the
    // button Tab reached.
    ui::ClickOnEnter(this, SureButton);
}

void TSelectDeptForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    try {
        // Errors from reading the tree are reported here rather than leaving the event handler.
        FormShow();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

// The tree takes the keyboard, so a department is chosen without the mouse.
void TSelectDeptForm::FormShow() {
    KXTreeView->setFocus();
    // Example: on the first show SelectedId is empty and StartId is "G001", so the tree is built.
    // If the user then picks a child node, SelectedId differs and the next show reads the tree
    // again from G001. If the root stays selected, the tree is kept as it was left.
    if (StartId == SelectedId)
        return;
    SelectedId = StartId;
    SelectedName = StartName;
    KXTreeView->ClearTree();
    KXTreeView->RootID = StartId;
    KXTreeView->RootName = StartName;
    // The root shows as openable before anything is read below it.
    KXTreeView->SetNodeSql(1, QString(), QString(), QStringLiteral("A"), QString(), 0);
    KXTreeView->BuildTree();
    // Making the first node current lets OK work without a click and runs TreeChange for it.
    if (KXTreeView->topLevelItemCount() > 0)
        KXTreeView->setCurrentItem(KXTreeView->topLevelItem(0));
}

void TSelectDeptForm::TreeExpanding(QTreeWidgetItem* node) {
    // Both query slots are emptied, then slot 0 gets the children query below StartId for this
    // node's level and slot 1 the count query.
    KXTreeView->SetNodeSql(0, QString(), QString(), QString(), QString(), 0);
    KXTreeView->SetNodeSql(1, QString(), QString(), QString(), QString(), 0);
    const TNodeSql children = DeptChildrenSql(StartId, NodeLevel(node));
    const TNodeSql count = DeptCountSql();
    KXTreeView->SetNodeSql(0, children.HeadSql, children.TailSql, children.KeyKind, QString(), 0);
    KXTreeView->SetNodeSql(1, count.HeadSql, count.TailSql, count.KeyKind, QString(), 0);
}

void TSelectDeptForm::TreeChange(QTreeWidgetItem* node) {
    // With no node, the selection falls back to the start node.
    SelectedId = node ? KXTreeView->GetNodeID(node) : StartId;
    SelectedName = node ? KXTreeView->GetNodeName(node) : StartName;
}

void TSelectDeptForm::SureButtonClick() {
    // OK is refused while no node is current, so an accepted dialog always has a current item for
    // SelectDeptCondition to read.
    if (!KXTreeView->currentItem()) {
        ShowPromptMessage(QStringLiteral("必须选择一个业务单位节点"));
        return;
    }
    accept();
}

bool SelectDeptCondition(TSelectDeptForm& Form, QString& Name, QString& Condition,
                         const QString& TablePrefix) {
    ForceForegroundFocus(&Form);
    // The answer is inverted: true means cancelled, false means a department was chosen.
    if (ui::ExecModal(Form) != QDialog::Accepted)
        return true;
    // The clause is built from SelectedId, which TreeChange keeps matched to the current item, and
    // from that item's depth in the tree.
    Condition = CompanyPrefixClause(Form.SelectedId, NodeLevel(Form.KXTreeView->currentItem()),
                                    TablePrefix);
    Name = Form.SelectedName;
    return false;
}

} // namespace kx

#include "moc_selectdeptform.cpp"
