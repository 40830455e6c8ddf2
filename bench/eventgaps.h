#pragma once
// What a user feels of a long command beside how long it takes: the
// longest time in which the program handled no event (a click, a key, a
// move of a window waits that long), and the longest time a busy window
// stood on the screen with the same picture.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace kx::bench {

class TEventGaps : public QObject {
public:
    TEventGaps();
    ~TEventGaps() override;

    // Watches from now until Stop.
    void Start();
    void Stop();

    // Seconds, over every run between Start and Stop so far.
    double LongestWithoutEvents() const { return longestWithoutEvents_; }
    double LongestStillPicture() const { return longestStillPicture_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Tick();
    void PicturePainted(QObject* picture);
    void PictureGone();
    double Now() const;

    QTimer ticker_;
    QElapsedTimer clock_;
    double lastTick_ = 0;
    double lastPaint_ = 0;
    // Compared only: the picture being watched, until it goes.
    const QObject* picture_ = nullptr;
    bool watching_ = false;
    double longestWithoutEvents_ = 0;
    double longestStillPicture_ = 0;
};

// "longest_gap <name> <events> <picture>" on a line of its own: the longest
// times without handled events and with a still busy picture, in seconds.
void PrintGaps(const char* name, const TEventGaps& gaps);

} // namespace kx::bench
