/*
 * Tests the logon window against a data folder that holds one system user, ADMIN, with the
 * password "secret". It checks captions, colours and first focus, that Enter moves the focus and
 * never presses a button, and that F3 checks while F4 cancels. It also covers how the typed
 * password is cut to the column's size and that quotes, backslashes, wildcards and SQL text in
 * names and passwords match only the user they belong to.
 */
#include "frame/app/logonform.h"

#include "core/appstate.h"
#include "core/sqlfunctions.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxedit.h"
#include "tests/core/programfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kx {
namespace {

class LogonFormTest : public ::testing::Test {
protected:
    LogonFormTest() {
        test::ResetProgramState();
        test::InsertUser(data_.Folder, "ADMIN", "管理员", "secret", true);
        // The form is built only after the state is reset and ADMIN exists.
        logon_ = std::make_unique<TLogonForm>();
        logon_->show();
        logon_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(logon_.get()));
    }
    ~LogonFormTest() override { test::ResetProgramState(); }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    std::unique_ptr<TLogonForm> logon_;
};

TEST_F(LogonFormTest, CaptionsColoursAndFirstFocus) {
    EXPECT_EQ(logon_->windowTitle(), "用户登陆窗口");
    EXPECT_EQ(logon_->LongNameLabel->text(), "用户名称");
    EXPECT_EQ(logon_->LongPasswordLabel->text(), "用户口令");
    EXPECT_EQ(logon_->ButtonOK->text(), "确定[F3]");
    EXPECT_EQ(logon_->ButtonCancel->text(), "取消[F4]");
    EXPECT_EQ(logon_->PasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(logon_->UserIDBox->hasFocus());
    EXPECT_EQ(logon_->UserIDBox->Color(), AppFocusColor);
    EXPECT_EQ(logon_->PasswordEdit->Color(), AppEditColor);
    EXPECT_EQ(logon_->PasswordEdit->SavedColor(), AppEditColor);
}

TEST_F(LogonFormTest, EnterMovesOnInTabOrderAndNeverPressesAButton) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(logon_->PasswordEdit->hasFocus());
    EXPECT_TRUE(logon_->isVisible());
    // Return on the password edit moves to OK without pressing it; the window stays open and no
    // message is shown.
    QTest::keyClick(logon_->PasswordEdit, Qt::Key_Return);
    EXPECT_TRUE(logon_->ButtonOK->hasFocus());
    EXPECT_TRUE(logon_->isVisible());
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

TEST_F(LogonFormTest, F3ChecksAndF4Cancels) {
    // With nothing entered, F3 shows the refusal and puts the focus back on the user box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(messages_.Texts(), QStringList{"错误的用户编号或错误的口令"});
    EXPECT_TRUE(logon_->UserIDBox->hasFocus());
    logon_->UserIDBox->setEditText("ADMIN");
    logon_->PasswordEdit->setText("secret");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(logon_->result(), QDialog::Accepted);

    // The first window was accepted, so a fresh one is shown to test F4.
    TLogonForm other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

// The box reads what is typed as the column holds a password: a password
// stored cut to the column still logs on when typed in full, and trailing
// characters past the column's size are not compared.
TEST_F(LogonFormTest, ThePasswordIsReadByTheColumnsSize) {
    test::InsertUser(data_.Folder, "CUT", "截短", "口令甲乙丙", false);
    test::InsertUser(data_.Folder, "LONG", "长口令", "abcdefghij", false);
    const struct {
        const char* user;
        const char* typed;
        bool logsOn;
    } cases[] = {
        {"CUT", "口令甲乙丙丁", true}, {"CUT", " 口令甲乙丙 ", true},
        {"CUT", "口令甲乙", false},    {"LONG", "abcdefghijklmnopqrstuvwxyz0123", true},
        {"LONG", "abcdefghi", false},
    };
    for (const auto& c : cases) {
        TLogonForm logon;
        logon.UserIDBox->setEditText(c.user);
        logon.PasswordEdit->setText(c.typed);
        logon.ButtonOK->click();
        EXPECT_EQ(logon.result() == QDialog::Accepted, c.logsOn) << c.user << " " << c.typed;
    }
}

// What is typed is compared as text: quotes, backslashes, wildcards, a
// second statement and Chinese find the user they name and no other.
TEST_F(LogonFormTest, AwkwardNamesAndPasswordsFindTheirOwnUserOnly) {
    const struct {
        const char* id;
        const char* name;
        const char* password;
    } users[] = {
        {"Q1", "O'Neil", "it's"},    {"Q2", "O''Neil", "a''b"},
        {"B1", "a\\b", "c\\d\\"},    {"P1", "5%_x", "%"},
        {"P2", "5abx", "_"},         {"S1", "x';DELETE FROM T;--", "';DROP T--"},
        {"C'1", "张'三", "口令'甲"},
    };
    for (const auto& user : users)
        test::InsertUser(data_.Folder, user.id, user.name, user.password, false);
    // The user box takes either a user name or a user id; a case with an empty id must be refused.
    const struct {
        const char* user;
        const char* password;
        const char* id; // empty: refused
    } cases[] = {
        {"O'Neil", "it's", "Q1"},
        {"O''Neil", "a''b", "Q2"},
        {"O'Neil", "a''b", ""},
        {" Q2 ", " a''b ", "Q2"},
        {"a\\b", "c\\d\\", "B1"},
        {"a\\\\b", "c\\d\\", ""},
        {"5%_x", "%", "P1"},
        {"5%_x", "_", ""},
        {"5abx", "_", "P2"},
        {"5abx", "%", ""},
        {"x';DELETE FROM T;--", "';DROP T--", "S1"},
        {"张'三", "口令'甲", "C'1"},
        {"C'1", "口令'甲 ", "C'1"},
        {"' OR '1'='1", "' OR '1'='1", ""},
        {"O'Neil') --", "", ""},
    };
    for (const auto& c : cases) {
        // Cleared before each case, so a refused logon leaves it empty.
        AppUserId.clear();
        TLogonForm logon;
        logon.UserIDBox->setEditText(QString::fromUtf8(c.user));
        logon.PasswordEdit->setText(QString::fromUtf8(c.password));
        logon.ButtonOK->click();
        const QString id = QString::fromUtf8(c.id);
        EXPECT_EQ(logon.result() == QDialog::Accepted, !id.isEmpty())
            << c.user << " " << c.password;
        EXPECT_EQ(AppUserId, id) << c.user << " " << c.password;
    }
    // Seven users inserted here plus ADMIN make 8; none of the typed texts removed a row.
    EXPECT_EQ(GetSqlFirstValue(kDatabaseName, "SELECT COUNT(*) FROM SYS_USER_TABLE"), "8");
}

} // namespace
} // namespace kx
