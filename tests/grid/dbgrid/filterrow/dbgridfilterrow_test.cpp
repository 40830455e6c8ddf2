// The filter row's editor: its list, its key table, its keys on its own over
// a plain grid's state, and filtering the rows of the grid demo's payments by
// choosing entries and pressing Enter.

#include "grid/base/inplaceedit.h"
#include "grid/dbgrid/columns/columnfilterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/filterrow/filterrowlist.h"
#include "grid/dbgrid/filterrow/inplacefilteredit.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dropdowns/popuplistboxx.h"
#include "grid/gridunit.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/variants.h"
#include "tests/grid/dbgrid/stategridfixture.h"
#include "tools/griddemo/filterrowdemo.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Tests the grid's filter row at three levels. The first level is the pure helpers that build the
// drop-down list, turn special entries into expression text and pick a key's action from the caret
// state. The second is the full editor inside the grid demo, driven by simulated keys, clicks and
// wheel events over the demo's 24 records. The third is the filter row alone over a state-only
// grid with a counting host. Texts flattens list items to their texts so a whole list compares in
// one expectation. Every TEST_F builds a fresh demo, so filters, column sizes and options never
// carry from one test to the next.
QStringList Texts(const QList<TFilterListItem>& items) {
    QStringList texts;
    for (const TFilterListItem& item : items)
        texts.append(item.Text);
    return texts;
}

// Entry order is checked by index as well as by text: index 3 is the last special entry and index
// 4 the first value, which the tests below rely on when they count Down presses.
TEST(FilterRowListTest, SpecialEntriesComeFirstInReverseOrder) {
    // False for the last argument gives no order entries, and empty key and pick lists leave each
    // value showing as itself.
    const QList<TFilterListItem> plain = BuildFilterList({"a", "b"}, {}, {}, false);
    EXPECT_EQ(Texts(plain),
              (QStringList{"(Clear filter)", "(All)", "(Not empty)", "(Empty)", "a", "b"}));
    EXPECT_EQ(plain[3].Code, fseEmpty);
    EXPECT_EQ(plain[4].Code, fseValue);
    // With true, the two order entries and a "-" separator come before the four special entries,
    // so values start later in this list.
    const QList<TFilterListItem> sorted = BuildFilterList({"a"}, {}, {}, true);
    EXPECT_EQ(Texts(sorted).mid(0, 4), (QStringList{"(Order by descending)", "(Order by ascending)",
                                                    "-", "(Clear filter)"}));
    EXPECT_EQ(sorted[0].Code, fseOrderDescending);
    // Key values show as their pick texts.
    EXPECT_EQ(Texts(BuildFilterList({"1", "2", "3"}, {"1", "2"}, {"one", "two"}, false)).mid(4),
              (QStringList{"one", "two", "3"}));
}

// FilterEntryText rewrites the text in place and returns true for entries that stand for an
// expression; All gives an empty text, and the separator returns false.
TEST(FilterRowListTest, EntryTexts) {
    // The text starts non-empty so the All case proves the text is cleared, not merely left as it
    // was.
    QString text = QStringLiteral("abc");
    EXPECT_TRUE(FilterEntryText(fseEmpty, text));
    EXPECT_EQ(text, "=Null");
    EXPECT_TRUE(FilterEntryText(fseNotEmpty, text));
    EXPECT_EQ(text, "<>Null");
    EXPECT_TRUE(FilterEntryText(fseAll, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(FilterEntryText(fseSeparator, text));
}

// Each case feeds a key, its modifiers and a caret state to the pure decision function, so no
// widget is needed.
TEST(FilterRowListTest, KeyTable) {
    struct Case {
        const char* Name;
        int Key;
        ui::TShiftState Shift;
        // Worked example: {4, 0, 4, 4} is the caret at the end of a four-character text with all
        // of it selected, so End acts as Last; {4, 2, 2, 4} has only part selected, so End passes
        // to the text.
        TFilterCaret Caret; // position, selection start and length, text length
        bool Tabs;
        TFilterKeyAction Action;
    };
    // Left at position 0 gives Prior but inside the text passes; Right at the end gives Next, and
    // an empty text counts as being at its end. Up alone is swallowed while Shift+Up passes;
    // Alt+Down passes, which later tests show opens the list.
    const Case cases[] = {
        {"tab", Qt::Key_Tab, 0, {2, 2, 0, 4}, true, fkaNext},
        {"shift tab", Qt::Key_Tab, ui::ssShift, {2, 2, 0, 4}, true, fkaPrior},
        {"tab without dgTabs", Qt::Key_Tab, 0, {2, 2, 0, 4}, false, fkaPass},
        {"end at the end", Qt::Key_End, 0, {4, 4, 0, 4}, true, fkaLast},
        {"end inside", Qt::Key_End, 0, {2, 2, 0, 4}, true, fkaPass},
        {"end, all selected", Qt::Key_End, 0, {4, 0, 4, 4}, true, fkaLast},
        {"end, part selected", Qt::Key_End, 0, {4, 2, 2, 4}, true, fkaPass},
        {"home at the start", Qt::Key_Home, 0, {0, 0, 0, 4}, true, fkaFirst},
        {"ctrl home", Qt::Key_Home, ui::ssCtrl, {2, 2, 0, 4}, true, fkaFirst},
        {"left inside", Qt::Key_Left, 0, {2, 2, 0, 4}, true, fkaPass},
        {"left at the start", Qt::Key_Left, 0, {0, 0, 0, 4}, true, fkaPrior},
        {"ctrl left", Qt::Key_Left, ui::ssCtrl, {2, 2, 0, 4}, true, fkaFirst},
        {"right at the end", Qt::Key_Right, 0, {4, 4, 0, 4}, true, fkaNext},
        {"ctrl right", Qt::Key_Right, ui::ssCtrl, {0, 0, 0, 4}, true, fkaLast},
        {"right in an empty text", Qt::Key_Right, 0, {0, 0, 0, 0}, true, fkaNext},
        {"up", Qt::Key_Up, 0, {0, 0, 0, 0}, true, fkaSwallow},
        {"shift up", Qt::Key_Up, ui::ssShift, {0, 0, 0, 0}, true, fkaPass},
        {"down", Qt::Key_Down, 0, {0, 0, 0, 0}, true, fkaLeave},
        {"ctrl down", Qt::Key_Down, ui::ssCtrl, {0, 0, 0, 0}, true, fkaLeave},
        {"alt down", Qt::Key_Down, ui::ssAlt, {0, 0, 0, 0}, true, fkaPass},
        {"f2", Qt::Key_F2, 0, {0, 0, 4, 4}, true, fkaCaretToEnd},
        {"a letter", Qt::Key_A, 0, {0, 0, 0, 0}, true, fkaPass},
    };
    // Streaming the case name into the expectation names the failing row in the output.
    for (const Case& c : cases)
        EXPECT_EQ(FilterEditorKeyAction(c.Key, c.Shift, c.Caret, c.Tabs, true), c.Action) << c.Name;
    // With the fifth argument false, Down passes instead of leaving, unlike the "down" case above.
    EXPECT_EQ(FilterEditorKeyAction(Qt::Key_Down, 0, {}, true, false), fkaPass);
}

// The fixture starts the grid unit, builds and shows the demo, and waits until the window is
// active. Simulated key clicks only reach the focused widget, so every test needs that active
// window and the grid's focus.
class FilterRowTest : public ::testing::Test {
protected:
    FilterRowTest() {
        // The grid unit is started before any grid widget exists.
        StartGridUnit();
        demo_ = std::make_unique<TFilterRowDemo>();
        demo_->resize(700, 400);
        demo_->show();
        demo_->activateWindow();
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(demo_.get()));
        Grid().setFocus();
        // Lets the pending show and focus events run before the test body sends input.
        QApplication::processEvents();
    }
    ~FilterRowTest() override {
        // The demo is destroyed before the unit ends, the reverse of the constructor's order.
        demo_.reset();
        EndGridUnit();
    }

    TCustomDBGridX& Grid() { return demo_->Grid(); }
    QWidget* Viewport() { return Grid().viewport(); }
    // The tests assert this pointer before using it, since the filter row is checked as possibly
    // having no editor.
    TInplaceFilterEditX* Editor() { return Grid().FilterRow().Editor(); }
    // Counts the records visible through the current filters, which is the number that filtering
    // changes.
    int Rows() { return demo_->Data().ViewRecordCount(); }

    // Opens the editor over data column dataCol with Up from the first record.
    void EnterFilterCell(int dataCol) {
        // A fatal ASSERT in this helper only returns from the helper; the calling test still runs
        // on.
        Grid().MoveToColumn(dataCol);
        // Starting at the first record makes Up go into the filter row rather than to a previous
        // record.
        demo_->Data().First();
        QTest::keyClick(&Grid(), Qt::Key_Up);
        ASSERT_TRUE(Editor());
        ASSERT_TRUE(Editor()->isVisible());
    }

    // Opens the list and chooses the entry with the text by Enter.
    void Choose(const QString& text) {
        // Enter with the list open only chooses the entry into the text and closes the list.
        // Whether the rows are filtered then depends on the entry, as the test below shows for
        // Empty against Clear filter.
        Editor()->DropDown();
        ASSERT_TRUE(Editor()->ListVisible());
        // IndexOfEntry matches the shown text, so pick texts can be chosen as well as raw values.
        const int index = Editor()->IndexOfEntry(text);
        ASSERT_GE(index, 0) << text.toStdString();
        Editor()->PopupList()->setCurrentRow(index);
        QTest::keyClick(Editor(), Qt::Key_Return);
        ASSERT_FALSE(Editor()->ListVisible());
    }

    std::unique_ptr<TFilterRowDemo> demo_;
};

// Empty only writes "=Null" into the editor; the record count stays 24 until a second Enter
// applies it, giving 6. The editor stays open after applying. A second column's ">1000" narrows
// the 6 to 4, so the column filters combine. Clear filter refilters at once, back to 24, and
// empties the first column's expression.
TEST_F(FilterRowTest, EmptyFiltersOnlyOnEnterAndClearFilterRefiltersAtOnce) {
    ASSERT_EQ(Rows(), 24);
    EnterFilterCell(1);
    EXPECT_EQ(Grid().FilterRow().Column(), 1);
    EXPECT_TRUE(Grid().FilterRow().Editing());
    Choose(QStringLiteral("(Empty)"));
    EXPECT_EQ(Editor()->Text(), "=Null");
    EXPECT_EQ(Rows(), 24);
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Rows(), 6);
    EXPECT_EQ(Grid().Columns()->GetColumn(1)->STFilter()->ExpressionText(), "=Null");
    EXPECT_TRUE(Editor()->isVisible());

    // A second column narrows further.
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_EQ(Grid().FilterRow().Column(), 2);
    Editor()->SetText(QStringLiteral(">1000"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Rows(), 4);

    Choose(QStringLiteral("(Clear filter)"));
    EXPECT_EQ(Rows(), 24);
    EXPECT_TRUE(Grid().Columns()->GetColumn(1)->STFilter()->ExpressionText().isEmpty());
}

// From column 3, Tab wraps to 0, so 3 is the last filter cell, and Shift+Tab wraps back. With
// column 0's cell hidden, Tab from 3 skips it and lands on 1. Once dgTabs is off, Tab is passed on
// and the editor stays on 1.
TEST_F(FilterRowTest, TabWrapsRoundTheFilterCellsAndOnlyWithTabs) {
    EnterFilterCell(3);
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_EQ(Grid().FilterRow().Column(), 0);
    QTest::keyClick(Editor(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Grid().FilterRow().Column(), 3);
    // A column without a filter cell is passed over.
    Grid().Columns()->GetColumn(0)->STFilter()->SetVisible(false);
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_EQ(Grid().FilterRow().Column(), 1);
    Grid().SetOptions(Grid().Options() & ~dgTabs);
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_EQ(Grid().FilterRow().Column(), 1);
}

// The filter row is part of the grid: Ctrl+Tab leaves the grid from it too.
TEST_F(FilterRowTest, CtrlTabLeavesTheGridFromTheFilterRow) {
    // The line edit is a child of the demo, so the demo deletes it; it gives Ctrl+Tab a focus
    // target outside the grid.
    auto* outside = new QLineEdit(demo_.get());
    outside->show();
    EnterFilterCell(1);
    ASSERT_TRUE(Editor()->hasFocus());
    QTest::keyClick(Editor(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), outside);
}

// "Harbour" has seven characters, so the caret at the end sits at 7 and Left moves it to 6 without
// leaving the cell. Ctrl+Left jumps to the first cell and Ctrl+End to the last, 3. Down then
// leaves for the records, keeping column 3 as the grid's current data column.
TEST_F(FilterRowTest, ArrowsMoveTheCaretInsideTheTextAndTheEditorAtItsEdges) {
    EnterFilterCell(1);
    Editor()->SetText(QStringLiteral("Harbour"));
    Editor()->SetCaretToEnd();
    QTest::keyClick(Editor(), Qt::Key_Left);
    EXPECT_EQ(Grid().FilterRow().Column(), 1);
    EXPECT_EQ(Editor()->CaretPosition(), 6);
    QTest::keyClick(Editor(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Grid().FilterRow().Column(), 0);
    QTest::keyClick(Editor(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Grid().FilterRow().Column(), 3);
    // Down goes back to the records, in the filter's column.
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_FALSE(Grid().FilterRow().Editing());
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Grid().CurrentDataColumn(), 3);
}

// With auto sort marking, choosing an order entry on column 2 clears the marker column 0 had and
// marks column 2 with smDownX. Title buttons are turned on for every column before this, and the
// test only covers that setting.
TEST_F(FilterRowTest, OrderEntriesLeaveOnlyThisColumnMarked) {
    Grid().SetOptionsX(Grid().OptionsX() | dghAutoSortMarking);
    for (int i = 0; i < Grid().Columns()->Count(); ++i)
        Grid().Columns()->GetColumn(i)->Title()->SetTitleButton(true);
    Grid().Columns()->GetColumn(0)->Title()->SetSortMarker(smUpX);
    EnterFilterCell(2);
    Choose(QStringLiteral("(Order by ascending)"));
    EXPECT_EQ(Grid().Columns()->GetColumn(0)->Title()->SortMarker(), smNoneX);
    EXPECT_EQ(Grid().Columns()->GetColumn(2)->Title()->SortMarker(), smDownX);
}

// Shows that the list's size is remembered for each column separately. At width 80, the payee list
// opens at the default inner width of 100 and 17 rows. It holds 4 special entries plus 24 payees,
// so it scrolls.
TEST_F(FilterRowTest, TheListOpensAtItsDefaultSizeUntilTheUserSizesIt) {
    // A narrow payee column: 24 payees and the special entries, more than
    // the 17 rows the list shows.
    Grid().Columns()->GetColumn(0)->SetWidth(80);
    EnterFilterCell(0);
    ASSERT_TRUE(Editor()->HasDropDown());
    EXPECT_EQ(Editor()->DropDownWidth(), 100);
    EXPECT_EQ(Editor()->DropDownRows(), 17);
    QTest::keyClick(Editor(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Editor()->ListVisible());
    TPopupListboxX* list = Editor()->PopupList();
    EXPECT_EQ(list->count(), 4 + 24);
    // The list's outer width includes its frame on both sides, so the frame is subtracted before
    // comparing.
    EXPECT_EQ(list->width() - 2 * list->frameWidth(), 100);
    EXPECT_EQ(list->RowsFit(), 17);

    // The user drags the list's grip, then takes a payee.
    list->SetBounds(list->x(), list->y(), 160 + 2 * list->frameWidth(),
                    9 * list->ItemHeight() + list->BorderHeight());
    // Choosing with Enter is what commits the new size; the asserts that follow check it landed in
    // the column's filter.
    list->setCurrentRow(Editor()->IndexOfEntry(QStringLiteral("Payee 05")));
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Editor()->Text(), "Payee 05");
    EXPECT_EQ(Grid().Columns()->GetColumn(0)->STFilter()->DropDownWidth, 160);
    EXPECT_EQ(Grid().Columns()->GetColumn(0)->STFilter()->DropDownRows, 9);

    // The city column keeps its own size; the payee column its new one.
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_EQ(Editor()->DropDownWidth(), 100);
    EXPECT_EQ(Editor()->DropDownRows(), 17);
    QTest::keyClick(Editor(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Editor()->Text(), "Payee 05");
    QTest::keyClick(Editor(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list->width() - 2 * list->frameWidth(), 160);
    EXPECT_EQ(list->RowsFit(), 9);
    // Escape closes the list without choosing an entry.
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_FALSE(Editor()->ListVisible());
}

// The column's distinct values are fetched on the first drop-down and cached as a shared pointer.
// The second drop-down reuses the same pointer, so the cache is not rebuilt, and ForgetField drops
// it.
TEST_F(FilterRowTest, TheColumnKeepsItsValuesUntilItsFieldIsForgotten) {
    EnterFilterCell(1);
    TColumnX* city = Grid().Columns()->GetColumn(1);
    EXPECT_FALSE(city->FieldValueList());
    Editor()->DropDown();
    const std::shared_ptr<IMemTableDataFieldValueListX> cached = city->FieldValueList();
    ASSERT_TRUE(cached);
    // The distinct values come back sorted and without duplicates, three cities across all 24
    // records.
    EXPECT_EQ(cached->DistinctValues(), (QStringList{"Harbour", "Hilltown", "Riverside"}));
    Editor()->CloseUp(false);
    Editor()->DropDown();
    EXPECT_EQ(city->FieldValueList(), cached);
    Editor()->CloseUp(false);
    city->ForgetField();
    EXPECT_FALSE(city->FieldValueList());
}

// The key and pick lists pair by index. The list, the editor and the expression text all show the
// pick text, while the expression's first operand holds the key, so the 6 remaining rows all have
// "Hilltown".
TEST_F(FilterRowTest, APickTextIsShownAndTheRowsAreFilteredByItsKey) {
    TColumnX* city = Grid().Columns()->GetColumn(1);
    city->SetKeyList({"Harbour", "Hilltown", "Riverside"});
    city->SetPickList({"港口", "山城", "河畔"});
    EnterFilterCell(1);
    Editor()->DropDown();
    // mid(4) skips the four special entries, so only the value entries are compared.
    EXPECT_EQ(Editor()->Items().mid(4), (QStringList{"港口", "山城", "河畔"}));
    Editor()->CloseUp(false);
    Choose(QStringLiteral("山城"));
    EXPECT_EQ(Editor()->Text(), "山城");
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Rows(), 6);
    EXPECT_EQ(city->STFilter()->ExpressionText(), "山城");
    EXPECT_EQ(city->STFilter()->GetExpression().Operand1, QVariant(QStringLiteral("Hilltown")));
    for (int i = 0; i < Rows(); ++i) {
        // Each read of a visible record is bracketed by BeginReadRecord and EndReadRecord; the
        // index counts rows of the filtered view.
        demo_->Data().BeginReadRecord(i);
        EXPECT_EQ(demo_->Data().FieldByName(QStringLiteral("CITY"))->AsString(), "Hilltown");
        demo_->Data().EndReadRecord();
    }
}

// A key set together with its text survives while the text is untouched. The key here is a list of
// two values. One Backspace at the end edits the text, after which the key is null.
TEST_F(FilterRowTest, AKeyValueStandsWhileItsTextIsShown) {
    EnterFilterCell(1);
    Editor()->SetKeyAndText(QVariantList{3, 7}, QStringLiteral("Harbour, Riverside"));
    EXPECT_EQ(Editor()->Text(), "Harbour, Riverside");
    EXPECT_EQ(Editor()->KeyValue(), QVariant(QVariantList{3, 7}));
    QTest::keyClick(Editor(), Qt::Key_End);
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    EXPECT_TRUE(db::VarIsNull(Editor()->KeyValue()));
}

TEST_F(FilterRowTest, TheWheelScrollsTheOpenListAndLeavesTheRecordsAlone) {
    EnterFilterCell(0);
    // Column 2 of the cell grid, three rows under the titles, is a record cell, so the wheel lands
    // on the records rather than on the filter row.
    const QPoint dataCell =
        Grid().CellRect(2, Grid().Layout().TitleOffset() + 3).ToQRect().center();
    // One notch down is a vertical delta of -120, sent straight to the viewport with Shift held.
    const auto wheelDown = [&] {
        QWheelEvent wheel(dataCell, Grid().viewport()->mapToGlobal(dataCell), {}, {0, -120},
                          Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Grid().viewport(), &wheel);
    };
    // The record number is taken before the list opens, so any record move in either phase shows
    // up.
    const int recNo = demo_->Data().RecNo();
    Editor()->DropDown();
    QScrollBar* bar = Editor()->PopupList()->verticalScrollBar();
    // The list must be scrollable, which 4 special entries plus 24 payees ensure; otherwise the
    // one-step check below proves nothing.
    ASSERT_GT(bar->maximum(), 0);
    const int top = bar->value();
    wheelDown();
    EXPECT_EQ(bar->value(), top + 1);
    EXPECT_EQ(demo_->Data().RecNo(), recNo);
    EXPECT_TRUE(Editor()->ListVisible());

    // With the list closed the wheel neither steps the entries nor the rows.
    QTest::keyClick(Editor(), Qt::Key_Escape);
    const QString text = Editor()->Text();
    wheelDown();
    EXPECT_EQ(Editor()->Text(), text);
    EXPECT_EQ(demo_->Data().RecNo(), recNo);

    // Back in the records the wheel moves them again.
    QTest::keyClick(Editor(), Qt::Key_Down, Qt::ControlModifier);
    wheelDown();
    EXPECT_EQ(demo_->Data().RecNo(), recNo + 1);
}

// While the filter editor is open, focusing the grid by setFocus or AcquireFocus lands in the
// editor.
TEST_F(FilterRowTest, TheFocusGoesOnToTheFilterEditorWhileItIsOpen) {
    auto* other = new QLineEdit(demo_.get());
    other->show();
    EnterFilterCell(1);
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    // Coming back to the grid from elsewhere lands in the filter editor.
    other->setFocus();
    Grid().setFocus();
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    other->setFocus();
    EXPECT_TRUE(Grid().AcquireFocus());
    EXPECT_EQ(QApplication::focusWidget(), Editor());

    // A click on another filter cell moves the editor and keeps the focus
    // in it; a click on a record ends the filter editing.
    const ui::TRect amount = Grid().CellRect(3, Grid().Layout().TitleOffset() - 1);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                      QPoint(amount.Left + 8, (amount.Top + amount.Bottom) / 2));
    EXPECT_EQ(Grid().FilterRow().Column(), 2);
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    // A click on a record ends filter editing. Focusing the grid afterwards keeps the focus with
    // the grid, not the hidden editor.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                      Grid().CellRect(2, Grid().Layout().TitleOffset() + 2).ToQRect().center());
    EXPECT_FALSE(Grid().FilterRow().Editing());
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_TRUE(Grid().GridOrEditorFocused());
    other->setFocus();
    Grid().setFocus();
    EXPECT_TRUE(Grid().GridOrEditorFocused());
}

// A press near the cell's right edge opens the editor with its list already down. A press in the
// text opens it with the caret placed there and no selection. The double click is sent to the
// editor itself at the same screen point, mapped from viewport to editor coordinates through
// global ones.
TEST_F(FilterRowTest, TheOpeningPressActsOnTheEditorAtItsPlace) {
    const ui::TRect city = Grid().CellRect(2, Grid().Layout().TitleOffset() - 1);
    const int middle = (city.Top + city.Bottom) / 2;
    // On the cell's button the list drops down at once.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, QPoint(city.Right - 4, middle));
    ASSERT_TRUE(Editor() && Editor()->isVisible());
    EXPECT_TRUE(Editor()->ListVisible());
    QTest::keyClick(Editor(), Qt::Key_Escape);
    // In its text the caret goes where the press was.
    Editor()->SetText(QStringLiteral("Harbour"));
    // Down leaves the filter row so the next press reopens the editor. The typed text stays, as
    // the double click's selection proves.
    QTest::keyClick(Editor(), Qt::Key_Down);
    const QPoint inText(city.Left + 4, middle);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, inText);
    EXPECT_FALSE(Editor()->ListVisible());
    EXPECT_FALSE(Editor()->hasSelectedText());
    EXPECT_EQ(Editor()->CaretPosition(), 0);
    // A second press soon after on the editor is its double click.
    QTest::mouseDClick(Editor(), Qt::LeftButton, {},
                       Editor()->mapFromGlobal(Grid().viewport()->mapToGlobal(inText)));
    EXPECT_EQ(Editor()->selectedText(), "Harbour");
}

// The grid's cell editor and the filter editor exclude each other: opening either hides the other.
// With dgAlwaysShowEditor, leaving the filter row by Down brings the cell editor back.
TEST_F(FilterRowTest, ACellEditorAndTheFilterEditorAreNeverOpenTogether) {
    Grid().SetOptions(Grid().Options() | dgEditing);
    EnterFilterCell(1);
    Grid().ShowEditor();
    EXPECT_FALSE(Grid().FilterRow().Editing());
    EXPECT_FALSE(Editor()->isVisible());
    ASSERT_TRUE(Grid().InplaceEditor());
    EXPECT_TRUE(Grid().InplaceEditor()->isVisible());
    Grid().FilterRow().ShowEditor(2);
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_FALSE(Grid().InplaceEditor()->isVisible());

    // With the editor always shown it comes back when filter editing ends.
    Grid().SetOptions(Grid().Options() | dgAlwaysShowEditor);
    Grid().FilterRow().ShowEditor(2);
    EXPECT_FALSE(Grid().InplaceEditor()->isVisible());
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_TRUE(Grid().InplaceEditor()->isVisible());
}

// Clearing the selection normally shows the always-shown cell editor again. While the filter
// editor is open it stays hidden, so the filter keeps the typing.
TEST_F(FilterRowTest, AnEmptiedSelectionBringsTheEditorBackUnlessTheFilterHoldsTheTyping) {
    Grid().SetOptions(Grid().Options() | dgAlwaysShowEditor | dgMultiSelect);
    Grid().FilterRow().ShowEditor(2);
    Grid().Selection().Clear();
    EXPECT_TRUE(Editor()->isVisible()) << "the filter keeps the typing";
    // The in-place editor may not exist yet, so its presence is tested before its visibility.
    EXPECT_FALSE(Grid().InplaceEditor() && Grid().InplaceEditor()->isVisible());

    Grid().FilterRow().HideEditor();
    Grid().HideEditor();
    ASSERT_FALSE(Grid().InplaceEditor() && Grid().InplaceEditor()->isVisible());
    Grid().Selection().Clear();
    ASSERT_TRUE(Grid().InplaceEditor());
    EXPECT_TRUE(Grid().InplaceEditor()->isVisible());
}

// The editor's geometry is spoiled on purpose. Changing a different column's filter text, column 2
// while editing column 1, must place the open editor again at its earlier rectangle.
TEST_F(FilterRowTest, AChangedFilterTextPlacesTheOpenEditorAgain) {
    EnterFilterCell(1);
    const QRect placed = Editor()->geometry();
    Editor()->setGeometry(0, 0, 5, 5);
    Grid().Columns()->GetColumn(2)->STFilter()->ChangeExpressionText("=Null");
    EXPECT_EQ(Editor()->geometry(), placed);
}

// The whole flow is driven with a mouse press and keys only.
TEST_F(FilterRowTest, ChooseEmptyPressEnterAndTheRowsAreFiltered) {
    // A press on the city filter cell's button opens the editor with its
    // list dropped down.
    const ui::TRect cell = Grid().CellRect(2, Grid().Layout().TitleOffset() - 1);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {},
                      QPoint(cell.Right - 4, (cell.Top + cell.Bottom) / 2));
    TInplaceFilterEditX* editor = Grid().FilterRow().Editor();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(Grid().FilterRow().Column(), 1);
    ASSERT_TRUE(editor->ListVisible());
    TPopupListboxX* list = editor->PopupList();
    const QString dir = qEnvironmentVariable("KX_SCREENSHOT_DIR");
    // Set KX_SCREENSHOT_DIR to look at the picture.
    if (!dir.isEmpty()) {
        QImage shot(demo_->width(), demo_->height(), QImage::Format_RGB32);
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, demo_->grab());
        painter.drawPixmap(demo_->mapFromGlobal(list->pos()), list->grab());
        shot.save(QDir(dir).filePath(QStringLiteral("filterrow.png")));
    }
    // "(Empty)" is the last special entry, before the cities.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(list->currentItem()->text(), "(Empty)");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(editor->Text(), "=Null");
    EXPECT_EQ(demo_->Data().ViewRecordCount(), 24);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(demo_->Data().ViewRecordCount(), 6);
    // The grid's row count is the filtered records plus the title rows.
    EXPECT_EQ(Grid().RowCount(), 6 + Grid().Layout().TitleOffset());
}

// ---- The filter row on its own, over a plain grid's state --------------------

// What the filter row asks of its grid, counted; Ctrl+Tab leaves the grid
// where the grid says so. The host holds the editor and lets it change.
class FakeFilterRowHost : public QObject, public TDBGridFilterRowHost, public IInplaceEditHolderX {
public:
    // The editor-holder methods do nothing and CanModify allows every edit, so only the filter
    // row's own key handling is tested.
    QObject* EditorHolder() override { return this; }
    bool LeaveFilterByCtrlTab(int key, ui::TShiftState shift) override {
        // Ctrl is tested as one bit, so Ctrl+Shift+Tab would leave as well; nothing counts unless
        // leaves is set.
        const bool leaving = leaves && key == Qt::Key_Tab && (shift & ui::ssCtrl);
        leftByCtrlTab += leaving ? 1 : 0;
        return leaving;
    }
    void FireApplyFilter() override { ++applied; }

    bool CanModify(QWidget*) override { return true; }
    void GetMouseDownInfo(QPoint&, qint64&) override {}
    bool EditorWndProc(QWidget*, QEvent*) override { return false; }
    void EditorKeyDown(QWidget*, int&, ui::TShiftState) override {}
    void EditorKeyPress(QWidget*, QChar&) override {}
    void EditorKeyUp(QWidget*, int&, ui::TShiftState) override {}

    // On by default, so the Ctrl+Tab case leaves.
    bool leaves = true;
    int leftByCtrlTab = 0;
    int applied = 0;
};

// Each case builds a fresh five-column state grid with column 2's filter cell hidden. It opens the
// editor on column 1 and sends one key straight to EditorKeyDown; a key that is taken comes back
// as 0. Tab goes 1 to 3, skipping 2, and Ctrl+End goes to 4, the last of five. Down passes without
// data, and Ctrl+Tab is taken but leaves the column at 1.
TEST(FilterRowAlone, KeysMoveTheEditorBetweenTheFilterCellsOrPassToTheGrid) {
    struct Case {
        const char* name;
        int key;
        ui::TShiftState shift;
        bool tabs;
        bool taken;
        int column;
    };
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, 0, true, true, 3},
        {"Shift+Tab", Qt::Key_Tab, ui::ssShift, true, true, 0},
        {"Tab without tabs", Qt::Key_Tab, 0, false, false, 1},
        {"Ctrl+End", Qt::Key_End, ui::ssCtrl, true, true, 4},
        {"Ctrl+Home", Qt::Key_Home, ui::ssCtrl, true, true, 0},
        {"Down without data", Qt::Key_Down, 0, true, false, 1},
        {"Up", Qt::Key_Up, 0, true, true, 1},
        {"Ctrl+Tab leaves", Qt::Key_Tab, ui::ssCtrl, true, true, 1},
    };
    for (const Case& c : cases) {
        // A fresh grid per case keeps filter row state from carrying over between keys.
        StateGridParts grid(5);
        grid.Cells().resize(600, 200);
        grid.State().SetOptions(dgTitles | dgIndicator | (c.tabs ? dgTabs : 0));
        // The title offset is set directly on the state's layout values.
        grid.State().LayoutValues().TitleOffset = 2;
        // The third column shows no filter cell: Tab walks past it.
        grid.Column(2)->STFilter()->SetVisible(false);
        // The selection and host are declared before filterRow, so C++ destroys them after it.
        TDBGridXSelection selection(grid.State(), grid.GridCells());
        FakeFilterRowHost host;
        TDBGridFilterRow filterRow(grid.State(), grid.GridCells(), host, selection, grid.Layouter(),
                                   grid.Title(), grid.Footer());
        int laidOut = 0;
        // Connected before the row is shown so that its layout pass is counted.
        QObject::connect(&grid.Layouter(), &TDBGridLayouter::LaidOut, [&laidOut] { ++laidOut; });
        filterRow.STFilter()->SetVisible(true);
        EXPECT_EQ(laidOut, 1) << "showing the row lays the grid out";
        filterRow.ShowEditor(1);
        ASSERT_EQ(filterRow.Column(), 1) << c.name;

        int key = c.key;
        filterRow.EditorKeyDown(key, c.shift);
        EXPECT_EQ(key == 0, c.taken) << c.name;
        EXPECT_EQ(filterRow.Column(), c.column) << c.name;
        // The ternary binds loosest, so the whole comparison picks 1 or 0: only the Ctrl+Tab case
        // should be counted by the host.
        EXPECT_EQ(host.leftByCtrlTab, c.shift == ui::ssCtrl && c.key == Qt::Key_Tab ? 1 : 0)
            << c.name;
        // Detaches the editor before this case's objects are destroyed at the end of the loop
        // body.
        filterRow.DetachEditor();
    }
}

} // namespace
} // namespace kx::test
