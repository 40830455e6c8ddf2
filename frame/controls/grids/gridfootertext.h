#pragma once
// The footer total a list grid shows under a field, as plain text, so that a
// printout or an export can carry the same totals as the screen.

#include <QString>

namespace kx {

class TKXNDBGrid;

// The footer value of the first column bound to exactly that field, in
// general decimal form (a sum of amounts from its cents); empty without such a column, without a
// value, for a total past what a sum holds, or for a grid of fewer than two columns.
QString GetFooterText(const TKXNDBGrid& grid, const QString& fieldName);
// Whether the total under that field is past what a sum holds.
bool FooterRefused(const TKXNDBGrid& grid, const QString& fieldName);

} // namespace kx
