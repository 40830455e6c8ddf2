#pragma once
// The program's start, in its fixed order: splash, data module and alias
// check, main window (connecting, cleaning, reading the company and the
// settings), about box, the end of the splash, then log-on, or the first-run
// set-up when the data folder has no system user yet. Books that cannot be
// opened for damage are offered the repair at once; books that open are
// checked beside all this, and offered it when the check finds damage.

#include "core/datamodule.h"
#include "frame/app/bookscheck.h"
#include "frame/app/mainform.h"

#include <memory>

namespace kx {

// The main window ready for the event loop, with the data module it needs;
// empty when the program is to end.
struct TRunningProgram {
    std::unique_ptr<TDM> DataModule;
    std::unique_ptr<TMainForm> MainForm;
    // The check of the books that opened, going on after the log-on; it
    // goes before the main window that its answer may use.
    std::unique_ptr<TBooksCheck> BooksCheck;
};

// splashMs is the splash's shortest time on screen (3000 in the program).
TRunningProgram StartProgram(int splashMs = 3000);

} // namespace kx
