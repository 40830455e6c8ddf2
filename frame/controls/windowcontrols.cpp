/*
 * Helpers the data source and query use to walk a window's components and act on single input
 * controls. WindowComponents lists the components. Each other helper casts one component to
 * TInputControl, TKXDBEdit or TKXCustomComboEdit, acts only when the cast holds, and answers
 * whether it did.
 */
#include "frame/controls/windowcontrols.h"

#include "core/inputcontrol.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/input/kxcustomcomboedit.h"
#include "platform/ui/componentorder.h"

#include <QComboBox>
#include <QLineEdit>

namespace kx {

// Depth first, skipping the places of children already gone: a window that
// is being destroyed empties its child list one by one, and closing its
// data sets on the way recolours the controls still there.
void AppendChildren(const QObject* parent, QList<QObject*>& components) {
    for (QObject* child : parent->children()) {
        if (!child)
            continue;
        components.append(child);
        AppendChildren(child, components);
    }
}

QList<QObject*> WindowComponents(const QObject* window) {
    // Only an empty kept order falls back to the child walk. A non-empty one is returned as it is,
    // and the children are not added.
    QList<QObject*> components = ui::ComponentOrder::Components(window);
    if (components.isEmpty())
        AppendChildren(window, components);
    return components;
}

QString ControlText(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return {};
}

bool PaintFocusColor(QObject* control, ui::TColor color) {
    auto* input = dynamic_cast<TInputControl*>(control);
    if (input)
        input->SetColor(color);
    // The answer tells the caller whether the component took the colour.
    return input != nullptr;
}

bool IsFieldControl(const QObject* control, const db::TDataSet* dataSet, const QString& fieldName) {
    const auto* input = dynamic_cast<const TInputControl*>(control);
    return input && input->ShowsField(dataSet, fieldName);
}

bool IsButtonEdit(const QObject* control) {
    return qobject_cast<const TKXCustomComboEdit*>(control);
}

bool LockDataEdit(QObject* control) {
    auto* edit = qobject_cast<TKXDBEdit*>(control);
    if (!edit)
        return false;
    edit->SetReadOnly(true);
    // Click focus takes the edit out of the Tab chain while a mouse click can still focus it.
    edit->setFocusPolicy(Qt::ClickFocus);
    return true;
}

bool ApplyStateLook(QObject* control, int tag, const TStateLook& look) {
    auto* input = dynamic_cast<TInputControl*>(control);
    if (!input)
        return false;
    input->SetColor(look.Color);
    // The resting colour is set to the same state colour as the shown one.
    input->SetSavedColor(look.Color);
    input->SetColorOnFocus(look.FocusColor);
    input->FollowDataState(look.ReadOnly, tag);
    return true;
}

} // namespace kx
