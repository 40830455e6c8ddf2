/*
 * Checks the combo edit, a line edit with a side button, inside a shown dialog. The fixture sets
 * it beside a plain line edit and a default OK button and counts button clicks through
 * OnButtonClick. The tests drive the box by keys, mouse and setters: the button's enabling,
 * visibility and width against the right text margin, which keys fire it, how Enter and Escape
 * reach the dialog, when typing is taken, and filtering by edit type. A last test checks the
 * ellipsis picture for given button widths.
 */
#include "frame/controls/input/kxcomboedit.h"

#include "frame/controls/input/editbutton.h"
#include "tests/frame/controlsfixture.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx {
namespace {

using test::FocusOn;

class ComboEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&form_);
        edit_ = new TKXComboEdit(&form_);
        other_ = new QLineEdit(&form_);
        ok_ = new QPushButton("OK", &form_);
        ok_->setDefault(true);
        layout->addWidget(edit_);
        layout->addWidget(other_);
        layout->addWidget(ok_);
        // Each click must come from the edit itself; clicks_ is what the firing test reads.
        edit_->OnButtonClick = [this](QObject* sender) {
            EXPECT_EQ(sender, edit_);
            ++clicks_;
        };
        // Focus and key tests need an active window, so setup stops here if the dialog cannot be
        // shown.
        ASSERT_TRUE(test::ShowActive(form_));
    }

    // The edit keeps room for its button through the right text margin.
    int RightMargin() const { return edit_->textMargins().right(); }

    test::MessageTextRecorder messages_;
    QDialog form_;
    TKXComboEdit* edit_;
    QLineEdit* other_;
    QPushButton* ok_;
    int clicks_ = 0;
};

TEST_F(ComboEditTest, DisablingAVisibleButtonHidesItAndFreesTheRoom) {
    // A 21-pixel button plus 2 gives the margin of 23; disabling drops the button to 0 and leaves
    // only the 2.
    EXPECT_EQ(edit_->Button()->width(), 21);
    EXPECT_EQ(RightMargin(), 23);
    edit_->SetButtonEnabled(false);
    EXPECT_EQ(edit_->ButtonWidth(), 0);
    EXPECT_EQ(edit_->Button()->width(), 0);
    EXPECT_EQ(RightMargin(), 2);
    edit_->SetButtonEnabled(true);
    EXPECT_EQ(edit_->Button()->width(), 21);
    EXPECT_TRUE(edit_->ButtonEnabled());
}

TEST_F(ComboEditTest, WithoutButtonVisibleADisabledButtonStaysGreyed) {
    edit_->SetButtonVisible(false);
    edit_->SetButtonEnabled(false);
    // Unlike the test above, the width stays 21 here.
    EXPECT_EQ(edit_->Button()->width(), 21);
    EXPECT_FALSE(edit_->Button()->isEnabled());
}

TEST_F(ComboEditTest, ButtonWidthOneHidesTheHolderAndTooWideIsIgnored) {
    // A width of 1 hides the holder; a width beyond the edit's own is ignored and 30 stays.
    edit_->SetButtonWidth(1);
    EXPECT_FALSE(edit_->ButtonHolder()->isVisible());
    edit_->SetButtonWidth(30);
    EXPECT_TRUE(edit_->ButtonHolder()->isVisible());
    EXPECT_EQ(edit_->Button()->width(), 30);
    edit_->SetButtonWidth(edit_->width() + 10);
    EXPECT_EQ(edit_->ButtonWidth(), 30);
}

TEST_F(ComboEditTest, ClickKeyAndButtonFireOnlyWhileTheButtonShows) {
    FocusOn(edit_);
    // Alt+Down and a mouse click count once each; after disabling, Alt+Down adds nothing.
    QTest::keyClick(edit_, Qt::Key_Down, Qt::AltModifier);
    QTest::mouseClick(edit_->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks_, 2);
    edit_->SetButtonEnabled(false);
    QTest::keyClick(edit_, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks_, 2);
}

TEST_F(ComboEditTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
    int pressed = 0;
    QObject::connect(ok_, &QPushButton::clicked, [&] { ++pressed; });
    FocusOn(edit_);
    // Return clicks the default OK button and leaves the text empty; Escape then closes the dialog
    // as Rejected.
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(edit_->text(), "");
    QTest::keyClick(edit_, Qt::Key_Escape);
    EXPECT_FALSE(form_.isVisible());
    EXPECT_EQ(form_.result(), QDialog::Rejected);
}

TEST_F(ComboEditTest, WithoutDirectInputOnlyTheButtonGivesAValue) {
    edit_->SetDirectInput(false);
    FocusOn(edit_);
    test::TypeText(edit_, "abc");
    EXPECT_EQ(edit_->text(), "");
    edit_->SetDirectInput(true);
    edit_->SetReadOnly(true);
    test::TypeText(edit_, "abc");
    EXPECT_EQ(edit_->text(), "");
    edit_->SetReadOnly(false);
    test::TypeText(edit_, "abc");
    EXPECT_EQ(edit_->text(), "abc");
}

TEST_F(ComboEditTest, FiltersKeysByEditType) {
    edit_->SetEditType(etDate);
    edit_->SetCaption("日期");
    FocusOn(edit_);
    test::TypeText(edit_, "2000-08-０８");
    EXPECT_EQ(edit_->text(), "2000-08-08");
    edit_->selectAll();
    // With all selected, "2a9" is refused as one run: the old date comes back and one message
    // names the caption and the "a".
    test::TypeText(edit_, "2a9");
    QApplication::processEvents();
    EXPECT_EQ(edit_->text(), "2000-08-08");
    EXPECT_EQ(messages_.texts, QStringList{"日期是错误的数据：不能输入“a”"});
}

TEST(EllipsisPicture, DotsSitByTheButtonWidth) {
    // For 21 the picture is 15 wide, 4 high, dots at 1, 6, 11; for 19 it is 13 wide, dots at 0, 5,
    // 10. Both are six narrower than the button, dots five apart; 3 gives 1.
    const TEllipsisPicture wide = EllipsisPicture(21);
    EXPECT_EQ(wide.Width, 15);
    EXPECT_EQ(wide.Height, 4);
    EXPECT_EQ(std::vector<int>(wide.Dots, wide.Dots + 3), std::vector<int>({1, 6, 11}));
    const TEllipsisPicture narrow = EllipsisPicture(19);
    EXPECT_EQ(narrow.Width, 13);
    EXPECT_EQ(std::vector<int>(narrow.Dots, narrow.Dots + 3), std::vector<int>({0, 5, 10}));
    EXPECT_EQ(EllipsisPicture(3).Width, 1);
}

} // namespace
} // namespace kx
