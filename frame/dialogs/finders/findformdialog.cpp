/*
 * Multi-condition dialog on a TKXFindForm window. It shows the window through the shared base and
 * reads back the form's condition pieces, their bound values and its readable lines.
 */
#include "frame/dialogs/finders/findformdialog.h"

#include "frame/dialogs/finders/kxfindform.h"

#include <QListWidget>

namespace kx {

TFindFormDialog::TFindFormDialog(QObject* owner)
    : TFindDialog(owner, std::make_unique<TKXFindForm>()) {}

TKXFindForm* TFindFormDialog::Form() const {
    // Valid because the constructor always hands the base a TKXFindForm.
    return static_cast<TKXFindForm*>(Window());
}

void TFindFormDialog::SetFieldsData(const TFieldsDataArray& fields) {
    Form()->SetFieldsData(fields);
    Form()->Reset();
}

bool TFindFormDialog::Execute() {
    return ShowWindow(false);
}

const QStringList& TFindFormDialog::GetConditionList() const {
    return Form()->ConditionList();
}

TBoundSql TFindFormDialog::GetCondition() const {
    const QStringList& pieces = Form()->ConditionList();
    if (pieces.isEmpty())
        return {};
    // Pieces "P1" and "P2" give "(P1P2)". The pieces are joined with no separator, so each piece's
    // own blanks keep the SQL apart.
    return {u'(' + pieces.join(QString()) + u')', Form()->ConditionValues()};
}

QString TFindFormDialog::GetConditionText() const {
    QString text;
    for (int i = 0; i < Form()->ListBox1->count(); ++i)
        text += Form()->ListBox1->item(i)->text();
    return text;
}

} // namespace kx

#include "moc_findformdialog.cpp"
