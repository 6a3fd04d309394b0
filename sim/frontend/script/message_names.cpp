// The names a script and a trace use for window messages, with their lookups.
#include "script/message_names.h"

#include <charconv>
#include <cstdio>

#include "script/no_case.h"

namespace unitsim {

namespace {

struct NamedNumber {
  std::string_view name;
  uint32_t value;
};

constexpr uint32_t kUser = 0x0400;
constexpr uint32_t kUnitWide = 0x7000;  // POWERKEY_DETECT and on

// The platform's messages a scenario is likely to send, and the viewer's own.
constexpr NamedNumber kMessages[] = {
    {"WM_NULL", 0x0000},
    {"WM_DESTROY", 0x0002},
    {"WM_CLOSE", 0x0010},
    {"WM_QUIT", 0x0012},
    {"WM_KEYDOWN", 0x0100},
    {"WM_KEYUP", 0x0101},
    {"WM_CHAR", 0x0102},
    {"WM_USER", kUser},
    {"WM_APP", 0x8000},
    {"WM_CAMERA_HIDE", kUser + 2},
    {"WM_CAMERA_INIT", kUser + 3},
    {"WM_CAMERA_PLUGOUT", kUser + 4},
    {"WM_CAMERA_PLUGIN", kUser + 5},
    {"WM_CAMERA_NOSIGNAL", kUser + 6},
    {"WM_CAMERA_SIGNAL", kUser + 7},
    {"WM_CAMERA_SUSPEND", kUser + 8},
    {"POWERKEY_DETECT", 0x7001},
    {"WM_BACKEYE_EXIT", 0x7002},
    {"WM_AVIN_BEGIN", 0x9201},
    {"WM_AVIN_END", 0x9202},
};

// The platform's messages by number, for a trace of the run.
constexpr NamedNumber kPlatformMessages[] = {
    {"WM_NULL", 0x0000},           {"WM_CREATE", 0x0001},         {"WM_DESTROY", 0x0002},
    {"WM_MOVE", 0x0003},           {"WM_SIZE", 0x0005},           {"WM_ACTIVATE", 0x0006},
    {"WM_SETFOCUS", 0x0007},       {"WM_KILLFOCUS", 0x0008},      {"WM_ENABLE", 0x000A},
    {"WM_SETREDRAW", 0x000B},      {"WM_SETTEXT", 0x000C},        {"WM_GETTEXT", 0x000D},
    {"WM_GETTEXTLENGTH", 0x000E},  {"WM_PAINT", 0x000F},          {"WM_CLOSE", 0x0010},
    {"WM_QUIT", 0x0012},           {"WM_ERASEBKGND", 0x0014},     {"WM_SYSCOLORCHANGE", 0x0015},
    {"WM_SHOWWINDOW", 0x0018},     {"WM_SETTINGCHANGE", 0x001A},  {"WM_CANCELMODE", 0x001F},
    {"WM_SETCURSOR", 0x0020},      {"WM_WINDOWPOSCHANGING", 0x0046}, {"WM_WINDOWPOSCHANGED", 0x0047},
    {"WM_COPYDATA", 0x004A},       {"WM_NOTIFY", 0x004E},         {"WM_HELP", 0x0053},
    {"WM_CONTEXTMENU", 0x007B},    {"WM_GETICON", 0x007F},        {"WM_SETICON", 0x0080},
    {"WM_KEYDOWN", 0x0100},        {"WM_KEYUP", 0x0101},          {"WM_CHAR", 0x0102},
    {"WM_DEADCHAR", 0x0103},       {"WM_SYSKEYDOWN", 0x0104},     {"WM_SYSKEYUP", 0x0105},
    {"WM_SYSCHAR", 0x0106},        {"WM_IME_STARTCOMPOSITION", 0x010D}, {"WM_IME_ENDCOMPOSITION", 0x010E},
    {"WM_IME_COMPOSITION", 0x010F}, {"WM_INITDIALOG", 0x0110},    {"WM_COMMAND", 0x0111},
    {"WM_SYSCOMMAND", 0x0112},     {"WM_TIMER", 0x0113},          {"WM_HSCROLL", 0x0114},
    {"WM_VSCROLL", 0x0115},        {"WM_INITMENUPOPUP", 0x0117},  {"WM_MENUCHAR", 0x0120},
    {"WM_MOUSEMOVE", 0x0200},      {"WM_LBUTTONDOWN", 0x0201},    {"WM_LBUTTONUP", 0x0202},
    {"WM_LBUTTONDBLCLK", 0x0203},  {"WM_CAPTURECHANGED", 0x0215}, {"WM_POWERBROADCAST", 0x0218},
    {"WM_IME_SETCONTEXT", 0x0281}, {"WM_IME_NOTIFY", 0x0282},     {"WM_HOTKEY", 0x0312},
};

std::optional<uint32_t> Number(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint32_t> MessageByName(std::string_view name) {
  uint32_t offset = 0;
  if (size_t plus = name.find('+'); plus != std::string_view::npos) {
    auto number = Number(name.substr(plus + 1));
    if (!number) return std::nullopt;
    offset = *number;
    name = name.substr(0, plus);
  }
  for (const auto& message : kMessages)
    if (SameNoCase(message.name, name)) {
      const uint64_t value = uint64_t{message.value} + offset;
      if (value > 0xFFFF) return std::nullopt;
      return static_cast<uint32_t>(value);
    }
  return std::nullopt;
}

std::string MessageName(uint32_t number) {
  for (const auto& message : kPlatformMessages)
    if (message.value == number) return std::string(message.name);
  // From WM_USER on a number means what its program makes of it (the viewer's WM_CAMERA_* are the
  // input panel's own messages too); only the unit-wide ones the programs broadcast have a name.
  for (const auto& message : kMessages)
    if (message.value == number && number >= kUnitWide) return std::string(message.name);
  char text[24];
  if (number >= 0xC000)
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(number));
  else if (number >= 0x8000)
    std::snprintf(text, sizeof text, "WM_APP+%u", static_cast<unsigned>(number - 0x8000));
  else if (number >= kUser)
    std::snprintf(text, sizeof text, "WM_USER+%u", static_cast<unsigned>(number - kUser));
  else
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(number));
  return text;
}

}  // namespace unitsim
