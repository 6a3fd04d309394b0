// The camera and its driver on the TVP5150 decoder. Plugging the camera in and out and the decoder
// finding and losing a picture are actions; the driver signals its named event for each and tells
// the multimedia device whether a picture is there. "CameraResume" exists and is signalled only on
// request: no program relies on it.
#pragma once

#include <set>
#include <string>

#include "devices/mdk/mdk_device.h"
#include "devices/named_events.h"

namespace sim {

class CameraDriver {
 public:
  static inline const std::u16string kLossImage = u"CameraLossImage";
  static inline const std::u16string kGetImage = u"CameraGetImage";
  static inline const std::u16string kPlugIn = u"CameraPlugIn";
  static inline const std::u16string kPlugOut = u"CameraPlugOut";
  static inline const std::u16string kResume = u"CameraResume";

  // `device` may be null: a unit without the multimedia device still has the camera.
  CameraDriver(unit::Kernel& kernel, mdk::Device* device, const std::set<std::u16string>& refused);

  void PlugIn();
  // Unplugging also ends the picture.
  void PlugOut();
  // The decoder locks onto a picture; a camera that was not plugged in counts as plugged in now.
  void PictureFound();
  void PictureLost();
  void SignalResume();

  bool plugged() const { return plugged_; }
  bool picture() const { return picture_; }

 private:
  void SetPicture(bool present);
  mdk::Device* device_;
  NamedEvents events_;
  bool plugged_ = false;
  bool picture_ = false;
};

}  // namespace sim
