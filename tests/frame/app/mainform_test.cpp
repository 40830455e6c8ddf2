/*
 * Drives TMainForm through its menus, tool bar, icon labels and settings, checking captions, start
 * values, rights checks, the list of open windows and the dialogs its commands open. The fixture
 * resets program state and the settings file around each test and builds the form lazily through
 * Main(), so a test can first write settings, files or database rows that construction or show()
 * then reads. Commands run through Trigger, which fires the named action and then delivers the
 * events posted to the form. Modal dialogs are answered by zero-delay timers set before the
 * trigger; these fire once the dialog's own event loop runs. Stub windows count how often they are
 * brought forward.
 */
#include "frame/app/mainform.h"

#include "core/appstate.h"
#include "core/filefunctions.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/dialogs/pickers/selectimesform.h"
#include "frame/dialogs/pickers/selectreportform.h"
#include "frame/forms/kxmain.h"
#include "platform/sys/configstore.h"
#include "platform/ui/colors.h"
#include "tests/core/programfixture.h"
#include "tests/frame/app/stubwindows.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <csignal>

namespace kx {
namespace {

// Opening for writing creates an empty file, or empties an existing one; the ASSERT returns only
// from this helper.
void TouchFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class MainFormTest : public ::testing::Test {
protected:
    // The settings file is removed before any form exists, so each test starts from the defaults
    // unless it writes its own values.
    MainFormTest() {
        test::ResetProgramState();
        QFile::remove(sys::SettingsFilePath());
        // The backup offered at the first show has tests of its own.
        AppFirstRunDone = true;
    }
    // The form is destroyed before program state is reset. The static FailPlacement flag is
    // cleared so it does not carry over into later tests.
    ~MainFormTest() override {
        AppFirstRunDone = false;
        main_.reset();
        test::ResetProgramState();
        test::StubWindow::FailPlacement = false;
        QFile::remove(sys::SettingsFilePath());
    }

    // Built on first use, so anything written before the first call is seen by construction;
    // main_.reset() forces the next call to build a fresh form.
    TMainForm& Main() {
        if (!main_)
            main_ = std::make_unique<TMainForm>();
        return *main_;
    }
    // The posted events are delivered to the form before the test checks, so their effects are
    // visible to it; the closing tests rely on this.
    void Trigger(const QString& item) {
        Main().MenuItem(item)->trigger();
        QCoreApplication::sendPostedEvents(main_.get());
    }
    QWidget* Window(const QString& formName) { return FindWorkingWindow(formName); }
    void LogOnAs(const QString& id, bool systemUser) {
        AppUserId = id;
        AppSystemUser = systemUser;
    }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    test::StubFactories stubs_;
    std::unique_ptr<TMainForm> main_;
};

// Each top menu becomes "caption:item|item", with separators written as "-" and invisible items
// left out. The fifth entry, with a blank caption and no items, is the menu that later lists open
// windows; other tests reach it as index 4.
TEST_F(MainFormTest, MenusCarryTheirCaptionsInOrder) {
    const QStringList expected = {
        "出纳记账管理:资金借贷记录录入编辑|-|资金账号台帐录入编辑|-|资金借贷数据统计报表|-|"
        "应付账款管理|-|应收账款管理",
        "基本数据录入编辑:资金账号录入编辑|-|资金借贷科目录入编辑|-|单位部门资料录入编辑|-|"
        "单位员工资料录入编辑",
        "系统管理:用户管理|用户口令修改|-|数据备份|数据恢复|-|过时数据删除|-|数据修复|-|"
        "编号方式设置修改|-|退出[T]",
        "帮助[F1]:帮助|关于",
        " :",
    };
    QStringList actual;
    for (QAction* top : Main().menuBar()->actions()) {
        QStringList items;
        for (QAction* item : top->menu()->actions())
            if (item->isVisible())
                items.append(item->isSeparator() ? "-" : item->text());
        actual.append(top->text() + ":" + items.join('|'));
    }
    EXPECT_EQ(actual, expected);
    // These items exist but are hidden. Some of them (N5, N35, N44) are still run by later tests,
    // because trigger() works on hidden actions.
    for (const char* hidden : {"N21", "N24", "N53", "N35", "N5", "N44"})
        EXPECT_FALSE(Main().MenuItem(hidden)->isVisible()) << hidden;
    // The help item keeps F1 as its shortcut.
    EXPECT_EQ(Main().MenuItem("F11")->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(MainFormTest, ToolBarAndIconPanelCaptions) {
    const QStringList expected = {"单位收支资料管理", "单位收支台帐录入编辑",
                                  "单位收支数据统计报表", "数据备份", "关闭系统"};
    QStringList actual;
    for (QAction* button : Main().ToolBar1->actions())
        actual.append(button->text());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(Main().MenuItem("ToolButton2")->toolTip(), "单位收支资料管理");
    const struct {
        const char* label;
        const char* caption;
    } labels[] = {{"Label27", "资金借贷记录录入编辑"}, {"Label45", "资金账号台账录入编辑"},
                  {"Label43", "资金借贷数据统计报表"}, {"Label12", "资金账号录入编辑"},
                  {"Label2", "资金借贷科目录入编辑"},  {"Label4", "单位部门资料录入编辑"},
                  {"Label6", "单位员工资料录入编辑"}};
    for (const auto& l : labels)
        EXPECT_EQ(Main().findChild<QLabel*>(l.label)->text(), QString::fromUtf8(l.caption))
            << l.label;
    EXPECT_EQ(Main().findChild<QLabel*>("Image17")->toolTip(), "用鼠标左键双击图标");
    EXPECT_EQ(Main().findChild<QLabel*>("Label4")->toolTip(), "用鼠标左键双击文字");
}

// The company row puts its name in front of the title. An empty display name for EMPLOYEE_ID falls
// back to the default caption, while EMPLOYEE_NAME takes the stored one. The SYS_ID_TABLE row
// clears AppFinancialFormat.
TEST_F(MainFormTest, CaptionStatusBarAndStartValues) {
    test::ExecOnFile(data_.Folder.DatabaseFile(),
                     "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
                     "VALUES ('G001', 'G002', '测试公司');"
                     "DELETE FROM SYS_EMPLOYEE_FIELD_TABLE "
                     "WHERE FIELD_NAME IN ('EMPLOYEE_ID', 'EMPLOYEE_NAME');"
                     "INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME) "
                     "VALUES ('EMPLOYEE_ID', ''), ('EMPLOYEE_NAME', '职员');"
                     "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('非财务格式', '是')");
    Main().show();
    EXPECT_EQ(Main().windowTitle(), "测试公司岚衡出纳记账管理系统");
    EXPECT_EQ(AppCompanyName, "测试公司");
    EXPECT_EQ(AppFieldCaptions.value("EMPLOYEE_ID"), "员工编号");
    EXPECT_EQ(AppFieldCaptions.value("EMPLOYEE_NAME"), "职员");
    EXPECT_FALSE(AppFinancialFormat);
    EXPECT_TRUE(Main().Timer->isActive());
    // The timer is started at show() with a 100000 ms interval.
    EXPECT_EQ(Main().Timer->interval(), 100000);
    EXPECT_TRUE(QRegularExpression("^\\d{4}年\\d{2}月\\d{2}日$")
                    .match(Main().StatusPanel1->text())
                    .hasMatch())
        << Main().StatusPanel1->text().toStdString();
    EXPECT_EQ(AppDataFolder, data_.Folder.Path());
    // The program folder is the parent of the data folder.
    EXPECT_EQ(AppProgramFolder, QFileInfo(data_.Folder.Path()).absolutePath());
    EXPECT_EQ(AppTempFolder, GetTempFolder());
    EXPECT_TRUE(AppHelpFile.endsWith("/岚衡出纳记账管理系统帮助.html"));
}

// Without a company row and without the numbering row, the title stands alone and the financial
// format stays on.
TEST_F(MainFormTest, WithoutCompanyRowTheCaptionIsTheTitleAlone) {
    Main().show();
    EXPECT_EQ(Main().windowTitle(), "岚衡出纳记账管理系统");
    EXPECT_TRUE(AppFinancialFormat);
}

// The panel colour setting is read as an integer. The text "abc" falls back to RGB (0x00, 0x80,
// 0xC0), and the stored value 255 comes out as pure red.
TEST_F(MainFormTest, PanelColourFromTheSettingsWhenItIsANumber) {
    const auto panelColor = [this] { return Main().Panel1->palette().color(QPalette::Window); };
    ASSERT_TRUE(sys::WriteSettingsValue("RUReravezColor", "abc"));
    EXPECT_EQ(panelColor(), QColor(0x00, 0x80, 0xC0));
    // Reset so the next call builds a new form that reads the second value.
    main_.reset();
    ASSERT_TRUE(sys::WriteSettingsValue("RUReravezColor", "255"));
    EXPECT_EQ(panelColor(), QColor(Qt::red));
}

// The .DB and .mb files beside the data folder and the data folder's own files survive start-up;
// only the program's temporary folder is emptied.
TEST_F(MainFormTest, StartCleansOnlyTheProgramsOwnTemporaryFolder) {
    const QDir data(data_.Folder.Path());
    const QDir parent(data.absoluteFilePath(".."));
    for (const char* name : {"a.DB", "b.mb", "SYS_BACK_TABLE.DB"})
        TouchFile(parent.filePath(name));
    TouchFile(data.filePath("TABLE.DB"));
    const QDir temp(GetTempFolder());
    ASSERT_TRUE(temp.mkpath("."));
    for (const char* name : {"report.pdf", "old.DB"})
        TouchFile(temp.filePath(name));
    Main();
    EXPECT_EQ(parent.entryList({"*.DB", "*.mb"}, QDir::Files, QDir::Name),
              (QStringList{"SYS_BACK_TABLE.DB", "a.DB", "b.mb"}));
    EXPECT_TRUE(data.exists("TABLE.DB"));
    EXPECT_TRUE(data.exists("RUReravezDataBase.sqlite"));
    EXPECT_TRUE(temp.isEmpty());
}

// Once the alias points the data folder into the temporary folder, the database inside it must
// survive start-up's cleaning.
TEST_F(MainFormTest, DataFolderInTheTemporaryFolderIsNotCleaned) {
    QDir temp(GetTempFolder());
    ASSERT_TRUE(temp.mkpath("."));
    ASSERT_TRUE(
        QFile::copy(data_.Folder.DatabaseFile(), temp.filePath("RUReravezDataBase.sqlite")));
    ASSERT_TRUE(sys::SetAliasPath("RUReravezLink", temp.path()));
    Main();
    EXPECT_TRUE(temp.exists("RUReravezDataBase.sqlite"));
    // The form is destroyed before the folder is removed, so nothing there is still in use.
    main_.reset();
    ASSERT_TRUE(temp.removeRecursively());
}

// Restored from maximised, the whole frame, title bar included, lies on the
// screen: the mouse can still take it.
TEST_F(MainFormTest, StartGeometryPlacesTheFrameOnTheScreen) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect frame = Main().frameGeometry();
    EXPECT_EQ(frame, QRect(0, 0, screen->geometry().width(), screen->geometry().height() - 35)
                         .intersected(screen->availableGeometry()));
    EXPECT_TRUE(screen->availableGeometry().contains(frame));
    EXPECT_TRUE(Main().windowState() & Qt::WindowMaximized);
}

// The file has the picture's name and extension but no content; the load fails, one message names
// the path, and the picture stays hidden.
TEST_F(MainFormTest, PictureThatIsNotAnImageIsReportedAndSkipped) {
    const QString fake = QDir(data_.Folder.Path()).filePath("bank.jpg");
    TouchFile(fake);
    ASSERT_TRUE(sys::WriteSettingsValue("KXBank", fake));
    Main();
    EXPECT_EQ(messages_.Texts(), QStringList{"窗口背景图像文件不能读取：" + fake});
    EXPECT_TRUE(Main().Image1->isHidden());
}

TEST_F(MainFormTest, UnreadableSettingsAreReportedAndTheStartGoesOn) {
    const QString file = sys::SettingsFilePath();
    // A directory is made at the settings file's path, so opening the settings fails. Start-up
    // reports two messages and keeps the default panel colour.
    ASSERT_TRUE(QDir().mkpath(file));
    Main();
    QDir(file).removeRecursively();
    EXPECT_EQ(messages_.Texts(), (QStringList{"RARARUZIDI键打开或建立错误", "注册表打开错误"}));
    EXPECT_EQ(Main().Panel1->palette().color(QPalette::Window), QColor(0x00, 0x80, 0xC0));
}

// A second trigger does not create a new window: it brings the same one forward again and raises
// ShowInPlaceCalls to 2. Its single entry in the window list then raises the count to 3. The
// window is a child of the main form.
TEST_F(MainFormTest, ChoosingAWindowTwiceOpensItOnce) {
    test::GrantBrowse(data_.Folder, "U1", 1, 1);
    LogOnAs("U1", false);
    Trigger("N13");
    auto* window = qobject_cast<test::TMoneyIntoOutForm*>(Window("MoneyIntoOutForm"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->NotTopShow);
    EXPECT_EQ(window->parentWidget(), &Main());
    Trigger("N13");
    EXPECT_EQ(Window("MoneyIntoOutForm"), window);
    EXPECT_EQ(window->ShowInPlaceCalls, 2);
    ASSERT_EQ(Main().KXMain->Children().size(), 1u);
    QMenu* windowMenu = Main().menuBar()->actions().at(4)->menu();
    ASSERT_EQ(windowMenu->actions().size(), 1);
    EXPECT_EQ(windowMenu->actions()[0]->text(), "资金借贷记录录入编辑");
    windowMenu->actions()[0]->trigger();
    EXPECT_EQ(window->ShowInPlaceCalls, 3);
    EXPECT_TRUE(messages_.Texts().isEmpty());
    window->close();
}

// With no grant, even a system user is refused. The box names the program and has no owner window.
TEST_F(MainFormTest, MissingRightIsRefusedWithTheProgramName) {
    LogOnAs("U1", true);
    Trigger("N17");
    EXPECT_EQ(messages_.Texts(), QStringList{"您没有在程序\"资金账号台账录入编辑\"中的权限"});
    EXPECT_EQ(messages_.Requests()[0].owner, nullptr);
    EXPECT_EQ(Window("IntoOutMoneyAccountForm"), nullptr);
}

// A non-system user is refused user management but may still change the password. Once the same id
// logs on as a system user, user management opens.
TEST_F(MainFormTest, SystemUserAndPasswordCommands) {
    LogOnAs("U1", false);
    Trigger("USERMENU");
    EXPECT_EQ(messages_.Texts(), QStringList{"您没有在程序\"用户管理\"中的权限"});
    EXPECT_EQ(Window("UserForm"), nullptr);
    Trigger("CHANGEPASSWORDMENU");
    EXPECT_NE(Window("PasswordChangeForm"), nullptr);
    LogOnAs("U1", true);
    Trigger("USERMENU");
    EXPECT_NE(Window("UserForm"), nullptr);
    Window("UserForm")->close();
    Window("PasswordChangeForm")->close();
}

// DeleteDataForm sets ExclusiveWindowOpen, and while it is open every other window is refused.
// Triggering N6 again, or choosing its window-list entry, brings it forward, even when it is
// minimised. The flag clears only after the close's posted events are delivered.
TEST_F(MainFormTest, DeletionWindowExcludesTheOthers) {
    test::GrantBrowse(data_.Folder, "U1", 1, 1);
    test::GrantBrowse(data_.Folder, "U1", 3, 2);
    LogOnAs("U1", true);
    Trigger("N6");
    QWidget* deletion = Window("DeleteDataForm");
    ASSERT_NE(deletion, nullptr);
    EXPECT_TRUE(Main().KXMain->ExclusiveWindowOpen);
    Trigger("N13");
    EXPECT_EQ(messages_.Texts(), QStringList{"当数据备份与恢复窗口打开时,不能打开其它的窗口"});
    EXPECT_EQ(Window("MoneyIntoOutForm"), nullptr);
    Trigger("N6");
    EXPECT_EQ(static_cast<test::StubWindow*>(deletion)->ShowInPlaceCalls, 2);
    // Its item under "打开的窗口" brings it forward as well.
    deletion->showMinimized();
    Main().menuBar()->actions().at(4)->menu()->actions().at(0)->trigger();
    EXPECT_EQ(static_cast<test::StubWindow*>(deletion)->ShowInPlaceCalls, 3);
    EXPECT_FALSE(deletion->isMinimized());
    EXPECT_EQ(messages_.Texts(), QStringList{"当数据备份与恢复窗口打开时,不能打开其它的窗口"});
    deletion->close();
    QCoreApplication::sendPostedEvents(main_.get());
    EXPECT_FALSE(Main().KXMain->ExclusiveWindowOpen);

    // The rule also works the other way: with another window open, the deletion window is refused
    // and never created.
    messages_.Clear();
    Trigger("N13");
    Trigger("N6");
    EXPECT_EQ(messages_.Texts(), QStringList{"请先关闭其它的窗口"});
    EXPECT_EQ(Window("DeleteDataForm"), nullptr);
    Window("MoneyIntoOutForm")->close();
}

// When placement fails, the window is not registered: no child is kept, no window-list entry is
// made and the exclusive flag is not set.
TEST_F(MainFormTest, WindowWhosePlacementFailedIsNotListed) {
    test::GrantBrowse(data_.Folder, "U1", 1, 1);
    test::GrantBrowse(data_.Folder, "U1", 3, 2);
    LogOnAs("U1", false);
    test::StubWindow::FailPlacement = true;
    Trigger("N13");
    Trigger("N6");
    EXPECT_TRUE(Main().KXMain->Children().empty());
    EXPECT_FALSE(Main().menuBar()->actions().at(4)->menu()->actions().size());
    EXPECT_FALSE(Main().KXMain->ExclusiveWindowOpen);
}

// Builds the refusal text for a program caption, in the same form the tests above expect.
QString Refusal(const char* program) {
    return "您没有在程序\"" + QString::fromUtf8(program) + "\"中的权限";
}

// Restore (N54) and numbering (N19) have their own system-user messages instead of the program
// refusal. The tool buttons repeat the rights checks of their menu items.
TEST_F(MainFormTest, EveryCommandRefusesAUserWithoutRights) {
    LogOnAs("U1", false);
    const struct {
        const char* item;
        QString message;
    } cases[] = {
        {"N13", Refusal("资金借贷记录录入编辑")},
        {"N17", Refusal("资金账号台账录入编辑")},
        {"N102", Refusal("资金借贷数据统计报表")},
        {"N27", Refusal("资金账号录入编辑")},
        {"N14", Refusal("资金借贷科目录入编辑")},
        {"N26", Refusal("单位部门资料录入编辑")},
        {"N11", Refusal("单位员工资料录入编辑")},
        {"USERMENU", Refusal("用户管理")},
        {"N6", Refusal("过时数据删除")},
        {"N3", Refusal("数据备份")},
        {"N15", Refusal("数据修复")},
        {"N54", "只有系统管理员才能有恢复数据库的权限"},
        {"N19", "只有系统管理员才能有设置修改编号方式的权限"},
        {"ToolButton2", Refusal("资金借贷记录录入编辑")},
        {"ToolButton1", Refusal("资金账号台账录入编辑")},
        {"ToolButton11", Refusal("资金借贷数据统计报表")},
        {"ToolButton9", Refusal("数据备份")},
    };
    for (const auto& c : cases) {
        messages_.Clear();
        Trigger(c.item);
        EXPECT_EQ(messages_.Texts(), QStringList{c.message}) << c.item;
    }
    // The icons and labels are double-clicked on the shown form; N29 and N30 open nothing and show
    // nothing for this user.
    Main().show();
    const struct {
        const char* control;
        const char* program;
    } icons[] = {{"Image17", "资金借贷记录录入编辑"}, {"Image20", "资金账号台账录入编辑"},
                 {"Image22", "资金借贷数据统计报表"}, {"Image2", "资金账号录入编辑"},
                 {"Image4", "资金借贷科目录入编辑"},  {"Label4", "单位部门资料录入编辑"},
                 {"Label6", "单位员工资料录入编辑"}};
    for (const auto& icon : icons) {
        messages_.Clear();
        QTest::mouseDClick(Main().findChild<QLabel*>(icon.control), Qt::LeftButton);
        EXPECT_EQ(messages_.Texts(), QStringList{Refusal(icon.program)}) << icon.control;
    }
    messages_.Clear();
    Trigger("N29");
    Trigger("N30");
    EXPECT_TRUE(messages_.Texts().isEmpty());
    EXPECT_TRUE(Main().KXMain->Children().empty());
}

// The right is granted, but no window answers this command, so the command ends without a message
// and without a child.
TEST_F(MainFormTest, AllowedCommandWithoutItsWindowEndsQuietly) {
    test::GrantBrowse(data_.Folder, "U1", 1, 3);
    LogOnAs("U1", true);
    Trigger("N102");
    EXPECT_TRUE(messages_.Texts().isEmpty());
    EXPECT_TRUE(Main().KXMain->Children().empty());
}

TEST_F(MainFormTest, CommandsThatNeedTheOtherWindowsClosed) {
    test::GrantBrowse(data_.Folder, "U1", 1, 1);
    LogOnAs("U1", true);
    Trigger("N13");
    // While a working window is open, deletion, repair and numbering all ask for the others to be
    // closed first.
    for (const char* item : {"N6", "N15", "N19"}) {
        messages_.Clear();
        Trigger(item);
        EXPECT_EQ(messages_.Texts(), QStringList{"请先关闭其它的窗口"}) << item;
    }
    Window("MoneyIntoOutForm")->close();
    QCoreApplication::sendPostedEvents(main_.get());

    // Repair stays open to a system user beside the deletion window.
    test::GrantBrowse(data_.Folder, "U1", 3, 2);
    Trigger("N6");
    ASSERT_NE(Window("DeleteDataForm"), nullptr);
    messages_.Clear();
    QString shown;
    // The timer fires inside the repair dialog's event loop. It records the dialog's class and
    // rejects it so that Trigger returns.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->metaObject()->className();
        qobject_cast<QDialog*>(dialog)->done(QDialog::Rejected);
    });
    Trigger("N15");
    EXPECT_EQ(shown, "kx::TDataRebuildForm");
    EXPECT_TRUE(messages_.Texts().isEmpty());
    // Repair is refused again as soon as the user is no longer a system user, even with the
    // deletion window still open.
    LogOnAs("U1", false);
    Trigger("N15");
    EXPECT_EQ(messages_.Texts(), QStringList{Refusal("数据修复")});
    Window("DeleteDataForm")->close();
}

// The numbering dialog must be modal, with the main form as its parent.
TEST_F(MainFormTest, NumberingOptionsOpenForASystemUser) {
    LogOnAs("U1", true);
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->metaObject()->className();
        EXPECT_EQ(dialog->parentWidget(), &Main());
        qobject_cast<QDialog*>(dialog)->done(QDialog::Rejected);
    });
    Trigger("N19");
    EXPECT_EQ(shown, "kx::TSetAutoIDForm");
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

TEST_F(MainFormTest, ChosenInputMethodIsKeptAndStored) {
    const struct {
        QDialog::DialogCode result;
        const char* expected;
    } cases[] = {{QDialog::Rejected, ""}, {QDialog::Accepted, "拼音"}};
    // Each case adds an item to the chooser, selects it and closes it with the case's result.
    // value_or("?") makes a missing setting fail the check instead of matching.
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<TSelectImesForm*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            chooser->KXComboBox1->addItem("拼音");
            chooser->KXComboBox1->setCurrentIndex(chooser->KXComboBox1->count() - 1);
            chooser->done(c.result);
        });
        Trigger("N35");
        EXPECT_EQ(AppImeName, c.expected);
        EXPECT_EQ(sys::ReadSettingsValue("RUReravezImes").value_or("?"), c.expected);
    }
}

// Answers the background picture command's choice with (result, choice)
// and, for the first choice, its file dialog with picture.
void AnswerPictureChoice(QDialog::DialogCode result, int choice, const QString& picture = {}) {
    // The captures are by value because the timer fires after this function has returned.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TSelectReportForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "操作选择窗口");
        EXPECT_EQ(dialog->RadioButton1->text(), "设置新的窗口背景图像");
        EXPECT_EQ(dialog->RadioButton2->text(), "清除窗口背景图像");
        (choice == 1 ? dialog->RadioButton1 : dialog->RadioButton2)->setChecked(true);
        // The file dialog opens only after the choice is accepted, so its answer is queued from
        // inside this handler.
        if (result == QDialog::Accepted && choice == 1)
            QTimer::singleShot(0, [picture] {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(files, nullptr);
                files->selectFile(picture);
                QMetaObject::invokeMethod(files, "accept");
            });
        dialog->done(result);
    });
}

// A chosen picture is stored and shown at once; a cancelled choice changes
// nothing; clearing forgets the picture and hides it.
TEST_F(MainFormTest, BackgroundPictureIsChosenAndCleared) {
    // An 8×6 JPG is written, so the pixmap size proves that this file was the one loaded.
    QTemporaryDir folder;
    const QString picture = folder.filePath("bank.jpg");
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture, "JPG"));
    ASSERT_TRUE(Main().Image1->isHidden());

    AnswerPictureChoice(QDialog::Accepted, 1, picture);
    Trigger("N5");
    EXPECT_FALSE(Main().Image1->isHidden());
    EXPECT_EQ(Main().Image1->pixmap().size(), QSize(8, 6));
    EXPECT_EQ(sys::ReadSettingsValue("KXBank").value_or(""), picture);

    // A rejected choice of either kind leaves the picture shown and the stored path unchanged.
    for (int choice : {1, 2}) {
        AnswerPictureChoice(QDialog::Rejected, choice);
        Trigger("N5");
        EXPECT_FALSE(Main().Image1->isHidden());
        EXPECT_EQ(sys::ReadSettingsValue("KXBank").value_or(""), picture);
    }

    AnswerPictureChoice(QDialog::Accepted, 2);
    Trigger("N5");
    EXPECT_TRUE(Main().Image1->isHidden());
    // Clearing keeps the setting but leaves it empty; "?" would reveal a removed entry.
    EXPECT_EQ(sys::ReadSettingsValue("KXBank").value_or("?"), "");
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

// A file that is no picture is chosen as such, and the user is told it
// cannot be read instead of seeing an empty window.
TEST_F(MainFormTest, ChosenFileThatIsNoPictureIsReported) {
    QTemporaryDir folder;
    const QString fake = folder.filePath("bank.jpg");
    TouchFile(fake);
    AnswerPictureChoice(QDialog::Accepted, 1, fake);
    Trigger("N5");
    EXPECT_EQ(messages_.Texts(), QStringList{"窗口背景图像文件不能读取：" + fake});
    EXPECT_TRUE(Main().Image1->isHidden());
}

// A stand-in for the desktop's opener: a shell script of that body.
QString Opener(const QTemporaryDir& folder, const QString& name, const QString& body) {
    // The script is made executable for its owner only, so it can be run as the opener.
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The guide goes to the desktop's opener; when the opener is missing, or
// ends with a failure because no program opens HTML, the user is told.
TEST_F(MainFormTest, HelpOpensTheGuideOrSaysWhyNot) {
    QTemporaryDir folder;
    const QString guide = folder.filePath("帮助.html");
    const QString opened = folder.filePath("opened");
    const QString openerId = folder.filePath("opener.pid");
    const QString opens = Opener(
        folder, "opens", "echo $$ > '" + openerId + "'; printf '%s' \"$1\" > '" + opened + "'");
    // The guide does not exist yet, so the missing-file message comes before any opener is run.
    Main().HelpOpener = opens;
    AppHelpFile = guide;
    Trigger("F11");
    EXPECT_EQ(messages_.Texts(), QStringList{"找不到帮助文件：" + guide});

    TouchFile(guide);
    struct Case {
        QString opener;
        const char* what;
    };
    // 3 is the opener's answer when nothing on the desktop opens the type.
    const Case failing[] = {{Opener(folder, "fails", "exit 3"), "no program for HTML"},
                            {folder.filePath("missing"), "no opener"}};
    for (const Case& c : failing) {
        messages_.Clear();
        Main().HelpOpener = c.opener;
        Trigger("F11");
        EXPECT_TRUE(QTest::qWaitFor([this] { return !messages_.Texts().isEmpty(); }, 5000))
            << c.what;
        EXPECT_EQ(messages_.Texts(), QStringList{"没有能打开帮助文件的程序：" + guide}) << c.what;
    }

    messages_.Clear();
    Main().HelpOpener = opens;
    Trigger("F11");
    // The script writes its first argument to the file named by opened; the guide has been opened
    // once that file equals AppHelpFile.
    const auto openedGuide = [&opened] {
        QFile file(opened);
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()) == AppHelpFile;
    };
    EXPECT_TRUE(QTest::qWaitFor(openedGuide, 5000));
    // Once the opener is gone, its end is handled at the next turn of the
    // event loop: a failure would be told by then.
    QFile idFile(openerId);
    ASSERT_TRUE(idFile.open(QIODevice::ReadOnly));
    const pid_t openerPid = idFile.readAll().trimmed().toInt();
    // Signal 0 only checks that the process still exists; once kill fails, the opener has ended.
    EXPECT_TRUE(QTest::qWaitFor([openerPid] { return ::kill(openerPid, 0) != 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

// ToolButton3 and EXITMENU both close the main window, but only after every working window is
// gone.
TEST_F(MainFormTest, ClosingIsRefusedWhileAWorkingWindowIsOpen) {
    test::GrantBrowse(data_.Folder, "U1", 1, 1);
    LogOnAs("U1", false);
    Main().show();
    Trigger("N13");
    Trigger("ToolButton3");
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(messages_.Texts(), QStringList{"请先关闭打开的全部子程序后,才能退出系统"});
    Window("MoneyIntoOutForm")->close();
    QCoreApplication::sendPostedEvents(main_.get());
    Trigger("EXITMENU");
    EXPECT_FALSE(Main().isVisible());
}

// A disabled menu item makes its icon's double click do nothing.
TEST_F(MainFormTest, IconDoubleClickRunsItsEnabledMenuItem) {
    test::GrantBrowse(data_.Folder, "U1", 1, 1);
    LogOnAs("U1", false);
    Main().show();
    QWidget* icon = Main().findChild<QLabel*>("Image17");
    Main().MenuItem("N13")->setEnabled(false);
    QTest::mouseDClick(icon, Qt::LeftButton);
    EXPECT_EQ(Window("MoneyIntoOutForm"), nullptr);
    Main().MenuItem("N13")->setEnabled(true);
    QTest::mouseDClick(icon, Qt::LeftButton);
    ASSERT_NE(Window("MoneyIntoOutForm"), nullptr);
    Window("MoneyIntoOutForm")->close();
}

// The chosen red is applied to the panel at once and stored as 255. This is the number the
// start-up test reads back as red.
TEST_F(MainFormTest, ChosenColourIsAnnouncedAppliedAndStored) {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(Qt::red);
        dialog->accept();
    });
    Trigger("N44");
    EXPECT_EQ(messages_.Texts(),
              QStringList{"如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像，"
                          "才能看到主窗口颜色"});
    EXPECT_EQ(Main().Panel1->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(sys::ReadSettingsValue("RUReravezColor").value_or(""), "255");
}

} // namespace
} // namespace kx
