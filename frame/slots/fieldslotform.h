#pragma once
// The slot dialog both field layouts share (caption "字段选择窗口"): the
// caption, the category, the input mode and the sort flag of one field
// slot. OK saves the slot through the slot service (or undefines it when
// the caption is cleared) and closes; a refusal keeps the dialog open with
// the focus on the input concerned. Esc runs OK. Each layout's dialog
// derives from it, keeping the names its callers know for the slot's
// values.

#include "frame/slots/fieldslots.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace kx {

class TKXComboBox;
class TKXEdit;

namespace db {
class TQuery;
}

class TFieldSlotForm : public QDialog {
    Q_OBJECT
public:
    TFieldSlotForm(const fieldslots::TSlotTable& table, QWidget* parent);

    TKXEdit* KXEdit1;         // the caption
    TKXComboBox* KXComboBox1; // the category
    TKXComboBox* KXComboBox2; // the input mode
    QCheckBox* CheckBox1;     // "是排序字段"
    QPushButton* Button_ok;
    QPushButton* Button_Close;
    db::TQuery* Query; // holds the one row being written

protected:
    // The slot as the caller set it up: its number, column, caption and
    // find type.
    struct TSlotStart {
        QString Order;
        QString FieldName;
        QString DisplayName;
        QString FindType;
    };
    virtual TSlotStart SlotStart() const = 0;
    // After OK: the slot as stored.
    virtual void SlotStored(const fieldslots::TStoredSlot& stored) = 0;

    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void KXComboBox1Change();
    void Button_okClick();
    void FocusWhenEnabled(QWidget* control);

    const fieldslots::TSlotTable& table_;
};

} // namespace kx
