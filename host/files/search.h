// A search of one folder of the storage (FindFirstFileW): the entries whose names match a pattern,
// taken when the search begins and handed out one by one. '*' stands for any run of characters,
// '?' for any one, and names match without regard to case, as on the device; the folder's own
// "." and ".." are no entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/object.h"

namespace unit {

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name);

class FileSearch final : public Object {
 public:
  FileSearch() : Object(ObjectType::FileSearch) {}

  // The matching entries of `folder` in byte order of their host names, so that every run lists
  // them alike.
  static std::vector<std::filesystem::path> Matching(const std::filesystem::path& folder,
                                                     std::u16string_view pattern);

  std::vector<std::filesystem::path> entries;
  size_t next = 0;
};

}  // namespace unit
