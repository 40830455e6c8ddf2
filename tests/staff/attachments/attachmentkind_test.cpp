// The rules the documents' and pictures' windows keep without a window:
// the chooser's order, which files are pictures, and free record ids.

#include "staff/attachments/attachmentkind.h"

#include "core/sqlfunctions.h"
#include "staff/attachments/attachmentstore.h"
#include "tests/core/programfixture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx::staff {
namespace {

// Checks the rules of the two attachment kinds that need no window: which chooser item means which
// action, which files count as storable pictures, and when a record id is taken. The id test puts
// a document row into the database and an empty file into the store's folder. It then asks
// RecordIdTaken and FreeRecordId about the same candidate ids, so a database row and a stored file
// must each block an id.
TEST(AttachmentKind, ChooserItemsStandInOppositeOrders) {
    const struct {
        const TAttachmentKind& kind;
        int item;
        TAttachmentAction action;
    } cases[] = {{DocumentKind(), 1, TAttachmentAction::Export},
                 {DocumentKind(), 2, TAttachmentAction::View},
                 {DocumentKind(), 0, TAttachmentAction::None},
                 {PictureKind(), 1, TAttachmentAction::View},
                 {PictureKind(), 2, TAttachmentAction::Export},
                 {PictureKind(), 0, TAttachmentAction::None}};
    // Items 1 and 2 swap meanings between the two kinds, and item 0 gives no action for either.
    for (const auto& c : cases)
        EXPECT_EQ(ActionOfChoice(c.kind, c.item), c.action) << c.kind.Table.toStdString() << c.item;
    EXPECT_EQ(DocumentKind().ChooserItem1, "导出电子文档");
    EXPECT_EQ(PictureKind().ChooserItem1, "浏览图片");
}

// Only the extension and readable content decide, and the extension's case does not matter. A real
// PNG is refused, a text file named .jpg is refused, and JPEG content without an extension is
// refused.
TEST(AttachmentKind, PicturesNeedTheirExtensionAndAReadableContent) {
    QTemporaryDir dir;
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const auto save = [&](const QString& name, const char* format) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    };
    const auto text = [&](const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        return file.fileName();
    };
    const struct {
        QString path;
        bool storable;
    } cases[] = {{save("photo.jpeg", "JPEG"), true}, {save("Photo.Jpg", "JPEG"), true},
                 {save("scan.BMP", "BMP"), true},    {save("photo.png", "PNG"), false},
                 {text("notes.jpg"), false},         {save("noextension", "JPEG"), false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsStorablePicture(c.path), c.storable) << c.path.toStdString();
}

TEST(AttachmentKind, TakenIdsAreSkippedSecondBySecond) {
    test::OpenDataFolder data;
    QTemporaryDir program;
    const TAttachmentStore store(program.path());
    // This document row of employee E2 holds the first candidate id for the time used below.
    ASSERT_TRUE(ExecSqlText(kDatabaseName,
                            "INSERT INTO KX_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, "
                            "FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('E2', 'F070305101010', "
                            "'a.doc')"));
    // An empty stored copy with no row holds the next second's id, so only the store can block
    // that one.
    QFile orphan;
    ASSERT_TRUE(store.EnsureFolder());
    orphan.setFileName(store.StoredPath("F070305101011"));
    ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
    orphan.close();

    const TAttachmentKind& kind = DocumentKind();
    EXPECT_TRUE(RecordIdTaken(kind, "E1", "F070305101010", true, false, store))
        << "another employee's";
    // With both flags set, E2's own row holding the id does not count against it.
    EXPECT_FALSE(RecordIdTaken(kind, "E2", "F070305101010", true, true, store)) << "the row's own";
    EXPECT_TRUE(RecordIdTaken(kind, "E2", "F070305101010", false, false, store))
        << "a new row of the same employee in the same second";
    EXPECT_TRUE(RecordIdTaken(kind, "E1", "F070305101011", true, false, store))
        << "a file in the way";
    EXPECT_FALSE(RecordIdTaken(kind, "E1", "F070305101012", false, false, store));
    EXPECT_FALSE(RecordIdTaken(PictureKind(), "E1", "F070305101010", false, false, store));

    // From this time the first candidate is F070305101010. It and F070305101011 are taken, so the
    // search moves on a second at a time to F070305101012, for E2 as for E1.
    const QDateTime at(QDate(2007, 3, 5), QTime(10, 10, 10));
    EXPECT_EQ(FreeRecordId(kind, "E1", at, store), "F070305101012");
    EXPECT_EQ(FreeRecordId(kind, "E2", at, store), "F070305101012");
    // The picture kind uses its own prefix, and nothing holds a G id, so the first candidate comes
    // back unchanged.
    EXPECT_EQ(FreeRecordId(PictureKind(), "E1", at, store), "G070305101010");
}

} // namespace
} // namespace kx::staff
