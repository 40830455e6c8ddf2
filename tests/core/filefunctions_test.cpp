/*
 * Checks the file and folder helpers against real temporary folders: parent-folder text, emptying
 * a temporary folder, folder existence, and alias and program folders. It also covers the
 * data-folder checks that say in one line why the books can't be written. Those checks probe by
 * writing, so the tests set up each cause for real: /proc, a vanished folder, a per-process file
 * size limit, and a request for more room than the disk has. The limits, signal handling,
 * environment and folder names a test changes are put back within that test. Last, database bytes
 * held in memory are judged against the same file on disk.
 */
#include "core/filefunctions.h"

#include "platform/sys/configstore.h"
#include "tests/core/programfixture.h"
#include "tests/support/damagedpage.h"
#include "tests/support/datafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace kx {
namespace {

// Creates an empty file, or fails the test when the path can't be opened for writing; the file
// closes as the QFile goes out of scope.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(GetParentFolder, LastComponentCounts) {
    // The result keeps its trailing slash; a path ending in a slash, or holding no slash at all,
    // gives an empty string.
    EXPECT_EQ(GetParentFolder("/Prog/Prog.exe"), "/Prog/");
    EXPECT_EQ(GetParentFolder("/Data/Data"), "/Data/");
    EXPECT_EQ(GetParentFolder("/Prog/"), "");
    EXPECT_EQ(GetParentFolder("Prog.exe"), "");
}

TEST(DeleteTempFiles, DeletesTheFilesAndKeepsTheSubfolders) {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // Files with and without extensions, in either case, plus a hidden one, are all made. The
    // listing below includes hidden entries, so it shows that each file was deleted while the
    // subfolder and its file stay.
    for (const char* name : {"A.DB", "b.mb", "report.pdf", ".hidden"})
        Touch(dir.filePath(name));
    ASSERT_TRUE(dir.mkdir("sub"));
    Touch(dir.filePath("sub/kept.txt"));
    DeleteTempFiles(folder.path());
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"sub"});
    EXPECT_TRUE(dir.exists("sub/kept.txt"));
}

TEST(DeleteTempFiles, MissingFolderIsLeftAlone) {
    QTemporaryDir parent;
    const QString missing = QDir(parent.path()).filePath("missing");
    EXPECT_NO_THROW(DeleteTempFiles(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(DirectoryIsThere, FolderYesFileNo) {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath("x.txt");
    Touch(file);
    EXPECT_TRUE(DirectoryIsThere(folder.path()));
    EXPECT_FALSE(DirectoryIsThere(file));
    EXPECT_FALSE(DirectoryIsThere(folder.path() + "/missing"));
}

TEST(GetAliasPath, FolderOfAKnownAliasOrEmpty) {
    QTemporaryDir data;
    // The alias is stored through the config store first; a name never stored gives an empty
    // string.
    ASSERT_TRUE(sys::SetAliasPath("TestAliasForPath", data.path()));
    EXPECT_EQ(GetAliasPath("TestAliasForPath"), data.path());
    EXPECT_EQ(GetAliasPath("NoSuchAlias"), "");
}

TEST(GetProgramFolder, OwnFolderUnderTheUsersDataHomeTemporaryFilesInItsCache) {
    // Both variables are saved and put back at the end; an EXPECT failure doesn't return early, so
    // a failed check still restores them.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    QTemporaryDir data;
    QTemporaryDir cache;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    EXPECT_EQ(GetProgramFolder(), data.path() + "/kxcashier");
    EXPECT_EQ(GetTempFolder(), cache.path() + "/kxcashier/temp/");
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_CACHE_HOME", savedCache);
}

// Not even the superuser may create files in /proc.
TEST(DataFolderWriteFault, NamesTheFolderOrTheFileThatTakesNoWrites) {
    EXPECT_EQ(DataFolderWriteFault("/proc"), "数据文件夹不能写入：/proc");
    QTemporaryDir folder;
    // A writable folder without the database file gets the file fault, naming the file's full
    // path; once the file exists, the fault is empty.
    EXPECT_EQ(DataFolderWriteFault(folder.path()),
              "数据库文件不能写入：" + folder.filePath("RUReravezDataBase.sqlite"));
    QFile database(folder.filePath("RUReravezDataBase.sqlite"));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.close();
    EXPECT_EQ(DataFolderWriteFault(folder.path()), "");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"RUReravezDataBase.sqlite"})
        << "the probe leaves nothing behind";
}

TEST(DataFolderWriteFault, AFolderThatIsGoneIsToldAsGone) {
    QTemporaryDir parent;
    const QString gone = parent.filePath("stick/data");
    EXPECT_EQ(DataFolderWriteFault(gone),
              "数据文件夹不存在：" + gone + "（存放它的磁盘可能没有接上或已被拔出）");
    // A database file inside the vanished folder is blamed on the folder, with the same text.
    EXPECT_EQ(DatabaseFileFault(gone + "/RUReravezDataBase.sqlite"),
              "数据文件夹不存在：" + gone + "（存放它的磁盘可能没有接上或已被拔出）");
}

// A disk that takes an empty file but no bytes, as a full one does: here
// the process may not make files bigger than a few bytes.
TEST(DataFolderWriteFault, AFolderThatTakesAnEmptyFileButNoBytesTakesNoWrites) {
    QTemporaryDir folder;
    QFile database(folder.filePath("RUReravezDataBase.sqlite"));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.close();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes a write beyond the limit fail with an error instead of ending the
    // test process.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString fault = DataFolderWriteFault(folder.path());
    // The old limit and signal handling come back before any expectation, so the rest of the run
    // writes normally.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(fault, "数据文件夹不能写入：" + folder.path());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"RUReravezDataBase.sqlite"})
        << "the probe leaves nothing behind";
}

// A write that needs more room than the disk has, such as a packed copy of
// the database, finds the disk full even though the probe's bytes fit.
TEST(DataFolderWriteFault, AWriteNeedingMoreRoomThanTheDiskHasFindsItFull) {
    QTemporaryDir folder;
    QFile database(folder.filePath("RUReravezDataBase.sqlite"));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.close();
    const qint64 room = QStorageInfo(folder.path()).bytesAvailable();
    ASSERT_GT(room, 0);
    // The second argument is the room the write will need: 1024 bytes fit, while the free space
    // plus 1 GiB (1 << 30) can't, which gives the full-disk text.
    EXPECT_EQ(DataFolderWriteFault(folder.path(), 1024), "");
    EXPECT_EQ(DataFolderWriteFault(folder.path(), room + (qint64(1) << 30)),
              "数据文件夹所在的磁盘已满：" + folder.path());
}

// The full disk is told apart from the other faults by its cause.
TEST(DataFolderFault, SaysWhetherTheDiskIsFull) {
    QTemporaryDir folder;
    const qint64 room = QStorageInfo(folder.path()).bytesAvailable();
    ASSERT_GT(room, 0);
    // Only the request for more room than is free sets DiskFull, and its text is the full-disk
    // text; a missing database file and /proc both leave DiskFull false.
    const TDataFolderFault full = DataFolderFault(folder.path(), room + (qint64(1) << 30));
    EXPECT_TRUE(full.DiskFull);
    EXPECT_EQ(full.Text, DataDiskFullText(folder.path()));
    const TDataFolderFault noFile = DataFolderFault(folder.path());
    EXPECT_FALSE(noFile.DiskFull);
    EXPECT_EQ(noFile.Text, "数据库文件不能写入：" + folder.filePath("RUReravezDataBase.sqlite"));
    EXPECT_FALSE(DataFolderFault("/proc").DiskFull);
}

TEST(WithDataFolderWriteFault, AddsWhyTheDataModulesBooksTakeNoWrites) {
    const test::OpenDataFolder data;
    EXPECT_EQ(WithDataFolderWriteFault("数据保存过程发生错误"), "数据保存过程发生错误");
    const QString gone = data.Folder.Path() + "-gone";
    ASSERT_TRUE(QDir().rename(data.Folder.Path(), gone));
    const QString message = WithDataFolderWriteFault("数据保存过程发生错误");
    // The folder is renamed back before the check, so a failing expectation still leaves the
    // shared data folder in place. The added cause follows a CRLF.
    ASSERT_TRUE(QDir().rename(gone, data.Folder.Path()));
    EXPECT_EQ(message, "数据保存过程发生错误\r\n数据文件夹不存在：" + data.Folder.Path() +
                           "（存放它的磁盘可能没有接上或已被拔出）");
}

// The bytes of a database file held in memory are judged as the file is,
// without writing to them.
TEST(DatabaseImageFault, SaysOfTheBytesWhatTheFileCheckSaysOfTheFile) {
    const test::TempDataFolder data;
    QTemporaryDir folder;
    // Four kinds of bytes: a copy of the program's database, a copy with a leaf page of
    // SYS_ID_TABLE damaged, 8192 bytes of text, and an SQLite file holding only table T.
    const QString sound = folder.filePath("sound.sqlite");
    const QString damaged = folder.filePath("damaged.sqlite");
    const QString text = folder.filePath("text.sqlite");
    const QString foreign = folder.filePath("foreign.sqlite");
    ASSERT_TRUE(QFile::copy(data.DatabaseFile(), sound));
    ASSERT_TRUE(QFile::copy(data.DatabaseFile(), damaged));
    ASSERT_TRUE(test::DamageLeafPage(damaged, "SYS_ID_TABLE"));
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write(QByteArray(8192, 'x'));
    textFile.close();
    test::ExecOnFile(foreign, "CREATE TABLE T (A TEXT)");
    for (const QString& file : {sound, damaged, text, foreign}) {
        SCOPED_TRACE(file.toStdString());
        QFile read(file);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        const QByteArray bytes = read.readAll();
        // A deep copy taken before the call and compared after it, to show the call left the bytes
        // unchanged.
        const QByteArray kept(bytes.constData(), bytes.size());
        EXPECT_EQ(DatabaseImageFault(bytes, "账本"), DatabaseFileFault(file, "账本"));
        EXPECT_EQ(bytes, kept);
    }
    // No bytes at all: an empty database, without the program's tables.
    EXPECT_EQ(DatabaseImageFault(QByteArray(), "账本"), DatabaseFileFault(foreign, "账本"));
    EXPECT_TRUE(DatabaseFileFault(foreign, "账本").startsWith("不是本软件的数据库文件：账本"));
}

} // namespace
} // namespace kx
