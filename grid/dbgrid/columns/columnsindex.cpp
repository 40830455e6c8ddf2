/*
 * Converts between a column order and a comma text of field names. SplitCommaText breaks the text
 * into items. ColumnsIndexText writes each name in double quotes and joins them with commas.
 * ColumnsIndexOrder applies the split items one at a time to a list of column positions, and each
 * move works on the result of the move before it.
 */
#include "grid/dbgrid/columns/columnsindex.h"

#include "grid/base/drawingshims.h"

#include <algorithm>
#include <numeric>

namespace kx {

namespace {

bool IsBlank(QChar c) {
    // Any code unit up to the space counts as blank, so tabs, line breaks and other control
    // characters also separate items.
    return c.unicode() <= u' ';
}

void SkipBlanks(const QString& text, qsizetype& at) {
    while (at < text.size() && IsBlank(text.at(at)))
        ++at;
}

QString ReadQuotedItem(const QString& text, qsizetype& at) {
    QString item;
    // Steps over the opening quote. If the quote is never closed, the rest of the text becomes the
    // item.
    ++at;
    while (at < text.size()) {
        const QChar c = text.at(at++);
        if (c != u'"')
            item += c;
        else if (at < text.size() && text.at(at) == u'"')
            item += text.at(at++);
        else
            break;
    }
    return item;
}

} // namespace

// Example: "a b", c, yields the items a b, c and an empty item for the trailing comma. A leading
// comma yields an empty first item, because the unquoted branch stops at once on the comma. Empty
// or all-blank text yields no items.
QStringList SplitCommaText(const QString& text) {
    QStringList items;
    qsizetype at = 0;
    SkipBlanks(text, at);
    while (at < text.size()) {
        if (text.at(at) == u'"') {
            items << ReadQuotedItem(text, at);
        } else {
            const qsizetype start = at;
            while (at < text.size() && !IsBlank(text.at(at)) && text.at(at) != u',')
                ++at;
            items << text.mid(start, at - start);
        }
        SkipBlanks(text, at);
        if (at < text.size() && text.at(at) == u',') {
            ++at;
            SkipBlanks(text, at);
            if (at == text.size())
                items << QString(); // a trailing comma ends an empty item
        }
    }
    return items;
}

QString ColumnsIndexText(const QStringList& fieldNames) {
    QStringList quoted;
    for (const QString& name : fieldNames)
        quoted << u'"' + name + u'"';
    return quoted.join(u',');
}

std::vector<int> ColumnsIndexOrder(const QStringList& fieldNames, const QString& text) {
    std::vector<int> order(static_cast<std::size_t>(fieldNames.size()));
    std::iota(order.begin(), order.end(), 0);
    const QStringList items = SplitCommaText(text);
    for (int position = 0; position < items.size(); ++position) {
        // Searches the current order rather than the field list, so a repeated item finds the
        // column it already moved and moves it again to the later position.
        const auto found = std::find_if(order.begin(), order.end(), [&](int column) {
            return CompareStrLocale(fieldNames.at(column), items.at(position)) == 0;
        });
        if (found == order.end())
            continue;
        const int column = *found;
        order.erase(found);
        // Trace with fields A, B, C and the text "C,A": [0,1,2] becomes [2,0,1] after C is moved
        // to position 0, and A is then taken out and put back at 1, giving [2,0,1] again. A
        // position past the end is clamped, so the column goes last.
        const auto target = std::min<std::size_t>(static_cast<std::size_t>(position), order.size());
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(target), column);
    }
    return order;
}

} // namespace kx
