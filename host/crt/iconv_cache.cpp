#include "crt/iconv_cache.h"

#include <bit>
#include <cerrno>
#include <map>
#include <memory>
#include <utility>

namespace unit::crt {

Converter::Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

Converter::~Converter() {
  if (valid()) iconv_close(cd_);
}

int Converter::Convert(const char*& in, size_t& inLeft, std::string& out) {
  char buffer[512];
  for (;;) {
    char* next = buffer;
    size_t room = sizeof buffer;
    // glibc declares the input as char** but does not write through it.
    size_t result = iconv(cd_, const_cast<char**>(&in), &inLeft, &next, &room);
    int error = result == static_cast<size_t>(-1) ? errno : 0;
    out.append(buffer, next);
    if (error != E2BIG) return error;
  }
}

Converter* CachedConverter(const CodePage& page, Direction direction) {
  static constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
  thread_local std::map<std::pair<unsigned, Direction>, std::unique_ptr<Converter>> cache;

  auto& slot = cache[{page.id, direction}];
  if (!slot) {
    slot = direction == Direction::ToUtf16 ? std::make_unique<Converter>(kUtf16, page.iconvName)
                                           : std::make_unique<Converter>(page.iconvName, kUtf16);
  }
  if (!slot->valid()) return nullptr;
  slot->Reset();
  return slot.get();
}

}  // namespace unit::crt
