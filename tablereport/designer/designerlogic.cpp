/*
 * Window-free calculations for the designer: rewriting field tags as caption tags, fitting and
 * placing the page in the window, converting between font heights and point sizes, packing
 * alignment and diagonal codes, converting paper sizes and choosing where a save goes. The
 * functions do not depend on one another and keep no state apart from the fixed lists they return
 * by reference.
 */
#include "tablereport/designer/designerlogic.h"

#include "platform/sys/rounding.h"
#include "tablereport/model/reportcell.h"
#include "tablereport/model/reportcontrol.h"
#include "tablereport/model/reportline.h"

#include <cmath>
#include <cstdlib>

namespace kx {
namespace {

// The percentage of the page that fits the room, capped at 100; a page of 1000 with a room of 750
// gives 75.
int FitOneWay(int page, int room) {
    if (page <= room)
        return 100;
    return int(sys::RoundHalfEven(double(room) / page * 100));
}

// The designer's own tag for a field tag, empty when it names no field.
QString CaptionTag(const QString& text, const TPrintFieldsArray& fields) {
    // '@' is matched against master fields and shown in braces, '#' against detail fields and
    // shown in brackets. The text after the first character must equal "DataSetName.FieldName"
    // exactly, and the first matching field wins.
    const bool master = text.startsWith(u'@');
    if (!master && !text.startsWith(u'#'))
        return {};
    for (const TPrintFields& field : fields) {
        if ((master ? field.InMaster : field.InDetail) &&
            text.mid(1) == field.DataSetName + u'.' + field.FieldName)
            return master ? u'{' + field.Caption + u'}' : u'[' + field.Caption + u']';
    }
    return {};
}

} // namespace

void ShowFieldTagsAsCaptions(TReportControl& page, const TPrintFieldsArray& fields) {
    bool changed = false;
    for (const auto& line : page.Lines) {
        for (const auto& cell : line->Cells) {
            const QString tag = CaptionTag(cell->Text(), fields);
            if (tag.isEmpty())
                continue;
            cell->SetCellText(tag);
            changed = true;
        }
    }
    // Lines are updated once, and only when a cell changed, so their heights follow the new texts.
    if (changed)
        page.UpdateLines();
}

int DesignerFitZoom(QSize page, QSize window) {
    // The smaller percentage wins so that both directions fit; a page of 800 by 1200 in a window
    // of 971 by 760 gives min(100, 600/1200 = 50) = 50.
    const int zoom = std::min(FitOneWay(page.height(), window.height() - 160),
                              FitOneWay(page.width(), window.width() - 171));
    // A tiny or negative room gives a small or negative percentage, which is raised here to
    // kMinDesignerZoom.
    return std::max(zoom, kMinDesignerZoom);
}

QPoint DesignerPagePos(QSize control, int clientWidth, int scrollBoxWidth, int windowHeight) {
    // The page is centred in the scroll box when it is more than 20 pixels narrower than the
    // client area; otherwise it is pinned at 5.
    const int left =
        control.width() + 20 < clientWidth ? (scrollBoxWidth - control.width() - 20) / 2 : 5;
    // A window height of 800 and a page height of 450 give (800 - 450 - 150) / 2 = 100, so y is
    // 105; a leftover of zero or less gives 5.
    const int half = (windowHeight - control.height() - 150) / 2;
    return {left, half > 0 ? half + 5 : 5};
}

int PointSizeFromHeight(int32_t height, int dpi) {
    // Integer division truncates at each step: a height of -16 at 96 dpi gives 16 * 720 = 11520,
    // then 120, then 12.
    return std::abs(height) * 720 / dpi / 10;
}

int FontBarSizeFromHeight(int32_t height) {
    // A zero height is drawn at the default 16 pixels.
    const int pixels = height == 0 ? 16 : std::abs(height);
    return int(std::lround(pixels * 72.0 / kLayoutDpi));
}

int FontBarSize(const QString& sizeText) {
    bool ok = false;
    const int size = sizeText.trimmed().toInt(&ok);
    // Surrounding spaces are ignored, and text that is not a whole number, or that is zero or
    // negative, gives 9.
    return ok && size > 0 ? size : 9;
}

TLogFont FontBarFont(const QString& face, const QString& sizeText, bool bold, bool italic,
                     bool underline) {
    TLogFont font = TLogFont::Default();
    font.SetFaceName(face);
    // Points times dpi over 72, rounded half up through trunc(x + 0.5) and stored negative, so
    // FontBarSizeFromHeight maps the height back to the same size.
    font.SetHeight(-int32_t(std::trunc(kLayoutDpi * FontBarSize(sizeText) * 10.0 / 720 + 0.5)));
    font.SetWeight(bold ? 700 : 400);
    font.SetItalic(italic);
    font.SetUnderline(underline);
    return font;
}

int32_t AlignCode(int pressedIndex) {
    // Indexes 0, 1 and 2 pass through, while -1 (nothing pressed) or any other value gives 3.
    return pressedIndex >= 0 && pressedIndex <= 2 ? pressedIndex : 3;
}

int32_t DiagonalCode(const std::array<bool, 6>& checked) {
    // The first three checks set bits 0 to 2 and the last three set bits 8 to 10, so left and
    // right diagonal 1 together give 1 | 256 = 257.
    constexpr std::array<int32_t, 6> bits{1, 2, 4, 256, 512, 1024};
    int32_t code = 0;
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (checked[i])
            code |= bits[i];
    return code;
}

QSize PaperPixels(double widthMm, double heightMm) {
    // Each side is rounded half to even with the same per-axis factors that PaperMillimetres
    // divides by.
    return {int(sys::RoundHalfEven(widthMm * kPixelsPerMmX)),
            int(sys::RoundHalfEven(heightMm * kPixelsPerMmY))};
}

QSize PaperMillimetres(QSize pagePixels) {
    return {int(sys::RoundHalfEven(pagePixels.width() / kPixelsPerMmX)),
            int(sys::RoundHalfEven(pagePixels.height() / kPixelsPerMmY))};
}

QString StartupTemplatePath(const QStringList& arguments) {
    // Only the second argument is considered; when it is absent or starts with '-', there is no
    // template.
    if (arguments.size() < 2 || arguments[1].startsWith(u'-'))
        return {};
    return arguments[1];
}

const QStringList& DesignerFontSizes() {
    // The list is built once, on first use, and the same list is returned on every call.
    static const QStringList sizes{"8",  "9",  "10", "11", "12", "14", "16", "18",
                                   "20", "22", "24", "26", "28", "36", "48", "72"};
    return sizes;
}

const QStringList& DesignerNumberFormats() {
    static const QStringList formats{"0", "0.0", "0.00", "0,.00", "0,.000", "0,.0000", "大写金额"};
    return formats;
}

const QStringList& DesignerVariables() {
    static const QStringList variables{"单位名称", "序号",     "SumPage()", "Sum()", "PageNum",
                                       "PageNum/", "PageNum-", "Date",      "Time",  "DateTime"};
    return variables;
}

TSaveTarget SaveTargetOf(const TDesignerDocument& document, const QString& printId,
                         const QString& templateDir, const QString& templateTable) {
    // Outside catalogue mode a stream takes priority over file mode; with neither, nothing is
    // saved, and a file with no path needs Save As.
    if (!document.CatalogueMode) {
        if (document.Stream)
            return TSaveTarget::Stream;
        if (!document.FileMode)
            return TSaveTarget::Nothing;
        return document.Path.isEmpty() ? TSaveTarget::SaveAs : TSaveTarget::File;
    }
    // In catalogue mode a PrintId is required first, and when both a folder and a table are set,
    // the folder is preferred.
    if (printId.isEmpty())
        return TSaveTarget::NoPrintId;
    if (!templateDir.isEmpty())
        return TSaveTarget::CatalogueFile;
    if (!templateTable.isEmpty())
        return TSaveTarget::CatalogueTable;
    return TSaveTarget::NoCataloguePlace;
}

} // namespace kx
