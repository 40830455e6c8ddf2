// The subject and fund-account windows opened from the main window's
// commands: codes numbered per parent, level limits, and deletions refused
// while rows elsewhere still use a code.

#include "cashbook/registerwindows.h"
#include "cashbook/subjects/moneyaccountform.h"
#include "cashbook/subjects/moneyintoouttypeform.h"
#include "core/appstate.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/controls/dataaware/kxdbcombobox.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/data/kxquery.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "tests/core/programfixture.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/closewindow.h"
#include "tests/support/inputmethodquery.h"
#include "tests/support/numberentry.h"
#include "tests/support/tabchain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace kx::cashbook {
namespace {

// Each test starts from a reset program state, with user U01 holding add, edit and browse rights
// on programs 1 and 4 and the windows registered. The main window is made lazily by Open and
// destroyed by the destructor before the two forms are unregistered.
class CodeTreeFormTest : public ::testing::Test {
protected:
    CodeTreeFormTest() {
        test::ResetProgramState();
        // Questions the windows ask are answered yes unless a test sets otherwise; the deletion
        // test sets it to false to check that a declined confirmation deletes nothing.
        messages_.answer = true;
        // The id must match the USE_ID of the rights rows inserted below. The name is what later
        // shows up in CREATE_NAME and EDIT_NAME.
        AppUserId = QStringLiteral("U01");
        AppUserName = QStringLiteral("张三");
        // Pairs with the Unregister calls in the destructor, which remove both forms by name.
        RegisterWindows();
        // Add, edit and browse on both windows of the basic-data group.
        for (int program : {1, 4})
            Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, "
                                "ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) "
                                "VALUES ('U01', 2, %1, '是', '是', '是', '是', '否')")
                     .arg(program));
    }
    ~CodeTreeFormTest() override {
        // Order matters: the main window goes first, and the deferred deletes it leaves are
        // flushed before the forms are unregistered and the state is reset for the next test.
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TWindowRegistry::Unregister(TMoneyIntoOutTypeForm::kFormName);
        TWindowRegistry::Unregister(TMoneyAccountForm::kFormName);
        test::ResetProgramState();
    }

    // ASSERT_TRUE inside a void helper returns only from this helper: a failed statement marks the
    // test failed, but the caller goes on.
    void Exec(const QString& sql) { ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)); }
    // Returns the first value of the query as text, so tests compare counts and numbers as
    // strings; a COUNT(*) of five compares equal to "5".
    QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }

    // Makes the main window on first use and triggers the menu command. It then flushes posted
    // events so whatever the command posted is handled, and looks the window up by the form's
    // name. It returns null when no window of that type is working, which every caller checks with
    // ASSERT_NE.
    template <class Form> Form* Open(const QString& command) {
        if (!main_)
            main_ = std::make_unique<TMainForm>();
        main_->MenuItem(command)->trigger();
        QCoreApplication::sendPostedEvents();
        auto* window = qobject_cast<Form*>(FindWorkingWindow(Form::kFormName));
        if (window) {
            // The window is activated and waited for, so the key clicks and focus checks that
            // follow reach it.
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }
    // Command N14 opens the subject window and N27 the fund-account window; both are used through
    // the TCodeTreeForm base in the tests that cover both.
    TMoneyIntoOutTypeForm* OpenSubjects() { return Open<TMoneyIntoOutTypeForm>("N14"); }
    TMoneyAccountForm* OpenAccounts() { return Open<TMoneyAccountForm>("N27"); }

    // Walks only the items the tree has created so far. Tests therefore expand a node before
    // selecting its children; the deletion test shows that children appear only once their node is
    // opened.
    static void Select(TCodeTreeForm* window, const QString& id) {
        for (QTreeWidgetItemIterator it(window->KXTreeView); *it; ++it) {
            if (window->KXTreeView->GetNodeID(*it) == id) {
                window->KXTreeView->setCurrentItem(*it);
                return;
            }
        }
        // Records the failure without stopping; the current item stays as it was.
        ADD_FAILURE() << "no node " << id.toStdString();
    }
    // Selecting first makes the node current, and expanding it loads its children as items that
    // Select can then find.
    static void Expand(TCodeTreeForm* window, const QString& id) {
        Select(window, id);
        window->KXTreeView->currentItem()->setExpanded(true);
    }
    // Adds a child of the selected node under that name, as the user does.
    static void AddChild(TCodeTreeForm* window, TKXDBEdit* nameEdit, const QString& name) {
        // An add on the selected node must put the query into insert mode. A save that brings it
        // back to browse means the row was written. The ASSERT stops only this helper.
        window->button_add->click();
        ASSERT_EQ(window->Query->State(), db::dsInsert);
        Type(nameEdit, name);
        window->button_save->click();
        EXPECT_EQ(window->Query->State(), db::dsBrowse);
    }
    // Chinese text arrives from the input method, not as key presses.
    static void Type(TKXDBEdit* edit, const QString& text) {
        // The commit string replaces any selected text, which the rename step relies on after
        // selectAll.
        edit->setFocus();
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit, &event);
    }
    // Saves a screenshot as name.png under kx-screens in the temp folder, making the folder first;
    // only the save's success is checked.
    static void Grab(QWidget* window, const QString& name) {
        const QString folder = QDir::temp().filePath(QStringLiteral("kx-screens"));
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grab().save(folder + '/' + name + ".png"));
    }
    // The columns argument may be a concatenated expression, such as A || '/' || B, so several
    // fields of one subject compare as a single string. The id is quoted with QuotedStr.
    QString Subject(const QString& id, const QString& columns) {
        return Value("SELECT " + columns +
                     " FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = " + QuotedStr(id));
    }

    test::OpenDataFolder data_;
    // Collects the texts of the messages the windows show; tests call Clear before an action and
    // compare Texts after it.
    test::MessageRecorder messages_;
    // Reset by the destructor and by any test that needs a fresh main window for each case.
    std::unique_ptr<TMainForm> main_;
};

// Codes are the parent's code plus a three-figure number, and ORDER_ID counts from 1 under each
// parent. For example, 001 gets child 001001, then 001001001, then 001001001001 at the fourth
// level.
TEST_F(CodeTreeFormTest, SubjectsAreNumberedPerParentAndStopAtTheFourthLevel) {
    TMoneyIntoOutTypeForm* window = OpenSubjects();
    ASSERT_NE(window, nullptr);
    // Neither find nor print is offered on this window.
    EXPECT_FALSE(window->button_find->isVisible());
    EXPECT_FALSE(window->button_print->isVisible());
    Grab(window, "subjects");

    // The window opens on the root G001, so the first add becomes subject 001 with order 1, the
    // user's name and today's date.
    AddChild(window, window->KXDBEdit1, "收入");
    EXPECT_EQ(Subject("001", "PRIOR_ID || '/' || MONEY_TYPE_NAME || '/' || ORDER_ID || '/' || "
                             "CREATE_NAME || '/' || CREATE_DATE"),
              "G001/收入/1/张三/" + AppToday);
    AddChild(window, window->KXDBEdit1, "支出");
    EXPECT_EQ(Subject("002", "ORDER_ID"), "2");
    // Top-level item 0 is the root. Its second child is 支出, so the nodes follow the order numbers.
    EXPECT_EQ(window->KXTreeView->topLevelItem(0)->child(1)->text(0), "支出");

    QString parent = "001";
    // Each pass expands the subject added last and adds one child under it. The parent code grows
    // by 001 each time, ending at the fourth-level code checked next.
    for (const QString name : {"工资", "奖金", "年终"}) {
        Expand(window, parent);
        AddChild(window, window->KXDBEdit1, name);
        parent += "001";
        EXPECT_EQ(Subject(parent, "MONEY_TYPE_NAME || '/' || ORDER_ID"), name + "/1");
    }
    EXPECT_EQ(parent, "001001001001");
    TTreeNode* first = window->KXTreeView->topLevelItem(0)->child(0);
    first->setExpanded(false);
    // Icons do not compare directly, so both are rendered at 16 pixels and compared as images; a
    // collapsed node shows the style's closed-folder icon.
    EXPECT_EQ(first->icon(0).pixmap(16).toImage(),
              window->style()->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16).toImage());
    // The node is opened again so its deepest child exists as an item for Expand to select.
    first->setExpanded(true);
    Expand(window, parent);
    messages_.Clear();
    // An add on the fourth level is refused: the query stays in browse and one message is shown.
    // The count stays at five: two top-level subjects and three nested ones.
    window->button_add->click();
    EXPECT_EQ(window->Query->State(), db::dsBrowse);
    EXPECT_EQ(messages_.Texts(), QStringList{"借贷科目只能有四级"});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_INTO_OUT_TYPE_TABLE"), "5");

    // Renaming the selected subject renames its node.
    window->button_edit->click();
    // Panel4 is disabled during the edit and enabled again once the save ends it.
    ASSERT_EQ(window->Query->State(), db::dsEdit);
    EXPECT_FALSE(window->Panel4->isEnabled());
    window->KXDBEdit1->setFocus();
    window->KXDBEdit1->selectAll();
    Type(window->KXDBEdit1, "年终奖");
    window->button_save->click();
    EXPECT_TRUE(window->Panel4->isEnabled());
    // The save writes the new name and sets EDIT_NAME to the current user. The node and its
    // visible text follow the rename without the tree being reloaded.
    EXPECT_EQ(Subject(parent, "MONEY_TYPE_NAME || '/' || EDIT_NAME"), "年终奖/张三");
    EXPECT_EQ(window->KXTreeView->GetNodeName(window->SelectedNode), "年终奖");
    EXPECT_EQ(window->SelectedNode->text(0), "年终奖");
    // Closes and frees the window so nothing of it outlives the test.
    test::CloseAndFree(window);
}

TEST_F(CodeTreeFormTest, RootAndParentsAndUsedSubjectsAreNotDeleted) {
    // Subject 001 has a child, 002 is used by the record inserted next, and 003 is neither, so
    // only 003 can be deleted.
    Exec("INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, "
         "ORDER_ID) VALUES ('001', 'G001', '收入', 1), ('001001', '001', '工资', 1), "
         "('002', 'G001', '支出', 2), ('003', 'G001', '杂项', 3)");
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID) VALUES "
         "('1', '200703000001', '002')");
    TMoneyIntoOutTypeForm* window = OpenSubjects();
    ASSERT_NE(window, nullptr);
    // Expanding the root creates the top-level subjects as items for Select.
    Expand(window, "G001");

    const struct {
        const char* id;
        const char* message;
    } refusals[] = {{"G001", "根节点不能删除"},
                    {"001", "请先删除该借贷科目的下级借贷科目"},
                    {"002", "有该借贷科目的收支记录，该借贷科目不能删除"}};
    // Each refused deletion shows exactly its one message. Afterwards the table still holds four
    // rows and the root keeps three children.
    for (const auto& refusal : refusals) {
        Select(window, refusal.id);
        messages_.Clear();
        window->button_delete->click();
        EXPECT_EQ(messages_.Texts(), QStringList{refusal.message}) << refusal.id;
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_INTO_OUT_TYPE_TABLE"), "4");
    EXPECT_EQ(window->KXTreeView->topLevelItem(0)->childCount(), 3);

    Select(window, "003");
    // Declining the confirmation leaves both the table and the tree as they were.
    messages_.answer = false;
    window->button_delete->click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_INTO_OUT_TYPE_TABLE"), "4");
    EXPECT_EQ(window->KXTreeView->topLevelItem(0)->childCount(), 3) << "deletion declined";
    messages_.answer = true;
    // Once confirmed, subject 003 leaves the table and the tree, and the root has two children
    // left.
    window->button_delete->click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = "
                    "'003'"),
              "0");
    EXPECT_EQ(window->KXTreeView->topLevelItem(0)->childCount(), 2);

    // A child added under a node never opened shows once the node is opened.
    Select(window, "001");
    AddChild(window, window->KXDBEdit1, "奖金");
    // The new subject takes the next free code under 001. Since 001001 exists, that is 001002,
    // with order 2.
    EXPECT_EQ(Subject("001002", "PRIOR_ID || '/' || ORDER_ID"), "001/2");
    // Before the node is opened it holds one child item; opening it loads both children from the
    // table, with 奖金 second by order.
    EXPECT_EQ(window->SelectedNode->childCount(), 1);
    window->SelectedNode->setExpanded(true);
    EXPECT_EQ(window->SelectedNode->childCount(), 2);
    EXPECT_EQ(window->SelectedNode->child(1)->text(0), "奖金");
    test::CloseAndFree(window);
}

TEST_F(CodeTreeFormTest, AccountsStayOnOneLevelAndLedgerRowsKeepThem) {
    TMoneyAccountForm* window = OpenAccounts();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->button_find->isVisible());
    EXPECT_FALSE(window->button_print->isVisible());
    Grab(window, "accounts");
    // Two adds under the root give accounts 001 and 002 with orders 1 and 2.
    AddChild(window, window->KXDBEdit5, "现金");
    AddChild(window, window->KXDBEdit5, "工行");
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(MONEY_ACCOUNT_ID || ':' || ORDER_ID, ',') FROM "
                    "KX_MONEY_ACCOUNT_TABLE"),
              "001:1,002:2");

    messages_.Clear();
    window->button_add->click();
    Type(window->KXDBEdit5, "现金");
    window->button_save->click();
    // A duplicate name keeps the row in insert mode with its message; cancel drops the unsaved
    // row.
    EXPECT_EQ(window->Query->State(), db::dsInsert) << "a duplicate name stays in edit";
    EXPECT_EQ(messages_.Texts(), QStringList{"资金账号名称重复"});
    window->button_cancel->click();

    // A duplicate order number and an empty name are refused the same way.
    Expand(window, "G001");
    Select(window, "002");
    messages_.Clear();
    window->button_edit->click();
    window->KXDBEdit3->setFocus();
    window->KXDBEdit3->selectAll();
    // With the whole text selected, typing 1 gives account 002 the order number of 001, so the
    // save is refused and the query stays in edit mode.
    QTest::keyClicks(window->KXDBEdit3, "1");
    window->button_save->click();
    EXPECT_EQ(window->Query->State(), db::dsEdit);
    window->button_cancel->click();
    window->button_edit->click();
    window->KXDBEdit5->setFocus();
    window->KXDBEdit5->selectAll();
    // Delete on the selected name empties it, and the save refuses the empty name.
    QTest::keyClick(window->KXDBEdit5, Qt::Key_Delete);
    window->button_save->click();
    EXPECT_EQ(window->Query->State(), db::dsEdit);
    window->button_cancel->click();
    // Both refusals show their message once, in order, and the stored row still reads 工行:2.
    EXPECT_EQ(messages_.Texts(), (QStringList{"序号重复", "资金账号必须有一个值"}));
    EXPECT_EQ(Value("SELECT MONEY_ACCOUNT_NAME || ':' || ORDER_ID FROM KX_MONEY_ACCOUNT_TABLE "
                    "WHERE MONEY_ACCOUNT_ID = '002'"),
              "工行:2");

    Select(window, "001");
    messages_.Clear();
    // Accounts have only one level, so an add with an account selected is refused.
    window->button_add->click();
    EXPECT_EQ(messages_.Texts(), QStringList{"资金账号只能有一级"});

    // One month row points at account 001 and one day row at 002; either kind of ledger row blocks
    // the deletion with the same message, and both accounts remain.
    Exec("INSERT INTO KX_MONEY_MONTH_TABLE (MONEY_ACCOUNT_ID) VALUES ('001')");
    Exec("INSERT INTO KX_MONEY_DAY_TABLE (MONEY_ACCOUNT_ID) VALUES ('002')");
    for (const QString id : {"001", "002"}) {
        Select(window, id);
        messages_.Clear();
        window->button_delete->click();
        EXPECT_EQ(messages_.Texts(), QStringList{"有该资金账号的收支台账记录，该资金账号不能删除"});
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_ACCOUNT_TABLE"), "2");
    test::CloseAndFree(window);
}

// The drop-down choice of the very first add in a freshly opened window is
// stored, picked with the keyboard or from the opened list.
TEST_F(CodeTreeFormTest, TheFirstAddInAFreshWindowKeepsItsDropDownChoice) {
    // A null choice means the combo's third item, read from the combo itself, is picked.
    enum class TPick { Keys, List };
    struct TCase {
        const char* command;
        const char* column;
        TPick pick;
        const char* choice;
    };
    const TCase cases[] = {
        {"N27", "MONEY_ACCOUNT_TYPE", TPick::Keys, "银行账"},
        {"N27", "MONEY_ACCOUNT_TYPE", TPick::List, "现金账"},
        {"N14", "CASH_FLOWS", TPick::Keys, nullptr},
        {"N14", "CASH_FLOWS", TPick::List, nullptr},
    };
    int added = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.pick == TPick::Keys ? " keys" : " list"));
        // The main window is dropped and its deferred deletes are flushed each round. Every case
        // therefore opens a fresh window, and its add is the first one there.
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool accounts = QLatin1String(c.command) == QLatin1String("N27");
        TCodeTreeForm* window = accounts ? static_cast<TCodeTreeForm*>(OpenAccounts())
                                         : static_cast<TCodeTreeForm*>(OpenSubjects());
        ASSERT_NE(window, nullptr);
        // qobject_cast yields null for the other type; only the pointer that matches accounts is
        // used.
        auto* account = qobject_cast<TMoneyAccountForm*>(window);
        auto* subject = qobject_cast<TMoneyIntoOutTypeForm*>(window);
        TKXDBComboBox* combo = accounts ? account->KXDBComboBox1 : subject->KXDBComboBox1;
        TKXDBEdit* nameEdit = accounts ? account->KXDBEdit5 : subject->KXDBEdit1;
        window->button_add->click();
        ASSERT_EQ(window->Query->State(), db::dsInsert);
        // A running counter gives each case its own name, so the stored row can be found by name.
        const QString name = QStringLiteral("名称%1").arg(++added);
        Type(nameEdit, name);
        const QString choice = c.choice ? QString::fromUtf8(c.choice) : combo->itemText(2);
        combo->setFocus();
        if (c.pick == TPick::Keys) {
            // Down steps until the combo shows the choice, and Tab then leaves the box as a user
            // would.
            while (combo->currentText() != choice)
                QTest::keyClick(combo, Qt::Key_Down);
            QTest::keyClick(combo, Qt::Key_Tab);
        } else {
            // The popup is opened and the item's centre is clicked in the view's viewport, at the
            // row findText gives for the choice.
            combo->showPopup();
            QAbstractItemView* list = combo->view();
            const QModelIndex item = list->model()->index(combo->findText(choice), 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(item).center());
        }
        ASSERT_EQ(combo->currentText(), choice);
        window->button_save->click();
        EXPECT_EQ(window->Query->State(), db::dsBrowse);
        const QString table = accounts ? "KX_MONEY_ACCOUNT_TABLE" : "KX_MONEY_INTO_OUT_TYPE_TABLE";
        const QString nameColumn = accounts ? "MONEY_ACCOUNT_NAME" : "MONEY_TYPE_NAME";
        // ifnull turns NULL into '-', so a choice that was not stored shows as '-' and fails
        // against the expected text.
        EXPECT_EQ(Value("SELECT ifnull(" + QString::fromLatin1(c.column) + ",'-') FROM " + table +
                        " WHERE " + nameColumn + " = " + QuotedStr(name)),
                  choice);
        test::CloseAndFree(window);
    }
}

// In both windows Tab runs from the tree down the inputs beside it, as they
// stand, and stops nowhere that shows no focus; the tool-bar buttons show
// their keys.
TEST_F(CodeTreeFormTest, TabRunsFromTheTreeDownTheInputs) {
    for (const bool accounts : {false, true}) {
        SCOPED_TRACE(accounts ? "accounts" : "subjects");
        TCodeTreeForm* window = accounts ? static_cast<TCodeTreeForm*>(OpenAccounts())
                                         : static_cast<TCodeTreeForm*>(OpenSubjects());
        ASSERT_NE(window, nullptr);
        // TabChain gives the focus stops in Tab order. StepsAgainstTheScreen returns complaints
        // about steps that do not follow the screen, and the test expects none.
        const QList<QWidget*> ring = test::TabChain(window);
        EXPECT_EQ(test::StepsAgainstTheScreen(*window, ring), QStringList());
        EXPECT_TRUE(ring.contains(window->KXTreeView));
        // The account window has 13 stops and the subject window 9. Each stop must be the tree, a
        // line edit or a combo box.
        EXPECT_EQ(ring.size(), accounts ? 13 : 9);
        for (QWidget* control : ring)
            EXPECT_TRUE(control == window->KXTreeView || control->inherits("QLineEdit") ||
                        control->inherits("QComboBox"))
                << test::StopName(control).toStdString();
        test::CloseAndFree(window);
    }
}

// Both code trees are worked by keys: Tab reaches the tree from the tool
// bar, the arrows choose the subject or account the inputs show, and Enter
// moves on to the first input.
TEST_F(CodeTreeFormTest, TheTreeTakesTheArrowsAndTabReachesIt) {
    // Two subjects and two accounts give the arrows rows to move between in each window.
    Exec("INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, "
         "ORDER_ID) VALUES ('001', 'G001', '收入', 1), ('002', 'G001', '支出', 2)");
    Exec("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, MONEY_ACCOUNT_NAME, "
         "ORDER_ID) VALUES ('001', 'G001', '现金', 1), ('002', 'G001', '工商银行', 2)");
    for (const bool accounts : {false, true}) {
        SCOPED_TRACE(accounts ? "accounts" : "subjects");
        TCodeTreeForm* window = accounts ? static_cast<TCodeTreeForm*>(OpenAccounts())
                                         : static_cast<TCodeTreeForm*>(OpenSubjects());
        ASSERT_NE(window, nullptr);
        // Every tool button shows its key: Tab goes from the bar to the tree.
        window->ToolBar1->setFocus();
        // From the tool bar one Tab lands on the tree.
        EXPECT_EQ(test::KeyToFocus(Qt::Key_Tab), window->KXTreeView);
        const struct {
            Qt::Key key;
            const char* id;
        } moves[] = {{Qt::Key_Down, "001"}, {Qt::Key_Down, "002"}, {Qt::Key_Up, "001"}};
        // For each arrow the tree keeps the focus, and the selected id follows it: 001, then 002,
        // then back to 001.
        for (const auto& move : moves) {
            EXPECT_EQ(test::KeyToFocus(move.key), window->KXTreeView);
            EXPECT_EQ(window->SelectedID(), move.id);
        }
        // Return moves the focus out of the tree into the detail panel.
        EXPECT_NE(test::KeyToFocus(Qt::Key_Return), window->KXTreeView);
        EXPECT_TRUE(window->DetailPanel->isAncestorOf(QApplication::focusWidget()));
        test::CloseAndFree(window);
    }
}

// F5 and F6 leave the disabled tree: the focus goes to the first input, its
// text selected, so the keyboard goes on where the row is edited.
TEST_F(CodeTreeFormTest, AddAndEditPutTheFocusInTheFirstInput) {
    // One subject gives F6 a row to edit.
    Exec("INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, "
         "ORDER_ID) VALUES ('001', 'G001', '收入', 1)");
    TMoneyIntoOutTypeForm* subjects = OpenSubjects();
    ASSERT_NE(subjects, nullptr);
    // F5 goes to whatever holds the focus when the window opens.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_EQ(subjects->Query->State(), db::dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), subjects->KXDBEdit1);
    subjects->button_cancel->click();
    Expand(subjects, "001");
    subjects->KXTreeView->setFocus();
    // F6 on subject 001 enters edit mode with the name box focused and its whole text selected, so
    // typing replaces the name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_EQ(subjects->Query->State(), db::dsEdit);
    EXPECT_EQ(QApplication::focusWidget(), subjects->KXDBEdit1);
    EXPECT_EQ(subjects->KXDBEdit1->selectedText(), "收入");
    subjects->button_cancel->click();
    test::CloseAndFree(subjects);

    TMoneyAccountForm* accounts = OpenAccounts();
    ASSERT_NE(accounts, nullptr);
    // In the account window F5 focuses KXDBEdit5, the box AddChild types account names into.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_EQ(accounts->Query->State(), db::dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), accounts->KXDBEdit5);
    accounts->button_cancel->click();
    test::CloseAndFree(accounts);
}

// In a new account (F5) and an edited one (F6), the number, date and amount
// boxes take no input method, asked as the input method asks Qt while the
// box has the focus, and a key they refuse stays as typed and is told by
// the box's label when the account is saved.
TEST_F(CodeTreeFormTest, AccountNumberBoxesTakeNoInputMethodAndRefuseByTheirLabel) {
    Exec("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, MONEY_ACCOUNT_NAME, "
         "ORDER_ID) VALUES ('001', 'G001', '现金', 1)");
    TMoneyAccountForm* window = OpenAccounts();
    ASSERT_NE(window, nullptr);
    for (const Qt::Key key : {Qt::Key_F5, Qt::Key_F6}) {
        SCOPED_TRACE(key == Qt::Key_F5 ? "F5" : "F6");
        // F5 on the root starts a new account, and F6 on 001 edits the existing one.
        Select(window, key == Qt::Key_F5 ? "G001" : "001");
        window->KXTreeView->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_EQ(window->Query->State(), key == Qt::Key_F5 ? db::dsInsert : db::dsEdit);
        // Wrong is expected empty. NumberBoxes names, by column, the boxes that take no input
        // method.
        const test::ImeAnswers answers = test::AskInputMethodOfEachBox(window);
        EXPECT_EQ(answers.Wrong, QStringList());
        EXPECT_EQ(answers.NumberBoxes,
                  QStringList({"ORDER_ID", "START_MONEY_ACCOUNT_DATE", "START_MONEY_ACCOUNT",
                               "START_MONEY_ACCOUNT_INTO", "START_MONEY_ACCOUNT_OUT", "CREATE_DATE",
                               "EDIT_DATE"}));
        messages_.Clear();
        // The focus reason is Tab, as if the user had tabbed into the date box.
        window->KXDBComboEdit1->setFocus(Qt::TabFocusReason);
        // The letter is kept with no message at once; the refusal comes on save, names the box's
        // label, and leaves the row unsaved.
        QTest::keyClick(window->KXDBComboEdit1, Qt::Key_X);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages_.Texts(), QStringList());
        EXPECT_EQ(window->KXDBComboEdit1->text(), "x");
        window->button_save->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(messages_.Texts(), QStringList{"启用日期是错误的数据：不能输入“x”"});
        EXPECT_NE(window->Query->State(), db::dsBrowse);
        window->button_cancel->click();
    }
}

// The opening balances take an amount as every amount box does: commas
// group thousands, a minus sign only in front, and a text the box cannot
// hold or a value below the cent is refused by the box's name with nothing
// stored.
TEST_F(CodeTreeFormTest, OpeningBalancesTakeAmountsLikeEveryAmountBox) {
    TMoneyAccountForm* window = OpenAccounts();
    ASSERT_NE(window, nullptr);
    window->button_add->click();
    ASSERT_EQ(window->Query->State(), db::dsInsert);
    Type(window->KXDBEdit5, "现金");
    const auto typeInto = [](TKXDBEdit* edit, const QString& text) {
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, text);
    };
    // Comma grouping is taken in the opening balance.
    typeInto(window->KXDBEdit1, "12,345,678.91");
    // The hyphens of a date count as extra minus signs in an amount box, so the save is refused by
    // that box's name.
    typeInto(window->KXDBEdit2, "2026-12-01");
    QCoreApplication::processEvents();
    EXPECT_EQ(window->KXDBEdit2->text(), "2026-12-01")
        << "a hyphen is no part of an amount: the date stays as typed, to be typed over";
    window->button_save->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages_.Texts(), QStringList{"期初借方累计是错误的数据：只能有一个负号"})
        << "by the box's name when the row is written";
    EXPECT_EQ(window->Query->State(), db::dsInsert);
    messages_.Clear();
    // Selecting all first makes the typed 1,000 replace the date. The stored values come back as
    // 1000.0 and -1234.5 with the commas gone.
    window->KXDBEdit2->selectAll();
    typeInto(window->KXDBEdit2, "1,000");
    typeInto(window->KXDBEdit4, "-1,234.5");
    window->button_save->click();
    EXPECT_EQ(messages_.Texts(), QStringList());
    EXPECT_EQ(Value("SELECT START_MONEY_ACCOUNT || '/' || START_MONEY_ACCOUNT_INTO || '/' || "
                    "START_MONEY_ACCOUNT_OUT FROM KX_MONEY_ACCOUNT_TABLE"),
              "12345678.91/1000.0/-1234.5");

    Expand(window, "G001");
    Select(window, "001");
    window->button_edit->click();
    ASSERT_EQ(window->Query->State(), db::dsEdit);
    // The value is too long for the box, so the save is refused, the focus returns to the box, and
    // cancel leaves the stored balance as it was.
    typeInto(window->KXDBEdit1, "99,999,999,999,999.99");
    window->button_save->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages_.Texts(), QStringList{"启动期初余额是错误的数据：最多16位数字和小数点"});
    EXPECT_EQ(window->Query->State(), db::dsEdit);
    EXPECT_EQ(QApplication::focusWidget(), window->KXDBEdit1);
    window->button_cancel->click();
    EXPECT_EQ(Value("SELECT START_MONEY_ACCOUNT FROM KX_MONEY_ACCOUNT_TABLE"), "12345678.91");

    // A value below the cent is refused by the box's name and stored by
    // nothing; the same box then takes an amount to the cent.
    messages_.Clear();
    window->button_edit->click();
    ASSERT_EQ(window->Query->State(), db::dsEdit);
    // Three decimals are refused, and the stored amount stays at -1234.5.
    typeInto(window->KXDBEdit4, "0.125");
    window->button_save->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages_.Texts(), QStringList{"期初贷方累计是错误的数据：最多2位小数"});
    EXPECT_EQ(window->Query->State(), db::dsEdit);
    EXPECT_EQ(QApplication::focusWidget(), window->KXDBEdit4);
    EXPECT_EQ(Value("SELECT START_MONEY_ACCOUNT_OUT FROM KX_MONEY_ACCOUNT_TABLE"), "-1234.5");
    // The refused text stays as typed, the cursor behind it: 0.125 becomes
    // 0.13 key by key.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(window->KXDBEdit4, Qt::Key_Backspace);
    QTest::keyClicks(window->KXDBEdit4, "3");
    window->button_save->click();
    EXPECT_EQ(window->Query->State(), db::dsBrowse);
    EXPECT_EQ(Value("SELECT typeof(START_MONEY_ACCOUNT_OUT) || ' ' || START_MONEY_ACCOUNT_OUT "
                    "FROM KX_MONEY_ACCOUNT_TABLE"),
              "real 0.13");
    // Only the refusal from this round remains, since the messages were cleared before it.
    EXPECT_EQ(messages_.Texts().size(), 1);
    test::CloseAndFree(window);
}

// A refused opening balance stays as typed with the cursor behind it: the
// one Backspace that mends a slip takes one character away, and the save
// refuses the box again, the stored balance untouched.
TEST_F(CodeTreeFormTest, ARefusedOpeningBalanceIsMendedOneCharacterAtATime) {
    Exec("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, MONEY_ACCOUNT_NAME, "
         "ORDER_ID, START_MONEY_ACCOUNT) VALUES ('001', 'G001', '现金', 1, 123456.7)");
    TMoneyAccountForm* window = OpenAccounts();
    ASSERT_NE(window, nullptr);
    Expand(window, "G001");
    Select(window, "001");
    window->button_edit->click();
    ASSERT_EQ(window->Query->State(), db::dsEdit);
    TKXDBEdit* box = window->KXDBEdit1;
    box->setFocus(Qt::TabFocusReason);
    // A comma out of place makes the text refused as typed.
    test::Retype(box, "1234,56.7");
    for (const char* shown : {"1234,56.7", "1234,56."}) {
        SCOPED_TRACE(shown);
        // The first pass saves the text as typed. The second takes one Backspace, which removes
        // only the 7 and leaves 1234,56.
        if (box->text() != shown)
            QTest::keyClick(box, Qt::Key_Backspace);
        messages_.Clear();
        // F8 saves here; each save is refused with one message, the text and cursor stay as they
        // were, nothing is selected, and the balance is untouched.
        QTest::keyClick(box, Qt::Key_F8);
        QCoreApplication::processEvents();
        ASSERT_EQ(messages_.Texts().size(), 1);
        EXPECT_TRUE(messages_.Texts()[0].startsWith("启动期初余额是错误的数据"))
            << messages_.Texts()[0].toStdString();
        EXPECT_EQ(window->Query->State(), db::dsEdit);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), shown);
        EXPECT_FALSE(box->hasSelectedText());
        EXPECT_EQ(box->cursorPosition(), box->text().size());
        EXPECT_EQ(Value("SELECT START_MONEY_ACCOUNT FROM KX_MONEY_ACCOUNT_TABLE"), "123456.7");
    }
    window->button_cancel->click();
    test::CloseAndFree(window);
}

// The opening amount takes the full-width figures an input method types,
// typed or pasted, and refuses any other key or pasted text by its caption
// where it comes in; the order number, a number column shown in a text box,
// does the same, keeping a slip typed behind its figures for the save to
// refuse. What the boxes show is what is stored.
TEST_F(CodeTreeFormTest, NumberBoxesTakeFiguresOfEveryWidthAndNameWhatTheyRefuse) {
    TMoneyAccountForm* window = OpenAccounts();
    ASSERT_NE(window, nullptr);
    window->button_add->click();
    Type(window->KXDBEdit5, "现金");
    // One account is saved first so every case edits an existing row.
    window->button_save->click();
    ASSERT_EQ(window->Query->State(), db::dsBrowse);
    Expand(window, "G001");
    Select(window, "001");
    // Each case types or pastes its input and checks what the box shows, the refusals named by the
    // caption, and the value stored as a real.
    for (const test::NumberEntryCase& c : test::kNumberEntryCases) {
        SCOPED_TRACE(std::string(c.input) + (c.pasted ? " pasted" : " typed"));
        messages_.Clear();
        window->button_edit->click();
        ASSERT_EQ(window->Query->State(), db::dsEdit);
        window->KXDBEdit1->setFocus(Qt::TabFocusReason);
        test::PutNumber(window->KXDBEdit1, c);
        EXPECT_EQ(window->KXDBEdit1->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(messages_.Texts(), test::NumberEntryRefusals("启动期初余额", c));
        test::SaveNumber(window->KXDBEdit1, c);
        EXPECT_EQ(window->Query->State(), db::dsBrowse);
        EXPECT_EQ(Value("SELECT typeof(START_MONEY_ACCOUNT) FROM KX_MONEY_ACCOUNT_TABLE"), "real");
        EXPECT_DOUBLE_EQ(Value("SELECT START_MONEY_ACCOUNT FROM KX_MONEY_ACCOUNT_TABLE").toDouble(),
                         c.stored);
    }
    // Each misplaced-comma text is refused on F8 with the stored value unchanged. Retyping
    // -1,234.5 and saving then brings the row back to browse before the next text.
    for (const char* text : test::kMisplacedCommas) {
        SCOPED_TRACE(text);
        const QString before = Value("SELECT START_MONEY_ACCOUNT FROM KX_MONEY_ACCOUNT_TABLE");
        messages_.Clear();
        window->button_edit->click();
        window->KXDBEdit1->setFocus(Qt::TabFocusReason);
        test::Retype(window->KXDBEdit1, text);
        EXPECT_EQ(window->KXDBEdit1->text(), text);
        QTest::keyClick(window->KXDBEdit1, Qt::Key_F8);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages_.Texts(), QStringList{test::MisplacedCommaRefusal("启动期初余额")});
        EXPECT_EQ(window->Query->State(), db::dsEdit);
        EXPECT_EQ(Value("SELECT START_MONEY_ACCOUNT FROM KX_MONEY_ACCOUNT_TABLE"), before);
        test::Retype(window->KXDBEdit1, "-1,234.5");
        QTest::keyClick(window->KXDBEdit1, Qt::Key_F8);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->Query->State(), db::dsBrowse);
        EXPECT_EQ(Value("SELECT START_MONEY_ACCOUNT FROM KX_MONEY_ACCOUNT_TABLE"), "-1234.5");
    }
    messages_.Clear();
    window->button_edit->click();
    window->KXDBEdit3->setFocus(Qt::TabFocusReason);
    window->KXDBEdit3->selectAll();
    // Full-width 7 is taken. Then 8a keeps the 8 and the slip with no message until the save.
    test::TypeAnyWidth(window->KXDBEdit3, "７");
    window->KXDBEdit3->selectAll();
    test::TypeAnyWidth(window->KXDBEdit3, "8a");
    QCoreApplication::processEvents();
    EXPECT_EQ(window->KXDBEdit3->text(), "8a") << "a slip keeps the figures before it";
    EXPECT_EQ(messages_.Texts(), QStringList());
    window->button_save->click();
    QCoreApplication::processEvents();
    // The save names the refused character, and ORDER_ID stays 1.
    EXPECT_EQ(messages_.Texts(), QStringList{"序号是错误的数据：不能输入“a”"});
    EXPECT_EQ(Value("SELECT ORDER_ID FROM KX_MONEY_ACCOUNT_TABLE"), "1");
    // Backspace removes the a, and the save stores 8 as an integer.
    QTest::keyClick(window->KXDBEdit3, Qt::Key_Backspace);
    window->button_save->click();
    EXPECT_EQ(Value("SELECT typeof(ORDER_ID)||' '||ORDER_ID FROM KX_MONEY_ACCOUNT_TABLE"),
              "integer 8");
    test::CloseAndFree(window);
}

// An order number beyond what its column holds, with a slip kept where it
// was typed, or emptied, is refused by the box's name, in the words of every
// number box, in both windows that have one; nothing is stored, the text
// stays as typed with the cursor behind it, and the edge values themselves
// are taken.
TEST_F(CodeTreeFormTest, AnOrderNumberBeyondItsColumnIsRefusedByTheBoxName) {
    // The limits are those of a 32-bit integer. 2147483648 is one above the maximum and
    // -2147483649 one below the minimum, while the two edge values themselves are stored.
    const struct {
        const char* typed; // empty: the number deleted
        QString refusal;   // empty: stored as typed
    } cases[] = {
        {"1x", QStringLiteral("序号是错误的数据：不能输入“x”")},
        {"", QStringLiteral("序号必须有一个值")},
        {"99999999999999", QStringLiteral("序号是错误的数据：不能大于2147483647")},
        {"2147483648", QStringLiteral("序号是错误的数据：不能大于2147483647")},
        {"-2147483649", QStringLiteral("序号是错误的数据：不能小于-2147483648")},
        {"2147483647", {}},
        {"-2147483648", {}},
    };
    // Each window with a first row, and its order number box.
    const std::function<std::pair<TCodeTreeForm*, TKXDBEdit*>()> opens[] = {
        [this]() -> std::pair<TCodeTreeForm*, TKXDBEdit*> {
            TMoneyAccountForm* window = OpenAccounts();
            if (!window)
                return {};
            AddChild(window, window->KXDBEdit5, "现金");
            return {window, window->KXDBEdit3};
        },
        [this]() -> std::pair<TCodeTreeForm*, TKXDBEdit*> {
            TMoneyIntoOutTypeForm* window = OpenSubjects();
            if (!window)
                return {};
            AddChild(window, window->KXDBEdit1, "收入");
            return {window, window->KXDBEdit3};
        }};
    for (const auto& open : opens) {
        const auto [window, box] = open();
        ASSERT_NE(window, nullptr);
        // The table name comes from the query, so the same checks run against both tables.
        const QString table = window->Query->TableName();
        Expand(window, "G001");
        Select(window, "001");
        for (const auto& c : cases) {
            SCOPED_TRACE(table.toStdString() + " " + c.typed);
            const QString before = Value("SELECT ORDER_ID FROM " + table);
            messages_.Clear();
            window->button_edit->click();
            box->setFocus(Qt::TabFocusReason);
            test::Retype(box, c.typed);
            // For the empty case Delete is pressed after retyping nothing, as when the number is
            // deleted.
            if (!*c.typed)
                QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClick(box, Qt::Key_F8);
            QCoreApplication::processEvents();
            // An accepted value is stored exactly as typed, and the loop moves on without
            // cancelling.
            if (c.refusal.isEmpty()) {
                EXPECT_TRUE(messages_.Texts().isEmpty())
                    << messages_.Texts().join('|').toStdString();
                EXPECT_EQ(Value("SELECT ORDER_ID FROM " + table), c.typed);
                continue;
            }
            EXPECT_EQ(messages_.Texts(), QStringList{c.refusal});
            EXPECT_EQ(window->Query->State(), db::dsEdit);
            EXPECT_EQ(QApplication::focusWidget(), box);
            // A refused value stays as typed, with no selection, the cursor at its end and the
            // stored order number unchanged; cancel then ends the edit.
            EXPECT_EQ(box->text(), c.typed);
            EXPECT_FALSE(box->hasSelectedText());
            EXPECT_EQ(box->cursorPosition(), box->text().size());
            EXPECT_EQ(Value("SELECT ORDER_ID FROM " + table), before);
            window->button_cancel->click();
        }
        test::CloseAndFree(window);
    }
}

} // namespace
} // namespace kx::cashbook
