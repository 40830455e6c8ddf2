// Cell painting of the data-aware grid: the indicator, titles with sort
// markers and the multi-level title tree, record cells with their row
// colours, highlight, check boxes, images and edit buttons, the empty ruled
// rows below the last record, footers, and amounts in ledger digit cells.

#include "grid/buttons/editbuttonx.h"
#include "grid/data/footertext.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/dbgridhelpers.h"
#include "grid/dbgrid/drawing/celltextoutput.h"
#include "grid/dbgrid/drawing/moneycells.h"
#include "grid/dbgrid/griddatalinkx.h"
#include "grid/dbgrid/input/dbgridselection.h"
#include "grid/paint/cellbuttons.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"
#include "platform/ui/application.h"

#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace kx {

namespace {

// Pixels taken from the right of a title's text for its sort marker.
constexpr int SortMarkerSpace = 16;

// The leftmost or rightmost leaf under node.
THeadTreeNode* EdgeLeaf(THeadTreeNode* node, bool last) {
    // Siblings form a ring: for the last leaf the walk goes on until NextSibling comes back to the
    // first child. With children A, B and C, the walk from A stops at C.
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
    // The one-pixel strip uses the current brush, the cell's colour, and the button starts right
    // of it.
    if (flat) {
        canvas.FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom});
        ++rect.Left;
    }
    // Styles other than glyph are drawn by PaintCellButton with the paint style mapped from the
    // edit button style.
    if (style != ebsGlyphX) {
        PaintCellButton(canvas, rect, canvas.BrushColor(), EditButtonPaintStyles[style], bppNone,
                        flat, false, active, cbUnchecked);
        return;
    }
    // The brush is put back so the caller's later fills keep the cell's colour.
    const ui::TColor brush = canvas.BrushColor();
    canvas.SetBrushColor(ui::clBtnFace);
    canvas.FillRect(rect);
    canvas.SetBrushColor(brush);
    if (!flat)
        canvas.DrawEdge(rect, ui::BDR_RAISEDINNER | ui::BDR_RAISEDOUTER, ui::BF_RECT);
    // The glyph is centred in the button and skipped when it is empty.
    if (!glyph.isNull())
        canvas.Painter().drawPixmap((rect.Left + rect.Right - glyph.width()) / 2,
                                    (rect.Top + rect.Bottom - glyph.height()) / 2, glyph);
}

} // namespace

// ---- The cell ------------------------------------------------------------

void TCustomDBGridX::DrawCell(int col, int row, const ui::TRect& rect, TGridDrawState state) {
    // Column and row are stored before the empty check, so the shared parameters name this cell
    // even when nothing is drawn.
    cellParams_->CellCol = col;
    cellParams_->CellRow = row;
    if (rect.IsEmpty())
        return;
    // A failing cell leaves the rest of the grid to paint: the error is
    // reported, never thrown out of the paint.
    try {
        ui::TCanvas& canvas = Canvas();
        // While loading, cells show only the grid's colour.
        if (loading_) {
            canvas.SetBrushColor(Color());
            canvas.FillRect(rect);
            return;
        }
        int dataCol = 0;
        int dataRow = 0;
        // GetCellType names the area and turns col and row into data column and data row.
        const TCellAreaKind kind = GetCellType(col, row, dataCol, dataRow);
        TPaintedCell& cell = paintedCell_;
        cell = {col, row, state, rect, Cell3D(col, row, kind), ThemedFixedCells()};
        // Raised cells take a one-pixel inset and others two. Flat grids use one less for the
        // vertical inset: raised and flat gives DX 1 and DY 0; plain and not flat gives 2 and 2.
        cell.DX = cell.Raised ? 1 : 2;
        cell.DY = flat_ ? cell.DX - 1 : cell.DX;
        ui::TRect area = rect;
        // Raised content is drawn one pixel inside, leaving the edge drawn below uncovered.
        if (cell.Raised)
            area = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
        // Only data columns past the indicator and inside the collection have a column. Without
        // one, titles, data and filter cells draw nothing, and footer cells look like the
        // indicator.
        TColumnX* column = col >= indicatorOffset_ && dataCol >= 0 && dataCol < columns_->Count()
                               ? columns_->GetColumn(dataCol)
                               : nullptr;
        switch (kind) {
        case cakIndicator:
            DrawIndicatorCell(area, row);
            break;
        case cakTitle:
            if (column)
                DrawTitleCell(area, column);
            break;
        case cakData:
            if (column)
                DrawDataCellText(area, column, dataRow, state);
            break;
        case cakFilter:
            if (column)
                DrawFilterCell(area, column);
            break;
        case cakFooter:
            if (column)
                DrawFooterCell(area, column, dataCol, dataRow);
            else
                DrawIndicatorCell(area, -1);
            break;
        // Any other area is filled with the fixed colour.
        default:
            canvas.SetBrushColor(FixedColor());
            canvas.FillRect(area);
            break;
        }
        // Fixed cells get their edges from the base grid; footers, frozen
        // and data cells asked to look raised get them here.
        if (cell.Raised && !cell.Themed && !(state & gdFixed))
            DrawEdgeX(canvas, rect, true, true, false);
    } catch (...) {
        // The exception is reported here and painting goes on with the next cell.
        ui::HandleCurrentException();
    }
}

// Each area kind has its own option flag. Data cells in fixed columns past the indicator are
// frozen: with FixedCols 3 and indicatorOffset_ 1, columns 1 and 2 use dghFrozen3D.
bool TCustomDBGridX::Cell3D(int col, int, TCellAreaKind kind) const {
    const bool fixedCol = col < FixedCols();
    switch (kind) {
    case cakIndicator:
    case cakTitle:
        return (optionsX_ & dghFixed3D) != 0;
    case cakFooter:
        return (optionsX_ & dghFooter3D) && FooterRowCount() > 0;
    case cakData:
        if (fixedCol && col >= indicatorOffset_)
            return (optionsX_ & dghFrozen3D) != 0;
        return (optionsX_ & dghData3D) != 0;
    default:
        return false;
    }
}

// Themed faces need a non-flat grid, button themes, 3D fixed cells, and both column and row lines.
bool TCustomDBGridX::ThemedFixedCells() const {
    return !flat_ && ButtonThemesEnabled() && (optionsX_ & dghFixed3D) && (options_ & dgColLines) &&
           (options_ & dgRowLines);
}

void TCustomDBGridX::DrawCellFrame(ui::TCanvas& canvas, const ui::TRect& rect, bool down) {
    // Without themes the frame is a plain fill in the current brush.
    if (!paintedCell_.Themed) {
        canvas.FillRect(rect);
        return;
    }
    if (rect.IsEmpty())
        return;
    QPainter& painter = canvas.Painter();
    // The device's pixel ratio is passed so the face image is made for the display's density;
    // without a device it is 1.
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    painter.drawImage(rect.Left, rect.Top,
                      themedFrames_.Face(*this, QSize(rect.Width(), rect.Height()), down,
                                         ui::ToQColor(canvas.BrushColor(), palette()), pixelRatio));
}

// No selection and select-all answer at once, without reading any record.
bool TCustomDBGridX::IsCellSelected(int, int, int dataCol, int dataRow) const {
    TDBGridXSelection& selection = Selection();
    switch (selection.SelectionType()) {
    case gstNon:
        return false;
    case gstAll:
        return true;
    default:
        break;
    }
    // Titles and footers count only as parts of selected columns.
    if (dataRow < 0) {
        return selection.SelectionType() == gstColumns && dataCol >= 0 &&
               dataCol < columns_->Count() &&
               selection.Columns().Contains(columns_->GetColumn(dataCol));
    }
    const db::TDataSet* dataSet = dataLink_->DataSet();
    // Rows past the readable records are never selected.
    if (!dataLink_->Active() || !dataSet || dataRow >= ReadableRowCount())
        return false;
    db::TBookmark bookmark;
    {
        const TReadRowScope read(*this, dataRow);
        bookmark = dataSet->ActiveBookmark();
    }
    // A negative data column is the indicator, selected only when the whole record's bookmark is
    // in the selected rows.
    if (dataCol < 0) {
        int index = 0;
        return selection.SelectionType() == gstRecordBookmarks &&
               SelectedRows().SearchBookmark(bookmark, index);
    }
    return selection.CellSelected(dataCol, bookmark);
}

// ---- Highlight -----------------------------------------------------------

bool TCustomDBGridX::FixedCellHighlight(QFont& font, ui::TColor& fontColor, ui::TColor& background,
                                        bool selected, int areaKind, int areaSubKind) {
    // With a style, the style decides. Without one, a selected indicator, title or filter cell
    // turns dark grey with white text; other selected cells use the highlight colours when focused
    // and button face when not. Unselected cells keep their colours and the answer is false.
    Q_UNUSED(font);
    TCellColors colors{background, fontColor};
    bool highlighted = false;
    if (style_) {
        highlighted = style_->AreaCellHighlight(GridOrEditorFocused(), selected, areaKind,
                                                areaSubKind, colors, palette());
    } else if (selected) {
        highlighted = true;
        if (areaKind == faIndicator || areaSubKind == farTitle || areaSubKind == farFilter) {
            colors = {ui::RGBColor(64, 64, 64), ui::clWhite};
        } else if (GridOrEditorFocused()) {
            colors = {ui::clHighlight, ui::clHighlightText};
        } else {
            colors.Background = ui::clBtnFace;
        }
    }
    background = colors.Background;
    fontColor = colors.FontColor;
    return highlighted;
}

bool TCustomDBGridX::DataCellHighlight(TColumnX* column, QFont& font, ui::TColor& fontColor,
                                       ui::TColor& background, TGridDrawState& state, int dataCol,
                                       int dataRow) {
    Q_UNUSED(column);
    Q_UNUSED(font);
    // The query gathers every fact a style needs, so a style decides without calling back into the
    // grid.
    TDataCellHighlightQuery query;
    query.InSelection =
        dataLink_->Active() && IsCellSelected(paintedCell_.Col, paintedCell_.Row, dataCol, dataRow);
    query.Selected = (state & gdSelected) != 0;
    query.Focused = GridOrEditorFocused();
    // The record's grid row is its data row plus the title offset, compared with the current
    // Row().
    query.CurrentRow = dataRow + titleOffset_ == Row();
    query.CurrentColumn = paintedCell_.Col == Col();
    query.SelectionEmpty = !query.InSelection;
    query.UpdateHeld = LayoutUpdateHeld();
    query.Options = options_;
    query.OptionsX = optionsX_;
    // With row highlight on, the current row's other cells show as selected when the cell is not
    // in the selection.
    if ((optionsX_ & dghRowHighlight) && query.CurrentRow && query.SelectionEmpty &&
        !query.CurrentColumn)
        state |= gdSelected;
    TCellColors colors{background, fontColor};
    bool highlighted = false;
    if (style_) {
        highlighted = style_->DataCellHighlight(query, colors, palette());
    } else {
        const bool focusHighlight = query.Focused && (optionsX_ & dghHighlightFocus);
        const bool rowSelect = options_ & dgRowSelect;
        const bool alwaysShow = options_ & dgAlwaysShowSelection;
        // Without a style, a selected cell, or any cell of the current row in row-select mode, is
        // highlighted when selection always shows or focus highlight applies.
        highlighted = ((state & gdSelected) || (query.CurrentRow && rowSelect)) &&
                      (alwaysShow || focusHighlight);
        // While a layout update is held, only row-select mode keeps that highlight.
        if (query.UpdateHeld)
            highlighted = highlighted && rowSelect;
        // A cell in the selection is always highlighted.
        highlighted = highlighted || query.InSelection;
        // Focus gives the highlight colours, then the current cell or row gets the active caption
        // colour, and any other highlight only sets a button face background.
        if (highlighted && query.Focused)
            colors = {ui::clHighlight, ui::clHighlightText};
        else if (highlighted && query.CurrentRow && (query.CurrentColumn || rowSelect) &&
                 (alwaysShow || focusHighlight))
            colors = {ui::clActiveCaption, ui::clHighlightText};
        else if (highlighted)
            colors.Background = ui::clBtnFace;
    }
    // gdSelected is set so later drawing and events see the cell as selected.
    if (highlighted)
        state |= gdSelected;
    background = colors.Background;
    fontColor = colors.FontColor;
    return highlighted;
}

// ---- Text ----------------------------------------------------------------

void TCustomDBGridX::WriteCellText(TColumnX* column, ui::TCanvas& canvas, const ui::TRect& rect,
                                   bool fill, int dx, int dy, const QString& text, int alignment,
                                   TTextLayout layout, bool wordWrap, bool endEllipsis,
                                   int leftMargin, int rightMargin) {
    const bool mirrored = column && column->RightToLeftAlignment();
    if (!mirrored) {
        WriteTextEx(canvas, rect, fill, false, rightMargin, leftMargin, endEllipsis, wordWrap,
                    layout, alignment, text, dy, dx);
        return;
    }
    const int width = ClientWidth();
    // The rect is mirrored across the client width: with width 500, a rect from 10 to 110 becomes
    // 390 to 490.
    const ui::TRect turned{width - rect.Right, rect.Top, width - rect.Left, rect.Bottom};
    // Left and right alignment swap in the mirrored canvas; centre stays.
    if (alignment == db::taLeftJustify)
        alignment = db::taRightJustify;
    else if (alignment == db::taRightJustify)
        alignment = db::taLeftJustify;
    // The scope guard turns the mirroring off again even when writing throws.
    MirrorCanvasForRightToLeft(canvas, true, width, ClientHeight());
    const auto plain =
        qScopeGuard([&] { MirrorCanvasForRightToLeft(canvas, false, width, ClientHeight()); });
    // The margins are passed swapped because the mirrored canvas swaps left and right;
    // RightToLeftReading sets the text's reading direction.
    WriteTextEx(canvas, turned, fill, column->RightToLeftReading(), leftMargin, rightMargin,
                endEllipsis, wordWrap, layout, alignment, text, dy, dx);
}

// ---- Indicator -------------------------------------------------------------

void TCustomDBGridX::DrawIndicatorCell(const ui::TRect& rect, int row) {
    ui::TCanvas& canvas = Canvas();
    QFont font = canvas.Font();
    ui::TColor fontColor = ui::clBtnText;
    ui::TColor background = FixedColor();
    const int dataRow = row - titleOffset_;
    // Only rows with a readable record get the selection check and the record picture.
    const bool recordRow =
        dataLink_->Active() && row >= titleOffset_ && dataRow < ReadableRowCount() && dataRow >= 0;
    const bool selected = recordRow && IsCellSelected(paintedCell_.Col, row, -1, dataRow);
    if (selected)
        FixedCellHighlight(font, fontColor, background, true, faIndicator, farData);
    canvas.SetBrushColor(background);
    // A selected row's indicator is drawn pressed.
    DrawCellFrame(canvas, rect, selected);
    if (!recordRow)
        return;
    const bool current = IsCurrentRecordRow(dataRow);
    const TGridUnitResources* resources = GridUnitResources();
    const db::TDataSet* dataSet = dataLink_->DataSet();
    // The picture is drawn only on the current record's row, and only when indicator pictures
    // exist.
    if (!current || !dataSet || !resources || !resources->IndicatorImages)
        return;
    // indicatorRow_ keeps the grid row where the current record's picture was drawn.
    indicatorRow_ = row;
    int picture = ipCurrentRecord;
    // Browse state shows a filled picture when selected, a search picture during incremental
    // search, and the current-record picture otherwise; edit and insert have their own; other
    // states keep the current-record picture.
    if (dataSet->State() == db::dsBrowse)
        picture =
            selected ? ipCurrentRecordFilled : (incSearchActive_ ? ipSearching : ipCurrentRecord);
    else if (dataSet->State() == db::dsEdit)
        picture = ipEditing;
    else if (dataSet->State() == db::dsInsert)
        picture = ipInserting;
    const TGridPictureList& pictures = *resources->IndicatorImages;
    // A picture index past the list draws nothing.
    if (picture >= pictures.Count())
        return;
    const QImage& image = pictures.Picture(picture);
    // The picture is right-aligned inside the inset and never starts left of the cell.
    const int x = rect.Right - image.width() - paintedCell_.DX;
    const int y = (rect.Top + rect.Bottom - image.height()) / 2;
    canvas.Painter().drawImage(std::max(rect.Left, x), y, image);
}

// ---- Titles ----------------------------------------------------------------

void TCustomDBGridX::DrawTitleCell(const ui::TRect& rect, TColumnX* column) {
    ui::TCanvas& canvas = Canvas();
    const TColumnTitleX* title = column->Title();
    const TPaintedCell cell = paintedCell_;
    const bool pressed = title_->PressedColumn() == column->Index();
    THeadTreeNode* leaf = title_->LeafOf(column);
    ui::TRect textRect = rect;
    QString caption = title->Caption();
    // A leaf's caption is drawn only in the leaf's own band at the bottom of the cell, three
    // pixels in and never above the cell.
    if (leaf) {
        caption = leaf->Caption;
        textRect.Top = std::max(rect.Top, rect.Bottom - leaf->CellHeight + 3);
    }
    QFont font = title->Font();
    ui::TColor background = title->Color();
    int marker = title->SortMarker();
    // The handler runs only for columns with a field and may change the font, colour, marker and
    // pressed look.
    if (column->Field() && OnGetBtnParams) {
        OnGetBtnParams(this, column, font, background, marker, pressed);
        canvas.SetFont(font);
        OnGetBtnParams(this, column, font, background, marker, pressed);
    }
    canvas.SetFont(font);
    // A pressed title moves its text right and down: two pixels for multi-line titles and one for
    // single-line ones. The bottom stays where it is.
    const int shift = !pressed ? 0 : (UseMultiTitle() || TitleHeight() || TitleLines()) ? 2 : 1;
    textRect = {textRect.Left + shift, textRect.Top + shift, textRect.Right + shift,
                textRect.Bottom};
    const TGridUnitResources* resources = GridUnitResources();
    const TGridPictureList* markers = resources ? resources->SortMarkerImages.get() : nullptr;
    bool markerShown = marker != smNoneX && markers;
    QString indexText;
    int indexWidth = 0;
    // A marker takes SortMarkerSpace from the text. With more than one sorted column, the sort
    // index is shown too and measured in the index font, or the title font without resources.
    if (marker != smNoneX) {
        textRect.Right -= SortMarkerSpace;
        if (SortMarkedColumns()->Count() > 1) {
            indexText = QString::number(title->SortIndex());
            indexWidth = QFontMetrics(resources ? resources->SortIndexFont : font)
                             .horizontalAdvance(indexText);
        }
        // Example: text room 10 and marker width 12 hide the marker; with an index width of 15, 10
        // + 16 < 12 + 15 also drops the index.
        if (markers && textRect.Width() < markers->Width()) {
            markerShown = false;
            if (textRect.Width() + SortMarkerSpace < markers->Width() + indexWidth)
                indexText.clear();
        }
    }
    ui::TColor fontColor = ui::clBtnText;
    // A title counts as selected when its column is in a column selection.
    const bool highlighted = IsCellSelected(cell.Col, cell.Row, column->Index(), -1);
    FixedCellHighlight(font, fontColor, background, highlighted, faDataColumn, farTitle);
    canvas.SetBrushColor(background);
    canvas.SetFontColor(fontColor);
    DrawCellFrame(canvas, rect, pressed || highlighted);
    // A themed frame is the background, so the text writers must not fill over it.
    const bool fill = !cell.Themed;
    // Vertical titles run upward, leaves are centred and wrapped, titles with a set height or line
    // count are wrapped, and others are one line that may end in an ellipsis.
    if (title->Orientation() == tohVertical) {
        if (fill)
            canvas.FillRect(textRect);
        WriteVerticalText(canvas, textRect, false, false, tlBottom, title->Alignment(), caption,
                          cell.DY, cell.DX);
    } else if (leaf) {
        WriteCellText(column, canvas, textRect, fill, cell.DX, cell.DY, caption, db::taCenter,
                      tlCenter, true, false, 0, 0);
    } else if (TitleHeight() || TitleLines()) {
        WriteCellText(column, canvas, textRect, fill, cell.DX, cell.DY, caption, title->Alignment(),
                      tlCenter, true, false, 0, 0);
    } else {
        WriteCellText(column, canvas, textRect, fill, cell.DX, cell.DY, caption, title->Alignment(),
                      tlTop, false, title->EndEllipsis(), 0, 0);
    }
    // Marker and index move with the pressed shift. The marker sits left of the index, two pixels
    // from the cell's right edge.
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
        // The title font comes back after the index, which has its own font.
        canvas.SetFont(font);
    }
    // Every ancestor below the root draws its group band through this cell.
    if (leaf)
        for (THeadTreeNode* node = leaf->Parent(); node && node->Parent(); node = node->Parent())
            DrawTitleGroup(node, column);
}

// ---- Record cells and empty rows -------------------------------------------

void TCustomDBGridX::DrawDataCellText(const ui::TRect& rect, TColumnX* column, int recordRow,
                                      TGridDrawState state) {
    ui::TCanvas& canvas = Canvas();
    // Without an active link, data cells show only the column's colour.
    if (!dataLink_->Active()) {
        canvas.SetBrushColor(column->Color());
        canvas.FillRect(rect);
        return;
    }
    // Rows past the last record are drawn as empty ruled rows.
    if (recordRow >= ReadableRowCount()) {
        DrawEmptyRowCell(rect, column);
        return;
    }
    const TPaintedCell cell = paintedCell_;
    const int dataCol = column->Index();
    const db::TDataSet* dataSet = dataLink_->DataSet();
    // The record number sets odd and even row colours. With a data set and no memTable_ it is
    // RecNo less the active record plus the row: RecNo 50, active record 3 and row 0 give 47.
    // Otherwise it is the row plus one.
    const int recordNumber = dataSet && !memTable_
                                 ? dataSet->RecNo() - dataLink_->ActiveRecord() + recordRow
                                 : recordRow + 1;
    const bool currentRecord = IsCurrentRecordRow(recordRow);
    // The scope lasts to the end of the method, so every field read below refers to recordRow.
    const TReadRowScope read(*this, recordRow);
    // The shared cellParams_ holds this cell's text and settings for the steps below: duplicate
    // checks, content drawing and the search highlight.
    TColCellParamsX& params = *cellParams_;
    column->FillCellParams(params);
    params.CellCol = cell.Col;
    params.CellRow = cell.Row;
    params.CellState = state;
    // The row colour is set before the events, so handlers can override it.
    params.CellColor = RecordRowColor(column, recordNumber);
    FireGetCellParams(column, params.CellFont, params.CellColor, state);
    column->FireGetCellParams(false, params);
    ui::TColor fontColor = ui::clWindowText;
    // The highlight may change the cell's colour, its font colour and its state.
    const bool highlighted = DataCellHighlight(column, params.CellFont, fontColor, params.CellColor,
                                               state, dataCol, recordRow);
    canvas.SetBrushColor(params.CellColor);
    canvas.SetFont(params.CellFont);
    canvas.SetFontColor(fontColor);
    ui::TRect textRect = rect;
    if (TreeViewShown() && IsFirstVisibleColumn(column))
        DrawTreePart(canvas, textRect, cell.Raised);
    // Edit buttons take the right part of the cell, and the text's right edge never passes its
    // left edge.
    if (column->AlwaysShowEditButton())
        textRect.Right = std::max(textRect.Left, textRect.Right - column->EditButtonsWidth());
    const bool duplicate = column->HideDuplicates() && IsHiddenDuplicate(column, recordRow);
    // With default drawing off, the content is skipped, but the buttons, the required mark and the
    // events still run.
    if (defaultDrawing_)
        DrawCellContent(canvas, textRect, column, duplicate);
    if (column->AlwaysShowEditButton())
        DrawCellEditButtons(canvas, {textRect.Right, rect.Top, rect.Right, rect.Bottom}, column);
    DrawRequiredMark(canvas, rect, column, currentRecord);
    if (!columns_->GetState())
        DrawDataCell(rect, column->Field(), state);
    FireDrawColumnCell(rect, dataCol, column, state);
    // The search text is highlighted only in the current cell of the current record, while it is
    // shown as selected and no layout update is held.
    if (incSearchActive_ && highlighted && cell.Col == Col() && currentRecord &&
        (GridOrEditorFocused() || (options_ & dgAlwaysShowSelection)) && !LayoutUpdateHeld())
        DrawIncSearchText(canvas, textRect, params.CellText);
    // A hidden duplicate covers the row line above it in the column's colour, so it reads as one
    // cell with the row above.
    if (duplicate && (options_ & dgRowLines)) {
        canvas.SetBrushColor(column->Color());
        canvas.FillRect(
            {rect.Left, cell.Bounds.Top - GridLineWidth(), rect.Right, cell.Bounds.Top});
    }
}

void TCustomDBGridX::DrawEmptyRowCell(const ui::TRect& rect, TColumnX* column) {
    ui::TCanvas& canvas = Canvas();
    QFont font = column->Font();
    ui::TColor fontColor = ui::clWindowText;
    ui::TColor background = canvas.BrushColor();
    // An empty row's cell takes highlight only as part of a selected column.
    const bool selected = IsCellSelected(paintedCell_.Col, paintedCell_.Row, column->Index(), -1);
    FixedCellHighlight(font, fontColor, background, selected, faDataColumn, farData);
    canvas.SetBrushColor(background);
    canvas.FillRect(rect);
    const int minDigits = MoneyDigitsOfColumn(fieldsData_, column->FieldName());
    // Ledger columns draw their empty digit cells on empty rows too.
    if (minDigits != DigitCellsNone) {
        canvas.SetFont(font);
        DrawMoneyCells(canvas, rect, {}, minDigits, column->Width());
    }
}

ui::TColor TCustomDBGridX::RecordRowColor(const TColumnX* column, int recordNumber) const {
    const db::TDataSet* dataSet = dataLink_->DataSet();
    const bool sequenced = dataSet && dataSet->IsSequenced();
    // Rows alternate only when the column keeps the grid's colour and the data set is sequenced or
    // the sum list has virtual records.
    if (column->Color() != Color() ||
        !(sequenced || (SumList()->Active() && SumList()->VirtualRecords())))
        return column->Color();
    // Odd numbers use the odd colour when it is set, even numbers the even colour, and the grid's
    // colour otherwise: record 47 takes the odd colour.
    if (recordNumber % 2 == 1)
        return oddRowColorSet_ ? oddRowColor_ : Color();
    return evenRowColorSet_ ? evenRowColor_ : Color();
}

void TCustomDBGridX::DrawCellContent(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                     bool duplicate) {
    const TPaintedCell cell = paintedCell_;
    const TColCellParamsX& params = *cellParams_;
    // A raised themed cell draws its frame as the background first.
    if (cell.Raised && cell.Themed)
        DrawCellFrame(canvas, rect, false);
    ui::TRect textRect = rect;
    const TGridPictureList* images = column->ImageList();
    const bool imageIndexShown =
        images && params.CellImageIndex >= 0 && params.CellImageIndex < images->Count();
    const TColumnCellKind kind = column->ReadCellKind();
    // A picture beside the text gets a box the image's width plus 4, in the column's colour, with
    // the picture two pixels in; the text starts after the box. Duplicates keep the box but hide
    // the picture.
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
    // A picture cell shows only the picture for the cell's image index.
    case cellImages:
        canvas.FillRect(rect);
        if (imageIndexShown && !duplicate)
            DrawCellImage(canvas, images->Picture(params.CellImageIndex), db::taLeftJustify, 2,
                          rect);
        return;
    case cellCheckBox:
        canvas.FillRect(rect);
        // The check box is fitted into the cell and drawn with the cell's check state.
        PaintCellButton(canvas, FitCheckBoxRect(rect, 2, 1), canvas.BrushColor(), cpsCheckboxX,
                        bppNone, flat_, false, true, params.CellCheckState);
        return;
    default:
        // A hidden duplicate writes an empty text; wrapping needs both the grid's permission and
        // the column's word wrap.
        WriteCellText(column, canvas, textRect, true, cell.DX, cell.DY,
                      duplicate ? QString() : params.CellText, params.CellAlignment,
                      column->Layout(), wrapAllowed_ && column->WordWrap(), column->EndEllipsis(),
                      0, 0);
        return;
    }
}

void TCustomDBGridX::DrawCellEditButtons(ui::TCanvas& canvas, const ui::TRect& area,
                                         TColumnX* column) {
    int left = area.Left;
    // Buttons are laid out left to right, each cut to the area and at most editButtonHeight_ tall;
    // flat grids leave a one-pixel gap. From left 100 and width 16 in a flat grid, the first
    // button covers 100 to 116 and the next starts at 117.
    const auto place = [&](int width) {
        const ui::TRect button{left, area.Top, std::min(area.Right, left + width),
                               std::min(area.Bottom, area.Top + editButtonHeight_)};
        left += width + (flat_ ? 1 : 0);
        return button;
    };
    const TColumnButtonStyleX style = column->ButtonStyle();
    // The built-in button is drawn for ellipsis and drop-down styles, and for the auto style when
    // the cell kind is not plain.
    if (style == cbsEllipsis || style == cbsDropDown ||
        (style == cbsAuto && column->ReadCellKind() != cellPlain))
        DrawEditButton(canvas, place(editButtonWidth_), column, false, dataLink_->Active());
    for (int i = 0; i < column->EditButtons()->Count(); ++i) {
        const TEditButtonX* button = column->EditButtons()->ButtonAt(i);
        if (!button->Visible())
            continue;
        const ui::TRect face = place(button->Width() > 0 ? button->Width() : editButtonWidth_);
        // Only the first frame of a glyph strip is used: a strip 64 wide with 4 glyphs gives its
        // left 16 pixels. A count below 1 counts as 1.
        const QPixmap glyph =
            button->Glyph().isNull()
                ? QPixmap()
                : button->Glyph().copy(0, 0,
                                       button->Glyph().width() / std::max(1, button->NumGlyphs()),
                                       button->Glyph().height());
        PaintEditButtonFace(canvas, face, button->Style(), glyph, flat_, dataLink_->Active());
    }
    // The part below the buttons is filled with the current brush.
    if (editButtonHeight_ < area.Height())
        canvas.FillRect({area.Left, area.Top + editButtonHeight_, area.Right, area.Bottom});
}

void TCustomDBGridX::DrawEditButton(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                    bool pressed, bool active) {
    // Any style but ellipsis draws the drop-down button.
    const TEditButtonStyleX style =
        column->ButtonStyle() == cbsEllipsis ? ebsEllipsisX : ebsDropDownX;
    // A pressed button is drawn as a pushed cell button instead of a plain face.
    if (!pressed) {
        PaintEditButtonFace(canvas, rect, style, QPixmap(), flat_, active);
        return;
    }
    PaintCellButton(canvas, rect, canvas.BrushColor(), EditButtonPaintStyles[style], bppButton,
                    flat_, false, active, cbUnchecked);
}

void TCustomDBGridX::DrawRequiredMark(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                      bool currentRecord) {
    const db::TDataSet* dataSet = dataLink_->DataSet();
    // The mark shows only on the current record while it is edited or inserted, and only for
    // columns that ask for it.
    if (!column->HighlightRequired() || !currentRecord || !dataSet ||
        (dataSet->State() != db::dsEdit && dataSet->State() != db::dsInsert))
        return;
    const db::TField* field = column->Field();
    // The handler may turn the mark on or off against the field's own required and null state.
    bool draw = field && field->Required() && field->IsNull();
    if (column->OnCheckDrawRequiredState)
        column->OnCheckDrawRequiredState(column, draw);
    if (!draw)
        return;
    // Pen colour and style are saved and restored, so later lines keep the caller's pen.
    const ui::TColor pen = canvas.PenColor();
    const ui::TPenStyle penStyle = canvas.PenStyle();
    canvas.SetPenColor(ui::clRed);
    canvas.SetPenStyle(ui::TPenStyle::psDot);
    // A dotted red line along the bottom, two pixels in from the left and three from the right.
    canvas.MoveTo(rect.Left + 2, rect.Bottom - 1);
    canvas.LineTo(rect.Right - 3, rect.Bottom - 1);
    canvas.SetPenColor(pen);
    canvas.SetPenStyle(penStyle);
}

bool TCustomDBGridX::IsHiddenDuplicate(TColumnX* column, int recordRow) {
    // The first record row has no row above, so it is never a duplicate.
    if (recordRow <= 0)
        return false;
    // The current cell's text is copied before the row above is read.
    const QString text = cellParams_->CellText;
    const TReadRowScope above(*this, recordRow - 1);
    TColCellParamsX params;
    column->FillCellParams(params);
    params.CellRow = TopRow() + titleOffset_ - 1;
    params.CellCol = paintedCell_.Col;
    FireGetCellParams(column, params.CellFont, params.CellColor, paintedCell_.State);
    // The row above gets the same parameter events, so the comparison uses the texts as shown, not
    // the raw field values.
    column->FireGetCellParams(false, params);
    return params.CellText == text;
}

void TCustomDBGridX::DrawIncSearchText(ui::TCanvas& canvas, const ui::TRect& rect,
                                       const QString& cellText) {
    // The highlighted part is the start of the cell text, as long as the search text; nothing is
    // drawn when that part is empty.
    const QString searched = cellText.left(incSearchText_.size());
    if (searched.isEmpty())
        return;
    ui::TRect area{rect.Left + paintedCell_.DX, rect.Top + paintedCell_.DY, rect.Right,
                   rect.Bottom};
    // The part is placed to match the cell's alignment: right uses the same 3-pixel right gap as
    // CellTextX, centre centres the whole text, and left starts at the cell's insets.
    const int rest = canvas.TextWidth(cellText.mid(searched.size()));
    const int width = canvas.TextWidth(searched);
    if (cellParams_->CellAlignment == db::taRightJustify)
        area.Left = rect.Right - 3 - rest - width;
    else if (cellParams_->CellAlignment == db::taCenter)
        area.Left = rect.Left + rect.Width() / 2 - (width + rest) / 2;
    // The highlight is cut at the cell's right edge.
    area.Right = std::min(rect.Right, area.Left + width);
    canvas.SetBrushColor(IncSearchColor);
    canvas.SetFontColor(IncSearchFontColor);
    canvas.TextRect(area, area.Left, area.Top, searched);
}

void TCustomDBGridX::DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state) {
    // The handler runs first, and ledger digit cells are drawn over its result.
    if (OnDrawDataCell)
        OnDrawDataCell(this, rect, field, state);
    if (!field)
        return;
    const int minDigits = MoneyDigitsOfColumn(fieldsData_, field->FieldName());
    if (minDigits == DigitCellsNone)
        return;
    // Null or blank values draw empty digit cells; others split the amount from AsCurrency into
    // digits.
    const bool blank = field->IsNull() || field->DisplayText().isEmpty();
    const QString amount = blank ? QString() : MoneyValueText(field->AsCurrency());
    DrawMoneyCells(Canvas(), rect, MoneyDigitsOf(amount), minDigits, rect.Width());
}

void TCustomDBGridX::DefaultDrawDataCell(const ui::TRect& rect, db::TField* field,
                                         TGridDrawState state) {
    Q_UNUSED(state);
    ui::TCanvas& canvas = Canvas();
    if (!field) {
        canvas.FillRect(rect);
        return;
    }
    // Without a column setup, the field's display text is drawn two pixels in and aligned as the
    // field says.
    WriteCellTextPlain(canvas, rect, 2, field->Alignment(), field->DisplayText(), 2);
}

// ---- Footers -----------------------------------------------------------------

void TCustomDBGridX::DrawFooterCell(const ui::TRect& rect, TColumnX* column, int dataCol,
                                    int footerRow) {
    ui::TCanvas& canvas = Canvas();
    const TPaintedCell cell = paintedCell_;
    const TColumnFooterX* footer = column->FooterForRow(footerRow);
    QFont font = footer->Font();
    ui::TColor background = footer->Color();
    canvas.SetFont(font);
    canvas.SetBrushColor(background);
    // Without an active link, only the column's colour shows, and the footer handler does not run.
    if (!dataLink_->Active()) {
        canvas.SetBrushColor(column->Color());
        canvas.FillRect(rect);
        return;
    }
    if (defaultDrawing_) {
        int alignment = footer->Alignment();
        QString text = GetFooterText(footerRow, column);
        // The event may change the font, colour, alignment and text before the highlight and
        // rounding are applied.
        FireGetFooterParams(dataCol, footerRow, column, font, background, alignment, cell.State,
                            text);
        ui::TColor fontColor = ui::clWindowText;
        const bool selected = IsCellSelected(cell.Col, cell.Row, dataCol, -1);
        FixedCellHighlight(font, fontColor, background, selected, faDataColumn, farFooter);
        canvas.SetBrushColor(background);
        canvas.SetFont(font);
        canvas.SetFontColor(fontColor);
        text = RoundedFooterText(fieldsData_, column->FieldName(), text);
        const int minDigits = MoneyDigitsOfColumn(fieldsData_, column->FieldName());
        // Digit cells mark their own overflow; plain text keeps its left
        // offset and the room right of it.
        if (minDigits == DigitCellsNone)
            text = FittedNumberText(text, rect.Width() - cell.DX - 3,
                                    [&canvas](const QString& t) { return canvas.TextWidth(t); });
        if (cell.Raised && cell.Themed)
            DrawCellFrame(canvas, rect, selected);
        // The fill is skipped when a themed frame was drawn with a button face background, so the
        // frame shows through.
        const bool fill = !(cell.Raised && cell.Themed && background == ui::clBtnFace);
        WriteCellText(column, canvas, rect, fill, cell.DX, cell.DY, text, alignment,
                      column->Layout(), wrapAllowed_ && footer->WordWrap(), footer->EndEllipsis(),
                      0, 0);
        // Digit cells are drawn over the written text; otherwise a footer set to stay empty is
        // filled over its text.
        if (minDigits != DigitCellsNone)
            DrawMoneyCells(canvas, rect, MoneyDigitsOf(FooterMoneyText(text)), minDigits,
                           column->Width());
        else if (FooterLeftEmpty(fieldsData_, column->FieldName()))
            canvas.FillRect(rect);
    }
    // The handler runs after default drawing, or alone when default drawing is off.
    if (OnDrawFooterCell)
        OnDrawFooterCell(this, dataCol, footerRow, column, rect, cell.State);
}

// ---- Title groups --------------------------------------------------------------

void TCustomDBGridX::DrawTitleGroup(THeadTreeNode* node, TColumnX* column) {
    ui::TCanvas& canvas = Canvas();
    const ui::TRect cellRect = paintedCell_.Bounds;
    // Without column lines the columns sit edge to edge.
    const int lineWidth = (options_ & dgColLines) ? GridLineWidth() : 0;
    // A hidden column of zero width adds nothing to the group's span.
    const auto span = [&](int dataCol) {
        const int width = GetColWidths(DataToRawColumn(dataCol));
        return width > 0 ? width + lineWidth : 0;
    };
    // The group covers the columns from its first leaf to its last, measured outward from this
    // cell. With two columns of 80 before this one and lines of 1, the group's left edge is 200 -
    // 162 = 38 for a cell at 200.
    const int first = EdgeLeaf(node, false)->OwnerColumn->Index();
    const int last = EdgeLeaf(node, true)->OwnerColumn->Index();
    ui::TRect group{cellRect.Left, cellRect.Top, cellRect.Left, cellRect.Top};
    for (int i = first; i < column->Index(); ++i)
        group.Left -= span(i);
    for (int i = column->Index(); i <= last; ++i)
        group.Right += span(i);
    // The group's rect leaves out the line after its last column.
    group.Right -= lineWidth;
    // The band's top is this cell's top plus the heights of the bands above it, not counting the
    // root.
    int top = cellRect.Top;
    for (THeadTreeNode* above = node->Parent(); above && above->Parent(); above = above->Parent())
        top += above->CellHeight;
    group.Top = top;
    group.Bottom = top + node->CellHeight - lineWidth;
    // Inside the group the column line is covered, so the group reads as
    // one cell.
    const ui::TRect band{std::max(group.Left, cellRect.Left), group.Top,
                         std::min(group.Right, cellRect.Right + lineWidth), group.Bottom};
    // Nothing is drawn when the group's band does not cross this cell.
    if (band.IsEmpty())
        return;
    // Each leaf's cell paints only its own slice of the group, so the whole group appears piece by
    // piece as its cells are painted.
    const ui::TClip saved = canvas.Clip();
    canvas.IntersectClipRect(band);
    QFont font = TitleFont();
    ui::TColor fontColor = ui::clBtnText;
    ui::TColor background = FixedColor();
    FixedCellHighlight(font, fontColor, background, false, faDataColumn, farTitle);
    canvas.SetFont(font);
    canvas.SetFontColor(fontColor);
    canvas.SetBrushColor(background);
    if (paintedCell_.Themed)
        DrawCellFrame(canvas, group, false);
    else
        canvas.FillRect(band);
    // The caption is centred on the whole group, so the slices drawn by each leaf line up into one
    // caption.
    WriteTextEx(canvas, group, false, false, 0, 0, false, true, tlCenter, db::taCenter,
                node->Caption, 1, 1);
    node->Painted = true;
    if ((optionsX_ & dghFixed3D) && !paintedCell_.Themed)
        DrawEdgeX(canvas, group, true, true, false);
    canvas.SetClip(saved);
    // The line under the group is drawn after the clip is restored, so it reaches the line column
    // past the band: grey in flat grids, black otherwise.
    if ((options_ & dgRowLines) && !paintedCell_.Themed) {
        canvas.SetPenColor(flat_ ? ui::clGray : ui::clBlack);
        canvas.MoveTo(band.Left, group.Bottom);
        canvas.LineTo(band.Right + lineWidth, group.Bottom);
    }
}

} // namespace kx
