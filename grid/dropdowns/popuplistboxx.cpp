/*
 * Implements the popup list box: a QListWidget made into a frameless, non-activating tool window.
 * SetBounds and SnapToRows keep its height at whole rows and record the count in rowsFit_. An item
 * delegate draws each row at ItemHeight with an optional picture. Printable keys feed a timed
 * type-ahead before default handling, hovering moves the current row, and the wheel scrolls one
 * row. resizeEvent snaps the height, moves the grip, sets SizeChanged and calls AfterSizeChange; a
 * TDropDownSideEvent moves the grip's corner and calls AfterSideChange.
 */
#include "grid/dropdowns/popuplistboxx.h"

#include "grid/dropdowns/dropdownplacement.h"
#include "grid/dropdowns/sizegripx.h"
#include "grid/paint/gridpictures.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace kx {

namespace {

// The list draws as focused while its owner holds the keyboard focus.
void DrawAsActive(QWidget* widget) {
    // The window never activates, so the Active highlight colours are copied into the Inactive
    // group; without this the selection would be drawn in the inactive colours.
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    widget->setPalette(palette);
}

} // namespace

// Rows of the list's own height, with the item's picture before its text.
class TPopupListItemPainter : public QStyledItemDelegate {
public:
    explicit TPopupListItemPainter(TPopupListboxX* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the height is overridden: every row is ItemHeight, which the uniform item sizes and
        // the row snapping rely on.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), list_->ItemHeight());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem active = option;
        // State_Active lets the style draw the selection as focused.
        active.state |= QStyle::State_Active;
        const TGridPictureList* images = list_->Images();
        if (!images) {
            QStyledItemDelegate::paint(painter, active, index);
            return;
        }
        const QRect item = option.rect;
        // The picture column is the image width plus 4 pixels. Example: 16-pixel images give a
        // 20-pixel column, with the image centred 2 pixels in.
        const int imageArea = images->Width() + 4;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = list_->palette();
        painter->fillRect(item, palette.color(QPalette::Base));
        // The image index defaults to the row; OnGetItemImageIndex, called with the list's parent
        // as sender, may change it. An index out of range draws no picture but keeps the column.
        int imageIndex = index.row();
        if (list_->OnGetItemImageIndex)
            list_->OnGetItemImageIndex(list_->parent(), index.row(), imageIndex);
        if (imageIndex >= 0 && imageIndex < images->Count()) {
            const QRect area(item.left(), item.top(), imageArea, item.height());
            const QPoint at(area.left() + (area.width() - images->Width()) / 2,
                            area.top() + (area.height() - images->Height()) / 2);
            painter->save();
            painter->setClipRect(area);
            painter->drawImage(at, images->Picture(imageIndex));
            painter->restore();
        }
        const QRect textArea(item.left() + imageArea, item.top(), item.width() - imageArea,
                             item.height());
        // Only the text area is highlighted; the picture column stays in the Base colour.
        painter->fillRect(textArea, palette.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textArea.adjusted(1, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data().toString());
    }

private:
    TPopupListboxX* list_;
};

const QString& TTypeAheadX::Type(QChar ch, qint64 nowMs) {
    // Example: 'a' at 1000 ms and 'b' at 2500 ms give "ab"; 'c' at 5000 ms, 2500 ms later, starts
    // over with "c".
    if (nowMs - lastMs_ > ResetAfterMs)
        text_.clear();
    lastMs_ = nowMs;
    // Past 32 characters further characters are dropped, though the time is still updated.
    if (text_.size() < MaxLength)
        text_.append(ch);
    return text_;
}

int SnapListHeight(int requestedHeight, int borderHeight, int itemHeight, int fontRowHeight) {
    const int row = itemHeight > 0 ? itemHeight : fontRowHeight;
    // Example: requested 90, border 4, row 16 gives (86 / 16) = 5 rows, so 84 pixels. Anything too
    // small for a row still gives one row.
    const int rows = std::max((requestedHeight - borderHeight) / std::max(row, 1), 1);
    return borderHeight + rows * row;
}

TPopupListboxX::TPopupListboxX(QWidget* owner)
    : QListWidget(owner), sizeGrip_(new TSizeGripX(this)) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(borderWidth_);
    // Uniform sizes are valid because the delegate returns the same height for every row.
    setUniformItemSizes(true);
    // Per-item scrolling makes scroll bar values count rows, which the wheel step and the MRU
    // list's bar range both rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TPopupListItemPainter(this));
    setMouseTracking(true);
    DrawAsActive(this);
    Clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    sizeGrip_->UpdatePosition();
}

TPopupListboxX::~TPopupListboxX() = default;

void TPopupListboxX::SetImages(const TGridPictureList* images) {
    images_ = images;
    viewport()->update();
}

void TPopupListboxX::SetOwnerDrawSource(const QStringList* source) {
    itemSource_ = source;
    // The items are copied once; later changes to source are not followed, which is why it must be
    // set again.
    clear();
    if (source)
        addItems(*source);
}

QString TPopupListboxX::VirtualItemText(int index) const {
    if (!itemSource_ || index < 0 || index >= itemSource_->size())
        return QString();
    return itemSource_->at(index);
}

int TPopupListboxX::ItemHeight() const {
    return itemHeight_ > 0 ? itemHeight_ : FontRowHeight();
}

void TPopupListboxX::SetItemHeight(int height) {
    itemHeight_ = height;
    // Relayout makes the view ask the delegate again for the new row height.
    doItemsLayout();
}

int TPopupListboxX::FontRowHeight() const {
    return QFontMetrics(font()).height();
}

int TPopupListboxX::BorderHeight() const {
    // frameWidth covers one side, so the top and bottom together take twice that.
    return 2 * frameWidth();
}

void TPopupListboxX::SetRowCount(int n) {
    SetBounds(x(), y(), width(), std::max(n, 1) * ItemHeight() + BorderHeight());
}

void TPopupListboxX::SetBounds(int left, int top, int width, int height) {
    // Width and height are first raised to at least ScrollBarExtent().
    width = std::max(width, ScrollBarExtent());
    height = std::max(height, ScrollBarExtent());
    const int snapped = SnapListHeight(height, BorderHeight(), itemHeight_, FontRowHeight());
    // Example: snapped 84, border 4, item 16 gives 5 rows that fit.
    rowsFit_ = (snapped - BorderHeight()) / ItemHeight();
    setGeometry(left, top, width, snapped);
}

void TPopupListboxX::SnapToRows() {
    const int w = std::max(width(), ScrollBarExtent());
    const int h = std::max(height(), ScrollBarExtent());
    const int snapped = SnapListHeight(h, BorderHeight(), itemHeight_, FontRowHeight());
    rowsFit_ = (snapped - BorderHeight()) / ItemHeight();
    // An already snapped size sets no geometry, so no further resize event follows.
    if (w == width() && snapped == height())
        return;
    // A grip on a top corner drags the top edge: keep the bottom where it is.
    const int corner = sizeGrip_->Corner();
    // Example: a grip on a top corner, y 300, height 90 snapped to 84 gives top 306, so the bottom
    // stays at 390.
    const int top = corner == gcTopLeft || corner == gcTopRight ? y() + height() - snapped : y();
    // The resizeEvent raised by this setGeometry must not snap again.
    snapping_ = true;
    setGeometry(x(), top, w, snapped);
    snapping_ = false;
}

bool TPopupListboxX::TypeAhead(QChar ch) {
    // The first item starting with the prefix, ignoring case, becomes current; with no match the
    // current row stays. Returning true means plain characters never reach the default handling.
    const QString& prefix = typeAhead_.Type(ch, Clock());
    for (int row = 0; row < count(); ++row) {
        if (item(row)->text().startsWith(prefix, Qt::CaseInsensitive)) {
            setCurrentRow(row);
            break;
        }
    }
    return true;
}

void TPopupListboxX::keyPressEvent(QKeyEvent* event) {
    ui::Guarded([&] {
        // Backspace and Esc restart the prefix rather than removing one character.
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Escape)
            typeAhead_.Clear();
        const QString text = event->text();
        // A plain character is one printable character typed without Ctrl or Alt.
        const bool plainChar = text.size() == 1 && text.at(0) >= QChar(32) &&
                               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plainChar && TypeAhead(text.at(0))) {
            event->accept();
            return;
        }
        QListWidget::keyPressEvent(event);
    });
}

void TPopupListboxX::mouseMoveEvent(QMouseEvent* event) {
    ui::Guarded([&] {
        const QPoint point = event->position().toPoint();
        // Only moves with no button held and to a new point change the row.
        if (event->buttons() == Qt::NoButton && point != lastMousePoint_) {
            const QModelIndex index = indexAt(point);
            if (index.isValid())
                setCurrentIndex(index);
            lastMousePoint_ = point;
        }
        QListWidget::mouseMoveEvent(event);
    });
}

void TPopupListboxX::wheelEvent(QWheelEvent* event) {
    ui::Guarded([&] {
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            QScrollBar* bar = verticalScrollBar();
            // Each wheel event scrolls exactly one row, whatever the size of the delta.
            bar->setValue(bar->value() + (delta < 0 ? 1 : -1));
        }
        // Accepted so that the wheel event does not pass on to the owner.
        event->accept();
    });
}

void TPopupListboxX::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    ui::Guarded([&] {
        // Resizes from SnapToRows itself skip snapping; all others, including user drags, are
        // snapped.
        if (!snapping_)
            SnapToRows();
        sizeGrip_->UpdatePosition();
        // Set by every resize, including ones caused by SetBounds.
        SizeChanged = true;
        AfterSizeChange();
    });
}

bool TPopupListboxX::event(QEvent* event) {
    if (event->type() == TDropDownSideEvent::EventType) {
        ui::Guarded([&] {
            // The side the drop-down opened on decides the grip's corner.
            sizeGrip_->SetCornerForAlign(static_cast<TDropDownSideEvent*>(event)->Side());
            AfterSideChange();
        });
        return true;
    }
    return QListWidget::event(event);
}

const QStringList* OwnerOfPopupList(const TPopupListboxX* list) {
    // Only returns ItemSource; a list with no source gives nullptr.
    return list->ItemSource();
}

} // namespace kx
