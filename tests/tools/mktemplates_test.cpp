// The default print templates that ship with every data folder: they are
// what the builder makes from the windows' printable fields today, every
// tag names something the window or the filler knows, and each prints its
// records with their amounts and sums.

#include "tools/mktemplates/defaulttemplates.h"

#include "cashbook/ledgers/ledgerviews.h"
#include "platform/db/database/query.h"
#include "platform/print/printer.h"
#include "platform/sys/numberformat.h"
#include "platform/ui/messagedialog.h"
#include "staff/slots/employeefields.h"
#include "tablereport/designer/designerlogic.h"
#include "tablereport/model/qttextmeasurer.h"
#include "tablereport/model/reportcontrol.h"
#include "tablereport/model/templatestream.h"
#include "tablereport/runtime/reportruntime.h"
#include "tablereport/runtime/reportruntimetext.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/support/printedpage.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kx::tools {
namespace {

// The folder of committed template files under the schema directory; every test here reads its
// files by print id.
QString ShippedFolder() {
    return QDir(test::SchemaDir()).filePath(QStringLiteral("templates"));
}

// A file that cannot be opened reads as an empty array, so a missing output fails the non-empty
// assertion instead of being compared.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorted, so it can be compared with the folder listing, which QDir::Name also returns in name
// order.
QStringList TemplateIds() {
    QStringList ids;
    for (const TDefaultTemplate& shipped : DefaultTemplates())
        ids.append(shipped.PrintId);
    ids.sort();
    return ids;
}

// One text measurer is shared by every page and filler a test makes; they take it by pointer, and
// as a fixture member it outlives those locals.
class DefaultTemplatesTest : public db::test::DbTest {
protected:
    TQtTextMeasurer measurer_;
};

TEST_F(DefaultTemplatesTest, BuildingThemAgainGivesTheShippedFiles) {
    // The first-run set-up's catalogue rows, all master templates.
    EXPECT_EQ(TemplateIds(), QStringList({"200700000007", "200700000008", "200700000009",
                                          "200700000010", "200700000019"}));
    // The folder must hold exactly these files; a stray or missing file fails here.
    EXPECT_EQ(QDir(ShippedFolder()).entryList(QDir::Files, QDir::Name), TemplateIds());

    QTemporaryDir out;
    // An empty string means the build succeeded; any other string is the build's message and is
    // printed by the assertion.
    ASSERT_EQ(WriteDefaultTemplates(out.path(), measurer_), QString());
    for (const QString& id : TemplateIds()) {
        SCOPED_TRACE(id.toStdString());
        const QByteArray built = ReadFile(QDir(out.path()).filePath(id));
        // An empty read means the build wrote no file under that id.
        ASSERT_FALSE(built.isEmpty());
        // Compares byte for byte with ==, so a mismatch reports only the hint below and not the
        // two files' contents.
        EXPECT_TRUE(built == ReadFile(QDir(ShippedFolder()).filePath(id)))
            << "run kxmktemplates schema schema/templates and commit the result";
    }
}

// Each case inserts one bad column into a copy of a shipped template and expects
// BuildDefaultTemplate to throw an Exception whose message contains the case's text.
TEST_F(DefaultTemplatesTest, AColumnTheWindowDoesNotOfferStopsTheBuild) {
    struct Case {
        const char* what;
        TTemplateColumn column;
        const char* mentions;
    };
    // The first caption is not among the print fields and must be quoted back; the second is a
    // real caption with a width of 5000, which must be reported as too wide.
    const Case cases[] = {
        {"unknown caption", {QStringLiteral("没有的字段"), 10}, "没有的字段"},
        {"too wide", {QStringLiteral("状态"), 5000}, "too wide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, so inserting the bad column leaves DefaultTemplates() unchanged for the later
        // tests.
        TDefaultTemplate shipped = DefaultTemplates().front();
        // Inserted after the first column, so the template's own columns still come first.
        shipped.Columns.insert(shipped.Columns.begin() + 1, c.column);
        TReportControl page(&measurer_);
        try {
            // Reaching the next line means nothing was thrown, and the case fails as "built"; only
            // Exception is caught, so any other throw fails the test.
            BuildDefaultTemplate(shipped, shipped.PrintFields(), page);
            ADD_FAILURE() << "built";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.mentions))) << error.what();
        }
    }
}

// Names are kept in 20 bytes: ten double-byte characters.
const QString kLongName = QStringLiteral("工商银行基本户账号一");
// Twelve integer digits with sign, grouping and cents, 19 characters in all; the long-records
// print test below sums to 749,999,999,999.25, which fits this width.
const QString kLongAmount = QStringLiteral("-999,999,999,999.99");
// An employee's insurance, and its sum over the list, stay far below the
// amounts of the ledgers: ten digits of yuan.
const QString kLongInsurance = QStringLiteral("-9,999,999,999.99");

// The longest value a cashier keeps under each caption; for the records'
// summaries the common ones of up to eight characters (longer ones and
// notes may wrap).
QString LongestValue(const TTemplateColumn& column) {
    // Keyed by caption; the empty caption is the sequence column, which the designer test shows as
    // "<序号>", and it gets a six-digit number.
    static const QMap<QString, QString> values = {
        {QString(), QStringLiteral("999999")},
        {QStringLiteral("状态"), QStringLiteral("未审核")},
        {QStringLiteral("借贷日期"), QStringLiteral("2008-09-10")},
        {QStringLiteral("出生日期"), QStringLiteral("1980-05-06")},
        {QStringLiteral("台账年月"), QStringLiteral("2008年09月")},
        {QStringLiteral("记录编号"), QStringLiteral("200809000001")},
        {QStringLiteral("账款类别"), kLongName},
        {QStringLiteral("资金账号"), kLongName},
        {QStringLiteral("员工姓名"), kLongName},
        {QStringLiteral("任职部门"), kLongName},
        {QStringLiteral("员工编号"), QStringLiteral("20080001")},
        {QStringLiteral("性别"), QStringLiteral("男")},
        // a landline with its area code beside an 11-digit mobile
        {QStringLiteral("联系电话"), QStringLiteral("010-69588401 13912345678")},
        {QStringLiteral("摘要"), QStringLiteral("收到银行借款利息")},
    };
    // A text column whose caption is not in the map gets an empty string, and the caller skips it;
    // every non-text column gets an amount, the ten-digit one for the two insurance captions and
    // the twelve-digit one for all others.
    if (column.Kind == TColumnKind::Text)
        return values.value(column.Caption);
    return column.Caption == QStringLiteral("养老保险") ||
                   column.Caption == QStringLiteral("医疗保险")
               ? kLongInsurance
               : kLongAmount;
}

// Each shipped file is loaded, each detail cell is filled with its longest value, and the height
// that value needs must stay within the line's set height.
TEST_F(DefaultTemplatesTest, TheLongestValuesKeepEveryDetailLineToOneRow) {
    for (const TDefaultTemplate& shipped : DefaultTemplates()) {
        SCOPED_TRACE(shipped.PrintId.toStdString());
        TReportControl page(&measurer_);
        LoadTemplateFile(QDir(ShippedFolder()).filePath(shipped.PrintId), page);
        // title, company and date, captions, then the detail line
        TReportLine& detail = *page.Lines.at(3);
        // Cells and columns pair by position, which the indexing below relies on.
        ASSERT_EQ(detail.Cells.size(), shipped.Columns.size());
        for (std::size_t i = 0; i < detail.Cells.size(); ++i) {
            const QString value = LongestValue(shipped.Columns[i]);
            if (value.isEmpty())
                continue;
            TReportCell& cell = *detail.Cells[i];
            // The height is recalculated after the text is replaced, so NeededHeight reflects the
            // long value and not the file's tag.
            cell.SetCellText(value);
            cell.CalcHeight();
            EXPECT_LE(cell.NeededHeight(), detail.UserHeight)
                << shipped.Columns[i].Caption.toStdString() << " wraps " << value.toStdString();
        }
    }
}

// The designer shows every detail field as the "[caption]" it inserts
// itself, so the employee template, which names its fields, reads like the
// others and keeps its rows one line high.
TEST_F(DefaultTemplatesTest, TheDesignerShowsEveryDetailFieldByItsCaption) {
    // After the tags are rewritten as captions, each detail cell must read "[caption]", or "<序号>"
    // for the captionless sequence column, and the line must keep its set height.
    for (const TDefaultTemplate& shipped : DefaultTemplates()) {
        SCOPED_TRACE(shipped.PrintId.toStdString());
        TReportControl page(&measurer_);
        LoadTemplateFile(QDir(ShippedFolder()).filePath(shipped.PrintId), page);
        ShowFieldTagsAsCaptions(page, shipped.PrintFields());
        const TReportLine& detail = *page.Lines.at(3);
        for (std::size_t i = 0; i < detail.Cells.size(); ++i) {
            const QString& caption = shipped.Columns[i].Caption;
            EXPECT_EQ(detail.Cells[i]->Text(),
                      caption.isEmpty() ? QStringLiteral("<序号>") : u'[' + caption + u']');
        }
        // A caption that wrapped would make the line taller than its set height.
        EXPECT_EQ(detail.Height(), detail.UserHeight);
    }
}

// What a "<...>" tag may name: the filler's variables and functions, and
// the company variable the chooser sets.
bool KnownVariable(const QString& tag) {
    // The four names are compared as TranslateTags gives them, with the leading backquote; any sum
    // or page-sum tag is also accepted.
    static const QStringList names = {"`单位名称", "`序号", "`Date", "`PageNum/"};
    return names.contains(tag) || IsSumTag(tag) || IsPageSumTag(tag);
}

// The detail column a sum tag adds up, from 0.
int SummedColumn(const QString& tag) {
    // Takes the first parenthesised number in the tag and makes it zero-based: a tag containing
    // "(4)" gives 3. A tag with no number gives -1, which the range assertion in the tag test
    // rejects.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\((\\d+)\\)")).match(tag);
    return match.hasMatch() ? match.captured(1).toInt() - 1 : -1;
}

// Every cell of every line is sorted by its first character: "[" or "#" must translate to
// "#dataset.field" of a detail print field, "{" to an "@" tag, and "<" to a known variable; any
// other cell must contain no tag opener at all.
TEST_F(DefaultTemplatesTest, EveryTagNamesAFieldOrAVariableTheWindowOffers) {
    for (const TDefaultTemplate& shipped : DefaultTemplates()) {
        SCOPED_TRACE(shipped.PrintId.toStdString());
        const TPrintFieldsArray fields = shipped.PrintFields();
        TReportControl page(&measurer_);
        LoadTemplateFile(QDir(ShippedFolder()).filePath(shipped.PrintId), page);
        // The page's orientation must follow the template's Landscape flag.
        EXPECT_EQ(page.Orientation, shipped.Landscape ? print::kLandscape : print::kPortrait);

        const TReportLine* detail = nullptr;
        std::vector<QString> sumTags;
        for (const auto& line : page.Lines) {
            for (const auto& cell : line->Cells) {
                const QString& text = cell->Text();
                // Translated once per cell; each branch below checks the result against its own
                // tag kind.
                const QString tag = TranslateTags(text, fields);
                if (text.startsWith(u'[') || text.startsWith(u'#')) {
                    EXPECT_TRUE(tag.startsWith(u'#')) << text.toStdString();
                    EXPECT_TRUE(std::ranges::any_of(fields, [&tag](const TPrintFields& field) {
                        return field.InDetail &&
                               tag == u'#' + field.DataSetName + u'.' + field.FieldName;
                    })) << text.toStdString();
                    // The first detail-tag cell fixes the detail line, and every later one must
                    // sit on that same line.
                    EXPECT_TRUE(detail == nullptr || detail == line.get())
                        << "detail tags stay on one line";
                    detail = line.get();
                } else if (text.startsWith(u'{')) {
                    EXPECT_TRUE(tag.startsWith(u'@')) << text.toStdString();
                } else if (text.startsWith(u'<')) {
                    EXPECT_TRUE(KnownVariable(tag)) << text.toStdString();
                    // Sum tags are checked after the scan, once the detail line is known.
                    if (IsSumTag(tag) || IsPageSumTag(tag))
                        sumTags.push_back(tag);
                } else {
                    // A tag opener anywhere in a plain cell means the cell holds a tag that does
                    // not start it.
                    EXPECT_FALSE(text.contains(u'[') || text.contains(u'{') || text.contains(u'<'))
                        << "a tag starts its cell: " << text.toStdString();
                }
            }
        }
        // Every template must have a detail line and at least one sum.
        ASSERT_NE(detail, nullptr);
        EXPECT_FALSE(sumTags.empty());
        // The filler measures these texts as written, tags included: one
        // that wraps would make its line taller than the rest.
        for (const auto& line : page.Lines) {
            // The detail line's height is checked with real values by
            // TheLongestValuesKeepEveryDetailLineToOneRow, so only the other lines are measured
            // here.
            if (line.get() == detail)
                continue;
            EXPECT_LE(line->ContentHeight, line->UserHeight)
                << "line " << page.IndexOf(line.get()) << " wraps";
        }
        for (const QString& tag : sumTags) {
            const int column = SummedColumn(tag);
            // The sum's column must index an actual detail cell before that cell is read.
            ASSERT_TRUE(column >= 0 && std::size_t(column) < detail->Cells.size())
                << tag.toStdString();
            const TReportCell& summed = *detail->Cells[std::size_t(column)];
            // The summed cell must be a field tag with a display format, so the sum adds up a
            // field and prints in that field's format.
            EXPECT_TRUE((summed.Text().startsWith(u'[') || summed.Text().startsWith(u'#')) &&
                        !summed.DisplayFormat().isEmpty())
                << tag.toStdString() << " adds up " << summed.Text().toStdString();
        }
    }
}

// Printing goes to a PDF file in a folder of the test's own, read back as
// text.
class DefaultTemplatePrintTest : public DefaultTemplatesTest {
protected:
    // Runs only where no print queue is installed. printing_ records that SetUp got past the skip,
    // so TearDown restores the message sink only when SetUp replaced it.
    void SetUp() override {
        if (!print::InstalledPrinters().isEmpty())
            GTEST_SKIP() << "print queues are installed";
        // Each prompt's text is collected and answered with false; the tests expect prompts_ to
        // stay empty, so any message the filler raises fails them.
        oldSink_ = ui::SetMessageSink([this](const ui::MessageRequest& request) {
            prompts_ << request.text;
            return false;
        });
        printing_ = true;
        AddRows();
    }
    void TearDown() override {
        if (!printing_)
            return;
        ui::SetMessageSink(oldSink_);
    }

    // Seeds one account, two types, three records, two day rows, a month row, two sum rows and two
    // employees. The records' amounts add up to 1234.5 + 100 = 1,334.50 in and 50.25 + 300 =
    // 350.25 out, which the month row and the sum rows repeat (1,334.50 − 350.25 = 984.25 = 934.5
    // + 49.75).
    void AddRows() {
        Exec({"INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, "
              "MONEY_ACCOUNT_NAME, ORDER_ID) VALUES ('001', 'G001', '工行基本户', 1)",
              "INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
              "MONEY_TYPE_NAME, ORDER_ID) VALUES ('001', 'G001', '短期借款', 1)",
              "INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
              "MONEY_TYPE_NAME, ORDER_ID) VALUES ('002', 'G001', '往来款项', 2)"});
        // Each tuple is record id, number, type, date, amount in, amount out, summary and status;
        // the account '001' is appended by the %1 below. The NULL amounts leave one side of R1 and
        // R3 out of the sums.
        const char* records[] = {
            "'R1','200809000001','001','2008-09-10',1234.5,NULL,'借入货款','未审核'",
            "'R2','200809000002','002','2008-09-11',100,50.25,'归还利息','已审核'",
            "'R3','200809000003','001','2008-09-12',NULL,300,'支付押金','未审核'"};
        for (const char* values : records)
            Exec({QStringLiteral("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                                 "MONEY_TYPE_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, "
                                 "MONEY_TEXT_FIELD1, STATUS, MONEY_ACCOUNT_ID) VALUES (%1,'001')")
                      .arg(QString::fromUtf8(values))});
        Exec({"INSERT INTO KX_MONEY_DAY_TABLE (MONEY_DAY_DATE, MONEY_ACCOUNT_ID, STATUS, "
              "PRIOR_DAY_MONEY, INTO_DAY_MONEY, OUT_DAY_MONEY, TODAY_DAY_MONEY, NOTE) VALUES "
              "('2008-09-10','001','未审核',0,1234.5,0,1234.5,'开户首日')",
              "INSERT INTO KX_MONEY_DAY_TABLE (MONEY_DAY_DATE, MONEY_ACCOUNT_ID, STATUS, "
              "PRIOR_DAY_MONEY, INTO_DAY_MONEY, OUT_DAY_MONEY, TODAY_DAY_MONEY) VALUES "
              "('2008-09-11','001','未审核',1234.5,100,50.25,1284.25)",
              "INSERT INTO KX_MONEY_MONTH_TABLE (MONEY_MONTH, MONEY_ACCOUNT_ID, STATUS, "
              "MONEY_START_DATE, MONEY_END_DATE, PRIOR_MONTH_MONEY, INTO_MONTH_MONEY, "
              "OUT_MONTH_MONEY, TODAY_MONTH_MONEY) VALUES ('2008年09月','001','未审核',"
              "'2008-09-01','2008-09-30',0,1334.5,350.25,984.25)",
              "INSERT INTO KX_INTO_OUT_MONEY_SUM_TABLE VALUES ('001', 1234.5, 300, 934.5)",
              "INSERT INTO KX_INTO_OUT_MONEY_SUM_TABLE VALUES ('002', 100, 50.25, 49.75)",
              "INSERT INTO KX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
              "EMPLOYEE_TEXT_FIELD1, EMPLOYEE_DATE_FIELD1, EMPLOYEE_TEXT_FIELD6, "
              "EMPLOYEE_NUMBER_FIELD1, EMPLOYEE_NUMBER_FIELD2) VALUES "
              "('E1','0001','王小明','男','1980-05-06','13800138000',1234.5,88)",
              "INSERT INTO KX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
              "EMPLOYEE_NUMBER_FIELD1) VALUES ('E2','0002','李红',100)"});
    }

    // Prints through the shipped file as the chooser does: the variables,
    // the window's data set under the letters its binding lines give, and
    // every page without a dialog.
    QString PrintToText(const TDefaultTemplate& shipped, const QString& sql,
                        const QStringList& letters) {
        // The query is opened before the filler is bound to it.
        db::TQuery* query = NewQuery(sql, false);
        query->Open();
        TReportRunTime filler(&measurer_);
        // Tags turn into fields as the file loads.
        filler.PrintFields = shipped.PrintFields();
        // The template is read from the fixture's data folder, under its print id.
        filler.SetReportFile(QDir(folder_.Path()).filePath(shipped.PrintId));
        filler.Title = shipped.Title;
        filler.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("岚衡测试公司"));
        // With no letters the query is the filler's main data set; with letters the main set is
        // null and the same query is bound under each letter.
        filler.DataSet = letters.isEmpty() ? query : nullptr;
        for (const QString& letter : letters)
            filler.BindDataSet(letter, query);
        filler.Print(1);
        // Anything other than exactly one PDF gives an empty string, which fails every contains
        // check in the caller.
        const QStringList pdfs = pdfs_.TakeFiles();
        if (pdfs.size() != 1)
            return {};
        // pdftotext writes the PDF's text as UTF-8 to standard output ("-"). A failure returns a
        // message instead, which fails the caller's checks and is printed with them.
        QProcess pdftotext;
        pdftotext.start(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfs.first(), QStringLiteral("-")});
        if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
            return QStringLiteral("pdftotext failed: ") + pdftotext.errorString();
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    // Collects each PDF the print produces; PrintToText takes them after each print.
    test::PdfCapture pdfs_;
    QStringList prompts_;
    ui::MessageSink oldSink_;
    // Set only once SetUp has got past the skip and replaced the message sink.
    bool printing_ = false;
};

// An id that is not shipped throws, so a mistyped case fails loudly instead of printing nothing.
const TDefaultTemplate& Template(const QString& id) {
    for (const TDefaultTemplate& shipped : DefaultTemplates())
        if (shipped.PrintId == id)
            return shipped;
    throw std::runtime_error("no template " + id.toStdString());
}

// Each case prints one shipped template over the seeded rows and checks the extracted text for its
// title, values and sums.
TEST_F(DefaultTemplatePrintTest, EachTemplatePrintsItsRecordsAmountsAndSums) {
    struct Case {
        const char* id;
        QString sql;
        QStringList letters;
        QStringList expected;
    };
    const QString records =
        QStringLiteral("SELECT R.*, A.MONEY_ACCOUNT_NAME, T.MONEY_TYPE_NAME FROM "
                       "KX_INTO_OUT_MONEY_TABLE R LEFT JOIN KX_MONEY_ACCOUNT_TABLE A ON "
                       "A.MONEY_ACCOUNT_ID = R.MONEY_ACCOUNT_ID LEFT JOIN "
                       "KX_MONEY_INTO_OUT_TYPE_TABLE T ON T.MONEY_TYPE_ID = R.MONEY_TYPE_ID "
                       "ORDER BY R.MONEY_ID");
    // The ledger window's list SQL with empty filters, followed by that view's ORDER BY.
    const auto ledger = [](cashbook::TLedgerView view) {
        return cashbook::LedgerListSql(view, {}, {}).Text + cashbook::LedgerNames(view).OrderBy;
    };
    const QString sums = QStringLiteral(
        "SELECT S.*, T.MONEY_TYPE_NAME FROM KX_INTO_OUT_MONEY_SUM_TABLE S LEFT JOIN "
        "KX_MONEY_INTO_OUT_TYPE_TABLE T ON T.MONEY_TYPE_ID = S.MONEY_TYPE_ID ORDER BY T.ORDER_ID");
    const QString employees = QStringLiteral("SELECT E.*, '财务部' AS COMPANY_DEPT_NAME FROM "
                                             "KX_EMPLOYEE_TABLE E ORDER BY E.EMPLOYEE_ID");
    // Expected sums traced from AddRows: for the day ledger, 1,284.25 = 1234.5 + 100 − 50.25 is
    // the second day's balance, and 1,334.50 and 50.25 are the two days' in and out totals; the
    // statistics balance 984.25 = 934.5 + 49.75; the employees' 1,334.50 = 1234.5 + 100.
    const Case cases[] = {
        {"200700000007",
         records,
         {"M", "D"},
         {"资金借贷记录报表", "200809000002", "短期借款", "工行基本户", "借入货款", "1,234.50",
          "50.25", "1,334.50", "350.25", "未审核"}},
        {"200700000008",
         ledger(cashbook::TLedgerView::Day),
         {},
         {"资金账号日台账", "2008-09-11", "工行基本户", "开户首日", "1,284.25", "1,334.50",
          "50.25"}},
        {"200700000009",
         ledger(cashbook::TLedgerView::Month),
         {},
         {"资金账号月台账", "2008年09月", "工行基本户", "984.25", "1,334.50", "350.25"}},
        {"200700000019",
         sums,
         {"M", "D"},
         {"资金借贷数据统计报表", "往来款项", "934.50", "1,334.50", "350.25", "984.25"}},
        {"200700000010",
         employees,
         {"M"},
         {"员工资料", "王小明", "财务部", "13800138000", "1980-05-06", "1,334.50", "88.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString text = PrintToText(Template(QString::fromLatin1(c.id)), c.sql, c.letters);
        // Prompts are checked and cleared per case, so a message is blamed on the template that
        // raised it.
        EXPECT_EQ(prompts_, QStringList());
        prompts_.clear();
        // All whitespace is removed, so an expected string matches however the extracted text
        // spaces or breaks it.
        const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
        // Every template must also print the company variable set in PrintToText and the page mark
        // for page one of one.
        for (const QString& expected : c.expected + QStringList{"岚衡测试公司", "第1/1页"})
            EXPECT_TRUE(flat.contains(expected)) << expected.toStdString() << " not in:\n"
                                                 << text.toStdString();
    }
}

// A records list of long names and large amounts, as printed: every page
// but the last holds as many records as the first (no line wraps), every
// record prints once, and the report total is the table's.
TEST_F(DefaultTemplatePrintTest, LongValuesFillEveryPageAlikeAndAddUp) {
    // Adds an account and a type with long names, then removes the seeded records, so only the
    // long records below are printed.
    Exec({QStringLiteral("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, "
                         "MONEY_ACCOUNT_NAME, ORDER_ID) VALUES ('009', 'G001', '%1', 9)")
              .arg(kLongName),
          QStringLiteral("INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
                         "MONEY_TYPE_NAME, ORDER_ID) VALUES ('009', 'G001', '%1', 9)")
              .arg(kLongName),
          "DELETE FROM KX_INTO_OUT_MONEY_TABLE"});
    constexpr int kRecords = 75;
    QStringList inserts;
    // Record i has number "2008" plus i padded to eight digits (i = 7 gives "200800000007"), the
    // largest amount in, and an amount out of i × 111111111.11 (i = 75 gives 8333333333.25).
    for (int i = 1; i <= kRecords; ++i)
        inserts
            << QStringLiteral(
                   "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                   "MONEY_TYPE_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, "
                   "MONEY_TEXT_FIELD1, STATUS, MONEY_ACCOUNT_ID) VALUES ('R%1', '2008%2', "
                   "'009', '2008-09-10', 9999999999.99, %3, '收到银行借款利息', '未审核', '009')")
                   .arg(i)
                   .arg(i, 8, 10, QLatin1Char('0'))
                   .arg(i * 111111111.11, 0, 'f', 2);
    Exec(inserts);
    db::TQuery* query = NewQuery(
        QStringLiteral("SELECT R.*, A.MONEY_ACCOUNT_NAME, T.MONEY_TYPE_NAME FROM "
                       "KX_INTO_OUT_MONEY_TABLE R LEFT JOIN KX_MONEY_ACCOUNT_TABLE A ON "
                       "A.MONEY_ACCOUNT_ID = R.MONEY_ACCOUNT_ID LEFT JOIN "
                       "KX_MONEY_INTO_OUT_TYPE_TABLE T ON T.MONEY_TYPE_ID = R.MONEY_TYPE_ID "
                       "ORDER BY R.MONEY_ID"),
        false);
    query->Open();
    const TDefaultTemplate& shipped = Template(QStringLiteral("200700000007"));
    TReportRunTime filler(&measurer_);
    filler.PrintFields = shipped.PrintFields();
    filler.SetReportFile(QDir(folder_.Path()).filePath(shipped.PrintId));
    for (const QString& letter : {QStringLiteral("M"), QStringLiteral("D")})
        filler.BindDataSet(letter, query);
    // The result of the first pass, made with false, is handed to the second, made with true,
    // after which PageStreams holds one stream per page.
    filler.Paginate(true, filler.Paginate(false, 0));
    // More than two pages, so at least one page between the first and the last is checked.
    ASSERT_GT(filler.PageStreams.size(), 2u);
    QStringList numbers;
    std::vector<int> perPage;
    QStringList lastLine;
    for (const QByteArray& stream : filler.PageStreams) {
        TReportControl page(&measurer_);
        ReadTemplate(stream, page, {.ForGrid = false});
        perPage.push_back(page.FooterStart - 3);
        for (int i = 3; i < page.FooterStart; ++i)
            numbers << page.Lines[std::size_t(i)]->Cells[3]->Text();
        lastLine.clear();
        // Cleared on every page, so after the loop this holds the next-to-last line of the last
        // page, where the report total prints.
        for (const auto& cell : page.Lines[page.Lines.size() - 2]->Cells)
            lastLine << cell->Text();
    }
    const int full = perPage.front();
    // Ceiling of 75 over a full page: 30 records per page would give (75 + 29) / 30 = 3 pages.
    EXPECT_EQ(int(filler.PageStreams.size()), (kRecords + full - 1) / full);
    for (std::size_t p = 0; p + 1 < perPage.size(); ++p)
        EXPECT_EQ(perPage[p], full) << "page " << p + 1;
    QStringList expected;
    for (int i = 1; i <= kRecords; ++i)
        expected << QStringLiteral("2008%1").arg(i, 8, 10, QLatin1Char('0'));
    // Each record number must appear once and in the query's order, so no record is lost or
    // repeated across page breaks.
    EXPECT_EQ(numbers, expected);
    db::TQuery* sums = NewQuery(QStringLiteral("SELECT SUM(MONEY_INTO_NUMBER) AS I, "
                                               "SUM(MONEY_OUT_NUMBER) AS O FROM "
                                               "KX_INTO_OUT_MONEY_TABLE"),
                                false);
    sums->Open();
    ASSERT_GE(lastLine.size(), 3);
    EXPECT_EQ(lastLine[0], QStringLiteral("合计"));
    // The in and out totals are the third- and second-to-last cells, compared with SQL sums in the
    // same format: 75 × 9999999999.99 = 749,999,999,999.25 in, and 111111111.11 × 2850 =
    // 316,666,666,663.50 out.
    EXPECT_EQ(lastLine[lastLine.size() - 3],
              sys::FormatFloat(QStringLiteral("#,##0.00"), sums->FieldByName("I")->AsFloat()));
    EXPECT_EQ(lastLine[lastLine.size() - 2],
              sys::FormatFloat(QStringLiteral("#,##0.00"), sums->FieldByName("O")->AsFloat()));
    EXPECT_EQ(prompts_, QStringList());
}

// The employee list's captions are the user's to rename; its template
// names the fields, so a renamed caption still prints the values.
TEST_F(DefaultTemplatePrintTest, RenamedEmployeeCaptionStillPrintsTheNames) {
    // Seeds the employee field rows, then renames the name field's caption; the template names the
    // field, so the names must still print.
    ASSERT_TRUE(staff::SeedDefaultEmployeeFields());
    Exec({"UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '姓名' "
          "WHERE FIELD_NAME = 'EMPLOYEE_NAME'"});
    const QString text = PrintToText(Template(QStringLiteral("200700000010")),
                                     QStringLiteral("SELECT E.*, '财务部' AS COMPANY_DEPT_NAME "
                                                    "FROM KX_EMPLOYEE_TABLE E"),
                                     {"M"});
    EXPECT_TRUE(text.contains(QStringLiteral("王小明"))) << text.toStdString();
    // A "[" in the output would be a caption tag printed as plain text.
    EXPECT_FALSE(text.contains(u'[')) << text.toStdString();
    EXPECT_EQ(prompts_, QStringList());
}

// Sixty employees, each with a landline and a mobile, fill three pages, and
// no detail line grows beyond its one row.
TEST_F(DefaultTemplatePrintTest, SixtyEmployeesWithPhonesPrintOnThreePages) {
    ASSERT_TRUE(staff::SeedDefaultEmployeeFields());
    // Removes the two seeded employees, so exactly sixty are printed.
    QStringList inserts{"DELETE FROM KX_EMPLOYEE_TABLE"};
    // Employee i gets id "2008" plus i padded to four digits and a phone of a landline and a
    // mobile: i = 5 gives "010-69588405 13900000005".
    for (int i = 1; i <= 60; ++i)
        inserts << QStringLiteral("INSERT INTO KX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                                  "EMPLOYEE_NAME, EMPLOYEE_TEXT_FIELD6, EMPLOYEE_NUMBER_FIELD1, "
                                  "EMPLOYEE_NUMBER_FIELD2) VALUES ('E%1', '2008%2', '员工%1', "
                                  "'%3', 1234.5, 88)")
                       .arg(i)
                       .arg(i, 4, 10, QLatin1Char('0'))
                       .arg(QStringLiteral("010-695884%1 139%2")
                                .arg(i, 2, 10, QLatin1Char('0'))
                                .arg(i, 8, 10, QLatin1Char('0')));
    Exec(inserts);
    db::TQuery* query = NewQuery(QStringLiteral("SELECT E.*, '财务部' AS COMPANY_DEPT_NAME FROM "
                                                "KX_EMPLOYEE_TABLE E ORDER BY E.EMPLOYEE_ID"),
                                 false);
    query->Open();
    const TDefaultTemplate& shipped = Template(QStringLiteral("200700000010"));
    TReportRunTime filler(&measurer_);
    filler.PrintFields = shipped.PrintFields();
    filler.SetReportFile(QDir(folder_.Path()).filePath(shipped.PrintId));
    filler.BindDataSet(QStringLiteral("M"), query);
    filler.Paginate(true, filler.Paginate(false, 0));
    EXPECT_EQ(filler.PageStreams.size(), 3u);
    int employees = 0;
    for (const QByteArray& stream : filler.PageStreams) {
        TReportControl page(&measurer_);
        ReadTemplate(stream, page, {.ForGrid = false});
        for (int i = 3; i < page.FooterStart; ++i) {
            const TReportLine& line = *page.Lines[std::size_t(i)];
            ++employees;
            // A detail line taller than its set height means a value wrapped; the failure prints
            // that line's cell 6.
            EXPECT_EQ(line.Height(), line.UserHeight) << line.Cells[6]->Text().toStdString();
        }
    }
    // Counts detail lines over all pages, so sixty means every employee printed exactly once.
    EXPECT_EQ(employees, 60);
}

} // namespace
} // namespace kx::tools
