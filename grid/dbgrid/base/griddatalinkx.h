#pragma once
// The data-aware grid's link to its data source: the field map that turns a
// column position into a field of the data set, and every notice of the
// data set passed on to the grid. It also knows whether the in-place editor
// holds text not yet written to the field. The link sees its grid only
// through TGridDataLinkHost; the news other parts of the grid follow go out
// as its signals.

#include "platform/db/datasets/datalink.h"

#include <QObject>
#include <QString>

#include <vector>

namespace kx {

// What the link tells its grid.
class TGridDataLinkHost {
public:
    virtual void LinkActive(bool active) = 0;
    virtual void LinkDataSetChanged() = 0;
    virtual void DataSetScrolled(int distance) = 0;
    // A field asked for the focus.
    virtual void FocusField(db::TField* field) = 0;
    virtual void RecordChanged(db::TField* field) = 0;
    // The editor's text goes to its field.
    virtual void UpdateData() = 0;

protected:
    ~TGridDataLinkHost() = default;
};

class TGridDataLinkX : public QObject, public db::TDataLink {
    Q_OBJECT
public:
    explicit TGridDataLinkX(TGridDataLinkHost& host) : host_(host) {}
    ~TGridDataLinkX() override { ClearFieldMap(); }

    // Refuses more positions than a grid can show.
    bool AddMapping(const QString& fieldName);
    void ClearFieldMap();
    int MapCount() const { return static_cast<int>(fieldIndexMap_.size()); }
    db::TField* MappedField(int position) const;
    bool ByColumnNames() const { return byColumnNames_; }
    void SetByColumnNames(bool value) { byColumnNames_ = value; }
    bool UsesDefaultFields() const;
    // The field count of the map.
    int FieldCount() const { return MapCount(); }

    bool EditorChanged() const { return editorChanged_; }
    void MarkEditorChanged() { editorChanged_ = true; }
    bool InWriteBack() const { return inWriteBack_; }
    // Esc: reloads the editor when it was typed in, else cancels the edit.
    void Reset();

    static constexpr int MaxMapCount = 268435455;

signals:
    // The data set made its fields anew: the columns bind again.
    void FieldsRemade();
    // The data set's layout changed: the grid lays itself out, knowing why.
    void LayoutReported();
    // The data set began or ended an edit.
    void EditingSwitched();

protected:
    void ActiveChanged() override;
    void DataEvent(db::TDataEvent event, db::TField* field) override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
    void FocusControl(db::TField* field) override;
    void EditingChanged() override;
    void RecordChanged(db::TField* field) override;
    void UpdateData() override;

private:
    TGridDataLinkHost& host_;
    std::vector<int> fieldIndexMap_;
    bool byColumnNames_ = false;
    bool editorChanged_ = false;
    bool inWriteBack_ = false;
};

} // namespace kx
