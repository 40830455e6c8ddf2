#pragma once
// Collects the rows of tables from a database file whose trees may be
// damaged, page by page through TLeafPageReader. Each tree is walked from
// its root as far as it reads; a damaged page leaves a stretch of row ids
// (a hole) that the walk cannot reach, and a leaf that lost some of its
// cells, or holds one row id beyond the stretch its parent gives it, keeps
// the others, leaving holes where the lost ones lay. The table leaf pages
// that no readable tree reaches are then given to a table with a hole they
// fit: their rows have the table's column count and value kinds, their row
// ids lie inside one of its holes and clash with none of its rows. Pages
// that fit no such table, or several alike, are kept aside rather than
// guessed.

#include "platform/db/salvage/leafpagereader.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kx::db {

// Binds a value read from the file with the kind it was stored as. Its
// bytes are not copied: the value must outlive the statement's next step.
void BindStoredValue(sqlite3_stmt* statement, int index, const TStoredValue& value);

struct TSalvageIndex {
    QString Name;
    // The column each of an entry's values stands for, in order; empty for
    // an expression.
    QStringList Columns;
    // Unknown when the file's schema no longer tells it.
    std::optional<quint32> Root;
};

struct TSalvageTable {
    QString Name;
    // One per column, as the table's definition declares them.
    QStringList DeclaredTypes;
    // The column that stands for the row id, -1 when none does.
    int RowIdColumn = -1;
    // Unknown when the file's schema no longer tells it.
    std::optional<quint32> Root;
    QList<TSalvageIndex> Indexes;
};

// Readable rows that no table could be told to own: those of one leaf
// page, or of the pages under a readable interior page.
struct TUnplacedRows {
    quint32 Page = 0;
    // The tables whose shape they fit, when several do.
    QStringList Tables;
    QList<TStoredRow> Rows;
};

// A row that could not be read, as the table's indexes still tell it: the
// values they keep, by column name.
struct TLostRow {
    qint64 RowId = 0;
    QMap<QString, TStoredValue> Values;
};

// Rows of a damaged table that could not be read: those whose row ids lie
// between After and Before (a bound that is missing is open).
struct TUnreadableRows {
    std::optional<qint64> After;
    std::optional<qint64> Before;
};

struct TSalvagedRows {
    qint64 Kept = 0;
    // Where rows may have been lost; empty when an index that read whole
    // names every row lost.
    QList<TUnreadableRows> Lost;
    // The rows lost that an index names, in row-id order.
    QList<TLostRow> Named;
    // The table's tree read whole from its root.
    bool Whole = false;
    // The table's root is unknown and no rows were found for it, while some
    // page that may have held rows did not read or found no table: whether
    // the table had rows cannot be told.
    bool NotFound = false;
};

// Every table of the database with its columns' declared types, the column
// that stands for the row id, its indexes and the root pages, as its schema
// gives them.
// Raises SQLite's error.
QList<TSalvageTable> SalvageTablesOf(sqlite3* db);

// A row of a file's schema table.
struct TSchemaEntry {
    QString Type;
    QString Name;
    QString Table;
    quint32 Root = 0;
};

struct TFileSchema {
    QList<TSchemaEntry> Entries;
    // The leaf pages the entries were read from.
    QList<quint32> Pages;
};

// The file's schema rows: those of its tree from the first page when every
// page of it reads whole; else those of every leaf page whose rows all read
// as such (a type, a name, a table name, a root page and a statement), so
// that they are found even where the tree above them is damaged. A name
// found twice counts once.
TFileSchema ReadFileSchema(TLeafPageReader& reader, const std::function<void()>& step);

class TPagesAhead;
class TTableRows;

class TTableSalvage {
public:
    // otherRoots are the roots of the file's other trees (its indexes, its
    // schema), whose pages belong to none of the tables.
    TTableSalvage(TLeafPageReader& reader, QList<TSalvageTable> tables, QList<quint32> otherRoots);

    // Reads every page of the file once and gives the pages that no
    // readable tree reaches to their tables. step runs between pages; an
    // exception it raises stops the work.
    void Survey(const std::function<void()>& step);

    // Hands every row of the table to take, page by page, with as many
    // values as the row holds (the row-id column filled in), and tells which
    // rows could not be read; a row that take refuses is one of them.
    TSalvagedRows ReadRows(int table, const std::function<bool(const TStoredRow&)>& take,
                           const std::function<void()>& step);
    // The same, a page's rows at a time: take answers the row ids it
    // refused.
    TSalvagedRows ReadPages(int table,
                            const std::function<QList<qint64>(const QList<TStoredRow>&)>& take,
                            const std::function<void()>& step);
    // The same rows for a caller that asks for each page in turn, read as
    // reading asks: only where their values lie, as FeedRows takes them, or
    // their values.
    TTableRows Rows(int table,
                    TLeafPageReader::TReading reading = TLeafPageReader::TReading::Fields);

    QList<TUnplacedRows> Unplaced(const std::function<void()>& step);

private:
    friend class TTableRows;

    struct Leaf {
        quint32 Page = 0;
        qint64 First = 0;
        qint64 Last = 0;
        // Its rows, those that do not read included.
        qsizetype Rows = 0;
        // Its row beyond the stretch its parent gives it is left out.
        bool Trimmed = false;
    };
    // Rows with ids above After (when known) up to UpTo (when known).
    struct Hole {
        std::optional<qint64> After;
        std::optional<qint64> UpTo;
        bool Contains(qint64 first, qint64 last) const;
    };
    struct Group {
        quint32 Top = 0;
        QList<Leaf> Leaves;
        QList<Hole> Holes;
        TRowShape Rows;
        qint64 First = 0;
        qint64 Last = 0;
    };
    struct TableState {
        QList<Leaf> Leaves;
        QList<Hole> Holes;
        QList<int> Groups;
    };
    // What the one reading of a page in the survey tells of it.
    struct Finding {
        bool Readable = false;
        TPageKind Kind = TPageKind::TableLeaf;
        QList<TChildPage> Children;
        // The pages of its rows' overflow chains that read whole.
        QList<quint32> OverflowPages;
        // A table leaf with rows, those that do not read included.
        std::optional<Leaf> Rows;
        TRowShape Kinds;
        // Where its cells were left out.
        QList<TCellGap> Gaps;
        // Its row ids, and the bounds of its children, lie above after and
        // up to upTo.
        bool Within(std::optional<qint64> after, std::optional<qint64> upTo) const;
    };

    void ReadEveryPage(const std::function<void()>& step);
    // The findings of the stretches of pages from next on that no other
    // thread took before.
    void FindAll(TLeafPageReader& reader, std::atomic<std::size_t>& next,
                 const std::function<void()>& step, const std::atomic<bool>& stop);
    static Finding Find(TLeafPageReader& reader, quint32 page);
    void Walk(quint32 root, int owner, const std::function<void()>& step);
    std::optional<Leaf> Trimmed(quint32 page, const Finding& finding, std::optional<qint64> after,
                                std::optional<qint64> upTo);
    // The leaves the table's rows are read from, in row-id order.
    QList<Leaf> LeavesOf(int table) const;
    void MarkOverflow(const QList<quint32>& pages);
    void FindOrphans();
    void Take(quint32 page, Finding finding, QList<quint32>& unreadable);
    void GroupOrphans();
    Group GroupFrom(quint32 top);
    void Place();
    QStringList FittingTables(const Group& group) const;
    bool HasRoom(int table, const Group& group) const;
    bool Fits(int table, const TRowShape& shape, bool strictly) const;
    bool Admits(int table, const TRowShape& shape) const;
    bool KindsFit(int table, const TRowShape& shape, bool strictly) const;
    static void AddGapHoles(const QList<TCellGap>& gaps, std::optional<qint64> after,
                            std::optional<qint64> upTo, QList<Hole>& holes);
    QList<TUnreadableRows> LostRows(int table, QList<qint64> lost,
                                    const std::vector<qint64>& kept) const;
    bool NameLostRows(int table, const std::vector<qint64>& kept, QList<TLostRow>& named,
                      const std::function<void()>& step);

    qint32& OwnerOf(quint32 page) { return owners_[page - 1]; }

    TLeafPageReader& reader_;
    QList<TSalvageTable> tables_;
    QList<quint32> otherRoots_;
    std::vector<qint32> owners_;
    QList<TableState> states_;
    // Every page's finding, while the survey lasts.
    std::vector<Finding> findings_;
    // The table pages no tree reaches.
    QHash<quint32, Finding> orphans_;
    QList<Group> groups_;
    QList<int> unplaced_;
    // Some page that could have held rows did not read, or read without a
    // table to go to: rows may be missing wherever a table's tree is
    // damaged, not only under its damaged pages.
    bool rowsMayBeMissing_ = false;
};

// A table's rows a page at a time, in row-id order, as TTableSalvage reads
// them: each row with as many values (or fields) as it holds, the row-id
// column filled in. A row with more values than the table has columns is
// lost, not given. A table of many pages is read on a thread of its own,
// ahead of the caller, when the file can be read twice at once.
class TTableRows {
public:
    // The reading thread completes rows through this object.
    TTableRows(TTableRows&&) = delete;
    TTableRows& operator=(TTableRows&&) = delete;
    ~TTableRows();

    // How the text of rows read as fields is stored.
    TLeafPageReader::TEncoding TextEncoding() const { return salvage_.reader_.Encoding(); }
    // The next page's rows, at least one; nullptr once every page was read.
    // The rows before are done with: their room is used again.
    QList<TStoredRow>* NextPage(const std::function<void()>& step);
    // A row of the page given last that the table refused: it is lost.
    void Refuse(qint64 rowId);
    // Which rows could not be read, once every page was given.
    TSalvagedRows Finish(const std::function<void()>& step);

private:
    friend class TTableSalvage;
    TTableRows(TTableSalvage& salvage, int table, TLeafPageReader::TReading reading);
    // The row with its values or fields checked and the row-id column
    // filled in; false when it is lost.
    bool Complete(TStoredRow& row) const;
    // The rows of the page given last go to those kept or lost.
    void Settle();
    void Trim(quint32 page, QList<TStoredRow>& rows) const;

    QList<TStoredRow>* ReadNextPage(const std::function<void()>& step);

    TTableSalvage& salvage_;
    int table_;
    TLeafPageReader::TReading reading_;
    QList<quint32> pages_;
    // The first and last row ids kept of each trimmed leaf.
    QHash<quint32, std::pair<qint64, qint64>> trimmed_;
    qsizetype nextPage_ = 0;
    QList<TStoredRow> rows_;
    // The rows of the page given last: rows_, or a page read ahead.
    QList<TStoredRow>* given_ = nullptr;
    QList<qint64> refused_;
    std::vector<qint64> kept_;
    QList<qint64> lost_;
    // Reads the pages on a thread of its own; last, so that its thread is
    // done before the rest goes.
    std::unique_ptr<TPagesAhead> ahead_;
};

} // namespace kx::db
