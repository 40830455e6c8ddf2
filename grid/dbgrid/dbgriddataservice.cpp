// The grid's data service, which hands work to the features object of the
// grid's data set where one is registered, and the default text search.

#include "grid/dbgrid/dbgriddataservice.h"

#include "grid/base/drawingshims.h"
#include "grid/dbgrid/datasetfeaturesx.h"
#include "grid/dbgrid/dbgridparts.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/db/datasets/datasource.h"
#include "platform/sys/finally.h"

#include <memory>

namespace kx {

db::TDataSet* GridDataSet(const TCustomDBGridX* grid) {
    db::TDataSource* source = grid ? grid->GetDataSource() : nullptr;
    return source ? source->DataSet() : nullptr;
}

namespace {

// The single service object; null until CreateGridDataService and after DestroyGridDataService.
std::unique_ptr<TDBGridXDataService> dataService;

// For ltoCaseInsensitive both sides are upper-cased with the locale; any matching other than whole
// or from-beginning tests for a substring: value "Abc" with text "b" fails ltmFromBeginning but
// passes the substring test.
bool TextMatches(QString value, QString text, int options, TLocateTextMatching matching) {
    if (options & ltoCaseInsensitive) {
        value = UpperCaseLocale(value);
        text = UpperCaseLocale(text);
    }
    switch (matching) {
    case ltmWhole:
        return value == text;
    case ltmFromBeginning:
        return value.startsWith(text);
    default:
        return value.contains(text);
    }
}

// The walk over records, and with ltoAllColumns over every visible column
// of each record: forward runs left to right, then on to the next record.
class TTextSearchWalk {
public:
    TTextSearchWalk(TCustomDBGridX* grid, db::TDataSet* dataSet, int options, int position)
        : grid_(grid), dataSet_(dataSet), allColumns_(options & ltoAllColumns),
          position_(position) {}

    // The visible column at the walk's position, which must lie within the visible columns.
    TColumnX* Column() const { return grid_->VisibleColumns()->GetColumn(position_); }

    // False when the walk has run out of records.
    bool Step(bool backward) {
        const int last = grid_->VisibleColumns()->Count() - 1;
        const int step = backward ? -1 : 1;
        // With all columns a step first moves within the record's visible columns; past either end
        // the data set moves one record and the position wraps, so backward from column 0 lands on
        // the last column of the previous record.
        if (allColumns_) {
            const int next = position_ + step;
            if (next >= 0 && next <= last) {
                position_ = next;
                return true;
            }
            // A move of 0 records ends the walk.
            if (dataSet_->MoveBy(step) == 0)
                return false;
            position_ = backward ? last : 0;
            return true;
        }
        // Without ltoAllColumns only the current column is tested, one record per step.
        return dataSet_->MoveBy(step) != 0;
    }

private:
    TCustomDBGridX* grid_;
    db::TDataSet* dataSet_;
    bool allColumns_;
    int position_;
};

TDatasetFeaturesX* FeaturesOf(const TCustomDBGridX* grid) {
    return DataSetFeaturesFor(GridDataSet(grid));
}

} // namespace

// Needs a whole scrollable column on screen. The matching column becomes
// the current one, so the found cell is the one shown.
bool FindTextInGridColumn(TCustomDBGridX* grid, const QString&, const QString& text, int options,
                          TLocateTextDirection direction, TLocateTextMatching matching, int) {
    db::TDataSet* dataSet = GridDataSet(grid);
    // No data set, a closed one or no visible columns finds nothing.
    if (!dataSet || !dataSet->Active() || grid->VisibleColCount() == 0)
        return false;
    const TColumnsXList& visible = *grid->VisibleColumns();
    const TColumnX* current = grid->State().CurrentColumn();
    const int position = current ? visible.IndexOf(current) : -1;
    // A current column that is not visible finds nothing.
    if (position < 0)
        return false;
    TTextSearchWalk walk(grid, dataSet, options, position);
    const auto matches = [&] {
        TColumnX* column = walk.Column();
        const db::TField* field = column->Field();
        const QString value = (options & ltoDisplayText) ? column->ShownText()
                              : field                    ? field->Text()
                                                         : QString();
        return TextMatches(value, text, options, matching);
    };

    // Controls are off while the walk moves the records; the finishing step turns them back on.
    dataSet->DisableControls();
    bool found = false;
    // The controls coming back show the totals again, which can be refused.
    sys::RunThenFinish(
        [&] {
            // Saved so that a failed search can return to the starting row.
            grid->SaveRowPosition();
            const bool backward = direction == ltdUp;
            bool more = true;
            // ltdAll tests the first record before any step; ltdUp and ltdDown step before
            // testing, so the starting cell itself is not tested.
            if (direction == ltdAll)
                dataSet->First();
            else
                more = walk.Step(backward);
            // The loop ends on a match, when a step finds no more records, or on an empty data
            // set.
            while (more && !dataSet->IsEmpty() && !found) {
                found = matches();
                if (!found)
                    more = walk.Step(backward);
            }
            // A match leaves the data set on the found record and makes its column current.
            if (found)
                grid->MoveToColumn(walk.Column()->Index());
            else
                grid->RestoreRowPosition();
        },
        [dataSet] { dataSet->EnableControls(); });
    return found;
}

bool TDBGridXDataService::DefaultLocateText(TCustomDBGridX* grid, const QString& fieldName,
                                            const QString& text, int options,
                                            TLocateTextDirection direction,
                                            TLocateTextMatching matching, int range) {
    return FindTextInGridColumn(grid, fieldName, text, options, direction, matching, range);
}

bool TDBGridXDataService::DefaultMoveRecords(TCustomDBGridX* grid,
                                             const QList<db::TBookmark>& bookmarks, int target,
                                             bool checkOnly) {
    // Moving records needs a features object; without one nothing moves and false is returned.
    TDatasetFeaturesX* features = FeaturesOf(grid);
    return features && features->MoveRecords(grid, bookmarks, target, checkOnly);
}

bool TDBGridXDataService::LocateText(TCustomDBGridX* grid, const QString& fieldName,
                                     const QString& text, int options,
                                     TLocateTextDirection direction, TLocateTextMatching matching,
                                     int range) {
    // A registered features object takes over the search; the grid column walk is the fallback.
    if (TDatasetFeaturesX* features = FeaturesOf(grid))
        return features->LocateText(grid, fieldName, text, options, direction, matching, range);
    return DefaultLocateText(grid, fieldName, text, options, direction, matching, range);
}

bool TDBGridXDataService::MoveRecords(TCustomDBGridX* grid, const QList<db::TBookmark>& bookmarks,
                                      int target, bool checkOnly) {
    // Goes straight to DefaultMoveRecords, which asks for the features object itself.
    return DefaultMoveRecords(grid, bookmarks, target, checkOnly);
}

void TDBGridXDataService::ApplyFilter(TCustomDBGridX* grid) {
    // A handler set on the service replaces the default, which asks the features object and does
    // nothing without one.
    if (FilterHandler)
        FilterHandler(grid);
    else
        DefaultApplyFilter(grid);
}

void TDBGridXDataService::ApplySorting(TCustomDBGridX* grid) {
    if (SortingHandler)
        SortingHandler(grid);
    else
        DefaultApplySorting(grid);
}

void TDBGridXDataService::DefaultApplyFilter(TCustomDBGridX* grid) {
    if (TDatasetFeaturesX* features = FeaturesOf(grid))
        features->ApplyFilter(grid, GridDataSet(grid), true);
}

void TDBGridXDataService::DefaultApplySorting(TCustomDBGridX* grid) {
    if (TDatasetFeaturesX* features = FeaturesOf(grid))
        features->ApplySorting(grid, GridDataSet(grid), true);
}

void TDBGridXDataService::OpenFindDialog(TCustomDBGridX* grid, const QString& text,
                                         const QString& fieldName, bool modal) {
    // Without a features object the library's find dialog opens, if one is set, with an empty
    // field name rather than fieldName.
    if (TDatasetFeaturesX* features = FeaturesOf(grid))
        features->OpenFindDialog(grid, text, fieldName, modal);
    else if (GridFindDialogProc)
        GridFindDialogProc(grid, text, QString(), modal);
}

TDBGridXDataService* GridDataService() {
    return dataService.get();
}

void CreateGridDataService() {
    // A second call keeps the existing service.
    if (!dataService)
        dataService = std::make_unique<TDBGridXDataService>();
}

void DestroyGridDataService() {
    // Frees the service; GridDataService returns null afterwards.
    dataService.reset();
}

} // namespace kx
