/*
 * Holds the grid-wide defaults for columns, their titles and their footers. TColumnDefValuesX owns
 * one title set and one footer set, and passes its columns pointer to the title, so both notify
 * the same collection. The columns pointer is not owned and may be null.
 */
#pragma once
// What every column, title and footer of a grid shows for a setting it has
// not been given itself.

#include "grid/dbgrid/columns/columntitlex.h"

namespace kx {

// Title defaults: alignment and colour carry an assigned flag, while the other settings are stored
// plainly.
class TColumnTitleDefValuesX {
public:
    // columns: the grid's columns, whose signals carry a change; none for
    // values outside a grid.
    explicit TColumnTitleDefValuesX(TDBGridColumnsX* columns) : columns_(columns) {}
    void Assign(const TColumnTitleDefValuesX& source);

    // Centred under multi-level titles, else left.
    db::TAlignment Alignment() const;
    void SetAlignment(db::TAlignment value);
    // The grid's fixed colour.
    ui::TColor Color() const;
    void SetColor(ui::TColor value);
    // True once SetColor, or an Assign with an assigned source colour, has run; Color then ignores
    // the host.
    bool ColorAssigned() const { return colorAssigned_; }
    bool EndEllipsis() const { return endEllipsis_; }
    void SetEndEllipsis(bool value);
    TTextOrientationX Orientation() const { return orientation_; }
    void SetOrientation(TTextOrientationX value);
    // Public fields: changing them directly emits neither LayoutNeeded nor RepaintNeeded.
    bool TitleButton = false;
    bool ToolTips = false;

private:
    // Not owned; null for defaults outside a grid, which makes every setter skip its signal.
    TDBGridColumnsX* columns_;
    db::TAlignment alignment_ = db::taLeftJustify;
    bool alignmentAssigned_ = false;
    ui::TColor color_ = ui::clBtnFace;
    bool colorAssigned_ = false;
    bool endEllipsis_ = false;
    TTextOrientationX orientation_ = tohHorizontal;
};

// Footer defaults hold only ToolTips, which a footer reads when its own ToolTips was never set.
struct TColumnFooterDefValuesX {
    bool ToolTips = false;
};

class TColumnDefValuesX {
public:
    explicit TColumnDefValuesX(TDBGridColumnsX* columns) : columns_(columns), title_(columns) {}
    virtual ~TColumnDefValuesX() = default;
    void Assign(const TColumnDefValuesX& source);

    bool AlwaysShowEditButton() const { return alwaysShowEditButton_; }
    void SetAlwaysShowEditButton(bool value);
    bool EndEllipsis() const { return endEllipsis_; }
    void SetEndEllipsis(bool value);
    bool HighlightRequired() const { return highlightRequired_; }
    void SetHighlightRequired(bool value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    bool AutoDropDown = false;
    bool DblClickNextVal = false;
    bool DropDownShowTitles = false;
    bool DropDownSizing = false;
    bool ToolTips = false;
    TColumnTitleDefValuesX& Title() { return title_; }
    const TColumnTitleDefValuesX& Title() const { return title_; }
    TColumnFooterDefValuesX& Footer() { return footer_; }
    const TColumnFooterDefValuesX& Footer() const { return footer_; }

private:
    // Shared by the bool setters: it stores the value and emits RepaintNeeded only when the value
    // changes.
    void ChangeAndRepaint(bool& member, bool value);

    TDBGridColumnsX* columns_;
    bool alwaysShowEditButton_ = false;
    bool endEllipsis_ = false;
    bool highlightRequired_ = false;
    TTextLayout layout_ = tlTop;
    TColumnTitleDefValuesX title_;
    TColumnFooterDefValuesX footer_;
};

class TDBGridXColumnDefValuesX : public TColumnDefValuesX {
public:
    using TColumnDefValuesX::TColumnDefValuesX;
};

} // namespace kx
