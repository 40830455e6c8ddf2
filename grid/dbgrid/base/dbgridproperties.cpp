// The kind of a standard edit action and where a title point lies on a
// frozen column's border: what the grid's property code and its input
// collaborators share.

#include "grid/dbgrid/base/dbgridproperties.h"

#include <QAction>
#include <QKeySequence>

#include <algorithm>

namespace kx {

namespace {

// The pixel width of the grab band around a thin frozen-column border.
constexpr int BorderBand = 7;

} // namespace

// The whole shortcut is matched against every binding of each standard key in table order, so a
// shortcut bound to two of them reports the earlier.
TGridEditActionsX EditActionKind(const QAction* action) {
    const QKeySequence shortcut = action->shortcut();
    if (shortcut.isEmpty())
        return 0;
    const std::pair<QKeySequence::StandardKey, TGridEditActionsX> kinds[] = {
        {QKeySequence::Copy, geaCopyX},
        {QKeySequence::Paste, geaPasteX},
        {QKeySequence::Cut, geaCutX},
        {QKeySequence::SelectAll, geaSelectAllX},
        {QKeySequence::Delete, geaDeleteX}};
    for (const auto& [key, kind] : kinds)
        if (QKeySequence::keyBindings(key).contains(shortcut))
            return kind;
    return 0;
}

TFrozenSizingHit CalcFrozenSizing(const TFrozenSizingGeometry& geometry, int x, int y) {
    TFrozenSizingHit hit;
    if (y >= geometry.TitleBottom)
        return hit;
    const int line = geometry.LineWidth;
    const int lead = line > 6 ? 0 : (BorderBand - line) / 2;
    const int band = std::max(line, BorderBand);
    int edge = geometry.IndicatorWidth;
    for (std::size_t i = 0; i < geometry.FrozenWidths.size(); ++i) {
        const int index = geometry.FirstFrozen + static_cast<int>(i);
        edge += geometry.FrozenWidths[i];
        if (geometry.DrawnWidth < edge) {
            hit.Index = index;
            break;
        }
        if (x >= edge - lead && x <= edge + band - lead) {
            hit = {true, index, edge, edge - x};
            return hit;
        }
        edge += line;
    }
    // When the frozen columns reach past a drawn area that fills the client, the border is grabbed
    // at the client edge, from client - lead up to client.
    const int client = geometry.ClientWidth;
    if (geometry.DrawnWidth < edge && geometry.DrawnWidth == client && x >= client - lead &&
        x <= client) {
        hit.Sizing = true;
        hit.SizingPos = client;
        hit.SizingOfs = client - x;
    }
    return hit;
}

} // namespace kx
