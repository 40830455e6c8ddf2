/*
 * Shows a printer's progress as a bar and a percent label, and passes a Cancel click on to the
 * printer's cancel request. The printer reaches the form through its progress event type. event()
 * catches that type, and ShowProgress reads the percent from the printer, not from the event. The
 * printer is held by a guarded pointer, so both the cancel handler and the refresh do nothing once
 * it has been destroyed.
 */
#include "bandreport/engine/brprogressform.h"

#include "bandreport/engine/brprinter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx {

namespace {

// Only percentages that are multiples of this redraw the form: 35 is shown, 37 is skipped.
constexpr int kProgressStep = 5;

} // namespace

TBRProgressForm::TBRProgressForm(TBRPrinter* printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), printer_(printer),
      gauge_(new QProgressBar(this)), info_(new QLabel(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Printing progress"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->setTextVisible(false);
    info_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gauge_);
    layout->addWidget(info_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (printer_)
            printer_->RequestCancel();
    });
}

bool TBRProgressForm::event(QEvent* event) {
    if (event->type() != TBRPrinterEvent::Progress)
        return QDialog::event(event);
    ShowProgress();
    return true;
}

void TBRProgressForm::ShowProgress() {
    if (!printer_)
        return;
    const int percent = printer_->Progress();
    if (percent % kProgressStep != 0)
        return;
    // The bar is clamped to its 0..100 range, while the label shows the raw value.
    gauge_->setValue(qBound(0, percent, 100));
    info_->setText(QString::number(percent) + QStringLiteral("% ") + QStringLiteral(" Completed"));
    // Lets the new value paint and lets pending input, such as a Cancel click, be handled before
    // control returns to the caller.
    QCoreApplication::processEvents();
}

} // namespace kx
