/*
 * Tests the grid's find dialog, first as a pure mapping from the dialog's choices to the grid's
 * search arguments, then as a live dialog over a six-row table. A grid subclass records each
 * LocateText call and still runs the real search, so a test can check the field, options and
 * direction that each Find click passes on and also where the query ends up. The fixture starts
 * the grid library before creating the table and ends it after closing the dialog. It also routes
 * the dialog's Ctrl check to a flag that the tests switch. Tests that register the library's
 * find-dialog procedure clear it again themselves.
 */
#include "grid/find/dbgridxfinddlg.h"

#include "grid/controls/dbcheckboxx.h"
#include "grid/controls/dbcomboboxx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/gridunit.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "tests/platform/db/dbfixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Each case starts from default choices and changes only a few. Ctrl reverses Up and Down and
// turns All into Up. A later search with All goes Down. An index of -1 falls back to All, any
// part, and range 0.
TEST(GridFindChoices, MapToTheGridsSearchArguments) {
    struct Case {
        const char* name;
        TGridFindChoices choices;
        TGridFindArgs expected;
    };
    // Builds default-constructed choices and applies the given change, so each case names only
    // what differs from the defaults.
    auto choices = [](auto change) {
        TGridFindChoices c;
        change(c);
        return c;
    };
    const Case cases[] = {
        {"defaults", {}, {ltoCaseInsensitive | ltoDisplayText, ltdAll, ltmAnyPart, 0}},
        {"match case, all columns, no format",
         choices([](auto& c) {
             c.MatchCase = true;
             c.AllColumns = true;
             c.UseFormat = false;
         }),
         {ltoAllColumns, ltdAll, ltmAnyPart, 0}},
        {"up", choices([](auto& c) { c.DirectionIndex = 0; }), {5, ltdUp, ltmAnyPart, 0}},
        {"down", choices([](auto& c) { c.DirectionIndex = 1; }), {5, ltdDown, ltmAnyPart, 0}},
        {"no direction chosen",
         choices([](auto& c) { c.DirectionIndex = -1; }),
         {5, ltdAll, ltmAnyPart, 0}},
        {"all, later search",
         choices([](auto& c) { c.FirstSearch = false; }),
         {5, ltdDown, ltmAnyPart, 0}},
        {"up, later search",
         choices([](auto& c) {
             c.DirectionIndex = 0;
             c.FirstSearch = false;
         }),
         {5, ltdUp, ltmAnyPart, 0}},
        {"ctrl turns up to down",
         choices([](auto& c) {
             c.DirectionIndex = 0;
             c.Reverse = true;
         }),
         {5, ltdDown, ltmAnyPart, 0}},
        {"ctrl turns down to up",
         choices([](auto& c) {
             c.DirectionIndex = 1;
             c.Reverse = true;
         }),
         {5, ltdUp, ltmAnyPart, 0}},
        {"ctrl turns all to up",
         choices([](auto& c) { c.Reverse = true; }),
         {5, ltdUp, ltmAnyPart, 0}},
        {"whole field", choices([](auto& c) { c.MatchIndex = 1; }), {5, ltdAll, ltmWhole, 0}},
        {"from the beginning, tree range",
         choices([](auto& c) {
             c.MatchIndex = 2;
             c.TreeRangeIndex = 3;
         }),
         {5, ltdAll, ltmFromBeginning, 3}},
        {"no match or range chosen",
         choices([](auto& c) {
             c.MatchIndex = -1;
             c.TreeRangeIndex = -1;
         }),
         {5, ltdAll, ltmAnyPart, 0}},
    };
    // The case name is streamed into the failure message so a mismatch names its row.
    for (const Case& c : cases)
        EXPECT_EQ(MapGridFindChoices(c.choices), c.expected) << c.name;
}

// The arguments of one LocateText call as the recording grid keeps them; the range argument is not
// kept.
struct TLocateCall {
    QString FieldName;
    QString Text;
    int Options;
    TLocateTextDirection Direction;
    TLocateTextMatching Matching;
};

// A grid that records what it is asked to find and searches as usual.
class LocateRecordingGrid : public TCustomDBGridX {
public:
    // Records the request first, then delegates to the base search, so the query still moves as it
    // would without the recording.
    bool LocateText(const QString& fieldName, const QString& text, int options,
                    TLocateTextDirection direction, TLocateTextMatching matching,
                    int range) override {
        Calls.push_back({fieldName, text, options, direction, matching});
        return TCustomDBGridX::LocateText(fieldName, text, options, direction, matching, range);
    }
    std::vector<TLocateCall> Calls;
};

class FindDialogTest : public db::test::DbTest {
protected:
    FindDialogTest() {
        StartGridUnit();
        Exec({"CREATE TABLE FIND_TEST (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), NOTE "
              "VARCHAR(20))"});
        // NAME is 'N' plus id % 3, giving N1, N2, N0, N1, N2, N0 for IDs 1 to 6. So "N2" matches
        // IDs 2 and 5, and "N1" matches IDs 1 and 4.
        for (int id = 1; id <= 6; ++id)
            Exec({QStringLiteral("INSERT INTO FIND_TEST VALUES (%1, 'N%2', 'x')")
                      .arg(id)
                      .arg(id % 3)});
        query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        query_.SQL().SetText(QStringLiteral("SELECT * FROM FIND_TEST ORDER BY ID"));
        source_.SetDataSet(&query_);
        grid_.resize(400, 200);
        grid_.SetDataSource(&source_);
        query_.Open();
        grid_.show();
        // The dialog asks this callback instead of the keyboard whether Ctrl is held, so a test
        // turns the search around just by setting ctrl_.
        dialog_.CtrlHeld = [this] { return ctrl_; };
    }
    // The dialog is closed before the grid library is ended.
    ~FindDialogTest() override {
        dialog_.close();
        EndGridUnit();
    }

    // Returns null when no column has the field. Callers dereference the result directly, so they
    // must pass names the query has.
    TColumnX* Column(const QString& fieldName) const {
        for (int i = 0; i < grid_.Columns()->Count(); ++i)
            if (grid_.Columns()->GetColumn(i)->FieldName() == fieldName)
                return grid_.Columns()->GetColumn(i);
        return nullptr;
    }

    // Selecting all first makes the typed keys replace the old text rather than add to it. Typing,
    // unlike setting the text, marks it as changed.
    void SetText(const QString& text) {
        dialog_.cbText->selectAll();
        QTest::keyClicks(dialog_.cbText, text);
    }

    db::TQuery query_;
    db::TDataSource source_;
    LocateRecordingGrid grid_;
    TDBGridXFindDlg dialog_;
    bool ctrl_ = false;
};

// NOTE is retitled NAME so two columns share a title. The current column, NOTE, then shows as
// index 1, the first NAME, because the list holds titles rather than columns.
TEST_F(FindDialogTest, ColumnsAreOfferedByTitleAndTheCurrentOneIsChosen) {
    Column(QStringLiteral("NOTE"))->Title()->SetCaption(QStringLiteral("NAME"));
    grid_.SetCol(grid_.DataToRawColumn(Column(QStringLiteral("NOTE"))->Index()));
    // Passing false shows the dialog without blocking; the modal test further down passes true.
    dialog_.ShowForGrid(&grid_, QStringLiteral("N2"), false);
    EXPECT_EQ(dialog_.cbFindIn->Items(), (QStringList{"ID", "NAME", "NAME", "<All>"}));
    EXPECT_EQ(dialog_.cbFindIn->ItemIndex(), 1) << "the first of two equal titles";
    EXPECT_EQ(dialog_.cbText->text(), QStringLiteral("N2"));
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_FALSE(dialog_.Label4->isVisibleTo(&dialog_));
    EXPECT_FALSE(dialog_.dbcTreeFindRange->isVisibleTo(&dialog_));
    EXPECT_EQ(dialog_.height(), 124);
    EXPECT_EQ(dialog_.cbFindDirection->text(), QStringLiteral("All"));
    EXPECT_EQ(dialog_.cbMatchinType->text(), QStringLiteral("From any part of field"));
}

// The query stands on the last record, yet the first search runs with direction All and lands on
// ID 2. The second search runs Down from there and lands on ID 5.
TEST_F(FindDialogTest, FindNextStartsAtTheTopThenGoesOnDownwards) {
    grid_.SetCol(grid_.DataToRawColumn(Column(QStringLiteral("NAME"))->Index()));
    dialog_.ShowForGrid(&grid_, QStringLiteral("N2"), false);
    query_.Last();
    dialog_.bFindClick();
    EXPECT_EQ(query_.FieldByName("ID")->AsInteger(), 2);
    dialog_.bFindClick();
    EXPECT_EQ(query_.FieldByName("ID")->AsInteger(), 5);
    ASSERT_EQ(grid_.Calls.size(), 2u);
    EXPECT_EQ(grid_.Calls[0].Direction, ltdAll);
    EXPECT_EQ(grid_.Calls[1].Direction, ltdDown);
    EXPECT_EQ(grid_.Calls[0].FieldName, QStringLiteral("NAME"));
    EXPECT_EQ(grid_.Calls[0].Options, ltoCaseInsensitive | ltoDisplayText);
    // Two searches for the same text leave it only once in the history.
    EXPECT_EQ(dialog_.cbText->Items(), QStringList{"N2"});

    // A changed text starts at the top again; Ctrl turns the search upwards.
    SetText(QStringLiteral("N1"));
    // Typing a new text makes the next search a first search again.
    EXPECT_TRUE(dialog_.FirstSearch());
    dialog_.bFindClick();
    EXPECT_EQ(grid_.Calls.back().Direction, ltdAll);
    EXPECT_EQ(query_.FieldByName("ID")->AsInteger(), 1);
    // After ID 1 is found, a later search with All would go Down. Holding Ctrl reverses it to Up.
    ctrl_ = true;
    dialog_.bFindClick();
    EXPECT_EQ(grid_.Calls.back().Direction, ltdUp);
    // The history keeps the texts in the order they were first searched.
    EXPECT_EQ(dialog_.cbText->Items(), (QStringList{"N2", "N1"}));
}

// The last item of the list is <All>. With match case on and format off, the mapping leaves only
// the all-columns flag, and the field name passed on is empty.
TEST_F(FindDialogTest, AllColumnsSearchesWithoutAFieldAndAMissDoesNotRestart) {
    dialog_.ShowForGrid(&grid_, QStringLiteral("zz"), false);
    dialog_.cbFindIn->SelectItem(dialog_.cbFindIn->ItemCount() - 1);
    dialog_.cbCharCase->SetChecked(true);
    dialog_.cbUseFormat->SetChecked(false);
    dialog_.bFindClick();
    ASSERT_EQ(grid_.Calls.size(), 1u);
    EXPECT_EQ(grid_.Calls[0].FieldName, QString());
    EXPECT_EQ(grid_.Calls[0].Options, ltoAllColumns);
    // A search that finds nothing leaves FirstSearch set.
    EXPECT_TRUE(dialog_.FirstSearch()) << "nothing found: the next search starts at the top";

    // Changing the direction keeps the next search a first search, and Up then maps to ltdUp.
    dialog_.cbFindDirection->SelectItem(0);
    EXPECT_TRUE(dialog_.FirstSearch());
    dialog_.bFindClick();
    EXPECT_EQ(grid_.Calls.back().Direction, ltdUp);
}

// Return in the text box runs one search and clears the text's modified flag. Esc first closes an
// open drop-down list, and only a second Esc closes the dialog.
TEST_F(FindDialogTest, EnterFindsEscClosesAListFirstThenTheWindow) {
    dialog_.ShowForGrid(&grid_, QStringLiteral("N2"), false);
    // The dialog must be the active window for the simulated keys to reach its focused widgets.
    QApplication::setActiveWindow(&dialog_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    dialog_.cbText->setFocus();
    QTest::keyClick(dialog_.cbText, Qt::Key_Return);
    EXPECT_EQ(grid_.Calls.size(), 1u);
    EXPECT_FALSE(dialog_.cbText->isModified());

    dialog_.cbFindDirection->setFocus();
    // Alt+Down opens the combo box's drop-down list.
    QTest::keyClick(dialog_.cbFindDirection, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(dialog_.cbFindDirection->ListVisible());
    QTest::keyClick(dialog_.cbFindDirection, Qt::Key_Escape);
    EXPECT_FALSE(dialog_.cbFindDirection->ListVisible());
    EXPECT_TRUE(dialog_.isVisible());
    QTest::keyClick(dialog_.cbFindDirection, Qt::Key_Escape);
    EXPECT_FALSE(dialog_.isVisible());
}

// Two open requests for the same grid leave one extra top-level dialog, holding the second
// request's text and kept on top. It searches the same grid, so "N2" lands on ID 2.
TEST_F(FindDialogTest, TheGridsFindCommandOpensOneDialogForEveryGrid) {
    RegisterGridFindDialog();
    grid_.SetCol(grid_.DataToRawColumn(Column(QStringLiteral("NAME"))->Index()));
    GridDataService()->OpenFindDialog(&grid_, QStringLiteral("N1"), QString(), false);
    GridDataService()->OpenFindDialog(&grid_, QStringLiteral("N2"), QString(), false);
    // Cleared before the first ASSERT, so an early return cannot leave the procedure registered
    // for later tests.
    GridFindDialogProc = nullptr;
    QList<TDBGridXFindDlg*> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<TDBGridXFindDlg*>(window); dialog && dialog != &dialog_)
            shown << dialog;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0]->isVisible());
    EXPECT_EQ(shown[0]->cbText->text(), QStringLiteral("N2"));
    EXPECT_TRUE(shown[0]->windowFlags() & Qt::WindowStaysOnTopHint);
    shown[0]->bFindClick();
    EXPECT_EQ(query_.FieldByName("ID")->AsInteger(), 2);
    shown[0]->close();
}

// Ctrl+F on the grid itself: the find dialog, or first the incremental
// search when the grid has one and then the dialog.
TEST_F(FindDialogTest, CtrlFOnTheGridOpensTheFindDialog) {
    // The guard clears the registration even when ASSERT_NE returns from the loop early.
    RegisterGridFindDialog();
    const auto unregister = qScopeGuard([] { GridFindDialogProc = nullptr; });
    // Looks only for a visible dialog other than the fixture's, so a dialog closed in an earlier
    // pass is not found again.
    const auto shownDialog = [this]() -> TDBGridXFindDlg* {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TDBGridXFindDlg*>(window);
                dialog && dialog != &dialog_ && dialog->isVisible())
                return dialog;
        return nullptr;
    };
    grid_.SetCol(grid_.DataToRawColumn(Column(QStringLiteral("NAME"))->Index()));
    // Without incremental search, one Ctrl+F opens the dialog. With it, the first Ctrl+F starts
    // the incremental search, and the second ends it and opens the dialog with an empty text.
    for (const bool incSearch : {false, true}) {
        SCOPED_TRACE(incSearch);
        grid_.SetOptionsX(incSearch ? grid_.OptionsX() | dghIncSearch
                                    : grid_.OptionsX() & ~dghIncSearch);
        grid_.setFocus();
        if (incSearch) {
            QTest::keyClick(&grid_, Qt::Key_F, Qt::ControlModifier);
            EXPECT_TRUE(grid_.IncSearch().Active());
            EXPECT_EQ(shownDialog(), nullptr);
        }
        QTest::keyClick(&grid_, Qt::Key_F, Qt::ControlModifier);
        TDBGridXFindDlg* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(grid_.IncSearch().Active());
        EXPECT_EQ(dialog->cbText->text(), QString());
        dialog->close();
    }
}

// ShowForGrid with true returns only after the dialog closes, so the Esc is queued to arrive once
// its event loop runs. The modal dialog is not kept on top.
TEST_F(FindDialogTest, EscClosesTheModalDialogThroughItsCancelButton) {
    bool cancelled = false;
    QObject::connect(dialog_.bCancel, &QPushButton::clicked, [&] { cancelled = true; });
    QTimer::singleShot(0, [this] { QTest::keyClick(dialog_.cbText, Qt::Key_Escape); });
    dialog_.ShowForGrid(&grid_, QStringLiteral("N2"), true);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_FALSE(dialog_.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(FindDialogTest, CaptionsFitOnScreen) {
    dialog_.ShowForGrid(&grid_, QStringLiteral("N2"), false);
    for (QLabel* label : dialog_.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&dialog_)) {
            EXPECT_LE(label->geometry().right(), 88) << label->text().toStdString();
        }
    }
    for (TDBComboBoxX* combo : {dialog_.cbFindIn, dialog_.cbMatchinType, dialog_.cbFindDirection})
        EXPECT_FALSE(combo->TextDoesNotFit()) << combo->text().toStdString();
    // The button text is measured without the '&' mnemonic marker and must leave 8 pixels of the
    // button's width free.
    for (QPushButton* button : {dialog_.bFind, dialog_.bCancel})
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text().remove(u'&')),
                  button->width() - 8);
    // A picture is saved only when this variable names a folder, so normal runs write nothing.
    const QString dir = qEnvironmentVariable("KX_SCREENSHOT_DIR");
    // Set KX_SCREENSHOT_DIR to look at the picture.
    if (dir.isEmpty())
        return;
    EXPECT_TRUE(dialog_.grab().save(QDir(dir).filePath(QStringLiteral("finddialog.png"))));
}

} // namespace
} // namespace kx
