// The message window's lines saved to a file: whole, or, on a full disk,
// not at all, with the user told and an earlier file kept.

#include "frame/admin/repair/errormsgform.h"

#include "tests/core/programfixture.h"
#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a vanished file fails the
// comparison below instead of reading as empty.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ErrorMsgForm, AFullDiskLeavesTheEarlierFileAndSaysSo) {
    test::MessageRecorder messages;
    QTemporaryDir folder;
    const QString path = folder.filePath("修复.txt");
    TErrorMsgForm window;
    window.ChooseSaveFile = [&] { return path; };
    window.AddLine("A 数据文件修复失败！");
    window.Button_Save->click();
    const QByteArray earlier = Read(path);
    // Each saved line ends in "\r\n".
    ASSERT_EQ(earlier, "A 数据文件修复失败！\r\n");

    for (int i = 0; i < 40; ++i)
        window.AddLine(QString("KX_TABLE_%1 数据文件修复失败！").arg(i));
    // Two limits: nothing may be written, or exactly as many bytes as the earlier file. The second
    // is enough to write the old content again but not the 41 lines.
    for (const rlim_t free : {rlim_t(0), rlim_t(earlier.size())}) {
        messages.Clear();
        {
            const test::FileSizeLimit full(free);
            window.Button_Save->click();
        }
        EXPECT_EQ(messages.Texts(), QStringList{"文件不能保存：" + path}) << free;
        EXPECT_EQ(Read(path), earlier) << free;
        // No half-written or temporary file is left beside the saved one.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"修复.txt"}) << free;
    }
    messages.Clear();
    window.Button_Save->click();
    EXPECT_TRUE(messages.Texts().isEmpty());
    // 41 lines: the first one plus the 40 added in the loop.
    EXPECT_EQ(Read(path).count("\r\n"), 41);
}

} // namespace
} // namespace kx
