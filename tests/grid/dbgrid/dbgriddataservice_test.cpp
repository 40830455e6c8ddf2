/*
 * Tests the column text search of the grid's data service and the registry of dataset features
 * that can take it over. A fixture fills four rows, opens a grid on them and wraps the search in a
 * helper that searches no named field. The search tests place the record and current column, run
 * one search, then check the record, the column, the top row and that controls end enabled. The
 * last test registers fake features objects and shows that the one nearest the dataset's class
 * handles the calls.
 */
#include "grid/dbgrid/dbgriddataservice.h"

#include "grid/dbgrid/datasetfeaturesx.h"
#include "tests/grid/dbgrid/servicegridfixture.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Rows 1..4 over ID, NAME, AMOUNT, DAY and FLAG.
class ColumnSearchTest : public ServiceGridTest {
protected:
    void SetUp() override {
        Rows({"1, 'ab', 10, NULL, 'x'", "2, 'cd', 20, NULL, 'Ab'", "3, 'xy', 30, NULL, 'q'",
              "4, 'AB', 40, NULL, 'z'"});
        OpenGrid();
    }
    // Passes an empty field name, so the search follows the grid's current column, or every column
    // when ltoAllColumns is set.
    bool Find(const char* text, int options, TLocateTextDirection direction,
              TLocateTextMatching matching = ltmWhole) {
        return FindTextInGridColumn(&grid_, QString(), QString::fromLatin1(text), options,
                                    direction, matching, 0);
    }
    QString CurrentFieldName() const { return grid_.CurrentField()->FieldName(); }
};

TEST_F(ColumnSearchTest, AllColumnsWalkCellByCellAndMakeTheFoundColumnCurrent) {
    // A foundRecNo of 0 means no match, so record and column must stay at the start cell.
    const struct {
        const char* text;
        int options;
        TLocateTextDirection direction;
        int startRecNo;
        const char* startField;
        int foundRecNo;
        const char* foundField;
    } cases[] = {
        {"Ab", ltoAllColumns, ltdDown, 1, "NAME", 2, "FLAG"},
        {"ab", ltoAllColumns | ltoCaseInsensitive, ltdDown, 2, "FLAG", 4, "NAME"},
        {"ab", ltoAllColumns | ltoCaseInsensitive, ltdUp, 4, "NAME", 2, "FLAG"},
        {"10", ltoAllColumns, ltdAll, 3, "NAME", 1, "AMOUNT"},
        {"q", ltoAllColumns, ltdUp, 3, "FLAG", 0, ""},
        {"AB", 0, ltdUp, 4, "FLAG", 0, ""},
    };
    // The search starts after the current cell: the fifth case fails because its only "q" is the
    // start cell, and the second skips row 2 FLAG's own "Ab" to reach row 4 NAME. With options 0
    // only the current column is searched, so the sixth case meets only x, Ab, q and z.
    for (const auto& c : cases) {
        query_.SetRecNo(c.startRecNo);
        MakeCurrentColumn(QString::fromLatin1(c.startField));
        const bool found = Find(c.text, c.options, c.direction);
        EXPECT_EQ(found, c.foundRecNo != 0) << c.text << " from " << c.startRecNo;
        EXPECT_EQ(query_.RecNo(), found ? c.foundRecNo : c.startRecNo) << c.text;
        EXPECT_EQ(CurrentFieldName(), QString::fromLatin1(found ? c.foundField : c.startField))
            << c.text;
        // Checked after every case, found or not, so a search must never leave the dataset's
        // controls disabled.
        EXPECT_FALSE(query_.ControlsDisabled());
    }
}

// A case-sensitive match moves to its column as well.
TEST_F(ColumnSearchTest, ACaseSensitiveMatchShowsItsCellToo) {
    MakeCurrentColumn(QStringLiteral("ID"));
    ASSERT_TRUE(Find("xy", ltoAllColumns, ltdAll));
    EXPECT_EQ(query_.RecNo(), 3);
    EXPECT_EQ(CurrentFieldName(), QStringLiteral("NAME"));
}

// Columns scrolled out of the window are searched as well.
TEST_F(ColumnSearchTest, ColumnsOutOfSightAreSearched) {
    // At 130 pixels wide fewer columns show than exist, which the next assert confirms before
    // searching for FLAG's "q".
    grid_.resize(130, 300);
    MakeCurrentColumn(QStringLiteral("ID"));
    ASSERT_LT(grid_.VisibleColCount(), grid_.VisibleColumns()->Count());
    ASSERT_TRUE(Find("q", ltoAllColumns, ltdAll));
    EXPECT_EQ(query_.RecNo(), 3);
    EXPECT_EQ(CurrentFieldName(), QStringLiteral("FLAG"));
}

TEST_F(ColumnSearchTest, NothingFoundPutsTheGridBackOnItsRowAndPlace) {
    grid_.resize(600, 60);
    // Going to the last record first scrolls the 60-pixel-high grid so that row 3 need not be the
    // top row, making the top-row check meaningful.
    query_.Last();
    query_.SetRecNo(3);
    const int topBefore = TopRecNo();
    MakeCurrentColumn(QStringLiteral("NAME"));
    EXPECT_FALSE(Find("none", ltoAllColumns, ltdAll, ltmAnyPart));
    EXPECT_EQ(query_.RecNo(), 3);
    EXPECT_EQ(TopRecNo(), topBefore);
    EXPECT_EQ(CurrentFieldName(), QStringLiteral("NAME"));
}

TEST_F(ColumnSearchTest, AnEmptyTextMatchesAsItsKindSays) {
    MakeCurrentColumn(QStringLiteral("NAME"));
    query_.SetRecNo(3);
    // With ltmAnyPart an empty text matches any cell; ltdAll lands on row 1 from row 3, while
    // ltdDown with ltmFromBeginning then moves one record, to row 2. An empty whole match fails
    // because no NAME cell is empty.
    EXPECT_TRUE(Find("", 0, ltdAll, ltmAnyPart));
    EXPECT_EQ(query_.RecNo(), 1);
    EXPECT_TRUE(Find("", 0, ltdDown, ltmFromBeginning));
    EXPECT_EQ(query_.RecNo(), 2);
    EXPECT_FALSE(Find("", 0, ltdAll, ltmWhole));
}

// A features object of the nearest class takes the work; without one the
// service takes its own way.
class FakeFeatures : public TDatasetFeaturesX {
public:
    FakeFeatures(const QString& className, int* calls)
        : TDatasetFeaturesX(className), calls_(calls) {}
    // Each call bumps the counter shared with the test, so it can tell which registered object did
    // the work.
    void ApplyFilter(TCustomDBGridX*, db::TDataSet*, bool) override { ++*calls_; }
    void ApplySorting(TCustomDBGridX*, db::TDataSet*, bool) override { ++*calls_; }
    bool LocateText(TCustomDBGridX*, const QString&, const QString&, int, TLocateTextDirection,
                    TLocateTextMatching, int) override {
        ++*calls_;
        return true;
    }
    bool MoveRecords(TCustomDBGridX*, const QList<db::TBookmark>&, int, bool) override {
        return true;
    }
    void OpenFindDialog(TCustomDBGridX*, const QString&, const QString&, bool) override {}

private:
    int* calls_;
};

TEST_F(ColumnSearchTest, TheNearestRegisteredFeaturesTakeTheWork) {
    // ClassDistance counts steps from the dataset's class to the named class without regard to
    // case, and gives INT_MAX when the name is not an ancestor.
    EXPECT_EQ(DataSetFeaturesFor(&query_), nullptr);
    EXPECT_EQ(ClassDistance(query_.metaObject(), QStringLiteral("TQuery")), 0);
    EXPECT_EQ(ClassDistance(query_.metaObject(), QStringLiteral("tdataset")),
              ClassDistance(query_.metaObject(), QStringLiteral("QObject")) - 1);
    EXPECT_EQ(ClassDistance(query_.metaObject(), QStringLiteral("TTable")), INT_MAX);

    int baseCalls = 0;
    int queryCalls = 0;
    ASSERT_TRUE(RegisterDatasetFeatures(
        std::make_unique<FakeFeatures>(QStringLiteral("TDataSet"), &baseCalls)));
    ASSERT_TRUE(RegisterDatasetFeatures(
        std::make_unique<FakeFeatures>(QStringLiteral("TQuery"), &queryCalls)));
    // Names are compared without regard to case, so "tquery" clashes with "TQuery".
    EXPECT_FALSE(RegisterDatasetFeatures(
        std::make_unique<FakeFeatures>(QStringLiteral("tquery"), &queryCalls)))
        << "one object per class";
    // The fake answers true even for text that is absent, so this shows the TQuery object, nearer
    // than TDataSet, took the search.
    EXPECT_TRUE(grid_.LocateText(QString(), QStringLiteral("nowhere"), 0, ltdAll, ltmWhole, 0));
    GridDataService()->ApplySorting(&grid_);
    EXPECT_EQ(queryCalls, 2);
    EXPECT_EQ(baseCalls, 0);
    UnregisterDatasetFeatures(QStringLiteral("TQuery"));
    UnregisterDatasetFeatures(QStringLiteral("TDataSet"));
    EXPECT_EQ(DataSetFeaturesFor(&query_), nullptr);
    // With both objects gone the service searches by itself and finds nothing.
    EXPECT_FALSE(grid_.LocateText(QString(), QStringLiteral("nowhere"), 0, ltdAll, ltmWhole, 0));
}

} // namespace
} // namespace kx::test
