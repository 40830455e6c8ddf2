#include "frame/admin/backup/kxpacktable.h"

#include "core/booksholding.h"
#include "core/filefunctions.h"
#include "core/runaside.h"
#include "frame/admin/backup/kxbackupfile.h"
#include "platform/db/database/bookshold.h"
#include "platform/db/database/database.h"
#include "platform/db/database/putinplace.h"
#include "platform/db/database/session.h"
#include "platform/db/database/table.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/sqlquote.h"
#include "platform/sys/files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>

namespace kx {
namespace {

// Only this table may be open: a pack must not change rows under another
// data set.
bool OpenAlone(db::TTable& table) {
    if (!table.Exclusive())
        return false;
    const QList<db::TDataSet*> open = table.Database()->DataSets();
    return open.size() == 1 && open.first() == &table;
}

void Reindex(db::TTable& table) {
    db::TQuery statement;
    statement.SetDatabaseName(table.DatabaseName());
    statement.SetParamCheck(false);
    statement.SQL().SetText(QStringLiteral("REINDEX ") + db::SqlQuotedName(table.TableName()));
    statement.ExecSQL();
}

// The packed copy is open to whoever could open the old file: a data folder
// shared by two users stays shared.
void RenameOver(const QString& packed, const QString& file) {
    db::PutInBooksPlace(packed, file);
}

// How far the copy of a large file has got: the backup reads the copy
// while it is still being written.
class TCopyProgress {
public:
    void Begin(qint64 size) {
        const std::lock_guard lock(mutex_);
        size_ = size;
    }
    void Grow(qint64 bytes) {
        {
            const std::lock_guard lock(mutex_);
            written_ += bytes;
        }
        changed_.notify_all();
    }
    void End(bool whole) {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
            whole_ = whole;
        }
        changed_.notify_all();
    }

    qint64 Size() const {
        const std::lock_guard lock(mutex_);
        return size_;
    }
    // The bytes written, once there are at least bytes or the copy has
    // ended; nullopt when it ended unfinished short of them.
    std::optional<qint64> WaitFor(qint64 bytes) const {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return written_ >= bytes || ended_; });
        if (written_ < bytes && !whole_)
            return std::nullopt;
        return written_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    qint64 size_ = 0;
    qint64 written_ = 0;
    bool ended_ = false;
    bool whole_ = false;
};

// Reads the copy of a large file as far as it has been written, waiting
// for the rest; a copy that ends unfinished fails the read.
class TCopyReader : public QIODevice {
public:
    TCopyReader(const QString& path, std::shared_ptr<const TCopyProgress> progress)
        : file_(path), progress_(std::move(progress)) {}

    bool open(OpenMode mode) override {
        return file_.open(QIODevice::ReadOnly) && QIODevice::open(mode | QIODevice::Unbuffered);
    }
    void close() override {
        file_.close();
        QIODevice::close();
    }
    qint64 size() const override { return progress_->Size(); }

protected:
    qint64 readData(char* data, qint64 most) override {
        const std::optional<qint64> written =
            progress_->WaitFor(std::min(offset_ + most, progress_->Size()));
        if (!written || !file_.seek(offset_))
            return -1;
        const qint64 read = file_.read(data, std::min(most, *written - offset_));
        if (read > 0)
            offset_ += read;
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile file_;
    std::shared_ptr<const TCopyProgress> progress_;
    qint64 offset_ = 0;
};

} // namespace

struct TKXPackTable::Overlap {
    // A copy or a packing still running stops and is waited for; the
    // packed copy goes.
    ~Overlap() {
        stop = true;
        if (copying.valid())
            copying.wait();
        if (packing.valid())
            packing.wait();
        // A packing the disk's filling broke off leaves its journal too.
        if (!packed.isEmpty()) {
            sys::RemoveFile(packed);
            sys::RemoveFile(packed + QStringLiteral("-journal"));
        }
    }

    // Closes the copy the archive was read from and gives the path of the
    // file it left, if any, for the caller to remove. The copy is over.
    QString ForgetCopy() {
        if (!copy)
            return {};
        const QString path = copy->fileName();
        copy->setAutoRemove(false);
        copy.reset();
        return path;
    }

    // Waits for the end of a copy still being made. A copy that failed
    // after it began has failed the read of whoever read it.
    void AwaitCopy() const {
        if (copying.valid())
            copying.wait();
    }

    // Where the backup reads the committed file from.
    std::unique_ptr<QIODevice> OpenCopy() const {
        if (copy)
            return std::make_unique<TCopyReader>(copy->fileName(), progress);
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        return buffer;
    }

    // The packed copy is written beside the file, where one rename can put
    // it in the file's place, and under a staged name, which no backup
    // takes in and the next start removes.
    void StartPacking() {
        if (packing.valid())
            return;
        packed = TKXBackupFile::NewStagedPath(QFileInfo(file).path());
        packing = std::async(std::launch::async, [this] {
            const quint32 counter = db::PackDatabaseInto(file, packed, stop);
            // Here rather than on the GUI thread: syncing a large file
            // takes seconds.
            if (!sys::SyncToDisk(packed))
                db::DatabaseError(QStringLiteral("Cannot sync the packed copy %1").arg(packed));
            return counter;
        });
    }

    QString file;
    QDateTime modified;
    QByteArray bytes;
    std::unique_ptr<QTemporaryFile> copy;
    // A large file's copy, made while the backup reads it.
    std::shared_ptr<TCopyProgress> progress;
    std::future<void> copying;
    QString packed;
    std::atomic<bool> stop = false;
    std::future<quint32> packing;
};

TKXPackTable::TKXPackTable(QObject* owner) : QObject(owner) {}

TKXPackTable::~TKXPackTable() = default;

// One VACUUM packs every table: it rewrites each table and builds each
// index once, page by page, without reading a table into memory. The back
// table's rows stay as they are; only its free pages go.
void TKXPackTable::PackAll() {
    if (!DataBase->DataSets().isEmpty())
        db::DatabaseError(QStringLiteral("表必须以独占方式打开"));
    db::PackDatabase(*DataBase);
}

void TKXPackTable::StartPackAll() {
    overlap_.reset();
    if (!DataBase->DataSets().isEmpty() || DataBase->InTransaction() || DataBase->Exclusive())
        return;
    auto overlap = std::make_unique<Overlap>();
    overlap->file = QFileInfo(DataBase->FileName()).canonicalFilePath();
    try {
        if (!CopyFile(*overlap))
            return;
    } catch (const Exception&) {
        // FinishPackAll packs as PackAll does, which meets the same fault
        // and reports it where the command expects a packing failure.
        return;
    }
    overlap_ = std::move(overlap);
}

bool TKXPackTable::HoldsCopyInMemory() const {
    return QFileInfo(DataBase->FileName()).size() <= MostHeldInMemory;
}

// Into memory, or for a large file into the program's own temporary
// folder, which the next start empties should the program be stopped
// before the copy goes; the copy itself runs beside the GUI thread. A large
// file's copy goes on while the backup reads it: this returns once it holds
// the committed state. False when no copy could be made.
bool TKXPackTable::CopyFile(Overlap& overlap) {
    const auto whileWaiting = [this, &overlap] {
        if (ProcessMessages)
            ProcessMessages();
        if (StopRequested && StopRequested())
            overlap.stop = true;
    };
    if (HoldsCopyInMemory()) {
        QBuffer buffer(&overlap.bytes);
        overlap.bytes.reserve(QFileInfo(overlap.file).size());
        buffer.open(QIODevice::WriteOnly);
        overlap.modified = RunAside(
            [&overlap, &buffer] {
                return db::CopyCommittedFile(overlap.file, buffer, overlap.stop);
            },
            whileWaiting);
        return true;
    }
    QDir().mkpath(GetTempFolder());
    overlap.copy =
        std::make_unique<QTemporaryFile>(GetTempFolder() + QStringLiteral("kxcashier.XXXXXX"));
    if (!overlap.copy->open())
        return false;
    if (!heldSource_) {
        heldSource_ = std::make_unique<QFile>(overlap.file);
        if (!heldSource_->open(QIODevice::ReadOnly))
            return false;
    }
    overlap.progress = std::make_shared<TCopyProgress>();
    std::promise<void> began;
    std::future<void> held = began.get_future();
    overlap.copying = std::async(std::launch::async, [&overlap, source = heldSource_.get(),
                                                      began = std::move(began)]() mutable {
        TCopyProgress& progress = *overlap.progress;
        bool begun = false;
        try {
            db::CopyCommittedFile(
                overlap.file, *source, *overlap.copy, overlap.stop,
                [&](qint64 size, const QDateTime& modified) {
                    overlap.modified = modified;
                    progress.Begin(size);
                    begun = true;
                    began.set_value();
                },
                [&progress](qint64 bytes) { progress.Grow(bytes); });
            progress.End(true);
        } catch (...) {
            progress.End(false);
            if (!begun)
                began.set_exception(std::current_exception());
            throw;
        }
    });
    AwaitHandlingEvents(held, whileWaiting);
    return true;
}

std::unique_ptr<QIODevice> TKXPackTable::OpenSnapshotFile(const QString& path,
                                                          QDateTime& modified) {
    if (!overlap_ || QFileInfo(path).canonicalFilePath() != overlap_->file)
        return nullptr;
    std::unique_ptr<QIODevice> device = overlap_->OpenCopy();
    device->open(QIODevice::ReadOnly);
    modified = overlap_->modified;
    // Only now: a backup that cannot even begin to write leaves the file as
    // it was.
    overlap_->StartPacking();
    return device;
}

std::optional<QString> TKXPackTable::CopyInMemoryFault() const {
    if (!overlap_ || overlap_->copy)
        return std::nullopt;
    return DatabaseImageFault(overlap_->bytes, overlap_->file);
}

void TKXPackTable::FinishPackAll() {
    std::unique_ptr<Overlap> overlap = std::move(overlap_);
    if (!overlap) {
        heldSource_.reset();
        PackAll();
        return;
    }
    // The copy's connection is closed before the file is replaced.
    RunAside([&overlap] { overlap->AwaitCopy(); }, ProcessMessages);
    overlap->StartPacking();
    const quint32 counter = AwaitHandlingEvents(overlap->packing, ProcessMessages);
    // The copy, the check and the packing have let go of the file.
    heldSource_.reset();
    PutPackedInPlace(*overlap, counter);
    DropOverlap(std::move(overlap));
}

// One rename, with every connection to the file closed, so that the file
// is either the old one or the packed one whatever stops the program, and
// no connection goes on with the old one. A commit since the copy was read
// would be lost with the old file: the file then stays as it is, unpacked.
void TKXPackTable::PutPackedInPlace(Overlap& overlap, quint32 counter) {
    QList<db::TDatabase*> connected;
    for (db::TDatabase* database : db::TSession::Default().Databases()) {
        if (!database->Connected() ||
            QFileInfo(database->FileName()).canonicalFilePath() != overlap.file)
            continue;
        if (!database->DataSets().isEmpty() || database->InTransaction())
            return;
        connected.append(database);
    }
    for (db::TDatabase* database : connected)
        database->SetConnected(false);
    const auto reconnect = [&connected] {
        for (db::TDatabase* database : connected)
            database->SetConnected(true);
    };
    const QString journal = overlap.file + QStringLiteral("-journal");
    // The old file stays open here until the program is connected again:
    // its last close gives its pages back, which for a large file takes
    // long, and that close runs beside the GUI thread. No connection of
    // the program has the file open now, so this handle's close drops no
    // lock of theirs.
    QFile replaced(overlap.file);
    replaced.open(QIODevice::ReadOnly);
    bool renamed = false;
    try {
        // A connection that came since the backup began would go on with
        // the old file.
        renamed = db::FileChangeCounter(overlap.file) == counter && !QFileInfo::exists(journal) &&
                  WholeFileWorkRefusal(overlap.file).isEmpty();
        if (renamed)
            RenameOver(overlap.packed, overlap.file);
    } catch (...) {
        // A failed rename leaves the old file, which the program goes on with.
        reconnect();
        throw;
    }
    reconnect();
    // Beside the GUI thread also the folder's sync, which on a busy disk
    // takes long.
    RunAside(
        [&replaced, &overlap, renamed] {
            replaced.close();
            db::TBooksHold::Run().CloseSpentHandles();
            if (renamed)
                sys::SyncToDisk(QFileInfo(overlap.file).path());
        },
        ProcessMessages);
}

void TKXPackTable::AbandonPackAll() {
    DropOverlap(std::move(overlap_));
    heldSource_.reset();
}

void TKXPackTable::AwaitPackedCopy() const {
    if (overlap_ && overlap_->packing.valid())
        overlap_->packing.wait();
}

// The copies may be as large as the database: they go beside the GUI
// thread, since giving a large file's pages back takes long.
void TKXPackTable::DropOverlap(std::unique_ptr<Overlap> overlap) {
    if (!overlap)
        return;
    overlap->stop = true;
    RunAside([&overlap] { overlap->AwaitCopy(); }, ProcessMessages);
    const QString copy = overlap->ForgetCopy();
    RunAside(
        [&overlap, &copy] {
            overlap.reset();
            if (!copy.isEmpty())
                sys::RemoveFile(copy);
        },
        ProcessMessages);
}

void TKXPackTable::PackTable(db::TTable& table) {
    if (!table.Active())
        db::DatabaseError(QStringLiteral("维护数据库时表必须被打开"));
    if (!OpenAlone(table))
        db::DatabaseError(QStringLiteral("表必须以独占方式打开"));
    if (table.TableType() != QLatin1String(db::kTableType))
        db::DatabaseError(QStringLiteral("必须是Paradox 或 dBASE 数据库才能维护"));
    table.Close();
    Reindex(table);
    table.Open();
}

} // namespace kx

#include "moc_kxpacktable.cpp"
