/*
 * Builds the margins dialog: four spin boxes in a two-by-two grid with a units line, and a row of
 * buttons. OK and Setup reach the virtual OkClick and SetupClick; here OK only accepts and Setup
 * does nothing, so a derived form gives them their actions. Cancel rejects directly. Margins and
 * SetMargins read and write the boxes in the order left, top, right, bottom.
 */
#include "tablereport/runtime/tessalform.h"

#include "platform/ui/application.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace kx {
namespace {

QSpinBox* MarginEdit(QWidget* parent) {
    auto* edit = new QSpinBox(parent);
    // QSpinBox defaults to 0..99 and clamps setValue to its range; the full int range lets any
    // stored margin, negative or large, show unchanged.
    edit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return edit;
}

} // namespace

TTessalForm::TTessalForm(QWidget* owner)
    : QDialog(owner), LeftEdit(MarginEdit(this)), TopEdit(MarginEdit(this)),
      RightEdit(MarginEdit(this)), BottomEdit(MarginEdit(this)),
      OkButton(new QPushButton(QStringLiteral("确定"), this)),
      SetupButton(new QPushButton(QStringLiteral("Setup"), this)),
      CancelButton(new QPushButton(QStringLiteral("取消"), this)) {
    setWindowTitle(QStringLiteral("报表属性设置"));
    auto* edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("左边距:"), this), 0, 0);
    edits->addWidget(LeftEdit, 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("上边距:"), this), 0, 2);
    edits->addWidget(TopEdit, 0, 3);
    edits->addWidget(new QLabel(QStringLiteral("右边距:"), this), 1, 0);
    edits->addWidget(RightEdit, 1, 1);
    edits->addWidget(new QLabel(QStringLiteral("下边距:"), this), 1, 2);
    edits->addWidget(BottomEdit, 1, 3);
    edits->addWidget(new QLabel(QStringLiteral("单位:毫米"), this), 2, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(SetupButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(edits);
    layout->addLayout(buttons);
    // As the default button, OK is what Enter presses in the dialog.
    OkButton->setDefault(true);
    // The lambda calls OkClick at click time, after construction, so a derived form's override
    // runs; a virtual call made in this constructor would reach only this class's version.
    connect(OkButton, &QPushButton::clicked, this, ui::Guard([this] { OkClick(); }));
    connect(SetupButton, &QPushButton::clicked, this, ui::Guard([this] { SetupClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::array<int32_t, 4> TTessalForm::Margins() const {
    return {LeftEdit->value(), TopEdit->value(), RightEdit->value(), BottomEdit->value()};
}

void TTessalForm::SetMargins(const std::array<int32_t, 4>& margins) {
    LeftEdit->setValue(margins[0]);
    TopEdit->setValue(margins[1]);
    RightEdit->setValue(margins[2]);
    BottomEdit->setValue(margins[3]);
}

void TTessalForm::OkClick() {
    accept();
}

void TTessalForm::SetupClick() {}

} // namespace kx
