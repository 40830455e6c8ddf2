/*
 * Builds the fixed-size window in which the logged-on user (AppUserId) changes his password: three
 * starred edits and an OK and a Close button. OK runs CheckPasswordChange, which asks the database
 * whether the old password matches. When every check passes, it writes the new password with
 * PasswordUpdateSql; a refusal instead shows its message and moves the focus to the edit it names.
 * F3 and F4 press the two buttons, and Enter moves the focus forward unless the OK button holds
 * it. Leaving by either button clears the new and confirm edits but not the old one.
 */
#include "frame/admin/users/passwordchangeform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/admin/users/passwordchange.h"
#include "frame/controls/input/kxedit.h"
#include "platform/db/database/query.h"
#include "platform/db/sql/dberrors.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/passwordecho.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace kx {
namespace {

// The edits take any length: a box that cut the typing short would store a
// password other than the one the user meant. The check refuses a long one.
TKXEdit* PasswordEdit(QWidget* form, const char* name, int top) {
    auto* edit = new TKXEdit(form);
    edit->setObjectName(QString::fromLatin1(name));
    ui::EchoAsStars(edit);
    edit->setGeometry(104, top, 145, 21);
    return edit;
}

void AddLabel(QWidget* form, const QString& caption, int top) {
    auto* label = new QLabel(caption, form);
    label->setGeometry(24, top + 3, 76, 16);
}

} // namespace

TPasswordChangeForm::TPasswordChangeForm(QWidget* owner)
    : TKXBaseForm(owner), OldPasswordEdit(PasswordEdit(this, "OldPasswordEdit", 20)),
      NewPasswordEdit(PasswordEdit(this, "NewPasswordEdit", 52)),
      ConfirmPasswordEdit(PasswordEdit(this, "ConfirmPasswordEdit", 84)),
      SureButton(new QPushButton(QStringLiteral("确定[F3]"), this)),
      CloseButton(new QPushButton(QStringLiteral("关闭[F4]"), this)) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("用户口令修改窗口"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setFixedSize(278, 158);
    AddLabel(this, QStringLiteral("老口令"), 20);
    AddLabel(this, QStringLiteral("新口令"), 52);
    AddLabel(this, QStringLiteral("确认新口令"), 84);
    SureButton->setObjectName(QStringLiteral("SureButton"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    SureButton->setGeometry(48, 120, 81, 25);
    CloseButton->setGeometry(152, 120, 81, 25);
    // Without auto-default, Enter pressed in an edit does not press a button; FormKeyDown decides
    // what Enter does.
    SureButton->setAutoDefault(false);
    CloseButton->setAutoDefault(false);
    SetOnClick(SureButton, [this](QObject*) { SureButtonClick(); });
    SetOnClick(CloseButton, [this](QObject*) { CloseButtonClick(); });
    // Enter presses the OK button when it has the focus, so the form moves
    // the focus itself.
    KXChild->EnterMove = false;
}

void TPasswordChangeForm::FormShow() {
    TKXBaseForm::FormShow();
    for (TKXEdit* edit : {OldPasswordEdit, NewPasswordEdit, ConfirmPasswordEdit}) {
        edit->SetColorOnFocus(AppFocusColor);
        edit->SetColor(AppEditColor);
    }
    OldPasswordEdit->setFocus();
}

void TPasswordChangeForm::FormKeyDown(int& key, ui::TShiftState shift) {
    TKXBaseForm::FormKeyDown(key, shift);
    // The base form sees the key first. F3 and F4 click their buttons, and so does Enter while OK
    // has the focus. The key is cleared only when ClickByKey reports a click; otherwise it is left
    // as it was, and the Enter handling below is skipped.
    QAbstractButton* pressed = nullptr;
    if (key == Qt::Key_F3)
        pressed = SureButton;
    else if (key == Qt::Key_F4)
        pressed = CloseButton;
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
             QApplication::focusWidget() == SureButton)
        pressed = SureButton;
    if (pressed) {
        if (ClickByKey(pressed))
            key = 0;
        return;
    }
    // Any other Enter moves the focus to the next control, so Enter walks through the edits.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ui::MoveFocus(this, true);
        key = 0;
    }
}

void TPasswordChangeForm::SureButtonClick() {
    TPasswordRefusal refusal;
    try {
        refusal = CheckPasswordChange(
            OldPasswordEdit->text(), NewPasswordEdit->text(), ConfirmPasswordEdit->text(),
            [](const QString& oldPassword) {
                // The old password matches when the check statement returns a row for the
                // logged-on user with that stored password.
                return !OpenSqlQuery(kDatabaseName, PasswordCheckSql(AppUserId, oldPassword))
                            ->IsEmpty();
            });
    } catch (const db::EDBEngineError& error) {
        // Another program writing the books keeps even the old password
        // from being read.
        if (!db::IsBusy(error))
            throw;
        ShowPromptMessage(WithBooksInUse(QStringLiteral("口令改变过程发生错误")));
        return;
    }
    if (!refusal.Message.isEmpty()) {
        ShowPromptMessage(refusal.Message);
        switch (refusal.Focus) {
        case TPasswordEdit::Old:
            OldPasswordEdit->setFocus();
            break;
        case TPasswordEdit::New:
            NewPasswordEdit->setFocus();
            break;
        case TPasswordEdit::Confirm:
            ConfirmPasswordEdit->setFocus();
            break;
        }
        return;
    }
    // Runs only after every check has passed. A failed write keeps the window open with the typed
    // texts, so the user can try again.
    if (!ExecSqlText(kDatabaseName, PasswordUpdateSql(AppUserId, NewPasswordEdit->text()))) {
        ShowPromptMessage(WithDataFolderWriteFault(QStringLiteral("口令改变过程发生错误")));
        NewPasswordEdit->setFocus();
        return;
    }
    ShowPromptMessage(QStringLiteral("口令改变成功"));
    // Cleared before closing, so the new password does not stay in the edits.
    ClearNewPasswords();
    close();
}

void TPasswordChangeForm::CloseButtonClick() {
    ClearNewPasswords();
    close();
}

void TPasswordChangeForm::ClearNewPasswords() {
    NewPasswordEdit->clear();
    ConfirmPasswordEdit->clear();
}

} // namespace kx

#include "moc_passwordchangeform.cpp"
