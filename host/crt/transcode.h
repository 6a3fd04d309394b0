// Text between the unit's code pages and UTF-16, with the platform's rules for what cannot be
// converted. Used by MultiByteToWideChar/WideCharToMultiByte and by the formatter's %S and %C.
#pragma once

#include <string>
#include <string_view>

#include "crt/codepage.h"

namespace unit::crt {

enum class TranscodeStatus {
  Ok,
  InvalidInput,  // strict decoding met a sequence that is not valid in the code page
  Unavailable,   // the host cannot convert this code page
};

// Bytes to UTF-16. An invalid sequence fails a strict decoding; otherwise it becomes U+FFFD in
// UTF-8 (one for each maximal invalid subsequence) or '?' in the other pages (one for each byte
// that does not start a valid character).
TranscodeStatus Decode(const CodePage& page, std::string_view bytes, bool strict, std::u16string& out);

// UTF-16 to bytes. A character the page does not have becomes `defaultChar` (and `usedDefault`
// is set); in UTF-8, which has every character, an unpaired surrogate becomes U+FFFD.
TranscodeStatus Encode(const CodePage& page, std::u16string_view text, std::string_view defaultChar, std::string& out,
                       bool& usedDefault);

// The same for a single-byte page, straight into the caller's memory: a large conversion then
// costs one table lookup a character and no temporary string. Unavailable for any other kind of
// page, or when the host cannot convert this one.
//
// DecodeSingleByteInto writes one unit for each byte into `out`; with `strict`, a byte the page
// does not define fails before anything is written. A null `out` only checks.
TranscodeStatus DecodeSingleByteInto(const CodePage& page, std::string_view bytes, bool strict, char16_t* out);

// EncodeSingleByteInto sets `length` to the bytes the text takes and writes them into `out` when
// they fit in `capacity` (nothing is written when they do not).
TranscodeStatus EncodeSingleByteInto(const CodePage& page, std::u16string_view text, std::string_view defaultChar,
                                     char* out, size_t capacity, size_t& length, bool& usedDefault);

}  // namespace unit::crt
