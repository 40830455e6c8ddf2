/*
 * Checks the designer's pure helper functions with table-driven cases, with no widgets involved.
 * They cover fitting the page to the window and placing it, and turning font heights into point
 * sizes and back. Further cases cover building the font bar's font, alignment and diagonal codes,
 * paper sizes in both units, the startup template argument and where a document is saved.
 */
#include "tablereport/designer/designerlogic.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(DesignerLogicTest, FitZoomNeverEnlargesAndTakesTheTighterSide) {
    struct Case {
        QSize page, window;
        int zoom;
    };
    // The cases imply that 171 pixels of width and 160 of height are taken before fitting: 1197 -
    // 160 = 1037 fits exactly, 678 - 160 = 518 gives 50, 550 - 171 = 379 is half of 758, and a
    // 171-wide window leaves nothing.
    const Case cases[] = {
        {{758, 1037}, {1400, 1300}, 100}, // the page fits: no enlarging
        {{758, 1037}, {1400, 1197}, 100}, // exactly the room left: still 100
        {{758, 1037}, {1400, 678}, 50},   // 518 / 1037 = 49.95 -> 50
        {{758, 1037}, {550, 1300}, 50},   // the width is tighter: 379 / 758
        {{758, 1037}, {550, 678}, 50},
        {{758, 1037}, {171, 100}, kMinDesignerZoom}, // no room: the smallest zoom
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesignerFitZoom(c.page, c.window), c.zoom)
            << c.window.width() << "x" << c.window.height();
}

TEST(DesignerLogicTest, PagePositionCentresOnlyWithRoomToSpare) {
    // Narrower than the client: centred in the scroll box; the top half
    // rounds toward zero and gets 5 added.
    EXPECT_EQ(DesignerPagePos({758, 1037}, 1000, 820, 1300), QPoint(21, 61));
    // Not narrower than client width - 20: left 5; no height to spare: top 5.
    EXPECT_EQ(DesignerPagePos({758, 1037}, 778, 820, 1000), QPoint(5, 5));
    // A half that truncates to 0 leaves no room either.
    EXPECT_EQ(DesignerPagePos({100, 100}, 200, 181, 251), QPoint(30, 5));
}

TEST(DesignerLogicTest, PointSizeTruncatesTwice) {
    // The sign is ignored: 16 * 72 / 96 = 12 either way.
    EXPECT_EQ(PointSizeFromHeight(-16, 96), 12);
    EXPECT_EQ(PointSizeFromHeight(16, 96), 12);
    EXPECT_EQ(PointSizeFromHeight(-15, 96), 11); // 112.5 -> 112 -> 11
    EXPECT_EQ(PointSizeFromHeight(-13, 120), 7); // 78 -> 7
}

// Unlike the font dialog's start, the bar shows the size that gives the
// cell's height back.
TEST(DesignerLogicTest, FontBarShowsTheSizeThatGivesTheHeightBack) {
    // Round trip over every size the bar offers.
    for (const QString& size : DesignerFontSizes()) {
        const TLogFont font = FontBarFont(QStringLiteral("宋体"), size, false, false, false);
        EXPECT_EQ(FontBarSizeFromHeight(font.Height()), size.toInt()) << size.toStdString();
    }
    // The sign is ignored again, and a zero height falls back to 12.
    EXPECT_EQ(FontBarSizeFromHeight(-29), 22);
    EXPECT_EQ(FontBarSizeFromHeight(29), 22);
    EXPECT_EQ(FontBarSizeFromHeight(0), 12);
}

TEST(DesignerLogicTest, FontBarBuildsTheLogFont) {
    const TLogFont font =
        FontBarFont(QStringLiteral("宋体"), QStringLiteral("12"), true, false, true);
    EXPECT_EQ(font.FaceName(), QStringLiteral("宋体"));
    // 12 points at 96 dpi gives 16, stored as a negative height; bold gives weight 700 and plain
    // gives 400.
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Weight(), 700);
    EXPECT_FALSE(font.Italic());
    EXPECT_TRUE(font.Underline());
    EXPECT_EQ(FontBarFont(QStringLiteral("宋体"), QStringLiteral("9"), false, true, false).Weight(),
              400);
    // Anything that is not a positive whole number falls back to 9, while surrounding spaces are
    // trimmed.
    for (const char* size : {"", "abc", "0", "-5", "1.5"})
        EXPECT_EQ(FontBarSize(QString::fromLatin1(size)), 9) << size;
    EXPECT_EQ(FontBarSize(QStringLiteral(" 72 ")), 72);
    // -12 is the height of the fallback size: 9 * 96 / 72 = 12.
    EXPECT_EQ(
        FontBarFont(QStringLiteral("宋体"), QStringLiteral("x"), false, false, false).Height(),
        -12);
}

TEST(DesignerLogicTest, AlignmentAndDiagonalCodes) {
    EXPECT_EQ(AlignCode(0), 0);
    EXPECT_EQ(AlignCode(2), 2);
    EXPECT_EQ(AlignCode(-1), 3);
    EXPECT_EQ(DiagonalCode({false, false, false, false, false, false}), 0);
    // Each flag sets its own bit: the first three give 1, 2 and 4, and the last three give 0x100,
    // 0x200 and 0x400.
    EXPECT_EQ(DiagonalCode({true, true, true, false, false, false}), 7);
    EXPECT_EQ(DiagonalCode({false, false, false, true, true, true}), 0x700);
    EXPECT_EQ(DiagonalCode({true, false, true, false, true, false}), 1 | 4 | 512);
}

TEST(DesignerLogicTest, CustomPaperConvertsBothWays) {
    EXPECT_EQ(PaperPixels(210, 297), QSize(758, 1037));
    EXPECT_EQ(PaperMillimetres({758, 1037}), QSize(210, 297));
    EXPECT_EQ(PaperPixels(100, 50), QSize(361, 175));
}

TEST(DesignerLogicTest, FirstProgramArgumentNamesTheStartupTemplate) {
    // Only the argument after the program name is used, and an option-like argument such as a test
    // filter yields no path.
    EXPECT_EQ(StartupTemplatePath({"kxcashier", "/t/a.ept", "x"}), QStringLiteral("/t/a.ept"));
    EXPECT_EQ(StartupTemplatePath({"kxcashier"}), QString());
    EXPECT_EQ(StartupTemplatePath({"tablereport_test", "--gtest_filter=*"}), QString());
}

TEST(DesignerLogicTest, SaveTargetFollowsTheModes) {
    QByteArray stream;
    struct Case {
        TDesignerDocument document;
        QString printId, dir, table;
        TSaveTarget target;
    };
    // A default document saves nothing, and a document without a name asks for Save As. A named
    // one saves to its file, unless it has a stream, which wins. Catalogue documents need a print
    // id, and then take the folder before the table.
    const Case cases[] = {
        {{}, {}, {}, {}, TSaveTarget::Nothing},
        {{true, {}, nullptr, false, false}, {}, {}, {}, TSaveTarget::SaveAs},
        {{true, "/t/a.ept", nullptr, false, false}, {}, {}, {}, TSaveTarget::File},
        {{false, "/t/a.ept", &stream, false, false}, {}, {}, {}, TSaveTarget::Stream},
        {{true, "/t/a.ept", nullptr, true, false}, {}, "/t", {}, TSaveTarget::NoPrintId},
        {{true, {}, nullptr, true, false}, "BX1", "/t", "T", TSaveTarget::CatalogueFile},
        {{true, {}, nullptr, true, false}, "BX1", {}, "T", TSaveTarget::CatalogueTable},
        {{true, {}, nullptr, true, false}, "BX1", {}, {}, TSaveTarget::NoCataloguePlace},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(SaveTargetOf(c.document, c.printId, c.dir, c.table), c.target) << i;
    }
}

} // namespace
} // namespace kx
