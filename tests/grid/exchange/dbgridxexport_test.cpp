/*
 * Exports grid records as tab-separated text, CSV, RTF and VCLDBIF, and compares the result with
 * exact bytes or fragments. Each test fills the IO_TEST table through the GridIOTest fixture,
 * opens the grid on some columns, and may change titles, footers or the selection before it calls
 * Export. When Export's second argument is false, only the selection is written. Whole-grid
 * exports include the title row unless a test removes dgTitles. The RTF tests depend on the screen
 * being at 96 DPI, because column widths become twips.
 */
#include "grid/exchange/dbgridxexport.h"

#include "grid/dbgrid/columns/columnfooterx.h"
#include "platform/sys/cp936.h"
#include "tests/grid/exchange/gridiofixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

using GridExportTest = GridIOTest;

// Turns each int into one char, so expected binary output can be written as a list of small
// numbers next to a literal signature.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Two records under the titles A and B, so every whole-grid export from this fixture starts with a
// title row.
class TwoColumnExport : public GridExportTest {
protected:
    void SetUp() override {
        Rows({"1, 'x', 0, 0, NULL", "2, 'y', 0, 0, NULL"});
        OpenGrid(QStringLiteral("ID, NAME"));
        Col(0)->Title()->SetCaption(QStringLiteral("A"));
        Col(1)->Title()->SetCaption(QStringLiteral("B"));
    }
};

TEST_F(TwoColumnExport, TextAndCsvOfTheWholeGridMatchTheirBytes) {
    // Text puts tabs between cells and CRLF between rows, with no CRLF after the last row. CSV
    // quotes every cell and separates cells with ';'.
    EXPECT_EQ(Export(TGridExportFormat::Text), QByteArray("A\tB\r\n1\tx\r\n2\ty"));
    EXPECT_EQ(Export(TGridExportFormat::Csv),
              QByteArray("\"A\";\"B\"\r\n\"1\";\"x\"\r\n\"2\";\"y\""));
}

// With no selection and false, nothing is written in any format, even RTF and VCLDBIF, which
// otherwise open with a header. The streamed int names the format that failed.
TEST_F(TwoColumnExport, WithoutSelectionEveryFormatWritesNothing) {
    for (TGridExportFormat format : {TGridExportFormat::Text, TGridExportFormat::Csv,
                                     TGridExportFormat::Rtf, TGridExportFormat::VCLDBIF})
        EXPECT_TRUE(Export(format, false).isEmpty()) << int(format);
}

TEST_F(TwoColumnExport, TheGridComesBackToItsRecord) {
    // The export walks the records, but afterwards record 2 is current again and the data set's
    // controls are enabled again.
    query_.SetRecNo(2);
    Export(TGridExportFormat::Text);
    EXPECT_EQ(query_.RecNo(), 2);
    EXPECT_FALSE(query_.ControlsDisabled());
}

TEST_F(GridExportTest, CsvDoublesQuotesAndTextIsWrittenInTheProgramsCodePage) {
    // The NULL in the third record becomes an empty cell. In CSV it is an empty quoted pair. In
    // text it is an empty last line, which is why that output ends in CRLF.
    Rows({"1, 'a\"b', 0, 0, NULL", "2, '现金', 0, 0, NULL", "3, NULL, 0, 0, NULL"});
    OpenGrid(QStringLiteral("NAME"));
    grid_.SetOptions(grid_.Options() & ~dgTitles);
    EXPECT_EQ(Export(TGridExportFormat::Csv),
              "\"a\"\"b\"\r\n\"" + cp936::Encode(QStringLiteral("现金")) + "\"\r\n\"\"");
    EXPECT_EQ(Export(TGridExportFormat::Text),
              "a\"b\r\n" + cp936::Encode(QStringLiteral("现金")) + "\r\n");
}

// Four records whose QTY equals their ID, with titles off, so a row reads id, letter, id.
class SelectionExport : public GridExportTest {
protected:
    void SetUp() override {
        Rows({"1, 'a', 1, 1, NULL", "2, 'b', 2, 2, NULL", "3, 'c', 3, 3, NULL",
              "4, 'd', 4, 4, NULL"});
        OpenGrid(QStringLiteral("ID, NAME, QTY"));
        grid_.SetOptions(grid_.Options() & ~dgTitles);
    }
};

TEST_F(SelectionExport, ARectangleRunsFromItsTopRowThroughItsBottomRow) {
    // The corners are given as column and record, then column and record. (1,2,2,3) gives NAME and
    // QTY of records 2 and 3. (2,3,0,4) shows the columns may come in either order and gives all
    // three columns of records 3 and 4.
    SelectRect(1, 2, 2, 3);
    EXPECT_EQ(Export(TGridExportFormat::Text, false), QByteArray("b\t2\r\nc\t3"));
    SelectRect(2, 3, 0, 4);
    EXPECT_EQ(Export(TGridExportFormat::Text, false), QByteArray("3\tc\t3\r\n4\td\t4"));
}

TEST_F(SelectionExport, SelectedRecordsAndColumnsExportOnlyThemselves) {
    // Records are written in record order, 1 then 3, whatever order they were selected in.
    SelectRecords({3, 1});
    EXPECT_EQ(Export(TGridExportFormat::Text, false), QByteArray("1\ta\t1\r\n3\tc\t3"));
    // false makes column 2 replace the record selection, and true adds column 0 to it. The export
    // then writes ID and QTY of all four records.
    grid_.Selection().Columns().Select(Col(2), false);
    grid_.Selection().Columns().Select(Col(0), true);
    EXPECT_EQ(Export(TGridExportFormat::Text, false), QByteArray("1\t1\r\n2\t2\r\n3\t3\r\n4\t4"));
}

TEST_F(SelectionExport, CellEventsDecideTheExportedText) {
    // The export writes the text this handler leaves in CellText, here upper-cased, not the stored
    // value.
    Col(1)->OnGetCellParams = [](TColumnX*, bool, TColCellParamsX& params) {
        params.CellText = params.CellText.toUpper();
    };
    SelectRecords({2});
    EXPECT_EQ(Export(TGridExportFormat::Text, false), QByteArray("2\tB\t2"));
}

// Footers sum and count the exported records only.
TEST_F(GridExportTest, FootersAreComputedOverTheExportedRecords) {
    Rows({"1, 'a', 0.1, 12000, NULL", "2, 'b', 0.2, 345, NULL", "3, 'c', 5, 0, NULL",
          "4, 'd', 7, 0, NULL"});
    OpenGrid(QStringLiteral("NAME, AMOUNT, QTY"));
    grid_.SetOptions(grid_.Options() & ~dgTitles);
    grid_.SetFooterRowCount(1);
    Col(0)->Footer()->SetValueType(fvtCount);
    Col(1)->Footer()->SetValueType(fvtSum);
    Col(2)->Footer()->SetValueType(fvtSum);
    // Footers for records 1 and 2: the count is 2, 0.1 + 0.2 shows as 0.3, and 12000 + 345 =
    // 12345. The footer row is written after the data rows.
    SelectRecords({1, 2});
    EXPECT_EQ(Export(TGridExportFormat::Text, false),
              QByteArray("a\t0.1\t12000\r\nb\t0.2\t345\r\n2\t0.3\t12345"));
    // The display format adds a thousands separator to the footer sum of this field.
    query_.FieldByName(QStringLiteral("QTY"))->SetDisplayFormat(QStringLiteral("#,##0"));
    // Record 3 is added to records 1 and 2, so the footer row reads count 3, 0.1 + 0.2 + 5 = 5.3
    // and 12000 + 345 + 0 = 12,345.
    SelectRecords({3});
    EXPECT_TRUE(Export(TGridExportFormat::Text, false).endsWith("3\t5.3\t12,345"));
}

// A sum over a BIGINT column exports the text its footer shows, as a sum
// over any other number column does.
TEST_F(GridExportTest, ALargeIntegerSumExportsAsItsFooterShowsIt) {
    // Adds a sixth value per row, so Rows below passes six values.
    Exec({"ALTER TABLE IO_TEST ADD COLUMN BIG BIGINT"});
    Rows({"1, 'a', 0, 0, NULL, 40", "2, 'b', 0, 0, NULL, 2"});
    OpenGrid(QStringLiteral("NAME, BIG"));
    // Makes sure the sum really runs over a large-integer field, not one converted to another
    // type.
    ASSERT_EQ(query_.FieldByName(QStringLiteral("BIG"))->DataType(), db::ftLargeint);
    grid_.SetOptions(grid_.Options() & ~dgTitles);
    grid_.SetFooterRowCount(1);
    Col(1)->Footer()->SetValueType(fvtSum);
    const QString shown = grid_.GetFooterText(0, Col(1));
    EXPECT_EQ(shown, "42");
    // The footer row starts with a tab because NAME has no footer value, then shows 40 + 2 as
    // "42".
    EXPECT_EQ(Export(TGridExportFormat::Text), QByteArray("a\t40\r\nb\t2\r\n\t42"));
}

TEST_F(GridExportTest, VCLDBIFOfAnIntegerColumnMatchesItsBytes) {
    // The second record's QTY is NULL, and the expected bytes must show that empty cell as well as
    // the value 5.
    Rows({"1, NULL, 0, 5, NULL", "2, NULL, 0, NULL, NULL"});
    OpenGrid(QStringLiteral("QTY"));
    EXPECT_EQ(Export(TGridExportFormat::VCLDBIF),
              "VCLDBIF" + Bytes({1, 1, 0, 0, 0, 1, 0, 3, 5, 0, 0, 0, 2, 0}));
}

TEST_F(GridExportTest, VCLDBIFWritesTextDoublesAndDatesAsTheirValues) {
    Rows({"1, '现', 2.5, 0, '1900-01-01'"});
    OpenGrid(QStringLiteral("NAME, AMOUNT, DAY"));
    // The name is written in the program's code page, so its byte count decides where the later
    // values start.
    const QByteArray name = cp936::Encode(QStringLiteral("现"));
    const QByteArray bytes = Export(TGridExportFormat::VCLDBIF);
    const QByteArray cells = bytes.mid(12 + 3 * 2);
    EXPECT_EQ(cells.left(5 + name.size()), Bytes({5, 2, 0, 0, 0}) + name);
    double amount = 0;
    double day = 0;
    // memcpy copies each double byte by byte from an offset that need not be aligned.
    memcpy(&amount, cells.constData() + 5 + name.size() + 1, 8);
    memcpy(&day, cells.constData() + 5 + name.size() + 10, 8);
    EXPECT_EQ(amount, 2.5);
    EXPECT_EQ(day, 2.0) << "a date is its day count from 1899-12-30";
    EXPECT_TRUE(cells.endsWith(Bytes({0})));
}

// One record "x" with no titles, in Arial 8 pt and 96 pixels wide, so font, size and cell edge are
// fixed in every RTF test.
class RtfExport : public GridExportTest {
protected:
    void SetUp() override {
        Rows({"1, 'x', 0, 0, NULL"});
        OpenGrid(QStringLiteral("NAME"));
        grid_.SetOptions(grid_.Options() & ~dgTitles);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(8);
        Col(0)->SetFont(font);
        Col(0)->SetWidth(96);
    }
    // The document's body: what follows the font table.
    QByteArray Body() {
        const QByteArray rtf = Export(TGridExportFormat::Rtf);
        // The text before the font table holds a third colour that these tests do not pin down, so
        // comparisons start at the font table.
        return rtf.mid(rtf.indexOf("{\\fonttbl"));
    }
};

TEST_F(RtfExport, ADataRowMatchesItsLines) {
    // cellx1440 holds only at 96 DPI, where 96 pixels is one inch, or 1440 twips. fs16 is 8 pt
    // written in half-points.
    ASSERT_EQ(grid_.logicalDpiX(), 96);
    const QByteArray rtf = Export(TGridExportFormat::Rtf);
    // Colour 0 is black (text, cf0 and the borders) and colour 1 is white (cb1 and clcfpat1
    // background). Only the start of the third entry is checked.
    EXPECT_TRUE(rtf.startsWith("{\\rtf0\\ansi\r\n{\\colortbl\\red0\\green0\\blue0;"
                               "\\red255\\green255\\blue255;\\red"));
    // A data row is a row definition with four single borders, full shading and the right edge,
    // then one left-aligned paragraph per cell and \row.
    EXPECT_EQ(Body(), QByteArray("{\\fonttbl\\f0\\fnil Arial;}\r\n"
                                 "\\trowd\\trgaph40\r\n"
                                 "\\clbrdrl\\brdrs\\brdrcf0\r\n"
                                 "\\clbrdrt\\brdrs\\brdrcf0\r\n"
                                 "\\clbrdrb\\brdrs\\brdrcf0\r\n"
                                 "\\clbrdrr\\brdrs\\brdrcf0\r\n"
                                 "\\clshdng10000\\clcfpat1\\cellx1440\r\n"
                                 "{\\trrh0\r\n"
                                 "\\pard\\intbl{\\ql\\sb24\\sa24\\fs16\\f0\\cf0\\cb1 x\\cell}\r\n"
                                 "\\pard\\intbl\\row}\r\n"
                                 "}"));
}

TEST_F(RtfExport, FlatGridsBoldFontsAndAlignmentChangeTheParagraph) {
    grid_.SetFlat(true);
    QFont font = Col(0)->Font();
    font.setBold(true);
    font.setUnderline(true);
    Col(0)->SetFont(font);
    Col(0)->SetAlignment(db::taRightJustify);
    EXPECT_TRUE(
        Body().contains("\\pard\\intbl{\\qr\\sb12\\sa12\\fs16\\b\\ul\\f0\\cf0\\cb1 x\\cell}"));
}

// A cell's text never breaks the document: RTF's own characters are
// escaped, line breaks become \line and Chinese becomes Unicode escapes.
TEST_F(RtfExport, SpecialCharactersLineBreaksAndChineseAreEscaped) {
    Col(0)->OnGetCellParams = [](TColumnX*, bool, TColCellParamsX& params) {
        params.CellText = QStringLiteral("a\\b{c}\r\nd\n现");
    };
    EXPECT_TRUE(Body().contains(" a\\\\b\\{c\\}\\line d\\line \\u29616?\\cell}"));
}

TEST_F(RtfExport, FontNamesDifferingInCaseShareOneEntry) {
    // Replaces the SetUp record with one whose QTY is 3, and closes the query so OpenGrid can open
    // it on NAME and QTY.
    Exec({"DELETE FROM IO_TEST"});
    Rows({"1, 'x', 0, 3, NULL"});
    query_.Close();
    OpenGrid(QStringLiteral("NAME, QTY"));
    grid_.SetOptions(grid_.Options() & ~dgTitles);
    QFont lower(QStringLiteral("arial"));
    lower.setPointSize(8);
    QFont upper(QStringLiteral("ARIAL"));
    upper.setPointSize(8);
    Col(0)->SetFont(lower);
    Col(1)->SetFont(upper);
    const QByteArray rtf = Export(TGridExportFormat::Rtf);
    // The font table keeps the first spelling, and both cells refer to \f0.
    EXPECT_TRUE(rtf.contains("{\\fonttbl\\f0\\fnil arial;}"));
    EXPECT_EQ(rtf.count("\\f0\\cf0"), 2);
}

TEST_F(RtfExport, FooterRowsTakeTheFootersColourAndText) {
    // The footer's red becomes colour 3 in the table, used as the cell pattern (clcfpat3) and as
    // text background (cb3). taCenter gives \qc.
    grid_.SetFooterRowCount(1);
    Col(0)->Footer()->SetValueType(fvtStaticText);
    Col(0)->Footer()->SetValue(QStringLiteral("total"));
    Col(0)->Footer()->SetColor(ui::RGBColor(255, 0, 0));
    Col(0)->Footer()->SetAlignment(db::taCenter);
    const QByteArray rtf = Export(TGridExportFormat::Rtf);
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;"));
    EXPECT_TRUE(rtf.contains("\\clcfpat3\\cellx1440\r\n{\\trrh0\r\n\\pard\\intbl{\\qc"));
    EXPECT_TRUE(rtf.contains("\\cb3 total\\cell}"));
}

// Three columns: "G|A" and "G|B" under one group, "C" alone over both
// title rows. The group row comes first; C's cell spans both rows, so its
// lower cell is empty and the two cells keep only the outer borders.
TEST_F(GridExportTest, MultiLevelTitlesSpanTheirCells) {
    Rows({"1, 'x', 1, 2, NULL"});
    OpenGrid(QStringLiteral("NAME, AMOUNT, QTY"));
    grid_.SetUseMultiTitle(true);
    Col(0)->Title()->SetCaption(QStringLiteral("G|A"));
    Col(1)->Title()->SetCaption(QStringLiteral("G|B"));
    Col(2)->Title()->SetCaption(QStringLiteral("C"));
    // With three one-inch columns, the right edges fall at 1440, 2880 and 4320 twips.
    for (int c = 0; c < 3; ++c)
        Col(c)->SetWidth(96);
    // With no footer rows, the third \trowd found below is the data row.
    grid_.SetFooterRowCount(0);
    const QByteArray rtf = Export(TGridExportFormat::Rtf);
    const qsizetype groupRow = rtf.indexOf("\\trowd");
    const qsizetype leafRow = rtf.indexOf("\\trowd", groupRow + 1);
    const qsizetype dataRow = rtf.indexOf("\\trowd", leafRow + 1);
    ASSERT_GT(dataRow, leafRow);
    const QByteArray group = rtf.mid(groupRow, leafRow - groupRow);
    const QByteArray leaves = rtf.mid(leafRow, dataRow - leafRow);
    // Upper row: G over two cells (left border on the first, right on the
    // second, no border between them), then C with top, left and right.
    EXPECT_EQ(group.left(group.indexOf("{\\trrh0")),
              QByteArray("\\trowd\\trgaph40\r\n"
                         "\\clbrdrl\\brdrs\\brdrcf0\r\n\\clbrdrt\\brdrs\\brdrcf0\r\n"
                         "\\clbrdrb\\brdrs\\brdrcf0\r\n"
                         "\\clshdng10000\\clcfpat2\\cellx1440\r\n"
                         "\\clbrdrt\\brdrs\\brdrcf0\r\n\\clbrdrb\\brdrs\\brdrcf0\r\n"
                         "\\clbrdrr\\brdrs\\brdrcf0\r\n"
                         "\\clshdng10000\\clcfpat2\\cellx2880\r\n"
                         "\\clbrdrl\\brdrs\\brdrcf0\r\n\\clbrdrt\\brdrs\\brdrcf0\r\n"
                         "\\clbrdrr\\brdrs\\brdrcf0\r\n"
                         "\\clshdng10000\\clcfpat2\\cellx4320\r\n"));
    EXPECT_EQ(group.count("\\qc\\sb"), 2) << "G and C carry text";
    EXPECT_TRUE(group.contains(" G\\cell}"));
    EXPECT_TRUE(group.contains(" C\\cell}"));
    EXPECT_TRUE(group.contains("\\pard\\intbl{\\qc\\fs"))
        << "G's second cell is empty, without spacing";
    EXPECT_TRUE(leaves.contains(" A\\cell}"));
    EXPECT_TRUE(leaves.contains(" B\\cell}"));
    EXPECT_EQ(leaves.count("\\qc\\sb"), 2) << "C's lower cell is empty";
    EXPECT_TRUE(leaves.contains("\\clbrdrl\\brdrs\\brdrcf0\r\n\\clbrdrb\\brdrs\\brdrcf0\r\n"
                                "\\clbrdrr\\brdrs\\brdrcf0\r\n"
                                "\\clshdng10000\\clcfpat2\\cellx4320"))
        << "C's lower cell has no top border";
}

TEST_F(TwoColumnExport, WriteToFileWritesTheSameBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.txt"));
    // The exporter is owned by the unique_ptr, and its Grid must be set before WriteToFile. true
    // writes the whole grid with titles, the same bytes Export gives.
    const std::unique_ptr<TDBGridXExport> exporter = MakeGridExporter(TGridExportFormat::Text);
    exporter->Grid = &grid_;
    exporter->WriteToFile(path, true);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("A\tB\r\n1\tx\r\n2\ty"));
}

} // namespace
} // namespace kx::test
