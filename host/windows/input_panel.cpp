// The input panel's record and requests.
#include "windows/input_panel.h"

#include <algorithm>

#include "windows/core.h"
#include "windows/manager.h"

namespace unit::windows::panel {

namespace {

LONG Area(const RECT& r) { return std::max<LONG>(0, r.right - r.left) * std::max<LONG>(0, r.bottom - r.top); }

bool Sized(const SIPINFO* info) {
  if (!info || info->cbSize != sizeof(SIPINFO)) {
    SetError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

}  // namespace

HWND Window() { return FindWindowW(kClass, nullptr); }

bool Request(UINT message, WPARAM wParam) {
  HWND panel = Window();
  if (!panel) {
    SetError(ERROR_NOT_SUPPORTED);
    return false;
  }
  if (!SendMessageW(panel, message, wParam, 0)) {
    SetError(ERROR_NOT_READY);
    return false;
  }
  return true;
}

RECT VisibleDesktop(const RECT& workArea, const RECT& panel, bool shown) {
  const RECT covered{std::max(workArea.left, panel.left), std::max(workArea.top, panel.top),
                     std::min(workArea.right, panel.right), std::min(workArea.bottom, panel.bottom)};
  if (!shown || Area(covered) == 0) return workArea;
  // What is left above, below, left and right of the panel; the largest of them.
  const RECT candidates[] = {
      {workArea.left, workArea.top, workArea.right, covered.top},
      {workArea.left, covered.bottom, workArea.right, workArea.bottom},
      {workArea.left, workArea.top, covered.left, workArea.bottom},
      {covered.right, workArea.top, workArea.right, workArea.bottom},
  };
  const RECT* best = &candidates[0];
  for (const RECT& candidate : candidates)
    if (Area(candidate) > Area(*best)) best = &candidate;
  return Area(*best) > 0 ? *best : RECT{workArea.left, workArea.top, workArea.left, workArea.top};
}

bool GetInfo(SIPINFO* info) {
  if (!Sized(info)) return false;
  if (info->dwImDataSize != 0) {
    SetError(ERROR_NOT_SUPPORTED);
    return false;
  }
  const RECT workArea = Manager().WorkArea();
  info->fdwFlags = SIPF_OFF;
  info->rcSipRect = RECT{};
  info->pvImData = nullptr;
  if (HWND window = Window()) {
    const bool shown = (SendMessageW(window, kQuery, 0, 0) & kStateShown) != 0;
    GetWindowRect(window, &info->rcSipRect);
    info->fdwFlags = SIPF_DOCKED | (shown ? SIPF_ON : 0);
    info->rcVisibleDesktop = VisibleDesktop(workArea, info->rcSipRect, shown);
  } else {
    info->rcVisibleDesktop = workArea;
  }
  return true;
}

bool SetInfo(const SIPINFO* info) {
  if (!Sized(info)) return false;
  return Request((info->fdwFlags & SIPF_ON) ? kShow : kHide);
}

}  // namespace unit::windows::panel
