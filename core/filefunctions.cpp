/*
 * Finds the program's folders and explains, in the program's own Chinese words, why the data
 * folder, its database file or an in-memory database image cannot be used or written. Database
 * checks go through db::CheckDatabaseFile or db::CheckDatabaseImage against kProgramTables, and
 * CheckFault turns the result into text. The write check runs in order: the folder exists, a probe
 * file opens, the probe's bytes are written and synced, the disk has room, and the database file
 * allows writing. WithDataFolderWriteFault reads the global data module and appends the most
 * specific cause to a failed statement's message.
 */
#include "core/filefunctions.h"

#include "core/datamodule.h"
#include "platform/db/database/database.h"
#include "platform/db/database/heldfile.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/sql/dberrors.h"
#include "platform/sys/configstore.h"
#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

namespace kx {
namespace {

// The tables that start-up, log-on and the cash book cannot do without.
const QStringList kProgramTables = {
    QStringLiteral("SYS_USER_TABLE"),
    QStringLiteral("SYS_RIGHT_TABLE"),
    QStringLiteral("SYS_COMPOSE_TABLE"),
    QStringLiteral("SYS_PROGRAM_TABLE"),
    QStringLiteral("SYS_ID_TABLE"),
    QStringLiteral("SYS_COMPANY_TABLE"),
    QStringLiteral("KX_MONEY_ACCOUNT_TABLE"),
    QStringLiteral("KX_MONEY_INTO_OUT_TYPE_TABLE"),
    QStringLiteral("KX_INTO_OUT_MONEY_TABLE"),
};

// An empty file still fits on a full disk: the probe writes as much as a
// save's journal needs and makes the disk take it.
constexpr qsizetype kProbeBytes = 64 * 1024;

// errno of the probe's write and sync; 0 when the disk took every byte.
int ProbeWriteError(QTemporaryFile& probe) {
    // The zeros go through raw write() on the probe's own handle so that the fsync below syncs the
    // same descriptor; a short write loops for the rest, so 40960 of 65536 bytes leaves 24576 for
    // the next pass.
    const QByteArray bytes(kProbeBytes, '\0');
    const int handle = probe.handle();
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::write(handle, bytes.constData() + written, bytes.size() - written);
        // An interrupted call wrote nothing and is tried again.
        if (done < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so it is counted as a full disk.
        if (done <= 0)
            return done < 0 ? errno : ENOSPC;
        written += done;
    }
    // The sync makes the disk really take the bytes, so a full disk reports its error here if not
    // during the write.
    return ::fsync(handle) == 0 ? 0 : errno;
}

// A disk whose room cannot be read is not called full.
bool HasLessRoom(const QString& folder, qint64 bytes) {
    // QStorageInfo gives a negative count when the room cannot be read. With bytesNeeded 0, a
    // readable room is never less than that, so only the probe can then report a full disk.
    const qint64 room = QStorageInfo(folder).bytesAvailable();
    return room >= 0 && room < bytes;
}

QString FolderGoneFault(const QString& folder) {
    return QStringLiteral("数据文件夹不存在：") + folder +
           QStringLiteral("（存放它的磁盘可能没有接上或已被拔出）");
}

QString CheckFault(const db::TFileCheck& check, const QString& name) {
    switch (check.Fault) {
    case db::TFileFault::None:
        return {};
    case db::TFileFault::Missing:
        return QStringLiteral("数据库文件不存在：") + name;
    case db::TFileFault::CannotOpen:
        return QStringLiteral("数据库文件不能打开：") + name + QStringLiteral("（") + check.Detail +
               QStringLiteral("）");
    case db::TFileFault::Busy:
        return BooksBeingWrittenText(name);
    case db::TFileFault::NotADatabase:
        return QStringLiteral("文件不是数据库文件：") + name;
    case db::TFileFault::Damaged:
        return QStringLiteral("数据库文件已损坏，完整性检查未通过：") + name;
    case db::TFileFault::TableMissing:
        return QStringLiteral("不是本软件的数据库文件：") + name + QStringLiteral("（缺少数据表") +
               check.Detail + QStringLiteral("）");
    }
    // Reached only for a value that no case names, which reports no fault.
    return {};
}

} // namespace

QString GetAliasPath(const QString& aliasName) {
    return sys::AliasPath(aliasName);
}

QString GetProgramFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kxcashier");
}

QString GetTempFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/kxcashier/temp/");
}

bool DirectoryIsThere(const QString& path) {
    return QFileInfo(path).isDir();
}

QString GetParentFolder(const QString& path) {
    // "/a/b/c.db" gives "/a/b/", while "c.db" and "/a/b/" both give an empty string.
    const qsizetype last = path.lastIndexOf(u'/');
    if (last < 0 || last == path.size() - 1)
        return {};
    return path.left(last + 1);
}

void DeleteTempFiles(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : sys::ListFiles(folder))
        QFile::remove(dir.filePath(name));
}

bool CopyFolder(const QString& source, const QString& target) {
    return sys::CopyFolder(source, target);
}

QString DatabaseFileFault(const QString& file, const QString& shownAs) {
    const db::TFileCheck check = db::CheckDatabaseFile(file, kProgramTables);
    const QString folder = QFileInfo(file).absolutePath();
    // When the folder is missing as well as the file, the folder's absence is reported instead,
    // because the disk holding it may be unplugged.
    if (check.Fault == db::TFileFault::Missing && !DirectoryIsThere(folder))
        return FolderGoneFault(folder);
    return CheckFault(check, shownAs.isEmpty() ? file : shownAs);
}

QString DatabaseImageFault(const QByteArray& image, const QString& shownAs) {
    return CheckFault(db::CheckDatabaseImage(image, kProgramTables), shownAs);
}

QString DataFolderWriteFault(const QString& folder, qint64 bytesNeeded) {
    return DataFolderFault(folder, bytesNeeded).Text;
}

TDataFolderFault DataFolderFault(const QString& folder, qint64 bytesNeeded) {
    if (!DirectoryIsThere(folder))
        return {FolderGoneFault(folder)};
    // QTemporaryFile replaces XXXXXX with a unique name, and it removes the file when probe goes
    // out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kxwrite-XXXXXX")));
    if (!probe.open())
        return {QStringLiteral("数据文件夹不能写入：") + folder};
    const int error = ProbeWriteError(probe);
    // The room check runs even after a probe that succeeded. A disk that took 64 KiB but has less
    // free space than bytesNeeded still counts as full, and so does one whose probe failed with
    // some other error.
    if (error == ENOSPC || error == EDQUOT || HasLessRoom(folder, bytesNeeded))
        return {DataDiskFullText(folder), true};
    if (error != 0)
        return {QStringLiteral("数据文件夹不能写入：") + folder};
    // Asked, not opened: closing a handle of the books would end the locks
    // the program's connections hold on them.
    const QString database = QDir(folder).filePath(QLatin1String(db::TDatabase::kFileName));
    // access() checks write permission without opening the file.
    if (::access(QFile::encodeName(database).constData(), W_OK) != 0)
        return {QStringLiteral("数据库文件不能写入：") + database};
    return {};
}

QString DataDiskFullText(const QString& folder) {
    return QStringLiteral("数据文件夹所在的磁盘已满：") + folder;
}

QString WithDataFolderWriteFault(const QString& message) {
    // Without a data module or a main database directory, the message goes back unchanged.
    const QString folder = DM ? DM->MainDatabase->Directory() : QString();
    if (folder.isEmpty())
        return message;
    const QString file = DM->MainDatabase->FileName();
    // Inside its own transaction the program holds the file itself.
    const QString inUse = DM->MainDatabase->InTransaction() ? QString() : BooksInUseFault(file);
    // The first cause that applies is appended: damage the database layer already found, then
    // another holder, then a folder or disk fault.
    const QString fault = db::DamageFound(file) ? DamagedBooksText(file)
                          : !inUse.isEmpty()    ? inUse
                                                : DataFolderWriteFault(folder);
    return fault.isEmpty() ? message : message + QStringLiteral("\r\n") + fault;
}

QString BooksInUseText(const QString& file) {
    return QStringLiteral("数据库文件正被另一个程序使用：") + file +
           QStringLiteral("\r\n请关闭那个程序，然后再试一次。");
}

QString WithBooksInUse(const QString& failure) {
    // Without a data module, the appended text names an empty file.
    return failure + QStringLiteral("\r\n") +
           BooksInUseText(DM ? DM->MainDatabase->FileName() : QString());
}

QString BooksBeingWrittenText(const QString& file) {
    return QStringLiteral("另一个程序正在写数据库文件：") + file +
           QStringLiteral("\r\n请等它写完或把它关闭，然后再试一次。");
}

QString BooksInUseFault(const QString& file) {
    return db::HeldByAnotherConnection(file) ? BooksInUseText(file) : QString();
}

QString DamagedBooksText(const QString& file) {
    return QStringLiteral("数据库文件已损坏：") + file +
           QStringLiteral("\r\n请系统用户用“系统管理”菜单下的“数据修复”修复数据库，"
                          "或者重新启动软件，按提示修复。");
}

} // namespace kx
