/*
 * Counts Paint events of one widget through an event filter that the widget owns as its parent.
 */
#include "bench/paintcounter.h"

#include <QEvent>
#include <QWidget>

namespace kx::bench {

TPaintCounter::TPaintCounter(QWidget* widget) : QObject(widget) {
    widget->installEventFilter(this);
}

bool TPaintCounter::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint)
        ++count_;
    // Returning false lets every paint still reach the widget.
    return false;
}

} // namespace kx::bench
