/*
 * Checks the registry that pairs a target class with a property interceptor, and the form
 * interceptor that reads a widget's rectangle and writes a stored one back, scaled to the screen.
 * Registration keeps one entry per target, and the later registration wins. The form interceptor
 * collects the values it is given and applies them when AfterPropertiesRead is called.
 */
#include "grid/data/propertyinterceptors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Counts the registry's pairs whose first member is target, so a replaced registration still shows
// as a count of one.
int EntriesFor(const QMetaObject* target) {
    int count = 0;
    for (const auto& entry : PropertyInterceptors())
        if (entry.first == target)
            ++count;
    return count;
}

TEST(PropertyInterceptors, ALaterRegistrationReplacesTheEarlierOne) {
    const QMetaObject* target = &QTimer::staticMetaObject;
    const QMetaObject* first = &QObject::staticMetaObject;
    const QMetaObject* second = &TStoragePropertyInterceptor::staticMetaObject;
    RegisterPropertyInterceptor(target, first);
    RegisterPropertyInterceptor(target, second);
    // Registering the same pair again must not add a second entry either.
    RegisterPropertyInterceptor(target, second);
    EXPECT_EQ(EntriesFor(target), 1);
    EXPECT_TRUE(PropertyInterceptors().contains({target, second}));
    UnregisterPropertyInterceptor(target, first); // not registered: nothing changes
    EXPECT_EQ(EntriesFor(target), 1);
    UnregisterPropertyInterceptor(target, second);
    EXPECT_EQ(EntriesFor(target), 0);
}

TEST(PropertyInterceptors, FormRectangleIsReadAndScaledBack) {
    QWidget form;
    form.setGeometry(100, 60, 400, 300);
    TFormStoragePropertyInterceptor reading(&form);
    EXPECT_EQ(reading.Left(), 100);
    EXPECT_EQ(reading.Top(), 60);
    EXPECT_EQ(reading.Width(), 400);
    EXPECT_EQ(reading.Height(), 300);

    const int screen = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    TFormStoragePropertyInterceptor writing(&form);
    // The stored values are scaled from twice the screen's dots per inch, so each one halves:
    // width 360 becomes 180, height 240 becomes 120, left 40 becomes 20 and top 20 becomes 10.
    writing.SetPixelsPerInch(screen * 2); // stored at twice this resolution
    writing.SetWidth(360);
    writing.SetHeight(240);
    // Width and height alone do not make the position read; it turns true only once left and top
    // have both been set.
    EXPECT_FALSE(writing.PositionRead());
    writing.SetLeft(40);
    writing.SetTop(20);
    EXPECT_TRUE(writing.PositionRead());
    writing.AfterPropertiesRead();
    EXPECT_EQ(form.geometry(), QRect(20, 10, 180, 120));

    TFormStoragePropertyInterceptor noResolution(&form);
    // A resolution of 0 means no scaling, so the width of 200 is applied as given.
    noResolution.SetPixelsPerInch(0);
    noResolution.SetWidth(200);
    noResolution.AfterPropertiesRead();
    EXPECT_EQ(form.width(), 200);
}

TEST(PropertyInterceptors, MaximizedFormGivesItsRestoredRectangle) {
    QWidget form;
    form.setGeometry(100, 60, 400, 300);
    form.show();
    form.setWindowState(Qt::WindowMaximized);
    // The form must be shown and events processed before maximizing changes its geometry; the
    // assert proves the change happened, so the restored-size checks below are not trivially met.
    QCoreApplication::processEvents();
    ASSERT_NE(form.geometry(), QRect(100, 60, 400, 300));
    TFormStoragePropertyInterceptor reading(&form);
    // The interceptor reports the rectangle from before maximizing rather than the current
    // geometry, and reports the maximized state separately.
    EXPECT_EQ(reading.Width(), 400);
    EXPECT_EQ(reading.Height(), 300);
    EXPECT_EQ(reading.WindowState(), Qt::WindowMaximized);
}

} // namespace
} // namespace kx
