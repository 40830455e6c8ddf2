#pragma once
// The vertical bar over a data set: it moves the current record, not the
// rows. With record numbers the thumb stands for a record; without them the
// bar has five places (first, a page up, the middle, a page down, last).

namespace kx {

class TDBGridInputHost;
class TDBGridFooter;

class TDBGridDataScroll {
public:
    TDBGridDataScroll(TDBGridInputHost& host, const TDBGridFooter& footer)
        : host_(host), footer_(footer) {}

    // A scroll bar code and its thumb position.
    void Scroll(int code, int pos);
    void ThumbToUnsequencedPlace(int pos);

private:
    void ThumbToRecordNumber(int pos);

    TDBGridInputHost& host_;
    // Its sum list counts the records.
    const TDBGridFooter& footer_;
    // A dragged thumb already moved the record; its release moves nothing.
    bool thumbTracked_ = false;
};

} // namespace kx
