#pragma once
// Rebuilds books whose database file is too damaged to open: the damaged
// file is kept beside a fresh database made from the program's schema, and
// every row that can be read goes into the fresh one.

#include "frame/admin/repair/datarepair.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace kx {

struct TBooksSalvage {
    // The damaged file under the name it is kept by.
    QString KeptFile;
    // The list of rows no table could be told to own; empty when none.
    QString AsideFile;
    // What was kept and what could not be read, for the message window
    // under the line that names the kept file.
    QStringList Lines;
    // Some row of the users' table was read.
    bool UsersKept = false;
};

// "RUReravezDataBase损坏2015-03-07 09.30.15.sqlite" beside the file, with
// "(2)", "(3)" … before the extension for the second and later copies of
// the same second.
QString KeptFileName(const QString& databaseFile, const QDateTime& time, int copy);

// Puts the fresh file in the place of the books at databaseFile, which
// are kept, with their journal, under kept. At every moment the books'
// name holds a whole database, theirs or the fresh one: the books first
// take their second name (a hard link, else a copy), then the fresh file
// is renamed over their name in one step, and the folder is synced.
// between runs between the steps, for a test to stop the process there.
// On a failure the books are as they were, nothing is kept under kept,
// and the error is raised.
void SwapInFreshBooks(const QString& databaseFile, const QString& kept, const QString& freshFile,
                      const std::function<void()>& between = {});

// Makes the fresh database beside the damaged one under a name of its own,
// fills it, then keeps the damaged file (with its journal) aside and puts
// the fresh one in its place (SwapInFreshBooks). step runs between pages of the work; an
// exception it raises stops the work. On any failure the damaged file is
// where it was, untouched, nothing new is left, and the error is raised.
// The lines name lost rows by the names the fresh books hold, and by those
// known where the books lost them. beforeSwap, when given, is told the
// outcome just before the fresh file takes the damaged one's place; an
// exception it raises stops the work as any failure does. lostBefore are
// the rows an earlier pass over the books lost: what the user must check
// (ledgers that no longer agree, settings back as shipped) is told for
// them as for the rows this rebuild loses.
TBooksSalvage SalvageBooks(const QString& databaseFile, const QString& schemaDir,
                           const QDateTime& time, const std::function<void()>& step,
                           const TLossNames& known = {},
                           const std::function<void(const TBooksSalvage&)>& beforeSwap = {},
                           const QList<db::TSalvagedTable>& lostBefore = {});

} // namespace kx
