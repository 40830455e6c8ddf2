/*
 * Property interceptors for a column and for the column collection. When the grid's defaults fit
 * widths to its client, a column's width reads and writes its proportional BaseWidth instead of
 * Width. The collection shows its layout as a ColumnsIndex text built from field names in display
 * order. Setting that text moves each named column to its name's position inside one batch update.
 */
#include "grid/dbgrid/columns/columnxinterceptors.h"

#include "grid/dbgrid/columns/columnsindex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/columns/dbgridcolumnshost.h"
#include "platform/sys/finally.h"

namespace kx {

int TColumnXPropertyInterceptor::GetWidth() const {
    const auto* column = qobject_cast<TColumnX*>(Target());
    if (!column)
        return 0;
    const TDBGridColumnsHost* host = column->Host();
    // With AutoFitColWidths on, the width seen here is BaseWidth, so the fitted pixel width is not
    // what gets stored.
    return host && host->Defaults().AutoFitColWidths ? column->BaseWidth : column->Width();
}

void TColumnXPropertyInterceptor::SetWidth(int value) {
    auto* column = qobject_cast<TColumnX*>(Target());
    if (!column)
        return;
    const TDBGridColumnsHost* host = column->Host();
    // Only BaseWidth is written, and Width is left to the next fitting pass.
    if (host && host->Defaults().AutoFitColWidths)
        column->BaseWidth = value;
    else
        column->SetWidth(value);
}

QString TColumnsXPropertyInterceptor::GetColumnsIndex() const {
    const auto* columns = qobject_cast<TDBGridColumnsX*>(Target());
    if (!columns)
        return {};
    QStringList names;
    for (int i = 0; i < columns->Count(); ++i)
        names.append(columns->GetColumn(i)->FieldName());
    return ColumnsIndexText(names);
}

void TColumnsXPropertyInterceptor::SetColumnsIndex(const QString& value) {
    // The text is kept even when Target is not a column collection.
    columnsIndex_ = value;
    auto* columns = qobject_cast<TDBGridColumnsX*>(Target());
    if (!columns)
        return;
    columns->BeginUpdate();
    // Ending the update lays the grid out again, which can fail.
    sys::RunThenFinish(
        [&] {
            const QStringList items = SplitCommaText(value);
            // Example: "B,A" over columns A,B moves B to 0, then A to 1. Names that match no
            // column are skipped, and only the first column with a matching name moves.
            for (int i = 0; i < items.size(); ++i) {
                for (int c = 0; c < columns->Count(); ++c) {
                    TColumnX* column = columns->GetColumn(c);
                    if (column->FieldName() == items[i]) {
                        column->SetIndex(i);
                        break;
                    }
                }
            }
        },
        [columns] { columns->EndUpdate(); });
}

void RegisterColumnInterceptors() {
    RegisterPropertyInterceptor(&TColumnX::staticMetaObject,
                                &TColumnXPropertyInterceptor::staticMetaObject);
    RegisterPropertyInterceptor(&TDBGridColumnsX::staticMetaObject,
                                &TColumnsXPropertyInterceptor::staticMetaObject);
}

} // namespace kx

#include "moc_columnxinterceptors.cpp"
