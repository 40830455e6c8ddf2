/*
 * A pop-up entry form for one fund in/out record of the list query, built on
 * TKXBasePopEditShowForm. It creates one hidden edit per entry-control rule; on each show it
 * places those edits into slots read from the field-slot query, binds them to DS and rebuilds the
 * tab chain. Choosing a subject sets a numbering scope that adjusts the check and insert data the
 * list query uses. The form keeps the number drawn on add and the number stored on edit, so a
 * subject change or a save can restore, regenerate or report the record number. Verifying switches
 * the list to a status update object while the amounts are posted to the ledgers, and the list's
 * own update object is put back afterwards, even on an exception.
 */
#include "cashbook/recordlist/editintooutmoneyform.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/base/setstatusform.h"
#include "cashbook/ledgers/ledgerposting.h"
#include "cashbook/records/entrylayout.h"
#include "cashbook/records/numberingscope.h"
#include "cashbook/records/recordcolumns.h"
#include "cashbook/records/recordentryrules.h"
#include "cashbook/subjects/selectmoneytypeform.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/inputcontrol.h"
#include "core/messages.h"
#include "core/moneytext.h"
#include "core/options.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/dateform.h"
#include "frame/dialogs/pickers/selectdeptform.h"
#include "frame/dialogs/pickers/selecteditform.h"
#include "frame/dialogs/pickers/selectemployeeform.h"
#include "frame/dialogs/pickers/selectform.h"
#include "grid/dbgrid/columns/columnx.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/tag.h"
#include "tablereport/chooser/printchoosercall.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <map>

namespace kx::cashbook {
namespace {

constexpr int kClientWidth = 807;
constexpr int kHeaderHeight = 32;
constexpr int kFieldPanelHeight = 156;
constexpr int kButtonPanelHeight = 97;
constexpr int kStatusHeight = 24;
constexpr int kShownTop = 50;
constexpr int kPickButtonWidth = 19;
// The fund account's edit is read-only in every state: the account's code
// and name change only together, through the account list.
constexpr int kAlwaysReadOnlyTag = 2;
constexpr ui::TColor kBlue = 0xFF0000;
constexpr int kPrintCount = 38;

const QString kMoneyId = QStringLiteral("MONEY_ID");
const QString kMoneyDate = QStringLiteral("MONEY_DATE");
const QString kSubjectId = QStringLiteral("MONEY_TYPE_ID");
const QString kSubjectName = QStringLiteral("MONEY_TYPE_NAME");
const QString kAccountId = QStringLiteral("MONEY_ACCOUNT_ID");
const QString kAccountName = QStringLiteral("MONEY_ACCOUNT_NAME");
const QString kStatus = QStringLiteral("STATUS");

QFont NinePointFont(const QWidget* widget) {
    QFont font = widget->font();
    font.setPointSize(9);
    return font;
}

void SetTextColor(QWidget* widget, ui::TColor color) {
    QPalette palette = widget->palette();
    const QColor shown = ui::ToQColor(color, palette);
    palette.setColor(QPalette::WindowText, shown);
    palette.setColor(QPalette::Text, shown);
    widget->setPalette(palette);
}

const TEntryControlRule& RuleNamed(const QString& name) {
    const QList<TEntryControlRule>& rules = EntryControlRules();
    return *std::find_if(rules.begin(), rules.end(),
                         [&](const TEntryControlRule& rule) { return rule.Name == name; });
}

// The fund account and the text columns widen over free slots.
bool TakesSlotTable(const TEntryControlRule& rule) {
    return rule.FieldName == QLatin1String("MONEY_ACCOUNT_NAME") ||
           rule.FieldName.startsWith(QLatin1String("MONEY_TEXT_FIELD"));
}

QString ControlTextOf(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return {};
}

} // namespace

TEditIntoOutMoneyForm::TEditIntoOutMoneyForm(QWidget* owner)
    : TKXBasePopEditShowForm(owner), HeaderPanel(new QWidget(Panel1)),
      Label24(new QLabel(HeaderPanel)), FieldPanel(new QWidget(Panel1)),
      Panel3(new QLabel(FieldPanel)),
      Button_Type(new QPushButton(QStringLiteral("资金借贷科目选择"), Panel2)) {
    setObjectName(QStringLiteral("EditIntoOutMoneyForm"));
    setWindowTitle(QStringLiteral("资金借贷记录录入编辑窗口"));
    // The window height is header plus fields plus buttons: 32 + 156 + 97 = 285 pixels, with a
    // width of 807.
    setFixedSize(kClientWidth, kHeaderHeight + kFieldPanelHeight + kButtonPanelHeight);
    layout()->setSpacing(0);
    Panel1->setFixedHeight(kHeaderHeight + kFieldPanelHeight);
    Panel2->setFixedHeight(kButtonPanelHeight);

    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setGeometry(0, 0, kClientWidth, kHeaderHeight);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setGeometry(15, 8, 777, 16);
    Label24->setAlignment(Qt::AlignCenter);

    FieldPanel->setObjectName(QStringLiteral("FieldPanel"));
    FieldPanel->setGeometry(0, kHeaderHeight, kClientWidth, kFieldPanelHeight);
    // One label per slot from 1 to kNoteSlot, stored at index slot - 1; PlaceLabels later gives
    // each label its caption, colour and place.
    for (int slot = 1; slot <= kNoteSlot; ++slot) {
        auto* label = new QLabel(FieldPanel);
        label->setObjectName(QStringLiteral("Label%1").arg(slot));
        label->setFont(NinePointFont(label));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Labels[static_cast<std::size_t>(slot - 1)] = label;
    }
    // The field controls are created hidden and out of sight; they get their places only when
    // LayoutFields runs on show.
    CreateFieldControls();

    Panel3->setObjectName(QStringLiteral("Panel3"));
    // The status strip sits at the bottom of the field panel, at top 156 - 24 = 132.
    Panel3->setGeometry(0, kFieldPanelHeight - kStatusHeight, kClientWidth, kStatusHeight);
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setFrameShadow(QFrame::Raised);
    Panel3->setAutoFillBackground(true);
    QFont statusFont = Panel3->font();
    statusFont.setPointSize(12);
    Panel3->setFont(statusFont);

    Button_Type->setObjectName(QStringLiteral("Button_Type"));
    // Like the record buttons it is never the default button, whose frame
    // would look like the focus.
    Button_Type->setAutoDefault(false);
    Button_Type->setEnabled(false);
    connect(Button_Type, &QPushButton::clicked, this, ui::Guard([this] { Button_TypeClick(); }));
    // The base form's OK button is relabelled as the verify button.
    button_Ok->setText(QStringLiteral("审核[F3]"));
    SetOnClick(Button_Print, [this](QObject*) { Button_PrintClick(); });
    PlaceButtons();

    // The data source is given the verify button and calls DSStateChange on each state change, so
    // the subject button and the status strip follow insert, edit and browse.
    DS->Button_Check = button_Ok;
    DS->OnStateChange = [this](db::TDataSource*) { DSStateChange(); };
}

void TEditIntoOutMoneyForm::CreateFieldControls() {
    for (const TEntryControlRule& rule : EntryControlRules()) {
        QWidget* control = nullptr;
        // Rules with a pick button get a combo edit with an ellipsis button 19 pixels wide; all
        // other rules get a plain data edit.
        if (rule.ButtonEdit) {
            auto* edit = new TKXDBComboEdit(FieldPanel);
            edit->SetButtonWidth(kPickButtonWidth);
            edit->SetGlyphKind(gkEllipsis);
            control = edit;
        } else {
            control = new TKXDBEdit(FieldPanel);
        }
        control->setObjectName(rule.Name);
        // Both edit kinds are treated as TKXInput, so a rule's date or number type and its length
        // limit are applied the same way.
        auto* input = dynamic_cast<TKXInput<ui::TCustomMaskEdit>*>(control);
        if (rule.Input == TEntryInput::Date)
            input->SetEditType(etDate);
        else if (rule.Input == TEntryInput::Number)
            input->SetEditType(etFloat);
        if (rule.MaxLength > 0)
            input->SetMaxLength(rule.MaxLength);
        control->setFont(NinePointFont(control));
        control->setGeometry(0, kOutOfSightTop, kEntrySlotWidth, kEntrySlotHeight);
        control->setVisible(false);
        controls_.insert(rule.Name, control);
    }
    // Tag 2 keeps the fund account's edit read-only in every state; its text is drawn in kBlue.
    QWidget* account = FieldControl(QStringLiteral("KXDBComboEdit_MONEY_ACCOUNT_NAME"));
    ui::SetTag(account, kAlwaysReadOnlyTag);
    SetTextColor(account, kBlue);

    // Every pick handler runs only while the list query is inserting or editing, so clicking the
    // button while browsing does nothing.
    const auto onButton = [this](const QString& name, std::function<void()> pick) {
        auto* edit = qobject_cast<TKXDBComboEdit*>(FieldControl(name));
        edit->OnButtonClick = [this, pick](QObject*) {
            if (ListEditing())
                pick();
        };
    };
    for (const char* column : {"MONEY_DATE", "MONEY_DATE_FIELD1", "MONEY_DATE_FIELD2"}) {
        const QString field = QString::fromLatin1(column);
        // Only MONEY_DATE has an underscore after the prefix: KXDBComboEdit_MONEY_DATE, but
        // KXDBComboEditMONEY_DATE_FIELD1 and KXDBComboEditMONEY_DATE_FIELD2.
        const QString name =
            field == kMoneyDate ? "KXDBComboEdit_" + field : "KXDBComboEdit" + field;
        auto* edit = qobject_cast<TKXDBComboEdit*>(FieldControl(name));
        // The edit is looked up once and captured, so PickDate starts from that control's own
        // text.
        onButton(name, [this, field, edit] { PickDate(field, edit); });
    }
    for (int n = 1; n <= 7; ++n)
        onButton(QStringLiteral("KXDBComboEdit_MONEY_TEXT_FIELD%1").arg(n),
                 [this, n] { PickTextField(n); });
    onButton(QStringLiteral("KXDBComboEdit_MONEY_ACCOUNT_NAME"), [this] { PickAccount(); });
    onButton(QStringLiteral("KXDBComboEdit_MONEY_DEPT_NAME"), [this] { PickDepartment(); });
    onButton(QStringLiteral("KXDBComboEdit_MONEY_EMPLOYEE_NAME"), [this] { PickEmployee(); });
}

void TEditIntoOutMoneyForm::PlaceButtons() {
    // Deleting the panel's layout lets the buttons keep the fixed geometry set below.
    delete Panel2->layout();
    Button_Type->setGeometry(334, 8, 139, 27);
    int left = 61;
    // The nine buttons after Button_Type, from add through last, form one row 76 pixels apart from
    // left 61; for example, the ninth sits at 61 + 8 × 76 = 669.
    for (QPushButton* button : ButtonsOnScreen().mid(1, 9)) {
        button->setGeometry(left, 35, 75, 25);
        left += 76;
    }
    button_Ok->setGeometry(289, 62, 75, 25);
    Button_Print->setGeometry(365, 62, 75, 25);
    button_close->setGeometry(441, 62, 75, 25);
}

// This order is the on-screen order: PlaceButtons takes entries 1 to 9 for the first row, and
// PlaceFieldControls appends all of them to the tab chain after the boxes.
QList<QPushButton*> TEditIntoOutMoneyForm::ButtonsOnScreen() const {
    return {Button_Type,   Button_add,    button_edit,   button_delete, button_save,
            button_cancel, button1_first, button1_prior, button1_next,  button1_last,
            button_Ok,     Button_Print,  button_close};
}

// A name that was not created from the rules gives null.
QWidget* TEditIntoOutMoneyForm::FieldControl(const QString& name) const {
    return controls_.value(name);
}

TKXDBEdit* TEditIntoOutMoneyForm::KXDBEdit_MONEY_ID() const {
    return qobject_cast<TKXDBEdit*>(FieldControl(QStringLiteral("KXDBEdit_MONEY_ID")));
}

TKXDBComboEdit* TEditIntoOutMoneyForm::KXDBComboEdit_MONEY_DATE() const {
    return qobject_cast<TKXDBComboEdit*>(FieldControl(QStringLiteral("KXDBComboEdit_MONEY_DATE")));
}

TKXDBComboEdit* TEditIntoOutMoneyForm::KXDBComboEdit_MONEY_ACCOUNT_NAME() const {
    return qobject_cast<TKXDBComboEdit*>(
        FieldControl(QStringLiteral("KXDBComboEdit_MONEY_ACCOUNT_NAME")));
}

void TEditIntoOutMoneyForm::FormCreate() {
    TKXBasePopEditShowForm::FormCreate();
    BindAmountEdits();
}

void TEditIntoOutMoneyForm::BindAmountEdits() {
    // The two amount edits are bound once, at creation, in addition to any binding the layout
    // makes later.
    for (const char* column : {"MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER"})
        BindControl(FieldControl("KXDBEdit_" + QLatin1String(column)), QLatin1String(column));
}

void TEditIntoOutMoneyForm::FormShow() {
    TKXBasePopEditShowForm::FormShow();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center().x() - width() / 2, kShownTop);
    // The numbering mode and check data are read again on each show, and the MONEY_ID check is
    // tied to the number box so its refusal can focus that box.
    numberingMode_ = AppNumberingMode;
    checkData_ = EntryCheckData(numberingMode_);
    for (TCheckData& check : checkData_)
        if (check.NumberField == kMoneyId)
            check.Control = KXDBEdit_MONEY_ID();
    // Insert data takes the auto-number flag, the user and today's date as they are at this show.
    insertData_ = EntryInsertData(AutoRecordNumber, AppUserName, AppToday);
    if (ListQuery) {
        ListQuery->SetInsertData(insertData_);
        ListQuery->SetCheckData(checkData_);
    }
    // The layout comes before an opening add, so the new record's boxes are already bound and
    // placed when focus moves to the number box.
    LayoutFields();
    if (OpenAdding)
        Button_addClick(this);
    // A real subject given to the form shows its own path; with none, or only the tree root, the
    // header follows the current record's subject.
    if (!SubjectId.isEmpty() && SubjectId != kTreeRootId)
        ShowPathOf(SubjectId);
    else
        ShowSubjectPath();
    ShowStatus();
    if (ListEditing())
        FocusMoneyId();
}

void TEditIntoOutMoneyForm::LayoutFields() {
    TMoneyFieldSlots rows;
    // With no open, non-empty field query, the layout works from empty slots.
    if (FieldQuery && FieldQuery->Active() && !FieldQuery->IsEmpty())
        rows = ReadFieldSlots(*FieldQuery);
    const TEntryLayout layout = LayoutEntryFields(rows);
    PlaceFieldControls(layout);
    PlaceLabels(layout);
}

void TEditIntoOutMoneyForm::PlaceFieldControls(const TEntryLayout& layout) {
    // A multimap keeps the controls sorted by tab order, and controls with equal orders stay in
    // the order they were placed.
    std::multimap<int, QWidget*> tabChain;
    // Slot controls and shown inputs are rebuilt from scratch on every layout.
    SlotControls.fill(nullptr);
    shownInputs_.clear();
    for (const TEntryControlPlace& place : layout.Controls) {
        QWidget* control = FieldControl(place.Name);
        const TEntryControlRule& rule = RuleNamed(place.Name);
        // Only places marked Bound are tied to their field here; the other places keep whatever
        // binding they already had.
        if (place.Bound)
            BindControl(control, rule.FieldName);
        // Only slots 2 and up record the account and text controls that can widen over free slots.
        if (place.Slot >= 2 && TakesSlotTable(rule))
            SlotControls[static_cast<std::size_t>(place.Slot)] = control;
        control->setGeometry(place.Left, place.Top, place.Width, kEntrySlotHeight);
        // A control placed at kOutOfSightTop is hidden and gets no caption, no save check and no
        // tab stop.
        const bool shown = place.Top != kOutOfSightTop;
        control->setVisible(shown);
        if (!shown)
            continue;
        // What a box refuses or cuts is said by its slot's caption; the note
        // row in sight stands in no slot and has its own label.
        const int slot = place.Slot >= 1 ? place.Slot : kNoteSlot;
        const QString& caption = layout.Labels[std::size_t(slot - 1)].Caption;
        dynamic_cast<TKXInput<ui::TCustomMaskEdit>*>(control)->SetCaption(caption);
        // Text boxes are left out of the save-time checks; shown date and number boxes are checked
        // by BadEntryMessage under this caption.
        if (rule.Input != TEntryInput::Text)
            AddShownInput(control, rule, caption);
        // A tab order of 0 or less keeps a shown box out of the tab chain.
        if (place.TabOrder > 0)
            tabChain.emplace(place.TabOrder, control);
    }
    // Tab runs through the boxes by slot, then on through the buttons as
    // they stand below them.
    QList<QWidget*> chain;
    for (const auto& [order, control] : tabChain)
        chain.append(control);
    for (QPushButton* button : ButtonsOnScreen())
        chain.append(button);
    ui::SetTabChain(chain);
}

// A number box refused on leaving is named by its slot's caption, as the
// save names it.
void TEditIntoOutMoneyForm::AddShownInput(QWidget* control, const TEntryControlRule& rule,
                                          const QString& caption) {
    shownInputs_.append({control, rule.Input, caption, rule.MaxLength});
}

// Labels keep their right edge and size themselves to their caption. Slot
// 2's label never hides; while the slot is free it shows nothing.
void TEditIntoOutMoneyForm::PlaceLabels(const TEntryLayout& layout) {
    for (int slot = 1; slot <= kNoteSlot; ++slot) {
        const TEntryLabel& labelPlace = layout.Labels[static_cast<std::size_t>(slot - 1)];
        QLabel* label = Labels[static_cast<std::size_t>(slot - 1)];
        const bool blank = slot == 2 && labelPlace.Caption == kFreeSlotCaption;
        label->setText(blank ? QString() : labelPlace.Caption);
        SetTextColor(label, labelPlace.Blue ? kBlue : ui::TColor(0));
        // The width is the text's advance plus 2 pixels, and the left edge is Right minus that
        // width; for example, a 60-pixel caption with Right 100 spans 38 to 100.
        const int width = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        label->setGeometry(labelPlace.Right - width, labelPlace.Top, width,
                           label->sizeHint().height());
        label->setVisible(labelPlace.Visible);
    }
}

// Either edit kind is bound to DS by field name, and every control passed here gets strong focus,
// so a bound box can be tabbed and clicked into.
void TEditIntoOutMoneyForm::BindControl(QWidget* control, const QString& fieldName) {
    if (auto* edit = qobject_cast<TKXDBEdit*>(control)) {
        edit->SetDataSource(DS);
        edit->SetDataField(fieldName);
    } else if (auto* buttonEdit = qobject_cast<TKXDBComboEdit*>(control)) {
        buttonEdit->SetDataSource(DS);
        buttonEdit->SetDataField(fieldName);
    }
    control->setFocusPolicy(Qt::StrongFocus);
}

bool TEditIntoOutMoneyForm::ListEditing() const {
    // False when there is no list query.
    return ListQuery && (ListQuery->State() == db::dsInsert || ListQuery->State() == db::dsEdit);
}

bool TEditIntoOutMoneyForm::ListHasRows() const {
    return ListQuery && ListQuery->Active() && !ListQuery->IsEmpty();
}

QString TEditIntoOutMoneyForm::FieldText(const QString& fieldName) const {
    // An unknown field, or a missing list query, reads as an empty string.
    const db::TField* field = ListQuery ? ListQuery->FindField(fieldName) : nullptr;
    return field ? field->AsString() : QString();
}

// A looked-up name left empty follows its code by itself.
void TEditIntoOutMoneyForm::SetFieldText(const QString& fieldName, const QString& text) {
    // Unlike FieldText, this needs ListQuery to be set; an unknown field is ignored.
    db::TField* field = ListQuery->FindField(fieldName);
    if (field && !(field->Lookup() && text.isEmpty()))
        field->SetAsString(text);
}

bool TEditIntoOutMoneyForm::SetNumberingScope(const QString& subjectId) {
    TNumberingScope scope;
    // On an unknown subject the user is told, and the scope, check data and insert data stay as
    // they were.
    if (!NumberingScopeFor(numberingMode_, subjectId, GetTopMoneyType(subjectId), scope)) {
        ShowPromptMessage(QStringLiteral("错误的帐款类别"));
        return false;
    }
    // On success the scope is applied to both the check and insert data and kept in scope_ for
    // later comparison.
    ApplyNumberingScope(scope, checkData_, insertData_);
    scope_ = scope;
    return true;
}

void TEditIntoOutMoneyForm::FocusMoneyId() {
    if (TKXDBEdit* edit = KXDBEdit_MONEY_ID(); edit && edit->isVisible())
        FocusAndSelect(edit);
}

void TEditIntoOutMoneyForm::Button_addClick(QObject* sender) {
    QString subjectId = SubjectId;
    QString subjectName = SubjectName;
    // Falls back to the current record's subject when the form has none, or only the tree root.
    if (subjectId.isEmpty() || subjectId == kTreeRootId) {
        subjectId = FieldText(kSubjectId);
        subjectName = FieldText(kSubjectName);
    }
    // If there is still no subject, the subject picker is offered, and its choice also becomes the
    // form's subject.
    if (subjectId.isEmpty() && SubjectPicker && RunPicker(*SubjectPicker)) {
        SubjectId = subjectId = SubjectPicker->SelectedID;
        SubjectName = subjectName = SubjectPicker->SelectedName;
        ShowPathOf(subjectId);
    }
    // No record is added unless the subject maps to a numbering scope.
    if (!SetNumberingScope(subjectId))
        return;
    // A new record has no stored scope, so a later subject change never returns to a stored
    // number.
    storedScope_.reset();
    TKXBasePopEditShowForm::Button_addClick(sender);
    // The rest runs only if the base add actually entered insert state.
    if (!ListQuery || ListQuery->State() != db::dsInsert)
        return;
    // With automatic numbering, the number drawn for the new record is kept so the save can tell a
    // drawn number from a typed one.
    drawnNumber_ = AutoRecordNumber ? FieldText(kMoneyId) : QString();
    SetFieldText(kSubjectId, subjectId);
    SetFieldText(kSubjectName, subjectName);
    ShowSubjectPath();
    ShowStatus();
    FocusMoneyId();
}

void TEditIntoOutMoneyForm::button_editClick(QObject* sender) {
    TKXBasePopEditShowForm::button_editClick(sender);
    if (!ListQuery || ListQuery->State() != db::dsEdit)
        return;
    const QString subjectId = FieldText(kSubjectId);
    // The stored number and the scope it was stored under are kept, so a subject change that
    // returns to that scope can bring the number back.
    storedNumber_ = FieldText(kMoneyId);
    drawnNumber_.clear();
    // If the stored subject has no scope, the stored scope is left empty.
    storedScope_ = SetNumberingScope(subjectId) ? std::optional(scope_) : std::nullopt;
    FocusMoneyId();
}

void TEditIntoOutMoneyForm::Button_TypeClick() {
    if (!ListEditing() || !SubjectPicker || !RunPicker(*SubjectPicker))
        return;
    SubjectId = SubjectPicker->SelectedID;
    SubjectName = SubjectPicker->SelectedName;
    SetFieldText(kSubjectId, SubjectId);
    SetFieldText(kSubjectName, SubjectName);
    ShowPathOf(SubjectId);
    // The scope before the change is needed to decide what happens to the number.
    const TNumberingScope before = scope_;
    // Without automatic numbering, the number is never touched here.
    if (!SetNumberingScope(SubjectId) || !AutoRecordNumber)
        return;
    const bool stored = ListQuery->State() == db::dsEdit;
    const QString shown = FieldText(kMoneyId);
    // NumberOnNewSubject chooses between keeping the shown number, going back to the stored one
    // (whose scope is passed only while editing) or generating a new one.
    switch (NumberOnNewSubject(before, scope_, stored ? storedScope_ : std::nullopt)) {
    case TNumberOnNewSubject::Kept:
        return;
    case TNumberOnNewSubject::Stored:
        SetFieldText(kMoneyId, storedNumber_);
        drawnNumber_.clear();
        break;
    case TNumberOnNewSubject::Generated:
        ListQuery->GenerateFieldValue(0, true);
        // A generated number becomes the drawn number, just like the one drawn on add.
        drawnNumber_ = FieldText(kMoneyId);
        break;
    }
    const QString now = FieldText(kMoneyId);
    // Only a record still in edit state whose number actually changed gets a prompt, which names
    // the number box by the caption in Labels[0].
    if (stored && ListEditing() && now != shown)
        ShowPromptMessage(NumberChangedMessage(Labels[0]->text(), shown, now));
}

void TEditIntoOutMoneyForm::button_saveClick(QObject* sender) {
    if (!ListEditing())
        return;
    // The first check reads the boxes' text rather than the fields, together with the record and
    // subject ids; a refusal shows its message and focuses the number or date box it names.
    const TEntrySaveRefusal refusal =
        EntrySaveRefusal({ControlTextOf(KXDBEdit_MONEY_ID()), Labels[0]->text(),
                          ControlTextOf(KXDBComboEdit_MONEY_DATE()),
                          ControlTextOf(KXDBComboEdit_MONEY_ACCOUNT_NAME()),
                          FieldText("MONEY_RECORD_ID"), FieldText(kSubjectId)});
    if (!refusal.Message.isEmpty()) {
        ShowPromptMessage(refusal.Message);
        if (refusal.Focus == TEntryFocus::MoneyId)
            FocusRefusedControl(KXDBEdit_MONEY_ID());
        else if (refusal.Focus == TEntryFocus::MoneyDate)
            FocusRefusedControl(KXDBComboEdit_MONEY_DATE());
        return;
    }
    // Each shown date or number box is then checked in layout order, and the first bad one stops
    // the save.
    for (const TShownInput& input : shownInputs_) {
        const QString message = BadEntryMessage(input.Input, input.Caption,
                                                ControlTextOf(input.Control), input.MaxLength);
        if (!message.isEmpty()) {
            ShowPromptMessage(message);
            FocusRefusedControl(input.Control);
            return;
        }
    }
    const QString subjectId = FieldText(kSubjectId);
    // The scope is set again from the subject as it stands now, which may differ from the scope at
    // add or edit.
    if (!SetNumberingScope(subjectId))
        return;
    // An edited record whose subject moved it into another scope has its number checked again in
    // the new scope.
    if (ListQuery->State() == db::dsEdit && storedScope_ != scope_)
        RecheckNumberInNewScope(checkData_);
    // As the box shows it: the save writes the box into the field later.
    const QString number = ControlTextOf(KXDBEdit_MONEY_ID());
    // The number counts as drawn only while it is still the one drawn; for example, drawn 0012 but
    // changed to 0015 in the box is not drawn.
    const bool drawn = !drawnNumber_.isEmpty() && number == drawnNumber_;
    SetNumberDrawnAgain(checkData_, drawn);
    TKXBasePopEditShowForm::button_saveClick(sender);
    ShowSubjectPath();
    // When a drawn number comes back from the save as a different number, that number becomes
    // drawnNumber_, and the user is shown both.
    if (!drawn || FieldText(kMoneyId) == number)
        return;
    drawnNumber_ = FieldText(kMoneyId);
    ShowPromptMessage(NumberDrawnAgainMessage(Labels[0]->text(), number, drawnNumber_));
}

void TEditIntoOutMoneyForm::button_cancelClick(QObject* sender) {
    // Each record button handler below runs the base handler and then refreshes the status strip
    // and the subject path, because the current record may have changed.
    TKXBasePopEditShowForm::button_cancelClick(sender);
    ShowStatus();
    ShowSubjectPath();
}

void TEditIntoOutMoneyForm::button_deleteClick(QObject* sender) {
    TKXBasePopEditShowForm::button_deleteClick(sender);
    ShowStatus();
    ShowSubjectPath();
}

void TEditIntoOutMoneyForm::button1_firstClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_firstClick(sender);
    ShowStatus();
    ShowSubjectPath();
}

void TEditIntoOutMoneyForm::button1_priorClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_priorClick(sender);
    ShowStatus();
    ShowSubjectPath();
}

void TEditIntoOutMoneyForm::button1_nextClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_nextClick(sender);
    ShowStatus();
    ShowSubjectPath();
}

void TEditIntoOutMoneyForm::button1_lastClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_lastClick(sender);
    ShowStatus();
    ShowSubjectPath();
}

// Verifying posts the record's amounts into the ledgers and stamps its new
// status in one transaction: a refused or failed posting leaves the
// ledgers and the record as they were.
// A voucher prints one record: every field is offered as a master field.
void TEditIntoOutMoneyForm::Button_PrintClick() {
    if (!ListHasRows())
        return;
    TPrintChooserCall call;
    // The chooser always gets 38 field entries: PrintFields are copied up to that count, the
    // remaining entries stay default, and no entry goes to the detail.
    call.PrintFields.assign(kPrintCount, TPrintFields{});
    for (std::size_t i = 0; i < call.PrintFields.size() && i < PrintFields.size(); ++i) {
        call.PrintFields[i] = PrintFields[i];
        call.PrintFields[i].InDetail = false;
    }
    call.KindCaption1 = QStringLiteral("设置单位借贷单据打印(报表模版)");
    call.PrintIndex = QStringLiteral("EditIntoOutMoneyForm");
    call.List = ListQuery;
    call.ReportDataSet = ListQuery;
    ShowPrintChooser(call);
}

void TEditIntoOutMoneyForm::button_OkClick(QObject* /*sender*/) {
    if (!ListHasRows())
        return;
    TSetStatusForm dialog;
    // Offers the unverified and verified statuses and is told the record's current status.
    dialog.KXComboBox1->addItems({kStatusUnverified, kStatusVerified});
    dialog.CurrentStatus = FieldText(kStatus);
    // restore puts the list's own update object back and redraws the status strip; it runs on
    // every exit, and the exception path rethrows after running it.
    const auto restore = [this] {
        if (ListQuery)
            ListQuery->SetUpdateObject(ListUpdateSQL);
        ShowStatus();
    };
    try {
        const QString status = FieldText(kStatus);
        // Nothing happens when the dialog is not accepted or when the same status is chosen.
        if (RunPicker(dialog) && dialog.KXComboBox1->Text() != status) {
            const QString chosen = dialog.KXComboBox1->Text();
            // A record without a date is refused before any posting, because the posting takes the
            // date as its first argument.
            if (FieldText(kMoneyDate).isEmpty()) {
                ShowPromptMessage(QStringLiteral("没有: 账款日期不能审核"));
            } else {
                // The status save goes through StatusUpdateSQL instead of the list's update SQL
                // until restore runs.
                ListQuery->SetUpdateObject(StatusUpdateSQL);
                // The stored amounts go to the posting as they are, to the cent.
                const auto amount = [this](const char* column) {
                    const db::TField* field = ListQuery->FindField(QString::fromLatin1(column));
                    return field ? field->AsMoney() : sys::Money();
                };
                // The posting receives the date, the account, both amounts and whether the new
                // status is verified; the final callback writes the new status and reports whether
                // it was saved.
                const TPostingResult posted =
                    PostMoneyToLedgers(FieldText(kMoneyDate), FieldText(kAccountId),
                                       FieldText(kAccountName), amount("MONEY_INTO_NUMBER"),
                                       amount("MONEY_OUT_NUMBER"), chosen == kStatusVerified, [&] {
                                           ListQuery->SetVerifyStatus(chosen);
                                           return ListQuery->Saved;
                                       });
                TellPostingResult(posted);
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TEditIntoOutMoneyForm::DSStateChange() {
    // The subject button is enabled only while inserting or editing.
    Button_Type->setEnabled(ListEditing());
    ShowStatus();
}

void TEditIntoOutMoneyForm::ShowStatus() {
    const QString status = FieldText(kStatus);
    Panel3->setText(status);
    QPalette palette = Panel3->palette();
    // The strip's background colour is chosen from the status text.
    palette.setColor(QPalette::Window, ui::ToQColor(StatusPanelColor(status), palette));
    Panel3->setPalette(palette);
}

void TEditIntoOutMoneyForm::ShowSubjectPath() {
    ShowPathOf(FieldText(kSubjectId));
}

void TEditIntoOutMoneyForm::ShowPathOf(const QString& subjectId) {
    // The header is rebuilt only when the subject changes or the label is empty, which spares a
    // path lookup on each move between records.
    if (subjectId == shownSubjectId_ && !Label24->text().isEmpty())
        return;
    shownSubjectId_ = subjectId;
    Label24->setText(subjectId.isEmpty() ? QString() : GetMoneyTypePath(subjectId));
}

// Each picker is brought to the front and run modally, and only an accepted dialog counts as a
// choice.
bool TEditIntoOutMoneyForm::RunPicker(QDialog& picker) {
    ForceForegroundFocus(&picker);
    return ui::ExecModal(picker) == QDialog::Accepted;
}

void TEditIntoOutMoneyForm::PickDate(const QString& column, TKXDBComboEdit* edit) {
    // The picker starts from the box's current text, with today's date also passed in; an empty
    // result leaves the field as it was.
    const QString date = SelectDateText(edit->text(), AppToday);
    if (!date.isEmpty())
        SetFieldText(column, date);
}

void TEditIntoOutMoneyForm::PickTextField(int n) {
    // Offers the code list of text field n from its own table, captioned from the field captions,
    // and copies the chosen row's value; an empty list changes nothing.
    const QString column = QStringLiteral("MONEY_TEXT_FIELD%1").arg(n);
    TSelectEditForm picker;
    picker.SetupCodeList(column, AppFieldCaptions.value(column),
                         QStringLiteral("KX_MONEY_TEXT_FIELD%1_TABLE").arg(n));
    picker.Query->OpenQuery();
    if (RunPicker(picker) && !picker.Query->IsEmpty())
        SetFieldText(column, picker.Query->FieldByName(column)->AsString());
}

void TEditIntoOutMoneyForm::PickAccount() {
    TSelectForm picker;
    picker.DBGrid->SetColor(AppEditColor);
    picker.Query_Select->SetDatabaseName(kDatabaseName);
    picker.Query_Select->SQL().SetText(
        QStringLiteral("SELECT MONEY_ACCOUNT_NAME,MONEY_ACCOUNT_ID,ORDER_ID FROM "
                       "KX_MONEY_ACCOUNT_TABLE ORDER BY ORDER_ID"));
    picker.Query_Select->Open();
    picker.Query_Select->Fields()[0]->SetDisplayLabel(QStringLiteral("资金账号"));
    // Every column after the account name is hidden, so only the name shows while the id stays
    // readable from the query.
    for (int column = 1; column < picker.DBGrid->Columns()->Count(); ++column)
        picker.DBGrid->Columns()->GetColumn(column)->SetVisible(false);
    if (!RunPicker(picker) || picker.Query_Select->IsEmpty())
        return;
    // The account id and name are written together, matching the rule that the account's code and
    // name change only as a pair.
    SetFieldText(kAccountId, picker.Query_Select->FieldByName(kAccountId)->AsString());
    SetFieldText(kAccountName, picker.Query_Select->FieldByName(kAccountName)->AsString());
}

void TEditIntoOutMoneyForm::PickDepartment() {
    if (!DeptPicker)
        return;
    QString name;
    QString condition;
    if (!SelectDeptCondition(*DeptPicker, name, condition, QString()))
        SetFieldText(QStringLiteral("MONEY_DEPT_NAME"), name);
}

void TEditIntoOutMoneyForm::PickEmployee() {
    if (!EmployeePicker)
        return;
    EmployeePicker->DeptOnly = true;
    if (!RunPicker(*EmployeePicker))
        return;
    const TKXQuery* employees = EmployeePicker->Query_Select;
    // With the picker's query closed or empty, both values are empty, and SetFieldText skips an
    // empty text for a lookup field.
    const bool found = employees->Active() && !employees->IsEmpty();
    const auto value = [&](const char* column) {
        return found ? employees->FieldByName(QLatin1String(column))->AsString() : QString();
    };
    SetFieldText(QStringLiteral("MONEY_EMPLOYEE_NAME"), value("EMPLOYEE_NAME"));
    // The employee's COMPANY_NAME is written into the record's department name.
    SetFieldText(QStringLiteral("MONEY_DEPT_NAME"), value("COMPANY_NAME"));
}

} // namespace kx::cashbook

#include "moc_editintooutmoneyform.cpp"
