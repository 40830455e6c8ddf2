#pragma once
// The vertical bar over a data set: it moves the current record, not the
// rows. With record numbers the thumb stands for a record; without them the
// bar has five places (first, a page up, the middle, a page down, last).

namespace kx {

class TDBGridFooter;
class TDBGridLayouter;
class TDBGridState;

class TDBGridDataScroll {
public:
    TDBGridDataScroll(const TDBGridState& state, TDBGridFooter& footer, TDBGridLayouter& layouter)
        : state_(state), footer_(footer), layouter_(layouter) {}

    // A scroll bar code and its thumb position.
    void Scroll(int code, int pos);
    void ThumbToUnsequencedPlace(int pos);

private:
    void ThumbToRecordNumber(int pos);

    const TDBGridState& state_;
    TDBGridFooter& footer_;
    TDBGridLayouter& layouter_;
    // A dragged thumb already moved the record; its release moves nothing.
    bool thumbTracked_ = false;
};

} // namespace kx
