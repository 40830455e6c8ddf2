#pragma once
// The report tool's ordinary layout drawn directly with QPdfWriter and
// QPainter: the anchor both report_bench and bare_pdf time the tool against.

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace kx::bench {

// The tool's layout, in pixels of the screen.
inline constexpr int kToolColumns = 5;
inline constexpr int kToolColumnWidth = 140;
inline constexpr int kToolRowHeight = 22;
inline constexpr int kToolTitleHeight = 40;

// Writes into fileName the pages the tool prints, the same texts in the same
// places: per page the title (first page only), the captions cut to their
// labels over a rule drawn as a filled bar, as many rows as the page holds,
// the row count after the last row and the page number at the foot, placed
// in tenths of a millimetre with bands as high as the engine rounds them,
// in the report's font at the engine's resolution.
void DrawToolLayout(const QString& fileName, const QFont& font, const QString& title,
                    const QStringList& captions, const QList<QStringList>& rows);

} // namespace kx::bench
