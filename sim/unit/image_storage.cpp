#include "unit/image_storage.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace sim {

namespace {

struct Copier {
  fs::path root;  // canonical
  std::string name;
  size_t entries = 0;
  uint64_t bytes = 0;

  std::string Where(const fs::path& entry) const {
    return (fs::path(name) / entry.lexically_relative(root)).generic_string();
  }

  bool Inside(const fs::path& real) const {
    auto [rootEnd, realEnd] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return rootEnd == root.end();
  }

  std::string Copy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    if (ec) return Where(from) + ": cannot read the folder: " + ec.message();
    // In name order, so that a refusal always names the same entry.
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& entry : entries) {
      if (++this->entries > kMaxStorageEntries)
        return name + ": more than " + std::to_string(kMaxStorageEntries) + " files and folders";
      const fs::path target = to / entry.path().filename();
      const fs::file_status status = entry.symlink_status(ec);
      if (ec) return Where(entry.path()) + ": " + ec.message();
      switch (status.type()) {
        case fs::file_type::directory:
          if (!fs::create_directory(target, ec) || ec)
            return Where(entry.path()) + ": cannot make the folder in the copy: " + ec.message();
          if (std::string error = Copy(entry.path(), target); !error.empty()) return error;
          break;
        case fs::file_type::regular:
          bytes += entry.file_size(ec);
          if (bytes > kMaxStorageBytes) return name + ": more than 1 GB of files";
          if (!fs::copy_file(entry.path(), target, ec) || ec) return Where(entry.path()) + ": " + ec.message();
          break;
        case fs::file_type::symlink: {
          const fs::path link = fs::read_symlink(entry.path(), ec);
          const fs::path real = fs::canonical(entry.path(), ec);
          if (ec) return Where(entry.path()) + ": a link that leads nowhere";
          if (link.is_absolute() || !Inside(real))
            return Where(entry.path()) + ": a link that leads out of the storage";
          fs::create_symlink(link, target, ec);
          if (ec) return Where(entry.path()) + ": " + ec.message();
          break;
        }
        case fs::file_type::fifo:
          return Where(entry.path()) + ": a FIFO, not a file or a folder";
        case fs::file_type::socket:
          return Where(entry.path()) + ": a socket, not a file or a folder";
        case fs::file_type::block:
        case fs::file_type::character:
          return Where(entry.path()) + ": a device, not a file or a folder";
        default:
          return Where(entry.path()) + ": not a file or a folder";
      }
    }
    return {};
  }
};

}  // namespace

std::string CheckImageEntries(const fs::path& image) {
  std::error_code ec;
  Copier inside;
  inside.root = fs::canonical(image, ec);
  if (ec) return {};  // the boot says what is missing
  for (const char* name : {"registry.reg", "storage"}) {
    const fs::path entry = image / name;
    if (!fs::is_symlink(fs::symlink_status(entry, ec))) continue;
    const fs::path link = fs::read_symlink(entry, ec);
    const fs::path real = fs::canonical(entry, ec);
    if (ec) return entry.string() + ": a link that leads nowhere";
    if (link.is_absolute() || !inside.Inside(real)) return entry.string() + ": a link that leads out of the image";
  }
  return {};
}

std::string CopyImageStorage(const fs::path& from, const fs::path& to, const std::string& name) {
  std::error_code ec;
  Copier copier;
  copier.root = fs::canonical(from, ec);
  copier.name = name;
  if (ec) return name + ": " + ec.message();
  return copier.Copy(copier.root, to);
}

}  // namespace sim
