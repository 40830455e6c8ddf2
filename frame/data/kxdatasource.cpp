/*
 * Ties the window's buttons and input controls to the data source's state. Once HookStateChange
 * has run, each state change while activeColor_ is set recolours and locks the window's
 * components. It turns on either the browsing buttons or the editing buttons and then narrows the
 * rights-bound buttons by their Right flags. The window's own handler is called after that,
 * whether or not activeColor_ is set.
 */
#include "frame/data/kxdatasource.h"

#include "frame/controls/windowcontrols.h"
#include "grid/dbgrid/gridlayouthooks.h"
#include "platform/ui/tag.h"

#include <QAction>
#include <QWidget>

#include <initializer_list>

namespace kx {
namespace {

// A control's own Enabled flag, apart from its parents'.
bool OwnEnabled(const QObject* button) {
    if (const auto* widget = qobject_cast<const QWidget*>(button))
        return !widget->testAttribute(Qt::WA_ForceDisabled);
    if (const auto* action = qobject_cast<const QAction*>(button))
        return action->isEnabled();
    return false;
}

void SetOwnEnabled(QObject* button, bool enabled) {
    if (auto* widget = qobject_cast<QWidget*>(button))
        widget->setEnabled(enabled);
    else if (auto* action = qobject_cast<QAction*>(button))
        action->setEnabled(enabled);
}

void EnableAll(std::initializer_list<QObject*> buttons, bool enabled) {
    for (QObject* button : buttons) {
        if (button)
            SetOwnEnabled(button, enabled);
    }
}

bool IsGrid(QObject* component) {
    return dynamic_cast<TKXDBGridHooks*>(component) || dynamic_cast<TKXNDBGridHooks*>(component);
}

// A detail window's Tags 502 to 507 stand for 2 to 7.
int DetailRuleTag(int tag) {
    // 505 is not mapped, so a detail window's 505 stays 505 and reaches the general rule
    // unchanged.
    switch (tag) {
    case 502:
    case 503:
    case 504:
    case 506:
    case 507:
        return tag - 500;
    default:
        return tag;
    }
}

} // namespace

TKXDataSource::TKXDataSource(QObject* owner) : db::TDataSource(owner) {
    SetAutoEdit(false);
}

void TKXDataSource::HookStateChange() {
    // A second hook would store the tree's own lambda as the window's handler, and each change
    // would then call itself without end.
    if (hooked_)
        return;
    hooked_ = true;
    windowStateChange_ = OnStateChange;
    OnStateChange = [this](db::TDataSource* sender) { StateChanged(sender); };
    // Applies the current state at once, so the window's look matches it before the first change.
    StateChanged(this);
}

void TKXDataSource::StateChanged(db::TDataSource* sender) {
    if (activeColor_) {
        ApplyStateColors();
        const bool browsing = State() != db::dsInsert && State() != db::dsEdit;
        EnableAll({Button_New,   Button_Edit,  Button_Delete, Button_Prior, Button_Next,
                   Button_First, Button_Last,  Button_Print,  Button_Find,  Button_Check,
                   Button_Close, ButtonNew,    ButtonAdd,     ButtonEdit,   ButtonPrint,
                   ButtonCheck,  ButtonFind,   ButtonOther,   ButtonDelete, ButtonPrior,
                   ButtonNext,   ButtonFirst,  ButtonLast,    SpeedButton1, SpeedButton2,
                   SpeedButton3, SpeedButton4, SpeedButton5},
                  browsing);
        EnableAll({Button_Save, Button_Cancel, ButtonCancel, ButtonSave}, !browsing);
        // Rights run after the state: they can only switch off what the state just switched on.
        // For example, while browsing, ButtonEdit stays on only if RightEdit is true.
        ApplyRights();
    }
    if (windowStateChange_)
        windowStateChange_(sender);
}

void TKXDataSource::ApplyRights() {
    const struct {
        QObject* button;
        bool right;
    } rights[] = {
        {ButtonNew, RightAdd},       {ButtonAdd, RightAdd},       {Button_New, RightAdd},
        {ButtonEdit, RightEdit},     {Button_Edit, RightEdit},    {ButtonPrint, RightPrint},
        {Button_Print, RightPrint},  {ButtonCheck, RightCheck},   {Button_Check, RightCheck},
        {ButtonDelete, RightDelete}, {Button_Delete, RightDelete}};
    for (const auto& [button, right] : rights) {
        // OwnEnabled reads the value the state just set, so a button the state disabled stays
        // disabled whatever its right.
        if (button)
            SetOwnEnabled(button, OwnEnabled(button) && right);
    }
}

void TKXDataSource::ApplyStateColors() {
    QObject* window = parent();
    if (!window)
        return;
    const bool browsing = State() != db::dsInsert && State() != db::dsEdit;
    // While browsing, the focus colour equals the browse colour, so focusing a read-only control
    // leaves its look unchanged.
    const TStateLook look{browsing ? browseColor_ : editColor_,
                          browsing ? browseColor_ : colorOnFocus_, browsing};
    for (QObject* component : WindowComponents(window))
        ApplyToComponent(component, look);
}

void TKXDataSource::ApplyToComponent(QObject* component, const TStateLook& look) {
    const int tag = ui::Tag(component);
    const bool master = IS_MASTER_CHANGE;
    const bool detail = !master && IS_DETAIL_CHANGE;
    // A master change touches only Tags below 500 and a detail change only Tags of 500 and up.
    // With neither, every component is visited.
    if ((master && tag >= 500) || (detail && tag < 500))
        return;
    const int rule = detail ? DetailRuleTag(tag) : tag;
    if (IsGrid(component)) {
        // A grid is enabled exactly while browsing, except under rule 1, where it is left as it
        // is.
        if (rule != 1)
            SetOwnEnabled(component, look.ReadOnly);
        return;
    }
    if (!master && !detail) {
        // Outside a master or detail change, Tags 30 and 5 follow the grid rule and Tag 100 is
        // left untouched.
        if (tag == 30 || tag == 5) {
            SetOwnEnabled(component, look.ReadOnly);
            return;
        }
        if (tag == 100)
            return;
    }
    // In a master change a Tag-5 button edit keeps its state, while other Tag-5 components go on
    // to the general rules.
    if (master && tag == 5 && IsButtonEdit(component))
        return;
    if (rule == 3 || rule == 4) {
        // For example, a detail window's 504 becomes rule 4 and its data edit is locked in any
        // state. Other components with these tags get nothing.
        LockDataEdit(component);
        return;
    }
    // The mapped rule is passed as the tag, so a detail window's 502 is read as 2.
    ApplyStateLook(component, rule, look);
}

} // namespace kx

#include "moc_kxdatasource.cpp"
