// The window manager: every window of the unit, the z-order, the foreground window, the pen
// capture, the pen and key state, and the per-thread and per-process data of the subsystem.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/screen.h"
#include "kernel/kernel.h"
#include "windows/input.h"
#include "windows/queue.h"
#include "windows/window.h"

namespace unit::windows {

// The window classes of one process; a class name is unique within its process.
struct ProcessClasses {
  std::vector<std::shared_ptr<WindowClass>> classes;
};

// A program that has just started may bring its first window to the foreground, whoever holds
// it, until one of its windows has been activated or it has looked at its message queue.
struct ProcessForeground {
  bool startup = true;
};

class WindowManager final : public Service {
 public:
  explicit WindowManager(Kernel& kernel);
  ~WindowManager() override;

  void OnThreadExit(Thread& thread) override;
  void OnProcessExit(Process& process) override;
  void CountHeld(const Process& process, std::map<std::string, size_t>& held) const override;
  bool HasWorkFor(const Thread& thread) const override;

  // --- Windows ---
  // The live window behind a handle, or null (no error set).
  std::shared_ptr<Window> Lookup(HWND hwnd) const;
  // As Lookup, with ERROR_INVALID_WINDOW_HANDLE when there is none.
  std::shared_ptr<Window> Resolve(HWND hwnd) const;
  // As Resolve, without a reference of the caller's own: for a call that sends no message and
  // calls no procedure while it uses the window, so that the handle table's reference keeps it.
  Window* Peek(HWND hwnd) const;
  // Gives the window its handle and puts it at the top of its band, or a child below its
  // siblings (the order in which a dialog's controls are created is their order).
  bool Add(const std::shared_ptr<Window>& window);
  // Takes the window out of every list and frees its handle; it is destroyed from then on.
  void Remove(Window& window);
  const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }
  // Top-level windows in z-order, the uppermost first (the topmost band before the others).
  const std::vector<Window*>& topLevels() const { return topLevels_; }
  // Moves a window to the top of its band (top-level) or of its siblings (child).
  void BringToTop(Window& window);
  // Moves a window as SetWindowPos's hWndInsertAfter says.
  void PlaceAfter(Window& window, HWND insertAfter);
  // Puts the windows that a moved top-level window owns, and its owners, next to it: owned
  // windows above their owners (BringToTop and PlaceAfter do this).
  void KeepOwnedGroup(Window& moved);
  // The visible window at a screen point, the deepest child that holds it; null where none lies.
  Window* WindowAt(POINT screen) const;
  // The desktop window: the screen itself, behind every top-level window.
  HWND desktop() const { return desktop_; }

  // --- Threads and processes ---
  ThreadState& StateOf(Thread& thread) { return thread.extensions().Get<ThreadState>(thread); }
  ThreadState& Current() { return StateOf(*CurrentThread()); }
  ProcessClasses& ClassesOf(Process& process) { return process.extensions().Get<ProcessClasses>(); }
  ProcessForeground& ForegroundOf(Process& process) { return process.extensions().Get<ProcessForeground>(); }
  // Classes of the unit itself, usable from every process (the message box's).
  std::vector<std::shared_ptr<WindowClass>>& systemClasses() { return systemClasses_; }

  // --- Foreground, capture, input ---
  Window* foreground = nullptr;
  Window* capture = nullptr;
  // The last button-down, for double-click detection.
  struct Click {
    HWND hwnd = nullptr;
    uint64_t time = 0;
    POINT pt{};
  };
  Click lastClick;
  POINT penPos{};
  bool penDown = false;
  // A pen put down on a window's non-client area: what it was put down on; the pen's messages
  // until it is lifted go nowhere, and lifting it on the same button presses the button.
  HWND framePress = nullptr;
  FramePart framePart = FramePart::Client;
  // On one of its scroll bars: the SB_ code the pen went down on and, on the thumb, how far
  // from the thumb's leading edge it went down.
  int scrollCode = -1;
  int scrollGrab = 0;
  // Per virtual key: 0x80 down, 0x01 toggled (Caps Lock and the like), as GetKeyState reports them.
  std::array<uint8_t, 256> keys{};
  // Told of every key event and character of the keyboard input (input.h).
  KeyObserver keyObserver;

  // GWL_WNDPROC values: window procedures are host addresses that do not fit the platform's 32-bit
  // LONG, so GetWindowLongW hands out a token that SetWindowLongW and CallWindowProcW take back.
  LONG ProcToken(WNDPROC proc);
  WNDPROC ProcFromToken(LONG token) const;

  gdi::Screen& screen() { return screen_; }
  // The work area (SPI_GETWORKAREA): the screen less what the taskbar set aside with
  // SPI_SETWORKAREA; the whole screen until it does.
  std::optional<RECT> workArea;
  RECT WorkArea() const;

 private:
  std::vector<gdi::ScreenWindow> ScreenWindows() const;

  Kernel& kernel_;
  gdi::Screen& screen_;
  std::vector<std::shared_ptr<Window>> windows_;
  std::vector<Window*> topLevels_;
  std::vector<std::shared_ptr<WindowClass>> systemClasses_;
  std::vector<WNDPROC> procTokens_;
  std::shared_ptr<Window> desktopWindow_;
  HWND desktop_ = nullptr;
};

WindowManager& Manager();

}  // namespace unit::windows
