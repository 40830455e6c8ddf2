#pragma once
// Reloads a window's query under the busy window and tells the user how
// many rows it found.

#include "core/sqlfunctions.h"

namespace kx {

class TKXQuery;

// A database error closes the busy window and passes on to the caller.
void RunQueryWithBusyWindow(TKXQuery& query, const TBoundSql& sql);

} // namespace kx
