// Cell painting of the data-aware grid: the indicator, titles with sort
// markers and the multi-level title tree, record cells with their row
// colours, highlight, check boxes, images and edit buttons, the empty ruled
// rows below the last record, footers, and amounts in ledger digit cells.

#include "grid/dbgrid/drawing/dbgridpainter.h"

#include "grid/buttons/editbuttonx.h"
#include "grid/data/footertext.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/dbgridhelpers.h"
#include "grid/dbgrid/base/dbgridxstyle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/base/moneycells.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/drawing/celltextoutput.h"
#include "grid/paint/cellbuttons.h"
#include "grid/paint/gridpictures.h"
#include "grid/paint/treesigns.h"
#include "platform/db/datasets/dataset.h"
#include "platform/ui/application.h"

#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace kx {

namespace {

constexpr int SortMarkerSpace = 16;

// The leftmost or rightmost leaf under node.
THeadTreeNode* EdgeLeaf(THeadTreeNode* node, bool last) {
    while (THeadTreeNode* child = node->FirstChild()) {
        node = child;
        if (last) {
            while (node->NextSibling() != child)
                node = node->NextSibling();
        }
    }
    return node;
}

// One edit button: in a flat grid a line of the cell's colour keeps it off
// the text; a glyph button is a plain face its glyph is drawn on.
void PaintEditButtonFace(ui::TCanvas& canvas, ui::TRect rect, TEditButtonStyleX style,
                         const QPixmap& glyph, bool flat, bool active) {
    if (flat) {
        canvas.FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom});
        ++rect.Left;
    }
    if (style != ebsGlyphX) {
        PaintCellButton(canvas, rect, canvas.BrushColor(), EditButtonPaintStyles[style], bppNone,
                        flat, false, active, cbUnchecked);
        return;
    }
    const ui::TColor brush = canvas.BrushColor();
    canvas.SetBrushColor(ui::clBtnFace);
    canvas.FillRect(rect);
    canvas.SetBrushColor(brush);
    if (!flat)
        canvas.DrawEdge(rect, ui::BDR_RAISEDINNER | ui::BDR_RAISEDOUTER, ui::BF_RECT);
    if (!glyph.isNull())
        canvas.Painter().drawPixmap((rect.Left + rect.Right - glyph.width()) / 2,
                                    (rect.Top + rect.Bottom - glyph.height()) / 2, glyph);
}

} // namespace

// ---- The cell ------------------------------------------------------------

void TDBGridPainter::DrawCell(ui::TCanvas& canvas, int col, int row, const ui::TRect& rect,
                              TGridDrawState state) {
    params_.CellCol = col;
    params_.CellRow = row;
    if (rect.IsEmpty())
        return;
    // A failing cell leaves the rest of the grid to paint: the error is
    // reported, never thrown out of the paint.
    try {
        if (host_.Loading()) {
            canvas.SetBrushColor(host_.BaseGrid().Color());
            canvas.FillRect(rect);
            return;
        }
        int dataCol = 0;
        int dataRow = 0;
        const TCellAreaKind kind = host_.GetCellType(col, row, dataCol, dataRow);
        TPaintedCell& cell = cell_;
        cell = {col, row, state, rect, host_.Cell3D(col, row, kind), ThemedFixedCells()};
        cell.DX = cell.Raised ? 1 : 2;
        cell.DY = host_.Flat() ? cell.DX - 1 : cell.DX;
        ui::TRect area = rect;
        if (cell.Raised)
            area = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
        TColumnX* column =
            col >= host_.IndicatorOffset() && dataCol >= 0 && dataCol < host_.Columns()->Count()
                ? host_.Columns()->GetColumn(dataCol)
                : nullptr;
        switch (kind) {
        case cakIndicator:
            DrawIndicatorCell(canvas, area, row);
            break;
        case cakTitle:
            if (column)
                DrawTitleCell(canvas, area, column);
            break;
        case cakData:
            if (column)
                DrawDataCellText(canvas, area, column, dataRow, state);
            break;
        case cakFilter:
            if (column)
                host_.DrawFilterCell(area, column);
            break;
        case cakFooter:
            if (column)
                DrawFooterCell(canvas, area, column, dataCol, dataRow);
            else
                DrawIndicatorCell(canvas, area, -1);
            break;
        default:
            canvas.SetBrushColor(host_.BaseGrid().FixedColor());
            canvas.FillRect(area);
            break;
        }
        // Fixed cells get their edges from the base grid; footers, frozen
        // and data cells asked to look raised get them here.
        if (cell.Raised && !cell.Themed && !(state & gdFixed))
            host_.DrawRaisedEdge(canvas, rect);
    } catch (...) {
        ui::HandleCurrentException();
    }
}

bool TDBGridPainter::Cell3D(int col, TCellAreaKind kind) const {
    const bool fixedCol = col < host_.BaseGrid().FixedCols();
    switch (kind) {
    case cakIndicator:
    case cakTitle:
        return (host_.OptionsX() & dghFixed3D) != 0;
    case cakFooter:
        return (host_.OptionsX() & dghFooter3D) && host_.FooterRowCount() > 0;
    case cakData:
        if (fixedCol && col >= host_.IndicatorOffset())
            return (host_.OptionsX() & dghFrozen3D) != 0;
        return (host_.OptionsX() & dghData3D) != 0;
    default:
        return false;
    }
}

bool TDBGridPainter::ThemedFixedCells() const {
    return !host_.Flat() && ButtonThemesEnabled() && (host_.OptionsX() & dghFixed3D) &&
           (host_.Options() & dgColLines) && (host_.Options() & dgRowLines);
}

void TDBGridPainter::DrawCellFrame(ui::TCanvas& canvas, const ui::TRect& rect, bool down) {
    if (!cell_.Themed) {
        canvas.FillRect(rect);
        return;
    }
    if (rect.IsEmpty())
        return;
    QPainter& painter = canvas.Painter();
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    painter.drawImage(
        rect.Left, rect.Top,
        themedFrames_.Face(host_.BaseGrid(), QSize(rect.Width(), rect.Height()), down,
                           ui::ToQColor(canvas.BrushColor(), host_.BaseGrid().palette()),
                           pixelRatio));
}

// ---- Highlight -----------------------------------------------------------

bool TDBGridPainter::FixedCellHighlight(ui::TColor& fontColor, ui::TColor& background,
                                        bool selected, int areaKind, int areaSubKind) const {
    TCellColors colors{background, fontColor};
    bool highlighted = false;
    if (host_.Style()) {
        highlighted =
            host_.Style()->AreaCellHighlight(host_.GridOrEditorFocused(), selected, areaKind,
                                             areaSubKind, colors, host_.BaseGrid().palette());
    } else if (selected) {
        highlighted = true;
        if (areaKind == faIndicator || areaSubKind == farTitle || areaSubKind == farFilter) {
            colors = {ui::RGBColor(64, 64, 64), ui::clWhite};
        } else if (host_.GridOrEditorFocused()) {
            colors = {ui::clHighlight, ui::clHighlightText};
        } else {
            colors.Background = ui::clBtnFace;
        }
    }
    background = colors.Background;
    fontColor = colors.FontColor;
    return highlighted;
}

bool TDBGridPainter::DataCellHighlight(ui::TColor& fontColor, ui::TColor& background,
                                       TGridDrawState& state, int dataCol, int dataRow) const {
    TDataCellHighlightQuery query;
    query.InSelection =
        host_.DataLink()->Active() && host_.IsCellSelected(cell_.Col, cell_.Row, dataCol, dataRow);
    query.Selected = (state & gdSelected) != 0;
    query.Focused = host_.GridOrEditorFocused();
    query.CurrentRow = dataRow + host_.TitleOffset() == host_.BaseGrid().Row();
    query.CurrentColumn = cell_.Col == host_.BaseGrid().Col();
    query.SelectionEmpty = !query.InSelection;
    query.UpdateHeld = host_.LayoutUpdateHeld();
    query.Options = host_.Options();
    query.OptionsX = host_.OptionsX();
    if ((host_.OptionsX() & dghRowHighlight) && query.CurrentRow && query.SelectionEmpty &&
        !query.CurrentColumn)
        state |= gdSelected;
    TCellColors colors{background, fontColor};
    bool highlighted = false;
    if (host_.Style()) {
        highlighted = host_.Style()->DataCellHighlight(query, colors, host_.BaseGrid().palette());
    } else {
        const bool focusHighlight = query.Focused && (host_.OptionsX() & dghHighlightFocus);
        const bool rowSelect = host_.Options() & dgRowSelect;
        const bool alwaysShow = host_.Options() & dgAlwaysShowSelection;
        highlighted = ((state & gdSelected) || (query.CurrentRow && rowSelect)) &&
                      (alwaysShow || focusHighlight);
        if (query.UpdateHeld)
            highlighted = highlighted && rowSelect;
        highlighted = highlighted || query.InSelection;
        if (highlighted && query.Focused)
            colors = {ui::clHighlight, ui::clHighlightText};
        else if (highlighted && query.CurrentRow && (query.CurrentColumn || rowSelect) &&
                 (alwaysShow || focusHighlight))
            colors = {ui::clActiveCaption, ui::clHighlightText};
        else if (highlighted)
            colors.Background = ui::clBtnFace;
    }
    if (highlighted)
        state |= gdSelected;
    background = colors.Background;
    fontColor = colors.FontColor;
    return highlighted;
}

// ---- Text ----------------------------------------------------------------

void TDBGridPainter::WriteCellText(const TColumnX* column, ui::TCanvas& canvas,
                                   const ui::TRect& rect, bool fill, int dx, int dy,
                                   const QString& text, int alignment, TTextLayout layout,
                                   bool wordWrap, bool endEllipsis, int leftMargin,
                                   int rightMargin) const {
    const bool mirrored = column && column->RightToLeftAlignment();
    if (!mirrored) {
        WriteTextEx(canvas, rect, fill, false, rightMargin, leftMargin, endEllipsis, wordWrap,
                    layout, alignment, text, dy, dx);
        return;
    }
    const int width = host_.BaseGrid().ClientWidth();
    const ui::TRect turned{width - rect.Right, rect.Top, width - rect.Left, rect.Bottom};
    if (alignment == db::taLeftJustify)
        alignment = db::taRightJustify;
    else if (alignment == db::taRightJustify)
        alignment = db::taLeftJustify;
    MirrorCanvasForRightToLeft(canvas, true, width, host_.BaseGrid().ClientHeight());
    const auto plain = qScopeGuard(
        [&] { MirrorCanvasForRightToLeft(canvas, false, width, host_.BaseGrid().ClientHeight()); });
    WriteTextEx(canvas, turned, fill, column->RightToLeftReading(), leftMargin, rightMargin,
                endEllipsis, wordWrap, layout, alignment, text, dy, dx);
}

// ---- Indicator -------------------------------------------------------------

void TDBGridPainter::DrawIndicatorCell(ui::TCanvas& canvas, const ui::TRect& rect, int row) {
    QFont font = canvas.Font();
    ui::TColor fontColor = ui::clBtnText;
    ui::TColor background = host_.BaseGrid().FixedColor();
    const int dataRow = row - host_.TitleOffset();
    const bool recordRow = host_.DataLink()->Active() && row >= host_.TitleOffset() &&
                           dataRow < host_.ReadableRowCount() && dataRow >= 0;
    const bool selected = recordRow && host_.IsCellSelected(cell_.Col, row, -1, dataRow);
    if (selected)
        host_.FixedCellHighlight(font, fontColor, background, true, faIndicator, farData);
    canvas.SetBrushColor(background);
    DrawCellFrame(canvas, rect, selected);
    if (!recordRow)
        return;
    const bool current = dataRow == host_.CurrentRecordRow();
    const TGridUnitResources* resources = GridUnitResources();
    const db::TDataSet* dataSet = host_.DataLink()->DataSet();
    if (!current || !dataSet || !resources || !resources->IndicatorImages)
        return;
    indicatorRow_ = row;
    int picture = ipCurrentRecord;
    if (dataSet->State() == db::dsBrowse)
        picture = selected ? ipCurrentRecordFilled
                           : (host_.IncSearchActive() ? ipSearching : ipCurrentRecord);
    else if (dataSet->State() == db::dsEdit)
        picture = ipEditing;
    else if (dataSet->State() == db::dsInsert)
        picture = ipInserting;
    const TGridPictureList& pictures = *resources->IndicatorImages;
    if (picture >= pictures.Count())
        return;
    const QImage& image = pictures.Picture(picture);
    const int x = rect.Right - image.width() - cell_.DX;
    const int y = (rect.Top + rect.Bottom - image.height()) / 2;
    canvas.Painter().drawImage(std::max(rect.Left, x), y, image);
}

// ---- Titles ----------------------------------------------------------------

void TDBGridPainter::DrawTitleCell(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column) {
    const TColumnTitleX* title = column->Title();
    const TPaintedCell cell = cell_;
    const bool pressed =
        host_.PressedTitleColumn() >= 0 && host_.PressedTitleColumn() == column->Index();
    THeadTreeNode* leaf = host_.TitleLeaf(column);
    ui::TRect textRect = rect;
    QString caption = title->Caption();
    if (leaf) {
        caption = leaf->Caption;
        textRect.Top = std::max(rect.Top, rect.Bottom - leaf->CellHeight + 3);
    }
    QFont font = title->Font();
    ui::TColor background = title->Color();
    int marker = title->SortMarker();
    if (column->Field()) {
        host_.FireGetBtnParams(column, font, background, marker, pressed);
        canvas.SetFont(font);
        host_.FireGetBtnParams(column, font, background, marker, pressed);
    }
    canvas.SetFont(font);
    const int shift = !pressed                                                               ? 0
                      : (host_.UseMultiTitle() || host_.TitleHeight() || host_.TitleLines()) ? 2
                                                                                             : 1;
    textRect = {textRect.Left + shift, textRect.Top + shift, textRect.Right + shift,
                textRect.Bottom};
    const TGridUnitResources* resources = GridUnitResources();
    const TGridPictureList* markers = resources ? resources->SortMarkerImages.get() : nullptr;
    bool markerShown = marker != smNoneX && markers;
    QString indexText;
    int indexWidth = 0;
    if (marker != smNoneX) {
        textRect.Right -= SortMarkerSpace;
        if (host_.SortMarkedColumns()->Count() > 1) {
            indexText = QString::number(title->SortIndex());
            indexWidth = QFontMetrics(resources ? resources->SortIndexFont : font)
                             .horizontalAdvance(indexText);
        }
        if (markers && textRect.Width() < markers->Width()) {
            markerShown = false;
            if (textRect.Width() + SortMarkerSpace < markers->Width() + indexWidth)
                indexText.clear();
        }
    }
    ui::TColor fontColor = ui::clBtnText;
    const bool highlighted = host_.IsCellSelected(cell.Col, cell.Row, column->Index(), -1);
    host_.FixedCellHighlight(font, fontColor, background, highlighted, faDataColumn, farTitle);
    canvas.SetBrushColor(background);
    canvas.SetFontColor(fontColor);
    DrawCellFrame(canvas, rect, pressed || highlighted);
    const bool fill = !cell.Themed;
    if (title->Orientation() == tohVertical) {
        if (fill)
            canvas.FillRect(textRect);
        WriteVerticalText(canvas, textRect, false, false, tlBottom, title->Alignment(), caption,
                          cell.DY, cell.DX);
    } else if (leaf) {
        WriteCellText(column, canvas, textRect, fill, cell.DX, cell.DY, caption, db::taCenter,
                      tlCenter, true, false, 0, 0);
    } else if (host_.TitleHeight() || host_.TitleLines()) {
        WriteCellText(column, canvas, textRect, fill, cell.DX, cell.DY, caption, title->Alignment(),
                      tlCenter, true, false, 0, 0);
    } else {
        WriteCellText(column, canvas, textRect, fill, cell.DX, cell.DY, caption, title->Alignment(),
                      tlTop, false, title->EndEllipsis(), 0, 0);
    }
    const int right = rect.Right + shift;
    if (markerShown) {
        const QImage& image = markers->Picture(marker == smDownX ? smpDown : smpUp);
        canvas.Painter().drawImage(right - image.width() - indexWidth - 2,
                                   (rect.Top + rect.Bottom - image.height()) / 2 + shift, image);
    }
    if (!indexText.isEmpty()) {
        canvas.SetFont(resources->SortIndexFont);
        canvas.SetFontColor(highlighted ? ui::clWhite : fontColor);
        canvas.TextOut(right - indexWidth - 2,
                       (rect.Top + rect.Bottom - canvas.TextHeight(indexText)) / 2 + shift,
                       indexText);
        canvas.SetFont(font);
    }
    if (leaf)
        for (THeadTreeNode* node = leaf->Parent(); node && node->Parent(); node = node->Parent())
            DrawTitleGroup(canvas, node, column);
}

// ---- Record cells and empty rows -------------------------------------------

void TDBGridPainter::DrawDataCellText(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                      int recordRow, TGridDrawState state) {
    if (!host_.DataLink()->Active()) {
        canvas.SetBrushColor(column->Color());
        canvas.FillRect(rect);
        return;
    }
    if (recordRow >= host_.ReadableRowCount()) {
        DrawEmptyRowCell(canvas, rect, column);
        return;
    }
    const TPaintedCell cell = cell_;
    const int dataCol = column->Index();
    const db::TDataSet* dataSet = host_.DataLink()->DataSet();
    const int recordNumber = dataSet && !host_.HasDatasetCursor()
                                 ? dataSet->RecNo() - host_.DataLink()->ActiveRecord() + recordRow
                                 : recordRow + 1;
    const bool currentRecord = recordRow == host_.CurrentRecordRow();
    const THostRowScope read(host_, recordRow);
    TColCellParamsX& params = params_;
    column->FillCellParams(params);
    params.CellCol = cell.Col;
    params.CellRow = cell.Row;
    params.CellState = state;
    params.CellColor = RecordRowColor(column, recordNumber);
    host_.FireGetCellParams(column, params.CellFont, params.CellColor, state);
    column->FireGetCellParams(false, params);
    ui::TColor fontColor = ui::clWindowText;
    const bool highlighted = host_.DataCellHighlight(column, params.CellFont, fontColor,
                                                     params.CellColor, state, dataCol, recordRow);
    canvas.SetBrushColor(params.CellColor);
    canvas.SetFont(params.CellFont);
    canvas.SetFontColor(fontColor);
    ui::TRect textRect = rect;
    if (host_.TreeViewShown() && host_.IsFirstVisibleColumn(column))
        DrawTreePart(canvas, textRect, cell.Raised);
    if (column->AlwaysShowEditButton())
        textRect.Right = std::max(textRect.Left, textRect.Right - column->EditButtonsWidth());
    const bool duplicate = column->HideDuplicates() && IsHiddenDuplicate(column, recordRow);
    if (host_.DefaultDrawing())
        DrawCellContent(canvas, textRect, column, duplicate);
    if (column->AlwaysShowEditButton())
        DrawCellEditButtons(canvas, {textRect.Right, rect.Top, rect.Right, rect.Bottom}, column);
    DrawRequiredMark(canvas, rect, column, currentRecord);
    if (!host_.Columns()->GetState())
        host_.DrawDataCell(rect, column->Field(), state);
    host_.FireDrawColumnCell(rect, dataCol, column, state);
    if (host_.IncSearchActive() && highlighted && cell.Col == host_.BaseGrid().Col() &&
        currentRecord &&
        (host_.GridOrEditorFocused() || (host_.Options() & dgAlwaysShowSelection)) &&
        !host_.LayoutUpdateHeld())
        DrawIncSearchText(canvas, textRect, params.CellText);
    if (duplicate && (host_.Options() & dgRowLines)) {
        canvas.SetBrushColor(column->Color());
        canvas.FillRect({rect.Left, cell.Bounds.Top - host_.BaseGrid().GridLineWidth(), rect.Right,
                         cell.Bounds.Top});
    }
}

void TDBGridPainter::DrawEmptyRowCell(ui::TCanvas& canvas, const ui::TRect& rect,
                                      TColumnX* column) {
    QFont font = column->Font();
    ui::TColor fontColor = ui::clWindowText;
    ui::TColor background = canvas.BrushColor();
    const bool selected = host_.IsCellSelected(cell_.Col, cell_.Row, column->Index(), -1);
    host_.FixedCellHighlight(font, fontColor, background, selected, faDataColumn, farData);
    canvas.SetBrushColor(background);
    canvas.FillRect(rect);
    const int minDigits = MoneyDigitsOfColumn(host_.FieldsData(), column->FieldName());
    if (minDigits != DigitCellsNone) {
        canvas.SetFont(font);
        DrawMoneyCells(canvas, rect, {}, minDigits, column->Width());
    }
}

ui::TColor TDBGridPainter::RecordRowColor(const TColumnX* column, int recordNumber) const {
    const db::TDataSet* dataSet = host_.DataLink()->DataSet();
    const bool sequenced = dataSet && dataSet->IsSequenced();
    if (column->Color() != host_.BaseGrid().Color() ||
        !(sequenced || host_.SumListNumbersRecords()))
        return column->Color();
    if (recordNumber % 2 == 1)
        return OddRowColor();
    return EvenRowColor();
}

void TDBGridPainter::InvalidateIndicator() {
    TCustomGridX& grid = host_.BaseGrid();
    if (host_.Options() & dgIndicator)
        grid.InvalidateCell(0, grid.Row());
}

ui::TColor TDBGridPainter::OddRowColor() const {
    return oddRowColorSet_ ? oddRowColor_ : host_.BaseGrid().Color();
}

void TDBGridPainter::SetOddRowColor(ui::TColor color) {
    oddRowColorSet_ = true;
    if (color == oddRowColor_)
        return;
    oddRowColor_ = color;
    host_.BaseGrid().InvalidateGrid();
}

ui::TColor TDBGridPainter::EvenRowColor() const {
    return evenRowColorSet_ ? evenRowColor_ : host_.BaseGrid().Color();
}

void TDBGridPainter::SetEvenRowColor(ui::TColor color) {
    evenRowColorSet_ = true;
    if (color == evenRowColor_)
        return;
    evenRowColor_ = color;
    host_.BaseGrid().InvalidateGrid();
}

int TDBGridPainter::FlatBorderWidth() const {
    return host_.Flat() && host_.BaseGrid().BorderStyle() == ui::TBorderStyle::bsSingle ? 1 : 0;
}

void TDBGridPainter::ApplyFlatBorder() {
    TCustomGridX& grid = host_.BaseGrid();
    if (FlatBorderWidth() > 0) {
        grid.setFrameStyle(QFrame::Box | QFrame::Plain);
        grid.setLineWidth(1);
    } else {
        grid.setFrameStyle(grid.BorderStyle() == ui::TBorderStyle::bsSingle
                               ? (QFrame::StyledPanel | QFrame::Sunken)
                               : QFrame::NoFrame);
    }
}

void TDBGridPainter::DrawCellContent(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                     bool duplicate) {
    const TPaintedCell cell = cell_;
    const TColCellParamsX& params = params_;
    if (cell.Raised && cell.Themed)
        DrawCellFrame(canvas, rect, false);
    ui::TRect textRect = rect;
    const TGridPictureList* images = column->ImageList();
    const bool imageIndexShown =
        images && params.CellImageIndex >= 0 && params.CellImageIndex < images->Count();
    const TColumnCellKind kind = column->ReadCellKind();
    if (images && column->ShowImageAndText() && kind != cellImages) {
        const ui::TRect box{rect.Left, rect.Top,
                            std::min(rect.Right, rect.Left + images->Width() + 4), rect.Bottom};
        const ui::TColor brush = canvas.BrushColor();
        canvas.SetBrushColor(column->Color());
        canvas.FillRect(box);
        canvas.SetBrushColor(brush);
        if (imageIndexShown && !duplicate)
            DrawCellImage(canvas, images->Picture(params.CellImageIndex), db::taLeftJustify, 2,
                          box);
        textRect.Left = box.Right;
    }
    switch (kind) {
    case cellImages:
        canvas.FillRect(rect);
        if (imageIndexShown && !duplicate)
            DrawCellImage(canvas, images->Picture(params.CellImageIndex), db::taLeftJustify, 2,
                          rect);
        return;
    case cellCheckBox:
        canvas.FillRect(rect);
        PaintCellButton(canvas, FitCheckBoxRect(rect, 2, 1), canvas.BrushColor(), cpsCheckboxX,
                        bppNone, host_.Flat(), false, true, params.CellCheckState);
        return;
    default:
        WriteCellText(column, canvas, textRect, true, cell.DX, cell.DY,
                      duplicate ? QString() : params.CellText, params.CellAlignment,
                      column->Layout(), host_.WrapAllowed() && column->WordWrap(),
                      column->EndEllipsis(), 0, 0);
        return;
    }
}

void TDBGridPainter::DrawCellEditButtons(ui::TCanvas& canvas, const ui::TRect& area,
                                         TColumnX* column) {
    int left = area.Left;
    const auto place = [&](int width) {
        const ui::TRect button{left, area.Top, std::min(area.Right, left + width),
                               std::min(area.Bottom, area.Top + host_.EditButtonHeight())};
        left += width + (host_.Flat() ? 1 : 0);
        return button;
    };
    const TColumnButtonStyleX style = column->ButtonStyle();
    if (style == cbsEllipsis || style == cbsDropDown ||
        (style == cbsAuto && column->ReadCellKind() != cellPlain))
        DrawEditButton(canvas, place(host_.EditButtonWidth()), column, host_.DataLink()->Active());
    for (int i = 0; i < column->EditButtons()->Count(); ++i) {
        const TEditButtonX* button = column->EditButtons()->ButtonAt(i);
        if (!button->Visible())
            continue;
        const ui::TRect face =
            place(button->Width() > 0 ? button->Width() : host_.EditButtonWidth());
        const QPixmap glyph =
            button->Glyph().isNull()
                ? QPixmap()
                : button->Glyph().copy(0, 0,
                                       button->Glyph().width() / std::max(1, button->NumGlyphs()),
                                       button->Glyph().height());
        PaintEditButtonFace(canvas, face, button->Style(), glyph, host_.Flat(),
                            host_.DataLink()->Active());
    }
    if (host_.EditButtonHeight() < area.Height())
        canvas.FillRect({area.Left, area.Top + host_.EditButtonHeight(), area.Right, area.Bottom});
}

void TDBGridPainter::DrawEditButton(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                    bool active) {
    const TEditButtonStyleX style =
        column->ButtonStyle() == cbsEllipsis ? ebsEllipsisX : ebsDropDownX;
    PaintEditButtonFace(canvas, rect, style, QPixmap(), host_.Flat(), active);
}

void TDBGridPainter::DrawRequiredMark(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                      bool currentRecord) {
    const db::TDataSet* dataSet = host_.DataLink()->DataSet();
    if (!column->HighlightRequired() || !currentRecord || !dataSet ||
        (dataSet->State() != db::dsEdit && dataSet->State() != db::dsInsert))
        return;
    const db::TField* field = column->Field();
    bool draw = field && field->Required() && field->IsNull();
    if (column->OnCheckDrawRequiredState)
        column->OnCheckDrawRequiredState(column, draw);
    if (!draw)
        return;
    const ui::TColor pen = canvas.PenColor();
    const ui::TPenStyle penStyle = canvas.PenStyle();
    canvas.SetPenColor(ui::clRed);
    canvas.SetPenStyle(ui::TPenStyle::psDot);
    canvas.MoveTo(rect.Left + 2, rect.Bottom - 1);
    canvas.LineTo(rect.Right - 3, rect.Bottom - 1);
    canvas.SetPenColor(pen);
    canvas.SetPenStyle(penStyle);
}

bool TDBGridPainter::IsHiddenDuplicate(TColumnX* column, int recordRow) {
    if (recordRow <= 0)
        return false;
    const QString text = params_.CellText;
    const THostRowScope above(host_, recordRow - 1);
    TColCellParamsX params;
    column->FillCellParams(params);
    params.CellRow = host_.BaseGrid().TopRow() + host_.TitleOffset() - 1;
    params.CellCol = cell_.Col;
    host_.FireGetCellParams(column, params.CellFont, params.CellColor, cell_.State);
    column->FireGetCellParams(false, params);
    return params.CellText == text;
}

void TDBGridPainter::DrawIncSearchText(ui::TCanvas& canvas, const ui::TRect& rect,
                                       const QString& cellText) {
    const QString searched = cellText.left(host_.IncSearchText().size());
    if (searched.isEmpty())
        return;
    ui::TRect area{rect.Left + cell_.DX, rect.Top + cell_.DY, rect.Right, rect.Bottom};
    const int rest = canvas.TextWidth(cellText.mid(searched.size()));
    const int width = canvas.TextWidth(searched);
    if (params_.CellAlignment == db::taRightJustify)
        area.Left = rect.Right - 3 - rest - width;
    else if (params_.CellAlignment == db::taCenter)
        area.Left = rect.Left + rect.Width() / 2 - (width + rest) / 2;
    area.Right = std::min(rect.Right, area.Left + width);
    canvas.SetBrushColor(IncSearchColor);
    canvas.SetFontColor(IncSearchFontColor);
    canvas.TextRect(area, area.Left, area.Top, searched);
}

void TDBGridPainter::DrawAmount(ui::TCanvas& canvas, const ui::TRect& rect,
                                const db::TField* field) const {
    if (!field)
        return;
    const int minDigits = MoneyDigitsOfColumn(host_.FieldsData(), field->FieldName());
    if (minDigits == DigitCellsNone)
        return;
    const bool blank = field->IsNull() || field->DisplayText().isEmpty();
    const QString amount = blank ? QString() : MoneyValueText(field->AsCurrency());
    DrawMoneyCells(canvas, rect, MoneyDigitsOf(amount), minDigits, rect.Width());
}

// Draws the indentation of the read record at the left of rect and moves
// rect's left edge past it.
// The slots take the cell's background as the caller set it in the brush.
void TDBGridPainter::DrawTreePart(ui::TCanvas& canvas, ui::TRect& rect, bool widen) {
    const int level = host_.MemTable()->ReadNodeLevel();
    if (level <= 0)
        return;
    const ui::TColor background = canvas.BrushColor();
    ui::TRect area = rect;
    if (widen)
        area = {rect.Left - 1, rect.Top - 1, rect.Right, rect.Bottom + 1};
    const bool rowLines = host_.Options() & dgRowLines;
    const int nextLevel = host_.MemTable()->ReadNextNodeLevel();
    const int dotPhase =
        (host_.BaseGrid().DefaultRowHeight() % 2 == 1 && host_.BaseGrid().TopRow() % 2 == 1) ? 1
                                                                                             : 0;
    const bool rightToLeft = host_.BaseGrid().isRightToLeft();
    const ui::TColor lineColor = host_.BaseGrid().Color();
    int left = rect.Left;
    bool lowerFill = false;
    for (int slotLevel = 1; slotLevel <= level; ++slotLevel) {
        const ui::TRect slot{left, area.Top, left + TreeLevelStep,
                             area.Bottom + (lowerFill ? 1 : 0)};
        canvas.SetBrushColor(background);
        canvas.FillRect(slot);
        const bool continues = host_.MemTable()->ReadLevelContinues(slotLevel);
        int kind = -1;
        if (slotLevel < level)
            kind = continues ? 9 : -1;
        else if (host_.MemTable()->ReadNodeHasChildren())
            kind = 3 * (host_.MemTable()->ReadNodeExpanded() ? 0 : 1) + (continues ? 0 : 1);
        else
            kind = 6 + (continues ? 0 : 1);
        if (kind >= 0)
            DrawTreeNodeSign(canvas, {slot.Left, rect.Top, slot.Right, rect.Bottom}, kind,
                             rightToLeft, 1.0, 1.0, dotPhase);
        lowerFill = false;
        // The row line under a slot goes where the tree line runs on.
        if (rowLines && (slotLevel == 1 || nextLevel < 0 || nextLevel > slotLevel)) {
            canvas.SetBrushColor(lineColor);
            canvas.FillRect({slot.Left, rect.Bottom, slot.Right,
                             rect.Bottom + host_.BaseGrid().GridLineWidth()});
            lowerFill = true;
        }
        left += TreeLevelStep;
    }
    if (rowLines) {
        canvas.SetPenColor(ui::clSilver);
        canvas.SetPenStyle(ui::TPenStyle::psSolid);
        canvas.SetPenWidth(1);
        canvas.MoveTo(left - 1, rect.Bottom);
        canvas.LineTo(left - 1, rect.Top - 2);
    }
    canvas.SetBrushColor(background);
    rect.Left = std::min(left, rect.Right);
}

// ---- Footers -----------------------------------------------------------------

void TDBGridPainter::DrawFooterCell(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                    int dataCol, int footerRow) {
    const TPaintedCell cell = cell_;
    const TColumnFooterX* footer = column->FooterForRow(footerRow);
    QFont font = footer->Font();
    ui::TColor background = footer->Color();
    canvas.SetFont(font);
    canvas.SetBrushColor(background);
    if (!host_.DataLink()->Active()) {
        canvas.SetBrushColor(column->Color());
        canvas.FillRect(rect);
        return;
    }
    if (host_.DefaultDrawing()) {
        int alignment = footer->Alignment();
        QString text = host_.GetFooterText(footerRow, column);
        host_.FireGetFooterParams(dataCol, footerRow, column, font, background, alignment,
                                  cell.State, text);
        ui::TColor fontColor = ui::clWindowText;
        const bool selected = host_.IsCellSelected(cell.Col, cell.Row, dataCol, -1);
        host_.FixedCellHighlight(font, fontColor, background, selected, faDataColumn, farFooter);
        canvas.SetBrushColor(background);
        canvas.SetFont(font);
        canvas.SetFontColor(fontColor);
        text = RoundedFooterText(host_.FieldsData(), column->FieldName(), text);
        const int minDigits = MoneyDigitsOfColumn(host_.FieldsData(), column->FieldName());
        // Digit cells mark their own overflow; plain text keeps its left
        // offset and the room right of it.
        if (minDigits == DigitCellsNone)
            text = FittedNumberText(text, rect.Width() - cell.DX - 3,
                                    [&canvas](const QString& t) { return canvas.TextWidth(t); });
        if (cell.Raised && cell.Themed)
            DrawCellFrame(canvas, rect, selected);
        const bool fill = !(cell.Raised && cell.Themed && background == ui::clBtnFace);
        WriteCellText(column, canvas, rect, fill, cell.DX, cell.DY, text, alignment,
                      column->Layout(), host_.WrapAllowed() && footer->WordWrap(),
                      footer->EndEllipsis(), 0, 0);
        if (minDigits != DigitCellsNone)
            DrawMoneyCells(canvas, rect, MoneyDigitsOf(FooterMoneyText(text)), minDigits,
                           column->Width());
        else if (FooterLeftEmpty(host_.FieldsData(), column->FieldName()))
            canvas.FillRect(rect);
    }
    host_.FireDrawFooterCell(dataCol, footerRow, column, rect, cell.State);
}

// ---- Title groups --------------------------------------------------------------

void TDBGridPainter::DrawTitleGroup(ui::TCanvas& canvas, THeadTreeNode* node, TColumnX* column) {
    const ui::TRect cellRect = cell_.Bounds;
    const int lineWidth = (host_.Options() & dgColLines) ? host_.BaseGrid().GridLineWidth() : 0;
    const auto span = [&](int dataCol) {
        const int width = host_.BaseGrid().GetColWidths(dataCol + host_.IndicatorOffset());
        return width > 0 ? width + lineWidth : 0;
    };
    const int first = EdgeLeaf(node, false)->OwnerColumn->Index();
    const int last = EdgeLeaf(node, true)->OwnerColumn->Index();
    ui::TRect group{cellRect.Left, cellRect.Top, cellRect.Left, cellRect.Top};
    for (int i = first; i < column->Index(); ++i)
        group.Left -= span(i);
    for (int i = column->Index(); i <= last; ++i)
        group.Right += span(i);
    group.Right -= lineWidth;
    int top = cellRect.Top;
    for (THeadTreeNode* above = node->Parent(); above && above->Parent(); above = above->Parent())
        top += above->CellHeight;
    group.Top = top;
    group.Bottom = top + node->CellHeight - lineWidth;
    // Inside the group the column line is covered, so the group reads as
    // one cell.
    const ui::TRect band{std::max(group.Left, cellRect.Left), group.Top,
                         std::min(group.Right, cellRect.Right + lineWidth), group.Bottom};
    if (band.IsEmpty())
        return;
    const ui::TClip saved = canvas.Clip();
    canvas.IntersectClipRect(band);
    QFont font = host_.TitleFont();
    ui::TColor fontColor = ui::clBtnText;
    ui::TColor background = host_.BaseGrid().FixedColor();
    host_.FixedCellHighlight(font, fontColor, background, false, faDataColumn, farTitle);
    canvas.SetFont(font);
    canvas.SetFontColor(fontColor);
    canvas.SetBrushColor(background);
    if (cell_.Themed)
        DrawCellFrame(canvas, group, false);
    else
        canvas.FillRect(band);
    WriteTextEx(canvas, group, false, false, 0, 0, false, true, tlCenter, db::taCenter,
                node->Caption, 1, 1);
    node->Painted = true;
    if ((host_.OptionsX() & dghFixed3D) && !cell_.Themed)
        host_.DrawRaisedEdge(canvas, group);
    canvas.SetClip(saved);
    if ((host_.Options() & dgRowLines) && !cell_.Themed) {
        canvas.SetPenColor(host_.Flat() ? ui::clGray : ui::clBlack);
        canvas.MoveTo(band.Left, group.Bottom);
        canvas.LineTo(band.Right + lineWidth, group.Bottom);
    }
}

} // namespace kx
