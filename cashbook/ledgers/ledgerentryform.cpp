/*
 * Builds the entry window shared by the day and month ledgers: an account header, a status bar and
 * a two-column grid of labelled inputs that the derived windows fill through AddInput, AddAmount,
 * AddDateBox and AddAmountsAndNote. The window works on the ledger window's list in ListQuery;
 * every move, add, delete and verify refreshes the header and status from its current row. An add
 * first gives the new row an account, then offers the carried balance for the typed day or month,
 * and typing in the carried, in or out edits writes the balance back into the row. Verifying
 * changes only the row's status.
 */
#include "cashbook/ledgers/ledgerentryform.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/base/setstatusform.h"
#include "cashbook/ledgers/ledgerfigures.h"
#include "cashbook/subjects/selectmoneyaccountrootform.h"
#include "core/appstate.h"
#include "core/inputcontrol.h"
#include "core/messages.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/dateform.h"
#include "platform/sys/amountreader.h"
#include "platform/sys/dateformat.h"
#include "platform/ui/application.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kx::cashbook {
namespace {

constexpr int kAmountLength = 12;
constexpr int kButtonWidth = 19;

} // namespace

// The header label sits centred in a framed bar above the input grid; grid columns 1 and 3 hold
// the inputs and take the spare width, while caption columns 0 and 2 keep their size.
TLedgerEntryForm::TLedgerEntryForm(QWidget* owner, TLedgerView view)
    : TKXBasePopEditShowForm(owner), Label24(new QLabel), Panel3(new QLabel),
      InputLayout(new QVBoxLayout(Panel1)), view_(view), inputs_(new QGridLayout) {
    auto* topBar = new QFrame(Panel1);
    topBar->setObjectName(QStringLiteral("Panel4"));
    topBar->setFrameShape(QFrame::StyledPanel);
    auto* topLayout = new QHBoxLayout(topBar);
    topLayout->addWidget(Label24, 0, Qt::AlignCenter);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setAlignment(Qt::AlignCenter);
    QFont headerFont = Label24->font();
    headerFont.setPointSize(headerFont.pointSize() + 3);
    headerFont.setBold(true);
    Label24->setFont(headerFont);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setAutoFillBackground(true);
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setFrameShadow(QFrame::Sunken);
    Panel3->setMinimumHeight(24);
    InputLayout->addWidget(topBar);
    InputLayout->addLayout(inputs_);
    inputs_->setHorizontalSpacing(8);
    inputs_->setColumnStretch(1, 1);
    inputs_->setColumnStretch(3, 1);

    // The OK button becomes the verify button and is registered as DS's check button, so its
    // caption carries the F3 hint.
    button_Ok->setText(QStringLiteral("审核[F3]"));
    DS->Button_Check = button_Ok;
    // The ledger rows print from the ledger window, not from here.
    Button_Print->setVisible(false);
    DS->Button_Print = nullptr;
}

TLedgerEntryForm::~TLedgerEntryForm() = default;

// nextCell_ counts places two per row: an even cell goes to columns 0–1, an odd one to columns
// 2–3. A wide input first skips to the next even cell and spans columns 1–3. Example: with
// nextCell_ at 3, a wide input moves to 4, lands in row 2, and leaves nextCell_ at 6.
void TLedgerEntryForm::AddInput(const QString& caption, QWidget* input, bool wide) {
    if (wide && nextCell_ % 2 != 0)
        ++nextCell_;
    const int row = nextCell_ / 2;
    const int column = (nextCell_ % 2) * 2;
    auto* label = new QLabel(caption, Panel1);
    // The label is named after its input plus "Label"; AddAmountsAndNote relies on this to find
    // the balance caption.
    label->setObjectName(input->objectName() + QStringLiteral("Label"));
    inputs_->addWidget(label, row, column);
    inputs_->addWidget(input, row, column + 1, 1, wide ? 3 : 1);
    nextCell_ += wide ? 2 : 1;
}

// Rounds nextCell_ up to even: 5 becomes 6, while 4 stays 4.
void TLedgerEntryForm::EndRow() {
    nextCell_ += nextCell_ % 2;
}

TKXDBEdit* TLedgerEntryForm::AddAmount(const QString& caption, const QString& field) {
    auto* edit = new TKXDBEdit(Panel1);
    // Named after its field so that FocusInput can find the edit by field name.
    edit->setObjectName(field);
    edit->SetDataSource(DS);
    edit->SetDataField(field);
    edit->SetEditType(etFloat);
    edit->SetMaxLength(kAmountLength);
    edit->SetCaption(caption);
    AddInput(caption, edit);
    return edit;
}

TKXDBComboEdit* TLedgerEntryForm::AddDateBox(const QString& caption, const QString& field) {
    auto* box = new TKXDBComboEdit(Panel1);
    box->setObjectName(field);
    box->SetDataSource(DS);
    box->SetDataField(field);
    box->SetButtonWidth(kButtonWidth);
    box->SetCaption(caption);
    // Each lambda captures its own box, so one pair of handlers serves every date box of the
    // window.
    box->OnButtonClick = [this, box](QObject*) { DateButtonClick(box); };
    box->OnSelect = [this, box](QObject*, bool& stop) { DateBoxSelect(box, stop); };
    AddInput(caption, box);
    return box;
}

void TLedgerEntryForm::AddAmountsAndNote() {
    // The four captions come in the order carried, in, out, balance, matching the four fields
    // taken from names.
    const TLedgerNames& names = LedgerNames(view_);
    const QStringList captions = LedgerFigureCaptions(view_);
    EndRow();
    KXDBEdit3 = AddAmount(captions[0], names.PriorField);
    KXDBEdit10 = AddAmount(captions[1], names.IntoField);
    KXDBEdit1 = AddAmount(captions[2], names.OutField);
    KXDBEdit2 = AddAmount(captions[3], names.TodayField);
    KXDBEdit2->setStyleSheet(QStringLiteral("color: blue"));
    Panel1->findChild<QLabel*>(names.TodayField + QStringLiteral("Label"))
        ->setStyleSheet(QStringLiteral("color: blue"));
    KXDBEdit15 = new TKXDBEdit(Panel1);
    KXDBEdit15->setObjectName(QStringLiteral("NOTE"));
    KXDBEdit15->SetDataSource(DS);
    KXDBEdit15->SetDataField(QStringLiteral("NOTE"));
    AddInput(QStringLiteral("备注"), KXDBEdit15, true);
    for (TKXDBEdit* amount : {KXDBEdit3, KXDBEdit10, KXDBEdit1})
        connect(amount, &QLineEdit::textChanged, this, ui::Guard([this] { RecomputeBalance(); }));
}

// The balance and date handlers write fields only while this holds, that is, while a row is being
// inserted or edited.
bool TLedgerEntryForm::RowEditing() const {
    return ListQuery && (ListQuery->State() == db::dsInsert || ListQuery->State() == db::dsEdit);
}

// Returns empty when the list is missing, closed or lacks the field, and when it is empty, unless
// a new row is being inserted; that row's fields are read even in an otherwise empty list.
QString TLedgerEntryForm::RowText(const QString& field) const {
    if (!ListQuery || !ListQuery->Active() || !ListQuery->HasField(field))
        return {};
    if (ListQuery->IsEmpty() && ListQuery->State() != db::dsInsert)
        return {};
    return ListQuery->FieldByName(field)->AsString();
}

// With no current row both become empty, which makes the next add ask for an account.
void TLedgerEntryForm::TakeRowAccount() {
    AccountId = RowText(QStringLiteral("MONEY_ACCOUNT_ID"));
    AccountName = RowText(QStringLiteral("MONEY_ACCOUNT_NAME"));
}

void TLedgerEntryForm::ShowAccountAndStatus() {
    // In the month view the account is retaken from the row at every refresh.
    if (view_ == TLedgerView::Month)
        TakeRowAccount();
    const QString rowName = RowText(QStringLiteral("MONEY_ACCOUNT_NAME"));
    // The header prefers the row's account name and falls back to AccountName.
    Label24->setText(rowName.isEmpty() ? AccountName : rowName);
    if (HeaderWidth > 0)
        Label24->setMinimumWidth(HeaderWidth);
    const QString status = RowText(QStringLiteral("STATUS"));
    Panel3->setText(status);
    QPalette palette = Panel3->palette();
    // The bar's background follows the status text through LedgerStatusBarColor.
    palette.setColor(QPalette::Window, ui::ToQColor(LedgerStatusBarColor(status), palette));
    Panel3->setPalette(palette);
}

// The base form is shown first so that the list and row exist before the header reads them and
// before an add starts.
void TLedgerEntryForm::FormShow() {
    TKXBasePopEditShowForm::FormShow();
    TakeRowAccount();
    ShowAccountAndStatus();
    if (OpenAdding)
        Button_addClick(this);
}

void TLedgerEntryForm::Button_addClick(QObject* sender) {
    TKXBasePopEditShowForm::Button_addClick(sender);
    // Nothing more happens when the base add left the list outside insert, or when no account was
    // given; in that case the row has already been cancelled.
    if (!ListQuery || ListQuery->State() != db::dsInsert || !GiveNewRowAnAccount())
        return;
    TakeRowAccount();
    ShowAccountAndStatus();
    // Clearing the previous offer lets the new row take a fresh carried balance, rather than
    // treating the old offer as the user's own figure.
    offered_.reset();
    OfferCarriedBalance();
    if (PeriodBox)
        PeriodBox->setFocus();
}

void TLedgerEntryForm::button_editClick(QObject* sender) {
    TKXBasePopEditShowForm::button_editClick(sender);
    // Focus moves only when an edit actually began.
    if (PeriodBox && ListQuery && ListQuery->State() == db::dsEdit)
        FocusAndSelect(PeriodBox);
}

void TLedgerEntryForm::FocusInput(const QString& field) {
    if (auto* input = Panel1->findChild<QLineEdit*>(field))
        FocusRefusedControl(input);
}

void TLedgerEntryForm::SetPeriodBox(QLineEdit* box) {
    PeriodBox = box;
    connect(box, &QLineEdit::textChanged, this, ui::Guard([this] { OfferCarriedBalance(); }));
}

// In the month view only text shaped like "2008年09月" is returned, unchanged. In the day view the
// text must parse as a date and comes back in ISO form, such as "2008-09-10". Anything else yields
// empty, so OfferCarriedBalance waits.
QString TLedgerEntryForm::PeriodKey() const {
    const QString text = PeriodBox ? PeriodBox->text().trimmed() : QString();
    if (view_ == TLedgerView::Month) {
        static const QRegularExpression month(QStringLiteral("^\\d{4}年\\d{2}月$"));
        return month.match(text).hasMatch() ? text : QString();
    }
    QDate day;
    return sys::TryStrToDate(text, day) ? day.toString(Qt::ISODate) : QString();
}

// A new row carries what posting would carry into it: the balance of its
// account's latest earlier row, before every row what the ledger opens
// with (CarriedLedgerBalance). The offer follows the
// day or month typed until the user types a carried balance of her own.
void TLedgerEntryForm::OfferCarriedBalance() {
    if (!ListQuery || ListQuery->State() != db::dsInsert)
        return;
    const QString typed = KXDBEdit3->text();
    const sys::Money typedAmount = sys::ReadAmount(typed).Value.value_or(sys::Money());
    // Once an offer has been made, a carried amount that no longer equals it was typed by the user
    // and is kept; before any offer, any typed text is kept. Example: offered 100.00, user types
    // 250; a later change of day leaves 250.
    if (offered_ ? typedAmount != *offered_ : !typed.trimmed().isEmpty())
        return;
    const QString key = PeriodKey();
    const QString account = RowText(QStringLiteral("MONEY_ACCOUNT_ID"));
    // Both a usable day or month and the row's account are needed before the lookup runs.
    if (key.isEmpty() || account.isEmpty())
        return;
    const sys::Money carried = CarriedLedgerBalance(view_, account, key);
    // Recorded before the field is written so that later calls can tell this figure from one the
    // user types.
    offered_ = carried;
    ListQuery->FieldByName(LedgerNames(view_).PriorField)->SetAsMoney(carried);
}

// A new row takes the account of the row that was current, else the one
// the user picks; without one the row is dropped.
bool TLedgerEntryForm::GiveNewRowAnAccount() {
    // An empty AccountName, not an empty id, is what sends the user to the picker.
    QString id = AccountId;
    QString name = AccountName;
    if (name.isEmpty()) {
        if (!AccountPicker)
            AccountPicker = std::make_unique<TSelectMoneyAccountRootForm>();
        ForceForegroundFocus(AccountPicker.get());
        if (ui::ExecModal(*AccountPicker) != QDialog::Accepted) {
            ShowPromptMessage(QStringLiteral("必须选择一个资金账号"));
            // Cancelling the record and clearing Adding takes the list out of insert, so the add
            // ends here.
            ListQuery->CancelRecord();
            Adding = false;
            return false;
        }
        id = AccountPicker->SelectedID;
        name = AccountPicker->SelectedName;
    }
    ListQuery->FieldByName(QStringLiteral("MONEY_ACCOUNT_ID"))->SetAsString(id);
    ListQuery->FieldByName(QStringLiteral("MONEY_ACCOUNT_NAME"))->SetAsString(name);
    return true;
}

void TLedgerEntryForm::button_deleteClick(QObject* sender) {
    TKXBasePopEditShowForm::button_deleteClick(sender);
    // After a delete only the header is refreshed; AccountId and AccountName keep their earlier
    // values.
    ShowAccountAndStatus();
}

void TLedgerEntryForm::button1_firstClick(QObject* sender) {
    // Each move takes the new current row's account, so a following add defaults to it.
    TKXBasePopEditShowForm::button1_firstClick(sender);
    TakeRowAccount();
    ShowAccountAndStatus();
}

void TLedgerEntryForm::button1_priorClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_priorClick(sender);
    TakeRowAccount();
    ShowAccountAndStatus();
}

void TLedgerEntryForm::button1_nextClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_nextClick(sender);
    TakeRowAccount();
    ShowAccountAndStatus();
}

void TLedgerEntryForm::button1_lastClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_lastClick(sender);
    TakeRowAccount();
    ShowAccountAndStatus();
}

// Verifying stamps the row only; the amounts stay as they are.
void TLedgerEntryForm::button_OkClick(QObject* /*sender*/) {
    // A closed or empty list has no row to verify.
    if (!ListQuery || !ListQuery->Active() || ListQuery->IsEmpty())
        return;
    const QString current = RowText(QStringLiteral("STATUS"));
    {
        TSetStatusForm dialog;
        dialog.KXComboBox1->addItems({kStatusUnverified, kStatusVerified});
        dialog.CurrentStatus = current;
        ForceForegroundFocus(&dialog);
        // A cancelled dialog yields the current status, so only a real change reaches
        // SetVerifyStatus.
        const QString chosen = ui::ExecModal(dialog) == QDialog::Accepted
                                   ? dialog.KXComboBox1->currentText()
                                   : current;
        if (chosen != current)
            ListQuery->SetVerifyStatus(chosen);
    }
    // Runs after the dialog's scope has closed, so the header reads the status as the list now
    // holds it.
    ShowAccountAndStatus();
}

void TLedgerEntryForm::RecomputeBalance() {
    if (!RowEditing())
        return;
    // The balance is worked out from the edits' current texts rather than the fields, so it
    // follows each keystroke.
    ListQuery->FieldByName(LedgerNames(view_).TodayField)
        ->SetAsMoney(LedgerBalance(KXDBEdit3->text(), KXDBEdit10->text(), KXDBEdit1->text()));
}

void TLedgerEntryForm::DateButtonClick(TKXDBComboEdit* box) {
    if (!RowEditing())
        return;
    // An empty choice, such as from a cancelled dialog, leaves the field as it was.
    const QString chosen = SelectDateText(box->text(), AppToday);
    if (!chosen.isEmpty())
        ListQuery->FieldByName(box->DataField())->SetAsString(chosen);
}

// Enter in an empty date box asks for the date; a cancelled dialog keeps
// the focus in the box.
void TLedgerEntryForm::DateBoxSelect(TKXDBComboEdit* box, bool& stop) {
    // Only Enter in an empty box opens the dialog; in a filled box Enter passes on as usual.
    if (!RowEditing() || !box->text().trimmed().isEmpty())
        return;
    const QString chosen = SelectDateText(box->text(), AppToday);
    if (chosen.isEmpty()) {
        stop = true;
        return;
    }
    ListQuery->FieldByName(box->DataField())->SetAsString(chosen);
}

} // namespace kx::cashbook
