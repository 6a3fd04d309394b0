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
};

struct Entry {
  int window;  // the number the window was created with (its creation parameter)
  UINT message;
  unsigned flags;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Messages that a recording window keeps out of the record unless a test asks for them.
inline std::vector<UINT> g_ignored;

inline std::vector<Entry> g_log;
inline const MSG* g_dispatching = nullptr;

inline int WindowNumber(HWND hwnd) { return static_cast<int>(GetWindowLongW(hwnd, GWL_USERDATA)); }

inline bool Generated(UINT message) {
  return message == WM_PAINT || message == WM_TIMER || (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

inline void Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  for (UINT ignored : g_ignored)
    if (ignored == message) return;
  unsigned how = sent;
  if (g_dispatching && g_dispatching->hwnd == hwnd && g_dispatching->message == message &&
      g_dispatching->wParam == wParam && g_dispatching->lParam == lParam)
    how = Generated(message) ? dispatched : posted;
  g_log.push_back(Entry{WindowNumber(hwnd), message, how, wParam, lParam});
}

// A window procedure that records everything and then does the default; WM_CREATE takes the
// window's number from the creation parameter.
inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongW(hwnd, GWL_USERDATA, static_cast<LONG>(reinterpret_cast<intptr_t>(create->lpCreateParams)));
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
  char text[96];
  const char* how = (e.flags & sent) ? "sent" : (e.flags & posted) ? "posted" : "dispatched";
  std::snprintf(text, sizeof text, "{%d, 0x%04x, %s, wParam 0x%llx, lParam 0x%llx}", e.window, e.message, how,
                static_cast<unsigned long long>(e.wParam), static_cast<unsigned long long>(e.lParam));
  return text;
}

// Compares the record with `expected` and clears it.
inline ::testing::AssertionResult Matches(const std::vector<Entry>& expected) {
  std::vector<Entry> got = std::move(g_log);
  g_log.clear();
  bool ok = got.size() == expected.size();
  for (size_t i = 0; ok && i < got.size(); ++i) {
    const Entry& e = expected[i];
    const Entry& g = got[i];
    ok = e.window == g.window && e.message == g.message && (e.flags & (sent | posted | dispatched)) == g.flags &&
         (!(e.flags & wparam) || e.wParam == g.wParam) && (!(e.flags & lparam) || e.lParam == g.lParam);
  }
  if (ok) return ::testing::AssertionSuccess();
  std::string text = "expected:\n";
  for (const Entry& e : expected) text += "  " + Describe(e) + "\n";
  text += "got:\n";
  for (const Entry& g : got) text += "  " + Describe(g) + "\n";
  return ::testing::AssertionFailure() << text;
}

}  // namespace msgseq
