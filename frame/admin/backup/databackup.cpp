#include "frame/admin/backup/databackup.h"

#include "core/appstate.h"
#include "core/booksholding.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/runaside.h"
#include "frame/admin/backup/backupfolder.h"
#include "frame/admin/backup/documentsrestore.h"
#include "frame/admin/backup/kxbackupfile.h"
#include "frame/admin/backup/kxpacktable.h"
#include "frame/admin/repair/repairrecord.h"
#include "frame/dialogs/busy/kxthread.h"
#include "platform/db/database/database.h"
#include "platform/print/writefailure.h"
#include "platform/sys/configstore.h"
#include "platform/sys/exception.h"
#include "platform/sys/files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

namespace kx {
namespace {

const QString kFolderValue = QStringLiteral("RUReravezData");
const QString kSucceeded = QStringLiteral("数据库成功备份到：");
const QString kRestoreFailed = QStringLiteral("备份的数据库文件恢复失败");
const QString kRestored = QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件");
const QString kRepairFirst = QStringLiteral("请先用“数据修复”修复数据库,然后重新备份数据");
const QString kManualCopyAutomatic =
    QStringLiteral("dadudez电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的DataFile目录"
                   "下的文件复制到其他地方保存起来");
const QString kManualCopyCommand =
    QStringLiteral("出纳记账电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的DataFile目录"
                   "下的文件复制到其他地方保存起来");
// The journals SQLite keeps beside a database file while it is changed.
const QStringList kJournalSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal")};
// The files SQLite keeps beside a database file: a restore never writes
// them, since they belong to the database they were made beside, and one
// beside another database would be rolled into it at its next opening.
const QStringList kSideFileSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                       QStringLiteral("-shm")};

QString WithSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool SameFolder(const QString& a, const QString& b) {
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    if (!canonicalA.isEmpty())
        return canonicalA == QFileInfo(b).canonicalFilePath();
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// A backup never goes into the data folder it saves.
QString AwayFromDataFolder(const QString& folder) {
    return SameFolder(folder, AppDataFolder) ? WithSlash(AppProgramFolder) : folder;
}

// Archives cut short by a crash: hidden, and ending in ".part".
void RemovePartialArchives(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral(".*备份文件.part")}, QDir::Files | QDir::Hidden))
        sys::RemoveFile(dir.filePath(name));
}

std::filesystem::path FileSystemPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool IsSideFileOfDatabase(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    return std::any_of(kSideFileSuffixes.cbegin(), kSideFileSuffixes.cend(),
                       [&name](const QString& suffix) {
                           return name == QLatin1String(db::TDatabase::kFileName) + suffix;
                       });
}

// The warning that a restore loses what was done after the backup.
bool ConfirmRestoreFrom(const QString& file) {
    return ShowConfirmMessage(
        QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，") +
        QStringLiteral("\r\n") + QStringLiteral("是否用文件：") + u'"' + file + u'"' +
        QStringLiteral(" 恢复数据库"));
}

// Why a restore replaced nothing: the file is no backup of ours, the user
// stopped it, or what failed.
QString UnrestoredText(bool notBackup, bool stopped, const QString& fault) {
    if (notBackup)
        return kRestoreFailed + QStringLiteral("\r\n") +
               QStringLiteral("所选文件中没有数据库文件,不是数据备份文件");
    if (stopped && fault.isEmpty())
        return QStringLiteral("数据恢复已停止,数据库没有改变");
    return fault.isEmpty() ? kRestoreFailed : kRestoreFailed + QStringLiteral("\r\n") + fault;
}

// The attached documents of the books, beside the data folder.
QString DocumentsFolder(const QString& programFolder) {
    return programFolder + QStringLiteral("/DataFile");
}

QString DatabaseFile() {
    return QDir(AppDataFolder).filePath(QLatin1String(db::TDatabase::kFileName));
}

// What is wrong with the database, and what mends it; empty when it passes
// its check.
QString DamageAndRemedy() {
    const QString fault = DatabaseFileFault(DatabaseFile());
    if (fault.isEmpty())
        return {};
    return fault + QStringLiteral("\r\n") + kRepairFirst;
}

// The packing writes a packed copy beside the database: it fails on damage
// the check let pass, or on a disk without room for that copy. The archive
// is whole either way.
QString PackingFailure(const QString& archive) {
    QString text = kSucceeded + archive + QStringLiteral("\n\r") +
                   QStringLiteral("但是数据库整理过程发生错误");
    QString cause = DamageAndRemedy();
    if (cause.isEmpty())
        cause = DataFolderWriteFault(AppDataFolder, QFileInfo(DatabaseFile()).size());
    if (!cause.isEmpty())
        text += QStringLiteral("\n\r") + cause;
    return text;
}

// The folder the archive goes to, made where missing; empty when there is
// none, and the user is told why.
QString BackupFolderFor(bool command) {
    const QString chosen = GetBackupFolder(kFolderValue, command);
    if (chosen.isEmpty()) {
        ShowPromptMessage(QStringLiteral("没有指定保存备份文件的位置,不能备份数据"));
        return {};
    }
    const QString checked = CheckBackupFolder(AwayFromDataFolder(chosen), !command);
    if (checked.isEmpty())
        return {};
    // A folder chosen anew may be the data folder again.
    const QString folder = AwayFromDataFolder(checked);
    QDir().mkpath(folder);
    return folder;
}

// The archives are where the backups put them, so the dialog starts there.
QString DefaultRestoreFile() {
    const QString folder = sys::ReadSettingsValue(kFolderValue).value_or(QString());
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), folder);
}

// Keeps the archive's error from being told until it is known whether the
// folder is to blame for it; the archive's own handler returns with Release
// or when the hold goes.
class TArchiveErrorHold {
public:
    explicit TArchiveErrorHold(TKXBackupFile& archive) : archive_(archive), told_(archive.OnError) {
        archive.OnError = [this](QObject*, int code, const QString& text) {
            Code = code;
            Text = text;
        };
    }
    ~TArchiveErrorHold() { Release(); }
    TArchiveErrorHold(const TArchiveErrorHold&) = delete;
    TArchiveErrorHold& operator=(const TArchiveErrorHold&) = delete;
    void Release() { archive_.OnError = told_; }

    int Code = 0;
    QString Text;

private:
    TKXBackupFile& archive_;
    const TKXBackupFile::TErrorEvent told_;
};

// The staged files are gone by now: the disk is full for a file the size
// of the books, which is then the fault told; else the archive's own error.
void TellArchiveError(TKXBackupFile& archive, TArchiveErrorHold& archiveError, QString& fault) {
    const TDataFolderFault folder =
        DataFolderFault(AppDataFolder, QFileInfo(DatabaseFile()).size());
    archiveError.Release();
    if (folder.DiskFull && fault.isEmpty())
        fault = folder.Text;
    else
        archive.ReportError(archiveError.Code, archiveError.Text);
}

} // namespace

TDataBackup::TDataBackup(db::TDatabase* database, TKXThread* thread, QObject* owner)
    : QObject(owner), KXBackupFile(new TKXBackupFile(this)), KXPackTable(new TKXPackTable(this)),
      KXThread(thread), ChooseRestoreFile(&DefaultRestoreFile), database_(database) {
    KXBackupFile->CompressionLevel = TKXBackupFile::clFastest;
    KXBackupFile->RestoreMode = TKXBackupFile::rmAll;
    KXBackupFile->RestoreFullPath = true;
    // Every event, the user's too: the busy window keeps the user out of
    // the other windows, and its "停止" is answered at once.
    KXBackupFile->ProcessMessages = [] { QCoreApplication::processEvents(); };
    KXBackupFile->OnProgress = [this](QObject*, const QString&, int percent, bool& continueRun) {
        ShowProgress(percent);
        if (StopPressed() || DamageFound())
            continueRun = false;
    };
    KXPackTable->DataBase = database;
    KXPackTable->ProcessMessages = KXBackupFile->ProcessMessages;
    KXPackTable->StopRequested = [this] { return StopPressed(); };
    KXBackupFile->OpenSource = [this](const QString& path, QDateTime& modified) {
        return KXPackTable->OpenSnapshotFile(path, modified);
    };
}

QString TDataBackup::BackupName(const QString& folder, const QString& company,
                                const QDateTime& time, const QString& what) {
    return WithSlash(folder) + QString(company).replace(u'/', u'_') + QStringLiteral("dadudez") +
           time.toString(QStringLiteral("yyyy-MM-dd hh.mm")) + what;
}

void TDataBackup::AutoBackupAtShow() {
    if (ShowConfirmMessage(QStringLiteral("是否备份数据")))
        RunBackup(Caller::Automatic);
}

bool TDataBackup::BackupData() {
    return RunBackup(Caller::Command);
}

void TDataBackup::CloseDataSets() {
    database_->CloseDataSets();
    database_->SetKeepConnection(true);
}

void TDataBackup::ShowProgress(int percent) {
    KXThread->SetProgress1(percent);
}

const std::function<void()>& TDataBackup::ProcessMessages() const {
    return KXBackupFile->ProcessMessages;
}

bool TDataBackup::StopPressed() {
    // Reading a bar takes the open window's stop flag over.
    if (KXThread->Window() && KXThread->ProgressBar1())
        stopped_ = stopped_ || KXThread->StopRequested();
    return stopped_;
}

bool TDataBackup::RunBackup(Caller caller) {
    const bool command = caller == Caller::Command;
    if (command && WorkingWindowListed()) {
        ShowPromptMessage(QStringLiteral("请先关闭其它的窗口"));
        return false;
    }
    // The backup packs the books into a new file put in their place; the
    // archive would also be taken of another program's unfinished work.
    if (const QString refusal = WholeFileWorkRefusal(DatabaseFile()); !refusal.isEmpty()) {
        ShowPromptMessage(QStringLiteral("数据备份失败") + QStringLiteral("\r\n") + refusal);
        return false;
    }
    if (command)
        CloseDataSets();
    const auto cleanUp = qScopeGuard([this] {
        KXThread->Stop();
        KXThread->SetProgressBar1(false);
        database_->SetKeepConnection(false);
    });
    const QString folder = BackupFolderFor(command);
    if (folder.isEmpty())
        return false;

    KXThread->SetCaption(QStringLiteral("正在备份数据....."));
    KXThread->SetProgressBar1(true);
    KXThread->SetProgressMax1(100);
    KXThread->Start();
    stopped_ = false;
    const QDateTime time = Now();
    const QString archive = BackupName(folder, AppCompanyName, time, QStringLiteral("备份文件"));
    if (!command)
        CloseDataSets();
    // An archive of a database that fails its check would restore nothing
    // sound: the check reads the whole file, so it runs beside the copy and
    // the archive, which is thrown away before it takes its name should the
    // check fail, and the user learns what mends the database. A copy held
    // in memory is checked where it lies, once made, so that the file is
    // not held in memory twice.
    const auto startCheck = [this](std::function<QString()> check) {
        damage_ = std::async(std::launch::async, std::move(check)).share();
    };
    const bool checkCopy = KXPackTable->HoldsCopyInMemory();
    if (!checkCopy)
        startCheck(&DamageAndRemedy);
    // The database is packed while the archive is written from the
    // committed state read before.
    KXPackTable->StartPackAll();
    const auto abandonPacking = qScopeGuard([this] { KXPackTable->AbandonPackAll(); });
    // Before the copy goes: the check may read it.
    const auto forgetCheck = qScopeGuard([this] {
        // Only on an unexpected way out is it still running.
        if (damage_.valid())
            damage_.wait();
        damage_ = {};
    });
    if (checkCopy)
        startCheck([this] { return ArchivedDamage(); });
    const bool written = WriteArchive(WithSlash(AppDataFolder), archive,
                                      [this] { return AwaitDamageCheck().isEmpty(); });
    if (ArchiveRefused(written))
        return false;
    RememberBackupFolder(kFolderValue, folder);
    try {
        KXPackTable->FinishPackAll();
    } catch (const Exception&) {
        const QString failure = PackingFailure(archive);
        if (command)
            KXThread->Stop();
        ShowPromptMessage(failure);
        if (command)
            return true;
    }
    BackupDocuments(caller, archive, time, folder);
    return true;
}

bool TDataBackup::ArchiveRefused(bool written) {
    const QString damage = AwaitDamageCheck();
    if (written && damage.isEmpty())
        return false;
    KXPackTable->AbandonPackAll();
    KXThread->Stop();
    if (!damage.isEmpty())
        ShowPromptMessage(QStringLiteral("数据备份失败") + QStringLiteral("\r\n") + damage);
    else
        ShowPromptMessage(stopped_ ? QStringLiteral("数据备份已停止,没有生成备份文件")
                          : !FolderFailure().isEmpty() ? FolderFailure()
                                                       : QStringLiteral("数据备份失败"));
    return true;
}

void TDataBackup::BackupDocuments(Caller caller, const QString& archive, const QDateTime& time,
                                  const QString& folder) {
    const bool command = caller == Caller::Command;
    const QString documents = DocumentsFolder(AppProgramFolder);
    const QString done = kSucceeded + archive;
    if (!DirectoryIsThere(documents)) {
        KXThread->Stop();
        ShowPromptMessage(done);
        return;
    }
    if (command)
        KXThread->Stop();
    if (!ShowConfirmMessage(QStringLiteral("是否备份电子文件"))) {
        KXThread->Stop();
        ShowPromptMessage(done);
        return;
    }
    if (command)
        KXThread->Start();
    const QString copy =
        BackupName(folder, AppCompanyName, time, QStringLiteral("电子文档备份文件"));
    const bool copied =
        RunAside([&documents, &copy] { return CopyFolder(documents, copy); }, ProcessMessages());
    KXThread->Stop();
    if (copied)
        ShowPromptMessage(done);
    else
        ShowPromptMessage(done + QStringLiteral("\r\n") +
                          (command ? kManualCopyCommand : kManualCopyAutomatic));
}

QString TDataBackup::ArchivedDamage() const {
    const std::optional<QString> copyFault = KXPackTable->CopyInMemoryFault();
    if (!copyFault)
        return DamageAndRemedy();
    if (copyFault->isEmpty())
        return {};
    return *copyFault + QStringLiteral("\r\n") + kRepairFirst;
}

bool TDataBackup::DamageFound() const {
    if (!damage_.valid() || damage_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    // A check that could not run ends the archive too; AwaitDamageCheck
    // raises why.
    try {
        return !damage_.get().isEmpty();
    } catch (...) {
        return true;
    }
}

QString TDataBackup::AwaitDamageCheck() {
    return damage_.valid() ? AwaitHandlingEvents(damage_, ProcessMessages()) : QString();
}

bool TDataBackup::WriteArchive(const QString& dataFolder, const QString& archive,
                               const std::function<bool()>& sound) {
    const QFileInfo target(archive);
    // Hidden and without the archive's name at its end, so that an archive
    // cut short by a crash never passes for a backup.
    const QString partial =
        target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".part"));
    RemovePartialArchives(target.absolutePath());
    folderFailure_.clear();
    TArchiveErrorHold archiveError(*KXBackupFile);
    if (!KXBackupFile->Backup(dataFolder, partial, true)) {
        archiveError.Release();
        if (archiveError.Code != 0)
            TellArchiveFailure(target.absolutePath(), archiveError.Code, archiveError.Text);
        return false;
    }
    if (sound && !sound()) {
        sys::RemoveFile(partial);
        return false;
    }
    // Beside the GUI thread: syncing a large archive takes seconds on a
    // busy disk, and an older archive of the same minute that the rename
    // replaces gives its pages back, which takes long too.
    const QString folder = target.absolutePath();
    const bool placed = RunAside(
        [&partial, &archive, &folder] {
            std::error_code error;
            if (!sys::SyncToDisk(partial))
                return false;
            std::filesystem::rename(FileSystemPath(partial), FileSystemPath(archive), error);
            if (error)
                return false;
            sys::SyncToDisk(folder);
            return true;
        },
        ProcessMessages());
    if (placed)
        return true;
    sys::RemoveFile(partial);
    archiveError.Release();
    // The archive's words for a file it cannot write.
    constexpr int kCannotWriteArchive = 4;
    TellArchiveFailure(folder, kCannotWriteArchive, {});
    return false;
}

void TDataBackup::TellArchiveFailure(const QString& folder, int code, const QString& text) {
    // Room for a copy of the books is about what an archive of them takes.
    const qint64 room = std::max(print::kProbeBytes, QFileInfo(DatabaseFile()).size());
    int error = print::ProbeFolder(folder);
    if (error == 0)
        error = print::ProbeWrite(folder, room);
    if (error != 0) {
        folderFailure_ = BackupFolderFailure(folder, error);
        return;
    }
    if (text.isEmpty())
        KXBackupFile->ReportError(code);
    else
        KXBackupFile->ReportError(code, text);
}

QString TDataBackup::BackupFolderFailure(const QString& folder, int error) {
    return QStringLiteral("数据备份失败：") +
           (error == ENOSPC || error == EDQUOT
                ? QStringLiteral("保存备份文件的文件夹所在的磁盘已满：") + folder
                : print::FolderFailure(folder, error));
}

void TDataBackup::RemoveLeftovers() {
    TKXBackupFile::RemoveStagedFiles(AppDataFolder);
    // Called before the program folder is taken from the data folder.
    if (!AppDataFolder.isEmpty())
        TDocumentsRestore::RemoveStagedFiles(
            DocumentsFolder(QFileInfo(AppDataFolder).absolutePath()));
    // Read quietly: the start reports an unreadable settings store itself.
    const QString backups = sys::ReadSettingsValue(kFolderValue).value_or(QString());
    if (!backups.isEmpty())
        RemovePartialArchives(backups);
}

bool TDataBackup::CloseDatabaseFully() {
    database_->CloseDataSets();
    if (database_->InTransaction())
        return false;
    database_->SetConnected(false);
    const QString file = DatabaseFile();
    for (const QString& suffix : kJournalSuffixes) {
        if (QFileInfo::exists(file + suffix))
            return false;
    }
    return true;
}

// Every file of the archive is named while it is read, before any is
// checked: a file that is no archive of ours, however well it reads,
// replaces nothing. The database in the archive must prove itself before it
// replaces the one that works.
void TDataBackup::WatchRestoredFiles(TRestoreWatch& watch) {
    KXBackupFile->OnRestoreFile = [&watch](QObject*, QString& fileName, qint32, bool& doRestore) {
        watch.Found = watch.Found ||
                      QFileInfo(fileName).fileName() == QLatin1String(db::TDatabase::kFileName);
        doRestore = !IsSideFileOfDatabase(fileName);
    };
    KXBackupFile->OnCheckRestored = [this, &watch](QObject*, const QString& target,
                                                   const QString& staged, bool& continueRun) {
        watch.NotOurs = !watch.Found;
        const QString name = QFileInfo(target).fileName();
        if (watch.NotOurs || name != QLatin1String(db::TDatabase::kFileName)) {
            continueRun = !watch.NotOurs;
            return;
        }
        // The check reads the whole file: beside the GUI thread, with its
        // own connection.
        watch.Fault = RunAside(
            [&staged, &name] {
                return DatabaseFileFault(staged, QStringLiteral("备份文件中的") + name);
            },
            ProcessMessages());
        // Looked at again just before the books are replaced: a program
        // that opened them meanwhile would go on with the old file, and
        // books this copy no longer holds are no place for a file.
        if (watch.Fault.isEmpty())
            watch.Fault = WholeFileWorkRefusal(target);
        continueRun = watch.Fault.isEmpty() && !StopPressed();
    };
    KXBackupFile->BooksFile = DatabaseFile();
}

bool TDataBackup::RestoreChosenArchive() {
    KXThread->SetCaption(QStringLiteral("正在恢复数据....."));
    const QString file = ChooseRestoreFile();
    if (file.isEmpty())
        return false;
    if (!ConfirmRestoreFrom(file))
        return false;
    KXThread->SetProgressBar1(true);
    KXThread->SetProgressMax1(100);
    KXThread->Start();
    stopped_ = false;
    TRestoreWatch watch;
    WatchRestoredFiles(watch);
    // The data folder's full disk, when it is to blame, is the one thing told.
    TArchiveErrorHold archiveError(*KXBackupFile);
    const auto checkNoMore = qScopeGuard([this] {
        KXBackupFile->OnCheckRestored = nullptr;
        KXBackupFile->OnRestoreFile = nullptr;
        KXBackupFile->BooksFile.clear();
        // The check of a database kept in WAL mode leaves its journal and
        // index beside the staged file.
        TKXBackupFile::RemoveStagedFiles(AppDataFolder);
    });
    bool restored = false;
    try {
        restored = KXBackupFile->Restore(file, WithSlash(AppDataFolder));
    } catch (const EUnreadableArchive& error) {
        // An empty file, a text, another program's database: none begins
        // as an archive does.
        KXThread->Stop();
        ShowPromptMessage(kRestoreFailed + QStringLiteral("\r\n") + error.Message() +
                          QStringLiteral(",所选文件不是数据备份文件"));
        return false;
    }
    const bool notBackup = watch.NotOurs || (restored && !watch.Found);
    if (archiveError.Code != 0)
        TellArchiveError(*KXBackupFile, archiveError, watch.Fault);
    if (notBackup || !restored) {
        KXThread->Stop();
        ShowPromptMessage(UnrestoredText(notBackup, stopped_, watch.Fault));
        return false;
    }
    // What a repair recorded of the books replaced is told no more.
    RemoveRepairRecord(DatabaseFile());
    AppUserId = kLockedOutUser;
    AppUserName = kLockedOutUser;
    AppSystemUser = false;
    KXThread->Stop();
    ShowPromptMessage(kRestored + QStringLiteral("\r\n") + RestoreDocuments(file));
    return true;
}

QString TDataBackup::RestoreDocuments(const QString& archive) {
    const QString source = TDocumentsRestore::BackupFolderOf(archive);
    if (source.isEmpty() || !DirectoryIsThere(source))
        return TDocumentsRestore::MissingText(source);
    TDocumentsRestore documents(source, DocumentsFolder(AppProgramFolder));
    if (!ShowConfirmMessage(documents.OfferText()))
        return documents.DeclinedText();
    KXThread->SetCaption(QStringLiteral("正在恢复电子文档....."));
    KXThread->Start();
    stopped_ = false;
    RunAside([&documents] { documents.Run(); },
             [this, &documents] {
                 ProcessMessages()();
                 ShowProgress(documents.Percent);
                 if (StopPressed())
                     documents.Stop = true;
             });
    KXThread->Stop();
    return documents.ResultText();
}

bool TDataBackup::RestoreData() {
    if (WorkingWindowListed()) {
        ShowPromptMessage(QStringLiteral("请先关闭其它的窗口"));
        return false;
    }
    if (const QString refusal = WholeFileWorkRefusal(DatabaseFile()); !refusal.isEmpty()) {
        ShowPromptMessage(kRestoreFailed + QStringLiteral("\r\n") + refusal);
        return false;
    }
    const bool closed = CloseDatabaseFully();
    // A journal beside the books may be another program's: a restore would
    // take its work away. The books are connected again once next needed,
    // since that program may still be writing them.
    if (const QString inUse = database_->Connected() ? QString() : BooksInUseFault(DatabaseFile());
        !inUse.isEmpty()) {
        ShowPromptMessage(kRestoreFailed + QStringLiteral("\r\n") + inUse);
        return false;
    }
    bool restored = false;
    try {
        restored = closed && RestoreChosenArchive();
    } catch (...) {
        KXThread->Stop();
        KXThread->SetProgressBar1(false);
        database_->SetConnected(true);
        throw;
    }
    KXThread->Stop();
    KXThread->SetProgressBar1(false);
    if (!closed)
        ShowPromptMessage(kRestoreFailed);
    database_->SetConnected(true);
    return restored;
}

} // namespace kx

#include "moc_databackup.cpp"
