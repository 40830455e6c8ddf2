// The department window opened from the main window's command: departments
// numbered per parent, renamed, and deleted only when nothing hangs on them;
// the company row names the tree and the main window.

#include "staff/departments/deptform.h"

#include "core/appstate.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/data/kxquery.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "platform/db/datasets/field.h"
#include "staff/registerwindows.h"
#include "tests/core/programfixture.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/clippedtexts.h"
#include "tests/support/inputmethodquery.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kx::staff {
namespace {

// Drives the department window as a user does and checks the database, the tree and the recorded
// messages. The fixture resets program state, signs in user U01 with a rights row, and seeds the
// root company row G001. Open builds a main window and reaches the department window through the
// menu command or a double click on the icon label. Helpers select and expand nodes by code, type
// text as input-method commits, and add a department through add and save, asserting the state on
// each step. Teardown deletes the main window and its windows before unregistering the form.
class DeptFormTest : public ::testing::Test {
protected:
    DeptFormTest() {
        test::ResetProgramState();
        // Boxes that ask a question are answered yes unless a test sets otherwise, as the deletion
        // test does.
        messages_.answer = true;
        AppUserId = QStringLiteral("U01");
        AppUserName = QStringLiteral("张三");
        AppCompanyName = QStringLiteral("岚衡公司");
        RegisterWindows();
        // The rights row for U01 grants add, edit, browse and print, but not verify.
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('U01', 2, 2, '是', '是', '是', "
             "'是', '否')");
        // The root row's name matches AppCompanyName, and its PRIOR_ID G002 is the parent that a
        // company row saved by the window also gets.
        Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
             "('G001', 'G002', '岚衡公司', 1)");
    }
    ~DeptFormTest() override {
        // The main window goes first so that the windows it owns are scheduled for deletion.
        // Sending the DeferredDelete events then deletes them before the form is unregistered and
        // the state reset.
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TWindowRegistry::Unregister(TDeptForm::kFormName);
        test::ResetProgramState();
    }

    // ASSERT_TRUE in a void helper ends only the helper on failure, so the failure is recorded and
    // the test goes on.
    static void Exec(const QString& sql) { ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)); }
    static QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }
    // Reads one row's columns as a single string. Callers join several columns with || and '/' so
    // that one comparison checks them all.
    static QString Dept(const QString& code, const QString& columns) {
        return Value("SELECT " + columns +
                     " FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = " + QuotedStr(code));
    }

    // Through the menu command, or a double click on the icon's text.
    TDeptForm* Open(bool byIcon = false) {
        // Each open builds a fresh main window, which replaces any earlier one the fixture held.
        main_ = std::make_unique<TMainForm>();
        if (byIcon) {
            auto* label = main_->findChild<QLabel*>(QStringLiteral("Label4"));
            EXPECT_NE(label, nullptr);
            QTest::mouseDClick(label, Qt::LeftButton);
        } else {
            main_->MenuItem("N26")->trigger();
        }
        // Lets posted events run before the lookup. The lookup gives null when no window opened,
        // and callers assert on that.
        QCoreApplication::sendPostedEvents();
        auto* window = qobject_cast<TDeptForm*>(FindWorkingWindow(TDeptForm::kFormName));
        if (window) {
            // The window must be active for key clicks and focus checks to reach its widgets.
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }
    // Walks every tree item depth first, comparing node ids. A miss fails the test and returns
    // null.
    static TTreeNode* Node(TDeptForm* window, const QString& code) {
        for (QTreeWidgetItemIterator it(window->KXTreeView); *it; ++it) {
            if (window->KXTreeView->GetNodeID(*it) == code)
                return *it;
        }
        ADD_FAILURE() << "no node " << code.toStdString();
        return nullptr;
    }
    static void Select(TDeptForm* window, const QString& code) {
        window->KXTreeView->setCurrentItem(Node(window, code));
    }
    static void Expand(TDeptForm* window, const QString& code) {
        Select(window, code);
        window->KXTreeView->currentItem()->setExpanded(true);
    }
    // Chinese text arrives from the input method, not as key presses.
    static void Type(TKXDBEdit* edit, const QString& text) {
        edit->setFocus();
        // Selecting all first makes the committed string replace the box's text rather than add to
        // it.
        edit->selectAll();
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit, &event);
    }
    // Adds below the selected node. The page switches to the department page, and Panel4 stays
    // disabled until save returns the query to browse.
    static void AddDept(TDeptForm* window, const QString& name) {
        window->button_add->click();
        ASSERT_EQ(window->Query->State(), db::dsInsert);
        EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheetDept);
        EXPECT_FALSE(window->Panel4->isEnabled());
        Type(window->KXDBEditDeptName, name);
        window->button_save->click();
        EXPECT_EQ(window->Query->State(), db::dsBrowse);
        EXPECT_TRUE(window->Panel4->isEnabled());
    }
    // Saves a screenshot in a temporary folder and fails if any widget shows clipped text.
    static void Grab(QWidget* window, const QString& name) {
        const QString folder = QDir::temp().filePath(QStringLiteral("kx-screens"));
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grab().save(folder + '/' + name + ".png"));
        EXPECT_EQ(test::ClippedTexts(*window), QStringList{}) << name.toStdString();
    }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    std::unique_ptr<TMainForm> main_;
};

TEST_F(DeptFormTest, DepartmentsAreNumberedPerParentDownToTheFourthLevel) {
    TDeptForm* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "公司部门资料录入编辑窗口");
    EXPECT_TRUE(window->button_print->isVisible());
    EXPECT_FALSE(window->button_find->isVisible());
    EXPECT_EQ(window->KXTreeView->topLevelItem(0)->text(0), "岚衡公司");
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheetCompany);
    Grab(window, "dept-company");
    // The audit strip, mapped into window coordinates, must lie wholly inside the window. Its
    // bottom and the window's height are printed on failure.
    const QRect strip(window->PanelAudit->mapTo(window, QPoint()), window->PanelAudit->size());
    EXPECT_TRUE(window->rect().contains(strip)) << strip.bottom() << '/' << window->height();

    // The first two departments below the root take codes 001 and 002 with orders 1 and 2. The
    // creator is the signed-in user and the date is today's.
    AddDept(window, "财务部");
    AddDept(window, "销售部");
    EXPECT_EQ(Dept("001", "PRIOR_ID || '/' || COMPANY_NAME || '/' || ORDER_ID || '/' || "
                          "CREATE_NAME || '/' || CREATE_DATE"),
              "G001/财务部/1/张三/" + AppToday);
    EXPECT_EQ(Dept("002", "PRIOR_ID || '/' || ORDER_ID"), "G001/2");
    EXPECT_EQ(window->KXTreeView->topLevelItem(0)->child(1)->text(0), "销售部");

    // Each level appends 001 to its parent's code, giving 002001, 002001001 and 002001001001. The
    // expected PRIOR_ID drops the last three characters.
    QString parent = "002";
    for (const QString name : {"一组", "一班", "一队"}) {
        Expand(window, parent);
        AddDept(window, name);
        parent += "001";
        EXPECT_EQ(Dept(parent, "PRIOR_ID || '/' || COMPANY_NAME || '/' || ORDER_ID"),
                  parent.left(parent.size() - 3) + '/' + name + "/1");
    }
    // 002001001001 is on the fourth level, so adding below it is refused and the query stays in
    // browse. The count stays at six: the root, two departments and three descendants.
    Expand(window, parent);
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheetDept);
    Grab(window, "dept-department");
    messages_.Clear();
    window->button_add->click();
    EXPECT_EQ(window->Query->State(), db::dsBrowse);
    EXPECT_EQ(messages_.Texts(), QStringList{"部门只能有四级"});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"), "6");

    // A typed order number already taken in the parent is refused.
    Select(window, "002");
    window->button_edit->click();
    ASSERT_EQ(window->Query->State(), db::dsEdit);
    window->KXDBEditDeptOrder->setFocus();
    window->KXDBEditDeptOrder->selectAll();
    QTest::keyClicks(window->KXDBEditDeptOrder, "1");
    messages_.Clear();
    window->button_save->click();
    EXPECT_EQ(window->Query->State(), db::dsEdit);
    EXPECT_EQ(messages_.Texts(), QStringList{"序号重复"});
    window->button_cancel->click();

    // Renaming renames the node; the phone is kept with it.
    window->button_edit->click();
    Type(window->KXDBEditDeptName, "市场部");
    window->KXDBEditDeptPhone->setFocus();
    QTest::keyClicks(window->KXDBEditDeptPhone, "010-888");
    window->button_save->click();
    EXPECT_EQ(Dept("002", "COMPANY_NAME || '/' || COMPANY_PHONE || '/' || EDIT_NAME"),
              "市场部/010-888/张三");
    EXPECT_EQ(Node(window, "002")->text(0), "市场部");
    // Both the item's shown text and the name the tree keeps for the node change.
    EXPECT_EQ(window->KXTreeView->GetNodeName(Node(window, "002")), "市场部");
    window->close();
}

// Departments are added and chosen with the keys alone: the arrows move in
// the tree and leave the focus there, so that F5 adds below the chosen node.
TEST_F(DeptFormTest, TheTreeIsWorkedWithTheKeyboardAlone) {
    TDeptForm* window = Open();
    ASSERT_NE(window, nullptr);
    TKXTreeView* tree = window->KXTreeView;
    // The window opens with the focus in the tree. F5 moves the focus to the name box, and F8
    // saves and returns to browse.
    ASSERT_EQ(QApplication::focusWidget(), tree);
    for (const QString name : {"财务部", "销售部"}) {
        test::KeyToFocus(Qt::Key_F5);
        ASSERT_EQ(window->Query->State(), db::dsInsert);
        ASSERT_EQ(QApplication::focusWidget(), window->KXDBEditDeptName);
        Type(window->KXDBEditDeptName, name);
        test::KeyToFocus(Qt::Key_F8);
        ASSERT_EQ(window->Query->State(), db::dsBrowse);
    }
    // After saving, Tab brings the focus back to the tree, on the root, where the moves start.
    EXPECT_EQ(test::KeyToFocus(Qt::Key_Tab), tree);

    const struct {
        Qt::Key key;
        const char* code;
        const char* shown; // the name the page shows for the node
    } moves[] = {{Qt::Key_Down, "001", "财务部"},
                 {Qt::Key_Down, "002", "销售部"},
                 {Qt::Key_Up, "001", "财务部"},
                 {Qt::Key_Home, "G001", "岚衡公司"},
                 {Qt::Key_End, "002", "销售部"}};
    // Each key must leave the focus in the tree and move the query to the chosen node's record,
    // which the shown name confirms.
    for (const auto& move : moves) {
        SCOPED_TRACE(move.code);
        EXPECT_EQ(test::KeyToFocus(move.key), tree);
        EXPECT_EQ(window->CurrentCode(), move.code);
        EXPECT_EQ(window->Query->FieldByName(QStringLiteral("COMPANY_NAME"))->AsString(),
                  move.shown);
    }

    // Left and Right close and open a node; Left on a child goes to its parent.
    test::KeyToFocus(Qt::Key_Up);
    test::KeyToFocus(Qt::Key_F5);
    Type(window->KXDBEditDeptName, "会计组");
    test::KeyToFocus(Qt::Key_F8);
    EXPECT_EQ(Dept("001001", "PRIOR_ID || '/' || COMPANY_NAME"), "001/会计组");
    EXPECT_EQ(test::KeyToFocus(Qt::Key_Tab), tree);
    // Starting on an open 001: Left closes it and Right opens it. Down enters the child, and Left
    // on the child returns to 001, still open. Left again closes it, and Down then skips the
    // hidden child to reach 002.
    const struct {
        Qt::Key key;
        const char* code;
        bool open; // whether 财务部 shows its children
    } steps[] = {{Qt::Key_Left, "001", false},   {Qt::Key_Right, "001", true},
                 {Qt::Key_Down, "001001", true}, {Qt::Key_Left, "001", true},
                 {Qt::Key_Left, "001", false},   {Qt::Key_Down, "002", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.code);
        EXPECT_EQ(test::KeyToFocus(step.key), tree);
        EXPECT_EQ(window->CurrentCode(), step.code);
        EXPECT_EQ(Node(window, "001")->isExpanded(), step.open);
    }

    // Enter moves on to the page, as in every box.
    EXPECT_EQ(test::KeyToFocus(Qt::Key_Return), window->KXDBEditDeptOrder);
    window->close();
}

// In a new department (F5) and an edited one (F6), 序号 takes no input
// method, asked as the input method asks Qt while the box has the focus;
// the name still takes one.
TEST_F(DeptFormTest, TheOrderBoxTakesNoInputMethod) {
    TDeptForm* window = Open();
    ASSERT_NE(window, nullptr);
    AddDept(window, "财务部");
    // Each pass starts from the tree on 001 and cancels at its end, so the next key starts from
    // browse.
    for (const Qt::Key key : {Qt::Key_F5, Qt::Key_F6}) {
        SCOPED_TRACE(key == Qt::Key_F5 ? "F5" : "F6");
        Select(window, "001");
        window->KXTreeView->setFocus();
        test::KeyToFocus(key);
        ASSERT_EQ(window->Query->State(), key == Qt::Key_F5 ? db::dsInsert : db::dsEdit);
        const test::ImeAnswers answers = test::AskInputMethodOfEachBox(window);
        EXPECT_EQ(answers.Wrong, QStringList());
        EXPECT_TRUE(answers.NumberBoxes.contains(window->KXDBEditDeptOrder->objectName()));
        EXPECT_FALSE(answers.NumberBoxes.contains(window->KXDBEditDeptName->objectName()));
        window->button_cancel->click();
    }
    window->close();
}

TEST_F(DeptFormTest, DeletionIsRefusedForTheRootParentsAndDepartmentsWithEmployees) {
    // 001 has a child and 002 has an employee, while 003 has neither, so only 003 can be deleted.
    Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
         "('001', 'G001', '财务部', 1), ('001001', '001', '出纳组', 1), "
         "('002', 'G001', '销售部', 2), ('003', 'G001', '后勤部', 3)");
    Exec("INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
         "EMPLOYEE_NAME) VALUES ('002', '070305101010', '00001', '李四')");
    // Opening by the icon's double click must reach the same window as the menu command.
    TDeptForm* window = Open(true);
    ASSERT_NE(window, nullptr);
    Expand(window, "G001");
    const struct {
        const char* code;
        const char* message;
    } refusals[] = {{"G001", "根节点不能删除"},
                    {"001", "请先删除该部门的下级部门"},
                    {"002", "员工数据库中有对该记录的引用,记录不能删除"}};
    // Each refusal shows exactly one message and deletes nothing, so five rows remain.
    for (const auto& refusal : refusals) {
        Select(window, refusal.code);
        messages_.Clear();
        window->button_delete->click();
        EXPECT_EQ(messages_.Texts(), QStringList{refusal.message}) << refusal.code;
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"), "5");

    // With the answer no, the confirmation keeps the row. With yes it is asked once, the row goes,
    // and the root keeps two children.
    Select(window, "003");
    messages_.answer = false;
    window->button_delete->click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '003'"), "1");
    messages_.answer = true;
    messages_.Clear();
    window->button_delete->click();
    EXPECT_EQ(messages_.Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '003'"), "0");
    EXPECT_EQ(window->KXTreeView->topLevelItem(0)->childCount(), 2);

    // A department added below a node never opened shows once it is opened.
    Select(window, "001");
    // 001 was never expanded, yet the new department numbers after 001001 in the database and gets
    // 001002 with order 2.
    AddDept(window, "会计组");
    EXPECT_EQ(Dept("001002", "PRIOR_ID || '/' || ORDER_ID"), "001/2");
    // Before opening, 001 holds one child item. Expanding it shows both, with the new one second.
    EXPECT_EQ(Node(window, "001")->childCount(), 1);
    Node(window, "001")->setExpanded(true);
    EXPECT_EQ(Node(window, "001")->childCount(), 2);
    EXPECT_EQ(Node(window, "001")->child(1)->text(0), "会计组");
    window->close();
}

TEST_F(DeptFormTest, SavingTheCompanyRenamesTheRootAndTheMainWindow) {
    Exec("DELETE FROM SYS_COMPANY_TABLE");
    TDeptForm* window = Open();
    ASSERT_NE(window, nullptr);
    // Without a company row, editing the root appends it.
    window->button_edit->click();
    ASSERT_EQ(window->Query->State(), db::dsInsert);
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheetCompany);
    Type(window->KXDBEditCompanyName, "新公司");
    window->button_save->click();
    // The saved company row takes G001 with parent G002, like the seeded root row.
    EXPECT_EQ(Dept("G001", "PRIOR_ID || '/' || COMPANY_NAME"), "G002/新公司");

    window->button_edit->click();
    ASSERT_EQ(window->Query->State(), db::dsEdit);
    // The apostrophe checks that saving quotes the name. A count of one shows that this save
    // updated the row rather than adding one.
    Type(window->KXDBEditCompanyName, "O'Neil公司");
    window->button_save->click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"), "1");
    EXPECT_EQ(Dept("G001", "COMPANY_NAME"), "O'Neil公司");
    // Saving the company also updates AppCompanyName, the main window's title (the name followed
    // by a fixed suffix), and the root's text.
    EXPECT_EQ(AppCompanyName, "O'Neil公司");
    EXPECT_EQ(main_->windowTitle(), "O'Neil公司岚衡出纳记账管理系统");
    EXPECT_EQ(window->KXTreeView->topLevelItem(0)->text(0), "O'Neil公司");

    // A department added below the company keeps the company's name.
    AddDept(window, "财务部");
    EXPECT_EQ(Dept("001", "PRIOR_ID"), "G001");
    EXPECT_EQ(AppCompanyName, "O'Neil公司");
    window->close();
}

} // namespace
} // namespace kx::staff
