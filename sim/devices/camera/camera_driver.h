// The camera and its driver on the TVP5150 decoder. Plugging the camera in and out and the decoder
// finding and losing a picture are actions; the driver signals its named event for each and tells
// the multimedia device whether a picture is there. "CameraResume" exists and is signalled only on
// request: no program relies on it.
//
// What the camera films is a frame source (the test picture unless another is given). A source
// played once ends as a lost picture: the decoder's thread (in "device.exe", as the board's
// drivers are) waits for that moment of unit time and signals the loss then. A live source (a V4L2
// camera) reports its own plug-in, picture and loss; Poll takes them to the unit.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "devices/camera/frame_source.h"
#include "devices/mdk/mdk_device.h"
#include "devices/named_events.h"
#include "kernel/sync.h"

namespace sim {

// A source whose camera comes and goes by itself.
class LiveSource : public camera::FrameSource {
 public:
  enum class State { Waiting, Picture, Lost };
  virtual State state() = 0;
};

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

  // What the camera films from now on (null: the test picture); the footage starts over.
  void SetSource(std::shared_ptr<camera::FrameSource> source);
  const camera::FrameSource& source() const { return *source_; }
  // A live source's changes since the last call become the camera's actions: it is plugged in
  // when its device opened, finds the picture with the first frame and loses it when the device
  // fails. Called by the shell between frames.
  void Poll();

  bool plugged() const { return plugged_; }
  bool picture() const { return picture_; }

 private:
  void SetPicture(bool present);
  // Sets or clears the moment at which a source played once ends, for the decoder's thread.
  void ArmEnd();
  uint32_t DecoderThread();

  // As urgent as the board's interrupt threads, above every program.
  static constexpr int kDecoderPriority = 103;

  unit::Kernel& kernel_;
  mdk::Device* device_;
  NamedEvents events_;
  bool plugged_ = false;
  bool picture_ = false;
  std::shared_ptr<camera::FrameSource> source_;
  uint64_t foundAt_ = 0;
  std::optional<uint64_t> endsAt_;
  std::shared_ptr<unit::Event> wake_;  // tells the decoder's thread that endsAt_ changed
  uint32_t wakeHandle_ = 0;
  bool decoderStarted_ = false;
  std::optional<LiveSource::State> liveSeen_;
};

}  // namespace sim
