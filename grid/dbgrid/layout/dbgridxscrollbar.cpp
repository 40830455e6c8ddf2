/*
 * Holds a grid scroll bar's visibility mode and an optional external QScrollBar. Attaching marks
 * the bar with a dynamic property naming the grid and connects its actionTriggered to forward
 * scrolling to the host; it then asks the layouter, and for the vertical bar also the host, to
 * redo the layout. Visibility and range reads go to the external bar when one is set, else to the
 * grid's own bar held by the state.
 */
#include "grid/dbgrid/layout/dbgridxscrollbar.h"

#include "grid/base/customgridx.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/layout/dbgridlayouterhost.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"

#include <QScrollBar>

namespace kx {

namespace {

// The grid an external bar serves, kept on the bar so that a second grid
// can see the bar is taken.
constexpr const char* AttachedGridProperty = "kxAttachedGrid";

} // namespace

// Detaching clears the bar's mark, so another grid can take it later; QPointer makes a deleted bar
// read as null.
TDBGridXScrollBar::~TDBGridXScrollBar() {
    Detach();
}

void TDBGridXScrollBar::Detach() {
    QObject::disconnect(extConnection_);
    if (extScrollBar_)
        extScrollBar_->setProperty(AttachedGridProperty, QVariant());
}

void TDBGridXScrollBar::SetExtScrollBar(QScrollBar* bar) {
    if (bar == extScrollBar_)
        return;
    if (bar) {
        const QVariant owner = bar->property(AttachedGridProperty);
        // A bar with no mark, or one marked for this same grid, is accepted.
        if (owner.isValid() && owner.value<QObject*>() != &grid_)
            throw Exception(QStringLiteral("Possible %1 already attached to the other control.")
                                .arg(bar->objectName()));
    }
    Detach();
    extScrollBar_ = bar;
    if (bar) {
        bar->setProperty(AttachedGridProperty, QVariant::fromValue<QObject*>(&grid_));
        extConnection_ =
            QObject::connect(bar, &QAbstractSlider::actionTriggered, &grid_,
                             ui::Guard([this](int action) { ExtBarScrolled(action); }));
    }
    SyncExtVisible();
    // After GridDestroying, the bar is still attached, but no scroll bar update or layout runs.
    if (destroying_)
        return;
    if (kind_ == sbVertical)
        host_.UpdateScrollBar();
    layouter_.LayoutChanged();
}

void TDBGridXScrollBar::ExtBarScrolled(int action) {
    if (!extScrollBar_)
        return;
    // A negative code is not forwarded to the grid.
    const int code = ui::ScrollCodeForAction(action, extScrollBar_->isSliderDown());
    if (code >= 0)
        host_.Scroll(kind_ == sbVertical, code, extScrollBar_->sliderPosition());
}

void TDBGridXScrollBar::SetVisible(bool value) {
    SetVisibleMode(value ? sbAutoShowX : sbNeverShowX);
    SyncExtVisible();
}

void TDBGridXScrollBar::SetVisibleMode(TScrollBarVisibleModeX mode) {
    if (mode == visibleMode_)
        return;
    visibleMode_ = mode;
    layouter_.LayoutChanged();
}

// The vertical bar also has the host update its scroll bar before the layout reruns.
void TVertDBGridXScrollBar::SetVisibleMode(TScrollBarVisibleModeX mode) {
    if (mode == VisibleMode())
        return;
    StoreVisibleMode(mode);
    Host().UpdateScrollBar();
    Layouter().LayoutChanged();
}

void TDBGridXScrollBar::SyncExtVisible() {
    if (extScrollBar_)
        extScrollBar_->setVisible(Visible());
}

bool TDBGridXScrollBar::IsVisible() const {
    if (extScrollBar_)
        return extScrollBar_->isVisible();
    const QScrollBar* own = kind_ == sbVertical ? state_.VertScrollBar() : state_.HorzScrollBar();
    // The grid's own bar counts as visible only if the mode is not never-show, the state has the
    // bar, and the bar is shown.
    return Visible() && own && own->isVisible();
}

bool TDBGridXScrollBar::ReadScrollInfo(TScrollInfoX& info) const {
    const QScrollBar* bar =
        extScrollBar_ ? extScrollBar_.data()
                      : (kind_ == sbVertical ? state_.VertScrollBar() : state_.HorzScrollBar());
    if (!bar)
        return false;
    info.Min = bar->minimum();
    // Qt's maximum is the last slider position, so adding pageStep reports the whole range the bar
    // covers.
    info.Max = bar->maximum() + bar->pageStep();
    info.Page = bar->pageStep();
    info.Pos = bar->value();
    return true;
}

void TDBGridXScrollBar::Assign(const TDBGridXScrollBar& source) {
    SetVisible(source.Visible());
    Tracking = source.Tracking;
    // Taking the source's external bar throws if that bar is still marked for a different grid.
    SetExtScrollBar(source.extScrollBar_);
}

} // namespace kx
