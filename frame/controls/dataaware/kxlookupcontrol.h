#pragma once
// What the program's two data-aware look-up controls share: the field holds
// a key; the control offers the list field of every record of the list data
// set and marks the one with the field's key. Choosing writes the key at
// once when the data set edits. A look-up control takes the state's colours
// only: it has no read-only switch.
// No window places either look-up box; kept with them as part of the frame's controls.

#include "frame/controls/dataaware/fieldeditlink.h"
#include "frame/controls/dataaware/lookuplist.h"
#include "frame/controls/input/kxinput.h"
#include "platform/db/datasets/datasource.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <type_traits>

namespace kx {

template <class Widget> class TKXLookupControl : public TKXInputControl<Widget> {
public:
    TKXLookupControl(QWidget* parent, TImeEntry imeEntry)
        : TKXInputControl<Widget>(parent, false, imeEntry) {
        link_.OnDataChange = [this] { ShowKey(); };
        list_.OnChange = [this] { FillItems(); };
    }

    void FollowDataState(bool, int) override {}

    db::TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(db::TDataSource* source) { link_.SetDataSource(source); }
    const QString& DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    db::TDataSource* ListSource() const { return list_.DataSource(); }
    void SetListSource(db::TDataSource* source) { list_.SetDataSource(source); }
    const QString& KeyField() const { return list_.KeyField(); }
    void SetKeyField(const QString& name) { list_.SetKeyField(name); }
    const QString& ListField() const { return list_.ListField(); }
    void SetListField(const QString& name) { list_.SetListField(name); }

protected:
    // Writes the key of the item at index when the data set edits; the
    // field's key is marked again either way.
    void Choose(int index) {
        db::TField* field = link_.Field();
        if (field && index >= 0 && index < keys_.size() && link_.Edit())
            field->SetValue(keys_[index]);
        ShowKey();
    }

    TFieldEditLink link_;

private:
    void FillItems() {
        const QSignalBlocker blocker(this);
        this->clear();
        keys_.clear();
        for (const TLookupList::TItem& item : list_.Items()) {
            this->addItem(item.Text);
            keys_.append(item.Key);
        }
        ShowKey();
    }

    void ShowKey() {
        const QSignalBlocker blocker(this);
        const db::TField* field = link_.Field();
        const int index = field ? static_cast<int>(keys_.indexOf(field->Value())) : -1;
        if constexpr (std::is_base_of_v<QComboBox, Widget>)
            this->setCurrentIndex(index);
        else
            this->setCurrentRow(index);
    }

    TLookupList list_;
    QList<QVariant> keys_;
};

} // namespace kx
