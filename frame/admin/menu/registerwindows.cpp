/*
 * Registers a factory for each of the admin forms under its form name. Each factory builds its
 * form through TKXFormEvents::Create with the owner widget that the registry passes in.
 */
#include "frame/admin/menu/registerwindows.h"

#include "frame/admin/deletion/deletedataform.h"
#include "frame/admin/users/passwordchangeform.h"
#include "frame/admin/users/userform.h"
#include "frame/forms/windowregistry.h"

namespace kx::admin {

void RegisterWindows() {
    TWindowRegistry::Register(TUserForm::kFormName, [](QWidget* owner) {
        return TKXFormEvents::Create<TUserForm>(owner);
    });
    TWindowRegistry::Register(TPasswordChangeForm::kFormName, [](QWidget* owner) {
        return TKXFormEvents::Create<TPasswordChangeForm>(owner);
    });
    TWindowRegistry::Register(TDeleteDataForm::kFormName, [](QWidget* owner) {
        return TKXFormEvents::Create<TDeleteDataForm>(owner);
    });
}

} // namespace kx::admin
