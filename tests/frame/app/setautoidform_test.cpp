/*
 * Checks the numbering-options dialog. It shows the options stored with SetOption, writes every
 * one back through OK or Escape, sets AppFinancialFormat and AppNumberingMode, and keeps a tab
 * order that follows the screen. Box and Mode find controls by their caption, so the tests do not
 * depend on object names.
 */
#include "frame/app/setautoidform.h"

#include "core/appstate.h"
#include "core/options.h"
#include "tests/core/programfixture.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/tabchain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kx {
namespace {

class SetAutoIDFormTest : public ::testing::Test {
protected:
    // A caption that matches no control records a non-fatal failure and returns nullptr.
    QCheckBox* Box(const char* caption) {
        for (QCheckBox* box : form_.findChildren<QCheckBox*>()) {
            if (box->text() == QString::fromUtf8(caption))
                return box;
        }
        ADD_FAILURE() << caption;
        return nullptr;
    }
    QRadioButton* Mode(const char* caption) {
        for (QRadioButton* mode : form_.findChildren<QRadioButton*>()) {
            if (mode->text() == QString::fromUtf8(caption))
                return mode;
        }
        ADD_FAILURE() << caption;
        return nullptr;
    }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    // Declared after the data and message fixtures, so it is built after them.
    TSetAutoIDForm form_;
};

TEST_F(SetAutoIDFormTest, ShowsTheStoredOptions) {
    SetOption("借贷编号", "是");
    // A stored "是" for this option shows the financial-format box unchecked; the two are inverse.
    SetOption("非财务格式", "是");
    SetOption("分类编号", "2");
    form_.show();
    EXPECT_EQ(form_.windowTitle(), "编号方式设置窗口");
    EXPECT_EQ(form_.size(), QSize(344, 229));
    EXPECT_TRUE(Box("系统自动填写资金借贷编号")->isChecked());
    EXPECT_FALSE(Box("系统自动填写员工编号")->isChecked());
    EXPECT_FALSE(Box("系统按财务记账格式显示金额")->isChecked());
    // With nothing stored for the backup option, the backup box shows checked.
    EXPECT_TRUE(Box("系统自动备份数据")->isChecked());
    EXPECT_TRUE(Mode("按账款类别编号")->isChecked());
    EXPECT_EQ(AppNumberingMode, 2);
}

TEST_F(SetAutoIDFormTest, OkWritesEveryOption) {
    form_.show();
    EXPECT_TRUE(Mode("统一账款编号")->isChecked()); // nothing stored yet
    Box("系统自动填写员工编号")->setChecked(true);
    Box("系统自动备份数据")->setChecked(false);
    Mode("不检查重复编号")->setChecked(true);
    auto* ok = form_.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "确定");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(form_.result(), QDialog::Accepted);
    EXPECT_EQ(GetOption("借贷编号"), "否");
    EXPECT_EQ(GetOption("员工编号"), "是");
    EXPECT_EQ(GetOption("非财务格式"), "否");
    // Clearing the backup box stores "是" under the inverse option. The fourth mode stores "3",
    // which makes the stored mode one less than the mode's position.
    EXPECT_EQ(GetOption("不自动数据备份"), "是");
    EXPECT_EQ(GetOption("分类编号"), "3");
    EXPECT_TRUE(AppFinancialFormat);
    EXPECT_EQ(AppNumberingMode, 3);
}

TEST_F(SetAutoIDFormTest, StoredModeOfNoItemShowsAndWritesTheDefault) {
    // Four, a negative value, and a value one past the largest 32-bit int each match no mode. All
    // three show the first mode and store "1".
    for (const char* stored : {"4", "-1", "2147483648"}) {
        SetOption("分类编号", stored);
        TSetAutoIDForm form;
        form.show();
        EXPECT_EQ(form.findChildren<QRadioButton*>().size(), 4);
        for (QRadioButton* mode : form.findChildren<QRadioButton*>())
            EXPECT_EQ(mode->isChecked(), mode->text() == "统一账款编号") << stored;
        form.findChild<QPushButton*>()->click();
        EXPECT_EQ(GetOption("分类编号"), "1") << stored;
        EXPECT_EQ(AppNumberingMode, 1) << stored;
    }
}

TEST_F(SetAutoIDFormTest, EscapeSavesAsOkDoes) {
    form_.show();
    Box("系统按财务记账格式显示金额")->setChecked(false);
    QTest::keyClick(&form_, Qt::Key_Escape);
    EXPECT_EQ(GetOption("非财务格式"), "是");
    EXPECT_FALSE(AppFinancialFormat);
    EXPECT_EQ(GetOption("分类编号"), "1");
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

// Tab goes down the window as it reads, from the chosen numbering mode
// through each check box to "确定" and round again; the arrow keys choose
// another mode, where Tab then stops.
TEST_F(SetAutoIDFormTest, TabFollowsTheScreen) {
    SetOption("分类编号", "2");
    ASSERT_TRUE(test::ShowActive(form_));
    const auto tabs = [this](int count) {
        QStringList reached;
        for (int i = 0; i < count; ++i) {
            auto* button = qobject_cast<QAbstractButton*>(test::PressTab(&form_));
            reached << (button ? button->text() : QString());
        }
        return reached;
    };
    const QStringList reached = tabs(12);
    const qsizetype at = reached.indexOf("按账款类别编号");
    ASSERT_GE(at, 0) << reached.join(' ').toStdString();
    EXPECT_EQ(reached.mid(at, 6), QStringList({"按账款类别编号", "系统自动填写资金借贷编号",
                                               "系统按财务记账格式显示金额", "系统自动填写员工编号",
                                               "系统自动备份数据", "确定"}));
    test::TabTo(&form_, Mode("按账款类别编号"), 6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(Mode("按一级账款类别编号")->isChecked());
    EXPECT_EQ(tabs(6).last(), "按一级账款类别编号");
}

} // namespace
} // namespace kx
