/*
 * Imports cells into the data set behind a grid. A subclass parses the whole source into rows_
 * before anything is written. ColumnsOf then picks the target columns from the selection.
 * WriteRecords overwrites existing records, and InsertRemaining adds new ones while rows are left.
 * WriteRecord writes one row and either posts it or puts the record back; a failure goes to
 * ReportRecordError, which asks the user whether to go on. All of these walks share the cursor
 * next_ into rows_ and stop when SourceLeft turns false. The data set's controls are disabled
 * while writing, and the saved row is restored afterwards.
 */
#include "grid/exchange/dbgridximport.h"

#include "grid/base/drawingshims.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/exchange/dbgridximportastext.h"
#include "grid/exchange/dbgridximportasvcldbif.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/datasource.h"
#include "platform/sys/exception.h"
#include "platform/sys/finally.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace kx {

namespace {

// The dialog starts out empty, so AskInMessageBox is used until SetImportErrorDialog installs
// another one.
TImportErrorDialog& ErrorDialog() {
    static TImportErrorDialog dialog;
    return dialog;
}

TImportErrorAnswer AskInMessageBox(QWidget* owner, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), message, QMessageBox::NoButton,
                    owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* all = box.addButton(QStringLiteral("&All"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    // Yes and All share a role, so the answer comes from comparing the clicked button itself; any
    // other outcome, including closing the box, counts as No.
    if (box.clickedButton() == yes)
        return TImportErrorAnswer::Yes;
    return box.clickedButton() == all ? TImportErrorAnswer::All : TImportErrorAnswer::No;
}

bool Editing(const db::TDataSet* dataSet) {
    return dataSet->State() == db::dsEdit || dataSet->State() == db::dsInsert;
}

// The values of the record's own fields, to put back a record that was
// already being edited before the import wrote into it.
std::vector<std::pair<db::TField*, QVariant>> RecordValues(const db::TDataSet* dataSet) {
    std::vector<std::pair<db::TField*, QVariant>> values;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        db::TField* field = dataSet->Fields()[i];
        // Only data fields are saved; calculated and lookup values follow from them.
        if (field->FieldKind() == db::fkData)
            values.emplace_back(field, field->Value());
    }
    return values;
}

} // namespace

TImportErrorDialog SetImportErrorDialog(TImportErrorDialog dialog) {
    return std::exchange(ErrorDialog(), std::move(dialog));
}

// Edit is called only from browse state; a record that is already being edited or inserted is left
// as it is, and the result is still true.
bool TDBGridXImport::StartEdit(db::TField* field) {
    db::TDataSet* dataSet = field->DataSet();
    if (dataSet->CanModify() && dataSet->State() == db::dsBrowse)
        dataSet->Edit();
    return Editing(dataSet);
}

// ---- The import walk ----------------------------------------------------

void TDBGridXImport::ReadFromStream(QIODevice& stream, bool wholeGrid) {
    // All state is reset here, so one importer can run several imports.
    stream_ = &stream;
    rows_.clear();
    next_ = 0;
    ignoreAll_ = false;
    ReadPrefix();
    // Each row is copied into rows_ before it is cleared for the next one. A parse error thrown
    // here leaves the data set untouched.
    for (TImportRow row; ParseRecord(row); row.clear())
        rows_.push_back(row);
    ReadTrailer();

    // Without an active data set, the rows are read but nothing is written.
    db::TDataSet* dataSet = GridDataSet(Grid);
    if (!dataSet || !dataSet->Active())
        return;
    // A whole-grid import ignores the selection and runs as gstNon from the first column.
    const TDBGridSelectionType kind = wholeGrid ? gstNon : Grid->Selection().SelectionType();
    // Cells beyond the last column that takes them are dropped (WriteRecord).
    const TColumnsXList columns = ColumnsOf(kind, wholeGrid);
    if (wholeGrid) {
        Grid->Selection().Clear();
        dataSet->First();
        if (Grid->VisibleColumns()->Count() > 0)
            Grid->MoveToColumn(Grid->VisibleColumns()->GetColumn(0)->Index());
    }
    // An empty data set is at its end here too, so its rows are appended rather than inserted.
    appendMode_ = dataSet->Eof();
    inserting_ = dataSet->State() == db::dsInsert;
    // A new record nobody has typed into yet is dropped rather than
    // posted empty before the first inserted one.
    if (inserting_ && !dataSet->Modified())
        dataSet->Cancel();
    // The position is saved after First, so a whole-grid import starts from the first record.
    // WriteRecords returns to this position, and the finish step restores it.
    if (!inserting_)
        Grid->SaveRowPosition();
    // The second lambda restores the row and enables the controls again, pairing with this call.
    dataSet->DisableControls();
    // The controls coming back show the totals again, which can be refused.
    sys::RunThenFinish(
        [&] {
            if (inserting_)
                InsertRemaining(columns);
            else
                WriteRecords(kind, columns);
        },
        [this, dataSet] {
            if (!inserting_)
                Grid->RestoreRowPosition();
            dataSet->EnableControls();
        });
}

void TDBGridXImport::ReadFromFile(const QString& fileName, bool wholeGrid) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    ReadFromStream(file, wholeGrid);
}

TColumnsXList TDBGridXImport::ColumnsOf(TDBGridSelectionType kind, bool wholeGrid) const {
    TColumnsXList columns;
    const TColumnsXList& visible = *Grid->VisibleColumns();
    switch (kind) {
    case gstNon: {
        // Columns are taken from the current column on, in visible order. For example, with
        // visible indexes 0, 2 and 5 and current column 2, the columns are 2 and 5.
        const int current = Grid->CurrentDataColumn();
        bool reached = wholeGrid;
        for (TColumnX* column : visible) {
            reached = reached || column->Index() >= current;
            if (reached)
                columns.Add(column);
        }
        break;
    }
    case gstRectangle: {
        // The rectangle runs over all column indexes, so hidden columns inside it are skipped.
        TDBGridXSelectionRect& rect = Grid->Selection().Rect();
        for (int i = rect.GetLeftCol(); i <= rect.GetRightCol(); ++i)
            if (Grid->Columns()->GetColumn(i)->Visible())
                columns.Add(Grid->Columns()->GetColumn(i));
        break;
    }
    case gstColumns:
        for (TColumnX* column : Grid->Selection().Columns())
            columns.Add(column);
        break;
    // Any other kind, such as record bookmarks, takes every visible column.
    default:
        for (TColumnX* column : visible)
            columns.Add(column);
        break;
    }
    return columns;
}

void TDBGridXImport::WriteRecords(TDBGridSelectionType kind, const TColumnsXList& columns) {
    db::TDataSet* dataSet = GridDataSet(Grid);
    switch (kind) {
    case gstNon:
        // From the saved row down, MoveBy returns 0 at the last record, and that ends the walk.
        Grid->RestoreRowPosition();
        // Going back to the row may leave the end flag set while a record
        // is current, so the walk asks the moves themselves.
        if (!appendMode_ && !dataSet->IsEmpty()) {
            do
                WriteRecord(columns, false);
            while (SourceLeft() && dataSet->MoveBy(1) != 0);
        }
        // Rows left after the last record are appended only when the grid allows appending;
        // otherwise they are dropped.
        if (SourceLeft() && (Grid->AllowedOperations() & alopAppendX)) {
            appendMode_ = true;
            inserting_ = true;
            InsertRemaining(columns);
        }
        return;
    case gstRecordBookmarks: {
        // Bookmarks are visited in the selection's order, one row each; rows beyond the last
        // bookmark are dropped.
        const TBookmarkListX& rows = Grid->Selection().GetRows();
        for (int i = 0; i < rows.BookmarkCount() && SourceLeft(); ++i) {
            dataSet->GotoBookmark(rows.ItemAt(i));
            WriteRecord(columns, false);
        }
        return;
    }
    case gstRectangle: {
        TDBGridXSelectionRect& rect = Grid->Selection().Rect();
        // The walk stops after the record whose bookmark equals the bottom one, or at the end of
        // the data set.
        const db::TBookmark bottom = rect.GetBottomRow();
        dataSet->GotoBookmark(rect.GetTopRow());
        while (!dataSet->Eof() && SourceLeft()) {
            WriteRecord(columns, false);
            if (CompareDataSetBookmarks(*dataSet, dataSet->Bookmark(), bottom) == 0)
                return;
            dataSet->Next();
        }
        return;
    }
    default:
        for (dataSet->First(); !dataSet->Eof() && SourceLeft(); dataSet->Next())
            WriteRecord(columns, false);
        return;
    }
}

// Inserted records keep the source's order: each goes before the current
// record, which then moves on.
void TDBGridXImport::InsertRemaining(const TColumnsXList& columns) {
    db::TDataSet* dataSet = GridDataSet(Grid);
    while (SourceLeft()) {
        // Insert puts the record before the current one, and Next then returns to that record.
        // Rows A and B inserted at X therefore end up as A, B, X.
        if (appendMode_)
            dataSet->Append();
        else
            dataSet->Insert();
        WriteRecord(columns, true);
        if (!appendMode_)
            dataSet->Next();
    }
}

// One source row into the current record, posted at once; on failure the
// record is as it was before.
void TDBGridXImport::WriteRecord(const TColumnsXList& columns, bool newRecord) {
    db::TDataSet* dataSet = GridDataSet(Grid);
    // next_ moves on before the cells are written, so a row that fails is skipped, not retried.
    const TImportRow& row = rows_[next_++];
    // A record already being edited before this row keeps its earlier values, which are restored
    // instead of cancelling the edit. Any other record is cancelled.
    const bool pending = !newRecord && Editing(dataSet);
    const auto before =
        pending ? RecordValues(dataSet) : std::vector<std::pair<db::TField*, QVariant>>();
    const auto putBack = [&] {
        if (!pending) {
            if (Editing(dataSet))
                dataSet->Cancel();
            return;
        }
        for (const auto& [field, value] : before)
            field->SetValue(value);
    };
    try {
        // Cells beyond the column count are dropped, and columns beyond the row's cells keep their
        // values.
        const std::size_t count = std::min(row.size(), static_cast<std::size_t>(columns.Count()));
        for (std::size_t i = 0; i < count; ++i)
            if (row[i].Assigned)
                ParseDataCell(columns[static_cast<int>(i)], row[i]);
        // Post is called only when editing started, because ParseDataCell skips columns it cannot
        // edit.
        if (Editing(dataSet))
            dataSet->Post();
    } catch (const EAbort&) {
        putBack();
        throw;
    } catch (const Exception& error) {
        putBack();
        ReportRecordError(error.Message());
    }
}

void TDBGridXImport::ReportRecordError(const QString& message) {
    // ignoreAll_ is set by an All answer and cleared when the next import starts.
    if (ignoreAll_)
        return;
    const QString text =
        QStringLiteral("Error during insert value:\n%1\n\nIgnore error?").arg(message);
    const TImportErrorAnswer answer =
        ErrorDialog() ? ErrorDialog()(Grid, text) : AskInMessageBox(Grid, text);
    if (answer == TImportErrorAnswer::No)
        Abort();
    if (answer == TImportErrorAnswer::All)
        ignoreAll_ = true;
}

// ---- Entry points -------------------------------------------------------

std::unique_ptr<TDBGridXImport> MakeGridImporter(TGridImportFormat format) {
    // Any format other than VCLDBIF gets the text importer.
    if (format == TGridImportFormat::VCLDBIF)
        return std::make_unique<TDBGridXImportAsVCLDBIF>();
    return std::make_unique<TDBGridXImportAsText>();
}

void ImportGridFromStream(TGridImportFormat format, TCustomDBGridX* grid, QIODevice& stream,
                          bool wholeGrid) {
    const std::unique_ptr<TDBGridXImport> importer = MakeGridImporter(format);
    importer->Grid = grid;
    importer->ReadFromStream(stream, wholeGrid);
}

} // namespace kx
