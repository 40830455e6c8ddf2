/*
 * Owns the compiled elements and moves a cursor over them. Evaluation hands the FIFO itself to
 * each element, whose evaluation can read further elements through the same cursor.
 */
#include "bandreport/expressions/brfifo.h"

#include "bandreport/expressions/brevelement.h"

namespace kx {

TBRFiFo::TBRFiFo() = default;
TBRFiFo::~TBRFiFo() = default;

void TBRFiFo::Append(std::unique_ptr<TBREvElement> element) {
    elements_.push_back(std::move(element));
}

TBREvElement* TBRFiFo::Peek() const {
    return cursor_ < elements_.size() ? elements_[cursor_].get() : nullptr;
}

// Past the end the cursor stays where it is.
TBREvElement* TBRFiFo::Next() {
    TBREvElement* element = Peek();
    if (element)
        ++cursor_;
    return element;
}

void TBRFiFo::EvaluateNext(TBREvValue& result) {
    TBREvElement* element = Next();
    if (!element) {
        result = TBREvValue::MakeError();
        return;
    }
    element->Evaluate(*this, result);
}

} // namespace kx
