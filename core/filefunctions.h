#pragma once
// Folder and file helpers: the data folder behind the alias, the program's
// own folder and its temporary folder, the cleaning of that temporary folder
// and folder copies.

#include <QString>

namespace kx {

// The data folder the alias points at; empty when the alias store cannot
// tell.
QString GetAliasPath(const QString& aliasName);

// The program's own folder, $XDG_DATA_HOME/kxcashier (~/.local/share when
// unset), without a trailing separator.
QString GetProgramFolder();

// The program's own temporary folder, $XDG_CACHE_HOME/kxcashier/temp
// (~/.cache when unset), with a trailing separator: what is there can always
// be made again, which is what a cache folder holds. It may not exist yet.
QString GetTempFolder();

bool DirectoryIsThere(const QString& path);

// The path up to and including its last separator; empty when the path has
// no separator or ends with one.
QString GetParentFolder(const QString& path);

// Deletes the files directly in the folder, the leftovers of an earlier run
// in the temporary folder; subfolders stay. A folder that cannot be listed is
// left alone.
void DeleteTempFiles(const QString& folder);

// Copies the folder source so that target becomes the copy; false when target
// exists already or any file could not be copied.
bool CopyFolder(const QString& source, const QString& target);

// Why the file cannot serve as the program's database, in the program's
// words and naming the file (as shownAs when given); empty when it can: it
// opens, passes SQLite's integrity check and holds the program's tables. A
// missing file in a missing folder is told as the folder's absence.
QString DatabaseFileFault(const QString& file, const QString& shownAs = {});
// The same for the bytes of a database file held in memory, named as
// shownAs.
QString DatabaseImageFault(const QByteArray& image, const QString& shownAs);

// Why nothing can be written to the data folder or its database file, naming
// which: the folder is gone, takes no files, or its disk is full; empty when
// both take writes. The probe writes and syncs some bytes, since a full disk
// still takes an empty file. A write that needs bytesNeeded more finds the
// disk full while it has less room than that.
QString DataFolderWriteFault(const QString& folder, qint64 bytesNeeded = 0);

// DataFolderWriteFault's words, with whether their cause is the full disk,
// for a caller whose advice depends on it.
struct TDataFolderFault {
    QString Text;
    bool DiskFull = false;
};
TDataFolderFault DataFolderFault(const QString& folder, qint64 bytesNeeded = 0);

// The words for a data folder whose disk is full.
QString DataDiskFullText(const QString& folder);

// message, followed on a line of its own by why the data module's data
// folder takes no writes, when it does not, or that its database file is
// damaged, when a statement found it so: the words for a statement that
// failed.
QString WithDataFolderWriteFault(const QString& message);

// The words for books that another program holds open, reading or writing
// them: work on the whole file waits until it has let them go.
QString BooksInUseText(const QString& file);
// BooksInUseText's words when another connection, of this process or
// another, holds the database file now; empty when none does.
QString BooksInUseFault(const QString& file);
// failure, followed on a line of its own by BooksInUseText for the data
// module's books: the words for work that another program's lock stopped.
QString WithBooksInUse(const QString& failure);
// The words for books another program is writing, which keeps them locked
// even for reading.
QString BooksBeingWrittenText(const QString& file);

// The words for books whose database file is damaged, naming the file and
// the ways to repair it.
QString DamagedBooksText(const QString& file);

} // namespace kx
