#include "core/booksholding.h"

#include "core/filefunctions.h"
#include "platform/db/database/database.h"
#include "platform/db/database/heldfile.h"
#include "platform/sys/holderlock.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace kx {
namespace {

// The run's lock; kept to its end, as the process holds the books.
std::unique_ptr<sys::HolderLock>& BooksLock() {
    static std::unique_ptr<sys::HolderLock> lock;
    return lock;
}

QString LockPathIn(const QString& dataFolder) {
    return QDir(dataFolder).filePath(kBooksLockName);
}

bool SamePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

QString HeldElsewhereText(const QString& dataFolder, const sys::LockHolder& holder) {
    const QString head = QStringLiteral("程序已经运行\r\n数据库文件夹：") +
                         QDir::toNativeSeparators(dataFolder) + QStringLiteral("\r\n");
    const QString tail = QStringLiteral("\r\n请等这个程序退出后再启动软件。");
    // A holder caught before it wrote its name is still a holder.
    if (holder.User.isEmpty())
        return head + QStringLiteral("正在被另一个程序使用。") + tail;
    return head +
           QStringLiteral("正在被用户 %1 在计算机 %2 上使用（进程 %3，从 %4 开始）。")
               .arg(holder.User, holder.Machine, QString::number(holder.Process),
                    holder.Since.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) +
           tail;
}

// Why the run does not hold the books in folder; empty when it does.
QString NotHeldText(const QString& folder) {
    const std::unique_ptr<sys::HolderLock>& lock = BooksLock();
    const QString path = LockPathIn(folder);
    const bool tried = lock && SamePath(lock->Path(), path);
    if (tried && lock->IsHeld())
        return {};
    // A folder that takes no new file had no room for the lock either, and
    // the work can put no file there: it fails saying so, changing nothing.
    if (!DataFolderWriteFault(folder).isEmpty())
        return {};
    const QString cause = tried ? lock->ErrorText() : QString();
    return QStringLiteral("数据库文件夹中的锁文件不能建立：") + QDir::toNativeSeparators(path) +
           (cause.isEmpty() ? QString() : QStringLiteral("（") + cause + QStringLiteral("）")) +
           QStringLiteral("\r\n没有它不能确定只有本程序在使用数据库，这项操作没有进行。");
}

} // namespace

QString HoldBooks(const QString& dataFolder) {
    std::unique_ptr<sys::HolderLock>& lock = BooksLock();
    const QString path = LockPathIn(dataFolder);
    if (lock && lock->IsHeld() && SamePath(lock->Path(), path))
        return {};
    lock = std::make_unique<sys::HolderLock>(path);
    const QString books = QDir(dataFolder).filePath(QLatin1String(db::TDatabase::kFileName));
    // A folder without books gets no lock file: the start fails there anyway.
    if (!QFileInfo::exists(books))
        return {};
    if (lock->Acquire(books) != sys::HolderLock::Status::HeldElsewhere)
        return {};
    const sys::LockHolder holder = lock->Holder();
    lock.reset();
    return HeldElsewhereText(dataFolder, holder);
}

QString WholeFileWorkRefusal(const QString& databaseFile) {
    if (const QString notHeld = NotHeldText(QFileInfo(databaseFile).absolutePath());
        !notHeld.isEmpty())
        return notHeld;
    return BooksInUseFault(databaseFile);
}

} // namespace kx
