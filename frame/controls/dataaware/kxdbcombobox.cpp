/*
 * A data-aware combo box tied to its field through a TFieldEditLink. A data change shows the
 * field's text, an editing change sets the line edit read-only, and the link's update writes
 * currentText into the field. Activating an item or editing the text marks the link modified. Key
 * presses that change the value, the popup and the wheel first try to put the data set into edit,
 * and they do nothing when that fails.
 */
#include "frame/controls/dataaware/kxdbcombobox.h"

#include <QApplication>
#include <QWheelEvent>

namespace kx {

TKXDBComboBox::TKXDBComboBox(QWidget* parent)
    : TKXInputControl(parent, true, TImeEntry::ByEditType) {
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnEditingChange = [this] { FollowEditingState(); };
    // The link calls this only when it has a field, so Field() is not null here.
    link_.OnUpdateData = [this] { link_.Field()->SetText(currentText()); };
    connect(this, &QComboBox::activated, this, &TKXDBComboBox::MarkModified);
    SetStyle(csDropDown);
}

void TKXDBComboBox::SetStyle(TComboBoxStyle style) {
    setEditable(style == csDropDown);
    setInsertPolicy(QComboBox::NoInsert);
    // setEditable can swap in a new line edit, so the validator and the textEdited connection are
    // set up again; UniqueConnection keeps a repeated SetStyle from connecting twice.
    InstallValidator();
    if (QLineEdit* line = lineEdit())
        connect(line, &QLineEdit::textEdited, this, &TKXDBComboBox::MarkModified,
                Qt::UniqueConnection);
    FollowEditingState();
}

void TKXDBComboBox::FollowEditingState() {
    if (QLineEdit* line = lineEdit())
        line->setReadOnly(!link_.Editing());
}

void TKXDBComboBox::ShowFieldValue() {
    db::TField* field = link_.Field();
    const QString text = field ? field->Text() : QString();
    // The cap comes from the field's size only while no cap is set (0).
    if (field && field->DataType() == db::ftString && MaxLength() == 0)
        SetMaxLength(field->Size());
    if (isEditable())
        ShowValueText(text);
    else
        setCurrentIndex(findText(text));
}

QString TKXDBComboBox::RefusalCaption() const {
    return link_.CaptionOrLabel(Caption());
}

void TKXDBComboBox::showPopup() {
    if (link_.Edit())
        QComboBox::showPopup();
}

QChar TKXDBComboBox::AcceptedByField(QChar key) {
    db::TField* field = link_.Field();
    // Control characters always pass; only printable ones go through the field's IsValidChar.
    if (key.unicode() >= 32 && field && !field->IsValidChar(key)) {
        QApplication::beep();
        return QChar();
    }
    return key;
}

void TKXDBComboBox::keyPressEvent(QKeyEvent* event) {
    const QChar typed = ui::TypedChar(event);
    // Escape shows the field's value again and is ignored, so the form still receives it.
    if (typed == QChar(27)) {
        link_.Reset();
        if (QLineEdit* line = lineEdit())
            line->selectAll();
        event->ignore();
        return;
    }
    const int key = event->key();
    const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                       key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
    const bool changes = key == Qt::Key_Backspace || key == Qt::Key_Delete ||
                         (!typed.isNull() && (typed.unicode() >= 32 || typed.unicode() == 22 ||
                                              typed.unicode() == 24));
    // The moving keys change the chosen item only in a non-editable list; in an editable one they
    // move the cursor.
    if ((moves && !isEditable()) || changes) {
        if (!link_.Edit()) {
            // Accepted and dropped when the data set cannot be put into edit.
            event->accept();
            return;
        }
    }
    FilterKeyEvent(event, [this](QKeyEvent* filtered) {
        const QChar ch = ui::TypedChar(filtered);
        if (!ch.isNull() && AcceptedByField(ch).isNull())
            return;
        QComboBox::keyPressEvent(filtered);
    });
}

void TKXDBComboBox::wheelEvent(QWheelEvent* event) {
    if (link_.Edit())
        QComboBox::wheelEvent(event);
}

// A text the field refuses stays as typed until the record is written.
void TKXDBComboBox::DoExit() {
    // The pending text is written before the base exit runs.
    link_.UpdateOnExit();
    TKXInput::DoExit();
}

} // namespace kx

#include "moc_kxdbcombobox.cpp"
