// Exported calls: how windows stand to each other. Siblings are walked in z-order, the uppermost
// first: a child among its parent's children, a top-level window among the top-level windows (the
// topmost band first). A window whose destruction has begun is no longer among them.
#include <vector>

#include "wince.h"
#include "windows/core.h"

using namespace unit;
using namespace unit::windows;

namespace {

std::vector<Window*> Siblings(const Window& window) {
  std::vector<Window*> out;
  const std::vector<Window*>& all = window.parent ? window.parent->children : Manager().topLevels();
  for (Window* w : all)
    if (!w->destroying) out.push_back(w);
  return out;
}

HWND First(const std::vector<Window*>& windows) { return windows.empty() ? nullptr : windows.front()->hwnd; }

}  // namespace

extern "C" {

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  UNIT_CALL("GetWindow");
  Window* window = Manager().Peek(hWnd);
  if (!window) return nullptr;
  switch (uCmd) {
    case GW_HWNDFIRST:
      return First(Siblings(*window));
    case GW_HWNDLAST: {
      auto siblings = Siblings(*window);
      return siblings.empty() ? nullptr : siblings.back()->hwnd;
    }
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
      auto siblings = Siblings(*window);
      for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] != window) continue;
        if (uCmd == GW_HWNDNEXT) return i + 1 < siblings.size() ? siblings[i + 1]->hwnd : nullptr;
        return i > 0 ? siblings[i - 1]->hwnd : nullptr;
      }
      return nullptr;
    }
    case GW_OWNER: {
      // Only a top-level window has an owner.
      if (window->parent) return nullptr;
      Window* owner = Manager().Peek(window->owner);
      return owner ? owner->hwnd : nullptr;
    }
    case GW_CHILD: {
      // The top-level windows are the desktop window's children.
      if (window->hwnd == Manager().desktop()) {
        std::vector<Window*> tops;
        for (Window* w : Manager().topLevels())
          if (!w->destroying) tops.push_back(w);
        return First(tops);
      }
      std::vector<Window*> children;
      for (Window* child : window->children)
        if (!child->destroying) children.push_back(child);
      return First(children);
    }
    default:
      SetError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  UNIT_CALL("IsChild");
  // A descendant through child windows only: an owned window is not a child of its owner.
  Window* parent = Manager().Lookup(hWndParent).get();
  Window* window = Manager().Lookup(hWnd).get();
  if (!parent || !window) return FALSE;
  for (Window* w = window->parent; w; w = w->parent)
    if (w == parent) return TRUE;
  return FALSE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  UNIT_CALL("EnumWindows");
  if (!lpEnumFunc) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The list is taken before the first call: the callback may create, destroy or move windows,
  // and a window destroyed before its turn is passed over.
  std::vector<HWND> handles;
  for (Window* w : Manager().topLevels())
    if (!w->destroying) handles.push_back(w->hwnd);
  // A callback that stops the walk makes the call's result FALSE, as the desktop documents.
  for (HWND hwnd : handles) {
    if (!Manager().Lookup(hwnd)) continue;
    if (!lpEnumFunc(hwnd, lParam)) return FALSE;
  }
  return TRUE;
}

}  // extern "C"
