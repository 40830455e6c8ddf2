/*
 * A Qt widget that paints one TReportControl page at its zoom and turns mouse input into page
 * actions. Presses start one of three drags: a row-line resize near a cell's bottom edge, a column
 * resize near its right edge, or a cell selection. Moves update the drag, and the release applies
 * it to the control. A double click opens a QPlainTextEdit over the cell's text rectangle. Each
 * change in that editor is written straight back into the cell, and the editor is moved to the
 * cell's new text rectangle. The drag state, the drag limits and the editor pointer are shared by
 * these handlers, and only one drag is active at a time.
 */
#include "tablereport/preview/reportcontrolwidget.h"

#include "platform/sys/cp936.h"
#include "platform/ui/application.h"
#include "tablereport/model/qttextmeasurer.h"
#include "tablereport/model/reportpainter.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include <cstdlib>

namespace kx {
namespace {

// Pixels either side of a cell's edge that still count as on the edge: for a bottom at y=120, any
// y from 117 to 123 starts a line drag.
constexpr int kEdgeReach = 3;

// Compares the point with the cell rectangle directly. This works because Press only gets this far
// at zoom 100, where widget pixels equal page pixels.
bool NearBottom(const TReportCell& cell, QPoint p) {
    return std::abs(p.y() - cell.CellRect.Bottom) <= kEdgeReach;
}

bool NearRight(const TReportCell& cell, QPoint p) {
    return std::abs(p.x() - cell.CellRect.Right) <= kEdgeReach;
}

// Exactly the left button with Shift: other keys held make a plain drag.
bool ShiftOnly(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    return buttons == Qt::LeftButton && modifiers == Qt::ShiftModifier;
}

} // namespace

TReportControlWidget::TReportControlWidget(TTextMeasurer* measurer, QWidget* parent)
    : QWidget(parent), Control(measurer) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking sends moves with no button held, so the cursor can change shape over cell edges.
    setMouseTracking(true);
    // Any invalidated rectangle repaints the whole widget.
    Control.OnInvalidate = [this](const TRect&) { update(); };
    UpdateSize();
}

void TReportControlWidget::UpdateSize() {
    Control.UpdatePageSize();
    resize(Control.ControlWidth, Control.ControlHeight);
}

void TReportControlWidget::paintEvent(QPaintEvent* event) {
    try {
        QPainter painter(this);
        const double scale = Control.Zoom / 100.0;
        // The page is drawn in page coordinates and the painter scales them to the screen.
        painter.scale(scale, scale);
        const QRect area = event->rect();
        // The dirty rectangle is turned back into page coordinates, with one extra pixel against
        // rounding. At zoom 50, a dirty span of 10 to 99 becomes 20 to 199.
        PaintPage(painter, Control,
                  {int(area.left() / scale), int(area.top() / scale), int(area.right() / scale + 1),
                   int(area.bottom() / scale + 1)});
        if (drag_ == TDrag::Line || drag_ == TDrag::Column) {
            // The guide line is drawn in widget pixels, without the page scale.
            painter.resetTransform();
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            if (drag_ == TDrag::Line)
                painter.drawLine(0, dragPoint_.y(), width(), dragPoint_.y());
            else
                painter.drawLine(dragPoint_.x(), 0, dragPoint_.x(), height());
        }
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TReportControlWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    try {
        Press(event->position().toPoint(), event->modifiers());
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TReportControlWidget::Press(QPoint point, Qt::KeyboardModifiers modifiers) {
    // A click on a zoomed page only brings it back to its own size, where
    // screen and page pixels agree again.
    if (Control.Zoom != 100) {
        Control.Zoom = 100;
        UpdateSize();
        update();
        if (OnZoomReset)
            OnZoomReset();
        return;
    }
    // An open editor's text goes into the cell, and the editor closes, before the click is
    // handled.
    if (editor_) {
        CommitEditor();
        EndCellEdit();
    }
    TReportCell* cell = Control.CellAt(point);
    dragPoint_ = point;
    if (cell && NearBottom(*cell, point)) {
        drag_ = TDrag::Line;
        dragCell_ = cell;
        // The line may be dragged from 5 pixels below the top of the cell's line down to 10 pixels
        // above the widget's bottom.
        lineLow_ = cell->LineTop() + 5;
        lineHigh_ = height() - 10;
        setCursor(Qt::SizeVerCursor);
    } else if (cell && NearRight(*cell, point)) {
        drag_ = TDrag::Column;
        columnDrag_ = Control.BeginColumnResize(cell);
        // The control's upper limit is further capped at 10 pixels inside the widget's right edge.
        columnDrag_.High = std::min(columnDrag_.High, width() - 10);
        setCursor(Qt::SizeHorCursor);
    } else {
        drag_ = TDrag::Select;
        start_ = point;
        // Only Shift alone keeps the existing selection; Shift with another key clears it like a
        // plain click.
        if (modifiers != Qt::ShiftModifier)
            Control.ClearSelection();
        Control.SelectCell(cell);
    }
    update();
}

void TReportControlWidget::mouseMoveEvent(QMouseEvent* event) {
    try {
        Move(event->position().toPoint(), event->buttons(), event->modifiers());
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TReportControlWidget::Move(QPoint point, Qt::MouseButtons buttons,
                                Qt::KeyboardModifiers modifiers) {
    switch (drag_) {
    case TDrag::None:
        SetCursorFor(point);
        return;
    case TDrag::Select:
        Control.SelectRect(start_, point, ShiftOnly(buttons, modifiers));
        break;
    case TDrag::Line:
        // The upper bound is raised to the lower one when the widget is too short, which keeps
        // clamp's lo <= hi rule. With lineLow_ 300 and lineHigh_ 290, every point gives 300.
        dragPoint_.setY(std::clamp(point.y(), lineLow_, std::max(lineLow_, lineHigh_)));
        break;
    case TDrag::Column:
        dragPoint_.setX(
            std::clamp(point.x(), columnDrag_.Low, std::max(columnDrag_.Low, columnDrag_.High)));
        break;
    }
    update();
}

void TReportControlWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    try {
        Release();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TReportControlWidget::Release() {
    // The drag is reset before it is applied, so an exception from the resize still leaves no drag
    // running.
    const TDrag finished = std::exchange(drag_, TDrag::None);
    if (finished == TDrag::Line)
        Control.ResizeLine(dragCell_, dragPoint_.y());
    else if (finished == TDrag::Column)
        Control.EndColumnResize(columnDrag_, dragPoint_.x());
    dragCell_ = nullptr;
    unsetCursor();
    update();
}

void TReportControlWidget::SetCursorFor(QPoint point) {
    const TReportCell* cell = Control.CellAt(point);
    // Right edges are tested before bottom edges, so a bottom-right corner shows the horizontal
    // resize cursor, which matches the order Press uses.
    if (!cell)
        setCursor(Qt::ArrowCursor);
    else if (NearRight(*cell, point))
        setCursor(Qt::SizeHorCursor);
    else if (NearBottom(*cell, point))
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::IBeamCursor);
}

void TReportControlWidget::contextMenuEvent(QContextMenuEvent* event) {
    TReportCell* cell = Control.CellAt(event->pos());
    // A right click on a cell already selected keeps the selection; anywhere else, the clicked
    // cell becomes the only one selected.
    if (cell && Control.IsCellSelected(cell))
        return;
    Control.ClearSelection();
    Control.SelectCell(cell);
}

void TReportControlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Control.EditAllowed)
        return;
    try {
        OpenEditor(event->position().toPoint());
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TReportControlWidget::OpenEditor(QPoint point) {
    drag_ = TDrag::None;
    Control.ClearSelection();
    TReportCell* cell = Control.CellAt(point);
    EndCellEdit();
    // Cells no wider than kMinCellWidth, and clicks outside any cell, get no editor.
    if (!cell || cell->CellWidth() <= kMinCellWidth)
        return;
    Control.EditingCell = cell;
    editor_ = new QPlainTextEdit(this);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFont(FontFromLogFont(cell->LogFont()));
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Text, ColorFromColorRef(cell->TextColor));
    palette.setColor(QPalette::Base, ColorFromColorRef(cell->BackColor));
    editor_->setPalette(palette);
    // The cell keeps CR LF line ends, the editor uses LF, and CommitEditor turns them back.
    editor_->setPlainText(
        QString(cell->Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // HorzAlign 1 centres the text, 2 aligns it right and any other value aligns it left.
    const Qt::Alignment align = cell->HorzAlign == 1   ? Qt::AlignHCenter
                                : cell->HorzAlign == 2 ? Qt::AlignRight
                                                       : Qt::AlignLeft;
    editor_->document()->setDefaultTextOption(QTextOption(align));
    PlaceEditor();
    // Every change goes into the cell at once, so the page grows while typing.
    connect(editor_, &QPlainTextEdit::textChanged, this, ui::Guard([this] {
                CommitEditor();
                PlaceEditor();
            }));
    editor_->show();
    editor_->setFocus();
}

void TReportControlWidget::CommitEditor() {
    TReportCell* cell = Control.EditingCell;
    if (!editor_ || !cell)
        return;
    QString text = editor_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    // The text is cut to kMaxCellTextBytes counted as code page 936 bytes, not as characters.
    cell->SetCellText(cp936::CutToBytes(text, kMaxCellTextBytes));
    // The lines are laid out again because the new text can change the cell's height, and so its
    // TextRect.
    Control.UpdateLines();
    update();
}

void TReportControlWidget::PlaceEditor() {
    const TReportCell* cell = Control.EditingCell;
    if (!editor_ || !cell)
        return;
    const TRect& box = cell->TextRect;
    // TextRect is used as widget pixels, which holds because editing happens at zoom 100.
    editor_->setGeometry(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
}

void TReportControlWidget::EndCellEdit() {
    // deleteLater defers the deletion to the event loop. The pointer and the control's EditingCell
    // are cleared at once, so CommitEditor and PlaceEditor stop at their null checks.
    if (editor_)
        editor_->deleteLater();
    editor_ = nullptr;
    Control.EditingCell = nullptr;
}

} // namespace kx
