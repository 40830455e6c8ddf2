// What the user waits for between printing a table report of 10,000 rows
// and the PDF file being there: the template filled from a table and the
// pages written, against a bare QPdfWriter/QPainter loop drawing the same
// cells (their ruled borders and their texts, wrapped in the same boxes) on
// the same pages, taking turns:
//   tablereport/pdf   filling the template and printing the pages against
//                     drawing what they hold directly;
//   tablereportpdf_processes/bare_loop
//                     the same as whole processes: the table-report tool
//                     (kxtablereportpdf) printing 10,000 in/out records,
//                     527 pages of 19 rows, from its launch to its end,
//                     keeping the page writer's buffers while it writes
//                     as the program's printer does,
//                     against a bare Qt process drawing the cells of the
//                     same pages, read from a file (bare_tablepdf); beside
//                     it, bare_loop_cpu, the processor time each process
//                     took, which the load of other processes blurs less.
//                     Both are the median of the turns' own ratios: a
//                     turn takes seconds, and the machine's speed changes
//                     over a run.
// The memory a print leaves is measured from a fresh process, in
// jobmemory_bench.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "bench/listtemplate.h"
#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "tablereport/model/qttextmeasurer.h"
#include "tablereport/model/templatestream.h"
#include "tablereport/runtime/printerdevmode.h"
#include "tablereport/runtime/reportruntime.h"
#include "tools/moneygen/moneygenerator.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTextOption>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <sched.h>
#include <sys/resource.h>

namespace {

const int kRows = kx::bench::Sized(10000, 200);
constexpr int kResolution = 1200;
// The records table the tool prints, 10,000 records: 527 pages of 19 rows.
const int kToolRecords = kx::bench::Sized(10000, 200);
const QString kToolTable = QStringLiteral("KX_INTO_OUT_MONEY_TABLE");
QStringList Fields() {
    return {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("MEMO"),
            QStringLiteral("AMOUNT")};
}

// What a printed cell shows: its borders and its text in its box.
struct Cell {
    QRect Box;
    QRect TextBox;
    bool Borders[4];
    int Align;
    QString Text;
};

std::vector<std::vector<Cell>> ReadCells(const kx::TReportRunTime& filled,
                                         kx::TTextMeasurer& measurer, QSize& pageSize);

struct Setup {
    kx::bench::TBenchDataFolder data;
    std::unique_ptr<kx::db::TDatabase> database;
    std::unique_ptr<kx::db::TQuery> query;
    kx::TQtTextMeasurer measurer;
    std::unique_ptr<kx::TReportRunTime> filler;
    std::vector<std::vector<Cell>> pages;
    QFont font = kx::FontFromLogFont(kx::TLogFont::Default());
    QSize pageSize;

    Setup() {
        kx::tools::TMoneyGenOptions records;
        records.Records = kToolRecords;
        const QString error = kx::tools::GenerateMoneyRecords(data.File(), records);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        database = std::make_unique<kx::db::TDatabase>();
        database->SetAliasName("RUReravezLink");
        database->SetDatabaseName("RUReravezDataBase");
        database->Open();
        query = MakeTable("TABLEREPORT_BENCH", kRows);
        filler = std::make_unique<kx::TReportRunTime>(&measurer);
        filler->LoadFromStream(kx::bench::ListTemplate(measurer, Fields()));
        filler->BindDataSet(QStringLiteral("D"), query.get());
        Fill();
        ReadPages();
    }

    static std::unique_ptr<kx::db::TQuery> MakeTable(const QString& name, int rows) {
        kx::bench::ExecSql(QStringLiteral("CREATE TABLE %1 (ID INTEGER, NAME VARCHAR(20), MEMO "
                                          "VARCHAR(40), AMOUNT REAL)")
                               .arg(name));
        kx::bench::ExecSql(
            QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r "
                           "WHERE i < %1) INSERT INTO %2 SELECT i, "
                           "CASE i % 3 WHEN 0 THEN '张三' WHEN 1 THEN '李四' ELSE '王五' END, "
                           "CASE i % 4 WHEN 0 THEN '差旅费' ELSE '办公用品' END, "
                           "(i % 977) * 10.25 FROM r")
                .arg(rows)
                .arg(name));
        auto query = std::make_unique<kx::db::TQuery>();
        query->SetDatabaseName("RUReravezDataBase");
        query->SQL().Add(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(name));
        query->Open();
        return query;
    }

    void Fill() { filler->Paginate(true, filler->Paginate(false, 0)); }

    // The anchor draws the cells the printed pages hold.
    void ReadPages() { pages = ReadCells(*filler, measurer, pageSize); }
};

// The cells of the pages a filler built, as its print draws them.
std::vector<std::vector<Cell>> ReadCells(const kx::TReportRunTime& filled,
                                         kx::TTextMeasurer& measurer, QSize& pageSize) {
    std::vector<std::vector<Cell>> pages;
    for (const QByteArray& stream : filled.PageStreams) {
        kx::TReportControl page(&measurer);
        kx::ReadTemplate(stream, page, {.ForGrid = false});
        pageSize = QSize(page.PageWidth, page.PageHeight);
        std::vector<Cell> cells;
        for (const auto& line : page.Lines)
            for (const auto& c : line->Cells) {
                const kx::TRect& r = c->CellRect;
                const kx::TRect& t = c->TextRect;
                cells.push_back(
                    {QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)),
                     QRect(t.Left, t.Top, c->CellWidth() - 2 * c->TextMargin, t.Bottom - t.Top),
                     {c->LeftBorder().Line, c->TopBorder().Line, c->RightBorder().Line,
                      c->BottomBorder().Line},
                     c->HorzAlign == 1
                         ? int(Qt::AlignHCenter)
                         : (c->HorzAlign == 2 ? int(Qt::AlignRight) : int(Qt::AlignLeft)),
                     c->Text()});
            }
        pages.push_back(std::move(cells));
    }
    return pages;
}

Setup* setup = nullptr;
kx::bench::Turns pdfTurns(kx::bench::Clock::Wall);
kx::bench::Turns toolProcessTurns(kx::bench::Clock::Wall);
kx::bench::Turns toolProcessCpuTurns(kx::bench::Clock::Process);

std::unique_ptr<QPdfWriter> NewWriter(const QString& fileName) {
    auto writer = std::make_unique<QPdfWriter>(fileName);
    writer->setPageSize(QPageSize(QPageSize::A4));
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer->setResolution(kResolution);
    return writer;
}

void BareRun() {
    const QString fileName = setup->data.Path("bare.pdf");
    const auto writer = NewWriter(fileName);
    QPainter painter(writer.get());
    painter.setViewport(kx::PdfPrintableArea(writer->pageLayout(), kResolution));
    painter.setWindow(QRect(QPoint(0, 0), setup->pageSize));
    painter.setFont(setup->font);
    const QPen pen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap);
    for (std::size_t page = 0; page < setup->pages.size(); ++page) {
        if (page > 0)
            writer->newPage();
        for (const Cell& cell : setup->pages[page]) {
            painter.setPen(pen);
            const QRect& r = cell.Box;
            if (cell.Borders[0])
                painter.drawLine(r.topLeft(), r.bottomLeft());
            if (cell.Borders[1])
                painter.drawLine(r.topLeft(), r.topRight());
            if (cell.Borders[2])
                painter.drawLine(r.topRight(), r.bottomRight());
            if (cell.Borders[3])
                painter.drawLine(r.bottomLeft(), r.bottomRight());
            if (!cell.Text.isEmpty())
                painter.drawText(cell.TextBox, cell.Align | Qt::TextWrapAnywhere, cell.Text);
        }
    }
    painter.end();
    QFile::remove(fileName);
}

void ReportRun() {
    const QString fileName = setup->data.Path("report.pdf");
    setup->Fill();
    const auto writer = NewWriter(fileName);
    QPainter painter(writer.get());
    setup->filler->PrintPageRange(painter, kx::PdfPrintableArea(writer->pageLayout(), kResolution),
                                  1, int(setup->filler->PageStreams.size()),
                                  [&writer] { writer->newPage(); });
    painter.end();
    QFile::remove(fileName);
}

void BM_TableReportAgainstBarePdf(benchmark::State& state) {
    kx::bench::RunTurns(state, pdfTurns, BareRun, ReportRun);
}
BENCHMARK(BM_TableReportAgainstBarePdf)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(3))
    ->Unit(benchmark::kMillisecond);

// The processor time of this process's ended children, in seconds.
double ChildrenSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& time) {
        return double(time.tv_sec) + double(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs a whole process to its end on the offscreen platform.
void RunProcess(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed");
}

void ToolProcessRun() {
    const QString out = setup->data.Path("tool-process.pdf");
    RunProcess(KX_TABLE_TOOL_PATH,
               {"--data", setup->data.Folder(), "--table", kToolTable, "--out", out});
    QFile::remove(out);
}

// The cells of the tool's pages, laid out by the filler from the template
// the tool makes, written for the bare process: the printable area, the
// page size, then each page's cells.
void WriteCells(const QString& fileName) {
    const QString made = setup->data.Path("tool.rpt");
    const QString out = setup->data.Path("tool-process.pdf");
    RunProcess(KX_TABLE_TOOL_PATH, {"--data", setup->data.Folder(), "--table", kToolTable, "--out",
                                    out, "--save-template", made});
    QFile::remove(out);
    kx::db::TQuery records;
    records.SetDatabaseName("RUReravezDataBase");
    records.SQL().Add(QStringLiteral("SELECT * FROM ") + kToolTable);
    records.Open();
    kx::TReportRunTime tool(&setup->measurer);
    tool.SetReportFile(made);
    tool.DataSet = &records;
    tool.BindDataSet(QStringLiteral("D"), &records);
    tool.Paginate(true, tool.Paginate(false, 0));
    QSize pageSize;
    const auto pages = ReadCells(tool, setup->measurer, pageSize);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the cells");
    QDataStream stream(&file);
    stream << kx::PdfPrintableArea(NewWriter(out)->pageLayout(), kResolution) << pageSize
           << qint32(pages.size());
    for (const auto& cells : pages) {
        stream << qint32(cells.size());
        for (const Cell& cell : cells) {
            const quint8 borders = quint8((cell.Borders[0] ? 1 : 0) | (cell.Borders[1] ? 2 : 0) |
                                          (cell.Borders[2] ? 4 : 0) | (cell.Borders[3] ? 8 : 0));
            stream << cell.Box << cell.TextBox << borders << qint32(cell.Align) << cell.Text;
        }
    }
    QFile::remove(out);
}

void BareProcessRun() {
    const QString out = setup->data.Path("bare-process.pdf");
    RunProcess(KX_BARE_TABLE_PDF_PATH,
               {setup->data.Path("tool.cells"), out, setup->font.toString()});
    QFile::remove(out);
}

// Keeps this process, and the processes it starts, on the processor it runs
// on now: the machine's other load slows one processor more than another
// for a minute at a time, and both sides of every turn then run on the
// same one.
class TOneProcessor {
public:
    TOneProcessor() {
        sched_getaffinity(0, sizeof(saved_), &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof(one), &one);
    }
    ~TOneProcessor() { sched_setaffinity(0, sizeof(saved_), &saved_); }
    TOneProcessor(const TOneProcessor&) = delete;
    TOneProcessor& operator=(const TOneProcessor&) = delete;

private:
    cpu_set_t saved_{};
};

// Each side's wall time, and beside it the processor time its process took.
void BM_ToolProcessAgainstBareProcess(benchmark::State& state) {
    WriteCells(setup->data.Path("tool.cells"));
    const TOneProcessor processor;
    double bareSeconds = 0;
    const auto timed = [](const std::function<void()>& run, double& processor) {
        const double start = ChildrenSeconds();
        const double wall = toolProcessTurns.Time(run);
        processor = ChildrenSeconds() - start;
        return wall;
    };
    kx::bench::RunTimedTurns(
        state, toolProcessTurns, [&] { return timed(BareProcessRun, bareSeconds); },
        [&] {
            double toolSeconds = 0;
            const double wall = timed(ToolProcessRun, toolSeconds);
            toolProcessCpuTurns.Record(bareSeconds, toolSeconds);
            return wall;
        });
}
BENCHMARK(BM_ToolProcessAgainstBareProcess)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(7))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Setup context;
    setup = &context;
    kx::bench::RunBenchmarks(argc, argv);
    kx::bench::PrintRatio("tablereport/pdf", pdfTurns.Ratio());
    kx::bench::PrintRatio("tablereportpdf_processes/bare_loop", toolProcessTurns.PairRatio());
    kx::bench::PrintRatio("tablereportpdf_processes/bare_loop_cpu",
                          toolProcessCpuTurns.PairRatio());
    return 0;
}
