// The board's multimedia device "MDK1:". It takes one request record per DeviceIoControl call
// (IOCTL_MSDK_REQUEST with a 1024-byte record and no output buffer), checks it, keeps the camera
// pin's state and, while the pin runs, draws the camera picture on the screen's video plane in the
// size, turn and mirror that the last configuration asked for. The picture is the frame of the
// camera's frame source at the time since the picture was found; the plane is brought up to that
// frame whenever the screen is composed.
//
// The record: u32 Channel, u32 CtrlCode, u16 PayloadLength, 2 zero bytes, u32 PayloadPointer, then
// the payload. Channel 0 carries the 56-byte pin block with the pin codes (1 open, 0x20 configure,
// 2 run, 4 stop); channel 1 carries the 52-byte show-time block with code 4. The device is handed
// the payload's address in a 32-bit word; on a host whose addresses are wider that word holds the
// low 32 bits of the address of byte 16 of the record the device was handed, and the device checks
// exactly that.
//
// Every request, accepted or refused, goes into the device's trace, decoded field by field.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/camera/frame_source.h"
#include "gdi/surface.h"
#include "kernel/kernel.h"

namespace sim::mdk {

inline constexpr uint32_t kIoctlRequest = 0x88000408;
inline constexpr uint32_t kRecordSize = 1024;
inline constexpr uint32_t kPayloadOffset = 16;
inline constexpr uint32_t kPinPayloadLength = 56;
inline constexpr uint32_t kDisplayPayloadLength = 52;

enum PinCode : uint32_t { kOpen = 1, kRun = 2, kStop = 4, kConfig = 0x20 };
inline constexpr uint32_t kDisplayShow = 4;

// One request as the device decoded it.
struct Request {
  uint64_t time = 0;
  bool accepted = false;  // the record passed the checks
  bool succeeded = false; // the device call returned TRUE
  uint32_t error = 0;     // the error of a failed call
  std::string refusal;    // why the record was refused, empty when accepted
  // Record and payload fields by name: Channel, CtrlCode, PayloadLength, PayloadPointerOk, and for
  // a pin block Configured, PictureLevel0..3, ConfigByte, PictureWidth, PictureHeight, ConfigMode,
  // Rotation, Flip, KeepAlive, ReopenFlag, StopReason; for a show-time block ShowWord. Reserved
  // counts the non-zero bytes where the layout has none (record bytes 10 and 11 included).
  std::vector<std::pair<std::string, uint32_t>> fields;

  std::optional<uint32_t> Find(std::string_view name) const;
  // The field's value; a field the request does not have reads as 0xFFFFFFFF.
  uint32_t operator[](std::string_view name) const;
  std::string Describe() const;
};

enum class PinState { Closed, Opened, Configured, Running };

class Device {
 public:
  explicit Device(unit::Kernel& kernel);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The DeviceIoControl of an open handle. Sets `error` and returns FALSE on refusal or failure.
  bool IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                 uint32_t* returned, uint32_t* error);

  // The camera driver tells the device whether the decoder has a picture; the source's frames
  // count from the moment it is found.
  void SetPicturePresent(bool present);
  bool picturePresent() const { return picture_; }
  // What the camera shows (null: the test picture). A new source starts from its first frame.
  void SetSource(std::shared_ptr<camera::FrameSource> source);
  camera::FrameSource& source() { return *source_; }

  // Makes the device take `ms` of unit time over each accepted request with this pin code, as the
  // hardware takes a while to reconfigure; the calling thread waits inside its DeviceIoControl.
  void SetLatency(uint32_t pinCode, uint32_t ms) { latency_[pinCode] = ms; }

  // Called with every request as it is traced (the front end prints them, benchmarks time them).
  void SetObserver(std::function<void(const Request&)> observer) { observer_ = std::move(observer); }

  PinState pin() const { return pin_; }
  const std::vector<Request>& trace() const { return trace_; }
  // The accepted requests of channel 0 and 1 from index `from` of the trace on.
  std::vector<Request> Accepted(size_t from = 0) const;
  void ClearTrace() { trace_.clear(); }

  // What the pin was last configured with.
  bool flip() const { return flip_; }

 private:
  bool Refuse(Request& request, std::string why, uint32_t* error);
  bool Fail(Request& request, uint32_t code, uint32_t* error);
  void Pin(Request& request, uint32_t* error);
  void Redraw();
  // Brings the plane's pixels up to the frame of now.
  void Paint();

  unit::Kernel& kernel_;
  std::vector<Request> trace_;
  PinState pin_ = PinState::Closed;
  bool picture_ = false;
  int width_ = 0;
  int height_ = 0;
  uint32_t rotation_ = 0;
  bool flip_ = false;
  std::map<uint32_t, uint32_t> latency_;
  std::function<void(const Request&)> observer_;
  // What the plane's pixels hold now (size, turn, mirror), so that a pin started again with the
  // same configuration is shown without drawing the picture anew.
  struct Drawn {
    int width, height;
    uint32_t rotation;
    bool flip;
    uint64_t frame;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  std::optional<Drawn> drawn_;
  // The picture last drawn, kept so that a picture that comes back is a copy, not a new drawing.
  std::optional<Drawn> cachedKey_;
  unit::gdi::Surface cached_;
  unit::gdi::Surface scaled_;  // the frame in the pin's rectangle, before it is turned
  std::shared_ptr<camera::FrameSource> source_;
  uint64_t foundAt_ = 0;
  std::string failed_;  // the last decoding error reported, so that it is reported once
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sim::mdk
