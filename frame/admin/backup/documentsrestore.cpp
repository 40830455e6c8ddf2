#include "frame/admin/backup/documentsrestore.h"

#include "frame/admin/backup/kxbackupfile.h"
#include "platform/print/writefailure.h"
#include "platform/sys/cp936.h"
#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kx {
namespace {

const QString kArchiveEnd = QStringLiteral("备份文件");
const QString kDocumentsEnd = QStringLiteral("电子文档备份文件");
// Taken by a file that was there and differed from the backup's.
const QByteArray kKeptEnd = QStringLiteral(".恢复前").toUtf8();
constexpr qint64 kChunk = 1 << 20;
// The bound only stops a folder that refuses every new name.
constexpr int kMostKeptNames = 1000;
// A folder within the ones copied is opened only as itself, never through a
// link.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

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

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
    return folder.isEmpty() ? name : folder + '/' + name;
}

// A path within the folders, for the user to read: a name that is no UTF-8
// was written by an older system in code page 936.
QString Readable(const QByteArray& relative) {
    QStringList names;
    for (const QByteArray& name : relative.split('/'))
        names.append(QUtf8StringView(name).isValidUtf8() ? QString::fromUtf8(name)
                                                         : cp936::Decode(name));
    return names.join(u'/');
}

QString ReadFailure(const QString& path, int error, bool folder = false) {
    QString cause;
    switch (error) {
    case EACCES:
    case EPERM:
        cause = QStringLiteral("没有读取的权限");
        break;
    case ENOENT:
        cause = folder ? QStringLiteral("文件夹不存在") : QStringLiteral("文件不存在");
        break;
    default:
        cause = print::SystemCause(error);
    }
    return (folder ? QStringLiteral("不能读取文件夹“%1”：%2")
                   : QStringLiteral("不能读取文件“%1”：%2"))
        .arg(QDir::toNativeSeparators(path), cause);
}

QString LinkText(const QString& path) {
    return QStringLiteral("“%1”是一个链接，不是文件").arg(QDir::toNativeSeparators(path));
}

QString NotRegularText(const QString& path) {
    return QStringLiteral("“%1”不是普通的文件").arg(QDir::toNativeSeparators(path));
}

// The names in the open folder, sorted by their bytes: 0, else the errno
// that stopped the listing.
int ListFolder(int folder, QList<QByteArray>& names) {
    const int fd = ::dup(folder);
    if (fd < 0)
        return errno;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    ::rewinddir(dir);
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return error;
}

// What Walk finds: each folder before its entries, each entry that is no
// folder, and what does not read, a folder (true) or an entry (false).
struct Visitor {
    std::function<void(const QByteArray& relative)> folder;
    std::function<void(int folder, const QByteArray& relative, const QByteArray& name,
                       const struct stat& entry)>
        entry;
    std::function<void(const QByteArray& relative, int error, bool isFolder)> failed;
};

// The open folder's entries and those of the folders inside it, by their
// own bytes; a link is seen as such, never followed.
void Walk(int folder, const QByteArray& relative, const Visitor& visit) {
    visit.folder(relative);
    QList<QByteArray> names;
    if (const int error = ListFolder(folder, names))
        visit.failed(relative, error, true);
    QList<QByteArray> folders;
    for (const QByteArray& name : std::as_const(names)) {
        struct stat entry {};
        if (::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            visit.failed(Joined(relative, name), errno, false);
        else if (S_ISDIR(entry.st_mode))
            folders.append(name);
        else
            visit.entry(folder, relative, name, entry);
    }
    for (const QByteArray& name : std::as_const(folders)) {
        const Descriptor inside(::openat(folder, name.constData(), kFolderFlags));
        if (inside.IsOpen())
            Walk(inside.Get(), Joined(relative, name), visit);
        else
            visit.failed(Joined(relative, name), errno, true);
    }
}

// The folder at relative within root, its folders made where missing when
// make is set: the open folder, else -1 and errno set.
int OpenFolder(int root, const QByteArray& relative, bool make) {
    int folder = ::dup(root);
    for (const QByteArray& name : relative.split('/')) {
        if (folder < 0 || name.isEmpty())
            continue;
        if (make && ::mkdirat(folder, name.constData(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            ::close(folder);
            errno = error;
            return -1;
        }
        const int inside = ::openat(folder, name.constData(), kFolderFlags);
        const int error = errno;
        ::close(folder);
        // A link, or a file, where a folder should be.
        errno = error == ELOOP ? ENOTDIR : error;
        folder = inside;
    }
    return folder;
}

bool SameBytes(int first, qint64 size, int folder, const QByteArray& name) {
    const Descriptor second(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat there {};
    return second.IsOpen() && ::fstat(second.Get(), &there) == 0 && there.st_size == size &&
           sys::SameFileBytes(first, second.Get(), size);
}

bool Occupied(int folder, const QByteArray& name) {
    struct stat entry {};
    return ::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
}

// Gives the file from the name to, in the folder, unless something has that
// name: 0, else the errno.
int RenameNoReplace(int folder, const QByteArray& from, const QByteArray& to) {
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that flag: looked at first, in a folder that
    // only this program writes.
    if (Occupied(folder, to))
        return EEXIST;
    return ::renameat(folder, from.constData(), folder, to.constData()) == 0 ? 0 : errno;
}

// "F2601011200.恢复前", then "F2601011200.恢复前(2)" and so on: the first
// name nothing has.
QByteArray FreeKeptName(int folder, const QByteArray& name) {
    for (int number = 1; number < kMostKeptNames; ++number) {
        const QByteArray kept =
            name + kKeptEnd + (number == 1 ? QByteArray() : '(' + QByteArray::number(number) + ')');
        if (!Occupied(folder, kept))
            return kept;
    }
    return name + kKeptEnd;
}

bool IsStaged(const QByteArray& name) {
    return TKXBackupFile::IsStagedName(QString::fromUtf8(name));
}

} // namespace

TDocumentsRestore::TDocumentsRestore(QString source, QString target)
    : source_(std::move(source)), target_(std::move(target)) {}

QString TDocumentsRestore::BackupFolderOf(const QString& archive) {
    if (!QFileInfo(archive).fileName().endsWith(kArchiveEnd) || archive.endsWith(kDocumentsEnd))
        return {};
    return archive.chopped(kArchiveEnd.size()) + kDocumentsEnd;
}

void TDocumentsRestore::RemoveStagedFiles(const QString& folder) {
    const Descriptor root(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.IsOpen())
        return;
    Walk(root.Get(), {},
         {[](const QByteArray&) {},
          [](int inside, const QByteArray&, const QByteArray& name, const struct stat& entry) {
              if (S_ISREG(entry.st_mode) && IsStaged(name))
                  ::unlinkat(inside, name.constData(), 0);
          },
          [](const QByteArray&, int, bool) {}});
}

QString TDocumentsRestore::SourcePath(const QByteArray& relative) const {
    return relative.isEmpty() ? source_ : QDir(source_).filePath(Readable(relative));
}

QString TDocumentsRestore::TargetPath(const QByteArray& relative) const {
    return relative.isEmpty() ? target_ : QDir(target_).filePath(Readable(relative));
}

// The source's folders, each before the folders inside it, with their
// regular files; what else is there is named as not restored.
QList<TDocumentsRestore::TFolderFiles> TDocumentsRestore::Collect(int source, qint64& total) {
    QList<TFolderFiles> folders;
    Walk(source, {},
         {[&](const QByteArray& relative) {
              folders.append({relative, {}, {}});
          },
          [&](int, const QByteArray& relative, const QByteArray& name, const struct stat& entry) {
              const QByteArray path = Joined(relative, name);
              if (S_ISLNK(entry.st_mode)) {
                  notRestored_.append(LinkText(SourcePath(path)));
              } else if (!S_ISREG(entry.st_mode)) {
                  notRestored_.append(NotRegularText(SourcePath(path)));
              } else if (!IsStaged(name)) {
                  folders.last().Names.append(name);
                  folders.last().Sizes.append(entry.st_size);
                  total += entry.st_size;
              }
          },
          [&](const QByteArray& relative, int error, bool isFolder) {
              notRestored_.append(ReadFailure(SourcePath(relative), error, isFolder));
          }});
    return folders;
}

void TDocumentsRestore::Run() {
    const Descriptor source(
        ::open(QFile::encodeName(source_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!source.IsOpen()) {
        failure_ = ReadFailure(source_, errno, true);
        return;
    }
    qint64 total = 0;
    const QList<TFolderFiles> folders = Collect(source.Get(), total);
    if (const int error = sys::MakeFolder(target_)) {
        failure_ = print::FolderFailure(target_, error);
        return;
    }
    const Descriptor target(
        ::open(QFile::encodeName(target_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target.IsOpen()) {
        failure_ = print::FolderFailure(target_, errno);
        return;
    }
    qint64 done = 0;
    for (const TFolderFiles& folder : folders) {
        if (Stop) {
            stopped_ = true;
            break;
        }
        if (!CopyFolder(source.Get(), target.Get(), folder, total, done))
            break;
    }
}

bool TDocumentsRestore::CopyFolder(int source, int target, const TFolderFiles& folder, qint64 total,
                                   qint64& done) {
    const Descriptor to(OpenFolder(target, folder.Relative, true));
    if (!to.IsOpen()) {
        failure_ = print::FolderFailure(TargetPath(folder.Relative), errno);
        return false;
    }
    bool goOn = true;
    const Descriptor from(OpenFolder(source, folder.Relative, false));
    if (!from.IsOpen())
        notRestored_.append(ReadFailure(SourcePath(folder.Relative), errno, true));
    for (qsizetype i = 0; from.IsOpen() && i < folder.Names.size(); ++i) {
        if (Stop) {
            stopped_ = true;
            goOn = false;
            break;
        }
        if (!CopyFile(from.Get(), to.Get(), Joined(folder.Relative, folder.Names[i]))) {
            goOn = false;
            break;
        }
        done += folder.Sizes[i];
        Percent = total > 0 ? int(done * 100 / total) : 100;
    }
    // The new names must outlive a power cut as the files' bytes do.
    ::fsync(to.Get());
    return goOn;
}

namespace {

// How a copy of a file's bytes ended: an errno of the reading or of the
// writing, or stopped.
struct TCopyEnd {
    int ReadError = 0;
    int WriteError = 0;
    bool Stopped = false;
};

// Copies the stretch [at, end) of source into copy at the same place.
TCopyEnd CopyStretch(int source, int copy, off_t at, off_t end, const std::atomic<bool>& stop) {
    QByteArray buffer(kChunk, Qt::Uninitialized);
    while (at < end) {
        if (stop)
            return {0, 0, true};
        const ssize_t part =
            ::pread(source, buffer.data(), size_t(std::min<off_t>(kChunk, end - at)), at);
        if (part < 0)
            return {errno, 0, false};
        if (part == 0)
            break;
        for (ssize_t written = 0; written < part;) {
            const ssize_t wrote =
                ::pwrite(copy, buffer.constData() + written, size_t(part - written), at + written);
            if (wrote < 0)
                return {0, errno, false};
            written += wrote;
        }
        at += part;
    }
    return {};
}

// Copies the bytes of source, size long, into the empty file copy. Only
// the stretches that hold data are written: a hole stays a hole where the
// file system keeps them, and a file system that cannot tell them gives
// the whole file as data.
TCopyEnd CopyData(int source, int copy, off_t size, const std::atomic<bool>& stop) {
    off_t at = 0;
    while (at < size) {
        off_t data = ::lseek(source, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break;
        if (data < 0)
            data = at;
        off_t hole = ::lseek(source, data, SEEK_HOLE);
        if (hole < 0)
            hole = size;
        if (const TCopyEnd end = CopyStretch(source, copy, data, std::min(hole, size), stop);
            end.Stopped || end.ReadError || end.WriteError)
            return end;
        at = std::max(hole, data + 1);
    }
    // A hole at the end is written as the file's length alone.
    if (::ftruncate(copy, size) != 0)
        return {0, errno, false};
    return {};
}

} // namespace

// False only where the run must end: a write failed, or Stop was set. A
// file that does not read is named and left out.
bool TDocumentsRestore::CopyFile(int from, int to, const QByteArray& relative) {
    const QByteArray name = relative.mid(relative.lastIndexOf('/') + 1);
    const QString shownFrom = SourcePath(relative);
    const QString shownTo = TargetPath(relative);
    // Never through a link, nor held up by a pipe put in the file's place.
    const Descriptor source(
        ::openat(from, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!source.IsOpen()) {
        notRestored_.append(errno == ELOOP ? LinkText(shownFrom) : ReadFailure(shownFrom, errno));
        return true;
    }
    if (::fstat(source.Get(), &info) != 0) {
        notRestored_.append(ReadFailure(shownFrom, errno));
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        notRestored_.append(NotRegularText(shownFrom));
        return true;
    }
    struct stat there {};
    const bool occupied = ::fstatat(to, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    if (occupied && S_ISREG(there.st_mode) && SameBytes(source.Get(), info.st_size, to, name))
        return true;

    const QByteArray staged =
        QFile::encodeName(QFileInfo(TKXBackupFile::NewStagedPath(QString())).fileName());
    Descriptor copy(
        ::openat(to, staged.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!copy.IsOpen()) {
        failure_ = print::FolderFailure(QFileInfo(shownTo).absolutePath(), errno);
        return false;
    }
    auto discard = qScopeGuard([&copy, &staged, to] {
        copy.Close();
        ::unlinkat(to, staged.constData(), 0);
    });
    const TCopyEnd end = CopyData(source.Get(), copy.Get(), info.st_size, Stop);
    if (end.Stopped) {
        stopped_ = true;
        return false;
    }
    if (end.ReadError) {
        notRestored_.append(ReadFailure(shownFrom, end.ReadError));
        return true;
    }
    if (end.WriteError) {
        failure_ = print::FileFailure(shownTo, end.WriteError);
        return false;
    }
    if (::fsync(copy.Get()) != 0) {
        failure_ = print::FileFailure(shownTo, errno);
        return false;
    }
    if (const int error = copy.Close()) {
        failure_ = print::FileFailure(shownTo, error);
        return false;
    }

    if (!PutCopyInPlace(to, staged, relative, occupied))
        return false;
    discard.dismiss();
    ++copied_;
    return true;
}

bool TDocumentsRestore::PutCopyInPlace(int to, const QByteArray& staged, const QByteArray& relative,
                                       bool occupied) {
    const QByteArray name = relative.mid(relative.lastIndexOf('/') + 1);
    const QString shownTo = TargetPath(relative);
    // What was there and differs stays, under a name of its own.
    QByteArray kept;
    if (occupied) {
        kept = FreeKeptName(to, name);
        if (const int error = RenameNoReplace(to, name, kept)) {
            failure_ = QStringLiteral("不能将原有的文件“%1”改名保留：%2")
                           .arg(QDir::toNativeSeparators(shownTo), print::WriteCause(error));
            return false;
        }
    }
    if (const int error = RenameNoReplace(to, staged, name)) {
        if (!kept.isEmpty())
            RenameNoReplace(to, kept, name);
        failure_ = print::FileFailure(shownTo, error);
        return false;
    }
    if (!kept.isEmpty())
        kept_.append(Readable(relative) + QString::fromUtf8(kept.mid(name.size())));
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

QString TDocumentsRestore::ResultText() const {
    const QString lineBreak = QStringLiteral("\r\n");
    const QString notRestored = notRestored_.isEmpty()
                                    ? QString()
                                    : lineBreak + QStringLiteral("以下文件没有恢复：") + lineBreak +
                                          notRestored_.join(lineBreak);
    QString text;
    if (!failure_.isEmpty())
        text = QStringLiteral("电子文档恢复失败：") + failure_ + notRestored + lineBreak +
               ManualCopyText();
    else if (stopped_)
        text = QStringLiteral("电子文档恢复已停止,") + ManualCopyText() + notRestored;
    else if (!notRestored_.isEmpty())
        text = QStringLiteral("电子文档没有全部恢复到：") + target_ + notRestored + lineBreak +
               ManualCopyText();
    else
        text = QStringLiteral("电子文档已成功恢复到：") + target_;
    if (!kept_.isEmpty())
        text += lineBreak + QStringLiteral("原有的与备份不同的文件已改名保留：") +
                kept_.join(QStringLiteral("、"));
    return text;
}

QString TDocumentsRestore::DeclinedText() const {
    return QStringLiteral("电子文档没有恢复,") + ManualCopyText();
}

QString TDocumentsRestore::MissingText(const QString& expected) {
    const QString notRestored = QStringLiteral("员工的电子文档和图片没有恢复");
    if (expected.isEmpty())
        return QStringLiteral("没有找到电子文档备份文件夹,") + notRestored;
    return QStringLiteral("没有找到电子文档备份文件夹：") + expected + u',' + notRestored;
}

} // namespace kx
