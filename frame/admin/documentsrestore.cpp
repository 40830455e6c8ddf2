/*
 * Restores the employees' electronic documents from a backup folder into a target folder. Run
 * lists the source tree, makes every target folder first, then copies each file that is not
 * staged. Each copy goes to a staged file that is written, synced and closed, then renamed into
 * place. A differing file already there is renamed to a kept name, not overwritten. Run stops at
 * the first failure or when Stop is set, and records failure_, stopped_, copied_ and kept_, which
 * ResultText turns into the message.
 */
#include "frame/admin/documentsrestore.h"

#include "frame/admin/kxbackupfile.h"
#include "platform/print/writefailure.h"
#include "platform/sys/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace kx {
namespace {

const QString kArchiveEnd = QStringLiteral("备份文件");
const QString kDocumentsEnd = QStringLiteral("电子文档备份文件");
// Taken by a file that was there and differed from the backup's.
const QString kKeptEnd = QStringLiteral(".恢复前");
// One mebibyte, used both for comparing files and as the copy buffer.
constexpr qint64 kChunk = 1 << 20;
// The bound only stops a folder that refuses every new name.
constexpr int kMostKeptNames = 1000;

QByteArray Encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Closes the file it holds when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // 0, or the errno of a write the closing found failed.
    int Close() {
        if (fd_ < 0)
            return 0;
        const int closed = ::close(std::exchange(fd_, -1));
        return closed == 0 ? 0 : errno;
    }

private:
    int fd_;
};

QString ReadFailure(const QString& file, int error) {
    QString cause;
    switch (error) {
    case EACCES:
    case EPERM:
        cause = QStringLiteral("没有读取的权限");
        break;
    case ENOENT:
        cause = QStringLiteral("文件不存在");
        break;
    default:
        cause = print::SystemCause(error);
    }
    return QStringLiteral("不能读取文件“%1”：%2").arg(QDir::toNativeSeparators(file), cause);
}

// Files of different sizes, or a file that cannot be opened, count as different, which leads to a
// fresh copy. The final atEnd check rules out extra bytes in the second file.
bool SameBytes(const QString& a, const QString& b) {
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) ||
        !second.open(QIODevice::ReadOnly))
        return false;
    while (!first.atEnd()) {
        if (first.read(kChunk) != second.read(kChunk))
            return false;
    }
    return second.atEnd() && first.error() == QFileDevice::NoError;
}

// Gives the file at from the name to unless something has that name: 0,
// else the errno.
int RenameNoReplace(const QString& from, const QString& to) {
    // With RENAME_NOREPLACE the kernel refuses an existing target with EEXIST in the same step as
    // the rename.
    if (::renameat2(AT_FDCWD, Encoded(from).constData(), AT_FDCWD, Encoded(to).constData(),
                    RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS mean the flag or the call is not supported, so only those fall through to
    // the checked rename.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that flag: looked at first, in a folder that
    // only this program writes.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return EEXIST;
    return std::rename(Encoded(from).constData(), Encoded(to).constData()) == 0 ? 0 : errno;
}

// "F2601011200.恢复前", then "F2601011200.恢复前(2)" and so on: the first
// name nothing has.
QString FreeKeptName(const QString& path) {
    // Tries numbers 1 to 999. If all are taken it returns the plain kept name, which
    // RenameNoReplace then refuses with EEXIST because that name exists.
    for (int number = 1; number < kMostKeptNames; ++number) {
        const QString name =
            path + kKeptEnd + (number == 1 ? QString() : QStringLiteral("(%1)").arg(number));
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
    return path + kKeptEnd;
}

} // namespace

TDocumentsRestore::TDocumentsRestore(QString source, QString target)
    : source_(std::move(source)), target_(std::move(target)) {}

// "X备份文件" gives "X电子文档备份文件". A name that already ends in the documents ending also ends in "备份文件",
// so it is refused and the result is empty.
QString TDocumentsRestore::BackupFolderOf(const QString& archive) {
    if (!QFileInfo(archive).fileName().endsWith(kArchiveEnd) || archive.endsWith(kDocumentsEnd))
        return {};
    return archive.chopped(kArchiveEnd.size()) + kDocumentsEnd;
}

// Clears staged leftovers from the folder and from every subfolder under it, hidden ones included.
void TDocumentsRestore::RemoveStagedFiles(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return;
    TKXBackupFile::RemoveStagedFiles(folder);
    QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
        TKXBackupFile::RemoveStagedFiles(folders.next());
}

void TDocumentsRestore::Run() {
    const QDir source(source_);
    QStringList folders;
    QStringList files;
    qint64 total = 0;
    QDirIterator entries(source_,
                         QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString relative = source.relativeFilePath(entry.filePath());
        // A symlinked folder is neither recreated nor descended into. Only regular files,
        // including those reached through a link, are copied.
        if (entry.isDir() && !entry.isSymLink()) {
            folders.append(relative);
        } else if (entry.isFile() && !TKXBackupFile::IsStagedName(entry.fileName())) {
            files.append(relative);
            total += entry.size();
        }
    }
    // After sorting, a parent such as "a" comes before "a/b", and the prepended empty path makes
    // the target folder itself the first one made.
    folders.sort();
    files.sort();
    folders.prepend(QString());
    for (const QString& relative : std::as_const(folders)) {
        const QString folder = QDir(target_).filePath(relative);
        if (const int error = sys::MakeFolder(folder)) {
            failure_ = print::FolderFailure(folder, error);
            return;
        }
    }
    qint64 done = 0;
    for (const QString& relative : std::as_const(files)) {
        if (Stop) {
            stopped_ = true;
            break;
        }
        if (!CopyFile(relative))
            break;
        done += QFileInfo(source.filePath(relative)).size();
        // The source size is read again after each copy. For example, 50 MiB done of 200 MiB gives
        // 25; an empty tree gives 100.
        Percent = total > 0 ? int(done * 100 / total) : 100;
    }
    // The new names must outlive a power cut as the files' bytes do.
    for (const QString& relative : std::as_const(folders))
        sys::SyncToDisk(QDir(target_).filePath(relative));
}

bool TDocumentsRestore::CopyFile(const QString& relative) {
    const QString from = QDir(source_).filePath(relative);
    const QString to = QDir(target_).filePath(relative);
    const QFileInfo there(to);
    // A dangling symlink also counts as occupied. An identical file is skipped and not counted in
    // copied_.
    const bool occupied = there.exists() || there.isSymLink();
    if (occupied && there.isFile() && SameBytes(from, to))
        return true;

    const Descriptor source(::open(Encoded(from).constData(), O_RDONLY | O_CLOEXEC));
    if (!source.IsOpen()) {
        failure_ = ReadFailure(from, errno);
        return false;
    }
    const QString folder = there.absolutePath();
    // The staged file sits in the target's own folder, so the final rename stays within one file
    // system.
    const QString staged = TKXBackupFile::NewStagedPath(folder);
    Descriptor copy(
        ::open(Encoded(staged).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!copy.IsOpen()) {
        failure_ = print::FolderFailure(folder, errno);
        return false;
    }
    // Every return before dismiss closes the copy and removes the staged file, so a failure or
    // stop leaves no partial file behind.
    auto discard = qScopeGuard([&copy, &staged] {
        copy.Close();
        sys::RemoveFile(staged);
    });
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        if (Stop) {
            stopped_ = true;
            return false;
        }
        const ssize_t read = ::read(source.Get(), buffer.data(), size_t(buffer.size()));
        if (read < 0) {
            failure_ = ReadFailure(from, errno);
            return false;
        }
        if (read == 0)
            break;
        // write may take only part of the chunk; the loop repeats until every byte read has been
        // written.
        for (ssize_t written = 0; written < read;) {
            const ssize_t part =
                ::write(copy.Get(), buffer.constData() + written, size_t(read - written));
            if (part < 0) {
                failure_ = print::FileFailure(to, errno);
                return false;
            }
            written += part;
        }
    }
    // Syncing before the rename keeps the new name from pointing at bytes that never reached the
    // disk.
    if (::fsync(copy.Get()) != 0) {
        failure_ = print::FileFailure(to, errno);
        return false;
    }
    // Closing can report a deferred write error; it counts as a failure of the target file.
    if (const int error = copy.Close()) {
        failure_ = print::FileFailure(to, error);
        return false;
    }

    // What was there and differs stays, under a name of its own.
    QString kept;
    if (occupied) {
        kept = FreeKeptName(to);
        if (const int error = RenameNoReplace(to, kept)) {
            failure_ = QStringLiteral("不能将原有的文件“%1”改名保留：%2")
                           .arg(QDir::toNativeSeparators(to), print::WriteCause(error));
            return false;
        }
    }
    // If the copy cannot take the name, the original file is moved back from its kept name on a
    // best-effort basis, and the error of the copy is what gets reported.
    if (const int error = RenameNoReplace(staged, to)) {
        if (!kept.isEmpty())
            RenameNoReplace(kept, to);
        failure_ = print::FileFailure(to, error);
        return false;
    }
    discard.dismiss();
    ++copied_;
    if (!kept.isEmpty())
        kept_.append(QDir(target_).relativeFilePath(kept));
    return true;
}

QString TDocumentsRestore::OfferText() const {
    return QStringLiteral("是否用文件夹：") + u'"' + source_ + u'"' + QStringLiteral("\r\n") +
           QStringLiteral("恢复电子文档到：") + u'"' + target_ + u'"';
}

QString TDocumentsRestore::ManualCopyText() const {
    return QStringLiteral("如果要恢复电子文档请将") + source_ +
           QStringLiteral("目录下的文件复制到") + target_ + QStringLiteral("目录下");
}

// A failure takes precedence over a stop. The list of kept files is added in every case, since
// earlier files may have been renamed before the failure.
QString TDocumentsRestore::ResultText() const {
    QString text;
    if (!failure_.isEmpty())
        text = QStringLiteral("电子文档恢复失败：") + failure_ + QStringLiteral("\r\n") +
               ManualCopyText();
    else if (stopped_)
        text = QStringLiteral("电子文档恢复已停止,") + ManualCopyText();
    else
        text = QStringLiteral("电子文档已成功恢复到：") + target_;
    if (!kept_.isEmpty())
        text += QStringLiteral("\r\n") + QStringLiteral("原有的与备份不同的文件已改名保留：") +
                kept_.join(QStringLiteral("、"));
    return text;
}

QString TDocumentsRestore::DeclinedText() const {
    return QStringLiteral("电子文档没有恢复,") + ManualCopyText();
}

// With no expected path the message names no folder.
QString TDocumentsRestore::MissingText(const QString& expected) {
    const QString notRestored = QStringLiteral("员工的电子文档和图片没有恢复");
    if (expected.isEmpty())
        return QStringLiteral("没有找到电子文档备份文件夹,") + notRestored;
    return QStringLiteral("没有找到电子文档备份文件夹：") + expected + u',' + notRestored;
}

} // namespace kx
