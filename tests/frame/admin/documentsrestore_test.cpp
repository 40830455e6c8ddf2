/*
 * Tests TDocumentsRestore. BackupFolderOf derives the documents backup folder from an archive
 * path. Run copies a backup folder into the data folder, with stop and write-failure handling and
 * the ResultText shown afterwards. RemoveStagedFiles clears leftover staging files. The copy tests
 * work inside a fresh temporary folder, with "backup" as source and "DataFile" as target.
 */
#include "frame/admin/documentsrestore.h"

#include "tests/support/filesizelimit.h"
#include "tests/support/folderbytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx {
namespace {

using test::FolderBytes;
using test::ReadFolder;
using test::WriteTree;

TEST(DocumentsRestoreTest, TheDocumentsFolderIsNamedAfterTheArchive) {
    // Only a last path element ending in "备份文件" gets "电子文档" inserted before that suffix, in the
    // same folder. A name already holding "电子文档", another name, or the suffix on a folder gives an
    // empty result.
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
        // Writes are capped at 64 KiB only within this scope. F1 and F3 at 1 KiB fit, while F2 at
        // 256 KiB does not.
        const test::FileSizeLimit fullDisk(64 * 1024);
        documents.Run();
    }
    EXPECT_EQ(documents.Failure(), "不能写入文件“" + Target() + "/F2”：文件超出了允许的大小");
    // F2 leaves no partial file, and F3 is never started, so only F1 counts.
    EXPECT_EQ(documents.Copied(), 1);
    EXPECT_EQ(ReadFolder(Target()), FolderBytes({{"F1", small}}));
    // The result text is the failure, then CRLF and instructions naming the source and target
    // folders.
    EXPECT_EQ(documents.ResultText(), "电子文档恢复失败：" + documents.Failure() +
                                          "\r\n如果要恢复电子文档请将" + Source() +
                                          "目录下的文件复制到" + Target() + "目录下");
}

TEST_F(DocumentsCopyTest, AStopBeforeTheFilesCopiesNone) {
    WriteTree(Source(), {{"F1", "document"}});
    TDocumentsRestore documents(Source(), Target());
    // Setting Stop before Run copies nothing and gives the stopped text, which has no CRLF.
    documents.Stop = true;
    documents.Run();
    EXPECT_TRUE(documents.Stopped());
    EXPECT_EQ(ReadFolder(Target()), FolderBytes());
    EXPECT_EQ(documents.ResultText(), "电子文档恢复已停止,如果要恢复电子文档请将" + Source() +
                                          "目录下的文件复制到" + Target() + "目录下");
}

TEST_F(DocumentsCopyTest, StagedFilesGoAndTheDocumentsStay) {
    // Files whose names start with ".kxrestore-" are removed at any depth, here in a subfolder
    // too. Other files are kept.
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
