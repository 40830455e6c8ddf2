/*
 * Checks that SingleInstanceGuard lets one process per title hold a lock file and a socket under
 * XDG_RUNTIME_DIR. A second guard with the same title gets AlreadyRunning and can ask the first to
 * come forward through ActivationRequested. The name is freed again when the holder ends or has
 * died holding it. Each test first points the runtime folder at a temporary one through
 * RuntimeFolderScope, so the guards only meet each other.
 */
#include "platform/sys/singleinstanceguard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kx::sys::SingleInstanceGuard;

// A non-ASCII title; the lock path check expects it in the file name unchanged, between a KX
// prefix and the .lock suffix.
const QString kTitle = QStringLiteral("岚衡出纳记账管理系统");

// Points XDG_RUNTIME_DIR at a folder of the test's own for the test's life.
class RuntimeFolderScope {
public:
    // The old value is read before it is overwritten, and the destructor puts it back, so later
    // tests see the environment as before.
    RuntimeFolderScope() : saved_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    }
    ~RuntimeFolderScope() { qputenv("XDG_RUNTIME_DIR", saved_); }
    RuntimeFolderScope(const RuntimeFolderScope&) = delete;
    RuntimeFolderScope& operator=(const RuntimeFolderScope&) = delete;

    QString Path() const { return dir_.path(); }
    // The program's folder in it can never be made: a file has its name.
    void BlockTheProgramsFolder() {
        // The guard keeps its files in a kxcashier folder under the runtime folder, so a plain
        // file of that name keeps the folder from being made; the temporary QFile closes when the
        // statement ends.
        QFile(dir_.filePath(QStringLiteral("kxcashier"))).open(QIODevice::WriteOnly);
    }

private:
    QByteArray saved_;
    QTemporaryDir dir_;
};

// The id of a process that has ended.
qint64 DeadProcessId() {
    // Runs the true command, takes its id once it has started and waits for it to exit, so the
    // returned id names a process that has already ended.
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForStarted();
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

TEST(SingleInstanceGuard, SecondStartSeesTheFirstAndAsksItForward) {
    RuntimeFolderScope runtime;
    SingleInstanceGuard first(kTitle);
    QSignalSpy activations(&first, &SingleInstanceGuard::ActivationRequested);
    ASSERT_EQ(first.Acquire(), SingleInstanceGuard::Status::First);
    EXPECT_EQ(first.LockFilePath(), runtime.Path() + "/kxcashier/KX" + kTitle + ".lock");
    // Plain files and system entries such as a socket are both counted: two entries, the lock and
    // the socket.
    EXPECT_EQ(QDir(runtime.Path() + "/kxcashier").entryList(QDir::System | QDir::Files).size(), 2)
        << "the socket lies beside the lock";

    SingleInstanceGuard second(kTitle);
    EXPECT_EQ(second.Acquire(), SingleInstanceGuard::Status::AlreadyRunning);
    EXPECT_TRUE(second.RequestActivation());
    // The request reaches the first guard through its socket, so the spy waits up to five seconds
    // for the event loop to deliver the signal.
    EXPECT_TRUE(activations.wait(5000));
    EXPECT_EQ(activations.count(), 1);

    // A different title takes its own lock, unhindered by the one already held.
    SingleInstanceGuard other(QStringLiteral("another title"));
    EXPECT_EQ(other.Acquire(), SingleInstanceGuard::Status::First);
}

TEST(SingleInstanceGuard, EndedInstanceFreesTheName) {
    RuntimeFolderScope runtime;
    {
        SingleInstanceGuard first(kTitle);
        ASSERT_EQ(first.Acquire(), SingleInstanceGuard::Status::First);
    }
    SingleInstanceGuard next(kTitle);
    // With the first guard destroyed nothing answers, so the request fails even before the new
    // guard acquires.
    EXPECT_FALSE(next.RequestActivation());
    EXPECT_EQ(next.Acquire(), SingleInstanceGuard::Status::First);
}

TEST(SingleInstanceGuard, LockOfACrashedInstanceDoesNotBlock) {
    RuntimeFolderScope runtime;
    QString path;
    QString socket;
    QByteArray content;
    {
        SingleInstanceGuard earlier(kTitle);
        ASSERT_EQ(earlier.Acquire(), SingleInstanceGuard::Status::First);
        path = earlier.LockFilePath();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        content = file.readAll();
        const QDir folder = QFileInfo(path).dir();
        // The socket is the entry matching kx-*; QDir::System is needed because a socket is not a
        // plain file, and value(0) gives an empty name if none matches.
        socket = folder.filePath(folder.entryList({"kx-*"}, QDir::System).value(0));
    }
    // The socket a killed run leaves behind.
    QFile leftSocket(socket);
    // The path the socket used is opened as a file and closed, so an entry is left there when the
    // next guard starts.
    ASSERT_TRUE(leftSocket.open(QIODevice::WriteOnly));
    leftSocket.close();
    // The same lock left behind by a process that died holding it.
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The lock's first line becomes the dead process id and the rest is kept from its newline on;
    // for content "123\nX" and id 456 the file reads "456\nX".
    stale.write(QByteArray::number(DeadProcessId()) + content.mid(content.indexOf('\n')));
    stale.close();

    SingleInstanceGuard restarted(kTitle);
    // Acquire has to see that the process named in the lock has ended and take the lock over; the
    // activation that follows shows the leftover entry did not stop it listening.
    EXPECT_EQ(restarted.Acquire(), SingleInstanceGuard::Status::First);
    QSignalSpy activations(&restarted, &SingleInstanceGuard::ActivationRequested);
    SingleInstanceGuard second(kTitle);
    EXPECT_EQ(second.Acquire(), SingleInstanceGuard::Status::AlreadyRunning);
    EXPECT_TRUE(second.RequestActivation());
    EXPECT_TRUE(activations.wait(5000));
}

TEST(SingleInstanceGuard, NoPlaceForTheLockIsReported) {
    RuntimeFolderScope runtime;
    runtime.BlockTheProgramsFolder();
    SingleInstanceGuard guard(kTitle);
    // A folder that cannot be made gives Unavailable, not AlreadyRunning.
    EXPECT_EQ(guard.Acquire(), SingleInstanceGuard::Status::Unavailable);
}

} // namespace
