#include "devices/camera/camera_driver.h"

namespace sim {

CameraDriver::CameraDriver(unit::Kernel& kernel, mdk::Device* device, const std::set<std::u16string>& refused)
    : device_(device), events_(kernel, {kLossImage, kGetImage, kPlugIn, kResume, kPlugOut}, refused) {}

void CameraDriver::SetPicture(bool present) {
  picture_ = present;
  if (device_) device_->SetPicturePresent(present);
}

void CameraDriver::PlugIn() {
  plugged_ = true;
  events_.Signal(kPlugIn);
}

void CameraDriver::PlugOut() {
  plugged_ = false;
  SetPicture(false);
  events_.Signal(kPlugOut);
}

void CameraDriver::PictureFound() {
  plugged_ = true;
  // The device learns of the picture before the programs do, so that an open made on the event
  // finds it.
  SetPicture(true);
  events_.Signal(kGetImage);
}

void CameraDriver::PictureLost() {
  SetPicture(false);
  events_.Signal(kLossImage);
}

void CameraDriver::SignalResume() { events_.Signal(kResume); }

}  // namespace sim
