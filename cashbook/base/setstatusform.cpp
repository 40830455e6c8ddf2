/*
 * A fixed-size dialog for picking a status from a drop-down list. When shown, it preselects the
 * item that PreselectedStatusIndex picks for CurrentStatus among the combo's current items and
 * puts focus on the list. Both the items and CurrentStatus are read only at show time. OK accepts
 * only a non-blank choice, and Close rejects.
 */
#include "cashbook/base/setstatusform.h"

#include "cashbook/base/statuschoice.h"
#include "core/appstate.h"
#include "core/messages.h"
#include "frame/controls/input/kxcombobox.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx {

TSetStatusForm::TSetStatusForm(QWidget* parent)
    : QDialog(parent), KXComboBox1(new TKXComboBox(this)),
      Button_ok(new QPushButton(QStringLiteral("确定"), this)),
      Button_Close(new QPushButton(QStringLiteral("关闭"), this)) {
    setWindowTitle(QStringLiteral("状态选择窗口"));
    // Together with the SetFixedSize constraint on the layout, this leaves the layout to set the
    // dialog's size and the user unable to resize it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    KXComboBox1->setObjectName(QStringLiteral("KXComboBox1"));
    KXComboBox1->SetStyle(csDropDownList);
    KXComboBox1->SetColorOnFocus(AppFocusColor);
    KXComboBox1->setMinimumWidth(160);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Neither button is auto-default, so QDialog's own Enter handling picks neither. The key
    // handlers installed at the end of the constructor decide what Enter and Escape press.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("状态"), this));
    choice->addWidget(KXComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(20);
    layout->addLayout(choice);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button_ok, &QPushButton::clicked, this, ui::Guard([this] { Button_okClick(); }));
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Escape is routed to OK, not Close, so it goes through the same blank check as a click on OK.
    ui::ClickOnEscape(this, Button_ok);
    // Enter chooses too, as in the other pickers, and presses the button
    // Tab reached.
    ui::ClickOnEnter(this, Button_ok);
}

void TSetStatusForm::showEvent(QShowEvent* event) {
    // The base handler runs first. Exceptions from FormShow are caught here so none leaves the Qt
    // event handler, and they go to the application's handler.
    QDialog::showEvent(event);
    try {
        FormShow();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TSetStatusForm::FormShow() {
    QStringList items;
    for (int index = 0; index < KXComboBox1->count(); ++index)
        items.append(KXComboBox1->itemText(index));
    // The combo's item texts are gathered into a list so the preselection is chosen from what the
    // list actually holds.
    KXComboBox1->setCurrentIndex(PreselectedStatusIndex(items, CurrentStatus));
    KXComboBox1->setFocus();
}

void TSetStatusForm::Button_okClick() {
    // The text is trimmed, so a whitespace-only item counts as no choice. The prompt shows, focus
    // returns to the list and the dialog stays open.
    if (KXComboBox1->Text().trimmed().isEmpty()) {
        ShowPromptMessage(QStringLiteral("必须选择状态"));
        KXComboBox1->setFocus();
        return;
    }
    accept();
}

} // namespace kx

#include "moc_setstatusform.cpp"
