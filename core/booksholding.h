#pragma once
// The program's words for the books' hold (platform/db/database/bookshold):
// a second copy is told who holds the books, and the work that puts a whole
// new file in the books' place runs only while this run holds them for
// writing and no other connection has the file in use: a connection that
// had it open would go on with the old file, and its saves would be lost.

#include <QString>

namespace kx {

// The side file beside the books that says who holds them.
inline const QString kBooksLockName = QStringLiteral("RUReravezDataBase.lock");

// Takes the books in dataFolder for the rest of the run, letting go of
// other books held before. Empty when held (also where this user may only
// read them), when there are no books, and when the file system refuses
// every lock (UnlockableBooksText then says so); else what a second copy is
// told: who holds the books and since when.
QString HoldBooks(const QString& dataFolder);

// Empty unless the books in dataFolder could not be held because their
// file system refuses locks: then the question whether to go on without,
// which leaves the whole-file work refused.
QString UnlockableBooksText(const QString& dataFolder);

// What a copy started while another holds the books is told: the folder
// and who holds them, as far as the holder's side file can be believed.
QString RunningCopyText(const QString& dataFolder);

// Empty when the work that puts a new file in the place of the books file
// may begin; else the one message that refuses it.
QString WholeFileWorkRefusal(const QString& databaseFile);

} // namespace kx
