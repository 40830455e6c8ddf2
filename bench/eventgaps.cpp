/*
 * Measures two gaps while watching. A 5 ms precise timer's ticks stretch apart when the event loop
 * stalls. An application-wide event filter times the paints of the widget named Animate1. Start
 * resets the tick baseline and the watched picture, then installs the filter and timer; Stop
 * closes both open spans before removing them. The maxima are never reset, so they accumulate over
 * every run.
 */
#include "bench/eventgaps.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstdio>

namespace kx::bench {
namespace {

// Often enough that the ticks' own spacing is lost in any gap worth seeing.
constexpr int kTickMs = 5;

// The busy window's moving picture.
bool IsBusyPicture(const QObject* object) {
    return object->isWidgetType() && object->objectName() == QLatin1String("Animate1");
}

} // namespace

TEventGaps::TEventGaps() {
    ticker_.setInterval(kTickMs);
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, [this] { Tick(); });
    clock_.start();
}

TEventGaps::~TEventGaps() {
    Stop();
}

double TEventGaps::Now() const {
    return double(clock_.nsecsElapsed()) * 1e-9;
}

void TEventGaps::Start() {
    watching_ = true;
    lastTick_ = Now();
    picture_ = nullptr;
    QCoreApplication::instance()->installEventFilter(this);
    ticker_.start();
}

void TEventGaps::Stop() {
    if (!watching_)
        return;
    // A final tick and PictureGone count the stretch still open when watching ends.
    Tick();
    PictureGone();
    ticker_.stop();
    QCoreApplication::instance()->removeEventFilter(this);
    watching_ = false;
}

void TEventGaps::Tick() {
    const double now = Now();
    // Ticks at 1.000 s and 1.800 s record a 0.800 s gap, against the usual spacing of about 5 ms.
    longestWithoutEvents_ = std::max(longestWithoutEvents_, now - lastTick_);
    lastTick_ = now;
}

void TEventGaps::PicturePainted(QObject* picture) {
    const double now = Now();
    if (picture_ == picture) {
        longestStillPicture_ = std::max(longestStillPicture_, now - lastPaint_);
    } else {
        // A new picture's first paint only starts its span. Its destruction also closes the span,
        // but only while it is still the watched picture.
        picture_ = picture;
        connect(picture, &QObject::destroyed, this, [this, picture] {
            if (picture_ == picture)
                PictureGone();
        });
    }
    lastPaint_ = now;
}

// The picture stood still from its last paint until its window went.
void TEventGaps::PictureGone() {
    if (!picture_)
        return;
    longestStillPicture_ = std::max(longestStillPicture_, Now() - lastPaint_);
    picture_ = nullptr;
}

bool TEventGaps::eventFilter(QObject* watched, QEvent* event) {
    if (IsBusyPicture(watched)) {
        if (event->type() == QEvent::Paint)
            PicturePainted(watched);
        else if (event->type() == QEvent::Hide && watched == picture_)
            PictureGone();
    }
    // Returning false lets every event reach its target unchanged.
    return false;
}

void PrintGaps(const char* name, const TEventGaps& gaps) {
    std::printf("longest_gap %s events %.3f s, still picture %.3f s\n", name,
                gaps.LongestWithoutEvents(), gaps.LongestStillPicture());
    std::fflush(stdout);
}

} // namespace kx::bench
