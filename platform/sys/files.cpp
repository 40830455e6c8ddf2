/*
 * Provides folder copying, name cleaning, numbered file creation, synced copies, hard-linked
 * names, content comparison and file-state snapshots over Qt paths and POSIX calls. CopyFolder
 * walks the tree through CopyContents after IsInside refuses a target within the source.
 * CreateTimedFile and FreeTimedFileName share TimedFileName, and AddFileName falls back to
 * CopyFileSynced. That copy streams through AppendFileBytes, which drops to AppendThroughBuffer
 * when the kernel cannot copy. SettledFileStanding takes two FileStanding snapshots around a short
 * wait.
 */
#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace kx::sys {
namespace {

// Hidden and system entries are included so no file is missed; . and .. are excluded so the walk
// never climbs to itself or its parent.
constexpr QDir::Filters kEverything =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool CopyContents(const QDir& source, const QDir& target) {
    bool ok = true;
    for (const QFileInfo& entry : source.entryInfoList(kEverything, QDir::Name)) {
        const QString copy = target.filePath(entry.fileName());
        // A link to a folder is recreated as a link rather than entered, so a link pointing upward
        // cannot send the copy into a loop.
        if (entry.isSymLink() && entry.isDir())
            ok = QFile::link(entry.symLinkTarget(), copy) && ok;
        else if (entry.isDir())
            ok = target.mkdir(entry.fileName()) && CopyContents(entry.filePath(), copy) && ok;
        else
            ok = QFile::copy(entry.filePath(), copy) && ok;
    }
    return ok;
}

// A copy into the source itself would never end; compare both the written
// paths and the paths with links resolved.
bool IsInside(const QFileInfo& target, const QFileInfo& source) {
    // The trailing slash on both sides keeps /a/bc from counting as inside /a/b.
    const QString written = QDir::cleanPath(target.absoluteFilePath()) + u'/';
    if (written.startsWith(QDir::cleanPath(source.absoluteFilePath()) + u'/'))
        return true;
    // The target does not exist yet, so only its parent can be resolved. An empty result, when the
    // parent is missing, leaves only the written-path check.
    const QString parent = QFileInfo(target.absolutePath()).canonicalFilePath();
    return !parent.isEmpty() &&
           (parent + u'/' + target.fileName() + u'/').startsWith(source.canonicalFilePath() + u'/');
}

} // namespace

QStringList ListFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool CopyFolder(const QString& source, const QString& target) {
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (!from.isDir() || to.exists())
        return false;
    if (IsInside(to, from))
        return false;
    return QDir().mkpath(target) && CopyContents(QDir(source), QDir(target));
}

QString SafeFileName(const QString& name) {
    constexpr qsizetype kMaxChars = 100;
    QString safe = name.trimmed().left(kMaxChars);
    // left() can split a surrogate pair at character 100, so a lone high surrogate at the end is
    // dropped.
    if (!safe.isEmpty() && safe.back().isHighSurrogate())
        safe.chop(1);
    for (QChar& c : safe) {
        // Control characters, the path separators and the wildcard and quoting characters become
        // '_', so the name cannot turn into a sub-path.
        if (c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    return safe;
}

namespace {

// The bound only stops a folder that refuses every new file.
constexpr int kMaxTimedNumber = 1000;

// The number-th name for a file named after name and the time.
QString TimedFileName(const QString& folder, const QString& name, const QString& suffix,
                      const QDateTime& time, int number) {
    const QString stem =
        SafeFileName(name) + u' ' + time.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    const QString numbered = number == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(number);
    return QDir(folder).filePath(numbered + u'.' + suffix);
}

} // namespace

QString CreateTimedFile(const QString& folder, const QString& name, const QString& suffix,
                        const QDateTime& time) {
    if (!QDir().mkpath(folder))
        return {};
    for (int number = 1; number <= kMaxTimedNumber; ++number) {
        QFile file(TimedFileName(folder, name, suffix, time, number));
        // NewOnly makes the open fail when the name exists, so testing and creating are one step
        // and a file created at the same moment is not overwritten.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        // A failure with no file there is another error, such as permissions, which a higher
        // number would not cure.
        if (!file.exists())
            return {};
    }
    return {};
}

QString FreeTimedFileName(const QString& folder, const QString& name, const QString& suffix,
                          const QDateTime& time) {
    for (int number = 1; number <= kMaxTimedNumber; ++number) {
        const QString candidate = TimedFileName(folder, name, suffix, time, number);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return TimedFileName(folder, name, suffix, time, 1);
}

bool SyncToDisk(const QString& path) {
    // A read-only descriptor is enough for fsync and also opens a folder.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString CopyFileSynced(const QString& from, const QString& to) {
    // QSaveFile would replace an existing file, so an existing name is refused first with the text
    // of EEXIST.
    if (QFileInfo::exists(to))
        return QString::fromLocal8Bit(std::strerror(EEXIST));
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    QSaveFile copy(to);
    if (!copy.open(QIODevice::WriteOnly))
        return copy.errorString();
    if (!AppendFileBytes(source.handle(), 0, source.size(), copy.handle())) {
        // errno is saved before cancelWriting, whose own calls may change it.
        const int error = errno;
        copy.cancelWriting();
        return QString::fromLocal8Bit(std::strerror(error));
    }
    // commit() syncs the copy to the disk before it takes its name.
    return copy.commit() ? QString() : copy.errorString();
}

QString AddFileName(const QString& file, const QString& name) {
    // link() fails with EEXIST when name is taken, which is reported as it is. Any other failure,
    // such as a file system without hard links, falls back to a copy.
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) == 0)
        return {};
    if (errno == EEXIST)
        return QString::fromLocal8Bit(std::strerror(EEXIST));
    return CopyFileSynced(file, name);
}

bool SameFileContents(const QString& one, const QString& other) {
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(one).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(other).constData(), &second) != 0)
        return false;
    // The same device and inode means one file under two names, so no bytes need reading.
    if (first.st_dev == second.st_dev && first.st_ino == second.st_ino)
        return true;
    QFile a(one);
    QFile b(other);
    // Sizes are compared before either file is opened, so files of different lengths are never
    // read.
    return first.st_size == second.st_size && a.open(QIODevice::ReadOnly) &&
           b.open(QIODevice::ReadOnly) && SameFileBytes(a.handle(), b.handle(), first.st_size);
}

std::optional<TFileStanding> FileStanding(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    constexpr qint64 kNsPerSecond = 1000000000;
    // Times are folded into nanoseconds since the epoch so that two standings compare with ==.
    return TFileStanding{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                         qint64(status.st_mtim.tv_sec) * kNsPerSecond + status.st_mtim.tv_nsec,
                         qint64(status.st_ctim.tv_sec) * kNsPerSecond + status.st_ctim.tv_nsec};
}

std::optional<TFileStanding> SettledFileStanding(const QString& path) {
    // Longer than the tick of any kernel's clock for file times.
    constexpr std::chrono::nanoseconds kTick = std::chrono::milliseconds(20);
    const std::optional<TFileStanding> standing = FileStanding(path);
    if (!standing)
        return std::nullopt;
    const std::chrono::nanoseconds sinceChange =
        std::chrono::system_clock::now().time_since_epoch() -
        std::chrono::nanoseconds(standing->ChangedNs);
    // A change time ahead of the clock cannot be settled by waiting, so none is answered.
    if (sinceChange < std::chrono::nanoseconds::zero())
        return std::nullopt;
    if (sinceChange >= kTick)
        return standing;
    // A change 5 ms ago waits 15 ms more, then a second snapshot must match the first field for
    // field.
    std::this_thread::sleep_for(kTick - sinceChange);
    return FileStanding(path) == standing ? standing : std::nullopt;
}

bool SameFileBytes(int first, int second, qint64 size) {
    constexpr qint64 kBuffer = 1024 * 1024;
    QByteArray a(kBuffer, Qt::Uninitialized);
    QByteArray b(kBuffer, Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        // Each round reads up to one buffer from first and asks the same count from second. A
        // short read, the end of the file (0) or an error gives false.
        const ssize_t read = ::pread(first, a.data(), size_t(std::min(kBuffer, size - at)), at);
        if (read <= 0 || ::pread(second, b.data(), size_t(read), at) != read ||
            std::memcmp(a.constData(), b.constData(), size_t(read)) != 0)
            return false;
        at += read;
    }
    return true;
}

namespace {

// Where the kernel does not copy between the two files (other file systems,
// a target open for appending): through a buffer of this process.
bool AppendThroughBuffer(int from, qint64 offset, qint64 length, int to) {
    constexpr qint64 kBuffer = 1024 * 1024;
    QByteArray buffer(kBuffer, Qt::Uninitialized);
    while (length > 0) {
        const ssize_t read =
            ::pread(from, buffer.data(), size_t(std::min(kBuffer, length)), offset);
        // 0 means the source ended before length bytes, which counts as a failure.
        if (read <= 0)
            return false;
        // write() may take fewer bytes than asked, so the rest of the block is written until all
        // of it is taken.
        for (ssize_t written = 0; written < read;) {
            const ssize_t part = ::write(to, buffer.constData() + written, size_t(read - written));
            if (part < 0)
                return false;
            written += part;
        }
        offset += read;
        length -= read;
    }
    return true;
}

} // namespace

bool AppendFileBytes(int from, qint64 offset, qint64 length, int to) {
    off64_t at = offset;
    while (length > 0) {
        // A null output offset makes the kernel write at to's file position and advance it, as
        // appending needs. at advances with each part, so a fallback resumes where the kernel
        // stopped.
        const ssize_t copied = ::copy_file_range(from, &at, to, nullptr, size_t(length), 0);
        if (copied > 0) {
            length -= copied;
            continue;
        }
        // 0 means the source ended before length bytes were copied.
        if (copied == 0)
            return false;
        // These errors mean only that the kernel cannot copy between these two files; the buffer
        // copy carries on from at with what is left.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF)
            return AppendThroughBuffer(from, at, length, to);
        return false;
    }
    return true;
}

int MakeFolder(const QString& folder) {
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        return error.value();
    // A success is still checked, since what lies at the path must be a folder.
    return std::filesystem::is_directory(path) ? 0 : ENOTDIR;
}

bool RemoveFile(const QString& path) {
    // ENOENT counts as success: the name is gone either way.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

bool TakeModeOf(const QString& model, const QString& file) {
    struct stat status {};
    const QByteArray path = QFile::encodeName(file);
    if (::stat(QFile::encodeName(model).constData(), &status) != 0)
        return false;
    // Only a member of the group may hand the file to it; a refusal leaves
    // the group the file was made with. First, since a change of group may
    // clear the bits.
    if (::chown(path.constData(), static_cast<uid_t>(-1), status.st_gid) != 0 && errno != EPERM)
        return false;
    // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits of st_mode.
    return ::chmod(path.constData(), status.st_mode & 07777) == 0;
}

// The mask clears every group and other bit, so a file opened with 0666 is made 0600 and a folder
// made with 0777 is made 0700.
void KeepNewFilesPrivate() {
    ::umask(S_IRWXG | S_IRWXO);
}

} // namespace kx::sys
