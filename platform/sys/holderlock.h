#pragma once
// A lock on a file that lasts as long as the process holding it: the
// system's own lock on the open file, so a killed holder or a restarted
// machine leaves nothing behind that blocks the next one, and a shared
// folder carries it to other machines where its file system locks. The
// holder writes into the file who it is, for whoever finds it taken.

#include <QDateTime>
#include <QString>

namespace kx::sys {

struct LockHolder {
    QString User;
    QString Machine;
    qint64 Process = 0;
    QDateTime Since;
};

class HolderLock {
public:
    enum class Status { Held, HeldElsewhere, Unavailable };

    explicit HolderLock(QString path);
    // Lets the lock go.
    ~HolderLock();
    HolderLock(const HolderLock&) = delete;
    HolderLock& operator=(const HolderLock&) = delete;

    // Takes the lock without waiting. Held: this object holds it and has
    // written itself in as its holder; a file it makes takes the
    // permissions and, where the system lets it, the group of modeFrom, so
    // that whoever may use that file may use the lock. HeldElsewhere:
    // Holder() is who wrote itself in. Unavailable: the file cannot be
    // opened, or the system refuses the lock; ErrorText() says why.
    Status Acquire(const QString& modeFrom);

    bool IsHeld() const { return fd_ >= 0; }
    const QString& Path() const { return path_; }
    const LockHolder& Holder() const { return holder_; }
    const QString& ErrorText() const { return error_; }

private:
    void WriteHolder();
    void ReadHolder(int fd);
    void ShareLike(const QString& modeFrom);

    QString path_;
    int fd_ = -1;
    LockHolder holder_;
    QString error_;
};

} // namespace kx::sys
