#pragma once
// The vertical bar over a data set: it moves the current record, not the
// rows. With record numbers the thumb stands for a record; without them the
// bar has five places (first, a page up, the middle, a page down, last).

#include "grid/dbgrid/input/dbgridinputparts.h"

namespace kx {

class TDBGridInputHost;
class TDBGridFooter;

class TDBGridDataScroll {
public:
    explicit TDBGridDataScroll(const TDBGridInputParts& parts)
        : state_(*parts.State), parts_(parts) {}

    // A scroll bar code and its thumb position.
    void Scroll(int code, int pos);
    void ThumbToUnsequencedPlace(int pos);

private:
    void ThumbToRecordNumber(int pos);

    const TDBGridState& state_;
    const TDBGridInputParts& parts_;
    // A dragged thumb already moved the record; its release moves nothing.
    bool thumbTracked_ = false;
};

} // namespace kx
