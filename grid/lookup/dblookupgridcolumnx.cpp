/*
 * Builds a lookup grid column and gives its special-row cell the column itself.
 */
#include "grid/lookup/dblookupgridcolumnx.h"

namespace kx {

TDBLookupGridColumnX::TDBLookupGridColumnX(TDBGridColumnsX* collection)
    : TColumnX(collection), specCell_(this) {}

} // namespace kx

#include "moc_dblookupgridcolumnx.cpp"
