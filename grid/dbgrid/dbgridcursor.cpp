// The keys a data set's record cursor takes first: the tree node keys
// (input/dbgridrecordcursor.h).

#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"

#include <QKeyEvent>

namespace kx {

void TCustomDBGridX::keyPressEvent(QKeyEvent* event) {
    if (!recordCursor_->NodeKey(event))
        TCustomGridX::keyPressEvent(event);
}

} // namespace kx
