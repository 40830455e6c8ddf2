/*
 * Recolours an item view's selection to show whether the view has the focus: the standard
 * highlight colours while focused, the button colours otherwise, repainted on each focus change.
 */
#include "platform/ui/selectionfocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>

namespace kx::ui {
namespace {

class SelectionFocus : public QObject {
public:
    // Owned by the view, so it goes with it; the first paint matches the focus the view has now.
    explicit SelectionFocus(QAbstractItemView* view) : QObject(view), view_(view) {
        view->installEventFilter(this);
        Paint(view->hasFocus());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ &&
            (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            Paint(event->type() == QEvent::FocusIn);
        // The event is never consumed, so the view still handles its own focus changes.
        return false;
    }

private:
    void Paint(bool focused) {
        // The view's other colours stay; the replacements come from the application's palette, so
        // they never build on a previous swap.
        QPalette colors = view_->palette();
        const QPalette standard = QApplication::palette(view_);
        // The Disabled group is left as it was.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            colors.setColor(
                group, QPalette::Highlight,
                standard.color(group, focused ? QPalette::Highlight : QPalette::Button));
            colors.setColor(
                group, QPalette::HighlightedText,
                standard.color(group, focused ? QPalette::HighlightedText : QPalette::ButtonText));
        }
        view_->setPalette(colors);
    }

    QAbstractItemView* view_;
};

} // namespace

void ShowFocusBySelection(QAbstractItemView* view) {
    new SelectionFocus(view);
}

} // namespace kx::ui
