/*
 * The aggregate elements of the expression language. SUM fixes its total from the first value and
 * adds each later one. AVERAGE reuses SUM's AddArgument and divides by the calls that were taken
 * in. MAX and MIN keep the first value and then each value that beats it under an order that
 * depends on its kind. COUNT counts the accumulate calls. Each Compute gives an error when the
 * argument count is wrong.
 */
#include "bandreport/expressions/brevaggregates.h"

#include "bandreport/expressions/brevmessages.h"

namespace kx {

void TBREvSumFunction::Accumulate() {
    AddArgument();
}

bool TBREvSumFunction::AddArgument() {
    if (ArgumentCount() != 1)
        return false;
    const TBREvValue& value = Argument(0);
    if (!assigned_) {
        assigned_ = true;
        // The first value fixes the total: a number or an error is kept, and a string or a boolean
        // becomes an error.
        total_ = value.IsNumber() || value.IsError() ? value : TBREvValue::MakeError();
        return true;
    }
    // Once the total is an error it stays one; a boolean or an error that comes later is skipped,
    // but still reports true.
    if (total_.IsError() || value.Kind == TBREvKind::Boolean || value.IsError())
        return true;
    if (value.Kind == TBREvKind::String) {
        total_ = TBREvValue::MakeError();
    } else if (total_.Kind == TBREvKind::Integer && value.Kind == TBREvKind::Integer) {
        // Unsigned addition wraps instead of turning FLOAT: 2147483647 + 1 gives -2147483648.
        total_.IntegerValue = static_cast<qint32>(static_cast<quint32>(total_.IntegerValue) +
                                                  static_cast<quint32>(value.IntegerValue));
    } else {
        // A total that meets both kinds goes on as FLOAT.
        total_ = TBREvValue::FromFloat(total_.AsDouble() + value.AsDouble());
    }
    return true;
}

void TBREvSumFunction::Compute(TBREvValue& result) {
    result = ArgumentCount() == 1 ? total_ : TBREvValue::MakeError();
}

void TBREvSumFunction::Restart() {
    total_ = TBREvValue();
    assigned_ = false;
}

void TBREvAverageFunction::Accumulate() {
    if (!AddArgument())
        return;
    // The count includes skipped booleans, since AddArgument still reports true. Values 4, true, 8
    // give a total of 12 over a count of 3, so 4.0.
    ++count_;
    average_ = Total().IsNumber() ? TBREvValue::FromFloat(Total().AsDouble() / count_) : Total();
}

void TBREvAverageFunction::Compute(TBREvValue& result) {
    result = ArgumentCount() == 1 ? average_ : TBREvValue::MakeError();
}

void TBREvAverageFunction::Restart() {
    TBREvSumFunction::Restart();
    count_ = 0;
    average_ = TBREvValue::FromFloat(0.0);
}

bool TBREvExtremumFunction::Beats(const TBREvValue& value) const {
    // Yields -1, 0 or 1.
    const auto order = [](auto a, auto b) { return (a > b) - (a < b); };
    int sign = 0;
    if (kept_.Kind == TBREvKind::Integer && value.Kind == TBREvKind::Integer)
        sign = order(value.IntegerValue, kept_.IntegerValue);
    else if (kept_.IsNumber() && value.IsNumber())
        sign = order(value.AsDouble(), kept_.AsDouble());
    else if (kept_.Kind == TBREvKind::String && value.Kind == TBREvKind::String)
        sign = CompareBytes(value.StringValue, kept_.StringValue);
    else if (kept_.Kind == TBREvKind::Boolean && value.Kind == TBREvKind::Boolean)
        sign = order(value.BooleanValue, kept_.BooleanValue);
    // Mismatched kinds give 0, as does a tie, so neither replaces the kept value.
    return keepsGreatest_ ? sign > 0 : sign < 0;
}

void TBREvExtremumFunction::Accumulate() {
    if (ArgumentCount() != 1)
        return;
    // The first value is kept whatever its kind.
    if (!assigned_ || Beats(Argument(0)))
        kept_ = Argument(0);
    assigned_ = true;
}

void TBREvExtremumFunction::Compute(TBREvValue& result) {
    result = ArgumentCount() == 1 ? kept_ : TBREvValue::MakeError();
}

void TBREvExtremumFunction::Restart() {
    kept_ = TBREvValue();
    assigned_ = false;
}

void TBREvCountFunction::Accumulate() {
    // Counts every call, whatever the arguments; the argument count is checked only in Compute.
    ++count_;
}

void TBREvCountFunction::Compute(TBREvValue& result) {
    if (ArgumentCount() != 0) {
        result = TBREvValue::MakeError(QStringLiteral("COUNT - ") + brmsg::TooManyArguments());
        return;
    }
    result = TBREvValue::FromInteger(static_cast<qint32>(count_));
}

} // namespace kx
