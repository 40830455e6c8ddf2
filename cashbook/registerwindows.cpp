/*
 * Registers the five cash-book windows with the window registry under each window's kFormName.
 * Each registered function creates its window through TKXFormEvents::Create with the owner it is
 * given, so every window is made by the same creation path and is found by its own name.
 */
#include "cashbook/registerwindows.h"

#include "cashbook/ledgers/intooutmoneyaccountform.h"
#include "cashbook/recordlist/moneyintooutform.h"
#include "cashbook/statistics/moneyintooutqueryform.h"
#include "cashbook/subjects/moneyaccountform.h"
#include "cashbook/subjects/moneyintoouttypeform.h"
#include "frame/forms/kxformevents.h"
#include "frame/forms/windowregistry.h"

namespace kx::cashbook {

// One TWindowRegistry::Register line per window, added with the window.
void RegisterWindows() {
    TWindowRegistry::Register(TMoneyIntoOutTypeForm::kFormName, [](QWidget* owner) {
        return TKXFormEvents::Create<TMoneyIntoOutTypeForm>(owner);
    });
    TWindowRegistry::Register(TMoneyAccountForm::kFormName, [](QWidget* owner) {
        return TKXFormEvents::Create<TMoneyAccountForm>(owner);
    });
    TWindowRegistry::Register(TMoneyIntoOutForm::kFormName, [](QWidget* owner) {
        return TKXFormEvents::Create<TMoneyIntoOutForm>(owner);
    });
    TWindowRegistry::Register(TIntoOutMoneyAccountForm::kFormName, [](QWidget* owner) {
        return TKXFormEvents::Create<TIntoOutMoneyAccountForm>(owner);
    });
    TWindowRegistry::Register(TMoneyIntoOutQueryForm::kFormName, [](QWidget* owner) {
        return TKXFormEvents::Create<TMoneyIntoOutQueryForm>(owner);
    });
}

} // namespace kx::cashbook
