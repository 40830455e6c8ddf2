#pragma once
// The printer object the report engine draws through: a print queue of the
// system or, when no queue is installed, a PDF file kept in the user's
// documents folder, so that a user without a printer can always print.
// Paper, bins and duplex speak the Windows codes the report settings keep
// (paper 1..68 and 256 for a custom size, bins 1..14, duplex 1..3,
// orientation 1 portrait and 2 landscape); lengths are in tenths of a
// millimetre.

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class QPrintDialog;
class QPrinter;

namespace kx::print {

inline constexpr int kCustomPaperCode = 256;
inline constexpr int kPortrait = 1;
inline constexpr int kLandscape = 2;
inline constexpr int kDuplexNone = 1;
inline constexpr int kDuplexLongEdge = 2;
inline constexpr int kDuplexShortEdge = 3;

// Queues of the system; empty where none is installed.
QStringList InstalledPrinters();

// Where the files the user keeps go: PDF output, named after the job's
// title and the time, and the spreadsheet exports. By default the
// program's sub-folder of the documents folder, never the temporary folder
// that the next start empties. Who shows a finished PDF: nobody until the
// program sets a viewer, so that tests never open windows. An empty folder
// sets the default again.
void SetPdfFolder(const QString& folder);
QString PdfFolder();
void SetPdfViewer(std::function<void(const QString& fileName)> viewer);

// Widens a print dialog over the printer so that its output file shows
// whole: without a queue, the folder and name of the PDF file it writes.
void ShowWholeOutputFile(QPrintDialog& dialog);

// Qt's PDF writer takes buffers of ten megabytes and more for each page it
// compresses and frees them again. With the allocator's own thresholds they
// go back to the kernel after every page and come back as fresh pages for
// the next, which costs more than drawing the page. While one of these
// lives, anywhere in the process, the allocator of the whole process keeps
// freed memory for reuse; keepers nest, and when the last one goes, the
// allocator gives freed memory back as it does between jobs, and what the
// documents freed goes back now. A document is written inside one.
class TPageBufferKeeper {
public:
    TPageBufferKeeper();
    ~TPageBufferKeeper();
    TPageBufferKeeper(const TPageBufferKeeper&) = delete;
    TPageBufferKeeper& operator=(const TPageBufferKeeper&) = delete;
};

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The installed queues, or the single PDF entry when there are none.
    QStringList Printers() const;
    int PrinterIndex() const { return printerIndex_; }
    // Selects a printer (-1: the system's default) and loads its defaults.
    void SetPrinterIndex(int index);
    QString PrinterName() const;
    bool IsPdf() const { return pdf_; }

    int Resolution() const;
    QList<int> PaperCodes() const;
    // The bins the printer reports (empty where the platform tells none).
    QList<int> BinCodes() const;
    bool SupportsCopies() const;
    bool SupportsDuplex() const;

    int PaperCode() const;
    // False, changing nothing, for a code this printer does not offer.
    bool SetPaperCode(int code);
    void SetCustomPaper(double widthTenths, double lengthTenths);
    // The sheet as oriented, and the printable area's offset from its edges.
    QSizeF PaperSizeTenths() const;
    QPointF PrintableOffsetTenths() const;

    int Orientation() const;
    void SetOrientation(int code);
    int Copies() const;
    void SetCopies(int copies);
    bool Collate() const;
    void SetCollate(bool collate);
    int DuplexCode() const;
    void SetDuplexCode(int code);
    int BinCode() const;
    void SetBinCode(int code);

    QString Title() const;
    void SetTitle(const QString& title);

    // A job: BeginDoc gives the canvas in device pixels, NewPage starts the
    // next sheet, EndDoc finishes (and shows a PDF), Abort drops the job.
    // BeginDoc answers nullptr and EndDoc false when the job fails; a PDF
    // that could not be written whole is removed, and ErrorText says which
    // file or folder and why.
    QPainter* BeginDoc();
    void NewPage();
    bool EndDoc();
    void Abort();
    bool Printing() const { return painter_ != nullptr; }
    QPainter* Canvas() const { return painter_.get(); }
    // The PDF file of the last job, empty for a queue.
    QString OutputFileName() const;
    // Why the last BeginDoc or EndDoc failed; empty when it did not or when
    // the queue gave no reason.
    const QString& ErrorText() const { return lastError_; }

    QPrinter& Device() const { return *printer_; }

private:
    friend class TPdfFileOffer;

    void LoadPrinter(const QString& name);
    void OfferPdfFile();
    void WithdrawPdfOffer();
    bool StartPdfFile();
    bool StartOfferedPdfFile();
    // The folder the job's PDF file goes to.
    QString OutputFolder() const;

    std::unique_ptr<QPrinter> printer_;
    // Declared before the painter, which ends the document before they go.
    std::unique_ptr<TPageBufferKeeper> pageBuffers_;
    std::unique_ptr<QPainter> painter_;
    int printerIndex_ = -1;
    int paperCode_ = 0;
    bool pdf_ = false;
    bool pdfOffered_ = false;
    QString lastError_;
};

// Without a queue the print dialog lists the PDF file as its printer and
// asks for the file. An offer, made before the dialog, puts there the file
// the next job would write (named after the title, in the PDF folder, which
// is made for it); kept once the dialog is accepted, the next job writes the
// file the dialog leaves there, whether that one or one the user chose. An
// offer not kept is withdrawn as it goes: the next job, which may come with
// no dialog, names its own file after its own title.
class TPdfFileOffer {
public:
    explicit TPdfFileOffer(TPrinter& printer) : printer_(printer) { printer_.OfferPdfFile(); }
    ~TPdfFileOffer() {
        if (!kept_)
            printer_.WithdrawPdfOffer();
    }
    TPdfFileOffer(const TPdfFileOffer&) = delete;
    TPdfFileOffer& operator=(const TPdfFileOffer&) = delete;

    void Keep() { kept_ = true; }

private:
    TPrinter& printer_;
    bool kept_ = false;
};

// The application's shared printer object.
TPrinter& Printer();

} // namespace kx::print
