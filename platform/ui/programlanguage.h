#pragma once
// The program speaks Chinese whatever the system locale: Qt's own dialogs
// (file, colour, print, message boxes, edit menus) and calendars follow it
// too, with their sizes, dates and file types.

#include <QLocale>

namespace kx::ui {

// Simplified Chinese as used in mainland China.
QLocale ProgramLocale();

// The formats of numbers, dates and sizes that Qt takes from the system (the
// file dialog's sizes and dates) become the program's, for this process and
// the programs it starts. Call before the application object exists: Qt
// reads them once, when it starts.
void UseProgramFormats();

// Every standard dialog is Qt's own, in the program's language, rather than
// the desktop's, which follows the system's language.
void UseQtDialogs();

// Makes the program's locale the default and installs Qt's own translations
// for it into the running application, with the few texts they lack.
// Returns false, after a warning, when they are not installed (the dialogs
// then stay in Qt's English).
bool InstallQtTranslations();

} // namespace kx::ui
