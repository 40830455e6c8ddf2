/*
 * A radio-group chooser whose group height follows its item count, and SelectSortOrder, which
 * fills it with sort captions and turns the choice into an ORDER BY clause. The caller adds items
 * before showing; on show the group is sized and the first item preselected. "确定" stores the
 * choice, counted from 1, in ChosenItem and accepts, or refuses when nothing is checked. The
 * protected constructor lets a subclass keep Escape for its own close button.
 */
#include "frame/dialogs/pickers/selectitemform.h"

#include "core/messages.h"
#include "frame/controls/panels/radiogroup.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kx {
namespace {

// The most captions SelectSortOrder offers; any after the twelfth are dropped.
constexpr int kSortChoices = 12;

} // namespace

// Fixed heights for 2, 3 and 4 items: 3 items give 113, while 5 items keep the height passed in.
int RadioGroupHeight(int itemCount, int height) {
    switch (itemCount) {
    case 2:
        return 89;
    case 3:
        return 113;
    case 4:
        return 129;
    default:
        return height;
    }
}

// The public chooser has no close button, so Escape is bound to "确定".
TSelectItemForm::TSelectItemForm(QWidget* parent) : TSelectItemForm(parent, false) {}

TSelectItemForm::TSelectItemForm(QWidget* parent, bool closable)
    : QDialog(parent), RadioGroup(new TRadioGroup(this)),
      SureButton(new QPushButton(QStringLiteral("确定"), this)), Buttons(new QHBoxLayout) {
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedWidth(396);
    // Starting height only; showEvent sets the final one from the item count.
    RadioGroup->setFixedHeight(113);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup);
    layout->addStretch();
    layout->addLayout(Buttons);
    Buttons->addStretch();
    Buttons->addWidget(SureButton);
    // Enter presses the button Tab reached, and "确定" from the items: a
    // default button would look the same with the focus as without it.
    SureButton->setAutoDefault(false);
    ui::ClickOnEnter(this, SureButton);
    connect(SureButton, &QPushButton::clicked, this, &TSelectItemForm::SureButtonClick);
    if (!closable) {
        ui::ClickOnEscape(this, SureButton);
    }
}

void TSelectItemForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The heights were made for a smaller font: the group never gets less
    // room than its items need to be read.
    RadioGroup->setFixedHeight(std::max(RadioGroupHeight(RadioGroup->Count(), RadioGroup->height()),
                                        RadioGroup->minimumSizeHint().height()));
    // Preselects the first item so "确定" can accept at once; an item the caller already checked is
    // kept.
    if (RadioGroup->Count() > 0 && RadioGroup->ItemIndex() < 0)
        RadioGroup->SetItemIndex(0);
    RadioGroup->setFocus();
}

void TSelectItemForm::SureButtonClick() {
    // With no items the index stays below zero, so the user is prompted and the dialog stays open.
    if (RadioGroup->ItemIndex() < 0) {
        ShowPromptMessage(QStringLiteral("必须选择一个选项"));
        return;
    }
    // Index 0 becomes 1, leaving 0 free to mean that nothing was chosen.
    ChosenItem = RadioGroup->ItemIndex() + 1;
    accept();
}

QString SelectSortOrder(const QStringList& captions, const QStringList& fieldNames,
                        const QString& tablePrefix, const QString& windowCaption) {
    TSelectItemForm form;
    // More than eight captions need a taller window and group; showEvent keeps this 166 because
    // RadioGroupHeight returns the given height for counts past 4, unless the items need more.
    if (captions.size() > 8) {
        form.resize(form.width(), 252);
        form.RadioGroup->setFixedHeight(166);
    }
    // mid(0, 12) takes at most the first 12 captions; a shorter list is taken whole.
    for (const QString& caption : captions.mid(0, kSortChoices))
        form.RadioGroup->AddItem(QStringLiteral("按") + caption + QStringLiteral("排序"));
    form.setWindowTitle(windowCaption);
    ForceForegroundFocus(&form);
    if (ui::ExecModal(form) != QDialog::Accepted)
        return QString();
    // The field name is the one at the same position as the chosen caption.
    const QString field = fieldNames.value(form.ChosenItem - 1);
    // With prefix "a" and field "code" this gives " ORDER BY a.code"; with no prefix, " ORDER BY
    // code".
    return QStringLiteral(" ORDER BY ") +
           (tablePrefix.isEmpty() ? field : tablePrefix + u'.' + field);
}

} // namespace kx

#include "moc_selectitemform.cpp"
