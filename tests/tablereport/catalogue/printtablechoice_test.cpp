/*
 * Tests the print-template chooser: the catalogue statement, the catalogue grid's field rules, the
 * order in which each command refuses, the field list chosen by print type, and the parsing of
 * SetDataSet binding lines. Most of these tests feed plain values to pure functions and need no
 * database. The fixture tests use DbTest's database and folder and route every message to a sink
 * that records its text and returns false. With that setup they load template bodies from a folder
 * or from a table, find titles that contain quotes, compare a status field and restore record
 * positions after an exception.
 */
#include "tablereport/catalogue/printcatalogue.h"
#include "tablereport/catalogue/printtablechoice.h"

#include "platform/db/datasets/field.h"
#include "platform/sys/exception.h"
#include "platform/ui/messagedialog.h"
#include "tablereport/model/templatestream.h"
#include "tablereport/runtime/reportruntime.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/tablereport/model/fakemeasurer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Values are quoted as SQL literals, with each single quote doubled, so A'B becomes 'A''B'; an
// empty type leaves the PRINT_TYPE condition out altogether.
TEST(PrintTableChoiceTest, CatalogueStatementQuotesItsValues) {
    EXPECT_EQ(CatalogueSelect("MoneyIntoOutForm", ""),
              "SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = 'MoneyIntoOutForm' "
              "ORDER BY PRINT_TYPE");
    EXPECT_EQ(CatalogueSelect("A'B", "M'D"),
              "SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = 'A''B' AND PRINT_TYPE = "
              "'M''D' ORDER BY PRINT_TYPE");
}

// Of the six rules, the title column comes first and is shown; the three key columns are found by
// name, so their place in the list may change, but each must be required and hidden.
TEST(PrintTableChoiceTest, CatalogueFieldsShowTheTitleAndHideTheKeys) {
    const TFieldsDataArray rules = CatalogueFieldsData();
    ASSERT_EQ(rules.Count(), 6);
    EXPECT_EQ(rules[0].FieldName, "PRINT_NAME");
    EXPECT_EQ(rules[0].DisplayLabel, "报表名称");
    EXPECT_TRUE(rules[0].Visible);
    for (const char* hidden : {"PRINT_INDEX", "PRINT_ID", "PRINT_TYPE"}) {
        const auto rule = std::find_if(rules.begin(), rules.end(),
                                       [&](const TFieldsData& r) { return r.FieldName == hidden; });
        ASSERT_NE(rule, rules.end()) << hidden;
        EXPECT_TRUE(rule->Required) << hidden;
        EXPECT_FALSE(rule->Visible) << hidden;
    }
}

// The state a command meets, and what it answered.
struct CommandCase {
    const char* Name;
    // The command under test; the fields after it set up TChooserChecks, and the last three give
    // the expected verdict.
    TChooserCommand Command;
    bool Active;
    int Rows;
    // When true, SelectedName gets the one title that Locate checks it is given.
    bool Selected;
    // What Locate answers when it is called.
    bool Found;
    int Status; // -1 no check, 0 failing, 1 passing
    // Copied into SingleTemplate, which limits Add to one template.
    bool Single;
    bool Proceed;
    // The expected prompt; an empty string means no prompt at all.
    const char* Prompt;
    // Whether Locate must have been called, which shows where in the order of checks the command
    // stopped.
    bool LocateAsked;
};

// Each row changes one condition, so the order of checks shows in the verdict. With Print, "print
// status" calls Locate before the status check, while with Edit a failing status refuses before
// Locate is called. Delete with a closed query says nothing, while Print reports an empty list.
// Delete never uses the status. Add allows 9 rows but refuses at 10, and with SingleTemplate it
// refuses once a single row exists.
TEST(PrintTableChoiceTest, CommandsRefuseInTheirOrder) {
    using C = TChooserCommand;
    const char* status = "状态不是：已审核 的记录不可以打印";
    const CommandCase cases[] = {
        {"print empty", C::Print, true, 0, false, false, 0, false, false,
         "没有报表模版记录,不能打印报表", false},
        {"print unselected", C::Print, true, 2, false, false, 0, false, false,
         "请选择要打印的报表模版", false},
        {"print not found", C::Print, true, 2, true, false, 0, false, false,
         "没有找到报表模版,不能打印报表", true},
        {"print status", C::Print, true, 2, true, true, 0, false, false, status, true},
        {"print goes", C::Print, true, 2, true, true, 1, false, true, "", true},
        {"print closed", C::Print, false, 0, true, true, -1, false, false,
         "没有报表模版记录,不能打印报表", false},
        {"preview empty", C::Preview, true, 0, true, true, -1, false, false,
         "没有报表模版记录,不能预览报表", false},
        {"preview unselected", C::Preview, true, 1, false, true, -1, false, false,
         "请选择要预览的报表模版", false},
        {"preview not found", C::Preview, true, 1, true, false, 0, false, false,
         "没有找到报表模版,不能预览报表", true},
        {"preview status", C::Preview, true, 1, true, true, 0, false, false, status, true},
        {"preview goes", C::Preview, true, 1, true, true, -1, false, true, "", true},
        {"edit empty", C::Edit, true, 0, false, false, 0, false, false,
         "没有报表模版记录,不能修改报表模版", false},
        {"edit unselected", C::Edit, true, 1, false, false, 0, false, false,
         "请选择要修改的报表模版", false},
        {"edit status before locate", C::Edit, true, 1, true, false, 0, false, false, status,
         false},
        {"edit not found", C::Edit, true, 1, true, false, 1, false, false,
         "没有找到报表模版,不能修改报表模版", true},
        {"edit goes", C::Edit, true, 1, true, true, -1, false, true, "", true},
        {"delete closed is silent", C::Delete, false, 0, true, true, -1, false, false, "", false},
        {"delete empty", C::Delete, true, 0, false, false, -1, false, false,
         "没有报表模版记录,不能删除报表模版", false},
        {"delete unselected", C::Delete, true, 1, false, false, -1, false, false,
         "请选择要删除的报表模版", false},
        {"delete not found", C::Delete, true, 1, true, false, -1, false, false,
         "没有找到报表模版,不能删除报表模版", true},
        {"delete ignores status", C::Delete, true, 1, true, true, 0, false, true, "", true},
        {"add empty", C::Add, true, 0, false, false, -1, true, true, "", false},
        {"add single", C::Add, true, 1, false, false, -1, true, false, "该报表只能有1个", false},
        {"add nine", C::Add, true, 9, false, false, -1, false, true, "", false},
        {"add ten", C::Add, true, 10, false, false, 0, false, false, "不能超过10个报表", false},
        {"add status", C::Add, true, 3, false, false, 0, false, false, status, false},
    };
    // c is a reference into cases, so the lambdas below capture stable storage for the whole
    // iteration.
    for (const CommandCase& c : cases) {
        bool asked = false;
        TChooserChecks checks;
        checks.QueryActive = c.Active;
        checks.RowCount = c.Rows;
        if (c.Selected)
            checks.SelectedName = QStringLiteral("员工资料");
        // Locate records that it was called and checks that it gets the selected title.
        checks.Locate = [&](const QString& name) {
            asked = true;
            EXPECT_EQ(name, "员工资料");
            return c.Found;
        };
        // With Status -1, StatusAllows stays unset; every case with -1 that expects to proceed
        // does proceed.
        if (c.Status >= 0)
            checks.StatusAllows = [&c] { return c.Status == 1; };
        // The status prompt names this value, as in "状态不是：已审核 的记录不可以打印".
        checks.StatusValue = QStringLiteral("已审核");
        checks.SingleTemplate = c.Single;
        const TChooserVerdict verdict = CheckChooserCommand(c.Command, checks);
        EXPECT_EQ(verdict.Proceed, c.Proceed) << c.Name;
        EXPECT_EQ(verdict.Prompt, QString::fromUtf8(c.Prompt)) << c.Name;
        EXPECT_EQ(asked, c.LocateAsked) << c.Name;
    }
}

// Only "M" and "MD" match, exactly: "m" and "M " give null, as does any other text. The result is
// the address of one of the two arrays passed in, so the test compares pointers.
TEST(PrintTableChoiceTest, PrintTypeChoosesTheFieldList) {
    const TPrintFieldsArray master{{"A", "甲", "M", true, false}};
    const TPrintFieldsArray detail{{"B", "乙", "D", false, true}};
    EXPECT_EQ(PrintFieldsOfType("M", master, detail), &master);
    EXPECT_EQ(PrintFieldsOfType("MD", master, detail), &detail);
    for (const char* other : {"", "D", "m", "M "})
        EXPECT_EQ(PrintFieldsOfType(other, master, detail), nullptr) << other;
}

// FillerSetData wraps each non-empty binding in SetDataSet(...); with both given, the master line
// comes first. BoundComponentName ignores case, trims its second argument, and gives "" for
// another call, for a single argument or for a missing parenthesis.
TEST(PrintTableChoiceTest, BindingLinesNameTheirComponents) {
    EXPECT_EQ(FillerSetData("M,F.Query", ""), QStringList{"SetDataSet(M,F.Query);"});
    EXPECT_EQ(FillerSetData("", "D,F.Q2"), QStringList{"SetDataSet(D,F.Q2);"});
    EXPECT_EQ(FillerSetData("M,F.Q", "D,F.Q2"),
              QStringList({"SetDataSet(M,F.Q);", "SetDataSet(D,F.Q2);"}));
    EXPECT_EQ(BoundComponentName("SetDataSet(M, MoneyIntoOutForm.Query );"),
              "MoneyIntoOutForm.Query");
    EXPECT_EQ(BoundComponentName("setdataset(D,Query)"), "Query");
    for (const char* nothing : {"SETVARVALUE(a,b)", "SetDataSet(M)", "SetDataSet M,F.Q", ""})
        EXPECT_EQ(BoundComponentName(nothing), "") << nothing;
}

class PrintTableChoiceDbTest : public db::test::DbTest {
protected:
    PrintTableChoiceDbTest() {
        // Every prompt is recorded here; the previous sink is kept so that the destructor can put
        // it back for later tests.
        old_ = ui::SetMessageSink([this](const ui::MessageRequest& r) {
            prompts_ << r.text;
            return false;
        });
    }
    ~PrintTableChoiceDbTest() override { ui::SetMessageSink(old_); }

    // A template of one line whose cell holds text.
    QByteArray Template(const QString& text) {
        // One line with one cell 200 wide, measured by the fake measurer so that the layout does
        // not depend on real fonts.
        TReportControl grid(&measurer_);
        grid.AppendLine()->CreateCells(0, 1, 200);
        grid.Lines[0]->Cells[0]->SetCellText(text);
        grid.UpdateLines();
        // The serialised bytes can go either into a file in the folder or into the PRINT_TABLE
        // blob column.
        return WriteTemplate(grid);
    }
    // Shows which body the filler loaded last, since each body's cell holds distinct text.
    QString CellText() const { return filler_.Template().Lines[0]->Cells[0]->Text(); }

    FakeMeasurer measurer_;
    TReportRunTime filler_{&measurer_};
    QStringList prompts_;
    ui::MessageSink old_;
};

// With a folder given, the body is the file named by the id in that folder, even when a table name
// is given too.
TEST_F(PrintTableChoiceDbTest, BodyComesFromTheFolderWhenOneIsGiven) {
    const QString dir = folder_.Path();
    const QString path = QDir(dir).filePath("BX260101120000");
    // No file exists yet, so loading fails and a single prompt joined with "\n" is recorded.
    EXPECT_FALSE(LoadTemplateBody(filler_, {"RUReravezDataBase", dir, "SYS_PRINT_DATA_TABLE"},
                                  "BX260101120000"));
    EXPECT_EQ(prompts_, QStringList{"报表模版文件:" + path + "\n没有找到报表模版文件"});
    // The function's own text joins the two parts with "\r\n", unlike the prompt recorded above.
    EXPECT_EQ(MissingTemplateFilePrompt(path), "报表模版文件:" + path + "\r\n没有找到报表模版文件");

    // a folder of that name is no template file either
    ASSERT_TRUE(QDir(dir).mkdir("BX1"));
    // A directory with the id's name is refused as well, and the table name being empty does not
    // matter; it adds the second prompt.
    EXPECT_FALSE(LoadTemplateBody(filler_, {"RUReravezDataBase", dir, ""}, "BX1"));
    EXPECT_EQ(prompts_.size(), 2);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Template("文件"));
    file.close();
    prompts_.clear();
    EXPECT_TRUE(LoadTemplateBody(filler_, {"RUReravezDataBase", dir, "SYS_PRINT_DATA_TABLE"},
                                 "BX260101120000"));
    // A body loaded from a file records that file's path as the report file.
    EXPECT_EQ(filler_.ReportFile(), path);
    EXPECT_EQ(CellText(), "文件");
    EXPECT_TRUE(prompts_.isEmpty());
}

// With no folder, the body is read from the PRINT_TABLE column of the row whose PRINT_ID is the
// id; an id with a quote works, and the report file stays empty.
TEST_F(PrintTableChoiceDbTest, BodyComesFromTheTableWithoutAFolder) {
    const TPrintCatalogue place{"RUReravezDataBase", "", "SYS_PRINT_DATA_TABLE"};
    // The table is still empty, so the load fails with the database prompt.
    EXPECT_FALSE(LoadTemplateBody(filler_, place, "A'1"));
    EXPECT_EQ(prompts_, QStringList{"数据库里没有找到报表模版文件"});

    db::TQuery* rows = NewQuery("SELECT * FROM SYS_PRINT_DATA_TABLE");
    rows->Open();
    for (const char* id : {"A'1", "A2"}) {
        rows->Append();
        rows->FieldByName("PRINT_ID")->SetAsString(id);
        rows->FieldByName("PRINT_TABLE")->SetAsBytes(Template(QString::fromUtf8(id)));
        rows->Post();
    }
    prompts_.clear();
    EXPECT_TRUE(LoadTemplateBody(filler_, place, "A'1"));
    EXPECT_EQ(CellText(), "A'1");
    EXPECT_TRUE(LoadTemplateBody(filler_, place, "A2"));
    EXPECT_EQ(CellText(), "A2");
    EXPECT_TRUE(filler_.ReportFile().isEmpty());
    EXPECT_TRUE(prompts_.isEmpty());
}

TEST_F(PrintTableChoiceDbTest, CatalogueStatementFindsTitlesWithQuotes) {
    Exec({"INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
          "VALUES ('O''Neil', 'a', 'MD', '1'), ('O''Neil', 'b', 'M', '2'), "
          "('Other', 'c', 'M', '3')"});
    // Both O'Neil rows match and the 'Other' row does not; ORDER BY PRINT_TYPE puts "M" before
    // "MD", so the first record is of type M.
    EXPECT_EQ(Column(CatalogueSelect("O'Neil", "")), QStringList({"O'Neil", "O'Neil"}));
    db::TQuery* rows = NewQuery(CatalogueSelect("O'Neil", ""));
    rows->Open();
    EXPECT_EQ(rows->FieldByName("PRINT_TYPE")->AsString(), "M");
    rows->Close();
    // Giving the type as well narrows the result to the single MD row, titled 'a'.
    rows->SQL().SetText(CatalogueSelect("O'Neil", "MD"));
    rows->Open();
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->FieldByName("PRINT_NAME")->AsString(), "a");
}

// Only the current record is compared: row 1 passes, and after Next row 2, '未审核', fails.
TEST_F(PrintTableChoiceDbTest, StatusCheckComparesTheCurrentRecord) {
    Exec({"CREATE TABLE ST (N INTEGER, STATUS VARCHAR(10))",
          "INSERT INTO ST VALUES (1, '已审核'), (2, '未审核')"});
    db::TQuery* rows = NewQuery("SELECT * FROM ST ORDER BY N");
    rows->Open();
    EXPECT_TRUE(StatusAllows(rows, "STATUS", "已审核"));
    rows->Next();
    EXPECT_FALSE(StatusAllows(rows, "STATUS", "已审核"));
}

// The keeper records each data set's position when it is built and restores it when an exception
// leaves the scope; a null entry and a repeated entry are accepted. first goes back to RecNo 3,
// N=3. second runs in descending order, 4,3,2,1, so RecNo 2 gives N=3. closed was closed when the
// keeper was built, so it stays at RecNo 4, where the block left it.
TEST_F(PrintTableChoiceDbTest, KeeperReturnsEveryDataSetToItsRecord) {
    Exec({"CREATE TABLE KP (N INTEGER)", "INSERT INTO KP VALUES (1), (2), (3), (4)"});
    db::TQuery* first = NewQuery("SELECT * FROM KP ORDER BY N");
    db::TQuery* second = NewQuery("SELECT * FROM KP ORDER BY N DESC");
    db::TQuery* closed = NewQuery("SELECT * FROM KP");
    first->Open();
    second->Open();
    first->SetRecNo(3);
    second->SetRecNo(2);
    EXPECT_THROW(
        {
            const TRecordKeeper keeper({nullptr, first, second, closed, first});
            first->Last();
            second->First();
            closed->Open();
            closed->Last();
            throw Exception("filling failed");
        },
        Exception);
    EXPECT_EQ(first->FieldByName("N")->AsInteger(), 3);
    EXPECT_EQ(second->FieldByName("N")->AsInteger(), 3);
    EXPECT_EQ(closed->RecNo(), 4);
}

} // namespace
} // namespace kx
