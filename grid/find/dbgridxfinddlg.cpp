/*
 * Builds the find window with every control at a fixed position and filters key presses on each
 * focusable control. Changing the text, direction, tree range or searched column sets firstSearch_
 * again. ShowForGrid aims the dialog at a grid and fills the column list from that grid.
 * bFindClick maps the controls through MapGridFindChoices and asks the grid to locate the text.
 * One dialog instance is kept for the whole program and is rebuilt after it has been deleted.
 */
#include "grid/find/dbgridxfinddlg.h"

#include "grid/controls/dbcheckboxx.h"
#include "grid/controls/dbcomboboxx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/dbgridface.h"
#include "platform/db/datasets/datasource.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace kx {
namespace {

// The last entry of the column list; its column slot is nullptr.
const QString AllColumns = QStringLiteral("<All>");

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

TDBComboBoxX* MakeCombo(QWidget* parent, int left, int top, int width) {
    auto* combo = new TDBComboBoxX(parent);
    // The combo keeps its own default height; only position and width are set.
    combo->setGeometry(left, top, width, combo->height());
    return combo;
}

// A key combo whose keys are its texts, showing selected.
void UseTextsAsKeys(TDBComboBoxX* combo, const QStringList& texts, const QString& selected) {
    // With keys equal to texts, ApplyValue selects the item by its text.
    combo->SetItems(texts);
    combo->SetKeyItems(texts);
    combo->ApplyValue(selected);
}

bool IsEnterOrEsc(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

TDBGridXFindDlg::TDBGridXFindDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DBGridXFindDlg"));
    setWindowTitle(QStringLiteral("Find text"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Reads the keyboard state at the moment of the call, not from an event, so it also works for
    // a button click.
    CtrlHeld = [] { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; };

    Label1 = MakeLabel(this, QStringLiteral("Fi&nd What:"), 10, 12);
    cbText = MakeCombo(this, 88, 9, 316);
    Label2 = MakeLabel(this, QStringLiteral("Find &in:"), 10, 35);
    cbFindIn = MakeCombo(this, 88, 32, 192);
    cbMatchType = MakeLabel(this, QStringLiteral("Matc&h:"), 10, 58);
    cbMatchinType = MakeCombo(this, 88, 55, 144);
    Label3 = MakeLabel(this, QStringLiteral("Sea&rch:"), 10, 82);
    cbFindDirection = MakeCombo(this, 88, 79, 144);
    cbCharCase = new TDBCheckBoxX(this);
    cbCharCase->setGeometry(88, 105, 144, 14);
    cbCharCase->SetCaption(QStringLiteral("Match &Case"));
    cbUseFormat = new TDBCheckBoxX(this);
    cbUseFormat->setGeometry(260, 105, 144, 14);
    cbUseFormat->SetCaption(QStringLiteral("Match F&ormat"));
    cbUseFormat->SetChecked(true);
    bFind = new QPushButton(QStringLiteral("&Find next"), this);
    bFind->setGeometry(413, 9, 82, 23);
    bCancel = new QPushButton(QStringLiteral("Close"), this);
    bCancel->setGeometry(413, 37, 82, 22);
    Label4 = MakeLabel(this, QStringLiteral("Find in Tree:"), 10, 128);
    dbcTreeFindRange = MakeCombo(this, 88, 124, 145);

    Label1->setBuddy(cbText);
    Label2->setBuddy(cbFindIn);
    cbMatchType->setBuddy(cbMatchinType);
    Label3->setBuddy(cbFindDirection);
    // The text history and column lists drop down 17 rows and can be resized.
    for (TDBComboBoxX* combo : {cbText, cbFindIn}) {
        combo->DropDownBox().Rows = 17;
        combo->DropDownBox().Sizable = true;
    }
    UseTextsAsKeys(cbMatchinType,
                   {QStringLiteral("From any part of field"), QStringLiteral("Whole field"),
                    QStringLiteral("From beging of field")},
                   QStringLiteral("From any part of field"));
    // The longest kind of match must show whole in the installed font.
    const int matchWidth =
        cbMatchinType->fontMetrics().horizontalAdvance(cbMatchinType->Items().at(0)) +
        cbMatchinType->ButtonsWidth() + 12;
    // The combo only grows: a default width wider than the text plus buttons and 12 pixels stays.
    cbMatchinType->resize(std::max(cbMatchinType->width(), matchWidth), cbMatchinType->height());
    UseTextsAsKeys(cbFindDirection,
                   {QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("All")},
                   QStringLiteral("All"));
    UseTextsAsKeys(dbcTreeFindRange,
                   {QStringLiteral("In all nodes"), QStringLiteral("In expanded nodes"),
                    QStringLiteral("In current level"), QStringLiteral("In current node")},
                   QStringLiteral("In all nodes"));

    // This is the tab order, and also the set of controls whose key presses the dialog filters.
    const QList<QWidget*> order = {cbText,          cbFindIn,   cbMatchinType,
                                   cbFindDirection, cbCharCase, cbUseFormat,
                                   bFind,           bCancel,    dbcTreeFindRange};
    ui::SetTabChain(order);
    for (QWidget* control : order)
        control->installEventFilter(this);

    cbText->OnChange = [this](QObject*) { cbTextChange(); };
    cbFindDirection->OnChange = [this](QObject*) { cbTextChange(); };
    dbcTreeFindRange->OnChange = [this](QObject*) { cbTextChange(); };
    // A column change goes through UpdateSearchColumns, which also ends in cbTextChange.
    cbFindIn->OnChange = [this](QObject*) { UpdateSearchColumns(); };
    connect(bFind, &QPushButton::clicked, this, ui::Guard([this] { bFindClick(); }));
    connect(bCancel, &QPushButton::clicked, this, ui::Guard([this] { close(); }));

    // FormCreate: the full height, tree row included.
    fullHeight_ = 150;
    setFixedSize(505, fullHeight_);
}

void TDBGridXFindDlg::ShowForGrid(TCustomDBGridX* grid, const QString& text, bool modal) {
    // No data set of ours offers a tree, so the tree row never shows.
    Label4->hide();
    dbcTreeFindRange->hide();
    // The height becomes the tree combo's top: 124, cutting off the tree row from the 150 set in
    // the constructor.
    setFixedSize(505, dbcTreeFindRange->y());

    cbText->ApplyValue(text);
    grid_ = grid;
    FillFindInList();
    // The grid's current column is preselected when its caption is in the list; with duplicate
    // captions the first one matching wins.
    const int dataCol = grid->CurrentDataColumn();
    if (dataCol >= 0 && dataCol < grid->Columns()->Count()) {
        const QString caption = grid->Columns()->GetColumn(dataCol)->Title()->Caption();
        const int index = int(cbFindIn->Items().indexOf(caption));
        if (index >= 0)
            cbFindIn->SelectItem(index);
    }
    firstSearch_ = true;
    // A dialog already showing is closed so it is shown again with the new modal setting and
    // stay-on-top flag.
    if (isVisible())
        close();
    cbText->setFocus();
    // Selects "<All>" when nothing is selected, and makes the next search a first search.
    UpdateSearchColumns();

    modal_ = modal;
    setWindowFlag(Qt::WindowStaysOnTopHint, !modal);
    if (modal) {
        // Blocks until the dialog closes; the non-modal path returns at once and keeps the window
        // on top.
        exec();
    } else {
        show();
        raise();
        activateWindow();
    }
}

void TDBGridXFindDlg::FillFindInList() {
    // The change handler is detached while the items are replaced, so filling the list does not
    // run UpdateSearchColumns half done; it is put back afterwards.
    auto handler = std::move(cbFindIn->OnChange);
    cbFindIn->OnChange = nullptr;
    QStringList titles;
    findInColumns_.clear();
    TColumnsXList* columns = grid_->VisibleColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        titles.append(columns->GetColumn(i)->Title()->Caption());
        // findInColumns_ stays parallel to the combo items: item i is column i, and the final
        // "<All>" item is nullptr.
        findInColumns_.push_back(columns->GetColumn(i));
    }
    titles.append(AllColumns);
    findInColumns_.push_back(nullptr);
    cbFindIn->SetItems(titles);
    cbFindIn->SetKeyItems(titles);
    cbFindIn->OnChange = std::move(handler);
}

void TDBGridXFindDlg::UpdateSearchColumns() {
    if (cbFindIn->ItemIndex() < 0)
        cbFindIn->SelectItem(cbFindIn->ItemCount() - 1);
    cbTextChange();
}

void TDBGridXFindDlg::bFindClick() {
    // Ctrl is read first, at the moment of the click or key.
    const bool reverse = CtrlHeld();
    // A new search text joins the history even when no data set is ready to search.
    if (!cbText->Items().contains(cbText->Text())) {
        QStringList history = cbText->Items();
        history.append(cbText->Text());
        cbText->SetItems(history);
    }
    if (!grid_ || !grid_->GetDataSource() || !grid_->GetDataSource()->DataSet() ||
        !grid_->GetDataSource()->DataSet()->Active())
        return;

    TGridFindChoices choices;
    choices.MatchCase = cbCharCase->Checked();
    const int findIn = cbFindIn->ItemIndex();
    // Only the last item, "<All>", searches every column.
    choices.AllColumns = findIn == cbFindIn->ItemCount() - 1;
    choices.UseFormat = cbUseFormat->Checked();
    choices.DirectionIndex = cbFindDirection->ItemIndex();
    choices.MatchIndex = cbMatchinType->ItemIndex();
    choices.TreeRangeIndex = dbcTreeFindRange->ItemIndex();
    choices.Reverse = reverse;
    choices.FirstSearch = firstSearch_;
    const TGridFindArgs args = MapGridFindChoices(choices);

    // No selection (-1) or "<All>" both give nullptr and so an empty field name.
    const TColumnX* column = findIn >= 0 ? findInColumns_.at(std::size_t(findIn)) : nullptr;
    const QString fieldName = column ? column->FieldName() : QString();
    if (grid_->LocateText(fieldName, cbText->Text(), args.Options, args.Direction, args.Matching,
                          args.TreeRange))
        firstSearch_ = false;
}

bool TDBGridXFindDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // The search a key starts may fail: told here, never out of a filter.
        bool handled = false;
        // Only Enter and Escape are handled; every other key goes on to the control.
        ui::Guarded([&] { FormKeyDown(static_cast<QKeyEvent*>(event), handled); });
        if (handled)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDBGridXFindDlg::FormKeyDown(QKeyEvent* event, bool& handled) {
    if (!IsEnterOrEsc(event->key()))
        return;
    auto* combo = qobject_cast<TDBComboBoxX*>(focusWidget());
    // While a combo's drop-down list is open, Enter and Escape belong to the list.
    if (combo && combo->ListVisible())
        return;
    // Escape goes through the Close button's click; Enter runs the search directly.
    if (event->key() == Qt::Key_Escape)
        bCancel->click();
    else
        bFindClick();
    cbText->setModified(false);
    handled = true;
}

void RunGridFindDialog(TCustomDBGridX* grid, const QString& text, bool modal) {
    // QPointer becomes null once the dialog is deleted, so the next call makes a new one. The
    // dialog has no parent and is deleted when the application quits.
    static QPointer<TDBGridXFindDlg> dialog;
    if (!dialog) {
        dialog = new TDBGridXFindDlg();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    dialog->ShowForGrid(grid, text, modal);
}

void RegisterGridFindDialog() {
    // The fourth argument is ignored; the dialog has no use for it.
    GridFindDialogProc = [](TCustomDBGridX* grid, const QString& text, const QString&, bool modal) {
        RunGridFindDialog(grid, text, modal);
    };
}

} // namespace kx
