/*
 * Copy exports the selection once per format into an in-memory buffer and puts every result into
 * one QMimeData. Paste hands the clipboard bytes to the importer through a read-only buffer. Copy
 * and delete disable the data set's controls and enable them again on every exit. Delete first
 * saves the grid's row position so the cell-clearing cases can return to it, then picks the work
 * by selection kind: delete records or clear cells record by record.
 */
#include "grid/exchange/gridclipboard.h"

#include "grid/base/drawingshims.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/exchange/dbgridxexport.h"
#include "grid/exchange/dbgridximport.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/datasource.h"
#include "platform/sys/cp936.h"
#include "platform/sys/finally.h"
#include "platform/ui/messagedialog.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>

#include <memory>

namespace kx {

namespace {

QByteArray Exported(TGridExportFormat format, TCustomDBGridX* grid, bool wholeGrid) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportGridToStream(format, grid, buffer, wholeGrid);
    return buffer.data();
}

// bytes is taken by value so the buffer reads its own copy for the whole import.
void Import(TGridImportFormat format, TCustomDBGridX* grid, QByteArray bytes, bool wholeGrid) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ImportGridFromStream(format, grid, buffer, wholeGrid);
}

// Every kind but the column selection asks, where the grid wants
// deletions confirmed; so does deleting every record.
bool ConfirmSelectionDelete(TCustomDBGridX* grid, TDBGridSelectionType kind) {
    if (!(grid->Options() & dgConfirmDelete))
        return true;
    QString text;
    switch (kind) {
    case gstRecordBookmarks:
        // One bookmark, or none, gets the singular question.
        text = grid->Selection().GetRows().BookmarkCount() < 2
                   ? QStringLiteral("Delete record?")
                   : QStringLiteral("Delete all selected records?");
        break;
    case gstRectangle:
        text = QStringLiteral("Clear selected cells?");
        break;
    case gstAll:
        text = QStringLiteral("Delete all selected records?");
        break;
    default:
        return true;
    }
    return ui::ShowMessageDialog(grid, QStringLiteral("Confirm"), text, ui::MessageIcon::Question,
                                 ui::MessageButtons::YesNo);
}

// Clears the cells of the columns in the current record and posts it; a
// record that cannot take the change is put back and the error passes on.
void ClearRowCells(db::TDataSet* dataSet, const TColumnsXList& columns) {
    try {
        for (TColumnX* column : columns) {
            db::TField* field = column->Field();
            if (!field || !column->CellEditable(false))
                continue;
            // A lookup column is cleared through its key fields, because the shown value comes
            // from the lookup.
            const QList<db::TField*> targets =
                field->Lookup() ? dataSet->GetFieldList(field->KeyFields()) : QList{field};
            // Edit mode starts only once, at the first editable column, and only on a modifiable
            // data set in browse state; when no edit is possible the column is skipped.
            if (dataSet->CanModify() && dataSet->State() == db::dsBrowse)
                dataSet->Edit();
            if (dataSet->State() != db::dsEdit && dataSet->State() != db::dsInsert)
                continue;
            for (db::TField* target : targets)
                target->Clear();
        }
        // One Post per record, after all of its columns are cleared.
        if (dataSet->State() == db::dsEdit || dataSet->State() == db::dsInsert)
            dataSet->Post();
    } catch (...) {
        if (dataSet->State() == db::dsEdit || dataSet->State() == db::dsInsert)
            dataSet->Cancel();
        throw;
    }
}

TColumnsXList RectangleColumns(TCustomDBGridX* grid) {
    TColumnsXList columns;
    TDBGridXSelectionRect& rect = grid->Selection().Rect();
    // Left to right inclusive, skipping hidden columns; a left column past the right one gives an
    // empty list.
    for (int i = rect.GetLeftCol(); i <= rect.GetRightCol(); ++i)
        if (grid->Columns()->GetColumn(i)->Visible())
            columns.Add(grid->Columns()->GetColumn(i));
    return columns;
}

void DeleteSelected(TCustomDBGridX* grid, db::TDataSet* dataSet, TDBGridSelectionType kind) {
    switch (kind) {
    case gstRecordBookmarks: {
        TBookmarkListX& rows = grid->Selection().GetRows();
        for (int i = 0; i < rows.BookmarkCount(); ++i) {
            // Each selected bookmark is visited and deleted, and the selection is dropped once all
            // are gone.
            dataSet->GotoBookmark(rows.ItemAt(i));
            dataSet->Delete();
        }
        grid->Selection().Clear();
        return;
    }
    case gstRectangle: {
        const TColumnsXList columns = RectangleColumns(grid);
        TDBGridXSelectionRect& rect = grid->Selection().Rect();
        const db::TBookmark bottom = rect.GetBottomRow();
        dataSet->GotoBookmark(rect.GetTopRow());
        // Rows are cleared from the top bookmark through the bottom one inclusive; if the bottom
        // is never matched the loop stops at the end of the data.
        while (!dataSet->Eof()) {
            ClearRowCells(dataSet, columns);
            if (CompareDataSetBookmarks(*dataSet, dataSet->Bookmark(), bottom) == 0)
                break;
            dataSet->Next();
        }
        // Goes back to the row saved in GridDeleteSelection.
        grid->RestoreRowPosition();
        return;
    }
    case gstColumns: {
        TColumnsXList columns;
        for (TColumnX* column : grid->Selection().Columns())
            columns.Add(column);
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            ClearRowCells(dataSet, columns);
        grid->RestoreRowPosition();
        return;
    }
    default:
        // The loop stops only when the data set is empty.
        for (dataSet->First(); !dataSet->IsEmpty();)
            dataSet->Delete();
        return;
    }
}

} // namespace

QMimeData* GridSelectionMimeData(TCustomDBGridX* grid, bool wholeGrid) {
    auto data = std::make_unique<QMimeData>();
    // Text is exported as code-page bytes and decoded, because the clipboard holds text as a
    // QString.
    data->setText(cp936::Decode(Exported(TGridExportFormat::Text, grid, wholeGrid)));
    data->setData(QString::fromLatin1(ClipboardFormatCsv),
                  Exported(TGridExportFormat::Csv, grid, wholeGrid));
    data->setData(QString::fromLatin1(ClipboardFormatRtf),
                  Exported(TGridExportFormat::Rtf, grid, wholeGrid));
    data->setData(QString::fromLatin1(GridClipboardMimeType),
                  Exported(TGridExportFormat::VCLDBIF, grid, wholeGrid));
    // Ownership passes to the caller; QClipboard::setMimeData takes it over.
    return data.release();
}

QByteArray ClipboardTextBytes(const QString& text) {
    QString rows = text;
    // Only an LF with no CR before it is replaced: "a\nb\r\nc" becomes "a\r\nb\r\nc", and the CR
    // LF already present stays single.
    rows.replace(QRegularExpression(QStringLiteral("(?<!\\r)\\n")), QStringLiteral("\r\n"));
    return cp936::Encode(rows);
}

void GridCopyToClipboard(TCustomDBGridX* grid, bool wholeGrid) {
    db::TDataSet* dataSet = GridDataSet(grid);
    if (!dataSet)
        return;
    dataSet->DisableControls();
    sys::RunThenFinish(
        [grid, wholeGrid] {
            QApplication::clipboard()->setMimeData(GridSelectionMimeData(grid, wholeGrid));
        },
        [dataSet] { dataSet->EnableControls(); });
}

void GridPasteFromClipboard(TCustomDBGridX* grid, bool wholeGrid) {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    // The library's format wins over text when both are present, since it carries typed values.
    if (data->hasFormat(QString::fromLatin1(GridClipboardMimeType)))
        Import(TGridImportFormat::VCLDBIF, grid,
               data->data(QString::fromLatin1(GridClipboardMimeType)), wholeGrid);
    else if (data->hasText())
        Import(TGridImportFormat::Text, grid, ClipboardTextBytes(data->text()), wholeGrid);
}

void GridCutSelection(TCustomDBGridX* grid, bool wholeGrid) {
    GridCopyToClipboard(grid, wholeGrid);
    // If the delete is then declined at the confirmation, the copy is already on the clipboard.
    GridDeleteSelection(grid, wholeGrid);
}

void GridDeleteSelection(TCustomDBGridX* grid, bool wholeGrid) {
    // wholeGrid always deletes every record, whatever is selected.
    const TDBGridSelectionType kind = wholeGrid ? gstAll : grid->Selection().SelectionType();
    db::TDataSet* dataSet = GridDataSet(grid);
    if (kind == gstNon || !dataSet || !ConfirmSelectionDelete(grid, kind))
        return;
    grid->SaveRowPosition();
    dataSet->DisableControls();
    sys::RunThenFinish([grid, dataSet, kind] { DeleteSelected(grid, dataSet, kind); },
                       [dataSet] { dataSet->EnableControls(); });
}

void RegisterGridClipboardCommands() {
    // The order must match the member order of GridClipboardCommands.
    GridClipboardCommands = {GridCopyToClipboard, GridPasteFromClipboard, GridCutSelection,
                             GridDeleteSelection};
}

} // namespace kx
