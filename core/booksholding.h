#pragma once
// The books are held by one copy of the program at a time, wherever the
// copies run: the start takes a lock beside the books that lasts as long
// as the program, and a second copy is told who holds them. The work that
// puts a whole new file in the books' place runs only under that lock, and
// only while no other connection has the file in use: a connection that
// had it open would go on with the old file, and its saves would be lost.

#include <QString>

namespace kx {

// The lock file's name, beside the books.
inline const QString kBooksLockName = QStringLiteral("RUReravezDataBase.lock");

// Takes the lock on the books in dataFolder for the rest of the run,
// letting go of one held on other books. Empty when held, and when there
// are no books or no lock can be made there (the run goes on, since refusing would shut the user
// out of books that may well be theirs alone, but the whole-file work is
// refused); else what a second copy is told: who holds the books and since
// when.
QString HoldBooks(const QString& dataFolder);

// Empty when the work that puts a new file in the place of the books file
// may begin; else the one message that refuses it.
QString WholeFileWorkRefusal(const QString& databaseFile);

} // namespace kx
