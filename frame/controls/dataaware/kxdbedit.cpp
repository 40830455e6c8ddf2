#include "frame/controls/dataaware/kxdbedit.h"

#include "platform/sys/exception.h"

#include <QApplication>

namespace kx {

TKXDBEdit::TKXDBEdit(QWidget* parent) : TKXInputControl(parent, true, TImeEntry::ByEditType) {
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnEditingChange = [this] { setReadOnly(!link_.Editing()); };
    link_.OnUpdateData = [this] { StoreFieldValue(); };
    connect(this, &QLineEdit::textEdited, this, [this] { link_.Modified(); });
    setReadOnly(true);
}

void TKXDBEdit::ShowFieldValue() {
    db::TField* field = link_.Field();
    if (!field) {
        SetEditMask(QString());
        ShowValueText(QString());
        return;
    }
    setAlignment(field->Alignment() == db::taRightJustify ? Qt::AlignRight
                 : field->Alignment() == db::taCenter     ? Qt::AlignHCenter
                                                          : Qt::AlignLeft);
    SetEditMask(field->EditMask());
    if (field->DataType() == db::ftString && MaxLength() == 0)
        SetMaxLength(field->Size());
    ShowValueText(hasFocus_ && link_.CanModify() ? field->EditText() : field->DisplayText());
}

QString TKXDBEdit::RefusalCaption() const {
    return link_.CaptionOrLabel(Caption());
}

// An amount is read from the box's text once, by the amount reader, and
// the field takes its value: no text of it is read again on the way.
void TKXDBEdit::StoreFieldValue() {
    db::TField* field = link_.Field();
    if (FilterType() == etFloat) {
        const sys::AmountReading amount = sys::ReadAmount(Text(), MaxLength());
        if (amount.Refused)
            throw EConvertError(AmountRefusal(RefusalCaption(), amount));
        if (amount.Value)
            field->SetAsMoney(*amount.Value);
        else
            field->Clear();
        return;
    }
    const QString refusal = NumberTextRefusal(FilterType(), RefusalCaption(), Text(), MaxLength());
    if (!refusal.isEmpty())
        throw EConvertError(refusal);
    field->SetText(Text());
}

void TKXDBEdit::KeyPress(QChar& key) {
    FilterKey(key);
    if (key.isNull())
        return;
    TKXInput::KeyPress(key);
    db::TField* field = link_.Field();
    // The box drops the commas of an amount before the field sees them.
    const bool groupingComma = FilterType() == etFloat && key == u',';
    if (key.unicode() >= 32 && field && !field->IsValidChar(key) && !groupingComma &&
        !KeepingSlip()) {
        QApplication::beep();
        key = QChar();
        return;
    }
    const ushort code = key.unicode();
    if (code == 8 || code == 22 || code == 24 || code >= 32) {
        link_.Edit();
    } else if (code == 27) {
        link_.Reset();
        selectAll();
    }
}

void TKXDBEdit::DoEnter() {
    hasFocus_ = true;
    link_.ResetUnlessPending();
    TKXInput::DoEnter();
}

// A text the field refuses stays as typed until the record is written.
void TKXDBEdit::DoExit() {
    link_.UpdateOnExit();
    hasFocus_ = false;
    link_.ResetUnlessPending();
    TKXInput::DoExit();
}

} // namespace kx

#include "moc_kxdbedit.cpp"
