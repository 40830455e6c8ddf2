#pragma once
// A list, tree or calendar whose selection shows whether it has the focus:
// in the highlight colour with it, in the button face colour without it, as
// the platform's views draw theirs. The selection alone would look the same
// with the focus elsewhere.

class QAbstractItemView;

namespace kx::ui {

void ShowFocusBySelection(QAbstractItemView* view);

} // namespace kx::ui
