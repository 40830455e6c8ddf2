/*
 * Turns errno values into causes the user can act on and wraps them in messages naming a folder or
 * file. WriteWholeFile writes through QSaveFile and raises EWriteFailure on failure. When no errno
 * explains a failed open, write or commit, ProbeWrite takes room for a scratch file in the folder
 * so that a full disk or a size limit still names itself. ProbeFolder, by contrast, makes a
 * missing folder before checking it.
 */
#include "platform/print/writefailure.h"

#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kx::print {
namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString WriteCause(int error) {
    switch (error) {
    // A write that failed with no errno behind it, such as ProbeWrite finding room after a short
    // write, is reported as incomplete content.
    case 0:
        return QStringLiteral("写入的内容不完整");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间已满");
    case EFBIG:
        return QStringLiteral("文件超出了允许的大小");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入的权限");
    case EROFS:
        return QStringLiteral("磁盘只能读，不能写");
    case ENOTDIR:
    case EEXIST:
        return QStringLiteral("路径上有一个同名的文件，不是文件夹");
    case ENOENT:
        return QStringLiteral("文件夹不存在");
    default:
        return SystemCause(error);
    }
}

QString SystemCause(int error) {
    if (error == EIO)
        return QStringLiteral("磁盘读写出错");
    return QStringLiteral("系统错误 %1（%2）")
        .arg(error)
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString FolderFailure(const QString& folder, int error) {
    return QStringLiteral("不能在文件夹“%1”中保存文件：%2").arg(Native(folder), WriteCause(error));
}

QString FileFailure(const QString& fileName, int error) {
    return QStringLiteral("不能写入文件“%1”：%2").arg(Native(fileName), WriteCause(error));
}

int ProbeFolder(const QString& folder) {
    if (const int error = sys::MakeFolder(folder))
        return error;
    // Creating a file in a folder needs both write and search permission; errno is read only when
    // access fails.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

int ProbeWrite(const QString& folder, qint64 bytes) {
    // mkstemp replaces the XXXXXX in this buffer in place, so the buffer must be a writable copy;
    // the filled-in name is what unlink removes.
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".probe-XXXXXX")));
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return errno;
    // Taking the room on the disk meets a full disk or a size limit as a
    // write would, without writing it.
    const int error = ::posix_fallocate(fd, 0, std::max<qint64>(bytes, 1));
    ::close(fd);
    ::unlink(name.constData());
    // posix_fallocate returns its error number rather than setting errno, so it is returned as it
    // stands; the max with 1 keeps a zero length, which the call refuses, from becoming the
    // reported cause.
    return error;
}

void WriteWholeFile(const QString& fileName, const QByteArray& bytes) {
    const QString folder = QFileInfo(fileName).absolutePath();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // The folder was chosen by the user; it is looked at, never made.
        const bool reachable = ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
        // A reachable folder means the open failed for another reason, so the probe looks for a
        // full disk or size limit; otherwise access's own errno (missing folder, no permission, a
        // file in the way) is the cause.
        throw EWriteFailure(FolderFailure(folder, reachable ? ProbeWrite(folder) : errno));
    }
    // The temporary file goes with the QSaveFile when the write fails.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EWriteFailure(FileFailure(fileName, ProbeWrite(folder)));
}

} // namespace kx::print
