/*
 * Passes the data link's notifications on to the grid's own reactions, its column collection or
 * its painter. The object holds only a reference to the grid, so the grid must outlive it.
 */
#pragma once
// How the grid answers its data link: the link's narrow view of the grid.

#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"

namespace kx {

class TCustomDBGridX::TDataLinkReactions final : public TGridDataLinkHost {
public:
    explicit TDataLinkReactions(TCustomDBGridX& grid) : grid_(grid) {}

    void LinkActive(bool active) override { grid_.LinkActive(active); }
    void LinkDataSetChanged() override { grid_.LinkDataSetChanged(); }
    // The distance in records becomes DataChanged's distance, where 0 repaints only the current
    // rows and footers.
    void DataSetScrolled(int distance) override { grid_.DataChanged(distance); }
    void FieldsReplaced() override { grid_.columns_->ForgetFields(); }
    void LayoutChangedByLink() override;
    void FocusField(db::TField* field) override;
    void EditingChanged() override { grid_.painter_->InvalidateIndicator(); }
    void RecordChanged(db::TField* field) override { grid_.RecordChanged(field); }
    void UpdateData() override { grid_.UpdateData(); }

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
