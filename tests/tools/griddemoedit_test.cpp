// The grid demo's editing mode, driven by keys and the mouse over a fresh
// data folder: every column kind is edited in place and posted, cells are
// copied into the second grid, and the grid is exported in each format.

#include "grid/buttons/editbuttoncontrolx.h"
#include "grid/editing/dbgridinplaceedit.h"
#include "grid/gridunit.h"
#include "grid/lookup/dblookupgridx.h"
#include "tests/platform/db/dbfixture.h"
#include "tools/griddemo/editgrid.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/selection/dbgridselection.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Each test starts the grid unit and seeds two accounts and two money records, R1 and R2. It then
// opens the editing demo over the fixture's data folder with the main grid focused.
class GridDemoEditTest : public db::test::DbTest {
protected:
    GridDemoEditTest() {
        StartGridUnit();
        Exec({"INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, "
              "MONEY_ACCOUNT_NAME) VALUES ('01', '', '现金账户')",
              "INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, "
              "MONEY_ACCOUNT_NAME) VALUES ('02', '', '银行账户')",
              "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
              "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_NUMBER_FIELD1, "
              "MONEY_TEXT_FIELD1, MONEY_TEXT_NOTE, STATUS) VALUES ('R1', '202601000001', 'T1', "
              "'01', '2026-01-05', 100, 2, '现金', '备用金', '未审核')",
              "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
              "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_NUMBER_FIELD1, "
              "MONEY_TEXT_FIELD1, MONEY_TEXT_NOTE, STATUS) VALUES ('R2', '202601000002', 'T1', "
              "'02', '2026-01-06', 50, 1, '支票', '货款', '未审核')"});
        demo_ = std::make_unique<TEditGridDemo>(folder_.Path());
        demo_->resize(1100, 600);
        demo_->show();
        demo_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(demo_.get()));
        demo_->Grid().setFocus();
    }
    ~GridDemoEditTest() override {
        // The demo is destroyed before EndGridUnit, the reverse of the setup order.
        demo_.reset();
        EndGridUnit();
    }

    // Leaves the cell as a move to another column does: the edited text
    // reaches the record.
    void LeaveCell() {
        TCustomDBGridX& grid = demo_->Grid();
        grid.SetEditorMode(false);
        // Only a changed editor is written back, so leaving an untouched cell leaves the record as
        // it was.
        if (grid.DataLink()->EditorChanged())
            grid.DataLink()->UpdateRecord();
    }

    // Leaves the current cell first so its edit is kept, then moves to the named field's column
    // and opens its editor. The result is null if the editor is not a TDBGridInplaceEdit.
    TDBGridInplaceEdit* EditCell(const char* field) {
        TCustomDBGridX& grid = demo_->Grid();
        LeaveCell();
        // ColumnOf gives a data column index, which DataToRawColumn maps to the grid's raw column
        // for SetCol.
        grid.SetCol(grid.DataToRawColumn(demo_->ColumnOf(QString::fromLatin1(field))->Index()));
        grid.SetEditorMode(true);
        auto* editor = dynamic_cast<TDBGridInplaceEdit*>(grid.InplaceEditor());
        if (editor)
            editor->setFocus();
        return editor;
    }

    void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(widget, key, modifiers);
    }

    QString StoredOfFirst(const char* column) {
        // Concatenating with '' makes SQLite return the stored value as text, so a real 3 reads as
        // 3.0 and a date reads as its stored string.
        return Column(QStringLiteral("SELECT %1 || '' FROM KX_INTO_OUT_MONEY_TABLE "
                                     "WHERE MONEY_RECORD_ID = 'R1'")
                          .arg(QLatin1String(column)))
            .value(0);
    }

    void Post() {
        demo_->Grid().SetEditorMode(false);
        demo_->Records().Post();
    }

    std::unique_ptr<TEditGridDemo> demo_;
};

TEST_F(GridDemoEditTest, EveryColumnKindIsEditedInPlaceAndPosted) {
    TDBGridInplaceEdit* editor = EditCell("MONEY_TEXT_NOTE");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->EditStyle(), gesEllipsis);
    // Ctrl+Return presses the ellipsis button, which writes the cell's note to the status line.
    Key(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(demo_->Status().text(), "编辑按钮: 备用金");

    editor = EditCell("MONEY_TEXT_FIELD1");
    EXPECT_EQ(editor->EditStyle(), gesPickList);
    editor->selectAll();
    // Chinese text arrives as a key event with the text and no key code.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("转"));
    QApplication::sendEvent(editor, &typed);
    EXPECT_EQ(editor->Text(), "转账");

    editor = EditCell("ACCOUNT_NAME");
    EXPECT_EQ(editor->EditStyle(), gesLookup);
    // Alt+Down opens the lookup list, Down moves from 现金账户 to 银行账户, and Return picks it, so the
    // record's account becomes 02.
    Key(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    Key(editor, Qt::Key_Down);
    Key(editor, Qt::Key_Return);
    EXPECT_EQ(editor->Text(), "银行账户");

    editor = EditCell("MONEY_DATE");
    EXPECT_EQ(editor->EditStyle(), gesDate);
    // Right moves the open calendar one day on, so the stored date ends up one day after R1's
    // seeded date.
    Key(editor, Qt::Key_Down, Qt::AltModifier);
    Key(editor, Qt::Key_Right);
    Key(editor, Qt::Key_Return);

    editor = EditCell("MONEY_NUMBER_FIELD1");
    EXPECT_EQ(editor->EditStyle(), gesUpDown);
    TEditButtonControlX* button = editor->ButtonAt(0);
    // The click lands near the top edge of the first button, which raises the value from 2 to 3.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 2));

    editor = EditCell("MONEY_INTO_NUMBER");
    EXPECT_EQ(editor->EditStyle(), gesDropDown);
    Key(editor, Qt::Key_Down, Qt::AltModifier);
    // Typed into the open drop-down, +23= adds 23 to the seeded 100, giving 123, and Return closes
    // the list.
    QTest::keyClicks(editor, QStringLiteral("+23="));
    Key(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());

    LeaveCell();
    TCustomDBGridX& grid = demo_->Grid();
    grid.SetCol(grid.DataToRawColumn(demo_->ColumnOf(QStringLiteral("STATUS"))->Index()));
    // Space on the status column turns 未审核 into 已审核.
    QTest::keyClick(&grid, Qt::Key_Space);
    Post();

    EXPECT_EQ(StoredOfFirst("MONEY_TEXT_FIELD1"), "转账");
    EXPECT_EQ(StoredOfFirst("MONEY_ACCOUNT_ID"), "02");
    EXPECT_EQ(StoredOfFirst("MONEY_DATE"), "2026-01-06");
    EXPECT_EQ(StoredOfFirst("MONEY_NUMBER_FIELD1"), "3.0");
    EXPECT_EQ(StoredOfFirst("MONEY_INTO_NUMBER"), "123.0");
    EXPECT_EQ(StoredOfFirst("STATUS"), "已审核");
    // After posting, the lookup grid shows the name for the new account id.
    EXPECT_EQ(demo_->AccountGrid().DisplayText(), "银行账户")
        << "the lookup grid follows the record";
}

TEST_F(GridDemoEditTest, CopiedCellsPasteIntoTheSecondGrid) {
    TCustomDBGridX& grid = demo_->Grid();
    // Only the note column is selected, so only notes are copied.
    grid.Selection().Columns().Clear();
    grid.Selection().Columns().Select(demo_->ColumnOf(QStringLiteral("MONEY_TEXT_NOTE")), false);
    demo_->CopyFromGrid();
    TCustomDBGridX& target = demo_->PasteGrid();
    target.setFocus();
    // The second grid's data column 3 is made the current column before pasting.
    target.SetCol(target.DataToRawColumn(3));
    demo_->PasteIntoSecondGrid();
    // Ordered by MONEY_ID, the notes come out swapped, because the second grid shows R2 first and
    // the pasted rows land in its order.
    EXPECT_EQ(Column("SELECT MONEY_TEXT_NOTE FROM KX_INTO_OUT_MONEY_TABLE ORDER BY MONEY_ID"),
              QStringList({"货款", "备用金"}))
        << "the second grid lists the records the other way round";
}

TEST_F(GridDemoEditTest, ExportsEachFormat) {
    QTemporaryDir dir;
    const struct {
        TGridExportFormat format;
        const char* file;
        const char* begins;
    } cases[] = {{TGridExportFormat::Text, "grid.txt", ""},
                 {TGridExportFormat::Csv, "grid.csv", ""},
                 {TGridExportFormat::Rtf, "grid.rtf", "{\\rtf"},
                 {TGridExportFormat::VCLDBIF, "grid.dbif", ""}};
    // An empty begins string matches any start, so only the RTF file has its header checked. Every
    // file must be non-empty, and the status line must end with its path.
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        demo_->ExportTo(c.format, path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.isEmpty()) << c.file;
        EXPECT_TRUE(bytes.startsWith(c.begins)) << c.file;
        EXPECT_TRUE(demo_->Status().text().endsWith(path)) << c.file;
    }
}

// Not a check: a picture of the editing mode with a list open, for a look.
TEST_F(GridDemoEditTest, PictureWithAnOpenList) {
    TDBGridInplaceEdit* editor = EditCell("MONEY_TEXT_FIELD1");
    ASSERT_TRUE(editor);
    Key(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    // Without KX_DEMO_PICTURE set, the test stops after checking that the list opened.
    const QString out = qEnvironmentVariable("KX_DEMO_PICTURE");
    if (out.isEmpty())
        return;
    QPixmap picture = demo_->grab();
    {
        QPainter painter(&picture);
        QWidget* list = editor->ActiveList();
        // The open list is grabbed on its own and drawn where it sits on screen, mapped through
        // global coordinates into the demo's frame.
        painter.drawPixmap(demo_->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->grab());
    }
    picture.save(out);
}

} // namespace
} // namespace kx::test
