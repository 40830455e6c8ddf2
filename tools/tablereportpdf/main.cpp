// Fills a table-report template from a table of the data folder and writes
// the pages into a PDF file, for trying the filler by hand:
//   kxtablereportpdf --table SYS_USER_TABLE --out users.pdf [--data FOLDER]
//                    [--template FILE] [--save-template FILE] [--png FILE]
// Without --template it makes one: a title, a header with the field names,
// a numbered detail line with the first fields, and the page number. The
// detail tags name the data set "D". With --png it also saves the first
// page as it prints, at 96 dots per inch.

#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/print/printer.h"
#include "platform/sys/configstore.h"
#include "tablereport/model/qttextmeasurer.h"
#include "tablereport/model/templatestream.h"
#include "tablereport/runtime/printerdevmode.h"
#include "tablereport/runtime/reportruntime.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

#include <exception>

namespace {

// At most this many fields get columns, and one more column holds the line number.
constexpr int kMaxColumns = 5;

// Title, field names, the detail line and the page number, ruled.
QByteArray MakeTemplate(kx::TTextMeasurer* measurer, const kx::db::TQuery& query,
                        const QString& title) {
    kx::TReportControl page(measurer);
    // Three fields give 4 columns and eight fields give 6. The 4 lines are the title, the field
    // names, the detail line and the page number.
    const int columns = std::min(kMaxColumns, query.Fields().Count()) + 1;
    page.NewTable(columns, 4);
    // Looks up a cell by line, then column. The pointer stays owned by page.
    const auto cell = [&page](int line, int column) {
        return page.Lines[std::size_t(line)]->Cells[std::size_t(column)].get();
    };
    for (int column = 0; column < columns; ++column)
        page.SelectCell(cell(0, column));
    page.CombineCells();
    page.ClearSelection();
    cell(0, 0)->SetCellText(title);
    cell(0, 0)->HorzAlign = 1;
    const kx::TBorder none{false, 1};
    const kx::TBorder ruled{true, 1};
    // Column 0 heads the number column. Its detail cell holds a backquoted tag rather than plain
    // text.
    cell(1, 0)->SetCellText(QStringLiteral("序号"));
    cell(2, 0)->SetCellText(QStringLiteral("`序号"));
    for (int column = 1; column < columns; ++column) {
        // Column 0 is the number column, so the field index is shifted by one. Each detail cell's
        // "#D." tag names the data set that Run binds as "D".
        const QString field = query.Fields()[column - 1]->FieldName();
        cell(1, column)->SetCellText(field);
        cell(2, column)->SetCellText(QStringLiteral("#D.") + field);
    }
    // The field-name line and the detail line are ruled on all four sides of each cell.
    for (int line = 1; line <= 2; ++line)
        for (int column = 0; column < columns; ++column)
            page.SelectCell(cell(line, column));
    page.SetCellBorders(ruled, ruled, ruled, ruled);
    page.ClearSelection();
    // The title is one cell now.
    page.SelectCell(cell(0, 0));
    // The merged title cell and every cell of the last line are left without borders.
    for (int column = 0; column < columns; ++column)
        page.SelectCell(cell(3, column));
    page.SetCellBorders(none, none, none, none);
    page.ClearSelection();
    cell(3, 0)->SetCellText(QStringLiteral("`PAGENUM/"));
    page.UpdateLines();
    // Run loads these bytes into the filler and, with --save-template, reads them back to save
    // them.
    return kx::WriteTemplate(page);
}

// Written as the program's printer writes a PDF file.
void WritePdf(kx::TReportRunTime& filler, const QString& fileName) {
    // pageBuffers lives until the function returns, which covers the whole of printing.
    const kx::print::TPageBufferKeeper pageBuffers;
    QPdfWriter writer(fileName);
    writer.setTitle(filler.Title);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The same 1200 is given to PdfPrintableArea, so the printable area matches the writer's
    // device units.
    writer.setResolution(1200);
    QPainter painter(&writer);
    // Pages 1 through PageStreams.size() are printed, and the callback is how the filler starts a
    // new PDF page.
    filler.PrintPageRange(painter, kx::PdfPrintableArea(writer.pageLayout(), 1200), 1,
                          int(filler.PageStreams.size()), [&writer] { writer.newPage(); });
}

void WritePng(kx::TReportRunTime& filler, const QString& fileName) {
    // A4 portrait with no margins at 96 dots per inch is about 794 by 1123 pixels. The image
    // starts undefined, so it is filled white.
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    QImage image(layout.fullRectPixels(96).size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Only page 1 is printed, so the new-page callback does nothing.
    filler.PrintPageRange(painter, kx::PdfPrintableArea(layout, 96), 1, 1, [] {});
    painter.end();
    image.save(fileName);
}

int Run(const QCommandLineParser& options) {
    const QString dataFolder = options.value(QStringLiteral("data"));
    if (!dataFolder.isEmpty())
        kx::sys::SetAliasPath(QStringLiteral("RUReravezLink"), dataFolder);
    kx::db::TDatabase database;
    database.SetAliasName(QStringLiteral("RUReravezLink"));
    database.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    database.SetLoginPrompt(false);
    kx::db::TQuery query;
    query.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    const QString table = options.value(QStringLiteral("table"));
    query.SQL().SetText(QStringLiteral("SELECT * FROM ") + table);
    query.Open();
    // The filler says so in a message box, which nothing answers here.
    if (query.IsEmpty()) {
        // An empty table ends the run with code 1 before any filling.
        QTextStream(stderr) << table << " holds no record.\n";
        return 1;
    }

    kx::TQtTextMeasurer measurer;
    kx::TReportRunTime filler(&measurer);
    // --title overrides the title, and without it the table name is used.
    filler.Title =
        options.isSet(QStringLiteral("title")) ? options.value(QStringLiteral("title")) : table;
    const QString templateFile = options.value(QStringLiteral("template"));
    // --save-template is read only when the template is made here, and it saves the same bytes the
    // filler loaded.
    if (templateFile.isEmpty()) {
        const QByteArray made = MakeTemplate(&measurer, query, filler.Title);
        filler.LoadFromStream(made);
        const QString saveAs = options.value(QStringLiteral("save-template"));
        if (!saveAs.isEmpty()) {
            kx::TReportControl page(&measurer);
            kx::ReadTemplate(made, page);
            kx::SaveTemplateFile(page, saveAs);
        }
    } else {
        filler.SetReportFile(templateFile);
    }
    // The name "D" must match the data set named in the template's tags. A template given with
    // --template must use it too.
    filler.DataSet = &query;
    filler.BindDataSet(QStringLiteral("D"), &query);
    // The first call's result becomes the second argument of the second call.
    filler.Paginate(true, filler.Paginate(false, 0));
    if (filler.PageStreams.empty()) {
        QTextStream(stderr) << "No page was filled.\n";
        return 1;
    }
    const QString output = options.value(QStringLiteral("out"));
    WritePdf(filler, output);
    if (options.isSet(QStringLiteral("png")))
        WritePng(filler, options.value(QStringLiteral("png")));
    QTextStream(stdout) << output << ": " << filler.PageStreams.size() << " pages\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fills a table-report template from a table and writes a PDF file."));
    parser.addHelpOption();
    // Run reads each option by these names, so a name changed here must also change there.
    parser.addOptions({
        {QStringLiteral("data"), QStringLiteral("The data folder."), QStringLiteral("folder")},
        {QStringLiteral("table"), QStringLiteral("The table to print."), QStringLiteral("name"),
         QStringLiteral("SYS_USER_TABLE")},
        {QStringLiteral("template"), QStringLiteral("The template file to fill."),
         QStringLiteral("file")},
        {QStringLiteral("save-template"), QStringLiteral("Also save the template made."),
         QStringLiteral("file")},
        {QStringLiteral("title"), QStringLiteral("The report's title."), QStringLiteral("text")},
        {QStringLiteral("out"), QStringLiteral("The PDF file to write."), QStringLiteral("file"),
         QStringLiteral("report.pdf")},
        {QStringLiteral("png"), QStringLiteral("Also save the first page as a picture."),
         QStringLiteral("file")},
    });
    parser.process(application);
    try {
        return Run(parser);
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}
