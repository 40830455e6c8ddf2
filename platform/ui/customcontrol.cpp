/*
 * Adapts Qt's scroll area into the base of owner-drawn controls: Qt events arrive in the
 * overridden handlers, are converted to key codes, typed characters, shift states and scroll
 * codes, and are passed to virtual hooks that subclasses override or that call the On...
 * callbacks. Mouse capture is one static pointer shared by all controls, and an application-wide
 * watcher clears it when a popup or modal window opens or the window deactivates. The same watcher
 * records which widget lost focus, and focusInEvent and the enter/exit notices read that record.
 * The control, not Qt, owns the scroll position: each bar action goes through ScrollAction, and
 * the thumb is then reset to scrollPos_.
 */
#include "platform/ui/customcontrol.h"

#include "platform/sys/finally.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace kx::ui {

namespace {

// Set on a control once a failure of its paint was told.
constexpr const char* kPaintFailureTold = "kxPaintFailureTold";

// A null inner widget is never contained, so a window with no focus widget counts as no focus.
bool Contains(const QWidget* outer, const QWidget* inner) {
    return inner && (outer == inner || outer->isAncestorOf(inner));
}

} // namespace

// Watches the whole application for what ends a drag (a popup or modal
// window opening, the window losing activation) and for focus moving between
// controls, which Qt reports per widget only.
class TCancelModeWatcher : public QObject {
public:
    // Only one watcher exists per process, and it is parented to the application so it is deleted
    // with it; before a QCoreApplication exists nothing is installed, and a later control's
    // constructor tries again.
    static void Install() {
        static TCancelModeWatcher* watcher = nullptr;
        if (!watcher && QCoreApplication::instance()) {
            watcher = new TCancelModeWatcher(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watcher);
        }
    }

protected:
    // An application filter sees each event before its target widget does; it returns false so
    // every event still reaches that widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // Qt sends FocusOut to the old widget before FocusIn to the new one, so the widget stored
        // here is the "from" that FocusMoved and focusInEvent read.
        case QEvent::FocusOut:
            if (watched->isWidgetType())
                TCustomControl::lastFocusOut_ = static_cast<QWidget*>(watched);
            break;
        case QEvent::FocusIn:
            if (watched->isWidgetType())
                FocusMoved(static_cast<QWidget*>(watched),
                           static_cast<QFocusEvent*>(event)->reason());
            break;
        case QEvent::Show:
            if (watched->isWidgetType() && OpensOverDrag(static_cast<QWidget*>(watched)))
                CancelDrag();
            break;
        // Only the deactivation of the capturing control's own window ends its drag.
        case QEvent::WindowDeactivate:
            if (TCustomControl::captureControl_ &&
                watched == TCustomControl::captureControl_->window())
                CancelDrag();
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;

    // A drag is cancelled only when a popup or modal top-level window appears while some control
    // holds the mouse.
    static bool OpensOverDrag(const QWidget* widget) {
        return widget->isWindow() && (widget->windowType() == Qt::Popup || widget->isModal()) &&
               TCustomControl::captureControl_;
    }

    // Capture is cleared before WMCancelMode runs, so the base SetMouseCapture(false) inside it
    // finds nothing to release.
    static void CancelDrag() {
        TCustomControl* control = TCustomControl::captureControl_;
        TCustomControl::captureControl_ = nullptr;
        Guarded([control] { control->WMCancelMode(); });
    }

    // The form's focused control changed: controls the focus left get their
    // exit notice, controls it entered their enter notice.
    static void FocusMoved(QWidget* to, Qt::FocusReason reason) {
        QWidget* from = TCustomControl::lastFocusOut_;
        // Window activation and popups closing do not move focus between the form's controls, and
        // a change that crosses windows is not a move within one form, so neither sends enter or
        // exit notices.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !from ||
            from->window() != to->window())
            return;
        // For example, focus moving from grid A's in-place editor to control B: walking up from
        // the editor, A does not contain B, so A gets DoExit; walking up from B, B does not
        // contain the editor, so B gets DoEnter. Moving from A into its own editor sends nothing.
        for (QWidget* w = from; w; w = w->parentWidget())
            if (auto* control = qobject_cast<TCustomControl*>(w); control && !Contains(control, to))
                Guarded([control] { control->DoExit(); });
        for (QWidget* w = to; w; w = w->parentWidget())
            if (auto* control = qobject_cast<TCustomControl*>(w);
                control && !Contains(control, from))
                Guarded([control] { control->DoEnter(); });
    }
};

// The canvas of one paint: made over the viewport, valid while Paint runs.
class TCustomControl::TPaintScope {
public:
    // Publishing the canvas through control_.canvas_ is what lets Canvas() work inside Paint.
    TPaintScope(TCustomControl& control, QPaintEvent* event)
        : control_(control), painter_(control.viewport()),
          canvas_(painter_, control.palette(), event->region()) {
        canvas_.SetFont(control.font());
        control_.canvas_ = &canvas_;
    }
    // This destructor also runs when Paint throws, so canvas_ never outlives the paint.
    ~TPaintScope() { control_.canvas_ = nullptr; }
    TCanvas& Canvas() { return canvas_; }

private:
    TCustomControl& control_;
    // The painter is declared before the canvas, so it is built first and destroyed after the
    // canvas that uses it.
    QPainter painter_;
    TCanvas canvas_;
};

int KeyCode(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Backtab:
        return Qt::Key_Tab;
    case Qt::Key_Enter:
        return Qt::Key_Return;
    default:
        return event->key();
    }
}

TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    shift |= (modifiers & Qt::ShiftModifier) ? ssShift : 0;
    shift |= (modifiers & Qt::AltModifier) ? ssAlt : 0;
    shift |= (modifiers & Qt::ControlModifier) ? ssCtrl : 0;
    shift |= (buttons & Qt::LeftButton) ? ssLeft : 0;
    shift |= (buttons & Qt::RightButton) ? ssRight : 0;
    shift |= (buttons & Qt::MiddleButton) ? ssMiddle : 0;
    return shift;
}

QKeyCombination KeyCombination(int key, TShiftState shift) {
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    if (shift & ssAlt)
        modifiers |= Qt::AltModifier;
    return QKeyCombination(modifiers, Qt::Key(key));
}

// Ctrl with a letter gives a control code (Ctrl+A is 1, Ctrl+Z is 26). Ctrl+Return gives 10 and
// plain Return 13. Ctrl with any other key, such as Ctrl+1, types nothing.
QChar TypedChar(const QKeyEvent* event) {
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_Backspace)
        return QChar(8);
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return QChar(9);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QChar(ctrl ? 10 : 13);
    if (key == Qt::Key_Escape)
        return QChar(27);
    if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(key - Qt::Key_A + 1);
    if (ctrl)
        return QChar();
    const QString text = event->text();
    return text.size() == 1 && text[0].isPrint() ? text[0] : QChar();
}

// The bars start with a 0..0 range, which with the as-needed policy keeps them hidden until
// SetScrollRange gives them a span.
TCustomControl::TCustomControl(QWidget* parent) : QAbstractScrollArea(parent) {
    TCancelModeWatcher::Install();
    // Qt neither clears nor fills the viewport before a paint, so Paint must cover every pixel of
    // the region itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
    // With tracking on, moves arrive with no button held as well, so CursorAt is consulted
    // whenever the mouse moves over the viewport.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    ApplyFrame();
    ApplyScrollBarPolicies();
    for (int bar : {SB_HORZ, SB_VERT}) {
        Bar(bar)->setRange(0, 0);
        connect(Bar(bar), &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { BarAction(bar, action); });
        connect(Bar(bar), &QAbstractSlider::sliderReleased, this,
                [this, bar] { BarReleased(bar); });
    }
}

// During the base-class destructors the QPointer would still point at this half-destroyed control,
// so capture is released here first.
TCustomControl::~TCustomControl() {
    if (captureControl_ == this)
        captureControl_ = nullptr;
}

// Setting the same colour again causes no repaint.
void TCustomControl::SetColor(TColor color) {
    if (color_ == color)
        return;
    color_ = color;
    Invalidate();
}

void TCustomControl::SetBorderStyle(TBorderStyle style) {
    if (borderStyle_ == style)
        return;
    borderStyle_ = style;
    ApplyFrame();
}

void TCustomControl::SetScrollBars(TScrollStyle style) {
    if (scrollBars_ == style)
        return;
    scrollBars_ = style;
    ApplyScrollBarPolicies();
}

void TCustomControl::ApplyFrame() {
    setFrameStyle(borderStyle_ == TBorderStyle::bsSingle ? (QFrame::StyledPanel | QFrame::Sunken)
                                                         : QFrame::NoFrame);
}

// A bar allowed by the style is still shown only while its range is non-empty, because the policy
// is as-needed, not always-on.
void TCustomControl::ApplyScrollBarPolicies() {
    const bool horz =
        scrollBars_ == TScrollStyle::ssHorizontal || scrollBars_ == TScrollStyle::ssBoth;
    const bool vert =
        scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Until the native window exists, the viewport's size is not used; the client size falls back to
// the whole widget's size.
bool TCustomControl::HandleAllocated() const {
    return testAttribute(Qt::WA_WState_Created);
}

int TCustomControl::ClientWidth() const {
    return HandleAllocated() ? viewport()->width() : width();
}

int TCustomControl::ClientHeight() const {
    return HandleAllocated() ? viewport()->height() : height();
}

bool TCustomControl::CanFocus() const {
    return isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus;
}

bool TCustomControl::IsFormFocusedControl() const {
    return Contains(this, window()->focusWidget());
}

void TCustomControl::Invalidate() {
    viewport()->update();
}

void TCustomControl::InvalidateWindowRect(const TRect& rect) {
    if (!rect.IsEmpty())
        viewport()->update(rect.ToQRect());
}

// Flushes the window's pending update requests synchronously, so pixels moved right after are
// already up to date.
void TCustomControl::UpdateWindow() {
    if (isVisible())
        QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

// An empty rect is a no-op here and is not passed on to Qt.
void TCustomControl::ScrollWindowArea(int dx, int dy, const TRect& rect) {
    if (!rect.IsEmpty())
        viewport()->scroll(dx, dy, rect.ToQRect());
}

// Taking capture from another control clears the shared pointer before telling that control, so
// its CMCancelMode releases nothing, and this control then takes capture after the notice.
void TCustomControl::SetMouseCapture(bool capture) {
    if (capture) {
        if (captureControl_ && captureControl_ != this) {
            TCustomControl* previous = captureControl_;
            captureControl_ = nullptr;
            Guarded([previous, this] { previous->CMCancelMode(this); });
        }
        captureControl_ = this;
    } else if (captureControl_ == this) {
        captureControl_ = nullptr;
    }
}

// A control that is itself the sender keeps its capture.
void TCustomControl::SendCancelMode(QWidget* sender) {
    TCustomControl* control = captureControl_;
    if (!control || control == sender)
        return;
    captureControl_ = nullptr;
    control->CMCancelMode(sender);
}

// Starting an id that is already running restarts it with the new interval.
void TCustomControl::SetTimer(int id, int milliseconds) {
    timers_[id].start(milliseconds, this);
}

// Erasing the map entry destroys its QBasicTimer, which stops the Qt timer; an unknown id is
// ignored.
void TCustomControl::KillTimer(int id) {
    timers_.erase(id);
}

bool TCustomControl::TimerActive(int id) const {
    const auto it = timers_.find(id);
    return it != timers_.end() && it->second.isActive();
}

QScrollBar* TCustomControl::Bar(int bar) const {
    return bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
}

// An unchanged range returns early without a layout pass; otherwise scrollPos_ takes the value Qt
// clamped into the new range.
void TCustomControl::SetScrollRange(int bar, int min, int max) {
    QScrollBar* scrollBar = Bar(bar);
    if (scrollBar->minimum() == min && scrollBar->maximum() == max)
        return;
    scrollBar->setRange(min, max);
    scrollPos_[bar] = scrollBar->value();
    // Qt places the bars later; the control's size must be right at once.
    QEvent layout(QEvent::LayoutRequest);
    // QAbstractScrollArea lays out its bars and viewport on LayoutRequest, so sending it
    // synchronously updates ClientWidth and ClientHeight before this returns.
    QCoreApplication::sendEvent(this, &layout);
}

int TCustomControl::ScrollRangeMax(int bar) const {
    return Bar(bar)->maximum();
}

// This is the control's own position, which can differ from the bar's slider while the thumb is
// being dragged.
int TCustomControl::ScrollPos(int bar) const {
    return scrollPos_[bar];
}

// The position is clamped to the bar's range: with a range of 0 to 50, a pos of 80 stores 50.
void TCustomControl::SetScrollPos(int bar, int pos) {
    QScrollBar* scrollBar = Bar(bar);
    scrollPos_[bar] = qBound(scrollBar->minimum(), pos, scrollBar->maximum());
    scrollBar->setValue(scrollPos_[bar]);
}

bool TCustomControl::ScrollBarShown(int bar) const {
    const Qt::ScrollBarPolicy policy =
        bar == SB_HORZ ? horizontalScrollBarPolicy() : verticalScrollBarPolicy();
    return policy != Qt::ScrollBarAlwaysOff && Bar(bar)->maximum() > Bar(bar)->minimum();
}

void TCustomControl::SetThumbTracking(bool on) {
    horizontalScrollBar()->setTracking(on);
    verticalScrollBar()->setTracking(on);
}

int TCustomControl::ScrollBarThickness() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// maximumViewportSize is the viewport size the area would have with no bar shown; before the
// window exists the widget size is used instead.
QSize TCustomControl::ClientSizeWithoutBars() const {
    return HandleAllocated() ? maximumViewportSize() : size();
}

// A band is found by both its rect and its style, so a drag redraws by toggling the old band off
// and the new one on; only the band's rect is repainted.
void TCustomControl::ToggleFeedbackBand(const TRect& band, bool dotted) {
    const auto it = std::find_if(feedback_.begin(), feedback_.end(), [&](const TFeedbackBand& b) {
        return b.band == band && b.dotted == dotted;
    });
    if (it != feedback_.end())
        feedback_.erase(it);
    else
        feedback_.push_back({band, dotted});
    InvalidateWindowRect(band);
}

// Outside Paint the pointer is null; the assert catches that in debug builds only.
TCanvas& TCustomControl::Canvas() {
    Q_ASSERT(canvas_);
    return *canvas_;
}

// Each default hook only calls its On... callback when one is set.
void TCustomControl::KeyDown(int& key, TShiftState shift) {
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TCustomControl::KeyPress(QChar& key) {
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TCustomControl::KeyUp(int& key, TShiftState shift) {
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TCustomControl::CharTyped(QChar ch) {
    KeyPress(ch);
}

void TCustomControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TCustomControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TCustomControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TCustomControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TCustomControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

// Without a callback, or when the callback leaves handled untouched, the wheel step counts as
// unhandled.
bool TCustomControl::DoMouseWheelDown(TShiftState shift, QPoint pos) {
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, shift, pos, handled);
    return handled;
}

bool TCustomControl::DoMouseWheelUp(TShiftState shift, QPoint pos) {
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, shift, pos, handled);
    return handled;
}

void TCustomControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TCustomControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

void TCustomControl::FocusIn(QWidget*) {}

void TCustomControl::FocusOut(QWidget*) {}

void TCustomControl::ScrollAction(int, int, int) {}

void TCustomControl::TimerFired(int) {}

void TCustomControl::Resized() {}

void TCustomControl::ShowingChanged() {}

void TCustomControl::FontChanged() {}

// Returning 0 lets the form take arrows, Tab, Return and Escape for navigation (see KeyWanted).
unsigned TCustomControl::DialogCode() {
    return 0;
}

bool TCustomControl::WantSpecialKey(int) {
    return false;
}

Qt::CursorShape TCustomControl::CursorAt(int, int) {
    return Qt::ArrowCursor;
}

void TCustomControl::WMCancelMode() {
    SetMouseCapture(false);
}

void TCustomControl::CMCancelMode(QWidget* sender) {
    if (sender != this)
        SetMouseCapture(false);
}

// The feedback bands are drawn after Paint so they lie on top of whatever it drew.
void TCustomControl::paintEvent(QPaintEvent* event) {
    // Told after the paint: a message shown inside it would paint the
    // control again beneath the message, and fail again.
    try {
        TPaintScope scope(*this, event);
        Paint();
        for (const TFeedbackBand& b : feedback_)
            scope.Canvas().InvertBand(b.band, b.dotted);
    } catch (...) {
        // Once: every paint after it would find the same failure.
        if (!property(kPaintFailureTold).toBool()) {
            setProperty(kPaintFailureTold, true);
            sys::TellLater(std::current_exception());
        }
    }
}

// A press takes capture before MouseDown runs, so the handler already sees MouseCapture() true.
void TCustomControl::DispatchMouse(QMouseEvent* event, bool doubleClick) {
    messageTime_ = qint64(event->timestamp());
    TMouseButton button;
    switch (event->button()) {
    case Qt::LeftButton:
        button = TMouseButton::mbLeft;
        break;
    case Qt::RightButton:
        button = TMouseButton::mbRight;
        break;
    case Qt::MiddleButton:
        button = TMouseButton::mbMiddle;
        break;
    default:
        // Presses of any other button, such as extra side buttons, are dropped without a
        // MouseDown.
        return;
    }
    const QPoint p = event->position().toPoint();
    const TShiftState shift =
        ShiftState(event->modifiers(), event->buttons()) | (doubleClick ? ssDouble : 0);
    if (captureControl_ != this)
        SetMouseCapture(true);
    Guarded([&] { MouseDown(button, shift, p.x(), p.y()); });
}

void TCustomControl::mousePressEvent(QMouseEvent* event) {
    DispatchMouse(event, false);
}

void TCustomControl::mouseDoubleClickEvent(QMouseEvent* event) {
    DispatchMouse(event, true);
}

// The cursor is updated before MouseMove on each move, so a handler can still change it after.
void TCustomControl::mouseMoveEvent(QMouseEvent* event) {
    messageTime_ = qint64(event->timestamp());
    const QPoint p = event->position().toPoint();
    Guarded([&] {
        viewport()->setCursor(CursorAt(p.x(), p.y()));
        MouseMove(ShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
    });
}

void TCustomControl::mouseReleaseEvent(QMouseEvent* event) {
    messageTime_ = qint64(event->timestamp());
    // Any button that is neither right nor middle is reported as left.
    TMouseButton button = TMouseButton::mbLeft;
    if (event->button() == Qt::RightButton)
        button = TMouseButton::mbRight;
    else if (event->button() == Qt::MiddleButton)
        button = TMouseButton::mbMiddle;
    const QPoint p = event->position().toPoint();
    Guarded(
        [&] { MouseUp(button, ShiftState(event->modifiers(), event->buttons()), p.x(), p.y()); });
    // Capture is kept while another button is still held: releasing left with right down keeps it.
    if (event->buttons() == Qt::NoButton)
        SetMouseCapture(false);
}

// Deltas add up across events, so a wheel reporting 60 per notch gives one WheelUp every two
// events, and -240 in one event gives two WheelDown calls; any remainder waits for the next event.
void TCustomControl::wheelEvent(QWheelEvent* event) {
    event->accept();
    wheelDelta_ += event->angleDelta().y();
    const TShiftState shift = ShiftState(event->modifiers(), event->buttons());
    const QPoint pos = event->position().toPoint();
    Guarded([&] {
        while (wheelDelta_ >= 120 || wheelDelta_ <= -120) {
            const bool down = wheelDelta_ < 0;
            wheelDelta_ += down ? 120 : -120;
            if (down)
                DoMouseWheelDown(shift, pos);
            else
                DoMouseWheelUp(shift, pos);
        }
    });
}

// Navigation keys go to the control only when its DialogCode or WantSpecialKey asks for them;
// Ctrl+Tab always does. Every other key is wanted.
bool TCustomControl::KeyWanted(int key, TShiftState shift) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return DialogCode() & DLGC_WANTARROWS;
    case Qt::Key_Tab:
        return (shift & ssCtrl) || (DialogCode() & (DLGC_WANTTAB | DLGC_WANTALLKEYS));
    case Qt::Key_Return:
    case Qt::Key_Escape:
        return WantSpecialKey(key) || (DialogCode() & DLGC_WANTALLKEYS);
    default:
        return true;
    }
}

void TCustomControl::keyPressEvent(QKeyEvent* event) {
    messageTime_ = qint64(event->timestamp());
    int key = KeyCode(event);
    const TShiftState shift = ShiftState(event->modifiers());
    // An ignored key event is passed on by Qt to the parent widget, so the form can use it.
    if (!KeyWanted(key, shift)) {
        event->ignore();
        return;
    }
    event->accept();
    const QChar ch = TypedChar(event);
    // KeyDown may delete the control, so the typed character is sent only while the pointer is
    // still live.
    QPointer<TCustomControl> alive(this);
    Guarded([&] { KeyDown(key, shift); });
    // Alt combinations type no character, so they reach KeyDown only.
    if (alive && !ch.isNull() && !(shift & ssAlt))
        Guarded([&] { CharTyped(ch); });
}

void TCustomControl::keyReleaseEvent(QKeyEvent* event) {
    messageTime_ = qint64(event->timestamp());
    int key = KeyCode(event);
    Guarded([&] { KeyUp(key, ShiftState(event->modifiers())); });
}

// The watcher filters the FocusOut before this runs, so lastFocusOut_ already holds the widget
// focus came from.
void TCustomControl::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    QWidget* from = lastFocusOut_;
    Guarded([&] { FocusIn(from); });
}

void TCustomControl::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    QWidget* to = QApplication::focusWidget();
    Guarded([&] { FocusOut(to); });
}

// The Qt timer id is looked up in the map, and the control's own id is what TimerFired receives.
void TCustomControl::timerEvent(QTimerEvent* event) {
    for (auto& [id, timer] : timers_)
        if (timer.timerId() == event->timerId()) {
            const int timerId = id;
            Guarded([&] { TimerFired(timerId); });
            return;
        }
    // Timers this control did not start, such as ones from Qt's base classes, go to the base
    // handler.
    QAbstractScrollArea::timerEvent(event);
}

void TCustomControl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Guarded([&] { Resized(); });
}

void TCustomControl::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    Guarded([&] { ShowingChanged(); });
}

void TCustomControl::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Guarded([&] { FontChanged(); });
}

// Accepting ShortcutOverride makes Qt deliver the key as a key press instead of firing a shortcut,
// so the control gets printable characters when it wants chars and Return when WantSpecialKey asks
// for it.
bool TCustomControl::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QChar ch = TypedChar(key);
        if ((!ch.isNull() && ch.isPrint() && (DialogCode() & DLGC_WANTCHARS)) ||
            (KeyCode(key) == Qt::Key_Return && WantSpecialKey(Qt::Key_Return))) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Returning false makes Qt deliver Tab and Backtab to keyPressEvent instead of moving focus.
bool TCustomControl::focusNextPrevChild(bool next) {
    if (DialogCode() & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// Qt must not move the viewport itself; the control scrolls through ScrollAction and
// ScrollWindowArea.
void TCustomControl::scrollContentsBy(int, int) {}

// A slider move while the thumb is held is tracking; a move otherwise, such as from the keyboard,
// is a final position.
int ScrollCodeForAction(int action, bool sliderDown) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return sliderDown ? SB_THUMBTRACK : SB_THUMBPOSITION;
    default:
        return -1;
    }
}

// When actionTriggered fires, sliderPosition already holds Qt's proposed position, which becomes
// pos for ScrollAction.
void TCustomControl::BarAction(int bar, int action) {
    const int code = ScrollCodeForAction(action, Bar(bar)->isSliderDown());
    if (code < 0)
        return;
    RunScrollAction(bar, code, Bar(bar)->sliderPosition());
    // Qt applies the slider position after this slot: make it the control's.
    Bar(bar)->setSliderPosition(scrollPos_[bar]);
}

// Releasing the thumb reports its final position, after which the bar's value is set to whatever
// position the control kept.
void TCustomControl::BarReleased(int bar) {
    RunScrollAction(bar, SB_THUMBPOSITION, Bar(bar)->sliderPosition());
    Bar(bar)->setValue(scrollPos_[bar]);
}

void TCustomControl::RunScrollAction(int bar, int code, int pos) {
    Guarded([&] { ScrollAction(bar, code, pos); });
}

} // namespace kx::ui

#include "moc_customcontrol.cpp"
