// Exported calls: cursors. The unit's screen is touched, never pointed at, so it keeps the
// cursor a program sets (the wait cursor, its only predefined one, or one of the program's
// resources) without drawing it.
#include "kernel/kernel.h"
#include "loader/loader.h"
#include "loader/resource_objects.h"
#include "loader/resources.h"
#include "wince.h"

using namespace unit;

namespace {

// The cursor set last, unit-wide as on the platform.
class CursorState final : public Service {
 public:
  explicit CursorState(Kernel&) {}
  HCURSOR current = nullptr;
};

HCURSOR MakeCursor(std::shared_ptr<Module> module) {
  auto cursor = std::make_shared<IconObject>();
  cursor->module = std::move(module);
  cursor->width = 32;
  cursor->height = 32;
  return static_cast<HCURSOR>(MakeHandle(cursor));
}

}  // namespace

extern "C" {

HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  UNIT_CALL("LoadCursorW");
  if (!hInstance) {
    if (lpCursorName == IDC_WAIT) return MakeCursor(nullptr);
    SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::shared_ptr<Module> module = Loader::FromHandle(hInstance);
  if (!module) return nullptr;
  auto* table = static_cast<const unit_resource_table*>(module->resources());
  auto name = ResourceKey::FromPlatform(lpCursorName);
  if (!table || !name) {
    SetError(table ? ERROR_INVALID_PARAMETER : ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  if (!FindResourceEntry(*table, ResourceKey::Id(12), *name)) {
    SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return MakeCursor(std::move(module));
}

BOOL WINAPI DestroyCursor(HCURSOR hCursor) {
  UNIT_CALL("DestroyCursor");
  if (!Resolve<IconObject>(hCursor, ObjectType::Icon)) return FALSE;
  TheKernel().handles().Remove(ToValue(hCursor));
  return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  UNIT_CALL("SetCursor");
  if (hCursor && !Resolve<IconObject>(hCursor, ObjectType::Icon)) return nullptr;
  CursorState& state = TheKernel().Get<CursorState>();
  HCURSOR previous = state.current;
  state.current = hCursor;
  return previous;
}

HCURSOR WINAPI GetCursor(void) {
  UNIT_CALL("GetCursor");
  return TheKernel().Get<CursorState>().current;
}

}  // extern "C"
