/*
 * Holds failures caught where they cannot be raised and hands each one to a registered teller on a
 * later turn of the Qt event loop. TellLater records the failure's text in a waiting list and
 * queues a call on the application object. Tell marks the text as being told while the teller
 * runs, and both records are checked so that an identical text is queued only once.
 */
#include "platform/sys/finally.h"

#include <QCoreApplication>
#include <QStringList>
#include <QtDebug>

namespace kx::sys {
namespace {

std::function<void(const std::exception_ptr&)>& Teller() {
    static std::function<void(const std::exception_ptr&)> teller;
    return teller;
}

// The texts of the failures waiting to be told, and of the one being told.
QStringList& Waiting() {
    static QStringList waiting;
    return waiting;
}

QString& Telling() {
    static QString telling;
    return telling;
}

QString TextOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

void Tell(const std::exception_ptr& failure, const QString& text) {
    if (!Teller()) {
        qWarning("failure with no one to tell it: %s", qUtf8Printable(text));
        return;
    }
    // Exchanging and restoring lets Tell nest: the outer text counts as being told again once an
    // inner telling ends.
    const QString outer = std::exchange(Telling(), text);
    try {
        Teller()(failure);
    } catch (...) {
        qWarning("telling a failure failed: %s", qUtf8Printable(text));
    }
    Telling() = outer;
}

} // namespace

void SetLateTeller(std::function<void(const std::exception_ptr&)> teller) {
    Teller() = std::move(teller);
}

void TellLater(const std::exception_ptr& failure) {
    const QString text = TextOf(failure);
    if (Waiting().contains(text) || Telling() == text)
        return;
    // Without an application there is no event loop to queue on, so the failure is only logged.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        qWarning("failure after the program's end: %s", qUtf8Printable(text));
        return;
    }
    Waiting().append(text);
    QMetaObject::invokeMethod(
        application,
        [failure, text] {
            // Removed before telling, so while it is told it is matched through Telling; once it
            // is told, a new failure with the same text is queued again.
            Waiting().removeOne(text);
            Tell(failure, text);
        },
        Qt::QueuedConnection);
}

} // namespace kx::sys
