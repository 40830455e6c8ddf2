#pragma once
// The named database over one SQLite file, RUReravezDataBase.sqlite, in the
// data folder that its alias names. It connects when asked or when a query
// first needs it, and knows the queries bound to it.

#include "platform/db/database/connection.h"
#include "platform/db/sql/progresshook.h"
#include "platform/db/sql/sqltranslate.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kx::db {

class TDataSet;
class TQuery;

class TDatabase : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "RUReravezDataBase.sqlite";

    explicit TDatabase(QObject* owner = nullptr);
    ~TDatabase() override;

    const QString& AliasName() const { return aliasName_; }
    void SetAliasName(const QString& alias);
    // The name queries look the database up by.
    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool prompt) { loginPrompt_ = prompt; }
    // Stay connected while no data set is open.
    bool KeepConnection() const { return keepConnection_; }
    void SetKeepConnection(bool keep);
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool exclusive) { exclusive_ = exclusive; }
    bool HandleShared() const { return handleShared_; }
    void SetHandleShared(bool shared) { handleShared_ = shared; }

    bool Connected() const { return db_ != nullptr; }
    // Connecting raises EDBEngineError 10770 when the file is missing or
    // damaged; disconnecting closes every data set first.
    void SetConnected(bool connected);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // The data folder (the alias's path) and the database file in it.
    QString Directory() const;
    QString FileName() const;

    void CloseDataSets();
    // The open data sets bound to this database.
    QList<TDataSet*> DataSets() const;
    int DataSetCount() const { return static_cast<int>(DataSets().size()); }

    void StartTransaction();
    // A transaction for reads only: from its first read on, no connection
    // commits until it ends, so its reads agree with one another; it keeps
    // no writer from starting meanwhile. Commit or Rollback ends it.
    void StartReadTransaction();
    // A transaction that holds the file alone from its start: its commit
    // never waits for another connection's read, so a lock held elsewhere
    // fails it at its start, before any of its work.
    void StartExclusiveTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // The connection, made now when there is none.
    sqlite3* Handle();

    // Whether reads go through a memory map of the file (they do unless
    // told otherwise). Every page read through the map counts as the
    // program's memory for as long as the connection is open, so work that
    // reads the whole file, as a repair does, reads without it.
    bool MappedReads() const { return mappedReads_; }
    void SetMappedReads(bool mapped);

    // A read-only connection to the same file, for reading a long result on
    // another thread while this one stays free. Made when first asked for and
    // kept while the database stays connected, so that a read finds it ready
    // with the file mapped; it closes with the connection (a read still
    // using it then is interrupted, and it closes as that read ends).
    // Lent to one read at a time: null while a read holds it, and where it
    // would not read what the connection reads: inside a transaction that
    // has written or not read yet, with the file held exclusively, or
    // unconnected.
    std::shared_ptr<sqlite3> ReaderConnection();

    // Statements in SQLite's own dialect with "?" places for the values,
    // bound in order (stored values or typed ones, as BindValue takes
    // them). Each text stays prepared on the connection for its next run,
    // so a save repeated many times is parsed once. Both raise
    // EDBEngineError as the engine reports; a NULL comes back as
    // NullVariant().
    QList<QVariantList> KeptRows(const QString& sql, const QVariantList& values);
    // The number of rows the statement changed.
    int KeptExec(const QString& sql, const QVariantList& values);

    // A table's columns with their declared types, in declared order; empty
    // for a table the file does not hold. Read once per connection: the
    // program never changes its tables' columns.
    TDeclaredColumns DeclaredColumns(const QString& table);

private:
    friend class TQuery;

    void AddQuery(TQuery* query);
    void RemoveQuery(TQuery* query);
    void QueryClosed();
    void Connect();
    void Disconnect();
    void Exec(const char* sql);
    // The kept statement of that text, bound to the values and ready to step.
    sqlite3_stmt* KeptStatement(const QString& sql, const QVariantList& values);
    void FinalizeKept();

    QString aliasName_;
    QString databaseName_;
    bool loginPrompt_ = true;
    bool keepConnection_ = true;
    bool exclusive_ = false;
    bool handleShared_ = false;
    bool mappedReads_ = true;
    sqlite3* db_ = nullptr;
    std::shared_ptr<sqlite3> reader_;
    // The reader while a read holds it.
    std::weak_ptr<sqlite3> lent_;
    QList<TQuery*> queries_;
    // Finalized before the connection closes.
    QHash<QString, sqlite3_stmt*> kept_;
    // By upper-case table name.
    QHash<QString, TDeclaredColumns> declaredColumns_;
};

} // namespace kx::db
