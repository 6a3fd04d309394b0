// The foreground told to the taskbar.
#include "windows/shell.h"

#include "windows/core.h"
#include "windows/manager.h"

namespace unit::windows::shell {

void TellForeground(const Window* window) {
  WindowManager& wm = Manager();
  for (Window* top : wm.topLevels()) {
    if (!top->thread || top->destroying || !top->cls || top->cls->name != kTaskbarClass) continue;
    const UINT message = RegisterWindowMessageW(kForegroundMessage);
    if (message) Post(*top->queue, top->hwnd, message, reinterpret_cast<WPARAM>(window ? window->hwnd : nullptr), 0);
    return;
  }
}

}  // namespace unit::windows::shell
