#pragma once
// Packs the tables of a database. Our store is one SQLite file: one VACUUM
// packs all tables together, and a single table is packed by rebuilding its
// indexes.

#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

namespace db {
class TDatabase;
class TTable;
} // namespace db

class TKXPackTable : public QObject {
    Q_OBJECT
public:
    explicit TKXPackTable(QObject* owner = nullptr);
    ~TKXPackTable() override;

    db::TDatabase* DataBase = nullptr;

    // Every table of DataBase; the rows of "SYS_BACK_TABLE" stay as they
    // are. Every data set of the database must be closed. A failure leaves
    // the file as it was and reaches the caller.
    void PackAll();

    // One table, open and opened exclusively; it is open again afterwards.
    void PackTable(db::TTable& table);

    // PackAll while a backup reads the database. StartPackAll copies the
    // committed state of DataBase's file (into memory, or into the
    // program's temporary folder when large) on another thread, handling
    // events meanwhile; a large file's copy goes on after it returns, and
    // the backup reads it as far as it is written. OpenSnapshotFile gives the
    // copy and starts writing a packed copy of the file on another thread;
    // FinishPackAll waits for it and puts it in the file's place. Until
    // then the file stays as it was, so a backup that fails after the
    // packing started leaves it byte for byte. Nothing starts while PackAll
    // would refuse, nor when no copy can be made: FinishPackAll then runs
    // PackAll.
    void StartPackAll();
    // The database file as StartPackAll copied it, and its modification
    // time then; null for any other file or when nothing was copied.
    std::unique_ptr<QIODevice> OpenSnapshotFile(const QString& path, QDateTime& modified);
    // What is wrong with the copy StartPackAll holds in memory, in the
    // words used for the database file itself (named as it); empty when it
    // passes its check; nullopt when no copy is held in memory. Reads the
    // copy on the calling thread, which may be any, as long as the copy
    // stays (until FinishPackAll or AbandonPackAll).
    std::optional<QString> CopyInMemoryFault() const;
    // Raises as PackAll. Called, as AbandonPackAll, once every other reader
    // of the file that the caller started has ended.
    void FinishPackAll();
    // Stops the packing, leaving the file as it was.
    void AbandonPackAll();
    // Returns once the packed copy the packing writes is written, or the
    // packing failed; at once when no packing runs.
    void AwaitPackedCopy() const;

    // A database file up to this size is held in memory while a backup
    // archives it; a larger one is copied into the temporary folder.
    qint64 MostHeldInMemory = 128LL * 1024 * 1024;
    // StartPackAll would hold its copy of DataBase's file in memory.
    bool HoldsCopyInMemory() const;
    // Handles pending events while StartPackAll and FinishPackAll wait.
    std::function<void()> ProcessMessages;
    // Asked while StartPackAll copies the file: true ends the copy, and
    // nothing is started.
    std::function<bool()> StopRequested;

private:
    struct Overlap;

    bool CopyFile(Overlap& overlap);
    void PutPackedInPlace(Overlap& overlap, quint32 counter);
    void DropOverlap(std::unique_ptr<Overlap> overlap);

    // The handle a large file's copy is made through: closing any handle on
    // the file drops every lock this process holds on it, the whole-file
    // check's among them, so it closes only where the command has waited
    // for every reader of the file (FinishPackAll, AbandonPackAll). Before
    // overlap_, so that it outlives a copy still running.
    std::unique_ptr<QFile> heldSource_;
    std::unique_ptr<Overlap> overlap_;
};

} // namespace kx
