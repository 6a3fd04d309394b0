// Case folding for the runtime's case-insensitive comparisons.
#pragma once

namespace unit::crt {

// The lower-case form of a UTF-16 code unit, for the letters of the scripts that the unit's code
// pages carry (Basic Latin, Latin-1, Latin Extended-A, Greek, Cyrillic); anything else is itself.
// The platform's runtime compares lower-cased characters, so "_" sorts before "a" and "A".
char16_t FoldCase(char16_t c);

}  // namespace unit::crt
