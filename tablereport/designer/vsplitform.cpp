/*
 * Builds the dialog that asks into how many parts a cell is split: a spin box allowing 2 to 50
 * parts, starting at 2, above an OK/Cancel button row.
 */
#include "tablereport/designer/vsplitform.h"

#include "tablereport/designer/designerdialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace kx {

TVSplitForm::TVSplitForm(QWidget* parent) : QDialog(parent), CountEdit(new QSpinBox(this)) {
    setWindowTitle(QStringLiteral("横向拆分单元格"));
    CountEdit->setRange(2, 50);
    CountEdit->setValue(2);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("拆分个数"), CountEdit);
    layout->addRow(OkCancelButtons(this));
}

} // namespace kx
