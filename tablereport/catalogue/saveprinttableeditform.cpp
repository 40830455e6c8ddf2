/*
 * Edits the catalogue rows of one window and one PRINT_TYPE in a grid, where titles can be changed
 * and rows deleted. The constructor wires the catalogue query, its update statement, the field
 * list and two hooks; FormShow stamps the query and opens it for PrintIndex and PrintType. How a
 * row is deleted depends on where its body lives. With bodies in the template table, the query's
 * BeforeDelete hook removes the body inside the row's deletion and aborts that deletion on
 * failure. With bodies in files, DeleteRow removes the file only after the row is gone.
 */
#include "tablereport/catalogue/saveprinttableeditform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/formimenames.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/params.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/sys/exception.h"
#include "platform/sys/finally.h"
#include "tablereport/catalogue/printcatalogue.h"

#include <QLabel>
#include <QPushButton>

namespace kx {
namespace {

// The title edit accepts at most this many characters, and the edit cuts off longer input as it is
// typed.
constexpr int kTitleLength = 80;

} // namespace

TSavePrintTableEditForm::TSavePrintTableEditForm(QWidget* parent)
    : TGridListEditForm(QStringLiteral("TitleEdit"), parent), DatabaseName(kDatabaseName),
      WorkDate(AppToday), ImeName(AppImeName), UserName(AppUserName), BrowseColor(AppBrowseColor),
      FocusColor(AppFocusColor), EditColor(AppEditColor), TitleEdit(ValueEdit()),
      fieldsData_(CatalogueFieldsData()) {
    setWindowTitle(QStringLiteral("报表模板资料录入编辑窗口"));
    resize(460, 300);
    Label1->setText(QStringLiteral("报表模板标题"));
    TitleEdit->setMaxLength(kTitleLength);
    TitleEdit->SetDataField(QStringLiteral("PRINT_NAME"));
    PlaceEditor(TitleEdit);
    // Rows are made by the designer's save only.
    for (QPushButton* hidden : {button_add, button_All}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }

    SetupCatalogueQuery(*Query, *UpdateSQL1);
    Query->SetFieldsData(fieldsData_);
    // Attached here, so every deletion through Query calls RemoveTableBody before the row goes,
    // whether it starts in DeleteRow or elsewhere.
    Query->BeforeDelete = [this](db::TDataSet*) { RemoveTableBody(); };
    DBGrid->SetFieldsData(fieldsData_);
    // Each state change of the data source re-evaluates OK, so OK stays disabled while Editing()
    // holds and a half-typed title cannot be returned.
    DS->OnStateChange = [this](db::TDataSource*) { button_Ok->setEnabled(!Editing()); };
}

TSavePrintTableEditForm::~TSavePrintTableEditForm() {
    // The list's controls hear of the close; a refusal of theirs is told
    // later, as no exception may leave a destructor.
    sys::RunTellingLater([this] { Query->CloseQuery(); });
}

void TSavePrintTableEditForm::FormShow() {
    // Built at show time rather than in the constructor because the caller sets PrintType after
    // construction; the entry pairs PRINT_TYPE with that value.
    editData_ = TEditDataArray{{QStringLiteral("PRINT_TYPE"), QString(), PrintType}};
    Query->SetEditData(editData_);
    StampQuery(UserName, WorkDate);
    Query->SqlType = SqlType;
    ApplyColors();
    TitleEdit->SetImeName(ImeName);
    ApplyImeToForm(this, ImeName);

    // The query is closed before its database and statement are replaced. The two parameters then
    // limit the rows to this window and kind, e.g. index "A" with type "MD" lists only that
    // window's master-detail templates.
    Query->CloseQuery();
    Query->SetDatabaseName(DatabaseName);
    Query->SQL().SetText(QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX "
                                        "= :PRINT_INDEX AND PRINT_TYPE = :PRINT_TYPE"));
    Query->ParamByName(QStringLiteral("PRINT_INDEX"))->SetAsString(PrintIndex);
    Query->ParamByName(QStringLiteral("PRINT_TYPE"))->SetAsString(PrintType);
    Query->OpenQuery();
    DBGrid->setFocus();
}

void TSavePrintTableEditForm::ApplyColors() {
    ApplyControlColors(BrowseColor, FocusColor);
    ShowStateColors(EditColor, BrowseColor, FocusColor);
}

bool TSavePrintTableEditForm::HandleKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While Editing() holds, Enter is reported as not handled and the base class is not asked
        // either, so it cannot pick a row in the middle of an edit.
        return !Editing() && ClickIfEnabled(button_Ok);
    default:
        return TGridListEditForm::HandleKey(key);
    }
}

void TSavePrintTableEditForm::DeleteRow() {
    // An empty list has no PRINT_ID to read, so nothing is deleted.
    if (!HasRows())
        return;
    // PRINT_ID is read before DeleteRecord, because after the deletion the current row is another
    // one or none.
    const QString printId = Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    // Bodies in the template table go inside the row's deletion; a file
    // goes once the row is gone, so no row is ever left without its body.
    Query->DeleteRecord();
    const TPrintCatalogue catalogue{DatabaseName, TemplateDir, TemplateTable};
    // A failed file removal only shows a prompt, because the row is already gone and is not
    // brought back.
    if (catalogue.InFiles() && !catalogue.RemoveBody(printId))
        ShowPromptMessage(QStringLiteral("报表模板删除过程发生错误"));
}

// Runs in the row's deletion transaction: a body that stays keeps the row.
void TSavePrintTableEditForm::RemoveTableBody() {
    const TPrintCatalogue catalogue{DatabaseName, TemplateDir, TemplateTable};
    // With bodies in files this hook does nothing; DeleteRow removes the file after the row is
    // deleted.
    if (catalogue.InFiles())
        return;
    if (!catalogue.RemoveBody(Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString())) {
        ShowPromptMessage(QStringLiteral("报表模板删除过程发生错误"));
        // The prompt comes first, so the user learns why the row stayed before Abort stops the
        // deletion.
        Abort();
    }
}

void TSavePrintTableEditForm::OkClick() {
    // Enter checks this too, and so does any other path to OK: a row being edited is never
    // returned as the choice.
    if (Editing())
        return;
    TGridListEditForm::OkClick();
}

} // namespace kx

#include "moc_saveprinttableeditform.cpp"
