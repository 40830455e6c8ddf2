/*
 * Tests the window manager that a main window owns. It covers refusing a second manager on one
 * owner, the window menu of open working windows, and the show, hide and close messages posted to
 * the owner. It also covers activating and pruning listed windows, raising working windows over
 * the main window, and refusing to close the main window while any are listed. Further tests cover
 * the single-instance start, the stored background picture and browse-right lookups. The fixture
 * starts the manager on a prepared menu bar. Each test opens stub windows through RegisterChild
 * and flushes the owner's posted events before it checks the result.
 */
#include "frame/forms/kxmain.h"

#include "platform/sys/configstore.h"
#include "platform/sys/singleinstanceguard.h"
#include "platform/ui/application.h"
#include "platform/ui/invalidoperation.h"
#include "platform/ui/windowmessage.h"
#include "tests/core/programfixture.h"
#include "tests/frame/app/stubwindows.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

namespace kx {
namespace {

// Creates or truncates an empty file so the path exists for the picture tests; a failed open fails
// the test and returns from this helper only.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class KXMainTest : public ::testing::Test {
protected:
    // The fifth menu, with a blank title, is the one MainMenuIndex 4 points at and WindowMenu()
    // reads back. The manager's fields are set before Start, and "KXBank" is the settings key that
    // the picture tests write and read.
    KXMainTest() : manager_(new TKXMain(&owner_)) {
        for (const char* title : {"a", "b", "c", "d", " "})
            owner_.menuBar()->addMenu(title);
        manager_->MainMenu = owner_.menuBar();
        manager_->MainMenuIndex = 4;
        manager_->ImageFile = "KXBank";
        manager_->Start();
    }
    // Resets program-wide state after each test so that flags or settings one test changes don't
    // reach the next.
    ~KXMainTest() override { test::ResetProgramState(); }

    // The index must match MainMenuIndex set in the constructor.
    QAction* WindowMenu() const { return owner_.menuBar()->actions().at(4); }
    QStringList WindowItems() const {
        QStringList items;
        for (QAction* item : WindowMenu()->menu()->actions())
            items.append(item->text());
        return items;
    }
    // Registers the message by name, posts it to the owner with the window id, then delivers the
    // owner's posted events so the manager has handled it before the test checks.
    void Post(const QString& message, qint64 id) {
        ui::PostWindowMessage(&owner_, ui::RegisterWindowMessage(message), id);
        QCoreApplication::sendPostedEvents(&owner_);
    }
    // Opens a stub window and lists it as the main window does.
    test::StubWindow* Open(test::StubWindow* window, const QString& formName,
                           const QString& caption) {
        // The empty callback means nothing extra runs when the child goes away; the posted events
        // are flushed so the window menu lists the child before the caller checks it.
        manager_->RegisterChild(formName, window->ShowInPlace(90), caption, [] {});
        QCoreApplication::sendPostedEvents(&owner_);
        return window;
    }

    // Declared first, so it is destroyed last and still records any message the manager or owner
    // shows while being torn down.
    test::MessageRecorder messages_;
    QMainWindow owner_;
    TKXMain* manager_;
};

// Constructing a manager on an owner that already has one throws, with the class name as the
// message.
TEST_F(KXMainTest, SecondManagerOnTheSameOwnerIsRefused) {
    try {
        TKXMain second(&owner_);
        FAIL() << "no exception";
    } catch (const ui::EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "TKXMain");
    }
}

// The menu lists captions oldest first, while Children() has the newest window at the front. A
// close only shows up after the posted events are delivered. With no windows left, the menu's text
// is empty and the menu is hidden.
TEST_F(KXMainTest, WindowMenuListsWindowsInOpeningOrderAndHidesWhenEmpty) {
    auto* a = Open(new test::TMoneyIntoOutForm(&owner_), "MoneyIntoOutForm", "A");
    auto* b = Open(new test::TIntoOutMoneyAccountForm(&owner_), "IntoOutMoneyAccountForm", "B");
    auto* c = Open(new test::TMoneyAccountForm(&owner_), "MoneyAccountForm", "C");
    EXPECT_EQ(WindowMenu()->text(), "打开的窗口");
    EXPECT_TRUE(WindowMenu()->isVisible());
    EXPECT_EQ(WindowItems(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(manager_->Children().front().FormName, "MoneyAccountForm");

    b->close();
    QCoreApplication::sendPostedEvents(&owner_);
    EXPECT_EQ(WindowItems(), (QStringList{"A", "C"}));
    a->close();
    c->close();
    QCoreApplication::sendPostedEvents(&owner_);
    EXPECT_TRUE(manager_->Children().empty());
    EXPECT_EQ(WindowMenu()->text(), "");
    EXPECT_FALSE(WindowMenu()->isVisible());
}

// The id is the window handle; the hide message clears the child's Visible flag, and with one
// child AnyChildVisible turns false. An id that matches no child, such as -1, finds nothing.
TEST_F(KXMainTest, ShowAndHideMessagesMarkVisibility) {
    auto* window = Open(new test::TMoneyIntoOutForm(&owner_), "MoneyIntoOutForm", "A");
    const qint64 id = ui::WindowHandle(window);
    Post(kHideFormMessage, id);
    EXPECT_FALSE(manager_->AnyChildVisible());
    EXPECT_FALSE(manager_->FindChildById(id)->Visible);
    Post(kShowFormMessage, id);
    EXPECT_TRUE(manager_->AnyChildVisible());
    EXPECT_EQ(manager_->FindChildById(-1), nullptr);
    EXPECT_EQ(manager_->FindChildByName("MoneyIntoOutForm")->WindowId, id);
    window->close();
}

// A close message for an id the manager doesn't list leaves the exclusive flag and the list alone;
// only the listed window's own close clears the flag.
TEST_F(KXMainTest, CloseMessagesClearTheExclusiveFlagOnlyForListedWindows) {
    auto* window = Open(new test::TDeleteDataForm(&owner_), "DeleteDataForm", "D");
    manager_->ExclusiveWindowOpen = true;
    Post(kCloseFormMessage, 999999);
    EXPECT_TRUE(manager_->ExclusiveWindowOpen);
    EXPECT_EQ(manager_->Children().size(), 1u);
    window->close();
    QCoreApplication::sendPostedEvents(&owner_);
    EXPECT_FALSE(manager_->ExclusiveWindowOpen);
}

// ActivateChild brings a minimised window back to normal, or back to maximised if it was maximised
// before being minimised. It returns false for a name not listed. A window deleted without its
// close message is pruned from the list and the menu on the next activation, but unlike a real
// close this leaves the exclusive flag set.
TEST_F(KXMainTest, ActivateRestoresAnOpenWindowAndPrunesAVanishedOne) {
    auto* window = Open(new test::TMoneyIntoOutForm(&owner_), "MoneyIntoOutForm", "A");
    window->showMinimized();
    EXPECT_TRUE(manager_->ActivateChild("MoneyIntoOutForm"));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_FALSE(window->isMaximized());
    window->showMaximized();
    window->showMinimized();
    EXPECT_TRUE(manager_->ActivateChild("MoneyIntoOutForm"));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(manager_->ActivateChild("MoneyAccountForm"));

    manager_->ExclusiveWindowOpen = true;
    delete window; // gone without its close message
    EXPECT_FALSE(manager_->ActivateChild("MoneyIntoOutForm"));
    EXPECT_TRUE(manager_->Children().empty());
    EXPECT_TRUE(WindowItems().isEmpty());
    EXPECT_TRUE(manager_->ExclusiveWindowOpen);
}

// Using the main window (its menu, its tool bar, a dialog of its own that
// closes) activates or raises it, and a dialog may have raised it over the
// working windows by the time another one is active again; the working
// windows go back above it as they were among themselves, the one active
// last on top, and a minimised one stays down.
TEST_F(KXMainTest, TheWorkingWindowsStayAboveTheMainWindow) {
    // The hook records the windows the manager raises, in order, instead of raising them.
    QList<QWidget*> raised;
    manager_->RaiseChild = [&raised](QWidget* window) { raised.append(window); };
    owner_.show();
    auto* a = Open(new test::TMoneyIntoOutForm(&owner_), "MoneyIntoOutForm", "A");
    auto* b = Open(new test::TIntoOutMoneyAccountForm(&owner_), "IntoOutMoneyAccountForm", "B");
    auto* c = Open(new test::TMoneyAccountForm(&owner_), "MoneyAccountForm", "C");
    // Waits until the window really has the focus, then returns the raises recorded since the last
    // call and clears the record.
    const auto activate = [&raised](QWidget* window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor(
            [window] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
        return std::exchange(raised, {});
    };
    // The raises from opening the windows are discarded here.
    activate(c);
    // The others go back in the order they were last active among themselves, b then c, with a,
    // the one activated now, raised last so it ends on top.
    EXPECT_EQ(activate(a), (QList<QWidget*>{b, c, a}));
    // Activating the main window raises the working windows again in the same order, so a stays on
    // top of them.
    EXPECT_EQ(activate(&owner_), (QList<QWidget*>{b, c, a}));

    // A minimised window is left out of the raises.
    c->showMinimized();
    EXPECT_EQ(activate(b), (QList<QWidget*>{a, b}));
    EXPECT_EQ(activate(&owner_), (QList<QWidget*>{a, b}));

    // A click into the main window while it is active raises it too.
    QTest::mouseClick(owner_.windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    // The click is delivered while the main window is already active, and it still triggers the
    // raise.
    EXPECT_EQ(std::exchange(raised, {}), (QList<QWidget*>{a, b}));

    b->close();
    QCoreApplication::sendPostedEvents(&owner_);
    activate(a);
    // With b closed and c minimised, only a is raised.
    EXPECT_EQ(activate(&owner_), QList<QWidget*>{a});
    for (QWidget* window : {a, c})
        window->close();
}

// The newest window was deleted without its close message. The close attempt finds the older
// window still listed, so it refuses with one message and prunes only the vanished entry. Once the
// last window's close is delivered, the main window may close.
TEST_F(KXMainTest, MainWindowStaysWhileAnyListedWindowIsOpen) {
    auto* older = Open(new test::TMoneyIntoOutForm(&owner_), "MoneyIntoOutForm", "A");
    auto* newest = Open(new test::TMoneyAccountForm(&owner_), "MoneyAccountForm", "B");
    owner_.show();
    delete newest; // the newest vanished without its close message
    EXPECT_FALSE(owner_.close());
    EXPECT_EQ(messages_.Texts(), QStringList{"请先关闭打开的全部子程序后,才能退出系统"});
    EXPECT_EQ(manager_->Children().size(), 1u);
    older->close();
    QCoreApplication::sendPostedEvents(&owner_);
    EXPECT_TRUE(owner_.close());
}

// The second manager sits on its own owner, so it isn't refused at construction. Start finds the
// first instance running, shows its message with no owner and requests termination. The first
// window comes forward asynchronously, so the loop polls for up to five seconds. It comes back
// maximised because it was maximised before being minimised.
TEST_F(KXMainTest, SecondInstanceIsToldAndEndsAndTheFirstComesForward) {
    QMainWindow secondOwner;
    TKXMain second(&secondOwner);
    owner_.showMaximized();
    owner_.showMinimized();
    second.Start();
    EXPECT_EQ(messages_.Texts(), QStringList{"程序已经运行"});
    EXPECT_EQ(messages_.Requests().first().owner, nullptr);
    EXPECT_TRUE(ui::TerminateRequested());
    QDeadlineTimer deadline(5000);
    while (owner_.isMinimized() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(owner_.isMinimized());
    EXPECT_TRUE(owner_.isMaximized());
}

// The stored path is returned only while its file exists. Clearing stores an empty value rather
// than removing the key: the fallback "x" would show through only for a missing key. None of this
// shows a message.
TEST_F(KXMainTest, BackgroundPictureOfADeletedFileReadsEmpty) {
    QTemporaryDir folder;
    const QString picture = folder.filePath("bank.jpg");
    Touch(picture);
    ASSERT_TRUE(sys::WriteSettingsValue("KXBank", picture));
    EXPECT_EQ(manager_->ReadBackgroundPicture(), picture);
    QFile::remove(picture);
    EXPECT_EQ(manager_->ReadBackgroundPicture(), "");
    manager_->ClearBackgroundPicture();
    EXPECT_EQ(sys::ReadSettingsValue("KXBank").value_or("x"), "");
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

// The file dialog runs its own modal loop, so the zero-delay timer fires inside it, picks the file
// and accepts. The full path is stored even with an upper-case extension, and the setting is
// cleared afterwards.
TEST_F(KXMainTest, ChosenPictureIsStoredWithItsFullPath) {
    QTemporaryDir folder;
    const QString picture = folder.filePath("bank.JPG");
    Touch(picture);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(picture);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(manager_->ChooseBackgroundPicture(), picture);
    EXPECT_EQ(sys::ReadSettingsValue("KXBank").value_or(""), picture);
    manager_->ClearBackgroundPicture();
}

// A directory put in place of the settings file makes the store unopenable. Reading and choosing
// each return empty and each report the failure once, hence the two identical messages.
TEST_F(KXMainTest, UnopenableSettingsStoreIsReported) {
    const QString file = sys::SettingsFilePath();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_EQ(manager_->ReadBackgroundPicture(), "");
    EXPECT_EQ(manager_->ChooseBackgroundPicture(), "");
    QDir(file).removeRecursively();
    EXPECT_EQ(messages_.Texts(),
              (QStringList{"RARARUZIDI键打开或建立错误", "RARARUZIDI键打开或建立错误"}));
}

// Three browse rows are written into the test data folder: a plain grant, a row for the same user
// carrying a refusing value, and a grant for a user id that contains a quote.
class BrowseRightTest : public ::testing::Test {
protected:
    BrowseRightTest() : manager_(new TKXMain(&owner_)) {
        manager_->DataBaseName = kDatabaseName;
        test::GrantBrowse(data_.Folder, "U1", 1, 1);
        test::GrantBrowse(data_.Folder, "U1", 1, 2, "否");
        test::GrantBrowse(data_.Folder, "O'K", 2, 1);
    }
    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    QWidget owner_;
    TKXMain* manager_;
};

// Each case clears the recorded messages first, so a message is matched only against its own
// lookup. A refusing row or a missing row denies without a message, while an unknown group or an
// unknown program denies and reports which one was not found.
TEST_F(BrowseRightTest, RightRowDecides) {
    const struct {
        const char* group;
        const char* program;
        const char* user;
        bool allowed;
        const char* message;
    } cases[] = {
        {"出纳记账管理", "资金借贷记录录入编辑", "U1", true, nullptr},
        {"出纳记账管理", "资金账号台账录入编辑", "U1", false, nullptr},
        {"出纳记账管理", "资金借贷数据统计报表", "U1", false, nullptr},
        {"基本数据录入编辑", "资金借贷科目录入编辑", "O'K", true, nullptr},
        {"没有的组", "资金借贷记录录入编辑", "U1", false, "没有的组程序组找不到"},
        {"出纳记账管理", "单位部门资料录入编辑", "U1", false, "单位部门资料录入编辑程序找不到"},
    };
    for (const auto& c : cases) {
        messages_.Clear();
        EXPECT_EQ(manager_->CheckBrowseRight(QString::fromUtf8(c.group),
                                             QString::fromUtf8(c.program),
                                             QString::fromUtf8(c.user)),
                  c.allowed)
            << c.group << " " << c.program;
        EXPECT_EQ(messages_.Texts(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.program;
    }
}

} // namespace
} // namespace kx
