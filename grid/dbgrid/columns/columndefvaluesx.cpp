/*
 * Setters of the grid-wide column, title and footer defaults. Each one stores a value only when it
 * differs. When the defaults belong to a grid's columns, it then emits LayoutNeeded for alignment
 * and orientation, and RepaintNeeded for the rest. Title alignment and colour remember whether
 * they were assigned; until then they follow the host's multi-title and fixed-colour settings.
 */
#include "grid/dbgrid/columns/columndefvaluesx.h"

#include "grid/dbgrid/columns/dbgridcolumnshost.h"

namespace kx {

namespace {

// Null columns, as for defaults outside a grid, give no host, and the callers then use fixed
// values.
const TDBGridColumnsHost* HostOf(const TDBGridColumnsX* columns) {
    return columns ? columns->Host() : nullptr;
}

} // namespace

db::TAlignment TColumnTitleDefValuesX::Alignment() const {
    if (alignmentAssigned_)
        return alignment_;
    const TDBGridColumnsHost* host = HostOf(columns_);
    return host && host->Defaults().UseMultiTitle ? db::taCenter : db::taLeftJustify;
}

void TColumnTitleDefValuesX::SetAlignment(db::TAlignment value) {
    // An unassigned value is stored and marked even when it equals the current fallback, so from
    // then on it stops following the host.
    if (alignmentAssigned_ && alignment_ == value)
        return;
    alignment_ = value;
    alignmentAssigned_ = true;
    if (columns_)
        emit columns_->LayoutNeeded();
}

ui::TColor TColumnTitleDefValuesX::Color() const {
    if (colorAssigned_)
        return color_;
    const TDBGridColumnsHost* host = HostOf(columns_);
    return host ? host->Defaults().FixedColor : ui::clBtnFace;
}

void TColumnTitleDefValuesX::SetColor(ui::TColor value) {
    if (colorAssigned_ && color_ == value)
        return;
    color_ = value;
    colorAssigned_ = true;
    if (columns_)
        emit columns_->RepaintNeeded();
}

void TColumnTitleDefValuesX::SetEndEllipsis(bool value) {
    if (value == endEllipsis_)
        return;
    endEllipsis_ = value;
    if (columns_)
        emit columns_->RepaintNeeded();
}

void TColumnTitleDefValuesX::SetOrientation(TTextOrientationX value) {
    if (value == orientation_)
        return;
    orientation_ = value;
    if (columns_)
        emit columns_->LayoutNeeded();
}

void TColumnTitleDefValuesX::Assign(const TColumnTitleDefValuesX& source) {
    // Only assigned source values are copied; an unassigned source leaves this object's own
    // assigned alignment and colour as they were.
    if (source.alignmentAssigned_)
        SetAlignment(source.alignment_);
    if (source.colorAssigned_)
        SetColor(source.color_);
    SetEndEllipsis(source.endEllipsis_);
    // TitleButton and ToolTips are plain fields, so copying them emits no signal.
    TitleButton = source.TitleButton;
    ToolTips = source.ToolTips;
    SetOrientation(source.orientation_);
}

void TColumnDefValuesX::ChangeAndRepaint(bool& member, bool value) {
    if (member == value)
        return;
    member = value;
    if (columns_)
        emit columns_->RepaintNeeded();
}

void TColumnDefValuesX::SetAlwaysShowEditButton(bool value) {
    ChangeAndRepaint(alwaysShowEditButton_, value);
}

void TColumnDefValuesX::SetEndEllipsis(bool value) {
    ChangeAndRepaint(endEllipsis_, value);
}

void TColumnDefValuesX::SetHighlightRequired(bool value) {
    ChangeAndRepaint(highlightRequired_, value);
}

void TColumnDefValuesX::SetLayout(TTextLayout value) {
    if (value == layout_)
        return;
    layout_ = value;
    if (columns_)
        emit columns_->RepaintNeeded();
}

void TColumnDefValuesX::Assign(const TColumnDefValuesX& source) {
    title_.Assign(source.title_);
    SetAlwaysShowEditButton(source.alwaysShowEditButton_);
    SetEndEllipsis(source.endEllipsis_);
    // Plain fields are copied directly; only the setters above may emit a repaint.
    AutoDropDown = source.AutoDropDown;
    DblClickNextVal = source.DblClickNextVal;
    ToolTips = source.ToolTips;
    DropDownSizing = source.DropDownSizing;
    DropDownShowTitles = source.DropDownShowTitles;
}

} // namespace kx
