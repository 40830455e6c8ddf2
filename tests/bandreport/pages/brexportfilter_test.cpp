/*
 * Exercises the plain-text export. TBRAsciiExportFilter lays each page out on a character grid
 * derived from the font and converts text positions into columns and lines. It stores lines as
 * code page 936 bytes and writes each page's non-empty lines to its file. The fixture starts the
 * filter on a page and places texts through PutText, and Line decodes a stored line back to text.
 * The last tests cover the error raised for a file that cannot be created, and the registry of
 * export filters.
 */
#include "bandreport/pages/brerror.h"
#include "bandreport/pages/brexportfilter.h"
#include "platform/sys/cp936.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx {
namespace {

// A 9-point cell in the filter's units: 9 × 254 / 72 = 31.75, the same formula the pixel-font test
// below expects for its line height.
constexpr long double kNinePointCell = 31.75L;

class AsciiFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        filter_.Start(2100, 2970, QFont(QStringLiteral("Arial"), 9));
        filter_.NewPage();
    }
    void TearDown() override { filter_.Finish(); }

    void Put(long double x, long double y, const QString& text,
             Qt::Alignment alignment = Qt::AlignLeft) {
        filter_.PutText(x, y, QFont(), 0xFFFFFF, alignment, text);
    }
    QString Line(int index) const { return cp936::Decode(filter_.Line(index)); }

    QTemporaryDir folder_;
    // Its initializer reads folder_, which works only because folder_ is declared, and so
    // constructed, first.
    TBRAsciiExportFilter filter_{folder_.filePath(QStringLiteral("report.txt"))};
};

TEST_F(AsciiFilterTest, ANinePointFontMakesAGridOf94Lines) {
    EXPECT_NEAR(double(filter_.CharacterWidth()), 31.75, 1e-9);
    EXPECT_NEAR(double(filter_.LineHeight()), 31.75, 1e-9);
    // 2970 / 31.75 is about 93.5, which gives 94 lines; the pixel-font test gets 70 from about
    // 70.2, so the count is rounded, not raised.
    EXPECT_EQ(filter_.LineCount(), 94);
}

TEST_F(AsciiFilterTest, TextsArePlacedOnTheCharacterGrid) {
    // Columns count from 1. 254 is 13.6 steps of 31.75 / 1.7, which rounds to column 14, so 13
    // spaces come first. The later tests place column c at c × 31.75 / 1.7.
    Put(254, 0, QStringLiteral("AB"));
    EXPECT_EQ(Line(0), QString(13, u' ') + QStringLiteral("AB"));

    // Right-aligned text ends just before its column, here 14, so ABC takes columns 11 to 13 and
    // the de placed at 14 follows it.
    Put(254, kNinePointCell, QStringLiteral("ABC"), Qt::AlignRight);
    EXPECT_EQ(Line(1), QString(10, u' ') + QStringLiteral("ABC"));
    Put(254, kNinePointCell, QStringLiteral("de"));
    EXPECT_EQ(Line(1), QString(10, u' ') + QStringLiteral("ABCde"));

    // Halves of a line round up; centred text is placed as left-aligned.
    Put(0, kNinePointCell * 2.5L, QStringLiteral("x"), Qt::AlignHCenter);
    EXPECT_EQ(Line(3), QStringLiteral("x"));
}

TEST_F(AsciiFilterTest, ALaterTextOverwritesAndLinesPastTheGridAreDropped) {
    Put(0, 0, QStringLiteral("abcdef"));
    // Column 2 overwrites in place from the second character on, keeping whatever lies past the
    // new text.
    Put(2 * kNinePointCell / 1.7L, 0, QStringLiteral("XY"));
    EXPECT_EQ(Line(0), QStringLiteral("aXYdef"));
    // Position 0 lies before the line: the text goes in front of it.
    Put(0, 0, QStringLiteral("Z"));
    EXPECT_EQ(Line(0), QStringLiteral("ZaXYdef"));

    Put(0, kNinePointCell * 200, QStringLiteral("last"));
    Put(0, kNinePointCell * 201, QStringLiteral("gone"));
    Put(0, -kNinePointCell * 3, QStringLiteral("gone"));
    EXPECT_EQ(Line(200), QStringLiteral("last"));
}

TEST_F(AsciiFilterTest, AnOverwriteNeverLeavesHalfADoubleByteCharacter) {
    const struct {
        int position;
        QString expected;
    } cases[] = {
        {2, QStringLiteral(" x文")},
        {3, QStringLiteral("中x ")},
        {1, QStringLiteral("x 文")},
    };
    for (const auto& c : cases) {
        // A new page clears the lines, so each case starts from the same text.
        filter_.NewPage();
        Put(0, 0, QStringLiteral("中文"));
        Put(c.position * kNinePointCell / 1.7L, 0, QStringLiteral("x"));
        EXPECT_EQ(Line(0), c.expected) << c.position;
    }
}

TEST_F(AsciiFilterTest, PagesWriteTheirNonEmptyLinesInCodePage936) {
    Put(0, 0, QStringLiteral("部门"));
    Put(0, kNinePointCell * 2, QStringLiteral("Total"));
    filter_.EndPage();
    filter_.NewPage();
    filter_.EndPage();
    filter_.NewPage();
    Put(0, 0, QStringLiteral("p3"));
    filter_.EndPage();
    filter_.Finish();
    QFile file(filter_.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), cp936::Encode(QStringLiteral("部门")) + "\r\nTotal\r\np3\r\n");
}

TEST(TBRAsciiExportFilterTest, APixelSizedFontCountsItsPixelsAsPoints) {
    QTemporaryDir folder;
    TBRAsciiExportFilter filter(folder.filePath(QStringLiteral("a.txt")));
    QFont pixelFont;
    pixelFont.setPixelSize(12);
    filter.Start(2970, 2970, pixelFont);
    // A size of 12 pixels is taken as 12 points. That gives 12 × 254 / 72 ≈ 42.33 per line and
    // 2970 / 42.33 ≈ 70.2 lines, rounded to 70.
    EXPECT_NEAR(double(filter.LineHeight()), 12 * 254.0 / 72, 1e-9);
    EXPECT_EQ(filter.LineCount(), 70);
    filter.Finish();
}

TEST(TBRAsciiExportFilterTest, AFileThatCannotBeCreatedRaisesAnError) {
    TBRAsciiExportFilter filter(QStringLiteral("/nonexistent-folder/report.txt"));
    // Start throws EBRError when the file cannot be opened, and the filter stays inactive
    // afterwards.
    EXPECT_THROW(filter.Start(2100, 2970, QFont()), EBRError);
    EXPECT_FALSE(filter.Active());
}

TEST(TBRExportFilterLibraryTest, TheTextFilterIsListedOnceWhileItsComponentLives) {
    TBRExportFilterLibrary& library = TBRExportFilterLibrary::Instance();
    const QString pageFile = QStringLiteral("Report page file(*.BRP)|*.BRP");
    // With no filter registered, only the page-file entry is offered.
    EXPECT_EQ(library.BuildSaveDialogFilter(), pageFile);
    {
        TBRTextFilter first;
        // Registering the class while a TBRTextFilter exists yields one entry, and the entry goes
        // away when that component is destroyed at the end of the block.
        library.RegisterFilter(AsciiExportFilterClass());
        EXPECT_EQ(library.Entries().size(), 1);
        EXPECT_EQ(library.BuildSaveDialogFilter(),
                  pageFile + QStringLiteral("|Text file (*.TXT)|*.TXT"));
    }
    EXPECT_TRUE(library.Entries().isEmpty());
    EXPECT_EQ(library.BuildSaveDialogFilter(), pageFile);
}

} // namespace
} // namespace kx
