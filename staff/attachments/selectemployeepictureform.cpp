/*
 * Binds the shared list to the picture kind; its edit window is a picture editor without an owner,
 * which the list frees after use.
 */
#include "staff/attachments/selectemployeepictureform.h"

#include "frame/forms/kxformevents.h"
#include "staff/attachments/attachmentkind.h"
#include "staff/attachments/editemployeepictureform.h"

namespace kx::staff {

TSelectEmployeePictureForm::TSelectEmployeePictureForm(QWidget* owner)
    : TSelectAttachmentForm(owner, PictureKind()) {}

TEditAttachmentForm* TSelectEmployeePictureForm::CreateEditForm() {
    return TKXFormEvents::Create<TEditEmployeePictureForm>(nullptr);
}

} // namespace kx::staff
