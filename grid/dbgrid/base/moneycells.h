#pragma once
// Amounts drawn the way a paper ledger is ruled: one digit per narrow cell,
// a coloured rule after each digit place (green at the units of each
// thousands group, red between the units and the tenths, grey elsewhere).
// A cell too narrow for all the digits of its amount shows "#" in every
// digit place instead of a cut-down, wrong amount.

#include "core/fieldsdata.h"
#include "platform/sys/money.h"
#include "platform/ui/canvas.h"

#include <QString>

#include <functional>

namespace kx {

// The digits of an amount text with its first "." removed; a leading "-"
// makes it negative and is dropped with the blanks around the rest.
struct TMoneyDigits {
    QString Digits;
    bool Negative = false;
};

TMoneyDigits MoneyDigitsOf(const QString& amountText);
// A data cell's amount, "0.00".
QString MoneyValueText(sys::Money amount);
// A footer's text without its leading "￥", read as an amount and written
// "0.00"; an empty text stays empty.
QString FooterMoneyText(const QString& footerText);

// A footer's number text rounded by the rule of its field (a number rule
// with decimals), written as a plain number; any other text as it is. An
// amount is rounded as cents, never through a binary number.
QString RoundedFooterText(const TFieldsDataArray& rules, const QString& fieldName,
                          const QString& text);

// The digit places a field rule asks of a column, or DigitCellsNone for a
// column without digit cells.
constexpr int DigitCellsNone = -1;
int MoneyDigitsOfColumn(const TFieldsDataArray& rules, const QString& fieldName);
// A footer a rule empties: a plain column whose rule sums another field.
bool FooterLeftEmpty(const TFieldsDataArray& rules, const QString& fieldName);

// Room a footer cell takes beside its figure: its frame and the text's
// offset and margin, as the footer is drawn.
constexpr int FooterMargin = 6;
// How wide a column must be for its footer's figure to show whole, not as
// overflow marks: in digit cells one cell of cellWidth per digit, else the
// text's width (widthOf measures a text in the footer's font); with the
// footer's margin either way.
int FooterFitWidth(const QString& footerText, bool digitCells, int cellWidth,
                   const std::function<int(const QString&)>& widthOf);

// The digit cells of a cell capWidth pixels wide: one per digit, at least
// minDigits, at most as many whole cells of cellWidth as fit, so that no
// digit is cut at the cell's left edge.
int MoneyCellCount(int digitCount, int minDigits, int capWidth, int cellWidth);
// The rule after digit place i, counted from 1 at the right.
ui::TColor MoneyRuleColor(int place);
// Width of one digit cell in the canvas's font, or in a font.
int MoneyCellWidth(const ui::TCanvas& canvas);
int MoneyCellWidth(const QFont& font);

// Fills rect with the brush and draws the digit cells from its right edge,
// clipped to rect. Digits are red when negative, else in the font colour.
void DrawMoneyCells(ui::TCanvas& canvas, const ui::TRect& rect, const TMoneyDigits& digits,
                    int minDigits, int capWidth);

} // namespace kx
