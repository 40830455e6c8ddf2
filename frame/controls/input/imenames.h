#pragma once
// Input methods by name. On Linux the desktop owns the input methods: the
// program lists the one the desktop reports, keeps the names its controls ask
// for, and never switches. A box that wants no input method (numbers, dates)
// simply gets none while it has the focus.

#include <QString>
#include <QStringList>

class QWidget;

namespace kx {

// The desktop's input method, when it names one.
QStringList InstalledImeNames();

// Lets the control take text from an input method or not.
void SetInputMethodWanted(QWidget* control, bool wanted);

} // namespace kx
