/*
 * The shared base of the record drill-down windows. The constructor fixes the window's size and
 * moves four navigation buttons to the front of the bar. It hides and unhooks the editing buttons
 * and prepares a read-only record query with drill-down fields, an account-name query and a grid
 * with totals. FormCreate sizes the shared field data and print entries, and FormShow orders the
 * fields and rebuilds the columns from the slot rows before it calls the subclass's LoadRecords.
 * ShowRecords reopens the list for a condition, and the navigation buttons move the caller's
 * MasterList and load again, so the public fields must be set before the window is shown.
 */
#include "cashbook/records/selectshowintooutmoneyform.h"

#include "cashbook/base/amountcolumns.h"
#include "cashbook/base/unverifiedcolors.h"
#include "cashbook/records/drilldownrecords.h"
#include "cashbook/records/recordcolumns.h"
#include "cashbook/records/subjectlistlayout.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/forms/windowfitter.h"
#include "platform/db/database/query.h"
#include "platform/sys/finally.h"
#include "platform/ui/canvas.h"
#include "tablereport/chooser/printchoosercall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kx::cashbook {
namespace {

// The size is set as both minimum and maximum, so the user cannot resize the window; only
// WidenForAmounts changes both limits.
constexpr int kWidth = 900;
constexpr int kHeight = 520;
// The length of FieldsData and the column count given to the Excel export.
constexpr int kRuleCount = 38;
// Every other record on light green paper, as a ledger's detail sheet.
constexpr ui::TColor kEvenRowColor = 0xE0FC98;
// PrintFields is filled with this many default entries; the master copy uses entries 38 to 46,
// which is 47 entries in all and fits inside the 48.
constexpr int kPrintCount = 48;
// Entries 38 to 46 carry the caller's row, master fields only.
constexpr std::size_t kMasterCopyStart = 38;
constexpr std::size_t kMasterCopyCount = 9;

} // namespace

TSelectShowIntoOutMoneyForm::TSelectShowIntoOutMoneyForm(QWidget* owner, const QString& title)
    : TKXAppPopForm(owner), Label24(new QLabel(QStringLiteral("查找条件："), Panel3)),
      QyMoneyAccount(new db::TQuery(this)) {
    setWindowTitle(title);
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(kWidth, kHeight);
    resize(kWidth, kHeight);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setAlignment(Qt::AlignCenter);
    // A long find condition wraps rather than being cut.
    Label24->setWordWrap(true);
    // The find label fills Panel3 with small margins.
    auto* labelLayout = new QHBoxLayout(Panel3);
    labelLayout->setContentsMargins(2, 4, 2, 4);
    labelLayout->addWidget(Label24);

    // Panel2's layout is taken as a horizontal box. The lambda adds each button at the end, then
    // moves it to its position, so the buttons sit at 0 to 3 and the stretch at 4 pushes the rest
    // of the bar to the right.
    auto* bar = static_cast<QHBoxLayout*>(Panel2->layout());
    const auto moveButton = [this, bar](const char* name, const char* caption, int position) {
        QPushButton* button = AddBarButton(Panel2, name, QString::fromUtf8(caption));
        bar->removeWidget(button);
        bar->insertWidget(position, button);
        return button;
    };
    button1_first = moveButton("button1_first", "首条", 0);
    button1_prior = moveButton("button1_prior", "前条", 1);
    button1_next = moveButton("button1_next", "下条", 2);
    button1_last = moveButton("button1_last", "末条", 3);
    bar->insertStretch(4);
    for (QPushButton* hidden : {button_add, button_edit, button_delete, button_save, button_cancel,
                                button_find, button_Ok})
        hidden->setVisible(false);
    // Nothing is edited or found here: no right may show those buttons again.
    DS->Button_Add = nullptr;
    DS->Button_Edit = nullptr;
    DS->Button_Delete = nullptr;
    DS->Button_Save = nullptr;
    DS->Button_Cancel = nullptr;
    DS->Button_Find = nullptr;

    // The account id and name source for the drill-down lookup fields, reopened by ShowRecords
    // before each load.
    QyMoneyAccount->setObjectName(QStringLiteral("QyMoneyAccount"));
    QyMoneyAccount->SetDatabaseName(kDatabaseName);
    QyMoneyAccount->SQL().SetText(
        QStringLiteral("SELECT MONEY_ACCOUNT_ID,MONEY_ACCOUNT_NAME FROM KX_MONEY_ACCOUNT_TABLE"));
    Query->SetDatabaseName(kDatabaseName);
    // No update object and no cached updates: the record list is only read.
    Query->SetUpdateObject(nullptr);
    Query->SetCachedUpdates(false);
    // The subject lookup is passed as nullptr here because the caller sets SubjectLookup only
    // after construction; FormShow attaches it to MONEY_TYPE_NAME.
    AddDrillDownFields(this, *Query, nullptr, QyMoneyAccount);
    Query->OnCalcFields = [](db::TDataSet* records) { CalculateBalance(*records); };

    DBGrid->SetReadOnly(true);
    DBGrid->SetEvenRowColor(kEvenRowColor);
    DBGrid->SetFooterRowCount(1);
    DBGrid->SumList()->SetActive(true);
    // Each cell's colours come from the row's STATUS through DBGridApplyCellAttr.
    DBGrid->OnApplyCellAttr = [this](TKXNDBGrid*, db::TField* field, ui::TCanvas& canvas,
                                     TGridDrawState) { DBGridApplyCellAttr(field, canvas); };

    SetOnClick(button1_first, [this](QObject*) { MoveMaster(TMove::First); });
    SetOnClick(button1_prior, [this](QObject*) { MoveMaster(TMove::Prior); });
    SetOnClick(button1_next, [this](QObject*) { MoveMaster(TMove::Next); });
    SetOnClick(button1_last, [this](QObject*) { MoveMaster(TMove::Last); });
    SetOnClick(Button_Print, [this](QObject*) { Button_PrintClick(); });
}

void TSelectShowIntoOutMoneyForm::FormCreate() {
    TKXAppPopForm::FormCreate();
    // Query and grid share the one FieldsData array, which ResetColumns later refills and hands to
    // both again.
    FieldsData.SetLength(kRuleCount);
    PrintFields.assign(kPrintCount, TPrintFields{});
    DBGrid->FormName = kLayoutName;
    DBGrid->SetLayoutTable(QStringLiteral("SYS_SHOW_INTO_OUT_MONEY_TABLE"));
    DBGrid->DataBaseName = kDatabaseName;
    DBGrid->UserID = AppUserId;
    DBGrid->SetSaveColumnOrder(true);
    DBGrid->ShowEmptyRows = true;
    Query->SetFieldsData(FieldsData);
    DBGrid->SetFieldsData(FieldsData);
}

void TSelectShowIntoOutMoneyForm::FormShow() {
    TKXAppPopForm::FormShow();
    Query->FieldByName(QStringLiteral("MONEY_TYPE_NAME"))->SetLookupDataSet(SubjectLookup);
    // The order matters: field indexes are set with the query closed, then columns are built from
    // the slots, the records are loaded, and only then is the grid measured for missing amount
    // width.
    OrderFieldsByLayout();
    ResetColumns();
    LoadRecords();
    WidenForAmounts();
}

// The amounts are what the window is opened for: it grows by what they
// lack, keeping its middle, and the screen sets the limit.
void TSelectShowIntoOutMoneyForm::WidenForAmounts() {
    // Zero means the amount columns already fit. For example, at width 900 with 120 missing, the
    // window becomes 1020 wide and moves 60 pixels left, so its middle stays put.
    const int missing = MissingAmountWidth(*DBGrid);
    if (missing == 0)
        return;
    const int width = this->width() + missing;
    setMaximumWidth(width);
    setMinimumWidth(width);
    resize(width, height());
    PlaceWindow(this, FramePlace(this) - QPoint(missing / 2, 0));
}

TMoneyFieldSlots TSelectShowIntoOutMoneyForm::SlotRows() const {
    // Without a FieldQuery the slots are empty.
    return FieldQuery ? ReadFieldSlots(*FieldQuery) : TMoneyFieldSlots();
}

void TSelectShowIntoOutMoneyForm::OrderFieldsByLayout() {
    // The query is closed before its fields' indexes are set.
    Query->CloseQuery();
    const TMoneyFieldSlots slotRows = SlotRows();
    // Each field named in the layout order gets its position in that list as its index.
    const QStringList order = kx::OrderFieldsByLayout(RecordFieldDesignOrder(), slotRows);
    for (int position = 0; position < order.size(); ++position)
        Query->FieldByName(order[position])->SetIndex(position);
}

void TSelectShowIntoOutMoneyForm::ResetColumns() {
    const TMoneyFieldSlots slotRows = SlotRows();
    // Fills FieldsData and PrintFields from the slots and the financial format; both then go to
    // the query and the grid again.
    BuildDrillDownColumns(slotRows, AppFinancialFormat, FieldsData, PrintFields);
    Query->SetFieldsData(FieldsData);
    DBGrid->SetFieldsData(FieldsData);
}

void TSelectShowIntoOutMoneyForm::Button_PrintClick() {
    // Master entry i goes to PrintFields[38 + i] with InDetail cleared. A shorter master array is
    // padded with default entries: with 5 master entries, 38 to 42 are copied and 43 to 46 are
    // reset.
    for (std::size_t i = 0; i < kMasterCopyCount; ++i) {
        TPrintFields entry = i < MasterPrintFields.size() ? MasterPrintFields[i] : TPrintFields{};
        entry.InDetail = false;
        PrintFields[kMasterCopyStart + i] = entry;
    }
    // The subclass gives its catalogue key, caption and bindings; this base then sets template
    // kind 2, the whole print array, the record query as the list and 38 export columns.
    TPrintChooserCall call = PrintCall();
    call.TemplateKind = 2;
    call.PrintFields = PrintFields;
    call.List = Query;
    call.ExcelColumnCount = kRuleCount;
    ShowPrintChooser(call);
}

bool TSelectShowIntoOutMoneyForm::MasterHasRow() const {
    // The QPointer is null when the caller set no list or the list was freed.
    return MasterList && MasterList->Active() && !MasterList->IsEmpty();
}

QString TSelectShowIntoOutMoneyForm::MasterText(const QString& fieldName) const {
    // A field the master list lacks gives empty text rather than an error; MasterDate gives a null
    // date in the same case.
    const db::TField* field = MasterList->FindField(fieldName);
    return field ? field->Text() : QString();
}

QDate TSelectShowIntoOutMoneyForm::MasterDate(const QString& fieldName) const {
    const db::TField* field = MasterList->FindField(fieldName);
    return field ? field->AsDateTime().date() : QDate();
}

void TSelectShowIntoOutMoneyForm::ShowRecords(const TBoundSql& condition, const QString& label) {
    // The label changes even when the condition is empty.
    Label24->setText(label);
    // Controls stay disabled while the query closes and reopens; the second function re-enables
    // them and redoes the grid layout only if the list ended up open.
    Query->DisableControls();
    // The grid lays its columns out once it hears of the open list again.
    sys::RunThenFinish(
        [this, &condition] {
            Query->CloseQuery();
            // An empty condition leaves the query closed, so the list shows no records.
            if (condition.Text.isEmpty())
                return;
            // Accounts named since the last load show their names too.
            QyMoneyAccount->Close();
            QyMoneyAccount->Open();
            // The condition's bound values go along with the statement into the query.
            SetBoundSql(*Query, DrillDownSelect(condition));
            Query->OpenQuery();
        },
        [this] { ShowReopenedList(Query, DBGrid); });
}

void TSelectShowIntoOutMoneyForm::MoveMaster(TMove move) {
    // With no master row nothing moves and nothing reloads.
    if (!MasterHasRow())
        return;
    switch (move) {
    case TMove::First:
        MasterList->First();
        break;
    case TMove::Prior:
        MasterList->Prior();
        break;
    case TMove::Next:
        MasterList->Next();
        break;
    case TMove::Last:
        MasterList->Last();
        break;
    }
    // The records reload after every move, even at an edge. Bof or Eof, checked after the move,
    // prompts only for Prior and Next; First and Last never prompt.
    LoadRecords();
    if (move == TMove::Prior && MasterList->Bof())
        ShowPromptMessage(QStringLiteral("已到第一个纪录"));
    else if (move == TMove::Next && MasterList->Eof())
        ShowPromptMessage(QStringLiteral("已到最后一个纪录"));
}

void TSelectShowIntoOutMoneyForm::DBGridApplyCellAttr(db::TField* field, ui::TCanvas& canvas) {
    // A call without a field leaves the canvas as it is.
    if (!field)
        return;
    // The colours start from the canvas's current ones, so a row whose status is not highlighted
    // keeps its system colours.
    TStatusCellColors colors{canvas.BrushColor(), canvas.FontColor()};
    ApplyUnverifiedColors(field->DataSet()->FieldByName(QStringLiteral("STATUS"))->AsString(),
                          THighlightRule::HighlightOnly, colors);
    canvas.SetBrushColor(colors.Brush);
    canvas.SetFontColor(colors.Font);
}

} // namespace kx::cashbook
