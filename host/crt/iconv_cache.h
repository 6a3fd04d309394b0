// glibc iconv descriptors, opened once per host thread and code page.
#pragma once

#include <iconv.h>

#include <string>

#include "crt/codepage.h"

namespace unit::crt {

// One open descriptor. Converts until the input is used up or a sequence cannot be converted.
class Converter {
 public:
  Converter(const char* to, const char* from);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Back to the initial conversion state, for the next, unrelated text.
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  // Appends the converted text to `out` and advances `in`. Returns 0 when all of the input was
  // converted, otherwise the iconv error at `in`: EILSEQ (cannot be converted) or EINVAL (cut
  // short by the end of the input).
  int Convert(const char*& in, size_t& inLeft, std::string& out);

 private:
  iconv_t cd_;
};

enum class Direction { ToUtf16, FromUtf16 };

// The calling host thread's descriptor for `page` in `direction`, reset to its initial state; null
// when iconv has no such conversion. A descriptor carries conversion state and is not to be shared
// between threads, so each thread keeps its own; they are closed when the thread ends.
Converter* CachedConverter(const CodePage& page, Direction direction);

}  // namespace unit::crt
