#include "platform/db/sql/moneyfunctions.h"

#include "platform/sys/exception.h"
#include "platform/sys/money.h"

#include <sqlite3.h>

#include <optional>

namespace kx::db {
namespace {

// The cents of a value that is not NULL; none beyond the rule's range.
std::optional<qint64> CentsOf(sqlite3_value* value) {
    try {
        return sys::Money::FromStored(sqlite3_value_double(value)).Cents();
    } catch (const EConvertError&) {
        // The statement fails with the one message that names the cause.
        return std::nullopt;
    }
}

void Cents(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    if (const std::optional<qint64> cents = CentsOf(values[0]))
        return sqlite3_result_int64(context, *cents);
    sqlite3_result_error(context, kMoneyOutOfRange, -1);
}

// The running total lives in the engine's zeroed aggregate memory.
void CentsSumStep(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        return;
    auto* total = static_cast<qint64*>(sqlite3_aggregate_context(context, sizeof(qint64)));
    if (!total)
        return sqlite3_result_error_nomem(context);
    const std::optional<qint64> cents = CentsOf(values[0]);
    if (!cents || __builtin_add_overflow(*total, *cents, total))
        sqlite3_result_error(context, kMoneyOutOfRange, -1);
}

void CentsSumFinal(sqlite3_context* context) {
    const auto* total = static_cast<qint64*>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, total ? *total : 0);
}

} // namespace

void RegisterMoneyFunctions(sqlite3* db) {
    // Deterministic and free of side effects, so a trigger may call them
    // whatever the schema's trust.
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, kCentsFunction, 1, kFlags, nullptr, &Cents, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, kCentsSumFunction, 1, kFlags, nullptr, nullptr, &CentsSumStep,
                               &CentsSumFinal, nullptr);
}

} // namespace kx::db
