/*
 * Builds a small modal dialog with one title edit and OK and Close buttons, which F3 and F12 also
 * press. OK accepts only when the trimmed title is not empty, Close rejects, and the caller reads
 * TitleEdit after accept.
 */
#include "tablereport/catalogue/saveprinttableform.h"

#include "core/messages.h"
#include "platform/ui/application.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx {

constexpr int kTitleLength = 50;

TSavePrintTableForm::TSavePrintTableForm(QWidget* parent)
    : QDialog(parent), TitleEdit(new QLineEdit(this)),
      button_Ok(new QPushButton(QStringLiteral("确定[F3]"), this)),
      button_close(new QPushButton(QStringLiteral("关闭[F12]"), this)) {
    setWindowTitle(QStringLiteral("报表模板标题录入编辑选择窗口"));
    TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
    TitleEdit->setMaxLength(kTitleLength);
    // The edit is wide enough for thirty CJK characters in its own font, whatever that font's
    // size.
    TitleEdit->setMinimumWidth(TitleEdit->fontMetrics().horizontalAdvance(u'汉') * 30);
    button_Ok->setObjectName(QStringLiteral("button_Ok"));
    button_close->setObjectName(QStringLiteral("button_close"));
    // Neither button is auto-default, so Enter in the edit presses nothing; F3 is the keyboard
    // path to OK.
    button_Ok->setAutoDefault(false);
    button_close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button_Ok);
    buttons->addWidget(button_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("报表模板标题"), this));
    layout->addWidget(TitleEdit);
    layout->addLayout(buttons);
    connect(button_Ok, &QPushButton::clicked, this, ui::Guard([this] { button_OkClick(); }));
    connect(button_close, &QPushButton::clicked, this, &QDialog::reject);
}

void TSavePrintTableForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus is set after the base handler has run, so the title edit holds it when the dialog
    // opens.
    TitleEdit->setFocus();
}

void TSavePrintTableForm::button_OkClick() {
    // A title made only of spaces, such as "   ", counts as empty and is refused. A title with
    // spaces around it is accepted, and TitleEdit keeps its text untrimmed.
    if (TitleEdit->text().trimmed().isEmpty()) {
        ShowPromptMessage(QStringLiteral("必须输入报表模板标题"));
        TitleEdit->setFocus();
        return;
    }
    accept();
}

void TSavePrintTableForm::keyPressEvent(QKeyEvent* event) {
    // F3 and F12 go through click(), so they run the same handlers as the mouse, the empty-title
    // check included; every other key, Escape among them, reaches QDialog.
    if (event->key() == Qt::Key_F3)
        button_Ok->click();
    else if (event->key() == Qt::Key_F12)
        button_close->click();
    else
        QDialog::keyPressEvent(event);
}

} // namespace kx

#include "moc_saveprinttableform.cpp"
