// The plain data grid over a table with a memo and a picture, and its memo
// window.

#include "frame/controls/grids/kxdbgrid.h"

#include "frame/controls/dataaware/dbimage.h"
#include "frame/controls/dataaware/dbmemo.h"
#include "frame/controls/grids/fieldcelltext.h"
#include "frame/controls/grids/formmemo.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/gridunit.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "tests/frame/controlsfixture.h"

#include <QBuffer>
#include <QImage>

namespace kx {
namespace {

// The measure gives each character 10 pixels, so cut points are exact. For "ABCDEFGHIJ" in a room
// of 50, five characters measure 50, which equals the room, so the text drops to four characters
// ("ABCD", 40 pixels). At least one character always goes, even when the text already fits.
TEST(ShortenedMemoText, DropsAtLeastOneCharacterAndCutsUntilTheTextFits) {
    const auto tenEach = [](const QString& text) { return 10 * int(text.size()); };
    struct Case {
        QString Text;
        int Room;
        QString Expected;
    };
    for (const Case& c : {
             Case{"A", 100, ""},             // one character: "..." alone
             Case{"AB", 100, "A"},           // fits, but one goes all the same
             Case{"ABCDEFGHIJ", 50, "ABCD"}, // below the room, not at it
             Case{"ABCDEFGHIJ", 2, ""},      // no room at all
             Case{QString("a") + QChar(0xD83D) + QChar(0xDE00), 100, "a"}, // a whole pair
         }) {
        EXPECT_EQ(ShortenedMemoText(c.Text, c.Room, tenEach), c.Expected) << c.Text.toStdString();
    }
}

// Exposing the protected FireCellClick lets the tests click a column without sending mouse events.
class TestGrid : public TKXDBGrid {
public:
    using TKXDBGrid::FireCellClick;
    using TKXDBGrid::TKXDBGrid;
};

class KXDBGridTest : public test::ControlsDbTest {
protected:
    KXDBGridTest() {
        StartGridUnit();
        // A 4×4 red PNG is inserted as a hex blob literal, so row 2 carries a picture while row
        // 1's PIC is NULL.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        picture.save(&png, "PNG");
        Exec({"CREATE TABLE MEMO_TEST (ID INTEGER, NAME VARCHAR(20), NOTE MEMO, PIC BLOB)",
              "INSERT INTO MEMO_TEST VALUES (1, '甲', '第一条备注', NULL)",
              "INSERT INTO MEMO_TEST VALUES (2, '乙', '第二条备注', X'" + png.data().toHex() +
                  "')"});
        // Ordering by ID puts row 1 first, so Next() reaches the second memo and the picture.
        query_ = NewQuery("SELECT * FROM MEMO_TEST ORDER BY ID", &window_);
        source_.SetDataSet(query_);
        grid_->SetDataSource(&source_);
        grid_->resize(600, 200);
    }
    ~KXDBGridTest() override { EndGridUnit(); }

    // Columns are matched by exact field name. On a miss the helper records a failure and returns
    // column 0, so callers never get a null pointer.
    TColumnX* Column(const QString& fieldName) const {
        for (int i = 0; i < grid_->Columns()->Count(); ++i) {
            if (grid_->Columns()->GetColumn(i)->FieldName() == fieldName)
                return grid_->Columns()->GetColumn(i);
        }
        ADD_FAILURE() << "no column " << fieldName.toStdString();
        return grid_->Columns()->GetColumn(0);
    }

    QWidget window_;
    db::TQuery* query_ = nullptr;
    db::TDataSource source_;
    // Member initializers run before the constructor body, so the grid already exists when
    // SetDataSource is called. The grid is owned by window_.
    TestGrid* grid_ = new TestGrid(&window_);
};

TEST_F(KXDBGridTest, TheRulesNameSizeAndShowTheColumnsOncePerOpen) {
    TFieldsDataArray rules;
    const auto rule = [&](const char* name, const char* label, int width, bool visible) {
        TFieldsData data;
        data.FieldName = name;
        data.DisplayLabel = label;
        data.DisplayWidth = width;
        data.Visible = visible;
        rules.Append(data);
    };
    rule("NAME", "名称", 30, true);
    rule("PIC", "照片", 0, false);
    grid_->SetFieldsData(rules);
    query_->Open();
    // Applying the rules sets the title caption, the field's DisplayWidth and the column's
    // visibility, and marks the grid as laid out.
    grid_->ApplyFieldsData();
    EXPECT_EQ(Column("NAME")->Title()->Caption(), "名称");
    EXPECT_EQ(query_->FieldByName("NAME")->DisplayWidth(), 30);
    EXPECT_FALSE(Column("PIC")->Visible());

    // Laid out already: a second call changes nothing until the mark goes.
    rules[0].DisplayLabel = "姓名";
    // The grid is still marked laid out, so the changed label is ignored until ClearLaidOut().
    grid_->ApplyFieldsData();
    EXPECT_EQ(Column("NAME")->Title()->Caption(), "名称");
    grid_->ClearLaidOut();
    grid_->ApplyFieldsData();
    EXPECT_EQ(Column("NAME")->Title()->Caption(), "姓名");

    // A grid of one column keeps it as it is.
    query_->Close();
    query_->SQL().SetText("SELECT NAME FROM MEMO_TEST");
    query_->Open();
    grid_->ClearLaidOut();
    rules[0].DisplayLabel = "名称";
    grid_->ApplyFieldsData();
    // With a single column, the rules are not applied, so the title keeps the field name.
    EXPECT_EQ(Column("NAME")->Title()->Caption(), "NAME");
}

TEST_F(KXDBGridTest, MemoAndPictureCellsOpenOneWindowThatClosesWithTheData) {
    query_->Open();
    query_->FieldByName("NOTE")->SetDisplayLabel("备注");
    // Clicking a memo column opens the shared FormMemo window, titled with the field's display
    // label.
    grid_->FireCellClick(Column("NOTE"));
    ASSERT_TRUE(FormMemo);
    TFormMemo* form = FormMemo;
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "备注");
    EXPECT_EQ(form->DBMemo1->toPlainText(), "第一条备注");
    EXPECT_TRUE(form->DBMemo1->isEnabled());

    query_->Next();
    // MemoEditable set to false disables the memo box in the reused window.
    grid_->MemoEditable = false;
    grid_->FireCellClick(Column("NOTE"));
    EXPECT_EQ(FormMemo, form) << "the window is reused";
    EXPECT_EQ(form->DBMemo1->toPlainText(), "第二条备注");
    EXPECT_FALSE(form->DBMemo1->isEnabled());

    // A picture column reuses the same window, hiding the memo box and showing the image.
    grid_->FireCellClick(Column("PIC"));
    EXPECT_TRUE(form->DBMemo1->isHidden());
    EXPECT_FALSE(form->DBImage1->isHidden());
    EXPECT_EQ(form->DBImage1->pixmap().toImage().pixelColor(1, 1), QColor(Qt::red));

    // Closing the query hides the window and unbinds both the memo box and the image.
    query_->Close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->DBMemo1->DataField().isEmpty());
    EXPECT_TRUE(form->DBImage1->DataField().isEmpty());
}

TEST_F(KXDBGridTest, AnOrdinaryCellClickReachesTheWindow) {
    query_->Open();
    TColumnX* clicked = nullptr;
    // An ordinary column goes to OnCellClick and creates no memo window.
    grid_->OnCellClick = [&](TColumnX* column) { clicked = column; };
    grid_->FireCellClick(Column("NAME"));
    EXPECT_EQ(clicked, Column("NAME"));
    EXPECT_FALSE(FormMemo);
}

} // namespace
} // namespace kx
