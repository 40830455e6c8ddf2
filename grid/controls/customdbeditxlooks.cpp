// The edit's looks: frame, border, colours, font, height, the picture at its
// left edge, the required-field mark and the painting of a text the line
// edit cannot show itself.

#include "grid/controls/customdbeditx.h"

#include "grid/base/wrappedtext.h"
#include "grid/dropdowns/mrulistboxadapterx.h"
#include "grid/paint/cellbuttonfaces.h"
#include "grid/paint/cellbuttons.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/variants.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

#include <cmath>
#include <exception>

namespace kx {

namespace {

// Only these four variant types are read as a picture index. Any other value keeps the default
// index.
bool IsNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Multiplied by 6 (flat) or 8 in AdjustHeight.
constexpr int SystemBorderHeight = 1;

} // namespace

// The edit paints the flat border itself in paintEvent, so it shows only for a flat edit with a
// single border.
bool TCustomDBEditX::FlatBorderShown() const {
    return flat_ && borderStyle_ == ui::TBorderStyle::bsSingle;
}

void TCustomDBEditX::ApplyFrame() {
    // The native frame is used only for a single border that is not flat. A flat single border
    // reserves BorderWidth pixels on each side through the contents margins instead.
    const bool standardFrame = borderStyle_ == ui::TBorderStyle::bsSingle && !flat_;
    setFrame(standardFrame);
    const int margin = FlatBorderShown() ? BorderWidth() : 0;
    setContentsMargins(margin, margin, margin, margin);
}

void TCustomDBEditX::ApplyColor() {
    QPalette p = palette();
    // Base is the role the line edit fills its background with. color_ is resolved against the
    // current palette.
    p.setColor(QPalette::Base, ui::ToQColor(color_, p));
    setPalette(p);
}

void TCustomDBEditX::SetColor(ui::TColor color) {
    color_ = color;
    ApplyColor();
    // Inactive separators use color_, so the buttons are refreshed too.
    UpdateEditButtonsState();
    update();
}

void TCustomDBEditX::SetBorderStyle(ui::TBorderStyle style) {
    if (style == borderStyle_)
        return;
    borderStyle_ = style;
    ApplyFrame();
    UpdateHeight();
    // The border changes ClientRect, so the buttons are laid out again once the first layout has
    // happened.
    if (laidOut_)
        LayoutEditButtons();
    UpdateTextArea();
}

void TCustomDBEditX::SetFont(const QFont& font) {
    setFont(font);
}

void TCustomDBEditX::SetFlat(bool flat) {
    if (flat == flat_)
        return;
    flat_ = flat;
    ApplyFrame();
    UpdateHeight();
    if (laidOut_)
        LayoutEditButtons();
    UpdateEditButtonsState();
    UpdateTextArea();
    update();
}

void TCustomDBEditX::SetWordWrap(bool wordWrap) {
    if (wordWrap == wordWrap_)
        return;
    wordWrap_ = wordWrap;
    // The alignment is applied again for the new wrap mode.
    ApplyTextAlignment();
    update();
}

void TCustomDBEditX::SetAlwaysShowBorder(bool show) {
    if (show == alwaysShowBorder_)
        return;
    alwaysShowBorder_ = show;
    UpdateBorderActive();
}

void TCustomDBEditX::SetTooltips(bool tooltips) {
    if (tooltips == tooltips_)
        return;
    tooltips_ = tooltips;
    UpdateShowHint();
}

void TCustomDBEditX::SetShowHint(bool show) {
    showHint_ = show;
    UpdateShowHint();
}

void TCustomDBEditX::UpdateShowHint() {
    // Tool tips stay enabled even in an inactive window while either the cut-off text tip or the
    // hint is wanted.
    setAttribute(Qt::WA_AlwaysShowToolTips, tooltips_ || showHint_);
}

void TCustomDBEditX::SetAutoSize(bool autoSize) {
    if (autoSize == autoSize_)
        return;
    autoSize_ = autoSize;
    UpdateHeight();
}

void TCustomDBEditX::SetHighlightRequired(bool highlight) {
    highlightRequired_ = highlight;
    update();
}

void TCustomDBEditX::SetImages(TGridPictureList* images) {
    EditImage().SetImages(images);
    // Giving a list also makes the picture visible.
    EditImage().SetVisible(true);
}

void TCustomDBEditX::SetOnGetImageIndex(TGetImageIndexEventX handler) {
    OnGetImageIndex = std::move(handler);
    UpdateImageIndex();
}

void TCustomDBEditX::ImageChanged() {
    const TEditImageX& image = EditImage();
    imageWidth_ = 0;
    if (image.Visible() && image.Images())
        imageWidth_ = (image.Width() > 0 ? image.Width() : image.Images()->Width()) + 4;
    UpdateImageIndex();
    UpdateHeight();
    UpdateTextArea();
    update();
}

void TCustomDBEditX::UpdateImageIndex() {
    TEditImageX& image = EditImage();
    if (!image.Visible() || !image.Images())
        return;
    // DefaultImageIndex is used first. A numeric value replaces it, rounded (2.6 → 3), and
    // OnGetImageIndex may change the result last.
    int index = DefaultImageIndex();
    const QVariant value = GetVariantValue();
    if (IsNumber(value))
        index = static_cast<int>(std::lround(value.toDouble()));
    if (OnGetImageIndex)
        OnGetImageIndex(this, index);
    image.SetImageIndex(index);
}

int TCustomDBEditX::AdjustHeight() {
    const int k = flat_ ? 6 : 8;
    int textHeight = fontMetrics().height();
    const TEditImageX& image = EditImage();
    if (image.Images() && image.UseImageHeight() && image.Images()->Height() > textHeight)
        textHeight = image.Images()->Height();
    // For example, a 16-pixel font gives 6 + 16 = 22 when flat and 24 otherwise. Pictures taller
    // than the text raise the height when UseImageHeight is set.
    return k * SystemBorderHeight + textHeight;
}

void TCustomDBEditX::UpdateHeight() {
    // AutoSize fixes the height only with a single border. Otherwise any earlier fixed height is
    // released.
    if (autoSize_ && borderStyle_ == ui::TBorderStyle::bsSingle) {
        setFixedHeight(AdjustHeight());
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TCustomDBEditX::UpdateTextArea() {
    // The margins keep the line edit's own text clear of the picture and the buttons.
    setTextMargins(imageWidth_, 0, buttonsWidth_, 0);
    update();
}

void TCustomDBEditX::UpdateBorderActive() {
    // The border is active when the edit is focused, hovered or set to always show it. Painting
    // and the button refresh happen only when this state flips.
    const bool active = focused_ || hasFocus() || mouseInside_ || alwaysShowBorder_;
    if (active == borderActive_)
        return;
    borderActive_ = active;
    update();
    UpdateEditButtonsState();
}

bool TCustomDBEditX::PaintsTextItself() const {
    // Centred or right-aligned text is drawn by paintEvent while the edit is unfocused and not
    // wrapped. Once focused, the line edit shows and edits the text itself.
    return Alignment() != db::taLeftJustify && !focused_ && !wordWrap_;
}

int TCustomDBEditX::LeftTextMargin() const {
    // The line edit's own margin beside the text.
    return 2;
}

QString TCustomDBEditX::GetPaintText() const {
    QString text = EditText();
    // Applies the character case and masks passwords, so the painted text matches what the line
    // edit would show.
    if (charCase_ == ecUpperCase)
        text = text.toUpper();
    else if (charCase_ == ecLowerCase)
        text = text.toLower();
    if (echoMode() == QLineEdit::Password)
        text = QString(text.size(), QChar(u'*'));
    return text;
}

void TCustomDBEditX::PaintFlatBorder(ui::TCanvas& canvas, bool active) {
    const ui::TRect outer{0, 0, width(), height()};
    // The outer ring is a sunken edge when active and face-coloured otherwise. The inner ring is
    // always face-coloured, so the whole 2-pixel border is painted.
    if (active)
        canvas.DrawEdge(outer, ui::BDR_SUNKENOUTER, ui::BF_RECT);
    else
        FrameRect(canvas, outer, ui::clBtnFace);
    FrameRect(canvas, {1, 1, width() - 1, height() - 1}, ui::clBtnFace);
}

void TCustomDBEditX::PaintImage(ui::TCanvas& canvas) {
    const TEditImageX& image = EditImage();
    if (!image.Visible() || !image.Images() || image.ImageIndex() < 0 ||
        image.ImageIndex() >= image.Images()->Count())
        return;
    ui::TRect r = ImageRect();
    // Insets the rect by 2 pixels across and 1 down, then centres the picture. For example, an
    // ImageRect of {2, 2, 22, 20} becomes {4, 3, 20, 19}, and a 16×16 picture is drawn at (4, 3).
    r = {r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1};
    const QImage& picture = image.Images()->Picture(image.ImageIndex());
    const int left = (r.Left + r.Right - picture.width()) / 2;
    const int top = (r.Top + r.Bottom - picture.height()) / 2;
    // The clip is saved and restored, so painting after this is not limited to the picture's rect.
    const ui::TClip clip = canvas.Clip();
    canvas.IntersectClipRect(r);
    canvas.Painter().drawImage(left, top, picture);
    canvas.SetClip(clip);
}

bool TCustomDBEditX::RequiredStateDrawn() const {
    bool draw = false;
    // A data-independent edit is marked when its value is null or its text is empty. A bound edit
    // is marked for a required null field while the dataset is in edit or insert.
    // OnCheckDrawRequiredState can override either result.
    if (highlightRequired_ && link_->IsActive()) {
        if (IsDataIndependent()) {
            draw = db::VarIsNull(link_->DataIndependentValue()) || Text().isEmpty();
        } else if (db::TField* field = Field()) {
            const db::TDataSetState state = link_->DataSet()->State();
            draw = (state == db::dsEdit || state == db::dsInsert) && field->Required() &&
                   field->IsNull();
        }
    }
    if (OnCheckDrawRequiredState)
        OnCheckDrawRequiredState(const_cast<TCustomDBEditX*>(this), draw);
    return draw;
}

void TCustomDBEditX::DrawRequiredState(ui::TCanvas& canvas) {
    if (!RequiredStateDrawn())
        return;
    const ui::TRect area = TextAreaRect();
    // A red dotted line along the client's bottom row, inset 2 pixels from the text area's left
    // edge and 3 pixels from its right edge.
    const int y = ClientRect().Bottom - 1;
    canvas.SetPenColor(ui::clRed);
    canvas.SetPenStyle(ui::TPenStyle::psDot);
    canvas.MoveTo(area.Left + 2, y);
    canvas.LineTo(area.Right - 3, y);
    canvas.SetPenStyle(ui::TPenStyle::psSolid);
}

void TCustomDBEditX::paintEvent(QPaintEvent* event) {
    // The line edit paints itself only when it shows the text. Otherwise the panel and text are
    // painted here, and the border, picture and required mark are painted on top in every case.
    if (!PaintsTextItself() && !wordWrap_)
        TCustomMaskEdit::paintEvent(event);
    ui::Guarded([&] {
        QPainter painter(this);
        ui::TCanvas canvas(painter, palette(), event->region());
        canvas.SetFont(font());
        if (wordWrap_) {
            // The field's alignment may have come with the data.
            ApplyTextAlignment();
            PaintPanel(painter);
            DrawWrappedEdit(painter, *this, WrapArea());
        } else if (PaintsTextItself()) {
            PaintPanel(painter);
            const ui::TRect r = TextRect();
            const QString text = GetPaintText();
            const int textWidth = canvas.TextWidth(text);
            int x = r.Left + LeftTextMargin();
            if (Alignment() == db::taRightJustify)
                x = r.Right - textWidth - LeftTextMargin();
            else if (Alignment() == db::taCenter)
                x = (r.Right - textWidth) / 2;
            // Centres the text vertically. For example, a rect 18 high with text 14 high gives y =
            // Top + 2.
            const int y = r.Top + (r.Height() - canvas.TextHeight(text)) / 2;
            canvas.SetBrushColor(color_);
            canvas.SetFontColor(isEnabled() ? ui::clWindowText : ui::clGrayText);
            const ui::TClip clip = canvas.Clip();
            canvas.IntersectClipRect(r);
            canvas.TextOut(x, y, text);
            canvas.SetClip(clip);
        }
        if (FlatBorderShown())
            PaintFlatBorder(canvas, borderActive_);
        PaintImage(canvas);
        DrawRequiredState(canvas);
    });
}

void TCustomDBEditX::PaintPanel(QPainter& painter) {
    if (hasFrame()) {
        QStyleOptionFrame option;
        initStyleOption(&option);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    } else {
        painter.fillRect(rect(), ui::ToQColor(color_, palette()));
    }
}

bool TCustomDBEditX::TextDoesNotFit() const {
    const ui::TRect area = TextAreaRect();
    const QFontMetrics metrics(font());
    const int flags = Qt::TextSingleLine | (wordWrap_ ? Qt::TextWordWrap : 0);
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, area.Width(), area.Height()), flags, EditText());
    // The text counts as cut off only when it is more than 2 pixels wider than the text area, or
    // taller than it.
    return needed.width() > area.Width() - 2 || needed.height() > area.Height();
}

} // namespace kx
