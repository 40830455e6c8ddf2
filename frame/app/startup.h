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

#include <QStringList>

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

// What a 数据修复 killed before its report left beside the books of the
// open database, finished under a busy window: the report's lines, none
// when no record was left. unpackedOnFullDisk: the pack it owed failed for
// want of room.
QStringList UnshownRepairReport(db::TDatabase& database, bool& unpackedOnFullDisk);

// splashMs is the splash's shortest time on screen (3000 in the program).
TRunningProgram StartProgram(int splashMs = 3000);

} // namespace kx
