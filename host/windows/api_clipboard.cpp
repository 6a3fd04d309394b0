// Exported calls: the clipboard. One clipboard serves the whole unit. A thread opens it (for a
// window of its own, or for none), and while it is open no other thread may; the thread that
// empties it becomes its owner's thread, and what it then sets is the clipboard's to free: a block
// given with SetClipboardData is freed with LocalFree when it is replaced or the clipboard is
// emptied. The platform makes no format out of another, so CF_UNICODETEXT is all a text is.
#include <algorithm>
#include <utility>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/thread.h"
#include "wince.h"
#include "windows/manager.h"

using namespace unit;
using namespace unit::windows;

namespace {

struct Clipboard : Service {
  // What it holds at the end is freed with the rest of local memory.
  explicit Clipboard(Kernel&) {}

  // A thread that ends with the clipboard open leaves it for the others.
  void OnThreadExit(Thread& thread) override {
    if (openBy == &thread) openBy = nullptr;
  }

  void Free() {
    for (auto& [format, data] : formats)
      if (data) LocalFree(data);
    formats.clear();
  }

  bool OpenedHere() const { return openBy && openBy == CurrentThread(); }

  Thread* openBy = nullptr;  // the thread that has it open
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::vector<std::pair<UINT, HANDLE>> formats;  // in the order they were set
};

Clipboard& TheClipboard() { return TheKernel().Get<Clipboard>(); }

}  // namespace

extern "C" {

BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
  UNIT_CALL("OpenClipboard");
  if (hWndNewOwner && !Manager().Resolve(hWndNewOwner)) return FALSE;
  Clipboard& clipboard = TheClipboard();
  // A thread may open it again while it holds it; another must wait until it is closed.
  if (clipboard.openBy && !clipboard.OpenedHere()) {
    SetError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  clipboard.openBy = CurrentThread();
  clipboard.openWindow = hWndNewOwner;
  return TRUE;
}

BOOL WINAPI CloseClipboard(void) {
  UNIT_CALL("CloseClipboard");
  Clipboard& clipboard = TheClipboard();
  if (!clipboard.OpenedHere()) {
    SetError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  clipboard.openBy = nullptr;
  clipboard.openWindow = nullptr;
  return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
  UNIT_CALL("EmptyClipboard");
  Clipboard& clipboard = TheClipboard();
  if (!clipboard.OpenedHere()) {
    SetError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  clipboard.Free();
  clipboard.owner = clipboard.openWindow;
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
  UNIT_CALL("SetClipboardData");
  Clipboard& clipboard = TheClipboard();
  if (!clipboard.OpenedHere()) {
    SetError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (uFormat == 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The block must be one of local memory: the clipboard frees it with LocalFree.
  if (hMem && LocalSize(hMem) == 0 && GetLastError() == ERROR_INVALID_HANDLE) return nullptr;
  auto it = std::find_if(clipboard.formats.begin(), clipboard.formats.end(),
                         [&](const auto& entry) { return entry.first == uFormat; });
  if (it == clipboard.formats.end()) {
    clipboard.formats.emplace_back(uFormat, hMem);
  } else {
    if (it->second && it->second != hMem) LocalFree(it->second);
    it->second = hMem;
  }
  return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
  UNIT_CALL("GetClipboardData");
  Clipboard& clipboard = TheClipboard();
  if (!clipboard.OpenedHere()) {
    SetError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  for (const auto& [format, data] : clipboard.formats)
    if (format == uFormat) return data;
  SetError(ERROR_NOT_FOUND);
  return nullptr;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  UNIT_CALL("IsClipboardFormatAvailable");
  for (const auto& entry : TheClipboard().formats)
    if (entry.first == format) return TRUE;
  return FALSE;
}

int WINAPI CountClipboardFormats(void) {
  UNIT_CALL("CountClipboardFormats");
  return static_cast<int>(TheClipboard().formats.size());
}

UINT WINAPI EnumClipboardFormats(UINT format) {
  UNIT_CALL("EnumClipboardFormats");
  Clipboard& clipboard = TheClipboard();
  if (!clipboard.OpenedHere()) {
    SetError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  SetError(ERROR_SUCCESS);
  const auto& formats = clipboard.formats;
  if (format == 0) return formats.empty() ? 0 : formats.front().first;
  for (size_t i = 0; i + 1 < formats.size(); ++i)
    if (formats[i].first == format) return formats[i + 1].first;
  return 0;
}

HWND WINAPI GetClipboardOwner(void) {
  UNIT_CALL("GetClipboardOwner");
  return TheClipboard().owner;
}

HWND WINAPI GetOpenClipboardWindow(void) {
  UNIT_CALL("GetOpenClipboardWindow");
  return TheClipboard().openWindow;
}

}  // extern "C"
