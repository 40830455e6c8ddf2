#include "frame/admin/kxpacktable.h"

#include "platform/db/database.h"
#include "platform/db/dberrors.h"
#include "platform/db/table.h"
#include "platform/db/tablemaintenance.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>
#include <chrono>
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

// Handles events until the work is done, then raises its exception if it
// failed.
void Await(std::future<void>& work, const std::function<void()>& processMessages) {
    while (work.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (processMessages)
            processMessages();
    }
    work.get();
}

} // namespace

struct TKXPackTable::Overlap {
    // A packing still running stops, and is waited for as its future goes.
    ~Overlap() { stop = true; }

    // Where the backup reads the committed file from.
    std::unique_ptr<QIODevice> OpenCopy() const {
        if (copy)
            return std::make_unique<QFile>(copy->fileName());
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        return buffer;
    }

    void StartPacking() {
        if (!packing.valid())
            packing = std::async(std::launch::async, [this] { db::PackDatabaseFile(file, stop); });
    }

    QString file;
    QDateTime modified;
    QByteArray bytes;
    std::unique_ptr<QTemporaryFile> copy;
    std::atomic<bool> stop = false;
    std::future<void> packing;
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
            overlap->copy = std::make_unique<QTemporaryFile>();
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
    Await(overlap->packing, ProcessMessages);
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
