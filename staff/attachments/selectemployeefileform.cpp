/*
 * Binds the shared list to the document kind; its edit window is a document editor without an
 * owner, which the list frees.
 */
#include "staff/attachments/selectemployeefileform.h"

#include "frame/forms/kxformevents.h"
#include "staff/attachments/attachmentkind.h"
#include "staff/attachments/editemployeefileform.h"

namespace kx::staff {

TSelectEmployeeFileForm::TSelectEmployeeFileForm(QWidget* owner)
    : TSelectAttachmentForm(owner, DocumentKind()) {}

TEditAttachmentForm* TSelectEmployeeFileForm::CreateEditForm() {
    return TKXFormEvents::Create<TEditEmployeeFileForm>(nullptr);
}

} // namespace kx::staff
