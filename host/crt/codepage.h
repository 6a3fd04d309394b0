// The unit's code pages: which ones exist, and the unit's ANSI code page (CP_ACP).
#pragma once

#include <optional>

namespace unit {

// The ANSI code page of the running unit: 1252 after boot (and when no unit runs). The stand-in
// may set 1252, 1251 or 936 (those are the ANSI pages the unit carries); anything else is a
// mistake in the unit's set-up and throws std::invalid_argument. Setting it needs a booted unit
// (std::logic_error otherwise); it lasts until that unit shuts down.
void SetAnsiCodePage(unsigned cp);
unsigned AnsiCodePage();

namespace crt {

enum class CodePageKind { Utf8, SingleByte, DoubleByte };

struct CodePage {
  unsigned id;
  const char* iconvName;
  CodePageKind kind;
};

// The code page a caller's number stands for: CP_ACP is the ANSI page, CP_OEMCP the OEM page that
// goes with it (437 with 1252, 866 with 1251, 936 with 936). Empty when the unit has no such page.
std::optional<CodePage> ResolveCodePage(unsigned cp);

}  // namespace crt
}  // namespace unit
