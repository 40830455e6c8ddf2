/*
 * Joins the line list into one text and splits a text back into lines; SetText goes through
 * SetLines, so OnChange fires once per call.
 */
#include "platform/db/sql/sqllines.h"

#include <QRegularExpression>

namespace kx::db {

QString TSqlLines::Text() const {
    QString text;
    for (const QString& line : lines_)
        text += line + QLatin1Char('\n');
    return text;
}

void TSqlLines::SetText(const QString& text) {
    // CRLF is tried first, so a Windows line break splits once instead of leaving an extra empty
    // line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // A final line break leaves an empty last item; dropping it lets Text and SetText round-trip,
    // so "a\nb\n" gives two lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetLines(lines);
}

} // namespace kx::db
