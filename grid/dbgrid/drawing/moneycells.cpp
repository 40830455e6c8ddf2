/*
 * Turns amounts and footer texts into the digits of ledger cells and paints them: one cell per
 * digit, filled from the right, each closed by a coloured rule. MoneyDigitsOf strips the sign and
 * point, MoneyCellCount fits the digits to the room, and DrawMoneyCells draws them, marking too
 * many digits with the overflow mark. The remaining helpers look up a field's rules by field name,
 * compared without case, for its digit count, rounding and footer handling, and measure footer
 * widths.
 */
#include "grid/dbgrid/drawing/moneycells.h"

#include "core/moneytext.h"
#include "platform/sys/numberformat.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

const QChar OverflowMark = u'#';
// A digit cell's room beside its digit.
constexpr int CellPadding = 4;

} // namespace

// The point is dropped before the sign is read, so "-12.34" gives Negative and the digits "1234";
// only text after a leading minus is trimmed.
TMoneyDigits MoneyDigitsOf(const QString& amountText) {
    TMoneyDigits result;
    QString digits = amountText;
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

QString MoneyValueText(double value) {
    return sys::FormatFloat(QStringLiteral("0.00"), value);
}

// A leading currency sign is dropped; text that is empty after that yields an empty string, not a
// formatted zero.
QString FooterMoneyText(const QString& footerText) {
    QString text = footerText;
    if (text.startsWith(u'￥'))
        text.remove(0, 1);
    if (text.isEmpty())
        return {};
    return MoneyValueText(MoneyTextToFloat(text));
}

// Text that is not a number once commas and a leading currency sign are gone is returned
// unchanged. Only the first rule for the field with decimals and type code N rounds it; later
// matching rules are not looked at.
QString RoundedFooterText(const TFieldsDataArray& rules, const QString& fieldName,
                          const QString& text) {
    QString plain = text;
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
        const int decimals = qRound(rule.Decimals.toDouble());
        const QString rounded = FormatRoundNumber(decimals, rule.RoundMode, MoneyTextToFloat(text));
        return sys::FloatToStr(MoneyTextToFloat(rounded));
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

// With digit cells the width is one cell per digit of the footer's amount plus the margin:
// "1234.50" has 6 digits, so 12-pixel cells give 72 + FooterMargin.
int FooterFitWidth(const QString& footerText, bool digitCells, int cellWidth,
                   const std::function<int(const QString&)>& widthOf) {
    if (digitCells) {
        const auto digits = MoneyDigitsOf(FooterMoneyText(footerText)).Digits.size();
        return static_cast<int>(digits) * cellWidth + FooterMargin;
    }
    return widthOf(footerText) + FooterMargin;
}

// At least minDigits cells, but no more than fit in capWidth: 5 digits, minDigits 8, capWidth 100
// and 12-pixel cells give min(8, 8) = 8; capWidth 60 gives 5. A cellWidth below 1 counts as 1.
int MoneyCellCount(int digitCount, int minDigits, int capWidth, int cellWidth) {
    const int count = std::max(digitCount, minDigits);
    return std::max(0, std::min(count, capWidth / std::max(1, cellWidth)));
}

// place counts the cells from the right, starting at 1.
ui::TColor MoneyRuleColor(int place) {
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
    // Cell 1 ends at the rect's right edge and each further cell one width to its left: with Right
    // 100 and width 12, place 1 writes its digit at x 90 and its rule at x 99, place 2 at 78 and
    // 87.
    canvas.FillRect(rect);
    const int width = MoneyCellWidth(canvas);
    const int count =
        MoneyCellCount(static_cast<int>(digits.Digits.size()), minDigits, capWidth, width);
    // When the digits outnumber the cells, every cell shows the overflow mark instead of a digit;
    // that, or a negative amount, turns the text red. Pen, font colour and clip are put back at
    // the end.
    const bool overflow = digits.Digits.size() > count;
    const ui::TClip saved = canvas.Clip();
    canvas.IntersectClipRect(rect);
    const ui::TColor fontColor = canvas.FontColor();
    if (digits.Negative || overflow)
        canvas.SetFontColor(ui::clRed);
    const int y = rect.Top + (rect.Height() - canvas.TextHeight(QStringLiteral("0"))) / 2;
    const auto savedPen = canvas.PenColor();
    for (int place = 1; place <= count; ++place) {
        const int right = rect.Right - (place - 1) * width;
        const int index = static_cast<int>(digits.Digits.size()) - place;
        if (overflow)
            canvas.TextOut(right - width + 2, y, OverflowMark);
        else if (index >= 0)
            canvas.TextOut(right - width + 2, y, digits.Digits.mid(index, 1));
        canvas.SetPenColor(MoneyRuleColor(place));
        canvas.MoveTo(right - 1, rect.Top);
        canvas.LineTo(right - 1, rect.Bottom);
    }
    canvas.SetPenColor(savedPen);
    canvas.SetFontColor(fontColor);
    canvas.SetClip(saved);
}

} // namespace kx
