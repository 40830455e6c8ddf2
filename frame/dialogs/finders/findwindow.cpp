/*
 * Find window shared by both dialogs: a field list, a relation list and one of four value boxes,
 * chosen by the field's find kind. Field rules arrive through SetFieldsData and are loaded into
 * the lists only at the next showEvent. Choosing a field runs FieldChange, which shows the
 * matching value box, narrows or fixes the relation list and remembers the field name for popups.
 * The date box's button opens either the date picker or the PopupWindow hook, whose picked value
 * and ID later go into InputFor. Subclasses check with CheckFieldAndRelation, build through
 * InputFor and report refusals with Refuse.
 */
#include "frame/dialogs/finders/findwindow.h"

#include "core/inputcontrol.h"
#include "core/messages.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxcomboedit.h"
#include "frame/controls/input/kxedit.h"
#include "frame/dialogs/pickers/dateform.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace kx {
namespace {

// Relations are found in the list by these display texts, so they must stay equal to the names in
// DefaultFindRelations.
const QString kLike = QStringLiteral("相似");
const QString kEquals = QStringLiteral("等于");

QLabel* Caption(QWidget* parent, const QString& text, int left) {
    auto* label = new QLabel(text, parent);
    label->move(left, 8);
    return label;
}

// Auto-default is off so Enter never presses a button by itself; KeyPreview decides what Enter
// does.
QPushButton* HandButton(QWidget* parent, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

// Kinds whose value is entered in the date box (DateEdit) rather than the text, year or choice
// boxes.
bool IsDateBoxKind(const QString& kind) {
    static const QStringList kinds{"D",   "DLS", "DT", "LDT", "DSF", "DS", "ES",
                                   "ELS", "ESB", "BS", "LBS", "BF",  "BT"};
    return kinds.contains(kind);
}

} // namespace

TFindConnectNamearray DefaultFindRelations() {
    // Like comes first. RemoveLike and FieldChange move it in and out of position 0, which shifts
    // the indexes a ConnectionIndex preset points at.
    return {{QStringLiteral("Like"), kLike},
            {QStringLiteral("="), kEquals},
            {QStringLiteral("<>"), QStringLiteral("不等于")},
            {QStringLiteral("<="), QStringLiteral("小于等于")},
            {QStringLiteral(">="), QStringLiteral("大于等于")}};
}

// All value boxes sit at the same spot, near x 262, and only the one matching the field's kind is
// shown.
TFindWindow::TFindWindow(bool simple, int height, QWidget* parent)
    : QDialog(parent), Panel1(new QFrame(this)), Panel2(new QFrame(Panel1)),
      Label1(Caption(Panel2, QStringLiteral("查找字段"), 12)),
      Label2(Caption(Panel2, QStringLiteral("查找关系"), 175)),
      Label3(Caption(Panel2, QStringLiteral("查找值"), 264)),
      Label5(Caption(Panel2, QStringLiteral("查找年份"), 264)),
      Label6(Caption(Panel2, QStringLiteral("查找月份"), 339)), ComboBox1(new TKXComboBox(Panel2)),
      ComboBox2(new TKXComboBox(Panel2)), ComboBox3(new TKXComboBox(Panel2)),
      TextEdit(new TKXEdit(Panel2)), DateEdit(new TKXComboEdit(Panel2)),
      YearEdit(new TKXEdit(Panel2)), MonthEdit(new TKXEdit(Panel2)),
      SureButton(HandButton(Panel1, QStringLiteral("确认[F3]"))),
      AllDataButton(HandButton(Panel1, QStringLiteral("全部数据"))),
      CloseButton(HandButton(Panel1, QStringLiteral("关闭[F12]"))), simple_(simple),
      relations_(DefaultFindRelations()) {
    setWindowTitle(QStringLiteral("查找窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(427, height);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    setFont(font);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->setGeometry(8, 24, 155, 21);
    ComboBox2->SetStyle(csDropDownList);
    ComboBox2->setGeometry(172, 24, 81, 21);
    TextEdit->setGeometry(262, 24, 150, 21);
    DateEdit->setGeometry(262, 24, 153, 21);
    DateEdit->SetGlyphKind(gkEllipsis);
    ComboBox3->setGeometry(262, 24, 155, 21);
    YearEdit->SetEditType(etInteger);
    YearEdit->SetCaption(QStringLiteral("查找年份"));
    YearEdit->SetMaxLength(4);
    YearEdit->setGeometry(263, 24, 75, 21);
    MonthEdit->SetEditType(etInteger);
    MonthEdit->SetCaption(QStringLiteral("查找月份"));
    MonthEdit->SetMaxLength(2);
    MonthEdit->setGeometry(338, 24, 75, 21);
    // Adding the condition refuses a value that is none, naming the box.
    for (TKXEdit* box : {TextEdit, YearEdit, MonthEdit})
        box->SetKeepsSlips(true);
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{DateEdit, ComboBox3, YearEdit, MonthEdit, Label5, Label6})
        hidden->hide();
    // Tab reads the window as its user does: the field, the relation, the
    // value box shown, then the buttons from the left.
    ui::SetTabChain({ComboBox1, ComboBox2, TextEdit, DateEdit, ComboBox3, YearEdit, MonthEdit,
                     SureButton, AllDataButton, CloseButton});

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, ui::Guard([this] { FieldChange(); }));
    connect(TextEdit, &QLineEdit::textChanged, this, [this] { TextEditChange(); });
    DateEdit->OnButtonClick = [this](QObject*) { DateButtonClick(); };
    connect(SureButton, &QPushButton::clicked, this, ui::Guard([this] { SureButtonClick(); }));
    connect(AllDataButton, &QPushButton::clicked, this, [this] { AllDataButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Keys are seen here before the focused box gets them; see KeyPreview.
    new ui::KeyPreview(this, [this](QKeyEvent* event) { return KeyPreview(event); });
}

void TFindWindow::AllDataButtonClick() {
    // The flag is set before accept so AllData() reads true once the modal call returns.
    allData_ = true;
    accept();
}

void TFindWindow::SetFieldsData(const TFieldsDataArray& fields) {
    fields_ = fields;
    // The lists are refilled lazily, at the next showEvent.
    reload_ = true;
}

void TFindWindow::Reset() {
    ComboBox1->clear();
    ComboBox2->clear();
    ComboBox3->clear();
    ClearValueBoxes();
}

void TFindWindow::ClearValueBoxes() {
    ComboBox3->SetText(QString());
    YearEdit->clear();
    MonthEdit->clear();
    DateEdit->clear();
    TextEdit->clear();
}

QList<QWidget*> TFindWindow::EntryBoxes() const {
    return {ComboBox1, ComboBox2, ComboBox3, MonthEdit, YearEdit, TextEdit, DateEdit};
}

bool TFindWindow::TakesPart(const TFieldsData& field) const {
    // A field takes part only with a label and a non-blank find kind.
    return !field.DisplayLabel.isEmpty() && !field.FindKind.trimmed().isEmpty();
}

bool TFindWindow::Handles(const QString& kind) const {
    static const QStringList simpleKinds{"T",  "LS", "DT",  "Y",   "D",  "DS", "DSF",
                                         "BS", "ES", "ELS", "DLS", "BF", "B",  "S"};
    // The simple window handles only the listed kinds; the multi-condition window handles any
    // kind.
    return !simple_ || simpleKinds.contains(kind);
}

void TFindWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (reload_) {
        // Blocked so that clearing and refilling the field list does not run FieldChange.
        const QSignalBlocker blocker(ComboBox1);
        Reset();
        for (const TFieldsData& field : fields_)
            if (TakesPart(field))
                ComboBox1->addItem(field.FindKind.trimmed().toUpper() == u"Y" ? field.FindKey
                                                                              : field.DisplayLabel);
        // No field is chosen after a reload.
        ComboBox1->setCurrentIndex(-1);
        for (const TFindConnectTypeName& relation : relations_)
            ComboBox2->addItem(relation.DisplayName);
        reload_ = false;
    }
    ComboBox1->setFocus();
}

// Matches by the list's text, so several rules can match one entry. The pointers point into
// fields_ and stay valid until SetFieldsData replaces it.
QList<const TFieldsData*> TFindWindow::ChosenFields(bool anyFindKey) const {
    const QString text = ComboBox1->Text();
    QList<const TFieldsData*> chosen;
    for (const TFieldsData& field : fields_) {
        const bool year = field.FindKind.trimmed().toUpper() == u"Y";
        // A field matches by its label, or by its find key when it is a Y field or when anyFindKey
        // is set.
        if (field.DisplayLabel == text || (field.FindKey == text && (year || anyFindKey)))
            chosen << &field;
    }
    return chosen;
}

void TFindWindow::FieldChange() {
    // The previous field may have changed the boxes and lists, so defaults are restored first:
    // string text, an enabled relation list, normal colours and Like back at position 0.
    ClearValueBoxes();
    TextEdit->SetEditType(etString);
    ComboBox2->setEnabled(true);
    DateEdit->SetReadOnly(false);
    SetControlFontColor(DateEdit, ui::clWindowText);
    SetControlFontColor(Label3, ui::clWindowText);
    if (ComboBox2->findText(kLike) < 0)
        ComboBox2->insertItem(0, kLike);
    QString selectFieldName;
    // Each matching, handled field in turn sets kind_ and the shown box, so the last one wins.
    for (const TFieldsData* field : ChosenFields(!simple_)) {
        const QString kind = field->FindKind.trimmed().toUpper();
        if (!Handles(kind))
            continue;
        kind_ = kind;
        pickedId_.clear();
        ShowValueBox(*field, kind);
        if (IsDateBoxKind(kind) || kind == u"B" || kind == u"BLS" || kind == u"S")
            popupFieldName_ = field->FieldName;
        if (kind == u"S")
            selectFieldName = field->FieldName;
    }
    // S fields fill the choice list through the SelectSQL hook, if one is set.
    if (!selectFieldName.isEmpty() && SelectSQL) {
        ComboBox3->clear();
        SelectSQL(selectFieldName, ComboBox3);
    }
}

void TFindWindow::ShowValueBox(const TFieldsData& field, const QString& kind) {
    const bool number = field.TypeCode.trimmed().toUpper() == u"N";
    const bool text = kind == u"T" || kind == u"LS";
    const bool year = kind == u"Y";
    const bool choice = kind == u"B" || kind == u"BLS" || kind == u"S";
    const bool date = IsDateBoxKind(kind);
    TextEdit->setVisible(text);
    Label3->setVisible(!year);
    Label5->setVisible(year);
    Label6->setVisible(year);
    YearEdit->setVisible(year);
    MonthEdit->setVisible(year);
    ComboBox3->setVisible(choice);
    DateEdit->setVisible(date);
    TextEdit->SetCaption(field.DisplayLabel);
    // Number fields enter their text as a float, which InputFor then reads as an amount.
    if (text && number)
        TextEdit->SetEditType(etFloat);
    // Like is dropped for number text, year, date and fixed-choice kinds.
    if (((text || kind == u"DT" || kind == u"LDT") && number) || year || kind == u"D" ||
        kind == u"DLS" || kind == u"ES" || kind == u"ELS" || kind == u"ESB" || kind == u"B" ||
        kind == u"BLS")
        RemoveLike();
    if (kind == u"ES" || kind == u"ELS")
        SetControlFontColor(DateEdit, ui::clRed);
    // These kinds are read-only and blue, so their value can only come from the popup.
    if (kind == u"ESB" || kind == u"BS" || kind == u"LBS" || kind == u"BF") {
        DateEdit->SetReadOnly(true);
        SetControlFontColor(DateEdit, ui::clBlue);
    }
    // BS, LBS and BT fix the relation to equals and disable the list; BF fixes it but leaves the
    // list enabled.
    if (kind == u"BS" || kind == u"LBS" || kind == u"BT")
        FixRelation(false);
    if (kind == u"BF")
        FixRelation(true);
    if (kind == u"B" || kind == u"BLS") {
        ComboBox3->clear();
        // The choices come from the find key split at ";", e.g. "A;B;;C" gives A, B and C.
        for (const QString& part : field.FindKey.split(u';', Qt::SkipEmptyParts))
            ComboBox3->addItem(part);
        ComboBox3->SetText(QString());
    }
}

void TFindWindow::RemoveLike() {
    const int at = ComboBox2->findText(kLike);
    if (at < 0)
        return;
    // If Like was the current relation, the relation is left empty after its removal.
    const bool shown = ComboBox2->currentIndex() == at;
    ComboBox2->removeItem(at);
    if (shown)
        ComboBox2->setCurrentIndex(-1);
}

void TFindWindow::FixRelation(bool listEnabled) {
    // If equals is not in the list, findText gives -1 and the selection is cleared.
    ComboBox2->setCurrentIndex(ComboBox2->findText(kEquals));
    ComboBox2->setEnabled(listEnabled);
}

bool TFindWindow::RelationListEnabled() const {
    return ComboBox2->isEnabled();
}

void TFindWindow::DateButtonClick() {
    // D and DLS open the date picker. Other kinds reach the popup only if they are in the window's
    // list, and the simple window's list is narrower.
    if (kind_ == u"D" || kind_ == u"DLS") {
        PickDate();
        return;
    }
    static const QStringList popupKinds{"ESB", "DS",  "DSF", "BS", "ES", "ELS",
                                        "DT",  "LDT", "LBS", "BT", "BF"};
    static const QStringList simplePopupKinds{"BF", "DS", "DSF", "BS", "ES", "DT"};
    if (!(simple_ ? simplePopupKinds : popupKinds).contains(kind_))
        return;
    // BF re-enables the relation list on each click.
    if (kind_ == u"BF")
        ComboBox2->setEnabled(true);
    if (!PopupWindow)
        return;
    QString value = DateEdit->text();
    QString id;
    QString fieldName = popupFieldName_;
    PopupWindow(value, id, fieldName);
    // The shown text is replaced only when an ID comes back. The picked value and ID are always
    // stored, so a popup that returns no ID clears pickedId_ and PickedKey then refuses.
    if (!id.isEmpty())
        DateEdit->setText(value);
    pickedValue_ = value;
    pickedId_ = id;
}

void TFindWindow::PickDate() {
    TDateForm picker;
    picker.setFont(PickerFont);
    QPalette colors = picker.Calendar->palette();
    colors.setColor(QPalette::Base, ui::ToQColor(PickerColor, colors));
    picker.Calendar->setPalette(colors);
    picker.SureButton->setText(QStringLiteral("确认[F3]"));
    picker.CloseButton->setText(QStringLiteral("关闭[F12]"));
    picker.setWindowTitle(QStringLiteral("日期选择窗口"));
    ForceForegroundFocus(&picker);
    // The picker's title label text becomes the date box text, which Date accepts only as 10
    // characters.
    if (ui::ExecModal(picker) == QDialog::Accepted)
        DateEdit->setText(picker.TitleLabel->text());
}

bool TFindWindow::CheckFieldAndRelation(QString& sqlRelation) {
    if (ComboBox1->Text().trimmed().isEmpty()) {
        ShowPromptMessage(QStringLiteral("必须有一个查找字段"));
        ComboBox1->setFocus();
        return false;
    }
    if (ComboBox2->Text().trimmed().isEmpty()) {
        ShowPromptMessage(QStringLiteral("必须有一个查找关系"));
        ComboBox2->setFocus();
        return false;
    }
    // A relation text that matches no entry leaves sqlRelation empty but still returns true.
    sqlRelation.clear();
    for (const TFindConnectTypeName& relation : relations_) {
        if (relation.DisplayName == ComboBox2->Text()) {
            sqlRelation = relation.SqlRelation;
            break;
        }
    }
    return true;
}

TFindInput TFindWindow::InputFor(const TFieldsData& field, const QString& sqlRelation) const {
    TFindInput input;
    input.Field = &field;
    input.SqlRelation = sqlRelation;
    input.SqlType = sqlType_;
    input.Simple = simple_;
    input.Text = TextEdit->text();
    // Only float boxes go through the amount reader; other box texts are passed as shown.
    if (TextEdit->EditType() == etFloat) {
        // The amount is read once, by the amount reader (12,5 is no
        // amount); the condition takes its plain form.
        const sys::AmountReading amount = sys::ReadAmount(input.Text);
        input.TextRefused = amount.Refused;
        input.TextRefusal = amount.Refusal;
        if (amount.Value)
            input.Text = amount.Value->Text();
    }
    input.Year = YearEdit->text();
    input.Month = MonthEdit->text();
    input.DateText = DateEdit->text();
    input.ChoiceText = ComboBox3->Text();
    input.PickedValue = pickedValue_;
    input.PickedId = pickedId_;
    return input;
}

void TFindWindow::Refuse(const TFindResult& result) {
    ShowPromptMessage(result.Prompt);
    QWidget* focus = nullptr;
    // TFindFocus::None hands a null widget to FocusRefusedControl.
    switch (result.Focus) {
    case TFindFocus::FieldList:
        focus = ComboBox1;
        break;
    case TFindFocus::RelationList:
        focus = ComboBox2;
        break;
    case TFindFocus::TextBox:
        focus = TextEdit;
        break;
    case TFindFocus::YearBox:
        focus = YearEdit;
        break;
    case TFindFocus::MonthBox:
        focus = MonthEdit;
        break;
    case TFindFocus::DateBox:
        focus = DateEdit;
        break;
    case TFindFocus::ChoiceBox:
        focus = ComboBox3;
        break;
    case TFindFocus::None:
        break;
    }
    FocusRefusedControl(focus);
}

void TFindWindow::FollowRelation(const TFindResult& result) {
    // RelationFixed takes precedence; a result with neither flag set leaves the relation list as
    // it is.
    if (result.RelationFixed)
        FixRelation(false);
    else if (result.RelationFreed)
        ComboBox2->setEnabled(true);
}

void TFindWindow::TextEditChange() {
    const QString cleaned = CleanFindText(TextEdit->text(), simple_);
    // setText raises textChanged again, so cleaning repeats until the text cleans to itself. For
    // example, "a;b;c;d;e" becomes "d;e" and then "e".
    if (cleaned != TextEdit->text())
        TextEdit->setText(cleaned);
}

bool TFindWindow::KeyPreview(QKeyEvent* event) {
    // Set while an arrow key is resent to its box, so that resent event passes through without
    // being handled twice.
    if (passingKey_)
        return false;
    QWidget* focused = QApplication::focusWidget();
    switch (event->key()) {
    case Qt::Key_F3:
        ui::Guard([this] { SureButtonClick(); })();
        return true;
    case Qt::Key_F12:
        CloseButton->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The button Tab reached: the keyboard's way to the buttons that
        // show no key.
        if (ui::ClickFocusedButton(this))
            return true;
        if (focused == DateEdit) {
            ui::Guard([this] { DateButtonClick(); })();
            return true;
        }
        // In the multi-condition window, Enter on the choice box is swallowed.
        if (focused == ComboBox3 && !simple_)
            return true;
        if (focused == ComboBox1 || focused == ComboBox2 || focused == YearEdit ||
            focused == MonthEdit || focused == TextEdit || focused == ComboBox3) {
            ui::MoveFocus(this, true);
            return true;
        }
        return false;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // In the simple window, arrows move between all entry boxes; in the multi-condition window
        // they do so only from the choice box.
        const bool moves =
            simple_ ? (focused == ComboBox1 || focused == ComboBox2 || focused == YearEdit ||
                       focused == MonthEdit || focused == ComboBox3 || focused == TextEdit)
                    : focused == ComboBox3;
        if (moves) {
            // The key still reaches the box before the focus moves on.
            passingKey_ = true;
            // The box gets the key first, then the focus moves: Right moves forward and Left moves
            // back.
            QApplication::sendEvent(focused, event);
            passingKey_ = false;
            ui::MoveFocus(this, event->key() == Qt::Key_Right);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace kx

#include "moc_findwindow.cpp"
