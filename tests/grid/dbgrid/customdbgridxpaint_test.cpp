/*
 * Tests how the data-aware grid paints. The first part checks pure helpers with fixed inputs:
 * money digits, footer text, rounding by field rule, digit-cell counts and colours, text
 * shortening, and text and image placement. The second part binds a live query over the PAINT_TEST
 * table to a real grid. It renders the viewport into an image and counts pixels of given colours
 * inside cells that are found by field name and data row. The fixture starts the grid unit before
 * it creates the table, and `OpenGrid` sets the field rules before it attaches the data source and
 * opens the query. Tests then change records through the query and render again.
 */
#include "grid/buttons/editbuttonx.h"
#include "grid/data/footertext.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/base/moneycells.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/dbgrid/drawing/celltextoutput.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/gridunit.h"
#include "grid/paint/cellbuttons.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "tests/platform/db/dbfixture.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kx {
namespace {

// ---- Money digits, cell counts and rules ------------------------------------

TEST(MoneyCells, DigitsDropThePointAndCarryTheSign) {
    // One case per input text: the digit string expected with the point removed, and whether the
    // sign was seen.
    struct Case {
        QString text;
        QString digits;
        bool negative;
    };
    // The sign is only a flag and never a digit, even with a space after it, as in "- 7.50". Only
    // the first point is dropped, so "1.2.3" gives "12.3". An empty text gives no digits and is
    // not negative.
    const Case cases[] = {
        {"1234.56", "123456", false}, {"-15.00", "1500", true},
        {"0.00", "000", false},       {"", "", false},
        {"- 7.50", "750", true},      {"1.2.3", "12.3", false},
    };
    for (const Case& c : cases) {
        const TMoneyDigits digits = MoneyDigitsOf(c.text);
        EXPECT_EQ(digits.Digits, c.digits) << c.text.toStdString();
        EXPECT_EQ(digits.Negative, c.negative) << c.text.toStdString();
    }
    // The text is built from whole cents and always has two decimals: 123450 cents gives
    // "1234.50", and -1500 cents gives "-15.00".
    EXPECT_EQ(MoneyValueText(sys::Money::FromCents(123450)), "1234.50");
    EXPECT_EQ(MoneyValueText(sys::Money::FromCents(-1500)), "-15.00");
}

TEST(MoneyCells, FooterTextsLoseTheirCurrencySign) {
    // The currency sign and group commas are stripped and one decimal is padded to two: "￥1,234.5"
    // becomes "1234.50".
    EXPECT_EQ(FooterMoneyText(QStringLiteral("￥1,234.5")), "1234.50");
    // Feeding the footer text back through `MoneyDigitsOf` gives the six digits the footer cells
    // draw.
    EXPECT_EQ(MoneyDigitsOf(FooterMoneyText(QStringLiteral("￥1,234.5"))).Digits, "123450");
    // An empty text and a sign alone both stay empty rather than becoming "0.00".
    EXPECT_EQ(FooterMoneyText({}), "");
    EXPECT_EQ(FooterMoneyText(QStringLiteral("￥")), "");
    EXPECT_EQ(FooterMoneyText(QStringLiteral("合计")), "0.00") << "not a number reads as 0";
    // All thirteen whole digits and both cents survive, so the sum is kept digit for digit rather
    // than by a double's nearest value.
    EXPECT_EQ(FooterMoneyText(QStringLiteral("￥-9,999,999,999,999.99")), "-9999999999999.99");
    // A total of many records runs past the figures a record holds.
    EXPECT_EQ(FooterMoneyText(QStringLiteral("15000000001347.23")), "15000000001347.23");
    // This value has fourteen whole digits, one more than any record holds, and it is still kept
    // whole with its sign.
    EXPECT_EQ(FooterMoneyText(QStringLiteral("￥-15,000,000,000,000.56")), "-15000000000000.56");
}

TEST(MoneyCells, NumberFootersAreRoundedByTheirRule) {
    // AMOUNT is a number ruled to one decimal. NAME copies that rule but is type C, so it is never
    // rounded. CENTS copies it with two decimals.
    TFieldsData amount;
    amount.FieldName = QStringLiteral("AMOUNT");
    amount.TypeCode = QStringLiteral("N");
    amount.Decimals = QStringLiteral("1");
    TFieldsData text = amount;
    text.FieldName = QStringLiteral("NAME");
    text.TypeCode = QStringLiteral("C");
    TFieldsData cents = amount;
    cents.FieldName = QStringLiteral("CENTS");
    cents.Decimals = QStringLiteral("2");
    const TFieldsDataArray rules{amount, text, cents};
    struct Case {
        QString field, text, shown;
    };
    // Field names match without case, as "amount" shows. Currency signs and commas go before
    // rounding, and 2.25 becomes 2.3. Non-numbers and empty texts come back unchanged, as do
    // fields that are not numbers or have no rule. 9,999,999,999,999.96 at one decimal rounds up
    // to 10000000000000, shown without a ".0".
    const Case cases[] = {
        {"AMOUNT", "1,234.56", "1234.6"},
        {"amount", "￥2.25", "2.3"},
        {"AMOUNT", "合计", "合计"},
        {"AMOUNT", "", ""},
        {"NAME", "1.26", "1.26"},
        {"OTHER", "1.26", "1.26"},
        {"AMOUNT", "9,999,999,999,999.96", "10000000000000"},
        {"CENTS", "9,999,999,999,999.99", "9999999999999.99"},
        {"CENTS", "15000000001347.23", "15000000001347.23"},
        {"AMOUNT", "15,000,000,001,347.25", "15000000001347.3"},
        {"AMOUNT", "-15000000001347.24", "-15000000001347.2"},
    };
    // Each case is looked up in the same three rules, and the field and text are printed on
    // failure.
    for (const Case& c : cases)
        EXPECT_EQ(RoundedFooterText(rules, c.field, c.text), c.shown)
            << c.field.toStdString() << " " << c.text.toStdString();
}

TEST(MoneyCells, CellCountFollowsDigitsMinimumAndWidth) {
    // Inputs are the digits to draw, the minimum cell count, the column width and one cell's
    // width. The last field is the cell count expected.
    struct Case {
        int digits, minDigits, width, cellWidth, cells;
    };
    // All cases agree with min(max(digits, minDigits), width / cellWidth). For example, 108 / 12 =
    // 9 cells although max(10, 11) = 11 are wanted, and 5 / 12 = 0 cells for a width narrower than
    // one cell.
    const Case cases[] = {
        {3, 11, 60, 12, 5},    // whole cells only
        {3, 11, 71, 12, 5},    // a part cell is not drawn, so no digit is cut
        {10, 11, 108, 12, 9},  // 53274746.64 in 108 pixels: too few cells
        {10, 11, 108, 11, 9},  // a narrower font fits more
        {3, 11, 300, 12, 11},  // at least the minimum
        {13, 11, 300, 12, 13}, // one per digit beyond the minimum
        {0, 0, 100, 12, 0},    {4, 0, 5, 12, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyCellCount(c.digits, c.minDigits, c.width, c.cellWidth), c.cells)
            << c.digits << " digits, min " << c.minDigits << ", width " << c.width << "/"
            << c.cellWidth;
}

// Measured with fixed metrics, 7 pixels a character and 11 a digit cell:
// the width a footer's figure asks for, and that at that width the painting
// draws every digit, in cells or as text, and no overflow marks.
TEST(MoneyCells, AColumnAsWideAsItsFooterAsksShowsTheWholeFigure) {
    // A fixed cell width, so expected widths can be written in whole cells.
    constexpr int kCellWidth = 11;
    // The measure used by both helpers: 7 pixels for every character.
    const auto sevenEach = [](const QString& text) { return 7 * static_cast<int>(text.size()); };
    struct Case {
        const char* text;
        bool digitCells;
        int width;
        int digits;
    };
    // Digit-cell widths are the digit count times 11 plus `FooterMargin`. "-1234567890123.4" reads
    // as 15 digits because the sign takes no cell. Plain widths measure the whole text:
    // "1234567890123.45" has 16 characters, so 16 * 7 + margin.
    const Case cases[] = {
        {"1420498063.98", true, 12 * kCellWidth + FooterMargin, 12},
        {"1234567890123.45", true, 15 * kCellWidth + FooterMargin, 15}, // 15 digits
        {"-1234567890123.4", true, 15 * kCellWidth + FooterMargin, 15}, // sign drawn in red
        {"￥1,234.5", true, 6 * kCellWidth + FooterMargin, 6},          // "1234.50"
        {"0", true, 3 * kCellWidth + FooterMargin, 3},                  // "0.00"
        {"1234567890123.45", false, 16 * 7 + FooterMargin, 15},
        {"1000000", false, 7 * 7 + FooterMargin, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // The third argument is the cell width and the fourth the text measure; only one of them
        // sets the result, depending on `digitCells`.
        const int width = FooterFitWidth(text, c.digitCells, kCellWidth, sevenEach);
        EXPECT_EQ(width, c.width);
        if (c.digitCells) {
            // The digits counted are those of the footer text, so "0" counts as "0.00", which is 3
            // digits.
            const int digits = static_cast<int>(MoneyDigitsOf(FooterMoneyText(text)).Digits.size());
            EXPECT_EQ(digits, c.digits);
            // At the fitted width the cell count with a minimum of 11 covers every digit. For 12
            // digits, width / 11 is at least 12, and max(12, 11) = 12.
            EXPECT_GE(MoneyCellCount(digits, 11, width, kCellWidth), digits);
        } else {
            // The room a plain footer leaves its text: the cell's frame and
            // margins off the column's width.
            EXPECT_EQ(FittedNumberText(text, width - FooterMargin, sevenEach), text);
            // One pixel less and the text no longer fits whole, so the fitted width is the
            // smallest that shows it.
            EXPECT_NE(FittedNumberText(text, width - FooterMargin - 1, sevenEach), text);
        }
    }
}

TEST(MoneyCells, RulesAreGreenAtGroupsAndRedAtThePoint) {
    // Places count rule positions from the right, where place 1 is the cell's right edge.
    // Twenty-one places cover more than any test uses.
    for (int place = 1; place <= 21; ++place) {
        const bool green =
            place == 1 || place == 6 || place == 9 || place == 12 || place == 15 || place == 18;
        // Green is checked first, then red at place 3, the rule between the cents and the units.
        // Every other place is grey.
        const ui::TColor expected = green ? ui::clGreen : place == 3 ? ui::clRed : ui::clGrayText;
        EXPECT_EQ(MoneyRuleColor(place), expected) << place;
    }
}

// ---- Text shortening and placing ---------------------------------------------

// Every character 10 pixels wide, a dot 2.
int TenEach(const QString& text) {
    // Widths are summed over code points from `toUcs4`, so a character outside the basic plane
    // counts once as 10 and a surrogate pair is never measured half.
    int width = 0;
    for (const char32_t ch : text.toUcs4())
        width += ch == U'.' ? 2 : 10;
    return width;
}

// "ABCDEFGH" measures 8 * 10 = 80, exactly the limit.
TEST(CellText, ShorteningCutsWholeCharacters) {
    EXPECT_EQ(ShortenText("ABCDEFGH", TenEach, 80), "ABCDEFGH") << "a text that fits stays";
    // One letter too narrow: first six letters and "...", which fits.
    EXPECT_EQ(ShortenText("ABCDEFGH", TenEach, 70), "ABCDEF...");
    // At a limit of 60, "ABCDE..." measures 56, and six letters would measure 66.
    EXPECT_EQ(ShortenText("ABCDEFGH", TenEach, 60), "ABCDE...") << "shortened further";
    // Even "..." alone measures 6, more than 5, yet the dots are returned and not an empty text.
    EXPECT_EQ(ShortenText("ABCDEFGH", TenEach, 5), "...") << "never fits";
    // Chinese characters and a character outside the basic plane are never
    // split, whatever their byte length.
    EXPECT_EQ(ShortenText(QStringLiteral("现金日记账明细"), TenEach, 60),
              QStringLiteral("现金日记账..."));
    // "ab", the emoji and the dots measure 36 and fit 40; with "c" they would measure 46.
    EXPECT_EQ(ShortenText(QStringLiteral("ab\U0001F600cd"), TenEach, 40),
              QStringLiteral("ab\U0001F600..."));
}

TEST(CellText, OneLineTextIsPlacedByAlignment) {
    // The rectangle spans x 10 to 110, a width of 100. The margin is 2 and the text is 30 wide.
    const ui::TRect rect{10, 0, 110, 20};
    // Left: Left + margin = 10 + 2.
    EXPECT_EQ(CellTextX(rect, 2, db::taLeftJustify, 30), 12);
    // Right: Right - text - margin - 1 = 77.
    EXPECT_EQ(CellTextX(rect, 2, db::taRightJustify, 30), 110 - 30 - 3);
    // Centre: Left + (100 - 30) / 2 = 45.
    EXPECT_EQ(CellTextX(rect, 2, db::taCenter, 30), 10 + 50 - 15);
    // With no width a centred x would be 10 + (0 - 30) / 2 = -5; the result stays at Left.
    EXPECT_EQ(CellTextX({10, 0, 10, 20}, 2, db::taCenter, 30), 10) << "empty rectangle";
}

TEST(CellText, ImagesAreCutAtTheCellAndTheClipIsKept) {
    QImage target(60, 40, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    // The canvas clip covers the whole 60 by 40 target, so any cut seen comes from the cell
    // rectangle.
    ui::TCanvas canvas(painter, QApplication::palette(), QRegion(0, 0, 60, 40));
    // Clip state is read before and after drawing to show that `DrawCellImage` puts back whatever
    // clip it set.
    const ui::TClip before = canvas.Clip();
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A 30 by 30 red picture is drawn at the left with no margin, into a cell from (10,10) to
    // (25,30) that is smaller than the picture.
    DrawCellImage(canvas, picture, db::taLeftJustify, 0, {10, 10, 25, 30});
    const ui::TClip after = canvas.Clip();
    painter.end();
    EXPECT_EQ(before.Active, after.Active);
    EXPECT_EQ(before.Region, after.Region);
    // Point (12,20) lies inside the cell, so it is red.
    EXPECT_EQ(target.pixelColor(12, 20), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(26, 20), QColor(Qt::white)) << "cut at the right edge";
    EXPECT_EQ(target.pixelColor(12, 8), QColor(Qt::white)) << "cut at the top";
}

TEST(CellText, VerticalTextRunsUpFromTheBottomOrToTheTop) {
    // Draws "Title" in a 40 by 200 rectangle and returns the first and last rows holding any ink.
    // The drawn length is passed back through `length`.
    const auto inkRows = [](TTextLayout layout, int& length) {
        QImage target(40, 200, QImage::Format_RGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        ui::TCanvas canvas(painter, QApplication::palette(), QRegion(0, 0, 40, 200));
        canvas.SetFontColor(ui::clBlack);
        const ui::TRect rect{0, 0, 40, 200};
        // Called with its fourth argument true, the writer returns the text's width as the canvas
        // measures it. The call below with false gives the length used for the bounds.
        EXPECT_EQ(
            WriteVerticalText(canvas, rect, false, true, layout, db::taLeftJustify, "Title", 2, 2),
            canvas.TextWidth("Title"));
        length =
            WriteVerticalText(canvas, rect, false, false, layout, db::taLeftJustify, "Title", 2, 2);
        painter.end();
        // Rows start at (200, -1), so an image with no ink keeps that impossible pair and fails
        // the checks below.
        std::pair<int, int> rows{200, -1};
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 40; ++x)
                if (target.pixelColor(x, y) != QColor(Qt::white)) {
                    rows.first = std::min(rows.first, y);
                    rows.second = std::max(rows.second, y);
                }
        return rows;
    };
    int length = 0;
    const auto bottom = inkRows(tlBottom, length);
    // Text laid from the bottom ends above the 2-pixel margin and starts no higher than its length
    // above it, with 3 pixels of slack.
    EXPECT_GT(bottom.first, 200 - 2 - length - 3);
    EXPECT_LE(bottom.second, 200 - 2);
    const auto top = inkRows(tlTop, length);
    EXPECT_GE(top.first, 0);
    // Text laid from the top stays within its length, plus 3, of the top edge.
    EXPECT_LT(top.second, length + 3);
}

// ---- The grid ----------------------------------------------------------------

// Lets a test ask the grid which cells look raised.
class RaisedCellsGrid : public TCustomDBGridX {
public:
    using TCustomDBGridX::Cell3D;
};

TEST(GridCells, RaisedCellsFollowTheThreeDOptions) {
    RaisedCellsGrid grid;
    // One footer row makes raw row 2 a footer under title row 0 and data row 1.
    grid.SetFooterRowCount(1);
    struct Case {
        TDBGridOptionsX options;
        bool indicator, title, data, footer;
    };
    // Fixed 3D raises both the indicator and the title. Footer 3D raises only footers, and data 3D
    // only data cells. No options raise nothing.
    const Case cases[] = {
        {dghFixed3D, true, true, false, false},
        {dghFooter3D, false, false, false, true},
        {dghData3D, false, false, true, false},
        {0, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Options are replaced for each case, not added, so no case inherits the one before.
        grid.SetOptionsX(c.options);
        EXPECT_EQ(grid.Cell3D(0, 1, cakIndicator), c.indicator) << c.options;
        EXPECT_EQ(grid.Cell3D(1, 0, cakTitle), c.title) << c.options;
        EXPECT_EQ(grid.Cell3D(1, 1, cakData), c.data) << c.options;
        EXPECT_EQ(grid.Cell3D(1, 2, cakFooter), c.footer) << c.options;
        // A filter cell is never raised under any of these options.
        EXPECT_FALSE(grid.Cell3D(1, 1, cakFilter)) << c.options;
    }
}

// Records the paint regions of the grid's client area.
class PaintRecordingGrid : public TCustomDBGridX {
public:
    // The union of every region painted since the test last cleared it.
    QRegion Painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        // The region is recorded before the grid paints it.
        Painted += event->region();
        TCustomDBGridX::paintEvent(event);
    }
};

class DBGridPaintTest : public db::test::DbTest {
protected:
    // The grid unit is started before the table is created and ended only after the grid is hidden
    // in the destructor.
    DBGridPaintTest() {
        StartGridUnit();
        // AMOUNT is REAL, so stored amounts pass through floating point.
        Exec({"CREATE TABLE PAINT_TEST (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), "
              "AMOUNT REAL)"});
    }
    ~DBGridPaintTest() override {
        grid_.hide();
        EndGridUnit();
    }

    void Rows(int count) {
        // Row i gets ID i, NAME "N" followed by i, and AMOUNT i * 100.25: 100.25, 200.5 and 300.75
        // for three rows.
        for (int i = 1; i <= count; ++i)
            Exec({QStringLiteral("INSERT INTO PAINT_TEST VALUES (%1, 'N%1', %2)")
                      .arg(i)
                      .arg(i * 100.25)});
    }

    // The grid over the table, AMOUNT ruled as money with minDigits places.
    PaintRecordingGrid& OpenGrid(int minDigits = 11, int width = 600, int height = 300) {
        // A negative `minDigits` turns the money cells off, so -1 gives a plain number column; the
        // count is stored either way.
        TFieldsData amount;
        amount.FieldName = QStringLiteral("AMOUNT");
        amount.MoneyCell = minDigits >= 0;
        amount.DigitCount = minDigits;
        // The field rules are in place before the data source is attached and the query opened,
        // the order every test here follows.
        grid_.SetFieldsData({amount});
        query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        // A live request lets tests edit and post through the query.
        query_.SetRequestLive(true);
        query_.SQL().SetText(QStringLiteral("SELECT * FROM PAINT_TEST ORDER BY ID"));
        source_.SetDataSet(&query_);
        // The size is set before binding, so the first layout already has it.
        grid_.resize(width, height);
        grid_.SetDataSource(&source_);
        query_.Open();
        return grid_;
    }

    TColumnX* Column(const QString& fieldName) const {
        // A linear search by field name; it returns null when no column matches.
        for (int i = 0; i < grid_.Columns()->Count(); ++i) {
            if (grid_.Columns()->GetColumn(i)->FieldName() == fieldName)
                return grid_.Columns()->GetColumn(i);
        }
        return nullptr;
    }

    ui::TRect Cell(const QString& fieldName, int dataRow) const {
        // The column index is mapped to the raw grid column. The title offset is added to the data
        // row, so data row 0 is the first record row.
        return grid_.CellRect(grid_.DataToRawColumn(Column(fieldName)->Index()),
                              dataRow + grid_.Layout().TitleOffset());
    }

    QImage Render() {
        // Only the viewport is rendered, so pixel coordinates match those from `CellRect`.
        QImage image(grid_.viewport()->size(), QImage::Format_RGB32);
        grid_.viewport()->render(&image);
        return image;
    }

    // Grid colours may be palette roles, so they are resolved against the grid's own palette
    // before being compared with pixels.
    QColor Resolved(ui::TColor color) const { return ui::ToQColor(color, grid_.palette()); }

    // Pixels in a column of x that differ from background.
    static int InkInColumn(const QImage& image, int x, int top, int bottom, QColor background) {
        // Counts rows from `top` inclusive to `bottom` exclusive whose pixel differs from the
        // background.
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            ink += image.pixelColor(x, y) != background;
        return ink;
    }

    // Red ink (smoothed text included) within a rectangle.
    static int RedInk(const QImage& image, const ui::TRect& rect) {
        // The thresholds catch red text whose edges are smoothed toward the background, not only
        // pure red. The rectangle is half-open.
        int count = 0;
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += pixel.red() > 150 && pixel.green() < 120 && pixel.blue() < 120;
            }
        return count;
    }

    // Pixels of a colour within a rectangle.
    static int Count(const QImage& image, const ui::TRect& rect, QColor color) {
        // Only exact matches count, so it suits flat rules and fills but not smoothed text.
        int count = 0;
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x)
                count += image.pixelColor(x, y) == color;
        return count;
    }

    // Members are destroyed in reverse order, so the grid goes before the source and query it is
    // bound to.
    db::TQuery query_;
    db::TDataSource source_;
    PaintRecordingGrid grid_;
};

TEST_F(DBGridPaintTest, MoneyCellsRuleTheAmountDigitByDigit) {
    // One record, whose amount is then set to 1234.56 through the query.
    Rows(1);
    OpenGrid(11);
    query_.Edit();
    query_.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(1234.56);
    query_.Post();
    Column(QStringLiteral("AMOUNT"))->SetWidth(200);
    grid_.show();
    const QImage image = Render();
    const ui::TRect cell = Cell(QStringLiteral("AMOUNT"), 0);
    // `w` is the width of a '0' plus 4, the digit cell pitch the checks below assume for the
    // grid's font.
    const int w = QFontMetrics(grid_.font()).horizontalAdvance(u'0') + 4;
    const int middle = (cell.Top + cell.Bottom) / 2;
    // The rule after place i stands at right - (i - 1) * w - 1.
    const auto ruleAt = [&](int place) {
        // For example, place 1 is sampled at Right - 1 and place 3 at Right - 2w - 1.
        return image.pixelColor(cell.Right - (place - 1) * w - 1, middle);
    };
    // The colours agree with `MoneyRuleColor` at the same places, in a minimum of 11 cells.
    EXPECT_EQ(ruleAt(1), Resolved(ui::clGreen));
    EXPECT_EQ(ruleAt(2), Resolved(ui::clGrayText));
    EXPECT_EQ(ruleAt(3), Resolved(ui::clRed));
    EXPECT_EQ(ruleAt(6), Resolved(ui::clGreen));
    EXPECT_EQ(ruleAt(9), Resolved(ui::clGreen));
    EXPECT_EQ(ruleAt(11), Resolved(ui::clGrayText));
    // Six digits written, places 7 to 11 blank.
    const QColor paper = image.pixelColor(cell.Right - 2 * w + 1, cell.Top + 1);
    const auto inked = [&](int place) {
        int ink = 0;
        // Scans between the two rules that bound a place, leaving out the rule pixels.
        for (int x = cell.Right - place * w + 1; x < cell.Right - (place - 1) * w - 1; ++x)
            ink += InkInColumn(image, x, cell.Top + 1, cell.Bottom - 1, paper);
        return ink > 0;
    };
    // "123456" fills places 1 to 6, one digit per cell.
    for (int place = 1; place <= 6; ++place)
        EXPECT_TRUE(inked(place)) << place;
    for (int place = 7; place <= 11; ++place)
        EXPECT_FALSE(inked(place)) << place;
}

TEST_F(DBGridPaintTest, NegativeAmountsAreRedWithoutSignAndNullsBlank) {
    // Two records: the first is set to -15 and the second to null.
    Rows(2);
    OpenGrid(11);
    query_.Edit();
    query_.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(-15);
    query_.Post();
    // Moves to the second record, whose amount is cleared.
    query_.Next();
    query_.Edit();
    query_.FieldByName(QStringLiteral("AMOUNT"))->Clear();
    query_.Post();
    Column(QStringLiteral("AMOUNT"))->SetWidth(200);
    grid_.show();
    const QImage image = Render();
    const int w = QFontMetrics(grid_.font()).horizontalAdvance(u'0') + 4;
    const ui::TRect negative = Cell(QStringLiteral("AMOUNT"), 0);
    // -15 is drawn as "1500" in the four rightmost cells.
    const ui::TRect digits{negative.Right - 4 * w, negative.Top, negative.Right, negative.Bottom};
    EXPECT_GT(RedInk(image, {digits.Left, digits.Top, digits.Right - 1, digits.Bottom}), 10)
        << "1, 5, 0, 0 in red";
    // The inside of the fifth cell, where a sign would stand if one were drawn.
    const ui::TRect fifth{negative.Right - 5 * w + 1, negative.Top + 1, negative.Right - 4 * w - 1,
                          negative.Bottom - 1};
    EXPECT_EQ(RedInk(image, fifth), 0) << "no minus sign";
    const ui::TRect blank = Cell(QStringLiteral("AMOUNT"), 1);
    const QColor paper = image.pixelColor(blank.Right - 2, blank.Top + 1);
    int ink = 0;
    // Checks all eleven minimum cells of the null row for any digit.
    for (int place = 1; place <= 11; ++place)
        for (int x = blank.Right - place * w + 1; x < blank.Right - (place - 1) * w - 1; ++x)
            ink += InkInColumn(image, x, blank.Top + 1, blank.Bottom - 1, paper);
    EXPECT_EQ(ink, 0) << "a null amount shows empty digit cells";
    // The green rule at the right edge is still drawn without a value.
    EXPECT_EQ(image.pixelColor(blank.Right - 1, (blank.Top + blank.Bottom) / 2),
              Resolved(ui::clGreen))
        << "with their rules";
}

TEST_F(DBGridPaintTest, AnAmountWiderThanItsCellShowsItOverflows) {
    Rows(1);
    // A minimum of 3 cells, so only the width limits the count.
    OpenGrid(3);
    query_.Edit();
    // 12345.67 gives seven digits, "1234567".
    query_.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(12345.67);
    query_.Post();
    Column(QStringLiteral("AMOUNT"))->SetWidth(60); // five digit cells for seven digits
    grid_.show();
    const QImage image = Render();
    const ui::TRect cell = Cell(QStringLiteral("AMOUNT"), 0);
    const int w = QFontMetrics(grid_.font()).horizontalAdvance(u'0') + 4;
    // Every digit cell is marked in red: no digit is dropped silently.
    for (int place = 1; place <= 5; ++place) {
        // The leftmost cell is clamped to the column's left edge.
        const ui::TRect digit{std::max(cell.Left, cell.Right - place * w + 1), cell.Top + 1,
                              cell.Right - (place - 1) * w - 1, cell.Bottom - 1};
        EXPECT_GT(RedInk(image, digit), 0) << place;
    }
    // Nothing spills into the column on the left.
    const ui::TRect left = Cell(QStringLiteral("NAME"), 0);
    // Grey rules in the rightmost 4 pixels of the NAME cell would be the amount's rules drawn past
    // its own cell.
    EXPECT_EQ(
        Count(image, {left.Right - 4, left.Top, left.Right, left.Bottom}, Resolved(ui::clGrayText)),
        0);
}

// Room for nine whole digit cells and most of a tenth: ten digits do not
// fit, and the first is never cut to make another figure.
TEST_F(DBGridPaintTest, AnAmountOneDigitTooWideShowsTheOverflowMark) {
    Rows(1);
    OpenGrid(11);
    query_.Edit();
    // The value gives ten digits, "5327474664".
    query_.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(53274746.64);
    query_.Post();
    const int w = QFontMetrics(grid_.font()).horizontalAdvance(u'0') + 4;
    // 10w - 2 leaves nine whole cells and a tenth cell 2 pixels short.
    Column(QStringLiteral("AMOUNT"))->SetWidth(10 * w - 2);
    grid_.show();
    const QImage image = Render();
    const ui::TRect cell = Cell(QStringLiteral("AMOUNT"), 0);
    // Confirms nine whole cells before the marks are checked.
    ASSERT_EQ(cell.Width() / w, 9);
    for (int place = 1; place <= 9; ++place) {
        const ui::TRect digit{cell.Right - place * w + 1, cell.Top + 1,
                              cell.Right - (place - 1) * w - 1, cell.Bottom - 1};
        EXPECT_GT(RedInk(image, digit), 0) << place;
    }
}

TEST_F(DBGridPaintTest, EmptyRowsContinueTheRuledPaper) {
    Rows(2);
    // Empty rows are turned on before the grid is opened.
    grid_.ShowEmptyRows = true;
    OpenGrid(11);
    Column(QStringLiteral("AMOUNT"))->SetWidth(200);
    grid_.show();
    const QImage image = Render();
    // Data row 5 lies below the two records, in the empty rows.
    const ui::TRect empty = Cell(QStringLiteral("AMOUNT"), 5);
    ASSERT_FALSE(empty.IsEmpty());
    const int middle = (empty.Top + empty.Bottom) / 2;
    EXPECT_EQ(image.pixelColor(empty.Right - 1, middle), Resolved(ui::clGreen));
    const int w = QFontMetrics(grid_.font()).horizontalAdvance(u'0') + 4;
    // Right - 2w - 1 is place 3, the point's rule.
    EXPECT_EQ(image.pixelColor(empty.Right - 2 * w - 1, middle), Resolved(ui::clRed));
    const ui::TRect name = Cell(QStringLiteral("NAME"), 5);
    EXPECT_EQ(
        Count(image, {name.Left, name.Top, name.Right - 1, name.Bottom}, Resolved(ui::clGrayText)),
        0)
        << "only money columns are ruled";

    // With the link inactive the data area shows only the column colour.
    query_.Close();
    const QImage closed = Render();
    // Raw column 1, row 3 lies in the data area.
    const ui::TRect cell = grid_.CellRect(1, 3);
    // Every pixel of the cell is column 0's colour.
    EXPECT_EQ(Count(closed, {cell.Left, cell.Top, cell.Right, cell.Bottom},
                    Resolved(grid_.Columns()->GetColumn(0)->Color())),
              cell.Width() * cell.Height());
}

TEST_F(DBGridPaintTest, IndicatorShowsTheDataSetState) {
    Rows(3);
    OpenGrid();
    grid_.show();
    const auto indicator = [&](int dataRow) {
        // Raw column 0 is the indicator column.
        const ui::TRect cell = grid_.CellRect(0, dataRow + grid_.Layout().TitleOffset());
        return Render().copy(cell.ToQRect());
    };
    // Record 0 is current and in browse state.
    const QImage browse = indicator(0);
    EXPECT_NE(browse, indicator(1)) << "the current record's picture";
    EXPECT_EQ(indicator(1), indicator(2)) << "no picture on other rows";
    query_.Edit();
    // Entering edit mode changes the current record's indicator picture.
    const QImage editing = indicator(0);
    EXPECT_NE(editing, browse);
    query_.Cancel();
    query_.Append();
    // The appended record's data row comes from the grid's current row less the title offset.
    const int appended = grid_.Row() - grid_.Layout().TitleOffset();
    const QImage inserting = indicator(appended);
    EXPECT_NE(inserting, browse);
    EXPECT_NE(inserting, editing);
    query_.Cancel();
    // After Cancel, the current row shows the browse picture again.
    EXPECT_EQ(indicator(grid_.Row() - grid_.Layout().TitleOffset()), browse);
}

// A footer's sum entry takes its kind and its field at once: one pass over
// the records for each footer set, however large the list.
TEST_F(DBGridPaintTest, AFooterTurnedToASumOrCountScansTheRecordsOnce) {
    Rows(3); // 100.25 + 200.5 + 300.75 = 601.5
    OpenGrid(6);
    grid_.SetFooterRowCount(1);
    // The sum list is active before any footer type is set, so each change below triggers a
    // recalculation.
    grid_.SumList()->SetActive(true);
    int scans = 0;
    // Counts the sum list's full recalculations.
    grid_.SumList()->OnRecalcAll = [&](TDBSumListProducer*) { ++scans; };
    TColumnFooterX* footer = Column(QStringLiteral("AMOUNT"))->Footer();
    // Each change of value type causes exactly one full recalculation.
    footer->SetValueType(fvtSum);
    EXPECT_EQ(scans, 1);
    ASSERT_NE(footer->SumEntry(), nullptr);
    // 100.25 + 200.5 + 300.75 = 601.5, and the count of records is 3.
    EXPECT_DOUBLE_EQ(footer->SumEntry()->Value(), 601.5);
    footer->SetValueType(fvtCount);
    EXPECT_EQ(scans, 2);
    EXPECT_DOUBLE_EQ(footer->SumEntry()->Value(), 3);
    footer->SetValueType(fvtSum);
    EXPECT_EQ(scans, 3);
    EXPECT_DOUBLE_EQ(footer->SumEntry()->Value(), 601.5);
}

TEST_F(DBGridPaintTest, FootersShowMoneyCellsAndEmptyOnesStayEmpty) {
    Rows(3); // 100.25 + 200.5 + 300.75 = 601.5
    OpenGrid(6);
    TFieldsDataArray rules = grid_.FieldsData();
    TFieldsData name;
    name.FieldName = QStringLiteral("NAME");
    name.FooterField = QStringLiteral("AMOUNT");
    rules.Append(name);
    grid_.SetFooterRowCount(1);
    grid_.SumList()->SetActive(true);
    Column(QStringLiteral("AMOUNT"))->Footer()->SetValueType(fvtSum);
    // NAME's footer shows fixed text, set on the next line.
    Column(QStringLiteral("NAME"))->Footer()->SetValueType(fvtStaticText);
    Column(QStringLiteral("NAME"))->Footer()->SetValue(QStringLiteral("合计"));
    Column(QStringLiteral("AMOUNT"))->SetWidth(150);
    int footerEvents = 0;
    // Every footer draw must report row 0, the only footer row.
    grid_.OnDrawFooterCell = [&](TCustomDBGridX*, int, int row, TColumnX*, const ui::TRect&,
                                 TGridDrawState) {
        EXPECT_EQ(row, 0);
        ++footerEvents;
    };
    grid_.show();
    const QImage image = Render();
    // Footer rows are addressed at raw row `RowCount`, just past the grid's last row.
    const int footerRow = grid_.RowCount();
    const ui::TRect amount =
        grid_.CellRect(grid_.DataToRawColumn(Column(QStringLiteral("AMOUNT"))->Index()), footerRow);
    ASSERT_FALSE(amount.IsEmpty());
    const int w = QFontMetrics(grid_.font()).horizontalAdvance(u'0') + 4;
    const int middle = (amount.Top + amount.Bottom) / 2;
    // The footer draws the money rules at places 1, 3 and 6, as data cells do with a minimum of 6.
    EXPECT_EQ(image.pixelColor(amount.Right - 1, middle), Resolved(ui::clGreen));
    EXPECT_EQ(image.pixelColor(amount.Right - 1 - 2 * w, middle), Resolved(ui::clRed));
    EXPECT_EQ(image.pixelColor(amount.Right - 1 - 5 * w, middle), Resolved(ui::clGreen));
    const ui::TRect nameCell =
        grid_.CellRect(grid_.DataToRawColumn(Column(QStringLiteral("NAME"))->Index()), footerRow);
    // The paper is sampled at the NAME footer's top-left.
    const QColor paper = image.pixelColor(nameCell.Left + 1, nameCell.Top + 1);
    int ink = 0;
    for (int x = nameCell.Left + 1; x < nameCell.Right - 1; ++x)
        ink += InkInColumn(image, x, nameCell.Top + 1, nameCell.Bottom - 1, paper);
    EXPECT_EQ(ink, 0) << "a rule summing another field empties its own footer";
    // At least three footer cells are drawn.
    EXPECT_GE(footerEvents, 3);
}

// A plain number footer too narrow for its sum shows only overflow marks:
// no ink up to the cell's left edge, where a cut figure would begin.
TEST_F(DBGridPaintTest, APlainFooterTooNarrowForItsSumShowsTheMark) {
    Rows(3); // 601.5
    // -1 turns the money cells off, so AMOUNT's footer is plain text.
    OpenGrid(-1);
    grid_.SetFooterRowCount(1);
    grid_.SumList()->SetActive(true);
    Column(QStringLiteral("AMOUNT"))->Footer()->SetValueType(fvtSum);
    const QFontMetrics metrics(grid_.font());
    // The width equals the text's own width, leaving no room for `FooterMargin`.
    Column(QStringLiteral("AMOUNT"))->SetWidth(metrics.horizontalAdvance(QStringLiteral("601.5")));
    grid_.show();
    // The footer text stays whole; only its drawing changes.
    EXPECT_EQ(grid_.GetFooterText(0, Column(QStringLiteral("AMOUNT"))), "601.5");
    const QImage image = Render();
    const ui::TRect footer = grid_.CellRect(
        grid_.DataToRawColumn(Column(QStringLiteral("AMOUNT"))->Index()), grid_.RowCount());
    ASSERT_FALSE(footer.IsEmpty());
    const QColor paper = image.pixelColor(footer.Left + 1, footer.Top + 1);
    int inkAtEdge = 0;
    int ink = 0;
    // The first two pixel columns form the edge where a cut figure would begin.
    for (int x = footer.Left; x < footer.Right - 1; ++x) {
        const int column = InkInColumn(image, x, footer.Top + 1, footer.Bottom - 1, paper);
        ink += column;
        if (x < footer.Left + 2)
            inkAtEdge += column;
    }
    EXPECT_EQ(inkAtEdge, 0);
    EXPECT_GT(ink, 0) << "the mark shows";
}

// Totals of up to 15 digits over columns too narrow for them: the column
// grows to its footer when the totals are made and again when they change
// after the user narrowed it; a column at no width stays hidden.
TEST_F(DBGridPaintTest, AColumnGrowsToShowItsFootersTotalWhole) {
    // Runs once with money cells at a minimum of 11 and once as a plain number.
    for (const int minDigits : {11, -1}) {
        SCOPED_TRACE(minDigits);
        // The table is emptied, so each pass starts from the same two rows.
        Exec({"DELETE FROM PAINT_TEST"});
        // 617283945061.72 + 617283945061.73 = 1234567890123.45, which is 15 digits.
        Exec({"INSERT INTO PAINT_TEST VALUES (1, 'a', 617283945061.72)",
              "INSERT INTO PAINT_TEST VALUES (2, 'b', 617283945061.73)"});
        OpenGrid(minDigits);
        TColumnX* amount = Column(QStringLiteral("AMOUNT"));
        // 60 pixels is too narrow for the total. The width is set before the footer and the sum
        // list are turned on.
        amount->SetWidth(60);
        grid_.SetFooterRowCount(1);
        amount->Footer()->SetValueType(fvtSum);
        grid_.SumList()->SetActive(true);
        grid_.show();
        const QString total = grid_.GetFooterText(0, amount);
        EXPECT_EQ(total, "1234567890123.45");
        const QFontMetrics metrics(amount->Footer()->Font());
        // Plain: the fitted text is the whole total. Money: 15 cells fit at the column's current
        // width.
        const auto shownWhole = [&] {
            if (minDigits < 0)
                return FittedNumberText(
                           total, amount->Width() - FooterMargin,
                           [&](const QString& t) { return metrics.horizontalAdvance(t); }) == total;
            return MoneyCellCount(15, minDigits, amount->Width(),
                                  MoneyCellWidth(amount->Footer()->Font())) == 15;
        };
        EXPECT_TRUE(shownWhole());
        if (minDigits >= 0) {
            const ui::TRect footer =
                grid_.CellRect(grid_.DataToRawColumn(amount->Index()), grid_.RowCount());
            // A single red rule one pixel wide gives at most one red pixel per row.
            EXPECT_LE(RedInk(Render(), footer), footer.Height())
                << "only the rule at the point is red: no overflow marks";
        }

        // Narrowed again as a user would, before the total changes.
        amount->SetWidth(60);
        query_.Edit();
        // The first record's .72 becomes .75, so the total ends in .75 + .73 = 1.48.
        query_.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(617283945061.75);
        query_.Post();
        EXPECT_EQ(grid_.GetFooterText(0, amount), "1234567890123.48");
        EXPECT_TRUE(shownWhole()) << "grown again when the total changed";

        // At zero width the column is hidden. The record returns to .72, giving 1234567890123.45
        // again, yet the width stays 0.
        amount->SetWidth(0);
        query_.Edit();
        query_.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(617283945061.72);
        query_.Post();
        EXPECT_EQ(amount->Width(), 0);
        // The query is closed, the sum list deactivated and the grid hidden, so the next pass
        // starts over.
        query_.Close();
        grid_.SumList()->SetActive(false);
        grid_.hide();
    }
}

TEST_F(DBGridPaintTest, CellEventsFireInOrderAndMayChangeTheCell) {
    Rows(1);
    OpenGrid(-1);
    // Records each event in the order it fires.
    QStringList fired;
    TColumnX* name = Column(QStringLiteral("NAME"));
    // Only the NAME column's events are recorded.
    const auto onlyName = [&](TColumnX* column) { return column == name; };
    grid_.OnGetCellParams = [&](TCustomDBGridX*, TColumnX* column, QFont&, ui::TColor& background,
                                TGridDrawState) {
        if (onlyName(column)) {
            fired << "grid params";
            // The grid-level event paints NAME cells yellow.
            background = ui::clYellow;
        }
    };
    name->OnGetCellParams = [&](TColumnX*, bool, TColCellParamsX& params) {
        fired << "column params";
        // The column event already sees the yellow the grid event set.
        EXPECT_EQ(params.CellColor, ui::clYellow) << "the grid's event comes first";
        // Changing the text here alters what the NAME cell draws.
        params.CellText = QStringLiteral("changed");
    };
    grid_.OnDrawDataCell = [&](TCustomDBGridX*, const ui::TRect&, db::TField* field,
                               TGridDrawState) {
        if (field && field->FieldName() == "NAME")
            fired << "data cell";
    };
    grid_.OnDrawColumnCell = [&](TCustomDBGridX*, const ui::TRect&, int, TColumnX* column,
                                 TGridDrawState) {
        if (onlyName(column))
            fired << "column cell";
    };
    int buttonParams = 0;
    grid_.OnGetBtnParams = [&](TCustomDBGridX*, TColumnX* column, QFont&, ui::TColor& background,
                               int&, bool) {
        if (onlyName(column)) {
            ++buttonParams;
            // NAME's title button is given an aqua background.
            background = ui::clAqua;
        }
    };
    // Button themes are turned off so the title background is the plain colour. The guard turns
    // them back on when the test ends.
    SetButtonThemesEnabled(false);
    const auto themes = qScopeGuard([] { SetButtonThemesEnabled(true); });
    grid_.show();
    const QImage image = Render();
    // With one record, each event fires exactly once, in this order.
    EXPECT_EQ(fired, QStringList({"grid params", "column params", "data cell", "column cell"}));
    EXPECT_EQ(buttonParams, 2) << "once before and once after the title font is set";
    const ui::TRect title = grid_.CellRect(grid_.DataToRawColumn(name->Index()), 0);
    // A pixel near the title's bottom right shows the aqua background.
    EXPECT_EQ(image.pixelColor(title.Right - 3, title.Bottom - 3), Resolved(ui::clAqua));
    const ui::TRect cell = Cell(QStringLiteral("NAME"), 0);
    EXPECT_EQ(image.pixelColor(cell.Right - 3, cell.Bottom - 3), Resolved(ui::clYellow));
}

TEST_F(DBGridPaintTest, HiddenDuplicatesRequiredMarksAndEditButtons) {
    Rows(3);
    OpenGrid(-1);
    // The second record is renamed "N1", the same name as the first record.
    query_.Next();
    query_.Edit();
    query_.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("N1"));
    query_.Post();
    query_.First();
    TColumnX* name = Column(QStringLiteral("NAME"));
    // With duplicates hidden, a cell repeating the cell above shows no text.
    name->SetHideDuplicates(true);
    grid_.show();
    const QImage image = Render();
    const auto ink = [&](const QImage& picture, const ui::TRect& cell) {
        // The paper is sampled at the cell's top right.
        const QColor paper = picture.pixelColor(cell.Right - 2, cell.Top + 1);
        int count = 0;
        for (int x = cell.Left + 1; x < cell.Right - 1; ++x)
            count += InkInColumn(picture, x, cell.Top + 1, cell.Bottom - 1, paper);
        return count;
    };
    EXPECT_GT(ink(image, Cell(QStringLiteral("NAME"), 0)), 0);
    EXPECT_EQ(ink(image, Cell(QStringLiteral("NAME"), 1)), 0) << "the same text as above";
    EXPECT_GT(ink(image, Cell(QStringLiteral("NAME"), 2)), 0);
    name->SetHideDuplicates(false);

    // A required field left empty while editing is marked in red dots.
    name->SetHighlightRequired(true);
    query_.FieldByName(QStringLiteral("NAME"))->SetRequired(true);
    query_.Edit();
    query_.FieldByName(QStringLiteral("NAME"))->Clear();
    const ui::TRect editing = Cell(QStringLiteral("NAME"), 0);
    const QImage marked = Render();
    // Red fills more than a quarter of the width in the cell's bottom two rows, and there is none
    // above them.
    EXPECT_GT(RedInk(marked, {editing.Left, editing.Bottom - 2, editing.Right, editing.Bottom}),
              editing.Width() / 4);
    EXPECT_EQ(RedInk(marked, {editing.Left, editing.Top, editing.Right, editing.Bottom - 2}), 0);
    query_.Cancel();

    // Edit buttons always shown take the right of the cell.
    const ui::TRect cell = Cell(QStringLiteral("NAME"), 2);
    // Record 2's NAME cell is captured before any button is added.
    const QImage plain = Render().copy(cell.ToQRect());
    name->SetAlwaysShowEditButton(true);
    // One visible edit button, always shown, is added.
    name->EditButtons()->Add()->SetVisible(true);
    const QImage buttons = Render().copy(cell.ToQRect());
    const int width = name->EditButtonsWidth();
    ASSERT_GT(width, 0);
    // The right part as wide as the buttons changes, while the left half stays as it was.
    EXPECT_NE(buttons.copy(cell.Width() - width, 0, width, cell.Height()),
              plain.copy(cell.Width() - width, 0, width, cell.Height()));
    EXPECT_EQ(buttons.copy(0, 0, cell.Width() / 2, cell.Height()),
              plain.copy(0, 0, cell.Width() / 2, cell.Height()));
}

TEST_F(DBGridPaintTest, RowSelectPaintsTheCurrentRowInSelectionColours) {
    Rows(3);
    OpenGrid(-1);
    // With row selection always shown, the current row is coloured even without the focus.
    grid_.SetOptions(grid_.Options() | dgRowSelect | dgAlwaysShowSelection);
    grid_.show();
    const QImage image = Render();
    const ui::TRect current = Cell(QStringLiteral("NAME"), 0);
    const ui::TRect other = Cell(QStringLiteral("NAME"), 1);
    // Without the focus: the style's inactive colours for the current row.
    EXPECT_EQ(image.pixelColor(current.Right - 3, current.Bottom - 3),
              Resolved(ui::clActiveCaption));
    EXPECT_EQ(image.pixelColor(other.Right - 3, other.Bottom - 3),
              Resolved(grid_.Columns()->GetColumn(0)->Color()));
    // With the focus: the highlight colours.
    grid_.activateWindow();
    grid_.setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid_.GridOrEditorFocused());
    const QImage focused = Render();
    EXPECT_EQ(focused.pixelColor(current.Right - 3, current.Bottom - 3), Resolved(ui::clHighlight));
}

TEST_F(DBGridPaintTest, SortMarkersAndTheirIndexesShowInTheTitles) {
    Rows(1);
    OpenGrid(-1);
    // Multi-sort marking lets two marked columns each show an index.
    grid_.SetOptionsX(grid_.OptionsX() | dghMultiSortMarking);
    TColumnX* name = Column(QStringLiteral("NAME"));
    const ui::TRect title = grid_.CellRect(grid_.DataToRawColumn(name->Index()), 0);
    grid_.show();
    const QImage before = Render().copy(title.ToQRect());
    name->Title()->SetSortMarker(smDownX);
    const QImage marked = Render().copy(title.ToQRect());
    EXPECT_NE(before, marked);
    // The rightmost 18 pixels of the title.
    const QImage rightPart = marked.copy(title.Width() - 18, 0, 18, title.Height());
    const QImage rightBefore = before.copy(title.Width() - 18, 0, 18, title.Height());
    EXPECT_NE(rightPart, rightBefore) << "the marker stands at the right";
    // Marking a second column and rebuilding the marked list numbers both titles.
    Column(QStringLiteral("ID"))->Title()->SetSortMarker(smUpX);
    grid_.Title().RebuildSortMarkedColumns();
    const QImage numbered = Render().copy(title.ToQRect());
    // NAME keeps the marker it had.
    ASSERT_EQ(name->Title()->SortMarker(), smDownX);
    EXPECT_NE(numbered, marked) << "two marked columns show their sort indexes";
}

TEST_F(DBGridPaintTest, MultiLevelTitlesShareTheirGroupCaption) {
    Rows(1);
    OpenGrid(-1);
    // Both captions share the part before '|', which becomes the group caption above their own
    // parts.
    Column(QStringLiteral("NAME"))->Title()->SetCaption(QStringLiteral("金额|名称"));
    Column(QStringLiteral("AMOUNT"))->Title()->SetCaption(QStringLiteral("金额|数目"));
    Column(QStringLiteral("AMOUNT"))->SetIndex(2);
    grid_.SetUseMultiTitle(true);
    grid_.show();
    const QImage image = Render();
    const ui::TRect left = grid_.CellRect(grid_.DataToRawColumn(1), 0);
    const ui::TRect right = grid_.CellRect(grid_.DataToRawColumn(2), 0);
    // The title is at least about two lines tall.
    ASSERT_GT(left.Height(), QFontMetrics(grid_.font()).height() * 2 - 2);
    // The group's caption is centred over both columns, in the upper band.
    const QColor face = image.pixelColor(left.Left + 3, left.Top + 3);
    // The upper band runs from the top to just above the title's middle.
    const int band = left.Top + left.Height() / 2 - 2;
    int ink = 0;
    long long weighted = 0;
    for (int x = left.Left + 2; x < right.Right - 2; ++x) {
        // Pixels at the cells' shared edge are skipped so borders do not weigh the centroid.
        if (x >= left.Right - 3 && x < right.Left + 2)
            continue; // the cells' edges
        const int column = InkInColumn(image, x, left.Top + 3, band, face);
        ink += column;
        weighted += static_cast<long long>(column) * x;
    }
    ASSERT_GT(ink, 0);
    // The ink's x centroid lies within 4 pixels of the middle of the two columns' span.
    EXPECT_NEAR(static_cast<double>(weighted) / ink, (left.Left + right.Right) / 2.0, 4);
}

// A message box shown inside the paint would paint the grid again beneath
// it and fail again, box over box: the failure is told once, afterwards.
TEST_F(DBGridPaintTest, AFailingDrawEventLeavesThePaintAndIsToldOnceAfterIt) {
    Rows(3);
    OpenGrid(-1);
    int reported = 0;
    // Counts reported exceptions. The guard removes the handler when the test ends.
    ui::SetExceptionHandler([&](const std::exception_ptr&) { ++reported; });
    const auto noHandler = qScopeGuard([] { ui::SetExceptionHandler({}); });
    grid_.OnDrawColumnCell = [](TCustomDBGridX*, const ui::TRect&, int, TColumnX*, TGridDrawState) {
        // Every column cell draw throws.
        throw EConvertError(QStringLiteral("所处理数据超出范围!"));
    };
    grid_.show();
    // The active record is noted before painting.
    const int active = grid_.DataLink()->ActiveRecord();
    // The exception does not leave the paint.
    EXPECT_NO_THROW(Render());
    EXPECT_EQ(reported, 0) << "nothing is told inside the paint";
    // The active record and the query's position are as they were before the paint.
    EXPECT_EQ(grid_.DataLink()->ActiveRecord(), active);
    EXPECT_EQ(query_.RecNo(), 1);
    // Processing events lets the deferred report arrive; a second failing paint adds none.
    QCoreApplication::processEvents();
    EXPECT_NO_THROW(Render());
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, 1) << "every cell and every paint fails; the user hears it once";
}

TEST_F(DBGridPaintTest, ScrollingOneRecordRepaintsOneRowBandIndicatorsAndFooters) {
    // 60 rows in a 400 by 300 grid make scrolling necessary. The footer row is set before opening.
    Rows(60);
    grid_.SetFooterRowCount(1);
    OpenGrid(-1, 400, 300);
    grid_.SetOptions(grid_.Options() | dgRowSelect | dgAlwaysShowSelection);
    grid_.show();
    QCoreApplication::processEvents();
    const int visible = grid_.VisibleDataRowCount();
    ASSERT_GT(visible, 3);
    // Moves from the first record to the last buffered one, the last row shown.
    query_.MoveBy(grid_.DataLink()->RecordCount() - 1); // to the last row shown
    QCoreApplication::processEvents();
    const int lastRow = grid_.Row();
    // Clears the recorded region so only the scroll's repaint is measured.
    grid_.Painted = {};
    // The current row's raw index stays the same as the records scroll under it.
    query_.Next(); // the rows scroll up by one
    QCoreApplication::processEvents();
    ASSERT_EQ(grid_.Row(), lastRow);
    const QRegion painted = grid_.Painted;
    const int width = grid_.ClientWidth();
    const ui::TRect bottom = grid_.CellRect(1, lastRow);
    const ui::TRect above = grid_.CellRect(1, lastRow - 1);
    const ui::TRect footer = grid_.CellRect(1, grid_.RowCount());
    // The bottom band is repainted across its full width, and the footer from x 1.
    EXPECT_TRUE(painted.contains(QRect(0, bottom.Top, width, bottom.Height())));
    EXPECT_TRUE(painted.contains(QRect(1, footer.Top, width - 1, footer.Height())));
    // The row that left the highlight is painted again; the rows above it
    // only move.
    EXPECT_TRUE(painted.contains(QRect(0, above.Top, width, above.Height())));
    // The second data row only moves with the scroll, so none of it is repainted.
    const ui::TRect middle = grid_.CellRect(1, grid_.Layout().TitleOffset() + 1);
    EXPECT_FALSE(
        painted.intersects(QRect(middle.Left, middle.Top, middle.Width(), middle.Height())));
    int area = 0;
    // The sum of rectangle areas; rectangles of a region do not overlap.
    for (const QRect& rect : painted)
        area += rect.width() * rect.height();
    // The bound is three row bands and the footer, each with its grid line.
    EXPECT_LT(area, width * (3 * (bottom.Height() + 1) + footer.Height() + 1))
        << "two row bands, the indicators and the footer, not the grid";
}

// Paging over a list whose last row shows in part: what the screen holds
// afterwards is what a full repaint draws, every record row included.
TEST_F(DBGridPaintTest, PagingLeavesNoRecordRowUnpainted) {
    Rows(60);
    grid_.ShowEmptyRows = true;
    OpenGrid(-1, 400, 300);
    grid_.show();
    QCoreApplication::processEvents();
    // One row's pitch: the row height plus its grid line.
    const int pitch = grid_.DefaultRowHeight() + grid_.GridLineWidth();
    // The y just below the last whole data row.
    const int wholeRows =
        grid_.CellRect(0, grid_.Layout().TitleOffset()).Top + grid_.VisibleDataRowCount() * pitch;
    // Half a row under the last whole one.
    grid_.resize(400, grid_.height() - (grid_.ClientHeight() - wholeRows) + pitch / 2);
    QCoreApplication::processEvents();
    ASSERT_GT(grid_.ClientHeight() - wholeRows, 0);
    grid_.setFocus();
    // Grabs what the window system shows, to compare with a fresh repaint from `grab`.
    const auto onScreen = [this] {
        return grid_.screen()
            ->grabWindow(grid_.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // Two pages down, one page up, then one row down, comparing after each key.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_PageDown, Qt::NoModifier}, std::pair{Qt::Key_PageDown, Qt::NoModifier},
          std::pair{Qt::Key_PageUp, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::NoModifier}}) {
        QTest::keyClick(&grid_, key, modifiers);
        QCoreApplication::processEvents();
        const QImage shown = onScreen();
        const QImage drawn = grid_.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), drawn.size());
        // Only the whole record rows are compared, from the first data row to `wholeRows`.
        const QRect records(0, grid_.CellRect(0, grid_.Layout().TitleOffset()).Top,
                            grid_.ClientWidth(),
                            wholeRows - grid_.CellRect(0, grid_.Layout().TitleOffset()).Top);
        EXPECT_EQ(shown.copy(records), drawn.copy(records))
            << "key " << key << " at record " << query_.RecNo();
    }
}

} // namespace
} // namespace kx
