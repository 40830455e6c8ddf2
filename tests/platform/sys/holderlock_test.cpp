#include "platform/sys/holderlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kx::sys::HolderLock;
using Status = HolderLock::Status;

// Another process that takes the lock and keeps it until it is killed, as
// a program that holds its books does.
class OtherHolder {
public:
    explicit OtherHolder(const QString& path) {
        int answer[2];
        if (pipe(answer) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            HolderLock lock(path);
            const char status = static_cast<char>(lock.Acquire({}));
            [[maybe_unused]] const ssize_t told = write(answer[1], &status, 1);
            for (;;)
                pause();
        }
        char status = -1;
        if (read(answer[0], &status, 1) == 1)
            status_ = static_cast<Status>(status);
        close(answer[0]);
        close(answer[1]);
    }
    ~OtherHolder() { Kill(); }
    OtherHolder(const OtherHolder&) = delete;
    OtherHolder& operator=(const OtherHolder&) = delete;

    std::optional<Status> status() const { return status_; }
    qint64 pid() const { return pid_; }
    void Kill() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::optional<Status> status_;
};

class HolderLockTest : public testing::Test {
protected:
    QString LockPath() const { return folder_.filePath("books.lock"); }
    QTemporaryDir folder_;
};

TEST_F(HolderLockTest, AnotherProcessIsToldWhoHoldsTheLockUntilTheHolderIsKilled) {
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    OtherHolder other(LockPath());
    ASSERT_EQ(other.status(), Status::Held);

    HolderLock second(LockPath());
    EXPECT_EQ(second.Acquire({}), Status::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.Holder().Process, other.pid());
    EXPECT_EQ(second.Holder().Machine, QSysInfo::machineHostName());
    EXPECT_FALSE(second.Holder().User.isEmpty());
    EXPECT_GE(second.Holder().Since, before);
    EXPECT_LE(second.Holder().Since, QDateTime::currentDateTime());

    // A kill leaves the file and what it says, but no lock.
    other.Kill();
    ASSERT_TRUE(QFileInfo::exists(LockPath()));
    EXPECT_EQ(second.Acquire({}), Status::Held);
    QFile file(LockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(
        "process=" + QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
}

// The program holds one lock per books: a second handle of the same
// process is another holder, and the first one's end frees the lock.
TEST_F(HolderLockTest, ASecondHandleInTheSameProcessIsRefusedUntilTheFirstEnds) {
    auto first = std::make_unique<HolderLock>(LockPath());
    ASSERT_EQ(first->Acquire({}), Status::Held);
    HolderLock second(LockPath());
    EXPECT_EQ(second.Acquire({}), Status::HeldElsewhere);
    EXPECT_EQ(second.Holder().Process, QCoreApplication::applicationPid());
    // Reading the file through a handle of its own, as a copy of the
    // folder does, lets nothing go.
    QFile(LockPath()).open(QIODevice::ReadOnly);
    {
        // Gone before the first ends: forked, it shares the first's handle.
        OtherHolder other(LockPath());
        EXPECT_EQ(other.status(), Status::HeldElsewhere);
    }
    first.reset();
    EXPECT_EQ(second.Acquire({}), Status::Held);
}

TEST_F(HolderLockTest, ALockFileThatCannotBeMadeSaysWhy) {
    HolderLock lock(folder_.filePath("missing/books.lock"));
    EXPECT_EQ(lock.Acquire({}), Status::Unavailable);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(lock.ErrorText().isEmpty());
}

// Those who share the books share their lock: the file takes the books'
// permissions whatever the process's own mask.
TEST_F(HolderLockTest, TheLockFileTakesThePermissionsOfTheFileItGuards) {
    const QString books = folder_.filePath("books");
    QFile(books).open(QIODevice::WriteOnly);
    ASSERT_EQ(chmod(QFile::encodeName(books).constData(), 0664), 0);
    const mode_t mask = umask(077);
    HolderLock lock(LockPath());
    const Status status = lock.Acquire(books);
    umask(mask);
    ASSERT_EQ(status, Status::Held);
    struct stat made {};
    ASSERT_EQ(stat(QFile::encodeName(LockPath()).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0664u);
}

} // namespace
