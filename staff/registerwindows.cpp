/*
 * Registers the department and employee windows under their form names, each with a factory that
 * creates the form through TKXFormEvents::Create for the owner it is given.
 */
#include "staff/registerwindows.h"

#include "frame/forms/kxformevents.h"
#include "frame/forms/windowregistry.h"
#include "staff/departments/deptform.h"
#include "staff/employees/employeeform.h"

namespace kx::staff {

// One TWindowRegistry::Register line per window, added with the window.
void RegisterWindows() {
    TWindowRegistry::Register(TDeptForm::kFormName, [](QWidget* owner) {
        return TKXFormEvents::Create<TDeptForm>(owner);
    });
    TWindowRegistry::Register(TEmployeeForm::kFormName, [](QWidget* owner) {
        return TKXFormEvents::Create<TEmployeeForm>(owner);
    });
}

} // namespace kx::staff
