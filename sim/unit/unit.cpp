#include "unit/unit.h"

#include <cstdio>
#include <cstring>

#include "gdi/screen.h"
#include "loader/loader.h"
#include "kernel/text.h"
#include "registry/registry.h"

#include "devices/mdk/mdk_driver.h"
#include "files/device.h"
#include "files/storage.h"
#include "power/power_manager.h"

namespace sim {

std::filesystem::path DefaultImage() { return std::filesystem::path(UNITSIM_IMAGE_DIR) / "default"; }



Unit::Unit(UnitOptions options) {
  kernel_ = std::make_unique<unit::Kernel>(unit::BootOptions{options.clock});
  shell_ = std::make_unique<unit::Attachment>(*kernel_, u"shell.exe");
  unit::Kernel& kernel = *kernel_;

  kernel.Get<unit::gdi::Screen>().Configure(options.screenWidth, options.screenHeight);

  auto& registry = unit::Registry::Of(kernel);
  if (!options.registryFile.empty())
    if (auto error = registry.Load(options.registryFile))
      std::fprintf(stderr, "unit image: %s\n", error->ToString().c_str());
  if (!options.registryText.empty())
    if (auto error = registry.LoadText(options.registryText, "unit image text"))
      std::fprintf(stderr, "unit image: %s\n", error->ToString().c_str());

  auto& loader = kernel.Get<unit::Loader>();
  for (const auto& directory : options.moduleDirectories) loader.AddModuleDirectory(directory);

  if (options.multimediaDevice) mdk_ = std::make_unique<mdk::Device>(kernel);
  camera_ = std::make_unique<CameraDriver>(kernel, mdk_.get(), options.refusedEvents);
  display_ = std::make_unique<DisplayDriver>(kernel, options.refusedEvents);

  if (!options.storageFolder.empty() && !kernel.Get<unit::Storage>().SetRoot(options.storageFolder))
    std::fprintf(stderr, "unit image: no storage folder %s\n", options.storageFolder.string().c_str());
  if (mdk_) kernel.Get<unit::Devices>().Register(u"MDK1:", mdk::MakeDriver(*mdk_));

#if UNIT_HAVE_WINDOWS
  if (options.startTaskbar) {
    Launch(u"taskbar.exe");
    RunUntilIdle();
  }
#endif
}

Unit::~Unit() {
  shell_.reset();
  kernel_.reset();
}

bool Unit::RunUntilIdle(uint64_t limitMs) {
  unit::RunResult result = kernel_->RunUntilIdle(limitMs);
  if (!result) std::fprintf(stderr, "unit did not settle: %s\n", result.report.c_str());
  return result.idle;
}

std::shared_ptr<unit::Process> Unit::Launch(std::u16string_view program, std::u16string commandLine) {
  uint32_t error = 0;
  auto process = kernel_->Get<unit::Loader>().Launch(program, std::move(commandLine), &error);
  if (!process)
    std::fprintf(stderr, "unit: cannot start %s (error %u)\n", unit::ToUtf8(program).c_str(), error);
  return process;
}

#if UNIT_HAVE_WINDOWS
bool Unit::Close(const WCHAR* windowClass, const WCHAR* title) { return Post(windowClass, title, WM_CLOSE); }

bool Unit::Post(const WCHAR* windowClass, const WCHAR* title, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = FindWindowW(windowClass, title);
  return window != nullptr && PostMessageW(window, message, wParam, lParam);
}
#else
bool Unit::Close(const WCHAR*, const WCHAR*) { return false; }
bool Unit::Post(const WCHAR*, const WCHAR*, UINT, WPARAM, LPARAM) { return false; }
#endif

void Unit::Suspend() { kernel_->Get<PowerManager>().Suspend(); }
void Unit::PowerOff() { kernel_->Get<PowerManager>().PowerOff(); }
void Unit::Resume() {
  // The panel powers up with the unit and takes a while to be ready.
  display_->OnResume();
  kernel_->Get<PowerManager>().Resume();
}
void Unit::SendPowerRecord(DWORD message, DWORD flags, std::u16string_view stateName) {
  kernel_->Get<PowerManager>().Send(message, flags, stateName);
}
void Unit::SendPowerBytes(DWORD message, std::span<const uint8_t> record) {
  kernel_->Get<PowerManager>().SendRecord(message, record);
}

std::optional<DWORD> Unit::RegistryDword(HKEY root, const WCHAR* key, const WCHAR* value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, 0, &opened) != ERROR_SUCCESS) return std::nullopt;
  DWORD data = 0, size = sizeof data, type = 0;
  const LONG status = RegQueryValueExW(opened, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
  return data;
}

}  // namespace sim
