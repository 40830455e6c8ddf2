/*
 * Builds the document editor from the shared attachment editor, the document kind and its height.
 */
#include "staff/attachments/editemployeefileform.h"

#include "staff/attachments/attachmentkind.h"

namespace kx::staff {

TEditEmployeeFileForm::TEditEmployeeFileForm(QWidget* owner)
    : TEditAttachmentForm(owner, DocumentKind(), 177) {}

} // namespace kx::staff
