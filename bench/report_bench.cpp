// What the user waits for between printing a 1,000-page banded report to
// PDF and the file being there, and for turning a page in its preview, each
// against the same drawing done directly, taking turns:
//   report/pdf             the engine's cheapest report, transparent detail
//                          rows of three fields over 50,000 rows, against a
//                          bare QPdfWriter/QPainter loop drawing the same
//                          texts at the same positions;
//   report/pdf_tool_layout the report tool's ordinary layout (title, column
//                          header with a rule, detail of five fields, summary
//                          with the row count, page footer with the page
//                          number), 1,000 pages of a table shaped like the
//                          in/out records a cashier prints (two long keys
//                          unique to each row, a date, an amount, a summary),
//                          against a bare loop drawing the same pages: the
//                          same texts on the same pixels, the rule as one
//                          filled bar;
//   preview/page           turning a page in the preview against drawing
//                          that page with QPainter from scratch at the same
//                          size;
//   report/pdf_tool_layout_process
//                          the same 1,000 pages as whole processes: the
//                          report tool (kxreportpdf) from its launch to its
//                          end, reading the table through the program's
//                          query, against a bare Qt process that reads it
//                          with SQLite and draws it with QPdfWriter (bare_pdf).

#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brpreview.h"
#include "bandreport/engine/brprintable.h"
#include "bandreport/engine/brprinter.h"
#include "bench/baretoollayout.h"
#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/print/printer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

const int kRows = kx::bench::Sized(50000, 500);
// The pages of the report tool's layout.
const int kToolPages = kx::bench::Sized(1000, 10);
constexpr int kRowsPerPage = 50;
constexpr long double kMargin = 100;
constexpr long double kRowHeight = 51;
constexpr long double kColumnWidth = 500;
constexpr int kColumns = 3;
const char* const kFields[kColumns] = {"ID", "NAME", "AMOUNT"};

using kx::bench::kToolColumns;
using kx::bench::kToolColumnWidth;
using kx::bench::kToolRowHeight;
using kx::bench::kToolTitleHeight;
const char* const kToolFields[kToolColumns] = {"MONEY_RECORD_ID", "MONEY_ID", "MONEY_DATE",
                                               "MONEY_INTO_NUMBER", "MONEY_TEXT_NOTE"};

// Prints the report into a PDF file in the temporary folder, then removes it.
void PrintToPdf(kx::TBandRep& report) {
    QString written;
    kx::print::SetPdfViewer([&written](const QString& fileName) { written = fileName; });
    report.PrintToPrinter();
    kx::print::SetPdfViewer({});
    QFile::remove(written);
}

struct Setup {
    kx::bench::TBenchDataFolder data;
    std::unique_ptr<kx::db::TDatabase> database;
    std::unique_ptr<kx::db::TQuery> query;
    QList<QStringList> rows;
    QObject form;
    kx::TBandRep* report = nullptr;
    std::unique_ptr<kx::db::TQuery> toolQuery;
    QList<QStringList> toolRows;
    kx::TBandRep* toolReport = nullptr;
    int toolPages = 0;

    Setup() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.Path("home")));
        QDir().mkpath(data.Path("run"));
        QFile::setPermissions(data.Path("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        kx::print::SetPdfFolder(data.Path("temp"));
        kx::SetNewPrinterPaperSize([] { return kx::TBRPaperSize::A4; });
        database = std::make_unique<kx::db::TDatabase>();
        database->SetAliasName("RUReravezLink");
        database->SetDatabaseName("RUReravezDataBase");
        database->Open();
        kx::bench::ExecSql("CREATE TABLE REPORT_BENCH (ID INTEGER, NAME VARCHAR(20), AMOUNT REAL)");
        kx::bench::ExecSql(
            QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r "
                           "WHERE i < %1) INSERT INTO REPORT_BENCH SELECT i, "
                           "CASE i % 3 WHEN 0 THEN '张三' WHEN 1 THEN '李四' ELSE '王五' END, "
                           "(i % 977) * 10.25 FROM r")
                .arg(kRows));
        query = std::make_unique<kx::db::TQuery>();
        query->setObjectName("Query");
        query->SetDatabaseName("RUReravezDataBase");
        query->SQL().Add("SELECT * FROM REPORT_BENCH ORDER BY ID");
        query->Open();
        for (query->First(); !query->Eof(); query->Next()) {
            QStringList row;
            for (const char* field : kFields)
                row.append(query->FieldByName(field)->DisplayText());
            rows.append(row);
        }
        BuildReport();
        FillToolTable();
        BuildToolReport();
        // Printing sets the allocator up for the PDF writer's page buffers,
        // for the whole process: printed once here, the anchors' first turns
        // run under it as every other turn does.
        PrintToPdf(*toolReport);
    }

    // The first fields of the in/out records, rows enough for 1,000 pages
    // (the engine places 45 rows on an A4 page of this layout): a time stamp
    // of 15 digits and a number of the month and 6 digits, each unique to
    // its row, as long as the labels leave room for; dates, amounts to the
    // cent and the summaries cashiers type.
    void FillToolTable() {
        kx::bench::ExecSql("CREATE TABLE REPORT_TOOL_BENCH (MONEY_RECORD_ID VARCHAR(16), "
                           "MONEY_ID VARCHAR(16), MONEY_DATE DATE, MONEY_INTO_NUMBER REAL, "
                           "MONEY_TEXT_NOTE VARCHAR(40))");
        // Built without arg(): the SQL's own % formats would be taken for
        // its markers.
        kx::bench::ExecSql(
            QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r "
                           "WHERE i < ") +
            QString::number(45 * kToolPages) +
            QStringLiteral(
                "), d(i, day) AS (SELECT i, date('2007-01-01', '+' || (i / 64) || ' days') "
                "FROM r) INSERT INTO REPORT_TOOL_BENCH SELECT "
                "strftime('%Y%m%d%H%M%S', day, '+' || (i * 1301 % 86400) || ' seconds') || "
                "(i % 10), strftime('%Y%m', day) || printf('%06d', i), day, "
                "(i * 7919 % 1000000) / 100.0, "
                "CASE i % 4 WHEN 0 THEN '收到货款' WHEN 1 THEN '支付办公用品费用' "
                "WHEN 2 THEN '差旅费报销' ELSE '提取备用金' END FROM d"));
        toolQuery = std::make_unique<kx::db::TQuery>();
        toolQuery->setObjectName("ToolQuery");
        toolQuery->SetDatabaseName("RUReravezDataBase");
        toolQuery->SQL().Add("SELECT * FROM REPORT_TOOL_BENCH ORDER BY MONEY_ID");
        toolQuery->Open();
        for (toolQuery->First(); !toolQuery->Eof(); toolQuery->Next()) {
            QStringList row;
            for (const char* field : kToolFields)
                row.append(toolQuery->FieldByName(field)->DisplayText());
            toolRows.append(row);
        }
    }

    static kx::TBRBand* AddBand(kx::TBandRep& owner, kx::TBRBandType type, int height) {
        kx::TBRBand* band = owner.CreateBand(type);
        band->Size().PushPixels();
        band->Size().SetHeight(height);
        band->Size().PopUnits();
        return band;
    }

    template <typename T> static T* Place(kx::TBRCustomBand* band, int left, int width) {
        auto* control = new T(band);
        control->SetBounds(QRect(left, 2, width, kToolRowHeight - 4));
        control->AutoSize = false;
        return control;
    }

    // As the report tool lays a table out.
    void BuildToolReport() {
        toolReport = new kx::TBandRep(&form);
        toolReport->ShowProgress = false;
        toolReport->ReportTitle = QStringLiteral("REPORT_TOOL_BENCH");
        toolReport->SetDataSet(toolQuery.get());
        kx::TBRBand* title = AddBand(*toolReport, kx::TBRBandType::rbTitle, kToolTitleHeight);
        Place<kx::TBRSysData>(title, 0, 600)->SetData(kx::brsReportTitle);
        kx::TBRBand* header = AddBand(*toolReport, kx::TBRBandType::rbColumnHeader, kToolRowHeight);
        header->Frame().SetDrawBottom(true);
        kx::TBRBand* detail = AddBand(*toolReport, kx::TBRBandType::rbDetail, kToolRowHeight);
        for (int column = 0; column < kToolColumns; ++column) {
            const QString field = QString::fromLatin1(kToolFields[column]);
            Place<kx::TBRLabel>(header, column * kToolColumnWidth, kToolColumnWidth - 4)
                ->SetCaption(field);
            auto* text =
                Place<kx::TBRDBText>(detail, column * kToolColumnWidth, kToolColumnWidth - 4);
            text->SetDataSet(toolQuery.get());
            text->SetDataField(field);
        }
        kx::TBRBand* summary = AddBand(*toolReport, kx::TBRBandType::rbSummary, kToolRowHeight);
        Place<kx::TBRExpr>(summary, 0, 300)->SetExpression(QStringLiteral("'Rows: '+COUNT"));
        kx::TBRBand* footer = AddBand(*toolReport, kx::TBRBandType::rbPageFooter, kToolRowHeight);
        auto* page = Place<kx::TBRSysData>(footer, 0, 200);
        page->SetData(kx::brsPageNumber);
        page->SetText(QStringLiteral("Page "));
        toolReport->PreparePages();
        toolPages = toolReport->ActivePrinter->PageCount();
        toolReport->FreeActivePrinter();
    }

    // Transparent detail rows only, so that both sides draw the same texts
    // and nothing else.
    void BuildReport() {
        report = new kx::TBandRep(&form);
        report->SetUnits(kx::TBRUnit::Native);
        report->SetDataSet(query.get());
        report->ShowProgress = false;
        report->Page().SetDimension(kx::TBRPage::TopMarginIndex, kMargin + 100);
        report->Page().SetDimension(kx::TBRPage::BottomMarginIndex, kMargin + 100);
        kx::TBRBand* detail = report->CreateBand(kx::TBRBandType::rbDetail);
        detail->Size().SetHeight(kRowHeight);
        detail->TransparentBand = true;
        for (int column = 0; column < kColumns; ++column) {
            auto* text = new kx::TBRDBText(detail);
            text->AutoSize = false;
            text->Transparent = true;
            text->SetDataSet(query.get());
            text->SetDataField(QString::fromLatin1(kFields[column]));
            text->Size().SetValues({kRowHeight - 6, column * kColumnWidth, 0, kColumnWidth - 20});
        }
    }
};

Setup* setup = nullptr;
kx::bench::Turns pdfTurns(kx::bench::Clock::Wall);
kx::bench::Turns toolTurns(kx::bench::Clock::Wall);
kx::bench::Turns pageTurns(kx::bench::Clock::Thread);
kx::bench::Turns toolProcessTurns(kx::bench::Clock::Wall);

void BareRun() {
    const QString fileName = setup->data.Path("bare.pdf");
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter canvas(&writer);
    canvas.setFont(setup->report->Font());
    const long double factor = 1200.0L / 254;
    const int ascent = canvas.fontMetrics().ascent();
    for (int row = 0; row < setup->rows.size(); ++row) {
        if (row > 0 && row % kRowsPerPage == 0)
            writer.newPage();
        const long double y = kMargin + 100 + (row % kRowsPerPage) * kRowHeight;
        for (int column = 0; column < kColumns; ++column)
            canvas.drawText(int((kMargin + column * kColumnWidth) * factor),
                            int(y * factor) + ascent, setup->rows.at(row).at(column));
    }
    canvas.end();
    QFile::remove(fileName);
}

void ReportRun() {
    PrintToPdf(*setup->report);
}

// The tool's layout drawn directly, as bare_pdf draws it.
void BareToolRun() {
    const QString fileName = setup->data.Path("bare-tool.pdf");
    QStringList captions;
    for (const char* field : kToolFields)
        captions.append(QString::fromLatin1(field));
    kx::bench::DrawToolLayout(fileName, setup->toolReport->Font(), setup->toolReport->ReportTitle,
                              captions, setup->toolRows);
    QFile::remove(fileName);
}

void ToolReportRun() {
    PrintToPdf(*setup->toolReport);
}

void BM_ToolLayoutAgainstBarePdf(benchmark::State& state) {
    kx::bench::RunTurns(state, toolTurns, BareToolRun, ToolReportRun);
    state.counters["pages"] = setup->toolPages;
}
BENCHMARK(BM_ToolLayoutAgainstBarePdf)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(5))
    ->Unit(benchmark::kMillisecond);

// Runs a whole process to its end on the offscreen platform, with a
// private home for the PDF it may keep.
void RunProcess(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", setup->data.Path("home"));
    environment.insert("XDG_RUNTIME_DIR", setup->data.Path("run"));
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
    RunProcess(KX_REPORT_TOOL_PATH,
               {"--data", setup->data.Folder(), "--table", "REPORT_TOOL_BENCH", "--out", out});
    QFile::remove(out);
}

void BareProcessRun() {
    const QString out = setup->data.Path("bare-process.pdf");
    RunProcess(KX_BARE_PDF_PATH, {setup->data.File(), "REPORT_TOOL_BENCH", out,
                                  setup->toolReport->Font().toString()});
    QFile::remove(out);
}

void BM_ToolProcessAgainstBareProcess(benchmark::State& state) {
    kx::bench::RunTurns(state, toolProcessTurns, BareProcessRun, ToolProcessRun);
}
BENCHMARK(BM_ToolProcessAgainstBareProcess)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(5))
    ->Unit(benchmark::kMillisecond);

void BM_ReportAgainstBarePdf(benchmark::State& state) {
    kx::bench::RunTurns(state, pdfTurns, BareRun, ReportRun);
}
BENCHMARK(BM_ReportAgainstBarePdf)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(5))
    ->Unit(benchmark::kMillisecond);

void BM_PageTurnAgainstPainter(benchmark::State& state) {
    setup->report->PreparePages();
    kx::TBRPrinter* printer = setup->report->ActivePrinter;
    kx::TBRPreview preview;
    preview.resize(800, 1000);
    preview.AttachPrinter(printer);
    preview.SetZoom(100);
    const QSize size = preview.Image()->size();
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    int page = 1;
    const auto turn = [&] {
        page = page % printer->PageCount() + 1;
        preview.SetPageNumber(page);
        preview.Image()->render(&shown);
    };
    // Both draw into an image made once, so that neither pays for its memory.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const auto direct = [&] {
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.setFont(setup->report->Font());
        const long double factor = 96.0L / 254;
        const int ascent = canvas.fontMetrics().ascent();
        const int first = (page % printer->PageCount()) * kRowsPerPage;
        for (int row = first; row < first + kRowsPerPage && row < setup->rows.size(); ++row) {
            const long double y = kMargin + 100 + (row % kRowsPerPage) * kRowHeight;
            for (int column = 0; column < kColumns; ++column)
                canvas.drawText(int((kMargin + column * kColumnWidth) * factor),
                                int(y * factor) + ascent, setup->rows.at(row).at(column));
        }
    };
    kx::bench::RunTurns(state, pageTurns, direct, turn);
    preview.AttachPrinter(nullptr);
    setup->report->FreeActivePrinter();
}
BENCHMARK(BM_PageTurnAgainstPainter)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(200))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Setup context;
    setup = &context;
    kx::bench::RunBenchmarks(argc, argv);
    kx::bench::PrintRatio("report/pdf", pdfTurns.Ratio());
    kx::bench::PrintRatio("report/pdf_tool_layout", toolTurns.Ratio());
    kx::bench::PrintRatio("preview/page", pageTurns.Ratio());
    kx::bench::PrintRatio("report/pdf_tool_layout_process", toolProcessTurns.Ratio());
    return 0;
}
