/*
 * Drives the report designer window through its own actions and dialogs, against a test database
 * and a temporary folder. The tests cover building tables, formatting cells, saving to files, byte
 * streams and the template catalogue, printing to PDF, paper setup and zoom. Modal dialogs are
 * answered by WhenModal, which must be armed before the action that opens the dialog, because that
 * action blocks in the dialog's own event loop until a queued timer reaches it. The
 * ReportDesignFormTest fixture sends messages, exceptions and PDF names into lists the tests
 * inspect. DesignerCatalogueTest adds the index and type under which catalogue rows are filed.
 */
#include "tablereport/designer/reportdesignform.h"

#include "frame/controls/panels/radiogroup.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/selectitemqueryform.h"
#include "platform/db/datasets/field.h"
#include "platform/print/printer.h"
#include "platform/sys/clock.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/messagedialog.h"
#include "tablereport/catalogue/saveprinttableeditform.h"
#include "tablereport/catalogue/saveprinttableform.h"
#include "tablereport/catalogue/setprintpaperform.h"
#include "tablereport/designer/borderform.h"
#include "tablereport/designer/cellfontform.h"
#include "tablereport/designer/colorform.h"
#include "tablereport/designer/designerlogic.h"
#include "tablereport/designer/diagonalform.h"
#include "tablereport/designer/frmnewtable.h"
#include "tablereport/designer/marginkform.h"
#include "tablereport/designer/vsplitform.h"
#include "tablereport/model/templatestream.h"
#include "tablereport/preview/previewform.h"
#include "tablereport/preview/reportcontrolwidget.h"
#include "tablereport/runtime/printerdevmode.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/support/clippedtexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

namespace kx {
namespace {

// Runs the action on the next modal dialog of that type, once it is up; a
// dialog that never comes fails the test instead of hanging it.
template <typename Dialog, typename Act> void WhenModal(Act act, int tries = 200) {
    // Polls every 10 ms on the event loop. A modal dialog spins its own loop, so the timer fires
    // inside it. With the default 200 tries, a dialog has roughly two seconds to appear before the
    // test is marked failed.
    QTimer::singleShot(10, [act, tries] {
        // Only the active modal widget is checked, so a dialog nested in another is found only
        // once it is the active one.
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible())
            act(*dialog);
        else if (tries > 0)
            WhenModal<Dialog>(act, tries - 1);
        else
            ADD_FAILURE() << "no dialog came up";
    });
}

void AnswerFile(const QString& path) {
    WhenModal<QFileDialog>([path](QFileDialog& dialog) {
        // Types the path into the file name field of the non-native dialog, which is found by its
        // object name.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        static_cast<QDialog&>(dialog).accept();
    });
}

void CancelFile() {
    // Stands for a user who gives up; the save that asked for the file then returns false, as the
    // tests expect.
    WhenModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
}

// Answers the choice of save as or open with its second way, a file, then
// acts on the file dialog.
void ChooseFileWay(const std::function<void()>& fileAnswer) {
    // Index 1 of the radio group is the file way; index 0, used by ChooseCatalogueWay, is the
    // catalogue way.
    WhenModal<TSelectItemQueryForm>([fileAnswer](TSelectItemQueryForm& choice) {
        choice.RadioGroup->SetItemIndex(1);
        // The file dialog's answer is armed before Sure is clicked, because that click leads on to
        // the blocking file dialog.
        fileAnswer();
        choice.SureButton->click();
    });
}

void SaveAsFile(const QString& path) {
    // Save as to a file at path, answered without user input.
    ChooseFileWay([path] { AnswerFile(path); });
}

// Takes the catalogue way of save as or open, then acts on the next dialog.
template <typename Dialog, typename Act> void ChooseCatalogueWay(Act act) {
    WhenModal<TSelectItemQueryForm>([act](TSelectItemQueryForm& choice) {
        choice.RadioGroup->SetItemIndex(0);
        // Armed before the click, for the same reason as in ChooseFileWay.
        WhenModal<Dialog>(act);
        choice.SureButton->click();
    });
}

bool SaveIntoCatalogue(TReportDesignForm& designer, const QString& title) {
    // Both dialogs are armed first; SaveAs then blocks in them, and its result is what the caller
    // checks.
    ChooseCatalogueWay<TSavePrintTableForm>([title](TSavePrintTableForm& dialog) {
        dialog.TitleEdit->setText(title);
        dialog.button_Ok->click();
    });
    return designer.SaveAs();
}

// New catalogue rows are numbered by the second.
void MoveOnToTheNextSecond() {
    // Without this, two catalogue saves within one second could be given the same number, since
    // ids follow the clock's second.
    sys::MoveClockOn(1);
}

// Fixture for one designer window. Its hooks collect messages, errors and PDF file names instead
// of showing or opening them.
class ReportDesignFormTest : public db::test::DbTest {
protected:
    ReportDesignFormTest() {
        // Each message becomes "caption|text" in messages_, which tests compare whole or by
        // ending; false is the answer returned to every request.
        oldSink_ = ui::SetMessageSink([this](const ui::MessageRequest& r) {
            messages_.push_back(r.caption + u'|' + r.text);
            return false;
        });
        // Only exceptions of the Exception type are recorded in errors_; rethrowing recovers the
        // concrete type from the exception_ptr.
        ui::SetExceptionHandler([this](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const Exception& e) {
                errors_.push_back(e.Message());
            }
        });
        // PDF output goes into the temporary folder, and the viewer hook only records each file
        // name, so the print test can count and size the files.
        print::SetPdfFolder(dir_.filePath(QStringLiteral("pdf")));
        print::SetPdfViewer([this](const QString& name) { pdfs_.push_back(name); });
        // The shared printer mode carries over between tests, as the landscape test shows, so it
        // is reset here and again in the destructor.
        SetPrinterDevMode({.PaperSize = 9, .Orientation = print::kPortrait});
        // The form is shown here, before SetUp, so even a skipped test constructs and shows it.
        form.show();
    }
    // Members are destroyed after this body, form first and dir_ last, so the window is gone
    // before its temporary folder is removed.
    ~ReportDesignFormTest() override {
        SetPrinterDevMode({.PaperSize = 9, .Orientation = print::kPortrait});
        print::SetPdfViewer({});
        print::SetPdfFolder({});
        ui::SetMessageSink(oldSink_);
        ui::SetExceptionHandler({});
    }
    void SetUp() override {
        // Tests run only where no print queue is installed; elsewhere every test is skipped.
        if (!print::InstalledPrinters().isEmpty())
            GTEST_SKIP() << "print queues are installed";
    }
    // A table of ten amounts and the printable fields over it.
    db::TQuery* Items() {
        // Ten rows, row i named 收入i with amount i × 100. For example, row 1 is 收入1 with 100, which
        // the preview shows as 100.00 under the 0.00 format.
        QStringList statements{"CREATE TABLE DZ_ITEMS (NAME VARCHAR(20), AMOUNT REAL)"};
        for (int i = 1; i <= 10; ++i)
            statements
                << QStringLiteral("INSERT INTO DZ_ITEMS VALUES ('收入%1', %2)").arg(i).arg(i * 100);
        Exec(statements);
        db::TQuery* query = NewQuery(QStringLiteral("SELECT * FROM DZ_ITEMS"), false);
        query->Open();
        return query;
    }
    static TPrintFieldsArray ItemFields() {
        // The two flags after the caption choose the lists. As
        // FieldAndVariableCommandsNeedASelectedCell shows, the first puts a field into MasterList
        // and the second into DetailList, and a field without a caption appears in neither. Here
        // both fields go into DetailList, NAME at row 0 and AMOUNT at row 1.
        return {{"NAME", "名称", "", true, true}, {"AMOUNT", "金额", "", false, true}};
    }

    TReportControl& control() { return form.Control(); }
    // The line index comes first, then the cell index within that line.
    TReportCell* Cell(int line, int cell) { return control().Lines[line]->Cells[cell].get(); }
    // Clears first, so each call replaces the whole selection rather than adding to it.
    void Select(std::initializer_list<std::pair<int, int>> cells) {
        control().ClearSelection();
        for (auto [line, cell] : cells)
            control().SelectCell(Cell(line, cell));
    }
    // Goes through the form's dialog and takes rows, then columns. TReportControl::NewTable,
    // called directly elsewhere here, takes columns first: NewTable(1, 3) there gives three lines.
    void NewTable(int rows, int columns) {
        WhenModal<TfrmNewTable>([rows, columns](TfrmNewTable& dialog) {
            dialog.RowsEdit->setText(QString::number(rows));
            dialog.ColumnsEdit->setText(QString::number(columns));
            dialog.accept();
        });
        form.NewTableAction->trigger();
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    std::vector<QString> messages_;
    std::vector<QString> errors_;
    ui::MessageSink oldSink_;
    std::vector<QString> pdfs_;
    TReportDesignForm form;
};

// Builds a 10 × 6 table with merges, borders, a diagonal, fonts, fields, a format and a picture.
// It then checks that the saved file reopens byte for byte the same and that the reopened template
// fills a preview from data.
TEST_F(ReportDesignFormTest, BuildsTableSavesItAndReopensItIdentical) {
    NewTable(10, 6);
    ASSERT_EQ(control().Lines.size(), 10u);
    ASSERT_EQ(control().Lines[0]->Cells.size(), 6u);

    Select({{0, 0}, {0, 1}, {0, 2}});
    form.CombineAction->trigger();
    Select({{2, 0}, {3, 0}});
    form.CombineAction->trigger();
    ASSERT_EQ(Cell(2, 0)->MergedCells.size(), 1u);

    Select({{1, 1}});
    // Going by the expectations just after, LineBoxes[0] controls the left border and
    // WidthEdits[3] the bottom width.
    WhenModal<TBorderForm>([](TBorderForm& dialog) {
        dialog.LineBoxes[0]->setChecked(false);
        dialog.WidthEdits[3]->setValue(2);
        dialog.accept();
    });
    form.BordersAction->trigger();
    EXPECT_FALSE(Cell(1, 1)->LeftBorder().Line);
    EXPECT_EQ(Cell(1, 1)->BottomBorder().Width, 2);

    Select({{1, 2}});
    WhenModal<TDiagonalForm>([](TDiagonalForm& dialog) {
        dialog.Boxes[0]->setChecked(true);
        dialog.Boxes[4]->setChecked(true);
        dialog.accept();
    });
    form.DiagonalAction->trigger();
    EXPECT_EQ(Cell(1, 2)->Diagonal, 1 | 512);

    Select({{0, 0}});
    // The font bar acts on the selection at once: size 16, the first style button and the second
    // horizontal alignment button.
    form.SizeBox->setCurrentText(QStringLiteral("16"));
    form.StyleButtons[0]->click();
    form.HorzButtons[1]->click();
    // -21 fits 16 points at 96 pixels per inch (21.33), truncated and given the negative sign of a
    // character height.
    EXPECT_EQ(Cell(0, 0)->LogFont().Height(), -21);
    EXPECT_EQ(Cell(0, 0)->LogFont().Weight(), 700);
    EXPECT_EQ(Cell(0, 0)->HorzAlign, 1);
    control().SetSelectedCellsText(QStringLiteral("现金日记账"));

    form.PrintFields = ItemFields();
    // Hidden and shown again so the field lists are rebuilt from the new PrintFields.
    form.hide();
    form.show();
    // Detail row 0 (NAME) goes into cell (5,0) and row 1 (AMOUNT) into cell (5,1); detail fields
    // are written in square brackets.
    for (int column : {0, 1}) {
        Select({{5, column}});
        form.DetailList->setCurrentRow(column);
        form.DetailFieldAction->trigger();
    }
    EXPECT_EQ(Cell(5, 1)->Text(), QStringLiteral("[金额]"));
    Select({{5, 1}});
    form.ApplyFormat(QStringLiteral("0.00"));

    Select({{4, 4}});
    // A small bitmap is written to the temporary folder and fed to the picture command's file
    // dialog.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Path("p.bmp")));
    AnswerFile(Path("p.bmp"));
    form.PictureAction->trigger();
    EXPECT_TRUE(Cell(4, 4)->HasPicture);

    const QString file = Path("cash.ept");
    SaveAsFile(file);
    EXPECT_TRUE(form.SaveTemplate());
    EXPECT_TRUE(form.Saved());
    EXPECT_EQ(form.Document().Path, file);
    // The in-memory template is serialized now so the reopened copy can be compared byte for byte;
    // hex makes a mismatch readable.
    const QByteArray written = WriteTemplate(control());

    TReportDesignForm reopened;
    reopened.OpenTemplateFile(file);
    EXPECT_EQ(WriteTemplate(reopened.Control()).toHex(), written.toHex());
    const TReportCell& owner = *reopened.Control().Lines[2]->Cells[0];
    ASSERT_EQ(owner.MergedCells.size(), 1u);
    EXPECT_EQ(reopened.Control().Lines[0]->Cells[0]->Text(), QStringLiteral("现金日记账"));

    reopened.PrintFields = ItemFields();
    // Items() yields ten rows for the detail line to repeat.
    reopened.ReportDataSet = Items();
    reopened.show();
    bool previewed = false;
    // Queued with zero delay so it runs inside the preview's modal loop started by PreviewAction;
    // previewed proves that it ran at all.
    QTimer::singleShot(0, [&] {
        TPreviewForm* preview = reopened.Filler.Preview();
        ASSERT_NE(preview, nullptr);
        previewed = true;
        const TReportControl& page = preview->PageControl->Control;
        ASSERT_GE(page.Lines.size(), 8u);
        EXPECT_EQ(page.Lines[5]->Cells[0]->Text(), QStringLiteral("收入1"));
        EXPECT_EQ(page.Lines[5]->Cells[1]->Text(), QStringLiteral("100.00"));
        EXPECT_EQ(page.Lines[6]->Cells[0]->Text(), QStringLiteral("收入2"));
        EXPECT_EQ(page.Lines[0]->Cells[0]->Text(), QStringLiteral("现金日记账"));
        // Closing the preview ends its loop, so the trigger() below returns.
        preview->CloseAction->trigger();
    });
    reopened.PreviewAction->trigger();
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(messages_.empty());
}

// A new page is laid out on A4 portrait, as it will print, whatever paper
// the last job left on the shared printer; its cells are in 宋体, which the
// font box offers.
TEST_F(ReportDesignFormTest, NewPageIsA4PortraitAfterALandscapeJobAndSongTiIsOffered) {
    // The font box offers 宋体 from the start, before anything is changed.
    EXPECT_EQ(form.FontBox->currentText(), QStringLiteral("宋体"));
    // A landscape mode is left on the printer, then CloseTemplate's confirmation is answered with
    // Ok. The fresh page must still be portrait at 758 × 1037, and the printer mode must be back
    // to portrait.
    SetPrinterDevMode({.PaperSize = 9, .Orientation = print::kLandscape});
    WhenModal<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    form.CloseTemplate();
    EXPECT_EQ(control().PageWidth, 758);
    EXPECT_EQ(control().PageHeight, 1037);
    EXPECT_EQ(GetPrinterDevMode().Orientation, print::kPortrait);
}

// Prints a template whose company-name variable is filled from CompanyName. The PDF hook must get
// exactly one non-empty file, and nothing may be reported.
TEST_F(ReportDesignFormTest, PrintsEveryPageOfTheTemplateAsItStands) {
    NewTable(2, 2);
    Select({{1, 0}});
    form.ApplyVariable(QStringLiteral("单位名称"));
    form.CompanyName = QStringLiteral("某公司");
    form.PrintAction->trigger();
    ASSERT_EQ(pdfs_.size(), 1u);
    EXPECT_TRUE(QFileInfo(pdfs_[0]).size() > 0);
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(messages_.empty());
}

// Covers saving from an empty designer, a cancelled save as, the close query and a file path that
// cannot be written.
TEST_F(ReportDesignFormTest, SaveGoesWhereTheTemplateCameFromAndReportsFailure) {
    // An empty designer has nowhere to save and nothing to lose.
    EXPECT_TRUE(form.SaveTemplate());

    NewTable(2, 2);
    EXPECT_FALSE(form.Saved());
    // Choosing the file way and cancelling its dialog makes SaveTemplate return false.
    ChooseFileWay(CancelFile);
    EXPECT_FALSE(form.SaveTemplate()); // save as cancelled: the changes are still unsaved
    EXPECT_FALSE(form.Saved());

    // The window stays open when its close query's save fails.
    WhenModal<QMessageBox>([](QMessageBox& box) {
        // Inside the close query, the file dialog's cancel is armed before Yes is given, so the
        // save that Yes starts fails.
        ChooseFileWay(CancelFile);
        box.done(QMessageBox::Yes);
    });
    form.close();
    // Lets the close event finish before visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());

    // A save that cannot be written keeps the changes unsaved and says why.
    const QString file = Path("old.ept");
    SaveAsFile(file);
    ASSERT_TRUE(form.SaveTemplate());
    // The saved file is replaced by a folder of the same name holding a subfolder, so writing the
    // template there must fail.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(QDir(file).filePath(QStringLiteral("inside"))));
    Select({{0, 0}});
    form.ApplyFormat(QStringLiteral("0.00"));
    EXPECT_FALSE(form.SaveTemplate());
    EXPECT_FALSE(form.Saved());
    EXPECT_EQ(errors_.size(), 1u);
    // The failed save must not have removed the folder standing in its way.
    EXPECT_TRUE(QFileInfo(QDir(file).filePath(QStringLiteral("inside"))).isDir());
}

// A template opened from a byte array stays bound to it: a new table is refused, and saves go back
// into the same QByteArray.
TEST_F(ReportDesignFormTest, StreamModeSurvivesARefusedNewTableAndSavesIntoTheStream) {
    QByteArray stream;
    {
        TReportDesignForm maker;
        maker.Control().NewTable(2, 1);
        stream = WriteTemplate(maker.Control());
    }
    // Binds the form to stream; the second designer below reads the saved change back from the
    // same bytes.
    form.OpenTemplateStream(&stream);
    NewTable(3, 3); // refused: a table is open
    // The binding is unchanged and the single line from maker remains, since maker's NewTable(2,
    // 1) means two columns on one line.
    EXPECT_EQ(form.Document().Stream, &stream);
    EXPECT_EQ(control().Lines.size(), 1u);

    Select({{0, 0}});
    form.ApplyFormat(QStringLiteral("0,.00"));
    EXPECT_FALSE(form.Saved());
    ASSERT_TRUE(form.SaveTemplate());
    EXPECT_TRUE(form.Saved());
    TReportDesignForm check;
    check.OpenTemplateStream(&stream);
    EXPECT_EQ(check.Control().Lines[0]->Cells[0]->DisplayFormat(), QStringLiteral("0,.00"));
}

// With TemplateDir set, the catalogue template is the file named by PrintId in that folder.
TEST_F(ReportDesignFormTest, CatalogueFolderOpensAndSavesTheRowFile) {
    form.TemplateDir = dir_.path();
    form.PrintId = QStringLiteral("BX260101120000");
    // No such file exists yet, so opening fails and exactly one message reports it.
    EXPECT_FALSE(form.OpenCatalogueTemplate());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].endsWith(QStringLiteral("没有找到报表模版文件")));

    TReportDesignForm maker;
    maker.Control().NewTable(3, 1);
    // maker's table is one line of three cells, so cell (0,1) exists.
    SaveTemplateFile(maker.Control(), Path(form.PrintId));
    ASSERT_TRUE(form.OpenCatalogueTemplate());
    EXPECT_TRUE(form.Document().CatalogueMode);
    Select({{0, 1}});
    form.ApplyFormat(QStringLiteral("大写金额"));
    ASSERT_TRUE(form.SaveTemplate());
    TReportDesignForm check;
    check.OpenTemplateFile(Path(form.PrintId));
    EXPECT_EQ(check.Control().Lines[0]->Cells[1]->DisplayFormat(), QStringLiteral("大写金额"));

    // Without a PrintId, the catalogue save is refused with a message and returns false.
    form.PrintId.clear();
    EXPECT_FALSE(form.SaveTemplate());
    EXPECT_EQ(messages_.back(), QStringLiteral("提示信息|没有报表模板记录编号,报表模板不能保存"));
}

// With TemplateTable set, the body lives in the PRINT_TABLE column of SYS_PRINT_DATA_TABLE, keyed
// by PRINT_ID.
TEST_F(ReportDesignFormTest, CatalogueTableKeepsOneBodyRowPerTemplate) {
    form.TemplateTable = QStringLiteral("SYS_PRINT_DATA_TABLE");
    form.PrintId = QStringLiteral("BX260101120000");
    EXPECT_FALSE(form.OpenCatalogueTemplate());
    EXPECT_EQ(messages_.back(), QStringLiteral("提示信息|数据库里没有找到报表模版文件"));

    TReportDesignForm maker;
    maker.Control().NewTable(1, 3);
    db::TQuery* rows = NewQuery(QStringLiteral("SELECT * FROM SYS_PRINT_DATA_TABLE"));
    rows->Open();
    // The body row is inserted by hand, holding the serialized bytes of a three-line template.
    rows->Append();
    rows->FieldByName(QStringLiteral("PRINT_ID"))->SetAsString(form.PrintId);
    rows->FieldByName(QStringLiteral("PRINT_TABLE"))->SetAsBytes(WriteTemplate(maker.Control()));
    rows->Post();
    rows->Close();

    ASSERT_TRUE(form.OpenCatalogueTemplate());
    EXPECT_TRUE(form.Document().CatalogueMode);
    ASSERT_EQ(control().Lines.size(), 3u);
    Select({{1, 0}});
    form.ApplyFormat(QStringLiteral("0.0"));
    ASSERT_TRUE(form.SaveTemplate());
    EXPECT_TRUE(form.Saved());
    // A body row deleted meanwhile is written anew.
    Exec({"DELETE FROM SYS_PRINT_DATA_TABLE"});
    ASSERT_TRUE(form.SaveTemplate());
    // Exactly one row again, under the same id.
    EXPECT_EQ(Column(QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_DATA_TABLE")),
              QStringList{form.PrintId});

    // A body that cannot be written leaves the changes unsaved.
    Select({{2, 0}});
    form.ApplyFormat(QStringLiteral("0"));
    // Pointing at a table that does not exist makes the body write fail.
    form.TemplateTable = QStringLiteral("NO_SUCH_TABLE");
    EXPECT_FALSE(form.SaveTemplate());
    EXPECT_FALSE(form.Saved());
    EXPECT_EQ(messages_.back(), QStringLiteral("提示信息|报表模板保存过程发生错误"));

    TReportDesignForm check;
    check.TemplateTable = QStringLiteral("SYS_PRINT_DATA_TABLE");
    check.PrintId = form.PrintId;
    ASSERT_TRUE(check.OpenCatalogueTemplate());
    EXPECT_EQ(check.Control().Lines[1]->Cells[0]->DisplayFormat(), QStringLiteral("0.0"));
}

// Field and variable commands write only into selected cells and report when there is no selection
// or no chosen field.
TEST_F(ReportDesignFormTest, FieldAndVariableCommandsNeedASelectedCell) {
    form.PrintFields = {{"AMOUNT", "金额", "", true, false},
                        {"NAME", "名称", "", false, true},
                        {"HIDDEN", "", "", true, true}};
    form.hide();
    form.show();
    // Only AMOUNT is in MasterList and only NAME in DetailList; HIDDEN has no caption.
    ASSERT_EQ(form.MasterList->count(), 1);
    ASSERT_EQ(form.DetailList->count(), 1);

    // With no table at all, the command only reports that a cell must be chosen.
    form.MasterFieldAction->trigger();
    EXPECT_EQ(messages_.back(), QStringLiteral("提示信息|请先选择单元格!!!"));
    NewTable(2, 3);
    Select({{0, 0}, {0, 1}});
    // Cells are selected but no list row is current, so the command reports it and writes nothing.
    form.MasterFieldAction->trigger();
    EXPECT_EQ(messages_.back(), QStringLiteral("提示信息|没有选择数据字段"));
    form.MasterList->setCurrentRow(0);
    form.MasterFieldAction->trigger();
    // Master fields go in braces into every selected cell.
    EXPECT_EQ(Cell(0, 0)->Text(), QStringLiteral("{金额}"));
    EXPECT_EQ(Cell(0, 1)->Text(), QStringLiteral("{金额}"));
    form.DetailList->setCurrentRow(0);
    Select({{1, 2}});
    form.DetailFieldAction->trigger();
    EXPECT_EQ(Cell(1, 2)->Text(), QStringLiteral("[名称]"));

    // Variables are wrapped in angle brackets, and a trailing slash is kept.
    form.ApplyVariable(QStringLiteral("PageNum/"));
    EXPECT_EQ(Cell(1, 2)->Text(), QStringLiteral("<PageNum/>"));
    // The cell selected last must still be in the selection.
    control().DeselectCell(Cell(1, 2));
    control().SelectCell(Cell(0, 0));
    control().LastSelected = Cell(1, 2);
    // With the last selected cell outside the selection, neither this variable nor the detail
    // field below is applied, and the detail command reports it.
    form.ApplyVariable(QStringLiteral("Date"));
    EXPECT_EQ(Cell(0, 0)->Text(), QStringLiteral("{金额}"));
    form.DetailFieldAction->trigger();
    EXPECT_EQ(messages_.back(), QStringLiteral("提示信息|请先选择单元格"));
}

// The border dialog marks the form unsaved even when cancelled; other dialogs do so only on Ok.
TEST_F(ReportDesignFormTest, BorderDialogMarksUnsavedEvenWhenCancelledOthersOnlyOnOk) {
    // Without a selection, the border command warns under a different caption from the other
    // commands.
    form.BordersAction->trigger();
    EXPECT_EQ(messages_.back(), QStringLiteral("警告|请选择单元格!!!"));
    NewTable(1, 2);
    SaveAsFile(Path("b.ept"));
    ASSERT_TRUE(form.SaveTemplate());
    Select({{0, 0}});
    // A cancelled diagonal dialog changes neither the cell nor the saved state.
    WhenModal<TDiagonalForm>([](TDiagonalForm& dialog) {
        dialog.Boxes[0]->setChecked(true);
        dialog.reject();
    });
    form.DiagonalAction->trigger();
    EXPECT_TRUE(form.Saved());
    EXPECT_EQ(Cell(0, 0)->Diagonal, 0);
    // The dialog opens with the cell's borders ticked. Clearing them all and cancelling still
    // marks the form unsaved, though the right border is kept.
    WhenModal<TBorderForm>([](TBorderForm& dialog) {
        EXPECT_TRUE(dialog.LineBoxes[2]->isChecked());
        dialog.CheckAll(false);
        dialog.reject();
    });
    form.BordersAction->trigger();
    EXPECT_FALSE(form.Saved());
    EXPECT_TRUE(Cell(0, 0)->RightBorder().Line);
}

// The dialog starts on the font the cell is drawn with ("宋体" is an
// installed font of another name) and changes nothing the user left alone;
// a new size keeps the cell's own face name.
TEST_F(ReportDesignFormTest, FontDialogShowsTheCellsFontAndKeepsWhatWasNotChanged) {
    NewTable(2, 2);
    Select({{0, 0}});
    const TLogFont before = Cell(0, 0)->LogFont();
    ASSERT_EQ(before.FaceName(), QStringLiteral("宋体"));
    QFont shown;
    // Records the font the dialog opens with and accepts it unchanged.
    WhenModal<TCellFontForm>([&shown](TCellFontForm& dialog) {
        shown = dialog.FontBox->currentFont();
        dialog.accept();
    });
    form.FontAction->trigger();
    // The family shown must be one the font database lists for Simplified Chinese; the family name
    // is printed on failure.
    EXPECT_TRUE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(shown.family()))
        << shown.family().toStdString();
    EXPECT_FALSE(shown.bold());
    EXPECT_FALSE(shown.italic());
    // Accepting unchanged leaves the cell's font bytes identical.
    EXPECT_EQ(Cell(0, 0)->LogFont().Bytes, before.Bytes);

    WhenModal<TCellFontForm>([](TCellFontForm& dialog) {
        QFont chosen = dialog.FontBox->currentFont();
        chosen.setPointSize(14);
        dialog.FontBox->setCurrentFont(chosen);
        dialog.accept();
    });
    form.FontAction->trigger();
    EXPECT_EQ(Cell(0, 0)->LogFont().FaceName(), QStringLiteral("宋体"));
    // The expected height is what the font bar gives for 14 points in the same face, so the dialog
    // and the bar agree.
    EXPECT_EQ(
        Cell(0, 0)->LogFont().Height(),
        FontBarFont(QStringLiteral("宋体"), QStringLiteral("14"), false, false, false).Height());
}

// A bold 18-point title given a new size in the font dialog stays bold, in
// the sheet and after saving and reopening, though the installed Chinese
// font offers no bold face; the font bar shows each selected cell's font,
// so a field put into the title keeps the title's font.
TEST_F(ReportDesignFormTest, ANewSizeKeepsABoldTitleBoldAndTheFontBarFollowsTheCell) {
    NewTable(2, 2);
    Select({{0, 0}});
    control().SetCellFont(
        FontBarFont(QStringLiteral("宋体"), QStringLiteral("18"), true, false, false));
    struct Bar {
        QString face;
        QString size;
        bool bold;
    };
    // Snapshot of the font bar's face, size and bold button.
    const auto bar = [this] {
        return Bar{form.FontBox->currentText(), form.SizeBox->currentText(),
                   form.StyleButtons[0]->isChecked()};
    };
    // where labels each check in the failure output.
    const auto expectBar = [&bar](const Bar& expected, const char* where) {
        const Bar shown = bar();
        EXPECT_EQ(shown.face, expected.face) << where;
        EXPECT_EQ(shown.size, expected.size) << where;
        EXPECT_EQ(shown.bold, expected.bold) << where;
    };
    Select({{1, 1}});
    // An untouched cell shows the default 12 and no bold.
    expectBar({QStringLiteral("宋体"), QStringLiteral("12"), false}, "new cell");
    Select({{0, 0}});
    expectBar({QStringLiteral("宋体"), QStringLiteral("18"), true}, "bold title");

    WhenModal<TCellFontForm>([](TCellFontForm& dialog) {
        QFont chosen = dialog.FontBox->currentFont();
        chosen.setPointSize(22);
        dialog.FontBox->setCurrentFont(chosen);
        dialog.accept();
    });
    form.FontAction->trigger();
    TLogFont wanted = FontBarFont(QStringLiteral("宋体"), QStringLiteral("22"), true, false, false);
    // Only the size changed, so the result equals the font bar's bold 22-point font byte for byte.
    EXPECT_EQ(Cell(0, 0)->LogFont().Bytes, wanted.Bytes);
    expectBar({QStringLiteral("宋体"), QStringLiteral("22"), true}, "after the dialog");

    // Opened again, the dialog starts a 22-point cell at 21 points; given
    // only an underline, the cell keeps its size and its weight.
    WhenModal<TCellFontForm>([](TCellFontForm& dialog) {
        QFont chosen = dialog.FontBox->currentFont();
        chosen.setUnderline(true);
        dialog.FontBox->setCurrentFont(chosen);
        dialog.accept();
    });
    form.FontAction->trigger();
    wanted.SetUnderline(true);
    EXPECT_EQ(Cell(0, 0)->LogFont().Bytes, wanted.Bytes);

    form.PrintFields = ItemFields();
    form.hide();
    form.show();
    Select({{0, 0}});
    form.DetailList->setCurrentRow(0);
    // A detail field put into the bold title keeps the title's font.
    form.DetailFieldAction->trigger();
    EXPECT_EQ(Cell(0, 0)->Text(), QStringLiteral("[名称]"));
    EXPECT_EQ(Cell(0, 0)->LogFont().Bytes, wanted.Bytes);

    SaveAsFile(Path("title.ept"));
    ASSERT_TRUE(form.SaveTemplate());
    TReportDesignForm reopened;
    reopened.OpenTemplateFile(Path("title.ept"));
    // The font survives saving and reopening.
    EXPECT_EQ(reopened.Control().Lines[0]->Cells[0]->LogFont().Bytes, wanted.Bytes);
}

// Font, colour and vertical split dialogs act on every selected cell.
TEST_F(ReportDesignFormTest, FontColourAndSplitDialogsApplyToTheSelection) {
    // Without a selection, the font command reports under the information caption.
    form.FontAction->trigger();
    EXPECT_EQ(messages_.back(), QStringLiteral("提示信息|请选择单元格!!!"));
    NewTable(2, 2);
    Select({{0, 0}, {1, 1}});
    WhenModal<TCellFontForm>([](TCellFontForm& dialog) {
        // A new cell starts at 12 points.
        EXPECT_EQ(dialog.FontBox->currentFont().pointSize(), 12);
        // A family with a slanted style: the Chinese one may have none.
        const QStringList families = QFontDatabase::families();
        // Searches the installed families for a style that is italic but not bold.
        const auto slanted = std::ranges::find_if(families, [](const QString& family) {
            const QStringList styles = QFontDatabase::styles(family);
            return std::ranges::any_of(styles, [&family](const QString& style) {
                return QFontDatabase::italic(family, style) && !QFontDatabase::bold(family, style);
            });
        });
        ASSERT_NE(slanted, families.end());
        QFont chosen(*slanted);
        chosen.setPointSize(18);
        chosen.setItalic(true);
        dialog.FontBox->setCurrentFont(chosen);
        // The colour set on the dialog goes to every selected cell along with the font.
        dialog.TextColor = 0x0000FF;
        dialog.accept();
    });
    form.FontAction->trigger();
    for (const TReportCell* cell : {Cell(0, 0), Cell(1, 1)}) {
        EXPECT_EQ(cell->LogFont().Height(), -24);
        EXPECT_TRUE(cell->LogFont().Italic());
        EXPECT_EQ(cell->TextColor, 0x0000FFu);
    }

    WhenModal<TColorForm>([](TColorForm& dialog) {
        // Text and background colours for the selection still in place, (0,0) and (1,1).
        dialog.SetColors(0x00FF00, 0xC0C0C0);
        dialog.accept();
    });
    form.ColorAction->trigger();
    EXPECT_EQ(Cell(1, 1)->TextColor, 0x00FF00u);
    EXPECT_EQ(Cell(1, 1)->BackColor, 0xC0C0C0u);

    Select({{0, 1}});
    WhenModal<TVSplitForm>([](TVSplitForm& dialog) {
        EXPECT_EQ(dialog.CountEdit->value(), 2);
        dialog.CountEdit->setValue(3);
        dialog.accept();
    });
    form.VSplitAction->trigger();
    EXPECT_EQ(control().Lines[0]->Cells.size(), 4u);
}

TEST_F(ReportDesignFormTest, PropertiesSetMarginsOnOkOnly) {
    NewTable(2, 2);
    form.show();
    SaveAsFile(Path("m.ept"));
    ASSERT_TRUE(form.SaveTemplate());
    WhenModal<TMarginkForm>([](TMarginkForm& dialog) {
        // New tables start with margins 20, 20, 10, 15, in GetMargins order.
        EXPECT_EQ(dialog.Margins(), (std::array<int32_t, 4>{20, 20, 10, 15}));
        dialog.SetMargins({5, 6, 7, 8});
        // Cancel keeps both the margins and the saved state.
        dialog.CancelButton->click();
    });
    form.PropertiesAction->trigger();
    EXPECT_EQ(control().GetMargins(), (std::array<int32_t, 4>{20, 20, 10, 15}));
    EXPECT_TRUE(form.Saved());
    WhenModal<TMarginkForm>([](TMarginkForm& dialog) {
        dialog.SetMargins({5, 6, 7, 8});
        dialog.OkButton->click();
    });
    form.PropertiesAction->trigger();
    EXPECT_EQ(control().GetMargins(), (std::array<int32_t, 4>{5, 6, 7, 8}));
    // The pixel left margin follows the new left margin of 5.
    EXPECT_EQ(control().LeftMarginPx, 18);
    EXPECT_FALSE(form.Saved());
}

// Custom paper, then Cancel: the page gets its paper back only when it had
// one of its own (a paper length not 0).
TEST_F(ReportDesignFormTest, CustomPaperAndCancelRestoringTheRememberedPaper) {
    // Runs once with a remembered paper (length 2970, width 2100) and once with none, each time
    // from the same 758 × 1037 page.
    for (const int32_t length : {2970, 0}) {
        control().SetPageSize(758, 1037);
        control().PaperSize = 9;
        control().Orientation = 1;
        control().PaperLength = length;
        control().PaperWidth = length ? 2100 : 0;
        QSize chosen;
        WhenModal<TMarginkForm>([&chosen](TMarginkForm& dialog) {
            // The stubbed kind 1 leads SetupButton to the paper size form.
            dialog.SelectPaperKind = [] { return 1; };
            WhenModal<TSetPrintPaperForm>([](TSetPrintPaperForm& paper) {
                // Both runs show 210 × 297 in the paper form, even when no paper length is
                // remembered.
                EXPECT_EQ(paper.WidthEdit->text(), QStringLiteral("210"));
                EXPECT_EQ(paper.HeightEdit->text(), QStringLiteral("297"));
                paper.WidthEdit->setText(QStringLiteral("100"));
                paper.HeightEdit->setText(QStringLiteral("150"));
                paper.OkButton->click();
            });
            dialog.SetupButton->click();
            // The margin dialog's parent is the designer, whose page already has the new 100 × 150
            // paper before Cancel.
            TReportControl& page = dynamic_cast<TReportDesignForm*>(dialog.parent())->Control();
            chosen = {page.PageWidth, page.PageHeight};
            // The page takes paper size 256 and keeps its orientation.
            EXPECT_EQ(page.PaperSize, 256);
            EXPECT_EQ(page.Orientation, 1);
            dialog.CancelButton->click();
        });
        form.PropertiesAction->trigger();
        EXPECT_EQ(chosen, QSize(361, 524));
        // Cancel brings back the remembered paper only in the first run; in the second run the new
        // paper stays.
        if (length) {
            EXPECT_EQ(QSize(control().PageWidth, control().PageHeight), QSize(758, 1037));
            EXPECT_EQ(control().PaperSize, 9);
            EXPECT_EQ(control().PaperLength, 2970);
        } else {
            EXPECT_EQ(QSize(control().PageWidth, control().PageHeight), QSize(361, 524));
            EXPECT_EQ(control().PaperSize, 256);
        }
    }
}

TEST_F(ReportDesignFormTest, StandardPaperTakesThePrinterPaperAndPage) {
    NewTable(1, 1);
    WhenModal<TMarginkForm>([](TMarginkForm& dialog) {
        // Kind 2 runs the printer setup stub, which leaves a landscape printer mode with paper
        // size 11.
        dialog.SelectPaperKind = [] { return 2; };
        dialog.RunPrinterSetup = [](QWidget*) {
            SetPrinterDevMode({.PaperSize = 11, .Orientation = print::kLandscape});
            return false; // the answer plays no part
        };
        dialog.SetupButton->click();
        dialog.OkButton->click();
    });
    form.PropertiesAction->trigger();
    // Ok takes the printer's paper into the page, with its size number, orientation and
    // dimensions, wider than high, and marks the form unsaved.
    EXPECT_EQ(control().PaperSize, 11);
    EXPECT_EQ(control().Orientation, print::kLandscape);
    EXPECT_EQ(control().PaperWidth, 1480);
    EXPECT_EQ(control().PaperLength, 2100);
    EXPECT_GT(control().PageWidth, control().PageHeight);
    EXPECT_FALSE(form.Saved());
}

TEST_F(ReportDesignFormTest, StructuralCommandsEndTheCellEditFirst) {
    NewTable(3, 3);
    form.UpdateOldies();
    const TReportCell* cell = Cell(1, 1);
    // A point 20 right of and 8 below the top-left corner of cell (1,1), so inside it.
    const QPoint inside(cell->CellRect.Left + 20, cell->CellRect.Top + 8);
    // A double click opens the in-place editor.
    QTest::mouseDClick(form.Page, Qt::LeftButton, {}, inside);
    ASSERT_NE(form.Page->Editor(), nullptr);
    control().SelectCell(Cell(1, 1));
    // Deleting the line must end the edit first, so neither EditingCell nor the editor widget
    // outlives the deleted cell.
    form.DeleteLineAction->trigger();
    EXPECT_EQ(control().Lines.size(), 2u);
    EXPECT_EQ(control().EditingCell, nullptr);
    EXPECT_EQ(form.Page->Editor(), nullptr);
}

TEST_F(ReportDesignFormTest, ClosingTheTemplateDropsItAndTheWindowAsks) {
    NewTable(2, 2);
    // Cancel at the confirmation keeps the table.
    WhenModal<QMessageBox>([](QMessageBox& box) { box.done(QMessageBox::Cancel); });
    form.CloseAction->trigger();
    EXPECT_EQ(control().Lines.size(), 2u);
    WhenModal<QMessageBox>([](QMessageBox& box) {
        // Ok drops the table, puts the no-report mark in the title and counts as saved.
        EXPECT_EQ(box.text(), QStringLiteral("确实要关闭报表吗？"));
        box.done(QMessageBox::Ok);
    });
    form.CloseAction->trigger();
    EXPECT_TRUE(control().Lines.empty());
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("[无报表]")));
    EXPECT_TRUE(form.Saved());

    NewTable(1, 1);
    WhenModal<QMessageBox>([](QMessageBox& box) { box.done(QMessageBox::Cancel); });
    // Closing the window with a changed table asks first: Cancel keeps it open, and No closes it
    // without saving.
    form.close();
    EXPECT_TRUE(form.isVisible());
    WhenModal<QMessageBox>([](QMessageBox& box) { box.done(QMessageBox::No); });
    form.close();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ReportDesignFormTest, EveryWindowShowsItsTextsWhole) {
    // ClippedTexts is expected to return an empty list for each window checked here.
    EXPECT_EQ(test::ClippedTexts(form), QStringList());
    TfrmNewTable newTable(&form);
    TVSplitForm split(&form);
    TBorderForm borders(&form);
    TDiagonalForm diagonal(&form);
    TColorForm colors(&form);
    TMarginkForm properties(form, control());
    for (QDialog* dialog : std::initializer_list<QDialog*>{&newTable, &split, &borders, &diagonal,
                                                           &colors, &properties}) {
        // Shown and laid out by processing events before anything is measured.
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(test::ClippedTexts(*dialog), QStringList())
            << dialog->windowTitle().toStdString();
        dialog->hide();
    }
}

TEST_F(ReportDesignFormTest, PreviewedPageEditedInItsOwnDesignerIsWrittenBack) {
    QByteArray page;
    {
        TReportDesignForm maker;
        maker.Control().NewTable(2, 1);
        page = WriteTemplate(maker.Control());
    }
    // EditPageInDesigner opens a modal designer on the page bytes. Inside it, preview is disabled,
    // a page number variable goes into cell (0,1), and Save writes it back before the window
    // closes.
    WhenModal<TReportDesignForm>([](TReportDesignForm& designer) {
        EXPECT_FALSE(designer.PreviewAction->isEnabled());
        designer.Control().SelectCell(designer.Control().Lines[0]->Cells[1].get());
        designer.ApplyVariable(QStringLiteral("PageNum"));
        designer.SaveAction->trigger();
        designer.close();
    });
    // After this returns, page holds the edited template.
    EditPageInDesigner(&form, page);
    TReportDesignForm check;
    check.OpenTemplateStream(&page);
    EXPECT_EQ(check.Control().Lines[0]->Cells[1]->Text(), QStringLiteral("<PageNum>"));
}

TEST_F(ReportDesignFormTest, ZoomStepsAndFitNeverEnlarges) {
    form.resize(1400, 1400);
    // Fitting into a 1400 × 1400 window stays at 100 percent rather than enlarging.
    form.FitToWindow();
    EXPECT_EQ(form.Zoom(), 100);
    form.ZoomOutAction->trigger();
    form.ZoomOutAction->trigger();
    // Each zoom step is 10 percent, so two steps out give 80. The new page's 758 at 80 percent is
    // 606.4, and the page is 606 wide.
    EXPECT_EQ(form.Zoom(), 80);
    EXPECT_EQ(form.Page->width(), 606);
    form.ZoomInAction->trigger();
    EXPECT_EQ(form.Zoom(), 90);
    form.resize(900, 678);
    form.FitToWindow();
    // A 900 × 678 window fits the page at 50 percent.
    EXPECT_EQ(form.Zoom(), 50);
}

// A click on a zoomed page brings it to its own size; the scroll area grows
// with it, so every part of the page can be scrolled to.
TEST_F(ReportDesignFormTest, ClickOnAZoomedPageKeepsAllOfItReachable) {
    NewTable(3, 3);
    form.resize(700, 500);
    form.FitToWindow();
    QApplication::processEvents();
    ASSERT_LT(form.Zoom(), 100);
    // A click on the page at (20,20) restores 100 percent.
    QTest::mouseClick(form.Page, Qt::LeftButton, {}, QPoint(20, 20));
    QApplication::processEvents();
    EXPECT_EQ(form.Zoom(), 100);
    EXPECT_EQ(form.Page->width(), control().PageWidth);
    // The scroll area's widget must contain the whole page, and a vertical scroll range must exist
    // so the lower part can be reached.
    EXPECT_TRUE(form.ScrollBox->widget()->rect().contains(form.Page->geometry()));
    EXPECT_GT(form.ScrollBox->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace kx

namespace kx {
namespace {

// Adds to the fixture the folder, index and type under which save as files catalogue rows.
class DesignerCatalogueTest : public ReportDesignFormTest {
protected:
    DesignerCatalogueTest() {
        form.TemplateDir = dir_.path();
        form.PrintIndex = QStringLiteral("MoneyIntoOutForm");
        form.PrintType = QStringLiteral("M");
    }
    QStringList Rows() {
        // Each row is given as id/index/type/name, ordered by id, so one string compares a whole
        // row.
        return Column("SELECT PRINT_ID || '/' || PRINT_INDEX || '/' || PRINT_TYPE || '/' || "
                      "PRINT_NAME FROM SYS_PRINT_NAME_TABLE ORDER BY PRINT_ID");
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        // A missing file reads as a marker text instead of an empty array, so the comparison fails
        // visibly.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void CloseTemplate() {
        // Answers the close confirmation with Ok.
        WhenModal<QMessageBox>([](QMessageBox& box) { box.done(QMessageBox::Ok); });
        form.CloseAction->trigger();
    }
    QString Row(const QString& title) const {
        // The expected row for the current PrintId, index and type.
        return form.PrintId + "/MoneyIntoOutForm/M/" + title;
    }
};

TEST_F(DesignerCatalogueTest, SaveAsMakesOneRowThenRetitlesAndRewritesIt) {
    NewTable(2, 2);
    ASSERT_TRUE(SaveIntoCatalogue(form, QStringLiteral("借贷报表")));
    const QString id = form.PrintId;
    // The new id is BX followed by twelve more characters, fourteen in all.
    EXPECT_TRUE(id.startsWith(QStringLiteral("BX")));
    EXPECT_EQ(id.size(), 14);
    EXPECT_EQ(Rows(), QStringList{Row("借贷报表")});
    // The body file is named by the id and holds the template exactly as serialized.
    EXPECT_EQ(Read(Path(id)), WriteTemplate(control()));
    EXPECT_TRUE(form.Document().CatalogueMode);
    EXPECT_TRUE(form.Saved());
    EXPECT_EQ(form.ReportTitle, QStringLiteral("借贷报表"));

    Select({{0, 0}});
    form.ApplyFormat(QStringLiteral("0.00"));
    // A second save as of a catalogue template keeps the id and retitles the single row; a title
    // holding a quote must be stored as typed.
    ASSERT_TRUE(SaveIntoCatalogue(form, QStringLiteral("O'Neil 报表")));
    EXPECT_EQ(form.PrintId, id);
    EXPECT_EQ(Rows(), QStringList{Row("O'Neil 报表")});
    EXPECT_EQ(Read(Path(id)), WriteTemplate(control()));
    EXPECT_EQ(form.ReportTitle, QStringLiteral("O'Neil 报表"));
}

TEST_F(DesignerCatalogueTest, AnotherTemplateOrAClosedOneGetsARowOfItsOwn) {
    NewTable(2, 2);
    ASSERT_TRUE(SaveIntoCatalogue(form, QStringLiteral("第一")));
    const QString first = form.PrintId;
    const QByteArray firstBody = Read(Path(first));

    // Even an empty page saved after closing is a template of its own.
    CloseTemplate();
    // A new second, so that the next save gets a different id.
    MoveOnToTheNextSecond();
    ASSERT_TRUE(SaveIntoCatalogue(form, QStringLiteral("第二")));
    const QString second = form.PrintId;
    EXPECT_NE(second, first);
    // The first template's body is left untouched.
    EXPECT_EQ(Read(Path(first)), firstBody);

    TReportDesignForm maker;
    maker.Control().NewTable(1, 4);
    const QString other = Path(QStringLiteral("other.Rep"));
    SaveTemplateFile(maker.Control(), other);
    const QByteArray secondBody = Read(Path(second));
    ChooseFileWay([other] { AnswerFile(other); });
    // Opening from a file leaves catalogue mode and takes the file's base name as the title.
    form.Open();
    ASSERT_EQ(control().Lines.size(), 4u);
    EXPECT_FALSE(form.Document().CatalogueMode);
    EXPECT_EQ(form.ReportTitle, QStringLiteral("other"));
    MoveOnToTheNextSecond();
    ASSERT_TRUE(SaveIntoCatalogue(form, QStringLiteral("第三")));
    // Three rows, one per save, in id order.
    EXPECT_EQ(Column("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE ORDER BY PRINT_ID"),
              (QStringList{"第一", "第二", "第三"}));
    EXPECT_EQ(Read(Path(second)), secondBody);
    // The third body equals the opened file byte for byte.
    EXPECT_EQ(Read(Path(form.PrintId)), Read(other));
}

TEST_F(DesignerCatalogueTest, AFailedSaveLeavesNoRowWithoutItsBody) {
    NewTable(2, 2);
    // Rejecting the title dialog makes save as fail with a message.
    ChooseCatalogueWay<TSavePrintTableForm>([](TSavePrintTableForm& dialog) { dialog.reject(); });
    EXPECT_FALSE(form.SaveAs());
    EXPECT_EQ(messages_.back(), QStringLiteral("提示信息|报表模板没有保存到数据库里"));

    // The title cannot be stored.
    Exec({"CREATE TRIGGER NO_ROWS BEFORE INSERT ON SYS_PRINT_NAME_TABLE "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    // The trigger aborts every insert into the name table, so the form stays out of catalogue mode
    // and unsaved.
    EXPECT_FALSE(SaveIntoCatalogue(form, QStringLiteral("标题")));
    EXPECT_EQ(messages_.back(), QStringLiteral("提示信息|报表模板标题保存过程发生错误"));
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_FALSE(form.Document().CatalogueMode);
    EXPECT_FALSE(form.Saved());
    Exec({"DROP TRIGGER NO_ROWS"});

    // The body cannot be written: a file stands where the folder should be.
    const QString notAFolder = Path(QStringLiteral("plain"));
    // Creates an empty plain file where TemplateDir will point.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    form.TemplateDir = notAFolder;
    errors_.clear();
    // One error is recorded, no row is left behind without its body, and the id and title are
    // cleared.
    EXPECT_FALSE(SaveIntoCatalogue(form, QStringLiteral("标题")));
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(form.PrintId.isEmpty());
    EXPECT_TRUE(form.ReportTitle.isEmpty());
    EXPECT_FALSE(form.Document().CatalogueMode);
    EXPECT_FALSE(form.Saved());

    form.TemplateDir = dir_.path();
    ASSERT_TRUE(SaveIntoCatalogue(form, QStringLiteral("标题")));
    EXPECT_EQ(Rows(), QStringList{Row("标题")});

    // With neither a folder nor a table, the catalogue way is refused with a message, and the one
    // existing row stays.
    form.TemplateDir.clear();
    WhenModal<TSelectItemQueryForm>([](TSelectItemQueryForm& choice) {
        choice.RadioGroup->SetItemIndex(0);
        choice.SureButton->click();
    });
    EXPECT_FALSE(form.SaveAs());
    EXPECT_EQ(messages_.back(),
              QStringLiteral("提示信息|没有保存模板文件的路经或数据表,不能保存报表模板文件"));
    EXPECT_EQ(Rows().size(), 1);
}

TEST_F(DesignerCatalogueTest, SaveAsIntoTheTemplateTableKeepsTheBodyThere) {
    form.TemplateDir.clear();
    form.TemplateTable = QStringLiteral("SYS_PRINT_DATA_TABLE");
    NewTable(2, 3);
    ASSERT_TRUE(SaveIntoCatalogue(form, QStringLiteral("库内模板")));
    EXPECT_EQ(Rows(), QStringList{Row("库内模板")});
    EXPECT_EQ(Column(QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_DATA_TABLE")),
              QStringList{form.PrintId});
    // No file is written into the folder.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DesignerCatalogueTest, OpenFromTheCatalogueLoadsThePickedRow) {
    TReportDesignForm maker;
    maker.Control().NewTable(4, 2);
    // The body file for the first catalogue row; the second row has no file.
    SaveTemplateFile(maker.Control(), Path(QStringLiteral("200700000007")));
    Exec({"INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
          "VALUES ('MoneyIntoOutForm', '资金借贷记录报表', 'M', '200700000007')",
          "INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
          "VALUES ('MoneyIntoOutForm', '没有文件', 'M', 'BX070305120000')"});
    // Arms the catalogue way, moves the editor's query to the row with the given id, then confirms
    // with Ok.
    const auto pick = [](const QString& id) {
        ChooseCatalogueWay<TSavePrintTableEditForm>([id](TSavePrintTableEditForm& editor) {
            TKXQuery* rows = editor.Query;
            for (rows->First(); !rows->Eof(); rows->Next())
                if (rows->FieldByName(QStringLiteral("PRINT_ID"))->AsString() == id)
                    break;
            editor.button_Ok->click();
        });
    };
    pick(QStringLiteral("200700000007"));
    form.Open();
    EXPECT_EQ(form.PrintId, QStringLiteral("200700000007"));
    EXPECT_EQ(form.ReportTitle, QStringLiteral("资金借贷记录报表"));
    EXPECT_TRUE(form.Document().CatalogueMode);
    // maker's NewTable(4, 2) made two lines.
    EXPECT_EQ(control().Lines.size(), 2u);
    // Opening from the catalogue leaves the zoom at 100.
    EXPECT_EQ(form.Zoom(), 100);

    // A row without its file leaves the open template where it belongs.
    pick(QStringLiteral("BX070305120000"));
    form.Open();
    EXPECT_TRUE(messages_.back().endsWith(QStringLiteral("没有找到报表模版文件")));
    EXPECT_EQ(form.PrintId, QStringLiteral("200700000007"));
    EXPECT_EQ(form.ReportTitle, QStringLiteral("资金借贷记录报表"));
    Select({{0, 0}});
    form.ApplyFormat(QStringLiteral("0.0"));
    ASSERT_TRUE(form.SaveTemplate());
    // The save goes to the template still open, so no file appears for the row that was picked.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("BX070305120000"))));

    // With no folder and no table, opening from the catalogue is refused with a message.
    form.TemplateDir.clear();
    WhenModal<TSelectItemQueryForm>([](TSelectItemQueryForm& choice) {
        choice.RadioGroup->SetItemIndex(0);
        choice.SureButton->click();
    });
    form.Open();
    EXPECT_EQ(messages_.back(),
              QStringLiteral("提示信息|没有保存模板的文件或数据表,不能打开报表模板文件"));
}

} // namespace
} // namespace kx
