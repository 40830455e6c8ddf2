#pragma once
// The busy windows up on the screen and their "停止", as the tests of a long
// work find them while it goes on.

#include "frame/dialogs/busy/threadform.h"

#include <QApplication>
#include <QList>
#include <QPushButton>
#include <QWidget>

namespace kx::test {

inline QList<TThreadForm*> ShownBusyWindows() {
    QList<TThreadForm*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* busy = qobject_cast<TThreadForm*>(window); busy && busy->isVisible())
            shown.append(busy);
    }
    return shown;
}

// The busy window's "停止"; none when it has none.
inline QPushButton* StopButton(const TThreadForm& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("停止"))
            return button;
    }
    return nullptr;
}

} // namespace kx::test
