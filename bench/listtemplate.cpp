#include "bench/listtemplate.h"

#include "tablereport/model/reportcontrol.h"
#include "tablereport/model/templatestream.h"

namespace kx::bench {

QByteArray ListTemplate(TTextMeasurer& measurer, const QStringList& fields) {
    TReportControl page(&measurer);
    // Field k goes in column k + 1, so two fields give three columns.
    const int columns = int(fields.size()) + 1;
    page.NewTable(columns, 4);
    const auto cell = [&page](int line, int column) {
        return page.Lines[std::size_t(line)]->Cells[std::size_t(column)].get();
    };
    cell(0, 0)->SetCellText(QStringLiteral("资金借贷记录报表"));
    cell(1, 0)->SetCellText(QStringLiteral("序号"));
    cell(2, 0)->SetCellText(QStringLiteral("`序号"));
    for (int column = 1; column < columns; ++column) {
        cell(1, column)->SetCellText(fields[column - 1]);
        cell(2, column)->SetCellText(QStringLiteral("#D.") + fields[column - 1]);
    }
    cell(3, 0)->SetCellText(QStringLiteral("`PAGENUM/"));
    page.UpdateLines();
    return WriteTemplate(page);
}

} // namespace kx::bench
