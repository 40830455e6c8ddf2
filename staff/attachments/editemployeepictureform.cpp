/*
 * Builds the picture editor from the shared attachment editor, the picture kind and its height.
 */
#include "staff/attachments/editemployeepictureform.h"

#include "staff/attachments/attachmentkind.h"

namespace kx::staff {

TEditEmployeePictureForm::TEditEmployeePictureForm(QWidget* owner)
    : TEditAttachmentForm(owner, PictureKind(), 185) {}

} // namespace kx::staff
