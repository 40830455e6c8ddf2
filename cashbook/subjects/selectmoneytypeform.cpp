/*
 * A picker dialog that reads the subject tree lazily. The constructor routes expansion and change
 * events to KXTreeViewExpanding and KXTreeViewChange and names G001 as the root. Each show calls
 * FormShow, which builds the tree only while it holds at most one node. Each expansion loads the
 * statements for that node's level, and each change copies the node's code and name into
 * SelectedID and SelectedName. OK accepts only while a node is current.
 */
#include "cashbook/subjects/selectmoneytypeform.h"

#include "cashbook/subjects/subjecttreesql.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "frame/controls/panels/kxtreeview.h"
#include "frame/dialogs/pickers/companypickersql.h"
#include "frame/forms/windowfitter.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kx {
namespace {

// SelectedID and SelectedName start as this root, so accepting with the root chosen returns G001.
const QString kRootId = QStringLiteral("G001");
const QString kRootName = QStringLiteral("帐款类别");

} // namespace

TSelectMoneyTypeForm::TSelectMoneyTypeForm(QWidget* parent)
    : QDialog(parent), SelectedID(kRootId), SelectedName(kRootName),
      KXTreeView(new TKXTreeView(this)), Button_ok(new QPushButton(QStringLiteral("确定"), this)),
      Button_Close(new QPushButton(QStringLiteral("关闭"), this)) {
    setWindowTitle(QStringLiteral("资金借贷科目选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(360, 440);
    KXTreeView->setObjectName(QStringLiteral("KXTreeView"));
    KXTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KXTreeView->viewport()->setCursor(Qt::PointingHandCursor);
    KXTreeView->SetImages(TKXTreeView::FolderImages(style()));
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(KXTreeView, 1);
    layout->addLayout(buttons);

    KXTreeView->OnExpanding = [this](QObject*, TTreeNode* node, bool&) {
        KXTreeViewExpanding(node);
    };
    KXTreeView->OnChange = [this](QObject*, TTreeNode* node) { KXTreeViewChange(node); };
    KXTreeView->HookEvents();
    KXTreeView->RootID = kRootId;
    KXTreeView->RootName = kRootName;
    KXTreeView->SetDataBaseName(kDatabaseName);

    connect(KXTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        node->setIcon(0, TKXTreeView::FolderImages(style()).front());
    });
    connect(KXTreeView, &QTreeWidget::itemDoubleClicked, this,
            ui::Guard([this] { Button_okClick(); }));
    connect(Button_ok, &QPushButton::clicked, this, ui::Guard([this] { Button_okClick(); }));
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Esc is tied to OK just as Enter is, so it chooses the current subject rather than closing
    // the window.
    ui::ClickOnEscape(this, Button_ok);
    // Enter chooses from the tree, as in the other pickers, and presses the
    // button Tab reached.
    ui::ClickOnEnter(this, Button_ok);
}

void TSelectMoneyTypeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Beside the entry window it fills, which stays in sight.
    PlaceBeside(this, QApplication::activeWindow());
    // Failures while reading the tree are reported through ui::HandleCurrentException, so no
    // exception leaves the event handler.
    try {
        FormShow();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

// A tree read before keeps its expansion and selection. The tree takes the
// keyboard, so a subject is chosen without the mouse.
void TSelectMoneyTypeForm::FormShow() {
    KXTreeView->setFocus();
    // Counting stops at two nodes, because only "more than one" matters. A tree holding nothing or
    // just the root is rebuilt, while one whose children were read keeps its state.
    QTreeWidgetItemIterator node(KXTreeView);
    int nodes = 0;
    for (; *node && nodes < 2; ++node)
        ++nodes;
    if (nodes > 1)
        return;
    // The root shows as openable before anything is read below it.
    KXTreeView->SetNodeSql(1, QString(), QString(), QStringLiteral("A"), QString(), 0);
    KXTreeView->BuildTree();
    if (KXTreeView->topLevelItemCount() > 0)
        KXTreeView->setCurrentItem(KXTreeView->topLevelItem(0));
}

void TSelectMoneyTypeForm::KXTreeViewExpanding(QTreeWidgetItem* node) {
    // NodeLevel picks the statements. Expanding the root (level 0) reads the children of 'G001'.
    // Levels 1 to 3 use the open PRIOR_ID head with key kind C, and at level 4 the count statement
    // is empty.
    SetSubjectNodeSql(*KXTreeView, NodeLevel(node));
}

void TSelectMoneyTypeForm::KXTreeViewChange(QTreeWidgetItem* node) {
    // With no node, both values are cleared instead of keeping the previous choice.
    SelectedID = node ? KXTreeView->GetNodeID(node) : QString();
    SelectedName = node ? KXTreeView->GetNodeName(node) : QString();
}

void TSelectMoneyTypeForm::Button_okClick() {
    // Only the presence of a current item is checked here, because SelectedID and SelectedName
    // already follow it through KXTreeViewChange.
    if (!KXTreeView->currentItem()) {
        ShowPromptMessage(QStringLiteral("必须选择一个帐款类别节点"));
        return;
    }
    accept();
}

} // namespace kx

#include "moc_selectmoneytypeform.cpp"
