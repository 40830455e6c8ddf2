#pragma once
// What an input method learns of a window's boxes: each box a user can type
// into is focused in turn and asked, as the input method asks Qt, whether it
// takes an input method. A text box takes one; a box for numbers, amounts
// or dates takes none, else the input method composes over its figures.

#include "core/inputcontrol.h"

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QStringList>

namespace kx::test {

struct ImeAnswers {
    // The boxes typed without an input method, by object name.
    QStringList NumberBoxes;
    // "name: widget 1, focus object 1" for each box whose answer is not what
    // its kind wants, or that could not be focused.
    QStringList Wrong;
};

inline ImeAnswers AskInputMethodOfEachBox(QWidget* window) {
    ImeAnswers answers;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        const auto* input = dynamic_cast<const TInputControl*>(box);
        if (!input || !box->isVisibleTo(window) || !box->isEnabled() || box->isReadOnly())
            continue;
        if (!input->TypesText())
            answers.NumberBoxes.append(box->objectName());
        box->setFocus(Qt::TabFocusReason);
        const bool byWidget = box->inputMethodQuery(Qt::ImEnabled).toBool();
        // What the platform's input context sends to decide whether the
        // focused object accepts an input method.
        const bool focused = QApplication::focusWidget() == box;
        QInputMethodQueryEvent query(Qt::ImEnabled);
        if (focused)
            QApplication::sendEvent(box, &query);
        const bool byFocus = query.value(Qt::ImEnabled).toBool();
        if (!focused || byWidget != input->TypesText() || byFocus != input->TypesText())
            answers.Wrong.append(QStringLiteral("%1: focused %2, widget %3, focus object %4")
                                     .arg(box->objectName())
                                     .arg(focused)
                                     .arg(byWidget)
                                     .arg(byFocus));
    }
    return answers;
}

} // namespace kx::test
