// The resource script reader: preprocesses a .rc script, parses its resource statements and builds
// each resource in the platform's binary format (loader/resource_format.h). The command line tool and
// the fuzz target both use it; files come through a FileSource so that the fuzzer and the tests can
// work in memory.
//
// What a script may hold is standard resource-compiler syntax, so that the same script builds with
// the platform's tools:
//   - the preprocessor lines of preprocessor.h, and // and /* */ comments;
//   - LANGUAGE primary, sub (the default is 0x0409, English (United States));
//   - STRINGTABLE [memory flags] [LANGUAGE a, b] BEGIN id [,] "text" ... END;
//   - id BITMAP [memory flags] "file.bmp" and id ICON [memory flags] "file.ico";
//   - id ACCELERATORS [memory flags] [LANGUAGE a, b] BEGIN key, cmd [, VIRTKEY | ASCII] [, NOINVERT]
//     [, SHIFT] [, CONTROL] [, ALT] ... END, where key is "c", "^C" or a number;
//   - BEGIN/END or braces alike; ids that are numbers or C expressions over #defined names; names,
//     quoted or not, kept in upper case. Memory flags (DISCARDABLE, MOVEABLE, PURE...) mean nothing.
// The script is UTF-8 (a byte order mark is allowed): narrow strings are read as UTF-8, as with
// "#pragma code_page(65001)"; other code pages are refused rather than guessed.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace unitrc {

// Where files come from. Paths use '/' and are what the reader asks for, unchanged.
class FileSource {
 public:
  enum class Status { Ok, NotFound, Unreadable };
  struct Loaded {
    Status status = Status::NotFound;
    std::string bytes;
    std::string reason;  // why an Unreadable file could not be read
  };
  virtual ~FileSource() = default;
  virtual Loaded Load(const std::string& path) = 0;
};

// The host's file system. Only regular files of at most kMaxFileSize bytes are read, so that a
// script naming a device or a huge file fails instead of hanging.
class DiskFiles final : public FileSource {
 public:
  static constexpr uint64_t kMaxFileSize = 64u << 20;
  Loaded Load(const std::string& path) override;
};

// Files held in memory, by path.
class MemoryFiles final : public FileSource {
 public:
  void Add(std::string path, std::string bytes) { files_[std::move(path)] = std::move(bytes); }
  Loaded Load(const std::string& path) override;

 private:
  std::map<std::string, std::string> files_;
};

struct Options {
  std::vector<std::string> includeDirs;                       // -I, searched in order
  std::vector<std::pair<std::string, std::string>> defines;   // -D NAME=value (value "1" when absent)
};

// A resource type or name: an integer id, or an upper-case name when name is not empty.
struct ResourceId {
  uint16_t id = 0;
  std::u16string name;
  bool operator==(const ResourceId&) const = default;
  // Integer ids before names, as the table is sorted.
  auto operator<=>(const ResourceId& other) const {
    if (name.empty() != other.name.empty()) return name.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
    if (name.empty()) return id <=> other.id;
    return name <=> other.name;
  }
};

struct Resource {
  ResourceId type;
  ResourceId name;
  uint16_t language = 0;
  std::vector<uint8_t> data;
};

struct Diagnostic {
  std::string file;  // empty for a problem with no place in a file
  int line = 0;
  int column = 0;
  std::string message;
  // "file:line:column: error: message", or "unitrc: error: message" without a place.
  std::string Format() const;
};

struct Script {
  std::vector<Resource> resources;  // sorted by type, name, language
  std::vector<std::string> filesRead;  // every file the script needed, in the order first read
};

struct ReadResult {
  std::optional<Script> script;   // set on success
  std::optional<Diagnostic> error;  // set on failure: the first error met
};

// The language of resources before any LANGUAGE statement: English (United States).
inline constexpr uint16_t kDefaultLanguage = 0x0409;

ReadResult ReadScript(const std::string& path, const Options& options, FileSource& files);

}  // namespace unitrc
