#include "grid/dbgrid/datalinkreactions.h"

#include <QScopeGuard>

namespace kx {

void TCustomDBGridX::TDataLinkReactions::LayoutChangedByLink() {
    const bool saved = grid_.layoutFromLink_;
    grid_.layoutFromLink_ = true;
    const auto restore = qScopeGuard([&] { grid_.layoutFromLink_ = saved; });
    grid_.LayoutChanged();
}

void TCustomDBGridX::TDataLinkReactions::FocusField(db::TField* field) {
    grid_.SelectColumnOfField(field);
    if (grid_.CurrentField() == field && grid_.AcquireFocus())
        grid_.ShowEditor();
}

} // namespace kx
