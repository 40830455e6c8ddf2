/*
 * Tests the radio-list pickers. SelectSortOrder turns the chosen caption into an ORDER BY clause.
 * SelectOneOfTwo answers with the chosen item's number. The item form refuses Ok when nothing is
 * chosen. Each test queues a modal callback that inspects the dialog and answers with a button or
 * key.
 */
#include "frame/dialogs/pickers/selectitemform.h"

#include "frame/controls/panels/radiogroup.h"
#include "frame/dialogs/pickers/selectitemqueryform.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/clippedtexts.h"
#include "tests/support/tabchain.h"

#include <QPushButton>

namespace kx {
namespace {

// Two to four items get fixed heights; at five items the given height of 50 comes back unchanged.
TEST(RadioGroupHeight, ByItemCount) {
    EXPECT_EQ(RadioGroupHeight(2, 50), 89);
    EXPECT_EQ(RadioGroupHeight(3, 50), 113);
    EXPECT_EQ(RadioGroupHeight(4, 50), 129);
    EXPECT_EQ(RadioGroupHeight(5, 50), 50);
}

// Builds stem1 to stemN; for example, Numbered("名称", 2) gives 名称1 and 名称2.
QStringList Numbered(const QString& stem, int count) {
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items << stem + QString::number(i);
    return items;
}

// Thirteen captions are passed but twelve are offered. Item 11 maps to FIELD12 with the prefix
// "T.", and Escape still returns that choice rather than cancelling.
TEST(SelectSortOrder, OffersTwelveItemsAndPrefixesTheField) {
    test::OnNextModal([](QWidget* dialog) {
        auto* form = qobject_cast<TSelectItemForm*>(dialog);
        EXPECT_EQ(form->windowTitle(), "排序方式选择");
        EXPECT_EQ(form->RadioGroup->Count(), 12);
        EXPECT_EQ(form->RadioGroup->Item(0), "按名称1排序");
        EXPECT_GE(form->RadioGroup->height(), 166);
        EXPECT_EQ(test::ClippedTexts(*form), QStringList());
        EXPECT_EQ(form->RadioGroup->ItemIndex(), 0);
        form->RadioGroup->SetItemIndex(11);
        test::PressKey(form, Qt::Key_Escape);
    });
    EXPECT_EQ(SelectSortOrder(Numbered("名称", 13), Numbered("FIELD", 13), "T", "排序方式选择"),
              " ORDER BY T.FIELD12");
}

// The employee list's seven choices in the installed CJK font: the group
// grows until every item reads.
TEST(SelectSortOrder, EveryItemHasTheRoomOfItsText) {
    // Seven items, with the group's height compared against its own minimum size hint.
    const QStringList captions = {"员工编号", "员工姓名", "任职部门", "性别",
                                  "出生日期", "入职日期", "排列序号"};
    int groupHeight = 0;
    int itemsHeight = 0;
    QStringList clipped;
    test::OnNextModal([&](QWidget* dialog) {
        auto* form = qobject_cast<TSelectItemForm*>(dialog);
        groupHeight = form->RadioGroup->height();
        itemsHeight = form->RadioGroup->minimumSizeHint().height();
        clipped = test::ClippedTexts(*form);
        form->SureButton->click();
    });
    SelectSortOrder(captions, captions, "", "排序方式选择");
    EXPECT_GE(groupHeight, itemsHeight);
    EXPECT_EQ(clipped, QStringList());
}

// Two items give the 89 pixels RadioGroupHeight yields for two, and an empty prefix leaves the
// field bare.
TEST(SelectSortOrder, WithoutPrefixTheFieldStandsAlone) {
    test::OnNextModal([](QWidget* dialog) {
        auto* form = qobject_cast<TSelectItemForm*>(dialog);
        EXPECT_EQ(form->RadioGroup->height(), 89);
        form->RadioGroup->SetItemIndex(1);
        form->SureButton->click();
    });
    EXPECT_EQ(SelectSortOrder({"日期", "编号"}, {"MONEY_DATE", "MONEY_ID"}, "", "排序"),
              " ORDER BY MONEY_ID");
}

// Items count from one, so the second item gives 2 and closing gives 0. The dialog also stays on
// top.
TEST(SelectOneOfTwo, ChosenItemOrZeroWhenClosed) {
    test::OnNextModal([](QWidget* dialog) {
        auto* form = qobject_cast<TSelectItemQueryForm*>(dialog);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        form->RadioGroup->SetItemIndex(1);
        form->SureButton->click();
    });
    EXPECT_EQ(SelectOneOfTwo("不打印序号", "打印序号", "打印选择"), 2);
    test::OnNextModal(
        [](QWidget* dialog) { qobject_cast<TSelectItemQueryForm*>(dialog)->CloseButton->click(); });
    EXPECT_EQ(SelectOneOfTwo("导出图片", "浏览图片", "图片"), 0);
}

// By the keyboard alone: the arrow chooses the item, Enter from it presses
// "确定"; Tab goes on from the item to the buttons and back again, and
// Enter presses the button Tab reached.
TEST(SelectOneOfTwo, TheKeyboardChoosesAndReachesBothButtons) {
    // Focus starts on the item list, so Down picks the second item and Return presses SureButton.
    test::OnNextModal([](QWidget*) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(SelectOneOfTwo("不打印序号", "打印序号", "打印选择"), 2);
    // Tab cycles from the item to SureButton, then CloseButton, then back to the item. Shift+Tab
    // returns to CloseButton, and Return on it closes with 0.
    test::OnNextModal([](QWidget* dialog) {
        auto* form = qobject_cast<TSelectItemQueryForm*>(dialog);
        QWidget* item = QApplication::focusWidget();
        EXPECT_EQ(test::PressTab(form), form->SureButton);
        EXPECT_EQ(test::PressTab(form), form->CloseButton);
        EXPECT_EQ(test::PressTab(form), item);
        EXPECT_EQ(test::PressTab(form, Qt::ShiftModifier), form->CloseButton);
        QTest::keyClick(form->CloseButton, Qt::Key_Return);
    });
    EXPECT_EQ(SelectOneOfTwo("导出图片", "浏览图片", "图片"), 0);
}

// Shown without exec. Clicking SureButton with no item chosen records the message and keeps the
// form open.
TEST(SelectItemForm, OkWithoutAChoiceIsRefused) {
    test::MessageTextRecorder messages;
    TSelectItemForm form;
    form.show();
    form.SureButton->click();
    EXPECT_EQ(messages.texts, QStringList({"必须选择一个选项"}));
    EXPECT_TRUE(form.isVisible());
}

} // namespace
} // namespace kx
