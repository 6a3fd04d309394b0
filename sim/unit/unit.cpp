#include "unit/unit.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "devices/camera/open_footage.h"
#include "devices/mdk/mdk_driver.h"
#include "files/device.h"
#include "files/storage.h"
#include "gdi/font.h"
#include "gdi/screen.h"
#include "kernel/text.h"
#include "loader/loader.h"
#include "power/power_manager.h"
#include "registry/registry.h"
#include "unit/image_storage.h"
#include "unit/module_folders.h"
#include "unit/parts.h"
#include "unit/private_folder.h"
#include "unit/saved_state.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

// Why the storage refused a unit path.
std::string Refused(const std::string& path, uint32_t error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return path + ": leads out of the unit's storage through a link";
    case ERROR_INVALID_NAME:
      return path + ": a name on the unit holds none of * ? < > | \" and no control character";
    default:
      return path + ": not a path on the unit ('.', '..', a drive or a NUL character has no place in it)";
  }
}

}  // namespace

std::filesystem::path DefaultImage() { return TheParts().image; }

Unit::Unit(UnitOptions options) {
  unit::BootOptions boot;
  boot.clock = options.clock;
  boot.wallLimitSeconds = options.wallLimitSeconds;
  boot.breakAtMs = options.breakAtMs;
  boot.clockStart = options.clockStart;
  kernel_ = std::make_unique<unit::Kernel>(boot);
  if (options.trace) trace_ = std::make_unique<unit::TraceRecorder>(*kernel_);
  host_ = std::make_unique<unit::Attachment>(*kernel_, u"host");
  std::string error = Boot(options);
  if (!error.empty() && !fault_) fault_ = BootFault{error, std::nullopt, std::nullopt};
  if (fault_) return;

  // The board's drivers are there before any program starts, as they are loaded at boot.
  unit::Kernel& kernel = *kernel_;
  if (options.multimediaDevice) {
    mdk_ = std::make_unique<mdk::Device>(kernel);
    kernel.Get<unit::Devices>().Register(u"MDK1:", mdk::MakeDriver(*mdk_));
  }
  camera_ = std::make_unique<CameraDriver>(kernel, mdk_.get(), options.refusedEvents);
  display_ = std::make_unique<DisplayDriver>(kernel, options.refusedEvents);
  if (!options.camera.path.empty()) {
    std::string why;
    auto source = camera::OpenFootage(options.camera, options.clock, &why);
    if (!source) {
      fault_ = BootFault{"camera: " + why, std::nullopt, std::nullopt};
      return;
    }
    camera_->SetSource(std::move(source));
  }

  if (options.taskbar) Start(u"taskbar.exe");
  if (options.inputPanel) Start(u"SipManager.exe");
}

// The image: the registry, then the storage copy and the files written into it. The first fault
// ends the boot.
std::string Unit::Boot(const UnitOptions& options) {
  unit::Kernel& kernel = *kernel_;
  kernel.Get<unit::gdi::Screen>().Configure(options.screenWidth, options.screenHeight);
  for (const auto& folder : ModuleFolders(options.modules))
    kernel.Get<unit::Loader>().AddModuleDirectory(folder.path.string());
  if (!TheParts().font.empty()) kernel.Get<unit::gdi::FontEngine>().UseFile(TheParts().font.string());
  fs::path image = options.image.empty() ? DefaultImage() : options.image;
  state_ = options.state;
  if (!state_.empty()) {
    std::string refused;
    kept_ = KeptState::Take(state_, image, options.resetState, &refused);
    if (!kept_) return refused;
    image = kept_->boot();
  }
  std::error_code ec;
  if (!fs::is_directory(image, ec)) return "no unit image at " + image.string();
  if (!fs::exists(image / "registry.reg", ec)) return image.string() + " has no registry.reg";
  if (!fs::is_directory(image / "storage", ec)) return image.string() + " has no storage/ folder";
  if (std::string error = CheckImageEntries(image); !error.empty()) return error;

  auto& registry = unit::Registry::Of(kernel);
  if (auto fault = registry.Load(image / "registry.reg")) return fault->ToString();
  if (!options.registry.empty())
    if (auto fault = registry.LoadText(options.registry, "the registry set-up")) return fault->ToString();

  std::string error;
  storage_ = MakePrivateFolder(&error);
  if (storage_.empty()) return "the storage: " + error;
  error = CopyImageStorage(image / "storage", storage_, (image / "storage").string());
  if (!error.empty()) return error;
  if (!kernel.Get<unit::Storage>().SetRoot(storage_)) return "no storage at " + storage_.string();
  for (size_t i = 0; i < options.files.size(); ++i) {
    error = WriteFile(options.files[i].first, options.files[i].second);
    if (!error.empty()) {
      fault_ = BootFault{error, i, std::nullopt};
      return error;
    }
  }
  for (size_t i = 0; i < options.removedFiles.size(); ++i) {
    error = RemoveFile(options.removedFiles[i]);
    if (!error.empty()) {
      fault_ = BootFault{error, std::nullopt, i};
      return error;
    }
  }
  return {};
}

Unit::~Unit() {
  // The input panel lets its input method go first, as when it is switched off, so that the
  // keyboard's objects are released by their own code; the unit's programs then end with the
  // kernel, and the storage copy goes after them.
  // A halted unit runs no more: its programs end with the kernel where they stopped, and nothing
  // of it is kept.
  const bool halted = kernel_ && kernel_->halted();
  if (host_ && !halted && PanelWindow()) SwitchPanelOff();
  if (!halted)
    if (std::string error = Keep(); !error.empty()) std::fprintf(stderr, "unit: %s\n", error.c_str());
  // The trace ends where the unit's shutdown begins.
  trace_.reset();
  host_.reset();
  kernel_.reset();
  if (!storage_.empty()) RemovePrivateFolder(storage_);
}

std::string Unit::Keep() {
  if (!kept_ || fault_ || keptDone_) return {};
  keptDone_ = true;
  if (host_ && PanelWindow()) SwitchPanelOff();
  // What the unit's programs changed is kept only from a shutdown in order; the one kept before
  // stays.
  if (unit::RunResult settled = kernel_->RunUntilIdle(60 * 1000); !settled.idle)
    return "the unit was not kept in " + state_.string() + ": it did not settle as it shut down: " + settled.report;
  if (std::string error = kept_->Save(*this); !error.empty())
    return "the unit was not kept in " + state_.string() + ": " + error;
  return {};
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

std::string Unit::WriteFile(std::u16string_view unitPath, std::string_view bytes) {
  const std::string name = unit::ToUtf8(unitPath);
  if (unitPath.size() >= MAX_PATH)
    return name.substr(0, 40) + "...: longer than " + std::to_string(MAX_PATH - 1) + " characters";
  const auto& storage = kernel_->Get<unit::Storage>();
  // The folders on the way, each resolved in turn and made when missing.
  for (size_t i = 1; i < unitPath.size(); ++i) {
    if (unitPath[i] != u'\\' && unitPath[i] != u'/') continue;
    const std::u16string_view part = unitPath.substr(0, i);
    const unit::Storage::Resolved folder = storage.Resolve(part);
    if (folder.error) return Refused(name, folder.error);
    if (folder.exists && !folder.directory) return name + ": " + unit::ToUtf8(part) + " is a file, not a folder";
    std::error_code ec;
    if (!folder.exists && !fs::create_directory(folder.host, ec) && ec)
      return name + ": cannot make the folder " + unit::ToUtf8(part) + ": " + ec.message();
  }
  const unit::Storage::Resolved file = storage.Resolve(unitPath);
  if (file.error) return Refused(name, file.error);
  if (file.directory) return name + ": a folder, not a file";
  std::error_code ec;
  if (file.exists && !fs::is_regular_file(file.host, ec)) return name + ": not a regular file";
  FILE* out = std::fopen(file.host.c_str(), "wb");
  if (!out) return name + ": " + std::strerror(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) return name + ": " + std::strerror(errno);
  return {};
}

std::string Unit::RemoveFile(std::u16string_view unitPath) {
  const std::string name = unit::ToUtf8(unitPath);
  const auto& storage = kernel_->Get<unit::Storage>();
  // A folder missing on the way leaves nothing to remove.
  for (size_t i = 1; i < unitPath.size(); ++i) {
    if (unitPath[i] != u'\\' && unitPath[i] != u'/') continue;
    const unit::Storage::Resolved folder = storage.Resolve(unitPath.substr(0, i));
    if (folder.error) return Refused(name, folder.error);
    if (!folder.exists || !folder.directory) return {};
  }
  const unit::Storage::Resolved file = storage.Resolve(unitPath);
  if (file.error) return Refused(name, file.error);
  if (!file.exists) return {};
  if (file.directory) return name + ": a folder; only files are deleted";
  std::error_code ec;
  if (!fs::remove(file.host, ec) && ec) return name + ": " + ec.message();
  return {};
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
