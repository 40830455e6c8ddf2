/*
 * Stateless helpers that work only on the canvas, field, grid or strings they are handed. Field
 * values become integers through rounding with a range guard; cell text is measured by drawing
 * with DT_CALCRECT into a rectangle; grid errors are thrown as EInvalidGridOperationX.
 */
#include "grid/dbgrid/base/dbgridhelpers.h"

#include "grid/base/drawingshims.h"
#include "grid/base/invalidgridoperationx.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <limits>

namespace kx {

namespace {

// The comparison is done in double, so both 32-bit limits pass, and NaN fails both tests and gets
// the default.
bool FitsInt32(double value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4. The cast happens only after the range check, because casting an out-of-range double to int is
// undefined.
int RoundedOrDefault(double value, int defaultValue) {
    const double rounded = std::nearbyint(value);
    return FitsInt32(rounded) ? static_cast<int>(rounded) : defaultValue;
}

} // namespace

// The viewport stays the device area while the window flips: with width 100, logical x 10 lands at
// 90.
void MirrorCanvasForRightToLeft(ui::TCanvas& canvas, bool mirror, int width, int height) {
    QPainter& painter = canvas.Painter();
    painter.setViewport(0, 0, width, height);
    if (mirror)
        painter.setWindow(width, 0, -width, height);
    else
        painter.setWindow(0, 0, width, height);
}

// A null value is treated by kind: integer and float kinds give 0, the BCD kinds give
// defaultValue.
int FieldAsIntegerOrDefault(const db::TField* field, int defaultValue) {
    if (!field)
        return defaultValue;
    switch (field->DataType()) {
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftAutoInc:
        // The integer kinds are read with toInt, without the range guard.
        return field->IsNull() ? 0 : field->Value().toInt();
    case db::ftLargeint:
    case db::ftFloat:
    case db::ftCurrency:
        return field->IsNull() ? 0 : RoundedOrDefault(field->Value().toDouble(), defaultValue);
    case db::ftBCD:
    case db::ftFMTBcd:
        return field->IsNull() ? defaultValue
                               : RoundedOrDefault(field->Value().toDouble(), defaultValue);
    default:
        return defaultValue;
    }
}

bool AllFieldsModifiable(const QList<db::TField*>& fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](const db::TField* field) { return field->CanModify(); });
}

// Key fields are looked up by name through the field's own data set; an empty result counts as not
// modifiable, although AllFieldsModifiable alone would accept it.
bool KeyFieldsModifiable(const db::TField* field) {
    const QList<db::TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
    return !keys.isEmpty() && AllFieldsModifiable(keys);
}

// One key gives its bare value, not a one-element list; no keys give an empty QVariantList.
QVariant KeyFieldValues(const QList<db::TField*>& keys) {
    if (keys.size() == 1)
        return keys.front()->Value();
    QVariantList values;
    for (const db::TField* key : keys)
        values.append(key->Value());
    return values;
}

void RaiseGridError(const QString& message) {
    throw EInvalidGridOperationX(message);
}

void RepaintGridRow(TCustomGridX& grid, int row) {
    for (int col = 0; col < grid.FullColCount(); ++col)
        grid.InvalidateCell(col, row);
}

// Example: {10,20,110,50}, 100 wide and 30 high, becomes {10,20,40,120}.
void RotateRectSize(ui::TRect& rect) {
    const int width = rect.Width();
    const int height = rect.Height();
    rect.Right = rect.Left + height;
    rect.Bottom = rect.Top + width;
}

// room never drops below 1. DT_CALCRECT fills measured instead of drawing. Example: cell 100x20,
// rightIndent 4, lineGap 2 gives room 94, and overflow when the text is wider than 94 or taller
// than 19.
bool TextOverflowsCell(unsigned textFlags, ui::TCanvas& canvas, int rightIndent, int& textHeight,
                       int& textWidth, bool wordWrap, const ui::TRect& cellRect,
                       const QString& text, int lineGap) {
    const int room = std::max(cellRect.Width() - rightIndent - 2, 1);
    ui::TRect measured{0, 0, room, 0};
    unsigned flags = textFlags | ui::DT_CALCRECT | ui::DT_NOPREFIX;
    if (wordWrap)
        flags |= ui::DT_WORDBREAK;
    canvas.DrawText(text, measured, flags);
    textWidth = measured.Width();
    textHeight = measured.Height();
    return textWidth > room || textHeight > cellRect.Height() - lineGap + 1;
}

int MeasureTextWidth(const ui::TCanvas& canvas, const QString& text) {
    return canvas.TextWidth(text);
}

// Both sides are upper-cased on each call; option bits other than flpPrefix are ignored.
int FindListPrefix(const QStringList& strings, const QString& text, int options) {
    const QString wanted = UpperCaseLocale(text);
    const bool prefix = (options & flpPrefix) != 0;
    for (int i = 0; i < strings.size(); ++i) {
        const QString candidate = UpperCaseLocale(strings.at(i));
        if (prefix ? candidate.startsWith(wanted) : candidate == wanted)
            return i;
    }
    return -1;
}

// queryKeyboardModifiers reads the keys held now, not the state recorded with the last event.
ui::TShiftState CurrentShiftState() {
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    ui::TShiftState state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= ui::ssShift;
    if (modifiers & Qt::ControlModifier)
        state |= ui::ssCtrl;
    if (modifiers & Qt::AltModifier)
        state |= ui::ssAlt;
    return state;
}

// Example: "\t" or "\r" counts; "\b", "a" or any two characters do not.
bool IsControlCharText(const QString& text) {
    return text.size() == 1 && text.at(0).unicode() < 32 && text.at(0) != QChar(u'\b');
}

// On a canvas the metrics use its paint device's resolution.
int FontTextHeight(ui::TCanvas* canvas, const QFont& font) {
    if (canvas)
        return QFontMetrics(font, canvas->Painter().device()).height();
    return QFontMetrics(font).height();
}

} // namespace kx
