/*
 * Runs TCustomDBGridX over a live query on a table made fresh for each test. It checks default and
 * customized columns, width limits and fitting, frozen columns, footer sums, cell value kinds,
 * sort marking, title trees, property interceptors, scroll bars, selection drawing and errors
 * while painting. DBGridTest creates the table before each test and ends the grid unit after it.
 * Rows inserts records, then OpenGrid binds query, data source and grid and opens the query, so
 * default columns exist only from then on. CountingGrid counts layout passes and exposes the
 * user's sizing and moving of columns.
 */
#include "grid/dbgrid/dbgridface.h"

#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/columns/columndefvaluesx.h"
#include "grid/dbgrid/columns/columnfilterx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnxinterceptors.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/gridunit.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "tests/platform/db/dbfixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

// Counts the layouts through a step that only the layout runs, twice; and
// lets a test act as the user sizing and moving columns.
class CountingGrid : public TCustomDBGridX {
public:
    using TCustomDBGridX::ColumnMoved;
    using TCustomDBGridX::ColWidthsChanged;
    // Tests reset this before the step they measure.
    int TabStopUpdates = 0;
    // Calls the base so the grid still does its own tab stop update.
    void UpdateColumnTabStops() override {
        ++TabStopUpdates;
        TCustomDBGridX::UpdateColumnTabStops();
    }
};

// A grid over a live query of a small table in a fresh data folder.
class DBGridTest : public db::test::DbTest {
protected:
    // StartGridUnit runs before any grid work and the destructor's EndGridUnit undoes it; the
    // table has six fields, with ID as the primary key.
    DBGridTest() {
        StartGridUnit();
        Exec({"CREATE TABLE GRID_TEST (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), AMOUNT REAL, "
              "QTY INTEGER, FLAG VARCHAR(1), NOTE VARCHAR(10))"});
    }
    ~DBGridTest() override { EndGridUnit(); }

    // Each string is the VALUES list of one INSERT.
    void Rows(const QStringList& values) {
        for (const QString& row : values)
            Exec({QStringLiteral("INSERT INTO GRID_TEST VALUES (%1)").arg(row)});
    }

    // Opens the query behind a grid of 600 x 300 pixels.
    CountingGrid& OpenGrid() {
        query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        // The tests edit, append and delete through this query, so it is asked to be live.
        query_.SetRequestLive(true);
        query_.SQL().SetText(QStringLiteral("SELECT * FROM GRID_TEST ORDER BY ID"));
        source_.SetDataSet(&query_);
        grid_.resize(600, 300);
        grid_.SetDataSource(&source_);
        // The query is opened last, after grid and data source are bound, so the grid sees the
        // open and builds its default columns.
        query_.Open();
        return grid_;
    }

    // A linear search by field name: the first match wins, and nullptr means no column has that
    // field.
    TColumnX* Column(const QString& fieldName) const {
        for (int i = 0; i < grid_.Columns()->Count(); ++i) {
            if (grid_.Columns()->GetColumn(i)->FieldName() == fieldName)
                return grid_.Columns()->GetColumn(i);
        }
        return nullptr;
    }

    QStringList ColumnNames() const {
        QStringList names;
        for (int i = 0; i < grid_.Columns()->Count(); ++i)
            names.append(grid_.Columns()->GetColumn(i)->FieldName());
        return names;
    }

    // Every call sets one footer row and activates the sum list again, so it can be called once
    // per column.
    TColumnFooterX* SumFooter(const QString& fieldName, TFooterValueType type) {
        grid_.SetFooterRowCount(1);
        grid_.SumList()->SetActive(true);
        TColumnFooterX* footer = Column(fieldName)->Footer();
        footer->SetValueType(type);
        return footer;
    }

    // Row counts footer rows from 0.
    QString FooterText(const QString& fieldName, int row = 0) const {
        return grid_.GetFooterText(row, Column(fieldName));
    }

    // The grid is drawn into an RGB32 image of its own size, and the pixel checks read from that
    // image.
    QImage Render() {
        QImage image(grid_.size(), QImage::Format_RGB32);
        grid_.render(&image);
        return image;
    }

    db::TQuery query_;
    db::TDataSource source_;
    CountingGrid grid_;
};

TEST_F(DBGridTest, DefaultColumnsFollowTheVisibleFieldsInOrder) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    EXPECT_EQ(ColumnNames(), QStringList({"ID", "NAME", "AMOUNT", "QTY", "FLAG", "NOTE"}));
    // There is one column per field, plus the indicator.
    EXPECT_EQ(grid_.ColCount(), 7) << "the indicator and six columns";

    // Hiding a field drops its column from the default columns and from the data link's map, so
    // mapped index 5 now has no field.
    query_.FieldByName(QStringLiteral("NOTE"))->SetVisible(false);
    EXPECT_EQ(ColumnNames(), QStringList({"ID", "NAME", "AMOUNT", "QTY", "FLAG"}));
    EXPECT_EQ(grid_.DataLink()->MapCount(), 5);
    EXPECT_EQ(grid_.DataLink()->MappedField(5), nullptr);
    EXPECT_TRUE(grid_.DataLink()->UsesDefaultFields());

    // A default column is as wide as its field's characters.
    TColumnX* name = Column(QStringLiteral("NAME"));
    // Setting a width does not make a default column customized, and the grid column takes the
    // same width.
    name->SetWidth(150);
    EXPECT_EQ(name->Width(), 150);
    EXPECT_FALSE(name->Customized());
    EXPECT_EQ(grid_.GetColWidths(grid_.DataToRawColumn(name->Index())), 150);
}

TEST_F(DBGridTest, DefaultColumnsFollowTheDataSetOpenAndClosed) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    // While the query is closed, a default grid keeps one column with an empty field name.
    query_.Close();
    EXPECT_EQ(ColumnNames(), QStringList({""})) << "one empty column while closed";
    query_.Open();
    EXPECT_EQ(ColumnNames().size(), 6);
}

TEST_F(DBGridTest, MovingADefaultColumnMovesItsField) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    // For a default column the move goes to the data set: AMOUNT becomes its first field.
    Column(QStringLiteral("AMOUNT"))->SetIndex(0);
    EXPECT_EQ(query_.Fields()[0]->FieldName(), QStringLiteral("AMOUNT"));
    EXPECT_EQ(ColumnNames().first(), QStringLiteral("AMOUNT"));
}

TEST_F(DBGridTest, CustomizedColumnsBindByNameAndMayMissTheirField) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    // Columns added before opening are customized; they bind to fields by name when the query
    // opens.
    TColumnX* name = grid_.Columns()->Add();
    name->SetFieldName(QStringLiteral("NAME"));
    TColumnX* missing = grid_.Columns()->Add();
    missing->SetFieldName(QStringLiteral("NO_SUCH_FIELD"));
    OpenGrid();
    EXPECT_EQ(ColumnNames(), QStringList({"NAME", "NO_SUCH_FIELD"}));
    EXPECT_NE(name->Field(), nullptr);
    // A column whose field is missing has no field, shows empty text and keeps the grid's default
    // width.
    EXPECT_EQ(missing->Field(), nullptr);
    EXPECT_EQ(missing->ShownText(), QString());
    EXPECT_FALSE(grid_.DataLink()->UsesDefaultFields());
    EXPECT_EQ(missing->Width(), grid_.DefaultColWidth());
}

TEST_F(DBGridTest, ColumnWidthLimits) {
    TColumnX* column = grid_.Columns()->Add();
    column->SetWidth(100);
    // A maximum below the width clamps the width; a maximum of 0 lifts the limit without widening
    // the column again.
    column->SetMaxWidth(80);
    EXPECT_EQ(column->Width(), 80);
    column->SetMaxWidth(0);
    EXPECT_EQ(column->Width(), 80) << "removing a limit keeps the width";
    column->SetWidth(20);
    column->SetMinWidth(30);
    EXPECT_EQ(column->Width(), 30);
    column->SetWidth(-1);
    EXPECT_EQ(column->Width(), 30) << "-1 stores nothing";
}

TEST_F(DBGridTest, HidingTheCurrentColumnMovesToTheFirstVisible) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    // Data column 2 is made current, then columns 0 and 2 are hidden; the current column becomes
    // 1, the first one still visible.
    grid_.MoveToColumn(2);
    ASSERT_EQ(grid_.CurrentDataColumn(), 2);
    grid_.Columns()->GetColumn(0)->SetVisible(false);
    grid_.Columns()->GetColumn(2)->SetVisible(false);
    EXPECT_EQ(grid_.CurrentDataColumn(), 1);
}

TEST_F(DBGridTest, LayoutRequestsWhileHeldRunOnce) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    grid_.TabStopUpdates = 0;
    // Three changes while the update is held cause no layout. Ending the update runs one layout,
    // which counts as two tab stop updates.
    grid_.Layout().BeginLayoutUpdate();
    grid_.Title().SetHeight(5);
    grid_.Title().SetLines(1);
    grid_.Columns()->GetColumn(1)->SetWidth(77);
    EXPECT_EQ(grid_.TabStopUpdates, 0);
    grid_.Layout().EndLayoutUpdate();
    EXPECT_EQ(grid_.TabStopUpdates, 2);
}

TEST_F(DBGridTest, FrozenColsIgnoresNegativeAndUnchangedValues) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    // Two frozen data columns plus the indicator make three fixed columns.
    grid_.SetFrozenCols(2);
    EXPECT_EQ(grid_.FixedCols(), 3);
    grid_.TabStopUpdates = 0;
    // -1 is ignored and 2 equals the current value, so neither call lays the grid out again.
    grid_.SetFrozenCols(-1);
    grid_.SetFrozenCols(2);
    EXPECT_EQ(grid_.TabStopUpdates, 0);
    EXPECT_EQ(grid_.FrozenCols(), 2);
    // A hidden column inside the span widens it so two visible stay frozen.
    grid_.Columns()->GetColumn(0)->SetVisible(false);
    EXPECT_EQ(grid_.FixedCols(), 4);
}

TEST_F(DBGridTest, AFlatGridDrawsAPlainOnePixelBorder) {
    OpenGrid();
    EXPECT_EQ(grid_.Painter().FlatBorderWidth(), 0);
    // Flat mode draws a 1-pixel border with a plain frame and narrows the text padding to 2;
    // switching back restores a sunken frame.
    grid_.SetFlat(true);
    EXPECT_EQ(grid_.Painter().FlatBorderWidth(), 1);
    EXPECT_EQ(grid_.frameShadow(), QFrame::Plain);
    EXPECT_EQ(grid_.frameWidth(), 1);
    EXPECT_EQ(grid_.State().TextPadding(), 2);
    grid_.SetFlat(false);
    EXPECT_EQ(grid_.Painter().FlatBorderWidth(), 0);
    EXPECT_EQ(grid_.frameShadow(), QFrame::Sunken);
}

TEST_F(DBGridTest, EmptyGridHasOneColumnAndOneDataRow) {
    // With no data source, the grid still has one column and one data row besides the indicator
    // and the title.
    grid_.resize(300, 200);
    grid_.LayoutChanged();
    EXPECT_EQ(grid_.Columns()->Count(), 1);
    EXPECT_EQ(grid_.ColCount(), 2);
    EXPECT_EQ(grid_.RowCount(), 2);
}

TEST_F(DBGridTest, GridWithoutTitlesSurvivesItsDataSetEmptying) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    // Indicator and titles are off, so deleting the only record, closing and reopening must all
    // work with no title row.
    grid_.SetOptions(grid_.Options() & ~(dgIndicator | dgTitles));
    OpenGrid();
    EXPECT_NO_THROW(query_.Delete());
    EXPECT_TRUE(query_.IsEmpty());
    EXPECT_NO_THROW(query_.Close());
    EXPECT_NO_THROW(query_.Open());
}

TEST_F(DBGridTest, ShowEmptyRowsGivesAHundredRows) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'", "2, 'B', 2, 2, 'N', 'y'", "3, 'C', 3, 3, 'Y', 'z'"});
    // Set before opening: the grid shows 100 rows, while the data link counts the 3 records.
    grid_.ShowEmptyRows = true;
    OpenGrid();
    EXPECT_EQ(grid_.RowCount(), 100);
    EXPECT_EQ(grid_.DataLink()->RecordCount(), 3);
}

TEST_F(DBGridTest, FooterRowsAreContraRows) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    grid_.SetFooterRowCount(2);
    EXPECT_EQ(grid_.ContraRowCount(), 2);
    int dataCol = -1;
    int dataRow = -1;
    // Row RowCount(), just past the last grid row, is footer row 0 at data column 0; row 0 is the
    // title and column 0 the indicator.
    EXPECT_EQ(grid_.Layout().CellType(1, grid_.RowCount(), dataCol, dataRow), cakFooter);
    EXPECT_EQ(dataRow, 0);
    EXPECT_EQ(dataCol, 0);
    EXPECT_EQ(grid_.Layout().CellType(1, 0, dataCol, dataRow), cakTitle);
    EXPECT_EQ(grid_.Layout().CellType(0, 1, dataCol, dataRow), cakIndicator);
}

TEST_F(DBGridTest, FootersSumCountAndFollowEdits) {
    // AMOUNT sums 1000 + 200.5 + 34 = 1234.5, ID counts 3 records, and QTY averages 1, 2 and 4.
    Rows({"1, 'A', 1000, 1, 'Y', 'x'", "2, 'B', 200.5, 2, 'N', 'y'", "3, 'C', 34, 4, 'Y', 'z'"});
    OpenGrid();
    SumFooter(QStringLiteral("AMOUNT"), fvtSum);
    SumFooter(QStringLiteral("ID"), fvtCount);
    SumFooter(QStringLiteral("QTY"), fvtAvg);
    grid_.SumList()->RecalculateSums();
    EXPECT_EQ(FooterText(QStringLiteral("AMOUNT")), QStringLiteral("1234.5"));
    EXPECT_EQ(FooterText(QStringLiteral("ID")), QStringLiteral("3"));
    // An integer average rounds its half to the even neighbour: 7/3 -> 2.
    EXPECT_EQ(FooterText(QStringLiteral("QTY")), QStringLiteral("2"));

    // Appending and posting updates every footer without another RecalculateSums: AMOUNT becomes
    // 1234.5 + 0.5, and ID counts 4 records.
    query_.Append();
    query_.FieldByName(QStringLiteral("ID"))->SetAsInteger(4);
    query_.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(0.5);
    query_.FieldByName(QStringLiteral("QTY"))->SetAsInteger(3);
    query_.Post();
    EXPECT_EQ(FooterText(QStringLiteral("AMOUNT")), QStringLiteral("1235"));
    EXPECT_EQ(FooterText(QStringLiteral("ID")), QStringLiteral("4"));
    EXPECT_EQ(FooterText(QStringLiteral("QTY")), QStringLiteral("2")) << "10/4 = 2.5 -> 2";

    query_.First();
    // In the first record AMOUNT goes from 1000 to 1001 (+1) and QTY from 1 to 5, so QTY totals 5
    // + 2 + 4 + 3 = 14.
    query_.Edit();
    query_.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(1001);
    query_.FieldByName(QStringLiteral("QTY"))->SetAsInteger(5);
    query_.Post();
    EXPECT_EQ(FooterText(QStringLiteral("AMOUNT")), QStringLiteral("1236"));
    EXPECT_EQ(FooterText(QStringLiteral("QTY")), QStringLiteral("4")) << "14/4 = 3.5 -> 4";

    // Delete removes the edited first record: 1236 - 1001 = 235.
    query_.Delete();
    EXPECT_EQ(FooterText(QStringLiteral("AMOUNT")), QStringLiteral("235"));
    EXPECT_EQ(FooterText(QStringLiteral("ID")), QStringLiteral("3"));
}

// A footer keeps its last measurement, yet a column the user narrowed grows
// back at the next save, even one that leaves the total as it was, and a
// new text or a larger font is measured anew.
TEST_F(DBGridTest, AColumnGrowsBackToItsFooterAfterEverySave) {
    Rows({"1, 'A', 123456789.5, 1, 'Y', 'x'"});
    OpenGrid();
    TColumnFooterX* footer = SumFooter(QStringLiteral("AMOUNT"), fvtSum);
    grid_.SumList()->RecalculateSums();
    // FitWidth gives the width the footer text needs, and the column starts at least that wide.
    const int fit = footer->FitWidth(FooterText(QStringLiteral("AMOUNT")), false);
    EXPECT_GE(Column(QStringLiteral("AMOUNT"))->Width(), fit);

    // The user narrows the column, and then a save that changes only NAME leaves the sum as it
    // was.
    Column(QStringLiteral("AMOUNT"))->SetWidth(5);
    query_.Edit();
    query_.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("B"));
    query_.Post();
    EXPECT_GE(Column(QStringLiteral("AMOUNT"))->Width(), fit);

    // A longer text and a font three times larger both measure wider than the stored fit.
    EXPECT_GT(footer->FitWidth(QStringLiteral("1234567890123.45"), false), fit);
    QFont larger = footer->Font();
    larger.setPointSize(larger.pointSize() * 3);
    footer->SetFont(larger);
    EXPECT_GT(footer->FitWidth(FooterText(QStringLiteral("AMOUNT")), false), fit);
}

TEST_F(DBGridTest, FooterKindsAndRows) {
    Rows({"1, 'A', 5, 1, 'Y', 'x'"});
    OpenGrid();
    TColumnFooterX* footer = SumFooter(QStringLiteral("QTY"), fvtSum);
    grid_.SumList()->RecalculateSums();
    EXPECT_EQ(FooterText(QStringLiteral("QTY")), QStringLiteral("1"));
    // An empty footer field sums the column's field; naming another moves it.
    footer->SetFieldName(QStringLiteral("AMOUNT"));
    grid_.SumList()->RecalculateSums();
    // QTY's footer now shows the sum of AMOUNT, which is 5.
    EXPECT_EQ(FooterText(QStringLiteral("QTY")), QStringLiteral("5"));
    // A static text footer shows its value and has no sum entry.
    footer->SetValueType(fvtStaticText);
    footer->SetValue(QStringLiteral("合计"));
    EXPECT_EQ(footer->SumEntry(), nullptr) << "a text footer owns no sum";
    EXPECT_EQ(FooterText(QStringLiteral("QTY")), QStringLiteral("合计"));

    footer->SetValueType(fvtFieldValue);
    // A field value footer that names a missing field shows empty text instead of throwing.
    footer->SetFieldName(QStringLiteral("NO_SUCH_FIELD"));
    EXPECT_EQ(FooterText(QStringLiteral("QTY")), QString()) << "no error out of painting";
    footer->SetFieldName(QStringLiteral("NAME"));
    EXPECT_EQ(FooterText(QStringLiteral("QTY")), QStringLiteral("A"));

    // Two footer rows: the first from Footers, the second the column's own.
    grid_.SetFooterRowCount(2);
    TColumnFooterX* first = Column(QStringLiteral("QTY"))->Footers()->Add();
    first->SetValueType(fvtStaticText);
    first->SetValue(QStringLiteral("row 0"));
    EXPECT_EQ(FooterText(QStringLiteral("QTY"), 0), QStringLiteral("row 0"));
    EXPECT_EQ(FooterText(QStringLiteral("QTY"), 1), QStringLiteral("A"));
}

TEST_F(DBGridTest, SumListEventsGetTheSumListAsSender) {
    Rows({"1, 'A', 5, 1, 'Y', 'x'"});
    OpenGrid();
    TDBSumListProducer* sender = nullptr;
    // The callback gets the grid's SumList, not the grid.
    grid_.OnSumListRecalcAll = [&](TDBSumListProducer* list) { sender = list; };
    SumFooter(QStringLiteral("AMOUNT"), fvtSum);
    grid_.SumList()->RecalculateSums();
    EXPECT_EQ(sender, grid_.SumList());
}

TEST_F(DBGridTest, CellValuesFromKeyAndPickLists) {
    Rows({"1, 'A', 1, 3, 'y', 'x'", "2, NULL, 1, NULL, NULL, 'y'"});
    OpenGrid();
    TColumnX* qty = Column(QStringLiteral("QTY"));
    // The key 3 has no pick text, because the pick list has only two entries, so the cell shows
    // nothing; SetNotInKeyListIndex(0) then shows One for it.
    qty->SetKeyList({"1", "2", "3"});
    qty->SetPickList({"One", "Two"});
    EXPECT_EQ(qty->ReadCellKind(), cellKeyToPick);
    EXPECT_EQ(qty->ShownText(), QString());
    qty->SetNotInKeyListIndex(0);
    EXPECT_EQ(qty->ShownText(), QStringLiteral("One"));

    TColumnX* flag = Column(QStringLiteral("FLAG"));
    flag->SetCheckboxes(true);
    // Each key entry lists alternatives split by ';'. The stored 'y' matches the first entry, so
    // the box is checked.
    flag->SetKeyList({"Y;y;1", "N;n;0"});
    EXPECT_EQ(flag->ReadCellKind(), cellCheckBox);
    EXPECT_EQ(flag->ReadCheckState(), cbChecked);

    TColumnX* name = Column(QStringLiteral("NAME"));
    name->SetDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(name->ShownText(), QString()) << "a number format shows no text";

    // The second record's FLAG is null and shows grayed. One step forward checks it and writes the
    // first alternative, Y.
    query_.Next();
    EXPECT_EQ(flag->ReadCheckState(), cbGrayed);
    flag->StepCellValue(1);
    EXPECT_EQ(flag->ReadCheckState(), cbChecked);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("FLAG"))->AsString(), QStringLiteral("Y"));

    // With both lists empty, a step on the null QTY writes 0; Cancel drops what the steps wrote.
    qty->SetPickList({});
    qty->SetKeyList({});
    qty->StepCellValue(1);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("QTY"))->AsInteger(), 0) << "null steps to 0";
    query_.Cancel();
}

TEST_F(DBGridTest, SteppingKeyListsWraps) {
    struct Case {
        QString Start;
        double Step;
        QString Expected;
    };
    // Stepping past either end of the key list wraps around: 3 + 1 gives 1, and 1 - 1 gives 3.
    const Case cases[] = {{"3", 1, "1"}, {"1", -1, "3"}, {"1", 1, "2"}, {"2", -1, "1"}};
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    TColumnX* note = Column(QStringLiteral("NOTE"));
    note->SetKeyList({"1", "2", "3"});
    note->SetPickList({"One", "Two", "Three"});
    for (const Case& c : cases) {
        query_.Edit();
        query_.FieldByName(QStringLiteral("NOTE"))->SetAsString(c.Start);
        note->StepCellValue(c.Step);
        EXPECT_EQ(query_.FieldByName(QStringLiteral("NOTE"))->AsString(), c.Expected)
            << c.Start.toStdString() << " stepped " << c.Step;
        query_.Cancel();
    }
    // An image column without keys has nothing to step to.
    TGridPictureList pictures(4, 4);
    // An image list without keys gives the image cell kind, and a step there must not throw.
    note->SetPickList({});
    note->SetKeyList({});
    note->SetImageList(&pictures);
    EXPECT_EQ(note->ReadCellKind(), cellImages);
    EXPECT_NO_THROW(note->StepCellValue(1));
    query_.Cancel();
}

TEST_F(DBGridTest, SortMarking) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    const auto indexes = [this] {
        std::vector<int> result;
        for (int i = 0; i < 3; ++i)
            result.push_back(grid_.Columns()->GetColumn(i)->Title()->SortIndex());
        return result;
    };
    // With multi-sort marking each marked column gets the next index, and unmarking column 1
    // closes the gap.
    grid_.SetOptionsX(grid_.OptionsX() | dghMultiSortMarking);
    for (int i = 0; i < 3; ++i)
        grid_.Columns()->GetColumn(i)->Title()->SetSortMarker(smDownX);
    EXPECT_EQ(indexes(), std::vector<int>({1, 2, 3}));
    grid_.Columns()->GetColumn(1)->Title()->SetSortMarker(smNoneX);
    EXPECT_EQ(indexes(), std::vector<int>({1, 0, 2}));
    EXPECT_EQ(grid_.Title().SortMarkedColumns()->Count(), 2);
    // SetSortIndex to a value no column holds changes nothing. With a value held by column 0 the
    // two columns trade: column 2 gets 1 and column 0 gets 2.
    grid_.Columns()->GetColumn(2)->Title()->SetSortIndex(5);
    EXPECT_EQ(indexes(), std::vector<int>({1, 0, 2})) << "no column holds index 5";
    grid_.Columns()->GetColumn(2)->Title()->SetSortIndex(1);
    EXPECT_EQ(indexes(), std::vector<int>({2, 0, 1}));

    // Without multi-sort marking, marking column 1 clears the other columns and gives column 1
    // index 1.
    grid_.SetOptionsX(grid_.OptionsX() & ~dghMultiSortMarking);
    grid_.Columns()->GetColumn(1)->Title()->SetSortMarker(smUpX);
    EXPECT_EQ(indexes(), std::vector<int>({0, 1, 0}));

    // Three clicks without Ctrl: down, up, down; with Ctrl: down, up, none.
    TColumnTitleX* title = grid_.Columns()->GetColumn(0)->Title();
    std::vector<TSortMarkerX> plain;
    std::vector<TSortMarkerX> keeping;
    for (int i = 0; i < 3; ++i) {
        title->CycleSortMarker(false);
        plain.push_back(title->SortMarker());
    }
    // Reset so that both cycles start from no marker.
    title->SetSortMarker(smNoneX);
    for (int i = 0; i < 3; ++i) {
        title->CycleSortMarker(true);
        keeping.push_back(title->SortMarker());
    }
    EXPECT_EQ(plain, std::vector<TSortMarkerX>({smDownX, smUpX, smDownX}));
    EXPECT_EQ(keeping, std::vector<TSortMarkerX>({smDownX, smUpX, smNoneX}));
}

TEST_F(DBGridTest, SortMarkerWidthFollowsTheColumnWidth) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    TColumnX* column = grid_.Columns()->GetColumn(0);
    column->Title()->SetSortMarker(smDownX);
    // Widths 5, 19 and 20 give the same marker widths as the single-marked cases of
    // SortMarkerWidth.
    for (const auto& [width, expected] : {std::pair{5, 0}, {19, 2}, {20, 16}}) {
        column->SetWidth(width);
        EXPECT_EQ(column->Title()->SortMarkerWidth(), expected) << width;
    }
}

TEST_F(DBGridTest, TitleTreeRaisesTheTitleRow) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    // The height of the title row before any caption contains a '|'.
    const int plainHeight = grid_.GetRowHeights(0);
    grid_.Columns()->GetColumn(0)->Title()->SetCaption(QStringLiteral("A|B|C"));
    grid_.Columns()->GetColumn(0)->SetWidth(60);
    // ID's column is a default column, so its caption is written into the field's display label.
    EXPECT_EQ(query_.FieldByName(QStringLiteral("ID"))->DisplayLabel(), QStringLiteral("A|B|C"))
        << "a default column writes the caption into its field's label";
    // NAME and AMOUNT get labels that share A, and NAME also shares A|B with ID, so the first
    // three columns form one tree.
    query_.FieldByName(QStringLiteral("NAME"))->SetDisplayLabel(QStringLiteral("A|B|D"));
    query_.FieldByName(QStringLiteral("AMOUNT"))->SetDisplayLabel(QStringLiteral("A|E"));
    grid_.SetUseMultiTitle(true);
    // There is one leaf per visible column; leaves 0 and 2 belong to ID and AMOUNT.
    ASSERT_EQ(grid_.Title().LeafCols().size(), 6u);
    THeadTreeNode* leafC = grid_.Title().LeafCols()[0].Leaf;
    THeadTreeNode* leafE = grid_.Title().LeafCols()[2].Leaf;
    EXPECT_EQ(leafC->Caption, QStringLiteral("C"));
    EXPECT_EQ(leafC->Parent()->Caption, QStringLiteral("B"));
    EXPECT_EQ(leafC->Parent()->Parent()->Caption, QStringLiteral("A"));
    EXPECT_EQ(leafE->Parent(), leafC->Parent()->Parent());
    // Three caption levels make the title row more than twice its plain height. QTY has no '|',
    // but its title is centred under multi-titles.
    EXPECT_GT(grid_.GetRowHeights(0), 2 * plainHeight);
    EXPECT_EQ(grid_.Columns()->GetColumn(3)->Title()->Alignment(), db::taCenter);
}

TEST_F(DBGridTest, ColumnsIndexText) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    // QTY, FLAG and NOTE are hidden, yet GetColumnsIndex still lists all six names in quotes.
    for (int i = grid_.Columns()->Count() - 1; i >= 3; --i)
        grid_.Columns()->GetColumn(i)->SetVisible(false);
    TColumnsXPropertyInterceptor interceptor(grid_.Columns());
    EXPECT_EQ(interceptor.GetColumnsIndex(),
              QStringLiteral(R"("ID","NAME","AMOUNT","QTY","FLAG","NOTE")"));
    // The named columns move to the front in list order: NAME, then ID.
    interceptor.SetColumnsIndex(QStringLiteral(R"("NAME","ID")"));
    EXPECT_EQ(ColumnNames().mid(0, 3), QStringList({"NAME", "ID", "AMOUNT"}));
    // With the unknown X first, NAME lands at index 1, its place in the list, so ID returns to the
    // front.
    interceptor.SetColumnsIndex(QStringLiteral(R"("X","NAME")"));
    EXPECT_EQ(ColumnNames().mid(0, 3), QStringList({"ID", "NAME", "AMOUNT"}));

    // A grid emptied of columns gives empty index text.
    TCustomDBGridX empty;
    empty.Columns()->Clear();
    EXPECT_EQ(TColumnsXPropertyInterceptor(empty.Columns()).GetColumnsIndex(), QString());
}

// The stored width reads back what was stored: the width itself, or the
// column's share under fitted widths.
TEST_F(DBGridTest, ColumnWidthStoresTheShareUnderFittedWidths) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    TColumnX* column = grid_.Columns()->GetColumn(1);
    TColumnXPropertyInterceptor interceptor(column);
    // Without fitted widths the interceptor writes and reads the width itself.
    interceptor.SetWidth(77);
    EXPECT_EQ(column->Width(), 77);
    EXPECT_EQ(interceptor.GetWidth(), 77);

    // Under fitted widths it stores the column's BaseWidth share, which can also be read through
    // the Qt property Width.
    grid_.Layout().SetAutoFitColWidths(true);
    interceptor.SetWidth(40);
    EXPECT_EQ(column->BaseWidth, 40);
    EXPECT_EQ(interceptor.GetWidth(), 40);
    EXPECT_EQ(interceptor.property("Width").toInt(), 40);
}

TEST_F(DBGridTest, AutoFitSharesTheClientWidth) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    grid_.Layout().SetAutoFitColWidths(true);
    int total = 0;
    for (TColumnX* column : *grid_.VisibleColumns())
        total += column->Width();
    // Indicator 11, one line per column and one more.
    EXPECT_EQ(total, grid_.ClientWidth() - 11 - 6 - 1);
    // A grid column that shrank to nothing leaves the base widths sane.
    grid_.SetColWidths(2, 0);
    // Grid column 2 is data column 1; its notify must recompute the base widths without throwing
    // or going negative.
    EXPECT_NO_THROW(grid_.Columns()->GetColumn(1)->NotifyChanged());
    EXPECT_GE(grid_.Columns()->GetColumn(1)->BaseWidth, 0);
}

TEST_F(DBGridTest, EvenRowColourIsBlueGreenRed) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'", "2, 'B', 2, 2, 'N', 'y'"});
    OpenGrid();
    // The pixel is read in grid row 2, the second record's row, near the cell's top right.
    grid_.SetEvenRowColor(14744728);
    grid_.show();
    const QImage image = Render();
    const ui::TRect cell = grid_.CellRect(2, 2);
    const QColor drawn = image.pixelColor(cell.Right - 3, cell.Top + 2);
    EXPECT_EQ(drawn, QColor(152, 252, 224));
}

TEST_F(DBGridTest, DefaultColumnSettingsGoToTheirField) {
    // This default column has no field, so the alignment has nowhere to go and stays left, while
    // ReadOnly is held as a setting of the column.
    TColumnX* column = grid_.Columns()->AddDefaultColumn();
    column->SetAlignment(db::taRightJustify);
    EXPECT_EQ(column->Alignment(), db::taLeftJustify) << "no field: nothing happens";
    column->SetReadOnly(true);
    EXPECT_TRUE(column->ReadOnly());
    EXPECT_TRUE(column->IsAssigned(cvReadOnly));

    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    TColumnX* name = Column(QStringLiteral("NAME"));
    // With a field, the alignment goes to the field and the column does not mark it assigned.
    name->SetAlignment(db::taCenter);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("NAME"))->Alignment(), db::taCenter);
    EXPECT_FALSE(name->IsAssigned(cvAlignment));
    // Word wrap given its default value keeps following the default.
    EXPECT_TRUE(name->WordWrap());
    // Setting word wrap to its default value keeps the column following the default; setting it to
    // false marks it assigned.
    name->SetWordWrap(true);
    EXPECT_FALSE(name->IsAssigned(cvWordWrap));
    name->SetWordWrap(false);
    EXPECT_TRUE(name->IsAssigned(cvWordWrap));
    EXPECT_FALSE(name->WordWrap());
}

TEST_F(DBGridTest, UserSizingAndMovingColumns) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    TColumnX* amount = Column(QStringLiteral("AMOUNT"));
    amount->SetMinWidth(40);
    // The user narrows grid column 3 (AMOUNT) to 10, and ColWidthsChanged applies the 40 minimum
    // to both the column and the grid.
    grid_.SetColWidths(3, 10);
    grid_.ColWidthsChanged();
    EXPECT_EQ(amount->Width(), 40);
    EXPECT_EQ(grid_.GetColWidths(3), 40) << "sized below its minimum, it snaps back";

    std::pair<int, int> moved{-1, -1};
    grid_.OnColumnMoved = [&](TCustomDBGridX*, int from, int to) { moved = {from, to}; };
    // A move of raw column 3 to 1 is reported as data column 2 to 0, and AMOUNT becomes first.
    grid_.ColumnMoved(3, 1);
    EXPECT_EQ(moved, std::make_pair(2, 0));
    EXPECT_EQ(ColumnNames().first(), QStringLiteral("AMOUNT"));
}

TEST_F(DBGridTest, UserSizingUnderFittedWidths) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    // Hiding all but three columns leaves the fitted widths to ID, NAME and AMOUNT.
    for (int i = grid_.Columns()->Count() - 1; i >= 3; --i)
        grid_.Columns()->GetColumn(i)->SetVisible(false);
    grid_.Layout().SetAutoFitColWidths(true);
    TColumnX* first = grid_.Columns()->GetColumn(0);
    TColumnX* second = grid_.Columns()->GetColumn(1);
    const int bases = first->BaseWidth + second->BaseWidth;
    // Widening the first grid column by 30 is paid from the second column's base width, so the
    // pair's total stays the same.
    grid_.SetColWidths(1, first->Width() + 30);
    grid_.ColWidthsChanged();
    EXPECT_GT(first->BaseWidth, 0);
    EXPECT_EQ(first->BaseWidth + second->BaseWidth, bases) << "the right neighbour pays";

    // With the whole right part resizing, a first column as wide as the client still leaves each
    // other column a base width of at least 1.
    grid_.SetOptionsX(grid_.OptionsX() | dghResizeWholeRightPart);
    grid_.SetColWidths(1, grid_.ClientWidth());
    grid_.ColWidthsChanged();
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(grid_.Columns()->GetColumn(i)->BaseWidth, 1) << i;
}

TEST_F(DBGridTest, ScalingKeepsTheTotalWidth) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    for (int i = 3; i < query_.FieldCount(); ++i)
        query_.Fields()[i]->SetVisible(false);
    ASSERT_EQ(grid_.Columns()->Count(), 3);
    for (int i = 0; i < 3; ++i)
        grid_.Columns()->GetColumn(i)->SetWidth(33);
    // Each 33 scaled by 3/2 is 49.5; the test expects 50, 49 and 50 rather than three equal
    // widths.
    grid_.Layout().ChangeScale(3, 2);
    std::vector<int> widths;
    for (int i = 0; i < 3; ++i)
        widths.push_back(grid_.Columns()->GetColumn(i)->Width());
    EXPECT_EQ(widths, std::vector<int>({50, 49, 50}));
}

// The title and footer fonts, the footer colour and multi-titles are the
// grid's: a column without a setting of its own follows each change, and
// scaling the grid scales the fonts the columns follow.
TEST_F(DBGridTest, ColumnsFollowTheGridsTitleAndFooterLook) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    TColumnX* plain = grid_.Columns()->GetColumn(0);
    TColumnX* own = grid_.Columns()->GetColumn(1);
    // Column 1 gets an italic title font of its own, so later changes to the grid's title font
    // pass it by.
    QFont ownFont = own->Title()->Font();
    ownFont.setItalic(true);
    own->Title()->SetFont(ownFont);
    QFont titleFont = grid_.TitleFont();
    titleFont.setPointSize(20);
    grid_.SetTitleFont(titleFont);
    EXPECT_EQ(plain->Title()->Font(), titleFont);
    EXPECT_EQ(own->Title()->Font(), ownFont) << "a title with its own font keeps it";

    QFont footerFont = grid_.FooterFont();
    footerFont.setBold(true);
    grid_.SetFooterRowCount(1);
    grid_.SetFooterFont(footerFont);
    // The footer font and colour set on the grid reach a column that has no setting of its own.
    grid_.SetFooterColor(ui::clYellow);
    EXPECT_EQ(plain->Footer()->Font(), footerFont);
    EXPECT_EQ(plain->Footer()->Color(), ui::clYellow);

    EXPECT_EQ(plain->Title()->Alignment(), db::taLeftJustify);
    grid_.SetUseMultiTitle(true);
    EXPECT_EQ(plain->Title()->Alignment(), db::taCenter) << "multi-titles centre by default";

    // At scale 3/2 the 20-point title font becomes 30 in both grid and column, and the footer font
    // scales the same way.
    grid_.Layout().ChangeScale(3, 2);
    EXPECT_EQ(plain->Title()->Font().pointSizeF(), 30);
    EXPECT_EQ(grid_.TitleFont().pointSizeF(), 30);
    EXPECT_EQ(plain->Footer()->Font().pointSizeF(), grid_.FooterFont().pointSizeF());
    EXPECT_EQ(grid_.FooterFont().pointSizeF(), footerFont.pointSizeF() * 3 / 2);
}

// Small documented answers of the grid: its data rows, its drawn height,
// the current column, the fixed colour, a column's best width and clearing
// every column's filter.
TEST_F(DBGridTest, SmallAnswersAndSettings) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'", "2, 'A much longer name', 2, 2, 'N', 'y'"});
    OpenGrid();
    EXPECT_EQ(grid_.DataRowCount(), grid_.RowCount() - 1); // one title row
    // Without titles every row is a data row.
    grid_.SetOptions(grid_.Options() & ~dgTitles);
    EXPECT_EQ(grid_.DataRowCount(), grid_.RowCount());
    EXPECT_GT(grid_.GetGridHeight(), 0);
    EXPECT_LE(grid_.GetGridHeight(), grid_.height());

    // Data column 1 is NAME, and SetCurrentGridCol takes the raw grid column.
    const int nameCol = grid_.DataToRawColumn(1);
    grid_.SetCurrentGridCol(nameCol);
    EXPECT_EQ(grid_.Col(), nameCol);

    grid_.SetFixedColor(ui::RGBColor(1, 2, 3));
    EXPECT_EQ(grid_.FixedColor(), ui::RGBColor(1, 2, 3));

    TColumnX* name = Column(QStringLiteral("NAME"));
    // Starting from 5 pixels, OptimizeWidth grows NAME to fit its longer value, at least the width
    // of "A much".
    name->SetWidth(5);
    name->OptimizeWidth();
    EXPECT_GE(name->Width(), grid_.fontMetrics().horizontalAdvance(QStringLiteral("A much")));

    for (const char* field : {"NAME", "NOTE"})
        Column(QString::fromLatin1(field))->STFilter()->SetExpressionText(QStringLiteral("A"));
    // Clear on the filter row empties the expression of every column's filter.
    grid_.FilterRow().Clear();
    for (const char* field : {"NAME", "NOTE"})
        EXPECT_TRUE(Column(QString::fromLatin1(field))->STFilter()->ExpressionText().isEmpty())
            << field;
}

// A column takes another's settings: what the source assigned, the shown
// value of the settings that then count as assigned, and plain copies; what
// the source left at its default returns to the default here.
TEST_F(DBGridTest, AColumnTakesAnothersSettings) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    TColumnX* source = Column(QStringLiteral("NAME"));
    TColumnX* target = Column(QStringLiteral("NOTE"));
    // The source gets a colour, a width, a pick list, a caption, a footer type and a tag, while
    // the target has a bold font of its own.
    source->SetColor(ui::RGBColor(10, 20, 30));
    source->SetWidth(77);
    source->SetPickList({"甲", "乙"});
    source->Title()->SetCaption(QStringLiteral("名称"));
    source->Footer()->SetValueType(fvtCount);
    source->Tag = 5;
    QFont bold = target->Font();
    bold.setBold(true);
    target->SetFont(bold);
    ASSERT_TRUE(target->IsAssigned(cvFont));

    target->Assign(*source);
    EXPECT_EQ(target->FieldName(), "NAME");
    EXPECT_EQ(target->Color(), ui::RGBColor(10, 20, 30));
    EXPECT_EQ(target->Width(), 77);
    EXPECT_EQ(target->PickList(), QStringList({"甲", "乙"}));
    EXPECT_EQ(target->Title()->Caption(), "名称");
    EXPECT_EQ(target->Footer()->ValueType(), fvtCount);
    EXPECT_EQ(target->Tag, 5);
    EXPECT_FALSE(target->IsAssigned(cvFont));
    EXPECT_FALSE(target->Font().bold());
    // End ellipsis counts as assigned afterwards, with the source's value, although the source
    // never set it.
    EXPECT_TRUE(target->IsAssigned(cvEndEllipsis));
    EXPECT_EQ(target->EndEllipsis(), source->EndEllipsis());
}

// The scroll state comes from the bar the grid scrolls with: an attached
// bar of its own, else the grid's.
TEST_F(DBGridTest, ScrollInfoAndVisibilityComeFromTheBarInUse) {
    TDBGridXScrollBar* vertical = grid_.Layout().VertScrollBar();
    QScrollBar* own = grid_.verticalScrollBar();
    own->setRange(0, 40);
    own->setPageStep(10);
    own->setValue(15);
    TScrollInfoX info;
    // ReadScrollInfo reads the grid's own bar here: Max is its range end 40 plus the page 10.
    ASSERT_TRUE(vertical->ReadScrollInfo(info));
    EXPECT_EQ(info.Min, 0);
    EXPECT_EQ(info.Max, 50); // the range end counts the page in
    EXPECT_EQ(info.Page, 10);
    EXPECT_EQ(info.Pos, 15);

    QScrollBar bar;
    bar.setRange(2, 8);
    bar.setPageStep(3);
    bar.setValue(5);
    // An attached bar replaces the grid's own: 8 + 3 gives Max 11, and visibility follows the
    // attached widget.
    vertical->SetExtScrollBar(&bar);
    ASSERT_TRUE(vertical->ReadScrollInfo(info));
    EXPECT_EQ(info.Min, 2);
    EXPECT_EQ(info.Max, 11);
    EXPECT_EQ(info.Page, 3);
    EXPECT_EQ(info.Pos, 5);
    bar.show();
    EXPECT_TRUE(vertical->IsVisible());
    bar.hide();
    EXPECT_FALSE(vertical->IsVisible());
    vertical->SetExtScrollBar(nullptr);

    // A bar switched off is not visible, whatever its widget shows.
    grid_.show();
    own->show();
    vertical->SetVisible(false);
    EXPECT_FALSE(vertical->IsVisible());
}

TEST_F(DBGridTest, ScrollBarSettings) {
    EXPECT_EQ(grid_.Layout().VertScrollBar()->VisibleMode(), sbAutoShowX);
    // SetVisible switches the mode between never showing and automatic showing.
    grid_.Layout().VertScrollBar()->SetVisible(false);
    EXPECT_EQ(grid_.Layout().VertScrollBar()->VisibleMode(), sbNeverShowX);
    grid_.Layout().VertScrollBar()->SetVisible(true);
    EXPECT_EQ(grid_.Layout().VertScrollBar()->VisibleMode(), sbAutoShowX);

    QScrollBar bar;
    bar.setObjectName(QStringLiteral("ExtBar"));
    TCustomDBGridX other;
    grid_.Layout().VertScrollBar()->SetExtScrollBar(&bar);
    try {
        // The bar is attached to grid_, so attaching it to other throws with the bar's object name
        // in the message and leaves other without a bar.
        other.Layout().VertScrollBar()->SetExtScrollBar(&bar);
        ADD_FAILURE() << "a bar serves one grid";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Possible ExtBar already attached to the other control."));
    }
    EXPECT_EQ(other.Layout().VertScrollBar()->ExtScrollBar(), nullptr);
    // Once grid_ releases the bar, other may take it.
    grid_.Layout().VertScrollBar()->SetExtScrollBar(nullptr);
    EXPECT_NO_THROW(other.Layout().VertScrollBar()->SetExtScrollBar(&bar));
    other.Layout().VertScrollBar()->SetExtScrollBar(nullptr);
}

TEST_F(DBGridTest, ColumnDefaultsCopyWithoutLayoutAndRequired) {
    TCustomDBGridX source;
    source.ColumnDefValues()->SetLayout(tlBottom);
    source.ColumnDefValues()->SetHighlightRequired(true);
    source.ColumnDefValues()->SetEndEllipsis(true);
    // Assign copies EndEllipsis but not Layout or HighlightRequired, so Layout stays at its
    // default, top.
    grid_.ColumnDefValues()->Assign(*source.ColumnDefValues());
    EXPECT_TRUE(grid_.ColumnDefValues()->EndEllipsis());
    EXPECT_EQ(grid_.ColumnDefValues()->Layout(), tlTop);
    EXPECT_FALSE(grid_.ColumnDefValues()->HighlightRequired());
}

TEST_F(DBGridTest, EscReloadsTypedTextOrCancelsTheEdit) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    query_.Edit();
    query_.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("B"));
    // With the editor marked changed, the first Reset reloads the field text and clears the mark,
    // keeping the edit.
    grid_.DataLink()->MarkEditorChanged();
    grid_.DataLink()->Reset();
    EXPECT_EQ(query_.State(), db::dsEdit) << "typed text is reloaded, the edit stays";
    EXPECT_FALSE(grid_.DataLink()->EditorChanged());
    // The second Reset, with nothing typed, cancels the edit, and NAME reads A again.
    grid_.DataLink()->Reset();
    EXPECT_EQ(query_.State(), db::dsBrowse);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("A"));
}

TEST_F(DBGridTest, SelectedRecordsAndColumnsAreDrawnSelected) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'", "2, 'B', 2, 2, 'N', 'y'", "3, 'C', 3, 3, 'Y', 'z'"});
    OpenGrid();
    grid_.SetOptions(grid_.Options() | dgMultiSelect | dgAlwaysShowSelection);
    grid_.show();
    // Reads a pixel at the bottom middle of a cell from a fresh render.
    const auto pixel = [this](int col, int row) {
        const ui::TRect cell = grid_.CellRect(col, row);
        return Render().pixelColor(cell.Left + cell.Width() / 2, cell.Bottom - 2);
    };
    const QColor plain = pixel(3, 3);
    // Next makes the second record current, and then it is marked.
    query_.Next();
    grid_.Selection().GetRows().MarkCurrentRow(true);
    EXPECT_NE(pixel(3, 2), plain) << "the marked second record";
    EXPECT_EQ(pixel(3, 3), plain) << "the third record is not marked";
    // Selecting all draws the third record selected too.
    grid_.Selection().SetSelectionType(gstAll);
    EXPECT_NE(pixel(3, 3), plain);
}

TEST_F(DBGridTest, PaintingSurvivesAFailingCellEvent) {
    Rows({"1, 'A', 1, 1, 'Y', 'x'"});
    OpenGrid();
    int reported = 0;
    // The handler counts the exceptions reported to the application.
    ui::SetExceptionHandler([&](const std::exception_ptr&) { ++reported; });
    // Every cell's parameters event throws, and painting must not let the exception out.
    grid_.OnGetCellParams = [](TCustomDBGridX*, TColumnX*, QFont&, ui::TColor&, TGridDrawState) {
        throw Exception(QStringLiteral("cell"));
    };
    grid_.show();
    EXPECT_NO_THROW(Render());
    // The report is delivered when pending events are processed, not during the render.
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, 1) << "told once, after the paint";
    // Restores an empty handler so that later tests are not counted.
    ui::SetExceptionHandler({});
}

} // namespace
} // namespace kx
