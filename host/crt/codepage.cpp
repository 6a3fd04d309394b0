#include "crt/codepage.h"

#include <stdexcept>
#include <string>

#include "kernel/kernel.h"
#include "wince.h"

namespace unit {
namespace {

constexpr unsigned kDefaultAnsiCodePage = 1252;

// The pages the unit carries. Each ANSI page is listed with the OEM page that the platform pairs
// with it; the OEM pages can also be named directly.
struct CodePageEntry {
  crt::CodePage page;
  unsigned oem;  // 0 for a page that is not an ANSI page
};

constexpr CodePageEntry kCodePages[] = {
    {{1252, "CP1252", crt::CodePageKind::SingleByte}, 437},  // Western European
    {{1251, "CP1251", crt::CodePageKind::SingleByte}, 866},  // Cyrillic
    {{936, "CP936", crt::CodePageKind::DoubleByte}, 936},    // Simplified Chinese (GBK)
    {{437, "IBM437", crt::CodePageKind::SingleByte}, 0},     // OEM United States
    {{866, "IBM866", crt::CodePageKind::SingleByte}, 0},     // OEM Russian
    {{CP_UTF8, "UTF-8", crt::CodePageKind::Utf8}, 0},
};

const CodePageEntry* Find(unsigned id) {
  for (const CodePageEntry& entry : kCodePages) {
    if (entry.page.id == id) return &entry;
  }
  return nullptr;
}

class CodePageService final : public Service {
 public:
  explicit CodePageService(Kernel&) {}
  unsigned ansi = kDefaultAnsiCodePage;
};

}  // namespace

void SetAnsiCodePage(unsigned cp) {
  const CodePageEntry* entry = Find(cp);
  if (!entry || entry->oem == 0) {
    throw std::invalid_argument("code page " + std::to_string(cp) + " cannot be the unit's ANSI code page");
  }
  Kernel* kernel = Kernel::Current();
  if (!kernel) throw std::logic_error("SetAnsiCodePage needs a booted unit");
  kernel->Get<CodePageService>().ansi = cp;
}

unsigned AnsiCodePage() {
  Kernel* kernel = Kernel::Current();
  return kernel ? kernel->Get<CodePageService>().ansi : kDefaultAnsiCodePage;
}

namespace crt {

std::optional<CodePage> ResolveCodePage(unsigned cp) {
  if (cp == CP_ACP) return Find(AnsiCodePage())->page;
  if (cp == CP_OEMCP) return Find(Find(AnsiCodePage())->oem)->page;
  const CodePageEntry* entry = Find(cp);
  if (!entry) return std::nullopt;
  return entry->page;
}

}  // namespace crt
}  // namespace unit
