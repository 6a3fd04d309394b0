// Exported calls: resources of a module (strings, bitmaps, icons, images, accelerator tables).
#include "gdi/gdi.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "loader/loader.h"
#include "loader/icons.h"
#include "loader/resource_objects.h"
#include "loader/resources.h"
#include "wince.h"

using namespace unit;

namespace {

// The resource table of a module handle (null: the calling process's program), with the last error
// set the way the platform reports a missing resource when there is none.
const unit_resource_table* TableOf(HINSTANCE instance, std::shared_ptr<Module>& module) {
  module = Loader::FromHandle(instance);
  if (!module) return nullptr;
  auto* table = static_cast<const unit_resource_table*>(module->resources());
  if (!table) SetError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return table;
}

// Finds a resource, telling a missing type from a missing name as the platform does.
const unit_resource* Find(const unit_resource_table& table, ResourceKey type, ResourceKey name) {
  if (const unit_resource* entry = FindResourceEntry(table, type, name)) return entry;
  bool typeKnown = false;
  for (uint32_t i = 0; i < table.count && !typeKnown; ++i) {
    const unit_resource_id& t = table.entries[i].type;
    typeKnown = type.name.empty() ? (!t.name && t.id == type.id) : (t.name && EqualsNoCase(View(t.name), type.name));
  }
  SetError(typeKnown ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

const unit_resource* FindIn(HINSTANCE instance, LPCWSTR type, LPCWSTR name, std::shared_ptr<Module>& module) {
  const unit_resource_table* table = TableOf(instance, module);
  if (!table) return nullptr;
  auto typeKey = ResourceKey::FromPlatform(type);
  auto nameKey = ResourceKey::FromPlatform(name);
  if (!typeKey || !nameKey) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Find(*table, *typeKey, *nameKey);
}

// An icon of a module's group, in the image nearest the size asked for (IDI_APPLICATION with a
// null instance is the system's own).
HICON IconOfSize(HINSTANCE instance, LPCWSTR name, int width, int height) {
  if (instance == nullptr && name == IDI_APPLICATION) return ApplicationIcon();
  std::shared_ptr<Module> module;
  const unit_resource* group = FindIn(instance, RT_GROUP_ICON, name, module);
  if (!group) return nullptr;
  auto entries = ReadIconGroup(ResourceBytes(*group));
  const IconGroupEntry* best = entries ? ChooseIconImage(*entries, width, height) : nullptr;
  const unit_resource* image =
      best ? FindResourceEntry(*static_cast<const unit_resource_table*>(module->resources()),
                               ResourceKey::Id(3), ResourceKey::Id(best->iconId))
           : nullptr;
  if (!image) {
    SetError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  auto icon = std::make_shared<IconObject>();
  icon->module = module;
  icon->width = best->width;
  icon->height = best->height;
  icon->image = ResourceBytes(*image);
  return static_cast<HICON>(MakeHandle(icon));
}

}  // namespace

extern "C" {

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  UNIT_CALL("LoadStringW");
  if (!lpBuffer || cchBufferMax < 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::shared_ptr<Module> module;
  const unit_resource_table* table = TableOf(hInstance, module);
  if (!table) {
    if (cchBufferMax > 0) lpBuffer[0] = 0;
    return 0;
  }
  int n = LoadStringInto(*table, uID, lpBuffer, cchBufferMax);
  if (n == 0 && !FindString(*table, uID)) SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return n;
}

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  UNIT_CALL("LoadBitmapW");
  std::shared_ptr<Module> module;
  const unit_resource* entry = FindIn(hInstance, RT_BITMAP, lpBitmapName, module);
  if (!entry) return nullptr;
  auto bytes = ResourceBytes(*entry);
  return gdi::CreateBitmapFromDib(bytes.data(), bytes.size());
}

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  UNIT_CALL("LoadIconW");
  return IconOfSize(hInstance, lpIconName, 32, 32);
}

// Bitmaps, icons and cursors of a module, as CE has LoadImageW: from resources alone (no
// LR_LOADFROMFILE), a bitmap at its own size (cxDesired and cyDesired 0), icons and cursors at the
// size asked for or the system's; fuLoad is 0, or the LR_DEFAULTCOLOR and LR_DEFAULTSIZE it
// behaves as.
HANDLE WINAPI LoadImageW(HINSTANCE hinst, LPCWSTR lpszName, UINT uType, int cxDesired, int cyDesired, UINT fuLoad) {
  UNIT_CALL("LoadImageW");
  if ((fuLoad & ~static_cast<UINT>(LR_DEFAULTCOLOR | LR_DEFAULTSIZE)) != 0 || cxDesired < 0 || cyDesired < 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (uType) {
    case IMAGE_BITMAP: {
      if (cxDesired != 0 || cyDesired != 0) {
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      std::shared_ptr<Module> module;
      const unit_resource* entry = FindIn(hinst, RT_BITMAP, lpszName, module);
      if (!entry) return nullptr;
      auto bytes = ResourceBytes(*entry);
      return gdi::CreateBitmapFromDib(bytes.data(), bytes.size());
    }
    case IMAGE_ICON:
      return IconOfSize(hinst, lpszName, cxDesired ? cxDesired : 32, cyDesired ? cyDesired : 32);
    case IMAGE_CURSOR:
      return LoadCursorW(hinst, lpszName);
    default:
      SetError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
  UNIT_CALL("DestroyIcon");
  if (!Resolve<IconObject>(hIcon, ObjectType::Icon)) return FALSE;
  TheKernel().handles().Remove(ToValue(hIcon));
  return TRUE;
}

HACCEL WINAPI LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName) {
  UNIT_CALL("LoadAcceleratorsW");
  std::shared_ptr<Module> module;
  const unit_resource* entry = FindIn(hInstance, RT_ACCELERATOR, lpTableName, module);
  if (!entry) return nullptr;
  auto records = ReadAccelerators(ResourceBytes(*entry));
  if (!records) {
    SetError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // The table is the window manager's object, which TranslateAcceleratorW reads.
  return CreateAcceleratorTableW(records->data(), static_cast<int>(records->size()));
}

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  UNIT_CALL("FindResourceW");
  std::shared_ptr<Module> module;
  const unit_resource* entry = FindIn(hModule, lpType, lpName, module);
  if (!entry) return nullptr;
  auto info = std::make_shared<ResourceInfo>();
  info->module = module;
  info->entry = entry;
  return static_cast<HRSRC>(MakeHandle(info));
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo) {
  UNIT_CALL("LoadResource");
  auto info = Resolve<ResourceInfo>(hResInfo, ObjectType::Internal);
  if (!info) return nullptr;
  return const_cast<uint8_t*>(info->entry->data);
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo) {
  UNIT_CALL("SizeofResource");
  auto info = Resolve<ResourceInfo>(hResInfo, ObjectType::Internal);
  return info ? info->entry->size : 0;
}

LPVOID WINAPI LockResource(HGLOBAL hResData) {
  UNIT_CALL("LockResource");
  return hResData;
}

}  // extern "C"
