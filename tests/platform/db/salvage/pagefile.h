#pragma once
// Database files made by SQLite for the tests of the page reader and the
// salvage built on it, and the rows read from them compared as SQLite
// reads them.

#include "platform/db/salvage/leafpagereader.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

struct sqlite3;

namespace kx::db {

bool operator==(const TStoredValue& a, const TStoredValue& b);
bool operator==(const TStoredRow& a, const TStoredRow& b);
void PrintTo(const TStoredRow& row, std::ostream* out);

} // namespace kx::db

namespace kx::test {

// A database file made by SQLite in a temporary folder.
class PageFile {
public:
    explicit PageFile(int pageSize = 1024, int reserved = 0, const char* encoding = "UTF-8");
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    void Exec(const QString& sql);
    // The table's rows as SQLite reads them.
    QList<db::TStoredRow> Rows(const QString& table);
    quint32 Root(const QString& name);
    // Closes the connection, so that the file can be read and spoilt.
    QByteArray Bytes();
    const QString& Path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
    sqlite3* db_ = nullptr;
};

// Bytes open for reading, as a file would be.
struct OpenBytes {
    explicit OpenBytes(QByteArray bytes) : data(std::move(bytes)), buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
};

// A text that spills over several overflow pages of any page size.
extern const QString kLongText;

// A table t (a, b, c) of every value kind and size: 311 rows, some of
// which spill over overflow pages.
void FillValues(PageFile& file);

} // namespace kx::test
