/*
 * Finds the folder for data backups and asks the user through prompts, confirmations and a folder
 * picker. GetBackupFolder reads the folder saved under a settings name, then has the user confirm
 * it or pick another. CheckBackupFolder takes the folder part of a stored file path and checks
 * that it exists; when it does not and choosing is allowed, it offers a new pick. Each refusal is
 * reported with a prompt, and the function then gives an empty text.
 */
#include "frame/admin/backup/backupfolder.h"

#include "core/filefunctions.h"
#include "core/messages.h"
#include "frame/dialogs/pickers/diropenform.h"
#include "frame/dialogs/pickers/opendirdialog.h"
#include "platform/sys/configstore.h"

#include <optional>

namespace kx {
namespace {

const QString kStoreError = QStringLiteral("数据备份保存位置读取错误");
const QString kLineBreak = QStringLiteral("\n\r");

// The folder the user picks, empty when cancelled. The picker opens on the
// folder the backups went to while it is there.
QString PickFolder(const QString& stored) {
    TOpenDirDialog dialog;
    // The picker preselects the stored folder only when that folder exists.
    if (!stored.isEmpty() && DirectoryIsThere(stored))
        dialog.Form()->SelectFolder(stored);
    return dialog.Execute() ? dialog.GetDirectory() : QString();
}

} // namespace

void RememberBackupFolder(const QString& name, const QString& folder) {
    if (!sys::WriteSettingsValue(name, folder))
        ShowPromptMessageTo(nullptr, kStoreError);
}

QString GetBackupFolder(const QString& name, bool ask) {
    const std::optional<QString> stored = sys::ReadSettingsValue(name);
    // No value at all means the settings could not be read, which differs from a stored empty
    // folder.
    if (!stored) {
        ShowPromptMessageTo(nullptr, kStoreError);
        return QString();
    }
    QString folder = *stored;
    // When asking, a confirmed folder is used as it is. A declined or empty folder goes to the
    // picker. Without asking, a stored folder is used directly, and an empty one is prompted for
    // and then picked.
    if (ask && !folder.isEmpty() &&
        ShowConfirmMessage(QStringLiteral("是否备份文件保存到:") + u'\r' + folder))
        return folder;
    if (!ask && !folder.isEmpty())
        return folder;
    if (!ask)
        ShowPromptMessageTo(nullptr, QStringLiteral("必须选择数据备份保存位置"));
    return PickFolder(folder);
}

QString CheckBackupFolder(const QString& storedFolder, bool allowChoose) {
    // The cut is at the last separator of either kind: "D:\bak\x.db" gives "D:\bak", and text with
    // no separator is taken whole as the folder.
    const qsizetype cut = std::max(storedFolder.lastIndexOf(u'\\'), storedFolder.lastIndexOf(u'/'));
    // The root keeps its slash: cut to nothing it would name no folder.
    const QString folder = cut > 0    ? storedFolder.left(cut)
                           : cut == 0 ? QStringLiteral("/")
                                      : storedFolder;
    if (DirectoryIsThere(folder))
        return folder.endsWith(u'/') ? folder : folder + u'/';
    const QString where = QStringLiteral("指定保存数据备份文件的路径是:") + folder + kLineBreak;
    if (!allowChoose) {
        ShowPromptMessage(where + QStringLiteral("此路径不存在,不能保存数据备份文件"));
        return QString();
    }
    const QString noFolder = QStringLiteral("没有指定新的保存数据备份文件的路径") + kLineBreak +
                             QStringLiteral("不能备份数据");
    if (!ShowConfirmMessage(where +
                            QStringLiteral("此路径不存在,是否选择新的保存数据备份文件的路径"))) {
        ShowPromptMessage(noFolder);
        return QString();
    }
    const QString picked = PickFolder(QString());
    if (picked.isEmpty()) {
        ShowPromptMessage(noFolder);
        return QString();
    }
    // A picked folder is checked again before it is given.
    if (DirectoryIsThere(picked))
        return picked;
    ShowPromptMessage(QStringLiteral("选择的保存数据备份文件的路径是:") + picked + kLineBreak +
                      QStringLiteral("此路径不存在,不能保存数据备份文件"));
    return QString();
}

} // namespace kx
