/*
 * Holds a banded report's page, font, named functions and controller, and keeps its bands in print
 * order with their bounds on the page. Adding or removing a band calls RebuildBandOrder, which
 * binds bands to the controller and sorts them; ArrangeBands then stacks them down the page, and
 * band size changes come back through BandSizeChanged. Text measuring goes through small
 * most-recent-first caches of TBRTextInk, one for the screen and one for print devices. TBandRep
 * chooses the detail, title and summary bands the controller runs with.
 */
#include "bandreport/engine/bandrep.h"

#include "bandreport/engine/brprintable.h"
#include "bandreport/engine/brprinter.h"
#include "bandreport/pages/brexportfilter.h"
#include "platform/print/printer.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>

namespace kx {

namespace {

// The lambda is stored, not called, so each new report asks a freshly made printer for its paper.
// SetNewPrinterPaperSize replaces it, and an empty function leaves the page at its default paper.
TBRNewPrinterPaperSize& NewPrinterPaperSize() {
    static TBRNewPrinterPaperSize source = [] {
        return PaperSizeOfCode(print::TPrinter().PaperCode());
    };
    return source;
}

constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 300;

} // namespace

void SetNewPrinterPaperSize(TBRNewPrinterPaperSize source) {
    NewPrinterPaperSize() = std::move(source);
}

// Tries prefix1, prefix2 and so on, returning the first name that no direct child of owner
// carries. With no owner, prefix1 is returned at once.
QString MakeUniqueBandName(QObject* owner, const QString& prefix) {
    for (int number = 1;; ++number) {
        const QString name = prefix + QString::number(number);
        if (!owner || !owner->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            return name;
    }
}

namespace {
bool pageFileLoaded = false;
} // namespace

bool PageFileLoaded() {
    return pageFileLoaded;
}

void SetPageFileLoaded(bool value) {
    pageFileLoaded = value;
}

// A new report clears the page-file flag. The page reads its font size from the report's font and
// rearranges the bands whenever it changes. Paper from the printer source is applied only when it
// differs from Default. The three named functions are defined with starting expressions, so they
// exist in the environment from the start.
TCustomBandRep::TCustomBandRep(QObject* owner)
    : QObject(owner), font_(QStringLiteral("Arial"), 10),
      controller_(std::make_unique<TBRController>(this)) {
    controller_->SetReport(this);
    SetPageFileLoaded(false);
    page_.FontSize = [this] { return font_.pointSizeF(); };
    page_.OnChanged = [this] { ArrangeBands(); };
    const TBRPaperSize printerPaper =
        NewPrinterPaperSize() ? NewPrinterPaperSize()() : TBRPaperSize::Default;
    if (printerPaper != TBRPaperSize::Default)
        page_.SetPaperSize(printerPaper);
    functions_.DefineFunction(QStringLiteral("PAGENUMBER"), QStringLiteral("0"));
    functions_.DefineFunction(QStringLiteral("COLUMNNUMBER"), QStringLiteral("0"));
    functions_.DefineFunction(QStringLiteral("REPORTTITLE"), QStringLiteral("''"));
}

TCustomBandRep::~TCustomBandRep() = default;

void TCustomBandRep::SetUnits(TBRUnit units) {
    page_.SetUnits(units);
    for (TBRCustomBand* band : Bands())
        band->Size().SetUnits(units);
}

// Values outside 1..300 are ignored. Each band's size takes the zoom before the page does.
void TCustomBandRep::SetZoom(int zoom) {
    if (zoom < kMinZoom || zoom > kMaxZoom)
        return;
    zoom_ = zoom;
    for (TBRCustomBand* band : Bands())
        band->Size().SetZoom(zoom);
    page_.SetZoom(zoom);
}

void TCustomBandRep::SetFont(const QFont& font) {
    font_ = font;
}

db::TDataSet* TCustomBandRep::DataSet() const {
    return controller_->DataSet();
}

void TCustomBandRep::SetDataSet(db::TDataSet* dataSet) {
    controller_->SetDataSet(dataSet);
}

bool TCustomBandRep::PrintIfEmpty() const {
    return controller_->PrintIfEmpty;
}

void TCustomBandRep::SetPrintIfEmpty(bool value) {
    controller_->PrintIfEmpty = value;
}

// Bands freed elsewhere leave a null QPointer in bands_ and are skipped here.
QList<TBRCustomBand*> TCustomBandRep::Bands() const {
    QList<TBRCustomBand*> bands;
    for (const QPointer<TBRCustomBand>& band : bands_)
        if (band)
            bands.append(band);
    return bands;
}

// Returns the first child band whose parent is band. Null entries fail qobject_cast and are passed
// over.
TBRCustomBand* TCustomBandRep::ChildBandOf(const TBRCustomBand* band) const {
    // Asked after every band printed: the kept list is read as it is.
    for (const QPointer<TBRCustomBand>& kept : bands_)
        if (auto* child = qobject_cast<TBRChildBand*>(kept.data());
            child && child->ParentBand() == band)
            return child;
    return nullptr;
}

bool TCustomBandRep::HasBand(TBRBandType type) const {
    for (TBRCustomBand* band : Bands())
        if (band->BandType() == type)
            return true;
    return false;
}

// With false, only the first band of the type is deleted; its QPointer in bands_ then reads null.
void TCustomBandRep::SetHasBand(TBRBandType type, bool value) {
    if (value) {
        if (!HasBand(type))
            CreateBand(type);
        return;
    }
    for (TBRCustomBand* band : Bands())
        if (band->BandType() == type) {
            delete band;
            return;
        }
}

// Example: paper 2970, bottom margin 100, footer reserve 150 and the cursor at 1000 leave 1720. A
// continuous export has no page end, so the whole paper length is offered. A run not started, or
// one with the cursor still at -1, has no room.
long double TCustomBandRep::SpaceLeft() const {
    if (!Running || CursorY == -1 || !ActivePrinter)
        return 0;
    if (ExportFilter && ExportFilter->IsContinuous())
        return ActivePrinter->PaperLength();
    return RoundEven(ActivePrinter->PaperLength() -
                     page_.NativeDimension(TBRPage::BottomMarginIndex) - FooterReserve - CursorY);
}

void TCustomBandRep::AddNotifyExpr(TBRExpr* expression) {
    controller_->RegisterAggregateExpr(expression);
}

// Bands belong to the report's parent when it has one, so they sit beside the report among that
// parent's children.
QObject* TCustomBandRep::BandOwner() {
    return parent() ? parent() : this;
}

// The name is unique among the direct children of the same object that owns the band.
TBRBand* TCustomBandRep::CreateBand(TBRBandType type) {
    QObject* owner = BandOwner();
    auto* band = new TBRBand(owner, type);
    band->setObjectName(MakeUniqueBandName(owner, BandNamePrefix(type)));
    band->SetParentReport(this);
    return band;
}

void TCustomBandRep::AddBand(TBRCustomBand* band) {
    if (bands_.contains(band))
        return;
    bands_.append(band);
    RebuildBandOrder();
}

void TCustomBandRep::RemoveBand(TBRCustomBand* band) {
    bands_.removeAll(band);
    RebuildBandOrder();
}

// ArrangeBands resizes bands itself with reordering_ set, and those resizes must not start another
// arrangement.
void TCustomBandRep::BandSizeChanged() {
    if (!reordering_)
        ArrangeBands();
}

// Print order is page headers, titles and column headers, then the controller's bands in its
// order, then page footers, and last any band not yet placed, in its old order. Each placed band
// pulls its chain of child bands in right after it. place skips bands already placed and bands the
// controller names that the report does not hold. Bands are bound and the controller's children
// collected before its order is asked for.
void TCustomBandRep::RebuildBandOrder() {
    BindBandsToController();
    controller_->CollectChildren();
    const QList<TBRCustomBand*> old = Bands();
    QList<TBRCustomBand*> ordered;
    const auto place = [&](TBRCustomBand* band, auto&& self) -> void {
        if (!band || ordered.contains(band) || !old.contains(band))
            return;
        ordered.append(band);
        self(band->FindChildBand(), self);
    };
    const auto placeAll = [&](TBRBandType type) {
        for (TBRCustomBand* band : old)
            if (band->BandType() == type)
                place(band, place);
    };
    placeAll(TBRBandType::rbPageHeader);
    placeAll(TBRBandType::rbTitle);
    placeAll(TBRBandType::rbColumnHeader);
    QList<TBRCustomBand*> controllerBands;
    controller_->CollectBandsInOrder(controllerBands);
    for (TBRCustomBand* band : controllerBands)
        place(band, place);
    placeAll(TBRBandType::rbPageFooter);
    for (TBRCustomBand* band : old)
        place(band, place);
    bands_.clear();
    for (TBRCustomBand* band : ordered)
        bands_.append(band);
    ArrangeBands();
}

// Each band sits at the left margin and gets the page width or a column width by its type. Bands
// are stacked from the top margin, each below the one before; a band's height is kept and only its
// width is rewritten. Example: a page width of 700 pixels, column space 20 and 3 columns give (700
// - 40) / 3 = 220.
void TCustomBandRep::ArrangeBands() {
    const auto pixels = [this](int index) {
        // Dimension indexes from WidthIndex on are converted as horizontal measures.
        const bool horizontal = index >= TBRPage::WidthIndex;
        return page_.FromNative(TBRUnit::Pixels, horizontal, page_.NativeDimension(index));
    };
    const int panelWidth = int(RoundEven(pixels(TBRPage::WidthIndex)));
    const int left = int(RoundEven(pixels(TBRPage::LeftMarginIndex)));
    const int pageWidth =
        panelWidth -
        int(RoundEven(pixels(TBRPage::LeftMarginIndex) + pixels(TBRPage::RightMarginIndex)));
    const int columns = page_.Columns();
    const int columnWidth =
        (pageWidth - int(RoundEven(pixels(TBRPage::ColumnSpaceIndex))) * (columns - 1)) / columns;
    int top = int(RoundEven(pixels(TBRPage::TopMarginIndex)));
    reordering_ = true;
    for (TBRCustomBand* band : Bands()) {
        TBRBandSize& size = band->Size();
        const int width = BandSpansPage(band->BandType()) ? pageWidth : columnWidth;
        size.SetValues({size.NativeHeight(), size.ToNative(TBRUnit::Pixels, true, width)});
        const int height =
            int(RoundEven(size.FromNative(TBRUnit::Pixels, false, size.NativeHeight())));
        band->SetBounds(QRect(left, top, width, height));
        top += height;
    }
    reordering_ = false;
}

namespace {

// The screen that report layouts are measured for.
const QImage& ScreenDevice() {
    // A 1×1 image carries the screen's resolution, so text can be laid out at screen measures
    // without a widget. At 96 pixels per inch, qRound(3779.5) gives 3780 dots per metre.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMetre = qRound(ScreenPixelsPerInch() / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

} // namespace

// The deque is kept most recent first, with at most four entries, matched on the font plus the
// device type and logical DPI; a null device gives -1, 0, 0. A hit at the front returns at once,
// and a hit further back is rotated to the front. A miss drops the oldest entry when the deque is
// full and puts a new ink in front. The returned reference stays valid until its entry is dropped,
// since the ink itself never moves.
TBRTextInk& TCustomBandRep::KeptText(TDeviceTexts& kept, const QFont& font,
                                     const QPaintDevice* device) {
    // A few fonts are kept: a page often takes turns between a title's font
    // and the body's, and each keeps the texts it has laid out.
    constexpr std::size_t kFontsKept = 4;
    const std::array<int, 3> key{device ? device->devType() : -1,
                                 device ? device->logicalDpiX() : 0,
                                 device ? device->logicalDpiY() : 0};
    const auto same = [&](const TDeviceText& text) { return text.Key == key && text.Font == font; };
    if (!kept.empty() && same(kept.front()))
        return *kept.front().Ink;
    auto found = std::find_if(kept.begin(), kept.end(), same);
    if (found == kept.end()) {
        if (kept.size() == kFontsKept)
            kept.pop_back();
        kept.push_front({font, key, std::make_unique<TBRTextInk>(font, device)});
    } else {
        std::rotate(kept.begin(), found, found + 1);
    }
    return *kept.front().Ink;
}

TBRTextInk& TCustomBandRep::DeviceText(const QFont& font, const QPaintDevice* device) const {
    return KeptText(deviceTexts_, font, device);
}

TBRTextInk& TCustomBandRep::ScreenText(const QFont& font) const {
    // The screen's measures never change: the fonts kept for it are told
    // apart by the font alone, without asking the device for its own.
    if (!screenTexts_.empty() && screenTexts_.front().Font == font)
        return *screenTexts_.front().Ink;
    return KeptText(screenTexts_, font, &ScreenDevice());
}

int TCustomBandRep::MeasureTextHeight(const QFont& font, const QString&) const {
    return ScreenText(font).Height();
}

int TCustomBandRep::MeasureTextWidth(const QFont& font, const QString& text) const {
    return ScreenText(font).Width(text) + 1;
}

bool TCustomBandRep::TextFits(const QFont& font, const QString& text, int width) const {
    // The measure is a pixel more than the advance.
    return ScreenText(font).Narrower(text, width);
}

int TBandRep::DataSetRecordCount() const {
    db::TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return 1;
    try {
        return dataSet->RecordCount();
    } catch (const std::exception&) {
        return 1;
    }
}

// Only the first band of each kind counts. Detail becomes the detail band, title the controller's
// header band and summary its footer band; a missing kind sets null.
void TBandRep::BindBandsToController() {
    TBRCustomBand* detail = nullptr;
    TBRCustomBand* header = nullptr;
    TBRCustomBand* footer = nullptr;
    for (TBRCustomBand* band : Bands()) {
        const TBRBandType type = band->BandType();
        if (type == TBRBandType::rbDetail && !detail)
            detail = band;
        else if (type == TBRBandType::rbTitle && !header)
            header = band;
        else if (type == TBRBandType::rbSummary && !footer)
            footer = band;
    }
    Controller().SetDetailBand(detail);
    Controller().SetHeaderBand(header);
    Controller().SetFooterBand(footer);
}

} // namespace kx
