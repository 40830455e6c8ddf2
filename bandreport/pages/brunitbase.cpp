/*
 * Converts lengths between tenths of a millimetre and millimetres, inches, screen pixels or
 * characters. The defaults come from the locale and the primary screen. TBRBandSize and TBRPage
 * store only native values and convert them in GetDimension and SetDimension using the current
 * units and whether the value is horizontal. Each change goes through Changed() to OnChanged,
 * while Values and SetValues pass the raw native numbers.
 */
#include "bandreport/pages/brunitbase.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <cmath>

namespace kx {

namespace {

// Width, the left and right margins and the column space follow WidthIndex in the enum; bottom,
// length and top come before it.
bool IsHorizontalPageValue(int pageIndex) {
    return pageIndex >= TBRPage::WidthIndex;
}

} // namespace

int ScreenPixelsPerInch() {
    // Without a QGuiApplication, even a core-only application, there is no screen to ask.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

bool LocaleMeasuresInInches() {
    // Every system other than metric counts as inches.
    return QLocale().measurementSystem() != QLocale::MetricSystem;
}

long double CharacterWidthMM(long double fontSize) {
    // For a font size of 10: 80 / 10 / 2.54 = 3.15; the height gives 145.3 / 10 / 2.54 = 5.72.
    return 80.0L / fontSize / 2.54L;
}

long double CharacterHeightMM(long double fontSize) {
    return 145.3L / fontSize / 2.54L;
}

TBRUnitBase::TBRUnitBase()
    : units_(LocaleMeasuresInInches() ? TBRUnit::Inches : TBRUnit::MM), pushedUnits_(units_),
      resolution_(ScreenPixelsPerInch()) {}

void TBRUnitBase::SetUnits(TBRUnit units) {
    // Calls no Changed(): stored lengths stay the same, and only how they are read changes.
    units_ = units;
}

void TBRUnitBase::SetZoom(int zoom) {
    // ToNative divides by the zoom, so zero is ignored.
    if (zoom == 0)
        return;
    zoom_ = zoom;
    Changed();
}

long double TBRUnitBase::FromNative(TBRUnit units, bool horizontal, long double value) const {
    // Uses the absolute font size, or 10 when no FontSize is set.
    const long double fontSize = FontSize ? std::fabs(FontSize()) : 10.0L;
    switch (units) {
    case TBRUnit::MM:
        return value / 10;
    case TBRUnit::Inches:
        return value / 254;
    case TBRUnit::Pixels:
        // At 96 dpi and zoom 100, native 254 gives 254 / (254 / 96) = 96 pixels; 254 also gives 1
        // inch or 25.4 mm.
        return value / (254.0L / resolution_) * zoom_ / 100;
    case TBRUnit::Characters:
        return value / (horizontal ? CharacterWidthMM(fontSize) : CharacterHeightMM(fontSize)) / 10;
    case TBRUnit::Native:
        break;
    }
    return value;
}

long double TBRUnitBase::ToNative(TBRUnit units, bool horizontal, long double value) const {
    const long double fontSize = FontSize ? std::fabs(FontSize()) : 10.0L;
    switch (units) {
    case TBRUnit::MM:
        return value * 10;
    case TBRUnit::Inches:
        return value * 254;
    case TBRUnit::Pixels:
        // At 96 dpi and zoom 200, 96 pixels give 96 * 2.6458 / 200 * 100 = 127 tenths, so zooming
        // in shortens a pixel.
        return value * (254.0L / resolution_) / zoom_ * 100;
    case TBRUnit::Characters:
        return value * (horizontal ? CharacterWidthMM(fontSize) : CharacterHeightMM(fontSize)) * 10;
    case TBRUnit::Native:
        break;
    }
    return value;
}

void TBRUnitBase::PushPixels() {
    // Only one unit is saved, so a second push before the pop saves Pixels.
    pushedUnits_ = units_;
    units_ = TBRUnit::Pixels;
}

void TBRUnitBase::PopUnits() {
    units_ = pushedUnits_;
}

void TBRUnitBase::Changed() const {
    if (OnChanged)
        OnChanged();
}

long double TBRBandSize::GetDimension(int index) const {
    // Index 0 is the height, read vertically; index 1 is the width, read horizontally.
    return FromNative(Units(), index == 1, native_[std::size_t(index)]);
}

void TBRBandSize::SetDimension(int index, long double value) {
    native_[std::size_t(index)] = ToNative(Units(), index == 1, value);
    Changed();
}

TBRValues TBRBandSize::Values() const {
    return {native_[0], native_[1]};
}

void TBRBandSize::SetValues(const TBRValues& values) {
    // Values beyond two are ignored, and missing ones leave the stored ones unchanged.
    for (qsizetype i = 0; i < values.size() && i < 2; ++i)
        native_[std::size_t(i)] = values.at(i);
    Changed();
}

TBRPage::TBRPage()
    : paperSize_(LocaleMeasuresInInches() ? TBRPaperSize::Letter : TBRPaperSize::A4) {
    // 127 tenths is half an inch; 100 is 10 mm.
    const long double margin = LocaleMeasuresInInches() ? 127 : 100;
    native_[BottomMarginIndex] = margin;
    native_[TopMarginIndex] = margin;
    native_[LeftMarginIndex] = margin;
    native_[RightMarginIndex] = margin;
    // Fills in width and length from the paper; OnChanged is not set yet, so nothing is notified.
    SetPaperSize(paperSize_);
}

long double TBRPage::GetDimension(int index) const {
    return FromNative(Units(), IsHorizontalPageValue(index), native_[std::size_t(index)]);
}

void TBRPage::SetDimension(int index, long double value) {
    // For a named paper, SetPaperSize owns these two values.
    if ((index == LengthIndex || index == WidthIndex) && paperSize_ != TBRPaperSize::Custom)
        return;
    native_[std::size_t(index)] = ToNative(Units(), IsHorizontalPageValue(index), value);
    Changed();
}

void TBRPage::SetColumns(int columns) {
    if (columns <= 0)
        return;
    columns_ = columns;
    Changed();
}

void TBRPage::SetOrientation(TBRPrinterOrientation orientation) {
    // Applying the paper again swaps width and length for the new orientation.
    orientation_ = orientation;
    SetPaperSize(paperSize_);
}

void TBRPage::SetPaperSize(TBRPaperSize size) {
    // Sizes with no dimensions keep the current width and length. The paper's values are scaled by
    // ten into tenths.
    if (const auto paper = PaperDimensions(size)) {
        const bool landscape = orientation_ == TBRPrinterOrientation::poLandscape;
        native_[WidthIndex] = (landscape ? paper->Length : paper->Width) * 10.0L;
        native_[LengthIndex] = (landscape ? paper->Width : paper->Length) * 10.0L;
    }
    paperSize_ = size;
    Changed();
}

TBRValues TBRPage::Values() const {
    // All seven values, in the order of the Dimension enum.
    return {native_.begin(), native_.end()};
}

void TBRPage::SetValues(const TBRValues& values) {
    for (qsizetype i = 0; i < values.size() && i < qsizetype(native_.size()); ++i)
        native_[std::size_t(i)] = values.at(i);
    Changed();
}

} // namespace kx
