/*
 * Runs the date drop-down: a frameless top-level calendar that turns day clicks, Enter, Esc,
 * outside presses and focus loss into close requests to its owner. It also turns wheel turns into
 * day steps. Each close goes through CloseUp, which reaches the owner only while the calendar is
 * visible and the owner implements IDropDownOwnerX. While shown, the calendar filters the whole
 * application's events as well as its own children's, and uses Contains to tell events inside it
 * from those elsewhere. A focus loss becomes a posted CloseUpRequest rather than an immediate
 * close.
 */
#include "grid/dropdowns/popupmonthcalendarx.h"

#include "grid/dropdowns/dropdownownerx.h"
#include "platform/ui/application.h"
#include "platform/ui/programlanguage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <qdrawutil.h>

namespace kx {

namespace {

// The calendar's own request to close without accepting, posted so that the
// focus change that caused it completes first.
const QEvent::Type CloseUpRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

TPopupMonthCalendarX::TPopupMonthCalendarX(QWidget* owner)
    : QCalendarWidget(owner), owner_(dynamic_cast<IDropDownOwnerX*>(owner)) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Margins equal to the border width keep the child widgets inside the panel that paintEvent
    // draws.
    setContentsMargins(borderWidth_, borderWidth_, borderWidth_, borderWidth_);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setLocale(ui::ProgramLocale());
    // QCalendarWidget emits clicked only for a click on a date, so the navigation bar and the
    // day-name header do not close the calendar.
    connect(this, &QCalendarWidget::clicked, this, ui::Guard([this] { CloseUp(true); }));
    connect(qApp, &QApplication::focusChanged, this,
            ui::Guard([this](QWidget* old, QWidget* now) { FocusChanged(old, now); }));
    // Only children that exist now are watched, which are the calendar's own internal widgets;
    // keys and wheel turns over the day table reach eventFilter through them.
    WatchChildren();
    resize(MinimumCalendarSize());
}

TPopupMonthCalendarX::~TPopupMonthCalendarX() = default;

QSize TPopupMonthCalendarX::MinimumCalendarSize() const {
    // The layout's minimum already counts the border, which is the margin.
    return minimumSizeHint();
}

void TPopupMonthCalendarX::PostCloseUp() {
    QCoreApplication::postEvent(this, new QEvent(CloseUpRequest));
}

void TPopupMonthCalendarX::CloseUp(bool accept) {
    // The visibility test stops a second close after the owner has already hidden the calendar,
    // for example when a focus change and a press both report the same exit.
    if (owner_ && isVisible())
        owner_->CloseUp(accept);
}

bool TPopupMonthCalendarX::Contains(const QObject* object) const {
    // Walks up the parent chain, so the calendar itself and any nested child count as inside;
    // null, including no focus widget at all, is outside.
    for (; object; object = object->parent()) {
        if (object == this)
            return true;
    }
    return false;
}

void TPopupMonthCalendarX::WatchChildren() {
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TPopupMonthCalendarX::FocusChanged(QWidget* old, QWidget* now) {
    // Focus leaving for another application (now is null) also counts as leaving, since
    // Contains(nullptr) is false.
    if (isVisible() && Contains(old) && !Contains(now))
        PostCloseUp();
}

bool TPopupMonthCalendarX::KeyPressed(int key) {
    // Other keys return false so the calendar's own navigation keys (arrows, Page Up/Down) still
    // work.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    CloseUp(key != Qt::Key_Escape);
    return true;
}

void TPopupMonthCalendarX::Wheel(int delta) {
    // One day per wheel event whatever the delta: a turn towards the user (angleDelta().y() of
    // -120) selects the next day, away from the user the previous.
    if (delta != 0)
        setSelectedDate(selectedDate().addDays(delta < 0 ? 1 : -1));
}

bool TPopupMonthCalendarX::event(QEvent* event) {
    if (event->type() == CloseUpRequest) {
        // The posted request never accepts, matching the focus-loss path that posts it.
        ui::Guarded([&] { CloseUp(false); });
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        bool taken = false;
        ui::Guarded([&] { taken = KeyPressed(static_cast<QKeyEvent*>(event)->key()); });
        if (taken)
            return true;
    }
    return QCalendarWidget::event(event);
}

bool TPopupMonthCalendarX::eventFilter(QObject* watched, QEvent* event) {
    bool taken = false;
    ui::Guarded([&] {
        // The application's events arrive here too while the calendar shows.
        const bool inside = Contains(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            taken = inside && KeyPressed(static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::Wheel:
            if (inside) {
                Wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
                taken = true;
            }
            break;
        case QEvent::MouseButtonPress:
            // A press on any other widget ends the calendar; the press goes on.
            if (!inside && watched->isWidgetType())
                CloseUp(false);
            break;
        default:
            break;
        }
    });
    // A wheel event inside is swallowed even with zero delta, so the widget under the calendar
    // does not scroll.
    return taken || QCalendarWidget::eventFilter(watched, event);
}

void TPopupMonthCalendarX::paintEvent(QPaintEvent*) {
    ui::Guarded([&] {
        QPainter painter(this);
        // A raised Windows-style panel on the full rect; the children cover the interior, leaving
        // the border within the margins visible.
        qDrawWinPanel(&painter, rect(), palette(), false);
    });
}

void TPopupMonthCalendarX::showEvent(QShowEvent* event) {
    QCalendarWidget::showEvent(event);
    // The application-wide filter exists only while shown, so hidden calendars cost nothing and
    // ignore presses elsewhere.
    qApp->installEventFilter(this);
}

void TPopupMonthCalendarX::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QCalendarWidget::hideEvent(event);
}

} // namespace kx
