// The fixture of the keyboard's behaviour tests: a unit booted from the default image (or one
// the test describes), Digipad loaded into the test's own unit process through its exports, and
// an IIMCallback that records every call with the unit time, as the input panel would see them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/sip/held_callback.h"
#include "unit/unit.h"
#include "wince.h"

namespace digipad_test {

extern const CLSID kClsidDigipad;

// The calls that reach the input panel, one line each: "SendVirtualKey(16, 4) +100",
// "SendCharEvents(65, 0x20000080, 0x41) +0", "SendString(й) +0", "SetImInfo" ... The time is
// unit milliseconds since the recording began.
class RecordingCallback final : public sip::HeldCallback {
 public:
  void Start() { events.clear(), origin_ = GetTickCount(); }
  std::vector<std::string> events;
  int setImInfoCalls = 0;
  HRESULT result = S_OK;  // what every Send* call answers

  STDMETHOD(SetImInfo)(IMINFO* pimi) override;
  STDMETHOD(SendVirtualKey)(BYTE bVk, DWORD dwFlags) override;
  STDMETHOD(SendCharEvents)(UINT uVk, UINT uKeyFlags, UINT uChars, UINT* puShift, UINT* puChars) override;
  STDMETHOD(SendString)(BSTR ptszStr, DWORD dwChars) override;

 private:
  void Add(const std::string& call);
  DWORD origin_ = 0;
};

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadNowFn = HRESULT (*)();

class DigipadTest : public ::testing::Test {
 protected:
  // The panel as the input-panel manager docks it on the 800 x 480 screen.
  static constexpr RECT kDock = {0, 319, 465, 480};

  explicit DigipadTest(sim::UnitOptions options = NoPanel());
  ~DigipadTest() override;
  static sim::UnitOptions NoPanel();

  // A new input-method object from Digipad's class factory.
  IInputMethod* Create();
  // Creates the object, selects it into a panel window docked at kDock, places it, registers
  // the recording callback and shows it, as the input-panel manager does.
  void SelectAndShow();
  // The keyboard window that Select made (a child of the panel window).
  HWND KeyboardWindow() const;

  // Hands the test thread's queued messages (pen input, paints) to its windows until none is left.
  void Pump();
  // Pen input on the keyboard window, in its client coordinates.
  void PenDown(int x, int y);
  void PenUp(int x, int y);
  void Tap(int x, int y);
  void DoubleTap(int x, int y);

  sim::Unit unit_;
  HMODULE module_ = nullptr;
  GetClassObjectFn getClassObject_ = nullptr;
  CanUnloadNowFn canUnloadNow_ = nullptr;
  IInputMethod* method_ = nullptr;
  HWND panel_ = nullptr;
  RecordingCallback callback_;
};

// Centres of a few keys, in keyboard coordinates.
struct Point {
  int x, y;
};
inline constexpr Point kKeyA{49, 78};
inline constexpr Point kKeyC{115, 111};
inline constexpr Point kKeyQ{49, 45};
inline constexpr Point kKeyX{82, 111};
inline constexpr Point kKey1{49, 14};
inline constexpr Point kKeySlash{346, 111};
inline constexpr Point kKeyComma{280, 111};
inline constexpr Point kKeyShift{16, 111};
inline constexpr Point kKeyCapsLock{16, 78};
inline constexpr Point kKeyCtrl{16, 144};
inline constexpr Point kKeyAlt{82, 144};
inline constexpr Point kKeyLanguage{49, 144};
inline constexpr Point kKeySpace{181, 144};
inline constexpr Point kKeyLeft{346, 144};
inline constexpr Point kKeyTab{16, 45};
inline constexpr Point kKeyEnter{429, 78};
inline constexpr Point kKeyBackspace{445, 14};

}  // namespace digipad_test
