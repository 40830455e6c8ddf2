/*
 * Names the input method that QT_IM_MODULE sets, and turns a widget's input-method attribute on or
 * off.
 */
#include "frame/controls/input/imenames.h"

#include <QWidget>

namespace kx {

QStringList InstalledImeNames() {
    const QString name = qEnvironmentVariable("QT_IM_MODULE").trimmed();
    // An unset or blank variable gives an empty list.
    return name.isEmpty() ? QStringList() : QStringList{name};
}

void SetInputMethodWanted(QWidget* control, bool wanted) {
    control->setAttribute(Qt::WA_InputMethodEnabled, wanted);
}

} // namespace kx
