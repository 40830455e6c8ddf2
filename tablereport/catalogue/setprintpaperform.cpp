/*
 * Builds a modal dialog with width and height edits in millimetres and OK and Close buttons. Enter
 * in either edit moves the focus on instead of pressing a button. OK accepts only when both edits
 * parse to positive numbers, and the caller reads the sizes back through PaperWidthMm and
 * PaperHeightMm.
 */
#include "tablereport/catalogue/setprintpaperform.h"

#include "core/messages.h"
#include "core/textfunctions.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx {
namespace {

QLineEdit* SizeEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Seven characters bound the typed size, e.g. "1234.56".
    edit->setMaxLength(7);
    return edit;
}

QPushButton* Button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Enter belongs to the edits, which pass the focus on with it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TSetPrintPaperForm::TSetPrintPaperForm(QWidget* owner)
    : QDialog(owner), WidthEdit(SizeEdit(this)), HeightEdit(SizeEdit(this)),
      OkButton(Button(QStringLiteral("确定"), this)),
      CloseButton(Button(QStringLiteral("关闭"), this)) {
    setWindowTitle(QStringLiteral("自定义纸张大小设置窗口"));
    auto* edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("纸张宽度"), this), 0, 0);
    edits->addWidget(WidthEdit, 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("纸张高度"), this), 1, 0);
    edits->addWidget(HeightEdit, 1, 1);
    edits->addWidget(new QLabel(QStringLiteral("单位:毫米"), this), 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(edits);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, ui::Guard([this] { OkClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Returns true only for Enter while one of the two edits has the focus, after moving the focus
    // forward. Every other key, and Enter on a button, returns false.
    new ui::KeyPreview(this, [this](QKeyEvent* event) {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!enter || (focusWidget() != WidthEdit && focusWidget() != HeightEdit))
            return false;
        ui::MoveFocus(this, true);
        return true;
    });
}

void TSetPrintPaperForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus starts in the width edit, so Enter walks from width to height and then on.
    WidthEdit->setFocus();
}

double TSetPrintPaperForm::PaperWidthMm() const {
    return NumberTextToFloat(WidthEdit->text());
}

double TSetPrintPaperForm::PaperHeightMm() const {
    return NumberTextToFloat(HeightEdit->text());
}

// Width is checked before height, so one prompt at a time is shown and the focus lands on the
// first bad edit. For example, width "0" with height "" asks for the width only. Negative values
// are refused like zero.
void TSetPrintPaperForm::OkClick() {
    // A paper without a size would make a page without pixels.
    if (PaperWidthMm() <= 0) {
        ShowPromptMessageTo(this, QStringLiteral("必须输入纸张宽度"));
        WidthEdit->setFocus();
    } else if (PaperHeightMm() <= 0) {
        ShowPromptMessageTo(this, QStringLiteral("必须输入纸张高度"));
        HeightEdit->setFocus();
    } else {
        accept();
    }
}

} // namespace kx
