/*
 * Checks one request record per call, decodes it into named fields, runs it against the camera
 * pin's state and appends it to a trace, whatever the outcome. Pin requests that succeed end in
 * Redraw, which shows or hides the video plane. The screen's compose hook calls Paint too, so the
 * plane follows time between requests. Paint takes the source's frame at the time since the
 * picture was found and draws anew only when frame or geometry changed. A pin has to be opened,
 * with a picture present, and then configured before it can run.
 */
#include "devices/mdk/mdk_device.h"

#include <cstdio>
#include <cstring>

#include "devices/mdk/test_picture.h"
#include "gdi/screen.h"
#include "wince.h"

namespace sim::mdk {

namespace {

uint32_t U32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t U16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t NonZero(const uint8_t* p, size_t n) {
  uint32_t count = 0;
  for (size_t i = 0; i < n; ++i) count += p[i] != 0;
  return count;
}

// IoControl only tests the result for null to tell known pin codes from unknown ones, so a code
// handled in Pin but absent here is refused before it gets there.
const char* PinCodeName(uint32_t code) {
  switch (code) {
    case kOpen: return "OPEN";
    case kRun: return "RUN";
    case kStop: return "STOP";
    case kConfig: return "CONFIG";
    default: return nullptr;
  }
}

}  // namespace

Device::Device(unit::Kernel& kernel) : kernel_(kernel), source_(camera::TestPictureSource()) {
  // The screen may outlive the device, or the device the screen (a unit ends its kernel first):
  // the hook holds only a token that the device takes with it.
  kernel_.Get<unit::gdi::Screen>().video().OnCompose([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) Paint();
  });
}

Device::~Device() = default;

std::optional<uint32_t> Request::Find(std::string_view name) const {
  for (const auto& [field, value] : fields)
    if (field == name) return value;
  return std::nullopt;
}

// A field that really holds 0xFFFFFFFF looks the same as an absent one; Find tells them apart.
uint32_t Request::operator[](std::string_view name) const { return Find(name).value_or(0xFFFFFFFFu); }

std::string Request::Describe() const {
  std::string text = std::to_string(time) + " ms ";
  if (!accepted) return text + "refused: " + refusal;
  for (const auto& [field, value] : fields) text += field + "=" + std::to_string(value) + " ";
  text += succeeded ? "-> ok" : "-> failed " + std::to_string(error);
  return text;
}

// Requests that passed the checks but then failed, such as a run on a closed pin, are included.
std::vector<Request> Device::Accepted(size_t from) const {
  std::vector<Request> out;
  for (size_t i = from; i < trace_.size(); ++i)
    if (trace_[i].accepted) out.push_back(trace_[i]);
  return out;
}

bool Device::Refuse(Request& request, std::string why, uint32_t* error) {
  request.refusal = std::move(why);
  request.error = ERROR_INVALID_PARAMETER;
  *error = ERROR_INVALID_PARAMETER;
  // The request is moved into the trace, so the observer gets the traced copy and the caller has
  // to return at once.
  trace_.push_back(std::move(request));
  if (observer_) observer_(trace_.back());
  return false;
}

// Only marks the request; IoControl traces it once Pin is back, so a failed call leaves one entry,
// not two.
bool Device::Fail(Request& request, uint32_t code, uint32_t* error) {
  request.succeeded = false;
  request.error = code;
  *error = code;
  return false;
}

bool Device::IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                       uint32_t* returned, uint32_t* error) {
  Request request;
  request.time = kernel_.Now();
  if (returned) *returned = 0;
  if (code != kIoctlRequest) return Refuse(request, "unknown control code " + std::to_string(code), error);
  if (in == nullptr) return Refuse(request, "no record", error);
  // The exact size makes every read below stay inside the record: the last payload byte read is 16
  // + 55 = 71.
  if (inSize != kRecordSize) return Refuse(request, "record of " + std::to_string(inSize) + " bytes", error);
  if (out != nullptr || outSize != 0) return Refuse(request, "an output buffer", error);

  const auto* record = static_cast<const uint8_t*>(in);
  const uint32_t channel = U32(record), ctrl = U32(record + 4);
  const uint16_t length = U16(record + 8);
  const uint32_t pointer = U32(record + 12);
  const auto expected = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record + kPayloadOffset));
  request.fields = {{"Channel", channel}, {"CtrlCode", ctrl}, {"PayloadLength", length}};

  if (channel > 1) return Refuse(request, "channel " + std::to_string(channel), error);
  if (channel == 0 && PinCodeName(ctrl) == nullptr)
    return Refuse(request, "unknown pin code " + std::to_string(ctrl), error);
  if (channel == 1 && ctrl != kDisplayShow)
    return Refuse(request, "unknown display code " + std::to_string(ctrl), error);
  const uint32_t wanted = channel == 0 ? kPinPayloadLength : kDisplayPayloadLength;
  if (length != wanted) return Refuse(request, "payload of " + std::to_string(length) + " bytes", error);
  if (pointer != expected) return Refuse(request, "payload pointer does not point into the record", error);

  const uint8_t* p = record + kPayloadOffset;
  request.accepted = true;
  request.fields.emplace_back("PayloadPointerOk", 1);
  if (channel == 0) {
    // Pin reads fields back by these names, so a name changed here alone would reach it as
    // 0xFFFFFFFF. The named fields and the Reserved ranges together cover all 56 payload bytes;
    // non-zero reserved bytes are counted, not refused.
    request.fields.insert(request.fields.end(),
                          {{"Configured", U32(p)},
                           {"PictureLevel0", p[4]},
                           {"PictureLevel1", p[5]},
                           {"PictureLevel2", p[6]},
                           {"PictureLevel3", p[7]},
                           {"ConfigByte", p[24]},
                           {"PictureWidth", U16(p + 26)},
                           {"PictureHeight", U16(p + 28)},
                           {"ConfigMode", U32(p + 32)},
                           {"Rotation", U32(p + 36)},
                           {"Flip", U32(p + 40)},
                           {"KeepAlive", U32(p + 44)},
                           {"ReopenFlag", U32(p + 48)},
                           {"StopReason", U16(p + 52)},
                           {"Reserved", NonZero(record + 10, 2) + NonZero(p + 8, 16) + NonZero(p + 25, 1) +
                                            NonZero(p + 30, 2) + NonZero(p + 54, 2)}});
    Pin(request, error);
  } else {
    // The show-time request readies the display for the video plane; there is nothing to do on
    // the unit beyond accepting it.
    request.fields.insert(request.fields.end(), {{"ShowWord", U32(p + 16)},
                                                 {"Reserved", NonZero(record + 10, 2) + NonZero(p, 16) +
                                                                  NonZero(p + 20, 32)}});
    request.succeeded = true;
  }
  // Read before the move below empties the request.
  const bool ok = request.succeeded;
  trace_.push_back(std::move(request));
  if (observer_) observer_(trace_.back());
  if (ok) *error = 0;
  return ok;
}

void Device::Pin(Request& request, uint32_t* error) {
  const uint32_t ctrl = request["CtrlCode"];
  request.succeeded = true;
  // The wait comes before the state is looked at, so a picture found or lost meanwhile counts. The
  // request's time was taken before it.
  if (auto slow = latency_.find(ctrl); slow != latency_.end() && slow->second != 0) ::Sleep(slow->second);
  switch (ctrl) {
    case kOpen:
      // The decoder must see a camera picture for the pin to open.
      if (!picture_) {
        Fail(request, ERROR_NOT_READY, error);
        return;
      }
      // This also takes a running pin back: Redraw hides the plane, and a run fails until the next
      // configuration.
      pin_ = PinState::Opened;
      break;
    case kConfig:
      if (pin_ == PinState::Closed) {
        Fail(request, ERROR_NOT_READY, error);
        return;
      }
      width_ = static_cast<int>(request["PictureWidth"]);
      height_ = static_cast<int>(request["PictureHeight"]);
      rotation_ = request["Rotation"];
      flip_ = request["Flip"] != 0;
      // A running pin stays running, and Redraw shows it in the new geometry at once.
      if (pin_ == PinState::Opened) pin_ = PinState::Configured;
      break;
    case kRun:
      if (pin_ == PinState::Closed || pin_ == PinState::Opened) {
        Fail(request, ERROR_NOT_READY, error);
        return;
      }
      pin_ = PinState::Running;
      break;
    case kStop:
      // The overlay goes off with the pin (Redraw): the windows under it show as they last drew
      // themselves, and none of them is asked to repaint.
      pin_ = PinState::Closed;
      break;
    default:
      break;
  }
  Redraw();
}

void Device::SetPicturePresent(bool present) {
  // Has to precede the assignment: only a change from absent to present restarts the source's
  // time, and a repeated report does not.
  if (present && !picture_) foundAt_ = kernel_.Now();
  picture_ = present;
  Redraw();
}

void Device::SetSource(std::shared_ptr<camera::FrameSource> source) {
  source_ = source ? std::move(source) : camera::TestPictureSource();
  // The new footage starts now, and nothing drawn from the old one is reused.
  foundAt_ = kernel_.Now();
  // The keys hold frame and geometry but not the source, so frame 0 of the new footage would pass
  // for frame 0 of the old.
  drawn_.reset();
  cachedKey_.reset();
  failed_.clear();
  Redraw();
}

void Device::Redraw() {
  auto& video = kernel_.Get<unit::gdi::Screen>().video();
  if (pin_ != PinState::Running) {
    video.Hide();
    return;
  }
  // The pixels are brought up to date before the plane is shown, so no older picture appears
  // first.
  Paint();
  video.Show(video.picture().bounds());
}

void Device::Paint() {
  if (pin_ != PinState::Running) return;
  unit::gdi::Surface& plane = kernel_.Get<unit::gdi::Screen>().video().picture();
  // A running pin without a picture shows black, as the decoder's output does; so does a source
  // that has ended.
  std::optional<Drawn> wanted;
  if (picture_ && width_ > 0 && height_ > 0)
    if (auto frame = source_->FrameAt(kernel_.Now() - foundAt_))
      wanted = Drawn{width_, height_, rotation_, flip_, *frame};
  // Two empty values are equal as well, but drawn_ is also empty before the first drawing, when
  // the plane need not be black yet. Black is therefore filled each time.
  if (wanted == drawn_ && wanted) return;
  if (wanted) {
    // drawn_ tells what the plane holds, cachedKey_ what cached_ holds. After black, drawn_ is
    // empty while the key may still match, and a copy is enough.
    if (cachedKey_ != wanted) {
      // Rotation values past 3 are taken modulo 4, as the pin's hardware reads two bits of them.
      scaled_.Resize(width_, height_);
      std::string error;
      // A failed frame is cached as black under its key, so it is not tried again at every
      // compose.
      if (!source_->Draw(wanted->frame, scaled_, &error)) {
        scaled_.Fill(0);
        if (error != failed_) std::fprintf(stderr, "camera: %s: %s\n", source_->Describe().c_str(), error.c_str());
        failed_ = error;
      }
      if (rotation_ % 4 == 0 && !flip_)
        cached_ = scaled_;
      else
        cached_ = mdk::Orient(scaled_, static_cast<int>(rotation_ % 4), flip_);
      cachedKey_ = wanted;
    }
    // Black around a picture that does not fill the screen.
    if (cached_.width() < plane.width() || cached_.height() < plane.height()) plane.Fill(0);
    // Centres the picture: 720 wide on a plane of 800 starts at 40, while 900 wide gives -50.
    plane.CopyFrom(cached_, (plane.width() - cached_.width()) / 2, (plane.height() - cached_.height()) / 2);
  } else {
    plane.Fill(0);
  }
  drawn_ = wanted;
}

}  // namespace sim::mdk
