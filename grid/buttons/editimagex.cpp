/*
 * Each setter stores a value only when it differs, so repeating a value fires nothing. A new index
 * reports through OnIndexChange alone. The picture list, height use, visibility and width report
 * through OnChange.
 */
#include "grid/buttons/editimagex.h"

namespace kx {

void TEditImageX::Changed() {
    if (OnChange)
        OnChange();
}

void TEditImageX::SetImageIndex(int index) {
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    if (OnIndexChange)
        OnIndexChange();
}

void TEditImageX::SetImages(TGridPictureList* images) {
    if (images == images_)
        return;
    images_ = images;
    Changed();
}

void TEditImageX::SetUseImageHeight(bool use) {
    if (use == useImageHeight_)
        return;
    useImageHeight_ = use;
    Changed();
}

void TEditImageX::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    Changed();
}

void TEditImageX::SetWidth(int width) {
    if (width == width_)
        return;
    width_ = width;
    Changed();
}

// Goes through the setters, so each differing value fires its own event, and the list is set
// before the index.
void TEditImageX::Assign(const TEditImageX& source) {
    SetImages(source.images_);
    SetImageIndex(source.imageIndex_);
    SetVisible(source.visible_);
    SetWidth(source.width_);
}

} // namespace kx
