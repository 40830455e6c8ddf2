/*
 * Maps record ids to files in one folder and copies files into and out of it. Every path goes
 * through StoredPath, which refuses any id that is not a plain name, so the operations fail or
 * report a missing copy for such ids. Store and CopyOut both copy through CopyReplacing.
 */
#include "staff/attachments/attachmentstore.h"

#include "core/appstate.h"
#include "core/filefunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace kx::staff {
namespace {

// Read size per step, 64 KiB.
constexpr qint64 kChunk = 1 << 16;

bool IsPlainName(const QString& name) {
    // Rejects empty, ".", ".." and either separator, so folder_ + '/' + id stays a direct child of
    // the folder.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\');
}

// The target appears whole or not at all; a file already there stays until
// the new one is complete. Unbuffered, a full disk shows in write()'s count:
// a buffered tail would fail at commit unseen and a short file take the name.
bool CopyReplacing(const QString& sourceFile, const QString& targetFile) {
    QFile source(sourceFile);
    // Directories and unreadable sources fail before the target is touched.
    if (!QFileInfo(sourceFile).isFile() || !source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(targetFile);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        // An empty chunk without an error is only the end of the file.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            // Discards the temporary file; a file already at the target stays.
            target.cancelWriting();
            return false;
        }
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            return false;
        }
    }
    // Gives the target its name only here; false when that step fails.
    return target.commit();
}

QString ProgramFolderOr(const QString& programFolder) {
    if (!programFolder.isEmpty())
        return programFolder;
    // An explicit folder wins, then the program's set folder, then the platform lookup.
    return AppProgramFolder.isEmpty() ? GetProgramFolder() : AppProgramFolder;
}

} // namespace

TAttachmentStore::TAttachmentStore(const QString& programFolder)
    : folder_(ProgramFolderOr(programFolder) + QStringLiteral("/DataFile")) {}

QString TAttachmentStore::Folder() const {
    return folder_;
}

QString TAttachmentStore::StoredPath(const QString& recordId) const {
    return IsPlainName(recordId) ? folder_ + u'/' + recordId : QString();
}

bool TAttachmentStore::HasCopy(const QString& recordId) const {
    const QString path = StoredPath(recordId);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool TAttachmentStore::EnsureFolder() const {
    return QFileInfo(folder_).isDir() || QDir().mkpath(folder_);
}

bool TAttachmentStore::Store(const QString& sourceFile, const QString& recordId) const {
    const QString path = StoredPath(recordId);
    return !path.isEmpty() && EnsureFolder() && CopyReplacing(sourceFile, path);
}

bool TAttachmentStore::HasRoomFor(const QString& sourceFile) const {
    const qint64 room = QStorageInfo(folder_).bytesAvailable();
    // A negative value means the room could not be read. E.g. 10 MB free and a 12 MB file gives
    // false.
    return room < 0 || room >= QFileInfo(sourceFile).size();
}

bool TAttachmentStore::Remove(const QString& recordId) const {
    const QString path = StoredPath(recordId);
    if (path.isEmpty())
        return false;
    // An already absent file counts as removed.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

void TAttachmentStore::RemoveStoredCopies(const QStringList& recordIds) const {
    // Each result is ignored.
    for (const QString& id : recordIds)
        Remove(id);
}

TAttachmentStore::TCopyResult TAttachmentStore::CopyOut(const QString& recordId,
                                                        const QString& targetFile) const {
    // Checked first, so callers can tell a lost copy from a failed copy.
    if (!HasCopy(recordId))
        return TCopyResult::Missing;
    return CopyReplacing(StoredPath(recordId), targetFile) ? TCopyResult::Done
                                                           : TCopyResult::Failed;
}

} // namespace kx::staff
