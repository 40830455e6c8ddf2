#pragma once
// What the records list and the statistics window share: the subject tree on
// the left, the find condition over the list on the right, the list grid
// with its totals and stored layout, the field-slot and money-type queries,
// and the find dialog over the records with its pickers for accounts and
// text fields.

#include <QPointer>
#include <QString>

#include <functional>

class QFrame;
class QTreeWidgetItem;
class QVBoxLayout;

namespace kx {

class TFindFormDialog;
class TKX3DLabel;
class TKXNDBGrid;
class TKXQuery;
class TKXTreeView;
class TSelectDeptForm;
using TTreeNode = QTreeWidgetItem;

namespace db {
class TDataSource;
class TQuery;
class TUpdateSQL;
} // namespace db

namespace cashbook {

// The find label shows the find condition after its caption.
void SetFindCaption(TKX3DLabel* label, const QString& condition);

// The tree's panel on the left, a quarter of the body's width; on the right
// the find label's bar above the column returned, to which the window adds
// its list. The parts take the names tests and print templates know them by.
QVBoxLayout* LayOutSubjectWindow(QFrame* body, QFrame* treePanel, TKXTreeView* tree,
                                 QFrame* findBar, TKX3DLabel* findLabel);

// Read-only rows with one footer row of totals.
void SetUpSubjectListGrid(TKXNDBGrid* grid, db::TDataSource* source);
// The grid keeps each user's columns in layoutTable under formName.
void BindSubjectListLayout(TKXNDBGrid* grid, const QString& formName, const QString& layoutTable);

// The list shows again after it was reopened, and the grid lays its columns
// out anew.
void ShowReopenedList(TKXQuery* list, TKXNDBGrid* grid);

void SetUpMoneyTypeQuery(db::TQuery* query);
// The record field slots, kept in the query's cache until they are applied.
void SetUpFieldSlotQuery(TKXQuery* query, db::TUpdateSQL* update);

void SetUpRecordFindDialog(TFindFormDialog* dialog);
// Picks a find value for the account or a text field; false for any other
// field.
bool PickRecordFindValue(const QString& fieldName, QString& text, QString& code);
// The department picker starts at the company, made on first use.
void MakeDeptPicker(QPointer<TSelectDeptForm>& picker);

// The window hears of the tree's expanding and changes; the tree takes the
// window's handlers over as it hooks its own.
void HookSubjectTree(TKXTreeView* tree, std::function<void(TTreeNode*)> expanding,
                     std::function<void(TTreeNode*)> change);
void RootSubjectTree(TKXTreeView* tree, const QString& rootName);

} // namespace cashbook
} // namespace kx
