/*
 * Keeps TMRUListboxX's own scroll bar in step with the list's hidden built-in one and places it at
 * the right edge beside the size grip. Two valueChanged connections copy each bar's value to the
 * other. placing_ is set while the code moves the own bar or sets its range and value, so those
 * changes are not fed back into the list. ItemsChanged, size and side changes and wheel events all
 * place the bar again and recompute its range.
 */
#include "grid/dropdowns/mrulistboxx.h"

#include "grid/dropdowns/sizegripx.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

namespace kx {

// Example: client 200x100, bar 16 wide, grip 12 high in the bottom-right corner gives the rect
// (184, 0, 16, 88); in the top-right corner it gives (184, 12, 16, 88).
QRect MRUScrollBarRect(QSize clientSize, int barWidth, int gripCorner, int gripHeight) {
    const int x = clientSize.width() - barWidth;
    if (gripCorner == gcBottomRight)
        return QRect(x, 0, barWidth, clientSize.height() - gripHeight);
    if (gripCorner == gcTopRight)
        return QRect(x, gripHeight, barWidth, clientSize.height() - gripHeight);
    return QRect(x, 0, barWidth, clientSize.height());
}

TMRUListboxX::TMRUListboxX(QWidget* owner)
    : TPopupListboxX(owner), scrollBar_(new QScrollBar(Qt::Vertical, this)) {
    // The built-in bar is hidden but still holds the scroll position the list uses.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    scrollBar_->resize(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                       scrollBar_->height());
    scrollBar_->hide();
    // The bar scrolls the list, and the list's own scrolling moves the bar.
    connect(scrollBar_, &QScrollBar::valueChanged, this, ui::Guard([this](int value) {
                // Value changes made while placing or laying out the bar are not copied back into
                // the list.
                if (!placing_)
                    verticalScrollBar()->setValue(value);
            }));
    // Scrolling the list by keys, wheel or current-row changes moves the own bar with it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, ui::Guard([this](int) {
                MoveScrollBar();
                LayoutScrollBar();
            }));
}

void TMRUListboxX::MoveScrollBar() {
    placing_ = true;
    const QRect client = viewport()->geometry();
    // The rect is computed in viewport coordinates and shifted by the viewport's top-left, because
    // the bar is a child of the list frame and the viewport sits inside the border.
    scrollBar_->setGeometry(MRUScrollBarRect(client.size(), scrollBar_->width(),
                                             SizeGrip()->Corner(), SizeGrip()->height())
                                .translated(client.topLeft()));
    placing_ = false;
}

void TMRUListboxX::LayoutScrollBar() {
    MoveScrollBar();
    placing_ = true;
    // Example: a 100-pixel viewport with 16-pixel items shows 6 rows; 10 items then give a range
    // of 0 to 4 with a page step of 6.
    const int visibleRows = viewport()->height() / std::max(ItemHeight(), 1);
    const bool needed = count() > 0 && count() > visibleRows;
    if (needed) {
        scrollBar_->setRange(0, count() - visibleRows);
        scrollBar_->setPageStep(visibleRows);
        scrollBar_->setValue(verticalScrollBar()->value());
        const int corner = SizeGrip()->Corner();
        // When the grip sits in a right corner beside the bar, its triangle is hidden.
        SizeGrip()->SetTriangleVisible(corner != gcTopRight && corner != gcBottomRight);
    } else {
        SizeGrip()->SetTriangleVisible(true);
    }
    scrollBar_->setVisible(needed);
    // Raised so that the grip stays above the bar where they meet.
    SizeGrip()->raise();
    placing_ = false;
}

void TMRUListboxX::ItemsChanged() {
    MoveScrollBar();
    LayoutScrollBar();
}

void TMRUListboxX::AfterSizeChange() {
    LayoutScrollBar();
}

void TMRUListboxX::AfterSideChange() {
    LayoutScrollBar();
}

void TMRUListboxX::wheelEvent(QWheelEvent* event) {
    // The base handler moves the built-in bar one row; the own bar is then placed again and
    // synced.
    TPopupListboxX::wheelEvent(event);
    try {
        MoveScrollBar();
        LayoutScrollBar();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

} // namespace kx
