#include "platform/sys/holderlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kx::sys {
namespace {

constexpr qsizetype kMostHolderBytes = 4096;

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString HolderUserName() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// One "name=value" line each, so that a person reading the file finds the
// holder as easily as the program does.
QByteArray HolderText(const LockHolder& holder) {
    return QStringLiteral("user=%1\nmachine=%2\nprocess=%3\nsince=%4\n")
        .arg(holder.User, holder.Machine, QString::number(holder.Process),
             holder.Since.toString(Qt::ISODate))
        .toUtf8();
}

LockHolder HolderFrom(const QByteArray& text) {
    LockHolder holder;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (name == "user")
            holder.User = value;
        else if (name == "machine")
            holder.Machine = value;
        else if (name == "process")
            holder.Process = value.toLongLong();
        else if (name == "since")
            holder.Since = QDateTime::fromString(value, Qt::ISODate);
    }
    return holder;
}

// A lock of the open file itself, not of the process: closing another
// handle on the file (a copy of the folder reads it) does not let it go,
// and a second handle of the same process is refused as another holder is.
bool LockWhole(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

} // namespace

HolderLock::HolderLock(QString path) : path_(std::move(path)) {}

HolderLock::~HolderLock() {
    // Closing the only handle lets the lock go; the file stays, since
    // another start may already have it open.
    if (fd_ >= 0)
        ::close(fd_);
}

HolderLock::Status HolderLock::Acquire(const QString& modeFrom) {
    if (IsHeld())
        return Status::Held;
    // Not inherited by a program this one starts, which could outlive it
    // and keep the lock.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = SystemErrorText(errno);
        return Status::Unavailable;
    }
    if (!LockWhole(fd)) {
        const int error = errno;
        const bool taken = error == EAGAIN || error == EACCES;
        if (taken)
            ReadHolder(fd);
        else
            error_ = SystemErrorText(error);
        ::close(fd);
        return taken ? Status::HeldElsewhere : Status::Unavailable;
    }
    fd_ = fd;
    ShareLike(modeFrom);
    WriteHolder();
    return Status::Held;
}

void HolderLock::WriteHolder() {
    holder_ = {HolderUserName(), QSysInfo::machineHostName(), QCoreApplication::applicationPid(),
               QDateTime::currentDateTime()};
    const QByteArray text = HolderText(holder_);
    // The holder's name is only told to others: the lock holds without it.
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd_, text.constData(), text.size(), 0);
    }
}

void HolderLock::ReadHolder(int fd) {
    QByteArray text(kMostHolderBytes, Qt::Uninitialized);
    const ssize_t read = ::pread(fd, text.data(), text.size(), 0);
    holder_ = HolderFrom(text.left(read > 0 ? read : 0));
}

// The lock file is made by whichever user starts first: the others who
// share the books must be able to open it too.
void HolderLock::ShareLike(const QString& modeFrom) {
    struct stat like {};
    struct stat own {};
    if (::stat(QFile::encodeName(modeFrom).constData(), &like) != 0 || ::fstat(fd_, &own) != 0 ||
        own.st_uid != ::geteuid())
        return;
    // Where the system refuses the group, the permissions alone still do.
    [[maybe_unused]] const int grouped = ::fchown(fd_, static_cast<uid_t>(-1), like.st_gid);
    ::fchmod(fd_, like.st_mode & 0666);
}

} // namespace kx::sys
