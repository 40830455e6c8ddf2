/*
 * Shows six check boxes for the left and right diagonal strokes of a cell and turns the ticked set
 * into one diagonal code through DiagonalCode.
 */
#include "tablereport/designer/diagonalform.h"

#include "tablereport/designer/designerdialogs.h"
#include "tablereport/designer/designerlogic.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QVBoxLayout>

namespace kx {

TDiagonalForm::TDiagonalForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("斜线设置"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        const QString side = i < 3 ? QStringLiteral("左斜线") : QStringLiteral("右斜线");
        Boxes[i] = new QCheckBox(side + QString::number(i % 3 + 1), this);
        // Row is i % 3 and column is i / 3, so boxes 0..2 fill the first column and 3..5 the
        // second; for example i = 4 lands in row 1, column 1, labelled with number 2.
        grid->addWidget(Boxes[i], i % 3, i / 3);
    }
    layout->addLayout(grid);
    layout->addWidget(OkCancelButtons(this));
}

int32_t TDiagonalForm::Diagonal() const {
    std::array<bool, 6> checked{};
    for (int i = 0; i < 6; ++i)
        checked[i] = Boxes[i]->isChecked();
    // The flags keep the order of Boxes, which is the order DiagonalCode receives them in.
    return DiagonalCode(checked);
}

} // namespace kx
