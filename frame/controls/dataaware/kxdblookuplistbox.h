#pragma once
// The program's data-aware look-up list: the field holds a key, the list
// shows the list field of every record of the list data set and marks the
// one with that key. Choosing writes the key at once when the data set
// edits. Focus colour as the other boxes; the input method is never set on
// entry. It shows every row of its list, so the query never puts a field's
// focus on it.
// No window places this box; it is kept as part of the frame's defined controls.

#include "frame/controls/dataaware/kxlookupcontrol.h"

#include <QListWidget>

namespace kx {

class TKXDBLookupListBox : public TKXLookupControl<QListWidget> {
    Q_OBJECT
public:
    explicit TKXDBLookupListBox(QWidget* parent = nullptr);

    using TKXInput::SetFocusColorChange;
};

} // namespace kx
