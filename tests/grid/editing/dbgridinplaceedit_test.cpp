// The data-aware grid's cell editor: the style each column gets, its lists,
// typing completion, the recently used texts, and values that reach the
// table through the data set.

#include "grid/base/wrappedtext.h"
#include "grid/buttons/editbuttoncontrolx.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dropdowns/mrulistboxx.h"
#include "grid/dropdowns/mrulistx.h"
#include "grid/dropdowns/popupcalculatorx.h"
#include "grid/dropdowns/popuplistboxx.h"
#include "grid/dropdowns/popupmonthcalendarx.h"
#include "grid/dropdowns/sizegripx.h"
#include "grid/editing/dbgrideditstyle.h"
#include "grid/editing/dbgridinplaceedit.h"
#include "grid/gridunit.h"
#include "grid/lookup/popupdatagridx.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/fieldtypes.h"
#include "tests/platform/db/dbfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// ---- The style table -------------------------------------------------------

struct StyleCase {
    // Label printed when a case fails, so that the case can be identified.
    const char* name;
    TEditStyleFacts facts;
    TDBGridEditStyle expected;
};

// Builds facts for a field bound through an active link, so a case only has to set whatever
// differs.
TEditStyleFacts Facts(int buttonStyle) {
    TEditStyleFacts facts;
    facts.ButtonStyle = buttonStyle;
    facts.HasField = true;
    facts.LinkActive = true;
    return facts;
}

TEST(DBGridEditStyle, ButtonStyleAndFieldChooseTheStyle) {
    // Each variant below copies a base and changes one fact, so a case differs from its neighbour
    // in a single input.
    auto date = Facts(cbsAuto);
    date.DateField = true;
    auto readOnlyDate = date;
    readOnlyDate.ColumnReadOnly = true;
    auto pickOnDate = date;
    pickOnDate.HasPickList = true;
    auto lookup = Facts(cbsAuto);
    lookup.LookupField = true;
    lookup.LookupKeysModifiable = true;
    auto fixedKeys = lookup;
    fixedKeys.LookupKeysModifiable = false;
    auto readOnlyGrid = lookup;
    readOnlyGrid.GridReadOnly = true;
    auto noField = Facts(cbsAuto);
    noField.HasField = false;
    noField.HasPickList = true;
    // The cases show the order of precedence: an explicit button style decides by itself;
    // otherwise a pick list beats the date style, a read-only column or grid or a lookup with
    // fixed keys falls back to plain, and a column without a field stays plain even when it has a
    // pick list.
    const StyleCase cases[] = {
        {"ellipsis", Facts(cbsEllipsis), gesEllipsis},
        {"up-down", Facts(cbsUpDown), gesUpDown},
        {"drop-down", Facts(cbsDropDown), gesDropDown},
        {"none", Facts(cbsNone), gesPlain},
        {"plain field", Facts(cbsAuto), gesPlain},
        {"date", date, gesDate},
        {"read-only date", readOnlyDate, gesPlain},
        {"pick list wins over the date", pickOnDate, gesPickList},
        {"lookup", lookup, gesLookup},
        {"lookup with fixed keys", fixedKeys, gesPlain},
        {"lookup in a read-only grid", readOnlyGrid, gesPlain},
        {"no field", noField, gesPlain},
    };
    for (const StyleCase& c : cases)
        EXPECT_EQ(ChooseEditStyle(c.facts), c.expected) << c.name;
}

TEST(DBGridEditStyle, ShortListsDropOnlyAsHighAsTheirEntries) {
    // The first argument is the number of entries and the second is the row limit, so the result
    // is the smaller of the two: 3 entries with a limit of 7 gives 3.
    EXPECT_EQ(DropDownListRows(3, 7), 3);
    EXPECT_EQ(DropDownListRows(10, 7), 7);
    EXPECT_EQ(DropDownListRows(7, 7), 7);
}

TEST(DBGridEditStyle, CompletionTakesTheFirstEntryThatBeginsWithTheTypedText) {
    // The matching is case-insensitive, and the selection covers only the completed tail: "b"
    // gives Banana with 1 typed character, so SelStart 1 and SelLength 6 - 1 = 5.
    const QStringList list{"Apple", "Banana", "Blueberry"};
    struct {
        const char* typed;
        bool found;
        const char* text;
        int selStart;
        int selLength;
    } const cases[] = {
        {"b", true, "Banana", 1, 5},
        {"BL", true, "Blueberry", 2, 7},
        {"apple", true, "Apple", 5, 0},
        {"x", false, "", 0, 0},
    };
    for (const auto& c : cases) {
        const TCompletion completion = CompleteFromList(list, QString::fromUtf8(c.typed));
        EXPECT_EQ(completion.Found, c.found) << c.typed;
        EXPECT_EQ(completion.Text, QString::fromUtf8(c.text)) << c.typed;
        EXPECT_EQ(completion.SelStart, c.selStart) << c.typed;
        EXPECT_EQ(completion.SelLength, c.selLength) << c.typed;
    }
}

// ---- Editing in place ------------------------------------------------------

// Columns: 0 NOTE ellipsis, 1 COLOUR pick list, 2 KIND key list, 3 DAY date,
// 4 QTY up-down, 5 PRICE calculator, 6 FRUIT lookup over CODE.
class InplaceEditTest : public db::test::DbTest {
protected:
    InplaceEditTest() {
        // Starts the grid unit; the destructor ends it, so each test gets a fresh start.
        StartGridUnit();
        // FRUIT_LIST is the lookup source. Row 1 of EDIT_TEST holds each column's starting value
        // that the tests rely on: KIND 1, DAY 2026-01-05, QTY 4, PRICE 2.5 and CODE '01'.
        Exec({"CREATE TABLE FRUIT_LIST (CODE VARCHAR(10) PRIMARY KEY, NAME VARCHAR(20))",
              "INSERT INTO FRUIT_LIST VALUES ('01', 'Apple')",
              "INSERT INTO FRUIT_LIST VALUES ('02', 'Banana')",
              "INSERT INTO FRUIT_LIST VALUES ('03', 'Blueberry')",
              "CREATE TABLE EDIT_TEST (ID INTEGER PRIMARY KEY, NOTE VARCHAR(20), "
              "COLOUR VARCHAR(10), KIND INTEGER, DAY DATE, QTY INTEGER, PRICE REAL, "
              "CODE VARCHAR(10))",
              "INSERT INTO EDIT_TEST VALUES (1, 'first', 'Red', 1, '2026-01-05', 4, 2.5, '01')",
              "INSERT INTO EDIT_TEST VALUES (2, 'second', 'Blue', 2, '2026-02-10', 7, 1, '02')"});
        list_ = NewQuery("SELECT * FROM FRUIT_LIST ORDER BY CODE");
        // The lookup query is opened before the data query, which needs it for the FRUIT field.
        list_->Open();
        data_ = NewQuery("SELECT * FROM EDIT_TEST ORDER BY ID");
        // The fields are created in table order, then the lookup field FRUIT is added, so field
        // indexes run ID 0 to CODE 7 and then FRUIT 8.
        Add(new db::TIntegerField(&owner_), "ID");
        Add(new db::TStringField(&owner_), "NOTE");
        Add(new db::TStringField(&owner_), "COLOUR");
        Add(new db::TIntegerField(&owner_), "KIND");
        Add(new db::TDateField(&owner_), "DAY");
        Add(new db::TIntegerField(&owner_), "QTY");
        Add(new db::TFloatField(&owner_), "PRICE");
        Add(new db::TStringField(&owner_), "CODE");
        // FRUIT is calculated from the row, not stored: CODE is matched to FRUIT_LIST.CODE and
        // NAME is shown.
        db::TField* fruit = Add(new db::TStringField(&owner_), "FRUIT", db::fkLookup);
        fruit->SetLookupDataSet(list_);
        fruit->SetKeyFields("CODE");
        fruit->SetLookupKeyFields("CODE");
        fruit->SetLookupResultField("NAME");
        data_->Open();
        source_.SetDataSet(data_);
        grid_.resize(900, 200);
        grid_.SetDataSource(&source_);
        // ID and CODE stay out of the way: the grid shows the edited columns.
        grid_.Columns()->GetColumn(0)->SetVisible(false);
        grid_.Columns()->GetColumn(7)->SetVisible(false);
        Col("NOTE")->SetButtonStyle(cbsEllipsis);
        Col("COLOUR")->SetPickList({"Red", "Green", "Blue"});
        // KIND stores the key list ("1", "2", "3") and shows the pick list, which is matched to it
        // by position, so key 2 shows as Vegetable.
        Col("KIND")->SetKeyList({"1", "2", "3"});
        Col("KIND")->SetPickList({"Fruit", "Vegetable", "Grain"});
        Col("QTY")->SetButtonStyle(cbsUpDown);
        // PRICE is a float field, so the drop-down style is expected to bring the calculator.
        Col("PRICE")->SetButtonStyle(cbsDropDown);
        grid_.show();
        grid_.activateWindow();
        // Without an active window the editor gets no focus, and the key clicks in the tests would
        // reach nothing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid_));
        grid_.setFocus();
    }
    ~InplaceEditTest() override { EndGridUnit(); }

    // Binds a new field to the data set under the given name and kind; the field belongs to
    // owner_.
    db::TField* Add(db::TField* field, const char* name, db::TFieldKind kind = db::fkData) {
        field->SetFieldName(name);
        field->SetFieldKind(kind);
        field->SetDataSet(data_);
        return field;
    }

    // Searches the columns by field name, hidden ones included, and returns nullptr for an unknown
    // name.
    TColumnX* Col(const char* name) const {
        for (int i = 0; i < grid_.Columns()->Count(); ++i) {
            if (grid_.Columns()->GetColumn(i)->FieldName() == QLatin1String(name))
                return grid_.Columns()->GetColumn(i);
        }
        return nullptr;
    }

    // Puts the editor on the column's cell of the current record.
    TDBGridInplaceEdit* EditCell(const char* name) {
        // The column's data index is converted to the grid's own column numbering before the cell
        // is selected.
        grid_.SetCol(grid_.DataToRawColumn(Col(name)->Index()));
        grid_.SetEditorMode(true);
        // dynamic_cast yields null if the grid shows a different editor type; the EXPECT then
        // reports the column, and callers that assert on the result stop there.
        auto* editor = dynamic_cast<TDBGridInplaceEdit*>(grid_.InplaceEditor());
        EXPECT_TRUE(editor && editor->isVisible()) << name;
        if (editor)
            editor->setFocus();
        return editor;
    }

    void Type(QWidget* widget, const QString& text) { QTest::keyClicks(widget, text); }
    void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(widget, key, modifiers);
    }

    // Leaves the cell and posts the record; the value as the table holds it.
    QString Stored(const char* column) {
        // Leaving editor mode writes the editor text into the field before Post sends the record
        // to the table.
        grid_.SetEditorMode(false);
        data_->Post();
        // Concatenating with '' returns the column as text, so an integer reads "3" and a real
        // reads "10.0". The query runs on the current record's ID.
        db::TQuery* check =
            NewQuery(QStringLiteral("SELECT %1 || '' AS V FROM EDIT_TEST WHERE ID = %2")
                         .arg(QLatin1String(column))
                         .arg(data_->FieldByName("ID")->AsInteger()));
        check->Open();
        return check->Fields().Fields(0)->AsString();
    }

    db::TQuery* list_ = nullptr;
    db::TQuery* data_ = nullptr;
    db::TDataSource source_;
    TCustomDBGridX grid_;
};

TEST_F(InplaceEditTest, EachColumnGetsItsButtonAndList) {
    const struct {
        const char* column;
        TDBGridEditStyle style;
    } cases[] = {{"NOTE", gesEllipsis}, {"COLOUR", gesPickList}, {"KIND", gesPickList},
                 {"DAY", gesDate},      {"QTY", gesUpDown},      {"PRICE", gesDropDown},
                 {"FRUIT", gesLookup}};
    for (const auto& c : cases) {
        TDBGridInplaceEdit* editor = EditCell(c.column);
        ASSERT_TRUE(editor);
        // For each column the editor gets its style, shows its first button, and keeps its text to
        // the left of the buttons.
        EXPECT_EQ(editor->EditStyle(), c.style) << c.column;
        EXPECT_TRUE(editor->ButtonAt(0)->isVisible()) << c.column;
        EXPECT_GT(editor->ButtonsWidth(), 0) << c.column;
        EXPECT_LE(editor->TextRect().Right, editor->width() - editor->ButtonsWidth()) << c.column;
    }
    EXPECT_NE(EditCell("PRICE")->ActiveList(), nullptr) << "a float field gets the calculator";
}

TEST_F(InplaceEditTest, PickListOpensByTheButtonAndEnterWritesTheChosenEntry) {
    TDBGridInplaceEdit* editor = EditCell("COLOUR");
    ASSERT_TRUE(editor);
    TEditButtonControlX* button = editor->ButtonAt(0);
    // Press and release over the button open the list; the release does not count as a click that
    // would close it again.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(editor->ListVisible()) << "releasing over the button keeps the list open";
    EXPECT_EQ(editor->PickListBox()->count(), 3);
    // Row 0 is Red, the value of record 1.
    EXPECT_EQ(editor->PickListBox()->currentRow(), 0) << "the current value is selected";
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(editor->ListVisible()) << "the next click closes it";
    EXPECT_EQ(editor->Text(), "Red");

    // Alt+Down opens the list; each Down then moves the selection and shows it in the editor: Red
    // to Green to Blue.
    Key(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    Key(editor, Qt::Key_Down);
    Key(editor, Qt::Key_Down);
    EXPECT_EQ(editor->Text(), "Blue") << "the editor shows the selected entry";
    Key(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    // Enter closes the list with Blue as the text, and Stored then writes it to the table.
    EXPECT_EQ(Stored("COLOUR"), "Blue");
}

TEST_F(InplaceEditTest, EscapeClosesTheListAndKeepsThePendingText) {
    TDBGridInplaceEdit* editor = EditCell("COLOUR");
    Key(editor, Qt::Key_Down, Qt::AltModifier);
    Key(editor, Qt::Key_Down);
    EXPECT_EQ(editor->Text(), "Green");
    Key(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible());
    // Escape throws away the selection made in the list and restores the text shown before the
    // list opened, not the one shown inside it.
    EXPECT_EQ(editor->Text(), "Red");

    // "!" and "(" share their codes with Page Up and Down; typed, they are
    // text, not list keys.
    Key(editor, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClicks(editor, QStringLiteral("!("));
    EXPECT_EQ(editor->PickListBox()->currentRow(), 0);
    EXPECT_EQ(editor->Text(), "Red!(");
}

TEST_F(InplaceEditTest, KeyListCellsShowTheirPickTextAndStoreTheKey) {
    TDBGridInplaceEdit* editor = EditCell("KIND");
    // Record 1 holds key 1, which is shown as its pick text.
    EXPECT_EQ(editor->Text(), "Fruit");
    editor->selectAll();
    Type(editor, "g");
    EXPECT_EQ(editor->Text(), "Grain");
    // Typing "g" completes to Grain, and the untyped "rain" stays selected so the next key
    // replaces it.
    EXPECT_EQ(editor->selectedText(), "rain") << "the completed part is selected";
    // The key stored for Grain is "3", its position in the key list.
    EXPECT_EQ(Stored("KIND"), "3");
}

TEST_F(InplaceEditTest, TypingInListCellsCompletesOrIsRefused) {
    struct {
        const char* column;
        const char* typed;
        const char* shown;
    } const cases[] = {
        {"COLOUR", "b", "Blue"},    // a pick list completes
        {"COLOUR", "x", "x"},       // and leaves other text to normal editing
        {"KIND", "v", "Vegetable"}, // a key list completes
        {"KIND", "x", "Fruit"},     // and refuses text that names no entry
    };
    for (const auto& c : cases) {
        TDBGridInplaceEdit* editor = EditCell(c.column);
        editor->selectAll();
        Type(editor, c.typed);
        EXPECT_EQ(editor->Text(), QString::fromUtf8(c.shown)) << c.column << " " << c.typed;
        // Cancelling drops the pending edit, so each case starts again from record 1's values.
        grid_.SetEditorMode(false);
        data_->Cancel();
    }
}

TEST_F(InplaceEditTest, PasteIntoAKeyListMatchesTheEntriesOrChangesNothing) {
    TDBGridInplaceEdit* editor = EditCell("KIND");
    editor->selectAll();
    QApplication::clipboard()->setText("Nothing like it");
    // Pasted text that no entry begins with is thrown away in full.
    Key(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), "Fruit");
    QApplication::clipboard()->setText("veg");
    editor->selectAll();
    Key(editor, Qt::Key_V, Qt::ControlModifier);
    // "veg" is completed to Vegetable, whose key is 2.
    EXPECT_EQ(editor->Text(), "Vegetable");
    EXPECT_EQ(Stored("KIND"), "2");
}

TEST_F(InplaceEditTest, DeleteOnAWholeKeyListTextEmptiesTheCell) {
    TDBGridInplaceEdit* editor = EditCell("KIND");
    editor->selectAll();
    // With the whole text selected, Delete clears the key itself instead of being refused like
    // typed text that matches no entry.
    Key(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->Text(), "");
    EXPECT_EQ(Stored("KIND"), "");
}

TEST_F(InplaceEditTest, LookupCellsCompleteFromTheListAndStoreTheKey) {
    TDBGridInplaceEdit* editor = EditCell("FRUIT");
    // Record 1 has CODE '01', which shows as Apple.
    EXPECT_EQ(editor->Text(), "Apple");
    editor->selectAll();
    // "bl" goes past Banana to Blueberry, the first name that begins with it, and the remaining
    // "ueberry" is selected.
    Type(editor, "bl");
    EXPECT_EQ(editor->Text(), "Blueberry");
    EXPECT_EQ(editor->selectedText(), "ueberry");
    // The typed "z" would replace the selection and form "blz", which no name begins with, so the
    // whole key is refused.
    Type(editor, "z");
    EXPECT_EQ(editor->Text(), "Blueberry") << "a text no row begins with is refused";
    // The lookup edit writes the key field CODE, not the shown name.
    EXPECT_EQ(Stored("CODE"), "03");
}

TEST_F(InplaceEditTest, LookupListPicksARowWithTheKeys) {
    TDBGridInplaceEdit* editor = EditCell("FRUIT");
    // Ctrl+Enter opens the lookup list.
    Key(editor, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(editor->ListVisible());
    // Three rows in FRUIT_LIST make the list three rows high.
    EXPECT_EQ(editor->LookupGrid()->ListRowCount(), 3) << "three rows drop three rows high";
    // Down moves from Apple to Banana, whose CODE is 02.
    Key(editor, Qt::Key_Down);
    EXPECT_EQ(editor->Text(), "Banana");
    Key(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(Stored("CODE"), "02");
}

// A narrow cell over long account names: the list widens to its longest
// name and shows a vertical bar only when it holds more rows than it shows.
TEST_F(InplaceEditTest, LookupListFitsItsNamesWithoutNeedlessScrollBars) {
    const QString longName = QStringLiteral("银行存款一号账户");
    const struct {
        int added;
        int records;
        bool vertBar;
    } cases[] = {{0, 3, false}, {1, 4, false}, {3, 7, false}, {5, 12, true}};
    // The running count makes the inserted rows add up across cases: 3, then 3 + 1 = 4, then 4 + 3
    // = 7, then 7 + 5 = 12 rows.
    int added = 0;
    for (const auto& c : cases) {
        // Each inserted name is the long name followed by its running number, so the last one
        // added is the longest string.
        for (int i = 0; i < c.added; ++i, ++added)
            Exec({QStringLiteral("INSERT INTO FRUIT_LIST VALUES ('x%1', '%2')")
                      .arg(added)
                      .arg(longName + QString::number(added))});
        list_->Close();
        // The lookup query is reopened so that it reads the rows just inserted.
        list_->Open();
        Col("FRUIT")->SetWidth(60);
        TDBGridInplaceEdit* editor = EditCell("FRUIT");
        Key(editor, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(editor->ListVisible()) << c.records;
        TPopupDataGridX* list = editor->LookupGrid();
        // At most seven rows are shown, so only the 12-row case needs a vertical bar.
        const int rows = std::min(c.records, 7);
        EXPECT_EQ(list->ListRowCount(), rows) << c.records;
        EXPECT_EQ(list->VisibleDataRowCount(), rows) << c.records;
        EXPECT_FALSE(list->ScrollBarShown(ui::SB_HORZ)) << c.records;
        EXPECT_EQ(list->ScrollBarShown(ui::SB_VERT), c.vertBar) << c.records;
        const QString longest = added > 0 ? longName + QString::number(added - 1) : "Blueberry";
        // The first column must be wider than the longest name in pixels. While no rows have been
        // added, Blueberry is the longest name.
        EXPECT_GT(list->Columns()->GetColumn(0)->Width(),
                  list->fontMetrics().horizontalAdvance(longest))
            << c.records;
        // The columns fit the client width, which is why no horizontal bar is expected.
        EXPECT_LE(list->ColumnsWidth(), list->ClientWidth()) << c.records;
        EXPECT_GE(list->width(), editor->width()) << c.records;
        Key(editor, Qt::Key_Escape);
        // Closing the list and the editor lets the next case open both afresh.
        grid_.SetEditorMode(false);
    }
}

TEST_F(InplaceEditTest, CalendarWritesThePickedDay) {
    TDBGridInplaceEdit* editor = EditCell("DAY");
    Key(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    // The calendar opens on the cell's date, 2026-01-05.
    EXPECT_EQ(editor->Calendar()->selectedDate(), QDate(2026, 1, 5));
    // Right moves one day on to 01-06 and Down moves a week on to 01-13.
    Key(editor, Qt::Key_Right);
    Key(editor, Qt::Key_Down);
    Key(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(Stored("DAY"), "2026-01-13");
}

TEST_F(InplaceEditTest, CalculatorResultBecomesTheCellValue) {
    TDBGridInplaceEdit* editor = EditCell("PRICE");
    Key(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    // The calculator starts from the cell value 2.5, so "*4=" gives 10.
    Type(editor, "*4=");
    EXPECT_TRUE(editor->ListVisible()) << "= with a pending computation only computes";
    Key(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(editor->Text(), "10");
    // A REAL read back as text shows the decimal point, so 10 reads "10.0".
    EXPECT_EQ(Stored("PRICE"), "10.0");
}

TEST_F(InplaceEditTest, UpDownButtonStepsTheValue) {
    TDBGridInplaceEdit* editor = EditCell("QTY");
    TEditButtonControlX* button = editor->ButtonAt(0);
    // A click near the top of the button steps QTY up from 4 to 5.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 2));
    EXPECT_EQ(editor->Text(), "5");
    // Two clicks near the bottom step down from 5 to 4 and then 3.
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(button->width() / 2, button->height() - 2));
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(button->width() / 2, button->height() - 2));
    EXPECT_EQ(editor->Text(), "3");
    EXPECT_EQ(Stored("QTY"), "3");
}

TEST_F(InplaceEditTest, DoubleClickStepsToTheNextValueAndShiftBack) {
    // The double-click stepping is off unless switched on for the column.
    Col("COLOUR")->SetDblClickNextVal(true);
    TDBGridInplaceEdit* editor = EditCell("COLOUR");
    // A plain double-click moves Red on to the next pick entry, Green.
    QTest::mouseDClick(editor, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(editor->Text(), "Green");
    // Shift moves back: Green to Red, then Red wraps round to Blue.
    QTest::mouseDClick(editor, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    QTest::mouseDClick(editor, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_EQ(editor->Text(), "Blue") << "Shift steps backwards and wraps";
}

TEST_F(InplaceEditTest, CtrlEnterInAnEllipsisCellClicksTheButton) {
    int clicks = 0;
    // The grid's handler counts button clicks from the key and from the mouse alike.
    grid_.OnEditButtonClick = [&](QObject*) { ++clicks; };
    TDBGridInplaceEdit* editor = EditCell("NOTE");
    Key(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(editor->Text(), "first") << "no line feed is typed";
    QTest::mouseClick(editor->ButtonAt(0), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

// Over several lines too: the key is the button's, the text stays as it was.
TEST_F(InplaceEditTest, CtrlEnterInAWrappedEllipsisCellTypesNoLineFeed) {
    int clicks = 0;
    grid_.OnEditButtonClick = [&](QObject*) { ++clicks; };
    // Three row lines and word wrap make the editor multi-line, where Ctrl+Enter could otherwise
    // break the line.
    grid_.SetRowLines(3);
    Col("NOTE")->SetWordWrap(true);
    TDBGridInplaceEdit* editor = EditCell("NOTE");
    ASSERT_TRUE(editor->WordWrap());
    Key(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(editor->Text(), "first");
    // The key press that went to the button must leave the editor in its normal state.
    Type(editor, "X");
    EXPECT_TRUE(editor->Text().endsWith("X")) << "the next key is typed as usual";
}

TEST_F(InplaceEditTest, RecentTextsDropDownWhileTyping) {
    TMRUListX* mru = Col("NOTE")->MRUList();
    mru->SetActive(true);
    // The entries are given unsorted; the list shows them sorted.
    mru->SetItems({"alpha", "beta", "almond"});
    TDBGridInplaceEdit* editor = EditCell("NOTE");
    editor->selectAll();
    // "al" matches alpha and almond, not beta.
    Type(editor, "al");
    ASSERT_TRUE(editor->MRUListShown());
    EXPECT_EQ(editor->MRUListBox()->count(), 2);
    Type(editor, "x");
    EXPECT_FALSE(editor->MRUListShown()) << "no entry matches";
    // Three Backspaces go from "alx" to the empty text, which closes the list.
    Key(editor, Qt::Key_Backspace);
    Key(editor, Qt::Key_Backspace);
    Key(editor, Qt::Key_Backspace);
    EXPECT_FALSE(editor->MRUListShown()) << "the emptied text closes the list";
    // A Backspace with nothing left to delete reopens the list with all three entries.
    Key(editor, Qt::Key_Backspace);
    ASSERT_TRUE(editor->MRUListShown()) << "Backspace on the empty text offers every entry";
    EXPECT_EQ(editor->MRUListBox()->count(), 3);
    // Sorted, the first row is almond, so Down then Enter take it.
    Key(editor, Qt::Key_Down);
    Key(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->MRUListShown());
    EXPECT_EQ(editor->Text(), "almond") << "the list is sorted";
    // Posting directly without leaving the editor still writes almond to the table and adds it at
    // the end of the recent texts.
    data_->Post();
    EXPECT_EQ(Column("SELECT NOTE FROM EDIT_TEST WHERE ID = 1"), QStringList{"almond"});
    EXPECT_EQ(mru->Items().last(), "almond") << "a text written from the editor is the newest";
}

// ---- Wrapped text, read-only cells, images, drags and list sizes ----------

TEST_F(InplaceEditTest, WrappedCellIsEditedOverTwoLines) {
    grid_.SetRowLines(3);
    Col("NOTE")->SetButtonStyle(cbsNone);
    Col("NOTE")->SetWordWrap(true);
    // 70 pixels is too narrow for "alpha beta gamma" on one line, and the ASSERT below checks this
    // by wrapping the text at the editor's text width.
    Col("NOTE")->SetWidth(70);
    TDBGridInplaceEdit* editor = EditCell("NOTE");
    ASSERT_TRUE(editor->WordWrap());
    editor->selectAll();
    Type(editor, "alpha beta gamma");
    const QRect area = editor->TextRect().ToQRect();
    ASSERT_GE(TWrappedText(editor->Text(), editor->font(), area.width()).LineCount(), 2)
        << "the cell is too narrow for one line";
    // After typing, the caret is at the end on the last line; Up moves it into the line above
    // while the grid stays on record 1.
    Key(editor, Qt::Key_Up);
    const int position = editor->cursorPosition();
    EXPECT_LT(position, 10) << "Up moved the caret to the line above";
    EXPECT_EQ(data_->FieldByName("ID")->AsInteger(), 1) << "the grid kept its row";
    Type(editor, "X");
    // Ctrl+Enter inserts a line break at the caret, right after the X, so the expected text is
    // built by inserting "X\n" at the caret's position.
    Key(editor, Qt::Key_Return, Qt::ControlModifier);
    QString expected = QStringLiteral("alpha beta gamma");
    expected.insert(position, QStringLiteral("X\n"));
    EXPECT_EQ(editor->Text(), expected) << "Ctrl+Enter breaks the line";
    EXPECT_EQ(Stored("NOTE"), expected);
}

TEST_F(InplaceEditTest, WrappedCellHandsUpAndDownToTheGridOnlyAtItsEdges) {
    grid_.SetRowLines(3);
    grid_.SetOptions(grid_.Options() | dgAlwaysShowEditor);
    Col("NOTE")->SetButtonStyle(cbsNone);
    Col("NOTE")->SetWordWrap(true);
    Col("NOTE")->SetWidth(70);
    // Starting on record 2 leaves a record above for Up to move to.
    data_->Last();
    TDBGridInplaceEdit* editor = EditCell("NOTE");
    ASSERT_TRUE(editor->WordWrap());
    editor->selectAll();
    Type(editor, "alpha beta gamma");
    // From the last line, Up only moves the caret, and the grid stays on ID 2.
    Key(editor, Qt::Key_Up);
    EXPECT_EQ(data_->FieldByName("ID")->AsInteger(), 2) << "off the last line Up stays";
    // With the caret at 0 on the first line, the editor hands Up to the grid, which moves to ID 1.
    editor->setCursorPosition(0);
    Key(editor, Qt::Key_Up);
    EXPECT_EQ(data_->FieldByName("ID")->AsInteger(), 1) << "on the first line Up leaves";
}

TEST_F(InplaceEditTest, CellParametersCanMakeTheCellReadOnly) {
    // The handler marks the cell read-only only in edit mode, so the cell is drawn as before.
    Col("NOTE")->OnGetCellParams = [](TColumnX*, bool editMode, TColCellParamsX& params) {
        if (editMode)
            params.CellReadOnly = true;
    };
    TDBGridInplaceEdit* editor = EditCell("NOTE");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->ReadOnlyOverridden());
    EXPECT_TRUE(editor->isReadOnly());
    editor->selectAll();
    // Typing and Delete both leave "first", and the data set never leaves browse state.
    Type(editor, "zz");
    Key(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->Text(), "first");
    EXPECT_EQ(data_->State(), db::dsBrowse) << "nothing went into edit";

    TDBGridInplaceEdit* other = EditCell("COLOUR");
    // The read-only flag is not carried over when the editor moves to another cell.
    EXPECT_FALSE(other->ReadOnlyOverridden()) << "the note is kept per cell";
    EXPECT_FALSE(other->isReadOnly());
}

TEST_F(InplaceEditTest, ImageOfTheValueIsDrawnBesideTheText) {
    // The three images are 12 by 12, and their index follows the pick list: red, green, then blue.
    TGridPictureList pictures(12, 12);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (const QColor& colour : colours) {
        QImage picture(12, 12, QImage::Format_ARGB32);
        picture.fill(colour);
        pictures.Add(picture, ui::clFuchsia);
    }
    Col("KIND")->SetImageList(&pictures);
    Col("KIND")->SetShowImageAndText(true);
    TDBGridInplaceEdit* editor = EditCell("KIND");
    ASSERT_TRUE(editor);
    // The text starts after a 2-pixel margin, the 12-pixel image and a 5-pixel gap: 19.
    EXPECT_EQ(editor->TextRect().Left, 2 + 12 + 5) << "the image takes its strip";
    const auto pixel = [editor] {
        // x 8 is the image's horizontal middle: the 2-pixel margin plus half of 12.
        return editor->grab().toImage().pixelColor(2 + 6, editor->height() / 2);
    };
    // KIND is 1 (Fruit), the first entry, so image 0 is red.
    EXPECT_EQ(editor->ImageIndex(), 0);
    EXPECT_EQ(pixel(), QColor(Qt::red));
    editor->selectAll();
    Type(editor, "g");
    EXPECT_EQ(editor->ImageIndex(), 2) << "the image follows the typed entry";
    EXPECT_EQ(pixel(), QColor(Qt::blue));
    // The picture list is local to the test, so the column lets go of it before it is destroyed.
    Col("KIND")->SetImageList(nullptr);
}

TEST_F(InplaceEditTest, DragFromTheButtonIntoTheListPicksTheEntryUnderTheRelease) {
    struct {
        const char* column;
        const char* stored;
        const char* expected;
    } const cases[] = {{"COLOUR", "COLOUR", "Blue"}, {"FRUIT", "CODE", "03"}};
    for (const auto& c : cases) {
        TDBGridInplaceEdit* editor = EditCell(c.column);
        ASSERT_TRUE(editor);
        TEditButtonControlX* button = editor->ButtonAt(0);
        // A press alone opens the list and leaves the button holding the mouse.
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_TRUE(editor->ListVisible()) << c.column;
        QPoint target;
        if (TPopupListboxX* list = editor->PickListBox(); list && list->isVisible()) {
            target = list->viewport()->mapToGlobal(list->visualItemRect(list->item(2)).center());
        } else {
            TPopupDataGridX* grid = editor->LookupGrid();
            const ui::TRect cell =
                grid->CellRect(grid->Layout().IndicatorOffset(), grid->FixedRows() + 2);
            target = grid->viewport()->mapToGlobal(cell.ToQRect().center());
        }
        // The pressed button gets the moves; the release goes where the
        // desktop sends it, to the widget holding the mouse.
        QTest::mouseMove(button, button->mapFromGlobal(target));
        // The mouse must now be held by a widget inside the open list, and the release is sent to
        // it.
        QWidget* holder = QWidget::mouseGrabber();
        ASSERT_TRUE(holder && editor->ActiveList()->isAncestorOf(holder)) << c.column;
        QTest::mouseRelease(holder, Qt::LeftButton, {}, holder->mapFromGlobal(target));
        EXPECT_FALSE(editor->ListVisible()) << c.column << ": the release closed the list";
        // After the release no widget may still hold the mouse.
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << c.column;
        EXPECT_EQ(Stored(c.stored), QString::fromUtf8(c.expected)) << c.column;
    }
}

TEST_F(InplaceEditTest, SizeGripShowsOnlyWithDropDownSizing) {
    // Each sizing setting is tried on a pick list and on a lookup list.
    for (const bool sizing : {false, true}) {
        for (const char* column : {"COLOUR", "FRUIT"}) {
            Col(column)->SetDropDownSizing(sizing);
            TDBGridInplaceEdit* editor = EditCell(column);
            Key(editor, Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(editor->ListVisible()) << column;
            // Only one list is visible: the pick list for COLOUR, the lookup grid for FRUIT.
            TSizeGripX* grip = editor->PickListBox() && editor->PickListBox()->isVisible()
                                   ? editor->PickListBox()->SizeGrip()
                                   : editor->LookupGrid()->SizeGrip();
            EXPECT_EQ(grip->isVisible(), sizing) << column << " sizing " << sizing;
            // Escape closes the list so the next pass can open it again.
            Key(editor, Qt::Key_Escape);
        }
    }
}

TEST_F(InplaceEditTest, RecentTextsListKeepsTheWidthTheUserGaveIt) {
    TMRUListX* mru = Col("NOTE")->MRUList();
    mru->SetActive(true);
    mru->SetItems({"alpha", "almond"});
    TDBGridInplaceEdit* editor = EditCell("NOTE");
    editor->selectAll();
    Type(editor, "al");
    ASSERT_TRUE(editor->MRUListShown());
    TMRUListboxX* box = editor->MRUListBox();
    // On first opening the list is as wide as the cell.
    EXPECT_EQ(box->width(), editor->width()) << "first as wide as the cell";
    TSizeGripX* grip = box->SizeGrip();
    ASSERT_TRUE(grip->isVisible());
    const QPoint from = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, from);
    // Dragging the grip 80 pixels to the right widens the list.
    QTest::mouseMove(grip, from + QPoint(80, 0));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, from + QPoint(80, 0));
    const int sized = box->width();
    ASSERT_GT(sized, editor->width());
    // The new width is kept in the recent texts list, and the list box reads it again on every
    // opening.
    EXPECT_EQ(mru->Width(), sized);
    Key(editor, Qt::Key_Escape);
    ASSERT_FALSE(editor->MRUListShown());
    // After Escape the text is still "al"; "m" reopens the list with almond, and Backspace goes
    // back to "al" with the list still open.
    Type(editor, "m");
    Key(editor, Qt::Key_Backspace);
    ASSERT_TRUE(editor->MRUListShown());
    EXPECT_EQ(box->width(), sized) << "the next opening keeps the width";
}

} // namespace
} // namespace kx::test
