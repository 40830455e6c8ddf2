/*
 * Lays out and prints a report's printable items: labels, data-field texts, expressions, system
 * values and shapes. Each item keeps its geometry in a TBRPrintableSize, and every change there
 * flows back through ApplySize into pixel bounds and, when asked, band alignment. A label formats
 * its text into output lines with BuildLines, breaking and auto-sizing against the report's own
 * text measure. PrintLines then draws those lines on the printer's canvas and/or sends them to an
 * export filter, growing the band when AutoStretch lets it. BeginPrintMode must run before
 * printing and EndPrintMode after, because the subclasses resolve fields, compile expressions and
 * restore design captions there.
 */
#include "bandreport/engine/brprintable.h"

#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brband.h"
#include "bandreport/engine/brprinter.h"
#include "bandreport/pages/brexportfilter.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/dateformat.h"
#include "platform/sys/numberformat.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kx {

namespace {

// Break points for BreakLine; each one stays at the end of the word before it, so a space or
// hyphen is kept on the line it ends.
const QString kBreakChars = QStringLiteral("\r -");
// Mask strings passed to sys::FormatDateTime by TBRSysData::PrintAt for its time, date and
// date/time kinds.
const QString kShortTime = QStringLiteral("hh:nn");
const QString kShortDate = QStringLiteral("c");

// A memo's lines, ended by CR LF, CR or LF alike; read record after record,
// so without a regular expression.
QStringList MemoLines(const QString& text) {
    // Example: "a\r\nb\nc" gives "a", "b", "c", because CR LF counts as one break. A text that
    // ends in a break gives a final empty line, and an empty text gives one empty line.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text.at(i);
        if (character != u'\r' && character != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (character == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

// Left and width are converted with the horizontal resolution, and top and height with the
// vertical one.
bool IsHorizontal(int index) {
    return index == TBRPrintableSize::LeftIndex || index == TBRPrintableSize::WidthIndex;
}

QColor PaintColor(ui::TColor color) {
    return ui::ToQColor(color);
}

// The text's left edge for a text placed at x with the alignment.
int AlignedLeft(int x, int width, TAlignment alignment) {
    // Example: x 200 and width 50 give 150 when right-justified, 175 when centred and 200
    // otherwise.
    if (alignment == taRightJustify)
        return x - width;
    if (alignment == taCenter)
        return x - width / 2;
    return x;
}

Qt::Alignment QtAlignment(TAlignment alignment) {
    if (alignment == taRightJustify)
        return Qt::AlignRight;
    if (alignment == taCenter)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

bool IsNumericField(db::TFieldType type) {
    return type == db::ftSmallint || type == db::ftInteger || type == db::ftWord ||
           type == db::ftAutoInc || type == db::ftFloat || type == db::ftCurrency ||
           type == db::ftBCD;
}

bool IsIntegerField(db::TFieldType type) {
    return type == db::ftSmallint || type == db::ftInteger || type == db::ftWord;
}

bool IsDateField(db::TFieldType type) {
    return type == db::ftDate || type == db::ftTime || type == db::ftDateTime;
}

} // namespace

// Dimensions are stored in native units and returned in the size's current Units().
long double TBRPrintableSize::GetDimension(int index) const {
    return FromNative(Units(), IsHorizontal(index), native_[std::size_t(index)]);
}

void TBRPrintableSize::SetDimension(int index, long double value) {
    // Changed() fires OnChanged, which for a TBRPrintable is ApplySize, so the pixel bounds follow
    // each edit at once.
    native_[std::size_t(index)] = ToNative(Units(), IsHorizontal(index), value);
    Changed();
}

TBRValues TBRPrintableSize::Values() const {
    return {native_.begin(), native_.end()};
}

void TBRPrintableSize::SetValues(const TBRValues& values) {
    // Values are copied by position, and any beyond the native array's length are ignored.
    // Changed() fires once after all of them are in place.
    for (qsizetype i = 0; i < values.size() && i < qsizetype(native_.size()); ++i)
        native_[std::size_t(i)] = values.at(i);
    Changed();
}

TBRPrintable::TBRPrintable(QObject* parent) : QObject(parent) {
    // Set before anything else, so every later size change, including the SetBounds below,
    // rebuilds bounds_.
    size_.OnChanged = [this] { ApplySize(); };
    if (TCustomBandRep* report = OwnerReport()) {
        size_.SetUnits(report->Units());
        size_.SetZoom(report->Zoom());
        // The QPointer keeps a deleted report from being read; the font size then falls back to
        // 10.
        size_.FontSize = [report = QPointer<TCustomBandRep>(report)] {
            return report ? (long double)report->Font().pointSizeF() : 10.0L;
        };
    }
    // Pushes the default bounds through the report's units and zoom just set, which fills the
    // native values.
    SetBounds(bounds_);
}

TCustomBandRep* TBRPrintable::OwnerReport() const {
    if (TBRCustomBand* band = ParentBand())
        return band->ParentReport();
    return qobject_cast<TCustomBandRep*>(parent());
}

TBRCustomBand* TBRPrintable::ParentBand() const {
    return qobject_cast<TBRCustomBand*>(parent());
}

void TBRPrintable::SetBounds(const QRect& bounds) {
    // SetValues copies by position, so this order (height, left, top, width) has to match the
    // dimension indexes.
    size_.SetValues({size_.ToNative(TBRUnit::Pixels, false, bounds.height()),
                     size_.ToNative(TBRUnit::Pixels, true, bounds.left()),
                     size_.ToNative(TBRUnit::Pixels, false, bounds.top()),
                     size_.ToNative(TBRUnit::Pixels, true, bounds.width())});
}

void TBRPrintable::ApplySize() {
    // Native values are converted back to pixels and rounded with RoundEven, so half-pixel values
    // do not all drift the same way.
    const auto pixels = [this](int index) {
        return int(
            RoundEven(size_.FromNative(TBRUnit::Pixels, IsHorizontal(index), size_.Native(index))));
    };
    bounds_ = QRect(pixels(TBRPrintableSize::LeftIndex), pixels(TBRPrintableSize::TopIndex),
                    pixels(TBRPrintableSize::WidthIndex), pixels(TBRPrintableSize::HeightIndex));
    // ApplyAlignToBand calls SetBounds, which leads back here. aligning_ stops that re-entry from
    // aligning a second time.
    if (alignToBand_ && !aligning_)
        ApplyAlignToBand();
}

void TBRPrintable::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    if (alignToBand_)
        ApplyAlignToBand();
}

void TBRPrintable::SetAlignToBand(bool value) {
    alignToBand_ = value;
    if (value)
        ApplyAlignToBand();
}

// Moves only the left edge. Example: a band 600 wide with an item 100 wide gives left 500 when
// right-justified and 250 when centred. Left-justify moves to 0 even without a band, while the
// other two alignments need a parent band.
void TBRPrintable::ApplyAlignToBand() {
    if (!alignToBand_)
        return;
    aligning_ = true;
    QRect bounds = bounds_;
    const TBRCustomBand* band = ParentBand();
    if (alignment_ == taLeftJustify)
        bounds.moveLeft(0);
    else if (band && alignment_ == taRightJustify)
        bounds.moveLeft(band->Bounds().width() - bounds.width());
    else if (band)
        bounds.moveLeft((band->Bounds().width() - bounds.width()) / 2);
    SetBounds(bounds);
    aligning_ = false;
}

QFont TBRPrintable::Font() const {
    // With ParentFont the item takes its band's font first, then its report's, and its own font
    // only when it has neither.
    if (!ParentFont)
        return font_;
    if (const TBRCustomBand* band = ParentBand())
        return band->Font();
    if (const TCustomBandRep* report = OwnerReport())
        return report->Font();
    return font_;
}

void TBRPrintable::SetFont(const QFont& font) {
    font_ = font;
    // Setting a font of its own detaches the item from its parent's font.
    ParentFont = false;
}

void TBRPrintable::BeginPrintMode() {
    printing_ = true;
    printComplete_ = true;
}

void TBRPrintable::EndPrintMode() {
    printing_ = false;
}

void TBRPrintable::ParentNotify(QObject*, int operation) {
    // Operation 2 re-aligns to the band; any other operation is ignored here.
    if (operation == 2)
        ApplyAlignToBand();
}

void TBRPrintable::PrintAt(int ofsX, int ofsY) {
    // The offsets and native values add up in native units. ToDevice conversions happen only in
    // PaintFrameAround.
    const long double x = ofsX + size_.Native(TBRPrintableSize::LeftIndex);
    const long double y = ofsY + size_.Native(TBRPrintableSize::TopIndex);
    PaintFrameAround(x, y, size_.Native(TBRPrintableSize::WidthIndex),
                     size_.Native(TBRPrintableSize::HeightIndex));
}

void TBRPrintable::PaintFrameAround(long double x, long double y, long double width,
                                    long double height) {
    if (!frame_.AnySideDrawn())
        return;
    const TCustomBandRep* report = OwnerReport();
    if (!report || !report->ActivePrinter)
        return;
    TBRPrinter& printer = *report->ActivePrinter;
    // Both corners are converted on their own and the size is taken from their difference, so
    // neighbouring frames share device edges instead of adding up rounding.
    const QPoint topLeft(printer.ToDeviceX(x), printer.ToDeviceY(y));
    const QPoint bottomRight(printer.ToDeviceX(x + width), printer.ToDeviceY(y + height));
    const QRect rect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    // The canvas is drawn on only when the report draws on a canvas at all. Ink is marked on the
    // page for everything drawn there.
    if (QPainter* canvas = report->DrawOnCanvas ? printer.DrawingCanvas() : nullptr) {
        frame_.PaintFrame(*canvas, rect, printer.PixelsPerTenthY(), printer.PixelsPerTenthX());
        printer.PageInk().Mark(rect);
    }
    // Export is separate from canvas drawing. An opaque label also exports its fill here, under
    // the frame lines.
    if (report->ExportFilter) {
        const auto* label = qobject_cast<const TBRCustomLabel*>(this);
        if (label && !label->Transparent)
            ExportFilledRect(*report->ExportFilter, rect, Color);
        ExportFrame(*report->ExportFilter, frame_, rect, printer.PixelsPerTenthY(),
                    printer.PixelsPerTenthX());
    }
}

namespace {

void PutShape(TBRExportFilter& filter, const QRect& rect, TBRShapeType type, const QPen& pen,
              const QBrush& brush) {
    // A parentless, temporary shape carries the pen, brush and size. Its bounds start at 0,0
    // because the filter takes the position separately.
    TBRShape shape(nullptr);
    shape.Shape = type;
    shape.Pen = pen;
    shape.Brush = brush;
    shape.SetBounds(QRect(0, 0, rect.width(), rect.height()));
    filter.PutShape(rect.left(), rect.top(), &shape);
}

} // namespace

void ExportFilledRect(TBRExportFilter& filter, const QRect& rect, ui::TColor color) {
    PutShape(filter, rect, brsRectangle, Qt::NoPen, QBrush(PaintColor(color)));
}

void ExportFrame(TBRExportFilter& filter, const TBRFrame& frame, const QRect& rect,
                 long double verticalScale, long double horizontalScale) {
    // The top and bottom thickness uses the vertical scale and the left and right thickness the
    // horizontal one.
    const QColor color = PaintColor(frame.Color());
    const int across = frame.Thickness(verticalScale);
    const int down = frame.Thickness(horizontalScale);
    // A frame with all four sides is exported as one outlined rectangle, and any other frame as
    // one filled strip per side.
    if (frame.DrawTop() && frame.DrawBottom() && frame.DrawLeft() && frame.DrawRight()) {
        PutShape(filter, rect, brsRectangle, QPen(color, across), Qt::NoBrush);
        return;
    }
    const QPen pen(color);
    const QBrush brush(color);
    if (frame.DrawTop())
        PutShape(filter, QRect(rect.left(), rect.top(), rect.width(), across), brsHorLine, pen,
                 brush);
    // Example: a rect at top 10, 40 high, with across 2, gives a bottom strip from top 48 that is
    // 2 high, inside the rect.
    if (frame.DrawBottom())
        PutShape(filter,
                 QRect(rect.left(), rect.top() + rect.height() - across, rect.width(), across),
                 brsHorLine, pen, brush);
    if (frame.DrawLeft())
        PutShape(filter, QRect(rect.left(), rect.top(), down, rect.height()), brsVertLine, pen,
                 brush);
    if (frame.DrawRight())
        PutShape(filter, QRect(rect.left() + rect.width() - down, rect.top(), down, rect.height()),
                 brsVertLine, pen, brush);
}

TBRCustomLabel::TBRCustomLabel(QObject* parent) : TBRPrintable(parent) {}

void TBRCustomLabel::SetCaptionText(const QString& caption) {
    caption_ = caption;
    // PrintText follows the caption, so design view shows the caption's own lines.
    PrintText = caption;
    BuildLines();
}

int TBRCustomLabel::TextWidth(const QFont& font, const QString& text) const {
    // The report's unzoomed measure is scaled by the zoom. Example: 80 at zoom 150 gives 120.
    // Plain font metrics are used only without a report.
    if (const TCustomBandRep* report = OwnerReport())
        return report->MeasureTextWidth(font, text) * Size().Zoom() / 100;
    return QFontMetrics(font).horizontalAdvance(text);
}

bool TBRCustomLabel::TextFits(const QFont& font, const QString& text, int limit) const {
    const TCustomBandRep* report = OwnerReport();
    const int zoom = Size().Zoom();
    // Without a report, or with a zoom or limit that cannot be scaled, the zoomed width is
    // compared directly.
    if (!report || zoom <= 0 || limit < 0)
        return TextWidth(font, text) <= limit;
    // The widest measure that is still within the limit at the zoom.
    return report->TextFits(font, text, (100 * limit + 99) / zoom);
}

int TBRCustomLabel::LineHeightPixels(const QFont& font) const {
    if (const TCustomBandRep* report = OwnerReport())
        return report->MeasureTextHeight(font, QStringLiteral("W")) * Size().Zoom() / 100;
    return QFontMetrics(font).height();
}

void TBRCustomLabel::BuildLines() {
    BuildLines(Font());
}

void TBRCustomLabel::BuildLines(const QFont& font) {
    outputLines_.clear();
    // An item without a parent has no font or bounds context and keeps no lines.
    if (!parent())
        return;
    const int limit = Bounds().width();
    // sizing_ is set around each SetBounds below, so a BuildLines reached while bounds change only
    // formats and does not resize.
    const bool sizes = OwnerReport() && !sizing_;
    if (UsesPrintText()) {
        FormatSource(font, PrintText, limit);
        // The label grows to at least one line's height plus one pixel, but it never shrinks here.
        if (sizes && Bounds().height() < LineHeightPixels(font) + 1) {
            sizing_ = true;
            SetBounds(
                QRect(Bounds().topLeft(), QSize(Bounds().width(), LineHeightPixels(font) + 1)));
            sizing_ = false;
        }
    } else if (AutoSize) {
        // AutoSize with raw lines keeps them unbroken; the width is fitted to them below.
        outputLines_ = RawLines;
    } else {
        for (const QString& line : RawLines)
            FormatSource(font, line, limit);
    }
    if (!AutoSize || !sizes)
        return;
    sizing_ = true;
    int width = 0;
    for (const QString& line : outputLines_)
        width = qMax(width, TextWidth(font, line));
    // The width fitted is the widest line plus the frame width on each drawn left or right side.
    width +=
        (Frame().DrawLeft() ? Frame().Width() : 0) + (Frame().DrawRight() ? Frame().Width() : 0);
    QRect bounds = Bounds();
    // A right-justified label keeps its right edge and a centred one its centre. Example: left
    // 100, width 80, new width 50, right-justified gives left 130.
    if (Alignment() == taRightJustify)
        bounds.moveLeft(bounds.left() + bounds.width() - width);
    else if (Alignment() == taCenter)
        bounds.moveLeft(bounds.left() + (bounds.width() - width) / 2);
    bounds.setWidth(width);
    // The height only grows, and never below one line plus one pixel.
    bounds.setHeight(qMax(bounds.height(), LineHeightPixels(font) + 1));
    SetBounds(bounds);
    sizing_ = false;
}

void TBRCustomLabel::FormatSource(const QFont& font, const QString& source, int limit) {
    // Most texts are a single line, printed record after record.
    if (std::none_of(source.begin(), source.end(),
                     [](QChar character) { return character == u'\r' || character == u'\n'; })) {
        FormatSourceLine(font, source, limit);
        return;
    }
    // CR LF becomes one break once LF is removed. A lone LF is removed too, which joins the text
    // on both sides of it.
    QString text = source;
    text.remove(u'\n');
    for (const QString& line : text.split(u'\r'))
        FormatSourceLine(font, line, limit);
}

void TBRCustomLabel::FormatSourceLine(const QFont& font, const QString& line, int limit) {
    // A line that fits whole is one line: no part of it is wider than all of
    // it, so breaking it into words would only measure it again in pieces.
    if (AutoSize || TextFits(font, line, limit))
        outputLines_.append(line);
    else
        BreakLine(font, line, limit);
}

// Words keep their trailing break character. Example: "ab cd-ef" gives "ab ", "cd-", "ef".
void TBRCustomLabel::BreakLine(const QFont& font, const QString& line, int limit) {
    QStringList words;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (kBreakChars.contains(line.at(i))) {
            words.append(line.mid(start, i - start + 1));
            start = i + 1;
        }
    if (start < line.size())
        words.append(line.mid(start));

    const qsizetype linesBefore = outputLines_.size();
    QString building;
    for (QString word : words) {
        // Words are added to the line being built while the line still fits the limit.
        if (TextWidth(font, building.isEmpty() ? word : building + word) <= limit) {
            building += word;
            continue;
        }
        // A word too wide for an empty line is cut character by character while it stays under the
        // limit. Only that first piece is kept, and the rest of the word is dropped.
        if (building.isEmpty()) {
            QString cut;
            for (QChar character : word) {
                if (TextWidth(font, cut + character) >= limit)
                    break;
                cut += character;
            }
            outputLines_.append(cut);
        } else {
            outputLines_.append(building);
            building.clear();
            // After the built line is emitted, an overwide word is chopped to fit and emitted as
            // its own line, and its tail is dropped. A word that fits starts the next line only
            // with WordWrap.
            if (TextWidth(font, word) > limit) {
                while (!word.isEmpty() && TextWidth(font, word) > limit)
                    word.chop(1);
                outputLines_.append(word);
            } else if (WordWrap) {
                building = word;
                continue;
            }
        }
        // Without WordWrap only the first emitted line is kept, so the label shows one clipped
        // line.
        if (!WordWrap)
            return;
    }
    // A word cut to fit may have ended the text; an empty source line still
    // takes one line.
    if (!building.isEmpty() || outputLines_.size() == linesBefore)
        outputLines_.append(building);
}

void TBRCustomLabel::BeginPrintMode() {
    TBRPrintable::BeginPrintMode();
    // Printing starts from the caption again, since OnPrint and subclasses may have replaced
    // PrintText during the previous run.
    PrintText = caption_;
    BuildLines();
}

void TBRCustomLabel::PrintAt(int ofsX, int ofsY) {
    if (CanPrint())
        PrintLines(ofsX + Size().Native(TBRPrintableSize::LeftIndex),
                   ofsY + Size().Native(TBRPrintableSize::TopIndex));
}

void TBRCustomLabel::PrintLines(long double x, long double y) {
    TCustomBandRep* report = OwnerReport();
    if (!report || !report->ActivePrinter)
        return;
    TBRPrinter& printer = *report->ActivePrinter;
    QPainter* canvas = report->DrawOnCanvas ? printer.DrawingCanvas() : nullptr;
    TBRExportFilter* filter = report->ExportFilter;
    TBRCustomBand* band = ParentBand();
    QFont font = Font();
    TBRTextInk* text = nullptr;
    // Without a canvas the lines are placed by the report's own measure, the
    // one that sized the label.
    const auto lineHeight = [&]() -> long double {
        if (!canvas)
            return report->MeasureTextHeight(font, QStringLiteral("W")) /
                   (ScreenPixelsPerInch() / 254.0L);
        text = &report->DeviceText(font, canvas->device());
        return text->Height() / printer.PixelsPerTenthY();
    };

    // Kept before BuildLines, because AutoSize may widen the label, and the text position below is
    // corrected by the difference.
    const long double widthAtEntry = Size().Native(TBRPrintableSize::WidthIndex);
    long double height = Size().Native(TBRPrintableSize::HeightIndex);
    long double lh = lineHeight();
    const QString keptText = PrintText;
    // OnPrint may change the text and also the item's height or font, so those are read again
    // after it.
    if (!PrintText.isEmpty() && OnPrint) {
        QString value = PrintText;
        OnPrint(this, value);
        height = Size().Native(TBRPrintableSize::HeightIndex);
        font = Font();
        lh = lineHeight();
        // The changed value is used only for this print; keptText is put back at the end.
        PrintText = value;
    }
    BuildLines(font);
    const long double width = Size().Native(TBRPrintableSize::WidthIndex);
    const QColor color = PaintColor(Color);
    const auto device = [&](long double left, long double top, long double right,
                            long double bottom) {
        // QRect's right and bottom are inclusive, hence the 1 taken from the exclusive device
        // corners.
        return QRect(QPoint(printer.ToDeviceX(left), printer.ToDeviceY(top)),
                     QPoint(printer.ToDeviceX(right) - 1, printer.ToDeviceY(bottom) - 1));
    };
    if (canvas && !Transparent)
        printer.FillBackground(device(x, y, x + width, y + height), color);
    // White fill is not exported, but it is still painted on the canvas above.
    if (filter && !Transparent && Color != 0xFFFFFF) {
        const int left = printer.ToDeviceX(x);
        const int top = printer.ToDeviceY(y);
        ExportFilledRect(*filter,
                         QRect(left, top, printer.ToDeviceX(x + width) - left,
                               printer.ToDeviceY(y + height) - top),
                         Color);
    }

    const long double frameX = x;
    const long double frameY = y;
    if (Frame().AnySideDrawn()) {
        // The frame width is in points, converted to native units. Example: 1 point gives 254 / 72
        // ≈ 3.53, rounded to 4. The text starts inside the drawn top and left sides.
        const long double frameWidth = RoundEven(Frame().Width() / 72.0L * 254);
        if (Frame().DrawTop())
            y += frameWidth;
        if (Frame().DrawLeft())
            x += frameWidth;
    }
    // The extra unit lets a last line that ends exactly at the bottom edge still print.
    long double limit = y + height + 1.0L;
    long double position = y;
    long double textX = x;
    // BuildLines grew an AutoSize label around its right edge or centre, so the text moves left by
    // that growth. Example: width 100 grown to 160, right-justified, gives textX at x − 60.
    if (AutoSize && Alignment() == taRightJustify)
        textX = x - (width - widthAtEntry);
    else if (AutoSize && Alignment() == taCenter)
        textX = x - (width - widthAtEntry) / 2;
    long double anchorX = textX;
    // anchorX is the point the alignment keeps fixed. In the example it is x − 60 + 160 = x + 100,
    // the right edge at entry.
    if (Alignment() == taRightJustify)
        anchorX = textX + width;
    else if (Alignment() == taCenter)
        anchorX = textX + width / 2;

    // After an unfinished print NextLineIndex is kept, so the next PrintAt (on the next page) goes
    // on from the first line that did not fit.
    if (printComplete_)
        NextLineIndex = 0;
    if (canvas && canvas->font() != font)
        canvas->setFont(font);
    bool started = false;
    while (NextLineIndex < outputLines_.size()) {
        // When the next line would pass the bottom, an AutoStretch label asks its band to grow,
        // repaints the new strip's background, and tries the same line again. Otherwise it stops
        // here.
        if (limit < position + lh) {
            if (!AutoStretch || !band || !band->FitsOnPage(lh))
                break;
            const long double before = band->Stretch;
            long double grown = 0;
            band->TryGrowHeight(grown, started, lh);
            limit = y + height + 1.0L + band->Stretch;
            if (canvas && !Transparent)
                printer.FillBackground(
                    device(x, y + height + before, x + width, y + height + band->Stretch), color);
            continue;
        }
        const QString& line = outputLines_.at(NextLineIndex);
        if (canvas && !line.isEmpty()) {
            // The text width is only needed to shift right-justified or centred lines. The origin
            // is the baseline, one ascent below the line's top.
            const int width = Alignment() == taLeftJustify ? 0 : text->Width(line);
            const QPoint origin(AlignedLeft(printer.ToDeviceX(anchorX), width, Alignment()),
                                printer.ToDeviceY(position) + text->Ascent());
            canvas->drawText(origin, line);
            printer.PageInk().Mark(text->LineArea(origin, line));
        }
        // The filter gets native coordinates, the anchor and the Qt alignment, and places the text
        // itself.
        if (filter)
            filter->PutText(anchorX, position, font, Color, QtAlignment(Alignment()), line);
        position += lh;
        ++NextLineIndex;
    }
    // The print is left unfinished only when lines remain and AutoStretch is on. Without
    // AutoStretch the rest are dropped and the next print starts over.
    printComplete_ = !(NextLineIndex < outputLines_.size() && AutoStretch);
    PrintText = keptText;
    // The frame is drawn last, over the text, and covers any height the band stretched by.
    PaintFrameAround(frameX, frameY, width, height + (band ? band->Stretch : 0));
}

void TBRLabel::SetCaption(const QString& caption) {
    SetCaptionText(caption);
}

void TBRDBText::SetDataField(const QString& field) {
    dataField_ = field;
    // In design view the label shows the field's name as its caption.
    SetCaptionText(field);
}

void TBRDBText::BeginPrintMode() {
    TBRCustomLabel::BeginPrintMode();
    // The field is looked up once per run, and FieldText reads it by index for each record.
    fieldIndex_ = -1;
    fieldFound_ = false;
    memo_ = false;
    if (!dataSet_)
        return;
    db::TField* field = dataSet_->FindField(dataField_);
    if (!field)
        return;
    fieldIndex_ = int(dataSet_->Fields().IndexOf(field));
    fieldFound_ = true;
    memo_ = field->DataType() == db::ftMemo || field->DataType() == db::ftBlob;
    // Memo and blob fields print from RawLines, which FieldText fills, so PrintText is cleared.
    if (memo_)
        PrintText.clear();
}

QString TBRDBText::FieldText() {
    // A disabled item keeps whatever PrintText holds.
    if (!Enabled)
        return PrintText;
    RawLines.clear();
    // The stored index is checked against the current field count, in case the dataset's fields
    // changed during the run.
    if (!fieldFound_ || !dataSet_ || fieldIndex_ < 0 || fieldIndex_ >= dataSet_->Fields().Count())
        return {};
    const db::TField* field = dataSet_->Fields().Fields(fieldIndex_);
    try {
        if (memo_) {
            RawLines = MemoLines(field->AsString());
            return {};
        }
        const db::TFieldType type = field->DataType();
        // Without a mask, for strings or for null values, the field's own display text is used.
        // Whole-number types go to FormatFloat as integers.
        if (Mask.isEmpty() || type == db::ftString || field->IsNull())
            return field->DisplayText();
        if (IsIntegerField(type))
            return sys::FormatFloat(Mask, field->AsInteger());
        if (IsNumericField(type))
            return sys::FormatFloat(Mask, field->AsFloat());
        if (IsDateField(type))
            return sys::FormatDateTime(Mask, field->AsDateTime());
        return field->DisplayText();
    } catch (const std::exception&) {
        // A value that cannot be read or formatted prints as nothing; the
        // report goes on.
        return {};
    }
}

void TBRDBText::PrintAt(int ofsX, int ofsY) {
    if (!CanPrint())
        return;
    const QString text = FieldText();
    // A memo leaves PrintText as BeginPrintMode cleared it, with its lines already placed in
    // RawLines by FieldText.
    if (!memo_)
        PrintText = text;
    TBRCustomLabel::PrintAt(ofsX, ofsY);
}

QString TBRDBText::CurrentFieldText() {
    return FieldText();
}

long double TBRDBText::NeededHeight() {
    // Formats the current record as it would print. Example: 3 lines, a line height of 16 and zoom
    // 150 give 3 × 16 × 150 / 100 = 72.
    PrintText = FieldText();
    BuildLines();
    const TCustomBandRep* report = OwnerReport();
    const int lineHeight = report ? report->MeasureTextHeight(Font(), QStringLiteral("W"))
                                  : QFontMetrics(Font()).height();
    return static_cast<long double>(OutputLines().size()) * lineHeight * Size().Zoom() / 100;
}

void TBRDBText::EndPrintMode() {
    fieldFound_ = false;
    fieldIndex_ = -1;
    // Calls TBRPrintable::EndPrintMode directly, then brings back the design caption, or the
    // object's name when no field is set.
    TBRPrintable::EndPrintMode();
    SetCaptionText(dataField_.isEmpty() ? objectName() : dataField_);
}

TBRExpr::TBRExpr(QObject* parent) : TBRCustomLabel(parent) {
    UpdateCaption();
}

void TBRExpr::SetExpression(const QString& expression) {
    expression_ = expression;
    UpdateCaption();
}

void TBRExpr::SetMask(const QString& mask) {
    mask_ = mask;
    UpdateCaption();
}

void TBRExpr::UpdateCaption() {
    // An empty expression shows a placeholder caption in design view.
    SetCaptionText(expression_.isEmpty() ? QStringLiteral("(none)") : expression_);
}

void TBRExpr::BeginPrintMode() {
    TBRCustomLabel::BeginPrintMode();
    TCustomBandRep* report = OwnerReport();
    if (report) {
        // The evaluator reads the report's run datasets and functions, and Compile follows so
        // names are resolved against them.
        evaluator_.AssignDatasets(&report->RunDatasets);
        evaluator_.SetEnvironment(&report->Functions());
    }
    evaluator_.Compile(expression_);
    // Registers for notifications with the master band report or the sub-detail's controller.
    // Without a master it registers with the report, but only if the expression has aggregates.
    if (auto* master = qobject_cast<TBandRep*>(master_))
        master->AddNotifyExpr(this);
    else if (auto* sub = qobject_cast<TBRSubDetail*>(master_))
        sub->BandController().RegisterAggregateExpr(this);
    else if (!master_ && report && evaluator_.HasAggregates())
        report->AddNotifyExpr(this);
    ResetValue();
}

void TBRExpr::ParentNotify(QObject* sender, int operation) {
    TBRCustomLabel::ParentNotify(sender, operation);
    // Operation 0 adds the current values into the aggregates, but only once the expression is
    // compiled.
    if (operation == 0 && evaluator_.Compiled())
        evaluator_.AccumulateAggregates();
}

void TBRExpr::PrintAt(int ofsX, int ofsY) {
    if (!CanPrint())
        return;
    const TBREvValue value = evaluator_.ComputeResult();
    switch (value.Kind) {
    case TBREvKind::Integer:
    case TBREvKind::Float:
        // Integers and floats both go through the mask as doubles. Errors print their text like
        // strings do.
        PrintText = sys::FormatFloat(mask_, value.AsDouble());
        break;
    case TBREvKind::Boolean:
        PrintText = value.BooleanValue ? QStringLiteral("True") : QStringLiteral("False");
        break;
    case TBREvKind::String:
    case TBREvKind::Error:
        PrintText = value.Text();
        break;
    }
    TBRCustomLabel::PrintAt(ofsX, ofsY);
    // With ResetAfterPrint each printed value starts the aggregates again, such as per-group
    // totals.
    if (ResetAfterPrint)
        ResetValue();
}

void TBRExpr::EndPrintMode() {
    evaluator_.AssignDatasets(nullptr);
    // Releases the datasets and the compiled form, so nothing from the run outlives it.
    evaluator_.DropCompiled();
    TBRPrintable::EndPrintMode();
    UpdateCaption();
}

TBRSysData::TBRSysData(QObject* parent) : TBRCustomLabel(parent) {
    UpdateCaption();
}

void TBRSysData::SetData(TBRSysDataType data) {
    data_ = data;
    UpdateCaption();
}

void TBRSysData::SetText(const QString& text) {
    text_ = text;
    UpdateCaption();
}

void TBRSysData::UpdateCaption() {
    // Indexed by data_, so this order must match the TBRSysDataType values. Example: a text of
    // "Page " with the page number kind shows "Page (Page#)".
    static const char* const names[] = {"Time",         "Date",         "Date/Time", "Page#",
                                        "Report title", "Detail count", "Detail no"};
    SetCaptionText(text_ + QStringLiteral("(") + QString::fromLatin1(names[data_]) +
                   QStringLiteral(")"));
}

void TBRSysData::PrintAt(int ofsX, int ofsY) {
    TCustomBandRep* report = OwnerReport();
    const auto* bandRep = qobject_cast<TBandRep*>(report);
    // Reading the clock costs a look at the time zone: only the kinds that
    // show it read it.
    QString value;
    // known stays false only for the detail kinds when the report is not a TBandRep. The design
    // caption is then printed unchanged.
    bool known = true;
    switch (data_) {
    case brsTime:
        value = sys::FormatDateTime(kShortTime, QDateTime::currentDateTime());
        break;
    case brsDate:
        value = sys::FormatDateTime(kShortDate, QDate::currentDate());
        break;
    case brsDateTime:
        value = sys::FormatDateTime(kShortDate, QDateTime::currentDateTime());
        break;
    case brsPageNumber:
        // Without a report the page number prints as 0.
        value = QString::number(report ? report->CurrentPage : 0);
        break;
    case brsReportTitle:
        value = report ? report->ReportTitle : QString();
        break;
    case brsDetailCount:
        known = bandRep != nullptr;
        value = bandRep ? QString::number(bandRep->DataSetRecordCount()) : QString();
        break;
    case brsDetailNo:
        known = bandRep != nullptr;
        value = bandRep ? QString::number(bandRep->CurrentDetailNumber()) : QString();
        break;
    }
    if (known)
        SetCaptionText(text_ + value);
    TBRCustomLabel::PrintAt(ofsX, ofsY);
}

TBRShape::TBRShape(QObject* parent) : TBRPrintable(parent) {
    // A new shape starts at 65 by 65 pixels at the origin.
    SetBounds(QRect(0, 0, 65, 65));
}

void TBRShape::PrintAt(int ofsX, int ofsY) {
    TCustomBandRep* report = OwnerReport();
    if (!Enabled || !report || !report->ActivePrinter)
        return;
    TBRPrinter& printer = *report->ActivePrinter;
    const long double x = ofsX + Size().Native(TBRPrintableSize::LeftIndex);
    const long double y = ofsY + Size().Native(TBRPrintableSize::TopIndex);
    const long double w = Size().Native(TBRPrintableSize::WidthIndex);
    const long double h = Size().Native(TBRPrintableSize::HeightIndex);
    // The filter gets the shape itself at its device position and reads its type, pen, brush and
    // size.
    if (report->ExportFilter)
        report->ExportFilter->PutShape(printer.ToDeviceX(x), printer.ToDeviceY(y), this);
    QPainter* canvas = report->DrawOnCanvas ? printer.DrawingCanvas() : nullptr;
    if (!canvas)
        return;
    const auto point = [&](long double px, long double py) {
        return QPoint(printer.ToDeviceX(px), printer.ToDeviceY(py));
    };
    // save and restore keep this shape's pen and brush from reaching the next item drawn on the
    // canvas.
    canvas->save();
    // The pen goes to the device even when the canvas holds an equal one:
    // until a pen changes, the PDF writer strokes with a hairline of its own.
    canvas->setPen(Qt::NoPen);
    canvas->setPen(Pen);
    canvas->setBrush(Brush);
    const QRect box(point(x, y), point(x + w, y + h));
    // A wide pen reaches past the box, at a mitred corner by up to the
    // miter limit in pen widths.
    const int reach =
        int(std::ceil(std::max(Pen.widthF(), 1.0) * std::max(Pen.miterLimit(), 1.0))) + 1;
    switch (Shape) {
    case brsRectangle:
        canvas->drawRect(box);
        break;
    case brsCircle:
        canvas->drawEllipse(box);
        break;
    case brsVertLine:
        // Lines run through the middle of the box, or along its edges for the paired kinds.
        canvas->drawLine(point(x + w / 2, y), point(x + w / 2, y + h));
        break;
    case brsHorLine:
        canvas->drawLine(point(x, y + h / 2), point(x + w, y + h / 2));
        break;
    case brsTopAndBottom:
        canvas->drawLine(point(x, y), point(x + w, y));
        canvas->drawLine(point(x, y + h), point(x + w, y + h));
        break;
    case brsRightAndLeft:
        canvas->drawLine(point(x, y), point(x, y + h));
        canvas->drawLine(point(x + w, y), point(x + w, y + h));
        break;
    case brsRoundRect: {
        // The corner size is the pixel width times RoundFactor, and each radius is half of it.
        const qreal corner = int(Bounds().width() * RoundFactor);
        canvas->drawRoundedRect(box, corner / 2, corner / 2);
        break;
    }
    }
    canvas->restore();
    // The ink mark covers the box widened by the pen's reach, so strokes past the box edge count
    // as ink on the page.
    printer.PageInk().Mark(box.normalized().adjusted(-reach, -reach, reach, reach));
}

} // namespace kx
