#include "platform/ui/closedwindow.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

bool Cached(const QString& key) {
    QPixmap found;
    return QPixmapCache::find(key, &found);
}

// The style's pictures stay while the window lives and while it is being
// deleted, and go once the program's event loop has seen it gone.
TEST(ClosedWindowTest, TheStylesPicturesGoOnceTheWindowIsGone) {
    const QString key = QStringLiteral("closedwindow-test");
    QPixmapCache::insert(key, QPixmap(8, 8));
    auto* window = new QWidget;
    GiveMemoryBackWhenGone(*window);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Cached(key));
    delete window;
    EXPECT_TRUE(Cached(key));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Cached(key));
}

} // namespace
} // namespace kx::ui
