/*
 * Builds the shared slot dialog and wires it to the slot rules. The constructor lays out the
 * inputs, showEvent centres the dialog and fills it from the subclass's SlotStart through
 * DialogStart, a category change relocks the input-mode box through ModeRuleForText, and OK
 * gathers the inputs into a TSlotEntry for SaveFieldSlot. The subclass supplies the slot the
 * dialog opens on and receives what was stored; a refusal leaves the dialog open with the focus on
 * the input it names. The table is held by reference and must outlive the dialog.
 */
#include "frame/slots/fieldslotform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/inputcontrol.h"
#include "core/messages.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxedit.h"
#include "platform/db/database/query.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kx {

using namespace fieldslots;

namespace {

// Six Chinese characters.
constexpr int kCaptionBytes = 12;
// One fixed width, in pixels, for the caption edit and both boxes, so the grid's second column
// lines up.
constexpr int kInputWidth = 160;

} // namespace

TFieldSlotForm::TFieldSlotForm(const TSlotTable& table, QWidget* parent)
    : QDialog(parent), KXEdit1(new TKXEdit(this)), KXComboBox1(new TKXComboBox(this)),
      KXComboBox2(new TKXComboBox(this)),
      CheckBox1(new QCheckBox(QStringLiteral("是排序字段"), this)),
      Button_ok(new QPushButton(QStringLiteral("确定"), this)),
      Button_Close(new QPushButton(QStringLiteral("关闭"), this)), Query(new db::TQuery(this)),
      table_(table) {
    setWindowTitle(QStringLiteral("字段选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    KXEdit1->setObjectName(QStringLiteral("KXEdit1"));
    KXEdit1->SetEditType(etString);
    KXEdit1->SetMaxLength(kCaptionBytes);
    KXComboBox1->setObjectName(QStringLiteral("KXComboBox1"));
    KXComboBox1->SetStyle(csDropDown);
    // The categories in the table's order, by the names ByName looks them up by.
    KXComboBox1->addItems(table.Names());
    KXComboBox2->setObjectName(QStringLiteral("KXComboBox2"));
    KXComboBox2->SetStyle(csDropDownList);
    KXComboBox2->addItems({kTypedInput, kChosenInput});
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Query->setObjectName(QStringLiteral("Query"));
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // With neither button auto-default and none set as default, Enter in an input presses no
    // button.
    for (QPushButton* button : {Button_ok, Button_Close})
        button->setAutoDefault(false);
    for (QWidget* input : std::initializer_list<QWidget*>{KXEdit1, KXComboBox1, KXComboBox2})
        input->setFixedWidth(kInputWidth);

    auto* inputs = new QGridLayout;
    inputs->setHorizontalSpacing(8);
    inputs->setVerticalSpacing(10);
    const auto addRow = [&](int row, const QString& caption, QWidget* input) {
        inputs->addWidget(new QLabel(caption, this), row, 0, Qt::AlignRight);
        inputs->addWidget(input, row, 1);
    };
    addRow(0, QStringLiteral("字段名称"), KXEdit1);
    addRow(1, QStringLiteral("字段选择"), KXComboBox1);
    addRow(2, QStringLiteral("输入方式选择"), KXComboBox2);
    inputs->addWidget(CheckBox1, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(18);
    layout->addLayout(inputs);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized, matching the fixed-size
    // window hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(KXComboBox1, &QComboBox::currentTextChanged, this,
            ui::Guard([this] { KXComboBox1Change(); }));
    connect(Button_ok, &QPushButton::clicked, this, ui::Guard([this] { Button_okClick(); }));
    // Close rejects without saving anything.
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Esc confirms, as on the program's other choice dialogs.
    ui::ClickOnEscape(this, Button_ok);
    FormCreate();
}

void TFieldSlotForm::FormCreate() {
    KXEdit1->SetColorOnFocus(AppFocusColor);
    KXEdit1->SetColor(AppEditColor);
    for (TKXComboBox* box : {KXComboBox1, KXComboBox2}) {
        box->SetColorOnFocus(AppFocusColor);
        box->SetColor(AppEditColor);
    }
    // The query stays closed here; SaveFieldSlot opens it on the chosen column and edits or
    // appends through it.
    Query->SetDatabaseName(kDatabaseName);
    Query->SetRequestLive(true);
}

void TFieldSlotForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Filled after the base show, so every show resets the inputs from the slot again.
    ui::Guard([this] { FormShow(); })();
}

void TFieldSlotForm::FormShow() {
    const TSlotStart slot = SlotStart();
    KXEdit1->setText(slot.DisplayName);
    const TDialogStart start = DialogStart(table_, slot.FieldName, slot.FindType);
    {
        // The slot's own input mode stands even where choosing its category
        // would set another.
        const QSignalBlocker quiet(KXComboBox1);
        // An undefined slot has an empty category; findText then gives -1 and no item is selected.
        KXComboBox1->setCurrentIndex(KXComboBox1->findText(start.Category));
        KXComboBox1->SetText(start.Category);
    }
    // A key column's category is locked, so its slot keeps it.
    KXComboBox1->setEnabled(start.CategoryEnabled);
    KXComboBox2->SetText(start.Mode);
    KXComboBox2->setEnabled(start.ModeEnabled);
    KXEdit1->setFocus();
}

void TFieldSlotForm::KXComboBox1Change() {
    // Runs on every change of the category text, picked or typed; every rule but Free locks the
    // mode box, and Kept leaves its current item.
    switch (ModeRuleForText(table_, KXComboBox1->Text())) {
    case TModeRule::Typed:
        KXComboBox2->SetText(kTypedInput);
        KXComboBox2->setEnabled(false);
        break;
    case TModeRule::Chosen:
        KXComboBox2->SetText(kChosenInput);
        KXComboBox2->setEnabled(false);
        break;
    case TModeRule::Kept:
        KXComboBox2->setEnabled(false);
        break;
    case TModeRule::Free:
        KXComboBox2->setEnabled(true);
        break;
    }
}

void TFieldSlotForm::Button_okClick() {
    // The number and column come from the subclass again, not from the inputs, so the row written
    // is the slot the dialog opened on.
    const TSlotStart slot = SlotStart();
    TSlotEntry entry;
    entry.Order = slot.Order;
    entry.FieldName = slot.FieldName;
    entry.Caption = KXEdit1->text();
    entry.Category = KXComboBox1->Text();
    entry.InputMode = KXComboBox2->Text();
    entry.Sortable = CheckBox1->isChecked();
    // Every check and every write happens there; this method only shows the result.
    const TSlotOutcome outcome = SaveFieldSlot(table_, *Query, entry);
    if (!outcome.Done) {
        ShowPromptMessage(outcome.Refusal);
        switch (outcome.Focus) {
        case TSlotControl::Caption:
            FocusRefusedControl(KXEdit1);
            break;
        case TSlotControl::Category:
            // The category or mode box may be locked; the focus moves only to an enabled one and
            // otherwise stays where it is.
            FocusWhenEnabled(KXComboBox1);
            break;
        case TSlotControl::InputMode:
            FocusWhenEnabled(KXComboBox2);
            break;
        case TSlotControl::None:
            break;
        }
        return;
    }
    // The subclass takes the stored values before the dialog closes as accepted; an emptied
    // caption arrives as the undefined slot.
    SlotStored(outcome.Stored);
    accept();
}

void TFieldSlotForm::FocusWhenEnabled(QWidget* control) {
    if (control->isEnabled())
        control->setFocus();
}

} // namespace kx

#include "moc_fieldslotform.cpp"
