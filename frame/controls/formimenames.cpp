/*
 * Walks a form's components and sets the input-method name on each input control. ApplyImeToForm
 * also clears the name on controls that type no text, and passes it to name takers.
 */
#include "frame/controls/formimenames.h"

#include "core/inputcontrol.h"
#include "frame/controls/windowcontrols.h"
#include "platform/ui/tag.h"

#include <QObject>

namespace kx {

void SetFormImeName(QObject* form, const QString& imeName) {
    for (QObject* component : WindowComponents(form))
        if (auto* input = dynamic_cast<TInputControl*>(component))
            input->SetImeName(imeName);
}

void ApplyImeToForm(QObject* form, const QString& imeName) {
    for (QObject* component : WindowComponents(form)) {
        // Tag 100 marks a widget to skip; a component that is no widget is never skipped by tag.
        if (component->isWidgetType() && ui::Tag(component) == 100)
            continue;
        if (auto* input = dynamic_cast<TInputControl*>(component))
            input->SetImeName(input->TypesText() ? imeName : QString());
        else if (auto* taker = dynamic_cast<TImeNameTaker*>(component))
            taker->TakeImeName(imeName);
    }
}

} // namespace kx
