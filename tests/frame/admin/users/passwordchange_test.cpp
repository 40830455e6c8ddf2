// The password change: its checks in order, and the window opened from the
// main window's "用户口令修改", storing what the log-on compares: every
// password it accepts logs on, and one longer than the column is refused.

#include "frame/admin/users/passwordchange.h"
#include "frame/admin/users/passwordchangeform.h"

#include "core/appstate.h"
#include "core/filefunctions.h"
#include "core/sqlfunctions.h"
#include "frame/app/logonform.h"
#include "frame/app/mainform.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxedit.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "tests/core/programfixture.h"
#include "tests/frame/windowpicture.h"
#include "tests/support/lockwaits.h"
#include "tests/support/otherwriter.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Refused when the new password is more than ten GBK bytes.
const QString kTooLong = "新口令不能超过10个字节(一个汉字占2个字节)";

TEST(CheckPasswordChange, RefusalsComeInOrderWithTheirFocus) {
    // The old password is compared as the column holds it.
    const auto stored = [](const QString& old) { return old == "918" || old == "918abcdefg"; };
    const struct {
        const char* oldText;
        const char* newText;
        const char* confirm;
        QString message;
        TPasswordEdit focus;
    } cases[] = {
        {"  ", "a", "a", "必须输入新口令", TPasswordEdit::New},
        {"917", "a", "a", "错误的老口令", TPasswordEdit::Old},
        {" 918 ", " ", "a", "必须输入新口令", TPasswordEdit::New},
        {"918", "a", "", "必须输入新口令", TPasswordEdit::Confirm},
        {"918", "ab", "a", "新口令与确认的新口令不一致", TPasswordEdit::New},
        {"918", "ab ", " ab", QString(), TPasswordEdit::Old},
        // The column holds 10 GBK bytes, a Chinese character two of them.
        {"918", "口令甲乙丙丁", "口令甲乙丙丁", kTooLong, TPasswordEdit::New},
        {"918", "abcdefghijk", "abcdefghij", kTooLong, TPasswordEdit::New},
        {"918", "abcdefghi口", "abcdefghi口", kTooLong, TPasswordEdit::New},
        {"918", " 口令甲乙丙 ", "口令甲乙丙", QString(), TPasswordEdit::Old},
        {"918", "abcdefghij", "abcdefghij", QString(), TPasswordEdit::Old},
        {" 918abcdefghij", "x", "x", QString(), TPasswordEdit::Old},
    };
    for (const auto& c : cases) {
        const TPasswordRefusal refusal =
            CheckPasswordChange(c.oldText, c.newText, c.confirm, stored);
        EXPECT_EQ(refusal.Message, c.message) << c.oldText << "|" << c.newText << "|" << c.confirm;
        // Focus means something only for a refusal; an accepted change has no message.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(refusal.Focus, c.focus) << c.oldText << "|" << c.newText;
        }
    }
}

// The text is cut on a character boundary: "abcdefghi口" keeps 9 bytes, because 口 would reach 11.
// "a口令甲乙b" is 1 + 8 + 1 = 10 bytes and is kept whole.
TEST(StoredPassword, IsTheTrimmedTextCutToTheColumnBetweenCharacters) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {" pw ", "pw"},
        {"  abcdefghijklmno ", "abcdefghij"},
        {"口令甲乙丙丁", "口令甲乙丙"},
        {"abcdefghi口", "abcdefghi"},
        {"a口令甲乙b", "a口令甲乙b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredPassword(c.typed), c.stored) << c.typed;
}

// Both values are bound parameters, not text in the statement. The old password is trimmed and cut
// to ten bytes: "' OR '1'='1" is 11 bytes and becomes "' OR '1'='". The id is bound exactly as
// given.
TEST(PasswordStatements, TypedTextsAreTrimmedAndBound) {
    // The old password is read as the column holds it, cut after ten bytes.
    EXPECT_EQ(PasswordCheckSql("U'1", "' OR '1'='1 "),
              TBoundSql("SELECT  USE_ID,USE_NAME,SYS_USER,STOP_RIGHT from SYS_USER_TABLE where "
                        "USE_ID = :USE_ID and USE_PASSWORD = :USE_PASSWORD",
                        {{"USE_ID", "U'1"}, {"USE_PASSWORD", "' OR '1'='"}}));
    // The new password is trimmed before it is bound: "new pw  " becomes "new pw".
    EXPECT_EQ(PasswordUpdateSql("U01", "new pw  "),
              TBoundSql("Update SYS_USER_TABLE set USE_PASSWORD  = :USE_PASSWORD where  USE_ID  = "
                        ":USE_ID",
                        {{"USE_ID", "U01"}, {"USE_PASSWORD", "new pw"}}));
}

// Two users with password 918, logged on as U01, with the window's factory registered so the main
// window's menu can create it. U02 shows that a change touches only the logged-on user.
class PasswordChangeFormTest : public ::testing::Test {
protected:
    PasswordChangeFormTest() {
        test::ResetProgramState();
        test::InsertUser(data_.Folder, "U01", "张三", "918", false);
        test::InsertUser(data_.Folder, "U02", "李四", "918", false);
        AppUserId = "U01";
        TWindowRegistry::Register(TPasswordChangeForm::kFormName, [](QWidget* owner) {
            return TKXFormEvents::Create<TPasswordChangeForm>(owner);
        });
    }
    ~PasswordChangeFormTest() override {
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TWindowRegistry::Unregister(TPasswordChangeForm::kFormName);
        test::ResetProgramState();
    }
    // The same opening path as the user's menu: the main window is made once and kept, and null
    // comes back when no window is found.
    TPasswordChangeForm* Open() {
        if (!main_)
            main_ = std::make_unique<TMainForm>();
        main_->MenuItem("CHANGEPASSWORDMENU")->trigger();
        QCoreApplication::sendPostedEvents();
        auto* window = qobject_cast<TPasswordChangeForm*>(FindWorkingWindow("PasswordChangeForm"));
        if (window) {
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }
    // QTest key clicks are suited to ASCII text only.
    static void Type(QWidget* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    // Chinese text arrives from the input method as one committed string.
    static void Commit(QWidget* edit, const QString& text) {
        edit->setFocus();
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit, &event);
    }
    // The log-on window as start-up makes it, owned by the main window.
    bool LogsOn(const QString& user, const QString& password) {
        TLogonForm logon(main_.get());
        logon.show();
        logon.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&logon));
        logon.UserIDBox->setEditText(user);
        Commit(logon.PasswordEdit, password);
        logon.ButtonOK->click();
        return logon.result() == QDialog::Accepted;
    }
    // Keys go to whatever has focus, so the window's own Enter and F-key handling is tested.
    static void Press(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::sendPostedEvents();
    }
    // The three boxes as an input method commits them, then F3.
    static void ChangeTo(TPasswordChangeForm* window, const QString& old, const QString& password) {
        Commit(window->OldPasswordEdit, old);
        Commit(window->NewPasswordEdit, password);
        Commit(window->ConfirmPasswordEdit, password);
        Press(Qt::Key_F3);
    }
    QString Password(const QString& id) {
        return GetSqlFirstValue(kDatabaseName,
                                "SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = " +
                                    QuotedStr(id));
    }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    std::unique_ptr<TMainForm> main_;
};

// Trailing blanks on the new password are trimmed, so "abc  " matches the confirmation "abc" and
// is stored as "abc".
TEST_F(PasswordChangeFormTest, ANewPasswordWithTrailingBlanksIsStoredAsTheLogOnComparesIt) {
    TPasswordChangeForm* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), window->OldPasswordEdit);
    Type(window->OldPasswordEdit, "918");
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->NewPasswordEdit) << "Enter moves on";
    QTest::keyClicks(window->NewPasswordEdit, "abc  ");
    Press(Qt::Key_Return);
    QTest::keyClicks(window->ConfirmPasswordEdit, "abc");
    Press(Qt::Key_F3);
    EXPECT_EQ(messages_.Texts(), QStringList{"口令改变成功"});
    EXPECT_EQ(Password("U01"), "abc");
    EXPECT_EQ(Password("U02"), "918");
    // A successful change closes the window, and it is deleted once deferred deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindWorkingWindow("PasswordChangeForm"), nullptr) << "the window closes";
}

TEST_F(PasswordChangeFormTest, AQuoteInTheOldPasswordIsTextAndAWrongOneChangesNothing) {
    QPointer<TPasswordChangeForm> window = Open();
    ASSERT_NE(window, nullptr);
    // The quote and OR are compared as plain text, so the old password is simply wrong and focus
    // returns to the old box.
    Type(window->OldPasswordEdit, "' OR '1'='1");
    Type(window->NewPasswordEdit, "x");
    Type(window->ConfirmPasswordEdit, "x");
    window->SureButton->click();
    EXPECT_EQ(messages_.Texts(), QStringList{"错误的老口令"});
    EXPECT_EQ(QApplication::focusWidget(), window->OldPasswordEdit);
    EXPECT_EQ(Password("U01"), "918");

    messages_.Clear();
    window->OldPasswordEdit->setText("918");
    window->ConfirmPasswordEdit->setText("y");
    window->SureButton->click();
    EXPECT_EQ(messages_.Texts(), QStringList{"新口令与确认的新口令不一致"});
    EXPECT_EQ(QApplication::focusWidget(), window->NewPasswordEdit);
    EXPECT_EQ(Password("U01"), "918");

    // F4 closes the window: the new and confirm boxes are cleared and the window is hidden. The
    // QPointer still holds it until deferred deletes run.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->NewPasswordEdit->text().isEmpty());
    EXPECT_TRUE(window->ConfirmPasswordEdit->text().isEmpty());
    EXPECT_FALSE(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "the closed window frees itself";
}

// Another program's write spilt into the books keeps them from being read
// at all: 用户口令修改 and 数据备份 each say in one message which work failed
// and why, in the user's words, and the password stays.
TEST_F(PasswordChangeFormTest, WorkAnotherProgramsWriteStopsSaysWhichAndWhy) {
    const QString file = data_.Folder.DatabaseFile();
    QPointer<TPasswordChangeForm> window = Open();
    ASSERT_NE(window, nullptr);
    // The writer fills the books and then holds them spilt; the short lock waits make each wait
    // run out quickly.
    test::TOtherWriter::FillBooks(file);
    test::TOtherWriter other(file);
    // It holds the books to the end: each wait would run out all the same.
    const test::TShortLockWaits shortWaits;
    ASSERT_TRUE(other.Hold(test::TOtherWriter::THold::Spilt));
    window->OldPasswordEdit->setText("918");
    window->NewPasswordEdit->setText("x");
    window->ConfirmPasswordEdit->setText("x");
    window->SureButton->click();
    // N3 runs the data backup while the books are held.
    main_->MenuItem("N3")->trigger();
    // The in-use text uses "\r\n" line ends while the messages use "\n", so it is converted before
    // the comparison.
    const QString inUse = BooksInUseText(file).replace("\r\n", "\n");
    EXPECT_EQ(messages_.Texts(),
              QStringList({"口令改变过程发生错误\n" + inUse, "数据备份失败\n" + inUse}));
    other.Kill();
    EXPECT_EQ(Password("U01"), "918");
    window->close();
}

TEST_F(PasswordChangeFormTest, ALongPasswordIsRefusedAloudAndEveryAcceptedOneLogsOn) {
    QPointer<TPasswordChangeForm> window = Open();
    ASSERT_NE(window, nullptr);
    Type(window->OldPasswordEdit, "918");
    // The Chinese passwords arrive as committed input-method strings; the edit takes all six
    // characters, 12 bytes.
    Commit(window->NewPasswordEdit, "口令甲乙丙丁");
    Commit(window->ConfirmPasswordEdit, "口令甲乙丙丁");
    EXPECT_EQ(window->NewPasswordEdit->text(), "口令甲乙丙丁") << "the edit cuts nothing";
    Press(Qt::Key_F3);
    EXPECT_EQ(messages_.Texts(), QStringList{kTooLong});
    EXPECT_EQ(QApplication::focusWidget(), window->NewPasswordEdit);
    EXPECT_EQ(Password("U01"), "918");
    // A refusal keeps the window open so the user can correct the password.
    EXPECT_TRUE(window->isVisible());
    window->CloseButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QString old = "918";
    // Each pass changes from the previous password: exactly ten bytes in Chinese, ten in ASCII, a
    // mix, then a single letter. After each change the new password logs on and the old one no
    // longer does.
    for (const QString password : {"口令甲乙丙", "abcdefghij", "a口令甲乙b", "x"}) {
        messages_.Clear();
        window = Open();
        ASSERT_NE(window, nullptr);
        ChangeTo(window, old, password);
        EXPECT_EQ(messages_.Texts(), QStringList{"口令改变成功"}) << password.toStdString();
        EXPECT_EQ(Password("U01"), password);
        // The closed change window is deleted before the log-on window is shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(LogsOn("张三", password)) << password.toStdString();
        EXPECT_FALSE(LogsOn("张三", old)) << old.toStdString();
        old = password;
    }
}

// Quotes, backslashes, wildcards, a second statement and Chinese are a
// password's own characters, and a quote in the user's id finds that user:
// each password is stored for him alone and logs him on.
TEST_F(PasswordChangeFormTest, AwkwardPasswordsAreStoredForTheirUserAlone) {
    // Ids "O'N" and "O''N" differ only in their quotes, so any quoting error would find the wrong
    // user or no user.
    test::InsertUser(data_.Folder, "O'N", "O'Neil", "918", false);
    test::InsertUser(data_.Folder, "O''N", "O''Neil", "918", false);
    AppUserId = "O'N";
    QString old = "918";
    for (const QString password :
         {"O'Neil", "a''b", "a\\b\\", "5%_x", "';DROP T--", "口令'甲", "pw; "}) {
        messages_.Clear();
        TPasswordChangeForm* window = Open();
        ASSERT_NE(window, nullptr);
        ChangeTo(window, old, password);
        EXPECT_EQ(messages_.Texts(), QStringList{"口令改变成功"}) << password.toStdString();
        // Stored trimmed: "pw; " becomes "pw;".
        EXPECT_EQ(Password("O'N"), password.trimmed());
        // U01, U02 and O''N keep 918 after every change, so no other user's row was written.
        EXPECT_EQ(
            GetSqlFirstValue(kDatabaseName,
                             "SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_PASSWORD = '918'"),
            "3")
            << password.toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(LogsOn("O'Neil", password)) << password.toStdString();
        old = password;
    }
}

TEST_F(PasswordChangeFormTest, CaptionsFit) {
    TPasswordChangeForm* window = Open();
    ASSERT_NE(window, nullptr);
    // The window's fixed size; no caption may be cut off, and the picture is saved for inspection.
    EXPECT_EQ(window->size(), QSize(278, 158));
    EXPECT_EQ(test::ClippedTexts(*window), QStringList());
    EXPECT_TRUE(test::SaveWindowPicture(*window, "passwordchangeform"));
}

} // namespace
} // namespace kx
