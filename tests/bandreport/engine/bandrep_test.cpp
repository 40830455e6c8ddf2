/*
 * Tests for the design-time report model: locale and printer defaults, unit conversion from native
 * tenths of a millimetre, paper size and orientation, clamping of zoom, columns and preview sizes,
 * band creation and naming, refusal of circular links, clearing of pointers to freed objects,
 * print order of bands, band layout and frame thickness. The fixture sets the default locale to
 * Chinese/China and makes the new-printer hook return the default paper size. It also requires a
 * 96 pixels-per-inch screen. Every expected pixel and millimetre figure below assumes these three
 * settings.
 */
#include "bandreport/engine/bandrep.h"
#include "platform/db/database/query.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

// Values are long double and are compared as double. Expected figures such as 0.393701 are rounded
// to six digits, so 1e-3 absorbs that rounding.
constexpr double kTolerance = 1e-3;

class BandRepTest : public ::testing::Test {
protected:
    // A Chinese/China locale is metric, so a new report starts in millimetres on A4. Default paper
    // from the hook leaves the locale's choice in force. The 96 ppi assertion guards pixel
    // expectations such as 37.7953 = 100 tenths × 96 / 254.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        SetNewPrinterPaperSize([] { return TBRPaperSize::Default; });
        ASSERT_EQ(ScreenPixelsPerInch(), 96);
    }
    // The locale and the printer hook are process-wide, so both are reset to keep later tests
    // unaffected.
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        SetNewPrinterPaperSize({});
    }

    TBRBand* AddBand(TBRBandType type) { return report_->CreateBand(type); }

    QObject form_;
    // form_ is declared first, so it exists before report_ is built with &form_ as its owner. When
    // form_ is destroyed, it takes the report with it.
    TBandRep* report_ = new TBandRep(&form_);
};

// A4 is 210 × 297 mm, which is 2100 and 2970 tenths. The 100 entries are 10 mm margins and the
// last entry is zero.
TEST_F(BandRepTest, ANewReportOnAMetricLocaleIsA4InMillimetres) {
    TBandRep report(&form_);
    EXPECT_EQ(report.Units(), TBRUnit::MM);
    EXPECT_EQ(report.Page().PaperSize(), TBRPaperSize::A4);
    EXPECT_EQ(report.Page().Orientation(), TBRPrinterOrientation::poPortrait);
    const TBRValues expected{100, 2970, 100, 2100, 100, 100, 0};
    ASSERT_EQ(report.Page().Values().size(), expected.size());
    // The index is streamed into the failure message so that a mismatch names the entry.
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(double(report.Page().Values().at(i)), double(expected.at(i)), kTolerance) << i;
    EXPECT_EQ(report.Font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(report.Font().pointSize(), 10);
    EXPECT_EQ(report.Options, TCustomBandRep::FirstPageHeader | TCustomBandRep::LastPageFooter);
    EXPECT_TRUE(report.PrintIfEmpty());
    EXPECT_EQ(report.Functions().FunctionText(QStringLiteral("PAGENUMBER")), QStringLiteral("0"));
    EXPECT_EQ(report.Functions().FunctionText(QStringLiteral("COLUMNNUMBER")), QStringLiteral("0"));
    EXPECT_EQ(report.Functions().FunctionText(QStringLiteral("REPORTTITLE")), QStringLiteral("''"));
}

// A US locale gives Letter in inches. The top margin is stored as 127 tenths (12.7 mm), which
// reads back as 0.5 inch.
TEST_F(BandRepTest, ANewReportOnAnInchLocaleIsLetterInInches) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TBandRep report(&form_);
    EXPECT_EQ(report.Units(), TBRUnit::Inches);
    EXPECT_EQ(report.Page().PaperSize(), TBRPaperSize::Letter);
    EXPECT_NEAR(double(report.Page().NativeDimension(TBRPage::TopMarginIndex)), 127, kTolerance);
    EXPECT_NEAR(double(report.Page().TopMargin()), 0.5, kTolerance);
}

// A non-default size from the new-printer hook overrides the locale's paper. A5 is 210 mm long,
// giving 2100 tenths.
TEST_F(BandRepTest, ANewReportTakesThePaperOfANewPrinter) {
    SetNewPrinterPaperSize([] { return TBRPaperSize::A5; });
    TBandRep report(&form_);
    EXPECT_EQ(report.Page().PaperSize(), TBRPaperSize::A5);
    EXPECT_NEAR(double(report.Page().NativeDimension(TBRPage::LengthIndex)), 2100, kTolerance);
}

// Both margins are 100 tenths (10 mm). In inches that is 100 / 254 = 0.393701, and in pixels it is
// 100 × 96 / 254 = 37.7953. Characters use different factors across (80.0) and down (145.3), so
// top and left differ in that unit.
TEST_F(BandRepTest, UnitsConvertFromTenthsOfAMillimetre) {
    const struct {
        TBRUnit units;
        double topMargin;
        double leftMargin;
    } cases[] = {
        {TBRUnit::MM, 10, 10},
        {TBRUnit::Inches, 0.393701, 0.393701},
        {TBRUnit::Pixels, 37.7953, 37.7953},
        {TBRUnit::Characters, 100 / (145.3 / 10 / 2.54) / 10, 100 / (80.0 / 10 / 2.54) / 10},
        {TBRUnit::Native, 100, 100},
    };
    for (const auto& c : cases) {
        report_->SetUnits(c.units);
        EXPECT_NEAR(double(report_->Page().TopMargin()), c.topMargin, kTolerance) << int(c.units);
        EXPECT_NEAR(double(report_->Page().LeftMargin()), c.leftMargin, kTolerance) << int(c.units);
        // Writing the converted value back must land on 100 native tenths again, which checks the
        // conversion in both directions.
        report_->Page().SetDimension(TBRPage::BottomMarginIndex, c.topMargin);
        EXPECT_NEAR(double(report_->Page().NativeDimension(TBRPage::BottomMarginIndex)), 100,
                    kTolerance)
            << int(c.units);
    }
    // Pixel values scale with zoom: 37.7953 × 200 % = 75.5906.
    report_->SetUnits(TBRUnit::Pixels);
    report_->SetZoom(200);
    EXPECT_NEAR(double(report_->Page().TopMargin()), 75.5906, kTolerance);
}

// 26 pixels at 96 ppi is 26 × 254 / 96 = 68.7917 tenths. PushPixels switches units only until
// PopUnits restores millimetres (6.87917). The on-screen bounds keep the 26 pixels.
TEST_F(BandRepTest, ABand26PixelsHighIsKeptInTenthsOfAMillimetre) {
    TBRBand* band = AddBand(TBRBandType::rbDetail);
    band->Size().PushPixels();
    band->Size().SetHeight(26);
    band->Size().PopUnits();
    EXPECT_NEAR(double(band->Size().Values().at(0)), 68.7917, kTolerance);
    EXPECT_EQ(band->Bounds().height(), 26);
    EXPECT_NEAR(double(band->Size().Height()), 6.87917, kTolerance);
}

// Landscape A5 swaps the sheet so the longer side, 2100, becomes the width.
TEST_F(BandRepTest, PaperSizeAndOrientationSetTheSheet) {
    TBRPage& page = report_->Page();
    page.SetUnits(TBRUnit::Native);
    page.SetOrientation(TBRPrinterOrientation::poLandscape);
    page.SetPaperSize(TBRPaperSize::A5);
    EXPECT_NEAR(double(page.Width()), 2100, kTolerance);
    EXPECT_NEAR(double(page.Length()), 1480, kTolerance);
    page.SetOrientation(TBRPrinterOrientation::poPortrait);
    EXPECT_NEAR(double(page.Width()), 1480, kTolerance);
    EXPECT_NEAR(double(page.Length()), 2100, kTolerance);

    // A row stored wider than long stays so.
    page.SetPaperSize(TBRPaperSize::Ledger);
    EXPECT_NEAR(double(page.Width()), 4318, kTolerance);
    EXPECT_NEAR(double(page.Length()), 2794, kTolerance);

    // While a named paper size is set, an explicit width is ignored. Switching to Custom keeps the
    // current 2100 width, and only then does a set width take effect.
    page.SetPaperSize(TBRPaperSize::A4);
    page.SetDimension(TBRPage::WidthIndex, 1000);
    EXPECT_NEAR(double(page.Width()), 2100, kTolerance);
    page.SetPaperSize(TBRPaperSize::Custom);
    EXPECT_NEAR(double(page.Width()), 2100, kTolerance);
    page.SetDimension(TBRPage::WidthIndex, 1000);
    EXPECT_NEAR(double(page.Width()), 1000, kTolerance);
}

// 0, 301 and -5 are all rejected while 300 is accepted, so zoom stays at its starting 100. Zero
// columns leaves one column, and non-positive preview sizes leave 500.
TEST_F(BandRepTest, ZoomColumnsAndPreviewSizesIgnoreValuesOutOfRange) {
    for (int zoom : {0, 301, -5})
        report_->SetZoom(zoom);
    EXPECT_EQ(report_->Zoom(), 100);
    report_->SetZoom(300);
    EXPECT_EQ(report_->Zoom(), 300);
    report_->Page().SetColumns(0);
    EXPECT_EQ(report_->Page().Columns(), 1);
    report_->SetPreviewWidth(0);
    report_->SetPreviewHeight(-3);
    EXPECT_EQ(report_->PreviewWidth(), 500);
    EXPECT_EQ(report_->PreviewHeight(), 500);
}

// Turning a band on twice creates it once. Names are the type name plus the lowest unused number,
// and bands are owned by the form, not the report. After DetailBand1 is removed, the number 1 is
// free again.
TEST_F(BandRepTest, BandSwitchesCreateOneBandAndNamesTakeTheLowestFreeNumber) {
    report_->SetHasBand(TBRBandType::rbDetail, true);
    report_->SetHasBand(TBRBandType::rbDetail, true);
    ASSERT_EQ(report_->Bands().size(), 1);
    EXPECT_EQ(report_->Bands().at(0)->objectName(), QStringLiteral("DetailBand1"));
    EXPECT_EQ(report_->Bands().at(0)->parent(), &form_);
    EXPECT_EQ(AddBand(TBRBandType::rbDetail)->objectName(), QStringLiteral("DetailBand2"));
    EXPECT_EQ(AddBand(TBRBandType::rbPageFooter)->objectName(), QStringLiteral("PageFooterBand1"));

    report_->SetHasBand(TBRBandType::rbDetail, false);
    EXPECT_EQ(report_->Bands().size(), 2);
    EXPECT_EQ(AddBand(TBRBandType::rbDetail)->objectName(), QStringLiteral("DetailBand1"));
    EXPECT_FALSE(report_->HasBand(TBRBandType::rbTitle));
}

// a→c is refused because c already reaches a through b. A band linked to itself is refused too,
// and the old null link stays. Child-band parents and sub-detail masters follow the same rule. A
// plain QObject is not accepted as a master.
TEST_F(BandRepTest, CircularLinksAreRefusedAndTheOldValueStays) {
    TBRBand* a = AddBand(TBRBandType::rbDetail);
    TBRBand* b = AddBand(TBRBandType::rbDetail);
    TBRBand* c = AddBand(TBRBandType::rbDetail);
    EXPECT_TRUE(b->SetLinkBand(a));
    EXPECT_TRUE(c->SetLinkBand(b));
    EXPECT_FALSE(a->SetLinkBand(c));
    EXPECT_FALSE(a->SetLinkBand(a));
    EXPECT_EQ(a->LinkBand(), nullptr);

    auto* first = new TBRChildBand(&form_);
    auto* second = new TBRChildBand(&form_);
    EXPECT_TRUE(first->SetParentBand(a));
    EXPECT_TRUE(second->SetParentBand(first));
    EXPECT_FALSE(first->SetParentBand(second));
    EXPECT_EQ(first->ParentBand(), a);

    auto* outer = new TBRSubDetail(&form_);
    auto* inner = new TBRSubDetail(&form_);
    EXPECT_TRUE(outer->SetMaster(report_));
    EXPECT_TRUE(inner->SetMaster(outer));
    EXPECT_FALSE(outer->SetMaster(inner));
    EXPECT_FALSE(outer->SetMaster(&form_));
    EXPECT_EQ(outer->Master(), report_);
}

// With links followed, the chain a→b→c sums 100 + 50 + 7 = 157. Without them, only a's own 100
// counts.
TEST_F(BandRepTest, HeightWithLinksAddsTheLinkedBandsInTenthsOfAMillimetre) {
    report_->SetUnits(TBRUnit::Native);
    TBRBand* a = AddBand(TBRBandType::rbDetail);
    TBRBand* b = AddBand(TBRBandType::rbDetail);
    TBRBand* c = AddBand(TBRBandType::rbDetail);
    a->Size().SetHeight(100);
    b->Size().SetHeight(50);
    c->Size().SetHeight(7);
    a->SetLinkBand(b);
    b->SetLinkBand(c);
    EXPECT_NEAR(double(a->HeightWithLinks(true)), 157, kTolerance);
    EXPECT_NEAR(double(a->HeightWithLinks(false)), 100, kTolerance);
}

// Making a detail band a group footer retypes it to rbGroupFooter. Deleting the band, or
// destroying the query, clears the pointer held to it.
TEST_F(BandRepTest, FreedObjectsLeaveNoReferencesBehind) {
    auto* group = new TBRGroup(&form_);
    TBRBand* footer = AddBand(TBRBandType::rbDetail);
    group->SetFooterBand(footer);
    EXPECT_EQ(footer->BandType(), TBRBandType::rbGroupFooter);
    delete footer;
    EXPECT_EQ(group->FooterBand(), nullptr);

    auto dataSet = std::make_unique<db::TQuery>();
    report_->SetDataSet(dataSet.get());
    EXPECT_EQ(report_->DataSet(), dataSet.get());
    dataSet.reset();
    EXPECT_EQ(report_->DataSet(), nullptr);
}

// Named bands show their object name. Unnamed ones fall back to Caption, such as the child band
// that SetHasChild creates, which reads "Child".
QStringList Captions(const TCustomBandRep& report) {
    QStringList captions;
    for (TBRCustomBand* band : report.Bands())
        captions.append(band->objectName().isEmpty() ? band->Caption() : band->objectName());
    return captions;
}

// Bands are created in scrambled order and placed afterwards. Bands() must still list them in the
// print order given in the expectations below.
TEST_F(BandRepTest, BandsAreKeptInPrintOrderWhateverTheirPlacing) {
    AddBand(TBRBandType::rbPageFooter)->setObjectName(QStringLiteral("pagefooter"));
    AddBand(TBRBandType::rbSummary)->setObjectName(QStringLiteral("summary"));
    TBRBand* detail = AddBand(TBRBandType::rbDetail);
    detail->setObjectName(QStringLiteral("detail"));
    TBRBand* groupFooter = AddBand(TBRBandType::rbDetail);
    groupFooter->setObjectName(QStringLiteral("groupfooter"));
    auto* inner = new TBRGroup(&form_);
    inner->setObjectName(QStringLiteral("innergroup"));
    auto* outer = new TBRGroup(&form_);
    outer->setObjectName(QStringLiteral("outergroup"));
    AddBand(TBRBandType::rbTitle)->setObjectName(QStringLiteral("title"));
    AddBand(TBRBandType::rbPageHeader)->setObjectName(QStringLiteral("pageheader"));
    AddBand(TBRBandType::rbOverlay)->setObjectName(QStringLiteral("overlay"));
    inner->SetParentReport(report_);
    outer->SetParentReport(report_);
    inner->SetMaster(report_);
    outer->SetMaster(report_);
    outer->SetFooterBand(groupFooter);
    // The child band is listed straight after its detail band and disappears from the list when
    // switched off.
    detail->SetHasChild(true);

    EXPECT_EQ(Captions(*report_),
              (QStringList{"pageheader", "title", "innergroup", "outergroup", "detail", "Child",
                           "groupfooter", "summary", "pagefooter", "overlay"}));

    detail->SetHasChild(false);
    EXPECT_EQ(Captions(*report_),
              (QStringList{"pageheader", "title", "innergroup", "outergroup", "detail",
                           "groupfooter", "summary", "pagefooter", "overlay"}));
}

// A sub-detail with header and footer prints after the master's detail by default. SetPrintBefore
// moves all three ahead of it. After the first explicit RebuildBandOrder, later changes reorder
// the list without another call.
TEST_F(BandRepTest, SubDetailsPrintBeforeOrAfterTheMasterDetail) {
    TBRBand* detail = AddBand(TBRBandType::rbDetail);
    detail->setObjectName(QStringLiteral("detail"));
    auto* sub = new TBRSubDetail(&form_);
    sub->setObjectName(QStringLiteral("sub"));
    sub->SetParentReport(report_);
    sub->SetMaster(report_);
    sub->SetHasHeader(true);
    sub->SetHasFooter(true);
    sub->HeaderBand()->setObjectName(QStringLiteral("subheader"));
    sub->FooterBand()->setObjectName(QStringLiteral("subfooter"));
    report_->RebuildBandOrder();
    EXPECT_EQ(Captions(*report_), (QStringList{"detail", "subheader", "sub", "subfooter"}));
    sub->SetPrintBefore(true);
    EXPECT_EQ(Captions(*report_), (QStringList{"subheader", "sub", "subfooter", "detail"}));
    sub->SetHasFooter(false);
    EXPECT_EQ(Captions(*report_), (QStringList{"subheader", "sub", "detail"}));
}

// A4 at 96 ppi is 794 pixels wide and the 10 mm margins are 38 pixels each. The title spans 794 −
// 76 = 718 and ends at y 68, where the detail starts. The detail's width is one of two columns:
// (718 − 10) / 2 = 354. Its height of 40 is its unchanged default.
TEST_F(BandRepTest, BandsAreLaidOutDownThePageWithPageAndColumnWidths) {
    report_->Page().SetColumns(2);
    report_->SetUnits(TBRUnit::Pixels);
    report_->Page().SetDimension(TBRPage::ColumnSpaceIndex, 10);
    TBRBand* title = AddBand(TBRBandType::rbTitle);
    TBRBand* detail = AddBand(TBRBandType::rbDetail);
    title->Size().SetHeight(30);
    // A4 at 96 pixels per inch is 794 wide; margins of 10 mm are 38.
    EXPECT_EQ(title->Bounds(), QRect(38, 38, 794 - 76, 30));
    EXPECT_EQ(detail->Bounds(), QRect(38, 68, (794 - 76 - 10) / 2, 40));
}

TEST_F(BandRepTest, FrameLinesAreStripsOfTheWidthInPointsAtTheDeviceScale) {
    TBRFrame frame;
    // Device scales are in pixels per tenth of a millimetre: 96 / 254 for the screen and 600 / 254
    // for a 600 dpi printer.
    const long double screen = 96.0L / 254;
    const long double printer = 600.0L / 254;
    // The default width is 1 point, which is 254 / 72 ≈ 3.53 tenths. That rounds to 1 pixel on
    // screen (1.33) and 8 on the printer (8.33). Width 0 draws nothing, and a negative width still
    // yields a one-pixel line.
    EXPECT_EQ(frame.Thickness(screen), 1);
    EXPECT_EQ(frame.Thickness(printer), 8);
    frame.SetWidth(0);
    EXPECT_EQ(frame.Thickness(printer), 0);
    frame.SetWidth(-1);
    EXPECT_EQ(frame.Thickness(printer), 1);

    frame.SetWidth(2);
    frame.SetDrawTop(true);
    frame.SetDrawRight(true);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter canvas(&image);
        frame.PaintFrame(canvas, QRect(2, 2, 10, 10), screen, screen);
    }
    // 2 points at screen scale are round(2.667) = 3 pixels.
    EXPECT_EQ(image.pixelColor(2, 4), QColor(Qt::black));
    // The rectangle spans x and y from 2 to 11. The top strip covers rows 2–4, so row 5 is white.
    EXPECT_EQ(image.pixelColor(2, 5), QColor(Qt::white));
    // The right strip covers columns 9–11, inside the rectangle's right edge, so column 8 is white
    // and nothing is drawn at x 12.
    EXPECT_EQ(image.pixelColor(9, 11), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(8, 11), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(12, 2), QColor(Qt::white));
}

} // namespace
} // namespace kx
