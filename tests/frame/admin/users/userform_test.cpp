// The users window opened from the main window's "用户管理": users kept
// with the system user's guards, and the rights boxes writing and reading
// SYS_RIGHT_TABLE.

#include "frame/admin/users/userform.h"

#include "core/appstate.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/controls/dataaware/kxdbcombobox.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/panels/kxpagecontrol.h"
#include "frame/data/kxquery.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "grid/gridunit.h"
#include "platform/db/datasets/field.h"
#include "tests/core/programfixture.h"
#include "tests/frame/windowpicture.h"
#include "tests/support/closewindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kx {
namespace {

class UserFormTest : public ::testing::Test {
protected:
    UserFormTest() {
        test::ResetProgramState();
        StartGridUnit();
        // Both users are written straight into the data folder's database before any window opens:
        // ADM is flagged as the system user and U01 is not. Both get the password "918", the same
        // one a new user is told about in ANewUserGetsTheDefaultPasswordAndIsToldItOnce.
        test::InsertUser(data_.Folder, "ADM", "管理员", "918", true);
        test::InsertUser(data_.Folder, "U01", "张三", "918", false);
        // The session runs as the system user ADM. The log-on test later rewrites these three
        // globals to act as U01.
        AppUserId = "ADM";
        AppUserName = "管理员";
        AppSystemUser = true;
        // Every question the recorder is asked is answered yes, so F7 deletes go ahead unless a
        // test sets this to false first.
        messages_.answer = true;
        // The users window is built through the registry under its form name, which is how the
        // main window's menu action can create it.
        TWindowRegistry::Register(TUserForm::kFormName, [](QWidget* owner) {
            return TKXFormEvents::Create<TUserForm>(owner);
        });
    }
    // The main form is destroyed first and the deferred deletes are delivered. This means widgets
    // queued for deletion are gone before the factory is unregistered and the grid unit ends.
    ~UserFormTest() override {
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TWindowRegistry::Unregister(TUserForm::kFormName);
        EndGridUnit();
        test::ResetProgramState();
    }

    // The main form is created on the first call only, so a reopened window hangs off the same
    // menus. The posted events are flushed so the window the action creates exists before it is
    // looked up by name. It is then activated and awaited so that key presses reach it. The
    // function returns null when no window was found, and every caller asserts on that.
    TUserForm* Open() {
        if (!main_)
            main_ = std::make_unique<TMainForm>();
        main_->MenuItem("USERMENU")->trigger();
        QCoreApplication::sendPostedEvents();
        auto* window = qobject_cast<TUserForm*>(FindWorkingWindow("UserForm"));
        if (window) {
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }
    void Exec(const QString& sql) { ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)); }
    // The tests compare its result with "" where no row matches, as with ADM's rights row in
    // Stored.
    QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }
    // Keys go to the focused widget only while that widget is in this window; otherwise they go to
    // the window itself. Posted events are flushed afterwards, so queued reactions have run before
    // the next check.
    static void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window)
            target = window;
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::sendPostedEvents();
    }
    // Tab (Shift+Tab) until the control has the focus, as a user would.
    static void TabTo(QWidget* window, QWidget* control, bool backward = false) {
        // After 30 presses the loop stops, so a control that Tab never reaches fails the
        // assertion, with its object name, instead of looping forever.
        for (int presses = 0; presses < 30 && QApplication::focusWidget() != control; ++presses)
            Press(window, backward ? Qt::Key_Backtab : Qt::Key_Tab,
                  backward ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(QApplication::focusWidget(), control) << control->objectName().toStdString();
    }
    // Returns an empty string when nothing is selected. That is how a list entered by Tab is told
    // apart from one with a choice.
    static QString Chosen(QListWidget* list) {
        const QList<QListWidgetItem*> items = list->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text();
    }
    // Exactly one item must carry the text. The click lands at the centre of that item's rect in
    // the viewport, so the selection goes through the same mouse path a user takes.
    static void Click(QListWidget* list, const QString& text) {
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items.first()).center());
    }
    // Typed key by key; QTest's key clicks know ASCII only.
    static void Type(QWidget* edit, const QString& text) {
        edit->setFocus();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress,
                            c.unicode() < 128 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown),
                            Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
    }
    // The page is switched directly rather than by keys. processEvents lets the page-change
    // handlers run before any box is read.
    static void ShowRights(TUserForm* window) {
        window->PageControl1->setCurrentWidget(window->TabSheetRights);
        QApplication::processEvents();
    }
    // setCurrentIndex alone never emits activated, so the signal is emitted by hand to make the
    // form load the group's programs. An unknown name gives index -1.
    static void ChooseGroup(TUserForm* window, const QString& name) {
        QComboBox* groups = window->KXDBComboBoxCompose;
        groups->setCurrentIndex(groups->findText(name));
        emit groups->activated(groups->currentIndex());
    }
    // The user's rights for the program as stored: add, browse, print,
    // verify.
    QString Stored(const QString& user, int group, int program) {
        // A NULL column reads as '-'. For example, a row with only browse and print granted reads
        // "-是是-". No row at all gives "", as Value does when nothing matches. The user id is
        // quoted, while group and program go in as bare numbers.
        return Value(QStringLiteral("SELECT ifnull(ADD_RIGHT, '-') || ifnull(BROWSE_RIGHT, '-') "
                                    "|| ifnull(PRINT_RIGHT, '-') || ifnull(VERIFY_RIGHT, '-') FROM "
                                    "SYS_RIGHT_TABLE WHERE USE_ID = %1 AND COMPOSE_ID = %2 AND "
                                    "PROGRAM_ID = %3")
                         .arg(QuotedStr(user))
                         .arg(group)
                         .arg(program));
    }
    // Boxes are read in the order CB1..CB4: 'x' for disabled, '1' for ticked, '0' for unticked. So
    // "x11x" is a program without add and verify rights whose browse and print boxes are both
    // ticked.
    static QString Ticks(TUserForm* window) {
        QString ticks;
        for (QCheckBox* box : {window->CB1, window->CB2, window->CB3, window->CB4})
            ticks += !box->isEnabled() ? 'x' : box->isChecked() ? '1' : '0';
        return ticks;
    }

    // Holds the database the fixture's users are inserted into and that kDatabaseName queries
    // read.
    test::OpenDataFolder data_;
    // Collects the text of each message the program shows and answers its questions with the value
    // of answer.
    test::MessageRecorder messages_;
    // Owned here and kept across Open calls, so closing the users window leaves the menus in place
    // for a second Open or a log-on as another user.
    std::unique_ptr<TMainForm> main_;
};

TEST_F(UserFormTest, RightsBoxesRoundTripThroughTheRightsTable) {
    TUserForm* window = Open();
    ASSERT_NE(window, nullptr);
    // The print button stays hidden even on the users page.
    EXPECT_FALSE(window->button_print->isVisibleTo(window)) << "printing comes with the reports";
    ShowRights(window);
    // Before a user is chosen, the rights page keeps add and find disabled and the boxes' panel
    // off.
    EXPECT_FALSE(window->button_add->isEnabled());
    EXPECT_FALSE(window->button_find->isEnabled());
    EXPECT_FALSE(window->PanelRights->isEnabled());

    Click(window->KXDBListBoxUser, "张三");
    ChooseGroup(window, "出纳记账管理");
    EXPECT_FALSE(window->PanelRights->isEnabled()) << "no program chosen yet";
    // Browse and print only.
    Click(window->KXDBListBoxProgram, "资金借贷数据统计报表");
    ASSERT_TRUE(window->PanelRights->isEnabled());
    // This program has no add or verify right at all, so those boxes are disabled, and nothing is
    // stored yet.
    EXPECT_EQ(Ticks(window), "x00x");
    // Ticking print brings browse with it, and both are written at once; the disabled columns stay
    // NULL.
    QTest::mouseClick(window->CB3, Qt::LeftButton);
    EXPECT_EQ(Ticks(window), "x11x");
    EXPECT_EQ(Stored("U01", 1, 3), "-是是-");
    QTest::mouseClick(window->CB2, Qt::LeftButton);
    EXPECT_EQ(Ticks(window), "x11x") << "browsing stays while printing is given";

    // Choosing another program reloads the boxes from the table: all four are enabled, and none is
    // stored yet.
    Click(window->KXDBListBoxProgram, "资金借贷记录录入编辑");
    EXPECT_EQ(Ticks(window), "0000");
    // Select all writes one row keyed by U01, group 1 and program 1.
    window->ButtonSelectAll->click();
    EXPECT_EQ(Stored("U01", 1, 1), "是是是是");
    EXPECT_EQ(Stored("ADM", 1, 1), "") << "only the chosen user's row";

    // The window is reopened so the ticks below must come from the table, not from the old window.
    test::CloseAndFree(window);
    window = Open();
    ASSERT_NE(window, nullptr);
    ShowRights(window);
    Click(window->KXDBListBoxUser, "张三");
    ChooseGroup(window, "出纳记账管理");
    Click(window->KXDBListBoxProgram, "资金借贷数据统计报表");
    EXPECT_EQ(Ticks(window), "x11x");
    // Invert unticks both and writes "否" into the existing row. Add and verify stay NULL because
    // disabled boxes never write.
    window->ButtonInvert->click();
    EXPECT_EQ(Ticks(window), "x00x");
    EXPECT_EQ(Stored("U01", 1, 3), "-否否-");
    Click(window->KXDBListBoxProgram, "资金借贷记录录入编辑");
    // The other program still has the four rights that select all gave it before the reopen.
    EXPECT_EQ(Ticks(window), "1111");
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
    test::CloseAndFree(window);
}

// The boss gives the clerk a right with the keys alone: Ctrl+Tab to the
// rights page, Tab into each list, End and Home for the user and the group,
// Home and Space for the program, Space on " 编辑". The clerk has the right
// at the next log-on, for that program only.
TEST_F(UserFormTest, TheBossGivesARightByKeyboardAndTheClerkHasItAtTheNextLogOn) {
    TUserForm* window = Open();
    ASSERT_NE(window, nullptr);
    // Ctrl+Tab is pressed from an edit on the users page, where it turns the page rather than
    // moving within a grid.
    TabTo(window, window->EditUseId);
    Press(window, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(window->PageControl1->currentWidget(), window->TabSheetRights);

    // A list entered by Tab has nothing chosen; its first key chooses.
    TabTo(window, window->KXDBListBoxUser);
    EXPECT_EQ(Chosen(window->KXDBListBoxUser), "");
    // The list holds the two fixture users, 管理员 first and 张三 last. Only the state after both End
    // presses is checked.
    Press(window, Qt::Key_End);
    Press(window, Qt::Key_End);
    EXPECT_EQ(Chosen(window->KXDBListBoxUser), "张三");
    Press(window, Qt::Key_Home);
    EXPECT_EQ(Chosen(window->KXDBListBoxUser), "管理员");
    Press(window, Qt::Key_End);
    EXPECT_EQ(Chosen(window->KXDBListBoxUser), "张三");

    TabTo(window, window->KXDBComboBoxCompose);
    // End then Home leaves the first group chosen. That group is the one whose COMPOSE_ID is 1 in
    // the Stored checks.
    Press(window, Qt::Key_End);
    Press(window, Qt::Key_Home);
    EXPECT_EQ(window->KXDBComboBoxCompose->currentText(), "出纳记账管理");

    TabTo(window, window->KXDBListBoxProgram);
    EXPECT_FALSE(window->PanelRights->isEnabled()) << "the focus frame alone chooses nothing";
    // Home then Space chooses the first program, which the Stored checks below address as program
    // 1.
    Press(window, Qt::Key_Home);
    Press(window, Qt::Key_Space);
    EXPECT_EQ(Chosen(window->KXDBListBoxProgram), "资金借贷记录录入编辑");
    ASSERT_TRUE(window->PanelRights->isEnabled());
    EXPECT_EQ(Ticks(window), "0000");

    TabTo(window, window->CB1);
    // Space on the add box writes add and browse together. Print and verify stay NULL: "是是--".
    Press(window, Qt::Key_Space);
    EXPECT_EQ(Ticks(window), "1100") << "editing brings browsing";
    EXPECT_EQ(Stored("U01", 1, 1), "是是--");
    EXPECT_EQ(Stored("ADM", 1, 1), "");
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
    test::CloseAndFree(window);

    // The globals are switched to act as the clerk U01, and the same main form's menus are
    // triggered directly.
    AppUserId = "U01";
    AppUserName = "张三";
    AppSystemUser = false;
    // The program behind "N13" opens without any message, since U01 now holds a right in it.
    main_->MenuItem("N13")->trigger();
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
    // The program behind "N17" is refused, and the message names that program.
    main_->MenuItem("N17")->trigger();
    EXPECT_EQ(messages_.Texts(), QStringList{"您没有在程序\"资金账号台账录入编辑\"中的权限"});
}

// The users grid keeps Tab for its cells; Ctrl+Tab and Ctrl+Shift+Tab leave
// it, and on the page, while the edits above it turn to the rights page with
// Ctrl+Tab as before.
TEST_F(UserFormTest, CtrlTabLeavesTheUsersGridAndTurnsThePageFromTheEdits) {
    TUserForm* window = Open();
    ASSERT_NE(window, nullptr);
    // True while focus is on the grid or any child of it, such as a cell editor.
    const auto inGrid = [window] {
        QWidget* focus = QApplication::focusWidget();
        return focus == window->DBGrid1 || window->DBGrid1->isAncestorOf(focus);
    };
    // Two rounds are run, one for Ctrl+Tab and one for Ctrl+Shift+Tab. Each round starts from
    // wherever the previous one left the focus.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        TabTo(window, window->DBGrid1);
        const int col = window->DBGrid1->Col();
        // A plain Tab must move to another column and keep focus inside the grid.
        Press(window, Qt::Key_Tab);
        EXPECT_TRUE(inGrid()) << "Tab stays in the grid";
        EXPECT_NE(window->DBGrid1->Col(), col);
        // Qt delivers Shift+Tab as Key_Backtab, so the backward round presses that key with both
        // modifiers.
        Press(window, modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        EXPECT_FALSE(inGrid()) << "modifiers " << modifiers.toInt();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->window(), window);
        // Leaving the grid keeps the users page; it is only the edits that turn the page.
        EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheetUsers);
    }

    TabTo(window, window->EditUseId, true);
    Press(window, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheetRights);
    // Turning the page does not put the users query into edit or insert.
    EXPECT_EQ(window->Query->State(), db::dsBrowse);
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
    test::CloseAndFree(window);
}

TEST_F(UserFormTest, TheSystemUserCanBeNeitherStoppedNorDeleted) {
    TUserForm* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Query->Locate("USE_ID", "ADM"));
    // F7 on the system user is refused with a message, and no question is asked.
    Press(window, Qt::Key_F7);
    EXPECT_EQ(messages_.Texts(), QStringList{"该用户是系统管理员，不能被删除"});

    messages_.Clear();
    Press(window, Qt::Key_F6);
    // F6 starts an edit, with the user id edit read-only while editing.
    ASSERT_EQ(window->Query->State(), db::dsEdit);
    EXPECT_TRUE(window->EditUseId->ReadOnly());
    // Both the combo box and the field are set to the stop value, so the save sees it whichever
    // one the form reads. The save is refused, and both the combo box and the database still show
    // the original value.
    window->ComboStopRight->setCurrentText("停用");
    window->Query->FieldByName("STOP_RIGHT")->SetAsString("停用");
    Press(window, Qt::Key_F8);
    EXPECT_EQ(messages_.Texts(), QStringList{"该用户是系统管理员,不能被停用"});
    EXPECT_EQ(window->ComboStopRight->currentText(), "有效");
    EXPECT_EQ(Value("SELECT STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = 'ADM'"), "有效");
    // F9 cancels the refused edit, and both users remain.
    Press(window, Qt::Key_F9);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_USER_TABLE"), "2");
    test::CloseAndFree(window);
}

TEST_F(UserFormTest, ANewUserGetsTheDefaultPasswordAndIsToldItOnce) {
    TUserForm* window = Open();
    ASSERT_NE(window, nullptr);
    // F5 starts an insert. The id is typed in lower case and the name with blanks around it.
    Press(window, Qt::Key_F5);
    ASSERT_EQ(window->Query->State(), db::dsInsert);
    Type(window->EditUseId, "u03");
    Type(window->EditUseName, " 王五 ");
    Press(window, Qt::Key_F8);
    // The stored row has the id in upper case, the name without its blanks, the default password,
    // and SYS_USER "否". CREATE_NAME is the logged-in user's name.
    EXPECT_EQ(messages_.Texts(), QStringList{"新用户的口令是: 918 "});
    EXPECT_EQ(Value("SELECT USE_NAME || '/' || USE_PASSWORD || '/' || SYS_USER || '/' || "
                    "STOP_RIGHT || '/' || CREATE_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'U03'"),
              "王五/918/否/有效/管理员");

    messages_.Clear();
    // An edit and save of an existing user shows no password message and sets EDIT_NAME.
    Press(window, Qt::Key_F6);
    Type(window->EditNote, "x");
    Press(window, Qt::Key_F8);
    EXPECT_TRUE(messages_.Texts().isEmpty()) << "editing names no password";
    EXPECT_EQ(Value("SELECT NOTE || '/' || EDIT_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'U03'"),
              "x/管理员");

    messages_.Clear();
    // A second new user with the name just saved is refused for the duplicate name.
    Press(window, Qt::Key_F5);
    Type(window->EditUseId, "u04");
    Type(window->EditUseName, "王五");
    Press(window, Qt::Key_F8);
    EXPECT_EQ(messages_.Texts(), QStringList{"用户名称重复"});

    messages_.Clear();
    // The field is cleared and filled with blanks only. The refusal then names the empty name, and
    // F9 cancels the insert, leaving three users.
    window->EditUseName->clear();
    Type(window->EditUseName, "   ");
    Press(window, Qt::Key_F8);
    EXPECT_EQ(messages_.Texts(), QStringList{"用户姓名必须有一个值"}) << "blanks are no name";
    Press(window, Qt::Key_F9);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_USER_TABLE"), "3");
    test::CloseAndFree(window);
}

TEST_F(UserFormTest, ADeletedUserLosesItsRightsAndClosingDropsItsGridLayouts) {
    // Both users get a rights row and a row in each of the five grid-layout tables, so it can be
    // seen that only U01's rows go.
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES "
         "('U01', 1, 1, '是'), ('ADM', 1, 1, '是')");
    for (const char* table : {"SYS_SHOW_INTO_OUT_MONEY_TABLE", "SYS_EMPLOYEE_DBGRID_TABLE",
                              "SYS_MONEY_INTO_OUT_QUERY_TABLE", "SYS_INTO_OUT_ACCOUNT_TABLE",
                              "SYS_MONEY_INTO_OUT_TABLE"})
        Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME) VALUES ('U01', 'F'), ('ADM', 'F')")
                 .arg(table));
    TUserForm* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Query->Locate("USE_ID", "U01"));
    Press(window, Qt::Key_F7);
    // The only message is the confirmation question, which the recorder answers yes.
    EXPECT_EQ(messages_.Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(Value("SELECT group_concat(USE_ID) FROM SYS_RIGHT_TABLE"), "ADM");
    // The layout rows are still there until the window closes.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_MONEY_INTO_OUT_TABLE"), "2");
    test::CloseAndFree(window);
    EXPECT_EQ(Value("SELECT group_concat(USE_ID) FROM (SELECT USE_ID FROM "
                    "SYS_SHOW_INTO_OUT_MONEY_TABLE UNION ALL SELECT USE_ID FROM "
                    "SYS_EMPLOYEE_DBGRID_TABLE UNION ALL SELECT USE_ID FROM "
                    "SYS_MONEY_INTO_OUT_QUERY_TABLE UNION ALL SELECT USE_ID FROM "
                    "SYS_INTO_OUT_ACCOUNT_TABLE UNION ALL SELECT USE_ID FROM "
                    "SYS_MONEY_INTO_OUT_TABLE)"),
              "ADM,ADM,ADM,ADM,ADM");
}

TEST_F(UserFormTest, AUserAndItsRightsAreDeletedTogetherOrNotAtAll) {
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES "
         "('U01', 1, 1, '是')");
    // The trigger makes every delete from the rights table fail.
    Exec("CREATE TRIGGER KEEP_RIGHTS BEFORE DELETE ON SYS_RIGHT_TABLE BEGIN SELECT "
         "RAISE(ABORT, 'rights kept'); END");
    TUserForm* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Query->Locate("USE_ID", "U01"));
    // The failed rights delete is reported. The user row, the rights row and the window's query
    // row all stay.
    Press(window, Qt::Key_F7);
    EXPECT_TRUE(messages_.Texts().contains("用户权限删除过程发生错误"))
        << messages_.Texts().join('|').toStdString();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'U01'"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_RIGHT_TABLE"), "1");
    EXPECT_EQ(window->Query->RecordCount(), 2) << "the list still shows the user";
    test::CloseAndFree(window);
}

// Rights left under an id by a crash or an archive never pass to a new user
// of that id; a refused new user leaves the rights of the one it clashed
// with alone.
TEST_F(UserFormTest, ANewUserHasOnlyTheRightsItIsGiven) {
    // One rights row is left under an id that no user has yet, U03, and one under U01.
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES "
         "('U03', 1, 1, '是'), ('U01', 1, 1, '是')");
    TUserForm* window = Open();
    ASSERT_NE(window, nullptr);
    Press(window, Qt::Key_F5);
    // The lower-case id becomes U01 and clashes, so the insert is refused and then cancelled;
    // U01's rights row stays.
    Type(window->EditUseId, "u01");
    Type(window->EditUseName, "重名");
    Press(window, Qt::Key_F8);
    EXPECT_EQ(messages_.Texts(), QStringList{"用户编号重复"});
    Press(window, Qt::Key_F9);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U01'"), "1");

    messages_.Clear();
    // Saving U03 removes the rights row left under that id, and no transaction is left open
    // afterwards.
    Press(window, Qt::Key_F5);
    Type(window->EditUseId, "u03");
    Type(window->EditUseName, "王五");
    Press(window, Qt::Key_F8);
    EXPECT_EQ(messages_.Texts(), QStringList{"新用户的口令是: 918 "});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'U03'"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U03'"), "0");
    EXPECT_FALSE(DM->MainDatabase->InTransaction());
    test::CloseAndFree(window);
}

TEST_F(UserFormTest, NoDeleteMeansTheRightsStay) {
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES "
         "('U01', 1, 1, '是')");
    // The confirmation question is answered no, so neither the user nor the rights row is deleted.
    messages_.answer = false;
    TUserForm* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Query->Locate("USE_ID", "U01"));
    Press(window, Qt::Key_F7);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_USER_TABLE"), "2");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_RIGHT_TABLE"), "1");
    test::CloseAndFree(window);
}

TEST_F(UserFormTest, CaptionsFitOnBothPages) {
    TUserForm* window = Open();
    ASSERT_NE(window, nullptr);
    // The window opens at a fixed size. ClippedTexts must find no caption cut off on either page,
    // and a picture is saved of each page.
    EXPECT_EQ(window->size(), QSize(625, 353));
    EXPECT_EQ(test::ClippedTexts(*window), QStringList());
    EXPECT_TRUE(test::SaveWindowPicture(*window, "userform_users"));
    ShowRights(window);
    Click(window->KXDBListBoxUser, "张三");
    // The rights page is checked with a user, a group and a program chosen, so the boxes' captions
    // are shown.
    ChooseGroup(window, "基本数据录入编辑");
    Click(window->KXDBListBoxProgram, "单位部门资料录入编辑");
    EXPECT_EQ(test::ClippedTexts(*window), QStringList());
    EXPECT_TRUE(test::SaveWindowPicture(*window, "userform_rights"));
    test::CloseAndFree(window);
}

} // namespace
} // namespace kx
