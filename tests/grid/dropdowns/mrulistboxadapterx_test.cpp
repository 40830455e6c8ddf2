/*
 * Tests that typing into an unbound edit drops its recently-used list, and that keys, clicks and
 * focus changes take or drop an entry. The fixture puts the edit and a second line edit on an
 * active window, then fills the edit's list with four texts, three of which begin with "a". Each
 * test types into the edit to open the list, then inspects the list box behind the edit's adapter.
 * Nothing in the list is sorted or filtered by the fixture; the narrowing shown here comes from
 * the edit itself.
 */
#include "grid/dropdowns/mrulistboxadapterx.h"

#include "grid/controls/customdbeditx.h"
#include "grid/dropdowns/mrulistboxx.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kx {
namespace {

// An unbound edit with its real recently-used list, and a control to leave
// it for.
class MRUListboxAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&form_);
        edit_ = new TCustomDBEditX(&form_);
        other_ = new QLineEdit(&form_);
        layout->addWidget(edit_);
        layout->addWidget(other_);
        // The window must be shown and active before focus moves, or the edit never gets keyboard
        // focus and the list cannot open.
        form_.show();
        QApplication::setActiveWindow(&form_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
        // The list stays inactive unless switched on, so nothing would drop down without this.
        edit_->MRUList().SetActive(true);
        edit_->MRUList().SetItems({QStringLiteral("apple"), QStringLiteral("apricot"),
                                   QStringLiteral("avocado"), QStringLiteral("banana")});
        edit_->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    TMRUListboxX* Listbox() const {
        // Assumes the edit's list box is the adapter type; the static_cast is unchecked.
        return static_cast<TMRUListboxAdapterX*>(edit_->MRUListbox())->Listbox();
    }

    QWidget form_;
    TCustomDBEditX* edit_;
    QLineEdit* other_;
};

TEST_F(MRUListboxAdapterTest, TypingOpensTheListUnderTheEditWithTheMatchingTexts) {
    // "a" matches apple, apricot and avocado but not banana, so three rows are expected.
    QTest::keyClicks(edit_, QStringLiteral("a"));
    ASSERT_TRUE(edit_->MRUDroppedDown());
    TMRUListboxX* list = Listbox();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->RowsFit(), 3);
    // The list opens exactly as wide as the edit, and its top-left corner sits on the edit's
    // bottom-left corner in screen coordinates.
    EXPECT_EQ(list->width(), edit_->width());
    // No row is selected on opening, so Enter at this point would take nothing from the list.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    const QPoint editBottom = edit_->mapToGlobal(QPoint(0, edit_->height()));
    EXPECT_EQ(list->geometry().top(), editBottom.y());
    EXPECT_EQ(list->geometry().left(), editBottom.x());
    // The edit keeps focus while the list is open, so typing goes on in the edit.
    EXPECT_TRUE(edit_->hasFocus());

    // Typing on narrows the items of the open list; its size stays.
    QTest::keyClicks(edit_, QStringLiteral("pr"));
    // "apr" now matches only apricot, but the row count fitted at opening stays at 3.
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("apricot"));
    EXPECT_EQ(list->RowsFit(), 3);
}

TEST_F(MRUListboxAdapterTest, DownThenEnterTakesTheTextAndEscTakesNothing) {
    QTest::keyClicks(edit_, QStringLiteral("a"));
    ASSERT_TRUE(edit_->MRUDroppedDown());
    // The first Down selects apple (row 0) and the second selects apricot.
    QTest::keyClick(edit_, Qt::Key_Down);
    QTest::keyClick(edit_, Qt::Key_Down);
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_FALSE(edit_->MRUDroppedDown());
    EXPECT_FALSE(Listbox()->isVisible());
    EXPECT_EQ(edit_->text(), QStringLiteral("apricot"));

    // Selecting all first makes the next key replace "apricot" rather than append to it.
    edit_->selectAll();
    QTest::keyClicks(edit_, QStringLiteral("b"));
    ASSERT_TRUE(edit_->MRUDroppedDown());
    QTest::keyClick(edit_, Qt::Key_Down);
    // Down has selected banana, but Escape closes the list and leaves the typed "b".
    QTest::keyClick(edit_, Qt::Key_Escape);
    EXPECT_FALSE(Listbox()->isVisible());
    EXPECT_EQ(edit_->text(), QStringLiteral("b"));
}

TEST_F(MRUListboxAdapterTest, AClickOnAnItemTakesItAndLeavingTheEditClosesTheList) {
    QTest::keyClicks(edit_, QStringLiteral("a"));
    TMRUListboxX* list = Listbox();
    // Row 2 of the three "a" matches is avocado; its rectangle is in viewport coordinates, which
    // is why the click goes to the viewport.
    const QRect third = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_FALSE(edit_->MRUDroppedDown());
    EXPECT_EQ(edit_->text(), QStringLiteral("avocado"));

    edit_->selectAll();
    QTest::keyClicks(edit_, QStringLiteral("a"));
    ASSERT_TRUE(list->isVisible());
    // Moving focus to the other control must close the list even though no key was pressed in it.
    other_->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(edit_->MRUDroppedDown());
    EXPECT_FALSE(list->isVisible());
}

} // namespace
} // namespace kx
