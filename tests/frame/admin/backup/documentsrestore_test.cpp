#include "frame/admin/backup/documentsrestore.h"

#include "tests/support/filesizelimit.h"
#include "tests/support/folderbytes.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kx {
namespace {

using test::FolderBytes;
using test::ReadFolder;
using test::WriteTree;

TEST(DocumentsRestoreTest, TheDocumentsFolderIsNamedAfterTheArchive) {
    const struct {
        QString archive;
        QString documents;
    } cases[] = {
        {"/b/某公司dadudez2015-03-07 14.05备份文件",
         "/b/某公司dadudez2015-03-07 14.05电子文档备份文件"},
        {"/b/备份文件", "/b/电子文档备份文件"},
        {"/b/other archive", ""},
        {"/b/某公司dadudez2015-03-07 14.05电子文档备份文件", ""},
        {"/备份文件/other", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDocumentsRestore::BackupFolderOf(c.archive), c.documents)
            << c.archive.toStdString();
}

class DocumentsCopyTest : public ::testing::Test {
protected:
    // Removed by the bytes of their names, which a name that is no UTF-8
    // needs.
    void TearDown() override {
        ::nftw(
            QFile::encodeName(root_.path()).constData(),
            [](const char* path, const struct stat*, int kind, FTW*) {
                return kind == FTW_DP ? ::rmdir(path) : ::unlink(path);
            },
            16, FTW_DEPTH | FTW_PHYS);
    }

    QString Source() const { return root_.filePath("backup"); }
    QString Target() const { return root_.filePath("DataFile"); }

    QTemporaryDir root_;
};

// A write fails half-way through the second file, as on a full disk: the
// first stays whole, the second leaves nothing, the third is not begun,
// and the failure names the file and the cause.
TEST_F(DocumentsCopyTest, AWriteThatFailsLeavesNothingHalfWritten) {
    const QByteArray small(1024, 's');
    WriteTree(Source(), {{"F1", small}, {"F2", QByteArray(256 * 1024, 'b')}, {"F3", small}});
    TDocumentsRestore documents(Source(), Target());
    {
        const test::FileSizeLimit fullDisk(64 * 1024);
        documents.Run();
    }
    EXPECT_EQ(documents.Failure(), "不能写入文件“" + Target() + "/F2”：文件超出了允许的大小");
    EXPECT_EQ(documents.Copied(), 1);
    EXPECT_EQ(ReadFolder(Target()), FolderBytes({{"F1", small}}));
    EXPECT_EQ(documents.ResultText(), "电子文档恢复失败：" + documents.Failure() +
                                          "\r\n如果要恢复电子文档请将" + Source() +
                                          "目录下的文件复制到" + Target() + "目录下");
}

TEST_F(DocumentsCopyTest, AStopBeforeTheFilesCopiesNone) {
    WriteTree(Source(), {{"F1", "document"}});
    TDocumentsRestore documents(Source(), Target());
    documents.Stop = true;
    documents.Run();
    EXPECT_TRUE(documents.Stopped());
    EXPECT_EQ(ReadFolder(Target()), FolderBytes());
    EXPECT_EQ(documents.ResultText(), "电子文档恢复已停止,如果要恢复电子文档请将" + Source() +
                                          "目录下的文件复制到" + Target() + "目录下");
}

// "照片.jpg" as older systems wrote it, in code page 936: no UTF-8.
const QByteArray kOldName("\xd5\xd5\xc6\xac.jpg");

// Every entry under the folder by its path's own bytes: a regular file's
// bytes, anything else marked as such. Links are not followed.
QMap<QByteArray, QByteArray> EntriesUnder(const QByteArray& folder,
                                          const QByteArray& relative = {}) {
    QMap<QByteArray, QByteArray> entries;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        const QByteArray within = relative.isEmpty() ? name : relative + '/' + name;
        struct stat info {};
        ::lstat(path.constData(), &info);
        if (S_ISDIR(info.st_mode)) {
            entries.insert(EntriesUnder(path, within));
        } else if (S_ISREG(info.st_mode)) {
            // Opened by its bytes: a name that is no UTF-8 does not survive
            // a trip through a QString.
            QFile file;
            file.open(::open(path.constData(), O_RDONLY), QIODevice::ReadOnly,
                      QFileDevice::AutoCloseHandle);
            entries.insert(within, file.readAll());
        } else {
            entries.insert(within, "(no regular file)");
        }
    }
    ::closedir(dir);
    return entries;
}

// While it lives, this thread is held to the files' permissions as every
// user but root is, so that a file without read permission does not read
// when the tests run as root too.
class HeldToPermissions {
public:
    HeldToPermissions() {
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
        held[0].effective &= ~(1U << CAP_DAC_OVERRIDE | 1U << CAP_DAC_READ_SEARCH);
        ::syscall(SYS_capset, &header_, held);
    }
    ~HeldToPermissions() { ::syscall(SYS_capset, &header_, saved_); }
    HeldToPermissions(const HeldToPermissions&) = delete;
    HeldToPermissions& operator=(const HeldToPermissions&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

// Beside regular files, one entry of each kind a backup's folder may hold:
// a file named in code page 936 comes back under its own bytes; one that is
// a link or no regular file, or that does not read, is named and left out,
// the files after it are copied all the same, and nothing from outside the
// backup's folder comes in. Success is told only when every file came back.
TEST_F(DocumentsCopyTest, OnlyRegularFilesComeBackEachUnderItsOwnName) {
    const QByteArray outside = QFile::encodeName(root_.filePath("outside"));
    WriteTree(root_.filePath("outside"),
              {{"secret.txt", "not the backup's"}, {"folder/inside.txt", "not the backup's"}});
    const auto plant = [](const QByteArray& path, int made) { ASSERT_EQ(made, 0) << path.data(); };
    const struct {
        const char* what;
        QByteArray name;
        std::function<void(const QByteArray& path)> make;
        // What the end says of it; empty where it came back.
        QString named;
    } cases[] = {
        {"a link to a file", "link.txt",
         [&](const QByteArray& path) {
             plant(path, ::symlink((outside + "/secret.txt").constData(), path.constData()));
         },
         "“%1”是一个链接，不是文件"},
        {"a link to a folder", "linked",
         [&](const QByteArray& path) {
             plant(path, ::symlink((outside + "/folder").constData(), path.constData()));
         },
         "“%1”是一个链接，不是文件"},
        {"a pipe", "pipe",
         [&](const QByteArray& path) { plant(path, ::mkfifo(path.constData(), 0600)); },
         "“%1”不是普通的文件"},
        {"a file that does not read", "locked",
         [&](const QByteArray& path) {
             plant(path, ::close(::open(path.constData(), O_WRONLY | O_CREAT, 0000)));
         },
         "不能读取文件“%1”：没有读取的权限"},
        {"a file named in code page 936",
         kOldName,
         [&](const QByteArray& path) {
             const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
             plant(path, int(::write(fd, "photo", 5)) - 5);
             ::close(fd);
         },
         {}},
    };
    const test::FolderBytes regular{{"a", "first"}, {"sub/b", "inside"}, {"z", "last"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString run = root_.filePath(QString::fromUtf8(c.what));
        const QString source = run + "/backup";
        const QString target = run + "/DataFile";
        WriteTree(source, regular);
        c.make(QFile::encodeName(source) + '/' + c.name);
        TDocumentsRestore documents(source, target);
        {
            const HeldToPermissions asAnyUser;
            documents.Run();
        }
        QMap<QByteArray, QByteArray> expected;
        for (auto file = regular.cbegin(); file != regular.cend(); ++file)
            expected.insert(file.key().toUtf8(), file.value());
        if (c.named.isEmpty())
            expected.insert(c.name, "photo");
        EXPECT_EQ(EntriesUnder(QFile::encodeName(target)), expected);
        EXPECT_TRUE(documents.Failure().isEmpty());
        EXPECT_EQ(documents.Copied(), expected.size());
        if (c.named.isEmpty()) {
            EXPECT_TRUE(documents.NotRestored().isEmpty());
            EXPECT_EQ(documents.ResultText(), "电子文档已成功恢复到：" + target);
            continue;
        }
        const QString line = c.named.arg(source + "/" + QString::fromUtf8(c.name));
        EXPECT_EQ(documents.NotRestored(), QStringList{line});
        EXPECT_EQ(documents.ResultText(), "电子文档没有全部恢复到：" + target +
                                              "\r\n以下文件没有恢复：\r\n" + line +
                                              "\r\n如果要恢复电子文档请将" + source +
                                              "目录下的文件复制到" + target + "目录下");
    }
}

// A file there that differs from the backup's is kept under its own name's
// bytes and the mark, and named readably.
TEST_F(DocumentsCopyTest, ADifferingFileNamedInCodePage936IsKeptBesideTheCopy) {
    const QByteArray folder = QFile::encodeName(Source()) + "/\xc9\xa8\xc3\xe8";
    const QByteArray there = QFile::encodeName(Target()) + "/\xc9\xa8\xc3\xe8";
    for (const QByteArray& made :
         {QFile::encodeName(Source()), folder, QFile::encodeName(Target()), there})
        ASSERT_EQ(::mkdir(made.constData(), 0700), 0);
    const auto write = [](const QByteArray& path, const QByteArray& bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    };
    write(folder + '/' + kOldName, "from the backup");
    write(there + '/' + kOldName, "changed since");
    TDocumentsRestore documents(Source(), Target());
    documents.Run();
    EXPECT_EQ(EntriesUnder(QFile::encodeName(Target())),
              (QMap<QByteArray, QByteArray>{
                  {"\xc9\xa8\xc3\xe8/" + kOldName, "from the backup"},
                  {"\xc9\xa8\xc3\xe8/" + kOldName + QStringLiteral(".恢复前").toUtf8(),
                   "changed since"}}));
    EXPECT_EQ(documents.Kept(), QStringList{"扫描/照片.jpg.恢复前"});
    EXPECT_EQ(documents.ResultText(), "电子文档已成功恢复到：" + Target() +
                                          "\r\n原有的与备份不同的文件已改名保留：扫描/"
                                          "照片.jpg.恢复前");
}

// A file with holes (data at its start and in its middle, a hole at its
// end) comes back with the same bytes and its holes still holes, so that
// it takes no more of the disk than it did.
TEST_F(DocumentsCopyTest, HolesInAFileComeBackAsHoles) {
    constexpr off_t kSize = 16 << 20;
    const QByteArray data(4096, 'd');
    WriteTree(Source(), {{"sparse", QByteArray()}});
    const QByteArray path = QFile::encodeName(Source() + "/sparse");
    {
        const int file = ::open(path.constData(), O_WRONLY);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::pwrite(file, data.constData(), size_t(data.size()), 0), data.size());
        ASSERT_EQ(::pwrite(file, data.constData(), size_t(data.size()), kSize / 2), data.size());
        ASSERT_EQ(::ftruncate(file, kSize), 0);
        ::close(file);
    }
    struct stat source {};
    ASSERT_EQ(::stat(path.constData(), &source), 0);
    if (source.st_blocks * 512 >= kSize / 2)
        GTEST_SKIP() << "the temporary folder's file system keeps no holes";

    TDocumentsRestore documents(Source(), Target());
    documents.Run();
    ASSERT_EQ(documents.Copied(), 1) << documents.Failure().toStdString();
    const QByteArray copyPath = QFile::encodeName(Target() + "/sparse");
    struct stat copy {};
    ASSERT_EQ(::stat(copyPath.constData(), &copy), 0);
    EXPECT_EQ(copy.st_size, kSize);
    EXPECT_LE(copy.st_blocks, source.st_blocks + 64) << "the holes were written out";
    QFile from(QString::fromLocal8Bit(path));
    QFile to(QString::fromLocal8Bit(copyPath));
    ASSERT_TRUE(from.open(QIODevice::ReadOnly) && to.open(QIODevice::ReadOnly));
    EXPECT_TRUE(from.readAll() == to.readAll());
}

TEST_F(DocumentsCopyTest, StagedFilesGoAndTheDocumentsStay) {
    WriteTree(Target(), {{".kxrestore-0badf00d", "cut short"},
                         {"扫描/.kxrestore-1234abcd", "cut short"},
                         {"F1", "document"},
                         {"扫描/F2", "document"}});
    TDocumentsRestore::RemoveStagedFiles(Target());
    EXPECT_EQ(ReadFolder(Target()), FolderBytes({{"F1", "document"}}));
    EXPECT_EQ(ReadFolder(Target() + "/扫描"), FolderBytes({{"F2", "document"}}));
}

} // namespace
} // namespace kx
