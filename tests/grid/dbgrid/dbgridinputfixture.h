#pragma once
// A data-aware grid over a live query of a table of eight integer columns
// C0..C7 in a fresh data folder; row n holds n * 10 + c in column c.

#include "grid/dbgrid/dbgridface.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/gridunit.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "tests/platform/db/dbfixture.h"

#include <QStringList>
#include <QTest>

#include <vector>

namespace kx::test {

class InputGrid : public TCustomDBGridX {
public:
    using TCustomDBGridX::CalcSizingState;
    using TCustomDBGridX::DblClick;
    using TCustomDBGridX::MouseDown;
    using TCustomDBGridX::MouseMove;
    using TCustomDBGridX::MouseUp;
    using TCustomDBGridX::TimerFired;
};

class DBGridInputTest : public db::test::DbTest {
protected:
    DBGridInputTest() {
        StartGridUnit();
        Exec({"CREATE TABLE INPUT_TEST (ID INTEGER PRIMARY KEY, C1 INTEGER, C2 INTEGER, "
              "C3 INTEGER, C4 INTEGER, C5 INTEGER, C6 INTEGER, C7 INTEGER)"});
    }
    ~DBGridInputTest() override { EndGridUnit(); }

    void AddRows(int count) {
        for (int n = 1; n <= count; ++n) {
            QStringList values;
            for (int c = 0; c < 8; ++c)
                values.append(QString::number(c == 0 ? n : n * 10 + c));
            Exec({QStringLiteral("INSERT INTO INPUT_TEST VALUES (%1)").arg(values.join(u','))});
        }
    }

    // Opens the query behind a grid of 600 x 300 pixels.
    InputGrid& OpenGrid(int rows) {
        AddRows(rows);
        query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        query_.SetRequestLive(true);
        query_.SQL().SetText(QStringLiteral("SELECT * FROM INPUT_TEST ORDER BY ID"));
        source_.SetDataSet(&query_);
        grid_.resize(600, 300);
        grid_.SetDataSource(&source_);
        query_.Open();
        return grid_;
    }

    // The grid opened, shown and focused, with options added and removed.
    InputGrid& ShowGrid(int rows, TDBGridOptions add = 0, TDBGridOptions remove = 0) {
        OpenGrid(rows);
        grid_.SetOptions((grid_.Options() | add) & ~remove);
        grid_.show();
        grid_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid_));
        grid_.setFocus();
        return grid_;
    }

    QPoint CellCenter(int col, int row) const {
        return grid_.CellRect(col, row).ToQRect().center();
    }

    void Press(QPoint at) { QTest::mousePress(grid_.viewport(), Qt::LeftButton, {}, at); }
    void Release(QPoint at) { QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, {}, at); }

    TColumnX* Col(int index) const { return grid_.Columns()->GetColumn(index); }

    // The data column indexes of the selected columns, in list order.
    std::vector<int> SelectedColumns() const {
        std::vector<int> indexes;
        for (const TColumnX* column : grid_.Selection().Columns())
            indexes.push_back(column->Index());
        return indexes;
    }

    db::TBookmark BookmarkOfRecord(int recNo) {
        query_.SetRecNo(recNo);
        return query_.Bookmark();
    }

    int CurrentId() const { return query_.FieldByName(QStringLiteral("ID"))->AsInteger(); }

    // The IDs of the marked records, in the list's order.
    std::vector<int> MarkedIds() {
        std::vector<int> ids;
        TBookmarkListX& rows = grid_.Selection().GetRows();
        for (int i = 0; i < rows.BookmarkCount(); ++i) {
            query_.GotoBookmark(rows.ItemAt(i));
            ids.push_back(CurrentId());
        }
        return ids;
    }

    db::TQuery query_;
    db::TDataSource source_;
    InputGrid grid_;
};

} // namespace kx::test
