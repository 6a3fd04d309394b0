// A plain formatter used until the C runtime's wsprintfW engine is linked in: it copies the format.
#include <cstdarg>
#include <string>

namespace unit {

__attribute__((weak)) std::u16string FormatW(const char16_t* format, va_list args, size_t limit) {
  (void)args;
  std::u16string out;
  for (const char16_t* p = format; *p && out.size() + 1 < limit; ++p) out += *p;
  return out;
}

}  // namespace unit
