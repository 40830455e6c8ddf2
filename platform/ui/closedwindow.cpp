#include "platform/ui/closedwindow.h"

#include "platform/sys/freedmemory.h"

#include <QCoreApplication>
#include <QObject>
#include <QPixmapCache>

namespace kx::ui {

namespace {

void DropPicturesAndGiveMemoryBack() {
    QPixmapCache::clear();
    sys::GiveFreedMemoryBack();
}

} // namespace

void GiveMemoryBackWhenGone(QObject& window) {
    // The window's children go after it says it is destroyed; the queued
    // call runs once the whole deletion is over.
    if (QCoreApplication* program = QCoreApplication::instance())
        QObject::connect(&window, &QObject::destroyed, program, &DropPicturesAndGiveMemoryBack,
                         Qt::QueuedConnection);
}

} // namespace kx::ui
