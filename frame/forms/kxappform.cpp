/*
 * The base application form: a bar of tool buttons at the top, add to close, with four
 * record-navigation buttons and "补充" hidden at the start. Function keys F5 to F12 press buttons by
 * object name through FunctionKeyButton; on show, the buttons whose captions show no key are made
 * reachable by Tab. Save and check set the Checking flag, close closes the form, and a closed form
 * is freed.
 */
#include "frame/forms/kxappform.h"

#include "frame/forms/formbuttons.h"
#include "platform/ui/tag.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {

TKXAppForm::TKXAppForm(QWidget* owner)
    : TKXBaseForm(owner), CoolBar1(new QFrame(this)), ToolBar1(new QWidget(CoolBar1)) {
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    // Matches the 51-pixel minimum height of each tool button.
    CoolBar1->setMinimumHeight(51);
    CoolBar1->setFrameShape(QFrame::StyledPanel);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Save moves the focus here so that a bound control writes its text
    // first; Tab passes it by, since the bar itself shows no focus.
    ToolBar1->setFocusPolicy(Qt::NoFocus);
    auto* coolLayout = new QVBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    coolLayout->addWidget(ToolBar1);
    auto* barLayout = new QHBoxLayout(ToolBar1);
    barLayout->setContentsMargins(0, 0, 0, 0);
    // No spacing, so the buttons sit edge to edge.
    barLayout->setSpacing(0);

    button_add = AddToolButton("button_add", QStringLiteral("增加F5"));
    button_edit = AddToolButton("button_edit", QStringLiteral("编辑F6"));
    button_delete = AddToolButton("button_delete", QStringLiteral("删除F7"));
    button_save = AddToolButton("button_save", QStringLiteral("保存F8"));
    button_cancel = AddToolButton("button_cancel", QStringLiteral("取消F9"));
    button_find = AddToolButton("button_find", QStringLiteral("查找F10"));
    button_First = AddToolButton("button_First", QStringLiteral("头一条"));
    button_Prior = AddToolButton("button_Prior", QStringLiteral("前一条 "));
    button_next = AddToolButton("button_next", QStringLiteral("下一条"));
    button_Last = AddToolButton("button_Last", QStringLiteral("末一条"));
    Button_Other = AddToolButton("Button_Other", QStringLiteral("补充"));
    button_check = AddToolButton("button_check", QStringLiteral("确认"));
    button_print = AddToolButton("button_print", QStringLiteral("打印F11"));
    button_close = AddToolButton("button_close", QStringLiteral("关闭F12"));
    barLayout->addStretch();
    // Hidden at the start; a derived form can show them.
    for (QToolButton* hidden : {button_First, button_Prior, button_next, button_Last, Button_Other})
        hidden->setVisible(false);
    ui::SetTag(button_check, 1);
    ui::SetTag(button_close, 1);

    // Only save, check and close get handlers in this class.
    SetOnClick(button_save, [this](QObject* sender) { button_saveClick(sender); });
    SetOnClick(button_check, [this](QObject* sender) { button_checkClick(sender); });
    SetOnClick(button_close, [this](QObject* sender) { button_closeClick(sender); });

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(CoolBar1);
}

// Each button is appended to the bar in call order, which is also the Tab order set on show; its
// minimum size is 49×51 with the text under the icon.
QToolButton* TKXAppForm::AddToolButton(const char* name, const QString& caption) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumSize(49, 51);
    button->setCursor(Qt::PointingHandCursor);
    ToolBar1->layout()->addWidget(button);
    return button;
}

void TKXAppForm::FormShow() {
    TKXBaseForm::FormShow();
    // Runs on every showing, after the base's FormShow, so the derived form's captions are in
    // place.
    ReachKeylessButtonsByTab();
    // isVisibleTo asks whether the bar is shown relative to this form, so it works before the form
    // itself is on screen.
    if (CoolBar1->isVisibleTo(this))
        ToolBar1->setFocus();
}

// A tool button whose caption shows no function key is reached by Tab, in
// the bar's order, and pressed by the space bar; the others are pressed by
// their key and a click leaves the focus where it was. The captions are the
// derived window's by the time it is first shown.
void TKXAppForm::ReachKeylessButtonsByTab() {
    QWidget* previous = nullptr;
    const QLayout* bar = ToolBar1->layout();
    // The layout also holds a stretch item with no widget; the cast then yields null and it is
    // skipped.
    for (int i = 0; i < bar->count(); ++i) {
        auto* button = qobject_cast<QToolButton*>(bar->itemAt(i)->widget());
        if (!button)
            continue;
        const bool keyless = !ShowsFunctionKey(button->text());
        // Buttons with a key get NoFocus, so clicking them leaves the focus where it was.
        button->setFocusPolicy(keyless ? Qt::TabFocus : Qt::NoFocus);
        if (!keyless)
            continue;
        // Each keyless button is chained after the previous one; with the default captions, "确认"
        // is the one visible button Tab reaches.
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
}

void TKXAppForm::FormClose(TCloseAction& action) {
    TKXBaseForm::FormClose(action);
    // Set after the base's handler, so it overrides whatever action the base chose.
    action = TCloseAction::caFree;
}

void TKXAppForm::FormKeyDown(int& key, ui::TShiftState shift) {
    TKXBaseForm::FormKeyDown(key, shift);
    const QString name = FunctionKeyButton(TFormKind::AppForm, key);
    // The key is cleared, marking it handled, only when a button of that name exists and
    // ClickByKey reports a click; otherwise it passes on, as F3 does on this kind of form.
    if (!name.isEmpty() && ClickByKey(findChild<QAbstractButton*>(name)))
        key = 0;
}

void TKXAppForm::button_saveClick(QObject* /*sender*/) {
    // Clears the flag that the check button sets.
    Checking = false;
    ToolBar1->setFocus();
}

void TKXAppForm::button_checkClick(QObject* /*sender*/) {
    // Stays set until the save button clears it.
    Checking = true;
}

void TKXAppForm::button_closeClick(QObject* /*sender*/) {
    close();
}

} // namespace kx
