/*
 * Routes a data-aware control's values either to the fields of a data set or, while the link has
 * neither data source nor field name, into a value it keeps itself. Setting the field name or the
 * data source resolves the fields again and rechecks that independent mode. Data set notifications
 * arrive through the overridden TDataLink methods and reach the control through the On callbacks.
 * The editing and modified flags belong to the control: RecordChanged clears modified, and
 * UpdateData writes back only what was modified.
 */
#include "grid/controls/fielddatalinkx.h"

#include "platform/db/datasets/field.h"
#include "platform/db/datasets/variants.h"
#include "platform/db/sql/dberrors.h"

namespace kx {

TFieldDataLinkX::TFieldDataLinkX(QWidget* control)
    : control_(control), dataIndependentValue_(db::NullVariant()) {}

void TFieldDataLinkX::SetFieldName(const QString& fieldName) {
    // The same name resolves nothing and notifies no one.
    if (fieldName == fieldName_)
        return;
    fieldName_ = fieldName;
    UpdateField();
    UpdateDataIndependent();
}

void TFieldDataLinkX::SetDataSource(db::TDataSource* source) {
    if (source == DataSource())
        return;
    db::TDataLink::SetDataSource(source);
    UpdateDataIndependent();
}

bool TFieldDataLinkX::Edit() {
    // Independent mode starts editing here without any data set; a read-only link refuses, and a
    // fresh edit starts unmodified.
    if (dataIndependent_) {
        if (!editing_ && !ReadOnly()) {
            editing_ = true;
            modified_ = false;
            if (OnEditingChange)
                OnEditingChange(this);
        }
    } else if (CanModify()) {
        // A bound link's editing_ changes only through EditingChanged, so the result is the flag
        // as it stands after the data set has reacted.
        db::TDataLink::Edit();
    }
    return editing_;
}

bool TFieldDataLinkX::IsActive() const {
    return dataIndependent_ || (Active() && Field());
}

bool TFieldDataLinkX::CanModify() const {
    return dataIndependent_ || (Field() && Field()->CanModify());
}

void TFieldDataLinkX::SetText(const QString& text) {
    if (dataIndependent_) {
        dataIndependentValue_ = text;
        RecordChanged(nullptr);
    } else if (db::TField* field = Field()) {
        // Memo fields take the text as their string value; other fields take it as edit text.
        if (field->DataType() == db::ftMemo)
            field->SetAsString(text);
        else
            field->SetEditText(text);
    }
}

void TFieldDataLinkX::SetValue(const QVariant& value) {
    if (dataIndependent_) {
        dataIndependentValue_ = value;
        RecordChanged(nullptr);
        return;
    }
    // With several fields, Null clears each one. Any other value must be a list with one value per
    // field, in the order of FieldName: "A;B" with {1, 2} sets A to 1 and B to 2. A different
    // count raises before any field is written.
    if (FieldsCount() > 1) {
        if (db::VarIsNull(value)) {
            for (db::TField* field : fields_)
                field->SetValue(db::NullVariant());
            return;
        }
        const QVariantList values = value.toList();
        if (values.size() != fields_.size())
            db::DatabaseError(QStringLiteral("%1 values given for the fields %2")
                                  .arg(values.size())
                                  .arg(fieldName_));
        for (int i = 0; i < fields_.size(); ++i)
            fields_.at(i)->SetValue(values.at(i));
        return;
    }
    if (db::TField* field = Field())
        field->SetValue(value);
}

TFieldsArrX TFieldDataLinkX::ResolveFields() const {
    TFieldsArrX fields;
    // An inactive link or an empty name gives no fields, so Field() is null.
    if (!Active() || fieldName_.isEmpty())
        return fields;
    const db::TDataSet& dataSet = *DataSet();
    if (multiFields_) {
        FieldsByNameList(&fields, dataSet, control_, fieldName_);
        return fields;
    }
    db::TField* field = dataSet.FindField(fieldName_);
    if (!field) {
        QString message = QStringLiteral("Field '%1' not found").arg(fieldName_);
        // The error names the control when it has an object name.
        if (control_ && !control_->objectName().isEmpty())
            message = control_->objectName() + QStringLiteral(": ") + message;
        db::DatabaseError(message);
    }
    fields.append(field);
    return fields;
}

void TFieldDataLinkX::UpdateField() {
    // EditingChanged recomputes editing against the new fields, then RecordChanged lets the
    // control show their value.
    fields_ = ResolveFields();
    EditingChanged();
    RecordChanged(nullptr);
}

void TFieldDataLinkX::UpdateDataIndependent() {
    // The link is independent only with neither a source nor a name. Switching in either direction
    // drops the kept value.
    const bool independent = !DataSource() && fieldName_.isEmpty();
    if (independent == dataIndependent_)
        return;
    dataIndependent_ = independent;
    dataIndependentValue_ = db::NullVariant();
    // LayoutChanged resolves the fields again; when the link has just become independent,
    // RecordChanged then shows the cleared value.
    LayoutChanged();
    if (independent)
        RecordChanged(nullptr);
}

void TFieldDataLinkX::SetEditing(bool editing) {
    if (editing == editing_)
        return;
    editing_ = editing;
    modified_ = false;
    if (OnEditingChange)
        OnEditingChange(this);
}

void TFieldDataLinkX::ActiveChanged() {
    UpdateField();
    if (OnActiveChange)
        OnActiveChange(this);
}

void TFieldDataLinkX::EditingChanged() {
    // Editing needs both the data set in edit state and fields that can be modified.
    SetEditing(db::TDataLink::Editing() && CanModify());
}

void TFieldDataLinkX::FocusControl(db::TField* field) {
    if (field && FieldFound(field) && control_ && control_->focusPolicy() != Qt::NoFocus)
        control_->setFocus();
}

void TFieldDataLinkX::LayoutChanged() {
    UpdateField();
}

void TFieldDataLinkX::RecordChanged(db::TField* field) {
    // A change to a field outside this link's fields is ignored; a null field means the whole
    // record.
    if (field && !FieldFound(field))
        return;
    if (OnDataChange)
        OnDataChange(this);
    // This is cleared after OnDataChange, so a value the control shows from the data does not
    // count as a user change.
    modified_ = false;
}

void TFieldDataLinkX::UpdateData() {
    // In independent mode the handler runs only after a modification, and editing ends with the
    // write.
    if (dataIndependent_) {
        if (modified_ && OnUpdateData)
            OnUpdateData(this);
        editing_ = false;
    } else if (modified_ && Field() && OnUpdateData) {
        OnUpdateData(this);
    }
    modified_ = false;
}

} // namespace kx
