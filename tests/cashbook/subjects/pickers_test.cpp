/*
 * Drives the cashbook pickers and their helpers through Qt test events, on a fixture that holds a
 * data folder and records messages. Pure helpers are checked first: the status preselection, the
 * SQL each subject tree level issues and the reading of field slot rows. The dialog tests arm
 * OnNextModal before ExecModal, so the callback acts on the dialog while it shows; the test then
 * checks the result code and what the form kept. ForceForegroundFocus is called before tests that
 * send keys to QApplication::focusWidget, so those keys reach the dialog.
 */
#include "cashbook/base/setstatusform.h"
#include "cashbook/base/statuschoice.h"
#include "cashbook/records/recordcolumns.h"
#include "cashbook/subjects/selectmoneyaccountrootform.h"
#include "cashbook/subjects/selectmoneytypeform.h"
#include "cashbook/subjects/subjecttreesql.h"
#include "core/messages.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/panels/kxtreeview.h"
#include "tests/frame/dialogs/pickerfixture.h"
#include "tests/support/tabchain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace kx {
namespace {

using test::OnNextModal;

// With two items the index of the item other than the current status is returned, so 未审核 gives 1.
// An empty status, an unknown status or a one-item list gives -1, which leaves nothing chosen.
TEST(StatusChoice, PreselectsTheOtherStatus) {
    const QStringList items = {"未审核", "已审核"};
    EXPECT_EQ(PreselectedStatusIndex(items, "未审核"), 1);
    EXPECT_EQ(PreselectedStatusIndex(items, "已审核"), 0);
    EXPECT_EQ(PreselectedStatusIndex(items, ""), -1);
    EXPECT_EQ(PreselectedStatusIndex(items, "作废"), -1);
    EXPECT_EQ(PreselectedStatusIndex({"未审核"}, "未审核"), -1);
}

// ComposeNodeSql quotes the node code after the head's PRIOR_ID =. Levels 0, 1, 3 and 4 give the
// same child query, and level 4 has no count query at all.
TEST(SubjectTreeSql, StatementsByLevel) {
    const QString head = "SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME,ORDER_ID FROM "
                         "KX_MONEY_INTO_OUT_TYPE_TABLE WHERE PRIOR_ID = ";
    EXPECT_EQ(ComposeNodeSql(SubjectChildrenSql(0), "G001"), head + "'G001'  ORDER BY ORDER_ID");
    for (int level : {1, 3, 4})
        EXPECT_EQ(ComposeNodeSql(SubjectChildrenSql(level), "001002"),
                  head + "'001002'  ORDER BY ORDER_ID");
    EXPECT_EQ(ComposeNodeSql(SubjectCountSql(2), "001002"),
              "SELECT Count(MONEY_TYPE_ID) FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE PRIOR_ID = "
              "'001002' ");
    EXPECT_TRUE(SubjectCountSql(4).HeadSql.isEmpty());
}

// The slot rows come from the table in slot order, numbers as text.
class FieldSlotTableTest : public test::PickerTest {};

// The row with FIELD_ORDER 21 is inserted first, yet the query's ORDER BY puts MONEY_DATE (order
// 2) first. ReadFieldSlots keeps that order and hands numeric columns back as strings, so width 17
// comes back as "17".
TEST_F(FieldSlotTableTest, ReadsEverySlotRowInOrder) {
    Exec({"INSERT INTO SYS_MONEY_FIELD_TABLE VALUES ('MONEY_TEXT_NOTE', '备注', 'String', 160, "
          "80, 'T', '', 21)",
          "INSERT INTO SYS_MONEY_FIELD_TABLE VALUES ('MONEY_DATE', '借贷日期', 'Date', 17, 17, "
          "'D', '是', 2)"});
    std::unique_ptr<db::TQuery> query(
        NewQuery("SELECT  *  FROM  SYS_MONEY_FIELD_TABLE  ORDER BY FIELD_ORDER", nullptr));
    query->Open();
    const TMoneyFieldSlots rows = ReadFieldSlots(*query);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].FieldName, "MONEY_DATE");
    EXPECT_EQ(rows[0].DisplayName, "借贷日期");
    EXPECT_EQ(rows[0].FieldType, "Date");
    EXPECT_EQ(rows[0].FindType, "D");
    EXPECT_EQ(rows[0].OrderType, "是");
    EXPECT_EQ(rows[0].FieldWidth, "17");
    EXPECT_EQ(rows[0].DisplayWidth, "17");
    EXPECT_EQ(rows[0].Order, "2");
    EXPECT_EQ(rows[1].Order, "21");
    EXPECT_EQ(rows[1].DisplayWidth, "80");
}

class StatusDialogTest : public test::PickerTest {
protected:
    // Each test starts with a combo holding both statuses, and CurrentStatus decides which of them
    // the dialog preselects.
    void SetUp() override { form_.KXComboBox1->addItems({"未审核", "已审核"}); }
    // Shows the dialog modally, lets the action work on it and gives the
    // result.
    int Run(std::function<void()> action) {
        // The callback refers to action by reference, so it has to run during ExecModal, before
        // Run returns.
        OnNextModal([&](QWidget*) { action(); });
        return ui::ExecModal(form_);
    }
    TSetStatusForm form_;
};

TEST_F(StatusDialogTest, EscapeConfirmsTheOtherStatus) {
    for (const auto& [current, chosen] :
         {std::pair<QString, QString>{"未审核", "已审核"}, {"已审核", "未审核"}}) {
        form_.CurrentStatus = current;
        QString shown;
        const int result = Run([&] {
            shown = form_.KXComboBox1->Text();
            EXPECT_EQ(QApplication::focusWidget(), form_.KXComboBox1);
            EXPECT_TRUE(test::ClippedTexts(form_).isEmpty())
                << test::ClippedTexts(form_).join("\n").toStdString();
            EXPECT_TRUE(test::SaveShot(form_, "setstatusform"));
            // Escape accepts here rather than rejecting: the dialog returns Accepted with the
            // other status left in the combo.
            QTest::keyClick(form_.KXComboBox1, Qt::Key_Escape);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(shown, chosen);
        EXPECT_EQ(form_.KXComboBox1->Text(), chosen);
    }
    EXPECT_TRUE(messages_.texts.isEmpty());
}

TEST_F(StatusDialogTest, NoChoiceIsRefusedAndCloseCancels) {
    const int result = Run([&] {
        // An empty CurrentStatus gives no preselection (index -1). 确定 then shows one message and
        // leaves the dialog open, and 关闭 rejects.
        EXPECT_EQ(form_.KXComboBox1->currentIndex(), -1);
        form_.Button_ok->click();
        EXPECT_TRUE(form_.isVisible());
        EXPECT_EQ(messages_.texts, QStringList({"必须选择状态"}));
        form_.Button_Close->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
}

// Enter chooses the status shown, as in the other pickers; on a button Tab
// reached it presses that button.
TEST_F(StatusDialogTest, EnterChoosesTheStatusShownOrPressesTheButtonReached) {
    // 2 is neither Accepted (1) nor Rejected (0). A key that leaves the dialog showing is closed
    // with it and shows up as a mismatch, instead of hanging the test.
    constexpr int kLeftOpen = 2;
    const struct {
        const char* name;
        Qt::Key key;
        int tabs;
        int result;
    } cases[] = {
        {"Enter in the list", Qt::Key_Return, 0, QDialog::Accepted},
        {"keypad Enter in the list", Qt::Key_Enter, 0, QDialog::Accepted},
        {"Enter on 确定", Qt::Key_Return, 1, QDialog::Accepted},
        {"Enter on 关闭", Qt::Key_Return, 2, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form_.CurrentStatus = "未审核";
        OnNextModal([&](QWidget*) {
            // Each Tab moves on from the combo: one reaches 确定 and two reach 关闭.
            for (int tab = 0; tab < c.tabs; ++tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), c.key);
            if (form_.isVisible())
                form_.done(kLeftOpen);
        });
        ForceForegroundFocus(&form_);
        EXPECT_EQ(ui::ExecModal(form_), c.result);
        // Every case shows 已审核, even 关闭: the preselection made from 未审核 stays in the combo
        // whichever way the dialog ends.
        EXPECT_EQ(form_.KXComboBox1->Text(), "已审核");
    }
    EXPECT_TRUE(messages_.texts.isEmpty());
}

class AccountPickerTest : public test::PickerTest {
protected:
    // Every account goes straight under root G001 with the given ORDER_ID. The values are pasted
    // into the SQL text, so a name must hold no quote.
    void AddAccount(const QString& id, const QString& name, int order) {
        Exec({QString("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, "
                      "MONEY_ACCOUNT_NAME, ORDER_ID) VALUES ('%1', 'G001', '%2', %3)")
                  .arg(id, name)
                  .arg(order)});
    }
    // Reads only the top-level item texts from column 0, in the tree's order.
    static QStringList Names(const TKXTreeView* tree) {
        QStringList names;
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            names << tree->topLevelItem(row)->text(0);
        return names;
    }
};

TEST_F(AccountPickerTest, AccountsInOrderFirstSelectedEscapeChooses) {
    // ORDER_ID runs 3, 1, 2 against codes 001, 002, 003, so the tree order 002, 003, 001 can only
    // come from ORDER_ID.
    AddAccount("001", "现金", 3);
    AddAccount("002", "工商银行", 1);
    AddAccount("003", "建设银行", 2);
    TSelectMoneyAccountRootForm form;
    EXPECT_EQ(Names(form.KXTreeView), QStringList({"工商银行", "建设银行", "现金"}));
    // Accounts have a single level, so a top-level item has no children.
    EXPECT_EQ(form.KXTreeView->topLevelItem(0)->childCount(), 0);
    OnNextModal([&](QWidget*) {
        // The first row, 002, is current when the picker shows, and Escape confirms it.
        EXPECT_EQ(form.KXTreeView->currentItem(), form.KXTreeView->topLevelItem(0));
        EXPECT_TRUE(test::ClippedTexts(form).isEmpty());
        EXPECT_TRUE(test::SaveShot(form, "selectmoneyaccountrootform"));
        QTest::keyClick(form.KXTreeView, Qt::Key_Escape);
    });
    EXPECT_EQ(ui::ExecModal(form), QDialog::Accepted);
    EXPECT_EQ(form.SelectedID, "002");
    EXPECT_EQ(form.SelectedName, "工商银行");

    // A double click chooses like "确定"; the choice stays for the next use.
    OnNextModal([&](QWidget*) {
        // The second show uses the same form. A double click on the third row, 001, accepts it,
        // and the tree keeps that row current.
        QTreeWidgetItem* third = form.KXTreeView->topLevelItem(2);
        form.KXTreeView->setCurrentItem(third);
        emit form.KXTreeView->itemDoubleClicked(third, 0);
    });
    EXPECT_EQ(ui::ExecModal(form), QDialog::Accepted);
    EXPECT_EQ(form.SelectedID, "001");
    EXPECT_EQ(form.SelectedName, "现金");
    EXPECT_EQ(form.KXTreeView->currentItem(), form.KXTreeView->topLevelItem(2));
}

// Shown as the ledger entry window shows it, the picker gives its tree the
// keyboard: Down chooses the next account and Esc confirms it.
TEST_F(AccountPickerTest, TheTreeHasTheKeyboardWhenThePickerShows) {
    AddAccount("001", "现金", 1);
    AddAccount("002", "工商银行", 2);
    TSelectMoneyAccountRootForm form;
    OnNextModal([&](QWidget*) {
        EXPECT_EQ(QApplication::focusWidget(), form.KXTreeView);
        // The keys are aimed at the form rather than the tree. With the tree focused, Down moves
        // from 现金 (order 1) to 工商银行 (order 2) and Escape confirms it.
        test::PressKey(&form, Qt::Key_Down);
        test::PressKey(&form, Qt::Key_Escape);
    });
    ForceForegroundFocus(&form);
    EXPECT_EQ(ui::ExecModal(form), QDialog::Accepted);
    EXPECT_EQ(form.SelectedName, "工商银行");
}

// Enter chooses the account the tree shows selected, as in the other
// pickers, or presses "确定" where Tab reached it; with none selected it
// explains as "确定" does.
TEST_F(AccountPickerTest, EnterChoosesTheSelectedAccount) {
    AddAccount("001", "现金", 1);
    AddAccount("002", "工商银行", 2);
    constexpr int kLeftOpen = 2;
    const struct {
        const char* name;
        Qt::Key key;
        int tabs;
        bool selected;
        int result;
        const char* chosen;
        QStringList said;
    } cases[] = {
        {"Enter in the tree", Qt::Key_Return, 0, true, QDialog::Accepted, "002", {}},
        {"keypad Enter in the tree", Qt::Key_Enter, 0, true, QDialog::Accepted, "002", {}},
        {"Enter on 确定", Qt::Key_Return, 1, true, QDialog::Accepted, "002", {}},
        {"Enter with none selected",
         Qt::Key_Return,
         0,
         false,
         kLeftOpen,
         "",
         {"必须选择一个资金账号节点"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are cleared for each case, since only the last case expects one.
        messages_.texts.clear();
        TSelectMoneyAccountRootForm form;
        OnNextModal([&](QWidget*) {
            // Down moves from 001 to 002, which is why the selected cases choose 002. The last
            // case then clears the current item, so Enter has nothing to choose and shows the
            // message.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            if (!c.selected)
                form.KXTreeView->setCurrentItem(nullptr);
            for (int tab = 0; tab < c.tabs; ++tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), c.key);
            if (form.isVisible())
                form.done(kLeftOpen);
        });
        ForceForegroundFocus(&form);
        EXPECT_EQ(ui::ExecModal(form), c.result);
        EXPECT_EQ(form.SelectedID, c.chosen);
        EXPECT_EQ(messages_.texts, c.said);
    }
}

// With no account to choose, "确定" explains and the close box leaves.
TEST_F(AccountPickerTest, EmptyTableCanBeLeft) {
    // No rows were added, so the tree is empty and nothing can be chosen.
    TSelectMoneyAccountRootForm form;
    OnNextModal([&](QWidget*) {
        form.Button_ok->click();
        EXPECT_EQ(messages_.texts, QStringList({"必须选择一个资金账号节点"}));
        EXPECT_TRUE(form.isVisible());
        form.close();
    });
    EXPECT_EQ(ui::ExecModal(form), QDialog::Rejected);
    EXPECT_TRUE(form.SelectedID.isEmpty());
}

// Once the selection is lost, Esc still leaves the window, choosing nothing.
TEST_F(AccountPickerTest, EscapeWithoutSelectionLeaves) {
    AddAccount("001", "现金", 1);
    TSelectMoneyAccountRootForm form;
    OnNextModal([&](QWidget*) {
        // With the current item cleared, Escape rejects silently, unlike Escape with a row
        // selected.
        form.KXTreeView->setCurrentItem(nullptr);
        QTest::keyClick(form.KXTreeView, Qt::Key_Escape);
    });
    EXPECT_EQ(ui::ExecModal(form), QDialog::Rejected);
    EXPECT_TRUE(messages_.texts.isEmpty());
    EXPECT_TRUE(form.SelectedID.isEmpty());
}

// Each picker shows beside the window it fills, which stays in sight.
TEST_F(AccountPickerTest, PickersShowBesideTheWindowTheyFill) {
    AddAccount("001", "现金", 1);
    QWidget entry;
    // An active plain window at 40,60, 300 by 300, is the window the pickers open beside; each
    // picker's frame must not overlap it.
    entry.setGeometry(40, 60, 300, 300);
    entry.show();
    QApplication::setActiveWindow(&entry);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
    TSelectMoneyAccountRootForm accounts;
    TSelectMoneyTypeForm subjects;
    for (QDialog* picker : std::initializer_list<QDialog*>{&accounts, &subjects}) {
        QRect placed;
        OnNextModal([&](QWidget* dialog) {
            placed = dialog->frameGeometry();
            dialog->close();
        });
        ui::ExecModal(*picker);
        EXPECT_FALSE(placed.intersects(entry.frameGeometry()))
            << picker->windowTitle().toStdString();
        // Activation goes back to the entry window after each picker closes, so the second picker
        // is placed beside it as well.
        QApplication::setActiveWindow(&entry);
    }
}

// Both pickers: Tab runs from the tree to their buttons as they stand below
// it, left to right, and reaches every one of them.
TEST_F(AccountPickerTest, TabRunsFromTheTreeToEveryButton) {
    AddAccount("001", "现金", 1);
    TSelectMoneyAccountRootForm accounts;
    TSelectMoneyTypeForm subjects;
    for (QDialog* picker : std::initializer_list<QDialog*>{&accounts, &subjects}) {
        SCOPED_TRACE(picker->windowTitle().toStdString());
        QList<QWidget*> ring;
        OnNextModal([&](QWidget* dialog) {
            // TabChain collects the focus ring from the shown dialog. StepsAgainstTheScreen lists
            // any step that breaks the tree-then-buttons, left-to-right order, and it must list
            // none.
            ring = test::TabChain(dialog);
            EXPECT_EQ(test::StepsAgainstTheScreen(*dialog, ring), QStringList());
            dialog->close();
        });
        ui::ExecModal(*picker);
        const QList<QPushButton*> buttons = picker->findChildren<QPushButton*>();
        // The ring holds the tree, each button and nothing else, so it is one longer than the
        // button list.
        EXPECT_EQ(ring.size(), buttons.size() + 1);
        EXPECT_TRUE(ring.contains(picker->findChild<QTreeWidget*>("KXTreeView")));
        for (QPushButton* button : buttons)
            EXPECT_TRUE(ring.contains(button)) << button->text().toStdString();
    }
}

class SubjectPickerTest : public test::PickerTest {
protected:
    void SetUp() override {
        // Two top-level subjects sit under root G001, 001 before 002 by ORDER_ID, and one child
        // 001001 sits under 001.
        const QStringList subjects[] = {{"001", "G001", "收入", "1"},
                                        {"002", "G001", "支出", "2"},
                                        {"001001", "001", "销售收入", "1"}};
        for (const QStringList& s : subjects)
            Exec({QString("INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
                          "MONEY_TYPE_NAME, ORDER_ID) VALUES ('%1', '%2', '%3', %4)")
                      .arg(s[0], s[1], s[2], s[3])});
    }
};

TEST_F(SubjectPickerTest, RootFirstThenTheChoiceStays) {
    TSelectMoneyTypeForm form;
    // Before the first show the selection is already the root, whose name is not a row in the
    // table.
    EXPECT_EQ(form.SelectedID, "G001");
    EXPECT_EQ(form.SelectedName, "帐款类别");
    OnNextModal([&](QWidget*) {
        TTreeNode* root = form.KXTreeView->topLevelItem(0);
        EXPECT_EQ(form.KXTreeView->currentItem(), root);
        EXPECT_EQ(root->text(0), "帐款类别");
        ASSERT_EQ(root->childCount(), 2);
        EXPECT_EQ(root->child(0)->text(0), "收入");
        EXPECT_TRUE(test::ClippedTexts(form).isEmpty());
        EXPECT_TRUE(test::SaveShot(form, "selectmoneytypeform"));
        form.Button_ok->click();
    });
    EXPECT_EQ(ui::ExecModal(form), QDialog::Accepted);
    // 确定 on the untouched root keeps G001.
    EXPECT_EQ(form.SelectedID, "G001");

    OnNextModal([&](QWidget*) {
        TTreeNode* income = form.KXTreeView->topLevelItem(0)->child(0);
        income->setExpanded(true);
        ASSERT_EQ(income->childCount(), 1);
        form.KXTreeView->setCurrentItem(income->child(0));
        QTest::keyClick(form.KXTreeView, Qt::Key_Escape);
    });
    EXPECT_EQ(ui::ExecModal(form), QDialog::Accepted);
    EXPECT_EQ(form.SelectedID, "001001");
    EXPECT_EQ(form.SelectedName, "销售收入");

    // The tree has the keyboard: Down moves to the next subject and Esc
    // confirms it, with no mouse.
    OnNextModal([&](QWidget*) {
        EXPECT_EQ(QApplication::focusWidget(), form.KXTreeView);
        // With 001 still expanded, the row after 001001 is 002, so Down then Escape gives 002.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(ui::ExecModal(form), QDialog::Accepted);
    EXPECT_EQ(form.SelectedID, "002");

    // A later show keeps the tree; "关闭" cancels and keeps the results.
    OnNextModal([&](QWidget*) {
        EXPECT_EQ(form.KXTreeView->GetNodeID(form.KXTreeView->currentItem()), "002");
        form.KXTreeView->setCurrentItem(form.KXTreeView->topLevelItem(0)->child(0));
        form.Button_Close->click();
    });
    EXPECT_EQ(ui::ExecModal(form), QDialog::Rejected);
    // 关闭 rejects, yet SelectedID is 001, the item made current just before. It follows the current
    // item, so a caller must look at the result code, not only at SelectedID.
    EXPECT_EQ(form.SelectedID, "001");
}

// Enter chooses the subject the tree shows selected, as in the other
// pickers; on a button Tab reached it presses that button.
TEST_F(SubjectPickerTest, EnterChoosesTheSelectedSubjectOrPressesTheButtonReached) {
    constexpr int kLeftOpen = 2;
    const struct {
        const char* name;
        Qt::Key key;
        int tabs;
        int result;
    } cases[] = {
        {"Enter in the tree", Qt::Key_Return, 0, QDialog::Accepted},
        {"keypad Enter in the tree", Qt::Key_Enter, 0, QDialog::Accepted},
        {"Enter on 确定", Qt::Key_Return, 1, QDialog::Accepted},
        {"Enter on 关闭", Qt::Key_Return, 2, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form in each case starts on root G001 and Down moves to 001, so every case, 关闭
        // included, leaves SelectedID at 001.
        TSelectMoneyTypeForm form;
        OnNextModal([&](QWidget*) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            for (int tab = 0; tab < c.tabs; ++tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), c.key);
            if (form.isVisible())
                form.done(kLeftOpen);
        });
        ForceForegroundFocus(&form);
        EXPECT_EQ(ui::ExecModal(form), c.result);
        EXPECT_EQ(form.SelectedID, "001");
        EXPECT_TRUE(messages_.texts.isEmpty());
    }
}

} // namespace
} // namespace kx
