// What a column's cells hold and how a new value reaches the field.

#include "grid/buttons/editbuttonx.h"
#include "grid/data/numberfields.h"
#include "grid/dbgrid/base/cellvalues.h"
#include "grid/dbgrid/base/dbgridhelpers.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columndropdownboxx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/columns/dbgridcolumnshost.h"
#include "grid/dropdowns/extrarowx.h"
#include "grid/dropdowns/mrulistx.h"
#include "grid/paint/cellbuttons.h"
#include "platform/db/sql/dberrors.h"

#include <QApplication>
#include <QStyle>

namespace kx {

namespace {

// Compares case-insensitively and returns the first match, or -1 when the list is empty or nothing
// matches.
int IndexOfIgnoringCase(const QStringList& list, const QString& text) {
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A single key field takes the value as it is. With several keys the value is read as a list, and
// key i takes element i; keys past the list's end are set to a null QVariant, so three keys given
// {1, 2} leave the third null.
void SetKeyFieldValues(db::TField* field, const QVariant& value) {
    const QList<db::TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
    if (keys.size() == 1) {
        keys.front()->SetValue(value);
        return;
    }
    const QVariantList values = value.toList();
    for (int i = 0; i < keys.size(); ++i)
        keys[i]->SetValue(i < values.size() ? values[i] : QVariant());
}

} // namespace

// The order of the tests decides the kind. A column with both a pick list and a key list, plus an
// image list without showImageAndText_, reports cellImages, because that test comes before the
// cellKeyToPick test.
TColumnCellKind TColumnX::ReadCellKind() const {
    if (Checkboxes())
        return cellCheckBox;
    const db::TField* field = Field();
    if (field && field->Lookup())
        return cellLookupField;
    if (!pickList_.isEmpty() && keyList_.isEmpty())
        return cellPickList;
    if (imageList_ && !showImageAndText_)
        return cellImages;
    if (!keyList_.isEmpty() && !pickList_.isEmpty())
        return cellKeyToPick;
    return cellPlain;
}

// A non-empty key list maps the edit text through KeyToPickText before any other rule, so memo and
// lookup handling apply only to columns without keys. A lookup column shows the special row's
// first text when the key fields equal that row's value, or when the row is set to show for values
// the lookup does not find.
QString TColumnX::ShownText() const {
    const db::TField* field = Field();
    if (!field || ReadCellKind() == cellImages)
        return {};
    if (!keyList_.isEmpty())
        return KeyToPickText(field->EditText(), keyList_, pickList_, notInKeyListIndex_);
    const TDBGridColumnsHost* host = Host();
    if (host && host->Defaults().DrawMemoText && field->DataType() == db::ftMemo)
        return field->AsString();
    if (ReadCellKind() == cellLookupField && specRow_->Visible()) {
        if (KeyFieldValues(field->DataSet()->GetFieldList(field->KeyFields())) ==
                specRow_->Value() ||
            (specRow_->ShowIfNotInKeyList() && !LookupValueFound(field)))
            return specRow_->CellTextAt(0);
    }
    return FormatFieldText(field, displayFormat_);
}

// The field's edit text is matched against the key list if there is one, else against the pick
// list. Without either list, a numeric field's own integer value is the index. Any -1 becomes
// notInKeyListIndex_.
int TColumnX::ReadImageIndex() const {
    const db::TField* field = Field();
    if (!field)
        return -1;
    int index = -1;
    if (!keyList_.isEmpty())
        index = IndexOfIgnoringCase(keyList_, field->EditText());
    else if (!pickList_.isEmpty())
        index = IndexOfIgnoringCase(pickList_, field->EditText());
    else if (IsNumberFieldType(field->DataType()))
        index = FieldAsIntegerOrDefault(field, -1);
    return index == -1 ? notInKeyListIndex_ : index;
}

TCheckBoxState TColumnX::ReadCheckState() const {
    const db::TField* field = Field();
    return field ? CheckStateOf(field, keyList_) : cbUnchecked;
}

// Grayed writes null. A boolean field gets true or false. Any other field gets the key text for
// the state, written as text (useText true), so the field parses it.
void TColumnX::WriteCheckboxState(TCheckBoxState state) {
    const db::TField* field = Field();
    if (!field)
        return;
    if (state == cbGrayed) {
        WriteCellValue({}, QVariant(), false);
    } else if (field->DataType() == db::ftBoolean) {
        WriteCellValue({}, state == cbChecked, false);
    } else {
        const QString text = CheckBoxKeyText(state, keyList_);
        WriteCellValue(text, text, true);
    }
}

// For a lookup field, every key field must be modifiable, and the remaining checks then run on the
// first key. A lookup field without key fields is never editable. A blob is editable only when it
// has an OnSetText handler or, when memoAllowed is set, is shown as memo text. The host's record
// check comes last.
bool TColumnX::EditableField(const db::TField* field, bool memoAllowed) const {
    const TDBGridColumnsHost* host = Host();
    if (field->Lookup()) {
        if (field->KeyFields().isEmpty())
            return false;
        const QList<db::TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
        if (!AllFieldsModifiable(keys))
            return false;
        field = keys.front();
    }
    if (!field->CanModify())
        return false;
    const bool memoShown =
        memoAllowed && host->Defaults().DrawMemoText && field->DataType() == db::ftMemo;
    if (field->IsBlob() && !field->OnSetText && !memoShown)
        return false;
    return host->CanModifyRecord();
}

// The editor is marked changed only after the data link has entered edit, so a refused edit leaves
// the editor's state as it was.
bool TColumnX::StartEditThroughGrid() const {
    TGridDataLinkX* link = Host()->DataLink();
    if (!link->Edit())
        return false;
    link->MarkEditorChanged();
    return true;
}

// With tryEdit false this only checks, with no side effects. With tryEdit true it also puts the
// record into edit.
bool TColumnX::CellEditable(bool tryEdit) const {
    const TDBGridColumnsHost* host = Host();
    if (!host || host->Defaults().ReadOnly || !host->DataLink()->Active() ||
        host->DataLink()->ReadOnly() || ReadOnly())
        return false;
    const db::TField* field = Field();
    if (!field || !EditableField(field, true))
        return false;
    return !tryEdit || StartEditThroughGrid();
}

// Uses the same guards as CellEditable, except that memo text is not allowed and editing is always
// started. While the editor is shown, its text is passed along so that OnUpdateData and the MRU
// list see what the user sees.
void TColumnX::StepCellValue(double step) {
    TDBGridColumnsHost* host = Host();
    if (!host || host->Defaults().ReadOnly || !host->DataLink()->Active() ||
        host->DataLink()->ReadOnly() || ReadOnly())
        return;
    const db::TField* field = Field();
    if (!field || !EditableField(field, false) || !StartEditThroughGrid())
        return;
    const QString text = host->EditorShown() ? host->EditorText() : field->EditText();
    switch (ReadCellKind()) {
    case cellCheckBox:
        // Anything other than checked, grayed included, becomes checked.
        WriteCheckboxState(ReadCheckState() == cbChecked ? cbUnchecked : cbChecked);
        return;
    case cellKeyToPick:
    case cellImages:
    case cellPickList:
        StepListCell(step, text);
        return;
    case cellLookupField:
        StepLookupCell(step, text);
        return;
    case cellPlain:
        StepNumberCell(step, text);
        return;
    }
}

// A key-list cell writes the key itself as its value. A pick-list cell writes the item as text,
// except when the step lands on the wrap-around index; then SetEditText is called directly,
// bypassing OnUpdateData and the MRU list.
void TColumnX::StepListCell(double step, const QString& text) {
    db::TField* field = Field();
    const bool pickList = ReadCellKind() == cellPickList;
    const QStringList& list = pickList ? pickList_ : keyList_;
    // An image column without keys has nothing to step through.
    if (list.isEmpty())
        return;
    const int current = IndexOfIgnoringCase(list, field->EditText());
    const int next = SteppedListIndex(current, static_cast<int>(list.size()), step);
    if (!pickList) {
        WriteCellValue(text, list[next], false);
        return;
    }
    // With step 1 the test is next == 0; with any other step it is next == last index, so for
    // three items that means 2.
    const bool wrapped = step == 1 ? next == 0 : next == list.size() - 1;
    if (wrapped)
        field->SetEditText(list[next]);
    else
        WriteCellValue(list[next], list[next], true);
}

// Moves the lookup list's cursor from the current keys: to the first row when the keys are null or
// not found, forward with step 1, otherwise backward, wrapping at Eof or Bof. The row's key values
// are written in the same single-or-list shape that SetKeyFieldValues expects, and then the result
// field's text is copied so the cell shows it.
void TColumnX::StepLookupCell(double step, const QString& text) {
    db::TField* field = Field();
    db::TDataSet* list = LookupListDataSet();
    if (!list)
        return;
    const QVariant keys = KeyFieldValues(field->DataSet()->GetFieldList(field->KeyFields()));
    const bool found = !keys.isNull() && list->Locate(field->LookupKeyFields(), keys);
    if (!found) {
        list->First();
    } else if (step == 1) {
        if (list->Eof())
            list->First();
        else {
            list->Next();
            if (list->Eof())
                list->First();
        }
    } else if (list->Bof()) {
        list->Last();
    } else {
        list->Prior();
        if (list->Bof())
            list->Last();
    }
    const QList<db::TField*> listKeys = list->GetFieldList(field->LookupKeyFields());
    QVariant value;
    if (listKeys.size() == 1) {
        value = listKeys.front()->Value();
    } else {
        QVariantList values;
        for (const db::TField* key : listKeys)
            values.append(key->Value());
        value = values;
    }
    WriteCellValue(text, value, false);
    if (const db::TField* result = list->FindField(field->LookupResultField()))
        field->SetEditText(result->EditText());
}

void TColumnX::StepNumberCell(double step, const QString& text) {
    const db::TField* field = Field();
    if (!IsNumberFieldType(field->DataType()))
        return;
    // Starting a null field at -step makes the first written value exactly 0. For example, step 1
    // writes 0 on null, and 5.5 on 4.5.
    const double value = field->IsNull() ? -step : field->AsFloat();
    try {
        WriteCellValue(text, value + step, false);
    } catch (const db::EDatabaseError&) {
        // A step the field refuses leaves the value as it was; the user
        // steps again or types a value.
    }
}

// OnUpdateData receives text, value and useText by reference and can set handled to skip the write
// to the field. Memo text shown in the grid goes through SetAsString, other text through
// SetEditText. A lookup field with keys writes its keys, and anything else is written through
// SetValue.
void TColumnX::WriteCellValue(QString text, QVariant value, bool useText) {
    TDBGridColumnsHost* host = Host();
    if (!host)
        return;
    bool handled = false;
    if (OnUpdateData)
        OnUpdateData(this, text, value, useText, handled);
    db::TField* field = Field();
    if (handled || !field)
        return;
    if (useText) {
        if (host->Defaults().DrawMemoText && field->DataType() == db::ftMemo)
            field->SetAsString(text);
        else
            field->SetEditText(text);
    } else if (field->Lookup() && !field->KeyFields().isEmpty()) {
        SetKeyFieldValues(field, value);
    } else {
        field->SetValue(value);
    }
    // The MRU list records the text only while the editor is shown, auto-add is on and the list is
    // active.
    if (mruList_->AutoAdd() && mruList_->Active() && host->EditorShown())
        mruList_->AddText(text);
}

// A row and column of -1 and a state of 0 mark params that are not tied to any grid cell;
// everything else comes from the column's own settings and cell readers.
void TColumnX::FillCellParams(TColCellParamsX& params) const {
    params.CellRow = -1;
    params.CellCol = -1;
    params.CellState = 0;
    params.CellFont = Font();
    params.CellColor = Color();
    params.CellAlignment = Alignment();
    params.CellImageIndex = ReadImageIndex();
    params.CellText = ShownText();
    params.CellCheckState = ReadCheckState();
    params.CellReadOnly = ReadOnly();
}

void TColumnX::FireGetCellParams(bool editMode, TColCellParamsX& params) {
    if (OnGetCellParams)
        OnGetCellParams(this, editMode, params);
}

// The column's own button counts unless its style is none; under auto it counts only for cells
// that are not plain. Each visible edit button adds its own width, or the default width when its
// width is 0, and flat buttons add 1 pixel each. For example, flat with a default width of 16, a
// pick-list column under auto, and one visible button of width 0 give 17 + 17 = 34.
int TColumnX::EditButtonsWidth() const {
    const TDBGridColumnsHost* host = Host();
    const bool flat = host && host->Defaults().Flat;
    const int buttonWidth =
        flat ? FlatButtonWidth() : QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int width = 0;
    if (buttonStyle_ != cbsNone && (buttonStyle_ != cbsAuto || ReadCellKind() != cellPlain))
        width = buttonWidth + (flat ? 1 : 0);
    for (int i = 0; i < editButtons_->Count(); ++i) {
        const TEditButtonX* button = editButtons_->ButtonAt(i);
        if (!button->Visible())
            continue;
        width += (button->Width() > 0 ? button->Width() : buttonWidth) + (flat ? 1 : 0);
    }
    return width;
}

// A drop-down list source with a data set takes precedence over the field's own lookup data set.
db::TDataSet* TColumnX::LookupListDataSet() const {
    if (const db::TDataSource* source = dropDownBox_->ListSource()) {
        if (source->DataSet())
            return source->DataSet();
    }
    return FieldLookupDataSet();
}

db::TDataSet* TColumnX::FieldLookupDataSet() const {
    const db::TField* field = Field();
    return field ? field->LookupDataSet() : nullptr;
}

} // namespace kx
