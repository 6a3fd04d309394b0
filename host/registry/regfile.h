// The registry image as a .reg text file: the reader that adds a file to a tree and the writer
// that turns a tree back into a file.
//
// The reader takes both headers, "REGEDIT4" and "Windows Registry Editor Version 5.00", in UTF-8
// (with or without a byte-order mark) or in UTF-16LE with its mark. It is all or nothing: a
// malformed file is refused with the place of its first fault and the tree is left exactly as it
// was, so that a unit never boots from half an image.
//
// The writer emits the version 5 format in UTF-8 without a mark and with CR LF line ends; reading
// what it wrote gives an equal tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "registry/tree.h"

namespace unit::registry {

struct RegError {
  std::string file;
  uint32_t line = 0;    // 1-based; 0 when the fault is not at a place in the text
  uint32_t column = 0;  // 1-based, counted in characters
  std::string message;

  // "file:line:column: message", or "file: message" without a place.
  std::string ToString() const;
};

// A name or text for a fault's message: UTF-8, at most 80 characters (then "..."), anything
// unprintable as '?'.
std::string Quote(std::u16string_view text);

// Adds the image in `bytes` (the file's contents as read) to `tree`: keys named in it are
// created, "[-key]" deletes a key with everything below it, values are set or, with "=-",
// deleted. Returns the fault when the image is refused; the tree is then unchanged.
std::optional<RegError> LoadInto(Tree& tree, std::string_view bytes, std::string_view fileName);

// Writes `tree` into `text`. A key that has no values but has subkeys is left out: naming its
// subkeys recreates it. Fails only for a name that a .reg line cannot carry (one holding a line
// break or half of a surrogate pair), set through the Reg* calls.
std::optional<RegError> WriteImage(const Tree& tree, std::string& text);

}  // namespace unit::registry
