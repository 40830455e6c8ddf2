// The data-aware grid over the in/out records of a fresh data folder.

#include "core/exceptionhandler.h"
#include "grid/base/inplaceedit.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/gridunit.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/application.h"
#include "tests/frame/kxqueryfixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

namespace kx {
namespace {

// Each test runs with the grid unit started in the constructor and ended in the destructor.
class KXQueryGridTest : public test::KXQueryTest {
protected:
    KXQueryGridTest() { StartGridUnit(); }
    ~KXQueryGridTest() override { EndGridUnit(); }

    // Finds a column by field name; on a miss it records a failure and returns column 0 so the
    // caller can go on.
    TColumnX* Column(const TCustomDBGridX& grid, const QString& fieldName) {
        for (int i = 0; i < grid.Columns()->Count(); ++i) {
            if (grid.Columns()->GetColumn(i)->FieldName() == fieldName)
                return grid.Columns()->GetColumn(i);
        }
        ADD_FAILURE() << "no column " << fieldName.toStdString();
        return grid.Columns()->GetColumn(0);
    }
};

// Titles come from the fields' labels, and a column is as wide as DisplayWidth zeros plus 4. The
// footers are summed and counted after each step: 10 + 20.5 = 30.5; appending 12.5 gives 43 over
// 3; record 1 from 10 to 100 gives 133; deleting that row gives 33 over 2.
TEST_F(KXQueryGridTest, MoneyRecordsWithTitlesAndFootersThatFollowTheData) {
    AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    AddMoneyRecord("2", "200703000002", "001", 20.5, "未审核");
    TKXQuery* query = MoneyQuery();
    db::TDataSource source;
    source.SetDataSet(query);
    TCustomDBGridX grid(&window_);
    grid.resize(900, 300);
    grid.SetFooterRowCount(1);
    grid.SumList()->SetActive(true);
    grid.SetDataSource(&source);
    query->OpenQuery();

    TColumnX* in = Column(grid, "MONEY_INTO_NUMBER");
    const db::TField* inField = query->FieldByName("MONEY_INTO_NUMBER");
    EXPECT_EQ(in->Title()->Caption(), QStringLiteral("借入金额"));
    EXPECT_EQ(in->Width(),
              QFontMetrics(grid.font()).horizontalAdvance(u'0') * inField->DisplayWidth() + 4);

    in->Footer()->SetValueType(fvtSum);
    Column(grid, "MONEY_ID")->Footer()->SetValueType(fvtCount);
    // Recalculated once after the footer kinds are set, so the first comparison sees both values.
    grid.SumList()->RecalculateSums();
    const auto footers = [&] {
        return QStringList{grid.GetFooterText(0, in),
                           grid.GetFooterText(0, Column(grid, "MONEY_ID"))};
    };
    EXPECT_EQ(footers(), QStringList({"30.5", "2"}));

    query->AppendRecord();
    query->FieldByName("MONEY_TYPE_ID")->SetAsString("001");
    query->FieldByName("MONEY_DATE")->SetAsString("2007-3-5");
    query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(12.5);
    query->PostRecord();
    EXPECT_EQ(footers(), QStringList({"43", "3"}));

    query->First();
    query->EditRecord();
    query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(100);
    query->PostRecord();
    EXPECT_EQ(footers(), QStringList({"133", "3"}));

    query->DeleteRecord();
    EXPECT_EQ(footers(), QStringList({"33", "2"}));

    // Two levels: both amounts under one cell "金额".
    query->FieldByName("MONEY_INTO_NUMBER")->SetDisplayLabel("金额|借入");
    query->FieldByName("MONEY_OUT_NUMBER")->SetDisplayLabel("金额|贷出");
    const int oneLevel = grid.GetRowHeights(0);
    grid.SetUseMultiTitle(true);
    const THeadTreeNode* inLeaf = grid.Title().LeafCols()[in->Index()].Leaf;
    const THeadTreeNode* outLeaf =
        grid.Title().LeafCols()[Column(grid, "MONEY_OUT_NUMBER")->Index()].Leaf;
    ASSERT_NE(inLeaf->Parent(), nullptr);
    EXPECT_EQ(inLeaf->Parent(), outLeaf->Parent());
    EXPECT_EQ(inLeaf->Parent()->Caption, QStringLiteral("金额"));
    EXPECT_GT(grid.GetRowHeights(0), oneLevel);
}

// The grid's cell editor over an amount writes through the amount's field:
// a value below the cent is refused by the column's caption when Enter
// hands it over, the field keeps its amount and nothing is stored; an
// amount to the cent goes on to be saved.
TEST_F(KXQueryGridTest, CellEditorOverAnAmountRefusesAValueBelowTheCent) {
    AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    ui::SetExceptionHandler(HandleApplicationException);
    const auto noHandler = qScopeGuard([] { ui::SetExceptionHandler({}); });
    TKXQuery* query = MoneyQuery();
    query->FieldsData()[2].Money = true;
    db::TDataSource source;
    source.SetDataSet(query);
    TCustomDBGridX grid(&window_);
    grid.resize(900, 300);
    grid.SetOptions(grid.Options() | dgEditing);
    grid.SetDataSource(&source);
    query->OpenQuery();
    // The window must be shown and active for the typed keys to reach the cell editor.
    window_.show();
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    grid.setFocus();
    grid.SetCol(grid.DataToRawColumn(Column(grid, "MONEY_INTO_NUMBER")->Index()));
    // Opens the editor, selects its current text so the typing replaces it, then presses Enter and
    // lets the handover finish.
    const auto typeInCell = [&](const QString& text) {
        grid.SetEditorMode(true);
        QWidget* editor = grid.InplaceEditor();
        ASSERT_TRUE(editor && editor->isVisible());
        editor->setFocus();
        static_cast<QLineEdit*>(editor)->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    const QString stored = "SELECT MONEY_INTO_NUMBER FROM KX_INTO_OUT_MONEY_TABLE";

    typeInCell("1.005");
    EXPECT_EQ(messages_.Texts(), QStringList{"借入金额是错误的数据：最多2位小数"});
    // The refused text never reached the field, which still holds 10.
    EXPECT_EQ(query->FieldByName("MONEY_INTO_NUMBER")->AsString(), "10");
    // The refused text is not taken: the row saves with the amount it had.
    query->PostRecord();
    EXPECT_EQ(Value(stored), "10");

    messages_.Clear();
    // Cleared first, so an empty list proves that the two-decimal amount raised no message.
    typeInCell("1.01");
    EXPECT_EQ(messages_.Texts(), QStringList());
    EXPECT_EQ(query->FieldByName("MONEY_INTO_NUMBER")->AsString(), "1.01");
    query->PostRecord();
    EXPECT_EQ(Value(stored), "1.01");
}

} // namespace
} // namespace kx
