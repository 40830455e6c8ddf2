#pragma once
// The keyboard's road through a window: the controls Tab reaches, the
// buttons it misses that show no key either, the steps that go against the
// screen's reading order, and the stops that show no sign of the focus.

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRadioButton>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace kx::test {

// A name a failure message can show: the control's caption or its name.
inline QString StopName(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        button && !button->text().isEmpty())
        return button->text();
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className());
}

inline QWidget* PressTab(QWidget* window, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window)
        focused = window;
    QTest::keyClick(focused, Qt::Key_Tab, modifiers);
    return QApplication::focusWidget();
}

// Presses Tab until the target has the focus, at most `limit` times, and
// tells whether it got there.
inline bool TabTo(QWidget* window, const QWidget* target, int limit) {
    for (int i = 0; i < limit && QApplication::focusWidget() != target; ++i)
        PressTab(window);
    return QApplication::focusWidget() == target;
}

// One round of the Tab chain from wherever the focus is, starting at the
// stop that comes first on the screen (the top, then the left). The focus
// is left on that first stop.
inline QList<QWidget*> TabChain(QWidget* window, int limit = 120) {
    QList<QWidget*> reached;
    for (int i = 0; i < limit; ++i) {
        QWidget* next = PressTab(window);
        if (!next || reached.contains(next)) {
            if (next)
                reached = reached.mid(reached.indexOf(next));
            break;
        }
        reached.append(next);
    }
    const auto place = [window](const QWidget* widget) {
        return widget->mapTo(window, QPoint(0, 0));
    };
    const auto first =
        std::min_element(reached.begin(), reached.end(), [&](const QWidget* a, const QWidget* b) {
            const QPoint pa = place(a);
            const QPoint pb = place(b);
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
    if (first == reached.end())
        return reached;
    std::rotate(reached.begin(), first, reached.end());
    TabTo(window, reached.first(), limit);
    return reached;
}

// Whether the caption shows the function key that presses the button, as
// "确认[F3]" or "增加F5" do.
inline bool ShowsItsKey(const QAbstractButton* button) {
    static const QRegularExpression key(QStringLiteral("\\[?F([1-9]|1[0-2])\\]?\\s*$"));
    return key.match(button->text()).hasMatch();
}

// A radio button Tab does not stop at is reached by the arrow keys from the
// one of its group that Tab stops at.
inline bool GroupReached(const QAbstractButton* button, const QList<QWidget*>& chain) {
    if (!qobject_cast<const QRadioButton*>(button))
        return false;
    for (const QWidget* stop : chain) {
        const auto* other = qobject_cast<const QRadioButton*>(stop);
        if (!other)
            continue;
        if (button->group() ? button->group() == other->group()
                            : (button->autoExclusive() && other->autoExclusive() &&
                               !other->group() && other->parentWidget() == button->parentWidget()))
            return true;
    }
    return false;
}

// The shown, enabled buttons that Tab does not reach and that show no key.
inline QStringList ButtonsOffTheChain(const QWidget& window, const QList<QWidget*>& chain) {
    QStringList missed;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->window() != &window || !button->isVisibleTo(&window) || !button->isEnabled())
            continue;
        if (!chain.contains(button) && !ShowsItsKey(button) && !GroupReached(button, chain))
            missed << StopName(button);
    }
    return missed;
}

// The steps of the chain that go back up the screen, or left along the same
// band: Tab should read the window as its user does, from the top down and
// from the left to the right.
inline QStringList StepsAgainstTheScreen(const QWidget& window, const QList<QWidget*>& chain) {
    const auto rect = [&window](const QWidget* widget) {
        return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    };
    QStringList steps;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QRect from = rect(chain[i - 1]);
        const QRect to = rect(chain[i]);
        const bool above = to.bottom() < from.top();
        const bool sameBand = to.top() <= from.bottom() && from.top() <= to.bottom();
        const bool left = to.right() < from.left();
        if (above || (sameBand && left))
            steps << StopName(chain[i - 1]) + QStringLiteral(" → ") + StopName(chain[i]);
    }
    return steps;
}

// Whether two grabs of a control differ so that an eye sees it: a few
// pixels changed clearly, not a shade darker.
inline bool LooksDifferent(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return true;
    constexpr int kClearly = 48;
    constexpr int kPixels = 8;
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))}) > kClearly &&
                ++changed >= kPixels)
                return true;
        }
    }
    return false;
}

// The stops that look the same whether they have the focus or not, grabbed
// as the window shows them while Tab goes round twice.
inline QStringList StopsWithoutFocusLook(QWidget* window, const QList<QWidget*>& chain) {
    const auto look = [window](const QWidget* widget) {
        const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
        return window->grab(area.adjusted(-2, -2, 2, 2)).toImage();
    };
    QMap<QWidget*, QImage> focused;
    QMap<QWidget*, QImage> resting;
    QWidget* previous = nullptr;
    for (int round = 0; round < 2 * chain.size() + 1; ++round) {
        QWidget* stop = QApplication::focusWidget();
        QApplication::processEvents();
        if (chain.contains(stop))
            focused.insert(stop, look(stop));
        if (previous && previous != stop)
            resting.insert(previous, look(previous));
        previous = stop;
        PressTab(window);
    }
    QStringList unseen;
    for (QWidget* stop : chain)
        if (!LooksDifferent(focused.value(stop), resting.value(stop)))
            unseen << StopName(stop);
    return unseen;
}

} // namespace kx::test
