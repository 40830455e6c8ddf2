#pragma once
// How a text search in the grid looks: its options, its direction and how
// a value must match. The data service searches (dbgriddataservice.h); the
// incremental search and the find dialog ask for it.

namespace kx {

// Options of a text search, as bits.
constexpr int ltoCaseInsensitive = 1;
constexpr int ltoAllColumns = 2;
constexpr int ltoDisplayText = 4;

enum TLocateTextDirection { ltdUp, ltdDown, ltdAll };
enum TLocateTextMatching { ltmAnyPart, ltmWhole, ltmFromBeginning };

} // namespace kx
