/*
 * Wraps an SQL amount expression in the database's cents or cents-sum function, and turns a
 * returned cents value back into Money.
 */
#include "core/moneysql.h"

#include "platform/db/sql/moneyfunctions.h"

namespace kx {

QString CentsSql(const QString& amount) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(db::kCentsFunction), amount);
}

QString CentsSumSql(const QString& amount) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(db::kCentsSumFunction), amount);
}

sys::Money MoneyOfCents(const QVariant& cents) {
    return sys::Money::FromCents(cents.toLongLong());
}

} // namespace kx
