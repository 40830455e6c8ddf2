/*
 * TBRExprEditor adapts TBRLabelEditor to TBRExpr controls: its text is the control's expression,
 * and Edit runs TBRExprEditorForm modally, applying the changes only when the form is accepted.
 * The form extends the label form's property grid with a builder button beside the text and a
 * format-mask row, and its Apply lets the base form apply first, then writes the mask.
 */
#include "bandreport/editors/brexpreditor.h"

#include "bandreport/editors/brexpressionbuilder.h"
#include "bandreport/engine/bandrep.h"
#include "platform/ui/application.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kx {

TBRExprEditorForm::TBRExprEditorForm(TBRLabelEditor& editor, QWidget* parent)
    : TBRLabelEditorForm(editor, parent), BuilderButton(new QPushButton(QStringLiteral("..."))),
      MaskEdit(new QLineEdit) {
    setWindowTitle(QStringLiteral("Expression settings"));
    TextLabel->setText(QStringLiteral("Expression"));
    BuilderButton->setObjectName(QStringLiteral("BuilderButton"));
    MaskEdit->setObjectName(QStringLiteral("MaskEdit"));
    // The mask is only loaded when the control is a TBRExpr; otherwise the field starts empty.
    if (const auto* expr = qobject_cast<const TBRExpr*>(editor.Control()))
        MaskEdit->setText(expr->Mask());
    // The button sits at the end of the text row; the mask row spans three columns of the property
    // grid.
    Properties()->addWidget(BuilderButton, 0, 4);
    Properties()->addWidget(new QLabel(QStringLiteral("Format mask")), 3, 0);
    Properties()->addWidget(MaskEdit, 3, 1, 1, 3);
    connect(BuilderButton, &QPushButton::clicked, this, ui::Guard([this] { BuildExpression(); }));
}

void TBRExprEditorForm::BuildExpression() {
    // The data sets on offer are those of the form that holds the report.
    TCustomBandRep* report = Editor().Control()->OwnerReport();
    // Without an owner report, no component and no functions are passed, so the builder lists no
    // data sets and only global variables.
    QObject* form = report ? report->parent() : nullptr;
    QString expression = TextEdit->text();
    // On acceptance the text is replaced by the built expression with its line breaks removed; on
    // cancel it is left alone.
    if (ShowExpressionBuilder(QString(), expression, form, report ? &report->Functions() : nullptr))
        TextEdit->setText(expression);
}

void TBRExprEditorForm::Apply() {
    // The label settings are applied first; the mask is only written to a TBRExpr control.
    TBRLabelEditorForm::Apply();
    if (auto* expr = qobject_cast<TBRExpr*>(Editor().Control()))
        expr->SetMask(MaskEdit->text());
}

TBRExprEditor::TBRExprEditor(TBRExpr* control) : TBRLabelEditor(control) {}

// Null when the control is not a TBRExpr; Text and SetText dereference it, so they need a TBRExpr
// control.
TBRExpr* TBRExprEditor::Expr() const {
    return qobject_cast<TBRExpr*>(Control());
}

QString TBRExprEditor::Text() const {
    return Expr()->Expression();
}

void TBRExprEditor::SetText(const QString& text) {
    Expr()->SetExpression(text);
}

const QMetaObject& TBRExprEditor::ControlClass() const {
    return TBRExpr::staticMetaObject;
}

QString TBRExprEditor::NamePrefix() const {
    return QStringLiteral("BREXPR");
}

QString TBRExprEditor::Description() const {
    return QStringLiteral("Expression Control");
}

// Returns true only when the form was accepted and applied.
bool TBRExprEditor::Edit(QWidget* parent) {
    TBRExprEditorForm form(*this, parent);
    if (ui::ExecModal(form) != QDialog::Accepted)
        return false;
    form.Apply();
    return true;
}

} // namespace kx
