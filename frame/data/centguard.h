#pragma once
// The field side of keeping amounts to the cent: a money field refuses a
// value below the cent the moment anything writes it (a box, a grid cell, a
// paste), naming the field, and keeps the value it had, so nothing below the
// cent reaches the books whichever way it was typed. A text set to it (a
// grid cell's, a paste's) is read by the amount reader, as a box reads it.

namespace kx {

namespace db {
class TField;
}

// Puts the cent rule in front of the field's own validation, or switches it
// off again. Calling it once more, as every open of a query does for its
// fields, neither stacks the rule nor loses the field's own handler. A value
// the stored row holds already is not judged, so a row written before the
// rule can still be verified and edited in its other fields.
void GuardCents(db::TField& field, bool money);

} // namespace kx
