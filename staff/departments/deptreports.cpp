/*
 * Builds one band report over the print buffer: a page header with the title, the company label
 * and the column heads, a detail band per buffer row, and a footer with the page count, the page
 * number and the print date. numberColumn selects three columns, with the report's own row number
 * first, or two columns. The object name set first tells the two instances apart, and
 * BuildPageFooter reads it. At the start of every page the minimum detail row count is set again,
 * so short pages are still ruled to 35 rows.
 */
#include "staff/departments/deptreports.h"

#include "tablereport/lists/listreportlayout.h"

namespace kx::staff {
namespace {

// Design pixels at 96 dpi: 35 rows fit between the header and the footer.
constexpr int kHeaderHeight = 84;
constexpr int kDetailHeight = 26;
constexpr int kFooterHeight = 45;
// The head row runs from 58 to the header's bottom: 84 - 58 = 26, the height of a detail row.
constexpr int kTitleRowTop = 58;
constexpr int kMinRows = 35;

const QString kFontName = QStringLiteral("宋体");

// The left edges of the columns and the body's right edge.
QList<int> ColumnEdges(bool numberColumn) {
    // The last entry is the right edge, so there is one more edge than there are columns. With
    // numbers the columns are 0–50, 50–500 and 500 to the body's width; without them they are
    // 0–480 and 480 to the body's width.
    return numberColumn ? QList<int>{0, 50, 500, kListBodyWidth}
                        : QList<int>{0, 480, kListBodyWidth};
}

} // namespace

TDeptReport::TDeptReport(QObject* owner, db::TDataSet* buffer, bool numberColumn)
    : TBandRep(owner) {
    // This must come before BuildPageFooter, which names the page count label from it.
    setObjectName(numberColumn ? QStringLiteral("RepDeptOrder") : QStringLiteral("RepDept"));
    SetUpListPage(*this);
    Page().SetOrientation(TBRPrinterOrientation::poPortrait);
    SetFont(QFont(kFontName, 10));
    SetDataSet(buffer);
    // An empty buffer still prints a page with its header and ruled rows.
    SetPrintIfEmpty(true);
    BuildPageHeader(numberColumn);
    BuildDetail(buffer, numberColumn);
    BuildPageFooter();
    OnStartPage = [this](TCustomBandRep*) { SetMinDetailRows(kMinRows); };
}

void TDeptReport::BuildPageHeader(bool numberColumn) {
    TBRBand* header = NewListBand(*this, TBRBandType::rbPageHeader, kHeaderHeight);
    auto* title = PlaceControl<TBRSysData>(header, QRect(0, 6, kListBodyWidth, 26));
    title->SetData(brsReportTitle);
    title->SetAlignment(taCenter);
    title->SetFont(QFont(kFontName, 14));
    CompanyLabel = PlaceLabel(header, QRect(0, 36, 400, 18), QString());
    CompanyLabel->setObjectName(numberColumn ? QStringLiteral("CompanyDeptOrder")
                                             : QStringLiteral("CompanyDept"));
    const int rowHeight = kHeaderHeight - kTitleRowTop;
    AddHeadRow(header, kTitleRowTop, rowHeight);
    const QStringList titles =
        numberColumn ? QStringList{QStringLiteral("序号"), QStringLiteral("名称"),
                                   QStringLiteral("联系电话")}
                     : QStringList{QStringLiteral("名称"), QStringLiteral("联系电话")};
    const QList<int> edges = ColumnEdges(numberColumn);
    for (int column = 0; column < titles.size(); ++column) {
        // A vertical rule at each inner edge: 50 and 500 with numbers.
        if (column > 0)
            AddColumnRule(header, edges[column], kTitleRowTop, rowHeight);
        PlaceLabel(header, ListCell(edges, column, kTitleRowTop, rowHeight), titles[column])
            ->SetAlignment(taCenter);
    }
}

void TDeptReport::BuildDetail(db::TDataSet* buffer, bool numberColumn) {
    TBRBand* detail = NewListBand(*this, TBRBandType::rbDetail, kDetailHeight);
    detail->Frame().SetDrawLeft(true);
    detail->Frame().SetDrawRight(true);
    detail->Frame().SetDrawBottom(true);
    const QList<int> edges = ColumnEdges(numberColumn);
    // Only the inner edges get rules: four edges give rules at 50 and 500. The band frame draws
    // the outer sides.
    for (int column = 1; column + 1 < edges.size(); ++column)
        AddColumnRule(detail, edges[column], 0, kDetailHeight);
    // This counter moves the name and phone fields to columns 1 and 2 when the number takes column
    // 0, and to columns 0 and 1 without it.
    int column = 0;
    if (numberColumn) {
        auto* number =
            PlaceControl<TBRSysData>(detail, ListCell(edges, column++, 0, kDetailHeight));
        number->SetData(brsDetailNo);
        number->SetAlignment(taRightJustify);
    }
    for (const QString& field : {QStringLiteral("COMPANY_NAME"), QStringLiteral("COMPANY_PHONE")}) {
        auto* text = PlaceControl<TBRDBText>(detail, ListCell(edges, column++, 0, kDetailHeight));
        text->SetDataSet(buffer);
        text->SetDataField(field);
    }
}

void TDeptReport::BuildPageFooter() {
    TBRBand* footer = NewListBand(*this, TBRBandType::rbPageFooter, kFooterHeight);
    const int top = 12;
    const int height = 18;
    const int left = kListCellInset;
    PlaceLabel(footer, QRect(left, top, 16, height), QStringLiteral("共"));
    PageCountLabel = PlaceLabel(footer, QRect(left + 18, top, 36, height), QString());
    // Depends on the object name set in the constructor before this runs.
    PageCountLabel->setObjectName(objectName() == QStringLiteral("RepDept")
                                      ? QStringLiteral("PageDept")
                                      : QStringLiteral("PageDeptOrder"));
    PageCountLabel->SetAlignment(taCenter);
    PlaceLabel(footer, QRect(left + 56, top, 16, height), QStringLiteral("页"));
    // The left part reads "共 n 页 第 m 页". The date fills from 580 to the body's right edge.
    PlaceLabel(footer, QRect(90, top, 16, height), QStringLiteral("第"));
    auto* page = PlaceControl<TBRSysData>(footer, QRect(108, top, 36, height));
    page->SetData(brsPageNumber);
    page->SetAlignment(taCenter);
    PlaceLabel(footer, QRect(146, top, 16, height), QStringLiteral("页"));
    PlaceLabel(footer, QRect(500, top, 80, height), QStringLiteral("打印日期:"));
    auto* date = PlaceControl<TBRSysData>(footer, QRect(580, top, kListBodyWidth - 580, height));
    date->SetData(brsDate);
    date->SetFont(QFont(kFontName, 9));
}

} // namespace kx::staff

#include "moc_deptreports.cpp"
