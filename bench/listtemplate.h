#pragma once
// The template the list benchmarks print: a title, the column names, the
// numbered detail line of the given fields and the page number.

#include <QByteArray>
#include <QStringList>

namespace kx {
class TTextMeasurer;
}

namespace kx::bench {

QByteArray ListTemplate(TTextMeasurer& measurer, const QStringList& fields);

} // namespace kx::bench
