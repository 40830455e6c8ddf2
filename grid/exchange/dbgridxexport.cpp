/*
 * Exports the rows of a data-aware grid through a chain of virtual hooks. WriteToStream picks the
 * kind of export from the selection, builds the column list and moves the data set's cursor over
 * the chosen records. For each record it first adds to the sum and count footers and then emits
 * the cells. The footer rows come last, so they can show the totals of the written records.
 * Subclasses override only the Emit hooks, while stream_, columns_ and footerValues_ hold the
 * state of one running export; the text exporters add firstRow_ and firstCell_ to place
 * separators.
 */
#include "grid/exchange/dbgridxexport.h"

#include "grid/base/drawingshims.h"
#include "grid/data/footertext.h"
#include "grid/data/numberfields.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/exchange/dbgridxexportasrtf.h"
#include "grid/exchange/dbgridxexportasvcldbif.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/datasource.h"
#include "platform/sys/cp936.h"
#include "platform/sys/decimal.h"
#include "platform/sys/exception.h"
#include "platform/sys/finally.h"

#include <QFile>

#include <cmath>

namespace kx {

namespace {

// The footer's own field, else the column's; none when the data set lacks it.
db::TField* FooterField(const TCustomDBGridX* grid, TColumnX* column, int footerRow) {
    const db::TDataSet* dataSet = GridDataSet(grid);
    if (!dataSet)
        return nullptr;
    const QString& name = column->FooterForRow(footerRow)->FieldName();
    return dataSet->FindField(name.isEmpty() ? column->FieldName() : name);
}

// A value as fixed-point currency: four decimals, halves to even.
qint64 ToCurrencyUnits(double value) {
    const sys::Decimal rounded =
        sys::Decimal::FromDouble(value).Rounded(4, sys::Decimal::Rounding::HalfEven);
    // Scales to an integer count of 1/10000 units after rounding, e.g. 1.23456 rounds to 1.2346
    // and gives 12346.
    return std::llround(rounded.ToDouble() * 10000.0);
}

} // namespace

// ---- The selection walk -------------------------------------------------

TDBGridSelectionType TDBGridXExport::ExportKind(bool wholeGrid) const {
    // gstNon from the selection means there is nothing to export.
    return wholeGrid ? gstAll : Grid->Selection().SelectionType();
}

void TDBGridXExport::WriteToStream(QIODevice& stream, bool wholeGrid) {
    const TDBGridSelectionType kind = ExportKind(wholeGrid);
    db::TDataSet* dataSet = GridDataSet(Grid);
    // Returning here leaves stream_ and the data set's controls untouched.
    if (kind == gstNon || !dataSet)
        return;
    stream_ = &stream;
    dataSet->DisableControls();
    // The cursor moves for every record, so the grid's row is saved here and restored in the
    // finishing step.
    Grid->SaveRowPosition();
    // The controls coming back show the totals again, which can be refused:
    // they come back in the open, not in a guard's destructor.
    sys::RunThenFinish(
        [&] {
            const TColumnsXList columns = ColumnsOf(kind);
            // columns_ points at a local of this lambda, so ExportedColumns and FooterValue are
            // valid only while this export runs.
            columns_ = &columns;
            // Every total starts at zero: one slot per footer row and exported column, laid out
            // row by row.
            footerValues_.assign(static_cast<std::size_t>(Grid->FooterRowCount() * columns.Count()),
                                 0);
            // The order is header, optional titles, records, footers, trailer; footers must follow
            // the records because the totals grow while records are written.
            EmitHeader();
            if (Grid->Options() & dgTitles)
                EmitTitle(columns);
            WriteRecords(kind, columns);
            for (int row = 0; row < Grid->FooterRowCount(); ++row)
                EmitFooter(columns, row);
            EmitTrailer();
        },
        [this, dataSet] {
            Grid->RestoreRowPosition();
            dataSet->EnableControls();
        });
}

void TDBGridXExport::WriteToFile(const QString& fileName, bool wholeGrid) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    // The file is closed when QFile leaves scope, also when the export throws.
    WriteToStream(file, wholeGrid);
}

TColumnsXList TDBGridXExport::ColumnsOf(TDBGridSelectionType kind) const {
    TColumnsXList columns;
    switch (kind) {
    case gstRectangle: {
        TDBGridXSelectionRect& rect = Grid->Selection().Rect();
        // The rectangle's column bounds are inclusive grid column indices; hidden columns inside
        // them are skipped.
        for (int i = rect.GetLeftCol(); i <= rect.GetRightCol(); ++i) {
            TColumnX* column = Grid->Columns()->GetColumn(i);
            if (column->Visible())
                columns.Add(column);
        }
        break;
    }
    case gstColumns:
        // Selected columns are taken in the selection's order, with no visibility check.
        for (TColumnX* column : Grid->Selection().Columns())
            columns.Add(column);
        break;
    default:
        // gstAll and any other kind export every visible column.
        for (TColumnX* column : *Grid->VisibleColumns())
            columns.Add(column);
        break;
    }
    return columns;
}

void TDBGridXExport::WriteRecords(TDBGridSelectionType kind, const TColumnsXList& columns) {
    db::TDataSet* dataSet = GridDataSet(Grid);
    switch (kind) {
    case gstRecordBookmarks: {
        const TBookmarkListX& rows = Grid->Selection().GetRows();
        for (int i = 0; i < rows.BookmarkCount(); ++i) {
            // Records follow the order of the bookmark list.
            dataSet->GotoBookmark(rows.ItemAt(i));
            WriteRecord(columns);
        }
        return;
    }
    case gstRectangle: {
        TDBGridXSelectionRect& rect = Grid->Selection().Rect();
        const db::TBookmark bottom = rect.GetBottomRow();
        dataSet->GotoBookmark(rect.GetTopRow());
        // Writes from the top row down to the bottom row inclusive; if the bottom is never met, it
        // stops at the end of the data set.
        while (!dataSet->Eof()) {
            WriteRecord(columns);
            // Checked after writing, so the bottom row is included and a one-row rectangle writes
            // exactly one record.
            if (CompareDataSetBookmarks(*dataSet, dataSet->Bookmark(), bottom) == 0)
                return;
            dataSet->Next();
        }
        return;
    }
    default:
        // gstAll and gstColumns export every record from the first.
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            WriteRecord(columns);
        return;
    }
}

void TDBGridXExport::WriteRecord(const TColumnsXList& columns) {
    // Totals are added while the record's fields are current, before its cells are written.
    AccumulateFooters();
    EmitRecord(columns);
}

// The exported background is the column's colour as the grid's event left
// it; the column's own event may change everything else.
void TDBGridXExport::EmitRecord(const TColumnsXList& columns) {
    for (TColumnX* column : columns) {
        column->FillCellParams(params_);
        ui::TColor background = column->Color();
        if (Grid->OnGetCellParams)
            Grid->OnGetCellParams(Grid, column, params_.CellFont, background, 0);
        column->FireGetCellParams(false, params_);
        params_.CellColor = background;
        EmitDataCell(column, params_);
    }
}

// ---- Footers ------------------------------------------------------------

TDBGridXExport::TFooterCell TDBGridXExport::FooterCell(TColumnX* column, int footerRow,
                                                       int position) {
    const TColumnFooterX* footer = column->FooterForRow(footerRow);
    TFooterCell cell{footer->Font(), footer->Color(), footer->Alignment(), {}};
    // Sum and count footers use the totals gathered here; every other kind uses the grid's own
    // footer text.
    const bool computed = footer->ValueType() == fvtSum || footer->ValueType() == fvtCount;
    cell.Text =
        computed ? FooterValueText(footerRow, position) : Grid->GetFooterText(footerRow, column);
    // The grid's footer event may still change the font, background, alignment and text.
    if (Grid->OnGetFooterParams)
        Grid->OnGetFooterParams(Grid, column->Index(), footerRow, column, cell.Font,
                                cell.Background, cell.Alignment, 0, cell.Text);
    return cell;
}

void TDBGridXExport::EmitFooter(const TColumnsXList& columns, int footerRow) {
    for (int i = 0; i < columns.Count(); ++i) {
        TColumnX* column = columns[i];
        const TFooterCell cell = FooterCell(column, footerRow, i);
        EmitFooterCell(column->Index(), footerRow, column, cell.Font, cell.Background,
                       static_cast<db::TAlignment>(cell.Alignment), cell.Text);
    }
}

qint64& TDBGridXExport::FooterValue(int footerRow, int position) {
    // Row-major index, e.g. with 3 columns, footer row 1 and position 2 give slot 5.
    return footerValues_[static_cast<std::size_t>(position + footerRow * columns_->Count())];
}

qint64 TDBGridXExport::FooterValue(int footerRow, int position) const {
    return footerValues_[static_cast<std::size_t>(position + footerRow * columns_->Count())];
}

void TDBGridXExport::AccumulateFooters() {
    for (int row = 0; row < Grid->FooterRowCount(); ++row) {
        for (int i = 0; i < columns_->Count(); ++i) {
            TColumnX* column = columns_->GetColumn(i);
            const db::TField* field = FooterField(Grid, column, row);
            // A footer with no field in the data set adds nothing, for counts as well as sums.
            if (!field)
                continue;
            switch (column->FooterForRow(row)->ValueType()) {
            case fvtSum:
                // Null values add nothing to a sum.
                if (!field->IsNull())
                    FooterValue(row, i) += ToCurrencyUnits(field->AsFloat());
                break;
            case fvtCount:
                // A count adds one whole unit in the same 1/10000 scale for every record, null or
                // not.
                FooterValue(row, i) += 10000;
                break;
            default:
                break;
            }
        }
    }
}

// Sums and counts as the grid's footers show numbers.
QString TDBGridXExport::FooterValueText(int footerRow, int position) const {
    TColumnX* column = columns_->GetColumn(position);
    const TColumnFooterX* footer = column->FooterForRow(footerRow);
    // Back to whole units, e.g. three counted records hold 30000 and give 3.0.
    const double value = static_cast<double>(FooterValue(footerRow, position)) / 10000.0;
    switch (footer->ValueType()) {
    case fvtCount:
        return FooterCountText(value, footer->DisplayFormat());
    case fvtSum: {
        const db::TField* field = FooterField(Grid, column, footerRow);
        // A sum over a field that is not a number type shows empty text, whatever was added up.
        if (!field || !IsNumberFieldType(field->DataType()))
            return {};
        return FooterNumberText(field, value, footer->DisplayFormat());
    }
    default:
        return {};
    }
}

// ---- Writing ------------------------------------------------------------

void TDBGridXExport::Write(const QByteArray& bytes) {
    // A short write throws; bytes written before stay in the stream.
    if (stream_->write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Stream write error"));
}

void TDBGridXExport::Write(const char* text) {
    Write(QByteArray(text));
}

void TDBGridXExport::WriteText(const QString& text) {
    // Text is encoded with cp936 before writing.
    Write(cp936::Encode(text));
}

// ---- Text and CSV -------------------------------------------------------

void TDBGridXExportAsText::WriteToStream(QIODevice& stream, bool wholeGrid) {
    // Reset so an exporter used again starts without a leading line break.
    firstRow_ = true;
    TDBGridXExport::WriteToStream(stream, wholeGrid);
}

void TDBGridXExportAsText::BeginRow() {
    // The line break goes before each row but the first, so the output has none at its end.
    if (!firstRow_)
        Write("\r\n");
    firstRow_ = false;
}

void TDBGridXExportAsText::BeginCell() {
    // Each row emitter sets firstCell_ before its cells, so the separator goes only between cells.
    if (!firstCell_)
        Write(QByteArray(1, Separator));
    firstCell_ = false;
}

void TDBGridXExportAsText::EmitTitle(const TColumnsXList& columns) {
    BeginRow();
    firstCell_ = true;
    for (TColumnX* column : columns) {
        BeginCell();
        WriteCellText(column->Title()->Caption());
    }
}

void TDBGridXExportAsText::EmitRecord(const TColumnsXList& columns) {
    BeginRow();
    firstCell_ = true;
    TDBGridXExport::EmitRecord(columns);
}

void TDBGridXExportAsText::EmitDataCell(TColumnX*, const TColCellParamsX& params) {
    BeginCell();
    WriteCellText(params.CellText);
}

void TDBGridXExportAsText::EmitFooter(const TColumnsXList& columns, int footerRow) {
    BeginRow();
    firstCell_ = true;
    TDBGridXExport::EmitFooter(columns, footerRow);
}

void TDBGridXExportAsText::EmitFooterCell(int, int, TColumnX*, const QFont&, ui::TColor,
                                          db::TAlignment, const QString& text) {
    BeginCell();
    WriteCellText(text);
}

void TDBGridXExportAsCSV::WriteCellText(const QString& text) {
    QString quoted = text;
    // Inner double quotes are doubled, e.g. a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    WriteText(u'"' + quoted + u'"');
}

// ---- Entry points -------------------------------------------------------

std::unique_ptr<TDBGridXExport> MakeGridExporter(TGridExportFormat format) {
    switch (format) {
    case TGridExportFormat::Csv:
        return std::make_unique<TDBGridXExportAsCSV>();
    case TGridExportFormat::Rtf:
        return std::make_unique<TDBGridXExportAsRTF>();
    case TGridExportFormat::VCLDBIF:
        return std::make_unique<TDBGridXExportAsVCLDBIF>();
    // Text, like any value not listed, gives the plain text exporter.
    case TGridExportFormat::Text:
        break;
    }
    return std::make_unique<TDBGridXExportAsText>();
}

void ExportGridToStream(TGridExportFormat format, TCustomDBGridX* grid, QIODevice& stream,
                        bool wholeGrid) {
    const std::unique_ptr<TDBGridXExport> exporter = MakeGridExporter(format);
    // Grid must be set before WriteToStream, which reads it at once.
    exporter->Grid = grid;
    exporter->WriteToStream(stream, wholeGrid);
}

} // namespace kx
