/*
 * Runs the calculator's state machine. ProcessKey sends each key to one action. BeginEntry turns a
 * shown result into a fresh entry, and Operate folds the display into the pending operator. After
 * most keys the equal caption is recomputed. display_ is the only store of the number, and
 * DisplayValue parses it back whenever it is needed.
 */
#include "grid/dropdowns/calculatorengine.h"

#include "platform/sys/numberformat.h"

#include <cmath>

namespace kx {

namespace {

// The program's decimal separator; ',' is taken for it too.
constexpr QChar DecimalSeparator = u'.';

constexpr QChar CtrlC = QChar(3);
constexpr QChar BackspaceKey = QChar(8);
constexpr QChar EnterKey = QChar(13);
constexpr QChar CtrlV = QChar(22);
constexpr QChar EscKey = QChar(27);

bool IsOperatorKey(QChar key) {
    return key == EnterKey || QStringLiteral("%*+-/=").contains(key);
}

bool IsArithmetic(QChar op) {
    return QStringLiteral("*+-/").contains(op);
}

} // namespace

TCalculatorEngine::TCalculatorEngine() {
    ClearAll();
}

// In the error state the text is not a number, so parsing is skipped and 0 is returned.
double TCalculatorEngine::DisplayValue() const {
    return status_ == csError ? 0 : sys::StrToFloat(display_.trimmed());
}

void TCalculatorEngine::SetDisplayValue(double value) {
    // Negated zero shows as 0.
    display_ = sys::FloatToStr(value + 0.0);
}

void TCalculatorEngine::ClearAll() {
    status_ = csFirst;
    SetDisplayValue(0);
    operator_ = u'=';
    operand_ = 0;
    UpdateEqualButton();
}

QString TCalculatorEngine::EqualCaption() const {
    return resultReady_ ? QStringLiteral("Ok") : QStringLiteral("=");
}

// The first digit, point or backspace after a result or a clear starts a new entry from "0".
// During an entry this does nothing.
void TCalculatorEngine::BeginEntry() {
    if (status_ != csFirst)
        return;
    status_ = csValid;
    display_ = QStringLiteral("0");
}

void TCalculatorEngine::SetError() {
    status_ = csError;
    display_ = QStringLiteral("Error");
}

// A pending operation with its left operand waits for a typed right one. A
// left operand of 0 counts as well: 0 - 5 must not be taken as 5.
void TCalculatorEngine::UpdateEqualButton() {
    // After 2 + the status is csFirst, so the caption reads Ok. Typing 3 makes it csValid with '+'
    // pending, and the caption reads =.
    resultReady_ = !(status_ == csValid && IsArithmetic(operator_));
}

void TCalculatorEngine::AppendDigit(QChar digit) {
    BeginEntry();
    if (display_ == u"0")
        display_.clear();
    // Allows MaxEntryLength characters, one more for a negative entry, so the minus sign does not
    // take a digit's place. A display holding an exponent takes no more digits.
    const int limit = MaxEntryLength + (display_.startsWith(u'-') ? 1 : 0);
    if (!display_.contains(u'E') && display_.size() < limit)
        display_ += digit;
}

void TCalculatorEngine::Backspace() {
    BeginEntry();
    if (display_.size() == 1 || (display_.size() == 2 && display_.startsWith(u'-')))
        display_ = QStringLiteral("0");
    else
        display_.chop(1);
}

void TCalculatorEngine::Operate(QChar key) {
    // Only a typed right operand completes the pending operation. Two operators in a row just
    // replace the operator, so 2 + * 3 = gives 6.
    if (status_ == csValid) {
        status_ = csFirst;
        double x = DisplayValue();
        // 200 + 10 % makes x 20 and shows 220. 50 * 10 % makes x 0.1 and shows 5.
        if (key == u'%') {
            if (operator_ == u'*' || operator_ == u'/')
                x = x / 100;
            else if (operator_ == u'+' || operator_ == u'-')
                x = operand_ * x / 100;
        }
        switch (operator_.unicode()) {
        case '*':
            SetDisplayValue(operand_ * x);
            break;
        case '+':
            SetDisplayValue(operand_ + x);
            break;
        case '-':
            SetDisplayValue(operand_ - x);
            break;
        case '/':
            if (x == 0)
                SetError();
            else
                SetDisplayValue(operand_ / x);
            break;
        default:
            break;
        }
    }
    operator_ = key;
    operand_ = DisplayValue();
}

void TCalculatorEngine::ProcessKey(QChar key) {
    key = key.toUpper();
    // Lower case was raised above. Every other key becomes a null char that matches no branch, so
    // only C leaves the error.
    if (status_ == csError && key != u'C')
        key = QChar();
    if (key == DecimalSeparator || key == u',') {
        BeginEntry();
        if (!display_.contains(DecimalSeparator))
            display_ += DecimalSeparator;
        return;
    }
    if (key == CtrlC) {
        if (OnCopy)
            OnCopy(display_);
    } else if (key == CtrlV) {
        if (const std::optional<QString> text = OnPaste ? OnPaste() : std::nullopt)
            SetDisplayValue(sys::StrToFloat(text->trimmed()));
    } else if (key == BackspaceKey) {
        Backspace();
    } else if (key.isDigit() && key.unicode() < 128) {
        AppendDigit(key);
    } else if (key == u'I') {
        SetDisplayValue(-DisplayValue());
    } else if (key == u'R' && status_ != csError) {
        // R and S show a result, so the next digit starts a new entry. R on 0 and S on a negative
        // value show Error.
        status_ = csFirst;
        const double value = DisplayValue();
        if (value == 0)
            SetError();
        else
            SetDisplayValue(1 / value);
    } else if (key == u'S' && status_ != csError) {
        status_ = csFirst;
        const double value = DisplayValue();
        if (value < 0)
            SetError();
        else
            SetDisplayValue(std::sqrt(value));
    } else if (key == EscKey || key == u'C') {
        ClearAll();
    } else if (IsOperatorKey(key)) {
        Operate(key);
    }
    UpdateEqualButton();
}

} // namespace kx
