/*
 * Keeps one table, created on first use, from form name to a factory and a guarded pointer to the
 * form of the window it made last.
 */
#include "frame/forms/windowregistry.h"

#include <QHash>

namespace kx {
namespace {

struct Entry {
    TWindowRegistry::Factory factory;
    // QPointer turns null when the form is destroyed, so Last never hands out a dead window.
    QPointer<QWidget> last;
};

QHash<QString, Entry>& Entries() {
    static QHash<QString, Entry> entries;
    return entries;
}

} // namespace

void TWindowRegistry::Register(const QString& formName, Factory factory) {
    // Only the factory is replaced; a last window already recorded stays.
    Entries()[formName].factory = std::move(factory);
}

void TWindowRegistry::Unregister(const QString& formName) {
    Entries().remove(formName);
}

bool TWindowRegistry::HasFactory(const QString& formName) {
    const auto found = Entries().constFind(formName);
    return found != Entries().constEnd() && found->factory;
}

TWorkingWindow* TWindowRegistry::Create(const QString& formName, QWidget* owner) {
    if (!HasFactory(formName))
        return nullptr;
    // Copied: making the window may handle events, and with them a change
    // of the registry.
    const Factory factory = Entries().value(formName).factory;
    TWorkingWindow* window = factory(owner);
    // A null window clears the record, so Last then gives nullptr.
    Entries()[formName].last = window ? window->Form() : nullptr;
    return window;
}

TWorkingWindow* TWindowRegistry::Last(const QString& formName) {
    const auto found = Entries().constFind(formName);
    if (found == Entries().constEnd() || !found->last)
        return nullptr;
    // Back from the form to the window by dynamic_cast; nullptr when the form is not itself a
    // TWorkingWindow.
    return dynamic_cast<TWorkingWindow*>(found->last.data());
}

} // namespace kx
