/*
 * Declares a column's title settings and sort marker state, together with the text orientation and
 * marker enums. A title is made by its column and keeps a pointer back to it. Copying is disabled,
 * so values move only through Assign. Each own field is read only while the matching assigned bit
 * in the column is set; the initial values here match the fixed fallbacks the getters use without
 * a host. SortMarker and SortIndex are plain reads, while their setters keep the collection's
 * SortMarked list in step.
 */
#pragma once
// The title cell of a column: caption, look, title button and sort marker.
// Its defaults come from the field and the grid's column defaults; its
// assigned bits live in the column's AssignedFlags.

#include "grid/dbgrid/columns/columnx.h"

namespace kx {

enum TTextOrientationX : quint8 { tohHorizontal, tohVertical };
enum TSortMarkerX : quint8 { smNoneX, smDownX, smUpX };

class TColumnTitleX {
public:
    // The column must outlive its title, because every getter and setter goes through column_.
    explicit TColumnTitleX(TColumnX* column) : column_(column) {}
    virtual ~TColumnTitleX() = default;
    TColumnTitleX(const TColumnTitleX&) = delete;
    TColumnTitleX& operator=(const TColumnTitleX&) = delete;

    TColumnX* Column() const { return column_; }
    void Assign(const TColumnTitleX& source);
    virtual void ResetToDefaults();

    QString Caption() const;
    virtual void SetCaption(const QString& value);
    QString DefaultCaption() const;
    db::TAlignment Alignment() const;
    void SetAlignment(db::TAlignment value);
    ui::TColor Color() const;
    void SetColor(ui::TColor value);
    QFont Font() const;
    void SetFont(const QFont& font);
    QFont DefaultFont() const;
    bool TitleButton() const;
    void SetTitleButton(bool value);
    bool EndEllipsis() const;
    void SetEndEllipsis(bool value);
    TTextOrientationX Orientation() const;
    void SetOrientation(TTextOrientationX value);
    bool ToolTips() const;
    void SetToolTips(bool value);
    // Hint has no assigned bit and no default. Assign copies it as it is.
    QString Hint;
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);

    TSortMarkerX SortMarker() const { return sortMarker_; }
    void SetSortMarker(TSortMarkerX marker);
    int SortIndex() const { return sortIndex_; }
    void SetSortIndex(int index);
    void CycleSortMarker(bool keepOthers);
    int SortMarkerWidth() const;

private:
    // The assigned bits live in the column, so resetting the column also clears the title's bits.
    bool IsAssigned(TColumnValue value) const { return column_->IsAssigned(value); }
    void MarkAssigned(TColumnValue value) { column_->SetAssigned(value); }
    bool MultiSortMarking() const;
    bool InColumnsUpdate() const;
    void ClearOtherMarkers();

    TColumnX* column_;
    QString caption_;
    db::TAlignment alignment_ = db::taLeftJustify;
    ui::TColor color_ = ui::clBtnFace;
    QFont font_;
    bool titleButton_ = false;
    bool endEllipsis_ = false;
    TTextOrientationX orientation_ = tohHorizontal;
    bool toolTips_ = false;
    // -1 means no image.
    int imageIndex_ = -1;
    TSortMarkerX sortMarker_ = smNoneX;
    // 0 means the column is not part of the sort. Marked columns hold 1-based positions.
    int sortIndex_ = 0;
};

} // namespace kx
