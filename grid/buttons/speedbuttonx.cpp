/*
 * Only constructs the button; its behaviour comes from TEditButtonControlX.
 */
#include "grid/buttons/speedbuttonx.h"

namespace kx {

TSpeedButtonX::TSpeedButtonX(QWidget* parent) : TEditButtonControlX(parent) {}

} // namespace kx

#include "moc_speedbuttonx.cpp"
