// Cell painting of the data-aware grid: the indicator, titles with sort
// markers and the multi-level title tree, record cells with their row
// colours, highlight, check boxes, images and edit buttons, the empty ruled
// rows below the last record, footers, and amounts in ledger digit cells.

#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/drawing/dbgridpainterhost.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"

#include "grid/buttons/editbuttonx.h"
#include "grid/data/footertext.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/base/dbgridhelpers.h"
#include "grid/dbgrid/base/dbgridxstyle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/base/moneycells.h"
#include "grid/dbgrid/columns/columnfilterx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/drawing/celltextoutput.h"
#include "grid/paint/cellbuttons.h"
#include "grid/paint/gridpictures.h"
#include "grid/paint/treesigns.h"
#include "platform/db/datasets/dataset.h"
#include "platform/sys/finally.h"

#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>

namespace kx {

namespace {

// Width kept free at the right of a title whenever a sort marker is set. The text rect loses it
// even when the marker image is hidden later for lack of room, and it also widens the room test
// that decides whether the sort index text survives.
constexpr int SortMarkerSpace = 16;

// The leftmost or rightmost leaf under node.
THeadTreeNode* EdgeLeaf(THeadTreeNode* node, bool last) {
    // Descends through FirstChild until it reaches a node without children. With last set, it
    // moves to the last sibling at each level before going down again, so the result is the
    // rightmost leaf of the subtree.
    while (THeadTreeNode* child = node->FirstChild()) {
        node = child;
        if (last) {
            // The loop stops at the sibling whose NextSibling is the first child again, which is
            // the end of the sibling ring; a single child ends it at once.
            while (node->NextSibling() != child)
                node = node->NextSibling();
        }
    }
    // A node without children is its own edge leaf.
    return node;
}

// One edit button: in a flat grid a line of the cell's colour keeps it off
// the text; a glyph button is a plain face its glyph is drawn on.
void PaintEditButtonFace(ui::TCanvas& canvas, ui::TRect rect, TEditButtonStyleX style,
                         const QPixmap& glyph, bool flat, bool active) {
    // The one-pixel strip is filled with the caller's brush, so it takes the cell's colour, and
    // the button face starts one pixel to the right.
    if (flat) {
        canvas.FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom});
        ++rect.Left;
    }
    // Styles other than the glyph style are drawn through the EditButtonPaintStyles table, indexed
    // by the style value, on the current brush colour. The glyph argument is ignored on this path.
    if (style != ebsGlyphX) {
        PaintCellButton(canvas, rect, canvas.BrushColor(), EditButtonPaintStyles[style], bppNone,
                        flat, false, active, cbUnchecked);
        return;
    }
    // The brush is saved and restored because callers go on filling with it; DrawCellEditButtons
    // fills the space under the buttons with the cell colour after this.
    const ui::TColor brush = canvas.BrushColor();
    canvas.SetBrushColor(ui::clBtnFace);
    canvas.FillRect(rect);
    canvas.SetBrushColor(brush);
    if (!flat)
        canvas.DrawEdge(rect, ui::BDR_RAISEDINNER | ui::BDR_RAISEDOUTER, ui::BF_RECT);
    // The glyph is centred by halving the summed edges minus its size. For example, a rect from 10
    // to 30 and a 12 px glyph give x = 14.
    if (!glyph.isNull())
        canvas.Painter().drawPixmap((rect.Left + rect.Right - glyph.width()) / 2,
                                    (rect.Top + rect.Bottom - glyph.height()) / 2, glyph);
}

} // namespace

// ---- The cell ------------------------------------------------------------

void TDBGridPainter::DrawCell(ui::TCanvas& canvas, int col, int row, const ui::TRect& rect,
                              TGridDrawState state) {
    // The cell coordinates go into params_ before the empty-rect return, so params_ names the last
    // requested cell even when nothing is painted.
    params_.CellCol = col;
    params_.CellRow = row;
    if (rect.IsEmpty())
        return;
    // A failing cell leaves the rest of the grid to paint. Its error is
    // told once, after the paint: a message shown inside the paint would
    // paint the grid again beneath it, and fail again.
    try {
        int dataCol = 0;
        int dataRow = 0;
        // CellType maps grid coordinates to an area kind and fills dataCol and dataRow; for footer
        // cells dataRow is the footer row index passed on to DrawFooterCell.
        const TCellAreaKind kind = parts_.Layouter->CellType(col, row, dataCol, dataRow);
        TPaintedCell& cell = cell_;
        // cell_ is rebuilt for every cell, and the Draw methods below read its DX, DY, Raised,
        // Themed, State and Bounds instead of taking them as arguments.
        cell = {col, row, state, rect, host_.Cell3D(col, row, kind), ThemedFixedCells()};
        // Raised cells already lose one pixel on each side, so their text inset is 1 instead of 2.
        // Flat grids take one pixel off the vertical inset: a flat, plain cell gets DX 2 and DY 1,
        // and a flat, raised cell gets 1 and 0.
        cell.DX = cell.Raised ? 1 : 2;
        cell.DY = state_.Flat() ? cell.DX - 1 : cell.DX;
        ui::TRect area = rect;
        // The inner area leaves the outer pixel ring for the raised edge, which is drawn on the
        // full rect after the content.
        if (cell.Raised)
            area = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
        // A null column leaves title, data and filter cells unpainted. A footer cell without a
        // column is painted as an indicator cell for row -1, which fails the record-row test while
        // TitleOffset is not negative, so only its fixed-colour frame is drawn.
        TColumnX* column = state_.ColumnAtGridCol(col);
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
                DrawFilterCell(canvas, area, column);
            break;
        case cakFooter:
            if (column)
                DrawFooterCell(canvas, area, column, dataCol, dataRow);
            else
                DrawIndicatorCell(canvas, area, -1);
            break;
        default:
            // Cells of any other kind are filled with the fixed colour.
            canvas.SetBrushColor(state_.FixedColor());
            canvas.FillRect(area);
            break;
        }
        // Fixed cells get their edges from the base grid; footers, frozen
        // and data cells asked to look raised get them here.
        if (cell.Raised && !cell.Themed && !(state & gdFixed))
            host_.DrawRaisedEdge(canvas, rect);
    } catch (...) {
        // std::exchange sets failureTold_ and returns its old value, so only the first failure is
        // queued for telling; later failures here are swallowed while the flag stays set.
        if (!std::exchange(failureTold_, true))
            sys::TellLater(std::current_exception());
    }
}

// For data cells, columns inside the fixed range but at or past IndicatorOffset follow the frozen
// option, and all others follow the data option. For example, with FixedCols 3 and IndicatorOffset
// 1, columns 1 and 2 are frozen and column 0 follows dghData3D. Footers look raised only when
// footer rows exist.
bool TDBGridPainter::Cell3D(int col, TCellAreaKind kind) const {
    const bool fixedCol = col < state_.FixedCols();
    switch (kind) {
    case cakIndicator:
    case cakTitle:
        return (state_.OptionsX() & dghFixed3D) != 0;
    case cakFooter:
        return (state_.OptionsX() & dghFooter3D) && parts_.Footer->RowCount() > 0;
    case cakData:
        if (fixedCol && col >= state_.IndicatorOffset())
            return (state_.OptionsX() & dghFrozen3D) != 0;
        return (state_.OptionsX() & dghData3D) != 0;
    default:
        return false;
    }
}

// Themed faces need all five conditions at once: a non-flat grid, button themes enabled,
// dghFixed3D, and both column and row lines.
bool TDBGridPainter::ThemedFixedCells() const {
    return !state_.Flat() && ButtonThemesEnabled() && (state_.OptionsX() & dghFixed3D) &&
           (state_.Options() & dgColLines) && (state_.Options() & dgRowLines);
}

// Without theming the frame is a plain fill with the brush. With theming, a face image from
// themedFrames_ is drawn, sized to the rect, in its pressed or normal look, tinted by the brush
// colour and scaled by the device pixel ratio; a painter without a device uses ratio 1.
void TDBGridPainter::DrawCellFrame(ui::TCanvas& canvas, const ui::TRect& rect, bool down) {
    if (!cell_.Themed) {
        canvas.FillRect(rect);
        return;
    }
    // An empty rect returns before a zero-sized face image is asked for.
    if (rect.IsEmpty())
        return;
    QPainter& painter = canvas.Painter();
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    painter.drawImage(rect.Left, rect.Top,
                      themedFrames_.Face(*parts_.Widget, QSize(rect.Width(), rect.Height()), down,
                                         ui::ToQColor(canvas.BrushColor(), state_.Palette()),
                                         pixelRatio));
}

// ---- Highlight -----------------------------------------------------------

bool TDBGridPainter::FixedCellHighlight(ui::TColor& fontColor, ui::TColor& background,
                                        bool selected, int areaKind, int areaSubKind) const {
    // The colours start as the caller's values, so a cell that is not highlighted writes back
    // exactly what came in.
    TCellColors colors{background, fontColor};
    bool highlighted = false;
    // A grid style, when set, decides alone. Otherwise only selected cells change: indicator,
    // title and filter cells turn dark grey with white text; other cells get system highlight
    // colours while the grid or its editor has focus, and otherwise only a button-face background
    // with the font colour kept.
    if (state_.Style()) {
        highlighted = state_.Style()->AreaCellHighlight(
            host_.GridOrEditorFocused(), selected, areaKind, areaSubKind, colors, state_.Palette());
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

// state is in and out: it can gain gdSelected from the row-highlight rule and again when the cell
// ends up highlighted.
bool TDBGridPainter::DataCellHighlight(ui::TColor& fontColor, ui::TColor& background,
                                       TGridDrawState& state, int dataCol, int dataRow) const {
    TDataCellHighlightQuery query;
    query.InSelection =
        state_.DataLink()->Active() && host_.IsCellSelected(cell_.Col, cell_.Row, dataCol, dataRow);
    query.Selected = (state & gdSelected) != 0;
    query.Focused = host_.GridOrEditorFocused();
    // The data row is turned back into a grid row before it is compared. For example, with
    // TitleOffset 1, data row 3 is grid row 4.
    query.CurrentRow = dataRow + state_.TitleOffset() == state_.Row();
    query.CurrentColumn = cell_.Col == state_.Col();
    // This flag concerns this cell only: it is true whenever the cell is outside the multi-cell
    // selection.
    query.SelectionEmpty = !query.InSelection;
    query.UpdateHeld = state_.LayoutUpdateHeld();
    query.Options = state_.Options();
    query.OptionsX = state_.OptionsX();
    // With dghRowHighlight, the other cells of the current row count as selected when they are
    // outside the selection. This runs after query.Selected was taken, so a style sees the
    // unchanged flag, while the built-in rule below sees the widened state.
    if ((state_.OptionsX() & dghRowHighlight) && query.CurrentRow && query.SelectionEmpty &&
        !query.CurrentColumn)
        state |= gdSelected;
    TCellColors colors{background, fontColor};
    bool highlighted = false;
    if (state_.Style()) {
        highlighted = state_.Style()->DataCellHighlight(query, colors, state_.Palette());
    } else {
        const bool focusHighlight = query.Focused && (state_.OptionsX() & dghHighlightFocus);
        const bool rowSelect = state_.Options() & dgRowSelect;
        const bool alwaysShow = state_.Options() & dgAlwaysShowSelection;
        // A cell is highlighted when it is selected, or on the current row of a row-select grid,
        // and the selection is shown (always-show, or focused with dghHighlightFocus). While a
        // layout update is held, only row-select grids keep this highlight. Cells in the selection
        // are always highlighted.
        highlighted = ((state & gdSelected) || (query.CurrentRow && rowSelect)) &&
                      (alwaysShow || focusHighlight);
        if (query.UpdateHeld)
            highlighted = highlighted && rowSelect;
        highlighted = highlighted || query.InSelection;
        // Focused grids use the highlight colours. An unfocused grid still marks the current cell,
        // or the whole current row under row select, with the active caption colour, and other
        // highlighted cells get only a button-face background.
        if (highlighted && query.Focused)
            colors = {ui::clHighlight, ui::clHighlightText};
        else if (highlighted && query.CurrentRow && (query.CurrentColumn || rowSelect) &&
                 (alwaysShow || focusHighlight))
            colors = {ui::clActiveCaption, ui::clHighlightText};
        else if (highlighted)
            colors.Background = ui::clBtnFace;
    }
    // gdSelected is added so DrawDataCell and FireDrawColumnCell see the highlight decided here.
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
    // Mirrored columns are drawn on a canvas flipped across the client width. Their rect is
    // reflected first: with width 500, a rect from 10 to 110 becomes 390 to 490.
    const bool mirrored = column && column->RightToLeftAlignment();
    if (!mirrored) {
        WriteTextEx(canvas, rect, fill, false, rightMargin, leftMargin, endEllipsis, wordWrap,
                    layout, alignment, text, dy, dx);
        return;
    }
    const int width = state_.ClientWidth();
    const ui::TRect turned{width - rect.Right, rect.Top, width - rect.Left, rect.Bottom};
    // Left and right alignment are swapped because the canvas is flipped, so the text lands on the
    // side the column names.
    if (alignment == db::taLeftJustify)
        alignment = db::taRightJustify;
    else if (alignment == db::taRightJustify)
        alignment = db::taLeftJustify;
    MirrorCanvasForRightToLeft(canvas, true, width, state_.ClientHeight());
    // The guard unflips the canvas even when WriteTextEx throws; DrawCell catches the exception
    // and goes on painting other cells, which would otherwise be drawn mirrored.
    const auto plain = qScopeGuard(
        [&] { MirrorCanvasForRightToLeft(canvas, false, width, state_.ClientHeight()); });
    WriteTextEx(canvas, turned, fill, column->RightToLeftReading(), leftMargin, rightMargin,
                endEllipsis, wordWrap, layout, alignment, text, dy, dx);
}

// ---- Indicator -------------------------------------------------------------

void TDBGridPainter::DrawIndicatorCell(ui::TCanvas& canvas, const ui::TRect& rect, int row) {
    QFont font = canvas.Font();
    ui::TColor fontColor = ui::clBtnText;
    ui::TColor background = state_.FixedColor();
    const int dataRow = row - state_.TitleOffset();
    // A row holds a record only while the link is active and its data row lies in 0 to
    // ReadableRowCount minus 1. Other rows get just the frame.
    const bool recordRow = state_.DataLink()->Active() && row >= state_.TitleOffset() &&
                           dataRow < state_.ReadableRowCount() && dataRow >= 0;
    // The selection test passes -1 as the data column.
    const bool selected = recordRow && host_.IsCellSelected(cell_.Col, row, -1, dataRow);
    if (selected)
        host_.FixedCellHighlight(font, fontColor, background, true, faIndicator, farData);
    canvas.SetBrushColor(background);
    DrawCellFrame(canvas, rect, selected);
    if (!recordRow)
        return;
    // The image is drawn only on the current record row, and indicatorRow_ keeps the grid row it
    // was drawn on.
    const bool current = dataRow == state_.CurrentRecordRow();
    const TGridUnitResources* resources = GridUnitResources();
    const db::TDataSet* dataSet = state_.DataLink()->DataSet();
    if (!current || !dataSet || !resources || !resources->IndicatorImages)
        return;
    indicatorRow_ = row;
    int picture = ipCurrentRecord;
    // In browse state the picture is filled when the row is selected, shows searching while
    // incremental search is active, and otherwise shows the current record. Edit and insert have
    // their own pictures, and any other dataset state keeps the current-record picture.
    if (dataSet->State() == db::dsBrowse)
        picture = selected ? ipCurrentRecordFilled
                           : (parts_.IncSearch->Active() ? ipSearching : ipCurrentRecord);
    else if (dataSet->State() == db::dsEdit)
        picture = ipEditing;
    else if (dataSet->State() == db::dsInsert)
        picture = ipInserting;
    const TGridPictureList& pictures = *resources->IndicatorImages;
    // A picture index past the end of the list draws nothing.
    if (picture >= pictures.Count())
        return;
    const QImage& image = pictures.Picture(picture);
    // The image sits at the right with a DX inset and is vertically centred. When it is wider than
    // the cell it is clamped to the left edge: a rect from 0 to 11, a 10 px image and DX 2 give x
    // = -1, drawn at 0.
    const int x = rect.Right - image.width() - cell_.DX;
    const int y = (rect.Top + rect.Bottom - image.height()) / 2;
    canvas.Painter().drawImage(std::max(rect.Left, x), y, image);
}

// ---- Titles ----------------------------------------------------------------

void TDBGridPainter::DrawTitleCell(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column) {
    const TColumnTitleX* title = column->Title();
    const TPaintedCell cell = cell_;
    // A negative PressedColumn means no title is pressed, so it never matches a column index.
    const bool pressed =
        parts_.Title->PressedColumn() >= 0 && parts_.Title->PressedColumn() == column->Index();
    THeadTreeNode* leaf = parts_.Title->LeafOf(column);
    ui::TRect textRect = rect;
    QString caption = title->Caption();
    // In a multi-level title, the leaf's caption replaces the title caption, and the text is kept
    // to the leaf's own band at the bottom. For example, a rect from 0 to 60 with CellHeight 20
    // gives Top = 43; the Top never goes above rect.Top.
    if (leaf) {
        caption = leaf->Caption;
        textRect.Top = std::max(rect.Top, rect.Bottom - leaf->CellHeight + 3);
    }
    QFont font = title->Font();
    ui::TColor background = title->Color();
    int marker = title->SortMarker();
    // Only columns bound to a field ask the host for button parameters, which can change the font,
    // background and sort marker.
    if (column->Field()) {
        host_.FireGetBtnParams(column, font, background, marker, pressed);
        canvas.SetFont(font);
        host_.FireGetBtnParams(column, font, background, marker, pressed);
    }
    canvas.SetFont(font);
    // A pressed title shifts its text by 2 px in multi-line titles and by 1 px otherwise; the
    // bottom edge is not moved.
    const int shift = !pressed ? 0
                      : (state_.MultiTitle() || parts_.Title->Height() || parts_.Title->Lines())
                          ? 2
                          : 1;
    textRect = {textRect.Left + shift, textRect.Top + shift, textRect.Right + shift,
                textRect.Bottom};
    const TGridUnitResources* resources = GridUnitResources();
    const TGridPictureList* markers = resources ? resources->SortMarkerImages.get() : nullptr;
    // The marker image is shown only when a marker is set and marker images are available.
    bool markerShown = marker != smNoneX && markers;
    QString indexText;
    int indexWidth = 0;
    if (marker != smNoneX) {
        textRect.Right -= SortMarkerSpace;
        // With more than one sorted column the title also shows its sort index, measured in the
        // sort-index font when resources exist and in the title font otherwise.
        if (parts_.Title->SortMarkedColumns()->Count() > 1) {
            indexText = QString::number(title->SortIndex());
            indexWidth = QFontMetrics(resources ? resources->SortIndexFont : font)
                             .horizontalAdvance(indexText);
        }
        // When the text rect is narrower than the marker, the marker is hidden. The index is kept
        // if the width plus the reserved space still holds marker and index: width 10, marker 12
        // and index 7 give 10 < 12, which hides the marker, and 26 ≥ 19, which keeps the index.
        if (markers && textRect.Width() < markers->Width()) {
            markerShown = false;
            if (textRect.Width() + SortMarkerSpace < markers->Width() + indexWidth)
                indexText.clear();
        }
    }
    ui::TColor fontColor = ui::clBtnText;
    // Title selection is asked for the column with data row -1.
    const bool highlighted = host_.IsCellSelected(cell.Col, cell.Row, column->Index(), -1);
    host_.FixedCellHighlight(font, fontColor, background, highlighted, faDataColumn, farTitle);
    canvas.SetBrushColor(background);
    canvas.SetFontColor(fontColor);
    DrawCellFrame(canvas, rect, pressed || highlighted);
    // A themed frame already painted the face, so the text is written without a background fill.
    const bool fill = !cell.Themed;
    // Vertical titles fill the text rect themselves. Leaf captions are centred and wrapped, titles
    // with a set height or line count are wrapped and vertically centred, and the default title is
    // one top-aligned line with an optional end ellipsis.
    if (title->Orientation() == tohVertical) {
        if (fill)
            canvas.FillRect(textRect);
        WriteVerticalText(canvas, textRect, false, false, tlBottom, title->Alignment(), caption,
                          cell.DY, cell.DX);
    } else if (leaf) {
        WriteCellText(column, canvas, textRect, fill, cell.DX, cell.DY, caption, db::taCenter,
                      tlCenter, true, false, 0, 0);
    } else if (parts_.Title->Height() || parts_.Title->Lines()) {
        WriteCellText(column, canvas, textRect, fill, cell.DX, cell.DY, caption, title->Alignment(),
                      tlCenter, true, false, 0, 0);
    } else {
        WriteCellText(column, canvas, textRect, fill, cell.DX, cell.DY, caption, title->Alignment(),
                      tlTop, false, title->EndEllipsis(), 0, 0);
    }
    // The marker and index are placed from the full cell's right edge, moved by the pressed shift:
    // the index ends 2 px from it, and the marker sits just left of the index.
    const int right = rect.Right + shift;
    if (markerShown) {
        const QImage& image = markers->Picture(marker == smDownX ? smpDown : smpUp);
        canvas.Painter().drawImage(right - image.width() - indexWidth - 2,
                                   (rect.Top + rect.Bottom - image.height()) / 2 + shift, image);
    }
    if (!indexText.isEmpty()) {
        canvas.SetFont(resources->SortIndexFont);
        // The index text turns white on a highlighted title.
        canvas.SetFontColor(highlighted ? ui::clWhite : fontColor);
        canvas.TextOut(right - indexWidth - 2,
                       (rect.Top + rect.Bottom - canvas.TextHeight(indexText)) / 2 + shift,
                       indexText);
        canvas.SetFont(font);
    }
    // Each ancestor of the leaf except the root is painted as a group band. Every leaf cell
    // repaints its groups, clipped to its own span.
    if (leaf)
        for (THeadTreeNode* node = leaf->Parent(); node && node->Parent(); node = node->Parent())
            DrawTitleGroup(canvas, node, column);
}

// ---- Record cells and empty rows -------------------------------------------

void TDBGridPainter::DrawDataCellText(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                      int recordRow, TGridDrawState state) {
    // An inactive link leaves only the column colour.
    if (!state_.DataLink()->Active()) {
        canvas.SetBrushColor(column->Color());
        canvas.FillRect(rect);
        return;
    }
    // Rows past the last readable record are drawn as empty ruled rows.
    if (recordRow >= state_.ReadableRowCount()) {
        DrawEmptyRowCell(canvas, rect, column);
        return;
    }
    const TPaintedCell cell = cell_;
    const int dataCol = column->Index();
    const db::TDataSet* dataSet = state_.DataLink()->DataSet();
    // The record number drives the odd/even colour. With a dataset and no dataset cursor, it is
    // RecNo minus the active record plus the row: RecNo 10, ActiveRecord 2 and row 0 give 8.
    // Otherwise it is the row plus 1.
    const int recordNumber = dataSet && !state_.HasDatasetCursor()
                                 ? dataSet->RecNo() - state_.DataLink()->ActiveRecord() + recordRow
                                 : recordRow + 1;
    const bool currentRecord = recordRow == state_.CurrentRecordRow();
    // The column reads below take their values from recordRow through this scope, which lasts to
    // the end of the method.
    const TRowReadScope read(state_, recordRow);
    TColCellParamsX& params = params_;
    column->FillCellParams(params);
    params.CellCol = cell.Col;
    params.CellRow = cell.Row;
    params.CellState = state;
    // The row colour is only the start: the host event and then the column's own event can
    // override it, and the column event runs last.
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
    // The tree indentation goes only into the first visible column, and it moves textRect's left
    // edge past itself.
    if (state_.TreeViewShown() && state_.IsFirstVisibleColumn(column))
        DrawTreePart(canvas, textRect, cell.Raised);
    // Room for the always-shown edit buttons comes off the right, never pushing Right below Left.
    if (column->AlwaysShowEditButton())
        textRect.Right = std::max(textRect.Left, textRect.Right - column->EditButtonsWidth());
    const bool duplicate = column->HideDuplicates() && IsHiddenDuplicate(column, recordRow);
    // What DrawDataCell paints over the whole cell need not be drawn first.
    const bool drawnOver =
        !state_.Columns()->GetState() && host_.DataCellDrawnOver(column->Field());
    // Content is painted only under default drawing, and not when DrawDataCell will cover the
    // whole cell.
    if (state_.DefaultDrawing() && !drawnOver)
        DrawCellContent(canvas, textRect, column, duplicate);
    if (column->AlwaysShowEditButton())
        DrawCellEditButtons(canvas, {textRect.Right, rect.Top, rect.Right, rect.Bottom}, column);
    DrawRequiredMark(canvas, rect, column, currentRecord);
    // Host drawing runs after the content, buttons and required mark, so it paints over them.
    // FireDrawColumnCell runs for every record cell.
    if (!state_.Columns()->GetState())
        host_.DrawDataCell(rect, column->Field(), state);
    host_.FireDrawColumnCell(rect, dataCol, column, state);
    // The search prefix is marked only on the highlighted current cell while incremental search is
    // active, the selection is visible and no layout update is held.
    if (parts_.IncSearch->Active() && highlighted && cell.Col == state_.Col() && currentRecord &&
        (host_.GridOrEditorFocused() || (state_.Options() & dgAlwaysShowSelection)) &&
        !state_.LayoutUpdateHeld())
        DrawIncSearchText(canvas, textRect, params.CellText);
    // For a hidden duplicate, the grid line above the cell is painted in the column colour, so the
    // cell joins the one above it. The strip runs from Bounds.Top minus the line width to
    // Bounds.Top.
    if (duplicate && (state_.Options() & dgRowLines)) {
        canvas.SetBrushColor(column->Color());
        canvas.FillRect(
            {rect.Left, cell.Bounds.Top - state_.GridLineWidth(), rect.Right, cell.Bounds.Top});
    }
}

// Empty rows start from the brush colour already in the canvas and can still be highlighted as
// part of a column selection.
void TDBGridPainter::DrawEmptyRowCell(ui::TCanvas& canvas, const ui::TRect& rect,
                                      TColumnX* column) {
    QFont font = column->Font();
    ui::TColor fontColor = ui::clWindowText;
    ui::TColor background = canvas.BrushColor();
    const bool selected = host_.IsCellSelected(cell_.Col, cell_.Row, column->Index(), -1);
    host_.FixedCellHighlight(font, fontColor, background, selected, faDataColumn, farData);
    canvas.SetBrushColor(background);
    canvas.FillRect(rect);
    const int minDigits = MoneyDigitsOfColumn(state_.FieldsData(), column->FieldName());
    // Ledger columns draw empty digit cells, so their ruling runs on below the last record.
    if (minDigits != DigitCellsNone) {
        canvas.SetFont(font);
        DrawMoneyCells(canvas, rect, {}, minDigits, column->Width());
    }
}

// Rows alternate colours only when the column keeps the grid colour and either the dataset is
// sequenced or the footer numbers records. An odd record number takes OddRowColor: record 3 is odd
// and record 4 is even.
ui::TColor TDBGridPainter::RecordRowColor(const TColumnX* column, int recordNumber) const {
    const db::TDataSet* dataSet = state_.DataLink()->DataSet();
    const bool sequenced = dataSet && dataSet->IsSequenced();
    if (column->Color() != state_.Color() || !(sequenced || parts_.Footer->SumListNumbersRecords()))
        return column->Color();
    if (recordNumber % 2 == 1)
        return OddRowColor();
    return EvenRowColor();
}

void TDBGridPainter::InvalidateIndicator() {
    // Column 0 holds the indicator, and only the current grid row is repainted.
    if (state_.Options() & dgIndicator)
        cells_.InvalidateCell(0, state_.Row());
}

ui::TColor TDBGridPainter::OddRowColor() const {
    // Until a colour is set, odd rows follow the grid colour.
    return oddRowColorSet_ ? oddRowColor_ : state_.Color();
}

void TDBGridPainter::SetOddRowColor(ui::TColor color) {
    // The colour counts as chosen even when it equals the stored one; the grid is repainted only
    // when the stored value changes.
    oddRowColorSet_ = true;
    if (color == oddRowColor_)
        return;
    oddRowColor_ = color;
    cells_.InvalidateGrid();
}

ui::TColor TDBGridPainter::EvenRowColor() const {
    // Until a colour is set, even rows follow the grid colour.
    return evenRowColorSet_ ? evenRowColor_ : state_.Color();
}

void TDBGridPainter::SetEvenRowColor(ui::TColor color) {
    evenRowColorSet_ = true;
    if (color == evenRowColor_)
        return;
    evenRowColor_ = color;
    cells_.InvalidateGrid();
}

int TDBGridPainter::FlatBorderWidth() const {
    // The flat border is 1 px only in a flat grid with a single border, and 0 otherwise.
    return state_.Flat() && state_.BorderStyle() == ui::TBorderStyle::bsSingle ? 1 : 0;
}

void TDBGridPainter::ApplyFlatBorder() {
    // Flat single borders use a plain 1 px box. Otherwise a single border gets a sunken styled
    // panel, and any other border style gets no frame.
    if (FlatBorderWidth() > 0) {
        cells_.SetFrameStyle(QFrame::Box | QFrame::Plain);
        cells_.SetFrameLineWidth(1);
    } else {
        cells_.SetFrameStyle(state_.BorderStyle() == ui::TBorderStyle::bsSingle
                                 ? (QFrame::StyledPanel | QFrame::Sunken)
                                 : QFrame::NoFrame);
    }
}

void TDBGridPainter::DrawCellContent(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                     bool duplicate) {
    const TPaintedCell cell = cell_;
    const TColCellParamsX& params = params_;
    // Raised themed data cells get their face before the content, since DrawCell does not draw
    // their edge.
    if (cell.Raised && cell.Themed)
        DrawCellFrame(canvas, rect, false);
    ui::TRect textRect = rect;
    const TGridPictureList* images = column->ImageList();
    // The image index counts only when it lies within the image list.
    const bool imageIndexShown =
        images && params.CellImageIndex >= 0 && params.CellImageIndex < images->Count();
    const TColumnCellKind kind = column->ReadCellKind();
    // With image and text, the image box is the image width plus 4 px, filled with the column
    // colour rather than the highlight brush, and the text starts after it.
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
    // Image cells show only the image, on the brush colour. Check-box cells centre a check box
    // fitted with margins 2 and 1. Other cells write the text, left empty for duplicates, and wrap
    // only when the layouter allows it and the column asks for it.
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
                        bppNone, state_.Flat(), false, true, params.CellCheckState);
        return;
    default:
        WriteCellText(column, canvas, textRect, true, cell.DX, cell.DY,
                      duplicate ? QString() : params.CellText, params.CellAlignment,
                      column->Layout(), parts_.Layouter->WrapAllowed() && column->WordWrap(),
                      column->EndEllipsis(), 0, 0);
        return;
    }
}

void TDBGridPainter::DrawCellEditButtons(ui::TCanvas& canvas, const ui::TRect& area,
                                         TColumnX* column) {
    // Buttons are laid left to right from area.Left, each capped to the area and to the
    // edit-button height. Flat grids leave 1 px between buttons.
    int left = area.Left;
    const auto place = [&](int width) {
        const ui::TRect button{
            left, area.Top, std::min(area.Right, left + width),
            std::min(area.Bottom, area.Top + parts_.Layouter->EditButtonHeight())};
        left += width + (state_.Flat() ? 1 : 0);
        return button;
    };
    const TColumnButtonStyleX style = column->ButtonStyle();
    // The built-in button comes first: always for ellipsis and drop-down styles, and for the auto
    // style only when the cell kind is not plain.
    if (style == cbsEllipsis || style == cbsDropDown ||
        (style == cbsAuto && column->ReadCellKind() != cellPlain))
        DrawEditButton(canvas, place(parts_.Layouter->EditButtonWidth()), column,
                       state_.DataLink()->Active());
    for (int i = 0; i < column->EditButtons()->Count(); ++i) {
        const TEditButtonX* button = column->EditButtons()->ButtonAt(i);
        if (!button->Visible())
            continue;
        // A button width of 0 or less takes the layouter's default width.
        const ui::TRect face =
            place(button->Width() > 0 ? button->Width() : parts_.Layouter->EditButtonWidth());
        // Glyphs are strips of equal frames, and only the first frame is drawn: a 64 px strip with
        // 4 glyphs gives 16 px. A NumGlyphs of 0 or less counts as 1.
        const QPixmap glyph =
            button->Glyph().isNull()
                ? QPixmap()
                : button->Glyph().copy(0, 0,
                                       button->Glyph().width() / std::max(1, button->NumGlyphs()),
                                       button->Glyph().height());
        PaintEditButtonFace(canvas, face, button->Style(), glyph, state_.Flat(),
                            state_.DataLink()->Active());
    }
    // The space under shorter buttons is filled with the cell's brush.
    if (parts_.Layouter->EditButtonHeight() < area.Height())
        canvas.FillRect(
            {area.Left, area.Top + parts_.Layouter->EditButtonHeight(), area.Right, area.Bottom});
}

void TDBGridPainter::DrawEditButton(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                    bool active) {
    // Any style other than ellipsis, the auto style included, draws a drop-down button.
    const TEditButtonStyleX style =
        column->ButtonStyle() == cbsEllipsis ? ebsEllipsisX : ebsDropDownX;
    PaintEditButtonFace(canvas, rect, style, QPixmap(), state_.Flat(), active);
}

void TDBGridPainter::DrawRequiredMark(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                                      bool currentRecord) {
    const db::TDataSet* dataSet = state_.DataLink()->DataSet();
    // The mark appears only on the current record while it is being edited or inserted, in columns
    // that ask for it.
    if (!column->HighlightRequired() || !currentRecord || !dataSet ||
        (dataSet->State() != db::dsEdit && dataSet->State() != db::dsInsert))
        return;
    const db::TField* field = column->Field();
    // By default a required field that is null is marked, and the column's event can change that
    // in either direction.
    bool draw = field && field->Required() && field->IsNull();
    if (column->OnCheckDrawRequiredState)
        column->OnCheckDrawRequiredState(column, draw);
    if (!draw)
        return;
    // The pen is saved and restored so later line drawing is not red and dotted.
    const ui::TColor pen = canvas.PenColor();
    const ui::TPenStyle penStyle = canvas.PenStyle();
    canvas.SetPenColor(ui::clRed);
    canvas.SetPenStyle(ui::TPenStyle::psDot);
    // The red dotted line runs 1 px above the bottom, from 2 px inside the left edge to 3 px
    // inside the right.
    canvas.MoveTo(rect.Left + 2, rect.Bottom - 1);
    canvas.LineTo(rect.Right - 3, rect.Bottom - 1);
    canvas.SetPenColor(pen);
    canvas.SetPenStyle(penStyle);
}

bool TDBGridPainter::IsHiddenDuplicate(TColumnX* column, int recordRow) {
    // The first visible row has no row above it to duplicate.
    if (recordRow <= 0)
        return false;
    // params_ still holds this row's text from DrawDataCellText; it is copied before the row above
    // is read.
    const QString text = params_.CellText;
    const TRowReadScope above(state_, recordRow - 1);
    TColCellParamsX params;
    column->FillCellParams(params);
    // The row above goes through the same host and column events, so the comparison uses display
    // text after both events.
    params.CellRow = state_.TopRow() + state_.TitleOffset() - 1;
    params.CellCol = cell_.Col;
    host_.FireGetCellParams(column, params.CellFont, params.CellColor, cell_.State);
    column->FireGetCellParams(false, params);
    return params.CellText == text;
}

void TDBGridPainter::DrawIncSearchText(ui::TCanvas& canvas, const ui::TRect& rect,
                                       const QString& cellText) {
    // The marked prefix is as long as the search text, cut to the cell text. With no search text,
    // nothing is drawn.
    const QString searched = cellText.left(parts_.IncSearch->Text().size());
    if (searched.isEmpty())
        return;
    ui::TRect area{rect.Left + cell_.DX, rect.Top + cell_.DY, rect.Right, rect.Bottom};
    const int rest = canvas.TextWidth(cellText.mid(searched.size()));
    const int width = canvas.TextWidth(searched);
    // The prefix left edge follows the cell alignment. For a rect from 0 to 100, a prefix of 20 px
    // and a rest of 30 px: right justify gives 47, centre gives 25, and left justify keeps 0 plus
    // DX.
    if (params_.CellAlignment == db::taRightJustify)
        area.Left = rect.Right - 3 - rest - width;
    else if (params_.CellAlignment == db::taCenter)
        area.Left = rect.Left + rect.Width() / 2 - (width + rest) / 2;
    // The marked area never runs past the cell's right edge.
    area.Right = std::min(rect.Right, area.Left + width);
    canvas.SetBrushColor(IncSearchColor);
    canvas.SetFontColor(IncSearchFontColor);
    canvas.TextRect(area, area.Left, area.Top, searched);
}

bool TDBGridPainter::DrawsAmount(const db::TField* field) const {
    // An amount is drawn only for fields whose name has digit cells configured.
    return field && MoneyDigitsOfColumn(state_.FieldsData(), field->FieldName()) != DigitCellsNone;
}

void TDBGridPainter::DrawAmount(ui::TCanvas& canvas, const ui::TRect& rect,
                                const db::TField* field) const {
    if (!field)
        return;
    const int minDigits = MoneyDigitsOfColumn(state_.FieldsData(), field->FieldName());
    if (minDigits == DigitCellsNone)
        return;
    // A null field or one with empty display text draws empty digit cells.
    const bool blank = field->IsNull() || field->DisplayText().isEmpty();
    const QString amount = blank ? QString() : MoneyValueText(field->AsMoney());
    DrawMoneyCells(canvas, rect, MoneyDigitsOf(amount), minDigits, rect.Width());
}

// Draws the indentation of the read record at the left of rect and moves
// rect's left edge past it.
// The slots take the cell's background as the caller set it in the brush.
void TDBGridPainter::DrawTreePart(ui::TCanvas& canvas, ui::TRect& rect, bool widen) {
    // A level of 0 or less has no indentation. Otherwise one slot of TreeLevelStep is drawn per
    // level.
    const int level = state_.MemTable()->ReadNodeLevel();
    if (level <= 0)
        return;
    const ui::TColor background = canvas.BrushColor();
    ui::TRect area = rect;
    // Raised cells widen the area one pixel up and down, over the inset DrawCell left.
    if (widen)
        area = {rect.Left - 1, rect.Top - 1, rect.Right, rect.Bottom + 1};
    const bool rowLines = state_.Options() & dgRowLines;
    const int nextLevel = state_.MemTable()->ReadNextNodeLevel();
    // The phase is 1 only when both the default row height and TopRow are odd.
    const int dotPhase = (state_.DefaultRowHeight() % 2 == 1 && state_.TopRow() % 2 == 1) ? 1 : 0;
    const bool rightToLeft = state_.RightToLeft();
    const ui::TColor lineColor = state_.Color();
    int left = rect.Left;
    bool lowerFill = false;
    for (int slotLevel = 1; slotLevel <= level; ++slotLevel) {
        const ui::TRect slot{left, area.Top, left + TreeLevelStep,
                             area.Bottom + (lowerFill ? 1 : 0)};
        canvas.SetBrushColor(background);
        canvas.FillRect(slot);
        const bool continues = state_.MemTable()->ReadLevelContinues(slotLevel);
        int kind = -1;
        // Slots above the node's own level show a sign only when that level continues. The node's
        // own slot picks a sign from whether it has children, is expanded, and whether its level
        // continues: with children it picks 0 or 1 when expanded and 3 or 4 when collapsed, and
        // without children it picks 6 or 7.
        if (slotLevel < level)
            kind = continues ? 9 : -1;
        else if (state_.MemTable()->ReadNodeHasChildren())
            kind = 3 * (state_.MemTable()->ReadNodeExpanded() ? 0 : 1) + (continues ? 0 : 1);
        else
            kind = 6 + (continues ? 0 : 1);
        if (kind >= 0)
            DrawTreeNodeSign(canvas, {slot.Left, rect.Top, slot.Right, rect.Bottom}, kind,
                             rightToLeft, 1.0, 1.0, dotPhase);
        lowerFill = false;
        // The row line under a slot goes where the tree line runs on.
        if (rowLines && (slotLevel == 1 || nextLevel < 0 || nextLevel > slotLevel)) {
            canvas.SetBrushColor(lineColor);
            canvas.FillRect(
                {slot.Left, rect.Bottom, slot.Right, rect.Bottom + state_.GridLineWidth()});
            // After a row line, the next slot's fill reaches one pixel lower.
            lowerFill = true;
        }
        left += TreeLevelStep;
    }
    // With row lines, a silver line marks the right edge of the indentation, from the bottom to 2
    // px above the top.
    if (rowLines) {
        canvas.SetPenColor(ui::clSilver);
        canvas.SetPenStyle(ui::TPenStyle::psSolid);
        canvas.SetPenWidth(1);
        canvas.MoveTo(left - 1, rect.Bottom);
        canvas.LineTo(left - 1, rect.Top - 2);
    }
    canvas.SetBrushColor(background);
    // The brush goes back to the background for the caller's text, and the left edge never passes
    // the right.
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
    // An inactive link shows only the column colour, and no footer draw event is fired.
    if (!state_.DataLink()->Active()) {
        canvas.SetBrushColor(column->Color());
        canvas.FillRect(rect);
        return;
    }
    if (state_.DefaultDrawing()) {
        int alignment = footer->Alignment();
        QString text = parts_.Footer->Text(footerRow, column);
        // The event can change the font, background, alignment and text before highlighting
        // applies.
        host_.FireGetFooterParams(dataCol, footerRow, column, font, background, alignment,
                                  cell.State, text);
        ui::TColor fontColor = ui::clWindowText;
        const bool selected = host_.IsCellSelected(cell.Col, cell.Row, dataCol, -1);
        host_.FixedCellHighlight(font, fontColor, background, selected, faDataColumn, farFooter);
        canvas.SetBrushColor(background);
        canvas.SetFont(font);
        canvas.SetFontColor(fontColor);
        text = RoundedFooterText(state_.FieldsData(), column->FieldName(), text);
        const int minDigits = MoneyDigitsOfColumn(state_.FieldsData(), column->FieldName());
        // Digit cells mark their own overflow; plain text keeps its left
        // offset and the room right of it.
        if (minDigits == DigitCellsNone)
            text = FittedNumberText(text, rect.Width() - cell.DX - 3,
                                    [&canvas](const QString& t) { return canvas.TextWidth(t); });
        if (cell.Raised && cell.Themed)
            DrawCellFrame(canvas, rect, selected);
        // The fill is skipped only when a themed raised face in the button-face colour already
        // shows the background.
        const bool fill = !(cell.Raised && cell.Themed && background == ui::clBtnFace);
        WriteCellText(column, canvas, rect, fill, cell.DX, cell.DY, text, alignment,
                      column->Layout(), parts_.Layouter->WrapAllowed() && footer->WordWrap(),
                      footer->EndEllipsis(), 0, 0);
        // Ledger footers draw their amount in digit cells over the text. Otherwise, for a field
        // whose footer is left empty, the cell is filled over the text and shows only the
        // background.
        if (minDigits != DigitCellsNone)
            DrawMoneyCells(canvas, rect, MoneyDigitsOf(FooterMoneyText(text)), minDigits,
                           column->Width());
        else if (FooterLeftEmpty(state_.FieldsData(), column->FieldName()))
            canvas.FillRect(rect);
    }
    // The draw event runs after default drawing, and runs even when default drawing is off.
    host_.FireDrawFooterCell(dataCol, footerRow, column, rect, cell.State);
}

// ---- Title groups --------------------------------------------------------------

void TDBGridPainter::DrawTitleGroup(ui::TCanvas& canvas, THeadTreeNode* node, TColumnX* column) {
    // The group rect is built from the current cell: its left edge moves back over the leaf
    // columns before this column, and its right edge spans to the last leaf. For example, with the
    // cell at 100, one earlier column of 60 and line width 1, Left is 39.
    const ui::TRect cellRect = cell_.Bounds;
    const int lineWidth = (state_.Options() & dgColLines) ? state_.GridLineWidth() : 0;
    const auto span = [&](int dataCol) {
        // Hidden columns of width 0 add nothing, not even a grid line.
        const int width = state_.ColWidth(dataCol + state_.IndicatorOffset());
        return width > 0 ? width + lineWidth : 0;
    };
    const int first = EdgeLeaf(node, false)->OwnerColumn->Index();
    const int last = EdgeLeaf(node, true)->OwnerColumn->Index();
    ui::TRect group{cellRect.Left, cellRect.Top, cellRect.Left, cellRect.Top};
    for (int i = first; i < column->Index(); ++i)
        group.Left -= span(i);
    for (int i = column->Index(); i <= last; ++i)
        group.Right += span(i);
    // The group's right edge stops before the last column line: with the cell at 100, widths 80
    // and 70 and line width 1, Right is 251.
    group.Right -= lineWidth;
    int top = cellRect.Top;
    // Each ancestor below the root pushes the band down by its height, so groups nearer the root
    // sit higher.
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
    // Painting is clipped to this cell's part of the group; the clip is restored before the row
    // line.
    canvas.IntersectClipRect(band);
    QFont font = state_.TitleFont();
    ui::TColor fontColor = ui::clBtnText;
    ui::TColor background = state_.FixedColor();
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
    // Painted marks the node as drawn in this pass.
    node->Painted = true;
    if ((state_.OptionsX() & dghFixed3D) && !cell_.Themed)
        host_.DrawRaisedEdge(canvas, group);
    canvas.SetClip(saved);
    // Unthemed grids rule the group's bottom edge across the band and its column line, in grey for
    // flat grids and black otherwise.
    if ((state_.Options() & dgRowLines) && !cell_.Themed) {
        canvas.SetPenColor(state_.Flat() ? ui::clGray : ui::clBlack);
        canvas.MoveTo(band.Left, group.Bottom);
        canvas.LineTo(band.Right + lineWidth, group.Bottom);
    }
}

void TDBGridPainter::DrawFilterCell(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column) {
    QFont font = state_.Font();
    ui::TColor fontColor = ui::clBlue;
    // Filter cells default to blue text on a colour derived from the fixed colour, and they can
    // still be highlighted as selected.
    ui::TColor background = FilterCellColor(state_.FixedColor(), state_.Palette());
    const bool selected = host_.IsCellSelected(cell_.Col, cell_.Row, column->Index(), -1);
    host_.FixedCellHighlight(font, fontColor, background, selected, faDataColumn, farFilter);
    const bool dropDown = parts_.FilterRow->HasDropDown(column);
    const bool flat = state_.Flat();
    // Flat grids use the flat button width plus a 1 px separator; other grids use the style's
    // scroll-bar width.
    const int buttonWidth =
        flat ? FlatButtonWidth() : parts_.Widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ui::TRect textRect = rect;
    if (dropDown)
        textRect.Right = std::max(rect.Left, rect.Right - buttonWidth - (flat ? 1 : 0));
    canvas.SetBrushColor(background);
    canvas.SetFont(font);
    canvas.SetFontColor(fontColor);
    // Columns without a field name show no filter text.
    const QString text =
        column->FieldName().isEmpty() ? QString() : column->STFilter()->ExpressionText();
    WriteCellText(column, canvas, textRect, true, 2, 2, text, db::taLeftJustify, tlCenter, false,
                  false, 0, 0);
    if (!dropDown)
        return;
    // The button column is filled with the background first, and flat grids draw a shadow-coloured
    // separator.
    canvas.FillRect({textRect.Right, rect.Top, rect.Right, rect.Bottom});
    if (flat) {
        canvas.SetPenColor(ui::clBtnShadow);
        canvas.MoveTo(textRect.Right, rect.Top);
        canvas.LineTo(textRect.Right, rect.Bottom);
    }
    const int right = rect.Right - (flat ? 1 : 0);
    const int buttonHeight = parts_.Layouter->EditButtonHeight();
    // The button height is capped by the edit-button height when that is positive, and never
    // exceeds the cell.
    const int height = std::min(rect.Height(), buttonHeight > 0 ? buttonHeight : rect.Height());
    PaintCellButton(canvas, {right - buttonWidth, rect.Top, right, rect.Top + height}, background,
                    cpsDropDownX, 0, flat, false, true, cbUnchecked);
}

} // namespace kx
