#pragma once
// The attached documents a backup copied beside its archive (the folder
// "…电子文档备份文件" next to the archive "…备份文件"), brought back after a
// restore into the documents folder beside the data folder. Nothing there
// is lost: a file already there byte for byte stays, one that differs is
// kept under another name, and every copy is written under a staged name
// that it trades for its own only once whole. Only regular files come
// back, under the very bytes of their names, whatever system named them;
// no link is followed out of the backup's folder.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace kx {

class TDocumentsRestore {
public:
    TDocumentsRestore(QString source, QString target);

    // The folder of documents a backup writes beside the archive: the
    // archive's path with "备份文件" at its end made "电子文档备份文件"; empty
    // when the archive's name does not end so.
    static QString BackupFolderOf(const QString& archive);
    // Removes, in the folder and the folders inside it, the staged files of
    // a run that a crash cut short.
    static void RemoveStagedFiles(const QString& folder);

    // Copies every regular file and folder of the source into the target,
    // which is made when missing; a link, a device or a file that does not
    // read is left out, named, and the others go on. Ends at the first
    // failure to write, or once Stop is set. Touches no window: it runs
    // beside the GUI thread.
    void Run();

    // Set from the GUI thread to end the run at its next step.
    std::atomic<bool> Stop = false;
    // How far the run has got, 0 to 100.
    std::atomic<int> Percent = 0;

    // The question that offers the run.
    QString OfferText() const;
    // After a run: its outcome, for the restore's success message.
    QString ResultText() const;
    // The outcome when the user declines the offer.
    QString DeclinedText() const;
    // The outcome when the archive has no folder of documents beside it;
    // expected is the folder looked for, empty when none could be named.
    static QString MissingText(const QString& expected);

    int Copied() const { return copied_; }
    // The names, within the target, that files there which differed from
    // the backup's were given.
    const QStringList& Kept() const { return kept_; }
    // What failed and why; empty when nothing did.
    const QString& Failure() const { return failure_; }
    // Each entry of the source that was not restored, and why.
    const QStringList& NotRestored() const { return notRestored_; }
    bool Stopped() const { return stopped_; }

private:
    // A folder of the source, by its path within it, and its regular files.
    struct TFolderFiles {
        QByteArray Relative;
        QList<QByteArray> Names;
        QList<qint64> Sizes;
    };

    QList<TFolderFiles> Collect(int source, qint64& total);
    // False when the run must end.
    bool CopyFolder(int source, int target, const TFolderFiles& folder, qint64 total, qint64& done);
    bool CopyFile(int from, int to, const QByteArray& relative);
    // Gives the whole staged copy the file's name, keeping a file there that
    // differs under a name of its own: false when a rename failed.
    bool PutCopyInPlace(int to, const QByteArray& staged, const QByteArray& relative,
                        bool occupied);
    QString SourcePath(const QByteArray& relative) const;
    QString TargetPath(const QByteArray& relative) const;
    QString ManualCopyText() const;

    QString source_;
    QString target_;
    int copied_ = 0;
    QStringList kept_;
    QString failure_;
    QStringList notRestored_;
    bool stopped_ = false;
};

} // namespace kx
