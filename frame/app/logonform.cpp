/*
 * Runs the logon dialog: a combo box of active user names and a password box, checked against
 * SYS_USER_TABLE when OK is pressed. The constructor lays out fixed geometry and calls FormCreate
 * to fill the combo. FormKeyDown maps F3 and F4 to the buttons and Enter to moving focus. A match
 * fills the application's user globals and accepts the dialog. Failed tries are counted in
 * failedAttempts_, and once the limit is reached the dialog is rejected.
 */
#include "frame/app/logonform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/settingfunctions.h"
#include "core/sqlfunctions.h"
#include "frame/admin/users/passwordchange.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxedit.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/passwordecho.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace kx {
namespace {

// If failedAttempts_ starts at 0, failures one to three raise it to 3, each with a retry prompt,
// and the fourth failure rejects the dialog.
constexpr int kAllowedFailures = 3;

// Draws a circle over a rounded rectangle on a transparent 32x32 pixmap and returns it in a label
// parented to the dialog, which deletes it.
QLabel* MakePicture(QWidget* parent) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 64, 128), 2));
    painter.setBrush(QColor(0, 128, 192));
    painter.drawEllipse(QRectF(10, 3, 12, 12));
    painter.drawRoundedRect(QRectF(4, 17, 24, 13), 6, 6);
    painter.end();
    auto* image = new QLabel(parent);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(picture);
    return image;
}

} // namespace

TLogonForm::TLogonForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("LogonForm"));
    setWindowTitle(QStringLiteral("用户登陆窗口"));
    setFixedSize(247, 121);

    ButtonOK = new QPushButton(QStringLiteral("确定[F3]"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(48, 84, 80, 27);
    ButtonCancel = new QPushButton(QStringLiteral("取消[F4]"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(144, 84, 80, 27);
    UserIDBox = new TKXComboBox(this);
    UserIDBox->setObjectName(QStringLiteral("UserIDBox"));
    UserIDBox->setGeometry(104, 14, 128, 24);
    PasswordEdit = new TKXEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    ui::EchoAsStars(PasswordEdit);
    PasswordEdit->setGeometry(104, 46, 128, 24);
    LongNameLabel = new QLabel(QStringLiteral("用户名称"), this);
    LongNameLabel->setObjectName(QStringLiteral("LongNameLabel"));
    LongNameLabel->setGeometry(48, 18, 56, 18);
    LongPasswordLabel = new QLabel(QStringLiteral("用户密码"), this);
    LongPasswordLabel->setObjectName(QStringLiteral("LongPasswordLabel"));
    LongPasswordLabel->setGeometry(48, 50, 56, 18);
    MakePicture(this)->setGeometry(8, 14, 32, 32);

    // Tab runs from OK to Cancel, then to the user box and the password box; showEvent still puts
    // the first focus in the user box.
    setTabOrder(ButtonOK, ButtonCancel);
    setTabOrder(ButtonCancel, UserIDBox);
    setTabOrder(UserIDBox, PasswordEdit);

    // Cancel rejects directly, while OK goes through ButtonOKClick, which chooses between accept,
    // retry and reject.
    connect(ButtonOK, &QPushButton::clicked, this, ui::Guard([this] { ButtonOKClick(); }));
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // FormKeyDown's result tells whether it handled the key: true for F3, F4 and Enter in the two
    // boxes.
    new ui::KeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });
    FormCreate();
}

void TLogonForm::FormCreate() {
    UserIDBox->SetColor(AppEditColor);
    UserIDBox->SetSavedColor(AppEditColor);
    UserIDBox->SetColorOnFocus(AppFocusColor);
    PasswordEdit->SetColor(AppEditColor);
    PasswordEdit->SetSavedColor(AppEditColor);
    PasswordEdit->SetColorOnFocus(AppFocusColor);
    LongNameLabel->setText(QStringLiteral("用户名称"));
    LongPasswordLabel->setText(QStringLiteral("用户口令"));
    // Only users whose STOP_RIGHT is '有效' are listed, the same condition ButtonOKClick requires
    // for a match.
    const std::unique_ptr<db::TQuery> users = OpenSqlQuery(
        kDatabaseName,
        QStringLiteral("SELECT  USE_NAME from SYS_USER_TABLE WHERE STOP_RIGHT ='有效'"));
    FillComboFromQuery(UserIDBox, *users, QStringLiteral("USE_NAME"));
    // Index -1 leaves no user selected, so a name must be picked or typed.
    UserIDBox->setCurrentIndex(-1);
}

void TLogonForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every show after the base handling, so the user box has focus whenever the dialog
    // appears.
    UserIDBox->setFocus();
}

bool TLogonForm::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F3:
        ButtonOK->click();
        return true;
    case Qt::Key_F4:
        ButtonCancel->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter in the two boxes moves on instead of pressing a button.
        QWidget* focus = focusWidget();
        // When the combo box is editable, focus sits in its line edit, hence the third comparison.
        if (focus == PasswordEdit || focus == UserIDBox || focus == UserIDBox->lineEdit()) {
            ui::MoveFocus(this, true);
            return true;
        }
        // Enter anywhere else, such as on a button, is left to default handling.
        return false;
    }
    default:
        return false;
    }
}

void TLogonForm::ButtonOKClick() {
    const QString user = UserIDBox->currentText().trimmed();
    // The typed password is not trimmed, unlike the user. It passes through StoredPassword before
    // being compared with USE_PASSWORD.
    const QString password = StoredPassword(PasswordEdit->text());
    // The single :USER value is matched against both USE_ID and USE_NAME, so either the id or the
    // listed name logs on.
    const std::unique_ptr<db::TQuery> query = OpenSqlQuery(
        kDatabaseName,
        TBoundSql(QStringLiteral("SELECT  USE_ID,USE_NAME,SYS_USER,STOP_RIGHT from SYS_USER_TABLE "
                                 "where ((USE_ID = :USER) OR (USE_NAME = :USER))  and "
                                 "USE_PASSWORD = :PASSWORD and STOP_RIGHT ='有效'"),
                  {{QStringLiteral("USER"), user}, {QStringLiteral("PASSWORD"), password}}));
    // Any row counts as success: its fields fill AppUserName and AppUserId, and SYS_USER '是' sets
    // AppSystemUser.
    if (!query->IsEmpty()) {
        AppUserName = query->FieldByName(QStringLiteral("USE_NAME"))->AsString();
        AppUserId = query->FieldByName(QStringLiteral("USE_ID"))->AsString();
        AppSystemUser =
            query->FieldByName(QStringLiteral("SYS_USER"))->AsString() == QStringLiteral("是");
        // Loads the input method name that TMainForm::N35Click saves under this same key.
        AppImeName = ReadSetting(QStringLiteral("RUReravezImes"));
        accept();
        return;
    }
    // A failure under the limit is counted and sends focus back to the user box. Once the count
    // has reached the limit, the next failure rejects.
    if (failedAttempts_ < kAllowedFailures) {
        ++failedAttempts_;
        ShowPromptMessage(QStringLiteral("错误的用户编号或错误的口令"));
        UserIDBox->setFocus();
        return;
    }
    ShowPromptMessage(QStringLiteral("您可能是非法的用户,不能登陆系统"));
    reject();
}

} // namespace kx

#include "moc_logonform.cpp"
