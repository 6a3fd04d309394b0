#include "unit/unit.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>

#include "devices/mdk/mdk_driver.h"
#include "files/device.h"
#include "files/storage.h"
#include "gdi/screen.h"
#include "kernel/text.h"
#include "loader/loader.h"
#include "power/power_manager.h"
#include "registry/registry.h"

namespace sim {
namespace {

std::filesystem::path MakePrivateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "unit-storage-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

// "\APP\Options.txt" to "APP/Options.txt".
std::filesystem::path Relative(std::u16string_view unitPath) {
  std::string path = unit::ToUtf8(unitPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  size_t start = path.find_first_not_of('/');
  return start == std::string::npos ? std::filesystem::path() : std::filesystem::path(path.substr(start));
}

}  // namespace

std::filesystem::path DefaultImage() { return UNIT_IMAGE_DIR; }

Unit::Unit(UnitOptions options) {
  unit::BootOptions boot;
  boot.clock = options.clock;
  kernel_ = std::make_unique<unit::Kernel>(boot);
  host_ = std::make_unique<unit::Attachment>(*kernel_, u"host");
  unit::Kernel& kernel = *kernel_;

  kernel.Get<unit::gdi::Screen>().Configure(options.screenWidth, options.screenHeight);
  std::filesystem::path image = options.image.empty() ? DefaultImage() : options.image;
  kernel.Get<unit::Loader>().AddModuleDirectory(UNIT_MODULE_DIR);

  auto& registry = unit::Registry::Of(kernel);
  if (auto error = registry.Load(image / "registry.reg"))
    std::fprintf(stderr, "unit image: %s\n", error->ToString().c_str());
  if (!options.registry.empty()) AddRegistry(options.registry);

  storage_ = MakePrivateFolder();
  std::error_code ec;
  if (std::filesystem::is_directory(image / "storage"))
    std::filesystem::copy(image / "storage", storage_, std::filesystem::copy_options::recursive, ec);
  if (ec) std::fprintf(stderr, "unit image: storage not copied: %s\n", ec.message().c_str());
  for (const auto& [path, bytes] : options.files) WriteFile(path, bytes);
  if (!kernel.Get<unit::Storage>().SetRoot(storage_))
    std::fprintf(stderr, "unit image: no storage at %s\n", storage_.string().c_str());
  for (const auto& path : options.removedFiles) RemoveFile(path);

  // The board's drivers are there before any program starts, as they are loaded at boot.
  if (options.multimediaDevice) {
    mdk_ = std::make_unique<mdk::Device>(kernel);
    kernel.Get<unit::Devices>().Register(u"MDK1:", mdk::MakeDriver(*mdk_));
  }
  camera_ = std::make_unique<CameraDriver>(kernel, mdk_.get(), options.refusedEvents);
  display_ = std::make_unique<DisplayDriver>(kernel, options.refusedEvents);

  if (options.taskbar) Start(u"taskbar.exe");
  if (options.inputPanel) Start(u"SipManager.exe");
}

Unit::~Unit() {
  // The input panel lets its input method go first, as when it is switched off, so that the
  // keyboard's objects are released by their own code; the unit's programs then end with the
  // kernel, and the storage copy goes after them.
  if (host_ && PanelWindow()) SwitchPanelOff();
  host_.reset();
  kernel_.reset();
  std::error_code ec;
  if (!storage_.empty()) std::filesystem::remove_all(storage_, ec);
}

bool Unit::RunUntilIdle() {
  unit::RunResult result = kernel_->RunUntilIdle();
  if (!result) std::fprintf(stderr, "unit not idle: %s\n", result.report.c_str());
  return result.idle;
}

bool Unit::AddRegistry(std::string_view regText) {
  auto error = unit::Registry::Of(*kernel_).LoadText(regText, "registry added by the test");
  if (error) std::fprintf(stderr, "%s\n", error->ToString().c_str());
  return !error;
}

std::filesystem::path Unit::HostPath(std::u16string_view unitPath) const { return storage_ / Relative(unitPath); }

void Unit::WriteFile(std::u16string_view unitPath, std::string_view bytes) {
  std::filesystem::path path = HostPath(unitPath);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Unit::RemoveFile(std::u16string_view unitPath) {
  std::error_code ec;
  std::filesystem::remove(HostPath(unitPath), ec);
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

bool Unit::Start(std::u16string_view program, std::u16string commandLine) {
  std::u16string name(program);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(name.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
    return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return RunUntilIdle();
}

std::shared_ptr<unit::Process> Unit::Launch(std::u16string_view program, std::u16string commandLine) {
  uint32_t error = 0;
  auto process = kernel_->Get<unit::Loader>().Launch(program, std::move(commandLine), &error);
  if (!process) std::fprintf(stderr, "unit: cannot start %s (error %u)\n", unit::ToUtf8(program).c_str(), error);
  return process;
}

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

bool Unit::SaveScreenshot(const std::filesystem::path& png) {
  return kernel_->Get<unit::gdi::Screen>().SavePng(png.string());
}

}  // namespace sim
