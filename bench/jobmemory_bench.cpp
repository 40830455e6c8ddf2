// The memory a job leaves behind, measured as a user meets it: each figure
// is taken in a fresh process of its own, the private memory (every
// anonymous page: the heap, the row blocks, SQLite's) after ten runs of the
// job over the private memory before its list was first opened:
//   print_memory_from_start/ten_prints        the records list (44,998
//                                              records) opened, then printed
//                                              ten times from one filler
//                                              through the program's printer
//                                              to PDF files, as the window
//                                              that chooses the template
//                                              keeps its filler;
//   export_memory_from_start/ten_exports      the list opened, then written
//                                              ten times to .xls files;
//   preview_memory_from_start/ten_previews    the list opened, then its
//                                              report previewed and the
//                                              preview closed, ten times;
//   bandpreview_memory_from_start/ten_previews
//                                              the list opened, then laid out
//                                              by the banded report engine
//                                              as the program lays out its
//                                              printed lists, 1,000 pages,
//                                              previewed in the program's
//                                              preview window until every
//                                              page is made, and the window
//                                              closed, ten times;
//   statistics_memory_from_start/ten_runs     the statistics window made
//                                              over 1,000,000 records and
//                                              its sums run ten times;
//   rounds_memory_from_start/thirty_four_rounds
//                                              a working day from the main
//                                              window: 34 rounds of the
//                                              records list opened from its
//                                              menu listing all, printed to
//                                              a preview through the
//                                              chooser, the preview, the
//                                              chooser and the list closed;
//   rounds_memory_last_ten/ten_rounds_before  the memory after the last of
//                                              those rounds over that ten
//                                              rounds before: 1 when the
//                                              rounds leave nothing behind.
// The process starts as the program does, up to its main window shown over
// the open books, where the user opens the list; the memory after is taken
// once the list or the statistics window is closed again.

#include "app/program.h"
#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brband.h"
#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "bench/listtemplate.h"
#include "cashbook/statistics/moneyintooutqueryform.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "frame/app/aboutform.h"
#include "frame/app/enrolrows.h"
#include "frame/app/mainform.h"
#include "frame/dialogs/finders/findwindow.h"
#include "frame/forms/kxformevents.h"
#include "frame/forms/kxmain.h"
#include "grid/gridunit.h"
#include "platform/db/database/query.h"
#include "platform/print/printer.h"
#include "platform/sys/configstore.h"
#include "platform/ui/application.h"
#include "platform/ui/closedwindow.h"
#include "platform/ui/messagedialog.h"
#include "tablereport/chooser/selectprinttableform.h"
#include "tablereport/export/datasettoexcel.h"
#include "tablereport/lists/listreportlayout.h"
#include "tablereport/model/qttextmeasurer.h"
#include "tablereport/model/templatestream.h"
#include "tablereport/preview/prevform.h"
#include "tablereport/preview/previewform.h"
#include "tablereport/runtime/reportruntime.h"
#include "tools/moneygen/moneygenerator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const int kListRecords = kx::bench::Sized(44998, 200);
const int kStatisticsRecords = kx::bench::Sized(1000000, 2000);
const int kJobs = kx::bench::Sized(10, 1);
// A working day's list, print, preview and close, and the rounds at its end
// over which the memory must stay level.
const int kRounds = kx::bench::Sized(34, 3);
const int kLastRounds = kx::bench::Sized(10, 1);

QStringList ListFields() {
    return {QStringLiteral("MONEY_ID"), QStringLiteral("MONEY_DATE"),
            QStringLiteral("MONEY_INTO_NUMBER"), QStringLiteral("MONEY_OUT_NUMBER"),
            QStringLiteral("MONEY_TEXT_NOTE")};
}

const char* program = nullptr;

void RemoveFilesIn(const QString& folder) {
    for (const QString& file : QDir(folder).entryList(QDir::Files))
        QFile::remove(QDir(folder).filePath(file));
}

// The records list as the records window reads it, all of it.
std::unique_ptr<kx::db::TQuery> OpenList() {
    auto list = std::make_unique<kx::db::TQuery>();
    list->SetDatabaseName(kx::kDatabaseName);
    list->SQL().SetText(
        QStringLiteral("SELECT * FROM KX_INTO_OUT_MONEY_TABLE ORDER BY MONEY_DATE,MONEY_ID"));
    list->Open();
    return list;
}

// The private memory at a step of the job, told on the error stream.
void Tell(const char* step) {
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr, "  %.1f MB %s (heap in use %.1f, free %.1f, mapped %.1f)\n",
                 kx::bench::AnonymousBytes() / 1e6, step, heap.uordblks / 1e6, heap.fordblks / 1e6,
                 heap.hblkhd / 1e6);
}

// Ten runs of a job over the open list.
void RunOnList(const QString& folder, const std::function<void(kx::db::TDataSet&)>& job) {
    const auto list = OpenList();
    Tell("with the list open");
    for (int turn = 0; turn < kJobs; ++turn) {
        job(*list);
        RemoveFilesIn(folder);
        if (turn == 0)
            Tell("after the first job");
    }
    Tell("after the last job, the list still open");
}

void TenPrints(const QString& folder) {
    kx::TQtTextMeasurer measurer;
    kx::TReportRunTime filler(&measurer);
    filler.LoadFromStream(kx::bench::ListTemplate(measurer, ListFields()));
    RunOnList(folder, [&](kx::db::TDataSet& list) {
        filler.BindDataSet(QStringLiteral("D"), &list);
        filler.Print(1);
    });
}

void TenPreviews(const QString& folder) {
    kx::TQtTextMeasurer measurer;
    kx::TReportRunTime filler(&measurer);
    filler.LoadFromStream(kx::bench::ListTemplate(measurer, ListFields()));
    RunOnList(folder, [&](kx::db::TDataSet& list) {
        filler.BindDataSet(QStringLiteral("D"), &list);
        // The user looks at the first page and closes the preview.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&filler] {
            kx::TPreviewForm* preview = filler.Preview();
            if (preview && preview->isVisible())
                preview->CloseAction->trigger();
        });
        closer.start(20);
        filler.PrintPreview(true);
    });
}

// The list laid out as the program lays out its printed lists (A4, 宋体,
// ruled column heads, the cells inset), its columns the list's fields side
// by side, the page number below.
void LayOutList(kx::TBandRep& report, kx::db::TDataSet& list) {
    constexpr int kTitleHeight = 40;
    constexpr int kRowHeight = 22;
    kx::SetUpListPage(report);
    report.SetFont(QFont(QStringLiteral("宋体"), 10));
    report.ShowProgress = false;
    report.ReportTitle = QStringLiteral("资金借贷记录报表");
    report.SetDataSet(&list);
    auto* title = kx::PlaceControl<kx::TBRSysData>(
        kx::NewListBand(report, kx::TBRBandType::rbTitle, kTitleHeight),
        QRect(0, 0, kx::kListBodyWidth, kTitleHeight));
    title->SetData(kx::brsReportTitle);
    title->SetFont(QFont(QStringLiteral("宋体"), 14));
    kx::TBRBand* header = kx::NewListBand(report, kx::TBRBandType::rbColumnHeader, kRowHeight);
    kx::AddHeadRow(header, 0, kRowHeight);
    kx::TBRBand* detail = kx::NewListBand(report, kx::TBRBandType::rbDetail, kRowHeight);
    const QStringList fields = ListFields();
    QList<int> edges;
    for (int column = 0; column <= fields.size(); ++column)
        edges.append(column * kx::kListBodyWidth / int(fields.size()));
    for (int column = 0; column < fields.size(); ++column) {
        kx::PlaceLabel(header, kx::ListCell(edges, column, 0, kRowHeight), fields[column]);
        auto* text =
            kx::PlaceControl<kx::TBRDBText>(detail, kx::ListCell(edges, column, 0, kRowHeight));
        text->SetDataSet(&list);
        text->SetDataField(fields[column]);
    }
    kx::PlaceControl<kx::TBRSysData>(
        kx::NewListBand(report, kx::TBRBandType::rbPageFooter, kRowHeight),
        QRect(0, 0, kx::kListBodyWidth, kRowHeight))
        ->SetData(kx::brsPageNumber);
}

void TenBandedPreviews(const QString& folder) {
    QObject owner;
    auto* report = new kx::TBandRep(&owner);
    RunOnList(folder, [&](kx::db::TDataSet& list) {
        if (report->Bands().isEmpty())
            LayOutList(*report, list);
        report->OnPreview = [](QObject* printer) { kx::CreatePrevForm(nullptr, printer)->show(); };
        // The user waits for the last page and closes the window.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [report] {
            if (!report->Running && kx::PrevForm && kx::PrevForm->isVisible())
                kx::PrevForm->close();
        });
        closer.start(20);
        report->ShowPreviewAndWait();
        // Back in the program's event loop: the closed window goes, then
        // what follows it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    });
}

void TenExports(const QString& folder) {
    kx::TExcelFieldArray columns;
    for (const QString& field : ListFields())
        columns.append({field, QString(), field});
    const kx::TExcelFieldArray titles = {{QStringLiteral("资金借贷记录报表"), {}, {}}};
    RunOnList(folder, [&](kx::db::TDataSet& list) {
        kx::TDatasetToExcel writer;
        writer.SetDataset(&list);
        writer.SetID(true);
        writer.ExportToFile(QDir(folder).filePath(QStringLiteral("records.xls")), columns, titles,
                            {});
    });
}

void TenStatisticsRuns() {
    auto* window = kx::TKXFormEvents::Create<kx::cashbook::TMoneyIntoOutQueryForm>(nullptr);
    window->FindCondition = {};
    for (int turn = 0; turn < kJobs; ++turn)
        window->ComputeSubjectSums();
    delete window;
}

// Once a modal window of type T is the active one, runs the action on it.
template <typename T> void OnNextModal(std::function<void(T&)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* shown = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!shown || !shown->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(*shown);
    });
    timer->start();
}

// One round as the user makes it from the main window: the records list
// opened from its menu, listing all, printed to a preview through the
// chooser, the preview, the chooser and the list closed again.
void ListPrintPreviewClose(kx::TMainForm& mainForm) {
    OnNextModal<kx::TFindWindow>([](kx::TFindWindow& find) { find.AllDataButton->click(); });
    mainForm.MenuItem(QStringLiteral("N13"))->trigger();
    QCoreApplication::processEvents();
    auto* list = kx::FindWorkingWindow(QStringLiteral("MoneyIntoOutForm"));
    if (!list)
        throw std::runtime_error("the records list did not open");
    OnNextModal<kx::TSelectPrintTableForm>([](kx::TSelectPrintTableForm& chooser) {
        OnNextModal<kx::TPreviewForm>(
            [](kx::TPreviewForm& preview) { preview.CloseAction->trigger(); });
        chooser.Button_Pre->click();
        chooser.Button_Close->click();
    });
    list->findChild<QToolButton*>(QStringLiteral("button_print"))->click();
    list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The program as the user meets it before opening a list: set up as it
// starts, its data module, its main window shown over the open books. The
// splash and the log-on window have come and gone; the backup that the first
// show may offer is left out, a window of its own that is answered before
// any list opens.
struct ProgramStarted {
    std::unique_ptr<kx::TDM> dataModule;
    std::unique_ptr<kx::TMainForm> mainForm;

    explicit ProgramStarted(const QString& outFolder) {
        kx::PrepareProgram();
        // The printed files stay in the folder, opened by no viewer.
        kx::print::SetPdfViewer([](const QString&) {});
        kx::print::SetPdfFolder(outFolder);
        kx::AppFirstRunDone = true;
        kx::StartGridUnit();
        kx::ui::SetApplicationTitle(QStringLiteral("岚衡出纳记账管理系统"));
        dataModule = std::make_unique<kx::TDM>();
        kx::DM = dataModule.get();
        mainForm = std::make_unique<kx::TMainForm>();
        mainForm->AboutForm = new kx::TAboutForm(mainForm.get());
        mainForm->show();
        QCoreApplication::processEvents();
    }
    ~ProgramStarted() {
        mainForm.reset();
        dataModule.reset();
        kx::EndGridUnit();
    }
};

// The user who set the books up, with every right, and the shipped list
// template in the catalogue, as the first start leaves them.
void EnrolFirstUser() {
    kx::TEnrolEntries entries;
    entries.CompanyName = QStringLiteral("岚衡");
    entries.UserId = QStringLiteral("01");
    entries.UserName = kx::AppUserName;
    const QString failure =
        kx::WriteEnrolRows(kx::kDatabaseName, entries, QStringLiteral("2007-01-01"), kx::AppToday);
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    kx::AppUserId = entries.UserId;
    kx::AppSystemUser = true;
    kx::bench::ExecSql(QStringLiteral(
        "INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
        "VALUES ('MoneyIntoOutForm', '资金借贷记录报表', 'M', '200700000007')"));
}

// The rounds from the main window; prints the memory after the last round
// over that before the first, then over that ten rounds before.
int MeasureRounds(kx::TMainForm& mainForm) {
    EnrolFirstUser();
    QCoreApplication::processEvents();
    Tell("before");
    const double before = kx::bench::AnonymousBytes();
    std::vector<double> after;
    for (int round = 1; round <= kRounds; ++round) {
        ListPrintPreviewClose(mainForm);
        after.push_back(kx::bench::AnonymousBytes());
        const struct mallinfo2 heap = mallinfo2();
        std::fprintf(stderr, "  round %d: %.3f MB (heap in use %.3f)\n", round, after.back() / 1e6,
                     heap.uordblks / 1e6);
    }
    std::printf("%.4f\n%.4f\n", after.back() / before,
                after.back() / after[std::size_t(kRounds - kLastRounds - 1)]);
    return 0;
}

// The fresh process: the program's state as it starts, the private memory
// before the first job's list opens, the jobs, the memory after; prints the
// ratio for the parent.
int MeasureJob(const std::string& job, const QString& dataFolder, const QString& outFolder) {
    // The export's closing message is answered as the user answers it; a
    // message of a failure shows on the error stream.
    kx::ui::SetMessageSink([](const kx::ui::MessageRequest& request) {
        std::fprintf(stderr, "  message: %s\n", request.text.toUtf8().constData());
        return true;
    });
    kx::AppUserName = QStringLiteral("王会计");
    kx::AppToday = QStringLiteral("2007-12-31");
    kx::AppFinancialFormat = true;
    kx::sys::SetAliasPath(kx::kAliasName, dataFolder);
    const ProgramStarted program(outFolder);
    if (job == "rounds")
        return MeasureRounds(*program.mainForm);
    Tell("before");
    const double before = kx::bench::AnonymousBytes();
    {
        // The window the job's list and reports live in, as the records
        // window holds them; it closes once the job is over.
        QObject window;
        kx::ui::GiveMemoryBackWhenGone(window);
        if (job == "print")
            TenPrints(outFolder);
        else if (job == "export")
            TenExports(outFolder);
        else if (job == "preview")
            TenPreviews(outFolder);
        else if (job == "bandpreview")
            TenBandedPreviews(outFolder);
        else if (job == "statistics")
            TenStatisticsRuns();
        else
            return 2;
    }
    // Back in the program's event loop, which handles the window's going.
    QCoreApplication::processEvents();
    const double after = kx::bench::AnonymousBytes();
    std::fprintf(stderr, "%s: %.1f MB before, %.1f MB after %d\n", job.c_str(), before / 1e6,
                 after / 1e6, kJobs);
    // What the allocator still holds free, for the reader.
    malloc_trim(0);
    Tell("after trimming the heap");
    std::printf("%.4f\n", after / before);
    return 0;
}

struct Setup {
    kx::bench::TBenchDataFolder list;
    kx::bench::TBenchDataFolder statistics;

    Setup() {
        Generate(list, kListRecords, 1);
        Generate(statistics, kStatisticsRecords, 10);
        QDir().mkpath(list.Path(QStringLiteral("out")));
    }

    static void Generate(const kx::bench::TBenchDataFolder& folder, int records, int years) {
        kx::tools::TMoneyGenOptions options;
        options.Records = records;
        options.FirstYear = 2007 - years + 1;
        options.Years = years;
        const QString error = kx::tools::GenerateMoneyRecords(folder.File(), options);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    }
};

Setup* setup = nullptr;
std::optional<double> printRatio;
std::optional<double> exportRatio;
std::optional<double> previewRatio;
std::optional<double> bandPreviewRatio;
std::optional<double> statisticsRatio;
std::optional<double> roundsRatio;
std::optional<double> lastRoundsRatio;

void Measure(benchmark::State& state, const char* job, const kx::bench::TBenchDataFolder& data,
             std::optional<double>& ratio) {
    for (auto _ : state) {
        const std::string arguments = std::string("--job ") + job + " '" +
                                      data.Folder().toStdString() + "' '" +
                                      setup->list.Path(QStringLiteral("out")).toStdString() + "'";
        ratio = kx::bench::MeasureInFreshProcess(program, arguments);
        if (!ratio) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        state.counters["ratio"] = *ratio;
    }
}

void BM_PrintMemoryFromStart(benchmark::State& state) {
    Measure(state, "print", setup->list, printRatio);
}
BENCHMARK(BM_PrintMemoryFromStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportMemoryFromStart(benchmark::State& state) {
    Measure(state, "export", setup->list, exportRatio);
}
BENCHMARK(BM_ExportMemoryFromStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PreviewMemoryFromStart(benchmark::State& state) {
    Measure(state, "preview", setup->list, previewRatio);
}
BENCHMARK(BM_PreviewMemoryFromStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BandPreviewMemoryFromStart(benchmark::State& state) {
    Measure(state, "bandpreview", setup->list, bandPreviewRatio);
}
BENCHMARK(BM_BandPreviewMemoryFromStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StatisticsMemoryFromStart(benchmark::State& state) {
    Measure(state, "statistics", setup->statistics, statisticsRatio);
}
BENCHMARK(BM_StatisticsMemoryFromStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RoundsMemoryFromStart(benchmark::State& state) {
    for (auto _ : state) {
        const std::string arguments = std::string("--job rounds '") +
                                      setup->list.Folder().toStdString() + "' '" +
                                      setup->list.Path(QStringLiteral("out")).toStdString() + "'";
        const std::vector<double> figures =
            kx::bench::MeasureFiguresInFreshProcess(program, arguments);
        if (figures.size() != 2) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        roundsRatio = figures[0];
        lastRoundsRatio = figures[1];
        state.counters["ratio"] = figures[0];
    }
}
BENCHMARK(BM_RoundsMemoryFromStart)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application: its style and fonts, as the user's
    // windows are drawn with them.
    kx::ui::Application app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--job") == 0)
        return MeasureJob(argv[2], QString::fromLocal8Bit(argv[3]),
                          QString::fromLocal8Bit(argv[4]));
    program = argv[0];
    Setup context;
    setup = &context;
    // The children's lock of the one running copy sits apart from that of a
    // program running beside the benchmark.
    const QString runtime = context.list.Path(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    kx::bench::RunBenchmarks(argc, argv);
    kx::bench::PrintRatio("print_memory_from_start/ten_prints", printRatio);
    kx::bench::PrintRatio("export_memory_from_start/ten_exports", exportRatio);
    kx::bench::PrintRatio("preview_memory_from_start/ten_previews", previewRatio);
    kx::bench::PrintRatio("bandpreview_memory_from_start/ten_previews", bandPreviewRatio);
    kx::bench::PrintRatio("statistics_memory_from_start/ten_runs", statisticsRatio);
    kx::bench::PrintRatio("rounds_memory_from_start/thirty_four_rounds", roundsRatio);
    kx::bench::PrintRatio("rounds_memory_last_ten/ten_rounds_before", lastRoundsRatio);
    return 0;
}
