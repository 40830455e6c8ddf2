#include "platform/db/salvage/rowfeed.h"

#include "platform/db/salvage/tablesalvage.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/sqlquote.h"

#include <sqlite3.h>

#include <exception>
#include <memory>

namespace kx::db {
namespace {

constexpr char kModule[] = "kx_salvaged_rows";

// The rows the virtual table reads, and the row it is at. A statement that
// stops at a refused row leaves it there: the next run of the statement
// goes on after it.
struct TFeed {
    TTableRows& Rows;
    const std::function<void()>& Step;
    int Columns = 0;
    TLeafPageReader::TEncoding TextEncoding = TLeafPageReader::TEncoding::Utf8;
    QList<TStoredRow>* Page = nullptr;
    qsizetype At = 0;
    // What stopped the reading; SQLite's callbacks raise nothing.
    std::exception_ptr Failure;

    const TStoredRow& Row() const { return (*Page)[At]; }

    int Advance() {
        if (Page && ++At < Page->size())
            return SQLITE_OK;
        try {
            Page = Rows.NextPage(Step);
        } catch (...) {
            Page = nullptr;
            Failure = std::current_exception();
            return SQLITE_ERROR;
        }
        At = 0;
        return SQLITE_OK;
    }
};

struct TFeedTable {
    sqlite3_vtab Base{};
    TFeed* Feed = nullptr;
};

struct TFeedCursor {
    sqlite3_vtab_cursor Base{};
    TFeed* Feed = nullptr;
};

// Text is handed over in the file's own encoding.
void ResultText(sqlite3_context* context, TLeafPageReader::TEncoding encoding, const char* bytes,
                int size) {
    switch (encoding) {
    case TLeafPageReader::TEncoding::Utf16Le:
        sqlite3_result_text16le(context, bytes, size, SQLITE_STATIC);
        break;
    case TLeafPageReader::TEncoding::Utf16Be:
        sqlite3_result_text16be(context, bytes, size, SQLITE_STATIC);
        break;
    case TLeafPageReader::TEncoding::Utf8:
        sqlite3_result_text(context, bytes, size, SQLITE_STATIC);
        break;
    }
}

TFeed& FeedOf(sqlite3_vtab_cursor* cursor) {
    return *reinterpret_cast<TFeedCursor*>(cursor)->Feed;
}

int Connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** table, char**) {
    auto* feed = static_cast<TFeed*>(aux);
    QStringList columns;
    for (int i = 0; i < feed->Columns; ++i)
        columns.append(QStringLiteral("c%1").arg(i));
    const int rc = sqlite3_declare_vtab(
        db, QStringLiteral("CREATE TABLE x(%1)").arg(columns.join(u',')).toUtf8().constData());
    if (rc != SQLITE_OK)
        return rc;
    auto* own = new TFeedTable;
    own->Feed = feed;
    *table = &own->Base;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* table) {
    delete reinterpret_cast<TFeedTable*>(table);
    return SQLITE_OK;
}

int BestIndex(sqlite3_vtab*, sqlite3_index_info*) {
    return SQLITE_OK;
}

int Open(sqlite3_vtab* table, sqlite3_vtab_cursor** cursor) {
    auto* own = new TFeedCursor;
    own->Feed = reinterpret_cast<TFeedTable*>(table)->Feed;
    *cursor = &own->Base;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
    delete reinterpret_cast<TFeedCursor*>(cursor);
    return SQLITE_OK;
}

// Each run of the statement starts after the row the run before stopped
// at, or at the first row.
int Filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**) {
    return FeedOf(cursor).Advance();
}

int Next(sqlite3_vtab_cursor* cursor) {
    return FeedOf(cursor).Advance();
}

int Eof(sqlite3_vtab_cursor* cursor) {
    return FeedOf(cursor).Page == nullptr;
}

// A row stored before its table had its last columns has none for them.
// Each value is taken from the bytes of the row, where the file stored it;
// text and blobs stay there until the next row is read, after SQLite has
// written this one.
int Column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
    const TFeed& feed = FeedOf(cursor);
    const TStoredRow& row = feed.Row();
    if (column >= row.Fields.size()) {
        sqlite3_result_null(context);
        return SQLITE_OK;
    }
    const TStoredField field = row.Fields[column];
    const char* bytes = row.Storage.constData() + field.At;
    const auto* stored = reinterpret_cast<const uchar*>(bytes);
    if (field.Type == 0) {
        sqlite3_result_null(context);
    } else if (field.Type == 7) {
        sqlite3_result_double(context, StoredReal(stored));
    } else if (field.Type < 12) {
        sqlite3_result_int64(context, StoredInteger(field.Type, stored));
    } else if (field.Type % 2 == 0) {
        sqlite3_result_blob(context, bytes, int((field.Type - 12) / 2), SQLITE_STATIC);
    } else {
        ResultText(context, feed.TextEncoding, bytes, int((field.Type - 13) / 2));
    }
    return SQLITE_OK;
}

int RowId(sqlite3_vtab_cursor* cursor, sqlite3_int64* id) {
    *id = FeedOf(cursor).Row().RowId;
    return SQLITE_OK;
}

// Read only, and only by name: no statement creates it.
sqlite3_module FeedModule() {
    sqlite3_module module{};
    module.xConnect = Connect;
    module.xBestIndex = BestIndex;
    module.xDisconnect = Disconnect;
    module.xOpen = Open;
    module.xClose = Close;
    module.xFilter = Filter;
    module.xNext = Next;
    module.xEof = Eof;
    module.xColumn = Column;
    module.xRowid = RowId;
    return module;
}

const sqlite3_module kFeedModule = FeedModule();

// The module stands for one feed while it is registered.
class TRegistration {
public:
    TRegistration(sqlite3* db, TFeed& feed) : db_(db) {
        const int rc = sqlite3_create_module_v2(db, kModule, &kFeedModule, &feed, nullptr);
        if (rc != SQLITE_OK)
            throw SqliteError(db, rc, QString::fromLatin1(kModule));
    }
    ~TRegistration() { sqlite3_create_module_v2(db_, kModule, nullptr, nullptr, nullptr); }
    TRegistration(const TRegistration&) = delete;
    TRegistration& operator=(const TRegistration&) = delete;

private:
    sqlite3* db_;
};

} // namespace

void FeedRows(sqlite3* db, const QString& table, const QStringList& columns, TTableRows& rows,
              const std::function<void()>& step) {
    TFeed feed{rows, step, int(columns.size()), rows.TextEncoding(), nullptr, 0, nullptr};
    const TRegistration registration(db, feed);
    // Refused, the statement keeps the rows it wrote before: it needs no
    // journal of its own to undo them, which would copy every page it
    // changes once more. SQLite reads each row as it writes the one before,
    // so the row it stops at is the one refused.
    const QString sql =
        QStringLiteral("INSERT OR FAIL INTO %1 (rowid, %2) SELECT rowid, * FROM %3")
            .arg(SqlQuotedName(table), columns.join(u','), QString::fromLatin1(kModule));
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    if (prepared != SQLITE_OK)
        throw SqliteError(db, prepared, sql);
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (feed.Failure)
            std::rethrow_exception(feed.Failure);
        if (rc == SQLITE_DONE)
            return;
        if ((rc & 0xff) != SQLITE_CONSTRAINT || !feed.Page)
            throw SqliteError(db, rc, sql);
        rows.Refuse(feed.Row().RowId);
        sqlite3_reset(raw);
    }
}

} // namespace kx::db
