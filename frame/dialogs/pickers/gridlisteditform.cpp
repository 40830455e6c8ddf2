/*
 * A base dialog that lists rows in a read-only grid, with one edit and a column of buttons, all
 * bound through DS to Query. A derived window supplies FormShow and DeleteRow, and may override
 * OkClick and HandleKey. Button clicks run the row actions through ui::Guard, keys reach HandleKey
 * through a KeyPreview, and a double click in the grid presses OK. DS is handed the edit, delete,
 * save, cancel and close buttons. Every way of closing, whether through done or the window's close
 * event, is refused while Query is inserting or editing.
 */
#include "frame/dialogs/pickers/gridlisteditform.h"

#include "core/messages.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx {
namespace {

// Auto-default is off, so inside the QDialog, Enter does not press a button merely because that
// button had the focus last.
QPushButton* AddButton(QWidget* form, QVBoxLayout* column, const char* name,
                       const QString& caption) {
    auto* button = new QPushButton(caption, form);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    column->addWidget(button);
    return button;
}

} // namespace

TGridListEditForm::TGridListEditForm(const QString& editorName, QWidget* parent) : QDialog(parent) {
    // Made in this order, the edit comes before the grid and the grid before
    // the buttons in the tab order.
    Label1 = new QLabel(this);
    valueEdit_ = new TKXDBEdit(this);
    DBGrid = new TKXNDBGrid(this);
    Query = new TKXQuery(this);
    DS = new TKXDataSource(this);
    UpdateSQL1 = new db::TUpdateSQL(this);
    // The edit carries editorName as its object name, the same name that Query is given as
    // ActiveControl below.
    valueEdit_->setObjectName(editorName);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));

    auto* right = new QVBoxLayout;
    button_add = AddButton(this, right, "button_add", QStringLiteral("增加[F5]"));
    button_edit = AddButton(this, right, "button_edit", QStringLiteral("编辑[F6]"));
    button_delete = AddButton(this, right, "button_delete", QStringLiteral("删除[F7]"));
    button_save = AddButton(this, right, "button_save", QStringLiteral("保存[F8]"));
    button_cancel = AddButton(this, right, "button_cancel", QStringLiteral("取消[F9]"));
    right->addSpacing(8);
    button_All = AddButton(this, right, "button_All", QStringLiteral("全部数据"));
    button_Ok = AddButton(this, right, "button_Ok", QStringLiteral("确定[F3]"));
    button_close = AddButton(this, right, "button_close", QStringLiteral("关闭[F12]"));
    right->addStretch();
    // Nothing is being edited when the window opens, so there is nothing yet to save or cancel.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    // Row 0 holds the label in column 0 and the placed editor in column 1. The grid spans columns
    // 0 and 1 of row 1, and the buttons fill column 2 across both rows. Column 1 and row 1
    // stretch, so they take any extra space.
    layout_ = new QGridLayout(this);
    layout_->setContentsMargins(6, 6, 6, 6);
    layout_->addWidget(Label1, 0, 0);
    layout_->addWidget(DBGrid, 1, 0, 1, 2);
    layout_->addLayout(right, 0, 2, 2, 1);
    layout_->setColumnStretch(1, 1);
    layout_->setRowStretch(1, 1);

    DBGrid->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                       dgRowSelect | dgAlwaysShowSelection | dgConfirmDelete | dgCancelOnExit);
    // Values change only through the edit: SaveRow copies the edit's text into the field, and
    // never takes it from the grid.
    DBGrid->SetReadOnly(true);
    DBGrid->SetDataSource(DS);
    valueEdit_->SetDataSource(DS);

    Query->setObjectName(QStringLiteral("Query"));
    // With cached updates on, changes stay in the query and are written out through UpdateSQL1.
    Query->SetCachedUpdates(true);
    Query->SetRequestLive(true);
    Query->SetUpdateMode(db::upWhereKeyOnly);
    Query->SetUpdateObject(UpdateSQL1);
    Query->ActiveControl = editorName;
    Query->SetDBNGride(DBGrid);
    Query->SetKXDS(DS);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetDataSet(Query);
    DS->SetAutoEdit(false);
    DS->SetActiveColor(true);
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;

    const std::pair<QPushButton*, void (TGridListEditForm::*)()> clicks[] = {
        {button_edit, &TGridListEditForm::EditRow},
        {button_delete, &TGridListEditForm::DeleteRow},
        {button_save, &TGridListEditForm::SaveRow},
        {button_cancel, &TGridListEditForm::CancelRow},
        {button_Ok, &TGridListEditForm::OkClick}};
    for (const auto& [button, handler] : clicks) {
        // A structured binding cannot be captured by a lambda before C++20, so the member pointer
        // is first copied into a local.
        const auto click = handler;
        connect(button, &QPushButton::clicked, this,
                ui::Guard([this, click] { (this->*click)(); }));
    }
    // reject goes through the overridden done, so the close button is refused during editing just
    // as the other exits are.
    connect(button_close, &QPushButton::clicked, this, &QDialog::reject);
    // With no rows, or with OK disabled, a double click does nothing.
    DBGrid->OnDblClick = [this](QObject*) {
        if (HasRows() && button_Ok->isEnabled())
            button_Ok->click();
    };
    // HandleKey answers whether it handled the key.
    new ui::KeyPreview(this, [this](QKeyEvent* event) { return HandleKey(event->key()); });
}

void TGridListEditForm::PlaceEditor(QWidget* editor) {
    layout_->addWidget(editor, 0, 1);
}

void TGridListEditForm::PlaceEditor(QLayout* editor) {
    layout_->addLayout(editor, 0, 1);
}

bool TGridListEditForm::Editing() const {
    // Only the insert and edit states count; browsing or a closed query is not editing.
    return Query->State() == db::dsInsert || Query->State() == db::dsEdit;
}

bool TGridListEditForm::HasRows() const {
    // A query that is not open counts as having no rows.
    return Query->Active() && !Query->IsEmpty();
}

void TGridListEditForm::StampQuery(const QString& userName, const QString& date) {
    // The prefix, the user and the day all come from the same two arguments.
    Query->YearMonthPrefix = YearMonthPrefixOf(date);
    Query->UserName = userName;
    Query->Today = date;
}

void TGridListEditForm::ApplyControlColors(ui::TColor browse, ui::TColor focus) {
    valueEdit_->SetColor(browse);
    valueEdit_->SetColorOnFocus(focus);
    DBGrid->SetColor(browse);
    // The grid's focus colour is set to the browse colour, so unlike the edit, the grid keeps one
    // colour when it takes the focus.
    DBGrid->ColorOnFocus = browse;
}

void TGridListEditForm::ShowStateColors(ui::TColor edit, ui::TColor browse, ui::TColor focus) {
    Query->ColorOnFocus = focus;
    // The hook comes first, then the rights and the three colours, and last ApplyStateColors
    // paints the current state with those colours.
    DS->HookStateChange();
    DS->ApplyRights();
    DS->SetEditColor(edit);
    DS->SetBrowseColor(browse);
    DS->SetColorOnFocus(focus);
    DS->ApplyStateColors();
}

void TGridListEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An exception from the derived FormShow is passed to ui::HandleCurrentException, so it does
    // not leave the event handler.
    try {
        FormShow();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

bool TGridListEditForm::ClickIfEnabled(QPushButton* button) {
    if (!button || !button->isEnabled())
        return false;
    // click() emits clicked, so a key runs the same guarded handler as a mouse click.
    button->click();
    return true;
}

bool TGridListEditForm::HandleKey(int key) {
    // A missing or disabled button makes the key unhandled, so it passes on to other handling.
    switch (key) {
    case Qt::Key_F3:
        return ClickIfEnabled(button_Ok);
    case Qt::Key_F5:
        return ClickIfEnabled(button_add);
    case Qt::Key_F6:
        return ClickIfEnabled(button_edit);
    case Qt::Key_F7:
        return ClickIfEnabled(button_delete);
    case Qt::Key_F8:
        return ClickIfEnabled(button_save);
    case Qt::Key_F9:
        return ClickIfEnabled(button_cancel);
    case Qt::Key_F12:
        // The close button is disabled while editing; the key still asks,
        // so the user learns why the window stays.
        reject();
        return true;
    default:
        return false;
    }
}

void TGridListEditForm::EditRow() {
    // With an empty or closed query there is no row to edit, and nothing happens.
    if (HasRows())
        Query->EditRecord();
}

void TGridListEditForm::SaveRow() {
    // Outside insert or edit there is nothing to post. The edit's text goes into the field named
    // by its DataField before the row is posted, and the focus returns to the grid in either case.
    if (Editing()) {
        Query->FieldByName(valueEdit_->DataField())->SetAsString(valueEdit_->text());
        Query->PostRecord();
    }
    DBGrid->setFocus();
}

void TGridListEditForm::CancelRow() {
    // CancelRow runs whatever the query's state is, and the focus then returns to the grid.
    Query->CancelRecord();
    DBGrid->setFocus();
}

void TGridListEditForm::OkClick() {
    // OK needs a row; with an empty or closed query the window stays open and shows a prompt.
    if (!HasRows()) {
        ShowPromptMessage(QStringLiteral("必须选择一个记录"));
        return;
    }
    accept();
}

bool TGridListEditForm::RefuseClosing() const {
    // RefuseClosing shows the prompt itself, then answers true, and the caller then keeps the
    // window open.
    if (!Editing())
        return false;
    ShowPromptMessage(QStringLiteral("必须保存或取消新增、修改的数据"));
    return true;
}

void TGridListEditForm::done(int result) {
    if (!RefuseClosing())
        QDialog::done(result);
}

// The window's own close button comes here rather than through done, so both paths check for
// editing.
void TGridListEditForm::closeEvent(QCloseEvent* event) {
    if (RefuseClosing())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace kx

#include "moc_gridlisteditform.cpp"
