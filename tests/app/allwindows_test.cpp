// Every window the program registers, opened from the main window's menu as
// a user opens it, with every dialog that comes up on the way: no caption,
// radio button, check box or button is cut off in the installed CJK font.

#include "app/program.h"

#include "core/appstate.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/dialogs/finders/findwindow.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "grid/gridunit.h"
#include "tests/core/programfixture.h"
#include "tests/support/clippedtexts.h"
#include "tests/support/filesizelimit.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

// The menu items of the windows, the deletion window last: it opens only
// while nothing else is open.
const char* const kWindows[][2] = {
    {"N13", "MoneyIntoOutForm"},
    {"N17", "IntoOutMoneyAccountForm"},
    {"N102", "MoneyIntoOutQueryForm"},
    {"N27", "MoneyAccountForm"},
    {"N14", "MoneyIntoOutTypeForm"},
    {"N26", "DeptForm"},
    {"N11", "EmployeeForm"},
    {"USERMENU", "UserForm"},
    {"CHANGEPASSWORDMENU", "PasswordChangeForm"},
    {"N6", "DeleteDataForm"},
};

// The windows that store their default field rows when they first open.
const QStringList kFirstOpeningWrites = {"MoneyIntoOutForm", "IntoOutMoneyAccountForm",
                                         "MoneyIntoOutQueryForm", "EmployeeForm"};

void Exec(const QString& sql) {
    ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)) << sql.toStdString();
}

class AllWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PrepareProgram(); }

    AllWindowsTest() {
        test::ResetProgramState();
        StartGridUnit();
        test::InsertUser(data_.Folder, "ADM", "管理员", "918", true);
        AppUserId = QStringLiteral("ADM");
        AppUserName = QStringLiteral("管理员");
        AppSystemUser = true;
        AppToday = QStringLiteral("2008-09-30");
        messages_.answer = false;
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) SELECT 'ADM', COMPOSE_ID, PROGRAM_ID, "
             "'是', '是', '是', '是', '是' FROM SYS_PROGRAM_TABLE");
        Exec("INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
             "MONEY_TYPE_NAME, ORDER_ID) VALUES ('001', 'G001', '收入', 1)");
        Exec("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, MONEY_ACCOUNT_NAME, "
             "ORDER_ID) VALUES ('001', 'G001', '现金', 1)");
        Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) "
             "VALUES ('001', 'G001', '财务部', 1)");
        Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('G001', "
             "'岚衡软件有限公司')");
    }
    ~AllWindowsTest() override {
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EndGridUnit();
        test::ResetProgramState();
    }

    // Checks every dialog that comes up until stopped, and leaves it the
    // way a user passes it: a find dialog by "全部数据", others by Enter.
    // Keys reach a dialog only once it is the active window, and then its
    // focused control, so the Enter waits for that and goes there. It is
    // pressed from a posted call, not from the watch's own tick: a dialog
    // that the press opens in turn runs its loop outside the tick, and the
    // watch, which Qt never lets fire inside itself, sees that one too.
    void WatchDialogs() {
        watch_ = std::make_unique<QTimer>();
        watch_->setInterval(5);
        QObject::connect(watch_.get(), &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || pressing_)
                return;
            if (!dialog->isActiveWindow()) {
                dialog->activateWindow();
                return;
            }
            if (checked_ != dialog) {
                checked_ = dialog;
                Check(*dialog, dialog->metaObject()->className());
            }
            pressing_ = true;
            QMetaObject::invokeMethod(
                watch_.get(),
                [this, target = QPointer<QDialog>(dialog)] {
                    pressing_ = false;
                    if (target && target->isVisible())
                        Pass(*target);
                },
                Qt::QueuedConnection);
        });
        watch_->start();
    }

    static void Pass(QDialog& dialog) {
        if (auto* find = qobject_cast<TFindWindow*>(&dialog))
            find->AllDataButton->click();
        else
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
    }

    void Check(const QWidget& window, const QString& name) {
        const QStringList clipped = test::ClippedTexts(window);
        if (!clipped.isEmpty())
            found_ << name + ": " + clipped.join(QStringLiteral("; "));
    }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    std::unique_ptr<TMainForm> main_;
    std::unique_ptr<QTimer> watch_;
    QPointer<QDialog> checked_;
    bool pressing_ = false;
    QStringList found_;
};

TEST_F(AllWindowsTest, EveryRegisteredWindowShowsItsTextsWhole) {
    main_ = std::make_unique<TMainForm>();
    WatchDialogs();
    for (const auto& [menuItem, formName] : kWindows) {
        ASSERT_TRUE(TWindowRegistry::HasFactory(QString::fromLatin1(formName))) << formName;
        main_->MenuItem(QString::fromLatin1(menuItem))->trigger();
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QWidget* window = FindWorkingWindow(QString::fromLatin1(formName));
        EXPECT_NE(window, nullptr) << formName << ": " << messages_.Texts().join('|').toStdString();
        messages_.Clear();
        if (!window)
            continue;
        Check(*window, QString::fromLatin1(formName));
        // Every page of a paged window, as the user turns to it.
        for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                QApplication::processEvents();
                Check(*window, QString::fromLatin1(formName) + u'/' + pages->tabText(page));
            }
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    EXPECT_TRUE(found_.isEmpty()) << found_.join(u'\n').toStdString();
}

// The first opening of each window on a full data disk: a window that
// writes its first rows then shows one message, naming why, and never the
// engine's text or its SQL; the others show none.
TEST_F(AllWindowsTest, EveryWindowFirstOpenedOnAFullDiskSaysWhyOnce) {
    main_ = std::make_unique<TMainForm>();
    WatchDialogs();
    for (const auto& [menuItem, formName] : kWindows) {
        SCOPED_TRACE(formName);
        messages_.Clear();
        QWidget* window = nullptr;
        {
            const test::FileSizeLimit full(1000);
            main_->MenuItem(QString::fromLatin1(menuItem))->trigger();
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            window = FindWorkingWindow(QString::fromLatin1(formName));
        }
        const QStringList texts = messages_.Texts();
        EXPECT_EQ(texts.size(), kFirstOpeningWrites.contains(QLatin1String(formName)) ? 1 : 0)
            << texts.join('|').toStdString();
        for (const QString& text : texts)
            EXPECT_TRUE(text.contains("数据文件夹不能写入：" + data_.Folder.Path()))
                << text.toStdString();
        if (!window)
            continue;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

} // namespace
} // namespace kx
