// The fixture of the viewer's behaviour tests: a unit booted from an image the test describes,
// Backeye started on it, and what a user, a driver or another program would see of it: the debug
// log, the multimedia device's trace, the windows, the registry and the screen.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "unit/unit.h"
#include "wince.h"

// Registry text on top of the default unit image, whose "AVIN" key stores no turn, not mirrored.
inline constexpr const char* kStoredOrientation = "";
inline constexpr const char* kNoSettingsKey = "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\AVIN]\n";

// The messages Backeye's window takes from outside: the board's power key, and the request to close.
inline constexpr UINT kPowerKey = 0x7001;
inline constexpr UINT kExit = 0x7002;

// The helpers are public so that tables of cases can drive the fixture from their lambdas.
class ViewerTest : public ::testing::Test {
 public:
  void TearDown() override;

  // Boots the default unit, with `registry` added on top of its image.
  void Boot(const std::string& registry = kStoredOrientation);
  void Boot(sim::UnitOptions options);
  // Starts Backeye and lets it settle; its window must exist afterwards.
  void StartViewer();
  // Starts a peer program ("videoplayer.exe", "mobiletv.exe", "mobiledata.exe") and lets it settle.
  void StartPeer(std::u16string_view program);

  sim::Unit& unit() { return *unit_; }
  bool Settle() { return unit_->RunUntilIdle(); }

  // -- What the viewer wrote, and what the peers recorded ("[MERIDOX] ..." lines).
  size_t LogMark() const { return unit_->log().Size(); }
  std::vector<std::u16string> ViewerLines(size_t from = 0) const;
  // The peers' records without their times: "[MERIDOX] MTK3351_AV-IN 0".
  std::vector<std::u16string> PeerLines(size_t from = 0) const;
  bool Logged(std::u16string_view text, size_t from = 0) const;
  size_t Count(std::u16string_view text, size_t from = 0) const;
  // Unit time of the first line at or after `from` that contains `text`.
  std::optional<uint64_t> TimeOf(std::u16string_view text, size_t from = 0) const;

  // -- What the device was asked, from mark `from` on: accepted requests only, and as a short text
  // such as "SHOW OPEN CONFIG RUN" (a failed one is marked "OPEN!").
  size_t DeviceMark() const { return unit_->multimedia()->trace().size(); }
  std::vector<sim::mdk::Request> Requests(size_t from = 0) const;
  std::string Codes(size_t from = 0) const;

  // -- AvInputNotify's codes from mark `from` on.
  size_t AvMark() const;
  std::vector<uint32_t> AvCodes(size_t from = 0) const;

  // -- The viewer's window as others see it.
  HWND Window() const;
  bool Visible() const;
  bool Topmost() const;
  bool Foreground() const;
  HWND Taskbar() const { return FindWindowW(TEXT("HHTaskBar"), NULL); }

  // -- Settings as stored.
  std::optional<DWORD> Stored(const WCHAR* value);

  // -- Actions of a user and of other programs.
  void Tap(int x, int y);
  void DoubleTap(int x, int y);
  void Send(UINT message);  // posted to the viewer's window, as another program does
  void Picture() {  // the camera finds a picture and the unit settles
    unit_->camera().PictureFound();
    Settle();
  }

 private:
  std::unique_ptr<sim::Unit> unit_;
};
