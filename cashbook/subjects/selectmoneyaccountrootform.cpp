#include "cashbook/subjects/selectmoneyaccountrootform.h"

#include "cashbook/subjects/subjecttreesql.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "frame/controls/panels/kxtreeview.h"
#include "frame/forms/windowfitter.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kx {
TSelectMoneyAccountRootForm::TSelectMoneyAccountRootForm(QWidget* parent)
    : QDialog(parent), KXTreeView(new TKXTreeView(this)),
      Button_ok(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("资金账号选择窗口"));
    // A close box that cancels: with no account to choose, the user still
    // gets out of the window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(320, 400);
    KXTreeView->setObjectName(QStringLiteral("KXTreeView"));
    KXTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KXTreeView->viewport()->setCursor(Qt::PointingHandCursor);
    KXTreeView->SetImages(TKXTreeView::FolderImages(style()));
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(KXTreeView, 1);
    layout->addLayout(buttons);

    KXTreeView->HookEvents();
    KXTreeView->SetDataBaseName(kDatabaseName);
    const TNodeSql accounts = AccountChildrenSql();
    KXTreeView->SetNodeSql(0, accounts.HeadSql, accounts.TailSql, accounts.KeyKind, accounts.Suffix,
                           accounts.PadWidth);
    KXTreeView->LoadChildren(nullptr);
    if (KXTreeView->topLevelItemCount() > 0)
        KXTreeView->setCurrentItem(KXTreeView->topLevelItem(0));

    connect(KXTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        node->setIcon(0, TKXTreeView::FolderImages(style()).front());
    });
    connect(KXTreeView, &QTreeWidget::itemDoubleClicked, this,
            ui::Guard([this] { Button_okClick(); }));
    connect(Button_ok, &QPushButton::clicked, this, ui::Guard([this] { Button_okClick(); }));
    // Esc chooses the selected account; with none selected it leaves, as the
    // prompt of OK would otherwise hold the user in the window.
    new ui::KeyPreview(this, [this](QKeyEvent* event) {
        if (event->key() != Qt::Key_Escape)
            return false;
        if (KXTreeView->currentItem())
            Button_ok->click();
        else
            reject();
        return true;
    });
    // Enter chooses the selected account, as in the other pickers, and
    // presses the button Tab reached.
    ui::ClickOnEnter(this, Button_ok);
}

void TSelectMoneyAccountRootForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Beside the entry window it fills, which stays in sight.
    PlaceBeside(this, QApplication::activeWindow());
    // The tree takes the keyboard, so an account is chosen without the mouse.
    KXTreeView->setFocus();
}

void TSelectMoneyAccountRootForm::Button_okClick() {
    QTreeWidgetItem* node = KXTreeView->currentItem();
    if (!node) {
        ShowPromptMessage(QStringLiteral("必须选择一个资金账号节点"));
        return;
    }
    SelectedID = KXTreeView->GetNodeID(node);
    SelectedName = KXTreeView->GetNodeName(node);
    accept();
}

} // namespace kx

#include "moc_selectmoneyaccountrootform.cpp"
