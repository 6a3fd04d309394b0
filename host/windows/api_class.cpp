// Exported calls: window classes and registered window messages.
#include <algorithm>

#include "windows/controls/controls.h"
#include "kernel/text.h"
#include "wince.h"
#include "windows/atoms.h"
#include "windows/classes.h"
#include "windows/manager.h"

using namespace unit;
using namespace unit::windows;

namespace {

// Atom names are at most 255 characters long.
constexpr size_t kMaxAtomName = 255;

bool Matches(const WindowClass& cls, LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return cls.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
  return EqualsNoCase(cls.name, View(name));
}

}  // namespace

namespace unit::windows {

std::shared_ptr<WindowClass> FindClass(LPCWSTR name) {
  if (!name) return nullptr;
  WindowManager& wm = Manager();
  for (const auto& cls : wm.ClassesOf(*CurrentProcess()).classes)
    if (Matches(*cls, name)) return cls;
  controls::RegisterClasses();
  for (const auto& cls : wm.systemClasses())
    if (Matches(*cls, name)) return cls;
  return nullptr;
}

std::shared_ptr<WindowClass> AddSystemClass(std::u16string name, UINT style, WNDPROC proc) {
  auto& classes = Manager().systemClasses();
  for (const auto& cls : classes)
    if (EqualsNoCase(cls->name, name)) return cls;
  auto cls = std::make_shared<WindowClass>();
  cls->atom = TheKernel().Get<AtomTable>().Add(name);
  cls->name = std::move(name);
  cls->style = style;
  cls->proc = proc;
  classes.push_back(cls);
  return cls;
}

}  // namespace unit::windows

extern "C" {

ATOM WINAPI RegisterClassW(const WNDCLASSW* lpWndClass) {
  UNIT_CALL("RegisterClassW");
  if (!lpWndClass || !lpWndClass->lpfnWndProc || lpWndClass->cbClsExtra < 0 || lpWndClass->cbWndExtra < 0 ||
      lpWndClass->cbClsExtra > 0xFFFF || lpWndClass->cbWndExtra > 0xFFFF || IS_INTRESOURCE(lpWndClass->lpszClassName)) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string_view name = View(lpWndClass->lpszClassName);
  if (name.empty() || name.size() > kMaxAtomName) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& classes = Manager().ClassesOf(*CurrentProcess()).classes;
  for (const auto& cls : classes)
    if (EqualsNoCase(cls->name, name)) {
      SetError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  const uint16_t atom = TheKernel().Get<AtomTable>().Add(name);
  if (atom == 0) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->atom = atom;
  cls->name = std::u16string(name);
  cls->style = lpWndClass->style;
  cls->proc = lpWndClass->lpfnWndProc;
  cls->instance = lpWndClass->hInstance;
  cls->background = lpWndClass->hbrBackground;
  cls->classExtra = lpWndClass->cbClsExtra;
  cls->windowExtra = lpWndClass->cbWndExtra;
  cls->extra.assign(static_cast<size_t>(cls->classExtra), 0);
  classes.push_back(std::move(cls));
  return atom;
}

BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE) {
  UNIT_CALL("UnregisterClassW");
  if (!lpClassName) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& classes = Manager().ClassesOf(*CurrentProcess()).classes;
  auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& cls) { return Matches(*cls, lpClassName); });
  if (it == classes.end()) {
    SetError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if ((*it)->windows > 0) {
    SetError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  classes.erase(it);
  return TRUE;
}

UINT WINAPI RegisterWindowMessageW(LPCWSTR lpString) {
  UNIT_CALL("RegisterWindowMessageW");
  const std::u16string_view name = View(lpString);
  if (name.empty() || name.size() > kMaxAtomName) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const uint16_t atom = TheKernel().Get<AtomTable>().Add(name);
  if (atom == 0) SetError(ERROR_NOT_ENOUGH_MEMORY);
  return atom;
}

}  // extern "C"
