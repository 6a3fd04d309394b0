// The window manager as tests and the simulator see it from outside the unit's programs: which
// windows there are and in what state, what the screen shows, and the message boxes waiting for
// an answer. Pen input is in input.h. Every call must come from a unit thread (an attached host
// thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/surface.h"
#include "wince/user.h"

namespace unit::windows {

struct WindowState {
  HWND hwnd = nullptr;
  HWND parent = nullptr;
  std::u16string className;
  std::u16string title;
  RECT rect{};           // on the screen
  bool visible = false;  // on the screen: visible with all its ancestors
  bool topmost = false;
  bool foreground = false;
  bool enabled = true;
  uint32_t threadId = 0;
  uint32_t processId = 0;
};

std::optional<WindowState> DescribeWindow(HWND hwnd);
// The top-level windows of every process in z-order, the uppermost first.
std::vector<WindowState> TopLevelWindows();
// Top-level windows by class name and title (case-insensitive; an empty one matches any), in
// z-order.
std::vector<HWND> FindWindows(std::u16string_view className, std::u16string_view title = {});

// What the screen shows now (windows, then the video plane above them where it is shown).
gdi::Surface Screenshot();
bool SaveScreenshot(const std::string& pngPath);
// What a top-level window and its children last drew, whatever lies above it on the screen;
// (0, 0) is the window's top-left corner. Empty for a window that is gone or not top-level.
gdi::Surface WindowPicture(HWND hwnd);

// The uppermost message box still waiting for an answer, or null.
HWND FindMessageBox();
// The text of a message box (its caption is its window text).
std::u16string MessageBoxText(HWND box);
// Answers a message box as a tap on a button would: `result` is the button's identifier (IDOK,
// IDCANCEL, ...), 0 for the box's first button. Null `box` means the uppermost one. False when
// there is no such box or it has no such button.
bool DismissMessageBox(HWND box = nullptr, int result = 0);
// Answers it with the button whose label is `label` ("No"); false when it has none.
bool DismissMessageBox(HWND box, std::u16string_view label);
// The labels of a message box's buttons, in order (null `box`: the uppermost one).
std::vector<std::u16string> MessageBoxButtons(HWND box);
// The uppermost visible dialog of the dialog manager, or null, and a tap on its button labelled
// `label` (without its '&' marks); false when it has no such enabled button.
HWND FindDialog();
bool PressDialogButton(HWND dialog, std::u16string_view label);

}  // namespace unit::windows
