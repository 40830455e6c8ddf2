#pragma once
// The one way a value or a name is written into SQL text. Values a user
// typed are bound instead; these serve the statements that must still carry
// a value or a name in their text.

#include <QString>

namespace kx::db {

// A text value as an SQL string literal: single quotes, inner ones doubled.
QString SqlQuotedText(const QString& text);

// A table, column or index name as an SQL identifier: double quotes, inner
// ones doubled.
QString SqlQuotedName(const QString& name);

} // namespace kx::db
