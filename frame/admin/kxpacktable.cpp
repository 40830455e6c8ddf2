#include "frame/admin/kxpacktable.h"

#include "core/filefunctions.h"
#include "frame/admin/kxbackupfile.h"
#include "platform/db/database.h"
#include "platform/db/dberrors.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/db/tablemaintenance.h"
#include "platform/sys/files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>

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
    const QString name = QString(table.TableName()).replace(u'"', QStringLiteral("\"\""));
    db::TQuery statement;
    statement.SetDatabaseName(table.DatabaseName());
    statement.SetParamCheck(false);
    statement.SQL().SetText(QStringLiteral("REINDEX \"") + name + u'"');
    statement.ExecSQL();
}

// Handles events until the work is done, then gives its result or raises
// its exception.
template <typename T> T Await(std::future<T>& work, const std::function<void()>& processMessages) {
    while (work.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (processMessages)
            processMessages();
    }
    return work.get();
}

// The packed copy is a file written anew: it is the user's alone, whatever
// the old file allowed. It reaches the disk before it takes the file's name.
void RenameOver(const QString& packed, const QString& file) {
    QFile::setPermissions(packed, QFile::ReadOwner | QFile::WriteOwner);
    if (!sys::SyncToDisk(packed) || std::rename(QFile::encodeName(packed).constData(),
                                                QFile::encodeName(file).constData()) != 0)
        db::DatabaseError(QStringLiteral("Cannot put the packed copy in place of %1").arg(file));
    sys::SyncToDisk(QFileInfo(file).path());
}

} // namespace

struct TKXPackTable::Overlap {
    // A packing still running stops and is waited for; its copy goes.
    ~Overlap() {
        stop = true;
        if (packing.valid())
            packing.wait();
        if (!packed.isEmpty())
            sys::RemoveFile(packed);
    }

    // Where the backup reads the committed file from.
    std::unique_ptr<QIODevice> OpenCopy() const {
        if (copy)
            return std::make_unique<QFile>(copy->fileName());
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
        packing = std::async(std::launch::async,
                             [this] { return db::PackDatabaseInto(file, packed, stop); });
    }

    QString file;
    QDateTime modified;
    QByteArray bytes;
    std::unique_ptr<QTemporaryFile> copy;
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
        const qint64 size = QFileInfo(overlap->file).size();
        if (size <= MostHeldInMemory) {
            overlap->bytes.reserve(size);
            QBuffer buffer(&overlap->bytes);
            buffer.open(QIODevice::WriteOnly);
            overlap->modified = db::CopyCommittedFile(*DataBase, buffer);
        } else {
            // In the program's own temporary folder, which the next start
            // empties should the program be stopped before the copy goes.
            QDir().mkpath(GetTempFolder());
            overlap->copy = std::make_unique<QTemporaryFile>(GetTempFolder() +
                                                             QStringLiteral("kxcashier.XXXXXX"));
            if (!overlap->copy->open())
                return;
            overlap->modified = db::CopyCommittedFile(*DataBase, *overlap->copy);
            if (!overlap->copy->flush())
                return;
        }
    } catch (const Exception&) {
        // FinishPackAll packs as PackAll does, which meets the same fault
        // and reports it where the command expects a packing failure.
        return;
    }
    overlap_ = std::move(overlap);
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

void TKXPackTable::FinishPackAll() {
    const std::unique_ptr<Overlap> overlap = std::move(overlap_);
    if (!overlap) {
        PackAll();
        return;
    }
    overlap->StartPacking();
    const quint32 counter = Await(overlap->packing, ProcessMessages);
    PutPackedInPlace(*overlap, counter);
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
    try {
        if (db::FileChangeCounter(overlap.file) == counter && !QFileInfo::exists(journal))
            RenameOver(overlap.packed, overlap.file);
    } catch (...) {
        // A failed rename leaves the old file, which the program goes on with.
        reconnect();
        throw;
    }
    reconnect();
}

void TKXPackTable::AbandonPackAll() {
    overlap_.reset();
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
