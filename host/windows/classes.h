// Finding window classes: a process's own first, then the unit's.
#pragma once

#include <memory>

#include "windows/window.h"

namespace unit::windows {

// The class named by `name` (a string, or an atom made with MAKEINTATOM) for the calling process,
// or null.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name);
// Registers a class of the unit itself, usable by every process.
std::shared_ptr<WindowClass> AddSystemClass(std::u16string name, UINT style, WNDPROC proc);

}  // namespace unit::windows
