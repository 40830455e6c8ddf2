/*
 * Evaluates the elements a report expression compiles to. Each element's Evaluate writes its value
 * into result and pulls any operands from the TBRFiFo queue. An operator evaluates the two
 * elements that follow it and brings them to one kind. It then dispatches on that kind to integer,
 * float, string or boolean rules, which give a value or an ERROR with a brmsg message. Data fields
 * read the current record. Wrappers forward to embedded functions they hold weakly. Function
 * elements gather argument values up to the argument end, accumulate them in aggregate mode, then
 * compute.
 */
#include "bandreport/expressions/brevelement.h"

#include "bandreport/expressions/brevembeddedfunction.h"
#include "bandreport/expressions/brevmessages.h"
#include "bandreport/expressions/brfifo.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"

namespace kx {
namespace {

// Names only the orderings and the logical operators, which are the ones whose error messages
// quote a symbol; any other operator gives an empty string.
QString OperatorSymbol(TBROperator op) {
    switch (op) {
    case TBROperator::Less:
        return QStringLiteral("<");
    case TBROperator::LessEqual:
        return QStringLiteral("<=");
    case TBROperator::Greater:
        return QStringLiteral(">");
    case TBROperator::GreaterEqual:
        return QStringLiteral(">=");
    case TBROperator::Or:
        return QStringLiteral("OR");
    case TBROperator::And:
        return QStringLiteral("AND");
    default:
        return {};
    }
}

// Add, Subtract and Multiply have their own verbs and every other operator maps to "divide"; the
// callers reach this only with arithmetic operators.
QString OperatorVerb(TBROperator op) {
    switch (op) {
    case TBROperator::Add:
        return QStringLiteral("add");
    case TBROperator::Subtract:
        return QStringLiteral("subtract");
    case TBROperator::Multiply:
        return QStringLiteral("multiply");
    default:
        return QStringLiteral("divide");
    }
}

bool IsComparison(TBROperator op) {
    // Relies on the enum order: every operator from Less through NotEqual is a comparison.
    return op <= TBROperator::NotEqual;
}

bool IsOrder(TBROperator op) {
    // The four orderings are declared before Equal, so this comparison picks out exactly those.
    return op <= TBROperator::GreaterEqual;
}

bool IsLogical(TBROperator op) {
    return op == TBROperator::Or || op == TBROperator::And;
}

// The outcome of a comparison from a three-way order.
bool Relates(TBROperator op, int order) {
    switch (op) {
    case TBROperator::Less:
        return order < 0;
    case TBROperator::LessEqual:
        return order <= 0;
    case TBROperator::Greater:
        return order > 0;
    case TBROperator::GreaterEqual:
        return order >= 0;
    case TBROperator::Equal:
        return order == 0;
    default:
        // Reached for NotEqual; callers pass only comparisons here.
        return order != 0;
    }
}

template <typename T> int Order(T a, T b) {
    // Uses only operator<, so a pair of floats where one is NaN yields 0.
    return a < b ? -1 : b < a ? 1 : 0;
}

// 32-bit arithmetic that wraps as the engine always did.
qint32 Wrap(quint32 value) {
    return static_cast<qint32>(value);
}

TBREvValue ApplyInteger(TBROperator op, qint32 a, qint32 b) {
    if (IsComparison(op))
        return TBREvValue::FromBoolean(Relates(op, Order(a, b)));
    // The sums and products are done unsigned, so overflow wraps instead of being undefined signed
    // overflow.
    const auto ua = static_cast<quint32>(a);
    const auto ub = static_cast<quint32>(b);
    switch (op) {
    case TBROperator::Add:
        return TBREvValue::FromInteger(Wrap(ua + ub));
    case TBROperator::Subtract:
        return TBREvValue::FromInteger(Wrap(ua - ub));
    case TBROperator::Multiply:
        return TBREvValue::FromInteger(Wrap(ua * ub));
    case TBROperator::Divide:
        if (b == 0)
            return TBREvValue::MakeError(brmsg::CannotDivideByZero());
        // Integer division gives a FLOAT, so 7 / 2 is 3.5; a zero divisor gives an ERROR instead.
        return TBREvValue::FromFloat(static_cast<double>(a) / b);
    case TBROperator::Or:
        // OR and AND on integers act bit by bit: 6 OR 3 is 7.
        return TBREvValue::FromInteger(a | b);
    default:
        return TBREvValue::FromInteger(a & b);
    }
}

TBREvValue ApplyFloat(TBROperator op, double a, double b) {
    // Equality is tested directly rather than through Order, because Order gives 0 for NaN and
    // would count NaN as equal.
    if (op == TBROperator::Equal)
        return TBREvValue::FromBoolean(a == b);
    if (op == TBROperator::NotEqual)
        return TBREvValue::FromBoolean(a != b);
    if (IsOrder(op))
        return TBREvValue::FromBoolean(Relates(op, Order(a, b)));
    switch (op) {
    case TBROperator::Add:
        return TBREvValue::FromFloat(a + b);
    case TBROperator::Subtract:
        return TBREvValue::FromFloat(a - b);
    case TBROperator::Multiply:
        return TBREvValue::FromFloat(a * b);
    case TBROperator::Divide:
        if (b == 0.0)
            return TBREvValue::MakeError(brmsg::CannotDivideByZero());
        return TBREvValue::FromFloat(a / b);
    default:
        // Only Or and And reach this point.
        return TBREvValue::MakeError(
            brmsg::OperatorNotCompatible(OperatorSymbol(op), QStringLiteral("numeric")));
    }
}

TBREvValue ApplyString(TBROperator op, const QByteArray& a, const QByteArray& b) {
    if (IsComparison(op))
        return TBREvValue::FromBoolean(Relates(op, CompareBytes(a, b)));
    if (op == TBROperator::Add)
        return TBREvValue::FromBytes(a + b);
    if (IsLogical(op))
        return TBREvValue::MakeError(
            brmsg::OperatorNotCompatible(OperatorSymbol(op), QStringLiteral("string")));
    // Only Subtract, Multiply and Divide are left at this point.
    return TBREvValue::MakeError(brmsg::CannotApply(OperatorVerb(op), QStringLiteral("string")));
}

TBREvValue ApplyBoolean(TBROperator op, bool a, bool b) {
    switch (op) {
    case TBROperator::Equal:
        return TBREvValue::FromBoolean(a == b);
    case TBROperator::NotEqual:
        return TBREvValue::FromBoolean(a != b);
    case TBROperator::Or:
        return TBREvValue::FromBoolean(a || b);
    case TBROperator::And:
        return TBREvValue::FromBoolean(a && b);
    default:
        break;
    }
    // Booleans have no order, so the four orderings are rejected with their symbol, and arithmetic
    // is rejected with its verb.
    if (IsOrder(op))
        return TBREvValue::MakeError(
            brmsg::OperatorNotCompatible(OperatorSymbol(op), QStringLiteral("boolean")));
    return TBREvValue::MakeError(brmsg::CannotApply(OperatorVerb(op), QStringLiteral("boolean")));
}

// Two operands of different kinds meet as FLOATs when both are numbers,
// otherwise as texts.
void MakeKindsAgree(TBREvValue& left, TBREvValue& right) {
    if (left.Kind == right.Kind)
        return;
    // For example, INTEGER 3 and FLOAT 2.5 both become FLOAT, 3.0 and 2.5.
    if (left.IsNumber() && right.IsNumber()) {
        left = TBREvValue::FromFloat(left.AsDouble());
        right = TBREvValue::FromFloat(right.AsDouble());
        return;
    }
    // Any other mix, such as BOOLEAN against INTEGER, is compared or combined as text.
    left = TBREvValue::FromBytes(ValueToText(left));
    right = TBREvValue::FromBytes(ValueToText(right));
}

TBREvValue Apply(TBROperator op, const TBREvValue& left, const TBREvValue& right) {
    // The kinds already agree, so the left operand's kind decides. Errors were filtered out
    // beforehand, so the default case sees only BOOLEAN.
    switch (left.Kind) {
    case TBREvKind::Integer:
        return ApplyInteger(op, left.IntegerValue, right.IntegerValue);
    case TBREvKind::Float:
        return ApplyFloat(op, left.FloatValue, right.FloatValue);
    case TBREvKind::String:
        return ApplyString(op, left.StringValue, right.StringValue);
    default:
        return ApplyBoolean(op, left.BooleanValue, right.BooleanValue);
    }
}

} // namespace

void TBREvElementOperator::Evaluate(TBRFiFo& queue, TBREvValue& result) {
    TBREvValue left;
    TBREvValue right;
    // Both operands are evaluated before either is checked, so the right operand's elements are
    // consumed from the queue even when the left one failed. The left error wins.
    queue.EvaluateNext(left);
    queue.EvaluateNext(right);
    if (left.IsError()) {
        result = std::move(left);
        return;
    }
    if (right.IsError()) {
        result = std::move(right);
        return;
    }
    MakeKindsAgree(left, right);
    result = Apply(op_, left, right);
}

void TBREvElementNot::Evaluate(TBRFiFo& queue, TBREvValue& result) {
    queue.EvaluateNext(result);
    // Any value that is not BOOLEAN, an ERROR included, is replaced by the InvalidUseOfNot error.
    if (result.Kind == TBREvKind::Boolean)
        result.BooleanValue = !result.BooleanValue;
    else
        result = TBREvValue::MakeError(brmsg::InvalidUseOfNot());
}

void TBREvElementConstant::Evaluate(TBRFiFo&, TBREvValue& result) {
    // Returns a copy of the stored value, so a SetValue made by the report shows up on the next
    // evaluation.
    result = value_;
}

void TBREvElementString::Evaluate(TBRFiFo&, TBREvValue& result) {
    result = TBREvValue::FromBytes(text_);
}

void TBREvElementError::Evaluate(TBRFiFo&, TBREvValue& result) {
    result = TBREvValue::MakeError(message_);
}

TBREvElementDataField::TBREvElementDataField(db::TDataSet* dataset, int fieldIndex,
                                             db::TField* field)
    : dataset_(dataset), fieldIndex_(fieldIndex), field_(field), fieldName_(field->FieldName()) {}

db::TField* TBREvElementDataField::CurrentField() const {
    // With no data set, or with fields the data set did not make itself, the stored pointer is
    // used; it reads as null once that field object is deleted.
    if (!dataset_ || !dataset_->DefaultFields())
        return field_;
    // After a reopen with fewer fields the index can be past the end; this gives null, which
    // Evaluate reports as a field of unknown type.
    return fieldIndex_ < dataset_->FieldCount() ? dataset_->Fields()[fieldIndex_] : nullptr;
}

void TBREvElementDataField::Evaluate(TBRFiFo&, TBREvValue& result) {
    const db::TField* field = CurrentField();
    // A null field is treated as ftUnknown and ends in FieldOfUnknownType.
    switch (field ? field->DataType() : db::ftUnknown) {
    case db::ftString:
    case db::ftFixedChar:
    case db::ftWideString:
    // Dates and times are read as their display text, not as numbers.
    case db::ftDate:
    case db::ftTime:
    case db::ftDateTime:
        result = TBREvValue::FromText(field->Text());
        break;
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftAutoInc:
        result = TBREvValue::FromInteger(field->AsInteger());
        break;
    case db::ftFloat:
    case db::ftCurrency:
    case db::ftBCD:
        result = TBREvValue::FromFloat(field->AsFloat());
        break;
    case db::ftBoolean:
        result = TBREvValue::FromBoolean(field->AsBoolean());
        break;
    default:
        result = TBREvValue::MakeError(brmsg::FieldOfUnknownType(fieldName_));
        break;
    }
}

void TBREvElementArgumentEnd::Evaluate(TBRFiFo&, TBREvValue& result) {
    // Reached only when the end marker is walked as an operand instead of being consumed by a
    // function; it gives an ERROR with no message.
    result = TBREvValue::MakeError();
}

void TBREvElementWrapper::Evaluate(TBRFiFo&, TBREvValue& result) {
    // Locking keeps the function alive for the length of the call, even if the environment removes
    // it meanwhile.
    const std::shared_ptr<TBREvEmbeddedFunction> function = function_.lock();
    if (!function) {
        result = TBREvValue::MakeError(brmsg::UnknownFunction(name_));
        return;
    }
    result = function->Value();
}

void TBREvElementFunction::Evaluate(TBRFiFo& queue, TBREvValue& result) {
    GatherArguments(queue);
    // Compute runs in both modes; only the accumulation step depends on aggregate mode.
    if (queue.AggregateMode())
        Accumulate();
    Compute(result);
    // The arguments are cleared so that no values are kept between evaluations.
    arguments_.clear();
}

void TBREvElementFunction::GatherArguments(TBRFiFo& queue) {
    arguments_.clear();
    // The loop also stops when the queue runs out before an argument end.
    while (const TBREvElement* next = queue.Peek()) {
        if (next->IsArgumentEnd()) {
            // The end marker is consumed, so the caller's next element is the one after the call.
            queue.Next();
            return;
        }
        TBREvValue argument;
        // EvaluateNext consumes the whole argument subexpression, including the argument ends of
        // any nested calls.
        queue.EvaluateNext(argument);
        arguments_.push_back(std::move(argument));
    }
}

} // namespace kx
