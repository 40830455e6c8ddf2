/*
 * Returns the user to a refused control with its text unselected and the cursor at the end, using
 * an editable combo box's line edit when the control is a combo box.
 */
#include "core/inputcontrol.h"

#include <QComboBox>
#include <QLineEdit>

namespace kx {

void FocusRefusedControl(QWidget* control) {
    if (!control)
        return;
    if (auto* input = dynamic_cast<TInputControl*>(control))
        input->KeepRefusedText();
    control->setFocus(Qt::OtherFocusReason);
    auto* line = qobject_cast<QLineEdit*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && !line)
        line = combo->lineEdit();
    if (line)
        line->end(false);
}

} // namespace kx
