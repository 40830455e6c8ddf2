/*
 * Checks KeyPreview, which shows a form each key before the focused child and lets it consume the
 * key, together with MoveFocus, SetTabChain and ClickFocusedButton. The fixture builds a form of
 * five line edits in layout order, one hidden and one disabled, shows it, and waits until it is
 * active, since key and focus checks depend on that.
 */
#include "platform/ui/keypreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

class KeyPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&form_);
        // Created in this order, which is also the default tab order the MoveFocus test follows.
        for (QLineEdit** edit : {&first_, &second_, &hidden_, &disabled_, &third_}) {
            *edit = new QLineEdit(&form_);
            layout->addWidget(*edit);
        }
        hidden_->hide();
        disabled_->setEnabled(false);
        form_.show();
        ActivateForm();
    }
    void ActivateForm() {
        form_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    }

    QWidget form_;
    QLineEdit* first_ = nullptr;
    QLineEdit* second_ = nullptr;
    QLineEdit* hidden_ = nullptr;
    QLineEdit* disabled_ = nullptr;
    QLineEdit* third_ = nullptr;
};

TEST_F(KeyPreviewTest, FormSeesTheKeyFirstAndCanConsumeIt) {
    QList<int> previewed;
    // The preview is a child of the form and goes with it; the callback returns true to consume a
    // key, so A never reaches the edit and only b is typed.
    new KeyPreview(&form_, [&](QKeyEvent* event) {
        previewed.append(event->key());
        return event->key() == Qt::Key_A;
    });
    first_->setFocus();
    QTest::keyClick(first_, Qt::Key_A);
    QTest::keyClick(first_, Qt::Key_B);
    EXPECT_EQ(previewed, (QList<int>{Qt::Key_A, Qt::Key_B}));
    EXPECT_EQ(first_->text(), QStringLiteral("b"));
}

TEST_F(KeyPreviewTest, KeyPropagatingToParentsIsPreviewedOnce) {
    int count = 0;
    new KeyPreview(&form_, [&](QKeyEvent*) {
        ++count;
        return false;
    });
    first_->setFocus();
    // A line edit ignores F5, so the key travels on to the form.
    QTest::keyClick(first_, Qt::Key_F5);
    // Though the unhandled key reaches both the edit and the form, the callback runs once.
    EXPECT_EQ(count, 1);
}

TEST_F(KeyPreviewTest, MoveFocusFollowsTabOrderSkippingHiddenAndDisabled) {
    first_->setFocus();
    MoveFocus(&form_, true);
    EXPECT_EQ(QApplication::focusWidget(), second_);
    MoveFocus(&form_, true);
    EXPECT_EQ(QApplication::focusWidget(), third_);
    MoveFocus(&form_, true);
    // Past the last edit the focus wraps round to the first; the hidden and disabled edits are
    // never chosen.
    EXPECT_EQ(QApplication::focusWidget(), first_);
    MoveFocus(&form_, false);
    EXPECT_EQ(QApplication::focusWidget(), third_);
}

TEST_F(KeyPreviewTest, TabFollowsTheChainSet) {
    // The chain replaces the layout's tab order: second, then first, then third.
    SetTabChain({second_, first_, third_});
    second_->setFocus();
    QTest::keyClick(second_, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first_);
    QTest::keyClick(first_, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), third_);
}

TEST_F(KeyPreviewTest, OnlyTheFormsFocusedPushButtonIsClicked) {
    auto* button = new QPushButton(QStringLiteral("确定"), &form_);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    first_->setFocus();
    // A focused line edit is not a button, so nothing is clicked.
    EXPECT_FALSE(ClickFocusedButton(&form_));
    button->setFocus();
    EXPECT_TRUE(ClickFocusedButton(&form_));
    EXPECT_EQ(clicks, 1);

    QWidget other;
    auto* otherButton = new QPushButton(QStringLiteral("关闭"), &other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    otherButton->setFocus();
    // The focused button now belongs to another active window, not to the form, so it is not
    // clicked.
    EXPECT_FALSE(ClickFocusedButton(&form_));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace kx::ui
