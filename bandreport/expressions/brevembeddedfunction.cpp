/*
 * Runs the compiled expression of a named function through its own evaluator, and answers a
 * request that arrives while that run is under way with a recursive-call ERROR.
 */
#include "bandreport/expressions/brevembeddedfunction.h"

#include "bandreport/expressions/brevaluator.h"
#include "bandreport/expressions/brevmessages.h"

#include <QScopeGuard>

namespace kx {

TBREvEmbeddedFunction::TBREvEmbeddedFunction(const QString& text)
    : text_(text), evaluator_(std::make_unique<TBREvaluator>()) {}

TBREvEmbeddedFunction::~TBREvEmbeddedFunction() = default;

void TBREvEmbeddedFunction::Evaluate(TBRFiFo&, TBREvValue& result) {
    result = Value();
}

TBREvValue TBREvEmbeddedFunction::Value() {
    if (inEvaluation_)
        return TBREvValue::MakeError(brmsg::RecursiveCall());
    inEvaluation_ = true;
    // The guard clears the flag on every exit from Value, so later calls are not refused.
    const auto leave = qScopeGuard([this] { inEvaluation_ = false; });
    return evaluator_->ComputeResult();
}

} // namespace kx
