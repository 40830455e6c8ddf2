/*
 * The chooser variant with a close button: it passes closable so Escape is not bound to "确定", adds
 * "关闭" after it in the button row and keeps the window on top. SelectOneOfTwo fills it with two
 * items and returns the choice counted from 1.
 */
#include "frame/dialogs/pickers/selectitemqueryform.h"

#include "core/messages.h"
#include "frame/controls/panels/radiogroup.h"
#include "platform/ui/application.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kx {

TSelectItemQueryForm::TSelectItemQueryForm(QWidget* parent)
    : TSelectItemForm(parent, true), CloseButton(new QPushButton(QStringLiteral("关闭"), this)) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Buttons->addWidget(CloseButton);
    // Enter presses it once Tab has reached it, as it does "确定".
    CloseButton->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

int SelectOneOfTwo(const QString& item1, const QString& item2, const QString& caption) {
    TSelectItemQueryForm form;
    form.setWindowTitle(caption);
    form.RadioGroup->AddItem(item1);
    form.RadioGroup->AddItem(item2);
    ForceForegroundFocus(&form);
    // ChosenItem is read only when accepted, so closing gives 0.
    return ui::ExecModal(form) == QDialog::Accepted ? form.ChosenItem : 0;
}

} // namespace kx

#include "moc_selectitemqueryform.cpp"
