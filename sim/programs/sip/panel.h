// The input method as the panel holds it: loading its DLL, creating it through its class
// factory, selecting it into the panel window, docking the panel, showing and hiding it, and
// releasing and unloading it when it is switched off.
#pragma once

#include <string>
#include <vector>

#include "callback.h"
#include "registry_scan.h"

namespace sip {

class Panel {
 public:
  explicit Panel(HWND window);
  // Frees the panel's memory only: a process that is ended from outside gets no more platform
  // calls from its module's statics. Close first to release the input method.
  ~Panel() = default;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Loads and selects the registered input method; false (logged) when there is none or it
  // can't be loaded. Already on: true.
  bool SwitchOn();
  // Hides the panel, deselects and releases the input method, and unloads its DLL once it
  // says it can be unloaded.
  void SwitchOff();
  // Each change of the panel's state is told to the top-level windows (WM_SETTINGCHANGE with
  // SPI_SETSIPINFO) and drops a pending lowering.
  bool Show();
  bool Hide();
  // SHSipPreference's SIP_DOWN: lowered when the timer goes off (TimerWentOff), unless `asking` is
  // an input dialog; SIP_UNCHANGED; SIP_INPUTDIALOG.
  void HideLater(HWND asking);
  void Keep();
  void MarkInputDialog(HWND dialog);
  void TimerWentOff(UINT_PTR id);
  // Switches off and unloads what is still loaded, as the panel closes.
  void Close();

  bool on() const { return method_ != nullptr; }
  bool shown() const { return shown_; }

 private:
  bool Load(const InputMethodEntry& entry);
  // Asks the input method for its size and docks the panel along the bottom of the screen.
  void Dock();
  void Place(int width, int height);
  void UnloadLingering();

  HWND window_;
  PanelCallback callback_;
  HMODULE module_ = nullptr;
  std::u16string server_;
  IInputMethod* method_ = nullptr;
  RECT dock_{};
  bool shown_ = false;
  bool lowering_ = false;  // a SIP_DOWN waits for its timer
  std::vector<HWND> inputDialogs_;
  // DLLs that still had live objects when they were switched off; retried at the next switch.
  std::vector<std::pair<HMODULE, std::u16string>> lingering_;
};

}  // namespace sip
