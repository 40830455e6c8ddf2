/*
 * Holds the key and list field names and builds the rows by walking the list data set. Any change
 * of the names or of the data set fires OnChange, except while Items itself walks the records.
 */
#include "frame/controls/dataaware/lookuplist.h"

#include "platform/db/datasets/dataset.h"

namespace kx {

void TLookupList::SetKeyField(const QString& name) {
    keyField_ = name;
    Changed();
}

void TLookupList::SetListField(const QString& name) {
    listField_ = name;
    Changed();
}

QList<TLookupList::TItem> TLookupList::Items() {
    db::TDataSet* dataSet = DataSet();
    if (!Active() || !dataSet)
        return {};
    db::TField* key = dataSet->FindField(keyField_);
    // Without a list field, the key itself is shown.
    db::TField* text = dataSet->FindField(listField_.isEmpty() ? keyField_ : listField_);
    if (!key || !text)
        return {};
    QList<TItem> items;
    // reading_ keeps the moves through the records from firing OnChange back into a refill.
    reading_ = true;
    const db::TBookmark current = dataSet->Bookmark();
    dataSet->DisableControls();
    try {
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            items.append({key->Value(), text->DisplayText()});
        if (!current.isEmpty())
            dataSet->GotoBookmark(current);
    } catch (...) {
        dataSet->EnableControls();
        reading_ = false;
        throw;
    }
    dataSet->EnableControls();
    reading_ = false;
    return items;
}

void TLookupList::Changed() {
    if (!reading_ && OnChange)
        OnChange();
}

} // namespace kx
