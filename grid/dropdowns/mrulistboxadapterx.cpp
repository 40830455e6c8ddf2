/*
 * Carries out IMRUDropDownX on a TMRUListboxX whose parent is the edit, mostly by forwarding each
 * call to the list. DropDownUnder takes the edit's font, colour and width before placing and
 * showing the list. The adapter filters the list viewport's mouse releases: a left-button release
 * closes the list through the closeUp callback, telling it whether the release fell inside the
 * list.
 */
#include "grid/dropdowns/mrulistboxadapterx.h"

#include "grid/dropdowns/dropdownplacement.h"
#include "grid/dropdowns/mrulistboxx.h"
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace kx {

TMRUListboxAdapterX::TMRUListboxAdapterX(QWidget* edit, std::function<void(bool accept)> closeUp)
    : list_(new TMRUListboxX(edit)), closeUp_(std::move(closeUp)) {
    list_->hide();
    // The viewport, not the list frame, receives the clicks on items, so the filter sits there.
    list_->viewport()->installEventFilter(this);
}

void TMRUListboxAdapterX::SetItems(const QStringList& items) {
    list_->clear();
    list_->addItems(items);
    // The separate scroll bar's range depends on the item count, so it is laid out again after
    // each refill.
    list_->ItemsChanged();
}

int TMRUListboxAdapterX::Count() const {
    return list_->count();
}

void TMRUListboxAdapterX::DropDownUnder(QWidget* edit, int rows) {
    // Only a closed list takes the edit's font, colour and size; an open one is just moved.
    // Example: rows 0 gives max(0, 1) = 1 row; rows 5 with 16-pixel items and a 4-pixel border
    // asks for 84 pixels before snapping.
    if (!list_->isVisible()) {
        list_->setFont(edit->font());
        QPalette palette = list_->palette();
        palette.setColor(QPalette::Base, edit->palette().color(QPalette::Base));
        list_->setPalette(palette);
        list_->SetBounds(list_->x(), list_->y(), edit->width(),
                         std::max(rows, 1) * list_->ItemHeight() + list_->BorderHeight());
    }
    // No current row and no selection, so SelectedText stays empty until the user picks an item.
    list_->setCurrentRow(-1);
    list_->clearSelection();
    list_->move(PlaceDropDownWindow(edit, list_, ddaLeft));
    // resizeEvent sets SizeChanged again on any later size change, so the owner can tell whether
    // the user resized the open list.
    list_->SizeChanged = false;
    list_->show();
    list_->ItemsChanged();
}

void TMRUListboxAdapterX::CloseUp() {
    list_->hide();
}

bool TMRUListboxAdapterX::IsVisible() const {
    return list_->isVisible();
}

QString TMRUListboxAdapterX::SelectedText() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TMRUListboxAdapterX::HandleKey(QKeyEvent* event) {
    QCoreApplication::sendEvent(list_, event);
}

int TMRUListboxAdapterX::RowCount() const {
    return list_->RowsFit();
}

int TMRUListboxAdapterX::Width() const {
    return list_->width();
}

QWidget* TMRUListboxAdapterX::Window() const {
    return list_;
}

bool TMRUListboxAdapterX::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Releases of other buttons pass on to the list untouched.
    if (mouse->button() != Qt::LeftButton)
        return false;
    const bool inside = list_->viewport()->rect().contains(mouse->position().toPoint());
    if (inside) {
        const QModelIndex index = list_->indexAt(mouse->position().toPoint());
        // A release over empty rows below the items keeps the current index.
        if (index.isValid())
            list_->setCurrentIndex(index);
    }
    try {
        // The callback may throw; the exception is handled here so it does not leave the event
        // filter.
        closeUp_(inside);
    } catch (...) {
        ui::HandleCurrentException();
    }
    // A left-button release is consumed whether or not it was inside.
    return true;
}

} // namespace kx
