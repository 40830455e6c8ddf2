#include "platform/ui/focusstyle.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kx::ui {
namespace {

// The pixels along the dotted frame's path, three pixels inside the edge,
// that are dark: the frame is drawn in the caption's colour on the light
// face of the button.
int DarkPixelsOnTheFramePath(const QImage& image) {
    const QRect path = image.rect().adjusted(3, 3, -3, -3);
    int dark = 0;
    const auto count = [&](int x, int y) {
        if (qGray(image.pixel(x, y)) < 110)
            ++dark;
    };
    for (int x = path.left(); x <= path.right(); ++x) {
        count(x, path.top());
        count(x, path.bottom());
    }
    for (int y = path.top() + 1; y < path.bottom(); ++y) {
        count(path.left(), y);
        count(path.right(), y);
    }
    return dark;
}

int PixelsThatDiffer(const QImage& a, const QImage& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++differ;
    return differ;
}

// A dialog with a line edit, the button under test and a default button
// beside it, all drawn in the focus style.
class ButtonOnADialog {
public:
    explicit ButtonOnADialog(QAbstractButton* button)
        : style_(new FocusStyle(QStyleFactory::create("Fusion"))), button_(button) {
        auto* layout = new QHBoxLayout(&dialog_);
        edit_ = new QLineEdit(&dialog_);
        button_->setParent(&dialog_);
        defaultButton_ = new QPushButton(QStringLiteral("确定[F3]"), &dialog_);
        defaultButton_->setDefault(true);
        defaultButton_->setFixedSize(100, 27);
        for (QWidget* widget : std::initializer_list<QWidget*>{edit_, button_, defaultButton_}) {
            widget->setStyle(style_.get());
            layout->addWidget(widget);
        }
        dialog_.show();
        dialog_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    }

    // The button as drawn without and with the focus, the focus given by
    // the program, not by Tab.
    std::pair<QImage, QImage> Looks() {
        edit_->setFocus();
        const QImage without = button_->grab().toImage();
        button_->setFocus();
        EXPECT_TRUE(button_->hasFocus());
        return {without, button_->grab().toImage()};
    }
    QImage DefaultButton() { return defaultButton_->grab().toImage(); }

private:
    std::unique_ptr<QStyle> style_;
    QDialog dialog_;
    QLineEdit* edit_ = nullptr;
    QAbstractButton* button_;
    QPushButton* defaultButton_ = nullptr;
};

// A push button and a flat tool-bar button with the focus show the dotted
// frame, and only then; the default button, whose own frame the platform
// style draws like its focus look, shows none.
TEST(FocusStyle, FocusedButtonsShowTheDottedFrame) {
    const struct {
        const char* kind;
        std::function<QAbstractButton*()> make;
    } cases[] = {
        {"push button",
         [] {
             auto* button = new QPushButton(QStringLiteral("资金借贷科目选择"));
             button->setAutoDefault(false);
             button->setFixedSize(139, 27);
             return button;
         }},
        {"tool-bar button",
         [] {
             auto* button = new QToolButton;
             button->setText(QStringLiteral("审核"));
             button->setAutoRaise(true);
             button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
             button->setFixedSize(49, 51);
             button->setFocusPolicy(Qt::TabFocus);
             return button;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ButtonOnADialog dialog(c.make());
        const auto [without, with] = dialog.Looks();
        const int perimeter = 2 * (with.width() + with.height() - 12);
        EXPECT_LE(DarkPixelsOnTheFramePath(without), 2);
        EXPECT_GE(DarkPixelsOnTheFramePath(with), perimeter / 3);
        EXPECT_LE(DarkPixelsOnTheFramePath(dialog.DefaultButton()), 2);
    }
}

// A check box with the focus shows the platform style's focus frame even
// when the focus did not come by Tab.
TEST(FocusStyle, FocusedCheckBoxShowsItsFocusFrame) {
    ButtonOnADialog dialog(new QCheckBox(QStringLiteral("系统自动填写资金借贷编号")));
    const auto [without, with] = dialog.Looks();
    EXPECT_GE(PixelsThatDiffer(without, with), 20);
}

} // namespace
} // namespace kx::ui
