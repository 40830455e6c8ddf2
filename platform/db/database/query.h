#pragma once
// A data set over the SQL text of a named database. Open reads the whole
// result of a SELECT; ExecSQL runs any other statement. With ParamCheck on,
// ":NAME" in the text is a parameter; with it off a ":" is plain text.
// Changes are written back to the single table the SELECT reads, or
// through an update object when cached updates are on.

#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/params.h"
#include "platform/db/sql/progresshook.h"
#include "platform/db/sql/sqllines.h"

#include <QPointer>

struct sqlite3_stmt;

namespace kx::db {

class TDatabase;

class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(QObject* owner = nullptr);
    ~TQuery() override;

    // Changing the text closes the query and reads its parameters anew.
    TSqlLines& SQL() { return sql_; }
    const TSqlLines& SQL() const { return sql_; }
    QString Text() const { return sql_.Text(); }

    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);
    // The database of that name, looked up in the session.
    TDatabase* Database();

    TParams& Params() { return params_; }
    TParam* ParamByName(const QString& name) const { return params_.ParamByName(name); }
    int ParamCount() const { return params_.Count(); }
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool check);

    // Live: the result can be edited and written back when it comes from
    // one table.
    bool RequestLive() const { return requestLive_; }
    void SetRequestLive(bool live) { requestLive_ = live; }

    // A statement known to read much (a sum over the whole book): where a
    // long read may move to a thread of its own, it is read there from the
    // start, rather than after holding this thread for LongReadAfter and
    // starting again.
    bool KnownLong() const { return knownLong_; }
    void SetKnownLong(bool known) { knownLong_ = known; }

    // A list the user may stop reading from the busy window: a stop keeps
    // the rows read until then, and ReadStopped says so, where otherwise
    // the open raises EAbort and keeps no row.
    bool KeepsRowsOnStop() const { return keepsRowsOnStop_; }
    void SetKeepsRowsOnStop(bool keep) { keepsRowsOnStop_ = keep; }
    // The last open was stopped by the user: it holds only the rows read
    // until then.
    bool ReadStopped() const { return readStopped_; }

    bool Prepared() const { return statement_ != nullptr; }
    void Prepare();
    void UnPrepare();

    // Runs the statement; raises EDBEngineError as the database reports.
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    void WriteChange(const TRowChange& change) override;
    bool CanWriteDirectly() const override;
    sqlite3* Connection() const override;
    TDeclaredColumns DeclaredColumns(const QString& table) const override;

private:
    friend class TDatabase;

    void SqlChanged();
    // The text in SQLite's dialect.
    QString TranslatedText() const;
    void DatabaseDestroyed();
    // Before the connection closes: nothing prepared on it stays.
    void ConnectionClosing();
    sqlite3_stmt* PrepareStatement(sqlite3* db, const QByteArray& sql, const char** tail) const;
    void ReadColumns(sqlite3_stmt* statement);
    // Reads the prepared statement's rows, moving a long read to a thread of
    // its own; the statement's last result code.
    int ReadRows(TReadRows& rows, const QByteArray& columnNames);
    static int StepRows(sqlite3_stmt* statement, TReadRows& rows);
    // Steps until the statement ends or the deadline passes; SQLITE_ROW when
    // the deadline passed first.
    int StepRowsUntil(TReadRows& rows, TStatementClock::time_point deadline);
    bool ReadElsewhere(TReadRows& rows, const QByteArray& columnNames);
    void FindKeyColumns();
    QString WhereClause(const TRowChange& change, QList<QVariant>& bindings) const;
    int Execute(const QString& sql, const QList<QVariant>& bindings) const;

    TSqlLines sql_;
    QString databaseName_;
    QPointer<TDatabase> database_;
    TParams params_;
    bool paramCheck_ = true;
    bool requestLive_ = false;
    bool knownLong_ = false;
    bool keepsRowsOnStop_ = false;
    bool readStopped_ = false;
    sqlite3_stmt* statement_ = nullptr;
    int rowsAffected_ = -1;
    // The one stored table the result reads, and which of its columns
    // identify a row; empty when the result cannot be written back.
    QString tableName_;
    QList<int> keyColumns_;
    // The last result's columns as SQLite named them, and what was made of
    // them: a save by key reads the same columns again and again.
    struct TKnownResult {
        QByteArray Names;
        QList<TColumnInfo> Columns;
        QString TableName;
        QList<int> KeyColumns;
    } known_;
};

} // namespace kx::db
