#include "unit/unit.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>

#include "files/storage.h"
#include "gdi/screen.h"
#include "kernel/text.h"
#include "loader/loader.h"
#include "registry/registry.h"
#include "programs/sip/protocol.h"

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

  std::filesystem::path image = options.image.empty() ? DefaultImage() : options.image;
  kernel_->Get<unit::Loader>().AddModuleDirectory(UNIT_MODULE_DIR);

  auto& registry = unit::Registry::Of(*kernel_);
  if (auto error = registry.Load(image / "registry.reg"))
    std::fprintf(stderr, "unit image: %s\n", error->ToString().c_str());
  if (!options.registry.empty()) AddRegistry(options.registry);

  storage_ = MakePrivateFolder();
  std::error_code ec;
  if (std::filesystem::is_directory(image / "storage"))
    std::filesystem::copy(image / "storage", storage_, std::filesystem::copy_options::recursive, ec);
  if (ec) std::fprintf(stderr, "unit image: storage not copied: %s\n", ec.message().c_str());
  for (const auto& [path, bytes] : options.files) WriteFile(path, bytes);
  if (!kernel_->Get<unit::Storage>().SetRoot(storage_))
    std::fprintf(stderr, "unit image: no storage at %s\n", storage_.string().c_str());

  if (options.inputPanel) Start(u"SipManager.exe");
}

Unit::~Unit() {
  // The unit's programs end with the kernel; the storage copy goes after them.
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

bool Unit::Start(std::u16string_view program, std::u16string commandLine) {
  std::u16string name(program);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(name.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
    return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return RunUntilIdle();
}

HWND Unit::PanelWindow() const { return FindWindowW(sip::kPanelClass, nullptr); }

LRESULT Unit::SendToPanel(UINT message) {
  HWND panel = PanelWindow();
  if (!panel) return 0;
  LRESULT result = SendMessageW(panel, message, 0, 0);
  RunUntilIdle();
  return result;
}

bool Unit::ShowPanel() { return SendToPanel(sip::kShow) != 0; }
bool Unit::HidePanel() { return SendToPanel(sip::kHide) != 0; }
bool Unit::SwitchPanelOff() { return SendToPanel(sip::kOff) != 0; }
bool Unit::SwitchPanelOn() { return SendToPanel(sip::kOn) != 0; }
bool Unit::PanelOn() { return (SendToPanel(sip::kQuery) & sip::kStateOn) != 0; }
bool Unit::PanelShown() { return (SendToPanel(sip::kQuery) & sip::kStateShown) != 0; }

namespace {

LPARAM ClientPoint(HWND window, int x, int y) {
  POINT point{x, y};
  ScreenToClient(window, &point);
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(point.y)) << 16) |
                             static_cast<uint16_t>(point.x));
}

}  // namespace

// The pen goes to the window under it; the window that took the pen-down gets its pen-up
// wherever the pen is lifted, as a window that captured the pen does.
void Unit::PenDown(int x, int y) {
  penWindow_ = WindowFromPoint(POINT{x, y});
  if (penWindow_) PostMessageW(penWindow_, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(penWindow_, x, y));
  RunUntilIdle();
}

void Unit::PenUp(int x, int y) {
  HWND window = penWindow_ ? penWindow_ : WindowFromPoint(POINT{x, y});
  penWindow_ = nullptr;
  if (window) PostMessageW(window, WM_LBUTTONUP, 0, ClientPoint(window, x, y));
  RunUntilIdle();
}

void Unit::Tap(int x, int y) {
  PenDown(x, y);
  PenUp(x, y);
}

HWND Unit::FindTopWindow(const WCHAR* windowClass) { return FindWindowW(windowClass, nullptr); }

std::u16string Unit::WindowText(HWND window) {
  int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

bool Unit::SaveScreenshot(const std::filesystem::path& png) {
  return kernel_->Get<unit::gdi::Screen>().SavePng(png.string());
}

}  // namespace sim
