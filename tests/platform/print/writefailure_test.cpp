/*
 * Checks the write-failure helpers. WriteCause turns an errno value into words for the user, and
 * FileFailure and FolderFailure wrap those words in a message that names the file or folder.
 * ProbeFolder and ProbeWrite return the errno that making a folder or writing into it would meet.
 * WriteWholeFile replaces a file's contents only when the whole write succeeds, and otherwise
 * throws EWriteFailure carrying one of those messages. A fixture gives each test a fresh temporary
 * folder, and test::FileSizeLimit, held in a scope, makes writes past a byte count fail with
 * EFBIG.
 */
#include "platform/print/writefailure.h"

#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace kx::print {
namespace {

class WriteFailureTest : public ::testing::Test {
protected:
    // Every test writes into this folder, so an invalid folder stops the test before any path is
    // built from it.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString Path(const QString& name) const { return folder_.filePath(name); }
    // Hidden files are listed too, so a leftover temporary file from a failed write would show up
    // in the checks.
    QStringList Files() const {
        return QDir(folder_.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // A plain file where a folder is expected.
    QString Blocker() const {
        // Opening for writing creates the file empty, and it is closed when the QFile is
        // destroyed, which leaves a plain file under the name.
        QFile blocker(Path(QStringLiteral("kxcashier")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return blocker.fileName();
    }

    QTemporaryDir folder_;
};

TEST_F(WriteFailureTest, CausesAreToldInTheUsersWords) {
    // Seven errno values map to fixed words, with 0 standing for a write that stopped short.
    // ENOSPC and EDQUOT share the same full-disk words.
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "磁盘空间已满"},        {EDQUOT, "磁盘空间已满"},
        {EFBIG, "文件超出了允许的大小"}, {EACCES, "没有写入的权限"},
        {EROFS, "磁盘只能读，不能写"},   {ENOTDIR, "路径上有一个同名的文件，不是文件夹"},
        {0, "写入的内容不完整"},
    };
    for (const auto& [error, cause] : cases)
        EXPECT_EQ(WriteCause(error), QString::fromUtf8(cause)) << error;
    // Any errno not in the table, such as EINVAL, gets words that begin with a generic prefix
    // followed by the error number.
    EXPECT_TRUE(WriteCause(EINVAL).startsWith(QStringLiteral("系统错误 %1").arg(EINVAL)));
    EXPECT_EQ(FileFailure(QStringLiteral("/d/a.pdf"), ENOSPC),
              QStringLiteral("不能写入文件“/d/a.pdf”：磁盘空间已满"));
    EXPECT_EQ(FolderFailure(QStringLiteral("/d"), EACCES),
              QStringLiteral("不能在文件夹“/d”中保存文件：没有写入的权限"));
}

TEST_F(WriteFailureTest, ProbesFindTheBlockedFolderAndTheFullDisk) {
    EXPECT_EQ(ProbeFolder(Path(QStringLiteral("new/sub"))), 0);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("new/sub"))).isDir());
    const QString blocker = Blocker();
    // A probe on a path that is a plain file may give either ENOTDIR or EEXIST, so the test
    // accepts both. A path below that file must give ENOTDIR.
    const int blocked = ProbeFolder(blocker);
    EXPECT_TRUE(blocked == ENOTDIR || blocked == EEXIST) << blocked;
    EXPECT_EQ(ProbeFolder(blocker + QStringLiteral("/sub")), ENOTDIR);

    // ProbeWrite returns 0 in a writable folder and EFBIG under a 4096-byte limit. The final Files
    // check shows that neither probe left a file behind.
    EXPECT_EQ(ProbeWrite(folder_.path()), 0);
    {
        test::FileSizeLimit full(4096);
        EXPECT_EQ(ProbeWrite(folder_.path()), EFBIG);
    }
    EXPECT_EQ(Files(), QStringList{QStringLiteral("kxcashier")});
}

TEST_F(WriteFailureTest, AWholeFileIsWrittenOrNothingChanges) {
    const QString target = Path(QStringLiteral("模板"));
    WriteWholeFile(target, QByteArray("old"));
    const QByteArray big(100'000, 'x');
    try {
        // Under an 8192-byte limit the 100000-byte write fails. The message must name the target
        // with the EFBIG cause, and the old three bytes must remain with no stray file beside
        // them.
        test::FileSizeLimit full(8192);
        WriteWholeFile(target, big);
        ADD_FAILURE() << "a write past the limit succeeded";
    } catch (const EWriteFailure& failure) {
        EXPECT_EQ(failure.Message(), FileFailure(target, EFBIG));
    }
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("模板")});

    // A path below the plain file fails as a folder failure that names the blocking file, not the
    // target.
    const QString blocked = Blocker() + QStringLiteral("/a.xls");
    try {
        WriteWholeFile(blocked, big);
        ADD_FAILURE() << "a file was written under a plain file";
    } catch (const EWriteFailure& failure) {
        EXPECT_TRUE(failure.Message().startsWith(
            QStringLiteral("不能在文件夹“%1”中保存文件：").arg(Path(QStringLiteral("kxcashier")))))
            << failure.Message().toStdString();
    }
    // With no limit the same write succeeds, so the earlier failure left nothing in the way of a
    // retry.
    WriteWholeFile(target, big);
    EXPECT_EQ(QFileInfo(target).size(), big.size());
}

} // namespace
} // namespace kx::print
