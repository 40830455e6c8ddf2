/*
 * Lays out the grid's title rows and handles their buttons and sort markers. Layout sets the title
 * row's height from the fonts, lets an explicit height or line count override that, and for
 * multi-level titles then builds the header tree, whose height replaces both. A title button goes
 * through PressButton, TrackButton on each move, then ReleaseButton or CancelButton. heldCol_,
 * buttonDown_ and pressedColumn_ carry that press between calls. The sort-marked list lives in the
 * columns and is rebuilt from each title's sort index.
 */
#include "grid/dbgrid/bands/dbgridtitle.h"

#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/sortmarking.h"

#include <QWidget>

#include <QFontMetrics>
#include <QRect>

#include <algorithm>

namespace kx {

namespace {

// Room beside a caption without a sort marker when a column is fitted.
constexpr int CaptionFitMargin = 4;
// The indent a sort marker takes from a multi-level title's caption.
constexpr int SortMarkerIndent = 16;

int TextHeightOf(const QFont& font) {
    return QFontMetrics(font).height();
}

} // namespace

TDBGridTitle::TDBGridTitle(const TDBGridState& state, TDBGridCells& cells, TDBGridTitleHost& host)
    : state_(state), cells_(cells), host_(host),
      tree_(std::make_unique<THeadTreeNode>(QStringLiteral("Root"), 10, 0)) {}

TDBGridTitle::~TDBGridTitle() = default;

void TDBGridTitle::SetHeight(int height) {
    height_ = height;
    // Each setter only emits LayoutNeeded; it does not lay out itself.
    emit LayoutNeeded();
}

void TDBGridTitle::SetLines(int lines) {
    lines_ = lines;
    emit LayoutNeeded();
}

void TDBGridTitle::SetVMargin(int margin) {
    vMargin_ = margin;
    emit LayoutNeeded();
}

// ---- Height and tree -------------------------------------------------------

void TDBGridTitle::Layout() {
    // Nothing is laid out without the titles option or without rows.
    if (!(state_.Options() & dgTitles) || state_.RowCount() == 0)
        return;
    TDBGridColumnsX& columns = *state_.Columns();
    if (!state_.MultiTitle()) {
        int height = TextHeightOf(state_.TitleFont());
        if (columns.Count() > 0) {
            // With columns, the tallest title font among them decides the height, and the grid's
            // title font counts only when there are no columns.
            height = 0;
            for (int i = 0; i < columns.Count(); ++i)
                height = std::max(height, TextHeightOf(columns.GetColumn(i)->Title()->Font()));
        }
        cells_.SetRowHeight(0, height + state_.TextPadding());
    }
    if (height_ != 0 || lines_ != 0) {
        const QFontMetrics metrics(TallestFont());
        // For example, two lines of a 16-pixel font with leading 1 and height_ 0 give 2*16+1+0+2 =
        // 35, or 36 with row lines.
        int height = lines_ * metrics.height() + metrics.leading() + height_ + 2;
        if ((state_.Options() & dgRowLines))
            ++height;
        cells_.SetRowHeight(0, height);
    }
    // The tree runs last, so its height replaces any height set above.
    if (state_.MultiTitle())
        LayoutTree();
}

QFont TDBGridTitle::TallestFont() const {
    QFont tallest = state_.TitleFont();
    TDBGridColumnsX& columns = *state_.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const QFont font = columns.GetColumn(i)->Title()->Font();
        // Only a strictly taller font wins, so on a tie the grid's title font or the earlier
        // column's font stays.
        if (TextHeightOf(font) > TextHeightOf(tallest))
            tallest = font;
    }
    return tallest;
}

void TDBGridTitle::LayoutTree() {
    TDBGridColumnsX& columns = *state_.Columns();
    // One empty entry per column, filled below for columns that get a node.
    leafCols_.assign(static_cast<std::size_t>(columns.Count()), {});
    std::vector<TTitleLeaf> leaves;
    const bool colLines = (state_.Options() & dgColLines);
    for (int i = 0; i < columns.Count(); ++i) {
        TColumnX* column = columns.GetColumn(i);
        TTitleLeaf leaf;
        leaf.Caption = column->Title()->Caption();
        leaf.Height = state_.RowHeight(0);
        // A hidden column gets width -1 when column lines are drawn, and 0 otherwise.
        leaf.Width = column->Visible() ? column->Width() : (colLines ? -1 : 0);
        leaf.Column = column;
        leaf.MarkerIndent = column->Title()->SortMarker() != smNoneX ? SortMarkerIndent : 0;
        leaf.LineWidth = colLines ? 1 : 0;
        leaves.push_back(leaf);
    }
    const std::vector<THeadTreeNode*> nodes = tree_->BuildFromColumns(leaves);
    // Nodes are paired with columns by index, stopping at the shorter of the two.
    for (std::size_t i = 0; i < nodes.size() && i < leafCols_.size(); ++i)
        leafCols_[i] = {columns.GetColumn(static_cast<int>(i)), nodes[i]};
    const int treeHeight = CalcTreeHeight(tree_.get());
    // The tree height less 1 with the fixed 3D option, else less 3, never below 1.
    cells_.SetRowHeight(0, std::max(1, treeHeight - ((state_.OptionsX() & dghFixed3D) ? 1 : 3)));
}

int TDBGridTitle::CalcTreeHeight(THeadTreeNode* node) const {
    THeadTreeNode* first = node->FirstChild();
    // A leaf has no band of its own below it, so it contributes 0.
    if (!first)
        return 0;
    struct TChild {
        THeadTreeNode* Node;
        int Band;
    };
    std::vector<TChild> children;
    int band = 0;
    THeadTreeNode* child = first;
    // Siblings form a ring, so the walk stops on returning to the first child.
    do {
        const int childBand = child->FirstChild() ? CalcTreeHeight(child) : 0;
        const QFont font =
            child->OwnerColumn ? child->OwnerColumn->Title()->Font() : state_.TitleFont();
        const QString caption = child->Caption.isEmpty() ? QStringLiteral(" ") : child->Caption;
        int captionHeight = 0;
        // A cell at no width adds no caption height.
        if (child->CellWidth > 0) {
            const QFontMetrics metrics(font);
            const bool vertical =
                child->OwnerColumn && child->OwnerColumn->Title()->Orientation() == tohVertical;
            if (vertical) {
                // A vertical caption needs its text length plus 6 as height.
                captionHeight = metrics.horizontalAdvance(caption) + 6;
            } else {
                // A horizontal caption wraps in the cell's width less the marker indent and 4, in
                // a rectangle tall enough never to clip, plus vMargin_.
                const int width = std::max(1, child->CellWidth - child->MarkerIndent - 4);
                captionHeight =
                    metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, caption)
                        .height() +
                    vMargin_;
            }
        }
        // The band is the tallest child subtree plus caption among the siblings.
        band = std::max(band, childBand + captionHeight);
        children.push_back({child, childBand});
        child = child->NextSibling();
    } while (child != first);
    for (const TChild& item : children)
        item.Node->CellHeight = item.Node->FirstChild() ? band - item.Band : band;
    node->CellHeight = band;
    return band;
}

THeadTreeNode* TDBGridTitle::LeafOf(const TColumnX* column) const {
    const auto index = static_cast<std::size_t>(column->Index());
    // Null unless titles are multi-level and the column's index has an entry.
    return state_.MultiTitle() && index < leafCols_.size() ? leafCols_[index].Leaf : nullptr;
}

int TDBGridTitle::WidthNeeded(const TColumnX* column) const {
    const TColumnTitleX* title = column->Title();
    const QString caption =
        state_.MultiTitle() ? title->Caption().section(u'|', -1) : title->Caption();
    const int markerWidth = title->SortMarkerWidth();
    // A marker 3 or more pixels wide takes its width plus 2; otherwise the plain margin of 4
    // applies.
    const int margin = markerWidth >= 3 ? markerWidth + 2 : CaptionFitMargin;
    return margin + QFontMetrics(title->Font()).horizontalAdvance(caption);
}

// ---- Sort markers ----------------------------------------------------------

TColumnsXList* TDBGridTitle::SortMarkedColumns() const {
    return state_.Columns()->SortMarked();
}

void TDBGridTitle::RebuildSortMarkedColumns() {
    TDBGridColumnsX& columns = *state_.Columns();
    std::vector<int> indexes;
    for (int i = 0; i < columns.Count(); ++i)
        indexes.push_back(columns.GetColumn(i)->Title()->SortIndex());
    TColumnsXList* marked = columns.SortMarked();
    // The list is rebuilt from scratch, in the order kx::SortMarkedColumns returns.
    marked->Clear();
    for (int index : kx::SortMarkedColumns(indexes))
        marked->Add(columns.GetColumn(index));
}

void TDBGridTitle::KeepFirstSortMarker() {
    // Unmarking changes the list, so walk a copy of it.
    std::vector<TColumnX*> marked;
    const TColumnsXList* list = SortMarkedColumns();
    // The copy starts at index 1, so the first marked column keeps its marker.
    for (int i = 1; i < list->Count(); ++i)
        marked.push_back(list->GetColumn(i));
    // Unmarking from the back; null entries are skipped.
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
        if (*it)
            (*it)->Title()->SetSortMarker(smNoneX);
}

void TDBGridTitle::SortMarkingChanged() {
    if ((state_.OptionsX() & dghAutoSortMarking))
        host_.ApplySorting();
}

// ---- Title buttons -----------------------------------------------------------

void TDBGridTitle::PressButton(int col, int x, int y) {
    heldCol_ = col;
    buttonDown_ = false;
    TrackButton(x, y);
}

void TDBGridTitle::TrackButton(int x, int y) {
    // The button shows down only while the pointer is over the held column's title.
    const bool down = heldCol_ >= 0 && TitleColAt(x, y) == heldCol_;
    // Repainting happens only when the down state changes.
    if (down == buttonDown_)
        return;
    buttonDown_ = down;
    // pressedColumn_ is the held column's data column, or -1 when released.
    pressedColumn_ = down ? state_.RawToDataColumn(heldCol_) : -1;
    Invalidate();
}

TColumnX* TDBGridTitle::ReleaseButton(int x, int y) {
    // The final position decides: a column is returned only if the button is still down there.
    TrackButton(x, y);
    TColumnX* column = buttonDown_ ? state_.ColumnAtGridCol(heldCol_) : nullptr;
    CancelButton();
    return column;
}

void TDBGridTitle::CancelButton() {
    // (-1, -1) lies outside the cells, so the pressed look is cleared before heldCol_ is reset.
    TrackButton(-1, -1);
    heldCol_ = -1;
}

void TDBGridTitle::Invalidate() {
    // Every title row is repainted across all columns.
    for (int row = 0; row < state_.TitleOffset(); ++row)
        cells_.InvalidateRect({0, row, state_.ColCount() - 1, row});
}

void TDBGridTitle::ButtonClicked(TColumnX* column, bool ctrl) {
    // The click event always fires; only automatic sort marking goes on to cycle the marker.
    host_.FireTitleButtonClick(column);
    if (!(state_.OptionsX() & dghAutoSortMarking))
        return;
    // Several markers are kept only with Ctrl and the multi-sort option.
    column->Title()->CycleSortMarker(ctrl && (state_.OptionsX() & dghMultiSortMarking));
    // With Ctrl the sort is only marked pending instead of being applied now.
    if (ctrl)
        multiSortPending_ = true;
    else
        SortMarkingChanged();
}

// The grid column of the title cell under a point of the cells, -1 outside
// the titles.
int TDBGridTitle::TitleColAt(int x, int y) const {
    const QWidget* cells = state_.Viewport();
    // Points outside the viewport map to no column.
    if (x < 0 || y < 0 || x >= cells->width() || y >= cells->height())
        return -1;
    const TGridCoord cell = state_.MouseCoord(x, y);
    // A cell counts only if its row is one of the title rows.
    return cell.Y >= 0 && cell.Y < state_.TitleOffset() ? cell.X : -1;
}

} // namespace kx
