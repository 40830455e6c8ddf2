/*
 * Asks for the line and column counts of a new table in two digit-only edits, preset to 10 lines
 * and 6 columns, which the caller reads as integers once the dialog is accepted.
 */
#include "tablereport/designer/frmnewtable.h"

#include "tablereport/designer/designerdialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace kx {
namespace {

QLineEdit* DigitsEdit(const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    // The pattern accepts zero to four digits, so any value from 0 to 9999 or an empty edit can be
    // confirmed.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edit));
    return edit;
}

} // namespace

TfrmNewTable::TfrmNewTable(QWidget* parent)
    : QDialog(parent), RowsEdit(DigitsEdit(QStringLiteral("10"), this)),
      ColumnsEdit(DigitsEdit(QStringLiteral("6"), this)) {
    setWindowTitle(QStringLiteral("请输入表格的行列的数目"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("行："), RowsEdit);
    layout->addRow(QStringLiteral("列："), ColumnsEdit);
    layout->addRow(OkCancelButtons(this));
}

int TfrmNewTable::Rows() const {
    // Only digits or nothing can reach here, so toInt returns the typed number or 0 for an empty
    // edit, for example "0012" gives 12.
    return RowsEdit->text().toInt();
}

int TfrmNewTable::Columns() const {
    return ColumnsEdit->text().toInt();
}

} // namespace kx
