/*
 * Builds the shipped table-report templates as report pages and writes each one to a file.
 * DefaultTemplates holds the fixed list of column layouts. BuildDefaultTemplate sets up an A4 page
 * and gives the last column whatever width the line leaves; it then appends lines from top to
 * bottom: title, heading, captions, one detail line of tags checked against the window's print
 * fields, two sum lines when any column is summed, and the page number. DefaultTemplateBytes runs
 * this on a fresh page with the template's own field builder and serialises the result.
 * WriteDefaultTemplates does that for every template into one folder and turns a thrown Exception
 * into the returned message.
 */
#include "tools/mktemplates/defaulttemplates.h"

#include "platform/print/printer.h"
#include "platform/print/writefailure.h"
#include "platform/sys/exception.h"
#include "tablereport/model/reportcontrol.h"
#include "tablereport/model/templatestream.h"
#include "tools/mktemplates/windowprintfields.h"

#include <QDir>

#include <algorithm>
#include <numeric>

namespace kx::tools {
namespace {

constexpr int32_t kA4 = 9;
constexpr int32_t kA4LengthTenths = 2970;
constexpr int32_t kA4WidthTenths = 2100;
// The page of 96-dpi pixels an A4 sheet gives, upright.
constexpr int32_t kA4ShortSide = 758;
constexpr int32_t kA4LongSide = 1037;

// The title font is twice the body font's height; both are negative, the form TLogFont::SetHeight
// is given them in.
constexpr int32_t kBodyFontHeight = -12;
constexpr int32_t kTitleFontHeight = -24;
constexpr int32_t kBoldWeight = 700;
// Line heights in page pixels; the title line is taller so it can hold the doubled font.
constexpr int32_t kTitleHeight = 44;
constexpr int32_t kLineHeight = 24;
// ColumnWidths rejects a layout whose leftover last column would be narrower than this.
constexpr int kMinLastColumnWidth = 40;

// Values written to each cell's HorzAlign.
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kAlignRight = 2;

// The display format of every money cell, in detail and sum lines alike.
const QString kMoneyFormat = QStringLiteral("#,##0.00");

// Column widths in page pixels for the 9-point body font: the text plus
// the cell's margins and a little room.
constexpr int kSerial = 60;
constexpr int kDate = 84;
constexpr int kName = 134;
constexpr int kAmount = 140;
// A landline with its area code and an 11-digit mobile side by side.
constexpr int kPhone = 188;
// The employee list's eight-digit numbers, and its insurance amounts of up
// to ten digits of yuan, which leave the room the telephones need.
constexpr int kEmployeeId = 72;
constexpr int kInsurance = 124;

// Starts from the default font, so every attribute other than height and, when asked, weight stays
// as the default has it.
TLogFont Font(int32_t height, bool bold) {
    TLogFont font = TLogFont::Default();
    font.SetHeight(height);
    if (bold)
        font.SetWeight(kBoldWeight);
    return font;
}

// How one cell looks. An unruled look switches off all four border lines, and a ruled one leaves
// the new cell's lines as they are. Format stays empty except for money.
struct TCellLook {
    int32_t Align;
    bool Ruled;
    bool Bold;
    int32_t FontHeight;
    QString Format;
};

// Title, heading and page-number cells are unruled. Captions, detail cells and sum cells are
// ruled, so together they print as a grid.
const TCellLook kTitleLook{kAlignCentre, false, true, kTitleFontHeight, {}};
const TCellLook kPlainLook{kAlignLeft, false, false, kBodyFontHeight, {}};
const TCellLook kPlainRightLook{kAlignRight, false, false, kBodyFontHeight, {}};
const TCellLook kPlainCentreLook{kAlignCentre, false, false, kBodyFontHeight, {}};
const TCellLook kCaptionLook{kAlignCentre, true, true, kBodyFontHeight, {}};
const TCellLook kTextLook{kAlignLeft, true, false, kBodyFontHeight, {}};
const TCellLook kNumberLook{kAlignCentre, true, false, kBodyFontHeight, {}};
const TCellLook kMoneyLook{kAlignRight, true, false, kBodyFontHeight, kMoneyFormat};

// Cells go to the end of the line, so they run left to right in call order, and the widths given
// must add up to the line width for the grid to line up.
void AddCell(TReportLine& line, int width, const QString& text, const TCellLook& look) {
    TReportCell* cell = line.AppendCell();
    cell->SetWidth(width);
    if (!look.Ruled) {
        cell->SetLeftLine(false);
        cell->SetTopLine(false);
        cell->SetRightLine(false);
        cell->SetBottomLine(false);
    }
    cell->HorzAlign = look.Align;
    cell->SetDisplayFormat(look.Format);
    cell->SetFont(Font(look.FontHeight, look.Bold));
    cell->SetCellText(text);
}

// Each call adds a line below the existing ones; callers fill the returned line before adding the
// next, so lines print in call order.
TReportLine& AddLine(TReportControl& page, int32_t height) {
    TReportLine& line = *page.AppendLine();
    line.SetUserHeight(height);
    return line;
}

// Money and SummedMoney both get the right-aligned money look in the detail line; only the sum
// lines tell them apart.
bool IsMoney(const TTemplateColumn& column) {
    return column.Kind != TColumnKind::Text;
}

// Keeps each declared width but the last, which becomes the rest of the line; needs at least one
// column. Example: the statistics template fixes 60 + 134 + 140 + 140 = 474, so a 700-pixel line
// leaves 226 for the last column. A rest of 25 throws, saying the columns are 15 pixels too wide.
std::vector<int> ColumnWidths(const TDefaultTemplate& shipped, int lineWidth) {
    std::vector<int> widths;
    for (const TTemplateColumn& column : shipped.Columns)
        widths.push_back(column.Width);
    const int fixed = std::accumulate(widths.begin(), widths.end() - 1, 0);
    widths.back() = lineWidth - fixed;
    if (widths.back() < kMinLastColumnWidth)
        throw Exception(QStringLiteral("%1: the columns are %2 pixels too wide for the page")
                            .arg(shipped.PrintId)
                            .arg(kMinLastColumnWidth - widths.back()));
    return widths;
}

// One cell spans the whole line, so the centred title is centred on the page's printable width.
void AddTitleLine(TReportControl& page, const QString& title, int lineWidth) {
    AddCell(AddLine(page, kTitleHeight), lineWidth, title, kTitleLook);
}

// The company on the left, the print date on the right.
void AddHeadingLine(TReportControl& page, int lineWidth) {
    // The company-name cell takes what the three fixed cells leave, so the date cell ends flush
    // with the right edge and is as wide as a date column.
    constexpr int kCompanyLabel = 48;
    constexpr int kDateLabel = 72;
    TReportLine& line = AddLine(page, kLineHeight);
    AddCell(line, kCompanyLabel, QStringLiteral("单位："), kPlainLook);
    AddCell(line, lineWidth - kCompanyLabel - kDateLabel - kDate, QStringLiteral("<单位名称>"),
            kPlainLook);
    AddCell(line, kDateLabel, QStringLiteral("打印日期："), kPlainRightLook);
    AddCell(line, kDate, QStringLiteral("<Date>"), kPlainLook);
}

// One caption per column, in the same order as widths. The caption-less line-number column gets a
// fixed heading instead.
void AddCaptionLine(TReportControl& page, const TDefaultTemplate& shipped,
                    const std::vector<int>& widths) {
    TReportLine& line = AddLine(page, kLineHeight);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const QString& caption = shipped.Columns[i].Caption;
        AddCell(line, widths[i], caption.isEmpty() ? QStringLiteral("序号") : caption,
                kCaptionLook);
    }
}

// The tag of a detail column: "[caption]", or the field itself where the
// template binds by field.
QString DetailTag(const TDefaultTemplate& shipped, const QString& caption,
                  const TPrintFieldsArray& fields) {
    // Takes the first offered field that is in the detail band and whose caption matches exactly.
    // A caption the window offers only outside the detail band counts as missing and stops the
    // whole template.
    const auto field = std::ranges::find_if(fields, [&caption](const TPrintFields& offered) {
        return offered.InDetail && offered.Caption == caption;
    });
    if (field == fields.end())
        throw Exception(QStringLiteral("%1: the window offers no detail field %2")
                            .arg(shipped.PrintId, caption));
    // A field-bound tag reads "#dataset.field", so it still resolves after the user renames the
    // caption.
    if (shipped.BindByField)
        return u'#' + field->DataSetName + u'.' + field->FieldName;
    return u'[' + caption + u']';
}

// The line-number column gets a centred placeholder with no format. Every other column gets its
// tag, checked against fields, which can throw.
void AddDetailLine(TReportControl& page, const TDefaultTemplate& shipped,
                   const std::vector<int>& widths, const TPrintFieldsArray& fields) {
    TReportLine& line = AddLine(page, kLineHeight);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const TTemplateColumn& column = shipped.Columns[i];
        if (column.Caption.isEmpty()) {
            AddCell(line, widths[i], QStringLiteral("<序号>"), kNumberLook);
            continue;
        }
        AddCell(line, widths[i], DetailTag(shipped, column.Caption, fields),
                IsMoney(column) ? kMoneyLook : kTextLook);
    }
}

// The label spans the columns before the first sum; each later column
// gets a cell of its own, with the sum function under a summed amount.
void AddSumLine(TReportControl& page, const TDefaultTemplate& shipped,
                const std::vector<int>& widths, const QString& label, const QString& function) {
    // Index of the first summed column; BuildDefaultTemplate only calls this when one exists.
    // Example: in the records list columns 0 to 5 are unsummed, so first is 6 and the label cell
    // is 60 + 48 + 84 + 106 + 134 + 134 = 566 pixels wide.
    const auto first =
        std::ranges::find(shipped.Columns, TColumnKind::SummedMoney, &TTemplateColumn::Kind) -
        shipped.Columns.begin();
    TReportLine& line = AddLine(page, kLineHeight);
    AddCell(line, std::accumulate(widths.begin(), widths.begin() + first, 0), label, kCaptionLook);
    for (std::size_t i = std::size_t(first); i < widths.size(); ++i) {
        const bool summed = shipped.Columns[i].Kind == TColumnKind::SummedMoney;
        // Columns in the function's argument count from 1: for the records list the amounts give
        // "<SumPage(7)>" and "<SumPage(8)>". An unsummed column after the first sum, such as the
        // summary, gets an empty ruled cell so the grid stays closed.
        AddCell(line, widths[i],
                summed ? QStringLiteral("<%1(%2)>").arg(function).arg(i + 1) : QString(),
                summed ? kMoneyLook : kTextLook);
    }
}

void AddPageNumberLine(TReportControl& page, int lineWidth) {
    AddCell(AddLine(page, kLineHeight), lineWidth, QStringLiteral("<PageNum/>"), kPlainCentreLook);
}

// The pixel size swaps its sides for landscape, while PaperLength and PaperWidth keep the upright
// sheet's values and Orientation records the turn.
void SetA4(TReportControl& page, bool landscape) {
    page.SetPageSize(landscape ? kA4LongSide : kA4ShortSide,
                     landscape ? kA4ShortSide : kA4LongSide);
    page.PaperSize = kA4;
    page.Orientation = landscape ? print::kLandscape : print::kPortrait;
    page.PaperLength = kA4LengthTenths;
    page.PaperWidth = kA4WidthTenths;
    // Narrower at the sides than a new page's, so the records list keeps
    // room for a summary of eight characters.
    page.SetMargins(10, 15, 10, 15);
}

// Column helpers. A width of 0, as the last columns use, is fine there because ColumnWidths
// replaces the last width.
TTemplateColumn Text(const char* caption, int width) {
    return {QString::fromUtf8(caption), width, TColumnKind::Text};
}
TTemplateColumn Money(const char* caption, int width) {
    return {QString::fromUtf8(caption), width, TColumnKind::Money};
}
TTemplateColumn Summed(const char* caption, int width) {
    return {QString::fromUtf8(caption), width, TColumnKind::SummedMoney};
}
TTemplateColumn LineNumber(int width) {
    return {QString(), width, TColumnKind::Text};
}

} // namespace

// A static list built on the first call, in the order WriteDefaultTemplates writes it. Each entry
// carries the field builder its tags are checked against, and only the employee list binds by
// field.
const std::vector<TDefaultTemplate>& DefaultTemplates() {
    // Sized for the longest values a cashier keeps: serial numbers of six
    // digits, account, type, department and employee names of ten
    // characters, dates, and amounts and totals of fourteen digits; the
    // records list's summaries of up to eight characters. Longer summaries
    // and notes may wrap. Four amount columns need a landscape sheet.
    static const std::vector<TDefaultTemplate> templates = {
        {QStringLiteral("200700000007"),
         QStringLiteral("资金借贷记录报表"),
         true,
         {LineNumber(kSerial), Text("状态", 48), Text("借贷日期", kDate), Text("记录编号", 106),
          Text("账款类别", kName), Text("资金账号", kName), Summed("借入金额", kAmount),
          Summed("贷出金额", kAmount), Text("摘要", 0)},
         RecordsListPrintFields},
        {QStringLiteral("200700000008"),
         QStringLiteral("资金账号日台账"),
         true,
         {Text("借贷日期", kDate), Text("资金账号", kName), Money("前日结转", kAmount),
          Summed("本日借入", kAmount), Summed("本日贷出", kAmount), Money("本日结存", kAmount),
          Text("状态", 48), Text("备注", 0)},
         DayLedgerPrintFields},
        {QStringLiteral("200700000009"),
         QStringLiteral("资金账号月台账"),
         true,
         {Text("台账年月", kDate), Text("资金账号", kName), Money("前月结转", kAmount),
          Summed("本月借入", kAmount), Summed("本月贷出", kAmount), Money("本月结存", kAmount),
          Text("状态", 0)},
         MonthLedgerPrintFields},
        {QStringLiteral("200700000019"),
         QStringLiteral("资金借贷数据统计报表"),
         false,
         {LineNumber(kSerial), Text("账款类别", kName), Summed("借入金额", kAmount),
          Summed("贷出金额", kAmount), Summed("资金余额", 0)},
         StatisticsPrintFields},
        {QStringLiteral("200700000010"),
         QStringLiteral("员工资料"),
         true,
         {LineNumber(kSerial), Text("员工编号", kEmployeeId), Text("员工姓名", kName),
          Text("任职部门", kName), Text("性别", 46), Text("出生日期", kDate),
          Text("联系电话", kPhone), Summed("养老保险", kInsurance), Summed("医疗保险", 0)},
         EmployeeListPrintFields,
         true},
    };
    return templates;
}

// SetA4 must come first: lineWidth reads the page width and margins it sets, and every later line
// is cut to that width. UpdateLines is called once, after every line is in.
void BuildDefaultTemplate(const TDefaultTemplate& shipped, const TPrintFieldsArray& fields,
                          TReportControl& page) {
    SetA4(page, shipped.Landscape);
    const int lineWidth = page.PageWidth - page.LeftMarginPx - page.RightMarginPx;
    const std::vector<int> widths = ColumnWidths(shipped, lineWidth);
    AddTitleLine(page, shipped.Title, lineWidth);
    AddHeadingLine(page, lineWidth);
    AddCaptionLine(page, shipped, widths);
    AddDetailLine(page, shipped, widths, fields);
    // AddSumLine needs at least one summed column to find its label's span; the page subtotal goes
    // above the report total.
    if (std::ranges::any_of(shipped.Columns, [](const TTemplateColumn& column) {
            return column.Kind == TColumnKind::SummedMoney;
        })) {
        AddSumLine(page, shipped, widths, QStringLiteral("本页小计"), QStringLiteral("SumPage"));
        AddSumLine(page, shipped, widths, QStringLiteral("合计"), QStringLiteral("Sum"));
    }
    AddPageNumberLine(page, lineWidth);
    page.UpdateLines();
}

// The field list comes from the template's own builder, so the data folder's database must be
// reachable; text is measured through measurer.
QByteArray DefaultTemplateBytes(const TDefaultTemplate& shipped, TTextMeasurer& measurer) {
    TReportControl page(&measurer);
    BuildDefaultTemplate(shipped, shipped.PrintFields(), page);
    return WriteTemplate(page);
}

// Templates are written one by one in list order, so an Exception from building or writing leaves
// the files already written in place and returns its message.
QString WriteDefaultTemplates(const QString& folder, TTextMeasurer& measurer) {
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create folder %1").arg(folder);
    try {
        for (const TDefaultTemplate& shipped : DefaultTemplates())
            print::WriteWholeFile(QDir(folder).filePath(shipped.PrintId),
                                  DefaultTemplateBytes(shipped, measurer));
    } catch (const Exception& error) {
        return error.Message();
    }
    return {};
}

} // namespace kx::tools
