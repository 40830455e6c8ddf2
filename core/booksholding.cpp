/*
 * Turns the state of the run's books hold (THold::Run) into the messages the program shows, where
 * an empty string means there is nothing to tell. HoldBooks takes the hold and describes a holder
 * elsewhere. UnlockableBooksText asks whether to go on when locks are refused. RunningCopyText
 * reads the holder straight from the side file, and WholeFileWorkRefusal decides whether
 * whole-file work may begin.
 */
#include "core/booksholding.h"

#include "core/filefunctions.h"
#include "platform/db/database/bookshold.h"
#include "platform/db/database/database.h"

#include <QDir>
#include <QFileInfo>

namespace kx {
namespace {

using THold = db::TBooksHold;

// The books file is db::TDatabase::kFileName inside the data folder.
QString BooksIn(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QLatin1String(db::TDatabase::kFileName));
}

// Compares absolute paths, so a relative and an absolute spelling of the same file match. Symbolic
// links are not resolved.
bool SamePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Only what the side file says in a holder's own shape is told; a holder
// that wrote nothing yet is still a holder.
QString HolderWords(const db::TBooksHolder& holder) {
    // The wording depends on which of User and Machine are set. With both empty, the text stays
    // "另一个程序".
    QString who = QStringLiteral("另一个程序");
    if (!holder.User.isEmpty() && !holder.Machine.isEmpty())
        who = QStringLiteral("用户 %1 在计算机 %2 上").arg(holder.User, holder.Machine);
    else if (!holder.User.isEmpty())
        who = QStringLiteral("用户 %1 ").arg(holder.User);
    else if (!holder.Machine.isEmpty())
        who = QStringLiteral("计算机 %1 上的程序").arg(holder.Machine);
    QStringList details;
    // A Process of zero or less and an invalid Since are left out. For example, Process 123 with
    // no time gives "（进程 123）". With no details at all, the parentheses are dropped.
    if (holder.Process > 0)
        details << QStringLiteral("进程 %1").arg(holder.Process);
    if (holder.Since.isValid())
        details << QStringLiteral("从 %1 开始")
                       .arg(holder.Since.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    return QStringLiteral("正在被") + who + QStringLiteral("使用") +
           (details.isEmpty() ? QString()
                              : QStringLiteral("（") + details.join(QStringLiteral("，")) +
                                    QStringLiteral("）")) +
           QStringLiteral("。");
}

QString HeldElsewhereText(const QString& dataFolder, const db::TBooksHolder& holder) {
    return QStringLiteral("程序已经运行\r\n数据库文件夹：") + QDir::toNativeSeparators(dataFolder) +
           QStringLiteral("\r\n") + HolderWords(holder) +
           QStringLiteral("\r\n请等这个程序退出后再启动软件。");
}

// Why the run may not put a file in the place of the books file; empty
// when it may.
QString NotHeldText(const QString& books) {
    THold& hold = THold::Run();
    // A hold that allows whole-file work ends the check with an empty result.
    if (hold.HoldsForWholeFileWork(books))
        return {};
    const QString name = QDir::toNativeSeparators(books);
    const QString tail = QStringLiteral("\r\n这项操作没有进行。");
    // The read-only and unlockable texts apply only when the hold is on this very file. Any other
    // books, or none, fall through to the general text.
    const bool these = SamePath(hold.Books(), books);
    if (these && hold.Status() == THold::TStatus::HeldForReading)
        return QStringLiteral("数据库文件不能写入：") + name +
               QStringLiteral("\r\n本程序只能读取这个数据库，不能用另一个文件替换它。") + tail;
    if (these && hold.Status() == THold::TStatus::Unavailable)
        return QStringLiteral("数据库文件不能锁定：") + name + QStringLiteral("（") +
               hold.ErrorText() + QStringLiteral("）") +
               QStringLiteral("\r\n没有锁不能确定只有本程序在使用数据库。") + tail;
    return QStringLiteral("数据库文件没有被本程序锁定：") + name +
           QStringLiteral("\r\n不能确定只有本程序在使用数据库。") + tail;
}

} // namespace

QString HoldBooks(const QString& dataFolder) {
    THold& hold = THold::Run();
    // Only HeldElsewhere produces text. Every other status returns empty, which is why the
    // unlockable case needs UnlockableBooksText.
    if (hold.Take(BooksIn(dataFolder)) != THold::TStatus::HeldElsewhere)
        return {};
    return HeldElsewhereText(dataFolder, hold.Holder());
}

QString UnlockableBooksText(const QString& dataFolder) {
    const THold& hold = THold::Run();
    // Stays empty unless the hold is Unavailable and is on this folder's books.
    if (hold.Status() != THold::TStatus::Unavailable ||
        !SamePath(hold.Books(), BooksIn(dataFolder)))
        return {};
    return QStringLiteral("数据库文件夹：") + QDir::toNativeSeparators(dataFolder) +
           QStringLiteral("\r\n这个文件夹所在的文件系统不能锁定数据库文件（") + hold.ErrorText() +
           QStringLiteral("），不能确定只有本程序在使用数据库。") +
           QStringLiteral("\r\n继续使用时，数据备份、数据恢复和数据修复都不能进行。") +
           QStringLiteral("\r\n是否继续");
}

QString RunningCopyText(const QString& dataFolder) {
    return HeldElsewhereText(dataFolder, db::ReadBooksHolder(BooksIn(dataFolder)));
}

QString WholeFileWorkRefusal(const QString& databaseFile) {
    // A refusal from the hold comes first. Only when the hold allows the work does BooksInUseFault
    // give the result.
    if (const QString notHeld = NotHeldText(databaseFile); !notHeld.isEmpty())
        return notHeld;
    return BooksInUseFault(databaseFile);
}

} // namespace kx
