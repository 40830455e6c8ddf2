/*
 * Holds the tree as a flat vector of nodes in tree order, each with a level; a node's children are
 * the following nodes deeper than it. RebuildView picks the indexes of the shown nodes into view_.
 * OpenCursor turns each shown node into a record by binding its values into a SELECT made only of
 * parameters on an in-memory SQLite connection. Reload reopens the data set and puts the cursor
 * back on a node. Nodes are named by id rather than index, since moves shift indexes. The Read
 * methods answer for the record opened by BeginReadRecord, or for the current record when none is
 * open.
 */
#include "tools/griddemo/memtreedataset.h"

#include "platform/db/datasets/field.h"
#include "platform/db/datasets/fieldtypes.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <set>

namespace kx {

namespace {

// Hands the grid a field's distinct values as a list that GetFieldValueList builds once; the list
// keeps its own copy.
class TMemValueList : public IMemTableDataFieldValueListX {
public:
    explicit TMemValueList(QStringList values) : values_(std::move(values)) {}
    const QStringList& DistinctValues() override { return values_; }

private:
    QStringList values_;
};

// Binds one node value to a 1-based parameter: invalid or null as NULL, Int, LongLong and Bool as
// 64-bit integers, Double as a real, and every other type as its UTF-8 text.
void BindValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is destroyed when this
        // function returns, before the statement is stepped.
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

} // namespace

// The in-memory connection only evaluates the SELECT that turns nodes into rows; readSource_ and
// readLink_ point back at this data set so that BeginReadRecord can make any record the one being
// read.
TMemTreeDataSet::TMemTreeDataSet(QObject* owner) : db::TDataSet(owner) {
    sqlite3_open(":memory:", &connection_);
    readSource_.SetDataSet(this);
    readLink_.SetDataSource(&readSource_);
}

// Closed first, so that no grid keeps reading a data set half gone.
TMemTreeDataSet::~TMemTreeDataSet() {
    Close();
    readLink_.SetDataSource(nullptr);
    readSource_.SetDataSet(nullptr);
    sqlite3_close(connection_);
}

// Creates one field per definition in the given order; a node's Values are matched to fields by
// position, so the i-th value belongs to the i-th definition.
void TMemTreeDataSet::DefineFields(const QList<TFieldDef>& fields) {
    fieldDefs_ = fields;
    for (const TFieldDef& def : fields) {
        db::TField* field = db::CreateField(def.DataType, this);
        field->SetFieldName(def.Name);
        field->SetSize(def.Size);
        field->SetDataSet(this);
    }
}

void TMemTreeDataSet::AddNode(int level, const QVariantList& values, bool expanded) {
    // Ids count up from 1 and are never reused, so they keep naming a node after a move shifts its
    // index; a level below 1 is stored as 1. The view is rebuilt but not reread.
    nodes_.push_back({nextId_++, std::max(1, level), values, expanded});
    RebuildView();
}

void TMemTreeDataSet::SetTreeView(bool treeView) {
    treeView_ = treeView;
    RebuildView();
    if (Active())
        Reload(CurrentNodeId());
}

void TMemTreeDataSet::SetRowFilter(TRowFilter filter) {
    // The current node is taken before the filter changes, because CurrentNodeId maps the record
    // number through the old view_.
    const int current = CurrentNodeId();
    filter_ = std::move(filter);
    RebuildView();
    if (Active())
        Reload(current);
}

// Compares names without regard to case; -1 when no field has the name.
int TMemTreeDataSet::FieldIndex(const QString& fieldName) const {
    for (int i = 0; i < fieldDefs_.size(); ++i)
        if (fieldDefs_[i].Name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TMemTreeDataSet::NodeTexts(const QString& fieldName) const {
    const int field = FieldIndex(fieldName);
    QStringList texts;
    for (const TNode& node : nodes_)
        texts.append(field >= 0 ? node.Values.value(field).toString() : QString());
    return texts;
}

QList<int> TMemTreeDataSet::NodeLevels() const {
    QList<int> levels;
    for (const TNode& node : nodes_)
        levels.append(node.Level);
    return levels;
}

// ---- The view ----------------------------------------------------------

void TMemTreeDataSet::RebuildView() {
    // hiddenBelow is the level of the latest collapsed node still in force: deeper nodes after it
    // are skipped, and the first node at its level or above ends it. For levels 1 (collapsed), 2,
    // 3, 1 the view is {0, 3}. The collapse test comes before the filter, so a collapsed node that
    // the filter rejects still hides its subtree.
    view_.clear();
    int hiddenBelow = INT_MAX;
    for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
        const TNode& node = nodes_[static_cast<std::size_t>(i)];
        if (treeView_ && node.Level > hiddenBelow)
            continue;
        hiddenBelow = treeView_ && !node.Expanded ? node.Level : INT_MAX;
        if (filter_ && !filter_(node.Values))
            continue;
        view_.push_back(i);
    }
}

// Each shown node becomes a record by binding its values into SELECT ?1,?2,... (for three fields,
// SELECT ?1,?2,?3) and stepping once. Values beyond the field count are ignored, and missing ones
// bind as NULL.
void TMemTreeDataSet::OpenCursor() {
    QList<db::TColumnInfo> columns;
    QStringList placeholders;
    for (const TFieldDef& def : fieldDefs_) {
        columns.append({def.Name, def.DataType, def.Size, QString(), def.Name});
        placeholders.append(u'?' + QString::number(placeholders.size() + 1));
    }
    SetColumns(columns);
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = ("SELECT " + placeholders.join(u',')).toUtf8();
    if (sqlite3_prepare_v2(connection_, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        db::DatabaseError(QString::fromUtf8(sqlite3_errmsg(connection_)));
    const auto finish = qScopeGuard([statement] { sqlite3_finalize(statement); });
    TReadRows rows = StartRows();
    for (const int nodeIndex : view_) {
        const TNode& node = nodes_[static_cast<std::size_t>(nodeIndex)];
        for (int i = 0; i < fieldDefs_.size(); ++i)
            BindValue(statement, i + 1, node.Values.value(i));
        sqlite3_step(statement);
        rows.Add(statement);
        // Reset lets the same prepared statement take the next node's bindings.
        sqlite3_reset(statement);
    }
    AdoptRows(std::move(rows));
}

void TMemTreeDataSet::Reload(int currentNodeId) {
    // The guard enables the controls again on every exit, the early return included. reading_ is
    // cleared because the reads it held refer to the old view.
    DisableControls();
    const auto enable = qScopeGuard([this] { EnableControls(); });
    reading_.clear();
    Close();
    Open();
    // The read link gets a buffer for every record, and at least one, so that BeginReadRecord can
    // address any of them.
    readLink_.SetBufferCount(std::max(1, RecordCount()));
    int nodeIndex = NodeIndexOfId(currentNodeId);
    // While the node is hidden, the walk moves up through its ancestors until one is shown. For a
    // level-3 node under a collapsed level-1 node, the level-1 node becomes current. An unknown
    // id, or no shown ancestor, leaves the position where Open put it.
    while (nodeIndex >= 0) {
        const auto shown = std::find(view_.begin(), view_.end(), nodeIndex);
        if (shown != view_.end()) {
            SetRecNo(static_cast<int>(shown - view_.begin()) + 1);
            return;
        }
        // Up to the parent: the nearest node before it on a higher level.
        const int level = nodes_[static_cast<std::size_t>(nodeIndex)].Level;
        do
            --nodeIndex;
        while (nodeIndex >= 0 && nodes_[static_cast<std::size_t>(nodeIndex)].Level >= level);
    }
}

int TMemTreeDataSet::NodeIndexOfId(int id) const {
    const auto it = std::find_if(nodes_.begin(), nodes_.end(),
                                 [id](const TNode& node) { return node.Id == id; });
    return it == nodes_.end() ? -1 : static_cast<int>(it - nodes_.begin());
}

bool TMemTreeDataSet::HasChildren(int nodeIndex) const {
    // Relies on tree order: a node has children exactly when the next node is deeper.
    const std::size_t next = static_cast<std::size_t>(nodeIndex) + 1;
    return next < nodes_.size() &&
           nodes_[next].Level > nodes_[static_cast<std::size_t>(nodeIndex)].Level;
}

int TMemTreeDataSet::CurrentNodeId() const {
    // -1 when the data set is closed or has no records.
    const int index = CurrentRecordIndex();
    return index >= 0 && index < static_cast<int>(view_.size())
               ? nodes_[static_cast<std::size_t>(view_[static_cast<std::size_t>(index)])].Id
               : -1;
}

int TMemTreeDataSet::ReadViewIndex() const {
    // While records are being read, the innermost read wins; otherwise it is the current record.
    return reading_.empty() ? CurrentRecordIndex() : reading_.back();
}

int TMemTreeDataSet::ViewLevel(int viewIndex) const {
    if (viewIndex < 0 || viewIndex >= static_cast<int>(view_.size()))
        return -1;
    // With the tree view off, every record reports level 1; outside the view the result is -1.
    return treeView_
               ? nodes_[static_cast<std::size_t>(view_[static_cast<std::size_t>(viewIndex)])].Level
               : 1;
}

// ---- The record cursor ---------------------------------------------------

void TMemTreeDataSet::FetchMore(int count) {
    // OpenCursor has already loaded every record, so the request is only kept for FetchRequests.
    fetchRequests_.append(count);
}

int TMemTreeDataSet::CurrentRecordIndex() const {
    return Active() && RecordCount() > 0 ? RecNo() - 1 : -1;
}

bool TMemTreeDataSet::ReadNodeExpanded() const {
    const int index = ReadViewIndex();
    return index >= 0 &&
           nodes_[static_cast<std::size_t>(view_[static_cast<std::size_t>(index)])].Expanded;
}

bool TMemTreeDataSet::ReadNodeHasChildren() const {
    const int index = ReadViewIndex();
    return index >= 0 && HasChildren(view_[static_cast<std::size_t>(index)]);
}

int TMemTreeDataSet::ReadNodeLevel() const {
    return std::max(0, ViewLevel(ReadViewIndex()));
}

int TMemTreeDataSet::ReadPriorNodeLevel() const {
    // Clamped to 0 before the first record, while ReadNextNodeLevel passes -1 through past the
    // last one.
    return std::max(0, ViewLevel(ReadViewIndex() - 1));
}

int TMemTreeDataSet::ReadNextNodeLevel() const {
    return ViewLevel(ReadViewIndex() + 1);
}

QVariant TMemTreeDataSet::SavePosition() const {
    // The token is the node id, which survives rebuilding the view; RestorePosition leaves the
    // position unchanged when that node is not shown.
    return CurrentNodeId();
}

void TMemTreeDataSet::RestorePosition(const QVariant& token) {
    const auto shown = std::find(view_.begin(), view_.end(), NodeIndexOfId(token.toInt()));
    if (shown != view_.end())
        SetRecNo(static_cast<int>(shown - view_.begin()) + 1);
}

int TMemTreeDataSet::IndexOfBookmark(const db::TBookmark& bookmark) const {
    // Reads each record in turn and compares its bookmark, so a lookup costs up to one read per
    // record; reading moves the read link, hence the const_cast.
    auto* self = const_cast<TMemTreeDataSet*>(this);
    for (int i = 0; i < ViewRecordCount(); ++i) {
        self->BeginReadRecord(i);
        const bool found = ActiveBookmark() == bookmark;
        self->EndReadRecord();
        if (found)
            return i;
    }
    return -1;
}

int TMemTreeDataSet::ViewRecordCount() const {
    return Active() ? static_cast<int>(view_.size()) : 0;
}

bool TMemTreeDataSet::ReadLevelContinues(int level) const {
    // Scans forward to the first later record at the given level or shallower, and is true only
    // when that record is at the very level. With levels 1, 2, 3, 2 and record 2 being read, level
    // 2 gives true and level 3 gives false.
    for (int i = ReadViewIndex() + 1; i < static_cast<int>(view_.size()); ++i) {
        const int next = ViewLevel(i);
        if (next <= level)
            return next == level;
    }
    return false;
}

int TMemTreeDataSet::SetNodeExpanded(int index, bool expanded) {
    // Returns 0 when nothing changes: tree view off, index outside the view, a leaf, or the node
    // already in that state. Otherwise it returns the record number after rereading.
    if (!treeView_ || index < 0 || index >= static_cast<int>(view_.size()))
        return 0;
    const int nodeIndex = view_[static_cast<std::size_t>(index)];
    TNode& node = nodes_[static_cast<std::size_t>(nodeIndex)];
    if (!HasChildren(nodeIndex) || node.Expanded == expanded)
        return 0;
    const int current = CurrentNodeId();
    node.Expanded = expanded;
    RebuildView();
    // Reload keeps the current node, or moves to its nearest shown ancestor when collapsing hides
    // it.
    Reload(current);
    return RecNo();
}

std::shared_ptr<IMemTableDataFieldValueListX>
TMemTreeDataSet::GetFieldValueList(const QString& fieldName) {
    // Collects from every node, shown or not, and skips null and invalid values; std::set drops
    // duplicates and sorts the texts. An unknown field yields an empty list.
    const int field = FieldIndex(fieldName);
    std::set<QString> distinct;
    for (const TNode& node : nodes_) {
        const QVariant value = node.Values.value(field);
        if (field >= 0 && value.isValid() && !value.isNull())
            distinct.insert(value.toString());
    }
    return std::make_shared<TMemValueList>(QStringList(distinct.begin(), distinct.end()));
}

// The moved nodes take their subtrees along; the block goes before the
// target row when it moves up and after it otherwise, its first node on
// treeLevel. Refused: a place inside the moved block, a level more than one
// below the node before, and a level that would adopt the node after.
bool TMemTreeDataSet::MoveRecords(const QList<db::TBookmark>& bookmarks, int toRecNo, int treeLevel,
                                  bool checkOnly) {
    // toRecNo is 1-based. start ends as the smallest view index among the moved records, and it
    // tells moving up from moving down.
    const int target = toRecNo - 1;
    if (bookmarks.isEmpty() || target < 0 || target >= ViewRecordCount())
        return false;
    std::set<int> movedIds;
    int start = INT_MAX;
    for (const db::TBookmark& bookmark : bookmarks) {
        const int index = IndexOfBookmark(bookmark);
        if (index < 0)
            return false;
        start = std::min(start, index);
        movedIds.insert(
            nodes_[static_cast<std::size_t>(view_[static_cast<std::size_t>(index)])].Id);
    }
    std::vector<TNode> block;
    std::vector<TNode> rest;
    std::set<int> blockIds;
    std::set<int> rootIds;
    int rootLevel = INT_MAX;
    // Splits nodes_ into the moved block and the rest. A moved node starts a subtree and every
    // following deeper node joins it, so a moved node inside another moved subtree simply travels
    // with it. rootIds holds only the subtree roots.
    for (const TNode& node : nodes_) {
        if (node.Level > rootLevel) {
            block.push_back(node);
            blockIds.insert(node.Id);
            continue;
        }
        rootLevel = INT_MAX;
        if (movedIds.count(node.Id)) {
            rootLevel = node.Level;
            rootIds.insert(node.Id);
            block.push_back(node);
            blockIds.insert(node.Id);
        } else {
            rest.push_back(node);
        }
    }
    int anchorId = -1;
    // The anchor is the first shown node outside the block, counting from the target, or from the
    // row after it when moving down. The block goes before the anchor, or at the end when there is
    // none.
    for (int i = target < start ? target : target + 1; i < static_cast<int>(view_.size()); ++i) {
        const int id = nodes_[static_cast<std::size_t>(view_[static_cast<std::size_t>(i)])].Id;
        if (!blockIds.count(id)) {
            anchorId = id;
            break;
        }
    }
    const auto anchor = std::find_if(rest.begin(), rest.end(),
                                     [anchorId](const TNode& node) { return node.Id == anchorId; });
    // Example: with the node before the anchor on level 2, levels 1 to 3 are allowed. An anchor on
    // level 3 with a new level of 2 would become a child of the block, so that move is refused.
    const int prevLevel = anchor == rest.begin() ? 0 : std::prev(anchor)->Level;
    const int level = treeView_ && treeLevel > 0 ? treeLevel : block.front().Level;
    if (level < 1 || level > prevLevel + 1 || (anchor != rest.end() && anchor->Level > level))
        return false;
    if (checkOnly)
        return true;
    int shift = 0;
    // Each root is shifted to level and its subtree by the same amount, so depths inside it stay
    // as they were: a root on 2 with a child on 3, moved to 1, gives 1 and 2.
    for (TNode& node : block) {
        if (rootIds.count(node.Id))
            shift = level - node.Level;
        node.Level += shift;
    }
    const int firstMoved = block.front().Id;
    // insert returns the position of the first inserted node, which is where the walk up starts.
    const auto insertAt = rest.insert(anchor, block.begin(), block.end());
    // Every node above the block is expanded, so the moved records show.
    int above = insertAt->Level;
    for (auto it = std::make_reverse_iterator(insertAt); it != rest.rend(); ++it) {
        // Walking back, each node shallower than the last ancestor found is the next ancestor up.
        if (it->Level < above) {
            it->Expanded = true;
            above = it->Level;
        }
    }
    nodes_ = std::move(rest);
    RebuildView();
    // The first moved node in tree order becomes current.
    Reload(firstMoved);
    return true;
}

void TMemTreeDataSet::BeginReadRecord(int index) {
    // The buffer grows to the record count so that SetActiveRecord can point at any record index.
    if (readLink_.BufferCount() < RecordCount())
        readLink_.SetBufferCount(RecordCount());
    // reading_ is a stack, so EndReadRecord returns to the enclosing read.
    reading_.push_back(index);
    readLink_.SetActiveRecord(index);
}

void TMemTreeDataSet::EndReadRecord() {
    if (!reading_.empty())
        reading_.pop_back();
    // With no read left, the read link goes back to the current record.
    readLink_.SetActiveRecord(reading_.empty() ? CurrentRecordIndex() : reading_.back());
}

} // namespace kx
