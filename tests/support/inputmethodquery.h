#pragma once
// What an input method learns of a window's boxes: each box a user can type
// into is focused in turn and asked, as the input method asks Qt, whether it
// takes an input method. A text box takes one; a box for numbers, amounts
// or dates takes none, else the input method composes over its figures. A
// data-aware box is a number, amount or date box by what its field holds,
// whatever edit type it was given; any other box by its edit type.

#include "core/inputcontrol.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "platform/db/datasets/field.h"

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

// The field a data-aware box shows, if any.
inline const db::TField* BoxField(QLineEdit* box) {
    if (const auto* edit = qobject_cast<TKXDBEdit*>(box))
        return edit->Field();
    if (const auto* edit = qobject_cast<TKXDBComboEdit*>(box))
        return edit->Field();
    return nullptr;
}

// A field that holds no text: numbers, amounts, dates and times.
inline bool HoldsFigures(const db::TField& field) {
    switch (field.DataType()) {
    case db::ftString:
    case db::ftFixedChar:
    case db::ftWideString:
    case db::ftMemo:
    case db::ftFmtMemo:
    case db::ftBlob:
    case db::ftGraphic:
    case db::ftBoolean:
    case db::ftUnknown:
        return false;
    default:
        return true;
    }
}

inline ImeAnswers AskInputMethodOfEachBox(QWidget* window) {
    ImeAnswers answers;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        const auto* input = dynamic_cast<const TInputControl*>(box);
        if (!input || !box->isVisibleTo(window) || !box->isEnabled() || box->isReadOnly())
            continue;
        const db::TField* field = BoxField(box);
        const bool text = input->TypesText() && !(field && HoldsFigures(*field));
        if (!text)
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
        if (!focused || byWidget != text || byFocus != text)
            answers.Wrong.append(QStringLiteral("%1: focused %2, widget %3, focus object %4")
                                     .arg(box->objectName())
                                     .arg(focused)
                                     .arg(byWidget)
                                     .arg(byFocus));
    }
    return answers;
}

} // namespace kx::test
