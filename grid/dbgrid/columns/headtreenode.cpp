/*
 * Builds and edits the tree of title cells that multi-level column titles are drawn from. Siblings
 * are chained in a ring through nextSibling_, and each node's parent_ and firstChild_ link the
 * levels. Every node is created in, and owned by, the root's pool_, so nodes never delete one
 * another. AppendChild, InsertSibling and GroupRange first check that their target lies within the
 * node they are called on. BuildFromColumns clears the tree, appends one leaf per column, and then
 * repeatedly groups runs of leaves whose captions share a leading word, until no caption has more
 * than one word.
 */
#include "grid/dbgrid/columns/headtreenode.h"

#include "platform/sys/exception.h"

#include <algorithm>

namespace kx {

namespace {

[[noreturn]] void NotInTree() {
    throw Exception(QStringLiteral("Node not in Tree"));
}

} // namespace

// Returns the 1-based position of word n, so word 2 of "A|B" starts at index 2 and yields 3. A
// word starts wherever a non-delimiter follows a delimiter or begins the text, so in "||A" word 1
// yields 3.
int WordStart(int n, const QString& text, QChar delimiter) {
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        const bool starts = text.at(i) != delimiter && (i == 0 || text.at(i - 1) == delimiter);
        if (starts && ++count == n)
            return i + 1;
    }
    return 0;
}

// Takes the word from its start up to the next delimiter, or to the end of the text. For example,
// "Sales|Q1|Jan" with n = 2 gives start 7, finds the delimiter at index 8 and returns mid(6, 2),
// which is "Q1".
QString WordTextAt(int n, const QString& text, int& start, QChar delimiter) {
    start = WordStart(n, text, delimiter);
    if (start == 0)
        return {};
    const qsizetype end = text.indexOf(delimiter, start - 1);
    return text.mid(start - 1, end < 0 ? -1 : end - (start - 1));
}

QString WordText(int n, const QString& text, QChar delimiter) {
    int start = 0;
    return WordTextAt(n, text, start, delimiter);
}

// A root is its own root_ and a ring of one, so MakeNode on it places new nodes in its own pool.
THeadTreeNode::THeadTreeNode(const QString& caption, int height, int width)
    : Caption(caption), CellWidth(width), CellHeight(height), root_(this), nextSibling_(this) {}

THeadTreeNode::THeadTreeNode(THeadTreeNode* root, const QString& caption, int height, int width)
    : Caption(caption), CellWidth(width), CellHeight(height), root_(root), nextSibling_(this) {}

THeadTreeNode::~THeadTreeNode() = default;

// Nodes made from any node go into the root's pool. Their pointers stay valid until FreeChildren
// erases them or the root is destroyed.
THeadTreeNode* THeadTreeNode::MakeNode(const QString& caption, int height, int width) {
    root_->pool_.push_back(
        std::unique_ptr<THeadTreeNode>(new THeadTreeNode(root_, caption, height, width)));
    return root_->pool_.back().get();
}

// The ring is singly linked, so the predecessor is found by walking all the way round, which takes
// time linear in the number of siblings.
THeadTreeNode* THeadTreeNode::PreviousSibling() {
    THeadTreeNode* node = this;
    while (node->nextSibling_ != this)
        node = node->nextSibling_;
    return node;
}

// A new child is placed after the current last child and points back to firstChild_, which keeps
// the ring closed.
THeadTreeNode* THeadTreeNode::AppendChild(THeadTreeNode* node, const QString& caption, int height,
                                          int width) {
    if (!Contains(node))
        NotInTree();
    THeadTreeNode* child = MakeNode(caption, height, width);
    child->parent_ = node;
    if (!node->firstChild_) {
        node->firstChild_ = child;
    } else {
        THeadTreeNode* last = node->firstChild_->PreviousSibling();
        last->nextSibling_ = child;
        child->nextSibling_ = node->firstChild_;
    }
    return child;
}

THeadTreeNode* THeadTreeNode::InsertSibling(THeadTreeNode* after, const QString& caption,
                                            int height, int width) {
    if (!Contains(after))
        NotInTree();
    THeadTreeNode* sibling = MakeNode(caption, height, width);
    sibling->parent_ = after->parent_;
    sibling->nextSibling_ = after->nextSibling_;
    after->nextSibling_ = sibling;
    return sibling;
}

// Collects the run by following nextSibling_ from 'from'; coming back round to the level's first
// node before reaching 'to' throws. The group then takes the run's place in the ring, and the run
// becomes the group's own ring of children. Each child loses 'height' from its cell height. The
// group's width adds up the children's widths with one line width after each, minus the last:
// widths 50 and 60 with LineWidth 1 give 111.
THeadTreeNode* THeadTreeNode::GroupRange(THeadTreeNode* from, THeadTreeNode* to,
                                         const QString& caption, int height) {
    if (!Contains(from))
        NotInTree();
    const THeadTreeNode* first = from->parent_ ? from->parent_->firstChild_ : from;
    std::vector<THeadTreeNode*> run{from};
    while (run.back() != to) {
        THeadTreeNode* next = run.back()->nextSibling_;
        if (next == first)
            throw Exception(QStringLiteral("ATo not in level"));
        run.push_back(next);
    }

    THeadTreeNode* group = MakeNode(caption, height, 0);
    group->parent_ = from->parent_;
    group->LineWidth = to->LineWidth;
    THeadTreeNode* after = to->nextSibling_;
    if (after == from) {
        group->nextSibling_ = group; // the run was the whole ring
    } else {
        from->PreviousSibling()->nextSibling_ = group;
        group->nextSibling_ = after;
    }
    if (from->parent_ && from->parent_->firstChild_ == from)
        from->parent_->firstChild_ = group;
    group->firstChild_ = from;
    to->nextSibling_ = from;
    int width = 0;
    for (THeadTreeNode* node : run) {
        node->CellHeight -= height;
        node->parent_ = group;
        width += node->CellWidth + group->LineWidth;
    }
    if (group->LineWidth >= 1)
        width -= group->LineWidth;
    group->CellWidth = width;
    return group;
}

// Collects the nodes depth-first, each node before its children, across every ring below this node
// (the node itself is not included).
void THeadTreeNode::CollectSubtree(std::vector<const THeadTreeNode*>& nodes) const {
    const THeadTreeNode* child = firstChild_;
    if (!child)
        return;
    do {
        nodes.push_back(child);
        child->CollectSubtree(nodes);
        child = child->nextSibling_;
    } while (child != firstChild_);
}

// The nodes are collected before firstChild_ is cleared, because clearing it cuts off the only
// path to them. Erasing their unique_ptrs from the root's pool deletes them.
void THeadTreeNode::FreeChildren() {
    std::vector<const THeadTreeNode*> doomed;
    CollectSubtree(doomed);
    firstChild_ = nullptr;
    std::erase_if(root_->pool_, [&doomed](const std::unique_ptr<THeadTreeNode>& node) {
        return std::find(doomed.begin(), doomed.end(), node.get()) != doomed.end();
    });
}

// Looks through this node's whole sibling ring and, recursively, each sibling's children.
bool THeadTreeNode::Contains(const THeadTreeNode* node) const {
    const THeadTreeNode* sibling = this;
    do {
        if (sibling == node || (sibling->firstChild_ && sibling->firstChild_->Contains(node)))
            return true;
        sibling = sibling->nextSibling_;
    } while (sibling != this);
    return false;
}

int THeadTreeNode::Depth() const {
    int depth = 0;
    for (const THeadTreeNode* node = parent_; node; node = node->parent_)
        ++depth;
    return depth;
}

// At each multi-word leaf, the first word is stripped from that leaf and from the following leaves
// that begin with the same word; the run is grouped only when its first and last leaves share a
// parent. For example, "Sales|Q1", "Sales|Q2", "Cost" go under a new cell "Sales" of height 20.
// When parents differ, the scan carries on with the leaves already stripped.
bool THeadTreeNode::GroupPass(const std::vector<THeadTreeNode*>& leaves) {
    bool wordsMet = false;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        THeadTreeNode* leaf = leaves[i];
        const int second = WordStart(2, leaf->Caption);
        if (second == 0)
            continue;
        wordsMet = true;
        const QString word = WordText(1, leaf->Caption);
        std::size_t last = i;
        while (last + 1 < leaves.size() && WordText(1, leaves[last + 1]->Caption) == word)
            ++last;
        for (std::size_t j = i; j <= last; ++j)
            leaves[j]->Caption.remove(0, second - 1);
        // Only siblings can share a cell: leaves already grouped apart keep
        // their own cells even when their next words agree.
        if (leaves[last]->parent_ == leaf->parent_) {
            GroupRange(leaf, leaves[last], word, 20);
            return true;
        }
    }
    return wordsMet;
}

std::vector<THeadTreeNode*>
THeadTreeNode::BuildFromColumns(const std::vector<TTitleLeaf>& columns) {
    FreeChildren();
    std::vector<THeadTreeNode*> leaves;
    leaves.reserve(columns.size());
    for (const TTitleLeaf& column : columns) {
        THeadTreeNode* leaf = AppendChild(this, column.Caption, column.Height, column.Width);
        leaf->OwnerColumn = column.Column;
        leaf->MarkerIndent = column.MarkerIndent;
        leaf->LineWidth = column.LineWidth;
        leaves.push_back(leaf);
    }
    // Stops once a pass meets no caption with more than one word.
    bool wordsLeft = true;
    while (wordsLeft)
        wordsLeft = GroupPass(leaves);
    return leaves;
}

} // namespace kx
