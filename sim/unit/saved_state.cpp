/*
 * Gathers a unit's registry and storage in a temporary folder inside the state folder, then moves
 * that folder to the fixed name that SavedImage looks up. The unit's kernel must still be alive,
 * as both parts are read through it. A failure before the move deletes the temporary folder and
 * returns the reason as text.
 */
#include "unit/saved_state.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/storage.h"
#include "registry/registry.h"
#include "unit/image_storage.h"
#include "unit/private_folder.h"
#include "unit/unit.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

constexpr const char* kImage = "unit";

// Exchanges two entries of one folder in a single step.
bool Exchange(const fs::path& a, const fs::path& b) {
  // A plain rename cannot replace a folder that has entries. This swap can, but both paths must
  // exist.
  return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

fs::path SavedImage(const fs::path& state) {
  std::error_code ec;
  const fs::path image = state / kImage;
  if (fs::is_regular_file(image / "registry.reg", ec) && fs::is_directory(image / "storage", ec)) return image;
  return {};
}

std::string SaveState(Unit& unit, const fs::path& state) {
  std::error_code ec;
  fs::create_directories(state, ec);
  if (ec) return "cannot make " + state.string() + ": " + ec.message();
  // Made inside the state folder so that the later rename stays on one file system; across two it
  // would fail.
  std::string pattern = (state / ".saving-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return "cannot write in " + state.string() + ": " + std::strerror(errno);
  const fs::path fresh = pattern;
  RemoveOnSignal(fresh);
  // The text comes by value, so a message taken from `ec` is complete before remove_all overwrites
  // `ec`.
  auto fail = [&](std::string error) {
    fs::remove_all(fresh, ec);
    KeepOnSignal(fresh);
    return error;
  };

  if (auto error = unit::Registry::Of(unit.kernel()).Save(fresh / "registry.reg"))
    return fail("the registry cannot be saved: " + error->message);
  fs::create_directory(fresh / "storage", ec);
  if (ec) return fail("cannot write in " + state.string() + ": " + ec.message());
  const fs::path storage = unit.kernel().Get<unit::Storage>().root();
  if (std::string error = CopyImageStorage(storage, fresh / "storage", "the unit's storage"); !error.empty())
    return fail(error);

  // The new image takes the place of the old in one step; the old one then goes.
  const fs::path image = state / kImage;
  if (fs::exists(fs::symlink_status(image, ec))) {
    if (!Exchange(fresh, image)) return fail("cannot replace " + image.string() + ": " + std::strerror(errno));
  } else {
    fs::rename(fresh, image, ec);
    if (ec) return fail("cannot write " + image.string() + ": " + ec.message());
  }
  // After an exchange `fresh` names the old image; after a plain rename it names nothing and this
  // does nothing.
  fs::remove_all(fresh, ec);
  KeepOnSignal(fresh);
  return {};
}

}  // namespace sim
