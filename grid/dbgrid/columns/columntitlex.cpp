/*
 * Holds a column's title settings and sort marker. Each getter returns the title's own field when
 * the column's assigned bit for that value is set. Otherwise it falls back to the grid's title
 * defaults reached through the host, or to a fixed value when the column has no host. Setters
 * store the value, set the bit and report the change through the column. The sort marker setters
 * keep sortIndex_ numbering and the collection's SortMarked list in step, either with one marked
 * column or with several. While the columns are in an update, or the column has no host, only the
 * fields change.
 */
#include "grid/dbgrid/columns/columntitlex.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columndefvaluesx.h"
#include "grid/dbgrid/columns/dbgridcolumnshost.h"
#include "grid/dbgrid/columns/sortmarking.h"
#include "grid/paint/gridpictures.h"

#include <QFontMetrics>

#include <algorithm>

namespace kx {

namespace {

const TColumnTitleDefValuesX* TitleDefaults(const TColumnX* column) {
    const TDBGridColumnsHost* host = column->Host();
    // Returns null for a column that has no host, and callers then use their fixed fallback.
    return host ? &host->ColumnDefValues()->Title() : nullptr;
}

} // namespace

QString TColumnTitleX::DefaultCaption() const {
    if (const db::TField* field = column_->Field())
        return field->DisplayName();
    return column_->FieldName();
}

QString TColumnTitleX::Caption() const {
    // The default caption is the field's display name, or the bare field name while no field is
    // bound.
    return IsAssigned(cvTitleCaption) ? caption_ : DefaultCaption();
}

void TColumnTitleX::SetCaption(const QString& value) {
    // A default column keeps no caption of its own. The text goes to the field's display label,
    // and only while the link is active and a field exists. Otherwise the call does nothing.
    if (column_->IsDefaultColumn()) {
        const TDBGridColumnsHost* host = column_->Host();
        if (host && host->DataLink()->Active() && column_->Field()) {
            column_->Field()->SetDisplayLabel(value);
            column_->NotifyChanged();
        }
        return;
    }
    // The early return needs the bit to be set already. Setting a value equal to the default on an
    // unassigned title still marks it as assigned, which pins it against later changes to the
    // default. The other setters follow the same rule.
    if (IsAssigned(cvTitleCaption) && caption_ == value)
        return;
    caption_ = value;
    MarkAssigned(cvTitleCaption);
    column_->NotifyChanged();
}

db::TAlignment TColumnTitleX::Alignment() const {
    if (IsAssigned(cvTitleAlignment))
        return alignment_;
    const TColumnTitleDefValuesX* defaults = TitleDefaults(column_);
    // Without a host the alignment is left-justified, matching the field's initial value.
    return defaults ? defaults->Alignment() : db::taLeftJustify;
}

void TColumnTitleX::SetAlignment(db::TAlignment value) {
    if (IsAssigned(cvTitleAlignment) && alignment_ == value)
        return;
    alignment_ = value;
    MarkAssigned(cvTitleAlignment);
    column_->NotifyChanged();
}

ui::TColor TColumnTitleX::Color() const {
    if (IsAssigned(cvTitleColor))
        return color_;
    const TColumnTitleDefValuesX* defaults = TitleDefaults(column_);
    return defaults ? defaults->Color() : ui::clBtnFace;
}

void TColumnTitleX::SetColor(ui::TColor value) {
    if (IsAssigned(cvTitleColor) && color_ == value)
        return;
    color_ = value;
    MarkAssigned(cvTitleColor);
    column_->NotifyChanged();
}

QFont TColumnTitleX::DefaultFont() const {
    const TDBGridColumnsHost* host = column_->Host();
    return host ? host->Defaults().TitleFont : column_->Font();
}

QFont TColumnTitleX::Font() const {
    return IsAssigned(cvTitleFont) ? font_ : DefaultFont();
}

void TColumnTitleX::SetFont(const QFont& font) {
    font_ = font;
    MarkAssigned(cvTitleFont);
    // Passing true makes the column report a change of the whole collection (a null column)
    // instead of only itself.
    column_->NotifyChanged(true);
}

bool TColumnTitleX::TitleButton() const {
    if (IsAssigned(cvTitleButton))
        return titleButton_;
    const TColumnTitleDefValuesX* defaults = TitleDefaults(column_);
    // Without a host this is false.
    return defaults && defaults->TitleButton;
}

void TColumnTitleX::SetTitleButton(bool value) {
    if (IsAssigned(cvTitleButton) && titleButton_ == value)
        return;
    titleButton_ = value;
    MarkAssigned(cvTitleButton);
    column_->NotifyChanged();
}

bool TColumnTitleX::EndEllipsis() const {
    if (IsAssigned(cvTitleEndEllipsis))
        return endEllipsis_;
    const TColumnTitleDefValuesX* defaults = TitleDefaults(column_);
    return defaults && defaults->EndEllipsis();
}

void TColumnTitleX::SetEndEllipsis(bool value) {
    if (IsAssigned(cvTitleEndEllipsis) && endEllipsis_ == value)
        return;
    endEllipsis_ = value;
    MarkAssigned(cvTitleEndEllipsis);
    column_->NotifyChanged();
}

TTextOrientationX TColumnTitleX::Orientation() const {
    if (IsAssigned(cvTitleOrientation))
        return orientation_;
    const TColumnTitleDefValuesX* defaults = TitleDefaults(column_);
    return defaults ? defaults->Orientation() : tohHorizontal;
}

void TColumnTitleX::SetOrientation(TTextOrientationX value) {
    if (IsAssigned(cvTitleOrientation) && orientation_ == value)
        return;
    orientation_ = value;
    MarkAssigned(cvTitleOrientation);
    column_->NotifyChanged();
}

bool TColumnTitleX::ToolTips() const {
    if (IsAssigned(cvTitleToolTips))
        return toolTips_;
    const TColumnTitleDefValuesX* defaults = TitleDefaults(column_);
    return defaults && defaults->ToolTips;
}

void TColumnTitleX::SetToolTips(bool value) {
    toolTips_ = value;
    MarkAssigned(cvTitleToolTips);
}

void TColumnTitleX::SetImageIndex(int value) {
    // The image index has no assigned bit. A change asks the collection for a new layout instead
    // of reporting a column change.
    imageIndex_ = value;
    if (TDBGridColumnsX* columns = column_->Collection())
        emit columns->LayoutNeeded();
}

void TColumnTitleX::Assign(const TColumnTitleX& source) {
    // Alignment, color, caption and font are copied only when the source has assigned them, so an
    // unassigned source leaves the target following its defaults.
    if (source.IsAssigned(cvTitleAlignment))
        SetAlignment(source.Alignment());
    if (source.IsAssigned(cvTitleColor))
        SetColor(source.Color());
    if (source.IsAssigned(cvTitleCaption))
        SetCaption(source.Caption());
    if (source.IsAssigned(cvTitleFont))
        SetFont(source.Font());
    Hint = source.Hint;
    imageIndex_ = source.imageIndex_;
    // These go through getters and setters unconditionally, so the target ends up with the
    // source's resolved value and the bit set, even where the source was following a default.
    SetOrientation(source.Orientation());
    // The sort fields are copied raw, without touching the SortMarked list.
    sortIndex_ = source.sortIndex_;
    sortMarker_ = source.sortMarker_;
    SetTitleButton(source.TitleButton());
    SetEndEllipsis(source.EndEllipsis());
    SetToolTips(source.ToolTips());
}

void TColumnTitleX::ResetToDefaults() {
    // Read before the bits are cleared, because it decides whether the notice covers the whole
    // collection, as SetFont does.
    const bool fontWasAssigned = IsAssigned(cvTitleFont);
    for (TColumnValue value :
         {cvTitleColor, cvTitleCaption, cvTitleAlignment, cvTitleFont, cvTitleButton,
          cvTitleEndEllipsis, cvTitleToolTips, cvTitleOrientation})
        column_->SetAssigned(value, false);
    caption_.clear();
    // The remaining fields are left as they are. With their bits off, the getters no longer read
    // them.
    font_ = DefaultFont();
    column_->NotifyChanged(fontWasAssigned);
}

// ---- Sort markers ------------------------------------------------------

bool TColumnTitleX::MultiSortMarking() const {
    const TDBGridColumnsHost* host = column_->Host();
    // Without a host, multi-column marking is off.
    return host && host->Defaults().MultiSortMarking;
}

bool TColumnTitleX::InColumnsUpdate() const {
    const TDBGridColumnsX* columns = column_->Collection();
    // True between BeginUpdate and the matching EndUpdate on the collection.
    return columns && columns->UpdateCount() > 0;
}

void TColumnTitleX::ClearOtherMarkers() {
    const TDBGridColumnsX* columns = column_->Collection();
    if (!columns)
        return;
    for (int i = 0; i < columns->Count(); ++i) {
        TColumnX* other = columns->GetColumn(i);
        // Each call goes through SetSortMarker. In multi mode that renumbers the remaining
        // indices, and in single mode it clears the list.
        if (other != column_)
            other->Title()->SetSortMarker(smNoneX);
    }
}

void TColumnTitleX::SetSortMarker(TSortMarkerX marker) {
    if (marker == sortMarker_)
        return;
    sortMarker_ = marker;
    TDBGridColumnsHost* host = column_->Host();
    // A column outside a grid keeps the marker alone: sort order is the
    // grid's to keep.
    if (InColumnsUpdate() || !host)
        return;
    // A host exists only when a collection does, so Collection() is not null here.
    TColumnsXList* marked = column_->Collection()->SortMarked();
    if (MultiSortMarking()) {
        // Example: if two columns already hold indices 1 and 2, this column counts 2 and takes
        // index 3, and it is appended to the list.
        if (marker != smNoneX && sortIndex_ == 0) {
            int count = 0;
            for (int i = 0; i < column_->Collection()->Count(); ++i)
                count += column_->Collection()->GetColumn(i)->Title()->sortIndex_ != 0 ? 1 : 0;
            sortIndex_ = count + 1;
            marked->Add(column_);
        } else if (marker == smNoneX && sortIndex_ > 0) {
            for (int i = 0; i < column_->Collection()->Count(); ++i) {
                TColumnTitleX* other = column_->Collection()->GetColumn(i)->Title();
                if (other->sortIndex_ > sortIndex_)
                    --other->sortIndex_;
            }
            marked->Remove(column_);
            sortIndex_ = 0;
        }
    } else if (marker != smNoneX) {
        // Each other column is unmarked first, so the list and the indices hold only this column.
        ClearOtherMarkers();
        sortIndex_ = 1;
        marked->Clear();
        marked->Add(column_);
    } else {
        sortIndex_ = 0;
        marked->Clear();
    }
    column_->NotifyChanged();
}

void TColumnTitleX::SetSortIndex(int index) {
    // A negative index is treated as 0, which means "not sorted".
    index = std::max(index, 0);
    if (index == sortIndex_)
        return;
    // During an update the index is stored raw. Renumbering and list order are left as they are.
    if (InColumnsUpdate()) {
        sortIndex_ = index;
        return;
    }
    TDBGridColumnsHost* host = column_->Host();
    if (sortMarker_ == smNoneX || !host)
        return;
    const TDBGridColumnsX* columns = column_->Collection();
    // Swaps with the column that holds the requested index. Example: A has 1 and B has 2;
    // A.SetSortIndex(2) gives B index 1 and A index 2, and their list entries are exchanged. If no
    // column holds the index, nothing changes.
    for (int i = 0; i < columns->Count(); ++i) {
        TColumnTitleX* other = columns->GetColumn(i)->Title();
        if (other == this || other->sortIndex_ != index)
            continue;
        TColumnsXList* marked = column_->Collection()->SortMarked();
        const int mine = marked->IndexOf(column_);
        const int theirs = marked->IndexOf(other->column_);
        if (mine >= 0 && theirs >= 0)
            marked->Exchange(mine, theirs);
        other->sortIndex_ = sortIndex_;
        sortIndex_ = index;
        column_->NotifyChanged();
        return;
    }
}

void TColumnTitleX::CycleSortMarker(bool keepOthers) {
    if (!keepOthers)
        ClearOtherMarkers();
    switch (sortMarker_) {
    case smNoneX:
        SetSortMarker(smDownX);
        break;
    case smDownX:
        SetSortMarker(smUpX);
        break;
    case smUpX:
        // Without keepOthers, the other markers were cleared first and up goes back to down.
        // Repeated clicks on a single column therefore cycle only down and up.
        SetSortMarker(keepOthers ? smNoneX : smDownX);
        break;
    }
}

int TColumnTitleX::SortMarkerWidth() const {
    if (sortIndex_ == 0)
        return 0;
    const TDBGridColumnsHost* host = column_->Host();
    // Without a host, the count is taken as one column.
    const int markedCount = host ? column_->Collection()->SortMarked()->Count() : 1;
    int textWidth = 0;
    // The index number is measured only when more than one column is marked, using the grid's sort
    // index font or a default QFont.
    if (markedCount > 1) {
        const TGridUnitResources* resources = GridUnitResources();
        const QFont font = resources ? resources->SortIndexFont : QFont();
        textWidth = QFontMetrics(font).horizontalAdvance(QString::number(sortIndex_));
    }
    return kx::SortMarkerWidth(sortIndex_, markedCount, textWidth, column_->Width());
}

} // namespace kx
