#include "core/moneysql.h"

namespace kx {

QString CentsSql(const QString& amount) {
    return QStringLiteral("CAST(CASE WHEN round(%1 * 100) / 100 = %1 THEN round(%1 * 100) ELSE "
                          "round(round(%1, 2) * 100) END AS INTEGER)")
        .arg(amount);
}

QString CentsSumSql(const QString& amount) {
    return QStringLiteral("ifnull(SUM(%1), 0)").arg(CentsSql(amount));
}

sys::Money MoneyOfCents(const QVariant& cents) {
    return sys::Money::FromCents(cents.toLongLong());
}

} // namespace kx
