// Expected message sequences for the window manager's conformance tests, in the manner of Wine's
// message tests: windows of the test record what reaches their procedure, with how it arrived,
// and a test compares the record with a table of {window, message, how, wParam, lParam} in one
// call. Platform calls only.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "wince.h"

namespace msgseq {

// How a message reached the window procedure, and which parameters a table entry checks.
enum : unsigned {
  sent = 0x01,        // called by SendMessageW or by the window manager itself
  posted = 0x02,      // taken by the test's loop from the posted messages and dispatched
  dispatched = 0x04,  // taken by the test's loop from what the queue makes (input and the characters
                      // made of it, WM_PAINT, WM_TIMER)
  wparam = 0x10,      // compare wParam
  lparam = 0x20,      // compare lParam
  swp = 0x40,         // WM_WINDOWPOSCHANGING/CHANGED: compare the record's flags (the documented ones)
  geometry = 0x80,    // WM_WINDOWPOSCHANGING/CHANGED: compare the record's x, y, cx and cy
  optional = 0x100,   // the entry may be missing
};

// The WINDOWPOS flags a table compares: the platform's documented ones, without the bits that
// the desktop adds for itself (SWP_NOCLIENTSIZE, SWP_NOCLIENTMOVE, SWP_STATECHANGED).
constexpr UINT kDocumentedSwp = 0x07FF;

struct Entry {
  int window;  // the number the window was created with (its creation parameter)
  UINT message;
  unsigned flags;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  WINDOWPOS pos = {};  // the record of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED
};

// A table entry for a WINDOWPOS message: its record's flags, and its place and size if given.
inline Entry Pos(int window, UINT message, UINT swpFlags, unsigned how = sent) {
  Entry e{window, message, how | swp};
  e.pos.flags = swpFlags;
  return e;
}
inline Entry Pos(int window, UINT message, UINT swpFlags, int x, int y, int cx, int cy, unsigned how = sent) {
  Entry e = Pos(window, message, swpFlags, how | geometry);
  e.pos.x = x;
  e.pos.y = y;
  e.pos.cx = cx;
  e.pos.cy = cy;
  return e;
}

// Messages that a recording window keeps out of the record unless a test asks for them.
inline std::vector<UINT> g_ignored;

inline std::vector<Entry> g_log;
inline const MSG* g_dispatching = nullptr;

inline int WindowNumber(HWND hwnd) { return static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

inline bool Generated(UINT message) {
  return message == WM_PAINT || message == WM_TIMER || (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// Messages of the desktop that the handheld platform never sends (its windows have no non-client
// area, no input method context, no cursor): the tables leave them out (docs/platforms.md).
inline bool DesktopOnly(UINT message) {
  switch (message) {
    case 0x001C:  // WM_ACTIVATEAPP
    case 0x0020:  // WM_SETCURSOR
    case 0x0021:  // WM_MOUSEACTIVATE
    case 0x0024:  // WM_GETMINMAXINFO
    case 0x003D:  // WM_GETOBJECT
    case 0x007C:  // WM_STYLECHANGING
    case 0x007D:  // WM_STYLECHANGED
    case 0x007F:  // WM_GETICON
    case 0x0081:  // WM_NCCREATE
    case 0x0082:  // WM_NCDESTROY
    case 0x0083:  // WM_NCCALCSIZE
    case 0x0084:  // WM_NCHITTEST
    case 0x0085:  // WM_NCPAINT
    case 0x0086:  // WM_NCACTIVATE
    case 0x0088:  // WM_SYNCPAINT
    case 0x0210:  // WM_PARENTNOTIFY
    case 0x0281:  // WM_IME_SETCONTEXT
    case 0x0282:  // WM_IME_NOTIFY
    case 0x030F:  // WM_QUERYNEWPALETTE
      return true;
    default:
      return false;
  }
}

inline void Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DesktopOnly(message)) return;
  for (UINT ignored : g_ignored)
    if (ignored == message) return;
  unsigned how = sent;
  if (g_dispatching && g_dispatching->hwnd == hwnd && g_dispatching->message == message &&
      g_dispatching->wParam == wParam && g_dispatching->lParam == lParam)
    how = Generated(message) ? dispatched : posted;
  Entry entry{WindowNumber(hwnd), message, how, wParam, lParam};
  if ((message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED) && lParam)
    entry.pos = *reinterpret_cast<const WINDOWPOS*>(lParam);
  g_log.push_back(entry);
}

// A window procedure that records everything and then does the default; WM_CREATE takes the
// window's number from the creation parameter.
inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  Record(hwnd, message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Dispatches whatever the calling thread's queue holds, marking each message as it goes.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    const MSG* outer = g_dispatching;
    g_dispatching = &msg;
    DispatchMessageW(&msg);
    g_dispatching = outer;
  }
}

inline std::string Describe(const Entry& e) {
  char text[160];
  const char* how = (e.flags & sent) ? "sent" : (e.flags & posted) ? "posted" : "dispatched";
  int n = std::snprintf(text, sizeof text, "{%d, 0x%04x, %s%s, wParam 0x%llx, lParam 0x%llx", e.window, e.message, how,
                        (e.flags & optional) ? " optional" : "", static_cast<unsigned long long>(e.wParam),
                        static_cast<unsigned long long>(e.lParam));
  if (e.message == WM_WINDOWPOSCHANGING || e.message == WM_WINDOWPOSCHANGED)
    std::snprintf(text + n, sizeof text - n, ", swp 0x%04x at %d,%d size %dx%d", e.pos.flags & kDocumentedSwp, e.pos.x,
                  e.pos.y, e.pos.cx, e.pos.cy);
  return std::string(text) + "}";
}

inline bool Same(const Entry& e, const Entry& g) {
  return e.window == g.window && e.message == g.message && (e.flags & (sent | posted | dispatched)) == g.flags &&
         (!(e.flags & wparam) || e.wParam == g.wParam) && (!(e.flags & lparam) || e.lParam == g.lParam) &&
         (!(e.flags & swp) || (e.pos.flags & kDocumentedSwp) == (g.pos.flags & kDocumentedSwp)) &&
         (!(e.flags & geometry) ||
          (e.pos.x == g.pos.x && e.pos.y == g.pos.y && e.pos.cx == g.pos.cx && e.pos.cy == g.pos.cy));
}

// Compares the record with `expected` and clears it. An optional entry that does not match the
// message at its place is passed over.
inline ::testing::AssertionResult Matches(const std::vector<Entry>& expected) {
  std::vector<Entry> got = std::move(g_log);
  g_log.clear();
  size_t g = 0;
  bool ok = true;
  for (const Entry& e : expected) {
    if (g < got.size() && Same(e, got[g])) {
      ++g;
    } else if (!(e.flags & optional)) {
      ok = false;
      break;
    }
  }
  ok = ok && g == got.size();
  if (ok) return ::testing::AssertionSuccess();
  std::string text = "expected:\n";
  for (const Entry& e : expected) text += "  " + Describe(e) + "\n";
  text += "got:\n";
  for (const Entry& g : got) text += "  " + Describe(g) + "\n";
  return ::testing::AssertionFailure() << text;
}

}  // namespace msgseq
