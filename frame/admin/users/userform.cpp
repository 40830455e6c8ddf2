/*
 * Manages users on two pages: a grid with edits for SYS_USER_TABLE rows, saved through the form's
 * query and the update statements built here, and a rights page. On the rights page, a user, a
 * program group and a program are chosen, and four check boxes show and change that user's rights
 * to that program. The user rules come from helper calls: refusals to delete or stop a user, the
 * insert and edit data, and the new user's password prompt. A new user's leftover rights rows are
 * deleted in the same transaction as the insert. The rights page keeps the chosen ids in
 * remembered fields that RightsBoxes reads through GetRight and SetRight, and it reloads the boxes
 * only when that choice changes.
 */
#include "frame/admin/users/userform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/admin/users/userformrules.h"
#include "frame/controls/dataaware/kxdbcombobox.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/panels/kxpagecontrol.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/busy/runquerywithbusywindow.h"
#include "frame/dialogs/finders/findsimpleformdialog.h"
#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/params.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/canvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {
namespace {

// The print hook lives in a function-local static that SetUserListPrint replaces. The print
// button's visibility is set once, in the constructor, so a hook set later shows no button on a
// form already built.
TUserListPrint& UserListPrint() {
    static TUserListPrint print;
    return print;
}

const QString kYes = QStringLiteral("是");
const QString kSelectUsers = QStringLiteral("SELECT * FROM SYS_USER_TABLE ");
const QString kOrderByUserId = QStringLiteral(" ORDER BY USE_ID");
// Every column of a user row, in the order the insert statement lists them; WriteUpdateStatements
// builds all three statements from this list.
const QStringList kColumns = {"USE_ID", "USE_NAME",    "USE_PASSWORD", "SYS_USER",  "STOP_RIGHT",
                              "NOTE",   "CREATE_NAME", "CREATE_DATE",  "EDIT_NAME", "EDIT_DATE"};
// Rows of the system user: light green with black text, green text when
// selected ($D6FFC8 and $40FF00 in blue-green-red order).
constexpr ui::TColor kSystemUserColor = 0xD6FFC8;
constexpr ui::TColor kSystemUserSelectedText = 0x40FF00;

// User ids are kept in upper case, whatever is typed.
class TUpperCaseDBEdit : public TKXDBEdit {
public:
    using TKXDBEdit::TKXDBEdit;

protected:
    // Upper-cased before the base KeyPress, so the base edit only ever receives the upper-case
    // character.
    void KeyPress(QChar& key) override {
        key = key.toUpper();
        TKXDBEdit::KeyPress(key);
    }
};

// Each parameter is named after its column, for example "USE_ID = :USE_ID,". The last column,
// EDIT_DATE, gets no comma, so the set list ends before the where text. Modify and delete find
// their row by the :OLD_USE_ID parameter.
void WriteUpdateStatements(db::TUpdateSQL* update) {
    QStringList parameters;
    QStringList assignments;
    for (const QString& column : kColumns) {
        parameters.append(':' + column);
        assignments.append(column + " = :" + column + (column == kColumns.last() ? "" : ","));
    }
    const QString where = QStringLiteral("where USE_ID = :OLD_USE_ID");
    update->InsertSQL().SetLines({"insert into SYS_USER_TABLE", "(" + kColumns.join(", ") + ")",
                                  "values", "(" + parameters.join(", ") + ")"});
    update->ModifySQL().SetLines(QStringList{"update SYS_USER_TABLE", "set"} + assignments +
                                 QStringList{where});
    update->DeleteSQL().SetLines({"delete from SYS_USER_TABLE", where});
}

QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A number column read back as the id text the rights rows are keyed by.
QString IdText(const db::TField* field) {
    // AsFloat is rounded to a whole number, so a stored 12.0 gives "12", the text the combo and
    // program items carry.
    return QString::number(qRound64(field->AsFloat()));
}

// Item data roles: kIdRole holds the row's id text, and kAllowedRole holds a program's four
// allowed flags in box order.
constexpr int kIdRole = Qt::UserRole;
constexpr int kAllowedRole = Qt::UserRole + 1;

// The entry the user chose: the highlighted one. The entry with the focus
// frame is not chosen until it is highlighted (a list entered by Tab has one).
QListWidgetItem* ChosenItem(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

TUserForm::TUserForm(QWidget* owner)
    : TKXDForm(owner), SYS_COMPOSE_TABLEQuery(new db::TQuery(this)),
      SYS_PROGRAM_TABLEQuery(new db::TQuery(this)), DSCompose(new db::TDataSource(this)),
      DSProgram(new db::TDataSource(this)), FindSimpleFormDialog(new TFindSimpleFormDialog(this)),
      PageControl1(new TKXPageControl(Panel1)) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("用户管理"));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(625, 353);
    SYS_COMPOSE_TABLEQuery->setObjectName(QStringLiteral("SYS_COMPOSE_TABLEQuery"));
    SYS_COMPOSE_TABLEQuery->SetDatabaseName(kDatabaseName);
    SYS_COMPOSE_TABLEQuery->SQL().SetText(QStringLiteral("SELECT  *  FROM  SYS_COMPOSE_TABLE"));
    SYS_PROGRAM_TABLEQuery->setObjectName(QStringLiteral("SYS_PROGRAM_TABLEQuery"));
    SYS_PROGRAM_TABLEQuery->SetDatabaseName(kDatabaseName);
    SYS_PROGRAM_TABLEQuery->SQL().SetText(
        QStringLiteral("SELECT  *  FROM  SYS_PROGRAM_TABLE   WHERE COMPOSE_ID = :COMPOSE_ID"));
    DSCompose->SetDataSet(SYS_COMPOSE_TABLEQuery);
    DSProgram->SetDataSet(SYS_PROGRAM_TABLEQuery);
    FindSimpleFormDialog->Caption = QStringLiteral("用户");

    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->SetDataSource(1, DS);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    TabSheetUsers = BuildUsersPage();
    TabSheetRights = BuildRightsPage();
    PageControl1->addTab(TabSheetUsers, QStringLiteral("用户列表"));
    PageControl1->addTab(TabSheetRights, QStringLiteral("用户权限"));

    // The grid, the data source and the update statements are wired here, before FormCreate opens
    // the query.
    Query->SetDBNGride(DBGrid1);
    Query->SetKXDS(DS);
    WriteUpdateStatements(UpdateSQL1);
    button_print->setVisible(bool(UserListPrint()));
    SetOnClick(button_print, [this](QObject*) {
        if (UserListPrint())
            UserListPrint()(*this);
    });
    SetOnClick(button_find, [this](QObject* sender) { button_findClick(sender); });
}

QWidget* TUserForm::BuildUsersPage() {
    auto* page = new QWidget;
    EditUseId = new TUpperCaseDBEdit(page);
    EditUseName = new TKXDBEdit(page);
    ComboStopRight = new TKXDBComboBox(page);
    EditNote = new TKXDBEdit(page);
    DBGrid1 = new TKXNDBGrid(page);
    // Each entry puts its caption in the grid column given and its control in the next column.
    // Columns 0 and 2 hold the captions, and columns 1 and 3, the stretched ones, hold the
    // controls.
    const struct {
        QWidget* control;
        const char* name;
        const char* field;
        const char* caption;
        int row;
        int column;
    } controls[] = {
        {EditUseId, "EditUseId", "USE_ID", "用户编号", 0, 0},
        {EditUseName, "EditUseName", "USE_NAME", "用户姓名", 0, 2},
        {ComboStopRight, "ComboStopRight", "STOP_RIGHT", "用户状态", 1, 0},
        {EditNote, "EditNote", "NOTE", "备注", 1, 2},
    };
    auto* fields = new QGridLayout;
    for (const auto& entry : controls) {
        entry.control->setObjectName(QString::fromLatin1(entry.name));
        fields->addWidget(Caption(QString::fromUtf8(entry.caption), page), entry.row, entry.column);
        fields->addWidget(entry.control, entry.row, entry.column + 1);
    }
    for (TKXDBEdit* edit : {EditUseId, EditUseName, EditNote}) {
        edit->SetDataSource(DS);
        edit->SetDataField(edit == EditUseId     ? QStringLiteral("USE_ID")
                           : edit == EditUseName ? QStringLiteral("USE_NAME")
                                                 : QStringLiteral("NOTE"));
    }
    // A drop-down list, so the status can only be one of the two items FormCreate adds.
    ComboStopRight->SetStyle(csDropDownList);
    ComboStopRight->SetDataSource(DS);
    ComboStopRight->SetDataField(QStringLiteral("STOP_RIGHT"));
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    // Colours the rows whose SYS_USER is 是. A selected row keeps the grid's selection brush and
    // takes green text; any other such row gets a light green brush and black text. A cell drawn
    // with no field is left as it is.
    DBGrid1->OnApplyCellAttr = [](TKXNDBGrid*, db::TField* field, ui::TCanvas& canvas,
                                  TGridDrawState state) {
        if (!field || field->DataSet()->FieldByName(QStringLiteral("SYS_USER"))->AsString() != kYes)
            return;
        if (state & gdSelected) {
            canvas.SetFontColor(kSystemUserSelectedText);
            return;
        }
        canvas.SetBrushColor(kSystemUserColor);
        canvas.SetFontColor(ui::clBlack);
    };
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addWidget(DBGrid1, 1);
    return page;
}

QWidget* TUserForm::BuildRightsPage() {
    auto* page = new QWidget;
    KXDBListBoxUser = new QListWidget(page);
    KXDBListBoxUser->setObjectName(QStringLiteral("KXDBListBoxUser"));
    KXDBComboBoxCompose = new QComboBox(page);
    KXDBComboBoxCompose->setObjectName(QStringLiteral("KXDBComboBoxCompose"));
    KXDBListBoxProgram = new QListWidget(page);
    KXDBListBoxProgram->setObjectName(QStringLiteral("KXDBListBoxProgram"));
    PanelRights = new QFrame(page);
    PanelRights->setObjectName(QStringLiteral("PanelRights"));
    ButtonSelectAll = new QPushButton(QStringLiteral("全选"), PanelRights);
    ButtonInvert = new QPushButton(QStringLiteral("反选"), PanelRights);
    GroupBoxRights = new QGroupBox(QStringLiteral("权限"), PanelRights);
    CB1 = new QCheckBox(QStringLiteral(" 编辑"), GroupBoxRights);
    CB2 = new QCheckBox(QStringLiteral(" 浏览"), GroupBoxRights);
    CB3 = new QCheckBox(QStringLiteral(" 打印"), GroupBoxRights);
    CB4 = new QCheckBox(QStringLiteral(" 审核"), GroupBoxRights);
    auto* boxes = new QVBoxLayout(GroupBoxRights);
    // The check boxes, TBox and the allowed flags stored by ComposeChosen share one order: index 0
    // is CB1 (编辑) with ADD_RIGHT, through index 3, CB4 (审核) with VERIFY_RIGHT.
    const std::array<QCheckBox*, TUserRightsBoxes::kBoxCount> checks = {CB1, CB2, CB3, CB4};
    for (int box = 0; box < TUserRightsBoxes::kBoxCount; ++box) {
        checks[box]->setObjectName(QStringLiteral("CB%1").arg(box + 1));
        boxes->addWidget(checks[box]);
        // QAbstractButton::clicked fires on the user's click but not on setChecked, so ShowBoxes
        // can set the ticks without calling BoxClicked.
        connect(checks[box], &QCheckBox::clicked, this, [this, box](bool ticked) {
            ui::Guard([&] { BoxClicked(TUserRightsBoxes::TBox(box), ticked); })();
        });
    }
    auto* panel = new QVBoxLayout(PanelRights);
    panel->addWidget(ButtonSelectAll);
    panel->addWidget(ButtonInvert);
    panel->addWidget(GroupBoxRights);
    panel->addStretch();
    // Disabled until ShowBoxes enables it, as RightsBoxes.PanelEnabled says.
    PanelRights->setEnabled(false);

    auto* users = new QVBoxLayout;
    users->addWidget(new QLabel(QStringLiteral("用户"), page));
    users->addWidget(KXDBListBoxUser);
    auto* programs = new QVBoxLayout;
    programs->addWidget(new QLabel(QStringLiteral("程序组"), page));
    programs->addWidget(KXDBComboBoxCompose);
    programs->addWidget(new QLabel(QStringLiteral("程序"), page));
    programs->addWidget(KXDBListBoxProgram);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(users, 1);
    layout->addLayout(programs, 2);
    layout->addWidget(PanelRights);

    // RightsBoxes reads and writes rights through KXChild for the remembered user, group and
    // program, so those three fields must be set before it loads or changes anything.
    RightsBoxes.GetRight = [this](int right) {
        QString value;
        KXChild->GetRight(rememberedUser_, rememberedCompose_, rememberedProgram_, right, value);
        return value;
    };
    RightsBoxes.SetRight = [this](int right, const QString& value) {
        KXChild->SetRight(rememberedUser_, rememberedCompose_, rememberedProgram_, right, value);
    };
    RightsBoxes.Prompt = [](const QString& text) { ShowPromptMessage(text); };
    // A user or program is chosen by the keys (arrows, Home, End, Space) as
    // well as by a click, and a click on the entry already chosen counts too.
    for (const auto& [list, flag] : {std::pair{KXDBListBoxUser, &userClicked_},
                                     std::pair{KXDBListBoxProgram, &programClicked_}}) {
        // The flag records that this list has had a choice at all; CheckSelection does nothing
        // until both lists have one.
        const auto chosen = ui::Guard([this, clicked = flag] {
            *clicked = true;
            CheckSelection();
        });
        connect(list, &QListWidget::itemSelectionChanged, this, chosen);
        connect(list, &QListWidget::itemClicked, this, chosen);
    }
    // QComboBox::activated fires only for the user's choice, not for the setCurrentIndex(-1) in
    // FormShow.
    connect(KXDBComboBoxCompose, &QComboBox::activated, this,
            [this](int index) { ui::Guard([&] { ComposeChosen(index); })(); });
    connect(ButtonSelectAll, &QPushButton::clicked, this, ui::Guard([this] {
                RightsBoxes.SelectAll();
                ShowBoxes();
            }));
    connect(ButtonInvert, &QPushButton::clicked, this, ui::Guard([this] {
                RightsBoxes.Invert();
                ShowBoxes();
            }));
    return page;
}

void TUserForm::FormCreate() {
    TKXDForm::FormCreate();
    FieldsData = UserFieldsData();
    CheckData = UserCheckData();
    Query->SetFieldsData(FieldsData);
    Query->SetCheckData(CheckData);
    Query->SetTableName(QStringLiteral("SYS_USER_TABLE"));
    // The user's rights rows go in the same transaction as the user.
    Query->KeyValue = QStringLiteral("USE_ID");
    Query->DetailTable = QStringLiteral("SYS_RIGHT_TABLE");
    Query->DetailDError = QStringLiteral("用户权限");
    Query->ActiveControl = EditUseId->objectName();
    DBGrid1->DataBaseName = kDatabaseName;
    DBGrid1->UserID = AppUserId;
    DBGrid1->SetFieldsData(FieldsData);
    FindSimpleFormDialog->SetFieldsData(FieldsData);
    ComboStopRight->addItems({QStringLiteral("有效"), QStringLiteral("停用")});
    // The trimmed texts are what a user is saved under.
    Query->BeforePost = [this](db::TDataSet*) { TrimUserNames(); };
    DS->OnStateChange = [this](db::TDataSource*) {
        KXChild->Options = Query->State() == db::dsBrowse ? (moEnter | moUpDn) : moEnter;
    };
    SelectText = QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE ");
    OrderByText = kOrderByUserId;
    // The query starts with every user in id order. A find puts its condition between SelectText
    // and OrderByText.
    Query->SQL().SetText(kSelectUsers + kOrderByUserId);
    Query->OpenQuery();
    SYS_COMPOSE_TABLEQuery->Open();
    PageControl1->HookChanging();
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { ui::Guard([&] { PageChanged(index); })(); });
    PageControl1->setCurrentWidget(TabSheetUsers);
}

void TUserForm::FormShow() {
    TKXDForm::FormShow();
    FindSimpleFormDialog->ColorOnFocus = AppFocusColor;
    FindSimpleFormDialog->ColorNotOnFocus = AppEditColor;
    FindSimpleFormDialog->Color = AppEditColor;
    // Every right is switched on here, so add, edit, delete and print are all enabled when the
    // form is shown.
    Rights.Add = Rights.Edit = Rights.Delete = Rights.Browse = Rights.Print = true;
    DS->RightAdd = DS->RightEdit = DS->RightDelete = DS->RightPrint = true;
    DS->ApplyRights();
    for (QToolButton* button : {button_add, button_edit, button_delete, button_print})
        button->setEnabled(true);
    Query->SetInsertData(UserInsertData(AppUserName, AppToday));
    Query->SetEditData(UserEditData(AppUserName, AppToday));
    // Each group item carries its COMPOSE_ID as id text. No group is chosen at first, so the
    // program list stays empty until the user activates a group.
    KXDBComboBoxCompose->clear();
    for (SYS_COMPOSE_TABLEQuery->First(); !SYS_COMPOSE_TABLEQuery->Eof();
         SYS_COMPOSE_TABLEQuery->Next())
        KXDBComboBoxCompose->addItem(
            SYS_COMPOSE_TABLEQuery->FieldByName(QStringLiteral("COMPOSE_NAME"))->AsString(),
            IdText(SYS_COMPOSE_TABLEQuery->FieldByName(QStringLiteral("COMPOSE_ID"))));
    KXDBComboBoxCompose->setCurrentIndex(-1);
    FillUserList();
}

void TUserForm::FormClose(TCloseAction& action) {
    TKXDForm::FormClose(action);
    // Layout rows of users that are gone serve no one; a failure leaves
    // them for the next time.
    for (const QString& sql : LayoutCleanupStatements())
        ExecSqlText(kDatabaseName, sql);
}

// Add, edit and delete all follow Rights.Add. Save and cancel are switched off on each page
// change. Turning to the rights page refills the user list, so users saved meanwhile appear in it.
void TUserForm::PageChanged(int index) {
    const bool users = PageControl1->widget(index) == TabSheetUsers;
    button_add->setEnabled(users && Rights.Add);
    button_edit->setEnabled(users && Rights.Add);
    button_delete->setEnabled(users && Rights.Add);
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_find->setEnabled(users);
    button_print->setEnabled(users && Rights.Print);
    if (!users)
        FillUserList();
}

void TUserForm::button_addClick(QObject* sender) {
    TKXDForm::button_addClick(sender);
    newUser_ = true;
}

void TUserForm::button_editClick(QObject* sender) {
    TKXDForm::button_editClick(sender);
    EditUseId->SetReadOnly(true);
    EditUseId->SetColor(AppBrowseColor);
}

// Asked before the base delete, so a refused row never reaches it.
void TUserForm::button_deleteClick(QObject* sender) {
    if (Query->IsEmpty())
        return;
    const QString refusal =
        DeleteUserRefusal(Query->FieldByName(QStringLiteral("SYS_USER"))->AsString());
    if (!refusal.isEmpty()) {
        ShowPromptMessage(refusal);
        return;
    }
    TKXDForm::button_deleteClick(sender);
}

void TUserForm::button_saveClick(QObject* sender) {
    if (Query->State() == db::dsEdit || Query->State() == db::dsInsert) {
        const QString refusal =
            StopUserRefusal(Query->FieldByName(QStringLiteral("SYS_USER"))->AsString(),
                            ComboStopRight->currentText());
        // A refused stop puts the status back to 有效 in both the field and the combo. The row stays
        // in edit, so the user can save again.
        if (!refusal.isEmpty()) {
            ShowPromptMessage(refusal);
            Query->FieldByName(QStringLiteral("STOP_RIGHT"))->SetAsString(QStringLiteral("有效"));
            ComboStopRight->setCurrentText(QStringLiteral("有效"));
            return;
        }
    }
    // A name of blanks is no name: the required check sees the trimmed texts.
    if (Query->State() == db::dsEdit || Query->State() == db::dsInsert)
        TrimUserNames();
    // An insert goes through SaveNewUser to clear leftover rights rows first; an edit is saved
    // directly.
    if (Query->State() == db::dsInsert)
        SaveNewUser(sender);
    else
        TKXDForm::button_saveClick(sender);
    // newUser_ is set by add. The password prompt shows only when the insert was saved and the
    // query browses again, and the flag is cleared whatever the outcome.
    if (newUser_ && Query->Saved && Query->State() == db::dsBrowse)
        ShowPromptMessage(NewUserPasswordPrompt());
    newUser_ = false;
}

// Rights rows left under the new user's id (by a crash between deleting a
// user and its rights, or by a restored archive) must not pass to it: they go
// in the same transaction that adds the user.
void TUserForm::SaveNewUser(QObject* sender) {
    // Joins a transaction that is already open; otherwise it starts its own and alone ends it. Any
    // exception rolls back its own transaction and is passed on. After the base save, its own
    // transaction is committed only when the row was saved and the query browses again, so a save
    // that did not go through also undoes the rights delete.
    db::TDatabase* database = Query->Database();
    const bool ownTransaction = !database->InTransaction();
    if (ownTransaction)
        database->StartTransaction();
    try {
        const QString userId = Query->FieldByName(QStringLiteral("USE_ID"))->AsString();
        if (!ExecSqlText(kDatabaseName, UserRightsDeleteSql(userId))) {
            ShowPromptMessage(WithDataFolderWriteFault(QStringLiteral("用户权限删除过程发生错误")));
            Abort();
        }
        TKXDForm::button_saveClick(sender);
    } catch (...) {
        if (ownTransaction && database->InTransaction())
            database->Rollback();
        throw;
    }
    // Nothing more to do when the transaction is another's, or is no longer open here.
    if (!ownTransaction || !database->InTransaction())
        return;
    if (Query->Saved && Query->State() == db::dsBrowse)
        database->Commit();
    else
        database->Rollback();
}

// Reads the edits rather than the fields, so the values saved are the texts on screen, trimmed.
void TUserForm::TrimUserNames() {
    Query->FieldByName(QStringLiteral("USE_ID"))->SetAsString(EditUseId->text().trimmed());
    Query->FieldByName(QStringLiteral("USE_NAME"))->SetAsString(EditUseName->text().trimmed());
}

void TUserForm::button_cancelClick(QObject* sender) {
    TKXDForm::button_cancelClick(sender);
    newUser_ = false;
}

// With all data chosen, the query goes back to every user. Otherwise the dialog's condition goes
// between SelectText and OrderByText, with its values bound.
void TUserForm::button_findClick(QObject* /*sender*/) {
    if (!FindSimpleFormDialog->Execute())
        return;
    const TBoundSql sql =
        FindSimpleFormDialog->GetAllData()
            ? TBoundSql(kSelectUsers + kOrderByUserId)
            : TBoundSql(SelectText + FindSimpleFormDialog->GetFindText() + OrderByText,
                        FindSimpleFormDialog->GetFindValues());
    RunQueryWithBusyWindow(*Query, sql);
}

// ---- Rights page ---------------------------------------------------------------

void TUserForm::FillUserList() {
    // The chosen user is found again by id after the refill, with signals blocked, so no choice
    // event fires. If that user is gone (say "A01" was deleted), no item matches, CurrentUserId
    // turns empty and the boxes are cleared.
    const QString chosen = CurrentUserId();
    // Refilling the list is the window's doing, no choice of the user's.
    const QSignalBlocker quiet(KXDBListBoxUser);
    KXDBListBoxUser->clear();
    const auto users =
        OpenSqlQuery(kDatabaseName,
                     QStringLiteral("SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE ORDER BY USE_ID"));
    for (; !users->Eof(); users->Next()) {
        auto* item = new QListWidgetItem(users->FieldByName(QStringLiteral("USE_NAME"))->AsString(),
                                         KXDBListBoxUser);
        item->setData(kIdRole, users->FieldByName(QStringLiteral("USE_ID"))->AsString());
        if (item->data(kIdRole).toString() == chosen)
            KXDBListBoxUser->setCurrentItem(item);
    }
    if (CurrentUserId() != chosen)
        ClearBoxes();
}

// The program list is cleared with its signals blocked, so clearing it is not taken for a choice.
// Index -1 (no group) leaves the list empty.
void TUserForm::ComposeChosen(int index) {
    SYS_PROGRAM_TABLEQuery->Close();
    const QSignalBlocker quiet(KXDBListBoxProgram);
    KXDBListBoxProgram->clear();
    if (index < 0) {
        ClearBoxes();
        return;
    }
    // The combo item's data is the text from IdText, read back as an integer for the parameter.
    SYS_PROGRAM_TABLEQuery->ParamByName(QStringLiteral("COMPOSE_ID"))
        ->SetAsInteger(KXDBComboBoxCompose->itemData(index).toInt());
    SYS_PROGRAM_TABLEQuery->Open();
    for (; !SYS_PROGRAM_TABLEQuery->Eof(); SYS_PROGRAM_TABLEQuery->Next()) {
        const auto flag = [this](const char* column) {
            return SYS_PROGRAM_TABLEQuery->FieldByName(QString::fromLatin1(column))->AsString() ==
                   kYes;
        };
        auto* item = new QListWidgetItem(
            SYS_PROGRAM_TABLEQuery->FieldByName(QStringLiteral("PROGRAM_NAME"))->AsString(),
            KXDBListBoxProgram);
        item->setData(kIdRole,
                      IdText(SYS_PROGRAM_TABLEQuery->FieldByName(QStringLiteral("PROGRAM_ID"))));
        item->setData(kAllowedRole, QVariantList{flag("ADD_RIGHT"), flag("BROWSE_RIGHT"),
                                                 flag("PRINT_RIGHT"), flag("VERIFY_RIGHT")});
    }
    // A new group's programs are not chosen yet.
    ClearBoxes();
    CheckSelection();
}

// Runs only after both lists have had a choice. When the user, group and program are the same as
// those remembered, for example after a second click on the chosen entry, the boxes are left as
// they are rather than reloaded.
void TUserForm::CheckSelection() {
    if (!userClicked_ || !programClicked_)
        return;
    if (!ChosenItem(KXDBListBoxUser) || !ChosenItem(KXDBListBoxProgram)) {
        ClearBoxes();
        return;
    }
    if (CurrentUserId() == rememberedUser_ && CurrentComposeId() == rememberedCompose_ &&
        CurrentProgramId() == rememberedProgram_)
        return;
    rememberedUser_ = CurrentUserId();
    rememberedCompose_ = CurrentComposeId();
    rememberedProgram_ = CurrentProgramId();
    LoadBoxes();
}

// With the remembered ids cleared, the next choice reloads the boxes, even a choice of the same
// entries.
void TUserForm::ClearBoxes() {
    rememberedUser_.clear();
    rememberedCompose_.clear();
    rememberedProgram_.clear();
    RightsBoxes.Clear();
    ShowBoxes();
}

// Called only from CheckSelection once a program is chosen. Any flag missing from the item stays
// false, so its box is not allowed.
void TUserForm::LoadBoxes() {
    std::array<bool, TUserRightsBoxes::kBoxCount> allowed{};
    const QVariantList flags = ChosenItem(KXDBListBoxProgram)->data(kAllowedRole).toList();
    for (int box = 0; box < TUserRightsBoxes::kBoxCount && box < flags.size(); ++box)
        allowed[box] = flags[box].toBool();
    RightsBoxes.Load(allowed, rememberedUser_, rememberedCompose_, rememberedProgram_);
    ShowBoxes();
}

// The check boxes are set from RightsBoxes each time, so the widgets hold no state of their own.
void TUserForm::ShowBoxes() {
    PanelRights->setEnabled(RightsBoxes.PanelEnabled());
    const std::array<QCheckBox*, TUserRightsBoxes::kBoxCount> checks = {CB1, CB2, CB3, CB4};
    for (int box = 0; box < TUserRightsBoxes::kBoxCount; ++box) {
        const auto which = TUserRightsBoxes::TBox(box);
        checks[box]->setEnabled(RightsBoxes.Enabled(which));
        checks[box]->setChecked(RightsBoxes.Ticked(which));
    }
}

// RightsBoxes applies the click under its own rules; ShowBoxes then shows what it kept, which may
// differ from the click.
void TUserForm::BoxClicked(TUserRightsBoxes::TBox box, bool ticked) {
    RightsBoxes.Change(box, ticked);
    ShowBoxes();
}

QString TUserForm::CurrentUserId() const {
    const QListWidgetItem* item = ChosenItem(KXDBListBoxUser);
    return item ? item->data(kIdRole).toString() : QString();
}

// Empty when no group is chosen, rather than the data of the first item.
QString TUserForm::CurrentComposeId() const {
    return KXDBComboBoxCompose->currentIndex() < 0 ? QString()
                                                   : KXDBComboBoxCompose->currentData().toString();
}

QString TUserForm::CurrentProgramId() const {
    const QListWidgetItem* item = ChosenItem(KXDBListBoxProgram);
    return item ? item->data(kIdRole).toString() : QString();
}

// Clicks use whichever hook is current when clicked, but the button's visibility on forms already
// built stays as it was.
void SetUserListPrint(TUserListPrint print) {
    UserListPrint() = std::move(print);
}

} // namespace kx

#include "moc_userform.cpp"
