/*
 * Binds the edit with a picker button to a field. Focus decides the form of the text: a focused
 * box whose field can be modified shows EditText, and otherwise it shows DisplayText. SetHasFocus
 * switches between the two on enter and exit, unless typed text is still pending. StoreFieldValue
 * checks the text with NumberTextRefusal and throws EConvertError before the field sees it, and
 * the link then brings the user back to the box. Keys that change the text first put the data set
 * into edit.
 */
#include "frame/controls/dataaware/kxdbcomboedit.h"

#include "platform/sys/exception.h"

#include <QApplication>

namespace kx {

TKXDBComboEdit::TKXDBComboEdit(QWidget* parent) : TKXCustomComboEdit(parent) {
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnEditingChange = [this] { SetFamilyReadOnly(!link_.Editing()); };
    link_.OnUpdateData = [this] { StoreFieldValue(); };
    connect(this, &QLineEdit::textEdited, this, [this] { link_.Modified(); });
    // Stays read-only until the link reports that the data set is editing.
    SetFamilyReadOnly(true);
}

void TKXDBComboEdit::SetDataField(const QString& name) {
    // Runs before the rebind, while DataField() still names the old field. Only a cap equal to
    // that string field's size is dropped; ShowFieldValue then takes the new field's size.
    DropFieldSizeCap();
    link_.SetFieldName(name);
}

void TKXDBComboEdit::DropFieldSizeCap() {
    if (MaxLength() <= 0 || !DataSource() || !DataSource()->DataSet())
        return;
    const db::TField* field = DataSource()->DataSet()->FindField(DataField());
    if (field && field->DataType() == db::ftString && field->Size() == MaxLength())
        SetMaxLength(0);
}

void TKXDBComboEdit::ShowFieldValue() {
    db::TField* field = link_.Field();
    if (!field) {
        SetAlignment(Qt::AlignLeft);
        SetEditMask(QString());
        ShowValueText(QString());
        return;
    }
    const Qt::Alignment alignment = field->Alignment() == db::taRightJustify ? Qt::AlignRight
                                    : field->Alignment() == db::taCenter     ? Qt::AlignHCenter
                                                                             : Qt::AlignLeft;
    if (alignment != Alignment()) {
        clear();
        SetAlignment(alignment);
    }
    SetEditMask(field->EditMask());
    if (field->DataType() == db::ftString && MaxLength() == 0)
        SetMaxLength(field->Size());
    // While focused and modifiable the box shows the field's edit form; otherwise it shows the
    // display form.
    ShowValueText(hasFocus_ && link_.CanModify() ? field->EditText() : field->DisplayText());
}

QString TKXDBComboEdit::RefusalCaption() const {
    return link_.CaptionOrLabel(Caption());
}

// A date or number box names itself when its text holds what no value of
// its kind is written with; the field reads the rest.
void TKXDBComboEdit::StoreFieldValue() {
    const QString refusal = NumberTextRefusal(FilterType(), RefusalCaption(), Text(), MaxLength());
    // The throw goes through the link's UpdateData, which returns focus to this box unless it is
    // being left, then rethrows.
    if (!refusal.isEmpty())
        throw EConvertError(refusal);
    // The link calls this only when it has a field.
    link_.Field()->SetText(Text());
}

void TKXDBComboEdit::SetHasFocus(bool hasFocus) {
    if (hasFocus == hasFocus_)
        return;
    hasFocus_ = hasFocus;
    // Redraws in the form that fits the new focus; refused text stays as typed.
    link_.ResetUnlessPending();
}

void TKXDBComboEdit::KeyDown(int& key, ui::TShiftState shift) {
    TKXCustomComboEdit::KeyDown(key, shift);
    // Delete and Shift+Insert change the text without a typed character reaching KeyPress, so the
    // edit state is sought here.
    if (key == Qt::Key_Delete || (key == Qt::Key_Insert && (shift & ui::ssShift)))
        link_.Edit();
}

void TKXDBComboEdit::KeyPress(QChar& key) {
    TKXCustomComboEdit::KeyPress(key);
    if (key.isNull())
        return;
    const ushort code = key.unicode();
    db::TField* field = link_.Field();
    // A printable character the field rejects is beeped and dropped, unless KeepingSlip() holds.
    if (code >= 32 && field && !field->IsValidChar(key) && !KeepingSlip()) {
        QApplication::beep();
        key = QChar();
        return;
    }
    // Backspace (8), Ctrl+V (22), Ctrl+X (24) and printable characters change the text.
    if (code == 8 || code == 22 || code == 24 || code >= 32) {
        link_.Edit();
    } else if (code == 27) {
        // The form's cancel button still gets the key.
        link_.Reset();
        if (DirectInput())
            selectAll();
    }
}

void TKXDBComboEdit::DoEnter() {
    // hasFocus_ is set first, so the edit form shows before the base enter runs.
    SetHasFocus(true);
    TKXCustomComboEdit::DoEnter();
}

// A text the field refuses stays as typed until the record is written.
void TKXDBComboEdit::DoExit() {
    // The write comes before hasFocus_ drops. After a good write the modified flag is clear and
    // the display text returns; after a refusal the flag stays set and the typed text stays.
    link_.UpdateOnExit();
    SetHasFocus(false);
    TKXCustomComboEdit::DoExit();
}

} // namespace kx

#include "moc_kxdbcomboedit.cpp"
