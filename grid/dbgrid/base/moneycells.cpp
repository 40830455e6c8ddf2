/*
 * Draws amounts in ledger digit cells and prepares the footer texts and widths those cells use.
 * Amount texts become a digit string plus a sign (MoneyDigitsOf). MoneyCellCount decides how many
 * cells fit, and DrawMoneyCells paints digits or overflow marks from right to left, with a
 * coloured rule at each place. Digits are drawn as one glyph run from a single cached glyph set.
 * Drawing falls back to one text per digit when the font lacks a glyph or the text holds a
 * non-digit. The footer helpers read, round and measure footer figures by the column's field
 * rules.
 */
#include "grid/dbgrid/base/moneycells.h"

#include "core/moneytext.h"
#include "platform/sys/amountreader.h"
#include "platform/sys/numberformat.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kx {

namespace {

const QChar OverflowMark = u'#';
// A digit cell's room beside its digit.
constexpr int CellPadding = 4;

// The glyphs of the ten digits and the overflow mark in one font on one
// device, looked up once: shaping each digit of every money cell anew cost
// most of a ledger's picture.
struct TDigitGlyphs {
    QFont Font;
    int Dpi = 0;
    QRawFont Raw;
    // '0' to '9', then the overflow mark; empty when the font lacks one of
    // them and the digits are drawn as texts.
    QList<quint32> Glyphs;
    // A digit cell's width in the font, as MoneyCellWidth measures it:
    // measured once, not for every cell.
    int CellWidth = 0;

    quint32 Of(QChar character) const {
        return Glyphs.at(character == OverflowMark ? 10 : character.unicode() - u'0');
    }
};

// The cache holds one entry only: a change of font or device resolution rebuilds it, and a font
// whose raw form is invalid is rebuilt on every call.
const TDigitGlyphs& DigitGlyphs(QPainter& painter, const QFont& font) {
    // Kept to the end of the process: fonts must not outlive the font
    // database they were made from.
    static auto* kept = new TDigitGlyphs;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (kept->Raw.isValid() && kept->Font == font && kept->Dpi == dpi)
        return *kept;
    kept->Font = font;
    kept->Dpi = dpi;
    kept->Raw = QRawFont::fromFont(painter.device() ? QFont(font, painter.device()) : font);
    kept->Glyphs = kept->Raw.glyphIndexesForString(QStringLiteral("0123456789") + OverflowMark);
    // Glyph index 0 is the font's missing-glyph mark, so any absent digit empties the list and
    // sends drawing to the text path.
    if (kept->Glyphs.size() != 11 || kept->Glyphs.contains(0))
        kept->Glyphs.clear();
    kept->CellWidth = MoneyCellWidth(font);
    return *kept;
}

// The cell's digits, or an overflow mark in every place, each in its place
// from the right edge, as one run of glyphs.
bool DrawDigitGlyphs(ui::TCanvas& canvas, const TDigitGlyphs& glyphs, const ui::TRect& rect,
                     const QString& digits, bool overflow, int count, int width, int y) {
    // Any character outside 0 to 9 makes the caller draw the cells as texts instead.
    if (glyphs.Glyphs.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (int place = 1; place <= count; ++place) {
        const int index = static_cast<int>(digits.size()) - place;
        // Without overflow, places to the left of the first digit stay empty; with overflow, every
        // place gets a mark.
        if (!overflow && index < 0)
            break;
        indexes.append(glyphs.Of(overflow ? OverflowMark : digits.at(index)));
        // Positions are relative to rect.Left, the run's origin; each glyph starts 2 pixels inside
        // its cell, the same as the text path in DrawMoneyCells.
        positions.append(QPointF(rect.Right - place * width + 2 - rect.Left, 0));
    }
    QGlyphRun run;
    run.setRawFont(glyphs.Raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    canvas.GlyphsOut(rect.Left, y, run);
    return true;
}

} // namespace

TMoneyDigits MoneyDigitsOf(const QString& amountText) {
    TMoneyDigits result;
    QString digits = amountText;
    // For example, "-12.50" loses its point to become "-1250", then its sign: Digits is "1250" and
    // Negative is set.
    const int point = digits.indexOf(u'.');
    if (point >= 0)
        digits.remove(point, 1);
    if (digits.startsWith(u'-')) {
        result.Negative = true;
        digits = digits.mid(1).trimmed();
    }
    result.Digits = digits;
    return result;
}

QString MoneyValueText(sys::Money amount) {
    return amount.FixedText();
}

QString FooterMoneyText(const QString& footerText) {
    QString text = footerText;
    if (text.startsWith(u'￥'))
        text.remove(0, 1);
    if (text.isEmpty())
        return {};
    // A total that reads as an amount keeps its exact cents.
    if (const std::optional<sys::Money> amount = sys::ReadTotal(text))
        return MoneyValueText(*amount);
    // A text a window put there, no amount: as near as the digits can show.
    return sys::FormatFloat(QStringLiteral("0.00"), sys::AmountTextToFloat(text));
}

QString RoundedFooterText(const TFieldsDataArray& rules, const QString& fieldName,
                          const QString& text) {
    QString plain = text;
    // Thousands separators and the currency sign are stripped only to test whether the text is a
    // number.
    plain.remove(u',');
    if (plain.startsWith(u'￥'))
        plain.remove(0, 1);
    bool numeric = false;
    plain.toDouble(&numeric);
    if (!numeric)
        return text;
    for (const TFieldsData& rule : rules) {
        if (rule.FieldName.compare(fieldName, Qt::CaseInsensitive) != 0 ||
            rule.Decimals.isEmpty() || rule.TypeCode != QLatin1String("N"))
            continue;
        // Only the first number rule naming the field applies; Decimals is text, so "2" gives 2
        // places.
        const int decimals = qRound(rule.Decimals.toDouble());
        if (const std::optional<sys::Money> amount = sys::ReadTotal(plain))
            return RoundAmount(*amount, decimals, rule.RoundMode).Text();
        const QString rounded =
            FormatRoundNumber(decimals, rule.RoundMode, sys::AmountTextToFloat(text));
        return sys::FloatToStr(sys::AmountTextToFloat(rounded));
    }
    return text;
}

int MoneyDigitsOfColumn(const TFieldsDataArray& rules, const QString& fieldName) {
    for (const TFieldsData& rule : rules) {
        if (rule.MoneyCell && rule.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return rule.DigitCount;
    }
    return DigitCellsNone;
}

bool FooterLeftEmpty(const TFieldsDataArray& rules, const QString& fieldName) {
    for (const TFieldsData& rule : rules) {
        if (rule.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && !rule.MoneyCell &&
            !rule.FooterField.isEmpty())
            return true;
    }
    return false;
}

int FooterFitWidth(const QString& footerText, bool digitCells, int cellWidth,
                   const std::function<int(const QString&)>& widthOf) {
    if (digitCells) {
        const auto digits = MoneyDigitsOf(FooterMoneyText(footerText)).Digits.size();
        // For example, with cellWidth 11, a footer reading 1234.50 has six digits: 6 × 11 + 6 = 72
        // pixels.
        return static_cast<int>(digits) * cellWidth + FooterMargin;
    }
    return widthOf(footerText) + FooterMargin;
}

int MoneyCellCount(int digitCount, int minDigits, int capWidth, int cellWidth) {
    const int count = std::max(digitCount, minDigits);
    // For example, with 5 digits, minDigits 6, capWidth 50 and cellWidth 11: max gives 6, but only
    // 50 / 11 = 4 cells fit, so the result is 4 and the caller shows overflow. A cellWidth under 1
    // counts as 1, and a negative capWidth gives 0.
    return std::max(0, std::min(count, capWidth / std::max(1, cellWidth)));
}

ui::TColor MoneyRuleColor(int place) {
    // Place 1 is the cell's right edge. With two decimals, place 3 holds the units, so red
    // separates units from tenths and green marks each thousands group.
    switch (place) {
    case 1:
    case 6:
    case 9:
    case 12:
    case 15:
    case 18:
        return ui::clGreen;
    case 3:
        return ui::clRed;
    default:
        return ui::clGrayText;
    }
}

int MoneyCellWidth(const ui::TCanvas& canvas) {
    return canvas.TextWidth(QStringLiteral("0")) + CellPadding;
}

int MoneyCellWidth(const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(QStringLiteral("0")) + CellPadding;
}

void DrawMoneyCells(ui::TCanvas& canvas, const ui::TRect& rect, const TMoneyDigits& digits,
                    int minDigits, int capWidth) {
    canvas.FillRect(rect);
    const TDigitGlyphs& glyphs = DigitGlyphs(canvas.Painter(), canvas.Font());
    const int width = glyphs.CellWidth;
    const int count =
        MoneyCellCount(static_cast<int>(digits.Digits.size()), minDigits, capWidth, width);
    // When there are too few cells for the digits, every place shows "#" in red rather than
    // leading digits being dropped.
    const bool overflow = digits.Digits.size() > count;
    const ui::TClip saved = canvas.Clip();
    canvas.IntersectClipRect(rect);
    const ui::TColor fontColor = canvas.FontColor();
    if (digits.Negative || overflow)
        canvas.SetFontColor(ui::clRed);
    const int y = rect.Top + (rect.Height() - canvas.TextHeight(QStringLiteral("0"))) / 2;
    const bool drawn =
        DrawDigitGlyphs(canvas, glyphs, rect, digits.Digits, overflow, count, width, y);
    const auto savedPen = canvas.PenColor();
    for (int place = 1; place <= count; ++place) {
        // Rules are drawn one pixel inside each place's right edge, in every place, including
        // places without a digit.
        const int right = rect.Right - (place - 1) * width;
        const int index = static_cast<int>(digits.Digits.size()) - place;
        if (!drawn && (overflow || index >= 0))
            canvas.TextOut(right - width + 2, y,
                           overflow ? QString(OverflowMark) : digits.Digits.mid(index, 1));
        canvas.SetPenColor(MoneyRuleColor(place));
        canvas.MoveTo(right - 1, rect.Top);
        canvas.LineTo(right - 1, rect.Bottom);
    }
    // Pen, font colour and clip are restored so the caller's canvas is left as it was.
    canvas.SetPenColor(savedPen);
    canvas.SetFontColor(fontColor);
    canvas.SetClip(saved);
}

} // namespace kx
