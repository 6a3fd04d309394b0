/*
 * Keeps whether the camera is plugged in and has a picture, and signals a named event for each
 * action. SetPicture and SetSource both finish in ArmEnd, which works out when a source played
 * once ends and wakes the decoder's thread. That thread sleeps until then and reports the loss
 * through PictureLost. Poll leads a live source's state into the same actions.
 */
#include "devices/camera/camera_driver.h"

#include "kernel/handles.h"
#include "wince.h"

namespace sim {

CameraDriver::CameraDriver(unit::Kernel& kernel, mdk::Device* device, const std::set<std::u16string>& refused)
    : kernel_(kernel),
      device_(device),
      events_(kernel, {kLossImage, kGetImage, kPlugIn, kResume, kPlugOut}, refused),
      source_(camera::TestPictureSource()) {}

void CameraDriver::SetPicture(bool present) {
  // A repeated call with true keeps foundAt_, so the end of the footage does not move.
  if (present && !picture_) foundAt_ = kernel_.Now();
  picture_ = present;
  if (device_) device_->SetPicturePresent(present);
  ArmEnd();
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

void CameraDriver::SetSource(std::shared_ptr<camera::FrameSource> source) {
  source_ = source ? std::move(source) : std::shared_ptr<camera::FrameSource>(camera::TestPictureSource());
  foundAt_ = kernel_.Now();
  liveSeen_.reset();
  if (device_) device_->SetSource(source_);
  ArmEnd();
}

void CameraDriver::Poll() {
  auto* live = dynamic_cast<LiveSource*>(source_.get());
  if (!live) return;
  const LiveSource::State state = live->state();
  // liveSeen_ is empty after SetSource, so the first state polled is acted on; after that, a state
  // that stays the same does nothing.
  if (liveSeen_ == state) return;
  if (!liveSeen_ && !plugged_) PlugIn();  // the device opened: the camera is there
  liveSeen_ = state;
  switch (state) {
    case LiveSource::State::Waiting:
      break;
    case LiveSource::State::Picture:
      if (!picture_) PictureFound();
      break;
    case LiveSource::State::Lost:
      if (picture_) PictureLost();
      break;
  }
}

void CameraDriver::ArmEnd() {
  const auto length = source_->EndsAfter();
  std::optional<uint64_t> endsAt;
  if (picture_ && length) endsAt = foundAt_ + *length;
  // An unchanged end needs no wake: a picture found at 1000 with 5000 of footage ends at 6000, and
  // finding it again gives 6000 once more.
  if (endsAt == endsAt_) return;
  endsAt_ = endsAt;
  if (!endsAt_ && !decoderStarted_) return;
  if (!decoderStarted_) {
    decoderStarted_ = true;
    wake_ = std::make_shared<unit::Event>(false, false);
    wakeHandle_ = kernel_.handles().Insert(wake_, nullptr);
    auto process = kernel_.CreateProcess(u"device.exe");
    kernel_.CreateThread(*process, u"camera decoder", kDecoderPriority, [this] { return DecoderThread(); });
  }
  UNIT_CALL("SetEvent");
  wake_->Set();
}

uint32_t CameraDriver::DecoderThread() {
  const HANDLE wake = unit::ToHandle<HANDLE>(wakeHandle_);
  for (;;) {
    DWORD timeout = INFINITE;
    // An end already past gives a timeout of 0; the unsigned difference would wrap round instead.
    if (endsAt_) timeout = *endsAt_ > kernel_.Now() ? static_cast<DWORD>(*endsAt_ - kernel_.Now()) : 0;
    const DWORD woken = WaitForSingleObject(wake, timeout);
    if (woken == WAIT_TIMEOUT && endsAt_ && kernel_.Now() >= *endsAt_) {
      // Cleared before PictureLost, so that the ArmEnd it leads to sees no change and does not
      // wake this thread again.
      endsAt_.reset();
      PictureLost();
    } else if (woken != WAIT_OBJECT_0 && woken != WAIT_TIMEOUT) {
      return 1;
    }
  }
}

}  // namespace sim
