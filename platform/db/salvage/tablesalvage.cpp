#include "platform/db/salvage/tablesalvage.h"

#include "platform/db/salvage/pagesahead.h"
#include "platform/db/sql/dberrors.h"

#include <QScopeGuard>
#include <QSet>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <limits>
#include <map>
#include <memory>

namespace kx::db {
namespace {

constexpr qint32 kUnknown = -1;
// Pages of the other trees, overflow chains, the free list and the layout.
constexpr qint32 kOther = -2;
constexpr qint32 kGrouped = -3;

// Fewer pages read sooner on one thread than a second thread starts.
constexpr std::size_t kPagesForTwoThreads = 256;
// The stretch of pages a thread takes at a time.
constexpr std::size_t kPagesAtOnce = 128;
// A table of fewer pages is read sooner than a thread starts to read it.
constexpr qsizetype kPagesToReadAhead = 64;
// While the second thread reads, the caller's step runs as often.
constexpr std::chrono::milliseconds kSalvageStepEvery{50};

using TKind = TStoredValue::TKind;

constexpr quint8 Bit(TKind kind) {
    return quint8(kind);
}

constexpr quint8 kAnyKind =
    Bit(TKind::Null) | Bit(TKind::Integer) | Bit(TKind::Real) | Bit(TKind::Text) | Bit(TKind::Blob);

// The kinds a column can hold by its declared type: a column of text
// affinity turns every number into text before it is stored, the others
// keep what they are given. Strictly, an integer or real column holds
// numbers only, as every value the program writes there is one.
quint8 AllowedKinds(const QString& declared, bool strictly) {
    const QString type = declared.toUpper();
    const bool integer = type.contains(QLatin1String("INT"));
    if (!integer && (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
                     type.contains(QLatin1String("TEXT"))))
        return Bit(TKind::Null) | Bit(TKind::Text) | Bit(TKind::Blob);
    const bool real = type.contains(QLatin1String("REAL")) ||
                      type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB"));
    if (strictly && (integer || real))
        return Bit(TKind::Null) | Bit(TKind::Integer) | Bit(TKind::Real);
    return kAnyKind;
}

// Row ids of SQLite's own choosing start at 1.
constexpr qint64 kFirstRowId = 1;
constexpr qint64 kLastRowId = std::numeric_limits<qint64>::max();

void Call(const std::function<void()>& step) {
    if (step)
        step();
}

bool Overlap(qint64 first, qint64 last, qint64 otherFirst, qint64 otherLast) {
    return first <= otherLast && otherFirst <= last;
}

bool IsTablePage(TPageKind kind) {
    return kind == TPageKind::TableInterior || kind == TPageKind::TableLeaf;
}

bool IsTablePage(const TTreePage& page) {
    return IsTablePage(page.Kind);
}

// The smallest and largest row id on a table leaf, rows that do not read
// included; nullopt for a leaf without rows.
std::optional<std::pair<qint64, qint64>> RowIdSpan(const TTreePage& page) {
    QList<qint64> ids = page.BrokenRows;
    for (const TStoredRow& row : page.Rows)
        ids.append(row.RowId);
    if (ids.isEmpty())
        return std::nullopt;
    const auto [first, last] = std::minmax_element(ids.cbegin(), ids.cend());
    return std::make_pair(*first, *last);
}

} // namespace

void BindStoredValue(sqlite3_stmt* statement, int index, const TStoredValue& value) {
    switch (value.Kind) {
    case TKind::Null:
        sqlite3_bind_null(statement, index);
        break;
    case TKind::Integer:
        sqlite3_bind_int64(statement, index, value.Integer);
        break;
    case TKind::Real:
        sqlite3_bind_double(statement, index, value.Real);
        break;
    case TKind::Text:
        sqlite3_bind_text(statement, index, value.Bytes.constData(), int(value.Bytes.size()),
                          SQLITE_STATIC);
        break;
    case TKind::Blob:
        sqlite3_bind_blob(statement, index, value.Bytes.constData(), int(value.Bytes.size()),
                          SQLITE_STATIC);
        break;
    }
}

namespace {

using StatementGuard = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

StatementGuard Prepared(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    StatementGuard guard(statement, sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, QString::fromLatin1(sql));
    return guard;
}

void BindText(sqlite3_stmt* statement, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QList<TSalvageIndex> IndexesOf(sqlite3* db, const QString& table) {
    const char* indexesSql =
        "SELECT name, rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = ?";
    const char* columnsSql = "SELECT name FROM pragma_index_info(?) ORDER BY seqno";
    const StatementGuard indexes = Prepared(db, indexesSql);
    const StatementGuard columns = Prepared(db, columnsSql);
    BindText(indexes.get(), table);
    QList<TSalvageIndex> found;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(indexes.get())) == SQLITE_ROW) {
        TSalvageIndex index;
        index.Name = QString::fromUtf8(sqlite3_column_text(indexes.get(), 0));
        index.Root = quint32(sqlite3_column_int64(indexes.get(), 1));
        BindText(columns.get(), index.Name);
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW)
            index.Columns.append(QString::fromUtf8(sqlite3_column_text(columns.get(), 0)));
        if (rc != SQLITE_DONE)
            throw SqliteError(db, rc, QString::fromLatin1(columnsSql));
        found.append(index);
    }
    if (rc != SQLITE_DONE)
        throw SqliteError(db, rc, QString::fromLatin1(indexesSql));
    return found;
}

} // namespace

QList<TSalvageTable> SalvageTablesOf(sqlite3* db) {
    const char* tablesSql =
        "SELECT name, rootpage FROM sqlite_master WHERE type = 'table' AND rootpage > 0";
    const char* columnsSql = "SELECT type, pk FROM pragma_table_info(?) ORDER BY cid";
    sqlite3_stmt* tables = nullptr;
    sqlite3_stmt* columns = nullptr;
    int rc = sqlite3_prepare_v2(db, tablesSql, -1, &tables, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, columnsSql, -1, &columns, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> tablesGuard(tables,
                                                                            sqlite3_finalize);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> columnsGuard(columns,
                                                                             sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, QString::fromLatin1(columnsSql));
    QList<TSalvageTable> found;
    while ((rc = sqlite3_step(tables)) == SQLITE_ROW) {
        TSalvageTable table;
        table.Name = QString::fromUtf8(sqlite3_column_text(tables, 0));
        table.Root = quint32(sqlite3_column_int64(tables, 1));
        sqlite3_reset(columns);
        const QByteArray name = table.Name.toUtf8();
        sqlite3_bind_text(columns, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        QList<int> keyColumns;
        bool integerKey = false;
        while ((rc = sqlite3_step(columns)) == SQLITE_ROW) {
            const QString type = QString::fromUtf8(sqlite3_column_text(columns, 0));
            if (sqlite3_column_int(columns, 1) > 0) {
                keyColumns.append(int(table.DeclaredTypes.size()));
                integerKey = type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
            table.DeclaredTypes.append(type);
        }
        if (rc != SQLITE_DONE)
            throw SqliteError(db, rc, QString::fromLatin1(columnsSql));
        // A lone INTEGER key is the row id itself, stored as no value.
        if (keyColumns.size() == 1 && integerKey)
            table.RowIdColumn = keyColumns.first();
        found.append(table);
    }
    if (rc != SQLITE_DONE)
        throw SqliteError(db, rc, QString::fromLatin1(tablesSql));
    for (TSalvageTable& table : found)
        table.Indexes = IndexesOf(db, table.Name);
    return found;
}

namespace {

bool IsText(const TStoredValue& value) {
    return value.Kind == TKind::Text;
}

std::optional<TSchemaEntry> SchemaEntry(const TStoredRow& row) {
    static const QSet<QByteArray> kTypes{"table", "index", "view", "trigger"};
    const QList<TStoredValue>& values = row.Values;
    if (values.size() != 5 || !IsText(values[0]) || !kTypes.contains(values[0].Bytes) ||
        !IsText(values[1]) || !IsText(values[2]) || values[3].Kind != TKind::Integer ||
        values[3].Integer < 0 || values[3].Integer > std::numeric_limits<quint32>::max() ||
        !(IsText(values[4]) || values[4].Kind == TKind::Null))
        return std::nullopt;
    return TSchemaEntry{QString::fromUtf8(values[0].Bytes), QString::fromUtf8(values[1].Bytes),
                        QString::fromUtf8(values[2].Bytes), quint32(values[3].Integer)};
}

} // namespace

namespace {

// The entries of a leaf whose rows all read as schema rows.
std::optional<QList<TSchemaEntry>> SchemaEntries(const TTreePage& page) {
    QList<TSchemaEntry> entries;
    for (const TStoredRow& row : page.Rows) {
        const std::optional<TSchemaEntry> entry = SchemaEntry(row);
        if (!entry)
            return std::nullopt;
        entries.append(*entry);
    }
    return entries;
}

void AddEntries(TFileSchema& schema, QSet<QString>& names, quint32 page,
                const QList<TSchemaEntry>& entries) {
    schema.Pages.append(page);
    for (const TSchemaEntry& entry : entries) {
        if (!names.contains(entry.Name.toUpper())) {
            names.insert(entry.Name.toUpper());
            schema.Entries.append(entry);
        }
    }
}

// The schema as its tree from the first page gives it, when every page of
// that tree reads whole and holds schema rows only.
std::optional<TFileSchema> SchemaFromItsTree(TLeafPageReader& reader,
                                             const std::function<void()>& step) {
    TFileSchema schema;
    QSet<QString> names;
    QSet<quint32> seen;
    std::vector<quint32> pending{1};
    while (!pending.empty()) {
        const quint32 page = pending.back();
        pending.pop_back();
        Call(step);
        if (seen.contains(page))
            return std::nullopt;
        seen.insert(page);
        const std::optional<TTreePage> read = reader.ReadTreePage(page);
        if (!read || !IsTablePage(*read) || !read->Gaps.isEmpty())
            return std::nullopt;
        for (auto child = read->Children.crbegin(); child != read->Children.crend(); ++child)
            pending.push_back(child->Page);
        if (read->Kind != TPageKind::TableLeaf)
            continue;
        const std::optional<QList<TSchemaEntry>> entries = SchemaEntries(*read);
        if (!entries)
            return std::nullopt;
        AddEntries(schema, names, page, *entries);
    }
    return schema;
}

} // namespace

TFileSchema ReadFileSchema(TLeafPageReader& reader, const std::function<void()>& step) {
    // Only where the schema's own tree is damaged are its rows looked for on
    // every page of the file.
    if (std::optional<TFileSchema> schema = SchemaFromItsTree(reader, step))
        return *schema;
    TFileSchema schema;
    QSet<QString> names;
    for (quint32 page = 1; page <= reader.PageCount(); ++page) {
        Call(step);
        const std::optional<TTreePage> read = reader.ReadTreePage(page);
        if (!read || read->Kind != TPageKind::TableLeaf || read->Rows.isEmpty())
            continue;
        if (const std::optional<QList<TSchemaEntry>> entries = SchemaEntries(*read))
            AddEntries(schema, names, page, *entries);
    }
    return schema;
}

bool TTableSalvage::Hole::Contains(qint64 first, qint64 last) const {
    return (!After || first > *After) && (!UpTo || last <= *UpTo);
}

TTableSalvage::TTableSalvage(TLeafPageReader& reader, QList<TSalvageTable> tables,
                             QList<quint32> otherRoots)
    : reader_(reader), tables_(std::move(tables)), otherRoots_(std::move(otherRoots)) {}

void TTableSalvage::Survey(const std::function<void()>& step) {
    owners_.assign(reader_.PageCount(), kUnknown);
    states_ = QList<TableState>(tables_.size());
    ReadEveryPage(step);
    for (int table = 0; table < tables_.size(); ++table) {
        if (tables_[table].Root)
            Walk(*tables_[table].Root, table, step);
        else
            states_[table].Holes.append(Hole{});
    }
    for (const quint32 root : otherRoots_)
        Walk(root, kOther, step);
    MarkOverflow(reader_.FreePages());
    MarkOverflow(reader_.LayoutPages());
    // The pages cut off may have held rows of any table.
    rowsMayBeMissing_ |= reader_.CutShort();
    FindOrphans();
    findings_ = {};
    GroupOrphans();
    Place();
}

// Every page is read once, in the file's order, which reads ahead whole
// stretches of the file where a walk down the trees would ask for its pages
// one by one, all over the file. Reading a page depends on nothing else
// read, so a second thread reads beside the first with a reader of its own,
// each taking the next stretch not yet taken: how long a page takes depends
// on what it holds.
void TTableSalvage::ReadEveryPage(const std::function<void()>& step) {
    findings_ = std::vector<Finding>(reader_.PageCount());
    const std::unique_ptr<TLeafPageReader> twin =
        findings_.size() >= kPagesForTwoThreads ? reader_.Twin() : nullptr;
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> stop = false;
    std::future<void> beside;
    if (twin)
        beside = std::async(std::launch::async, [&] { FindAll(*twin, next, nullptr, stop); });
    // No thread outlives the reading, a stop included.
    const auto join = qScopeGuard([&] {
        stop = true;
        if (beside.valid())
            beside.wait();
    });
    FindAll(reader_, next, step, stop);
    if (twin) {
        while (beside.wait_for(kSalvageStepEvery) != std::future_status::ready)
            Call(step);
        beside.get();
    }
}

void TTableSalvage::FindAll(TLeafPageReader& reader, std::atomic<std::size_t>& next,
                            const std::function<void()>& step, const std::atomic<bool>& stop) {
    for (std::size_t from = next.fetch_add(kPagesAtOnce); from < findings_.size() && !stop;
         from = next.fetch_add(kPagesAtOnce)) {
        const std::size_t to = std::min(from + kPagesAtOnce, findings_.size());
        for (std::size_t index = from; index < to; ++index) {
            Call(step);
            findings_[index] = Find(reader, quint32(index + 1));
        }
    }
}

TTableSalvage::Finding TTableSalvage::Find(TLeafPageReader& reader, quint32 page) {
    Finding finding;
    std::optional<TTreePage> read = reader.ReadTreePage(page, TLeafPageReader::TReading::Kinds);
    if (!read)
        return finding;
    finding.Readable = true;
    finding.Kind = read->Kind;
    finding.Children = std::move(read->Children);
    finding.OverflowPages = std::move(read->OverflowPages);
    if (const auto span = RowIdSpan(*read))
        finding.Rows =
            Leaf{page, span->first, span->second, read->Rows.size() + read->BrokenRows.size()};
    finding.Kinds = std::move(read->Shape);
    finding.Gaps = std::move(read->Gaps);
    return finding;
}

bool TTableSalvage::Finding::Within(std::optional<qint64> after, std::optional<qint64> upTo) const {
    const auto inside = [&](qint64 id) {
        return (!after || id > *after) && (!upTo || id <= *upTo);
    };
    if (Rows && !(inside(Rows->First) && inside(Rows->Last)))
        return false;
    return std::all_of(Children.cbegin(), Children.cend(),
                       [&](const TChildPage& child) { return !child.UpTo || inside(*child.UpTo); });
}

// Walks one tree from its root. A table's page that does not read, reads as
// another kind, or holds row ids outside the stretch its parent gives it
// leaves that stretch as a hole; only a page that does not read at all is
// taken as the tree's, so that a page reached by a damaged pointer stays
// free for its true tree.
void TTableSalvage::Walk(quint32 root, int owner, const std::function<void()>& step) {
    const bool table = owner >= 0;
    struct Visit {
        quint32 Page;
        std::optional<qint64> After;
        std::optional<qint64> UpTo;
    };
    std::vector<Visit> pending{{root, std::nullopt, std::nullopt}};
    std::optional<bool> tableTree;
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        Call(step);
        const auto hole = [&] {
            if (table)
                states_[owner].Holes.append({visit.After, visit.UpTo});
        };
        if (visit.Page < 1 || visit.Page > reader_.PageCount() || OwnerOf(visit.Page) != kUnknown) {
            hole();
            continue;
        }
        const Finding& page = findings_[visit.Page - 1];
        if (!page.Readable) {
            OwnerOf(visit.Page) = table ? owner : kOther;
            hole();
            continue;
        }
        const bool tablePage = IsTablePage(page.Kind);
        if (!tableTree)
            tableTree = table || tablePage;
        if (tablePage != *tableTree) {
            hole();
            continue;
        }
        // A leaf with one row id beyond the stretch its parent gives it
        // keeps the others: that id is spoilt, and its row is lost.
        std::optional<Leaf> trimmed;
        if (!page.Within(visit.After, visit.UpTo)) {
            if (table)
                trimmed = Trimmed(visit.Page, page, visit.After, visit.UpTo);
            if (!trimmed) {
                hole();
                continue;
            }
        }
        // Of a page that lost cells, rows that could not be the table's
        // tell that what read may be no more than bytes that look like
        // rows: nothing of it is taken.
        if (table && (!page.Gaps.isEmpty() || trimmed) && !Admits(owner, page.Kinds)) {
            OwnerOf(visit.Page) = owner;
            hole();
            continue;
        }
        OwnerOf(visit.Page) = table ? owner : kOther;
        MarkOverflow(page.OverflowPages);
        std::optional<qint64> after = visit.After;
        QList<Visit> children;
        for (const TChildPage& child : page.Children) {
            children.append({child.Page, after, child.UpTo ? child.UpTo : visit.UpTo});
            after = child.UpTo;
        }
        std::for_each(children.crbegin(), children.crend(),
                      [&](const Visit& child) { pending.push_back(child); });
        if (table && page.Kind == TPageKind::TableLeaf && page.Rows)
            states_[owner].Leaves.append(trimmed ? *trimmed : *page.Rows);
        if (!table)
            continue;
        AddGapHoles(page.Gaps, visit.After, visit.UpTo, states_[owner].Holes);
        // The spoilt id's row lay before the first kept or after the last.
        if (trimmed && trimmed->First != page.Rows->First)
            states_[owner].Holes.append({visit.After, trimmed->First - 1});
        if (trimmed && trimmed->Last != page.Rows->Last)
            states_[owner].Holes.append({trimmed->Last, visit.UpTo});
    }
}

// The leaf without its one row whose id lies outside the stretch from after
// to upTo, its other rows more than that one; nullopt where it has no such
// row, or more, or that row is one that does not read.
std::optional<TTableSalvage::Leaf> TTableSalvage::Trimmed(quint32 page, const Finding& finding,
                                                          std::optional<qint64> after,
                                                          std::optional<qint64> upTo) {
    if (finding.Kind != TPageKind::TableLeaf || !finding.Rows || finding.Rows->Rows < 3)
        return std::nullopt;
    const std::optional<TTreePage> read =
        reader_.ReadTreePage(page, TLeafPageReader::TReading::Kinds);
    if (!read)
        return std::nullopt;
    const auto inside = [&](qint64 id) {
        return (!after || id > *after) && (!upTo || id <= *upTo);
    };
    // The ids of rows that do not read are named as lost: none may be
    // spoilt.
    if (!std::all_of(read->BrokenRows.cbegin(), read->BrokenRows.cend(), inside))
        return std::nullopt;
    QList<qint64> ids = read->BrokenRows;
    for (const TStoredRow& row : read->Rows)
        ids.append(row.RowId);
    const qsizetype all = ids.size();
    ids.removeIf([&](qint64 id) { return !inside(id); });
    if (ids.size() + 1 != all)
        return std::nullopt;
    Leaf leaf = *finding.Rows;
    const auto [first, last] = std::minmax_element(ids.cbegin(), ids.cend());
    leaf.First = *first;
    leaf.Last = *last;
    --leaf.Rows;
    leaf.Trimmed = true;
    return leaf;
}

// The stretches of row ids that a page's cells left out may have held,
// inside the stretch from after to upTo that its parent gives it.
void TTableSalvage::AddGapHoles(const QList<TCellGap>& gaps, std::optional<qint64> after,
                                std::optional<qint64> upTo, QList<Hole>& holes) {
    for (const TCellGap& gap : gaps) {
        // No row id lies below the lowest.
        if (gap.Before && *gap.Before == std::numeric_limits<qint64>::min())
            continue;
        holes.append({gap.After ? gap.After : after, gap.Before ? *gap.Before - 1 : upTo});
    }
}

void TTableSalvage::MarkOverflow(const QList<quint32>& pages) {
    for (const quint32 page : pages) {
        if (page >= 1 && page <= reader_.PageCount() && OwnerOf(page) == kUnknown)
            OwnerOf(page) = kOther;
    }
}

// The pages no tree reached, in page order, each skipped when a page before
// it took it as an overflow page.
void TTableSalvage::FindOrphans() {
    QList<quint32> unreadable;
    for (quint32 page = 1; page <= reader_.PageCount(); ++page) {
        if (OwnerOf(page) == kUnknown)
            Take(page, std::move(findings_[page - 1]), unreadable);
    }
    // A page that reads as nothing and is no overflow page of a row that was
    // read may have held rows.
    for (const quint32 page : unreadable)
        rowsMayBeMissing_ |= OwnerOf(page) == kUnknown;
}

void TTableSalvage::Take(quint32 page, Finding finding, QList<quint32>& unreadable) {
    if (!finding.Readable) {
        unreadable.append(page);
        return;
    }
    MarkOverflow(finding.OverflowPages);
    if (!IsTablePage(finding.Kind))
        OwnerOf(page) = kOther;
    else
        orphans_.insert(page, std::move(finding));
}

void TTableSalvage::GroupOrphans() {
    QSet<quint32> children;
    for (const Finding& orphan : std::as_const(orphans_)) {
        for (const TChildPage& child : orphan.Children)
            children.insert(child.Page);
    }
    QList<quint32> tops = orphans_.keys();
    std::sort(tops.begin(), tops.end());
    // Pages under no other orphan first; pages whose pointers go round in a
    // ring have no top, and start groups of their own after them.
    std::stable_partition(tops.begin(), tops.end(),
                          [&](quint32 page) { return !children.contains(page); });
    for (const quint32 top : std::as_const(tops)) {
        if (OwnerOf(top) == kUnknown)
            groups_.append(GroupFrom(top));
    }
}

// The orphans under one top, with the stretches of row ids that their
// interior pages point to but that are not there.
TTableSalvage::Group TTableSalvage::GroupFrom(quint32 top) {
    Group group;
    group.Top = top;
    struct Visit {
        quint32 Page;
        std::optional<qint64> After;
        std::optional<qint64> UpTo;
    };
    std::vector<Visit> pending{{top, std::nullopt, std::nullopt}};
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        const auto found = orphans_.constFind(visit.Page);
        if (found == orphans_.cend() || OwnerOf(visit.Page) != kUnknown) {
            group.Holes.append({visit.After, visit.UpTo});
            continue;
        }
        OwnerOf(visit.Page) = kGrouped;
        std::optional<qint64> after = visit.After;
        for (const TChildPage& child : found->Children) {
            pending.push_back({child.Page, after, child.UpTo ? child.UpTo : visit.UpTo});
            after = child.UpTo;
        }
        if (!found->Rows)
            continue;
        const Leaf& leaf = *found->Rows;
        group.First = group.Leaves.isEmpty() ? leaf.First : std::min(group.First, leaf.First);
        group.Last = group.Leaves.isEmpty() ? leaf.Last : std::max(group.Last, leaf.Last);
        group.Leaves.append(leaf);
        group.Rows.Merge(found->Kinds);
        AddGapHoles(found->Gaps, visit.After, visit.UpTo, group.Holes);
    }
    return group;
}

void TTableSalvage::Place() {
    for (int index = 0; index < groups_.size(); ++index) {
        const Group& group = groups_[index];
        if (group.Leaves.isEmpty())
            continue;
        QList<int> candidates;
        for (int table = 0; table < tables_.size() && group.Rows.Rows > 0; ++table) {
            if (Fits(table, group.Rows, false) && HasRoom(table, group))
                candidates.append(table);
        }
        // Of tables alike, the one whose columns hold the kinds the program
        // writes there.
        if (candidates.size() > 1)
            candidates.removeIf([&](int table) { return !Fits(table, group.Rows, true); });
        if (candidates.size() != 1) {
            unplaced_.append(index);
            rowsMayBeMissing_ = true;
            continue;
        }
        TableState& state = states_[candidates.first()];
        state.Groups.append(index);
        state.Holes += group.Holes;
    }
}

bool TTableSalvage::Fits(int table, const TRowShape& shape, bool strictly) const {
    const qsizetype columns = tables_[table].DeclaredTypes.size();
    return shape.Rows > 0 && shape.FewestValues == columns && shape.MostValues == columns &&
           KindsFit(table, shape, strictly);
}

// The rows could be the table's: no row has more values than it has
// columns, and each value is of a kind its column holds.
bool TTableSalvage::Admits(int table, const TRowShape& shape) const {
    return shape.MostValues <= tables_[table].DeclaredTypes.size() && KindsFit(table, shape, false);
}

bool TTableSalvage::KindsFit(int table, const TRowShape& shape, bool strictly) const {
    const QStringList& types = tables_[table].DeclaredTypes;
    for (qsizetype i = 0; i < shape.Kinds.size(); ++i) {
        if (shape.Kinds[i] & ~AllowedKinds(types[i], strictly))
            return false;
    }
    return true;
}

// The group's row ids lie in one of the table's holes and clash with none
// of the rows it has.
bool TTableSalvage::HasRoom(int table, const Group& group) const {
    const TableState& state = states_[table];
    const bool inHole =
        std::any_of(state.Holes.cbegin(), state.Holes.cend(),
                    [&](const Hole& hole) { return hole.Contains(group.First, group.Last); });
    if (!inHole)
        return false;
    for (const Leaf& leaf : state.Leaves) {
        if (Overlap(leaf.First, leaf.Last, group.First, group.Last))
            return false;
    }
    for (const int other : state.Groups) {
        if (Overlap(groups_[other].First, groups_[other].Last, group.First, group.Last))
            return false;
    }
    return true;
}

QStringList TTableSalvage::FittingTables(const Group& group) const {
    QStringList names;
    for (int table = 0; table < tables_.size(); ++table) {
        if (Fits(table, group.Rows, false))
            names.append(tables_[table].Name);
    }
    return names;
}

// In the order of their row ids, so that a table filled from them grows at
// its end, as SQLite fills a table fastest.
QList<TTableSalvage::Leaf> TTableSalvage::LeavesOf(int table) const {
    QList<Leaf> leaves = states_[table].Leaves;
    for (const int group : states_[table].Groups)
        leaves += groups_[group].Leaves;
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const Leaf& a, const Leaf& b) { return a.First < b.First; });
    return leaves;
}

TSalvagedRows TTableSalvage::ReadRows(int table, const std::function<bool(const TStoredRow&)>& take,
                                      const std::function<void()>& step) {
    return ReadPages(
        table,
        [&](const QList<TStoredRow>& rows) {
            QList<qint64> refused;
            for (const TStoredRow& row : rows) {
                if (!take(row))
                    refused.append(row.RowId);
            }
            return refused;
        },
        step);
}

TSalvagedRows
TTableSalvage::ReadPages(int table,
                         const std::function<QList<qint64>(const QList<TStoredRow>&)>& take,
                         const std::function<void()>& step) {
    TTableRows rows = Rows(table, TLeafPageReader::TReading::Values);
    while (const QList<TStoredRow>* page = rows.NextPage(step)) {
        for (const qint64 refused : take(*page))
            rows.Refuse(refused);
    }
    return rows.Finish(step);
}

TTableRows TTableSalvage::Rows(int table, TLeafPageReader::TReading reading) {
    return TTableRows(*this, table, reading);
}

TTableRows::TTableRows(TTableSalvage& salvage, int table, TLeafPageReader::TReading reading)
    : salvage_(salvage), table_(table), reading_(reading) {
    qsizetype rows = 0;
    for (const TTableSalvage::Leaf& leaf : salvage.LeavesOf(table)) {
        pages_.append(leaf.Page);
        rows += leaf.Rows;
        if (leaf.Trimmed)
            trimmed_.insert(leaf.Page, {leaf.First, leaf.Last});
    }
    kept_.reserve(std::size_t(rows));
    if (pages_.size() < kPagesToReadAhead)
        return;
    if (std::unique_ptr<TLeafPageReader> twin = salvage_.reader_.Twin())
        ahead_ = std::make_unique<TPagesAhead>(std::move(twin), pages_, reading_,
                                               [this](TStoredRow& row) { return Complete(row); });
}

TTableRows::~TTableRows() = default;

bool TTableRows::Complete(TStoredRow& row) const {
    // The reading thread runs this beside the caller: the tables are only
    // read, never detached.
    const TSalvageTable& definition = std::as_const(salvage_.tables_)[table_];
    const int rowIdColumn = definition.RowIdColumn;
    if (reading_ == TLeafPageReader::TReading::Fields) {
        QList<TStoredField>& fields = row.Fields;
        if (fields.isEmpty() || fields.size() > definition.DeclaredTypes.size())
            return false;
        // The row id joins the row's bytes as an 8-byte integer would lie
        // there.
        if (rowIdColumn >= 0 && rowIdColumn < fields.size() && fields[rowIdColumn].Type == 0) {
            fields[rowIdColumn] = {6, quint32(row.Storage.size())};
            const auto id = qToBigEndian(row.RowId);
            row.Storage.append(reinterpret_cast<const char*>(&id), sizeof id);
        }
        return true;
    }
    QList<TStoredValue>& values = row.Values;
    if (values.isEmpty() || values.size() > definition.DeclaredTypes.size())
        return false;
    if (rowIdColumn >= 0 && rowIdColumn < values.size() && values[rowIdColumn].Kind == TKind::Null)
        values[rowIdColumn] = {TKind::Integer, row.RowId, 0, {}};
    return true;
}

QList<TStoredRow>* TTableRows::NextPage(const std::function<void()>& step) {
    Settle();
    if (!ahead_)
        return given_ = ReadNextPage(step);
    for (;;) {
        Call(step);
        TPagesAhead::TPage* page = ahead_->Next(step);
        if (!page)
            return given_ = nullptr;
        Trim(pages_[nextPage_++], page->Rows);
        lost_ += page->Lost;
        if (!page->Rows.isEmpty())
            return given_ = &page->Rows;
    }
}

QList<TStoredRow>* TTableRows::ReadNextPage(const std::function<void()>& step) {
    while (rows_.isEmpty() && nextPage_ < pages_.size()) {
        Call(step);
        const quint32 page = pages_[nextPage_++];
        ReadPageAgain(salvage_.reader_, page, reading_, nullptr, rows_, lost_,
                      [this](TStoredRow& row) { return Complete(row); });
        Trim(page, rows_);
    }
    return rows_.isEmpty() ? nullptr : &rows_;
}

// A leaf trimmed to the stretch its parent gives it loses the row beyond:
// that row's id is spoilt.
void TTableRows::Trim(quint32 page, QList<TStoredRow>& rows) const {
    const auto span = trimmed_.constFind(page);
    if (span == trimmed_.cend())
        return;
    rows.removeIf(
        [&](const TStoredRow& row) { return row.RowId < span->first || row.RowId > span->second; });
}

void TTableRows::Refuse(qint64 rowId) {
    refused_.append(rowId);
}

void TTableRows::Settle() {
    if (!given_)
        return;
    for (const TStoredRow& row : std::as_const(*given_)) {
        if (refused_.isEmpty() || !refused_.contains(row.RowId))
            kept_.push_back(row.RowId);
    }
    lost_ += refused_;
    refused_.clear();
    // A page read ahead keeps its rows until its room is used again.
    if (given_ == &rows_)
        salvage_.reader_.Recycle(rows_);
    given_ = nullptr;
}

TSalvagedRows TTableRows::Finish(const std::function<void()>& step) {
    Settle();
    ahead_.reset();
    std::sort(kept_.begin(), kept_.end());
    const TSalvageTable& definition = salvage_.tables_[table_];
    TSalvagedRows result;
    result.Kept = qint64(kept_.size());
    result.Whole = definition.Root && salvage_.states_[table_].Holes.isEmpty() && lost_.isEmpty();
    result.NotFound =
        !definition.Root && kept_.empty() && lost_.isEmpty() && salvage_.rowsMayBeMissing_;
    if (!result.NotFound)
        result.Lost = salvage_.LostRows(table_, lost_, kept_);
    if (!result.Lost.isEmpty() && salvage_.NameLostRows(table_, kept_, result.Named, step))
        result.Lost.clear();
    return result;
}

namespace {

// The entries of one index tree from its root, as far as its pages read,
// each under the row id it ends with; whole when every page read.
bool ReadIndexEntries(TLeafPageReader& reader, quint32 root, qsizetype values,
                      const std::function<void(qint64, const QList<TStoredValue>&)>& take,
                      const std::function<void()>& step) {
    bool whole = true;
    QSet<quint32> seen;
    std::vector<quint32> pending{root};
    while (!pending.empty()) {
        const quint32 page = pending.back();
        pending.pop_back();
        if (seen.contains(page))
            continue;
        seen.insert(page);
        Call(step);
        const std::optional<TTreePage> read =
            reader.ReadTreePage(page, TLeafPageReader::TReading::Entries);
        if (!read || IsTablePage(*read)) {
            whole = false;
            continue;
        }
        for (const TChildPage& child : read->Children)
            pending.push_back(child.Page);
        for (const QList<TStoredValue>& entry : read->Entries) {
            if (entry.size() != values + 1 || entry.last().Kind != TKind::Integer) {
                whole = false;
                continue;
            }
            take(entry.last().Integer, entry);
        }
    }
    return whole;
}

} // namespace

// Names the rows lost by what the table's indexes still hold of them: an
// entry whose row was not kept stands for a row that was there. True when
// an index read whole, so that the rows it names are all that was lost.
bool TTableSalvage::NameLostRows(int table, const std::vector<qint64>& kept, QList<TLostRow>& named,
                                 const std::function<void()>& step) {
    std::map<qint64, QMap<QString, TStoredValue>> lost;
    bool whole = false;
    for (const TSalvageIndex& index : tables_[table].Indexes) {
        if (!index.Root)
            continue;
        whole |= ReadIndexEntries(
            reader_, *index.Root, index.Columns.size(),
            [&](qint64 rowId, const QList<TStoredValue>& entry) {
                if (std::binary_search(kept.cbegin(), kept.cend(), rowId))
                    return;
                QMap<QString, TStoredValue>& values = lost[rowId];
                for (qsizetype i = 0; i < index.Columns.size(); ++i) {
                    if (!index.Columns[i].isEmpty())
                        values.insert(index.Columns[i], entry[i]);
                }
            },
            step);
    }
    for (auto& [rowId, values] : lost)
        named.append({rowId, std::move(values)});
    return whole;
}

// Stretches of row ids that may have held rows: single rows that did not
// read, holes that no page filled, and, where some page may have held rows,
// whatever of a hole its pages do not cover. Each is named by the kept rows
// around it.
QList<TUnreadableRows> TTableSalvage::LostRows(int table, QList<qint64> lost,
                                               const std::vector<qint64>& kept) const {
    struct Stretch {
        qint64 From;
        qint64 To;
    };
    QList<Stretch> stretches;
    for (const qint64 id : lost)
        stretches.append({id, id});
    const TableState& state = states_[table];
    for (const Hole& hole : state.Holes) {
        if (hole.After && *hole.After == kLastRowId)
            continue;
        const qint64 from = hole.After ? *hole.After + 1 : kFirstRowId;
        const qint64 to = hole.UpTo.value_or(kLastRowId);
        QList<const Group*> inside;
        for (const int index : state.Groups) {
            if (hole.Contains(groups_[index].First, groups_[index].Last))
                inside.append(&groups_[index]);
        }
        // A hole of a table whose root is unknown is no sign of damage.
        const bool known = tables_[table].Root.has_value() || hole.After || hole.UpTo;
        if (inside.isEmpty() && known) {
            stretches.append({from, to});
            continue;
        }
        if (!rowsMayBeMissing_)
            continue;
        std::sort(inside.begin(), inside.end(),
                  [](const Group* a, const Group* b) { return a->First < b->First; });
        qint64 next = from;
        bool done = false;
        for (const Group* group : inside) {
            if (group->First > next)
                stretches.append({next, group->First - 1});
            if (group->Last == kLastRowId) {
                done = true;
                break;
            }
            next = std::max(next, group->Last + 1);
        }
        if (!done && next <= to)
            stretches.append({next, to});
    }
    std::sort(stretches.begin(), stretches.end(),
              [](const Stretch& a, const Stretch& b) { return a.From < b.From; });
    QList<TUnreadableRows> rows;
    for (const Stretch& stretch : std::as_const(stretches)) {
        if (stretch.From > stretch.To)
            continue;
        TUnreadableRows named;
        const auto before = std::lower_bound(kept.cbegin(), kept.cend(), stretch.From);
        if (before != kept.cbegin())
            named.After = *std::prev(before);
        const auto after = std::upper_bound(kept.cbegin(), kept.cend(), stretch.To);
        if (after != kept.cend())
            named.Before = *after;
        if (!rows.isEmpty() && rows.last().After == named.After &&
            rows.last().Before == named.Before)
            continue;
        rows.append(named);
    }
    return rows;
}

QList<TUnplacedRows> TTableSalvage::Unplaced(const std::function<void()>& step) {
    QList<TUnplacedRows> unplaced;
    for (const int index : std::as_const(unplaced_)) {
        const Group& group = groups_[index];
        TUnplacedRows rows;
        rows.Page = group.Top;
        rows.Tables = FittingTables(group);
        for (const Leaf& leaf : group.Leaves) {
            Call(step);
            if (const std::optional<TTreePage> read = reader_.ReadTreePage(leaf.Page))
                rows.Rows += read->Rows;
        }
        if (!rows.Rows.isEmpty())
            unplaced.append(rows);
    }
    return unplaced;
}

} // namespace kx::db
