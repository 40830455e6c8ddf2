#pragma once
// A savepoint on a connection: either every statement run inside it stays,
// or none does; nests inside an open transaction.

#include <QByteArray>

struct sqlite3;

namespace kx::db {

class TSavepoint {
public:
    // Opens the savepoint; throws the engine's error when it cannot.
    TSavepoint(sqlite3* db, const char* name);
    // Rolls back to the savepoint unless it was released; one that began
    // the transaction rolls it back whole, which leaves the file as it was.
    ~TSavepoint();
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    // Keeps what was done inside it.
    void Release();

private:
    void Run(const QByteArray& verb);

    sqlite3* db_;
    QByteArray name_;
    bool released_ = false;
    // Opened outside any transaction, so that it began one.
    bool outermost_ = false;
};

} // namespace kx::db
