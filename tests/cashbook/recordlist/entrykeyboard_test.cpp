// A record entered with the keyboard alone, as a cashier does it: the
// records list opened from the main window's command, F5 for the entry
// window, Enter from box to box, Alt+Down for the pick lists, F8 to save.
// Every key goes to the focused control through the windows' own key
// handling, and the stored row is read back from the table.

#include "cashbook/recordlist/editintooutmoneyform.h"
#include "cashbook/recordlist/moneyintooutform.h"
#include "cashbook/registerwindows.h"
#include "core/appstate.h"
#include "core/exceptionhandler.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/findwindow.h"
#include "frame/dialogs/pickers/selecteditform.h"
#include "frame/dialogs/pickers/selectform.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "platform/db/database/longread.h"
#include "platform/sys/clock.h"
#include "platform/ui/messagedialog.h"
#include "tests/core/programfixture.h"
#include "tests/support/closewindow.h"
#include "tests/support/inputmethodquery.h"
#include "tests/support/longreadcheck.h"
#include "tests/support/modal.h"
#include "tests/support/numberentry.h"
#include "tests/support/tabchain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <utility>

namespace kx::cashbook {
namespace {

using test::OnNextModal;

QWidget* Focused() {
    return QApplication::focusWidget();
}

QString FocusedName() {
    return Focused() ? Focused()->objectName() : QString();
}

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focused(), Qt::Key(key), modifiers);
}

// The offscreen platform gives no window back the activation a closed
// picker had: the entry window is made active again, as a window manager
// does.
void BackTo(QWidget* window) {
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

void Typed(const QString& text) {
    QTest::keyClicks(Focused(), text);
}

class EntryKeyboardTest : public ::testing::Test {
protected:
    EntryKeyboardTest() {
        test::ResetProgramState();
        ui::SetExceptionHandler(HandleApplicationException);
        messages_.answer = true;
        AppUserId = QStringLiteral("U01");
        AppUserName = QStringLiteral("张三");
        AppToday = QStringLiteral("2026-12-01");
        RegisterWindows();
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('U01', 1, 1, '是', '是', '是', "
             "'是', '是')");
        Exec("INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, "
             "ORDER_ID) VALUES ('001', 'G001', '收入', 1)");
        Exec("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, MONEY_ACCOUNT_NAME, "
             "ORDER_ID) VALUES ('001', 'G001', '现金', 1), ('002', 'G001', '银行', 2)");
        Exec(
            "INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE (MONEY_TEXT_FIELD1) VALUES ('货款'), ('房租')");
    }
    ~EntryKeyboardTest() override {
        if (list_)
            test::CloseAndFree(list_);
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TWindowRegistry::Unregister(TMoneyIntoOutForm::kFormName);
        ui::SetExceptionHandler({});
        test::ResetProgramState();
    }

    void Exec(const QString& sql) {
        ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)) << sql.toStdString();
    }
    QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }
    QString Stored(const QString& moneyId) {
        return Value("SELECT MONEY_DATE||'|'||MONEY_TEXT_FIELD1||'|'||MONEY_ACCOUNT_ID||'|'||"
                     "MONEY_INTO_NUMBER FROM KX_INTO_OUT_MONEY_TABLE "
                     "WHERE MONEY_ID = '" +
                     moneyId + "'");
    }

    // The records list from the main window's command, subject 001
    // selected in its tree.
    TMoneyIntoOutForm* OpenList() {
        if (list_)
            return list_;
        main_ = std::make_unique<TMainForm>();
        OnNextModal(
            [](QWidget* dialog) { qobject_cast<TFindWindow*>(dialog)->AllDataButton->click(); });
        main_->MenuItem("N13")->trigger();
        QCoreApplication::sendPostedEvents();
        auto* list =
            qobject_cast<TMoneyIntoOutForm*>(FindWorkingWindow(TMoneyIntoOutForm::kFormName));
        if (!list)
            return nullptr;
        QApplication::setActiveWindow(list);
        EXPECT_TRUE(QTest::qWaitForWindowActive(list));
        for (QTreeWidgetItemIterator it(list->KXTreeView); *it; ++it)
            if (list->KXTreeView->GetNodeID(*it) == "001")
                list->KXTreeView->setCurrentItem(*it);
        list_ = list;
        return list;
    }

    // F5 in the list opens the entry window adding; entry runs in it by
    // keyboard, then the window is closed.
    void AddByKeyboard(const std::function<void(TEditIntoOutMoneyForm*)>& entry) {
        ByKeyboard(Qt::Key_F5, entry);
    }

    // F6 in the list opens the entry window on the list's current record,
    // F6 there edits it; entry runs in it by keyboard, then the window is
    // closed.
    void EditByKeyboard(const std::function<void(TEditIntoOutMoneyForm*)>& entry) {
        ByKeyboard(Qt::Key_F6, [&](TEditIntoOutMoneyForm* form) {
            Key(Qt::Key_F6);
            ASSERT_EQ(form->ListQuery->State(), db::dsEdit);
            entry(form);
        });
    }

    void ByKeyboard(Qt::Key key, const std::function<void(TEditIntoOutMoneyForm*)>& entry) {
        TMoneyIntoOutForm* list = OpenList();
        ASSERT_NE(list, nullptr);
        BackTo(list);
        list->KXTreeView->setFocus();
        bool ran = false;
        OnNextModal([&](QWidget* dialog) {
            auto* form = qobject_cast<TEditIntoOutMoneyForm*>(dialog);
            ran = form != nullptr;
            if (form)
                entry(form);
            if (form && form->ListQuery->State() != db::dsBrowse)
                form->button_cancel->click();
            dialog->close();
        });
        Key(key);
        EXPECT_TRUE(ran);
    }

    // Enter from the record number to the first amount of the first-run
    // layout, typing the number and the date, picking the summary and the
    // account with Alt+Down.
    void FillUpToAmount(TEditIntoOutMoneyForm* form, const QString& moneyId) {
        EXPECT_EQ(FocusedName(), "KXDBEdit_MONEY_ID");
        Typed(moneyId);
        Key(Qt::Key_Return);
        EXPECT_EQ(FocusedName(), "KXDBComboEdit_MONEY_DATE");
        Typed("2026-12-20");
        Key(Qt::Key_Return);
        EXPECT_EQ(FocusedName(), "KXDBComboEdit_MONEY_TEXT_FIELD1");
        QString codeList;
        OnNextModal([&](QWidget* picker) {
            codeList = picker->windowTitle();
            EXPECT_NE(qobject_cast<TSelectEditForm*>(picker), nullptr);
            Key(Qt::Key_F3);
        });
        Key(Qt::Key_Down, Qt::AltModifier);
        BackTo(form);
        EXPECT_TRUE(codeList.endsWith("数据选择编辑窗口")) << codeList.toStdString();
        EXPECT_EQ(FocusedName(), "KXDBComboEdit_MONEY_TEXT_FIELD1");
        Key(Qt::Key_Return);
        EXPECT_EQ(FocusedName(), "KXDBComboEdit_MONEY_ACCOUNT_NAME");
        QString accountList;
        OnNextModal([&](QWidget* picker) {
            accountList = picker->windowTitle();
            EXPECT_NE(qobject_cast<TSelectForm*>(picker), nullptr);
            Key(Qt::Key_Down);
            Key(Qt::Key_Return);
        });
        Key(Qt::Key_Down, Qt::AltModifier);
        BackTo(form);
        EXPECT_EQ(accountList, "数据选择窗口");
        Key(Qt::Key_Return);
        EXPECT_EQ(FocusedName(), "KXDBEdit_MONEY_INTO_NUMBER");
    }

    // Keys typed as the subject is clicked in the list's tree: they come
    // while the list is read anew, behind the busy window, over enough
    // records that it is read at length.
    void ReadAnewTyping(TMoneyIntoOutForm* list,
                        std::initializer_list<std::pair<Qt::Key, QString>> keys) {
        Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
             "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) WITH "
             "RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000) SELECT "
             "printf('L%04d', I), printf('B%04d', I), '001', '001', '2026-11-01', 1.25, 0, "
             "'未审核' FROM N");
        TTreeNode* subject = list->KXTreeView->currentItem();
        ASSERT_NE(subject, nullptr);
        list->KXTreeView->setCurrentItem(list->KXTreeView->topLevelItem(0));
        list->KXTreeView->setFocus();
        test::SetLongReadAfter(std::chrono::milliseconds(0));
        for (const auto& [key, text] : keys) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(list->KXTreeView,
                                            new QKeyEvent(type, key, Qt::NoModifier, text));
        }
        list->KXTreeView->setCurrentItem(subject);
    }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    std::unique_ptr<TMainForm> main_;
    TMoneyIntoOutForm* list_ = nullptr;
};

TEST_F(EntryKeyboardTest, WholeRecordByKeyboardStoresWhatWasTyped) {
    AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
        FillUpToAmount(form, "K0001");
        Typed("12,345,678.91");
        Key(Qt::Key_Return);
        EXPECT_EQ(FocusedName(), "KXDBEdit_MONEY_OUT_NUMBER");
        Key(Qt::Key_F8);
    });
    EXPECT_EQ(messages_.Texts(), QStringList());
    EXPECT_EQ(Stored("K0001"), "2026-12-20|房租|002|12345678.91");
}

// The amount is read the same way whether the save comes from inside the
// box or after leaving it; a figure the box cannot hold is refused by name
// at each save, not on leaving, the text left as typed with the cursor
// behind it, and nothing is stored.
TEST_F(EntryKeyboardTest, AmountIsReadTheSameWayWhereverTheSaveComesFrom) {
    const struct {
        const char* typed;
        bool leaveFirst;
        const char* stored; // empty: refused
    } cases[] = {
        {"1,234.5", false, "1234.5"},
        {"1,234.5", true, "1234.5"},
        {"12,345,678.91", false, "12345678.91"},
        {"99,999,999,999.99", false, ""},
        {"99,999,999,999.99", true, ""},
        {"1,234,567,890,123", false, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString moneyId = QStringLiteral("K%1").arg(++n);
        messages_.Clear();
        AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
            FillUpToAmount(form, moneyId);
            Typed(c.typed);
            if (c.leaveFirst)
                Key(Qt::Key_Return);
            QCoreApplication::processEvents();
            Key(Qt::Key_F8);
            QCoreApplication::processEvents();
            if (!*c.stored) {
                // A second save says why again.
                Key(Qt::Key_F8);
                QCoreApplication::processEvents();
                EXPECT_EQ(FocusedName(), "KXDBEdit_MONEY_INTO_NUMBER") << c.typed;
                const auto* box = qobject_cast<QLineEdit*>(Focused());
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->text(), c.typed);
                EXPECT_FALSE(box->hasSelectedText()) << c.typed;
                EXPECT_EQ(box->cursorPosition(), box->text().size()) << c.typed;
            }
            EXPECT_EQ(form->ListQuery->State() == db::dsBrowse, *c.stored != 0) << c.typed;
        });
        const QString refusal = "借入金额是错误的数据：最多12位数字和小数点";
        if (*c.stored) {
            EXPECT_EQ(messages_.Texts(), QStringList()) << c.typed;
            // The internal number is a stamp of whole seconds.
            sys::MoveClockOn(1);
            EXPECT_EQ(Value("SELECT MONEY_INTO_NUMBER FROM KX_INTO_OUT_MONEY_TABLE WHERE "
                            "MONEY_ID = '" +
                            moneyId + "'"),
                      c.stored)
                << c.typed;
        } else {
            EXPECT_EQ(messages_.Texts(), QStringList(2, refusal)) << c.typed;
            EXPECT_EQ(Stored(moneyId), QString()) << c.typed;
        }
    }
}

// A value below the cent is refused by the amount's caption once a save,
// whether the save comes from inside the box or after leaving it, and
// nothing is stored; mended key by key from behind the text, the box takes
// an amount to the cent, stored as a number.
TEST_F(EntryKeyboardTest, AmountBelowTheCentIsRefusedWithNothingStored) {
    for (const bool leaveFirst : {false, true}) {
        const QString moneyId = leaveFirst ? "C2" : "C1";
        if (leaveFirst)
            sys::MoveClockOn(1); // the internal number is a stamp of whole seconds
        messages_.Clear();
        AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
            FillUpToAmount(form, moneyId);
            Typed("1.005");
            if (leaveFirst)
                Key(Qt::Key_Return);
            QCoreApplication::processEvents();
            Key(Qt::Key_F8);
            QCoreApplication::processEvents();
            EXPECT_EQ(form->ListQuery->State(), db::dsInsert);
            EXPECT_EQ(FocusedName(), "KXDBEdit_MONEY_INTO_NUMBER");
            const auto* box = qobject_cast<QLineEdit*>(Focused());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "1.005");
            EXPECT_FALSE(box->hasSelectedText());
            EXPECT_EQ(Stored(moneyId), QString());
            Key(Qt::Key_Backspace);
            Key(Qt::Key_Backspace);
            Typed("1");
            Key(Qt::Key_F8);
            QCoreApplication::processEvents();
            EXPECT_EQ(form->ListQuery->State(), db::dsBrowse);
        });
        EXPECT_EQ(messages_.Texts(), QStringList{"借入金额是错误的数据：最多2位小数"});
        EXPECT_EQ(Value("SELECT typeof(MONEY_INTO_NUMBER)||' '||MONEY_INTO_NUMBER FROM "
                        "KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = '" +
                        moneyId + "'"),
                  "real 1.01");
    }
}

// A box entered by Enter has its text selected: the first key replaces the
// working date or the generated number instead of being dropped by the
// full box.
TEST_F(EntryKeyboardTest, EnteredBoxesAreReplacedByTyping) {
    AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
        Typed("K7");
        Key(Qt::Key_Return);
        const auto* date = qobject_cast<QLineEdit*>(Focused());
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->text(), AppToday);
        EXPECT_EQ(date->selectedText(), AppToday);
        Typed("2026-12-20");
        EXPECT_EQ(date->text(), "2026-12-20");
        // Plain Up and Down still move between the boxes.
        Key(Qt::Key_Up);
        EXPECT_EQ(FocusedName(), "KXDBEdit_MONEY_ID");
        EXPECT_EQ(form->KXDBEdit_MONEY_ID()->selectedText(), "K7");
        Key(Qt::Key_Down);
        EXPECT_EQ(FocusedName(), "KXDBComboEdit_MONEY_DATE");
    });
}

// Tab runs through the boxes as the slots lay them out and on through the
// buttons as they stand below them, the subject button first, right after
// the last box; it stops nowhere that shows no focus. Adding or browsing,
// every button is reached, and Space presses the subject button.
TEST_F(EntryKeyboardTest, TabFollowsTheScreenAndReachesEveryButton) {
    AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
        QList<QWidget*> reached;
        for (const bool adding : {true, false}) {
            SCOPED_TRACE(adding ? "adding" : "browsing");
            ASSERT_EQ(form->ListQuery->State() == db::dsInsert, adding);
            const QList<QWidget*> ring = test::TabChain(form);
            EXPECT_EQ(test::StepsAgainstTheScreen(*form, ring), QStringList());
            for (QWidget* control : ring) {
                EXPECT_TRUE(qobject_cast<QAbstractButton*>(control) ||
                            qobject_cast<QLineEdit*>(control))
                    << test::StopName(control).toStdString();
                reached.append(control);
            }
            if (!adding)
                break;
            const QWidget* note = form->FieldControl("KXDBEdit_MONEY_TEXT_NOTE");
            ASSERT_TRUE(ring.contains(note));
            EXPECT_EQ(ring.value((ring.indexOf(note) + 1) % ring.size()), form->Button_Type);
            test::TabTo(form, note, int(ring.size()));
            Key(Qt::Key_Tab);
            ASSERT_EQ(Focused(), form->Button_Type);
            QString picker;
            OnNextModal([&](QWidget* dialog) {
                picker = dialog->windowTitle();
                dialog->close();
            });
            Key(Qt::Key_Space);
            BackTo(form);
            EXPECT_EQ(picker, "资金借贷科目选择窗口");
            Key(Qt::Key_F9);
        }
        for (QPushButton* button : form->findChildren<QPushButton*>())
            if (button->isVisibleTo(form))
                EXPECT_TRUE(reached.contains(button)) << button->text().toStdString();
    });
}

// The amount box takes the full-width figures an input method types as its
// figures, typed or pasted, and refuses any other key or pasted text by its
// caption where it comes in: what the box then shows is what is stored.
TEST_F(EntryKeyboardTest, AmountTakesFiguresOfEveryWidthAndNamesWhatItRefuses) {
    int n = 0;
    for (const test::NumberEntryCase& c : test::kNumberEntryCases) {
        SCOPED_TRACE(std::string(c.input) + (c.pasted ? " pasted" : " typed"));
        const QString moneyId = QStringLiteral("W%1").arg(++n);
        // The internal number is a stamp of whole seconds.
        sys::MoveClockOn(1);
        messages_.Clear();
        AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
            FillUpToAmount(form, moneyId);
            auto* box = qobject_cast<QLineEdit*>(Focused());
            ASSERT_NE(box, nullptr);
            test::PutNumber(box, c);
            EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(messages_.Texts(), test::NumberEntryRefusals("借入金额", c));
            test::SaveNumber(box, c);
            EXPECT_EQ(form->ListQuery->State(), db::dsBrowse);
        });
        const QString where = " FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = '" + moneyId + "'";
        EXPECT_EQ(Value("SELECT typeof(MONEY_INTO_NUMBER)" + where), "real");
        EXPECT_DOUBLE_EQ(Value("SELECT MONEY_INTO_NUMBER" + where).toDouble(), c.stored);
    }
}

// A misplaced comma in 借入金额 is refused by the box's name when the record
// is written, and nothing is stored, however the rest is typed; the amount
// typed again with its commas where they belong is stored.
TEST_F(EntryKeyboardTest, AmountWithAMisplacedCommaIsRefusedAtTheSave) {
    const QString where = " FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = 'C1'";
    AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
        FillUpToAmount(form, "C1");
        auto* box = qobject_cast<QLineEdit*>(Focused());
        ASSERT_NE(box, nullptr);
        for (const char* text : test::kMisplacedCommas) {
            SCOPED_TRACE(text);
            messages_.Clear();
            test::Retype(box, QString::fromUtf8(text));
            EXPECT_EQ(box->text(), text);
            Key(Qt::Key_F8);
            QCoreApplication::processEvents();
            EXPECT_EQ(messages_.Texts(), QStringList{test::MisplacedCommaRefusal("借入金额")});
            EXPECT_EQ(form->ListQuery->State(), db::dsInsert);
            EXPECT_EQ(Focused(), box);
            EXPECT_EQ(Value("SELECT COUNT(*)" + where), "0");
        }
        test::Retype(box, QStringLiteral("１２，３４５．６７"));
        Key(Qt::Key_F8);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->ListQuery->State(), db::dsBrowse);
    });
    EXPECT_EQ(Value("SELECT typeof(MONEY_INTO_NUMBER)||' '||MONEY_INTO_NUMBER" + where),
              "real 12345.67");
}

// No box for a date or an amount takes an input method in a new record,
// asked as the input method asks Qt while the box has the focus; the text
// boxes still take one.
TEST_F(EntryKeyboardTest, NumberAndDateBoxesTakeNoInputMethod) {
    AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
        Typed("K1");
        ASSERT_EQ(form->ListQuery->State(), db::dsInsert);
        const test::ImeAnswers answers = test::AskInputMethodOfEachBox(form);
        EXPECT_EQ(answers.Wrong, QStringList());
        for (const char* box : {"KXDBComboEdit_MONEY_DATE", "KXDBEdit_MONEY_INTO_NUMBER",
                                "KXDBEdit_MONEY_OUT_NUMBER"})
            EXPECT_TRUE(answers.NumberBoxes.contains(box)) << box;
        EXPECT_FALSE(answers.NumberBoxes.contains("KXDBEdit_MONEY_ID"));
    });
}

// A slip at the end of an amount keeps the figures typed before it, with
// the slip shown where it was typed and no message to take the keys typed
// behind it; the write refuses the box by its name, stores nothing and puts
// the cursor behind the text, where one Backspace mends it. The run is
// never stored closed up over the slip.
TEST_F(EntryKeyboardTest, ASlipInAnAmountKeepsHerFigures) {
    const struct {
        const char* typed;
        const char* refusal;
        const char* mended; // after one Backspace
        const char* stored; // empty: the mended text is refused too
    } cases[] = {
        {"123456.7x", "不能输入“x”", "123456.7", "123456.7"},
        {"1e3", "不能输入“e”", "1e", ""},
        {"12,345.6７a", "不能输入“a”", "12,345.67", "12345.67"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString moneyId = QStringLiteral("S%1").arg(++n);
        sys::MoveClockOn(1); // the internal number is a stamp of whole seconds
        messages_.Clear();
        const QString refusal = QStringLiteral("借入金额是错误的数据：") + c.refusal;
        AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
            FillUpToAmount(form, moneyId);
            auto* box = qobject_cast<QLineEdit*>(Focused());
            ASSERT_NE(box, nullptr);
            test::TypeAnyWidth(box, QString::fromUtf8(c.typed));
            QCoreApplication::processEvents();
            EXPECT_EQ(box->text(), QString::fromUtf8(c.typed).replace(u'７', u'7'));
            EXPECT_EQ(messages_.Texts(), QStringList());
            Key(Qt::Key_F8);
            QCoreApplication::processEvents();
            EXPECT_EQ(messages_.Texts(), QStringList{refusal});
            EXPECT_EQ(form->ListQuery->State(), db::dsInsert);
            EXPECT_EQ(Focused(), box);
            EXPECT_EQ(Stored(moneyId), QString());
            Key(Qt::Key_Backspace);
            EXPECT_EQ(box->text(), c.mended);
            Key(Qt::Key_F8);
            QCoreApplication::processEvents();
            EXPECT_EQ(form->ListQuery->State() == db::dsBrowse, *c.stored != 0);
        });
        const QString where = " FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = '" + moneyId + "'";
        EXPECT_EQ(Value("SELECT MONEY_INTO_NUMBER" + where), c.stored);
    }
}

// A text the record's write refuses stays as typed with the cursor behind
// it: the one Backspace that mends a slip takes one character away, and the
// box is refused again, never emptied into a nought stored without a word,
// in a new record as in a stored one.
TEST_F(EntryKeyboardTest, ARefusedAmountIsMendedOneCharacterAtATime) {
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
         "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) VALUES "
         "('L0001', 'E1', '001', '001', '2026-11-01', 25, 0, '未审核')");
    const QString before = Value("SELECT GROUP_CONCAT(MONEY_ID || ':' || MONEY_INTO_NUMBER || "
                                 "':' || MONEY_OUT_NUMBER) FROM KX_INTO_OUT_MONEY_TABLE");
    const struct {
        bool stored; // the record edited, else a new one
        const char* typed;
        const char* mended; // after one Backspace
    } cases[] = {
        {false, "12,5", "12,"},
        {false, "99999999999999", "9999999999999"},
        {true, "12,5", "12,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.stored ? " edited" : " new"));
        const auto mend = [&](TEditIntoOutMoneyForm* form) {
            auto* box = form->findChild<QLineEdit*>("KXDBEdit_MONEY_INTO_NUMBER");
            ASSERT_NE(box, nullptr);
            box->setFocus(Qt::TabFocusReason);
            test::Retype(box, QString::fromUtf8(c.typed));
            for (const char* shown : {c.typed, c.mended}) {
                if (shown == c.mended)
                    Key(Qt::Key_Backspace);
                messages_.Clear();
                Key(Qt::Key_F8);
                QCoreApplication::processEvents();
                ASSERT_EQ(messages_.Texts().size(), 1);
                EXPECT_TRUE(messages_.Texts()[0].startsWith("借入金额是错误的数据"))
                    << messages_.Texts()[0].toStdString();
                EXPECT_NE(form->ListQuery->State(), db::dsBrowse);
                EXPECT_EQ(Focused(), box);
                EXPECT_EQ(box->text(), shown);
                EXPECT_FALSE(box->hasSelectedText());
                EXPECT_EQ(box->cursorPosition(), box->text().size());
            }
        };
        if (c.stored) {
            EditByKeyboard(mend);
        } else {
            AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
                FillUpToAmount(form, "N1");
                mend(form);
            });
        }
        EXPECT_EQ(Value("SELECT GROUP_CONCAT(MONEY_ID || ':' || MONEY_INTO_NUMBER || ':' || "
                        "MONEY_OUT_NUMBER) FROM KX_INTO_OUT_MONEY_TABLE"),
                  before);
    }
}

// Once saved, the record's account box and the list show the name of the
// account picked for it, also of one added after the list was opened.
TEST_F(EntryKeyboardTest, SavedRecordShowsItsAccountsName) {
    const struct {
        const char* moneyId;
        bool addedWhileOpen;
        const char* account;
        const char* name;
    } cases[] = {{"A1", false, "002", "银行"}, {"A2", true, "003", "农行"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moneyId);
        OpenList();
        if (c.addedWhileOpen) {
            // Second in the account list, where the entry picks.
            Exec("INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, "
                 "MONEY_ACCOUNT_NAME, ORDER_ID) VALUES ('003', 'G001', '农行', 1)");
            Exec("UPDATE KX_MONEY_ACCOUNT_TABLE SET ORDER_ID = 0 WHERE MONEY_ACCOUNT_ID = '001'");
        }
        AddByKeyboard([&](TEditIntoOutMoneyForm* form) {
            FillUpToAmount(form, c.moneyId);
            TKXDBComboEdit* account = form->KXDBComboEdit_MONEY_ACCOUNT_NAME();
            EXPECT_EQ(account->text(), c.name);
            Typed("12.5");
            Key(Qt::Key_Return);
            Key(Qt::Key_F8);
            QCoreApplication::processEvents();
            ASSERT_EQ(form->ListQuery->State(), db::dsBrowse);
            EXPECT_EQ(account->text(), c.name);
            EXPECT_EQ(form->ListQuery->FieldByName("MONEY_ACCOUNT_NAME")->AsString(), c.name);
        });
        EXPECT_EQ(messages_.Texts(), QStringList());
        EXPECT_EQ(Value("SELECT MONEY_ACCOUNT_ID FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = '" +
                        QString(c.moneyId) + "'"),
                  c.account);
        sys::MoveClockOn(1);
    }
}

// Keys typed while the list is read anew behind the busy window are kept:
// F5 still opens the entry window for a new record, but the figures typed
// behind it were typed for the list, and the record number shows as the
// window drew it (these books number by hand: empty). A key typed once the
// window is up lands there at once.
TEST_F(EntryKeyboardTest, KeysTypedBehindAKeptF5NeverReachTheEntryWindow) {
    TMoneyIntoOutForm* list = OpenList();
    ASSERT_NE(list, nullptr);
    const auto restore = qScopeGuard([] { test::SetLongReadAfter(std::chrono::hours(1)); });
    ReadAnewTyping(list, {{Qt::Key_F5, ""}, {Qt::Key_7, "7"}, {Qt::Key_7, "7"}});
    EXPECT_TRUE(list->isVisible());

    QString drawn;
    QString typedOnceUp;
    bool entryShown = false;
    OnNextModal([&](QWidget* dialog) {
        auto* form = qobject_cast<TEditIntoOutMoneyForm*>(dialog);
        entryShown = form != nullptr;
        if (!form) {
            dialog->close();
            return;
        }
        // Turns enough for any key kept to have been handed on.
        for (int turn = 0; turn < 200; ++turn)
            QCoreApplication::processEvents();
        drawn = FocusedName() + ':' + form->KXDBEdit_MONEY_ID()->text();
        Key(Qt::Key_5);
        typedOnceUp = form->KXDBEdit_MONEY_ID()->text();
        if (form->ListQuery->State() != db::dsBrowse)
            form->button_cancel->click();
        dialog->close();
    });
    for (int turn = 0; turn < 200 && !entryShown; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(entryShown);
    EXPECT_EQ(drawn, "KXDBEdit_MONEY_ID:");
    EXPECT_EQ(typedOnceUp, "5");
}

// F6, F3 and Enter typed while the list is read anew: F6 opens the entry
// window on the row current once the list is read, a row she has never
// seen; F3 there would open the status choice with 已审核 chosen, and Enter
// would take it and post the record to the ledgers. The keys behind F6 are
// dropped: the entry window waits for her, and no record nor ledger changes.
TEST_F(EntryKeyboardTest, KeysTypedBehindAKeptF6NeverVerifyTheRecordItOpens) {
    TMoneyIntoOutForm* list = OpenList();
    ASSERT_NE(list, nullptr);
    const auto restore = qScopeGuard([] { test::SetLongReadAfter(std::chrono::hours(1)); });
    ReadAnewTyping(list, {{Qt::Key_F6, ""}, {Qt::Key_F3, ""}, {Qt::Key_Return, "\r"}});

    QString waiting;
    bool answered = false;
    OnNextModal([&](QWidget* dialog) {
        for (int turn = 0; turn < 200; ++turn)
            QCoreApplication::processEvents();
        if (QWidget* top = QApplication::activeModalWidget())
            waiting = top->windowTitle();
        answered = true;
        auto* form = qobject_cast<TEditIntoOutMoneyForm*>(dialog);
        if (form && form->ListQuery->State() != db::dsBrowse)
            form->button_cancel->click();
        dialog->close();
    });
    for (int turn = 0; turn < 200 && !answered; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(answered) << "F6 opened nothing";
    EXPECT_EQ(waiting, "资金借贷记录录入编辑窗口") << "not 状态选择窗口";
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE WHERE STATUS = '未审核'"),
              "1000");
    EXPECT_EQ(Value("SELECT (SELECT COUNT(*) FROM KX_MONEY_DAY_TABLE) + "
                    "(SELECT COUNT(*) FROM KX_MONEY_MONTH_TABLE)"),
              "0");
    EXPECT_EQ(messages_.Texts(), QStringList());
}

// F7 then Enter typed while the list is read anew: F7 asks about the row
// current once the list is read, a row she has not seen, and the Enter
// typed before the question showed never answers it. The question waits
// for a key typed after it is on the screen; the records stay.
TEST_F(EntryKeyboardTest, KeysTypedWhileTheListIsReadNeverAnswerTheQuestionF7Asks) {
    TMoneyIntoOutForm* list = OpenList();
    ASSERT_NE(list, nullptr);
    const ui::MessageSink recorder = ui::SetMessageSink({});
    const auto restore = qScopeGuard([&] {
        test::SetLongReadAfter(std::chrono::hours(1));
        ui::SetMessageSink(recorder);
    });
    QString asked;
    QString storedWhileAsked;
    QTimer question;
    question.setInterval(0);
    QObject::connect(&question, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        question.stop();
        // Turns enough for any key kept to have been handed on.
        for (int turn = 0; turn < 200 && box->isVisible(); ++turn)
            QCoreApplication::processEvents();
        if (!box->isVisible())
            return;
        asked = box->text();
        storedWhileAsked = Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    question.start();
    ReadAnewTyping(list, {{Qt::Key_F7, ""}, {Qt::Key_Return, "\r"}});
    for (int turn = 0; turn < 200 && question.isActive(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(question.isActive()) << "F7 asked nothing";
    EXPECT_EQ(asked, "请确认是否删除 ?");
    EXPECT_EQ(storedWhileAsked, "1000");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE"), "1000");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace kx::cashbook
