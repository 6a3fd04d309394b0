// Handles of the GDI's objects turned into the objects, the way every exported call does it.
#pragma once

#include <memory>

#include "gdi/objects.h"

namespace unit::gdi {

// The device context behind a handle of the calling process; null with ERROR_INVALID_HANDLE.
// The handle table keeps the context alive: the pointer serves the calling platform call, in
// which nothing closes the handle before the call is done with it.
DeviceContext* ResolveDc(const void* hdc);

// Any GDI object (a context, bitmap, brush, pen, font or the palette) that the calling process
// may use: its own or a stock one. Null with ERROR_INVALID_HANDLE otherwise.
std::shared_ptr<Object> ResolveGdiObject(const void* handle);

// The brush a fill call is given: a brush of the calling process, a stock one, or a system
// colour's as (HBRUSH)(COLOR_x + 1). Null with ERROR_INVALID_HANDLE otherwise.
std::shared_ptr<Brush> ResolveBrush(const void* brush);

}  // namespace unit::gdi
