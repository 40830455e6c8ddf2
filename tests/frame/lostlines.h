#pragma once
// The report of the rows a repair or a salvage of the books could not read
// back, as their tests read it.

#include "frame/admin/repair/lostrecords.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace kx::test {

// The lines under a table's heading of lost rows, up to the dashes that end
// its part.
inline QStringList LostLines(const QStringList& lines, const QString& table) {
    const qsizetype heading = lines.indexOf(LostTableHeading(table));
    if (heading < 0)
        return {};
    return lines.mid(heading + 1, lines.indexOf(QString(51, u'-'), heading) - heading - 1);
}

// A name of the books' own, such as a column's.
inline const QRegularExpression kColumnName(QStringLiteral("[A-Z]+_[A-Z0-9_]+"));

} // namespace kx::test
