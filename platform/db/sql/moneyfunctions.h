#pragma once
// The program's one cent rule inside SQL. A statement that adds amounts or
// compares them to the cent calls these instead of SQLite's ROUND, SUM or
// TOTAL, so the engine takes every stored REAL to the very cents
// sys::Money::FromStored gives in C++ (halves away from zero on the value's
// 15 significant digits), and adds whole cents, exactly.

struct sqlite3;

namespace kx::db {

// KX_CENTS(x): the stored amount x as an INTEGER of cents; NULL stays NULL.
inline constexpr const char* kCentsFunction = "KX_CENTS";
// KX_CENTS_SUM(x): the exact total of the rows' amounts in cents, NULLs
// left out, 0 over no rows.
inline constexpr const char* kCentsSumFunction = "KX_CENTS_SUM";

// Either fails its statement with this message for an amount beyond
// sys::Money::FromStored's range, and for a total beyond a 64-bit count of
// cents (92,233,720,368,547,758.07), rather than give a wrong figure.
inline constexpr const char* kMoneyOutOfRange = "所处理数据超出范围!";

// Registers both on a connection; every connection that opens a data
// folder does this beside its collations.
void RegisterMoneyFunctions(sqlite3* db);

} // namespace kx::db
