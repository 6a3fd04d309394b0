// Fuzz target for the unit image loader: an image's registry.reg and its storage/ folder are
// outside input, made by hand or by tools. The input is the registry's bytes, a NUL, then the
// storage, one entry a line:
//   d NAME           a folder
//   f NAME BYTES     a file
//   l NAME TARGET    a symbolic link, to anywhere at all
//   p NAME           a FIFO
// NAME is a path inside storage/ ('/' between folders). The registry is read into a tree of its
// own, the storage is copied as a unit's is, and the copy is served as the unit's storage. Nothing
// may crash, the copy holds nothing but folders, files and links that stay inside it, and every
// listed path the unit can reach is inside the copy.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/storage.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "registry/regfile.h"
#include "unit/image_storage.h"

namespace fs = std::filesystem;

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "image_fuzz: %s\n", what);
  std::abort();
}

bool Inside(const fs::path& root, const fs::path& real) {
  auto [rootEnd, realEnd] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  return rootEnd == root.end();
}

// A scratch folder of this process in the current folder (the build tree's), made once. libFuzzer
// may end the process without running its exit handlers, so the folders of fuzzers that have
// ended (named after their process) are removed first.
char made[4096];

const fs::path& Scratch() {
  static const fs::path scratch = [] {
    std::error_code ec;
    for (fs::directory_iterator it(fs::current_path(), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!name.starts_with("image-fuzz-")) continue;
      const long pid = std::strtol(name.c_str() + 11, nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(it->path(), ec);
    }
    std::string pattern = (fs::current_path() / ("image-fuzz-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    Check(::mkdtemp(pattern.data()) != nullptr && pattern.size() < sizeof made, "a scratch folder");
    // Kept in plain memory: the exit handler runs after the static paths are gone.
    std::snprintf(made, sizeof made, "%s", pattern.c_str());
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(made, ignored);
    });
    return fs::path(pattern);
  }();
  return scratch;
}

// Where an entry of the listing goes, when every folder on the way is a real folder of `root`
// (never a link: the fuzzer itself must not write outside its scratch folder).
std::optional<fs::path> Place(const fs::path& root, const std::string& name) {
  fs::path at = root;
  const fs::path relative(name);
  if (name.empty() || relative.is_absolute()) return std::nullopt;
  std::vector<fs::path> parts(relative.begin(), relative.end());
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == ".." || parts[i] == "." || parts[i].empty()) return std::nullopt;
    if (i + 1 < parts.size()) {
      std::error_code ec;
      if (!fs::is_directory(fs::symlink_status(at / parts[i], ec))) return std::nullopt;
    }
    at /= parts[i];
  }
  std::error_code ec;
  if (fs::symlink_status(at, ec).type() != fs::file_type::not_found) return std::nullopt;
  return at;
}

void Build(const fs::path& storage, std::string_view listing) {
  size_t entries = 0;
  for (size_t start = 0; start < listing.size() && entries < 64; ++entries) {
    size_t end = listing.find('\n', start);
    if (end == std::string_view::npos) end = listing.size();
    const std::string_view line = listing.substr(start, end - start);
    start = end + 1;
    if (line.size() < 3 || line[1] != ' ') continue;
    const std::string_view rest = line.substr(2);
    const size_t space = rest.find(' ');
    const std::string name(rest.substr(0, space));
    const std::string value(space == std::string_view::npos ? std::string_view() : rest.substr(space + 1));
    const auto at = Place(storage, name);
    if (!at) continue;
    std::error_code ec;
    switch (line[0]) {
      case 'd':
        fs::create_directory(*at, ec);
        break;
      case 'f':
        std::ofstream(*at, std::ios::binary) << value;
        break;
      case 'l':
        if (!value.empty()) fs::create_symlink(value, *at, ec);
        break;
      case 'p':
        ::mkfifo(at->c_str(), 0644);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view registry = input.substr(0, nul);
  const std::string_view listing = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  unit::registry::Tree tree;
  if (auto fault = unit::registry::LoadInto(tree, registry, "image/registry.reg"))
    Check(!fault->message.empty() && fault->file == "image/registry.reg", "a registry fault says where");

  const fs::path storage = Scratch() / "storage", copy = Scratch() / "copy";
  std::error_code ec;
  fs::remove_all(storage, ec);
  fs::remove_all(copy, ec);
  fs::create_directory(storage);
  fs::create_directory(copy);
  Build(storage, listing);
  const std::string error = sim::CopyImageStorage(storage, copy, "image/storage");
  if (!error.empty()) {
    Check(error.starts_with("image/storage"), "a refusal names the entry");
    return 0;
  }

  // The copy holds folders, files and links that stay inside it.
  const fs::path root = fs::canonical(copy);
  for (fs::recursive_directory_iterator it(copy, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (status.type() == fs::file_type::symlink) {
      const fs::path real = fs::canonical(it->path(), ec);
      Check(!ec && Inside(root, real), "a link of the copy stays inside it");
      continue;
    }
    Check(status.type() == fs::file_type::directory || status.type() == fs::file_type::regular,
          "the copy holds only folders, files and links");
  }

  // Every listed path the unit can reach is inside the copy.
  static unit::Kernel kernel;
  auto& served = kernel.Get<unit::Storage>();
  Check(served.SetRoot(copy), "the copy can be served");
  for (size_t start = 0; start < listing.size();) {
    size_t end = listing.find('\n', start);
    if (end == std::string_view::npos) end = listing.size();
    const std::string_view line = listing.substr(start, end - start);
    start = end + 1;
    if (line.size() < 3) continue;
    const std::string_view rest = line.substr(2);
    const std::u16string path = u"\\" + unit::ToUtf16(std::string(rest.substr(0, rest.find(' '))));
    const unit::Storage::Resolved resolved = served.Resolve(path);
    if (resolved.error || !resolved.exists) continue;
    const fs::path real = fs::canonical(resolved.host, ec);
    Check(!ec && Inside(root, real), "a path the unit reaches is inside its storage");
  }
  return 0;
}
