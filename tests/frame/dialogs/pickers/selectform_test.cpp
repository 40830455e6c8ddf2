/*
 * Tests the plain select form, which shows a prepared query in a grid and accepts with the query's
 * current row, plus the FitDisplayWidths helper. The fixture fills the account table and opens a
 * query on it, hiding the id and order fields. Each test then runs exec with a modal callback that
 * answers the form.
 */
#include "frame/dialogs/pickers/selectform.h"

#include "frame/controls/grids/kxndbgrid.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "platform/db/datasets/field.h"
#include "tests/frame/controlsfixture.h"

#include <QPushButton>
#include <QTest>

namespace kx {
namespace {

// The first case adds 13 to each width: (102 − 60) / 3 − 1 = 13, the same formula the half case
// below uses. An empty list stays empty.
TEST(FitDisplayWidths, GrowsOrShrinksTowardsATotalOf102) {
    EXPECT_EQ(FitDisplayWidths({10, 20, 30}), QList<int>({23, 33, 43}));
    EXPECT_EQ(FitDisplayWidths({50, 60, 20}), QList<int>({34, 44, 20}));
    // A half goes to the even neighbour: (102 - 99) / 2 - 1 = 0.5 gives 0.
    EXPECT_EQ(FitDisplayWidths({49, 50}), QList<int>({49, 50}));
    // Just over the total, every width grows by four.
    EXPECT_EQ(FitDisplayWidths({30, 33, 40}), QList<int>({34, 37, 44}));
    EXPECT_TRUE(FitDisplayWidths({}).isEmpty());
}

class SelectFormTest : public test::ControlsDbTest {
protected:
    void SetUp() override {
        Exec({"INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, MONEY_ACCOUNT_NAME, ORDER_ID) "
              "VALUES ('01', '现金', 1)",
              "INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, MONEY_ACCOUNT_NAME, ORDER_ID) "
              "VALUES ('02', '工商银行', 2)"});
        form_.Query_Select->SetDatabaseName(test::kDatabaseName);
        form_.Query_Select->SQL().SetText(
            "SELECT MONEY_ACCOUNT_NAME,MONEY_ACCOUNT_ID,ORDER_ID FROM "
            "KX_MONEY_ACCOUNT_TABLE ORDER BY ORDER_ID");
        form_.Query_Select->Open();
        form_.Query_Select->Fields()[0]->SetDisplayLabel("资金账号");
        form_.Query_Select->Fields()[1]->SetVisible(false);
        form_.Query_Select->Fields()[2]->SetVisible(false);
    }

    TSelectForm form_;
};

// Moving the query moves the grid. Enter accepts with that row still current, so the caller reads
// id 02 from the query afterwards.
TEST_F(SelectFormTest, TheChosenLineIsTheQuerysCurrentRow) {
    test::OnNextModal([this](QWidget*) {
        TKXNDBGrid* grid = form_.DBGrid;
        ASSERT_EQ(grid->Columns()->Count(), 1) << "hidden fields show no column";
        EXPECT_EQ(grid->Columns()->GetColumn(0)->Title()->Caption(), "资金账号");
        EXPECT_TRUE(grid->hasFocus());
        form_.Query_Select->Next();
        EXPECT_EQ(grid->Row(), 2) << "the grid follows the query's current row";
        test::PressKey(&form_, Qt::Key_Return);
    });
    ASSERT_EQ(form_.exec(), QDialog::Accepted);
    EXPECT_EQ(form_.Query_Select->FieldByName("MONEY_ACCOUNT_ID")->AsString(), "02");
}

// F12 closes the form only if the double-click did not already accept it.
TEST_F(SelectFormTest, ADoubleClickOnTheListChoosesOnlyWhenItHasRows) {
    test::OnNextModal([this](QWidget*) {
        QTest::mouseDClick(form_.DBGrid->viewport(), Qt::LeftButton, {}, QPoint(60, 30));
        if (form_.isVisible())
            test::PressKey(&form_, Qt::Key_F12);
    });
    EXPECT_EQ(form_.exec(), QDialog::Accepted);

    // The query is closed and reopened so the grid sees the emptied table. A double-click then
    // leaves the form open, and F12 rejects it.
    Exec({"DELETE FROM KX_MONEY_ACCOUNT_TABLE"});
    form_.Query_Select->Close();
    form_.Query_Select->Open();
    test::OnNextModal([this](QWidget*) {
        QTest::mouseDClick(form_.DBGrid->viewport(), Qt::LeftButton, {}, QPoint(60, 30));
        EXPECT_TRUE(form_.isVisible());
        test::PressKey(&form_, Qt::Key_F12);
    });
    EXPECT_EQ(form_.exec(), QDialog::Rejected);
}

TEST_F(SelectFormTest, F12Cancels) {
    test::OnNextModal([this](QWidget*) { test::PressKey(&form_, Qt::Key_F12); });
    EXPECT_EQ(form_.exec(), QDialog::Rejected);
}

} // namespace
} // namespace kx
