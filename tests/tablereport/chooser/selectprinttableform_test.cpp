/*
 * Drives the print-template chooser dialog end to end against a test database. The fixture creates
 * SP_ITEMS with a list query bound to a named owner widget, adds catalogue rows to
 * SYS_PRINT_NAME_TABLE and writes four-line templates into the fixture folder. Each test builds
 * the form lazily through Form(), shows it and clicks its buttons. It then compares the texts the
 * message sink collected in prompts_, the radio group's captions and the form's selected id. Modal
 * designers and file dialogs are caught with OnNextModal and closed inside the callback, and
 * ChooserPrintTest captures printing as PDF files and checks that filling never moves a data set's
 * current record.
 */
#include "tablereport/chooser/selectprinttableform.h"

#include "core/options.h"
#include "frame/dialogs/pickers/selectreportform.h"
#include "platform/db/datasets/field.h"
#include "platform/print/printer.h"
#include "platform/sys/cp936.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/messagedialog.h"
#include "tablereport/catalogue/saveprinttableeditform.h"
#include "tablereport/catalogue/saveprinttableform.h"
#include "tablereport/designer/reportdesignform.h"
#include "tablereport/export/kxexcel.h"
#include "tablereport/model/templatestream.h"
#include "tablereport/preview/prevform.h"
#include "tablereport/preview/previewform.h"
#include "tablereport/preview/setprintform.h"
#include "tablereport/runtime/printerdevmode.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/support/clippedtexts.h"
#include "tests/support/modal.h"
#include "tests/support/printedpage.h"
#include "tests/tablereport/model/fakemeasurer.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

// Catalogue key given to the form; rows added under any other index must not appear in its list.
const QString kIndex = QStringLiteral("SomeForm");

// Each test starts with the SP_ITEMS rows, a list query opened on its first record, and no form
// until Form() is first called.
class SelectPrintTableFormTest : public db::test::DbTest {
protected:
    SelectPrintTableFormTest() {
        // Every message box becomes a recorded text answered with answerYes_, so tests can assert
        // the exact prompts in order and choose how confirmations go; the previous sink is kept so
        // it can be restored.
        oldSink_ = ui::SetMessageSink([this](const ui::MessageRequest& r) {
            prompts_ << r.text;
            return answerYes_;
        });
        // Exceptions from event handlers end up here: aborts are dropped silently, and library
        // exceptions add their message to prompts_ just as a message box would.
        ui::SetExceptionHandler([this](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const EAbort&) {
            } catch (const Exception& e) {
                prompts_ << e.Message();
            }
        });
        // Rows 2, 3 and 5 carry the status value that StatusCheckRefusesPrintAndAdd requires, and
        // rows 1 and 4 do not, so that test can fail on record 1 and pass on record 2.
        Exec({"CREATE TABLE SP_ITEMS (N INTEGER, NAME VARCHAR(20), STATUS VARCHAR(10))",
              "INSERT INTO SP_ITEMS VALUES (1, '甲', '未审核'), (2, '乙', '已审核'), "
              "(3, '丙', '已审核'), (4, '丁', '未审核'), (5, '戊', '已审核')"});
        // The owner and query names together form "SomeForm.Query", which DataSetLine1 in Form()
        // uses to find this list, so the two must stay in step.
        owner_.setObjectName(QStringLiteral("SomeForm"));
        list_ = new db::TQuery(&owner_);
        list_->setObjectName(QStringLiteral("Query"));
        list_->SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        list_->SQL().SetText(QStringLiteral("SELECT * FROM SP_ITEMS ORDER BY N"));
        // Opening here leaves the list on its first record (N = 1) before any test moves it.
        list_->Open();
    }
    ~SelectPrintTableFormTest() override {
        // The form is destroyed first, while the sink and handler it may still call are in place,
        // and only then are the global hooks restored.
        form_.reset();
        ui::SetMessageSink(oldSink_);
        ui::SetExceptionHandler({});
    }

    void AddRow(const QString& name, const QString& type, const QString& id,
                const QString& index = kIndex) {
        // Appends one catalogue row through a query of its own; index defaults to kIndex, so
        // passing another index creates a row the chooser must ignore.
        db::TQuery* rows = NewQuery(QStringLiteral("SELECT * FROM SYS_PRINT_NAME_TABLE"));
        rows->Open();
        rows->Append();
        rows->FieldByName(QStringLiteral("PRINT_INDEX"))->SetAsString(index);
        rows->FieldByName(QStringLiteral("PRINT_NAME"))->SetAsString(name);
        rows->FieldByName(QStringLiteral("PRINT_TYPE"))->SetAsString(type);
        rows->FieldByName(QStringLiteral("PRINT_ID"))->SetAsString(id);
        rows->Post();
        delete rows;
    }
    // Template files are named by their print id alone and sit directly inside the fixture folder.
    QString TemplatePath(const QString& id) const { return QDir(folder_.Path()).filePath(id); }
    // A header, a detail line of the names and two footers, one page high.
    void WriteTemplate(const QString& id, const QString& detail = QStringLiteral("#M.NAME")) {
        // The fake measurer keeps layout independent of the fonts installed; each of the four
        // texts gets a line with one cell, which is why the designer later reports four lines.
        TReportControl grid(&measurer_);
        for (const QString& text : {QStringLiteral("标题"), detail, QStringLiteral("`PAGENUM/"),
                                    QStringLiteral("合计")}) {
            TReportLine* line = grid.AppendLine();
            line->CreateCells(0, 1, 200);
            line->Cells[0]->SetCellText(text);
        }
        grid.UpdateLines();
        SaveTemplateFile(grid, TemplatePath(id));
    }

    // Builds the form once, on first use, so a test can set further fields before Shown(), and
    // resetting form_ gives a fresh form. The M and MD field lists differ only in their data-set
    // name, which the designer checks read back.
    TSelectPrintTableForm& Form() {
        if (!form_) {
            form_ = std::make_unique<TSelectPrintTableForm>();
            form_->PrintIndex = kIndex;
            form_->TemplateDir = folder_.Path();
            form_->KindCaption1 = QStringLiteral("设置报表(报表模版)");
            form_->PrintFieldsM = {{"NAME", "名称", "M", true, true}};
            form_->PrintFieldsMD = {{"NAME", "名称", "D", true, true}};
            form_->DataSetLine1 = QStringLiteral("M,SomeForm.Query");
        }
        return *form_;
    }
    TSelectPrintTableForm& Shown() {
        Form().show();
        return *form_;
    }
    // Button captions in the group's order, which is the order in which the form listed the
    // catalogue rows.
    QStringList RadioTexts() {
        QStringList texts;
        for (QAbstractButton* button : form_->RadioGroup->buttons())
            texts << button->text();
        return texts;
    }
    // Looks the button up by the id the group gave it; the tests use that id as the row's position
    // in the list.
    void Check(int index) { form_->RadioGroup->button(index)->setChecked(true); }
    // Runs the action and closes the designer it opens; what the designer
    // held when it came up goes to check.
    void WithDesigner(const std::function<void()>& action,
                      const std::function<void(TReportDesignForm&)>& check) {
        // came proves that the designer really opened; without it, a callback that never fired
        // would let the test pass silently.
        bool came = false;
        test::OnNextModal([&](QWidget* dialog) {
            auto* designer = dynamic_cast<TReportDesignForm*>(dialog);
            ASSERT_NE(designer, nullptr);
            came = true;
            // Runs the checks while the designer is still modal, then rejects it so that action()
            // can return.
            check(*designer);
            static_cast<QDialog*>(designer)->reject();
        });
        action();
        EXPECT_TRUE(came);
    }

    QWidget owner_;
    db::TQuery* list_ = nullptr;
    FakeMeasurer measurer_;
    std::unique_ptr<TSelectPrintTableForm> form_;
    QStringList prompts_;
    bool answerYes_ = false;
    ui::MessageSink oldSink_;
};

// Only an OtherForm row exists, so the list is empty: every button except Add refuses with its own
// prompt, in click order.
TEST_F(SelectPrintTableFormTest, EmptyCatalogueRefusesAllButAdd) {
    AddRow(QStringLiteral("别的窗口"), QStringLiteral("M"), QStringLiteral("BX9"),
           QStringLiteral("OtherForm"));
    TSelectPrintTableForm& form = Shown();
    EXPECT_EQ(form.windowTitle(), "打印报表选择窗口");
    EXPECT_TRUE(form.RadioGroup->buttons().isEmpty());
    form.Button_Print->click();
    form.Button_Pre->click();
    form.button_Edit->click();
    form.Button_Delete->click();
    EXPECT_EQ(
        prompts_,
        QStringList({"没有报表模版记录,不能打印报表", "没有报表模版记录,不能预览报表",
                     "没有报表模版记录,不能修改报表模版", "没有报表模版记录,不能删除报表模版"}));
    prompts_.clear();
    // Add on an empty list opens the designer with no id and with the M kind and field list,
    // because TemplateKind is still at its default.
    WithDesigner([&] { form.button_Add->click(); },
                 [&](TReportDesignForm& designer) {
                     EXPECT_EQ(designer.PrintType, "M");
                     EXPECT_EQ(designer.PrintIndex, kIndex);
                     EXPECT_EQ(designer.TemplateDir, folder_.Path());
                     EXPECT_EQ(designer.DataSetLine1, "M,SomeForm.Query");
                     EXPECT_TRUE(designer.PrintId.isEmpty());
                     ASSERT_EQ(designer.PrintFields.size(), 1u);
                     EXPECT_EQ(designer.PrintFields[0].DataSetName, "M");
                 });
    EXPECT_TRUE(prompts_.isEmpty());
    EXPECT_TRUE(form.RadioGroup->buttons().isEmpty());
    // the list is read again when the designer closes
    AddRow(QStringLiteral("新报表"), QStringLiteral("M"), QStringLiteral("BX1"));
    // TemplateKind 2 switches Add to the MD kind and the detail field list; ReportDataSet stays
    // null because only DataSetLine1 was given.
    form.TemplateKind = 2;
    WithDesigner([&] { form.button_Add->click(); },
                 [&](TReportDesignForm& designer) {
                     EXPECT_EQ(designer.PrintType, "MD");
                     EXPECT_EQ(designer.ReportDataSet, nullptr);
                     EXPECT_EQ(designer.PrintFields[0].DataSetName, "D");
                 });
    // The row added while the designer was open appears once it closes, and the first button comes
    // up checked.
    EXPECT_EQ(RadioTexts(), QStringList{"新报表"});
    EXPECT_TRUE(form.RadioGroup->button(0)->isChecked());
}

TEST_F(SelectPrintTableFormTest, WithoutPrintIndexNothingIsListed) {
    AddRow(QStringLiteral("报表"), QStringLiteral("M"), QStringLiteral("BX1"));
    // With PrintIndex cleared before the first show, the form prompts once and lists nothing;
    // Delete then stays silent instead of refusing.
    Form().PrintIndex.clear();
    Shown();
    EXPECT_EQ(prompts_.value(0), "没有GPRINT_INDEX");
    EXPECT_TRUE(form_->RadioGroup->buttons().isEmpty());
    prompts_.clear();
    form_->Button_Delete->click();
    EXPECT_TRUE(prompts_.isEmpty());
}

TEST_F(SelectPrintTableFormTest, MissingFileIsReportedWithItsPath) {
    AddRow(QStringLiteral("缺文件"), QStringLiteral("M"), QStringLiteral("BX260101120000"));
    TSelectPrintTableForm& form = Shown();
    // The refusal joins the full template path with a second line, so the test compares the exact
    // path the form looked for.
    const QString missing =
        "报表模版文件:" + TemplatePath("BX260101120000") + "\n没有找到报表模版文件";
    form.Button_Print->click();
    form.Button_Pre->click();
    EXPECT_EQ(prompts_, QStringList({missing, missing}));
    // Even a print that failed on the file records the chosen id.
    EXPECT_EQ(form.SelectedPrintId, "BX260101120000");
    prompts_.clear();
    // Edit still opens the designer for a missing file, outside catalogue mode, and also reports
    // the missing file.
    WithDesigner([&] { form.button_Edit->click(); },
                 [&](TReportDesignForm& designer) {
                     EXPECT_EQ(designer.PrintId, "BX260101120000");
                     EXPECT_FALSE(designer.Document().CatalogueMode);
                 });
    EXPECT_EQ(prompts_, QStringList{missing});
}

TEST_F(SelectPrintTableFormTest, EditOpensTheRowsTemplateByItsType) {
    AddRow(QStringLiteral("明细"), QStringLiteral("MD"), QStringLiteral("BX2"));
    AddRow(QStringLiteral("其它"), QStringLiteral("X"), QStringLiteral("BX3"));
    WriteTemplate(QStringLiteral("BX2"));
    TSelectPrintTableForm& form = Shown();
    // MD sorts before X, so the type order and the insertion order agree here.
    ASSERT_EQ(RadioTexts(), QStringList({"明细", "其它"}));
    // The MD row opens in catalogue mode and shows the four lines of its template.
    WithDesigner([&] { form.button_Edit->click(); },
                 [&](TReportDesignForm& designer) {
                     EXPECT_EQ(designer.PrintType, "MD");
                     EXPECT_EQ(designer.PrintId, "BX2");
                     EXPECT_TRUE(designer.Document().CatalogueMode);
                     EXPECT_EQ(designer.Control().Lines.size(), 4u);
                 });
    // a row of an unknown type opens nothing and prints nothing
    Check(1);
    form.button_Edit->click();
    form.Button_Print->click();
    // Edit on the X row neither opens a designer nor prompts, and Print refuses with the single
    // no-field-list prompt.
    EXPECT_EQ(prompts_, QStringList{"没有打印字段列表"});
}

TEST_F(SelectPrintTableFormTest, ElevenRowsAreAllListedAndAddRefuses) {
    for (int i = 1; i <= 11; ++i) {
        // Odd numbers get MD and even numbers get M, so the type order differs from the insertion
        // order.
        const QString type = i % 2 ? QStringLiteral("MD") : QStringLiteral("M");
        AddRow(QStringLiteral("报表%1").arg(i), type, QStringLiteral("BX%1").arg(i));
    }
    // The expected order is taken from the database itself, because rows of equal type have no
    // fixed order among themselves.
    const QStringList ordered = Column(
        "SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = 'SomeForm' ORDER BY "
        "PRINT_TYPE");
    TSelectPrintTableForm& form = Shown();
    EXPECT_EQ(RadioTexts(), ordered);
    // All eleven rows are listed, even though Add refuses once there are more than ten.
    EXPECT_EQ(RadioTexts().size(), 11);
    form.button_Add->click();
    EXPECT_EQ(prompts_, QStringList{"不能超过10个报表"});
    // The refusal comes before any designer opens, so no modal widget is left behind.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SelectPrintTableFormTest, TitlesShowAsTheyAreAndDuplicatesFindTheFirst) {
    // The ampersand must show literally rather than turn into a mnemonic.
    AddRow(QStringLiteral("收&支"), QStringLiteral("M"), QStringLiteral("BX1"));
    AddRow(QStringLiteral("同名"), QStringLiteral("M"), QStringLiteral("BX2"));
    AddRow(QStringLiteral("同名"), QStringLiteral("M"), QStringLiteral("BX3"));
    // Ids of the two same-named rows, in the order the catalogue sorts them.
    const QStringList ids = Column(
        "SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE PRINT_NAME = '同名' ORDER BY PRINT_TYPE");
    // ChooseOnly makes Print only record the id, so no template file is needed.
    Form().ChooseOnly = true;
    TSelectPrintTableForm& form = Shown();
    EXPECT_EQ(form.SelectedName(), "收&支");
    // Both duplicate buttons resolve by name to the first matching row, so either one yields
    // ids.first().
    for (int row : {2, 1}) {
        Check(row);
        EXPECT_EQ(form.SelectedName(), "同名");
        // Clearing the id proves that each click sets it again.
        form.SelectedPrintId.clear();
        form.Button_Print->click();
        EXPECT_EQ(form.SelectedPrintId, ids.first()) << row;
    }
    Check(0);
    form.Button_Print->click();
    EXPECT_EQ(form.SelectedPrintId, "BX1");
}

TEST_F(SelectPrintTableFormTest, ChooseOnlyStoresTheIdAndClosesWithoutPrinting) {
    AddRow(QStringLiteral("报表"), QStringLiteral("M"), QStringLiteral("BX7"));
    Form().ChooseOnly = true;
    TSelectPrintTableForm& form = Shown();
    form.Button_Print->click();
    EXPECT_TRUE(prompts_.isEmpty()); // the body is not even looked for
    EXPECT_EQ(form.SelectedPrintId, "BX7");
    // Choosing accepts the dialog and hides it.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SelectPrintTableFormTest, DeleteRemovesTheRowAndKeepsTheFile) {
    AddRow(QStringLiteral("一"), QStringLiteral("M"), QStringLiteral("BX1"));
    AddRow(QStringLiteral("二"), QStringLiteral("M"), QStringLiteral("BX2"));
    WriteTemplate(QStringLiteral("BX2"));
    TSelectPrintTableForm& form = Shown();
    Check(1);
    form.Button_Delete->click(); // answered No
    EXPECT_EQ(prompts_, QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(RadioTexts(), QStringList({"一", "二"}));
    answerYes_ = true;
    Check(1);
    form.Button_Delete->click();
    // Only the catalogue row is removed; the template file on disk stays in place.
    EXPECT_EQ(Column("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE"), QStringList{"BX1"});
    EXPECT_EQ(RadioTexts(), QStringList{"一"});
    EXPECT_TRUE(QFileInfo::exists(TemplatePath("BX2")));
}

TEST_F(SelectPrintTableFormTest, FullPageBoxKeepsItsOption) {
    // The box reflects the stored option each time a form is built, and each click writes the
    // opposite value back.
    SetOption(QStringLiteral("整页打印"), QStringLiteral("是"));
    EXPECT_TRUE(Shown().CheckBox1->isChecked());
    form_->CheckBox1->click();
    EXPECT_EQ(GetOption(QStringLiteral("整页打印")), "否");
    // A fresh form must pick up the option that the previous click stored.
    form_.reset();
    EXPECT_FALSE(Shown().CheckBox1->isChecked());
    form_->CheckBox1->click();
    EXPECT_EQ(GetOption(QStringLiteral("整页打印")), "是");
}

TEST_F(SelectPrintTableFormTest, StatusCheckRefusesPrintAndAdd) {
    AddRow(QStringLiteral("报表"), QStringLiteral("M"), QStringLiteral("BX1"));
    TSelectPrintTableForm& form = Form();
    // The check reads STATUS on the list's current record, which is N = 1 and lacks the required
    // value.
    form.StatusDataSet = list_;
    form.StatusField = QStringLiteral("STATUS");
    form.StatusValue = QStringLiteral("已审核");
    form.ChooseOnly = true;
    Shown();
    const QString refusal = QStringLiteral("状态不是：已审核 的记录不可以打印");
    form.Button_Print->click();
    form.Button_Pre->click();
    form.button_Add->click();
    form.button_Edit->click();
    // Print, Preview, Add and Edit all refuse with the same text before doing anything else, and
    // ChooseOnly does not get past the check.
    EXPECT_EQ(prompts_, QStringList({refusal, refusal, refusal, refusal}));
    EXPECT_TRUE(form.SelectedPrintId.isEmpty());
    // Row 2 holds the required status, so the same click now just records the id.
    list_->Next();
    prompts_.clear();
    form.Button_Print->click();
    EXPECT_TRUE(prompts_.isEmpty());
    EXPECT_EQ(form.SelectedPrintId, "BX1");
}

TEST_F(SelectPrintTableFormTest, KeysRunPrintAndCloseWhileTheirButtonsAreEnabled) {
    AddRow(QStringLiteral("报表"), QStringLiteral("M"), QStringLiteral("BX1"));
    Form().ChooseOnly = true;
    TSelectPrintTableForm& form = Shown();
    // F11 acts as Print only while that button is enabled.
    form.Button_Print->setEnabled(false);
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(&form, &f11);
    EXPECT_TRUE(form.SelectedPrintId.isEmpty());
    form.Button_Print->setEnabled(true);
    QApplication::sendEvent(&form, &f11);
    EXPECT_EQ(form.SelectedPrintId, "BX1");

    // Choosing hid the form, so it is shown again for the F12 checks.
    form.show();
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    form.Button_Close->setEnabled(false);
    QApplication::sendEvent(&form, &f12);
    EXPECT_TRUE(form.isVisible());
    form.Button_Close->setEnabled(true);
    QApplication::sendEvent(&form, &f12);
    EXPECT_FALSE(form.isVisible());
    // Closing through F12 counts as a rejection.
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(SelectPrintTableFormTest, ExcelButtonShowsOnlyWhenEnabled) {
    TSelectPrintTableForm& hidden = Shown();
    // Hidden by default, and Close then sits at a fixed x instead of after the Excel button.
    EXPECT_FALSE(hidden.Button_Excel->isVisible());
    EXPECT_EQ(hidden.Button_Close->x(), 155);
    form_.reset();
    // Enabling the button before the first show is what makes it visible.
    Form().Button_Excel->setEnabled(true);
    TSelectPrintTableForm& shown = Shown();
    EXPECT_TRUE(shown.Button_Excel->isVisible());
    EXPECT_GT(shown.Button_Close->x(), shown.Button_Excel->x());
}

TEST_F(SelectPrintTableFormTest, ExcelWritesTheListToTheChosenFile) {
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("员工资料.XLS"));
    TSelectPrintTableForm& form = Form();
    form.Button_Excel->setEnabled(true);
    form.KXExcel->SetDataSet(list_);
    form.KXExcel->SetReportName(QStringLiteral("员工资料"));
    form.ExcelNumberColumn = true;
    form.ExcelFields = {{"NAME", "", "姓名"}};
    form.ExcelTitles = {{"员工名单", "", ""}};
    QStringList asked;
    // The first call returns an empty name, which acts as a cancel, and the second returns the
    // target; both calls receive the report name as the suggestion.
    form.AskExcelFileName = [&](const QString& suggested) {
        asked << suggested;
        return asked.size() == 1 ? QString() : target;
    };
    Shown();
    // The export walks the list, so the record is moved first to prove that the export restores
    // it.
    list_->SetRecNo(4);
    form.Button_Excel->click(); // cancelled
    EXPECT_FALSE(QFileInfo::exists(target));
    form.Button_Excel->click();
    EXPECT_EQ(asked, QStringList({"员工资料", "员工资料"}));
    EXPECT_TRUE(form.KXExcel->ID());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with a fixed two-byte header and holds, in CP936, the number-column header,
    // the field caption, the title and both the first and last names.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x09\x08", 2)));
    for (const char* text : {"序号", "姓名", "员工名单", "甲", "戊"})
        EXPECT_TRUE(bytes.contains(cp936::Encode(QString::fromUtf8(text)))) << text;
    EXPECT_EQ(list_->RecNo(), 4);
    // Only the success prompt appears; the cancelled attempt added none.
    EXPECT_EQ(prompts_, QStringList{"数据成功导出到：" + target});
}

// The save dialog of the .xls export opens where the printed files and the
// other exports are kept, with the report's name filled in.
TEST_F(SelectPrintTableFormTest, ExcelSaveDialogOpensWhereThePrintsAreKept) {
    QTemporaryDir documents;
    const QString kept = documents.filePath(QStringLiteral("kxcashier"));
    // Points the PDF folder at a temporary path; it is reset after the dialog so that other tests
    // see the default.
    print::SetPdfFolder(kept);
    QString shownFolder;
    QStringList shownFiles;
    // Records where the save dialog opened and which file it proposed, then rejects it.
    test::OnNextModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        shownFolder = files->directory().absolutePath();
        shownFiles = files->selectedFiles();
        files->reject();
    });
    // A rejected dialog yields an empty name, which the Excel button treats as a cancel.
    EXPECT_EQ(Form().AskExcelFileName(QStringLiteral("员工资料")), QString());
    print::SetPdfFolder({});
    EXPECT_EQ(shownFolder, kept);
    // The .XLS suffix is added to the suggested name inside the kept folder.
    EXPECT_EQ(shownFiles, QStringList{QDir(kept).filePath(QStringLiteral("员工资料.XLS"))});
}

// The chooser, even with a title as long as the title dialog takes (50
// characters), and the small windows of printing show every caption whole.
TEST_F(SelectPrintTableFormTest, EveryPrintingWindowShowsItsTextsWhole) {
    AddRow(QStringLiteral("资金借贷记录报表（按月份与资金账号分列）资金借贷记录报表（按月份与资金账"
                          "号分列）资金借贷记录报表附表"),
           QStringLiteral("M"), QStringLiteral("BX1"));
    Form().Button_Excel->setEnabled(true);
    TSelectPrintTableForm& form = Shown();
    // Lets pending layout settle before the captions are measured.
    QApplication::processEvents();
    EXPECT_EQ(test::ClippedTexts(form), QStringList());
    TSavePrintTableEditForm editor;
    editor.PrintIndex = kIndex;
    editor.PrintType = QStringLiteral("M");
    editor.TemplateDir = folder_.Path();
    TSavePrintTableForm title;
    TSetPrintForm margins;
    TSelectReportForm choice;
    TPrevForm preview(nullptr);
    for (QWidget* window :
         std::initializer_list<QWidget*>{&editor, &title, &margins, &choice, &preview}) {
        window->show();
        QApplication::processEvents();
        EXPECT_EQ(test::ClippedTexts(*window), QStringList())
            << window->windowTitle().toStdString();
        window->hide();
    }
}

// Printing goes to PDF files in a folder of the test's own.
class ChooserPrintTest : public SelectPrintTableFormTest {
protected:
    // Skips where real print queues exist, and otherwise expects output as captured PDFs; the
    // fixed dev mode keeps the page layout the same from run to run.
    void SetUp() override {
        if (!print::InstalledPrinters().isEmpty())
            GTEST_SKIP() << "print queues are installed";
        SetPrinterDevMode({.PaperSize = 9, .Orientation = print::kPortrait});
        // One catalogue row with its template, so Print works without choosing a row first.
        AddRow(QStringLiteral("名单"), QStringLiteral("M"), QStringLiteral("BX1"));
        WriteTemplate(QStringLiteral("BX1"));
        report_ = new db::TQuery(&owner_);
        report_->SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        // Descending order, so a report filled from this query differs from one filled from the
        // list.
        report_->SQL().SetText(QStringLiteral("SELECT * FROM SP_ITEMS ORDER BY N DESC"));
        report_->Open();
    }
    QString PdfText(const QStringList& pdfs) const {
        QFile file(pdfs.value(0));
        // Read as Latin-1 only to look at the header; empty when no file was written.
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    test::PdfCapture pdfs_;
    db::TQuery* report_ = nullptr;
};

TEST_F(ChooserPrintTest, PrintFillsTheBoundListAndKeepsItsRecord) {
    // most windows bind their list through the lines alone
    TSelectPrintTableForm& form = Shown();
    // Moved off the first record, so finding it unchanged proves that filling restores the
    // position.
    list_->SetRecNo(3);
    form.Button_Print->click();
    EXPECT_TRUE(prompts_.isEmpty()) << prompts_.join('|').toStdString();
    const QStringList pdfs = pdfs_.TakeFiles();
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(PdfText(pdfs).startsWith("%PDF"));
    // The PDF is named after the report, followed by a space.
    EXPECT_TRUE(QFileInfo(pdfs[0]).fileName().startsWith(QStringLiteral("名单 ")))
        << pdfs[0].toStdString();
    EXPECT_EQ(form.ReportRunTime.ReportFile(), TemplatePath("BX1"));
    // DataSet stays null because the list reached the report through DataSetLine1 rather than a
    // bound data set.
    EXPECT_EQ(form.ReportRunTime.DataSet, nullptr);
    EXPECT_EQ(list_->RecNo(), 3);
    EXPECT_EQ(form.SelectedPrintId, "BX1");
}

TEST_F(ChooserPrintTest, PreviewFillsTheReportDataSetAndKeepsItsRecord) {
    // Without DataSetLine1, the form has to fill from ReportDataSet.
    Form().DataSetLine1.clear();
    Form().ReportDataSet = report_;
    TSelectPrintTableForm& form = Shown();
    report_->SetRecNo(2);
    bool shown = false;
    // The preview runs modally inside the click, so a zero-delay timer fires within its loop,
    // checks that pages exist and closes it.
    QTimer::singleShot(0, [&] {
        TPreviewForm* preview = form.ReportRunTime.Preview();
        ASSERT_NE(preview, nullptr);
        shown = true;
        EXPECT_FALSE(form.ReportRunTime.PageStreams.empty());
        preview->CloseAction->trigger();
    });
    form.Button_Pre->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts_.isEmpty()) << prompts_.join('|').toStdString();
    EXPECT_EQ(form.ReportRunTime.DataSet, report_);
    EXPECT_EQ(report_->RecNo(), 2);
    // Previewing writes no PDF.
    EXPECT_TRUE(pdfs_.TakeFiles().isEmpty());
}

TEST_F(ChooserPrintTest, DesignerPreviewAndPrintKeepTheListsRecord) {
    TSelectPrintTableForm& form = Shown();
    list_->SetRecNo(3);
    WithDesigner([&] { form.button_Edit->click(); },
                 [&](TReportDesignForm& designer) {
                     bool shown = false;
                     // Same trick inside the designer: the timer closes the designer's own preview
                     // once pages exist.
                     QTimer::singleShot(0, [&] {
                         TPreviewForm* preview = designer.Filler.Preview();
                         ASSERT_NE(preview, nullptr);
                         shown = true;
                         EXPECT_FALSE(designer.Filler.PageStreams.empty());
                         preview->CloseAction->trigger();
                     });
                     designer.PreviewAction->trigger();
                     EXPECT_TRUE(shown);
                     EXPECT_EQ(list_->RecNo(), 3);
                     designer.PrintAction->trigger();
                     const QStringList pdfs = pdfs_.TakeFiles();
                     ASSERT_EQ(pdfs.size(), 1);
                     EXPECT_TRUE(QFileInfo(pdfs[0]).fileName().startsWith(QStringLiteral("名单 ")))
                         << pdfs[0].toStdString();
                     EXPECT_EQ(list_->RecNo(), 3);
                 });
    EXPECT_TRUE(prompts_.isEmpty()) << prompts_.join('|').toStdString();
    EXPECT_EQ(list_->RecNo(), 3);
}

TEST_F(ChooserPrintTest, FailedFillingStillKeepsTheRecords) {
    // Rewrites the template so its detail cell names a field SP_ITEMS lacks, which makes filling
    // fail.
    WriteTemplate(QStringLiteral("BX1"), QStringLiteral("#M.NO_SUCH_FIELD"));
    TSelectPrintTableForm& form = Shown();
    list_->SetRecNo(4);
    form.Button_Print->click();
    // A failed fill shows one general prompt, writes no PDF and still restores the list's record.
    EXPECT_EQ(prompts_, QStringList{"形成报表时发生错误，请检查各项参数与模板设置等是否正确"});
    EXPECT_TRUE(pdfs_.TakeFiles().isEmpty());
    EXPECT_EQ(list_->RecNo(), 4);
}

} // namespace
} // namespace kx
