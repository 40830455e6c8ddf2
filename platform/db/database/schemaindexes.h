#pragma once
// The indexes the program's schema makes, and a database file's indexes
// brought to them: a file made from an earlier schema keeps the indexes it
// was made with until they are made again, and the statements that read
// the books count on the indexes as shipped.

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

struct sqlite3;

namespace kx::db {

class TDatabase;

// What a file's indexes lack of the schema's: the indexes to drop (their
// shape differs from the schema's, or the schema has none of their name on
// a table it makes) and the statements that make the schema's indexes the
// file lacks, on the tables the file has.
struct TIndexChanges {
    QStringList Drop;
    QStringList Create;

    bool Empty() const { return Drop.isEmpty() && Create.isEmpty(); }
};

class TSchemaIndexes {
public:
    // Reads the indexes the *.sql files of schemaDir (a folder or a resource
    // folder) make, running them in a database in memory. Raises
    // EDatabaseError naming what stopped it.
    explicit TSchemaIndexes(const QString& schemaDir);

    // The statements that make the indexes the schema gives the table
    // (named ignoring case); nullopt for a table the schema does not make.
    std::optional<QStringList> Of(const QString& table) const;

    TIndexChanges ChangesFor(TDatabase& database) const;

private:
    struct TIndex {
        QString Table;
        QString Sql;
    };
    // By upper-case name.
    QHash<QString, TIndex> indexes_;
    QHash<QString, QStringList> byTable_;
};

// A stop of ApplyIndexChanges, asked from any thread: the statement under
// way is interrupted at once, and none begins after it.
class TIndexChangesStop {
public:
    void Ask();
    bool Asked() const { return asked_; }
    // What the connection running the changes looks at between steps and
    // while it waits for a lock.
    const std::atomic<bool>& Flag() const { return asked_; }

    // The connection a stop interrupts, while the changes run on it.
    void Running(sqlite3* connection);

private:
    std::atomic<bool> asked_ = false;
    std::mutex lock_;
    sqlite3* running_ = nullptr;
};

// Drops and makes the indexes in one transaction, on a connection of its
// own to the database file at path, so that it may run beside the GUI
// thread. step runs before each statement on the calling thread. A stop,
// an exception step raises, or any failure rolls the transaction back (the
// file stays as it was, byte for byte) and reaches the caller, a stop as
// EAbort. Nothing is written to the file before the commit, so the
// rollback has no page to write back.
void ApplyIndexChanges(const QString& path, const TIndexChanges& changes, TIndexChangesStop& stop,
                       const std::function<void()>& step);

} // namespace kx::db
