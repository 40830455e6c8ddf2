/*
 * Checks TDBCheckBoxX, first bound to a one-record CB_TEST table and then on its own. For a bound
 * box, each case inserts the record and wires a query through a data source to the box, using
 * semicolon-separated checked and unchecked texts. Only then is the query opened. The cases cover
 * how stored texts, NULL and booleans map to states, and how a state set by code or by a click
 * edits the record. They also cover how a non-live query or a read-only box keeps the field
 * unchanged, and how an unbound box holds its own value and answers the mouse and Space.
 */
#include "grid/controls/dbcheckboxx.h"

#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/variants.h"
#include "platform/sys/exception.h"
#include "tests/platform/db/dbfixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

class CheckBoxTest : public db::test::DbTest {
protected:
    // Runs before each case, so every case starts from an empty CB_TEST; OK is the boolean column
    // used when a case binds to it instead of FLAG.
    CheckBoxTest() {
        Exec({"CREATE TABLE CB_TEST (ID INTEGER PRIMARY KEY, FLAG VARCHAR(5), OK BOOLEAN)"});
    }

    // The box over FLAG (or OK) of the only record.
    TDBCheckBoxX& Bind(const QString& flag, const QString& field = QStringLiteral("FLAG")) {
        // flag is pasted into the SQL as is, so callers pass a quoted literal or NULL; with ID as
        // primary key, Bind can run only once per emptied table.
        Exec({QStringLiteral("INSERT INTO CB_TEST VALUES (1, %1, NULL)").arg(flag)});
        query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        // Live, so the box can put the record into edit; the non-live case further down shows
        // SetChecked throwing without it.
        query_.SetRequestLive(true);
        query_.SQL().SetText(QStringLiteral("SELECT * FROM CB_TEST"));
        source_.SetDataSet(&query_);
        // Each list may hold several texts split by semicolons; the cases show any of them matches
        // regardless of case, while the first one is what gets written.
        box_.SetValueChecked(QStringLiteral("Yes;Y"));
        box_.SetValueUnchecked(QStringLiteral("No;N"));
        box_.SetDataSource(&source_);
        box_.SetDataField(field);
        // Opened after the box is bound, so the record arrives with the box already listening and
        // its state shows at once.
        query_.Open();
        return box_;
    }

    db::TQuery query_;
    db::TDataSource source_;
    TDBCheckBoxX box_;
};

TEST_F(CheckBoxTest, FieldTextsMapToStatesWhateverTheirCase) {
    const struct {
        const char* stored;
        TCheckBoxState state;
    } cases[] = {{"'yes'", cbChecked}, {"'y'", cbChecked},    {"'NO'", cbUnchecked},
                 {"'n'", cbUnchecked}, {"'maybe'", cbGrayed}, {"''", cbGrayed},
                 {"NULL", cbGrayed}};
    for (const auto& c : cases) {
        // Clearing the table and closing the query lets Bind insert ID 1 again and makes the
        // reopened query read the new row.
        Exec({"DELETE FROM CB_TEST"});
        query_.Close();
        Bind(QString::fromLatin1(c.stored));
        // For example 'maybe' matches neither Yes;Y nor No;N, so it shows grayed, just like the
        // empty text and NULL.
        EXPECT_EQ(box_.GetFieldState(), c.state) << c.stored;
        EXPECT_EQ(box_.State(), c.state) << c.stored;
    }
}

TEST_F(CheckBoxTest, WritingAStateWritesTheFirstTextAtOnce) {
    Bind(QStringLiteral("'No'"));
    box_.SetChecked(true);
    // Writing a state puts the query into edit by itself; no Edit call is made first.
    EXPECT_EQ(query_.State(), db::dsEdit);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("FLAG"))->AsString(), QStringLiteral("Yes"));
    box_.SetState(cbGrayed);
    // Grayed is written to a text field as NULL, not as any of the texts.
    EXPECT_TRUE(query_.FieldByName(QStringLiteral("FLAG"))->IsNull());
    box_.SetChecked(false);
    // Only the last write, unchecked, is stored: the first unchecked text, No.
    query_.Post();
    EXPECT_EQ(Column(QStringLiteral("SELECT FLAG FROM CB_TEST")), QStringList{"No"});
}

TEST_F(CheckBoxTest, ABooleanFieldTakesTheStateItself) {
    // On a boolean field the text lists play no part: NULL shows grayed and checking writes true.
    Bind(QStringLiteral("NULL"), QStringLiteral("OK"));
    EXPECT_EQ(box_.State(), cbGrayed);
    box_.SetChecked(true);
    EXPECT_TRUE(query_.FieldByName(QStringLiteral("OK"))->AsBoolean());
    query_.Post();
    EXPECT_EQ(box_.State(), cbChecked);
}

// The same wiring as Bind but without SetRequestLive, so the query cannot be edited.
TEST_F(CheckBoxTest, AStateTheFieldRefusesShowsTheFieldAgain) {
    Exec({"INSERT INTO CB_TEST VALUES (1, 'No', NULL)"});
    query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    query_.SQL().SetText(QStringLiteral("SELECT * FROM CB_TEST"));
    source_.SetDataSet(&query_);
    box_.SetValueChecked(QStringLiteral("Yes"));
    box_.SetValueUnchecked(QStringLiteral("No"));
    box_.SetDataSource(&source_);
    box_.SetDataField(QStringLiteral("FLAG"));
    query_.Open();
    // The exception leaves SetChecked, and the box then shows the field's No again instead of the
    // refused checked state.
    EXPECT_THROW(box_.SetChecked(true), Exception) << "the query is not live";
    EXPECT_EQ(box_.State(), cbUnchecked);
}

// The user's toggling: through grayed only where allowed; a grayed box
// always goes to checked.
TEST_F(CheckBoxTest, ToggleCycles) {
    Bind(QStringLiteral("'n'"));
    // Clicks the box the given number of times and records the state after each click.
    const auto cycle = [this](int clicks) {
        std::vector<TCheckBoxState> states;
        for (int i = 0; i < clicks; ++i) {
            box_.Click();
            states.push_back(box_.State());
        }
        return states;
    };
    // Without AllowGrayed, clicks alternate: from unchecked to checked and back.
    EXPECT_EQ(cycle(2), (std::vector<TCheckBoxState>{cbChecked, cbUnchecked}));
    box_.AllowGrayed = true;
    // With AllowGrayed, unchecked goes through grayed: grayed, checked, unchecked.
    EXPECT_EQ(cycle(3), (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
    box_.AllowGrayed = false;
    // Code may still set grayed with AllowGrayed off; the next click then goes to checked.
    box_.SetState(cbGrayed);
    EXPECT_EQ(cycle(1), (std::vector<TCheckBoxState>{cbChecked}));
}

TEST_F(CheckBoxTest, TheUsersChangeReachesTheFieldWhenTheRecordIsUpdated) {
    Bind(QStringLiteral("'Y'"));
    box_.Click();
    // Right after the click the field still reads Y; the unchecked text No reaches the field only
    // when Post updates the record.
    EXPECT_EQ(query_.FieldByName(QStringLiteral("FLAG"))->AsString(), QStringLiteral("Y"));
    query_.Post();
    EXPECT_EQ(Column(QStringLiteral("SELECT FLAG FROM CB_TEST")), QStringList{"No"});
}

TEST_F(CheckBoxTest, AReadOnlyLinkIgnoresTheUser) {
    Bind(QStringLiteral("'Y'"));
    box_.SetReadOnly(true);
    box_.Click();
    EXPECT_EQ(box_.State(), cbChecked);
    // A read-only box changes neither its state nor the query's, which stays in browse.
    EXPECT_EQ(query_.State(), db::dsBrowse);
}

TEST(CheckBoxUnbound, HoldsItsOwnStateStartingUnchecked) {
    TDBCheckBoxX box;
    EXPECT_EQ(box.State(), cbUnchecked);
    // Unbound, the link's data-independent value follows the state: false for unchecked, null for
    // grayed, true for checked.
    EXPECT_EQ(box.DataLink()->DataIndependentValue(), QVariant(false));
    box.SetState(cbGrayed);
    EXPECT_TRUE(db::VarIsNull(box.DataLink()->DataIndependentValue()));
    box.SetChecked(true);
    EXPECT_EQ(box.DataLink()->DataIndependentValue(), QVariant(true));
    int clicks = 0;
    // OnClick is called once per Click, and that Click also toggles checked back to unchecked.
    box.OnClick = [&clicks](QObject*) { ++clicks; };
    box.Click();
    EXPECT_EQ(box.State(), cbUnchecked);
    EXPECT_EQ(clicks, 1);
    // The default size of a new box is 97 by 17.
    EXPECT_EQ(QSize(box.width(), box.height()), QSize(97, 17));
}

// A press on a box that cannot take the focus is dropped; once focused,
// the mouse and Space toggle it.
TEST(CheckBoxUnbound, MouseAndSpaceToggleOnlyWithTheFocus) {
    QWidget window;
    window.resize(200, 60);
    // Owned by window, so it is deleted with it.
    auto* box = new TDBCheckBoxX(&window);
    box->SetCaption(QStringLiteral("&Match case"));
    box->move(10, 10);
    // The window is neither shown nor active, so the box cannot take the focus and the press is
    // dropped.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(box->State(), cbUnchecked) << "the window is not active";

    window.show();
    window.activateWindow();
    // ASSERT stops the case if activation never comes, since every later check needs the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->State(), cbChecked);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->State(), cbUnchecked);
}

} // namespace
} // namespace kx::test
