/*
 * Keeps each cell's required height and its cell and text rectangles in step with its text, font,
 * width, borders and vertical merge. Setters that change what the text needs call CalcHeight and
 * then, where position or size changes, CalcRects. A merge owner measures the whole text into
 * MergedTextHeight, while each merged cell keeps only a minimal height and the lowest one takes
 * whatever the owner's line and the other merged lines still lack. The owner's MergedCells list
 * stays flat, and each member points back through MergeOwner; the destructor unlinks both
 * directions and tells the control.
 */
#include "tablereport/model/reportcell.h"

#include "platform/sys/cp936.h"
#include "tablereport/model/reportcontrol.h"
#include "tablereport/model/reportline.h"
#include "tablereport/model/textmeasurer.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

// Rounds halves upward for positive values: 2.5 gives 3, but -2.5 gives trunc(-2.0) = -2.
int32_t TruncHalfUp(double value) {
    return int32_t(std::trunc(value + 0.5));
}

// A VertAlign of 1 centres and 2 puts the text at the bottom; any other value keeps it at the top.
// For example, a space of 7 centred gives 4, and a negative space of -3 gives -1.
int32_t VerticalShift(int32_t vertAlign, int32_t space) {
    if (vertAlign == 1)
        return TruncHalfUp(space / 2.0);
    return vertAlign == 2 ? space : 0;
}

} // namespace

TReportCell::~TReportCell() {
    // RemoveMergedCell also clears this cell's MergeOwner, so no owner keeps a pointer to it.
    if (MergeOwner)
        MergeOwner->RemoveMergedCell(this);
    for (TReportCell* merged : MergedCells)
        merged->MergeOwner = nullptr;
    if (OwnerLine && OwnerLine->Control)
        OwnerLine->Control->ForgetCell(this);
}

void TReportCell::SetLeft(int32_t left) {
    if (left == cellLeft_)
        return;
    cellLeft_ = left;
    CalcRects();
}

void TReportCell::SetWidth(int32_t width) {
    // A width under kMinCellWidth is raised to it, so a width of 4 is stored as 10.
    width = std::max(width, kMinCellWidth);
    if (width == cellWidth_)
        return;
    cellWidth_ = width;
    // The height comes first because a new width changes how the text wraps, and CalcRects places
    // the text by RequiredHeight.
    CalcHeight();
    CalcRects();
}

void TReportCell::SetBorder(TBorder& border, const TBorder& value) {
    if (border == value)
        return;
    border = value;
    // The top and bottom widths enter BorderHeight and therefore the required height; all four
    // enter the rectangles.
    CalcHeight();
    CalcRects();
}

void TReportCell::SetLeftLine(bool on) {
    SetBorder(left_, {on, left_.Width});
}
void TReportCell::SetLeftLineWidth(int32_t width) {
    SetBorder(left_, {left_.Line, width});
}
void TReportCell::SetTopLine(bool on) {
    SetBorder(top_, {on, top_.Width});
}
void TReportCell::SetTopLineWidth(int32_t width) {
    SetBorder(top_, {top_.Line, width});
}
void TReportCell::SetRightLine(bool on) {
    SetBorder(right_, {on, right_.Width});
}
void TReportCell::SetRightLineWidth(int32_t width) {
    SetBorder(right_, {right_.Line, width});
}
void TReportCell::SetBottomLine(bool on) {
    SetBorder(bottom_, {on, bottom_.Width});
}
void TReportCell::SetBottomLineWidth(int32_t width) {
    SetBorder(bottom_, {bottom_.Line, width});
}

void TReportCell::SetCellText(const QString& text) {
    // No character takes more than two bytes: a short text is never cut.
    const QString cut =
        text.size() * 2 <= kMaxCellTextBytes ? text : cp936::CutToBytes(text, kMaxCellTextBytes);
    if (cut == text_)
        return;
    text_ = cut;
    CalcHeight();
}

void TReportCell::SetFont(const TLogFont& font) {
    // No comparison is made, so every call measures again.
    logFont_ = font;
    CalcHeight();
}

void TReportCell::SetStored(int32_t left, int32_t width, const TBorder& leftBorder,
                            const TBorder& topBorder, const TBorder& rightBorder,
                            const TBorder& bottomBorder, const QString& text, const QString& format,
                            const TLogFont& font) {
    // RequiredHeight, CellRect and TextRect keep their former values until CalcHeight and
    // CalcRects run.
    cellLeft_ = left;
    cellWidth_ = width;
    left_ = leftBorder;
    top_ = topBorder;
    right_ = rightBorder;
    bottom_ = bottomBorder;
    text_ = text;
    displayFormat_ = format;
    logFont_ = font;
}

int32_t TReportCell::NeededHeight() const {
    // A cell in no line needs no height.
    return OwnerLine ? std::max(RequiredHeight, MinHeight) : 0;
}

int32_t TReportCell::LineTop() const {
    return OwnerLine ? OwnerLine->LineTop() : 0;
}

int32_t TReportCell::LineHeight() const {
    return OwnerLine ? OwnerLine->Height() : 0;
}

void TReportCell::AddMergedCell(TReportCell* cell) {
    // A cell that is already merged is ignored, so its text is not appended twice.
    if (std::ranges::find(MergedCells, cell) != MergedCells.end())
        return;
    cell->MergeOwner = this;
    // The merged cell's text joins the owner's and is cut to the byte limit; the merged cell then
    // holds no text.
    text_ = cp936::CutToBytes(text_ + cell->text_, kMaxCellTextBytes);
    cell->text_.clear();
    MergedCells.push_back(cell);
    // The cell's own merged cells move to this owner, so the merge never nests more than one level
    // deep.
    for (TReportCell* inner : cell->MergedCells) {
        inner->MergeOwner = this;
        MergedCells.push_back(inner);
    }
    cell->MergedCells.clear();
}

void TReportCell::ReleaseMergedCells() {
    // The list is moved out first, so each released cell already sees no owner when it is
    // re-measured as a stand-alone cell.
    const std::vector<TReportCell*> released = std::move(MergedCells);
    MergedCells.clear();
    for (TReportCell* cell : released) {
        cell->MergeOwner = nullptr;
        cell->CalcHeight();
    }
}

void TReportCell::RemoveMergedCell(TReportCell* cell) {
    std::erase(MergedCells, cell);
    cell->MergeOwner = nullptr;
}

void TReportCell::CopyAttributes(const TReportCell& source) {
    TextMargin = source.TextMargin;
    CellIndex = source.CellIndex;
    cellLeft_ = source.cellLeft_;
    cellWidth_ = source.cellWidth_;
    MinHeight = source.MinHeight;
    RequiredHeight = source.RequiredHeight;
    left_ = source.left_;
    top_ = source.top_;
    right_ = source.right_;
    bottom_ = source.bottom_;
    Diagonal = source.Diagonal;
    TextColor = source.TextColor;
    BackColor = source.BackColor;
    HorzAlign = source.HorzAlign;
    VertAlign = source.VertAlign;
    logFont_ = source.logFont_;
    // The rectangles stay empty until CalcRects places the copy in its own line.
    CellRect = {};
    TextRect = {};
}

void TReportCell::CopyFrom(const TReportCell& source, bool insertBeside) {
    CopyAttributes(source);
    TReportCell* owner = source.MergeOwner;
    if (!owner)
        return;
    if (!insertBeside) {
        owner->AddMergedCell(this);
        return;
    }
    auto& list = owner->MergedCells;
    // With insertBeside, the copy goes just before the source in the owner's list and keeps the
    // merge order, without moving any text; a source missing from the list puts the copy at the
    // end.
    list.insert(std::ranges::find(list, &source), this);
    MergeOwner = owner;
}

int32_t TReportCell::MeasuredTextHeight() const {
    if (!OwnerLine || !OwnerLine->Measurer)
        return 16;
    TTextMeasurer& measurer = *OwnerLine->Measurer;
    // An empty cell is measured with one sample character, so it still needs one line of the
    // font's height.
    const QString measured = text_.isEmpty() ? QStringLiteral("汉") : text_;
    // The text wraps inside the margins: a width of 100 with a margin of 5 leaves 90 pixels.
    int32_t height = measurer.TextHeight(logFont_, measured, cellWidth_ - 2 * TextMargin);
    // The measurer drops a closing line break, so the cell adds that empty last line itself.
    if (text_.size() > 1 && text_.endsWith(QStringLiteral("\r\n")))
        height += measurer.LetterHeight(logFont_);
    // The measuring box of a cell ends at 65535 pixels.
    return height > 0 ? std::min(height, 65535) : 16;
}

void TReportCell::CalcMergedHeight() {
    // This branch needs MergeOwner to be set. Every merged cell, this one included, first falls
    // back to the minimal height, so each line height reflects only its other cells.
    RequiredHeight = BorderHeight() + 18;
    TReportCell* owner = MergeOwner;
    int32_t linesHeight = 0;
    TReportCell* lowest = nullptr;
    for (TReportCell* merged : owner->MergedCells) {
        merged->RequiredHeight = merged->BorderHeight() + 18;
        if (merged->OwnerLine)
            merged->OwnerLine->UpdateHeight();
        linesHeight += merged->LineHeight();
        if (!lowest || merged->LineTop() > lowest->LineTop())
            lowest = merged;
    }
    // For example, a MergedTextHeight of 100, an owner line of 30 and two merged lines of 25 leave
    // 20 missing; the lowest cell then needs 25 + 20 = 45.
    const int32_t missing = owner->MergedTextHeight - owner->LineHeight() - linesHeight;
    if (lowest == this && missing > 0)
        RequiredHeight = LineHeight() + missing;
}

void TReportCell::CalcHeight() {
    // When the margins leave no room for text, the cell takes only the minimal height.
    if (2 * TextMargin >= cellWidth_) {
        RequiredHeight = BorderHeight() + 18;
        return;
    }
    if (MergeOwner) {
        CalcMergedHeight();
        return;
    }
    const int32_t textHeight = MeasuredTextHeight() + 2 + BorderHeight();
    if (MergedCells.empty()) {
        RequiredHeight = textHeight;
        return;
    }
    // The owner's line must be updated before the merged cells compute what is still missing,
    // because they read its height.
    MergedTextHeight = textHeight;
    RequiredHeight = BorderHeight() + 18;
    if (OwnerLine)
        OwnerLine->UpdateHeight();
    for (TReportCell* merged : MergedCells)
        merged->CalcHeight();
}

void TReportCell::CalcRects() {
    const int32_t top = LineTop();
    const int32_t lineHeight = LineHeight();
    int32_t y1 = top + top_.Width + 1;
    if (MergedCells.empty()) {
        CellRect = {cellLeft_, top, CellRight(), top + lineHeight};
        int32_t y2 = top + RequiredHeight - bottom_.Width - 1;
        const int32_t shift = VerticalShift(VertAlign, lineHeight - RequiredHeight);
        TextRect = {cellLeft_ + TextMargin + 1, y1 + shift, CellRect.Right - TextMargin - 1,
                    y2 + shift};
        return;
    }
    // The owner's area spans its own line and every merged line, and the text is placed within it
    // by MergedTextHeight.
    int32_t areaHeight = lineHeight;
    for (const TReportCell* merged : MergedCells)
        areaHeight += merged->LineHeight();
    CellRect = {cellLeft_, top, CellRight(), top + areaHeight};
    int32_t y2 = top + MergedTextHeight - bottom_.Width - 1;
    const int32_t space = areaHeight - MergedTextHeight;
    if (VertAlign == 1) {
        y1 += TruncHalfUp(space / 2.0);
        y2 += TruncHalfUp(space / 2.0);
    } else if (VertAlign == 2) {
        y1 += space;
        // Bottom alignment pins the text's lower edge to the bottom of the area.
        y2 = top + areaHeight - bottom_.Width - 1;
    }
    TextRect = {cellLeft_ + TextMargin + 1, y1, CellRect.Right - TextMargin, y2};
}

} // namespace kx
