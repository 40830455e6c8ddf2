#include "platform/sys/money.h"

#include "platform/sys/exception.h"
#include "platform/sys/rounding.h"

#include <cmath>

namespace kx::sys {

void RaiseMoneyOutOfRange() {
    throw EConvertError(QStringLiteral("所处理数据超出范围!"));
}

Money Money::FromStored(double value) {
    // Nearly every stored amount lies within a hair of a whole cent, where
    // the rule's answer is that cent (see RoundHalfAwayFromZero); the engine
    // takes each amount of a sum through here, so those skip the general
    // path and its library calls.
    constexpr double kNearWholeBelow = 1e12;
    const double scaled = value * 100;
    if (std::fabs(scaled) < kNearWholeBelow) {
        const auto whole = static_cast<qint64>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
        if (std::fabs(scaled - static_cast<double>(whole)) < 0.25)
            return Money(whole);
    }
    // int64 holds far more cents than any column keeps exactly; a sum of
    // many stored amounts still fits.
    constexpr double kBeyond = 9e16;
    const double cents = RoundHalfAwayFromZero(value, 2) * 100;
    if (!(std::fabs(cents) < kBeyond))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid amount").arg(QString::number(value, 'g', 15)));
    return Money(std::llround(cents));
}

QString Money::Text() const {
    QString text = FixedText();
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString Money::FixedText(bool grouped) const {
    const quint64 magnitude = cents_ < 0 ? 0 - static_cast<quint64>(cents_) : cents_;
    QString integer = QString::number(magnitude / 100);
    if (grouped)
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, u',');
    const QString fraction = QString::number(magnitude % 100).rightJustified(2, u'0');
    return (cents_ < 0 ? QStringLiteral("-") : QString()) + integer + u'.' + fraction;
}

} // namespace kx::sys
