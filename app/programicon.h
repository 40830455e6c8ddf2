#pragma once
// The program's icon, as the desktop entry's kxcashier.svg draws it, for the
// title bars and task lists of the program's windows.

#include <QIcon>

namespace kx {

QIcon ProgramIcon();

} // namespace kx
