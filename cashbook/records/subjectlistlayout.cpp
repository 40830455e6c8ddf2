/*
 * Layout and setup helpers for the windows that pair a subject tree with a record list.
 * LayOutSubjectWindow places the tree and the find label and returns the right-hand column that
 * the window fills with its grid. The grid helpers make the grid read-only with a totals footer
 * and bind its stored column layout. ShowReopenedList closes the disable/reopen cycle. The
 * field-slot query keeps edits in its cache and writes them through statements built from one
 * column list. Find support maps field names to pickers, and the tree helpers forward the tree's
 * events to the window's handlers and set the tree's root.
 */
#include "cashbook/records/subjectlistlayout.h"

#include "cashbook/base/cashbooktables.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/panels/kx3dlabel.h"
#include "frame/controls/panels/kxtreeview.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/findformdialog.h"
#include "frame/dialogs/pickers/lookuppickers.h"
#include "frame/dialogs/pickers/selectdeptform.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/updatesql.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>

namespace kx::cashbook {

namespace {

const QString kFindLabel = QStringLiteral("查找条件：");

void LayOutTree(QFrame* panel, TKXTreeView* tree) {
    tree->SetImages(TKXTreeView::FolderImages(tree->style()));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree);
}

void LayOutFindLabel(QFrame* bar, TKX3DLabel* label) {
    label->SetAutoSize(false);
    label->SetAlignment(Qt::AlignHCenter);
    label->SetCaption(kFindLabel);
    // Six pixels taller than a line of the label's font.
    label->setMinimumHeight(label->fontMetrics().height() + 6);
    auto* layout = new QHBoxLayout(bar);
    // The label spans its bar less 5 pixels on each side.
    layout->setContentsMargins(5, 2, 5, 2);
    layout->addWidget(label);
}

// Insert, modify and delete statements are built from the one column list. Each parameter is the
// column name after a colon, and each assignment ends with a comma except the last, such as
// "FIELD_ORDER = :FIELD_ORDER". Rows are found by OLD_FIELD_NAME, so a row whose FIELD_NAME was
// edited is still matched by the name it had.
void WriteSlotStatements(db::TUpdateSQL& update) {
    const QStringList columns = {"FIELD_NAME",       "FIELD_DISPLAY_NAME",  "FIELD_TYPE",
                                 "FIELD_WIDTH",      "FIELD_DISPLAY_WIDTH", "FIELD_FIND_TYPE",
                                 "FIELD_ORDER_TYPE", "FIELD_ORDER"};
    QStringList parameters;
    QStringList assignments;
    for (const QString& column : columns) {
        parameters.append(':' + column);
        assignments.append(column + " = :" + column + (column == columns.last() ? "" : ","));
    }
    const QString key = QStringLiteral("where FIELD_NAME = :OLD_FIELD_NAME");
    update.InsertSQL().SetLines({"insert into SYS_MONEY_FIELD_TABLE",
                                 "(" + columns.join(", ") + ")", "values",
                                 "(" + parameters.join(", ") + ")"});
    update.ModifySQL().SetLines(QStringList{"update SYS_MONEY_FIELD_TABLE", "set"} + assignments +
                                QStringList{key});
    update.DeleteSQL().SetLines({"delete from SYS_MONEY_FIELD_TABLE", key});
}

} // namespace

QVBoxLayout* LayOutSubjectWindow(QFrame* body, QFrame* treePanel, TKXTreeView* tree,
                                 QFrame* findBar, TKX3DLabel* findLabel) {
    treePanel->setObjectName(QStringLiteral("Panel4"));
    tree->setObjectName(QStringLiteral("KXTreeView"));
    findBar->setObjectName(QStringLiteral("Panel3"));
    findLabel->setObjectName(QStringLiteral("KX3DLabel1"));
    LayOutTree(treePanel, tree);
    LayOutFindLabel(findBar, findLabel);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(findBar);
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch factors 1 and 3 give the tree a quarter of the width.
    layout->addWidget(treePanel, 1);
    layout->addLayout(right, 3);
    // The returned column has no widget of its own; the body's layout holds it, and the caller
    // adds the list below the find bar.
    return right;
}

void SetFindCaption(TKX3DLabel* label, const QString& condition) {
    label->SetCaption(kFindLabel + condition);
}

void SetUpSubjectListGrid(TKXNDBGrid* grid, db::TDataSource* source) {
    grid->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                     dgRowSelect | dgAlwaysShowSelection | dgConfirmDelete | dgCancelOnExit);
    grid->SetReadOnly(true);
    grid->SetFooterRowCount(1);
    grid->SumList()->SetActive(true);
    grid->SetDataSource(source);
}

void BindSubjectListLayout(TKXNDBGrid* grid, const QString& formName, const QString& layoutTable) {
    grid->ShowEmptyRows = true;
    grid->FormName = formName;
    grid->SetLayoutTable(layoutTable);
    grid->DataBaseName = kDatabaseName;
    grid->UserID = AppUserId;
    grid->SetSaveColumnOrder(true);
}

void ShowReopenedList(TKXQuery* list, TKXNDBGrid* grid) {
    // Controls are always re-enabled. Clearing LaidOut makes ApplyLayout lay the columns out anew,
    // and a list left closed keeps its old layout.
    list->EnableControls();
    if (list->Active()) {
        grid->LaidOut = false;
        grid->ApplyLayout();
    }
}

void SetUpMoneyTypeQuery(db::TQuery* query) {
    query->SetDatabaseName(kDatabaseName);
    query->SQL().SetText(
        QStringLiteral("SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME FROM KX_MONEY_INTO_OUT_TYPE_TABLE"));
}

void SetUpFieldSlotQuery(TKXQuery* query, db::TUpdateSQL* update) {
    query->SetDatabaseName(kDatabaseName);
    // With cached updates and the update object, slot edits stay in the query until they are
    // applied.
    query->SetCachedUpdates(true);
    query->SetUpdateObject(update);
    query->SQL().SetText(
        QStringLiteral("SELECT  *  FROM  SYS_MONEY_FIELD_TABLE  ORDER BY FIELD_ORDER"));
    WriteSlotStatements(*update);
}

void SetUpRecordFindDialog(TFindFormDialog* dialog) {
    dialog->Caption = QStringLiteral("资金借贷记录");
    dialog->SqlType = urStandard;
    dialog->ColorOnFocus = AppFocusColor;
    dialog->ColorNotOnFocus = AppEditColor;
    dialog->Color = AppEditColor;
}

bool PickRecordFindValue(const QString& fieldName, QString& text, QString& code) {
    using TPicker = void (*)(QString&, QString&, const QString&);
    // Built once on first use; the seven text fields share one picker signature.
    static const QHash<QString, TPicker> textPickers = {
        {"MONEY_TEXT_FIELD1", PickMoneyTextValue1}, {"MONEY_TEXT_FIELD2", PickMoneyTextValue2},
        {"MONEY_TEXT_FIELD3", PickMoneyTextValue3}, {"MONEY_TEXT_FIELD4", PickMoneyTextValue4},
        {"MONEY_TEXT_FIELD5", PickMoneyTextValue5}, {"MONEY_TEXT_FIELD6", PickMoneyTextValue6},
        {"MONEY_TEXT_FIELD7", PickMoneyTextValue7}};
    if (fieldName == QLatin1String("MONEY_ACCOUNT_NAME")) {
        // The account takes a picker with no caption argument, so it is matched before the table.
        SelectMoneyAccount(text, code);
        return true;
    }
    // An unlisted name gives a null picker from value(), so the function returns false and nothing
    // is picked.
    if (const TPicker pick = textPickers.value(fieldName)) {
        // A field with no caption entry passes an empty caption.
        pick(text, code, AppFieldCaptions.value(fieldName));
        return true;
    }
    return false;
}

void MakeDeptPicker(QPointer<TSelectDeptForm>& picker) {
    // The QPointer becomes null once the picker is destroyed, so the next call makes a new one.
    if (picker)
        return;
    picker = new TSelectDeptForm;
    picker->StartId = kTreeRootId;
    picker->StartName = AppCompanyName;
}

void HookSubjectTree(TKXTreeView* tree, std::function<void(TTreeNode*)> expanding,
                     std::function<void(TTreeNode*)> change) {
    // The lambdas drop the sender and leave the expanding flag untouched.
    tree->OnExpanding = [expanding](QObject*, TTreeNode* node, bool&) { expanding(node); };
    tree->OnChange = [change](QObject*, TTreeNode* node) { change(node); };
    // The events are hooked only after both handlers are assigned.
    tree->HookEvents();
}

void RootSubjectTree(TKXTreeView* tree, const QString& rootName) {
    tree->RootName = rootName;
    tree->RootID = kTreeRootId;
    tree->SetDataBaseName(kDatabaseName);
    // The root can always be opened, subjects or not.
    tree->SetNodeSql(1, {}, {}, QStringLiteral("A"), {}, 0);
}

} // namespace kx::cashbook
