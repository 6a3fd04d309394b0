// The Target on a booted `sim::Unit`: each action and observation of a script as board actions,
// platform calls and host calls.
#include "targets/unit_target.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "devices/camera/open_footage.h"
#include "devices/mdk/mdk_device.h"
#include "gdi/font.h"
#include "gdi/screen.h"
#include "kernel/text.h"
#include "loader/loader.h"
#include "loader/resources.h"
#include "power/power_manager.h"
#include "programs/sip/protocol.h"
#include "script/message_names.h"
#include "targets/keyboard_view.h"
#include "targets/program_folders.h"
#include "unit/unit.h"
#include "windows/input.h"
#include "windows/inspect.h"

namespace unitsim {

namespace {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser:
      return HKEY_CURRENT_USER;
    case RegistryRoot::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegistryRoot::Users:
      return HKEY_USERS;
    default:
      return HKEY_LOCAL_MACHINE;
  }
}

Status Error(const char* what, uint32_t code) {
  return Status::Fail(std::string(what) + " (error " + std::to_string(code) + ")");
}

LogLine Converted(const unit::LogLine& line) {
  return LogLine{line.time, line.processId, line.threadId, line.process, line.text};
}

class UnitTarget final : public Target {
 public:
  explicit UnitTarget(std::unique_ptr<sim::Unit> unit) : unit_(std::move(unit)) {
    for (const auto& line : unit_->log().Lines()) log_.push_back(Converted(line));
    sink_ = unit_->kernel().log().AddSink([this](const unit::LogLine& line) {
      log_.push_back(Converted(line));
      for (const auto& subscriber : subscribers_) subscriber(log_.back());
    });
  }
  ~UnitTarget() override {
    if (observingKeys_) unit::windows::ObserveKeys({});
    ClosePanel();
    unit_->kernel().log().RemoveSink(sink_);
  }

  std::string Shutdown() override {
    ClosePanel();
    return unit_->Keep();
  }

  uint64_t Now() override { return unit_->Now(); }

  Status RunUntilIdle(uint64_t limitMs) override {
    unit::RunResult result = unit_->kernel().RunUntilIdle(limitMs);
    if (watch_) watch_();
    return result.idle ? Status() : Status::Fail(result.report);
  }
  void RunFor(uint64_t ms) override {
    if (!watch_) return unit_->RunFor(ms);
    for (uint64_t done = 0; done < ms;) {
      const uint64_t step = std::min(watchStepMs_, ms - done);
      unit_->RunFor(step);
      done += step;
      watch_();
    }
  }
  void WatchRuns(std::function<void()> watch, uint64_t stepMs) override {
    watch_ = std::move(watch);
    watchStepMs_ = std::max<uint64_t>(stepMs, 1);
  }
  const std::vector<LogLine>& Log() override { return log_; }
  void Subscribe(LogSubscriber subscriber) override { subscribers_.push_back(std::move(subscriber)); }
  size_t WaitForLog(const std::u16string& text, uint64_t timeoutMs, size_t from) override {
    const size_t found = unit_->kernel().WaitForLog(text, timeoutMs, from);
    if (watch_) watch_();
    return found;
  }

  Status Launch(const std::u16string& program, const std::u16string& commandLine) override {
    if (unit_->Launch(program, commandLine)) return {};
    const auto& folders = unit_->kernel().Get<unit::Loader>().moduleDirectories();
    if (LocateProgram(program, folders).empty()) return Status::Fail(ProgramNotFound(program, folders));
    return Status::Fail("cannot start " + unit::ToUtf8(program));
  }

  Status Message(const stmt::Message& message) override {
    UINT number = message.message.number;
    if (!message.message.registered.empty()) number = RegisterWindowMessageW(message.message.registered.c_str());
    if (message.broadcast) {
      if (!PostMessageW(HWND_BROADCAST, number, message.wParam, message.lParam))
        return Error("the broadcast failed", GetLastError());
      return {};
    }
    HWND window = Find(message.window);
    if (!window)
      return Status::Fail("no window " + unit::ToUtf8(message.window.className.empty() ? message.window.title
                                                                                       : message.window.className));
    if (message.send) {
      SendMessageW(window, number, message.wParam, message.lParam);
      return {};
    }
    if (!PostMessageW(window, number, message.wParam, message.lParam))
      return Error("the message was not posted", GetLastError());
    return {};
  }

  std::optional<WindowState> FindWindow(const WindowRef& ref) override {
    HWND window = Find(ref);
    if (!window) return std::nullopt;
    auto described = unit::windows::DescribeWindow(window);
    if (!described) return std::nullopt;
    return State(*described);
  }

  std::vector<WindowState> Windows() override {
    std::vector<WindowState> windows;
    for (const auto& window : unit::windows::TopLevelWindows()) windows.push_back(State(window));
    return windows;
  }

  std::u16string ProcessName(uint32_t processId) override {
    unit::Process* process = unit_->kernel().FindProcess(processId);
    return process ? process->processName() : std::u16string();
  }

  void ObserveKeys(unit::windows::KeyObserver observer) override {
    observingKeys_ = static_cast<bool>(observer);
    unit::windows::ObserveKeys(std::move(observer));
  }

  unit::gdi::FontEngine* Fonts() override { return &unit_->kernel().Get<unit::gdi::FontEngine>(); }

  std::vector<ProcessState> Processes() override {
    std::vector<ProcessState> out;
    for (const auto& process : unit_->kernel().Processes())
      out.push_back(ProcessState{process->processName(), !process->ended(), process->exitCode(), process->id()});
    return out;
  }

  std::vector<CrashState> Crashes() override {
    std::vector<CrashState> out;
    for (const unit::Crash& crash : unit_->kernel().Crashes())
      out.push_back(CrashState{crash.program, crash.processId, crash.code, crash.time, crash.report});
    return out;
  }

  std::optional<std::string> Halted() override { return unit_->kernel().Halted(); }

  std::vector<std::string> Leftovers() override {
    std::vector<std::string> out;
    for (const auto& process : unit_->kernel().Processes()) {
      if (!process->ended()) continue;
      const std::map<std::string, size_t> held = unit_->kernel().HeldBy(*process);
      if (held.empty()) continue;
      char id[16];
      std::snprintf(id, sizeof id, "0x%X", process->id());
      std::string text = unit::ToUtf8(process->processName()) + " (process " + id + "):";
      const char* comma = " ";
      for (const auto& [kind, count] : held) {
        text += comma + std::to_string(count) + " " + kind + (count == 1 ? "" : "s");
        comma = ", ";
      }
      out.push_back(std::move(text));
    }
    return out;
  }

  std::optional<std::u16string> MessageBoxText() override {
    HWND box = unit::windows::FindMessageBox();
    if (!box) return std::nullopt;
    return unit::windows::MessageBoxText(box);
  }

  Status DismissMessageBox(std::u16string_view button) override {
    HWND box = unit::windows::FindMessageBox();
    if (!box) return Status::Fail("no message box to dismiss");
    if (button.empty()) return unit::windows::DismissMessageBox(box) ? Status{} : Status::Fail("no message box to dismiss");
    if (unit::windows::DismissMessageBox(box, button)) return {};
    std::string labels;
    for (const std::u16string& label : unit::windows::MessageBoxButtons(box))
      labels += (labels.empty() ? "\"" : ", \"") + unit::ToUtf8(label) + "\"";
    return Status::Fail("the message box has no button \"" + unit::ToUtf8(std::u16string(button)) + "\": it has " + labels);
  }

  Status PressDialogButton(std::u16string_view button) override {
    HWND dialog = unit::windows::FindDialog();
    if (!dialog) return Status::Fail("no dialog is shown");
    if (!unit::windows::PressDialogButton(dialog, button))
      return Status::Fail("the dialog has no enabled button \"" + unit::ToUtf8(std::u16string(button)) + "\"");
    return {};
  }

  Status Camera(stmt::Camera::What what) override {
    sim::CameraDriver& camera = unit_->camera();
    switch (what) {
      case stmt::Camera::What::PlugIn:
        camera.PlugIn();
        break;
      case stmt::Camera::What::PlugOut:
        camera.PlugOut();
        break;
      case stmt::Camera::What::PictureFound:
        camera.PictureFound();
        break;
      case stmt::Camera::What::PictureLost:
        camera.PictureLost();
        break;
      case stmt::Camera::What::Resume:
        camera.SignalResume();
        break;
    }
    return {};
  }

  CameraState CameraNow() override { return CameraState{unit_->camera().plugged(), unit_->camera().picture()}; }

  Status SetCamera(const sim::CameraFootage& footage) override {
    std::string error;
    auto source = sim::camera::OpenFootage(footage, unit_->kernel().options().clock, &error);
    if (!source) return Status::Fail(error);
    unit_->camera().SetSource(std::move(source));
    return {};
  }

  void PollCamera() override { unit_->camera().Poll(); }

  Status Display(const stmt::Display& display) override {
    switch (display.what) {
      case stmt::Display::What::DirectDrawStart:
        unit_->display().DirectDrawStart();
        break;
      case stmt::Display::What::DirectDrawStop:
        unit_->display().DirectDrawStop();
        break;
      case stmt::Display::What::WakeTime:
        unit_->display().SetWakeTime(display.ms);
        break;
    }
    return {};
  }

  Status Power(stmt::Power::What what) override {
    switch (what) {
      case stmt::Power::What::Suspend:
        unit_->Suspend();
        break;
      case stmt::Power::What::Resume:
        unit_->Resume();
        break;
      case stmt::Power::What::Off:
        unit_->PowerOff();
        break;
      case stmt::Power::What::Key:
        // The unit's key driver tells the camera viewer, the one program that listens for the key;
        // with no viewer running the press goes nowhere.
        if (HWND viewer = FindWindowW(u"Backeye", nullptr))
          PostMessageW(viewer, MessageByName("POWERKEY_DETECT").value_or(0x7001), 0, 0);
        break;
    }
    return {};
  }

  std::string PowerState() override {
    switch (unit_->kernel().Get<sim::PowerManager>().state()) {
      case sim::PowerState::Suspended:
        return "suspended";
      case sim::PowerState::Off:
        return "off";
      default:
        return "on";
    }
  }

  std::string PinState() override {
    const sim::mdk::Device* device = unit_->multimedia();
    if (!device) return {};
    switch (device->pin()) {
      case sim::mdk::PinState::Opened:
        return "opened";
      case sim::mdk::PinState::Configured:
        return "configured";
      case sim::mdk::PinState::Running:
        return "running";
      default:
        return "closed";
    }
  }

  std::vector<TracedRecord> DeviceTrace() override {
    std::vector<TracedRecord> out;
    const sim::mdk::Device* device = unit_->multimedia();
    if (!device) return out;
    for (const auto& request : device->trace()) {
      TracedRecord record;
      record.time = request.time;
      record.fields = request.fields;
      record.fields.emplace_back("Accepted", request.accepted ? 1 : 0);
      record.fields.emplace_back("Succeeded", request.succeeded ? 1 : 0);
      record.fields.emplace_back("Error", request.error);
      record.description = request.Describe();
      out.push_back(std::move(record));
    }
    return out;
  }

  unit::RunTrace RunTrace() override {
    const unit::TraceRecorder* trace = unit_->trace();
    return trace ? trace->Recorded() : unit::RunTrace{};
  }
  std::vector<TracedRecord> AvInputTrace() override {
    std::vector<TracedRecord> out;
    for (const auto& call : unit::board::AvInput::Of(unit_->kernel()).calls()) {
      TracedRecord record;
      record.time = call.time;
      record.fields = {{"Reserved", call.reserved},
                       {"Code", call.code},
                       {"Param", call.param},
                       {"Flags", call.flags},
                       {"Process", call.processId}};
      char text[96];
      std::snprintf(text, sizeof text, "%llu ms AvInputNotify(%u, 0x%X, %u, %u)",
                    static_cast<unsigned long long>(call.time), call.reserved, call.code, call.param, call.flags);
      record.description = text;
      out.push_back(std::move(record));
    }
    return out;
  }

  Status Sip(stmt::Sip::What what) override {
    HWND panel = unit_->PanelWindow();
    if (!panel) return Status::Fail("the input panel manager is not running (launch SipManager.exe)");
    UINT message = sip::kShow;
    switch (what) {
      case stmt::Sip::What::Show:
        message = sip::kShow;
        break;
      case stmt::Sip::What::Hide:
        message = sip::kHide;
        break;
      case stmt::Sip::What::On:
        message = sip::kOn;
        break;
      case stmt::Sip::What::Off:
        message = sip::kOff;
        break;
    }
    if (!SendMessageW(panel, message, 0, 0)) return Status::Fail("the input panel refused (no input method loaded?)");
    return {};
  }

  std::optional<bool> PanelShown() override {
    HWND panel = unit_->PanelWindow();
    if (!panel) return std::nullopt;
    return (SendMessageW(panel, sip::kQuery, 0, 0) & sip::kStateShown) != 0;
  }

  std::optional<bool> PanelOn() override {
    HWND panel = unit_->PanelWindow();
    if (!panel) return std::nullopt;
    return (SendMessageW(panel, sip::kQuery, 0, 0) & sip::kStateOn) != 0;
  }

  Status Key(const stmt::Key& key) override {
    if (key.characters.empty()) {
      keybd_event(key.vk, 0, key.down ? 0 : KEYEVENTF_KEYUP, 0);
      return {};
    }
    std::vector<UINT> shift(key.characters.size(), key.down ? KeyStateDownFlag : 0);
    std::vector<UINT> chars(key.characters.begin(), key.characters.end());
    if (!PostKeybdMessage(reinterpret_cast<HWND>(static_cast<intptr_t>(-1)), key.vk, key.down ? KeyStateDownFlag : 0,
                          static_cast<UINT>(chars.size()), shift.data(), chars.data()))
      return Error("the key event was refused", GetLastError());
    return {};
  }

  Status Pen(stmt::Pen::What what, Point at) override {
    switch (what) {
      case stmt::Pen::What::Tap:
        unit::windows::Tap(at.x, at.y);
        break;
      case stmt::Pen::What::DoubleTap:
        unit::windows::DoubleTap(at.x, at.y);
        break;
      case stmt::Pen::What::Down:
        unit::windows::PenDown(at.x, at.y);
        break;
      case stmt::Pen::What::Move:
        unit::windows::PenMove(at.x, at.y);
        break;
      case stmt::Pen::What::Up:
        unit::windows::PenUp(at.x, at.y);
        break;
      case stmt::Pen::What::Drag:
        return Status::Fail("a drag is made of down, moves and up");
    }
    return {};
  }

  Status WriteRegistry(const RegistryPath& path, const std::optional<RegistryValue>& value) override {
    HKEY key = nullptr;
    DWORD disposition = 0;
    LONG status = RegCreateKeyExW(RootKey(path.root), path.key.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition);
    if (status != ERROR_SUCCESS) return Error("cannot open the key", static_cast<uint32_t>(status));
    const WCHAR* name = path.name.empty() ? nullptr : path.name.c_str();
    if (!value) {
      status = RegDeleteValueW(key, name);
      if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    } else if (value->type == RegistryValue::Type::Dword) {
      status = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value->dword), sizeof(DWORD));
    } else if (value->type == RegistryValue::Type::String) {
      status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->string.c_str()),
                              static_cast<DWORD>((value->string.size() + 1) * sizeof(WCHAR)));
    } else {
      status = RegSetValueExW(key, name, 0, REG_BINARY, value->binary.data(), static_cast<DWORD>(value->binary.size()));
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return Error("cannot write the value", static_cast<uint32_t>(status));
    return {};
  }

  std::optional<RegistryValue> ReadRegistry(const RegistryPath& path) override {
    HKEY key = nullptr;
    if (RegOpenKeyExW(RootKey(path.root), path.key.c_str(), 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
    const WCHAR* name = path.name.empty() ? nullptr : path.name.c_str();
    DWORD type = 0, size = 0;
    std::optional<RegistryValue> out;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      std::vector<BYTE> data(size + sizeof(WCHAR));
      if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
        RegistryValue value;
        if (type == REG_DWORD && size == sizeof(DWORD)) {
          value.type = RegistryValue::Type::Dword;
          std::memcpy(&value.dword, data.data(), sizeof(DWORD));
        } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
          value.type = RegistryValue::Type::String;
          value.string.assign(reinterpret_cast<const char16_t*>(data.data()), size / sizeof(WCHAR));
          while (!value.string.empty() && value.string.back() == u'\0') value.string.pop_back();
        } else {
          value.type = RegistryValue::Type::Binary;
          value.binary.assign(data.begin(), data.begin() + size);
        }
        out = std::move(value);
      }
    }
    RegCloseKey(key);
    return out;
  }

  Status WriteFile(const std::u16string& unitPath, const std::optional<std::string>& bytes) override {
    const std::string error = bytes ? unit_->WriteFile(unitPath, *bytes) : unit_->RemoveFile(unitPath);
    return error.empty() ? Status() : Status::Fail(error);
  }

  Pixels Screen() override {
    const unit::gdi::Surface screen = unit::windows::Screenshot();
    Pixels out(screen.width(), screen.height());
    std::copy(screen.pixels(), screen.pixels() + out.rgb565.size(), out.rgb565.begin());
    return out;
  }

  std::vector<uint8_t> KeysDown() override { return unit::windows::KeysDown(); }

  // The keyboard's latches and layer as its pixels show them: the keyboard's window lies at the
  // panel window's top-left, and what it drew there (whatever the video plane shows above it) is a
  // copy of the layer images of the input method the panel loaded (see keyboard_view.h).
  std::optional<KeyboardState> Keyboard() override {
    if (!PanelShown().value_or(false)) return std::nullopt;
    HWND panel = unit_->PanelWindow();
    RECT rect{};
    if (!panel || !GetWindowRect(panel, &rect)) return std::nullopt;
    const std::shared_ptr<unit::Module> digipad = PanelInputMethod();
    if (!digipad || !digipad->resources()) return std::nullopt;
    const auto& table = *static_cast<const unit_resource_table*>(digipad->resources());
    auto layer = [&](uint16_t id) -> std::optional<LayerImage> {
      const unit_resource* entry =
          unit::FindResourceEntry(table, unit::ResourceKey::Id(2), unit::ResourceKey::Id(id));  // RT_BITMAP
      if (!entry) return std::nullopt;
      const auto bytes = unit::ResourceBytes(*entry);
      return DecodeLayerImage(bytes.data(), bytes.size());
    };
    const std::optional<LayerImage> latin = layer(500), cyrillic = layer(501);
    if (!latin || !cyrillic) return std::nullopt;
    const unit::gdi::Surface drawn = unit::windows::WindowPicture(panel);
    Pixels pixels(drawn.width(), drawn.height());
    std::copy(drawn.pixels(), drawn.pixels() + pixels.rgb565.size(), pixels.rgb565.begin());
    std::optional<KeyboardState> state = ReadKeyboard(pixels, Point{0, 0}, rect.bottom - rect.top, *latin, *cyrillic);
    if (state) state->origin = Point{rect.left, rect.top};
    return state;
  }

 private:
  WindowState State(const unit::windows::WindowState& described) {
    WindowState state;
    state.className = described.className;
    state.title = described.title;
    state.visible = described.visible;
    state.topmost = described.topmost;
    state.foreground = described.foreground;
    state.rect = Rect{described.rect.left, described.rect.top, described.rect.right, described.rect.bottom};
    state.program = ProcessName(described.processId);
    return state;
  }

  // The keyboard module the input-panel manager has loaded, as its module list shows it.
  std::shared_ptr<unit::Module> PanelInputMethod() {
    for (const auto& process : unit_->kernel().Processes()) {
      if (process->ended() || !unit::EqualsNoCase(process->processName(), u"SipManager.exe")) continue;
      if (auto* modules = process->extensions().Find<unit::ProcessModules>())
        for (const auto& module : modules->modules) {
          const std::u16string& name = module->moduleName();
          if (name.size() >= 11 &&
              unit::EqualsNoCase(std::u16string_view(name).substr(name.size() - 11), u"digipad.dll"))
            return module;
        }
    }
    return nullptr;
  }

  // The unit shuts down as the device's shell does: the input-panel manager's window is closed
  // first, so that it releases the input method and unloads it on its own thread. Only the
  // manager is waited for: a program that goes on working would keep the unit from being idle.
  void ClosePanel() { unit_->ClosePanel(60 * 1000); }

  // The uppermost top-level window by class, title or both; a bare name is tried as a class first.
  HWND Find(const WindowRef& ref) {
    std::vector<HWND> found;
    switch (ref.by) {
      case WindowRef::By::Class:
        found = unit::windows::FindWindows(ref.className);
        break;
      case WindowRef::By::Title:
        found = unit::windows::FindWindows(u"", ref.title);
        break;
      case WindowRef::By::ClassAndTitle:
        found = unit::windows::FindWindows(ref.className, ref.title);
        break;
      case WindowRef::By::ClassOrTitle:
        found = unit::windows::FindWindows(ref.className);
        if (found.empty()) found = unit::windows::FindWindows(u"", ref.title);
        break;
    }
    // An empty name would match every window.
    if ((ref.by == WindowRef::By::Class || ref.by == WindowRef::By::ClassOrTitle) && ref.className.empty())
      return nullptr;
    return found.empty() ? nullptr : found.front();
  }

  bool observingKeys_ = false;
  std::unique_ptr<sim::Unit> unit_;
  std::vector<LogLine> log_;
  std::vector<LogSubscriber> subscribers_;
  int sink_ = 0;
  std::function<void()> watch_;
  uint64_t watchStepMs_ = 100;
};

}  // namespace

std::unique_ptr<Target> BootUnit(const sim::UnitOptions& options, sim::BootFault* fault) {
  auto unit = std::make_unique<sim::Unit>(options);
  if (unit->fault()) {
    *fault = *unit->fault();
    return nullptr;
  }
  return std::make_unique<UnitTarget>(std::move(unit));
}

}  // namespace unitsim
