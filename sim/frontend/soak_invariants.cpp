#include "soak_invariants.h"

#include <cstdio>

#include "kernel/text.h"

namespace unitsim {

namespace {

constexpr uint32_t kAvInShow = 0x454;
constexpr uint32_t kAvInHide = 0x455;

bool IsPeer(std::u16string_view program) {
  for (std::u16string_view peer : {u"videoplayer.exe", u"mobiletv.exe", u"mobiledata.exe"})
    if (unit::EqualsNoCase(program, peer)) return true;
  return false;
}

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

}  // namespace

std::string AvInWatch::Check(const std::vector<LogLine>& log, const std::vector<TracedRecord>& avInput,
                             const std::vector<ProcessState>& processes) {
  for (; lines_ < log.size(); ++lines_) {
    const LogLine& line = log[lines_];
    if (!IsPeer(line.process)) continue;
    if (line.text.find(u"] WM_AVIN_BEGIN ") != std::u16string::npos) open_[line.processId] = Trimmed(line.text);
    if (line.text.find(u"] WM_AVIN_END ") != std::u16string::npos) open_.erase(line.processId);
  }
  for (; calls_ < avInput.size(); ++calls_) {
    const uint32_t code = Field(avInput[calls_], "Code");
    if (code == kAvInShow) shown_ = avInput[calls_].description;
    if (code == kAvInHide) shown_.clear();
  }
  bool viewer = false;
  for (const auto& process : processes)
    if (process.running && unit::EqualsNoCase(process.name, u"Backeye.exe")) viewer = true;
  if (viewer) return {};
  // A peer that has ended saw all it will see.
  for (auto it = open_.begin(); it != open_.end();) {
    bool running = false;
    for (const auto& process : processes)
      if (process.running && process.id == it->first) running = true;
    it = running ? std::next(it) : open_.erase(it);
  }
  if (!open_.empty())
    return "a peer got no WM_AVIN_END before the viewer exited (it logged \"" + open_.begin()->second + "\")";
  if (!shown_.empty()) return "the video input is still shown after the viewer exited (" + shown_ + ")";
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
  if (std::string broken = avIn_.Check(unit.Log(), unit.AvInputTrace(), processes); !broken.empty()) return broken;
  // A hidden keyboard keeps its latches until it is shown again; switched off, it lets them go.
  if (std::optional<KeyboardState> keyboard = unit.Keyboard()) latches_ = keyboard;
  else if (!unit.PanelOn().value_or(false)) latches_.reset();
  if (std::string stuck = StuckKey(unit.KeysDown(), latches_); !stuck.empty()) return stuck;
  if (std::vector<std::string> left = unit.Leftovers(); !left.empty())
    return "a program that has ended left objects behind: " + left.front();
  return {};
}

}  // namespace unitsim
