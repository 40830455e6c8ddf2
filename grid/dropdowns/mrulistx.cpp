/*
 * Keeps the recently used texts oldest first. Duplicates are found with the locale compare that
 * the case rule chooses. AddText and SetLimit trim from the front so that the newest texts stay.
 * OpenList, CloseList and SetActive only call their callbacks when those are set.
 */
#include "grid/dropdowns/mrulistx.h"

#include "grid/base/drawingshims.h"

namespace kx {

void TMRUListX::SetActive(bool active) {
    // An unchanged value leaves the state alone and does not call OnActivityChange.
    if (active == active_)
        return;
    active_ = active;
    if (OnActivityChange)
        OnActivityChange(this);
}

void TMRUListX::SetLimit(int limit) {
    if (limit == limit_)
        return;
    limit_ = limit;
    TrimToLimit();
}

bool TMRUListX::SameText(const QString& a, const QString& b) const {
    return caseSensitive_ ? CompareStrLocale(a, b) == 0 : CompareTextLocale(a, b) == 0;
}

void TMRUListX::AddText(const QString& text) {
    // Whitespace-only texts are ignored as well as empty ones.
    if (text.trimmed().isEmpty())
        return;
    for (int i = 0; i < items_.size(); ++i) {
        if (SameText(items_.at(i), text)) {
            // Example: [a, b, c] plus "B", case-insensitive, gives [a, c, b]; the stored spelling
            // "b" is kept.
            items_.move(i, items_.size() - 1);
            return;
        }
    }
    items_.append(text);
    TrimToLimit();
}

void TMRUListX::CopyMatching(QStringList& target, const QString& prefix) const {
    target.clear();
    for (const QString& item : items_) {
        bool accept = SameText(item.left(prefix.size()), prefix);
        if (OnItemFilter)
            OnItemFilter(this, item, accept);
        if (accept)
            target.append(item);
    }
}

void TMRUListX::TrimToLimit() {
    // A negative limit counts as 0 and empties the list. Example: limit 2 with 4 items removes the
    // first two.
    while (items_.size() > std::max(limit_, 0))
        items_.removeFirst();
}

void TMRUListX::OpenList() {
    if (OnOpenList)
        OnOpenList(this);
}

void TMRUListX::CloseList(bool accept) {
    if (OnCloseList)
        OnCloseList(this, accept);
}

void TMRUListX::Assign(const TMRUListX& source) {
    // Goes through SetActive so that a change is reported; the callbacks are not copied.
    SetActive(source.active_);
    items_ = source.items_;
    limit_ = source.limit_;
    rows_ = source.rows_;
    caseSensitive_ = source.caseSensitive_;
}

} // namespace kx
