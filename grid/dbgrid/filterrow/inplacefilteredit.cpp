/*
 * The filter editor box keeps a list of entry codes that runs parallel to its item texts. It also
 * keeps a key value that holds only while its paired text is shown.
 */
#include "grid/dbgrid/filterrow/inplacefilteredit.h"

#include "platform/db/datasets/variants.h"

#include <QWheelEvent>

namespace kx {

TInplaceFilterEditX::TInplaceFilterEditX(QWidget* parent) : TDBComboBoxX(parent) {
    keyValue_ = db::NullVariant();
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

void TInplaceFilterEditX::SetEntries(const QList<TFilterListItem>& entries) {
    QStringList texts;
    codes_.clear();
    for (const TFilterListItem& entry : entries) {
        texts.append(entry.Text);
        codes_.append(entry.Code);
    }
    SetItems(texts);
}

int TInplaceFilterEditX::EntryCode(int index) const {
    // Out-of-range indexes, such as -1 for no choice, read as a plain value.
    return index >= 0 && index < codes_.size() ? codes_.at(index) : fseValue;
}

// Key and text are stored after both are applied, so KeyValue matches straight away.
void TInplaceFilterEditX::SetKeyAndText(const QVariant& value, const QString& text) {
    ApplyValue(value);
    SetText(text);
    keyValue_ = value;
    keyText_ = text;
}

QVariant TInplaceFilterEditX::KeyValue() const {
    return Text() == keyText_ ? keyValue_ : db::NullVariant();
}

void TInplaceFilterEditX::SetCaretToEnd() {
    deselect();
    end(false);
}

ui::TRect TInplaceFilterEditX::TextAreaRect() const {
    ui::TRect area = TDBComboBoxX::TextAreaRect();
    area.Top += 1;
    return area;
}

// With the list closed, the wheel is accepted and dropped, so it neither changes the entry nor
// reaches the parent widget.
void TInplaceFilterEditX::wheelEvent(QWheelEvent* event) {
    if (ListVisible())
        TDBComboBoxX::wheelEvent(event);
    else
        event->accept();
}

} // namespace kx
