#pragma once
// The grid's filter row switch: whether the row is shown, and whether its
// filter applies to the data set or to the rows already fetched.

namespace kx {

class TDBGridCells;
class TDBGridLayouter;

class TSTDBGridXFilter {
public:
    TSTDBGridXFilter(TDBGridCells& cells, TDBGridLayouter& layouter)
        : cells_(cells), layouter_(layouter) {}

    bool Local() const { return local_; }
    void SetLocal(bool value) { local_ = value; }
    // The layouter keeps whether the row shows, since the row takes a title
    // row.
    bool Visible() const;
    void SetVisible(bool value);
    // While raised, the filter editor is not placed.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate() { --updateCount_; }
    int UpdateCount() const { return updateCount_; }
    void Assign(const TSTDBGridXFilter& source);

private:
    TDBGridCells& cells_;
    TDBGridLayouter& layouter_;
    bool local_ = false;
    int updateCount_ = 0;
};

} // namespace kx
