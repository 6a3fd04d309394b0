// The fixture's storage on the stand-in.
#include <stdlib.h>

#include <filesystem>

#include "files/storage.h"
#include "harness.h"
#include "kernel/kernel.h"

namespace fs = std::filesystem;

namespace {

// Unit images made by ScratchFolder, removed as the program ends.
struct ScratchImages {
  ~ScratchImages() {
    std::error_code ec;
    for (const fs::path& image : images) {
      for (auto it = fs::recursive_directory_iterator(image, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove_all(image, ec);
    }
  }
  std::vector<fs::path> images;
};

ScratchImages g_scratch;

}  // namespace

void UseStorage(const char* hostFolder) {
  if (!unit::TheKernel().Get<unit::Storage>().SetRoot(hostFolder))
    ADD_FAILURE() << "the unit image " << hostFolder << " is not a folder";
}

WString ScratchFolder() {
  const char* base = getenv("TEST_TMPDIR");
  std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "unit-scratch-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "no temporary folder for the unit image";
    return WString();
  }
  g_scratch.images.push_back(pattern);
  fs::create_directory(fs::path(pattern) / "Scratch");
  UseStorage(pattern.c_str());
  return WString(TEXT("\\Scratch"));
}
