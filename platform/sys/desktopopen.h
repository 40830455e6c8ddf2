#pragma once
// Opening a file with the program the desktop keeps for its type.

#include <QString>

#include <functional>

namespace kx::sys {

// Hands the file to the opener (the desktop's "xdg-open") and returns at
// once. failed runs later, from the event loop, when the opener cannot be
// started or ends with a failure, as it does when no installed program
// opens files of that type; a program that opens the file is not waited for.
void OpenWithDesktop(const QString& opener, const QString& path, std::function<void()> failed);

} // namespace kx::sys
