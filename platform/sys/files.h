#pragma once
// Folder and file helpers on "/" paths.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx::sys {

// Names (not paths) of the files directly in the folder, hidden ones
// included, sorted by name. A folder that cannot be listed gives an empty
// list.
QStringList ListFiles(const QString& folder);

// Copies the folder with everything in it so that target becomes the copy.
// Fails, copying nothing, when target exists already or lies inside source;
// false also when any file could not be copied.
bool CopyFolder(const QString& source, const QString& target);

// The name as a file name: trimmed, at most 100 characters, with the
// characters a file name cannot hold replaced by '_'.
QString SafeFileName(const QString& name);

// Creates an empty new file in folder (made when missing) named after name
// and the time, such as "日记账 2026-12-11 165312.pdf", numbered " (2)",
// " (3)" ... while such a file exists, so that a file the user keeps is
// never overwritten. Answers its path; empty when it cannot be created.
QString CreateTimedFile(const QString& folder, const QString& name, const QString& suffix,
                        const QDateTime& time);

// The name CreateTimedFile would give now, without making the file or its
// folder: for a name shown to the user before the file is written.
QString FreeTimedFileName(const QString& folder, const QString& name, const QString& suffix,
                          const QDateTime& time);

// Makes the folder and those above it where missing: 0 when it is there
// after, else the errno that stopped it (ENOTDIR where a file has its name).
int MakeFolder(const QString& folder);

// Flushes a file's or a folder's contents to the disk (a folder's: its
// entries, so that a new or renamed file survives a power cut).
bool SyncToDisk(const QString& path);

// Copies the file to a new file named to, on the disk before it returns:
// the copy is made under a name of its own and renamed. The reason when it
// could not be; nothing is left under to then.
QString CopyFileSynced(const QString& from, const QString& to);

// Gives the file a second name in its folder: a hard link, or, on a file
// system without them, a copy (CopyFileSynced). Either way the file keeps
// its own name throughout. The reason when neither could be made (a file
// that has the name already is left alone).
QString AddFileName(const QString& file, const QString& name);

// The two names hold the same bytes: one file under both, or two files
// alike. False when either cannot be read.
bool SameFileContents(const QString& one, const QString& other);

// Which file a path names and how it stands: its device and inode, its
// size and the times of its last write and last change. A write, a change
// of mode or another file put in its place gives another standing, and a
// copy is another file; the change time cannot be set back by hand.
struct TFileStanding {
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 WrittenNs = 0;
    qint64 ChangedNs = 0;

    bool operator==(const TFileStanding&) const = default;
};

// None when the path cannot be looked at.
std::optional<TFileStanding> FileStanding(const QString& path);

// The same, taken once a tick of the file system's coarse clock has passed
// since the file's last change, so that any write after it shows in the
// times: waits that long at most. None when the file changes meanwhile, or
// its times lie ahead of the clock.
std::optional<TFileStanding> SettledFileStanding(const QString& path);

// The first size bytes of the two open files are alike; false when either
// cannot be read that far.
bool SameFileBytes(int first, int second, qint64 size);

// Appends length bytes of the open file from, starting at offset, to the
// open file to at its current position. The kernel copies them from file to
// file where it can, which costs a fraction of reading and writing them
// through this process. False when a read or a write failed.
bool AppendFileBytes(int from, qint64 offset, qint64 length, int to);

// Removes a file even when an earlier write to it failed (a full disk);
// true when no file of that name is left.
bool RemoveFile(const QString& path);

// Gives file the permission bits of model and, where the system lets this
// process, its group: a file put in model's place is then open to whoever
// could open model. False when model cannot be looked at or the bits could
// not be set.
bool TakeModeOf(const QString& model, const QString& file);

// From now on, folders and files the process makes are its user's alone
// (0700 and 0600): books, backups, attachments and copies are nobody
// else's business on a shared machine.
void KeepNewFilesPrivate();

} // namespace kx::sys
