/*
 * Drives TReportRunTime, the filler, end to end against a test database. A template built in
 * memory or saved to a file is loaded and a query is bound under a dataset name. Paginate is
 * called once to count pages and again to build page streams, and those streams are read back as
 * templates to check texts, page breaks, sums and pictures. The fixture installs a message sink
 * that records each prompt and caption instead of showing it. ReportPrintTest adds printing to PDF
 * files in a temporary folder, with hooks for the viewer, the page-range dialog, page setup and
 * template editing, and drives the preview form from a timer while PrintPreview blocks. A plain
 * Print and a closed preview release the bindings, so tests call Rebind before printing again.
 */
#include "tablereport/runtime/reportruntime.h"

#include "core/filefunctions.h"
#include "core/messages.h"
#include "platform/db/database/query.h"
#include "platform/print/printer.h"
#include "platform/ui/messagedialog.h"
#include "tablereport/model/templatestream.h"
#include "tablereport/preview/previewform.h"
#include "tablereport/runtime/printerdevmode.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/modal.h"
#include "tests/support/solidpicture.h"
#include "tests/tablereport/model/fakemeasurer.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace kx {
namespace {

// One page as the filler rendered it: the texts of each line.
struct Page {
    // Texts of every line on the page, one string per cell, in the order the stream holds them.
    std::vector<QStringList> Lines;
    // Index into Lines of the first footer line, as the read page reports it; with a one-line
    // header, the lines from 1 up to it are detail lines.
    int FooterStart = 0;
};

// Each test gets the RT_ITEMS table and a message sink; the sink answers false to every prompt so
// no dialog waits, and the destructor puts back the sink it replaced.
class ReportRunTimeTest : public db::test::DbTest {
protected:
    ReportRunTimeTest() {
        Exec({"CREATE TABLE RT_ITEMS (N INTEGER, NAME VARCHAR(20), AMOUNT REAL)"});
        // Prompts and captions go to parallel lists, so a test can check both the text and the
        // title of each message in order.
        old_ = ui::SetMessageSink([this](const ui::MessageRequest& r) {
            prompts_.push_back(r.text);
            captions_.push_back(r.caption);
            return false;
        });
    }
    // Restoring the old sink keeps later code from writing into this fixture's destroyed lists.
    ~ReportRunTimeTest() override { ui::SetMessageSink(old_); }

    // Rows are numbered from 1, named n1, n2 and so on, and given amounts ten times the number, so
    // three rows sum to 60 and ten rows to 550.
    void AddRecords(int count) {
        QStringList inserts;
        for (int i = 1; i <= count; ++i)
            inserts
                << QStringLiteral("INSERT INTO RT_ITEMS VALUES (%1, 'n%1', %2)").arg(i).arg(i * 10);
        Exec(inserts);
    }

    // Lines of one cell text each (a list for several cells); all lines are
    // 20 pixels high and the page has no margins above or below.
    void LoadTemplate(const std::vector<QStringList>& lines, int pageHeight) {
        LoadTemplateOnly(lines, pageHeight);
        // The detail lines read the rows in N order, so serial numbers and sums follow insertion.
        query_ = NewQuery(QStringLiteral("SELECT * FROM RT_ITEMS ORDER BY N"));
        query_->Open();
        // d is the name the detail tags #D.NAME and #D.AMOUNT refer to.
        filler_.BindDataSet(QStringLiteral("d"), query_);
    }

    // Loads the template alone, for tests that bind their own query or none.
    void LoadTemplateOnly(const std::vector<QStringList>& lines, int pageHeight) {
        filler_.LoadFromStream(TemplateBytes(lines, pageHeight));
    }

    // Builds a grid with one line per entry, each cell 200 wide, and serializes it; the default
    // paperSize and orientation of 0 leave the template without paper of its own, which the
    // portrait test below relies on.
    QByteArray TemplateBytes(const std::vector<QStringList>& lines, int pageHeight,
                             int pageWidth = 758, int paperSize = 0, int orientation = 0) {
        TReportControl grid(&measurer_);
        for (const QStringList& texts : lines) {
            TReportLine* line = grid.AppendLine();
            line->CreateCells(0, int(texts.size()), int(texts.size()) * 200);
            for (int i = 0; i < texts.size(); ++i)
                line->Cells[i]->SetCellText(texts[i]);
        }
        // Zero margins give the whole page height to lines, so the page heights in the tests count
        // 20 per line and nothing else.
        grid.TopMarginPx = grid.BottomMarginPx = 0;
        grid.UpdateLines();
        grid.SetPageSize(pageWidth, pageHeight);
        grid.PaperSize = paperSize;
        grid.Orientation = orientation;
        return WriteTemplate(grid);
    }

    // Both runs, as printing and previewing do them.
    std::vector<Page> Run() {
        // The first run only counts pages; its count is passed to the second, which writes one
        // stream per page into PageStreams, so footers such as 1/2 know the total while filling.
        const int count = filler_.Paginate(false, 0);
        filler_.Paginate(true, count);
        // The two runs must agree: one stream per counted page.
        EXPECT_EQ(int(filler_.PageStreams.size()), count);
        std::vector<Page> pages;
        for (const QByteArray& stream : filler_.PageStreams) {
            TReportControl read(&measurer_);
            // Each stream is a whole template; it is read back with ForGrid off and flattened to
            // cell texts.
            ReadTemplate(stream, read, {.ForGrid = false});
            Page page;
            page.FooterStart = read.FooterStart;
            for (const auto& line : read.Lines) {
                QStringList texts;
                for (const auto& cell : line->Cells)
                    texts << cell->Text();
                page.Lines.push_back(texts);
            }
            pages.push_back(page);
        }
        return pages;
    }

    // Turns UTF-8 literals, including the Chinese texts, into a QStringList so expected lines can
    // be written inline.
    static QStringList L(std::initializer_list<const char*> texts) {
        QStringList list;
        for (const char* t : texts)
            list << QString::fromUtf8(t);
        return list;
    }

    // header, detail (serial, name, amount), page footer, last footer
    const std::vector<QStringList> lines_ = {
        L({"标题"}),
        L({"`序号", "#D.NAME", "#D.AMOUNT"}),
        L({"`PAGENUM/", "", "`SUMPAGE(3)"}),
        L({"合计", "", "`SUM(3)"}),
    };

    // Declared before filler_, so it is constructed first and destroyed after the filler that
    // holds its address.
    FakeMeasurer measurer_;
    TReportRunTime filler_{&measurer_};
    // The query bound as d, set by LoadTemplate or by the test itself.
    db::TQuery* query_ = nullptr;
    QStringList prompts_;
    QStringList captions_;
    // The sink in place before this fixture, restored by the destructor.
    ui::MessageSink old_;
};

// The page is 120 high: header 20, three rows 60, page footer 20 and last footer 20 fill it
// exactly, giving six lines on one page; the page footer sums 10+20+30 to 60, as does the total.
TEST_F(ReportRunTimeTest, ExactFitGivesOnePage) {
    AddRecords(3);
    LoadTemplate(lines_, 20 + 3 * 20 + 40);
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Lines.size(), 6u);
    EXPECT_EQ(pages[0].FooterStart, 4);
    EXPECT_EQ(pages[0].Lines[3], L({"3", "n3", "30"}));
    EXPECT_EQ(pages[0].Lines[4], L({"第 1/1 页", "", "60"}));
    EXPECT_EQ(pages[0].Lines[5], L({"合计", "", "60"}));
    EXPECT_TRUE(prompts_.isEmpty());
}

TEST_F(ReportRunTimeTest, LastRecordMovesWithLastFooterToNewPage) {
    AddRecords(4);
    LoadTemplate(lines_, 20 + 3 * 20 + 40);
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 2u);
    // the first page has room for four records with the page footer, but the
    // last footer needs the room of the fourth
    ASSERT_EQ(pages[0].Lines.size(), 5u);
    EXPECT_EQ(pages[0].Lines[3], L({"3", "n3", "30"}));
    EXPECT_EQ(pages[0].Lines[4], L({"第 1/2 页", "", "60"}));
    // Page 2 carries the moved record; its page sum is 40 and the total over both pages
    // 10+20+30+40 is 100.
    ASSERT_EQ(pages[1].Lines.size(), 4u);
    EXPECT_EQ(pages[1].Lines[1], L({"4", "n4", "40"}));
    EXPECT_EQ(pages[1].Lines[2], L({"第 2/2 页", "", "40"}));
    EXPECT_EQ(pages[1].Lines[3], L({"合计", "", "100"}));
}

TEST_F(ReportRunTimeTest, PagesAreCutByTheHeightsOfTheFilledTexts) {
    // every other name needs two lines in its 200-pixel cell
    QStringList inserts;
    // Odd rows get 3 x's and even rows 20, all with amount 1; every name starts with x, which the
    // loop below uses to spot detail lines.
    for (int i = 1; i <= 6; ++i)
        inserts << QStringLiteral("INSERT INTO RT_ITEMS VALUES (%1, '%2', 1)")
                       .arg(i)
                       .arg(QString(i % 2 ? 3 : 20, u'x'));
    Exec(inserts);
    // 140 high leaves 100 for details once header and page footer are placed.
    const int pageHeight = 20 + 4 * 20 + 40;
    LoadTemplate(lines_, pageHeight);
    const auto pages = Run();
    QStringList serials;
    // Heights are summed from the read lines rather than assumed to be 20, so the check holds
    // whatever height the measurer gives the long names.
    for (const QByteArray& stream : filler_.PageStreams) {
        TReportControl read(&measurer_);
        ReadTemplate(stream, read, {.ForGrid = false});
        int height = 0;
        for (const auto& line : read.Lines) {
            height += line->Height();
            if (line->Cells.size() == 3 && line->Cells[1]->Text().startsWith(u'x'))
                serials << line->Cells[0]->Text();
        }
        // No page may exceed its height, including the last one with its total.
        EXPECT_LE(height, pageHeight);
    }
    // Each record appears once and in order across the pages.
    EXPECT_EQ(serials, QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(pages.size(), 3u);
}

TEST_F(ReportRunTimeTest, SerialNumbersRunAcrossPages) {
    AddRecords(7);
    // 100 high holds header, three rows and page footer, so 7 rows break as 1-3, 4-6, then 7 with
    // the total, which is 10×(1+…+7) = 280.
    LoadTemplate(lines_, 20 + 3 * 20 + 20);
    const auto pages = Run();
    QStringList serials;
    // Detail lines sit between the header at index 0 and FooterStart.
    for (const Page& page : pages)
        for (int i = 1; i < page.FooterStart; ++i)
            serials << page.Lines[std::size_t(i)][0];
    EXPECT_EQ(serials.join(u','), QStringLiteral("1,2,3,4,5,6,7"));
    EXPECT_EQ(pages.back().Lines.back(), L({"合计", "", "280"}));
}

TEST_F(ReportRunTimeTest, NoRecordsPromptsOrFillsWithEmptyLines) {
    LoadTemplate(lines_, 20 + 3 * 20 + 40);
    // With no rows each of the two runs prompts once, so the prompt appears twice and no page is
    // made.
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(prompts_,
              QStringList({QStringLiteral("没有数据记录"), QStringLiteral("没有数据记录")}));

    // With AddSpace the filler pads with empty detail lines instead: header, three blank lines,
    // page footer and a total of 0 fill the 120-high page.
    filler_.AddSpace = true;
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Lines.size(), 6u);
    EXPECT_EQ(pages[0].Lines[2], L({"", "", ""}));
    EXPECT_EQ(pages[0].Lines[5], L({"合计", "", "0"}));
}

TEST_F(ReportRunTimeTest, AddSpaceFillsLastPageUpToLastFooter) {
    AddRecords(1);
    filler_.AddSpace = true;
    // 140 high: header, one record, three blank lines, page footer and total make seven lines of
    // 20.
    LoadTemplate(lines_, 20 + 4 * 20 + 40);
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Lines.size(), 7u);
    EXPECT_EQ(pages[0].Lines[1], L({"1", "n1", "10"}));
    EXPECT_EQ(pages[0].Lines[4], L({"", "", ""}));
}

TEST_F(ReportRunTimeTest, PageTooSmallForHeaderAndFooterFails) {
    AddRecords(2);
    // 30 cannot hold even the header and page footer, which need 40.
    LoadTemplate(lines_, 30);
    EXPECT_THROW(filler_.Paginate(false, 0), Exception);
    // header and page footer fit, not even one line of text does: the
    // report is refused rather than printed without its records
    LoadTemplate(lines_, 20 + 20 + 10);
    EXPECT_THROW(filler_.Paginate(false, 0), Exception);
    // Both failures come as exceptions, not prompts, so the sink saw nothing.
    EXPECT_TRUE(prompts_.isEmpty());
}

// A record taller than a page is cut at the page end and goes on on the
// next page: every record prints once, the page count and the sums stay
// right.
TEST_F(ReportRunTimeTest, RecordTallerThanAPageContinuesOnTheNextPage) {
    // NAME is widened to 255 so a 150-character note can be stored; RT_ITEMS allows only 20.
    Exec({"CREATE TABLE RT_NOTES (N INTEGER, NAME VARCHAR(255), AMOUNT REAL)"});
    QStringList inserts;
    const QString note = QString(150, u'x');
    // Rows 2 and 6 carry the long note, the others short names; amounts run from 10 to 60.
    for (int i = 1; i <= 6; ++i)
        inserts << QStringLiteral("INSERT INTO RT_NOTES VALUES (%1, '%2', %3)")
                       .arg(i)
                       .arg(i == 2 || i == 6 ? note : QStringLiteral("n%1").arg(i))
                       .arg(i * 10);
    Exec(inserts);
    // Only the template is loaded, so the detail lines read RT_NOTES through d.
    LoadTemplateOnly(lines_, 20 + 3 * 20 + 40);
    query_ = NewQuery(QStringLiteral("SELECT * FROM RT_NOTES ORDER BY N"));
    query_->Open();
    filler_.BindDataSet(QStringLiteral("d"), query_);
    const auto pages = Run();
    // The join puts any unexpected prompt text into the failure message.
    EXPECT_TRUE(prompts_.isEmpty()) << prompts_.join(u'\n').toStdString();
    QStringList serials;
    QString names;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Page& page = pages[p];
        for (int i = 1; i < page.FooterStart; ++i) {
            const QStringList& line = page.Lines[std::size_t(i)];
            // Empty serial cells are skipped, so a cut record is counted by the one part that
            // shows its serial, while the names of every part are kept.
            if (!line[0].isEmpty())
                serials << line[0];
            names += line[1] + u'|';
        }
        // Every page, including one that holds a cut part, prints its own number over the page
        // total.
        EXPECT_EQ(page.Lines[std::size_t(page.FooterStart)][0],
                  QStringLiteral("第 %1/%2 页").arg(p + 1).arg(pages.size()));
    }
    EXPECT_EQ(serials.join(u','), QStringLiteral("1,2,3,4,5,6"));
    // the cut parts read as the whole note, each record once
    EXPECT_EQ(names.remove(u'|'), "n1" + note + "n3n4n5" + note);
    // Total 10+20+…+60 = 210: the cut records are summed once.
    EXPECT_EQ(pages.back().Lines.back(), L({"合计", "", "210"}));
}

TEST_F(ReportRunTimeTest, TemplateWithoutDetailLineIsOnePage) {
    // <单位> in a cell is replaced by the value set here.
    filler_.SetVarValue(QStringLiteral("单位"), QStringLiteral("甲"));
    // Neither line is a detail line, so one page results; PAGENUM followed by - prints 第 1-1 页
    // where the / form printed 第 1/1 页.
    LoadTemplate({L({"<单位>"}), L({"`PAGENUM-"})}, 200);
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Lines[0], L({"甲"}));
    EXPECT_EQ(pages[0].Lines[1], L({"第 1-1 页"}));
}

// Page sums and totals add the stored amounts exactly, to the cent: many
// small rows make a whole amount, and the largest amounts keep their cents.
TEST_F(ReportRunTimeTest, SumsOfAwkwardAmountsAreExact) {
    QStringList inserts;
    // Numbers rows consecutively across calls by taking the count already queued, so N stays
    // unique and in insert order.
    const auto add = [&inserts](const char* amount, int times) {
        for (int i = 0; i < times; ++i)
            inserts << QStringLiteral("INSERT INTO RT_ITEMS VALUES (%1, 'n', %2)")
                           .arg(inserts.size() + 1)
                           .arg(QString::fromLatin1(amount));
    };
    // Ten 0.1s make 1.00 and a hundred 0.01s another 1.00; the two huge amounts cancel, and −0.01
    // with the 1.005 counted as 1.01 add 1.00, for 3.00 in all.
    add("0.1", 10);
    add("0.01", 100);
    add("99999999999.99", 1);
    add("-99999999999.99", 1);
    add("-0.01", 1);
    add("1.005", 1); // a stored value below the cent counts as its cent
    Exec(inserts);
    TReportControl grid(&measurer_);
    // One detail line, then a line with the page sum and the total, then a line with the total
    // twice; the two-cell lines have 400-wide cells.
    for (const QStringList& texts :
         {L({"#D.AMOUNT"}), L({"`SUMPAGE(1)", "`SUM(1)"}), L({"`SUM(1)", "`SUM(1)"})}) {
        TReportLine* line = grid.AppendLine();
        line->CreateCells(0, int(texts.size()), int(texts.size()) * 400);
        for (int i = 0; i < texts.size(); ++i)
            line->Cells[i]->SetCellText(texts[i]);
    }
    // 0.00 formats in figures and 大写金额 in the written form, so 3.00 reads 叁元整 in the second cells.
    grid.Lines[1]->Cells[0]->SetDisplayFormat(QStringLiteral("0.00"));
    grid.Lines[1]->Cells[1]->SetDisplayFormat(QStringLiteral("大写金额"));
    grid.Lines[2]->Cells[0]->SetDisplayFormat(QStringLiteral("0.00"));
    grid.Lines[2]->Cells[1]->SetDisplayFormat(QStringLiteral("大写金额"));
    grid.TopMarginPx = grid.BottomMarginPx = 0;
    grid.UpdateLines();
    // 4000 high holds all 114 rows of 20 plus the two sum lines, so there is one page and the page
    // sum equals the total.
    grid.SetPageSize(758, 20 * 200);
    filler_.LoadFromStream(WriteTemplate(grid));
    query_ = NewQuery(QStringLiteral("SELECT * FROM RT_ITEMS ORDER BY N"));
    query_->Open();
    filler_.BindDataSet(QStringLiteral("d"), query_);
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList last = pages[0].Lines.back();
    EXPECT_EQ(last, L({"3.00", "叁元整"}));
    // The line before the last holds the page sum, which must match the total on a single page.
    EXPECT_EQ(pages[0].Lines[pages[0].Lines.size() - 2], L({"3.00", "叁元整"}));
    EXPECT_TRUE(prompts_.isEmpty()) << prompts_.join(u'\n').toStdString();
}

TEST_F(ReportRunTimeTest, FieldsFormatMergesAndReportFile) {
    AddRecords(2);
    // PrintFields maps NAME to caption 名称 in dataset M and AMOUNT to 金额 in dataset D; the template
    // refers to them by caption in braces and brackets.
    filler_.PrintFields = {
        {QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("M"), true, false},
        {QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("D"), false, true}};
    TReportControl grid(&measurer_);
    // Three two-cell lines split at |: a master caption tag with a text, an empty line, and an
    // amount caption tag beside the detail field.
    for (const char* texts : {"{名称}|说明", "|", "[金额]|#D.AMOUNT"}) {
        const QStringList parts = QString::fromUtf8(texts).split(u'|');
        TReportLine* line = grid.AppendLine();
        line->CreateCells(0, 2, 400);
        line->Cells[0]->SetCellText(parts[0]);
        line->Cells[1]->SetCellText(parts[1]);
    }
    grid.Lines[0]->Cells[1]->AddMergedCell(grid.Lines[1]->Cells[1].get());
    grid.Lines[2]->Cells[0]->SetDisplayFormat(QStringLiteral("大写金额"));
    grid.Lines[2]->Cells[1]->SetDisplayFormat(QStringLiteral("0.00"));
    grid.UpdateLines();
    // The template goes through a file so that SetReportFile's loading is tested, and below its
    // handling of a damaged file.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("t.rpt"));
    SaveTemplateFile(grid, file);
    filler_.SetReportFile(file);
    query_ = NewQuery(QStringLiteral("SELECT * FROM RT_ITEMS ORDER BY N"));
    query_->Open();
    // The detail is bound as D; the master M holds only row 1.
    filler_.BindDataSet(QStringLiteral("D"), query_);
    db::TQuery* master = NewQuery(QStringLiteral("SELECT * FROM RT_ITEMS WHERE N = 1"));
    master->Open();
    filler_.BindDataSet(QStringLiteral("M"), master);

    ASSERT_EQ(filler_.Paginate(false, 0), 1);
    filler_.Paginate(true, 1);
    TReportControl page(&measurer_);
    ReadTemplate(filler_.PageStreams[0], page, {.ForGrid = false});
    // Four lines: the two header lines and one line per record.
    ASSERT_EQ(page.Lines.size(), 4u);
    // {名称} takes NAME from master M, which is n1.
    EXPECT_EQ(page.Lines[0]->Cells[0]->Text(), QStringLiteral("n1"));
    EXPECT_EQ(page.Lines[1]->Cells[1]->MergeOwner, page.Lines[0]->Cells[1].get());
    // The second record's amount 20, written in words and in 0.00 figures; the filled cell keeps
    // the text but no display format.
    EXPECT_EQ(page.Lines[3]->Cells[0]->Text(), QStringLiteral("贰拾元整"));
    EXPECT_EQ(page.Lines[3]->Cells[1]->Text(), QStringLiteral("20.00"));
    EXPECT_TRUE(page.Lines[3]->Cells[1]->DisplayFormat().isEmpty());

    // ReadWrite opens without truncating, so writing two bytes overwrites the start and leaves the
    // rest.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.write("xx");
    damaged.close();
    // the message as it stands, with no class name before it
    EXPECT_THROW(filler_.SetReportFile(file), EAbort);
    EXPECT_EQ(prompts_, QStringList{QStringLiteral("打开报表错误")});
    EXPECT_EQ(captions_, QStringList{QStringLiteral("提示信息")});
    // The failed load keeps the three-line template loaded before it.
    EXPECT_EQ(filler_.Template().Lines.size(), 3u);
}

TEST_F(ReportRunTimeTest, SetDataLinesBindFormComponentsAndSetVariables) {
    AddRecords(2);
    // The form named dataform parents table1, so dataform.table1 finds it; q2 sits under the
    // filler's Owner and is found by its name alone.
    QWidget form;
    form.setObjectName(QStringLiteral("dataform"));
    db::TQuery* table = NewQuery(QStringLiteral("SELECT * FROM RT_ITEMS ORDER BY N"));
    table->setParent(&form);
    table->setObjectName(QStringLiteral("table1"));
    QObject owner;
    db::TQuery* own = NewQuery(QStringLiteral("SELECT * FROM RT_ITEMS WHERE N = 2"));
    own->setParent(&owner);
    own->setObjectName(QStringLiteral("q2"));
    filler_.Owner = &owner;
    // Names match without regard to case, spaces around arguments are dropped and text after the
    // closing bracket is ignored; the malformed command, the unknown form and the unknown command
    // raise no exception.
    filler_.SetSetData({QStringLiteral("SetDataSet(d,dataform.table1);"),
                        QStringLiteral("setdataset( m , q2 ) ignored"),
                        QStringLiteral("SETVARVALUE(单位,甲公司)"), QStringLiteral("SetDataSet(x"),
                        QStringLiteral("SetDataSet(y,noform.table1)"),
                        QStringLiteral("Other(a,b)")});
    // A query bound by SetDataSet is opened when it is set.
    EXPECT_TRUE(table->Active());
    EXPECT_TRUE(own->Active());
    // Loaded after the commands: @M.NAME reads master m (row 2), <单位> the variable and #D.NAME the
    // rows of table1.
    LoadTemplateOnly({L({"@M.NAME", "<单位>"}), L({"#D.NAME"})}, 500);
    ASSERT_EQ(filler_.Paginate(false, 0), 1);
    filler_.Paginate(true, 1);
    TReportControl page(&measurer_);
    ReadTemplate(filler_.PageStreams[0], page, {.ForGrid = false});
    // One header line and two detail lines for the two rows; the second is n2.
    ASSERT_EQ(page.Lines.size(), 3u);
    EXPECT_EQ(page.Lines[0]->Cells[0]->Text(), QStringLiteral("n2"));
    EXPECT_EQ(page.Lines[0]->Cells[1]->Text(), QStringLiteral("甲公司"));
    EXPECT_EQ(page.Lines[2]->Cells[0]->Text(), QStringLiteral("n2"));
}

TEST_F(ReportRunTimeTest, MissingFieldRaisesFieldNotFound) {
    AddRecords(1);
    // The only line is a detail line, so the missing field is met while counting.
    LoadTemplate({L({"#D.NOPE"})}, 200);
    try {
        filler_.Paginate(false, 0);
        // Reached only if no exception was thrown.
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Field 'NOPE' not found"));
    }
}

TEST_F(ReportRunTimeTest, PrintedPictureKeepsItsSizeCentredNearTheTop) {
    TReportControl grid(&measurer_);
    TReportLine* line = grid.AppendLine();
    // A 100-wide cell whose picture bytes are a 10×10 red bitmap.
    line->CreateCells(0, 1, 100);
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    red.save(&bmp, "BMP");
    TReportCell& cell = *line->Cells[0];
    cell.Picture = bmp.data();
    cell.HasPicture = true;
    // Only the top margin is zeroed, so the line starts at y 0 and the picture rows are 3 to 12.
    grid.TopMarginPx = 0;
    grid.UpdateLines();
    filler_.LoadFromStream(WriteTemplate(grid));
    // The inner call's page count feeds the filling run.
    filler_.Paginate(true, filler_.Paginate(false, 0));
    QImage page(grid.PageWidth, grid.PageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Prints page 1 to 1 onto an image of the template's page size, whitened first so that red
    // marks only the picture.
    filler_.PrintPageRange(painter, page.rect(), 1, 1, [] {});
    painter.end();
    // left: 45.5 rounds to even 46 past the cell's left; top: 3 below the
    // line's top, not the 5 that would centre it
    const int left = cell.CellRect.Left + 46;
    // Only the RGB bits are compared, ignoring alpha.
    const auto isRed = [&page](int x, int y) { return (page.pixel(x, y) & 0xFFFFFF) == 0xFF0000; };
    // Red at corners (left,3) and (left+9,12) and white one pixel past each side: exactly 10×10,
    // not scaled.
    EXPECT_TRUE(isRed(left, 3));
    EXPECT_TRUE(isRed(left + 9, 12));
    EXPECT_FALSE(isRed(left - 1, 3));
    EXPECT_FALSE(isRed(left + 10, 12));
    EXPECT_FALSE(isRed(left, 2));
    EXPECT_FALSE(isRed(left, 13));
}

// A page scanned at 600 dpi and a 35-megapixel photograph are more than an
// image may take whole (128 MB decoded). Loaded into a template cell or read
// from a picture field, they print scaled into their cell, in their own
// proportions.
TEST_F(ReportRunTimeTest, LargePicturesPrintScaledIntoTheirCell) {
    // GRAPHIC column for the picture-field case.
    Exec({"CREATE TABLE RT_PICTURES (N INTEGER, PHOTO GRAPHIC)"});
    QTemporaryDir dir;
    const struct {
        const char* name;
        QSize size;
        const char* format;
        bool fromField;
    } cases[] = {{"scan", {4960, 7016}, "BMP", false}, {"photograph", {7200, 4800}, "JPEG", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(c.name);
        ASSERT_TRUE(test::SaveSolidPicture(file, c.size, Qt::red, c.format));
        TReportControl grid(&measurer_);
        TReportLine* line = grid.AppendLine();
        line->CreateCells(0, 1, 200);
        line->SetUserHeight(100);
        TReportCell& cell = *line->Cells[0];
        grid.TopMarginPx = grid.BottomMarginPx = 0;
        grid.UpdateLines();
        // The field case stores the file's bytes in a new row and binds it as d, so the cell tag
        // #D.PHOTO reads it.
        if (c.fromField) {
            QFile bytes(file);
            ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
            db::TQuery* pictures = NewQuery(QStringLiteral("SELECT * FROM RT_PICTURES"));
            pictures->Open();
            pictures->Append();
            pictures->FieldByName(QStringLiteral("PHOTO"))->SetAsBytes(bytes.readAll());
            pictures->Post();
            filler_.BindDataSet(QStringLiteral("d"), pictures);
            cell.SetCellText(QStringLiteral("#D.PHOTO"));
        } else {
            // The template case must accept the large file when loading it into the cell.
            ASSERT_NO_THROW(grid.LoadCellPicture(&cell, file));
        }
        filler_.LoadFromStream(WriteTemplate(grid));
        filler_.Paginate(true, filler_.Paginate(false, 0));
        ASSERT_EQ(filler_.PageStreams.size(), 1u);
        QImage page(grid.PageWidth, grid.PageHeight, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        filler_.PrintPageRange(painter, page.rect(), 1, 1, [] {});
        painter.end();

        QRect red;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb pixel = page.pixel(x, y);
                // Loose thresholds admit reds shifted by scaling and JPEG while ignoring white.
                if (qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60)
                    red |= QRect(x, y, 1, 1);
            }
        const TRect& r = cell.CellRect;
        ASSERT_FALSE(red.isEmpty()) << "nothing printed";
        // The red area stays inside the cell, fills its height within 2 pixels and keeps the
        // source proportions within 0.05.
        EXPECT_TRUE(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top).contains(red));
        EXPECT_NEAR(red.height(), r.Bottom - r.Top, 2);
        EXPECT_NEAR(double(red.width()) / red.height(), double(c.size.width()) / c.size.height(),
                    0.05);
        // Dropping the binding keeps the next case's fill from seeing the pictures query.
        filler_.ReleaseBindings();
    }
}

// Printing goes to PDF files in a folder of the test's own.
class ReportPrintTest : public ReportRunTimeTest {
protected:
    // Skipped where real print queues exist, since these tests expect printing to go to PDF.
    void SetUp() override {
        if (!print::InstalledPrinters().isEmpty())
            GTEST_SKIP() << "print queues are installed";
        // PDFs go to the fixture's temporary folder; the viewer hook records each file and how
        // many pages the filler held at that moment instead of opening it.
        print::SetPdfFolder(pdfFolder_.path());
        print::SetPdfViewer([this](const QString& name) {
            shown_ << name;
            pagesHeldWhenShown_ << int(filler_.PageStreams.size());
        });
        // The printer settings are shared across jobs, so each test starts and ends with paper 9
        // in portrait.
        SetPrinterDevMode({.PaperSize = 9, .Orientation = print::kPortrait});
        AddRecords(10);
        LoadTemplate(lines_, 20 + 3 * 20 + 40);
        // Ten rows on 120-high pages: four records fit with the page footer, so pages hold 1-4,
        // 5-8, then 9-10 with the total, and the count is 3.
        pageCount_ = filler_.Paginate(false, 0);
    }
    void TearDown() override {
        print::SetPdfViewer({});
        print::SetPdfFolder({});
        SetPrinterDevMode({.PaperSize = 9, .Orientation = print::kPortrait});
    }

    // Print and a closed preview release the bindings, so each further print binds d again.
    void Rebind() { filler_.BindDataSet(QStringLiteral("d"), query_); }

    QStringList PdfFiles() const {
        return QDir(pdfFolder_.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }
    // Counts page objects by /Type /Page not followed by s, which leaves out the /Pages node; -1
    // if the file cannot be opened.
    static int PdfPages(const QString& name) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return int(QString::fromLatin1(file.readAll())
                       .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    }

    // Runs check while the preview is shown, then closes it.
    void WhilePreviewed(const std::function<void(TPreviewForm&)>& check) {
        bool ran = false;
        // Queued with delay 0, the check runs from the event loop that PrintPreview blocks in,
        // once the preview exists.
        QTimer::singleShot(0, [&] {
            TPreviewForm* preview = filler_.Preview();
            ASSERT_NE(preview, nullptr);
            ran = true;
            check(*preview);
            // Closing the preview lets PrintPreview return.
            preview->CloseAction->trigger();
        });
        filler_.PrintPreview(true);
        // An ASSERT failing inside the lambda only leaves the lambda; ran then stays false and is
        // reported here.
        EXPECT_TRUE(ran);
    }

    QTemporaryDir pdfFolder_;
    QStringList shown_;
    // The built pages the filler still held as each file written was shown.
    QList<int> pagesHeldWhenShown_;
    int pageCount_ = 0;
    // The prompt shown when filling fails partway.
    const QString fillError_ =
        QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确");
};

TEST_F(ReportPrintTest, PrintsEveryPageOrTheChosenRangeThenReleasesTheData) {
    ASSERT_EQ(pageCount_, 3);
    // Print(1) prints every page without asking: one PDF of three pages.
    filler_.Print(1);
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_EQ(PdfPages(shown_[0]), 3);
    // The message naming the file waits for the user; the pages written
    // are not held meanwhile.
    EXPECT_EQ(pagesHeldWhenShown_, QList<int>{0});
    EXPECT_TRUE(filler_.PageStreams.empty()) << "the pages written are not kept";

    Rebind();
    int asked = 0;
    // Print(0) calls the range hook with the page count; choosing 2 to 3 gives a two-page file.
    filler_.RunPrintDialog = [&asked](int count, int& from, int& to) {
        asked = count;
        from = 2;
        to = 3;
        return true;
    };
    filler_.Print(0);
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(shown_.size(), 2);
    EXPECT_EQ(PdfPages(shown_[1]), 2);

    Rebind();
    // Refusing the dialog writes nothing and prompts nothing.
    filler_.RunPrintDialog = [](int, int&, int&) { return false; };
    filler_.Print(0);
    EXPECT_EQ(shown_.size(), 2);
    EXPECT_TRUE(prompts_.isEmpty());

    // the bindings are gone: no records to print, and no empty document
    filler_.Print(1);
    EXPECT_EQ(shown_.size(), 2);
    EXPECT_EQ(PdfFiles().size(), 2);
    // The same no-records prompt as an unbound fill gives, twice.
    EXPECT_EQ(prompts_,
              QStringList({QStringLiteral("没有数据记录"), QStringLiteral("没有数据记录")}));
}

TEST_F(ReportPrintTest, AnErrorAfterTheJobBeganLeavesNoDocument) {
    // The hook runs after the pages are built, so damaging the third stream makes the failure
    // happen once the job has begun.
    filler_.RunPrintDialog = [this](int, int&, int&) {
        filler_.PageStreams[2] = QByteArray("damaged");
        return true;
    };
    filler_.Print(0);
    // Only the general fill error is prompted; no file is left or shown and no print job stays
    // open.
    EXPECT_EQ(prompts_, QStringList{fillError_});
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_TRUE(PdfFiles().isEmpty());
    EXPECT_FALSE(print::Printer().Printing());
}

// A field tag that names no print field never reaches the page as text: the
// print and the preview are refused by the tag, and nothing is written. A
// field found by another of its captions prints its values and sums.
TEST_F(ReportPrintTest, ATagNamingNoFieldRefusesThePrint) {
    // The sixth member lists further captions: 借入金额 finds AMOUNT, while 贷出金额 names no field.
    filler_.PrintFields = {{QStringLiteral("AMOUNT"),
                            QStringLiteral("借款金额"),
                            QStringLiteral("d"),
                            false,
                            true,
                            {QStringLiteral("借入金额")}}};
    LoadTemplate({L({"[借入金额]", "[贷出金额]"}), L({"`SUM(1)"})}, 200);
    // The refusal names the tag as the template wrote it.
    const QString refusal = QStringLiteral("报表模版中的字段[贷出金额]找不到，报表没有打印");
    filler_.Print(1);
    EXPECT_EQ(prompts_, QStringList{refusal});
    Rebind();
    // The preview is refused the same way and no form is left.
    filler_.PrintPreview(true);
    EXPECT_EQ(prompts_, QStringList(2, refusal));
    EXPECT_EQ(filler_.Preview(), nullptr);
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_TRUE(PdfFiles().isEmpty());

    prompts_.clear();
    // 2000 high holds every row on one page: 10 amount lines and the total line, 10+20+…+100 =
    // 550.
    LoadTemplate({L({"[借入金额]"}), L({"`SUM(1)"})}, 2000);
    ASSERT_EQ(filler_.Paginate(false, 0), 1);
    filler_.Paginate(true, 1);
    TReportControl page(&measurer_);
    ReadTemplate(filler_.PageStreams[0], page, {.ForGrid = false});
    ASSERT_EQ(page.Lines.size(), 11u);
    EXPECT_EQ(page.Lines[0]->Cells[0]->Text(), QStringLiteral("10"));
    EXPECT_EQ(page.Lines[10]->Cells[0]->Text(), QStringLiteral("550"));
    EXPECT_TRUE(prompts_.isEmpty()) << prompts_.join(u'\n').toStdString();
}

TEST_F(ReportPrintTest, CustomPaperTakesItsSizeFromThePage) {
    // Template 600 wide and 500 high on custom paper.
    filler_.LoadFromStream(TemplateBytes(lines_, 500, 600, print::kCustomPaperCode));
    filler_.Print(1);
    const TDevMode paper = GetPrinterDevMode();
    EXPECT_EQ(paper.PaperSize, print::kCustomPaperCode);
    EXPECT_EQ(paper.Orientation, print::kPortrait);
    // The printer takes the custom size from the template's page, and the template's PaperWidth is
    // updated to the same value.
    EXPECT_EQ(paper.PaperWidth, 1662);
    EXPECT_EQ(paper.PaperLength, 1432);
    EXPECT_EQ(filler_.Template().PaperWidth, 1662);
    EXPECT_EQ(shown_.size(), 1);
}

// The shared printer keeps the last job's paper; a template without paper
// of its own (a new one from the designer) still prints upright on A4.
TEST_F(ReportPrintTest, TemplateWithoutPaperPrintsPortraitAfterALandscapeJob) {
    const auto mediaBox = [](const QString& pdf) {
        QFile file(pdf);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"))
                .match(QString::fromLatin1(file.readAll()));
        return QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    };
    // First job: paper 9, landscape, page 1037 wide by 758 high; the second template has no paper
    // and is 758 wide by 1037 high.
    filler_.LoadFromStream(TemplateBytes(lines_, 758, 1037, 9, print::kLandscape));
    filler_.Print(1);
    Rebind();
    filler_.LoadFromStream(TemplateBytes(lines_, 1037, 758));
    filler_.Print(1);
    ASSERT_EQ(shown_.size(), 2);
    const QSizeF landscape = mediaBox(shown_[0]);
    const QSizeF portrait = mediaBox(shown_[1]);
    // The first file's box is wider than high, the second upright, and the printer is back on
    // paper 9.
    EXPECT_GT(landscape.width(), landscape.height());
    EXPECT_NEAR(portrait.width(), 595, 1);
    EXPECT_NEAR(portrait.height(), 842, 1);
    EXPECT_EQ(GetPrinterDevMode().PaperSize, 9);
}

// Without a print queue the PDF is kept where the next start does not
// clean, named after the report, and the user is told where it is.
TEST_F(ReportPrintTest, PdfIsKeptOverARestartAndTheMessageNamesIt) {
    // Clearing the folder setting makes the default location apply.
    print::SetPdfFolder({});
    QStringList opened;
    // The viewer hook goes through ShowPrintedFile with an opener that records the path and
    // returns false; the prompt naming the file is checked below.
    print::SetPdfViewer([&opened](const QString& name) {
        ShowPrintedFile(name, [&opened](const QString& path) {
            opened << path;
            return false;
        });
    });
    filler_.Title = QStringLiteral("资金借贷记录报表");
    filler_.Print(1);
    ASSERT_EQ(opened.size(), 1);
    const QString pdf = opened[0];
    EXPECT_EQ(prompts_, QStringList{"已打印到文件：" + QDir::toNativeSeparators(pdf)});
    const QFileInfo file(pdf);
    // The default is the kxcashier folder in the user's documents folder.
    EXPECT_EQ(file.absolutePath(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/kxcashier");
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("资金借贷记录报表 ")));
    EXPECT_FALSE(pdf.startsWith(GetProgramFolder()));
    // Cleaning the temp folder, as a start does, leaves the PDF in place.
    DeleteTempFiles(GetTempFolder());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(PdfPages(pdf), 3);
    // Removed by hand, since it lies outside the test's temporary folder.
    QFile::remove(pdf);
}

// The documents folder blocked by a plain file, then a disk that fills
// while the pages are written: the prompt names the folder or the file and
// why, not the template, and no PDF is left.
TEST_F(ReportPrintTest, AnUnwritablePdfIsNamedWithItsCauseAndLeftNowhere) {
    // A plain file where the kxcashier folder would be, so no file can be created in it.
    const QString blocked = pdfFolder_.filePath(QStringLiteral("kxcashier"));
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    print::SetPdfFolder(blocked);
    filler_.Print(1);
    ASSERT_EQ(prompts_.size(), 1);
    EXPECT_TRUE(prompts_[0].startsWith(QStringLiteral("不能在文件夹“%1”中保存文件：").arg(blocked)))
        << prompts_[0].toStdString();

    prompts_.clear();
    print::SetPdfFolder(pdfFolder_.path());
    // 410 rows make a document past the 4096 limit set below, which holds only within the block.
    AddRecords(400);
    Rebind();
    {
        test::FileSizeLimit full(4096);
        filler_.Print(1);
    }
    ASSERT_EQ(prompts_.size(), 1);
    EXPECT_TRUE(prompts_[0].startsWith(QStringLiteral("不能写入文件“%1/").arg(pdfFolder_.path())))
        << prompts_[0].toStdString();
    EXPECT_TRUE(prompts_[0].endsWith(QStringLiteral("文件超出了允许的大小")))
        << prompts_[0].toStdString();
    // No partial PDF remains and none was shown; both prompts had the caption 提示信息.
    EXPECT_EQ(PdfFiles(), QStringList());
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_EQ(captions_, QStringList({"提示信息", "提示信息"}));
}

// Without a print queue the page-range dialog still lists the PDF file to
// print to, rather than an empty printer list.
TEST_F(ReportPrintTest, RangeDialogListsThePdfPrinter) {
    QStringList printers;
    // Handles the next modal dialog: collects the entries of the combo named printers, then
    // rejects it.
    test::OnNextModal([&printers](QWidget* dialog) {
        if (auto* list = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
            for (int i = 0; i < list->count(); ++i)
                printers << list->itemText(i);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    int from = 1;
    int to = 3;
    // Calls the default range dialog directly; rejecting it returns false.
    EXPECT_FALSE(filler_.RunPrintDialog(3, from, to));
    EXPECT_EQ(printers.size(), 1) << printers.join(u',').toStdString();
}

// A print dialog closed without printing leaves its file to no later print:
// one that comes without the dialog writes a file named after its own report.
TEST_F(ReportPrintTest, ACancelledPrintDialogLeavesItsFileToNoLaterPrint) {
    filler_.Title = QStringLiteral("月报");
    // The real dialog for the first print is rejected.
    test::OnNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    Rebind();
    filler_.Print(0);
    ASSERT_TRUE(shown_.isEmpty());
    filler_.Title = QStringLiteral("年报");
    Rebind();
    // Print(1) skips the dialog and must name its file after the new title 年报, not the one
    // prepared for 月报.
    filler_.Print(1);
    ASSERT_EQ(shown_.size(), 1) << prompts_.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(shown_[0]).fileName().startsWith(QStringLiteral("年报 ")))
        << shown_[0].toStdString();
}

// The page-range dialog shows the whole file the print will write, in the
// PDF folder and named after the report, and the print writes the file the
// dialog holds when it is accepted: the one shown, or one the user typed.
TEST_F(ReportPrintTest, RangeDialogShowsTheFileThePrintWrites) {
    filler_.Title = QStringLiteral("资金借贷记录报表");
    // A path the user might type, in a subfolder created beforehand.
    const QString typed = pdfFolder_.filePath(QStringLiteral("九月/借贷.pdf"));
    ASSERT_TRUE(QDir(pdfFolder_.path()).mkdir(QStringLiteral("九月")));
    // The first pass accepts the offered name, the second replaces it with the typed path; that
    // file lies in 九月, which the final count, listing only the top folder, leaves out.
    for (const QString& chosen : {QString(), typed}) {
        QString offered;
        test::OnNextModal([&](QWidget* dialog) {
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(file, nullptr);
            offered = file->text();
            // The line edit must be wide enough to show the whole offered path.
            EXPECT_GE(file->contentsRect().width(),
                      QFontMetrics(file->font()).horizontalAdvance(offered))
                << "the file's name shows cut";
            if (!chosen.isEmpty())
                file->setText(chosen);
            qobject_cast<QDialog*>(dialog)->accept();
        });
        // Cleared so each pass checks only its own file.
        shown_.clear();
        Rebind();
        filler_.Print(0);
        ASSERT_EQ(shown_.size(), 1) << prompts_.join(u'|').toStdString();
        EXPECT_TRUE(QFileInfo(offered).fileName().startsWith(filler_.Title + u' '))
            << offered.toStdString();
        EXPECT_EQ(QFileInfo(offered).absolutePath(), QDir(pdfFolder_.path()).absolutePath());
        EXPECT_EQ(shown_[0], chosen.isEmpty() ? offered : chosen);
        EXPECT_EQ(PdfPages(shown_[0]), pageCount_);
    }
    // Only the files the dialog named were written.
    EXPECT_EQ(PdfFiles().size(), 1);
    EXPECT_TRUE(prompts_.isEmpty()) << prompts_.join(u'|').toStdString();
}

TEST_F(ReportPrintTest, PreviewShowsThePagesAndDropsThemWhenClosed) {
    WhilePreviewed([&](TPreviewForm& preview) {
        // Opens on page 1 of 3; the panel uses a full-width slash.
        EXPECT_EQ(preview.PagePanel->text(), "第1／3页");
        EXPECT_TRUE(preview.PageControl->Control.PreviewLook);
        EXPECT_FALSE(preview.PageControl->isEnabled());
        // loaded from a stream: there is no file to set up or edit
        EXPECT_FALSE(preview.PageSetupAction->isEnabled());
        EXPECT_FALSE(preview.EditTemplateAction->isVisible());
        // On the last page, the total line comes last.
        preview.LastAction->trigger();
        const auto& lines = preview.PageControl->Control.Lines;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()->Cells[0]->Text(), "合计");
    });
    // Closing drops the form and the built pages.
    EXPECT_EQ(filler_.Preview(), nullptr);
    EXPECT_TRUE(filler_.PageStreams.empty());
    EXPECT_TRUE(prompts_.isEmpty());
    // the bindings went with the preview
    EXPECT_EQ(filler_.Paginate(false, 0), 0);
}

TEST_F(ReportPrintTest, PrintFromThePreviewKeepsItsPagesAndData) {
    // Accepts with from and to left as given.
    filler_.RunPrintDialog = [](int, int&, int&) { return true; };
    WhilePreviewed([&](TPreviewForm& preview) {
        preview.NextAction->trigger();
        // Printing twice from the preview writes two files, with all three pages held each time,
        // unlike a plain Print.
        preview.PrintAction->trigger();
        preview.PrintAction->trigger();
        EXPECT_EQ(shown_.size(), 2);
        // Abort is disabled once printing is done.
        EXPECT_FALSE(preview.AbortAction->isEnabled());
        preview.NextAction->trigger();
        // The first Next went to page 2, so this one reaches page 3, whose first detail line is
        // row 9.
        EXPECT_EQ(preview.PagePanel->text(), "第3／3页");
        EXPECT_EQ(preview.PageControl->Control.Lines[1]->Cells[1]->Text(), "n9");
    });
    ASSERT_EQ(shown_.size(), 2);
    EXPECT_EQ(PdfPages(shown_[1]), 3);
    EXPECT_EQ(pagesHeldWhenShown_, QList<int>({3, 3}));
    EXPECT_TRUE(prompts_.isEmpty());
}

TEST_F(ReportPrintTest, ConfirmedPageSetupFillsThePagesAgainFromTheFile) {
    const QString file = pdfFolder_.filePath(QStringLiteral("t.rpt"));
    // Writes the template with the given title into the file the filler loads.
    auto save = [&](const char* title) {
        std::vector<QStringList> lines = lines_;
        lines[0] = L({title});
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(TemplateBytes(lines, 20 + 3 * 20 + 40));
    };
    save("旧标题");
    filler_.SetReportFile(file);
    bool confirm = false;
    QString setUp;
    // The hook gets the preview as owner and the template's file; when confirming it rewrites the
    // file with a new title.
    filler_.RunPageSetup = [&](QWidget* owner, const QString& name) {
        EXPECT_EQ(owner, filler_.Preview());
        setUp = name;
        if (confirm)
            save("新标题");
        return confirm;
    };
    WhilePreviewed([&](TPreviewForm& preview) {
        EXPECT_TRUE(preview.PageSetupAction->isEnabled());
        preview.NextAction->trigger();
        preview.PageSetupAction->trigger();
        EXPECT_EQ(setUp, file);
        // An unconfirmed setup leaves the preview on page 2.
        EXPECT_EQ(preview.PagePanel->text(), "第2／3页");
        confirm = true;
        preview.PageSetupAction->trigger();
        // A confirmed one fills again from the rewritten file and returns to page 1 with the new
        // title.
        EXPECT_EQ(preview.PagePanel->text(), "第1／3页");
        EXPECT_EQ(preview.PageControl->Control.Lines[0]->Cells[0]->Text(), "新标题");
    });
}

TEST_F(ReportPrintTest, TemplateEditOpensTheShownPageThenFillsAgainFromTheFile) {
    const QString file = pdfFolder_.filePath(QStringLiteral("t.rpt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(TemplateBytes(lines_, 20 + 3 * 20 + 40));
    }
    filler_.SetReportFile(file);
    // EditEpt shows the template edit action, which also needs the EditPage hook.
    filler_.EditEpt = true;
    QString edited;
    // The hook gets the bytes of the shown page; on page 2 the first detail line is row 5.
    filler_.EditPage = [&](QWidget* owner, QByteArray& page) {
        EXPECT_EQ(owner, filler_.Preview());
        TReportControl read(&measurer_);
        ReadTemplate(page, read);
        edited = read.Lines[1]->Cells[1]->Text();
    };
    WhilePreviewed([&](TPreviewForm& preview) {
        ASSERT_TRUE(preview.EditTemplateAction->isVisible());
        preview.NextAction->trigger();
        preview.EditTemplateAction->trigger();
        EXPECT_EQ(edited, "n5");
        // After the edit the pages are filled again and the preview is back on page 1.
        EXPECT_EQ(preview.PagePanel->text(), "第1／3页");
    });
    // without the designer's hook there is nothing to offer
    filler_.EditPage = nullptr;
    Rebind();
    // EditEpt is still set, yet the action is hidden.
    WhilePreviewed(
        [](TPreviewForm& preview) { EXPECT_FALSE(preview.EditTemplateAction->isVisible()); });
}

} // namespace
} // namespace kx
