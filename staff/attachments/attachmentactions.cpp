/*
 * Carries out a row's view, export and delete for either attachment kind. Every dialog goes
 * through the replaceable desktop hooks, and every file goes through TAttachmentStore.
 * ViewOrExportAttachment reads the current row's title and id, asks the chooser, maps the chosen
 * item to an action with ActionOfChoice, then runs Export or View. DeleteAttachmentRow removes the
 * stored copy only after the row's deletion is saved. The hooks live in one function-local static,
 * so a hook replaced through AttachmentDesktop() holds for every later call.
 */
#include "staff/attachments/attachmentactions.h"

#include "core/appstate.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/selectitemqueryform.h"
#include "frame/dialogs/pictures/showpictureform.h"
#include "platform/db/datasets/field.h"
#include "staff/attachments/attachmentkind.h"
#include "staff/attachments/attachmentstore.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kx::staff {
namespace {

QString TempFolder() {
    return AppTempFolder.isEmpty() ? GetTempFolder() : AppTempFolder;
}

// The open dialog has no caption or start folder. The save dialog is preset with the row's title
// as its file name.
TAttachmentDesktop RealDesktop() {
    return {[](QWidget* owner, const QString& filter) {
                return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
            },
            [](QWidget* owner, const QString& presetName) {
                return QFileDialog::getSaveFileName(owner, QString(), presetName);
            },
            &SelectOneOfTwo, &QDesktopServices::openUrl, &ShowPictureFile};
}

QString Text(TKXQuery* rows, const QString& field) {
    return rows->FieldByName(field)->AsString();
}

void Export(QWidget* owner, const TAttachmentKind& kind, const QString& id, const QString& title,
            const QString& exportFailed) {
    // A cancelled dialog returns empty and nothing is copied.
    const QString target = AttachmentDesktop().AskSaveFile(owner, title);
    if (target.isEmpty())
        return;
    // CopyOut checks for the copy before copying, so a row whose file was lost reports Missing,
    // not the general export failure.
    switch (TAttachmentStore().CopyOut(id, target)) {
    case TAttachmentStore::TCopyResult::Missing:
        ShowPromptMessage(MissingCopyMessage(kind, title));
        return;
    case TAttachmentStore::TCopyResult::Failed:
        ShowPromptMessage(exportFailed);
        return;
    case TAttachmentStore::TCopyResult::Done:
        // The kind's text followed by the target path in native separators.
        ShowPromptMessage(kind.Exported + QDir::toNativeSeparators(target));
        return;
    }
}

void View(const TAttachmentKind& kind, const QString& id, const QString& title) {
    const TAttachmentStore store;
    // Checked before the temporary folder is made, so a missing copy creates nothing.
    if (!store.HasCopy(id)) {
        ShowPromptMessage(MissingCopyMessage(kind, title));
        return;
    }
    const QString folder = TempFolder();
    // The title is a bare file name; a damaged one still lands in the
    // temporary folder.
    const QString viewing = folder + QFileInfo(title).fileName();
    // mkpath also succeeds when the folder already exists; a failure here or in the copy shows
    // CopyFailed.
    if (!QDir().mkpath(folder) ||
        store.CopyOut(id, viewing) != TAttachmentStore::TCopyResult::Done) {
        ShowPromptMessage(kind.CopyFailed);
        return;
    }
    // Documents go to the desktop through a file URL, and OpenUrl's result is not checked.
    if (kind.Pictures)
        AttachmentDesktop().ShowPicture(QStringLiteral("图片显示窗口"), viewing, title);
    else
        AttachmentDesktop().OpenUrl(QUrl::fromLocalFile(viewing));
}

} // namespace

TAttachmentDesktop& AttachmentDesktop() {
    // Built on first call only; callers may replace single hooks through the returned reference.
    static TAttachmentDesktop desktop = RealDesktop();
    return desktop;
}

void ViewOrExportAttachment(QWidget* owner, const TAttachmentKind& kind, TKXQuery* rows,
                            const QString& exportFailed) {
    // A missing, closed or empty query counts as no row; Text is then never called.
    const bool hasRow = rows && rows->Active() && !rows->IsEmpty();
    const QString title = hasRow ? Text(rows, kind.TitleColumn) : QString();
    // An empty title means no stored copy. Documents have no NothingStored text and return
    // silently, while pictures prompt.
    if (title.isEmpty()) {
        if (!kind.NothingStored.isEmpty())
            ShowPromptMessage(kind.NothingStored);
        return;
    }
    const QString id = Text(rows, kind.IdColumn);
    const int item = AttachmentDesktop().AskChoice(kind.ChooserItem1, kind.ChooserItem2,
                                                   QStringLiteral("操作选择窗口"));
    // With documents (ViewIsFirstItem false), item 1 exports and item 2 views; pictures are the
    // other way round.
    switch (ActionOfChoice(kind, item)) {
    case TAttachmentAction::None:
        return;
    case TAttachmentAction::Export:
        Export(owner, kind, id, title, exportFailed);
        return;
    case TAttachmentAction::View:
        View(kind, id, title);
        return;
    }
}

void DeleteAttachmentRow(const TAttachmentKind& kind, TKXQuery* rows, bool ask) {
    if (!rows || !rows->Active() || rows->IsEmpty())
        return;
    // Both values are read before the deletion, which moves the current row.
    const QString id = Text(rows, kind.IdColumn);
    const bool hasCopy = !Text(rows, kind.TitleColumn).isEmpty();
    rows->NoDeleteConfirm = !ask;
    rows->DeleteRecord();
    // Only a stored deletion takes the copy along: a refused or failed one
    // leaves the row and its file as they were.
    if (rows->Saved && hasCopy)
        TAttachmentStore().Remove(id);
}

} // namespace kx::staff
