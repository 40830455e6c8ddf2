#pragma once
// Tab walked through a window as the user walks it, and the controls it
// reaches compared with where they stand on the screen: row by row, left to
// right. Rows are told apart by the controls' own heights, so the check
// holds whatever the fonts make of the sizes.

#include <QApplication>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace kx::test {

// The controls Tab reaches, from the one after the focused control round
// to that control again (or to the first control reached twice).
inline QList<QWidget*> TabChain(QWidget* window, int limit = 100) {
    QList<QWidget*> chain;
    for (int step = 0; step < limit; ++step) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, Qt::Key_Tab);
        QWidget* reached = QApplication::focusWidget();
        if (!reached || chain.contains(reached))
            break;
        chain.append(reached);
    }
    return chain;
}

inline QRect RectIn(const QWidget* window, const QWidget* control) {
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// Whether b comes after a when the window is read row by row, left to
// right: b stands in a's row (either one's middle within the other's
// height) further right, or in a lower row.
inline bool ReadsAfter(const QRect& a, const QRect& b) {
    const bool sameRow = (b.center().y() >= a.top() && b.center().y() <= a.bottom()) ||
                         (a.center().y() >= b.top() && a.center().y() <= b.bottom());
    return sameRow ? b.left() > a.left() : b.center().y() > a.center().y();
}

inline QString Named(const QWidget* control) {
    const QString name = control->objectName();
    return name.isEmpty() ? QString::fromLatin1(control->metaObject()->className()) : name;
}

// The steps of a Tab ring that go against the screen, as "from → to". The
// ring is read from the control that stands first (topmost, then
// leftmost), so the one step from the last control back to it is no fault.
inline QStringList StepsAgainstTheScreen(const QWidget* window, QList<QWidget*> ring) {
    if (ring.isEmpty())
        return {};
    const auto first = std::min_element(ring.begin(), ring.end(), [&](QWidget* a, QWidget* b) {
        const QRect ra = RectIn(window, a);
        const QRect rb = RectIn(window, b);
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    std::rotate(ring.begin(), first, ring.end());
    QStringList steps;
    for (qsizetype i = 1; i < ring.size(); ++i)
        if (!ReadsAfter(RectIn(window, ring[i - 1]), RectIn(window, ring[i])))
            steps << Named(ring[i - 1]) + " → " + Named(ring[i]);
    return steps;
}

} // namespace kx::test
