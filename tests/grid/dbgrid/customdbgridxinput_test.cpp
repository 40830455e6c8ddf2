// Key and mouse scripts over a data-aware grid on a live query, and over the
// grid demo's tree mode as a user drives it.

#include "grid/base/inplaceedit.h"
#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/base/clipboardcommands.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/drawing/dbgridhints.h"
#include "grid/dbgrid/input/dbgrideditactions.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/dbgridrecordmover.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/gridunit.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/messagedialog.h"
#include "tests/grid/dbgrid/dbgridinputfixture.h"
#include "tools/griddemo/treedemo.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Fixture adding key, click and move helpers to DBGridInputTest, plus a message-box sink that
// records every question, so delete confirmations can be answered and checked without a real
// dialog.
class InputTest : public DBGridInputTest {
protected:
    // Sends one press and release to the grid widget itself. The int is cast to Qt::Key so steps
    // can keep their key in a plain int field.
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&grid_, static_cast<Qt::Key>(key), modifiers);
    }

    // Clicks the left button in the middle of raw cell (col, row) on the viewport, where the grid
    // takes its mouse input. Rows count the title row, so row 0 is the titles and row 1 the first
    // shown record.
    void Click(int col, int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid_.viewport(), Qt::LeftButton, modifiers, CellCenter(col, row));
    }

    // Builds the move event by hand so that its buttons report the left button as held while no
    // button changes. Between Press and Release, the grid then sees a drag.
    void MoveTo(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, grid_.viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(grid_.viewport(), &move);
    }

    // Answers every message box, recording its text.
    void AnswerBoxes(bool yes) {
        // The answer stands for the user's choice on every box. The lambda captures this, so the
        // sink must not outlive the fixture; the destructor resets it.
        ui::SetMessageSink([this, yes](const ui::MessageRequest& request) {
            boxes_.append(request.text);
            return yes;
        });
    }
    // An empty sink leaves no later test calling into a destroyed fixture's boxes_.
    ~InputTest() override { ui::SetMessageSink({}); }

    // Texts of every box shown since the last clear, in order of showing.
    QStringList boxes_;
};

TEST_F(InputTest, RowSelectKeysMoveThroughRecordsAndScrollColumnsSideways) {
    ShowGrid(40, dgRowSelect);
    grid_.resize(200, 300);
    // Whole data rows that fit in 300 pixels; the PageDown and PageUp expectations are built from
    // it. More than two rows are needed so that a page jump differs from a single step.
    const int page = grid_.VisibleDataRowCount();
    ASSERT_GT(page, 2);
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int id;
    };
    // Each step is one key and the ID expected after it. For example, from ID 2 PageDown lands on
    // 2 + page, and Down at 40 stays at 40 because nothing is appended.
    for (const Step& step :
         {Step{Qt::Key_Down, {}, 2}, Step{Qt::Key_Down, {}, 3}, Step{Qt::Key_Up, {}, 2},
          Step{Qt::Key_PageDown, {}, 2 + page}, Step{Qt::Key_PageUp, {}, 2},
          Step{Qt::Key_End, {}, 40}, Step{Qt::Key_Down, {}, 40}, Step{Qt::Key_Home, {}, 1},
          Step{Qt::Key_Up, {}, 1}, Step{Qt::Key_End, Qt::ControlModifier, 40},
          Step{Qt::Key_Home, Qt::ControlModifier, 1}}) {
        Key(step.key, step.modifiers);
        EXPECT_EQ(CurrentId(), step.id) << "key " << step.key;
        // The grid row must follow the data link's active record, shifted by the title rows, so
        // the cursor and the record never drift apart.
        EXPECT_EQ(grid_.Row(), grid_.DataLink()->ActiveRecord() + grid_.Layout().TitleOffset());
    }
    EXPECT_EQ(query_.RecordCount(), 40) << "a grid without editing appends nothing";

    // Ctrl+Home left record 1 current. In row-select mode Right and Left scroll LeftCol instead of
    // moving a cell cursor.
    const int left = grid_.LeftCol();
    Key(Qt::Key_Right);
    EXPECT_EQ(grid_.LeftCol(), left + 1);
    EXPECT_EQ(CurrentId(), 1) << "sideways keys leave the record alone";
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    // After one Right, the second Left would go below the starting LeftCol, and the grid stops
    // there.
    EXPECT_EQ(grid_.LeftCol(), left) << "never past the fixed columns";
}

TEST_F(InputTest, CellKeysMoveColumnsAndTabWrapsOverRecords) {
    ShowGrid(5, 0, dgEditing);
    // Raw index of the first data column, just past the indicator when there is one.
    const int first = grid_.Layout().IndicatorOffset();
    const int last = grid_.ColCount() - 1;
    Key(Qt::Key_Right);
    EXPECT_EQ(grid_.Col(), first + 1);
    Key(Qt::Key_End);
    EXPECT_EQ(grid_.Col(), last);
    // From the last column, Tab wraps to the first column of the next record (ID 1 to 2).
    // Shift+Tab then undoes both the column and the record move.
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid_.Col(), first);
    EXPECT_EQ(CurrentId(), 2) << "Tab past the last column goes to the next record";
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(grid_.Col(), last);
    EXPECT_EQ(CurrentId(), 1);
    Key(Qt::Key_Home);
    EXPECT_EQ(grid_.Col(), first);
    // With dghEnterAsTab, Return moves one column right on the same record, as Tab does.
    grid_.SetOptionsX(grid_.OptionsX() | dghEnterAsTab);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid_.Col(), first + 1) << "Enter moves as Tab does";
    Key(Qt::Key_Home);

    // Hides data column 1 while the cursor is on the first column, so Right must land on data
    // column 2, checked through RawToDataColumn.
    grid_.Columns()->GetColumn(1)->SetVisible(false);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid_.RawToDataColumn(grid_.Col()), 2) << "a hidden column is skipped";

    // With every tab stop cleared, Tab finds no cell to stop at in the record, so it moves to the
    // next record and keeps the column.
    for (int col = first; col <= last; ++col)
        grid_.SetTabStops(col, false);
    const int col = grid_.Col();
    Key(Qt::Key_Tab);
    EXPECT_EQ(CurrentId(), 2) << "with no tab stop Tab moves to the next record";
    EXPECT_EQ(grid_.Col(), col);
}

// Where Tab moves between cells, Ctrl+Tab and Ctrl+Shift+Tab are the way out
// of the grid, from a cell and from the open editor alike; where the grid
// does not take Tab, Tab itself leaves.
TEST_F(InputTest, CtrlTabLeavesAGridWhoseTabMovesBetweenCells) {
    OpenGrid(3);
    // The grid sits between two named line edits in one window, so the focus widget after each key
    // can be told apart by objectName.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* before = new QLineEdit(&host);
    before->setObjectName("before");
    grid_.setParent(&host);
    // Declared after host, so it runs first at scope exit and takes grid_ out of host before
    // host's destructor would delete the fixture-owned grid.
    const auto unparent = qScopeGuard([this] { grid_.setParent(nullptr); });
    auto* after = new QLineEdit(&host);
    after->setObjectName("after");
    for (QWidget* widget : {static_cast<QWidget*>(before), static_cast<QWidget*>(&grid_),
                            static_cast<QWidget*>(after)})
        layout->addWidget(widget);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    // Each case changes the options, may open the editor with F2, sends its key to whatever holds
    // the focus, then names where the focus went.
    const struct {
        const char* name;
        TDBGridOptions add;
        TDBGridOptions remove;
        bool editor;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focus; // "grid" when the focus stays in the grid
    } cases[] = {
        {"Ctrl+Tab from a cell", 0, dgEditing, false, Qt::Key_Tab, Qt::ControlModifier, "after"},
        {"Ctrl+Shift+Tab from a cell", 0, dgEditing, false, Qt::Key_Backtab,
         Qt::ControlModifier | Qt::ShiftModifier, "before"},
        {"Ctrl+Tab from the editor", dgEditing, 0, true, Qt::Key_Tab, Qt::ControlModifier, "after"},
        {"Ctrl+Shift+Tab from the editor", dgEditing, 0, true, Qt::Key_Backtab,
         Qt::ControlModifier | Qt::ShiftModifier, "before"},
        {"Tab from a cell", 0, dgEditing, false, Qt::Key_Tab, {}, "grid"},
        {"Tab in a row-select grid", dgRowSelect, dgEditing, false, Qt::Key_Tab, {}, "after"},
    };
    // Every case rebuilds its options from this snapshot, so one case's add and remove never carry
    // into the next.
    const TDBGridOptions options = grid_.Options();
    for (const auto& c : cases) {
        grid_.SetOptions((options | c.add) & ~c.remove);
        // Focus and the first record are restored before each case, so every case starts from the
        // same cell.
        grid_.setFocus(Qt::TabFocusReason);
        query_.First();
        if (c.editor) {
            Key(Qt::Key_F2);
            ASSERT_NE(grid_.InplaceEditor(), nullptr) << c.name;
            ASSERT_TRUE(grid_.InplaceEditor()->hasFocus()) << c.name;
        }
        const int col = grid_.Col();
        // Sent to the current focus widget instead of the grid, so in the editor cases the open
        // editor handles the key.
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << c.name;
        // Focus on the grid or on any child of it, such as the in-place editor, counts as "grid".
        const std::string where = focus == &grid_ || grid_.isAncestorOf(focus)
                                      ? "grid"
                                      : focus->objectName().toStdString();
        EXPECT_EQ(where, c.focus) << c.name;
        // The column is checked only when the focus left. A plain Tab in cell mode is meant to
        // move the column.
        if (where != "grid")
            EXPECT_EQ(grid_.Col(), col) << c.name << ": the way out moves no cell";
    }
}

TEST_F(InputTest, DownAppendsAtTheEndAndUpCancelsTheUntouchedRecord) {
    ShowGrid(3);
    int colExits = 0;
    // Counts column exits to show that appending and cancelling at the end fire no OnColExit.
    grid_.OnColExit = [&colExits](TCustomDBGridX*) { ++colExits; };
    // Ctrl+End reaches ID 3. Down from the last record starts a new record in insert state.
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Down);
    EXPECT_EQ(query_.State(), db::dsInsert);
    Key(Qt::Key_Down);
    EXPECT_EQ(query_.State(), db::dsInsert) << "an empty new record at the end stays";
    // Up leaves the untouched new record, which is cancelled rather than posted: the count stays 3
    // and ID 3 is current again.
    Key(Qt::Key_Up);
    EXPECT_EQ(query_.State(), db::dsBrowse);
    EXPECT_EQ(query_.RecordCount(), 3);
    EXPECT_EQ(CurrentId(), 3);
    Key(Qt::Key_Down);
    Key(Qt::Key_Escape);
    EXPECT_EQ(query_.State(), db::dsBrowse) << "Esc cancels the new record";
    EXPECT_EQ(query_.RecordCount(), 3);

    // The allowed set names insert, update and delete but no append, so Down at the last record
    // now stays in browse.
    grid_.SetAllowedOperations(alopInsertX | alopUpdateX | alopDeleteX);
    Key(Qt::Key_Down);
    EXPECT_EQ(query_.State(), db::dsBrowse) << "appending is not allowed";
    EXPECT_EQ(colExits, 0);
}

TEST_F(InputTest, CtrlDeleteDeletesOnlyWhereTheGridIsToldTo) {
    ShowGrid(5, dgRowSelect | dgMultiSelect);
    AnswerBoxes(true);
    // KeyDeletesRecords is still off, so Ctrl+Delete neither asks nor deletes.
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(query_.RecordCount(), 5) << "no delete of its own by default";
    EXPECT_TRUE(boxes_.isEmpty());

    grid_.KeyDeletesRecords = true;
    struct Case {
        std::vector<int> marked;
        bool yes;
        QString question;
        int countAfter;
    };
    // Cases run in order against one dataset: a no keeps 5 records, a yes with no marks deletes
    // the current first record, one mark is deleted under the singular question, and two marks get
    // the plural question, so 5, 5, 4, then 1.
    for (const Case& c : {Case{{}, false, "Delete record?", 5}, Case{{}, true, "Delete record?", 4},
                          Case{{3}, true, "Delete record?", 3},
                          Case{{4, 5}, true, "Delete all selected records?", 1}}) {
        boxes_.clear();
        AnswerBoxes(c.yes);
        for (int id : c.marked) {
            ASSERT_TRUE(query_.Locate(QStringLiteral("ID"), id));
            // Marks the located record. The marks must survive the move to the first record below.
            grid_.Selection().GetRows().MarkCurrentRow(true);
        }
        // With nothing marked, the record deleted is the current one, so the key is always sent
        // from the first record.
        query_.First();
        Key(Qt::Key_Delete, Qt::ControlModifier);
        // Exactly one question per key press; its wording depends on whether any records are
        // marked.
        EXPECT_EQ(boxes_, QStringList{c.question});
        EXPECT_EQ(query_.RecordCount(), c.countAfter);
        for (int id : c.marked)
            EXPECT_FALSE(query_.Locate(QStringLiteral("ID"), id)) << id;
    }
    // IDs 1, 3, 4 and 5 went in turn, so 2 now comes first.
    query_.First();
    EXPECT_EQ(CurrentId(), 2) << "the first record went with the first yes";
}

TEST_F(InputTest, ShiftArrowsExtendAndTakeBackARecordSelection) {
    ShowGrid(6, dgRowSelect | dgMultiSelect);
    // Down reaches ID 2 with nothing marked. Shift+Down then marks both the anchor 2 and the new
    // record 3.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(MarkedIds(), (std::vector<int>{2, 3}));
    // Shift+Up from 3 back onto the anchor unmarks 3, taking the step back instead of marking 2
    // again.
    query_.Locate(QStringLiteral("ID"), 3);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(MarkedIds(), (std::vector<int>{2}));
    EXPECT_EQ(grid_.Selection().SelectionType(), gstRecordBookmarks);
    query_.Locate(QStringLiteral("ID"), 2);
    Key(Qt::Key_Down);
    // A move without Shift clears every mark, and the selection type falls back to gstNon.
    EXPECT_TRUE(MarkedIds().empty()) << "a plain move clears the selection";
    EXPECT_EQ(grid_.Selection().SelectionType(), gstNon);
}

TEST_F(InputTest, ShiftArrowsInCellModeSpanARectangle) {
    ShowGrid(6, dgMultiSelect, dgEditing);
    // Right, Shift+Right and Shift+Down span data columns 1 to 2 over the first two records.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle);
    EXPECT_EQ(grid_.Selection().Rect().GetLeftCol(), 1);
    EXPECT_EQ(grid_.Selection().Rect().GetRightCol(), 2);
    // In raw cells (left, top, right, bottom), data columns 1 to 2 shift by one to 2 to 3, and
    // records 1 to 2 sit below the title on rows 1 to 2.
    EXPECT_EQ(grid_.Selection().CoveredGridRect(), (TGridRect{2, 1, 3, 2}));
}

TEST_F(InputTest, ClicksMoveTheRecordAndShiftClickSelectsTheRange) {
    ShowGrid(6, dgRowSelect | dgMultiSelect);
    grid_.ShowEmptyRows = true;
    // Raw row 3 is ID 3. The plain click marks it and makes it the anchor for the Shift-click to
    // row 6, which marks 3 through 6.
    Click(2, 3);
    EXPECT_EQ(CurrentId(), 3);
    EXPECT_EQ(MarkedIds(), (std::vector<int>{3}));
    Click(2, 6, Qt::ShiftModifier);
    EXPECT_EQ(MarkedIds(), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(CurrentId(), 6);
    // Ctrl-click adds ID 1 and keeps the range.
    Click(2, 1, Qt::ControlModifier);
    EXPECT_EQ(MarkedIds(), (std::vector<int>{1, 3, 4, 5, 6}));
    Click(2, 2);
    EXPECT_EQ(MarkedIds(), (std::vector<int>{2})) << "a plain click starts afresh";
}

// The click that brings the grid's window back to the front (after a
// dialog closed, or from another window) is the user's choice of record: the
// focus reaches the grid only as the window activates, and the click must
// still land on the row it was aimed at.
TEST_F(InputTest, AClickInAnInactiveWindowMovesTheRecord) {
    ShowGrid(6, dgRowSelect);
    // A second top-level window takes activation, so the grid's window is inactive when the click
    // arrives.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(grid_.isActiveWindow());
    Click(2, 4);
    EXPECT_EQ(CurrentId(), 4);
    // The same click must also leave the focus on the grid within its window.
    EXPECT_EQ(grid_.window()->focusWidget(), &grid_);
}

TEST_F(InputTest, DraggingOverRowsSelectsRecordsAndOverCellsARectangle) {
    ShowGrid(8, dgRowSelect | dgMultiSelect);
    // Pressing on record 1 and dragging with the button held to record 4 marks every record passed
    // over. The release ends the tracking.
    Press(CellCenter(2, 1));
    MoveTo(CellCenter(2, 4));
    Release(CellCenter(2, 4));
    EXPECT_EQ(MarkedIds(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(grid_.Mouse().State().TrackingMode, 0);

    // Without dgRowSelect, dragging from raw cell (2,2) to (4,3) selects exactly that rectangle.
    grid_.SetOptions(grid_.Options() & ~dgRowSelect);
    Press(CellCenter(2, 2));
    EXPECT_EQ(grid_.Mouse().State().TrackingMode, 3);
    MoveTo(CellCenter(4, 3));
    Release(CellCenter(4, 3));
    ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle);
    EXPECT_EQ(grid_.Selection().CoveredGridRect(), (TGridRect{2, 2, 4, 3}));

    // A right click keeps a selection it lands on and clears one it misses.
    QTest::mouseClick(grid_.viewport(), Qt::RightButton, {}, CellCenter(3, 3));
    EXPECT_EQ(grid_.Selection().SelectionType(), gstRectangle);
    // Raw cell (6,5) lies outside columns 2 to 4 and rows 2 to 3.
    QTest::mouseClick(grid_.viewport(), Qt::RightButton, {}, CellCenter(6, 5));
    EXPECT_EQ(grid_.Selection().SelectionType(), gstNon);
}

TEST_F(InputTest, AClickBelowTheLastRecordGoesToTheLastRecord) {
    ShowGrid(3, dgRowSelect);
    grid_.ShowEmptyRows = true;
    // Recomputes the rows so empty rows appear below the three records.
    grid_.LayoutChanged();
    ASSERT_GT(grid_.RowCount(), 6) << "empty rows are shown";
    int cellClicks = 0;
    grid_.OnCellClick = [&cellClicks](TColumnX*) { ++cellClicks; };
    Click(2, 2);
    EXPECT_EQ(CurrentId(), 2);
    // Raw row 6 lies in the empty rows past ID 3 on row 3, so the click goes to the last record
    // and still counts as a cell click.
    Click(2, 6);
    EXPECT_EQ(CurrentId(), 3);
    EXPECT_EQ(cellClicks, 2);
}

TEST_F(InputTest, TitleClicksCycleSortMarkersAndCtrlKeepsTheOthers) {
    ShowGrid(3);
    // Auto marking with multi marking lets title clicks set sort markers, and Ctrl-clicks add
    // markers on more columns.
    grid_.SetOptionsX(grid_.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
    // Every title becomes a button, so title clicks count as button presses.
    for (int i = 0; i < grid_.Columns()->Count(); ++i)
        Col(i)->Title()->SetTitleButton(true);
    int announced = 0;
    grid_.OnSortMarkingChanged = [&announced](TCustomDBGridX*) { ++announced; };
    const auto marker = [this](int dataCol) { return Col(dataCol)->Title()->SortMarker(); };
    const int title = 0;
    // Three plain clicks on one title cycle down, up, down, each announced at once, so the count
    // is 3.
    Click(grid_.DataToRawColumn(1), title);
    EXPECT_EQ(marker(1), smDownX);
    Click(grid_.DataToRawColumn(1), title);
    EXPECT_EQ(marker(1), smUpX);
    Click(grid_.DataToRawColumn(1), title);
    EXPECT_EQ(marker(1), smDownX);
    EXPECT_EQ(announced, 3);

    Click(grid_.DataToRawColumn(2), title, Qt::ControlModifier);
    EXPECT_EQ(marker(1), smDownX) << "Ctrl keeps the other markers";
    EXPECT_EQ(marker(2), smDownX);
    // With Ctrl held, column 2 steps from down to up to none. Announcing waits for Ctrl's release,
    // which then fires once (3 to 4).
    Click(grid_.DataToRawColumn(2), title, Qt::ControlModifier);
    Click(grid_.DataToRawColumn(2), title, Qt::ControlModifier);
    EXPECT_EQ(marker(2), smNoneX) << "with Ctrl up steps to none";
    EXPECT_EQ(announced, 3) << "not announced while Ctrl is held";
    QTest::keyRelease(&grid_, Qt::Key_Control);
    EXPECT_EQ(announced, 4) << "announced once Ctrl is let go";

    // A plain click on a third title clears the other markers and starts its own at down.
    Click(grid_.DataToRawColumn(3), title);
    EXPECT_EQ(marker(1), smNoneX) << "a plain click removes the others";
    EXPECT_EQ(marker(3), smDownX);
}

TEST_F(InputTest, ATitleButtonDraggedFourPixelsMovesItsColumnAndThreeStaysAClick) {
    ShowGrid(3);
    for (int i = 0; i < grid_.Columns()->Count(); ++i)
        Col(i)->Title()->SetTitleButton(true);
    int buttonClicks = 0;
    grid_.OnTitleBtnClick = [&buttonClicks](TColumnX*) { ++buttonClicks; };
    int moves = 0;
    grid_.OnColumnMoved = [&moves](TCustomDBGridX*, int, int) { ++moves; };
    TColumnX* second = Col(1);
    // Middle of data column 1's title button; both gestures start here.
    const QPoint start = CellCenter(grid_.DataToRawColumn(1), 0);

    // A 3-pixel move stays a click: one button click and no move.
    Press(start);
    MoveTo(start + QPoint(3, 0));
    Release(start + QPoint(3, 0));
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(moves, 0);

    Press(start);
    // A 4-pixel move starts the column drag. Dropping over data column 3 in a data row gives one
    // OnColumnMoved and no click.
    MoveTo(start + QPoint(4, 0));
    // The base grid follows a column move over the data rows.
    const QPoint target = CellCenter(grid_.DataToRawColumn(3), 1);
    MoveTo(target);
    Release(target);
    EXPECT_EQ(buttonClicks, 1) << "the drag is no click";
    EXPECT_EQ(moves, 1);
    EXPECT_NE(second->Index(), 1) << "the column went elsewhere";
}

TEST_F(InputTest, TitlesSizeColumnsAndADoubleClickOnTheLineFitsTheColumn) {
    ShowGrid(3);
    TColumnX* column = Col(2);
    const int col = grid_.DataToRawColumn(2);
    const int width = column->Width();
    // The right edge of the title cell is the sizing line. Dragging it 30 pixels right widens the
    // column by exactly 30.
    const int line = grid_.CellRect(col, 0).Right;
    const int y = CellCenter(col, 0).y();
    Press({line, y});
    MoveTo({line + 30, y});
    Release({line + 30, y});
    EXPECT_EQ(column->Width(), width + 30);

    int doubleClicks = 0;
    grid_.OnDblClick = [&doubleClicks](QObject*) { ++doubleClicks; };
    // With this option a double click on the line fits the column to its content instead of
    // raising OnDblClick. A double click inside a data cell still raises it.
    grid_.SetOptionsX(grid_.OptionsX() | dghDblClickOptimizeColWidth);
    // Read again, because the line moved 30 pixels right with the wider column.
    const int sizedLine = grid_.CellRect(col, 0).Right;
    QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, {}, {sizedLine, y});
    EXPECT_LT(column->Width(), width + 30) << "fitted to its content";
    EXPECT_EQ(doubleClicks, 0);
    QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, {}, CellCenter(col, 2));
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(InputTest, TypedTextSearchesTheColumnAndItsKeysSteerTheSearch) {
    ShowGrid(40, 0, dgEditing);
    // With dghIncSearch, typed characters search the current column: "3" finds ID 3, then "31"
    // finds ID 31.
    grid_.SetOptionsX(grid_.OptionsX() | dghIncSearch);
    QTest::keyClicks(&grid_, QStringLiteral("3"));
    EXPECT_TRUE(grid_.IncSearch().Active());
    EXPECT_EQ(CurrentId(), 3);
    QTest::keyClicks(&grid_, QStringLiteral("1"));
    EXPECT_EQ(grid_.IncSearch().Text(), QStringLiteral("31"));
    EXPECT_EQ(CurrentId(), 31);
    // Backspace trims the text to "3" and stays on 31. Ctrl+Enter finds the next match, 32;
    // Ctrl+Shift+Enter twice goes back through 31 to 30.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(grid_.IncSearch().Text(), QStringLiteral("3"));
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(CurrentId(), 32) << "Ctrl+Enter finds the next match";
    Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(CurrentId(), 30) << "Ctrl+Shift+Enter the one before";
    // Esc ends the search but keeps the record it reached.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid_.IncSearch().Active());
    EXPECT_EQ(CurrentId(), 30);

    // Ctrl+F opens a search with no text, and a column change with Right ends it.
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(grid_.IncSearch().Active()) << "Ctrl+F starts an empty search";
    EXPECT_TRUE(grid_.IncSearch().Text().isEmpty());
    Key(Qt::Key_Right);
    EXPECT_FALSE(grid_.IncSearch().Active()) << "a column change ends it";
}

TEST_F(InputTest, EditActionKeysRunOnlyWhatTheGridOffers) {
    ShowGrid(5, dgRowSelect | dgMultiSelect);
    int copies = 0;
    // GridClipboardCommands is shared by all grids. The guard restores the saved commands even
    // when an assertion ends the test early.
    const TGridClipboardCommands saved = GridClipboardCommands;
    const auto restore = qScopeGuard([saved] { GridClipboardCommands = saved; });
    // The stub counts copies and checks that these keys copy the selection, not the whole grid.
    GridClipboardCommands.Copy = [&copies](TCustomDBGridX*, bool wholeGrid) {
        EXPECT_FALSE(wholeGrid);
        ++copies;
    };
    // Select all is not offered yet, so Ctrl+A selects nothing.
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid_.Selection().SelectionType(), gstNon) << "select all is not offered";
    // Once copy and select all are offered, Ctrl+C first finds nothing selected. After Ctrl+A,
    // Ctrl+C and Ctrl+Insert each copy, so the count is 2.
    grid_.EditActions().SetOffered(geaCopyX | geaSelectAllX);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 0) << "nothing selected to copy";
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid_.Selection().SelectionType(), gstAll);
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(copies, 2);
}

TEST_F(InputTest, FittingMeasuresEveryRecordAndTheFootersAndNeedsData) {
    Exec({"INSERT INTO INPUT_TEST VALUES (99, 2111111111, 0, 0, 0, 0, 0, 0)"});
    ShowGrid(30);
    TColumnX* wide = Col(1);
    // The data link holds fewer than 31 records, so the long value is outside it. Fitting must
    // measure records the link does not hold.
    ASSERT_LT(grid_.DataLink()->RecordCount(), 31) << "the long value lies past the buffer";
    grid_.Mouse().OptimizeColWidth(wide);
    const QFontMetrics cells(wide->Font());
    // The fitted width is 4 pixels plus the widest cell text in the column's font. For the footer
    // below it is 5 pixels plus the text in the footer font.
    EXPECT_EQ(wide->Width(), 4 + cells.horizontalAdvance(QStringLiteral("2111111111")));
    // Measuring every record still leaves record 1 current.
    EXPECT_EQ(CurrentId(), 1) << "the current record stays";

    TColumnX* footed = Col(2);
    grid_.SetFooterRowCount(1);
    footed->Footer()->SetValueType(fvtStaticText);
    const QString footer = QStringLiteral("a footer wider than any number");
    footed->Footer()->SetValue(footer);
    grid_.Mouse().OptimizeColWidth(footed);
    EXPECT_EQ(footed->Width(), 5 + QFontMetrics(grid_.FooterFont()).horizontalAdvance(footer));

    // Closing frees the columns made from the fields; one empty one stays.
    query_.Close();
    // The one column left has no data to measure, so fitting leaves its width alone.
    TColumnX* empty = Col(0);
    const int width = empty->Width();
    grid_.Mouse().OptimizeColWidth(empty);
    EXPECT_EQ(empty->Width(), width) << "nothing changes without data";
}

TEST_F(InputTest, ClicksAndSpaceStepACheckBoxAndDeleteClearsIt) {
    ShowGrid(3);
    // Sets C1 to 0 in the table; closing and reopening makes the query read the new values.
    Exec({"UPDATE INPUT_TEST SET C1 = 0"});
    query_.Close();
    query_.Open();
    TColumnX* check = Col(1);
    check->SetCheckboxes(true);
    // Key list "1", "0": each step takes the next key, wrapping around, so a click turns 0 into 1
    // and space turns 1 back into 0.
    check->SetKeyList({QStringLiteral("1"), QStringLiteral("0")});
    db::TField* field = query_.FieldByName(QStringLiteral("C1"));
    const int col = grid_.DataToRawColumn(1);

    // Raw row 1 is the first record.
    Click(col, 1);
    EXPECT_EQ(field->AsInteger(), 1) << "a click checks";
    QTest::keyClick(&grid_, Qt::Key_Space);
    EXPECT_EQ(field->AsInteger(), 0) << "space unchecks";
    // On a checkbox column, Delete makes the field null rather than stepping it.
    Key(Qt::Key_Delete);
    EXPECT_TRUE(field->IsNull()) << "Delete clears a field that may be empty";
}

TEST_F(InputTest, ADoubleClickStepsACheckBoxThatWantsIt) {
    ShowGrid(3);
    Exec({"UPDATE INPUT_TEST SET C1 = 0"});
    query_.Close();
    query_.Open();
    TColumnX* check = Col(1);
    check->SetCheckboxes(true);
    check->SetKeyList({QStringLiteral("1"), QStringLiteral("0")});
    // With SetDblClickNextVal only a double click steps the value, so the single click on row 2
    // moves the record and leaves 0.
    check->SetDblClickNextVal(true);
    // A user's double click: a click, then the second press as a double click.
    Click(grid_.DataToRawColumn(1), 2);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("C1"))->AsInteger(), 0);
    QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, {},
                       CellCenter(grid_.DataToRawColumn(1), 2));
    // The double click keeps record 2 current and steps C1 once, from 0 to 1.
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("C1"))->AsInteger(), 1)
        << "stepped once, by the double click";
}

TEST_F(InputTest, AFrozenColumnIsSizedByItsBorderInTheTitles) {
    OpenGrid(3);
    // One frozen column, data column 0 at raw column 1; its right title edge is the sizing border.
    grid_.SetFrozenCols(1);
    const int before = Col(0)->Width();
    const ui::TRect title = grid_.CellRect(1, 0);
    const int border = title.Right;
    const int y = title.Top + 2;
    // The border counts as a sizing point only in the title row, not 2 pixels into the first data
    // row.
    ASSERT_TRUE(grid_.IsFrozenSizingPoint(border, y));
    EXPECT_FALSE(grid_.IsFrozenSizingPoint(border, grid_.CellRect(1, 1).Top + 2))
        << "only in the titles";
    // Drives MouseDown, MouseMove and MouseUp directly in grid coordinates. Without tracing, the
    // width stays until the release, then grows by 25.
    grid_.MouseDown(ui::TMouseButton::mbLeft, 0, border, y);
    EXPECT_EQ(grid_.Mouse().State().TrackingMode, 6);
    grid_.MouseMove(ui::ssLeft, border + 25, y);
    EXPECT_EQ(Col(0)->Width(), before) << "the line moves, the column waits for the release";
    grid_.MouseUp(ui::TMouseButton::mbLeft, 0, border + 25, y);
    EXPECT_EQ(grid_.Mouse().State().TrackingMode, 0);
    EXPECT_EQ(Col(0)->Width(), before + 25);

    // With dghTraceColSizing the width follows each move: 10 pixels left of the new border gives
    // before + 25 - 10 = before + 15, and the release keeps it.
    grid_.SetOptionsX(grid_.OptionsX() | dghTraceColSizing);
    const int border2 = grid_.CellRect(1, 0).Right;
    grid_.MouseDown(ui::TMouseButton::mbLeft, 0, border2, y);
    grid_.MouseMove(ui::ssLeft, border2 - 10, y);
    EXPECT_EQ(Col(0)->Width(), before + 15) << "traced sizing follows the pointer";
    grid_.MouseUp(ui::TMouseButton::mbLeft, 0, border2 - 10, y);
    EXPECT_EQ(Col(0)->Width(), before + 15);
}

// ---- The grid demo's tree mode, driven as a user would -----------------------

class TreeDemoTest : public ::testing::Test {
protected:
    // Starts the grid unit before the demo is built, and waits until the window is active so that
    // focus, clicks and tooltips act as they do for a user.
    TreeDemoTest() {
        StartGridUnit();
        demo_ = std::make_unique<TTreeGridDemo>();
        demo_->resize(760, 300);
        demo_->show();
        demo_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(demo_.get()));
        Grid().setFocus();
        QApplication::processEvents();
    }
    // Destroys the demo before EndGridUnit, reversing the constructor's order.
    ~TreeDemoTest() override {
        demo_.reset();
        EndGridUnit();
    }

    TCustomDBGridX& Grid() { return demo_->Grid(); }
    QWidget* Viewport() { return Grid().viewport(); }
    // dataRow is zero-based and is shifted past the titles. When x is negative the point is the
    // cell's middle; otherwise it is x pixels from the cell's left edge, e.g. x = 9 gives Left +
    // 9.
    QPoint CellPoint(int col, int dataRow, int x = -1) {
        const ui::TRect rect = Grid().CellRect(col, dataRow + Grid().Layout().TitleOffset());
        return {x < 0 ? (rect.Left + rect.Right) / 2 : rect.Left + x, (rect.Top + rect.Bottom) / 2};
    }
    // Reads field 0 of the record at viewIndex between BeginReadRecord and EndReadRecord.
    QString Name(int viewIndex) {
        auto& data = demo_->Data();
        data.BeginReadRecord(viewIndex);
        const QString name = data.Fields().Fields(0)->AsString();
        data.EndReadRecord();
        return name;
    }

    std::unique_ptr<TTreeGridDemo> demo_;
};

TEST_F(TreeDemoTest, ExpandScrollAndDragARecordToAnotherPlaceAndLevel) {
    TMemTreeDataSet& data = demo_->Data();
    const int shown = data.ViewRecordCount();
    // "Bank accounts" is the second branch, collapsed: its sign is in the
    // first slot of its row.
    int bank = -1;
    // Scans every shown row; if the name occurred twice, the last match would win.
    for (int i = 0; i < shown; ++i)
        if (Name(i) == "Bank accounts")
            bank = i;
    ASSERT_GE(bank, 0);
    // Clicks 9 pixels into column 1, on the expand sign. Four child rows then appear directly
    // below, and RecNo stays 1.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellPoint(1, bank, 9));
    EXPECT_EQ(data.ViewRecordCount(), shown + 4);
    EXPECT_EQ(Name(bank + 1), "Bank accounts, part 1");
    EXPECT_EQ(data.RecNo(), 1);

    // The wheel scrolls the rows; the current record stays.
    const int top = Grid().TopRow();
    // A wheel delta of -120 is one notch down and scrolls TopRow by one with the record unchanged.
    // The rows are then scrolled back so CellPoint rows match view indices again.
    QWheelEvent wheel(QPointF(CellPoint(2, 2)), Viewport()->mapToGlobal(QPointF(CellPoint(2, 2))),
                      {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Viewport(), &wheel);
    EXPECT_EQ(Grid().TopRow(), top + 1);
    EXPECT_EQ(data.RecNo(), 1);
    Grid().RecordCursor().ScrollDataRowsTo(top);

    // "Bank accounts, part 1" dragged by its indicator onto "Cash" and to the
    // right: it becomes the first child of Cash.
    const QPoint from = CellPoint(0, bank + 1);
    // The drop row picks the place and the x offset into column 1 picks the level, here one deeper
    // than the target row.
    const QPoint to = CellPoint(1, 1, 2 * 18 + 4);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Viewport(), to);
    // While the button is held over another row, the mover shows its drop marker.
    EXPECT_TRUE(Grid().RecordMover().MarkerShown());
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(Name(1), "Bank accounts, part 1");
    // The moved record sits at view index 1, one level deep under Cash, and is the current record.
    EXPECT_EQ(data.NodeLevels()[1], 2);
    EXPECT_EQ(data.FieldByName(QStringLiteral("NAME"))->AsString(), "Bank accounts, part 1");
    // The grid still paints after the move.
    EXPECT_FALSE(Grid().grab().isNull());
}

TEST_F(TreeDemoTest, ACutNoteShowsWholeInATipAtOnce) {
    // The detail lines carry notes longer than the note column.
    TMemTreeDataSet& data = demo_->Data();
    int detail = -1;
    // First shown row whose name ends with "detail".
    for (int i = 0; i < data.ViewRecordCount() && detail < 0; ++i)
        if (Name(i).endsWith(QStringLiteral("detail")))
            detail = i;
    ASSERT_GE(detail, 0);
    // Hovering 10 pixels into the note column shows the full note in a tip at once; moving to
    // column 3 hides it.
    QTest::mouseMove(Viewport(), CellPoint(4, detail, 10));
    EXPECT_TRUE(Grid().Hints().ToolTipShown());
    QTest::mouseMove(Viewport(), CellPoint(3, detail));
    EXPECT_FALSE(Grid().Hints().ToolTipShown());
}

TEST_F(InputTest, RowSizingOnlyInTheIndicator) {
    OpenGrid(5);
    // Allows row sizing and fills the layout that CalcSizingState reads.
    grid_.Layout().SetRowSizingAllowed(true);
    TGridLayoutX layout;
    grid_.CalcDrawInfo(layout);
    const ui::TRect cell = grid_.CellRect(2, 2);
    TGridStateX state = gsNormal;
    int index = 0;
    int pos = 0;
    int ofs = 0;
    // The bottom edge of a data cell starts no sizing; the same edge in the indicator column gives
    // gsRowSizing.
    grid_.CalcSizingState(cell.Left + 5, cell.Bottom, layout, state, index, pos, ofs);
    EXPECT_EQ(state, gsNormal);
    const ui::TRect indicator = grid_.CellRect(0, 2);
    grid_.CalcSizingState(indicator.Left + 3, indicator.Bottom, layout, state, index, pos, ofs);
    EXPECT_EQ(state, gsRowSizing);
}

} // namespace
} // namespace kx::test
