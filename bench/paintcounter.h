#pragma once
// The paints a widget has had, so that a step that drew nothing is caught
// rather than timed.

#include <QObject>

class QWidget;

namespace kx::bench {

class TPaintCounter : public QObject {
public:
    // Watches the widget for as long as it lives: the counter goes with it.
    explicit TPaintCounter(QWidget* widget);

    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int count_ = 0;
};

} // namespace kx::bench
