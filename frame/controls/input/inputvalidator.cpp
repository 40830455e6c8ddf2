#include "frame/controls/input/inputvalidator.h"

#include "platform/sys/cp936.h"

namespace kx {
namespace {

// What a change put into the text: the part of after between what it has in
// common with before at either end.
QString PutIn(const QString& before, const QString& after) {
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return after.mid(head, after.size() - head - tail);
}

} // namespace

QString CutAtLimitMessage(const QString& caption, TEditTypes type, int limit) {
    // Number and date boxes hold ASCII only; a Chinese character takes two
    // bytes of a text column.
    const QString holds =
        IsNumericEditType(type)
            ? QStringLiteral("最多%1个字符").arg(limit)
            : QStringLiteral("最多%1个字节（%2个汉字）").arg(limit).arg(limit / 2);
    return KeyRefusalMessage(caption, holds + QStringLiteral("，超出的部分已截去"));
}

TInputValidator::TInputValidator(QObject* parent, TRules rules)
    : QValidator(parent), rules_(std::move(rules)) {}

QValidator::State TInputValidator::validate(QString& input, int& pos) const {
    const TEditTypes type = rules_.EditType();
    if (IsNumericEditType(type) && rules_.Judges()) {
        if (Refuses(input))
            return Invalid;
        input = NarrowFigures(type, input);
    }
    const State state = CutAtByteLimit(input, pos);
    if (state == Acceptable)
        held_ = input;
    return state;
}

bool TInputValidator::Refuses(const QString& input) const {
    const TEditTypes type = rules_.EditType();
    QString refusal = PastedTextRefusal(type, input);
    // A text the program put there is no value of the kind either: only
    // what the change brought is judged.
    if (!refusal.isEmpty() && !PastedTextRefusal(type, held_).isEmpty())
        refusal = PastedTextRefusal(type, PutIn(held_, NarrowFigures(type, input)));
    if (refusal.isEmpty())
        return false;
    refusal_ = refusal;
    return true;
}

QValidator::State TInputValidator::CutAtByteLimit(QString& input, int& pos) const {
    const int limit = CutsAtMaxLength(rules_.EditType()) ? rules_.MaxBytes() : 0;
    if (limit <= 0)
        return Acceptable;
    int over = cp936::ByteLength(input) - limit;
    // What was just put in ends at the cursor: it loses its tail, whole
    // characters at a time, until the text fits.
    int start = pos;
    while (over > 0 && start > 0) {
        --start;
        over -= cp936::ByteLength(input.mid(start, 1));
    }
    if (over > 0)
        return Invalid;
    if (start < pos && rules_.Judges() && rules_.Cut)
        rules_.Cut(limit);
    input.remove(start, pos - start);
    pos = start;
    return Acceptable;
}

QString TInputValidator::TakeRefusal() {
    return std::exchange(refusal_, QString());
}

} // namespace kx
