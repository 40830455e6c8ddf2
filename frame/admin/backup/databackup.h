#pragma once
// The main window's backup and restore of the data folder: the automatic
// backup offered when the main window first shows, the backup command and
// the restore command. An archive is written under a temporary name beside
// its place and takes its name only when complete; a restore replaces the
// data folder's files only after the whole archive has been read, with the
// database closed (no journal left) before and opened again after. The
// documents a backup copied beside the archive are offered back after it.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <future>

namespace kx {

namespace db {
class TDatabase;
}

class TKXBackupFile;
class TKXPackTable;
class TKXThread;

class TDataBackup : public QObject {
    Q_OBJECT
public:
    TDataBackup(db::TDatabase* database, TKXThread* thread, QObject* owner = nullptr);

    TKXBackupFile* KXBackupFile;
    TKXPackTable* KXPackTable;
    TKXThread* KXThread;

    // True while a working window is listed.
    std::function<bool()> WorkingWindowListed = [] { return false; };
    // The archive the user picks to restore from; empty when cancelled.
    std::function<QString()> ChooseRestoreFile;
    std::function<QDateTime()> Now = &QDateTime::currentDateTime;

    // The offer made when the main window first shows.
    void AutoBackupAtShow();
    // True when the archive was written.
    bool BackupData();
    // True when the archive was restored; the user is then locked out
    // until the program starts again.
    bool RestoreData();

    // Writes the archive of the folder's files under a temporary name in the
    // archive's folder and renames it into place; on failure no file is left
    // and an older archive of that name stays as it was. When sound is
    // given, the written archive takes its name only when sound() is true.
    // When the archive's folder is to blame (its disk is full, it takes no
    // writes), the failure is kept for one message (FolderFailure); else the
    // archive's own error is reported.
    bool WriteArchive(const QString& dataFolder, const QString& archive,
                      const std::function<bool()>& sound = {});
    // Why the last WriteArchive failed in the words of one message, where
    // the archive's folder was to blame; empty otherwise.
    const QString& FolderFailure() const { return folderFailure_; }

    // "数据备份失败：" and why the folder takes no archive, by the errno of a
    // write there: a full disk named as such.
    static QString BackupFolderFailure(const QString& folder, int error);

    // Removes what a restore or a backup stopped by a crash left: the files
    // staged in the data folder and partial archives in the backup folder.
    static void RemoveLeftovers();

    // F + company + "dadudez" + "yyyy-mm-dd hh.mm" + what: a "/" in the
    // company's name would make a folder of it.
    static QString BackupName(const QString& folder, const QString& company, const QDateTime& time,
                              const QString& what);

private:
    enum class Caller { Automatic, Command };

    bool RunBackup(Caller caller);
    // Awaits the check beside the archive: false when the archive was
    // written and the database passed; else the packing is abandoned and
    // the user told why there is no archive.
    bool ArchiveRefused(bool written);
    void BackupDocuments(Caller caller, const QString& archive, const QDateTime& time,
                         const QString& folder);
    void CloseDataSets();
    // Closes the database with no data set, transaction or journal left;
    // false when a journal stays beside the file.
    bool CloseDatabaseFully();
    // What the restore learns of the archive's files as it reads them.
    struct TRestoreWatch {
        bool Found = false;
        bool NotOurs = false;
        QString Fault;
    };
    void WatchRestoredFiles(TRestoreWatch& watch);
    bool RestoreChosenArchive();
    // Offers the documents the backup copied beside the archive back into
    // the documents folder and copies them on Yes; the words for what came
    // of them.
    QString RestoreDocuments(const QString& archive);
    void ShowProgress(int percent);
    // True once "停止" was pressed in the busy window during this run.
    bool StopPressed();
    // What handles events while long steps run beside the GUI thread.
    const std::function<void()>& ProcessMessages() const;
    // What is wrong with the database as the archive holds it (its copy in
    // memory, or else the file), with what mends it; empty when it passes
    // its check. Runs beside the archive.
    QString ArchivedDamage() const;
    // True once the check beside the archive has found damage.
    bool DamageFound() const;
    // The check's finding, awaited with events handled.
    QString AwaitDamageCheck();

    // The archive's folder as the cause of the error the archive reported
    // (code and text), or else that error reported.
    void TellArchiveFailure(const QString& folder, int code, const QString& text);

    db::TDatabase* database_;
    bool stopped_ = false;
    QString folderFailure_;
    // The check running beside the archive, during a backup.
    std::shared_future<QString> damage_;
};

// The user id and name after a restore: no user id can equal it, so every
// right check refuses until the program starts again.
inline const QString kLockedOutUser = QStringLiteral("数据恢复后请重新启动软件");

} // namespace kx
