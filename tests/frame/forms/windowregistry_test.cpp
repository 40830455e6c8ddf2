/*
 * Checks that TWindowRegistry builds a window by form name through the factory registered for it,
 * reports the latest such window until its widget is deleted, and returns null for a name with no
 * factory.
 */
#include "frame/forms/windowregistry.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Form returns the widget itself, so deleting Form() destroys the whole window.
class StubWindow : public QWidget, public TWorkingWindow {
public:
    using QWidget::QWidget;
    QWidget* Form() override { return this; }
    void SetNotTopShow(bool) override {}
    qint64 ShowInPlace(int) override { return 1; }
};

TEST(TWindowRegistry, CreatesThroughTheFactoryAndKeepsTheLastWindow) {
    QWidget owner;
    TWindowRegistry::Register("StubForm", [](QWidget* parent) { return new StubWindow(parent); });
    EXPECT_TRUE(TWindowRegistry::HasFactory("StubForm"));
    TWorkingWindow* window = TWindowRegistry::Create("StubForm", &owner);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Form()->parent(), &owner);
    EXPECT_EQ(TWindowRegistry::Last("StubForm"), window);
    delete window->Form();
    EXPECT_EQ(TWindowRegistry::Last("StubForm"), nullptr);
    // Registrations are made on the class, not on an object, so the stub is removed to keep it out
    // of other tests.
    TWindowRegistry::Unregister("StubForm");
}

TEST(TWindowRegistry, UnknownFormNameCreatesNothing) {
    QWidget owner;
    EXPECT_FALSE(TWindowRegistry::HasFactory("NotBuiltYetForm"));
    EXPECT_EQ(TWindowRegistry::Create("NotBuiltYetForm", &owner), nullptr);
    EXPECT_EQ(TWindowRegistry::Last("NotBuiltYetForm"), nullptr);
}

} // namespace
} // namespace kx
