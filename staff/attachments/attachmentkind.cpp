/*
 * Holds the two fixed kinds as function-local statics built once. It also holds the rules that
 * need no window: the chooser mapping, the picture check, the missing-copy text and the record-id
 * checks. RecordIdTaken combines a look into the store with a count query on the kind's table.
 * FreeRecordId steps through seconds, calling RecordIdTaken until an id is free.
 */
#include "staff/attachments/attachmentkind.h"

#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "frame/dialogs/pictures/picturegeometry.h"
#include "staff/attachments/attachmentstore.h"

#include <QImageReader>

namespace kx::staff {

const TAttachmentKind& DocumentKind() {
    // Aggregate initialisation in member order: moving a member of TAttachmentKind shifts every
    // later value, so both lists must follow it. Documents have no NothingStored text and no
    // filter, so any file may be stored.
    static const TAttachmentKind kind{QStringLiteral("KX_EMPLOYEE_MASTER_FILE_TABLE"),
                                      QStringLiteral("FILE_RECORD_ID"),
                                      QStringLiteral("FILE_TITLE_NAME"),
                                      QStringLiteral("FILE_ORDER"),
                                      QStringLiteral("F"),
                                      QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE"),
                                      QStringLiteral("SelectClientFileForm"),
                                      QStringLiteral("员工电子文档保存浏览窗口"),
                                      QStringLiteral("员工电子文档保存窗口"),
                                      QStringLiteral("文件名称"),
                                      QStringLiteral("浏览电子文档"),
                                      QStringLiteral("没有员工电子文档资料"),
                                      QString(),
                                      QStringLiteral("必须选择要保存的电子文档"),
                                      QStringLiteral("以前保存的电子文档"),
                                      QStringLiteral("将被新选的电子文档替换，是否继续"),
                                      QStringLiteral("电子文档保存过程发生错误"),
                                      QStringLiteral("电子文档不存在"),
                                      QStringLiteral("电子文档成功导出到："),
                                      QStringLiteral("电子文档复制错误"),
                                      QStringLiteral("电子文档导出错误"),
                                      QStringLiteral("导出电子文档"),
                                      QStringLiteral("浏览电子文档"),
                                      false,
                                      QString(),
                                      false};
    return kind;
}

const TAttachmentKind& PictureKind() {
    // Pictures view on item 1 and restrict the open dialog to three extensions.
    static const TAttachmentKind kind{
        QStringLiteral("KX_EMPLOYEE_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"),
        QStringLiteral("PICTURE_TITLE_NAME"), QStringLiteral("PICTURE_ORDER"), QStringLiteral("G"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"),
        QStringLiteral("SelectEmployeePictureForm"), QStringLiteral("员工图片资料保存浏览窗口"),
        QStringLiteral("员工图片保存窗口"), QStringLiteral("图片名称"), QStringLiteral("浏览图片"),
        QStringLiteral("没有员工图片资料"), QStringLiteral("没有保存的图片"),
        QStringLiteral("必须选择要保存的图片文件"), QStringLiteral("以前保存的图片文件"),
        QStringLiteral("将被新选的图片文件替换，是否继续"),
        QStringLiteral("图片文件保存过程发生错误"), QStringLiteral("图片文件不存在"),
        QStringLiteral("图片文件成功导出到："), QStringLiteral("图片文件复制错误"),
        QStringLiteral("图片文件复制错误"), QStringLiteral("浏览图片"), QStringLiteral("导出图片"),
        true,
        // Linux file names keep their case: both spellings are offered.
        QStringLiteral("BMP JPG JPEG (*.BMP *.JPG *.JPEG *.bmp *.jpg *.jpeg)"), true};
    return kind;
}

TAttachmentAction ActionOfChoice(const TAttachmentKind& kind, int item) {
    // Any other value, including 0 from a closed chooser, means no action.
    if (item != 1 && item != 2)
        return TAttachmentAction::None;
    const bool first = item == 1;
    // E.g. item 2 for pictures: first is false, ViewIsFirstItem is true, they differ, so Export.
    return first == kind.ViewIsFirstItem ? TAttachmentAction::View : TAttachmentAction::Export;
}

bool IsStorablePicture(const QString& path) {
    // An empty format from the name rejects the file without opening it.
    const QByteArray format = PictureFormatOf(path);
    if (format.isEmpty())
        return false;
    QImageReader reader(path, format);
    // Without auto-detection, only the named format's reader is tried, so content of another type
    // under this name is refused.
    reader.setAutoDetectImageFormat(false);
    return reader.canRead();
}

QString MissingCopyMessage(const TAttachmentKind& kind, const QString& title) {
    // E.g. title a.doc gives the title in double quotes followed by the kind's Missing text.
    return u'"' + title + u'"' + kind.Missing;
}

bool RecordIdTaken(const TAttachmentKind& kind, const QString& employeeId, const QString& recordId,
                   bool rowStored, bool rowHasCopy, const TAttachmentStore& store) {
    // A row without a copy must not adopt a file already under that id, since that file belongs to
    // another row.
    if (!rowHasCopy && store.HasCopy(recordId))
        return true;
    // For a stored row, every row of the same employee is left out of the count, so the row's own
    // id does not count against it.
    const QString others =
        rowStored ? " AND EMPLOYEE_RECORD_ID <> " + QuotedStr(employeeId) : QString();
    // Any positive count means taken; both values are quoted with QuotedStr.
    return GetSqlFirstFloat(kDatabaseName, "SELECT COUNT(*) FROM " + kind.Table + " WHERE " +
                                               kind.IdColumn + " = " + QuotedStr(recordId) +
                                               others) > 0;
}

QString FreeRecordId(const TAttachmentKind& kind, const QString& employeeId, const QDateTime& from,
                     const TAttachmentStore& store) {
    // The loop has no bound and ends at the first free second. Passing false for rowStored and
    // rowHasCopy makes every row and every stored file count.
    for (QDateTime at = from;; at = at.addSecs(1)) {
        // Twelve digits after the prefix; if the id for one second is taken, the next second's id
        // is tried.
        const QString id = kind.IdPrefix + at.toString(QStringLiteral("yyMMddHHmmss"));
        if (!RecordIdTaken(kind, employeeId, id, false, false, store))
            return id;
    }
}

} // namespace kx::staff
