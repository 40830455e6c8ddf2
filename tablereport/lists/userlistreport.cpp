/*
 * Builds the users window's printout in code and hands it to the list layout helpers. The
 * constructor fixes the page and its frame, then the header, detail and footer bands, then the
 * fonts, and hooks page starts and the preview. PrintUserList reuses the report a window already
 * owns, found by its object name, and creates one from the window's query otherwise. The preview
 * form gets the same data set and fields for its spreadsheet export.
 */
#include "tablereport/lists/userlistreport.h"

#include "core/appstate.h"
#include "frame/admin/users/userform.h"
#include "frame/data/kxquery.h"
#include "tablereport/export/kxexcel.h"
#include "tablereport/lists/listreportlayout.h"
#include "tablereport/preview/prevform.h"

#include <QAction>

namespace kx {
namespace {

// Design pixels at 96 dpi: 38 rows fit between the header and the footer.
constexpr int kHeaderHeight = 70;
constexpr int kDetailHeight = 24;
constexpr int kFooterHeight = 30;
constexpr int kTitleRowTop = 44;
constexpr int kMinRows = 38;

// Six edges bound five columns, with widths 110, 140, 100, 240 and 128 pixels; the last edge is
// the body width.
const QList<int> kEdges = {0, 110, 250, 350, 590, kListBodyWidth};
const QStringList kFields = {"USE_ID", "USE_NAME", "STOP_RIGHT", "NOTE", "CREATE_DATE"};
const QStringList kTitles = {"用户编号", "用户姓名", "用户状态", "备注", "注册日期"};

// Only the inner edges get a rule, because the page frame and the head row's outline already draw
// the outer ones.
void AddRules(TBRCustomBand* band, int top, int height) {
    for (int index = 1; index + 1 < kEdges.size(); ++index)
        AddColumnRule(band, kEdges[index], top, height);
}

} // namespace

TUserListReport::TUserListReport(QObject* owner, db::TDataSet* users) : TBandRep(owner) {
    setObjectName(QStringLiteral("RepUser"));
    SetUpListPage(*this);
    // The report frame is drawn on all four sides, and it closes the table at its left and right.
    for (auto setSide : {&TBRFrame::SetDrawTop, &TBRFrame::SetDrawBottom, &TBRFrame::SetDrawLeft,
                         &TBRFrame::SetDrawRight})
        (Frame().*setSide)(true);
    SetDataSet(users);
    BuildPageHeader();
    BuildDetail(users);
    BuildPageFooter();
    ApplyLanguage(AppLanguage);
    // This runs at each page start, so every page is ruled down to at least 38 detail rows,
    // however few users are left for it.
    OnStartPage = [this](TCustomBandRep*) { SetMinDetailRows(kMinRows); };
    OnPreview = [this](QObject* printer) { Preview(printer); };
}

void TUserListReport::ApplyLanguage(const QString& language) {
    // Only the exact text "GB" selects the simplified font at 10 points; any other language gets
    // the traditional font at 11, and the title takes 16 points either way.
    const bool simplified = language == QStringLiteral("GB");
    const QString family = simplified ? QStringLiteral("宋体") : QStringLiteral("新細明體");
    SetFont(QFont(family, simplified ? 10 : 11));
    Title->SetFont(QFont(family, 16));
}

void TUserListReport::BuildPageHeader() {
    TBRBand* header = NewListBand(*this, TBRBandType::rbPageHeader, kHeaderHeight);
    Title = PlaceControl<TBRSysData>(header, QRect(0, 6, kListBodyWidth, 30));
    Title->SetData(brsReportTitle);
    Title->SetAlignment(taCenter);
    // The header's row is 70 − 44 = 26 pixels high, running from the title row's top to the band's
    // bottom.
    const int rowHeight = kHeaderHeight - kTitleRowTop;
    AddHeadRow(header, kTitleRowTop, rowHeight);
    AddRules(header, kTitleRowTop, rowHeight);
    for (int column = 0; column < kTitles.size(); ++column)
        PlaceLabel(header, ListCell(kEdges, column, kTitleRowTop, rowHeight), kTitles[column])
            ->SetAlignment(taCenter);
}

void TUserListReport::BuildDetail(db::TDataSet* users) {
    TBRBand* detail = NewListBand(*this, TBRBandType::rbDetail, kDetailHeight);
    // The bottom frame of each detail row is the rule below it.
    detail->Frame().SetDrawBottom(true);
    AddRules(detail, 0, kDetailHeight);
    for (int column = 0; column < kFields.size(); ++column) {
        auto* text = PlaceControl<TBRDBText>(detail, ListCell(kEdges, column, 0, kDetailHeight));
        text->SetDataSet(users);
        text->SetDataField(kFields[column]);
    }
}

void TUserListReport::BuildPageFooter() {
    TBRBand* footer = NewListBand(*this, TBRBandType::rbPageFooter, kFooterHeight);
    const int top = 8;
    const int height = 18;
    // Inset like the cells, so that "共:" keeps off the frame.
    const int left = kListCellInset;
    PlaceLabel(footer, QRect(left, top, 24, height), QStringLiteral("共:"));
    PageCountLabel = PlaceLabel(footer, QRect(left + 26, top, 36, height), QString());
    PageCountLabel->setObjectName(QStringLiteral("PageCount"));
    PageCountLabel->SetAlignment(taCenter);
    PlaceLabel(footer, QRect(left + 64, top, 16, height), QStringLiteral("页"));
    // The page number group starts at a fixed x of 100, and the print date at 500 runs to the
    // body's right edge.
    PlaceLabel(footer, QRect(100, top, 24, height), QStringLiteral("第:"));
    auto* page = PlaceControl<TBRSysData>(footer, QRect(126, top, 36, height));
    page->SetData(brsPageNumber);
    page->SetAlignment(taCenter);
    PlaceLabel(footer, QRect(164, top, 16, height), QStringLiteral("页"));
    PlaceLabel(footer, QRect(500, top, 80, height), QStringLiteral("打印日期:"));
    PlaceControl<TBRSysData>(footer, QRect(580, top, kListBodyWidth - 580, height))
        ->SetData(brsDate);
}

void TUserListReport::Preview(QObject* printer) {
    TPrevForm* form = CreatePrevForm(qobject_cast<QWidget*>(parent()), printer);
    form->ExcelNumberColumn = true;
    form->Button_Excel->setVisible(true);
    form->KXExcel->SetDataSet(DataSet());
    form->KXExcel->SetReportName(ReportTitle);
    // The export takes the same fields and captions as the printed heads, except that the fifth
    // column is captioned 建档日期 instead of 注册日期.
    for (int column = 0; column < kFields.size(); ++column)
        form->ExcelFields.append(
            {kFields[column], {}, column == 4 ? QStringLiteral("建档日期") : kTitles[column]});
    form->show();
}

void PrintUserList(TUserForm& window) {
    // The report is found by the "RepUser" name that its constructor sets, so repeated prints from
    // one window reuse a single report.
    auto* report = window.findChild<TUserListReport*>(QStringLiteral("RepUser"));
    if (!report)
        report = new TUserListReport(&window, window.Query);
    // The fonts are applied again, since the language may have changed after the report was built.
    report->ApplyLanguage(AppLanguage);
    report->ReportTitle = QStringLiteral("用户列表");
    PreviewWithPageCount(*report, report->PageCountLabel);
}

} // namespace kx

#include "moc_userlistreport.cpp"
