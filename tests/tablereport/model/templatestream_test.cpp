/*
 * Checks the binary template format: WriteTemplate against golden bytes, ReadTemplate on round
 * trips, on older signatures, under its options and on damaged or cut streams, and
 * SaveTemplateFile and LoadTemplateFile on disk. StreamBuilder assembles streams field by field in
 * little-endian order, following the header, line, cell and trailer layout that the golden bytes
 * annotate, so tests can produce versions and damage that the writer never emits. A refused read
 * throws ETemplateFormat and must leave the target unchanged; the tests check this by writing the
 * control again and comparing the bytes.
 */
#include "tablereport/model/templatestream.h"

#include "platform/print/writefailure.h"
#include "platform/sys/cp936.h"
#include "tablereport/model/reportcontrol.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/folderbytes.h"
#include "tests/tablereport/model/fakemeasurer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace kx {
namespace {

QByteArray Hex(const char* text) {
    // Spaces only group the digits and are removed before decoding.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Builds streams field by field, for versions and damage the writer never
// produces.
class StreamBuilder {
public:
    StreamBuilder& U8(uint8_t v) { return Raw(QByteArray(1, char(v))); }
    StreamBuilder& U16(uint16_t v) { return Int(v); }
    StreamBuilder& I32(int32_t v) { return Int(v); }
    StreamBuilder& Raw(const QByteArray& bytes) {
        bytes_ += bytes;
        return *this;
    }
    // A text is an int32 byte count followed by the bytes, with no terminator.
    StreamBuilder& Text(const QByteArray& bytes) { return I32(int32_t(bytes.size())).Raw(bytes); }
    QByteArray Bytes() const { return bytes_; }

    // Header of a page with the given cell counts per line.
    StreamBuilder& Header(uint16_t signature, std::initializer_list<int32_t> cellCounts) {
        // Signature, zoom 100 and page 758 x 1037, then the pixel and millimetre margins, in the
        // golden order.
        U16(signature).I32(100).I32(758).I32(1037);
        for (int32_t v : {77, 77, 38, 58, 20, 20, 10, 15})
            I32(v);
        // Three reserved fields come before the line count, which lands at byte 55 (2 + 12 + 32 +
        // 9), where a damage case overwrites it.
        U8(1).I32(2000).I32(1).I32(int32_t(cellCounts.size()));
        // One cell count per line follows, from byte 59.
        for (int32_t count : cellCounts)
            I32(count);
        return *this;
    }
    StreamBuilder& Line(int32_t index) {
        // Index, content height 20, a zero and top, then the line rectangle.
        for (int32_t v : {index, 20, 0, 77 + 20 * index, 77, 77, 177, 97})
            I32(v);
        return *this;
    }
    // A cell up to its text; the caller adds what the version holds after it.
    StreamBuilder& CellHead(int32_t index, const QByteArray& text) {
        // Margin 5, index, left and width; the width sits 12 bytes into the cell record.
        for (int32_t v : {5, index, 77 + 100 * index, 100})
            I32(v);
        // Eleven zeros fill the cell rectangle, the text rectangle and the three heights.
        for (int i = 0; i < 11; ++i)
            I32(0);
        // Four borders, each a flag byte and a width.
        for (int i = 0; i < 4; ++i)
            U8(1).I32(1);
        for (int32_t v : {0, 0, 0xFFFFFF, 0, 1})
            I32(v);
        return Text(text);
    }
    StreamBuilder& CellTail(int32_t ownerLine, int32_t ownerCell,
                            std::initializer_list<int32_t> merged = {}) {
        // The default font is written as its raw 60 bytes.
        Raw(QByteArray(reinterpret_cast<const char*>(TLogFont::Default().Bytes.data()), 60));
        // Owner line and cell, with -1 for none, then the count of merged pairs; merged holds flat
        // line and cell values, so its size is halved.
        I32(ownerLine).I32(ownerCell).I32(int32_t(merged.size() / 2));
        for (int32_t v : merged)
            I32(v);
        return *this;
    }
    // The third field is read back as PaperLength, as the older-version test checks.
    StreamBuilder& Trailer() { return I32(9).I32(1).I32(2970).I32(2100).I32(0); }

private:
    template <typename T> StreamBuilder& Int(T v) {
        char buffer[sizeof(T)];
        // Writes through qToLittleEndian, so the byte order does not depend on the host.
        qToLittleEndian<T>(v, buffer);
        return Raw(QByteArray(buffer, sizeof(T)));
    }
    QByteArray bytes_;
};

class TemplateStreamTest : public ::testing::Test {
protected:
    FakeMeasurer measurer;
    TReportControl grid{&measurer};

    void Build(int columns, int rows) {
        for (int r = 0; r < rows; ++r)
            grid.AppendLine()->CreateCells(0, columns, columns * 100);
        grid.UpdateLines();
    }
    TReportCell* Cell(TReportControl& page, int line, int cell) {
        return page.Lines[line]->Cells[cell].get();
    }
};

TEST_F(TemplateStreamTest, OneCellTemplateGoldenBytes) {
    Build(1, 1);
    const QByteArray expected =
        Hex("57aa"                                            // signature
            "64000000 f6020000 0d040000"                      // zoom, page 758 x 1037
            "4d000000 4d000000 26000000 3a000000"             // margins px l t r b
            "14000000 14000000 0a000000 0f000000"             // margins mm l t r b
            "01 d0070000 01000000"                            // reserved
            "01000000 01000000"                               // one line of one cell
            "00000000 14000000 00000000 4d000000"             // line 0: content 20, top 77
            "4d000000 4d000000 b1000000 61000000"             // line rectangle
            "05000000 00000000 4d000000 64000000"             // margin, index, left, width
            "4d000000 4d000000 b1000000 61000000"             // cell rectangle
            "53000000 4f000000 ab000000 5f000000"             // text rectangle
            "00000000 14000000 00000000"                      // heights
            "01 01000000 01 01000000 01 01000000 01 01000000" // borders
            "00000000 00000000 ffffff00 00000000 01000000"    // diagonal, colours, alignment
            "00000000 00000000 00"                            // text, format, no picture
            "f0ffffff 00000000 00000000 00000000 00000000"    // font height -16
            "00000001 00000000 cbcecce5 00000000"             // character set 1, 宋体
            "00000000 00000000 00000000 00000000 00000000 00000000"
            "ffffffff ffffffff 00000000"                     // no merges
            "00000000 00000000 00000000 00000000 00000000"); // trailer
    // Compared as hex so that a mismatch prints readable bytes.
    EXPECT_EQ(WriteTemplate(grid).toHex(), expected.toHex());
}

TEST_F(TemplateStreamTest, RoundTripKeepsMergesPictureFontsMarginsAndPaper) {
    QTemporaryDir folder;
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = folder.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(image.save(png));

    Build(3, 3);
    grid.SetMargins(25, 15, 12, 18);
    // The CR LF stays part of the text; after the round trip, the merged cell's text follows it in
    // the owner.
    Cell(grid, 0, 0)->SetCellText(QStringLiteral("收款单位\r\n"));
    Cell(grid, 1, 0)->SetCellText(QStringLiteral("并入"));
    // Merged by hand, so reading must rebuild both MergedCells and MergeOwner from the stored
    // links.
    Cell(grid, 0, 0)->AddMergedCell(Cell(grid, 1, 0));
    Cell(grid, 0, 0)->AddMergedCell(Cell(grid, 2, 0));
    TLogFont font = TLogFont::Default();
    font.SetFaceName(QStringLiteral("黑体"));
    font.SetWeight(700);
    font.SetHeight(-21);
    Cell(grid, 0, 1)->SetFont(font);
    Cell(grid, 0, 1)->SetDisplayFormat(QStringLiteral("大写金额"));
    Cell(grid, 0, 2)->Diagonal = DiagonalLeftToCorner | DiagonalRightToMiddle;
    Cell(grid, 0, 2)->SetBackColor(0x00C0FF);
    Cell(grid, 1, 1)->SetBottomLine(false);
    // The PNG is kept as a BMP, checked below by its BM signature and the size field at byte 2.
    grid.LoadCellPicture(Cell(grid, 1, 2), png);
    grid.Lines[2]->SetUserHeight(45);
    grid.PaperSize = 256;
    grid.PaperLength = 1000;
    grid.PaperWidth = 1500;
    grid.UpdateLines();

    const QByteArray& bmp = Cell(grid, 1, 2)->Picture;
    ASSERT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(bmp.size()));

    const QByteArray written = WriteTemplate(grid);
    TReportControl read(&measurer);
    ReadTemplate(written, read);
    // Writing the read control again reproduces the stream byte for byte, so no stored field is
    // lost.
    EXPECT_EQ(WriteTemplate(read).toHex(), written.toHex());

    TReportCell* owner = Cell(read, 0, 0);
    EXPECT_EQ(owner->Text(), QStringLiteral("收款单位\r\n并入"));
    EXPECT_EQ(owner->MergedCells, (std::vector<TReportCell*>{Cell(read, 1, 0), Cell(read, 2, 0)}));
    EXPECT_EQ(Cell(read, 2, 0)->MergeOwner, owner);
    EXPECT_EQ(Cell(read, 0, 1)->LogFont().FaceName(), QStringLiteral("黑体"));
    EXPECT_EQ(Cell(read, 0, 1)->DisplayFormat(), QStringLiteral("大写金额"));
    EXPECT_EQ(QImage::fromData(Cell(read, 1, 2)->Picture).size(), QSize(7, 5));
    EXPECT_EQ(read.GetMargins(), (std::array<int32_t, 4>{25, 15, 12, 18}));
    EXPECT_EQ(read.LeftMarginPx, grid.LeftMarginPx);
    EXPECT_EQ(read.PaperSize, 256);
    EXPECT_EQ(read.PaperWidth, 1500);
    EXPECT_EQ(read.CellAt({owner->CellLeft() + 5, read.Lines[2]->LineTop() + 5}), owner);
}

TEST_F(TemplateStreamTest, SavingAtZoomStoresHundredAndLeavesGridZoom) {
    Build(1, 1);
    grid.SetZoom(150);
    const QByteArray bytes = WriteTemplate(grid);
    // The zoom field at byte 2 holds 100 while the grid shows 150, and the grid keeps its zoomed
    // width, 758 × 1.5 = 1137.
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 2), 100);
    EXPECT_EQ(grid.Zoom, 150);
    EXPECT_EQ(grid.ControlWidth, 1137);
    TReportControl read(&measurer);
    read.SetZoom(200);
    // Reading resets a control at zoom 200 to 100 and to the stored page width.
    ReadTemplate(bytes, read);
    EXPECT_EQ(read.Zoom, 100);
    EXPECT_EQ(read.PageWidth, 758);
}

TEST_F(TemplateStreamTest, OlderVersionsReadWithoutFormatOrPicture) {
    const QByteArray text = cp936::Encode(QStringLiteral("旧"));
    // The oldest signature has no display format or picture after the text.
    const QByteArray oldest = StreamBuilder()
                                  .Header(kTemplateSignatureOldest, {1})
                                  .Line(0)
                                  .CellHead(0, text)
                                  .CellTail(-1, -1)
                                  .Trailer()
                                  .Bytes();
    ReadTemplate(oldest, grid);
    EXPECT_EQ(Cell(grid, 0, 0)->Text(), QStringLiteral("旧"));
    EXPECT_TRUE(Cell(grid, 0, 0)->DisplayFormat().isEmpty());
    EXPECT_EQ(grid.PaperLength, 2970);

    // The middle signature adds the format text but has no picture flag.
    const QByteArray middle = StreamBuilder()
                                  .Header(kTemplateSignatureMiddle, {1})
                                  .Line(0)
                                  .CellHead(0, text)
                                  .Text("0.00")
                                  .CellTail(-1, -1)
                                  .Trailer()
                                  .Bytes();
    ReadTemplate(middle, grid);
    EXPECT_EQ(Cell(grid, 0, 0)->DisplayFormat(), QStringLiteral("0.00"));
    EXPECT_FALSE(Cell(grid, 0, 0)->HasPicture);
}

TEST_F(TemplateStreamTest, FillerReaderKeepsZoomAndLeftEdgesAndPageReaderDropsFormats) {
    StreamBuilder stream;
    // The current signature adds a picture flag after the format; 0 means that no picture follows.
    stream.Header(kTemplateSignature, {1}).Line(0).CellHead(0, "x").Text("0.00").U8(0);
    QByteArray bytes = stream.CellTail(-1, -1).Trailer().Bytes();
    // Overwrites the stored zoom with 120 to show that the filler reader keeps it.
    qToLittleEndian<int32_t>(120, bytes.data() + 2);
    TReportControl filler(&measurer);
    // ForGrid false keeps the stored zoom and left edges and leaves lines unattached;
    // KeepDisplayFormats false drops the format text.
    ReadTemplate(bytes, filler, {.ForGrid = false, .KeepDisplayFormats = false});
    EXPECT_EQ(filler.Zoom, 120);
    EXPECT_EQ(filler.Lines[0]->Control, nullptr);
    EXPECT_EQ(Cell(filler, 0, 0)->CellLeft(), 77);
    EXPECT_TRUE(Cell(filler, 0, 0)->DisplayFormat().isEmpty());
}

TEST_F(TemplateStreamTest, OverlongTextIsCutOnCharacterBoundary) {
    // One single-byte character and 1600 two-byte ones, 3201 bytes in all.
    const QByteArray text = "a" + cp936::Encode(QString(1600, QChar(0x6C49)));
    const QByteArray bytes = StreamBuilder()
                                 .Header(kTemplateSignatureOldest, {1})
                                 .Line(0)
                                 .CellHead(0, text)
                                 .CellTail(-1, -1)
                                 .Trailer()
                                 .Bytes();
    ReadTemplate(bytes, grid);
    // The text is cut to 2999 bytes, 1 + 2 × 1499, so the cut falls between characters.
    EXPECT_EQ(cp936::ByteLength(Cell(grid, 0, 0)->Text()), 2999);
}

// Each damaged stream is refused with the reader's text and the grid keeps
// what it held.
TEST_F(TemplateStreamTest, DamagedStreamsAreRefusedAndGridIsKept) {
    Build(2, 2);
    Cell(grid, 0, 0)->SetCellText(QStringLiteral("原有"));
    const QByteArray before = WriteTemplate(grid);

    // Builds two one-cell lines: the upper cell lists mergedOfUpper and the lower names
    // ownerOfLower as its owner, so each case can pair or mismatch the two links.
    auto twoLines = [](std::initializer_list<int32_t> ownerOfLower,
                       std::initializer_list<int32_t> mergedOfUpper) {
        StreamBuilder s;
        s.Header(kTemplateSignatureOldest, {1, 1}).Line(0).CellHead(0, "");
        s.CellTail(-1, -1, mergedOfUpper).Line(1).CellHead(0, "");
        auto owner = ownerOfLower.begin();
        // ownerOfLower must hold two values.
        return s.CellTail(owner[0], owner[1]).Trailer().Bytes();
    };
    // The upper cell lists the lower one and the lower names the upper one: the consistent
    // pairing, which reads into a merge.
    const QByteArray good = twoLines({0, 0}, {1, 0});
    {
        TReportControl check(&measurer);
        ASSERT_NO_THROW(ReadTemplate(good, check));
        EXPECT_EQ(Cell(check, 1, 0)->MergeOwner, Cell(check, 0, 0));
    }
    // Each case breaks one rule: a wrong signature, no bytes, a line count of 0x7FFFFFFF at byte
    // 55, a line with no cells, a negative text length, a BMP size past the stream's end, merge
    // links that are out of range, not above the cell, one-sided or self-referring, and a width of
    // 0x7FFFFFFF at 59 + 8 + 32 + 12, past two cell counts, one line record and the cell's first
    // three fields.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"unknown signature", QByteArray(good).replace(0, 2, Hex("58aa"))},
        {"empty", QByteArray()},
        {"huge line count",
         StreamBuilder().Header(kTemplateSignature, {}).Bytes().replace(55, 4, Hex("ffffff7f"))},
        {"line without cells",
         StreamBuilder().Header(kTemplateSignature, {0}).Line(0).Trailer().Bytes()},
        {"negative text count", StreamBuilder()
                                        .Header(kTemplateSignatureOldest, {1})
                                        .Line(0)
                                        .CellHead(0, "")
                                        .Bytes()
                                        .chopped(4) +
                                    Hex("ffffffff") + QByteArray(400, '\0')},
        {"picture longer than stream", StreamBuilder()
                                           .Header(kTemplateSignature, {1})
                                           .Line(0)
                                           .CellHead(0, "")
                                           .Text("")
                                           .U8(1)
                                           .Raw("BM")
                                           .I32(100000)
                                           .Raw(QByteArray(300, '\0'))
                                           .Bytes()},
        {"owner out of range", twoLines({5, 0}, {1, 0})},
        {"cell wider than any page",
         QByteArray(good).replace(59 + 8 + 32 + 12, 4, Hex("ffffff7f"))},
        {"owner below the cell", twoLines({1, 0}, {})},
        {"owner does not list the cell", twoLines({0, 0}, {})},
        {"listed cell names no owner", twoLines({-1, -1}, {1, 0})},
        {"cell merged into itself", twoLines({-1, -1}, {0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Reads into the populated grid; after a refusal it must write the same bytes as
            // before.
            ReadTemplate(c.bytes, grid);
            ADD_FAILURE() << "accepted";
        } catch (const ETemplateFormat& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("格式不正确"));
        }
        EXPECT_EQ(WriteTemplate(grid), before);
    }
}

TEST_F(TemplateStreamTest, EveryTruncationIsRefused) {
    Build(2, 2);
    Cell(grid, 0, 0)->AddMergedCell(Cell(grid, 1, 0));
    const QByteArray bytes = WriteTemplate(grid);
    // Every prefix shorter than the full stream, the empty one included, must be refused; the
    // Refusal option only changes the error text.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        TReportControl page(&measurer);
        EXPECT_THROW(ReadTemplate(bytes.left(size), page, {.Refusal = QStringLiteral("x")}),
                     ETemplateFormat)
            << size;
    }
}

TEST_F(TemplateStreamTest, FailedSaveKeepsTheOldFile) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("t.rpt"));
    Build(1, 1);
    SaveTemplateFile(grid, name);
    const QByteArray old = test::FileBytes(name);
    ASSERT_EQ(old, WriteTemplate(grid));

    Build(6, 6); // a larger template than the file size limit below allows
    try {
        // While this object lives, writes past the old file's size fail, so saving the larger
        // template throws.
        test::FileSizeLimit full(rlim_t(old.size()));
        SaveTemplateFile(grid, name);
        ADD_FAILURE() << "a template past the size limit was saved";
    } catch (const print::EWriteFailure& failure) {
        EXPECT_EQ(failure.Message(),
                  QStringLiteral("不能写入文件“%1”：文件超出了允许的大小").arg(name));
    }
    // The failed save leaves the old bytes in place and no stray file, hidden ones included.
    EXPECT_EQ(test::FileBytes(name), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("t.rpt")});
    SaveTemplateFile(grid, name);
    TReportControl read(&measurer);
    LoadTemplateFile(name, read);
    // Build appended six lines to the one already there, giving seven.
    EXPECT_EQ(read.Lines.size(), 7u);
    // A missing file throws, and the control keeps the seven lines it held.
    EXPECT_THROW(LoadTemplateFile(folder.filePath(QStringLiteral("none.rpt")), read), Exception);
    EXPECT_EQ(read.Lines.size(), 7u);
}

} // namespace
} // namespace kx
