#pragma once
// The link of a data-aware input box to one field of a data set: it finds
// the field by name whenever the data set opens or its fields change, tells
// the box when the value or the editing state changes, and asks the box for
// its pending text when the box is left and when the record is written. A
// text the field refuses stays in its box as typed until the record is
// written, which says why and brings the user back to the box: leaving the
// box sends her on where she was going, so that what she types next lands
// where she meant it, never in the refused box or behind a message.

#include "frame/controls/input/keyfilter.h"
#include "platform/db/datasets/datalink.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QWidget;

namespace kx {

class TFieldEditLink : public db::TDataLink {
public:
    // control: the box the link writes for, which a refused write brings
    // the user back to.
    explicit TFieldEditLink(QWidget* control = nullptr) : control_(control) {}

    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    db::TField* Field() const { return field_; }
    // The box's caption, or the field's display label for a box that has
    // none: what a refusal names the box by.
    QString CaptionOrLabel(const QString& caption) const;
    // Bound to that field of that data set.
    bool Shows(const db::TDataSet* dataSet, const QString& fieldName) const {
        return DataSource() && DataSet() == dataSet && fieldName_ == fieldName;
    }
    // The field can take a value through this link.
    bool CanModify() const;
    // Puts the data set into edit state when the field can be modified;
    // true when the data set then edits.
    bool Edit();
    // The box's text differs from the field's value.
    void Modified() { modified_ = true; }
    // Writes the box's pending text into the record as the box is left. A
    // text the field refuses stays pending in the box, and the record's next
    // write refuses it aloud.
    void UpdateOnExit();
    // Shows the field's value again, dropping what was typed.
    void Reset() { RecordChanged(nullptr); }
    // Shows the field's value again unless the box holds text the field has
    // not taken yet.
    void ResetUnlessPending() {
        if (!modified_)
            Reset();
    }
    // What a box of that edit type showing the field takes: a text box bound
    // to a number field is a number box, to a date field a date box, to a
    // time a time box; each is typed without an input method.
    TEditTypes TypedAs(TEditTypes editType) const;

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;

protected:
    void ActiveChanged() override { UpdateField(); }
    void LayoutChanged() override { UpdateField(); }
    void FieldListChanged() override { UpdateField(); }
    void RecordChanged(db::TField* field) override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    void UpdateField();

    void ReturnToControl() const;

    QPointer<QWidget> control_;
    QString fieldName_;
    QPointer<db::TField> field_;
    bool modified_ = false;
    bool leaving_ = false;
};

} // namespace kx
