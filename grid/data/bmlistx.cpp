/*
 * Keeps bookmarks sorted by CompareItems so that SearchBookmark can binary search, and caches the
 * last search. Every insert or removal goes through InsertAt or RemoveAt, whose ListChanged drops
 * the cache, so the cache cannot outlive a change to the list.
 */
#include "grid/data/bmlistx.h"

#include "grid/base/drawingshims.h"
#include "platform/sys/exception.h"

namespace kx {

db::TBookmark TBMListX::CurrentBookmark() {
    if (!linkActive_)
        RaiseListError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    return LinkedDataSet()->Bookmark();
}

bool TBMListX::SearchBookmark(const db::TBookmark& bookmark, int& index) {
    // The cache answers only while cachedIndex_ is set, so a cleared cache never matches.
    if (cachedIndex_ >= 0 && bookmark == cachedBookmark_) {
        index = cachedIndex_;
        return cachedFound_;
    }
    int low = 0;
    int high = BookmarkCount() - 1;
    bool found = false;
    // Lower-bound search. For [10, 20, 30], searching 25 moves low to 2, then high to 1, and
    // returns index 2, not found. Searching 20 finds it at 1; high then drops below low and the
    // loop ends at once.
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int comparison = CompareItems(bookmarks_.at(middle), bookmark);
        if (comparison < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (comparison == 0) {
                found = true;
                low = middle;
            }
        }
    }
    index = low;
    cachedBookmark_ = bookmark;
    cachedIndex_ = low;
    cachedFound_ = found;
    return found;
}

int TBMListX::IndexOfBookmark(const db::TBookmark& bookmark) {
    int index = -1;
    return SearchBookmark(bookmark, index) ? index : -1;
}

bool TBMListX::IsCurrentRowMarked() {
    int index = -1;
    return SearchBookmark(CurrentBookmark(), index);
}

void TBMListX::MarkCurrentRow(bool value) {
    const db::TBookmark current = CurrentBookmark();
    int index = -1;
    // A row already in the wished state changes nothing. Otherwise index is the row's place when
    // found, or where it belongs when not.
    if (SearchBookmark(current, index) == value)
        return;
    if (value)
        InsertAt(index, current);
    else
        RemoveAt(index);
}

void TBMListX::ClearAll() {
    // An empty list sends no notifications.
    if (bookmarks_.isEmpty())
        return;
    bookmarks_.clear();
    ListChanged();
    SelectionChanged();
    RefreshOwner();
}

void TBMListX::DeleteRecords() {
    db::TDataSet* dataSet = LinkedDataSet();
    dataSet->DisableControls();
    try {
        // Working from the end means removing item i leaves the indexes of earlier items valid.
        for (int i = BookmarkCount() - 1; i >= 0; --i) {
            dataSet->GotoBookmark(bookmarks_.at(i));
            dataSet->Delete();
            RemoveAt(i);
        }
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
    SelectionChanged();
}

void TBMListX::SetLinkActive(bool value) {
    // The list is emptied before the link state changes.
    ClearAll();
    SelectionChanged();
    linkActive_ = value;
}

void TBMListX::RaiseListError(const QString& message) {
    throw Exception(message);
}

void TBMListX::ListChanged() {
    cachedBookmark_.clear();
    cachedIndex_ = -1;
}

int TBMListX::CompareItems(const db::TBookmark& a, const db::TBookmark& b) const {
    return CompareDataSetBookmarks(*LinkedDataSet(), a, b);
}

void TBMListX::InsertAt(int index, const db::TBookmark& bookmark) {
    bookmarks_.insert(index, bookmark);
    ListChanged();
}

void TBMListX::RemoveAt(int index) {
    bookmarks_.removeAt(index);
    ListChanged();
}

} // namespace kx
