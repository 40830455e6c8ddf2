/*
 * Maps each band type to a caption, a name prefix and whether it spans the page, and implements
 * the band hierarchy: a base band tracks its report, its size in native units and its pixel
 * bounds, while subclasses add a fixed or settable type, a parent band, a group footer and master,
 * or an owned controller. Every change that can alter print order ends in OrderChanged, which asks
 * the report to rebuild its band order. Link, parent-band and master setters walk their chains
 * first and refuse a value that would lead back to the band itself. Header, footer and child bands
 * are created with the band's own QObject parent and attached to the same report.
 */
#include "bandreport/engine/brband.h"

#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brcontroller.h"

#include <array>

namespace kx {

namespace {

struct TBandTypeText {
    const char* caption;
    const char* prefix;
    bool spansPage;
};

// Indexed by the enum's integer value, so the entries must stay in the enum's declaration order
// and there must be one per value.
constexpr std::array<TBandTypeText, 11> kBandTypes{{
    {"Title", "TitleBand", true},
    {"Page Header", "PageHeaderBand", true},
    {"Detail", "DetailBand", false},
    {"Page Footer", "PageFooterBand", true},
    {"Summary", "SummaryBand", true},
    {"Group Header", "GroupHeaderBand", false},
    {"Group Footer", "GroupFooterBand", false},
    {"Sub Detail", "SubDetailBand", false},
    {"Column Header", "ColumnHeaderBand", false},
    {"Overlay", "OverlayBand", true},
    {"Child", "ChildBand", false},
}};

} // namespace

QString BandCaption(TBRBandType type) {
    return QString::fromLatin1(kBandTypes[std::size_t(type)].caption);
}

QString BandNamePrefix(TBRBandType type) {
    return QString::fromLatin1(kBandTypes[std::size_t(type)].prefix);
}

bool BandSpansPage(TBRBandType type) {
    return kBandTypes[std::size_t(type)].spansPage;
}

TBRCustomBand::TBRCustomBand(QObject* owner) : QObject(owner) {
    // The hook is installed before the initial values, so a change notification from SetValues
    // reaches ApplySize and fills bounds_.
    size_.OnChanged = [this] { ApplySize(); };
    // The initial height is kCreationHeight pixels converted to native units; the width starts at
    // 0.
    size_.SetValues({size_.ToNative(TBRUnit::Pixels, false, kCreationHeight), 0});
}

TBRCustomBand::~TBRCustomBand() {
    if (report_)
        report_->RemoveBand(this);
}

void TBRCustomBand::SetParentReport(TCustomBandRep* report) {
    // Reattaching to the same report is a no-op; otherwise the band leaves its old report before
    // joining the new one.
    if (report_ == report)
        return;
    if (report_)
        report_->RemoveBand(this);
    report_ = report;
    if (report) {
        // The QPointer lets the size fall back to 10 points once the report is gone, instead of
        // reading a destroyed object.
        size_.FontSize = [report = QPointer<TCustomBandRep>(report)] {
            return report ? (long double)report->Font().pointSizeF() : 10.0L;
        };
        size_.SetUnits(report->Units());
        size_.SetZoom(report->Zoom());
        report->AddBand(this);
    }
}

void TBRCustomBand::SetBounds(const QRect& bounds) {
    bounds_ = bounds;
}

void TBRCustomBand::ApplySize() {
    // Converts the native height and width back to pixels for the design surface, then tells the
    // report so it can relayout.
    bounds_.setHeight(
        int(RoundEven(size_.FromNative(TBRUnit::Pixels, false, size_.NativeHeight()))));
    bounds_.setWidth(int(RoundEven(size_.FromNative(TBRUnit::Pixels, true, size_.NativeWidth()))));
    if (report_)
        report_->BandSizeChanged();
}

QFont TBRCustomBand::Font() const {
    return ParentFont && report_ ? report_->Font() : font_;
}

void TBRCustomBand::SetFont(const QFont& font) {
    font_ = font;
    ParentFont = false;
}

bool TBRCustomBand::SetLinkBand(TBRCustomBand* band) {
    // Walks the new band's chain of links; finding this band would make HeightWithLinks recurse
    // without end. Passing nullptr clears the link.
    for (TBRCustomBand* link = band; link; link = link->LinkBand())
        if (link == this)
            return false;
    linkBand_ = band;
    return true;
}

long double TBRCustomBand::HeightWithLinks(bool followLinks) const {
    long double height = size_.NativeHeight();
    if (followLinks && linkBand_)
        height += linkBand_->HeightWithLinks(true);
    return height;
}

bool TBRCustomBand::FitsOnPage(long double extra) const {
    // Without a report nothing fits. The test covers the band's base height, the stretch already
    // taken and the new request, so with a height of 100, Stretch 20 and extra 30 it needs
    // SpaceLeft of at least 150.
    return report_ && report_->SpaceLeft() >= RoundEven(extra + size_.NativeHeight() + Stretch);
}

bool TBRCustomBand::TryGrowHeight(long double& position, bool& started, long double extra) {
    if (!FitsOnPage(extra))
        return false;
    // The first request of a print that is smaller than the current stretch is already covered:
    // with Stretch 50 and extra 30, position becomes 50, Stretch stays 50 and the call returns
    // true.
    if (!started && extra < Stretch) {
        position = Stretch;
        started = true;
        return true;
    }
    // Otherwise the stretch grows by the full request: Stretch 50 and extra 80 give Stretch and
    // position 130.
    Stretch += extra;
    position = Stretch;
    started = true;
    return false;
}

TBRCustomBand* TBRCustomBand::FindChildBand() const {
    return report_ ? report_->ChildBandOf(this) : nullptr;
}

void TBRCustomBand::SetHasChild(bool value) {
    TBRCustomBand* child = FindChildBand();
    if (value == (child != nullptr))
        return;
    if (value) {
        // The child is a sibling of this band under the same QObject parent, not a QObject child
        // of it.
        auto* band = new TBRChildBand(parent());
        band->SetParentBand(this);
        band->SetParentReport(report_);
        return;
    }
    // A grandchild is reattached to this band before the child is deleted, so the chain of child
    // bands stays unbroken.
    if (TBRCustomBand* grandChild = child->FindChildBand())
        static_cast<TBRChildBand*>(grandChild)->SetParentBand(this);
    delete child;
}

void TBRCustomBand::OrderChanged() {
    if (report_)
        report_->RebuildBandOrder();
}

TBRBand::TBRBand(QObject* owner, TBRBandType type) : TBRCustomBand(owner), type_(type) {}

void TBRBand::SetBandType(TBRBandType type) {
    type_ = type;
    OrderChanged();
}

bool TBRChildBand::SetParentBand(TBRCustomBand* band) {
    // Follows parents only through child bands; the walk stops at the first ordinary band.
    for (TBRCustomBand* link = band; link;) {
        if (link == this)
            return false;
        auto* child = qobject_cast<TBRChildBand*>(link);
        link = child ? child->ParentBand() : nullptr;
    }
    parentBand_ = band;
    OrderChanged();
    return true;
}

void TBRGroup::SetFooterBand(TBRBand* band) {
    footerBand_ = band;
    if (band)
        band->SetBandType(TBRBandType::rbGroupFooter);
    OrderChanged();
}

void TBRGroup::SetMaster(QObject* master) {
    // Anything other than a report or a controller band is ignored without notice.
    if (!qobject_cast<TCustomBandRep*>(master) && !qobject_cast<TBRControllerBand*>(master))
        return;
    master_ = master;
    OrderChanged();
}

TBRControllerBand::TBRControllerBand(QObject* owner)
    : TBRCustomBand(owner), bandController_(std::make_unique<TBRController>(this)) {
    // The band is the detail band of its own controller.
    bandController_->SetDetailBand(this);
}

TBRControllerBand::~TBRControllerBand() = default;

bool TBRControllerBand::SetMaster(QObject* master) {
    if (!qobject_cast<TCustomBandRep*>(master) && !qobject_cast<TBRControllerBand*>(master))
        return false;
    // Follows masters only while they are controller bands; a report ends the chain.
    for (auto* band = qobject_cast<TBRControllerBand*>(master); band;
         band = qobject_cast<TBRControllerBand*>(band->Master()))
        if (band == this)
            return false;
    master_ = master;
    OrderChanged();
    return true;
}

TBRSubDetail::TBRSubDetail(QObject* owner) : TBRControllerBand(owner) {}

TBRCustomBand* TBRSubDetail::HeaderBand() const {
    return BandController().HeaderBand();
}

void TBRSubDetail::SetHeaderBand(TBRBand* band) {
    // The header band is given the group-header type so the report orders it correctly.
    BandController().SetHeaderBand(band);
    if (band)
        band->SetBandType(TBRBandType::rbGroupHeader);
    OrderChanged();
}

TBRCustomBand* TBRSubDetail::FooterBand() const {
    return BandController().FooterBand();
}

void TBRSubDetail::SetFooterBand(TBRBand* band) {
    BandController().SetFooterBand(band);
    if (band)
        band->SetBandType(TBRBandType::rbGroupFooter);
    OrderChanged();
}

void TBRSubDetail::SetHasHeader(bool value) {
    if (value == HasHeader())
        return;
    if (!value) {
        // The controller holds the header through a QPointer, so HasHeader turns false once it is
        // deleted.
        delete HeaderBand();
        return;
    }
    auto* band = new TBRBand(parent(), TBRBandType::rbGroupHeader);
    band->SetParentReport(ParentReport());
    SetHeaderBand(band);
}

void TBRSubDetail::SetHasFooter(bool value) {
    if (value == HasFooter())
        return;
    if (!value) {
        delete FooterBand();
        return;
    }
    auto* band = new TBRBand(parent(), TBRBandType::rbGroupFooter);
    band->SetParentReport(ParentReport());
    SetFooterBand(band);
}

db::TDataSet* TBRSubDetail::DataSet() const {
    return BandController().DataSet();
}

void TBRSubDetail::SetDataSet(db::TDataSet* dataSet) {
    BandController().SetDataSet(dataSet);
}

bool TBRSubDetail::PrintBefore() const {
    return BandController().PrintBefore;
}

void TBRSubDetail::SetPrintBefore(bool value) {
    BandController().PrintBefore = value;
    // PrintBefore decides whether the parent controller lists this controller before or after its
    // detail band, so the order must be rebuilt.
    OrderChanged();
}

bool TBRSubDetail::PrintIfEmpty() const {
    return BandController().PrintIfEmpty;
}

void TBRSubDetail::SetPrintIfEmpty(bool value) {
    BandController().PrintIfEmpty = value;
}

void TBRSubDetail::SetOnNeedData(TBROnNeedDataEvent handler) {
    BandController().OnNeedData = std::move(handler);
}

} // namespace kx
