// Prints a table of the data folder as a banded report into a PDF file, for
// trying the report engine by hand:
//   kxreportpdf --table SYS_USER_TABLE --out users.pdf [--data FOLDER]
// With --png FILE it also saves the first page as the preview shows it.
// The report has a title, a column header with the field names, a detail
// band with the first fields, a summary with the row count and a page
// footer with the page number.

#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brprintable.h"
#include "bandreport/engine/brprinter.h"
#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/print/printer.h"
#include "platform/sys/configstore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <exception>

namespace {

// The detail band shows at most kColumns fields, each in a column kColumnWidth pixels wide, and
// kRowHeight is the height of every band except the title.
constexpr int kColumns = 5;
constexpr int kColumnWidth = 140;
constexpr int kRowHeight = 22;

// Creates a T owned by band, 2 pixels below the band's top and kRowHeight - 4 tall, so with
// kRowHeight 22 it is 18 pixels high and leaves 2 pixels under it. AutoSize is turned off so the
// width given here holds.
template <typename T> T* Place(kx::TBRCustomBand* band, int left, int width) {
    auto* control = new T(band);
    control->SetBounds(QRect(left, 2, width, kRowHeight - 4));
    control->AutoSize = false;
    return control;
}

// Switches the band's size to pixels before setting the height, so height is read as pixels, then
// PopUnits returns to the units in use before.
kx::TBRBand* AddBand(kx::TBandRep& report, kx::TBRBandType type, int height) {
    kx::TBRBand* band = report.CreateBand(type);
    band->Size().PushPixels();
    band->Size().SetHeight(height);
    band->Size().PopUnits();
    return band;
}

// The query must already be open, because its field list decides how many columns the header and
// detail bands get.
void BuildReport(kx::TBandRep& report, kx::db::TQuery& query, const QString& table) {
    report.ReportTitle = table;
    report.SetDataSet(&query);
    kx::TBRBand* title = AddBand(report, kx::TBRBandType::rbTitle, 40);
    auto* caption = Place<kx::TBRSysData>(title, 0, 600);
    caption->SetData(kx::brsReportTitle);
    kx::TBRBand* header = AddBand(report, kx::TBRBandType::rbColumnHeader, kRowHeight);
    header->Frame().SetDrawBottom(true);
    kx::TBRBand* detail = AddBand(report, kx::TBRBandType::rbDetail, kRowHeight);
    // A table of 8 fields gives 5 columns at lefts 0, 140, 280, 420 and 560, and a table of 3
    // fields gives 3. Each control is 136 wide, leaving a 4-pixel gap.
    const int columns = qMin(kColumns, query.Fields().Count());
    for (int column = 0; column < columns; ++column) {
        const QString field = query.Fields()[column]->FieldName();
        // The header label and the detail text share one left edge, so each field name sits above
        // its values.
        Place<kx::TBRLabel>(header, column * kColumnWidth, kColumnWidth - 4)->SetCaption(field);
        auto* text = Place<kx::TBRDBText>(detail, column * kColumnWidth, kColumnWidth - 4);
        text->SetDataSet(&query);
        text->SetDataField(field);
    }
    kx::TBRBand* summary = AddBand(report, kx::TBRBandType::rbSummary, kRowHeight);
    auto* count = Place<kx::TBRExpr>(summary, 0, 300);
    count->SetExpression(QStringLiteral("'Rows: '+COUNT"));
    kx::TBRBand* footer = AddBand(report, kx::TBRBandType::rbPageFooter, kRowHeight);
    auto* page = Place<kx::TBRSysData>(footer, 0, 200);
    page->SetData(kx::brsPageNumber);
    page->SetText(QStringLiteral("Page "));
}

// PreparePages builds the pages so that page 1 can be fetched from the active printer. If no page
// comes back, no picture is saved, but the printer is still freed.
void SaveFirstPage(kx::TBandRep& report, const QString& fileName) {
    report.PreparePages();
    const auto page = report.ActivePrinter->PageMetafile(1);
    if (page) {
        // A new QImage holds undefined pixels, so it is filled white before the page is played
        // onto it at the page's own size.
        QImage image(page->Size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        page->Play(canvas, QRectF(QPointF(0, 0), QSizeF(page->Size())));
        canvas.end();
        image.save(fileName);
    }
    report.FreeActivePrinter();
}

int Run(const QString& dataFolder, const QString& table, const QString& output,
        const QString& png) {
    // Without --data, the alias keeps whatever path it already has.
    if (!dataFolder.isEmpty())
        kx::sys::SetAliasPath(QStringLiteral("RUReravezLink"), dataFolder);
    kx::db::TDatabase database;
    database.SetAliasName(QStringLiteral("RUReravezLink"));
    database.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    database.SetLoginPrompt(false);
    kx::db::TQuery query;
    query.setObjectName(QStringLiteral("Query"));
    query.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    // The table name goes into the SQL text exactly as it was given.
    query.SQL().SetText(QStringLiteral("SELECT * FROM ") + table);
    query.Open();

    QString written;
    // The viewer hook records the PDF file name instead of opening the file. If printing goes
    // elsewhere, written stays empty.
    kx::print::SetPdfViewer([&written](const QString& fileName) { written = fileName; });
    QObject form;
    // form is declared before report, so report, which it owns, is destroyed first.
    kx::TBandRep report(&form);
    BuildReport(report, query, table);
    if (!png.isEmpty())
        SaveFirstPage(report, png);
    report.PrintToPrinter();
    if (written.isEmpty()) {
        QTextStream(stderr) << "No PDF was written: print queues are installed.\n";
        return 1;
    }
    // QFile::rename does not overwrite an existing file, so the old output is removed first. The
    // copy is tried only when the rename fails.
    QFile::remove(output);
    if (!QFile::rename(written, output) && !QFile::copy(written, output)) {
        QTextStream(stderr) << "Cannot write " << output << "\n";
        return 1;
    }
    QTextStream(stdout) << output << "\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints a table of the data folder as a banded report into a PDF file."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The data folder."),
                                  QStringLiteral("folder"));
    const QCommandLineOption table(QStringLiteral("table"), QStringLiteral("The table to print."),
                                   QStringLiteral("name"), QStringLiteral("SYS_USER_TABLE"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PDF file to write."),
                                 QStringLiteral("file"), QStringLiteral("report.pdf"));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("Also save the first page as a picture."),
                                 QStringLiteral("file"));
    parser.addOptions({data, table, out, png});
    // process() exits the program on --help or on an option it does not know.
    parser.process(application);
    // Errors thrown while opening the query or printing end the program with code 1.
    try {
        return Run(parser.value(data), parser.value(table), parser.value(out), parser.value(png));
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}
