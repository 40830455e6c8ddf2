// Every window the program registers, opened from the main window's menu as
// a user opens it, with every dialog that comes up on the way: no caption,
// radio button, check box or button is cut off in the installed CJK font,
// and no number, amount or date box of a new or an edited record takes an
// input method.

#include "app/program.h"

#include "core/appstate.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/dialogs/finders/findwindow.h"
#include "frame/forms/kxbasepopeditshowform.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "grid/gridunit.h"
#include "tests/core/programfixture.h"
#include "tests/support/clippedtexts.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/inputmethodquery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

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
            // The entry window being walked is the walk's alone.
            if (!dialog || !dialog->isVisible() || pressing_ || dialog == walking_)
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

    void Pass(QDialog& dialog) {
        auto* editor = qobject_cast<TKXBasePopEditShowForm*>(&dialog);
        if (editor && walkEditors_ && !walked_.contains(editor)) {
            walked_.append(editor);
            walking_ = editor;
            WalkEditor(*editor);
            walking_ = nullptr;
        } else if (auto* find = qobject_cast<TFindWindow*>(&dialog)) {
            find->AllDataButton->click();
        } else if (passes_[&dialog]++ < 3) {
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
        } else {
            // A picker that Enter does not answer is left as Esc leaves it.
            dialog.reject();
        }
    }

    static QAbstractButton* Button(const QWidget& window, const QString& action) {
        for (const QString& name : {"button_" + action, "Button_" + action})
            if (auto* button = window.findChild<QAbstractButton*>(name))
                return button;
        return nullptr;
    }

    // The number, amount and date boxes of the window while its record is
    // new or edited, each asked whether it takes an input method.
    void AskBoxes(QWidget& window, const QString& where) {
        const test::ImeAnswers answers = test::AskInputMethodOfEachBox(&window);
        for (const QString& box : answers.NumberBoxes)
            asked_ << where + u':' + box;
        for (const QString& wrong : answers.Wrong)
            found_ << where + u' ' + wrong;
    }

    // Adds and edits as the user does with the window's buttons, the boxes
    // asked in each; a list window opens its entry window for it, which the
    // watch walks in turn.
    void AddAndEdit(QWidget& window, const QString& name) {
        for (const char* action : {"add", "edit"}) {
            QAbstractButton* start = Button(window, action);
            if (!start || !start->isVisibleTo(&window) || !start->isEnabled())
                continue;
            start->click();
            QApplication::processEvents();
            QAbstractButton* cancel = Button(window, "cancel");
            if (!cancel || !cancel->isEnabled())
                continue;
            AskBoxes(window, name + u'/' + QString::fromLatin1(action));
            cancel->click();
        }
    }

    // An entry window opened adding is asked as it opens, then adds and
    // edits by its own buttons, and is closed.
    void WalkEditor(TKXBasePopEditShowForm& editor) {
        const QString name =
            QString::fromLatin1(editor.metaObject()->className()).section("::", -1);
        if (editor.button_cancel->isEnabled()) {
            AskBoxes(editor, name + "/opened");
            editor.button_cancel->click();
        }
        AddAndEdit(editor, name);
        editor.button_close->click();
    }

    // The first row under each tree's root, as the user picks it.
    static void PickFirstRows(QWidget& window) {
        for (auto* tree : window.findChildren<QTreeWidget*>()) {
            QTreeWidgetItem* root = tree->topLevelItem(0);
            if (!root)
                continue;
            root->setExpanded(true);
            QApplication::processEvents();
            if (root->childCount() > 0)
                tree->setCurrentItem(root->child(0));
            QApplication::processEvents();
        }
    }

    // Rows for every window to edit.
    void InsertRowsToEdit() {
        Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
             "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) VALUES "
             "('R0001', 'M0001', '001', '001', '2008-09-01', 25, 0, '未审核')");
        Exec("INSERT INTO KX_MONEY_DAY_TABLE (MONEY_DAY_DATE, MONEY_ACCOUNT_ID, STATUS, "
             "PRIOR_DAY_MONEY, INTO_DAY_MONEY, OUT_DAY_MONEY, TODAY_DAY_MONEY) VALUES "
             "('2008-09-01', '001', '未审核', 0, 25, 0, 25)");
        Exec("INSERT INTO KX_MONEY_MONTH_TABLE (MONEY_MONTH, MONEY_ACCOUNT_ID, STATUS, "
             "MONEY_START_DATE, MONEY_END_DATE, PRIOR_MONTH_MONEY, INTO_MONTH_MONEY, "
             "OUT_MONTH_MONEY, TODAY_MONTH_MONEY) VALUES ('2008年09月', '001', '未审核', "
             "'2008-09-01', '2008-09-30', 0, 25, 0, 25)");
        Exec("INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
             "EMPLOYEE_NAME, EMPLOYEE_ORDER_ID) VALUES ('001', 'E0001', '0001', '李四', '1')");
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
    bool walkEditors_ = false;
    QList<QPointer<QDialog>> walked_;
    QPointer<QDialog> walking_;
    QMap<const QDialog*, int> passes_;
    QStringList asked_;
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

// Each window's new and edited record, its entry window's too, the ledger's
// days and months: a box the user types a number, an amount or a date into
// takes no input method, whatever edit type it was made with, while a text
// box takes one.
TEST_F(AllWindowsTest, NoNumberAmountOrDateBoxOfARecordTakesAnInputMethod) {
    InsertRowsToEdit();
    main_ = std::make_unique<TMainForm>();
    walkEditors_ = true;
    WatchDialogs();
    for (const auto& [menuItem, formName] : kWindows) {
        const QString name = QString::fromLatin1(formName);
        main_->MenuItem(QString::fromLatin1(menuItem))->trigger();
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QWidget* window = FindWorkingWindow(name);
        if (!window)
            continue;
        AddAndEdit(*window, name);
        PickFirstRows(*window);
        AddAndEdit(*window, name);
        if (auto* months = window->findChild<QRadioButton*>("RadioButton4")) {
            months->click();
            AddAndEdit(*window, name + "/months");
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    EXPECT_TRUE(found_.isEmpty()) << found_.join(u'\n').toStdString();
    // The walk reached the boxes of each kind, new and edited.
    for (const char* box : {
             "TEditIntoOutMoneyForm/opened:KXDBComboEdit_MONEY_DATE",
             "TEditIntoOutMoneyForm/edit:KXDBEdit_MONEY_INTO_NUMBER",
             "TEditIntoOutMoneyDayForm/opened:MONEY_DAY_DATE",
             "TEditIntoOutMoneyDayForm/edit:MONEY_DAY_DATE",
             "TEditIntoOutMoneyMonthForm/edit:MONEY_START_DATE",
             "TEditEmployeeForm/edit:KXDBComboEdit_EMPLOYEE_DATE_FIELD1",
             "MoneyAccountForm/add:START_MONEY_ACCOUNT",
             "MoneyAccountForm/edit:ORDER_ID",
             "MoneyIntoOutTypeForm/edit:ORDER_ID",
             "DeptForm/edit:KXDBEditDeptOrder",
         })
        EXPECT_TRUE(asked_.contains(QString::fromUtf8(box))) << box << "\n"
                                                             << asked_.join(u'\n').toStdString();
}

} // namespace
} // namespace kx
