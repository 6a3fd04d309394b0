#include "statements/invariants.h"

#include <cstdio>
#include <utility>

#include "kernel/text.h"
#include "script/peer_names.h"

namespace unitsim {

namespace {

constexpr uint32_t kAvInShow = 0x454;
constexpr uint32_t kAvInHide = 0x455;

bool IsPeer(std::u16string_view program) { return PeerByProgram(program) != nullptr; }

uint32_t Field(const TracedRecord& record, const std::string& name) {
  for (const auto& [field, value] : record.fields)
    if (field == name) return value;
  return 0;
}

std::string Trimmed(std::u16string_view text) {
  std::string out = unit::ToUtf8(std::u16string(text));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool Holds(std::u16string_view text, std::u16string_view part) { return text.find(part) != std::u16string_view::npos; }

constexpr std::u16string_view kExitRequest = u"------ WM_BACKEYE_EXIT ------";
constexpr std::u16string_view kPlugOut = u"---- Plug Out ----";

// The viewer's lines that come before it shows or hides its window (a tap shows only a window that
// is shown already): its visibility after a plug-out's line is the plug-out's doing until the next.
constexpr std::u16string_view kWindowLines[] = {kPlugOut, u"---- Has Signal ----", u"---- NO Signal ----",
                                                u"====HandleSystemResume====", kExitRequest};

}  // namespace

void AvInWatch::Take(const LogLine& line) {
  if (unit::EqualsNoCase(line.process, u"Backeye.exe")) {
    for (std::u16string_view window : kWindowLines)
      if (Holds(line.text, window)) {
        afterPlugOut_ = window == kPlugOut;
        takenBack_.clear();
      }
    if (Holds(line.text, kExitRequest)) exitRequested_ = true;
    return;
  }
  if (!IsPeer(line.process)) return;
  const bool end = Holds(line.text, u"] WM_AVIN_END ");
  if (Holds(line.text, u"] WM_AVIN_BEGIN ")) open_[line.processId] = Trimmed(line.text);
  if (end) open_.erase(line.processId);
  if ((end || Holds(line.text, u"] MTK3351_AV-IN 1 ")) && afterPlugOut_ && takenBack_.empty())
    takenBack_ = Trimmed(line.text);
  if (end && exitRequested_ && ++endsAfterExit_[line.processId] == 2 && twice_.empty()) twice_ = Trimmed(line.text);
}

std::string AvInWatch::Check(const std::vector<LogLine>& log, const std::vector<TracedRecord>& avInput,
                             const std::vector<ProcessState>& processes, bool viewerVisible) {
  for (; lines_ < log.size(); ++lines_) Take(log[lines_]);
  for (; calls_ < avInput.size(); ++calls_) {
    const uint32_t code = Field(avInput[calls_], "Code");
    if (code == kAvInShow) shown_ = avInput[calls_].description;
    if (code == kAvInHide) shown_.clear();
  }
  if (!twice_.empty())
    return "a peer got WM_AVIN_END twice after the viewer's exit request (it logged \"" + std::exchange(twice_, {}) +
           "\")";
  bool viewer = false;
  for (const auto& process : processes)
    if (process.running && unit::EqualsNoCase(process.name, u"Backeye.exe")) viewer = true;
  if (viewer) {
    // The unit settles before each check: what a plug-out posts has been taken by then.
    afterPlugOut_ = false;
    const std::string takenBack = std::exchange(takenBack_, {});
    if (!takenBack.empty() && viewerVisible)
      return "a plug-out gave the screen back while the viewer's window still covers it (\"" + takenBack + "\")";
    return {};
  }
  // The viewer is gone; what it promised is judged once, and the next one starts afresh.
  const bool requested = std::exchange(exitRequested_, false);
  endsAfterExit_.clear();
  afterPlugOut_ = false;
  takenBack_.clear();
  if (!requested) {
    open_.clear();
    shown_.clear();
    return {};
  }
  // A peer that has ended saw all it will see.
  for (auto it = open_.begin(); it != open_.end();) {
    bool running = false;
    for (const auto& process : processes)
      if (process.running && process.id == it->first) running = true;
    it = running ? std::next(it) : open_.erase(it);
  }
  if (!open_.empty()) {
    const std::string open = open_.begin()->second;
    open_.clear();
    shown_.clear();
    return "a peer got no WM_AVIN_END before the viewer exited (it logged \"" + open + "\")";
  }
  if (!shown_.empty())
    return "the video input is still shown after the viewer exited (" + std::exchange(shown_, {}) + ")";
  return {};
}

std::string StuckKey(const std::vector<uint8_t>& keysDown, const std::optional<KeyboardState>& keyboard) {
  constexpr uint8_t kShift = 0x10, kControl = 0x11, kMenu = 0x12, kLeftMenu = 0xA4;
  for (const uint8_t vk : keysDown) {
    if (vk < 0x08) continue;  // the pen's buttons
    if (keyboard) {
      if (vk == kShift && keyboard->shift) continue;
      if (vk == kControl && keyboard->ctrl) continue;
      if ((vk == kMenu || vk == kLeftMenu) && keyboard->alt) continue;
    }
    char text[96];
    std::snprintf(text, sizeof text, "key 0x%02X is down with no key-up%s", vk,
                  keyboard ? " and the keyboard does not show it latched" : " and there is no keyboard");
    return text;
  }
  return {};
}

std::string UnitInvariants::Check(Target& unit) {
  const std::vector<ProcessState> processes = unit.Processes();
  for (const auto& process : processes)
    if (!process.running && process.exitCode >= 0xC0000000u) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08X", process.exitCode);
      return unit::ToUtf8(process.name) + " crashed (" + code + ")";
    }
  const Pixels screen = unit.Screen();
  if (screen.width <= 0 || screen.height <= 0 || screen.rgb565.empty()) return "the screen is not composed";
  const std::optional<WindowState> viewer = unit.FindWindow(WindowRef{WindowRef::By::Class, u"Backeye", {}});
  if (std::string broken = avIn_.Check(unit.Log(), unit.AvInputTrace(), processes, viewer && viewer->visible);
      !broken.empty())
    return broken;
  // A hidden keyboard keeps its latches until it is shown again; switched off, it lets them go.
  if (std::optional<KeyboardState> keyboard = unit.Keyboard()) latches_ = keyboard;
  else if (!unit.PanelOn().value_or(false)) latches_.reset();
  if (std::string stuck = StuckKey(unit.KeysDown(), latches_); !stuck.empty()) return stuck;
  if (std::vector<std::string> left = unit.Leftovers(); !left.empty())
    return "a program that has ended left objects behind: " + left.front();
  return {};
}

}  // namespace unitsim
