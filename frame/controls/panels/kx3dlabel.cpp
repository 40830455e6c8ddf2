/*
 * Constructs the 3-D label, passing the parent on to TCustomExtLabel unchanged.
 */
#include "frame/controls/panels/kx3dlabel.h"

namespace kx {

TKX3DLabel::TKX3DLabel(QWidget* parent) : TCustomExtLabel(parent) {}

} // namespace kx

#include "moc_kx3dlabel.cpp"
