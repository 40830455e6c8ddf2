#include "platform/db/database/bookshold.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kx::db {
namespace {

// The engine locks its files from 0x40000000 to 0x400001FF (the pending
// byte, the reserved byte, the shared range); the hold lies clear of them,
// so that neither ever waits for the other.
constexpr off_t kHoldStart = 0x40000400;
constexpr off_t kHoldLength = 1;

constexpr qsizetype kMostHolderBytes = 4096;
constexpr qsizetype kMostUserChars = 32;
// As the system's host names go.
constexpr qsizetype kMostMachineChars = 64;
constexpr qint64 kMostProcess = 4194304;

QByteArray PathOf(const QString& file) {
    return QFile::encodeName(file);
}

QString HolderFileOf(const QString& books) {
    return QFileInfo(books).absolutePath() + u'/' + TBooksHold::kHolderFileName;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name's file, or none.
bool StatOf(const QString& file, struct stat& status) {
    return ::stat(PathOf(file).constData(), &status) == 0;
}

bool Lock(int fd, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = kHoldStart;
    range.l_len = kHoldLength;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// Another open file holds the range too: a copy that may only read the
// books shares its lock with any other such copy, and asks.
bool LockedElsewhere(int fd) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kHoldStart;
    range.l_len = kHoldLength;
    return ::fcntl(fd, F_OFD_GETLK, &range) != 0 || range.l_type != F_UNLCK;
}

bool IsPlainFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Whether a descriptor of this process, other than the hold's own, has the
// file of fd open: an engine's connection. Without the process's list of
// descriptors every file counts as open.
bool OpenByConnection(int fd, const std::vector<int>& own) {
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return false;
    DIR* list = ::opendir("/proc/self/fd");
    if (!list)
        return true;
    bool open = false;
    while (const dirent* entry = ::readdir(list)) {
        char* end = nullptr;
        const long other = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || other == ::dirfd(list) ||
            std::find(own.begin(), own.end(), other) != own.end())
            continue;
        struct stat status {};
        if (::fstat(static_cast<int>(other), &status) == 0 && SameFile(status, file)) {
            open = true;
            break;
        }
    }
    ::closedir(list);
    return open;
}

// Every handle a hold has open in this process, and those let go but not
// yet closed. A handle is closed only once no other handle of the process
// has its file open: the system ends every lock of the engine's connections
// on a file when any handle of that file is closed.
struct THandles {
    std::mutex Mutex;
    std::vector<int> Open;
    std::vector<int> Spent;
};

THandles& Handles() {
    static THandles* const handles = new THandles;
    return *handles;
}

// Opened by a hold: no connection's.
int Owned(int fd) {
    if (fd >= 0) {
        THandles& handles = Handles();
        const std::lock_guard lock(handles.Mutex);
        handles.Open.push_back(fd);
    }
    return fd;
}

// The hold ends at once; the handle itself goes once no connection needs it.
void Spend(int fd) {
    if (fd >= 0)
        Lock(fd, F_UNLCK);
    THandles& handles = Handles();
    const std::lock_guard lock(handles.Mutex);
    if (fd >= 0)
        handles.Spent.push_back(fd);
    std::erase_if(handles.Spent, [&handles](int spent) {
        if (OpenByConnection(spent, handles.Open))
            return false;
        std::erase(handles.Open, spent);
        ::close(spent);
        return true;
    });
}

// A plain file of the books, opened to be written where this user may,
// else to be read. -1 when there is none.
int OpenBooks(const QString& books, bool& forReading) {
    const QByteArray path = PathOf(books);
    forReading = false;
    int fd = Owned(::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        forReading = true;
        fd = Owned(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    }
    return fd;
}

QString HolderUserName() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// One "name=value" line each, so that a person reading the file finds the
// holder as easily as the program does.
QByteArray HolderText() {
    return QStringLiteral("user=%1\nmachine=%2\nprocess=%3\nsince=%4\n")
        .arg(HolderUserName(), QSysInfo::machineHostName(),
             QString::number(QCoreApplication::applicationPid()),
             QDateTime::currentDateTime().toString(Qt::ISODate))
        .toUtf8();
}

bool IsUserName(const QString& name) {
    return !name.isEmpty() && name.size() <= kMostUserChars && !name.startsWith(u'-') &&
           std::all_of(name.begin(), name.end(), [](QChar c) {
               return c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-';
           });
}

bool IsMachineName(const QString& name) {
    return !name.isEmpty() && name.size() <= kMostMachineChars &&
           std::all_of(name.begin(), name.end(), [](QChar c) {
               return c.unicode() < 128 &&
                      (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_');
           });
}

qint64 ProcessFrom(const QString& text) {
    bool ok = false;
    const qint64 process = text.toLongLong(&ok);
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    return ok && digits && process > 0 && process <= kMostProcess ? process : 0;
}

// A time a holder can have started at, clocks of other machines allowed for.
QDateTime SinceFrom(const QString& text) {
    const QDateTime since = QDateTime::fromString(text, Qt::ISODate);
    const bool plausible = since.isValid() && since.date().year() >= 2000 &&
                           since <= QDateTime::currentDateTime().addDays(1);
    return plausible ? since : QDateTime();
}

TBooksHolder HolderFrom(const QByteArray& text) {
    TBooksHolder holder;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (name == "user" && IsUserName(value))
            holder.User = value;
        else if (name == "machine" && IsMachineName(value))
            holder.Machine = value;
        else if (name == "process")
            holder.Process = ProcessFrom(value);
        else if (name == "since")
            holder.Since = SinceFrom(value);
    }
    return holder;
}

bool EndedHere(const TBooksHolder& holder) {
    return holder.Process > 0 && holder.Machine == QSysInfo::machineHostName() &&
           ::kill(static_cast<pid_t>(holder.Process), 0) != 0 && errno == ESRCH;
}

} // namespace

const QString TBooksHold::kHolderFileName = QStringLiteral("RUReravezDataBase.lock");

TBooksHold& TBooksHold::Run() {
    // Never destroyed: a handle of the books closed at the process's end
    // could end the locks of connections that close after it.
    static TBooksHold* const hold = new TBooksHold;
    return *hold;
}

TBooksHold::~TBooksHold() {
    Release();
}

TBooksHold::TStatus TBooksHold::Take(const QString& books) {
    std::lock_guard lock(mutex_);
    struct stat held {};
    struct stat named {};
    const bool holding = status_ == TStatus::Held || status_ == TStatus::HeldForReading;
    if (holding && ::fstat(fd_, &held) == 0 && StatOf(books, named) && SameFile(held, named))
        return status_;
    Spend(fd_);
    fd_ = -1;
    books_ = books;
    holder_ = {};
    error_.clear();
    bool forReading = false;
    const int fd = OpenBooks(books, forReading);
    if (fd < 0 || !IsPlainFile(fd)) {
        Spend(fd);
        return status_ = TStatus::NoBooks;
    }
    const bool locked = Lock(fd, forReading ? F_RDLCK : F_WRLCK);
    const int error = locked ? EAGAIN : errno;
    if (!locked || (forReading && LockedElsewhere(fd))) {
        Spend(fd);
        if (error != EAGAIN && error != EACCES) {
            error_ = QString::fromLocal8Bit(std::strerror(error));
            return status_ = TStatus::Unavailable;
        }
        holder_ = ReadBooksHolder(books);
        return status_ = TStatus::HeldElsewhere;
    }
    fd_ = fd;
    forReading_ = forReading;
    WriteHolderFile();
    return status_ = forReading ? TStatus::HeldForReading : TStatus::Held;
}

void TBooksHold::Release() {
    std::lock_guard lock(mutex_);
    Spend(fd_);
    Spend(newFd_);
    fd_ = newFd_ = -1;
    status_ = TStatus::NoBooks;
    books_.clear();
}

TBooksHold::TStatus TBooksHold::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

QString TBooksHold::Books() const {
    std::lock_guard lock(mutex_);
    return books_;
}

bool TBooksHold::HoldsForWholeFileWork(const QString& books) {
    std::lock_guard lock(mutex_);
    struct stat held {};
    struct stat named {};
    return status_ == TStatus::Held && ::fstat(fd_, &held) == 0 && StatOf(books, named) &&
           SameFile(held, named);
}

bool TBooksHold::HoldNewFile(const QString& newFile) {
    std::lock_guard lock(mutex_);
    Spend(newFd_);
    newFd_ = Owned(::open(PathOf(newFile).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (newFd_ >= 0 && IsPlainFile(newFd_) && Lock(newFd_, F_WRLCK))
        return true;
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    Spend(newFd_);
    newFd_ = -1;
    return false;
}

void TBooksHold::NewFileInPlace() {
    std::lock_guard lock(mutex_);
    Spend(fd_);
    fd_ = newFd_;
    newFd_ = -1;
}

void TBooksHold::DropNewFile() {
    std::lock_guard lock(mutex_);
    Spend(newFd_);
    newFd_ = -1;
}

void TBooksHold::CloseSpentHandles() {
    Spend(-1);
}

// Only told to others: the hold holds without it, and a folder that takes
// no new file still has its books held.
void TBooksHold::WriteHolderFile() const {
    const QString target = HolderFileOf(books_);
    struct stat books {};
    if (::fstat(fd_, &books) != 0)
        return;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray made =
            PathOf(target + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                      QLatin1Char('0')));
        const int fd =
            ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        // Whoever may read the books may read who holds them. Where the
        // system refuses the group, the permissions alone still do.
        [[maybe_unused]] const int grouped = ::fchown(fd, static_cast<uid_t>(-1), books.st_gid);
        ::fchmod(fd, (books.st_mode & 0444) | 0400);
        const QByteArray text = HolderText();
        const bool written = ::write(fd, text.constData(), text.size()) == text.size();
        ::close(fd);
        if (!written || ::rename(made.constData(), PathOf(target).constData()) != 0)
            ::unlink(made.constData());
        return;
    }
}

TBooksHolder ReadBooksHolder(const QString& books) {
    const int fd = ::open(PathOf(HolderFileOf(books)).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat status {};
    QByteArray text;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size <= kMostHolderBytes) {
        text.resize(kMostHolderBytes);
        const ssize_t read = ::read(fd, text.data(), text.size());
        text.truncate(read > 0 ? read : 0);
    }
    ::close(fd);
    const TBooksHolder holder = HolderFrom(text);
    return EndedHere(holder) ? TBooksHolder{} : holder;
}

} // namespace kx::db
