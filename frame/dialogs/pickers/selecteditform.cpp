/*
 * Code-list editor built on TGridListEditForm. Query holds the rows of one code table, and DS
 * reports its state changes. Two edits share one stacked slot: KXEdit1 searches while browsing,
 * and KXDBEdit1 is bound to the value column while adding or editing. SetupCodeList installs the
 * select, update statements, field rules and duplicate check for the table and column. FormShow
 * then sets the creator and editor stamps, grants rights and opens the query. DSStateChange swaps
 * the edits and the label on each state change, and MirrorCurrentValue copies the current row's
 * value into the search edit after every scroll and post.
 */
#include "frame/dialogs/pickers/selecteditform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/formimenames.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/input/kxedit.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/codelistsql.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/sys/finally.h"
#include "platform/ui/application.h"
#include "platform/ui/tag.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>

#include <algorithm>

namespace kx {
namespace {

// Display width given to the first field once the query is open.
constexpr int kValueWidth = 60;
// Label text shown while browsing, in place of the caption.
const QString kBrowseHint = QStringLiteral("按回车键进行查找");

} // namespace

TSelectEditForm::TSelectEditForm(QWidget* parent)
    : TGridListEditForm(QStringLiteral("KXDBEdit1"), parent), KXDBEdit1(ValueEdit()),
      KXEdit1(new TKXEdit(this)), editStack_(new QStackedLayout),
      fieldsData_(CodeListFieldRules()) {
    setWindowTitle(QStringLiteral("数据选择编辑窗口"));
    resize(404, 293);
    Label1->setText(QStringLiteral("数据输入"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    KXEdit1->setObjectName(QStringLiteral("KXEdit1"));
    // Tag 4: the data source leaves the search edit writable while browsing.
    ui::SetTag(KXEdit1, 4);
    // The search edit shares the value edit's place, so it follows it in
    // the tab order.
    QWidget::setTabOrder(KXDBEdit1, KXEdit1);
    // Added first, the search edit is the stack's initial page, so the window opens in browse
    // layout.
    editStack_->addWidget(KXEdit1);
    editStack_->addWidget(KXDBEdit1);
    PlaceEditor(editStack_);

    // Scrolling or posting copies the row's value into the search edit, so it always shows the
    // current value.
    Query->AfterPost = [this](db::TDataSet*) { MirrorCurrentValue(); };
    Query->AfterScroll = [this](db::TDataSet*) { MirrorCurrentValue(); };
    DS->Button_Add = button_add;
    DS->Button_Find = button_All;
    DS->OnStateChange = [this](db::TDataSource*) { DSStateChange(); };

    Query->SetFieldsData(fieldsData_);
    DBGrid->SetFieldsData(fieldsData_);
    ApplyControlColors(AppBrowseColor, AppFocusColor);
    Query->SetDatabaseName(kDatabaseName);
    Query->SqlSaveMode = true;
    Query->SqlType = urStandard;
    ApplyImeToForm(this, AppImeName);

    connect(button_add, &QPushButton::clicked, this, ui::Guard([this] { button_addClick(); }));
    connect(button_All, &QPushButton::clicked, this, ui::Guard([this] { button_AllClick(); }));
}

TSelectEditForm::~TSelectEditForm() {
    // The list's controls hear of the close; a refusal of theirs is told
    // later, as no exception may leave a destructor.
    sys::RunTellingLater([this] { Query->CloseQuery(); });
}

void TSelectEditForm::SetupCodeList(const QString& fieldName, const QString& caption,
                                    const QString& tableName) {
    CodeCaption = caption;
    CodeField = fieldName;
    CodeTable = tableName;
    // CodeSql is kept so that the All button can bring back the full list after a search.
    CodeSql = CodeListSelect(tableName, fieldName);
    Query->SetTableName(tableName);
    Query->SQL().SetText(CodeSql);
    KXDBEdit1->SetDataField(fieldName);
    // Once the value column's rule is set, the grid is given the rules again.
    SetCodeListValueRule(fieldsData_, fieldName, caption);
    DBGrid->SetFieldsData(fieldsData_);
    const TCodeListUpdateLines lines = CodeListUpdateLines(tableName, fieldName);
    UpdateSQL1->ModifySQL().SetLines(lines.Modify);
    UpdateSQL1->InsertSQL().SetLines(lines.Insert);
    UpdateSQL1->DeleteSQL().SetLines(lines.Delete);
    Label1->setText(caption);
    // Room for both texts the label takes, so the edit does not jump.
    const QFontMetrics metrics = Label1->fontMetrics();
    Label1->setMinimumWidth(
        std::max(metrics.horizontalAdvance(caption), metrics.horizontalAdvance(kBrowseHint)));
    setWindowTitle(caption + "数据选择编辑窗口");
    // The duplicate check on the value column replaces any check set earlier.
    checkData_ = TCheckDataArray{CodeListDuplicateCheck(tableName, fieldName, caption)};
    Query->SetCheckData(checkData_);
}

void TSelectEditForm::FormShow() {
    // Rebuilt on every show, so the stamps carry the user and date current when the window opens.
    insertData_ =
        TInsertDataArray{TInsertData::Constant(QStringLiteral("CREATE_NAME"), AppUserName),
                         TInsertData::Constant(QStringLiteral("CREATE_DATE"), AppToday)};
    editData_ = TEditDataArray{{QStringLiteral("EDIT_NAME"), QString(), AppUserName},
                               {QStringLiteral("EDIT_DATE"), QString(), AppToday}};
    Query->SetInsertData(insertData_);
    Query->SetEditData(editData_);
    StampQuery(AppUserName, AppToday);

    // Every right is granted, so add, edit and delete are all open in this window.
    DS->RightAdd = true;
    DS->RightEdit = true;
    DS->RightDelete = true;
    ShowStateColors(AppEditColor, AppBrowseColor, AppFocusColor);
    KXDBEdit1->SetImeName(AppImeName);

    Query->OpenQuery();
    // The width is set only when the open query has fields, since Fields()[0] needs at least one.
    if (Query->FieldCount() > 0)
        Query->Fields()[0]->SetDisplayWidth(kValueWidth);
}

void TSelectEditForm::DSStateChange() {
    const bool editing = Editing();
    // While editing, the caption and the bound value edit take the slot and the focus. While
    // browsing, the hint and the search edit come back.
    if (editing) {
        Label1->setText(CodeCaption);
        editStack_->setCurrentWidget(KXDBEdit1);
        KXDBEdit1->setFocus();
    } else {
        Label1->setText(kBrowseHint);
        editStack_->setCurrentWidget(KXEdit1);
    }
    // OK follows the add button's enabled state, so OK is off whenever add is off.
    button_Ok->setEnabled(button_add->isEnabled());
    KXDBEdit1->SetReadOnly(!editing);
}

void TSelectEditForm::MirrorCurrentValue() {
    const db::TField* field = Query->FindField(CodeField);
    if (field && !CodeField.isEmpty())
        KXEdit1->setText(field->AsString());
}

bool TSelectEditForm::HandleKey(int key) {
    switch (key) {
    // F3 presses OK only while browsing and only if OK is enabled; otherwise the key is not
    // handled.
    case Qt::Key_F3:
        return !Editing() && ClickIfEnabled(button_Ok);
    case Qt::Key_Down:
    case Qt::Key_Up:
        return MoveFromSearchEdit(key == Qt::Key_Down);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter searches only from the search edit. Elsewhere it goes on unhandled to normal key
        // handling.
        if (focusWidget() != KXEdit1)
            return false;
        // A failed search is reported, and the key still counts as handled.
        try {
            SearchValues();
        } catch (...) {
            ui::HandleCurrentException();
        }
        return true;
    default:
        return TGridListEditForm::HandleKey(key);
    }
}

// The search edit holds the focus while browsing: the arrows pick through
// the list from there, so a value is chosen without leaving the keyboard's
// place.
bool TSelectEditForm::MoveFromSearchEdit(bool down) {
    // The arrows are taken only from the search edit, while browsing, with the query open. In any
    // other case they go on to the grid or the focused control.
    if (focusWidget() != KXEdit1 || Editing() || !Query->Active())
        return false;
    if (down)
        Query->Next();
    else
        Query->Prior();
    return true;
}

void TSelectEditForm::button_addClick() {
    // Appending switches the data source to insert, and DSStateChange then brings up the value
    // edit.
    Query->AppendRecord();
}

void TSelectEditForm::DeleteRow() {
    // Deleting from an empty list does nothing.
    if (!Query->IsEmpty())
        Query->DeleteRecord();
}

void TSelectEditForm::button_AllClick() {
    Reopen(CodeSql);
}

void TSelectEditForm::SearchValues() {
    // The search uses the edit's text, and the focus returns there so another Enter can refine it.
    Reopen(CodeListSearchSql(CodeTable, CodeField, KXEdit1->text()));
    KXEdit1->setFocus();
}

void TSelectEditForm::Reopen(const TBoundSql& sql) {
    // The query is closed before its SQL is replaced and opened again.
    Query->CloseQuery();
    SetBoundSql(*Query, sql);
    Query->OpenQuery();
}

} // namespace kx

#include "moc_selecteditform.cpp"
