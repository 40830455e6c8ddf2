/*
 * Computes and drives the resize grip of a drop-down window. Free functions give the grip's corner
 * after the drop-down flips sides, its triangular mask, its place in the parent's client area, and
 * the window rectangle during a drag; TSizeGripX applies them. Corner and triangle changes go
 * through UpdateWindowRegion, which remasks, repositions and sets the diagonal cursor. A drag
 * records the press point and the window's starting geometry. Each move rebuilds the geometry from
 * the total offset since the press, clamped to the nearest monitor's work area. The positioning_
 * flag marks moves the grip makes itself.
 */
#include "grid/dropdowns/sizegripx.h"

#include "grid/dropdowns/dropdownplacement.h"
#include "platform/ui/application.h"
#include "platform/ui/colors.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace kx {

namespace {

// A scrolling control's client area is its viewport, beside its scroll bars.
QRect ClientAreaOf(const QWidget* parent) {
    // qobject_cast yields null for any other widget, which then uses its contents rect.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent))
        return area->viewport()->geometry();
    return parent->contentsRect();
}

bool IsRightCorner(int corner) {
    return corner == gcTopRight || corner == gcBottomRight;
}
bool IsBottomCorner(int corner) {
    return corner == gcBottomRight || corner == gcBottomLeft;
}

} // namespace

// Only the axis the side names changes. For example, gcBottomRight with ddsGripLeft becomes
// gcBottomLeft. A corner already on that side, or an unknown side, returns the corner unchanged.
int CornerForAlign(int corner, int side) {
    switch (side) {
    case ddsGripLeft:
        return corner == gcTopRight ? gcTopLeft : corner == gcBottomRight ? gcBottomLeft : corner;
    case ddsGripRight:
        return corner == gcTopLeft ? gcTopRight : corner == gcBottomLeft ? gcBottomRight : corner;
    case ddsAbove:
        return corner == gcBottomRight ? gcTopRight : corner == gcBottomLeft ? gcTopLeft : corner;
    case ddsBelow:
        return corner == gcTopRight ? gcBottomRight : corner == gcTopLeft ? gcBottomLeft : corner;
    default:
        return corner;
    }
}

// A right triangle with its right angle at the named corner, filling half of the w x h grip; the
// default branch serves gcTopRight and any unknown value.
QPolygon GripTriangle(int corner, int w, int h) {
    switch (corner) {
    case gcBottomRight:
        return QPolygon({QPoint(0, h), QPoint(w, h), QPoint(w, 0)});
    case gcBottomLeft:
        return QPolygon({QPoint(w, h), QPoint(0, h), QPoint(0, 0)});
    case gcTopLeft:
        return QPolygon({QPoint(w - 1, 0), QPoint(0, 0), QPoint(0, h - 1)});
    default:
        return QPolygon({QPoint(w, h - 1), QPoint(w, 0), QPoint(1, 0)});
    }
}

// For example, a 200x100 client area with a 17x17 grip at gcBottomRight gives (183, 83);
// gcBottomLeft and unknown corners share the default branch.
QPoint GripPosition(int corner, QSize clientSize, QSize gripSize) {
    const int right = clientSize.width() - gripSize.width();
    const int bottom = clientSize.height() - gripSize.height();
    switch (corner) {
    case gcTopLeft:
        return QPoint(0, 0);
    case gcTopRight:
        return QPoint(right, 0);
    case gcBottomRight:
        return QPoint(right, bottom);
    default:
        return QPoint(0, bottom);
    }
}

// Right corners keep the left edge and grow with delta.x. Left corners keep the right edge and
// grow as the mouse moves left. Vertically it works the same way. For example, start
// (100,50,300,200) in work area (0,0,1920,1040) at gcBottomLeft with delta (-150,0): startRight
// 400, width min(450, 400) = 400, so left becomes 0.
QRect GripDragGeometry(int corner, const QRect& start, QPoint delta, const QRect& workArea) {
    const int workRight = workArea.x() + workArea.width();
    const int workBottom = workArea.y() + workArea.height();
    const int startRight = start.x() + start.width();
    const int startBottom = start.y() + start.height();
    int left = start.x();
    int top = start.y();
    int width = start.width();
    int height = start.height();
    // The window itself raises a size too small to use; never below a pixel.
    if (IsRightCorner(corner)) {
        width = std::max(std::min(start.width() + delta.x(), workRight - left), 1);
    } else {
        width = std::max(std::min(start.width() - delta.x(), startRight - workArea.x()), 1);
        left = startRight - width;
    }
    if (IsBottomCorner(corner)) {
        height = std::max(std::min(start.height() + delta.y(), workBottom - top), 1);
    } else {
        height = std::max(std::min(start.height() - delta.y(), startBottom - workArea.y()), 1);
        top = startBottom - height;
    }
    return QRect(left, top, width, height);
}

// The grip is a square as wide as a scroll bar, so it fits the corner beside a scroll area's bars.
TSizeGripX::TSizeGripX(QWidget* parent) : QWidget(parent) {
    const QStyle* style = QApplication::style();
    const int extent = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    resize(extent, extent);
    setAutoFillBackground(false);
    // Sets the initial mask, position and cursor for the default bottom-right corner.
    UpdateWindowRegion();
}

void TSizeGripX::SetCorner(int corner) {
    // An unchanged corner skips the remask and repaint.
    if (corner_ == corner)
        return;
    corner_ = corner;
    UpdateWindowRegion();
    update();
}

void TSizeGripX::SetTriangleVisible(bool value) {
    if (triangular_ == value)
        return;
    triangular_ = value;
    UpdateWindowRegion();
    update();
}

void TSizeGripX::ShowGrip(bool visible) {
    QWidget::setVisible(visible);
}

void TSizeGripX::SetCornerForAlign(int side) {
    SetCorner(CornerForAlign(corner_, side));
}

void TSizeGripX::UpdatePosition() {
    if (!parentWidget())
        return;
    const QRect client = ClientAreaOf(parentWidget());
    // The flag makes moveEvent skip its own repositioning and mouseMoveEvent ignore moves while
    // the grip places itself.
    positioning_ = true;
    move(client.topLeft() + GripPosition(corner_, client.size(), size()));
    positioning_ = false;
}

void TSizeGripX::UpdateWindowRegion() {
    if (triangular_)
        setMask(QRegion(GripTriangle(corner_, width(), height()), Qt::WindingFill));
    else
        clearMask();
    UpdatePosition();
    // The top-left and bottom-right corners resize along the backslash diagonal; the other two
    // resize along the slash diagonal.
    setCursor(corner_ == gcTopLeft || corner_ == gcBottomRight ? Qt::SizeFDiagCursor
                                                               : Qt::SizeBDiagCursor);
}

void TSizeGripX::paintEvent(QPaintEvent*) {
    ui::Guarded([&] {
        QPainter painter(this);
        const QPalette& palette = this->palette();
        painter.fillRect(rect(), ui::ToQColor(ui::clBtnFace, palette));
        // Each band of four lines is highlight, shadow, shadow, face, giving a ridged look.
        const QColor colors[4] = {
            ui::ToQColor(ui::clBtnHighlight, palette), ui::ToQColor(ui::clBtnShadow, palette),
            ui::ToQColor(ui::clBtnShadow, palette), ui::ToQColor(ui::clBtnFace, palette)};
        const int w = width();
        const int h = height();
        // Lines parallel to the hypotenuse, one pixel nearer the corner each.
        for (int offset = 1; offset < w; offset += 4) {
            for (int i = 0; i < 4; ++i) {
                const int d = offset + i;
                painter.setPen(colors[i]);
                switch (corner_) {
                case gcBottomRight:
                    painter.drawLine(w - 1, d, d, h - 1);
                    break;
                case gcBottomLeft:
                    painter.drawLine(0, d, w - 1 - d, h - 1);
                    break;
                case gcTopLeft:
                    painter.drawLine(0, h - 1 - d, w - 1 - d, 0);
                    break;
                default:
                    painter.drawLine(d, 0, w - 1, h - 1 - d);
                    break;
                }
            }
        }
    });
}

void TSizeGripX::mousePressEvent(QMouseEvent* event) {
    ui::Guarded([&] {
        if (event->button() != Qt::LeftButton || !window())
            return;
        dragging_ = true;
        // Global positions are used because the window, and with it the grip, moves while it is
        // dragged.
        pressPoint_ = event->globalPosition().toPoint();
        lastPoint_ = pressPoint_;
        // Every later step is computed from this start geometry plus the total offset, so rounding
        // and clamping do not accumulate.
        startGeometry_ = window()->geometry();
    });
}

void TSizeGripX::mouseMoveEvent(QMouseEvent* event) {
    ui::Guarded([&] {
        // Moves reported while the grip repositions itself are not drags.
        if (dragging_ && (event->buttons() & Qt::LeftButton) && !positioning_)
            Drag(event->globalPosition().toPoint());
    });
}

void TSizeGripX::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

void TSizeGripX::moveEvent(QMoveEvent*) {
    // Whatever else moves the grip, for example the parent's layout, the grip is snapped back to
    // its corner.
    if (!positioning_)
        ui::Guarded([&] { UpdatePosition(); });
}

void TSizeGripX::Drag(QPoint screenPoint) {
    // A repeated point skips setGeometry and the resize callback.
    if (screenPoint == lastPoint_)
        return;
    lastPoint_ = screenPoint;
    QWidget* target = window();
    // The monitor the drop-down is on, not the primary one: a drop-down on a
    // second monitor may grow to that monitor's edges.
    const QRect workArea = WorkAreaNearest(target->geometry());
    const QSize before = target->size();
    target->setGeometry(
        GripDragGeometry(corner_, startGeometry_, screenPoint - pressPoint_, workArea));
    // The callback fires only on a real size change; a drag already clamped at a work-area edge
    // does not fire it.
    if (target->size() != before)
        ParentResized();
    // After the window changes size, the grip follows its corner of the new client area.
    UpdatePosition();
}

void TSizeGripX::ParentResized() {
    if (OnParentResized)
        OnParentResized(this);
}

} // namespace kx
