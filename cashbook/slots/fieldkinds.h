#pragma once
// The kinds of field a record slot can hold: each kind stands for one
// column of the record pool and fixes the type, widths and input mode the
// slot's row of SYS_MONEY_FIELD_TABLE is written with.

#include "frame/slots/fieldslots.h"

namespace kx {

// The record slot table with its 20 kinds in the order the slot dialog
// lists them.
const fieldslots::TSlotTable& RecordFieldSlots();

// The column of a kind; empty for any other text.
QString FieldKindColumn(const QString& kind);
// What a slot row of a column is written with; the find type is the
// column's default, before the input mode is applied. Nothing for a name
// outside the pool, the empty one included.
const fieldslots::TSlotCategory* FieldKindDefaults(const QString& column);

} // namespace kx
