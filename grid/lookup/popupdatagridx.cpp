/*
 * Makes the lookup grid a drop-down that never takes the focus. Its key and mouse handlers set
 * userInput_ around the base calls, so KeyValueChanged notifies the owner only for changes the
 * user made. Hovering picks rows, and MouseUp feeds the press and release facts to
 * PopupReleaseAction to ask the owner to close, accepting or not. Resized holds the size to a
 * minimum and keeps the size grip in its corner.
 */
#include "grid/lookup/popupdatagridx.h"

#include "grid/dropdowns/dropdownplacement.h"
#include "grid/dropdowns/sizegripx.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QScopeGuard>
#include <QStyle>

namespace kx {

namespace {} // namespace

// The checks run in this order: a release outside the window cancels only after a normal-state
// press that began inside; a release inside but off the rows does nothing.
TPopupReleaseAction PopupReleaseAction(bool normalBefore, bool pressedInside, bool insideWindow,
                                       bool onRow) {
    if (!normalBefore || !pressedInside)
        return TPopupReleaseAction::Nothing;
    if (!insideWindow)
        return TPopupReleaseAction::Cancel;
    return onRow ? TPopupReleaseAction::Accept : TPopupReleaseAction::Nothing;
}

TPopupDataGridX::TPopupDataGridX(QWidget* owner)
    : TDBLookupGridX(owner), sizeGrip_(new TSizeGripX(this)) {
    // A frameless tool window that is shown without activating and takes no focus, so the owner
    // keeps the keyboard. That is why presses must select without focus.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    MouseSelectsWithoutFocus = true;
    // Tracking is set on both the widget and its viewport, so MouseMove arrives with no button
    // held and the pick can follow the hovering pointer.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    sizeGrip_->SetTriangleVisible(true);
    sizeGrip_->UpdatePosition();
}

TPopupDataGridX::~TPopupDataGridX() = default;

void TPopupDataGridX::ClampNewSize(int& width, int& height) {
    width = std::max(width, ScrollBarExtent());
    height = std::max(height, ScrollBarExtent());
}

void TPopupDataGridX::KeyDown(int& key, ui::TShiftState shift) {
    // The guard clears the flag however the base call ends; any KeyValueChanged fired inside the
    // base call sees it set.
    userInput_ = true;
    const auto done = qScopeGuard([this] { userInput_ = false; });
    TDBLookupGridX::KeyDown(key, shift);
}

void TPopupDataGridX::KeyValueChanged() {
    TDBLookupGridX::KeyValueChanged();
    // Programmatic key changes, made while userInput_ is false, do not notify the owner.
    if (OnOwnerNotify && userInput_)
        OnOwnerNotify(this);
}

void TPopupDataGridX::Resized() {
    // resize() re-enters Resized; clamping_ stops that nested call from clamping and resizing
    // again.
    if (!clamping_) {
        int w = width();
        int h = height();
        ClampNewSize(w, h);
        if (w != width() || h != height()) {
            clamping_ = true;
            const auto done = qScopeGuard([this] { clamping_ = false; });
            resize(w, h);
        }
    }
    TDBLookupGridX::Resized();
    // After every size change the grip is moved back to its corner and raised above the grid's
    // other children.
    sizeGrip_->UpdatePosition();
    sizeGrip_->raise();
    // This is set on every change, including the owner's own sizing, which is why the owner clears
    // it afterwards.
    Sized = true;
}

void TPopupDataGridX::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    userInput_ = true;
    // This is read and cleared by the next MouseUp.
    pressedInside_ = true;
    const auto done = qScopeGuard([this] { userInput_ = false; });
    TDBLookupGridX::MouseDown(button, shift, x, y);
}

void TPopupDataGridX::MouseMove(ui::TShiftState shift, int x, int y) {
    {
        userInput_ = true;
        const auto done = qScopeGuard([this] { userInput_ = false; });
        TDBLookupGridX::MouseMove(shift, x, y);
    }
    const bool buttonHeld = shift & (ui::ssLeft | ui::ssRight | ui::ssMiddle);
    // Hover selection needs no button held, a writable data side and a point inside the client
    // rect; during a drag the base handler alone moves the pick.
    if (!buttonHeld && !DataReadOnly() && ClientRect().ToQRect().contains(x, y)) {
        userInput_ = true;
        const auto done = qScopeGuard([this] { userInput_ = false; });
        SelectRowAt(x, y);
    }
}

void TPopupDataGridX::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    // The state is read before the base MouseUp, which may end a sizing or drag and return the
    // grid to normal.
    const bool normalBefore = GridState() == gsNormal;
    const bool pressedInside = pressedInside_;
    // This is cleared before anything else, so a later release whose press began elsewhere does
    // nothing.
    pressedInside_ = false;
    {
        userInput_ = true;
        const auto done = qScopeGuard([this] { userInput_ = false; });
        TDBLookupGridX::MouseUp(button, shift, x, y);
    }
    // x and y are viewport coordinates; they are mapped into the widget so the test covers the
    // whole window rect.
    const bool inside = rect().contains(viewport()->mapTo(this, QPoint(x, y)));
    const bool onRow = InSpecRow(y) || OnDataCell(x, y);
    switch (PopupReleaseAction(normalBefore, pressedInside, inside, onRow)) {
    case TPopupReleaseAction::Accept:
        if (OnCloseUp)
            OnCloseUp(this, true);
        break;
    case TPopupReleaseAction::Cancel:
        if (OnCloseUp)
            OnCloseUp(this, false);
        break;
    case TPopupReleaseAction::Nothing:
        break;
    }
}

bool TPopupDataGridX::event(QEvent* event) {
    // The placement's side event moves the grip to the matching corner. Exceptions are handled
    // here instead of leaving the event handler, and the event counts as handled either way.
    if (event->type() == TDropDownSideEvent::EventType) {
        try {
            sizeGrip_->SetCornerForAlign(static_cast<TDropDownSideEvent*>(event)->Side());
        } catch (...) {
            ui::HandleCurrentException();
        }
        return true;
    }
    return TDBLookupGridX::event(event);
}

} // namespace kx
