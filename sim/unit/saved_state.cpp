#include "unit/saved_state.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "files/fault_point.h"
#include "files/storage.h"
#include "files/whole_file.h"
#include "registry/registry.h"
#include "unit/image_storage.h"
#include "unit/private_folder.h"
#include "unit/unit.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

constexpr const char* kImage = "unit";
constexpr const char* kLock = "lock";
constexpr const char* kSavedFrom = "saved-from";
constexpr std::string_view kSaving = ".saving-";

// Exchanges two entries of one folder in a single step.
bool Exchange(const fs::path& a, const fs::path& b) {
  // A plain rename cannot replace a folder that has entries. This swap can, but both paths must
  // exist.
  return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

std::string Failed(const std::string& what) { return what + ": " + std::strerror(errno); }

bool Sync(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Every file and folder of `root` on the disk, the folder itself last. An error text, or empty.
std::string SyncTree(const fs::path& root) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (fs::is_regular_file(status) && !Sync(it->path(), 0)) return Failed("cannot sync " + it->path().string());
    if (fs::is_directory(status) && !Sync(it->path(), O_DIRECTORY))
      return Failed("cannot sync " + it->path().string());
  }
  if (ec) return "cannot read " + root.string() + ": " + ec.message();
  if (!Sync(root, O_DIRECTORY)) return Failed("cannot sync " + root.string());
  return {};
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// This process as the lock names it to a run that finds the state held.
std::string Holder() {
  std::string command = ReadText("/proc/self/cmdline");
  while (!command.empty() && command.back() == '\0') command.pop_back();
  for (char& c : command)
    if (c == '\0') c = ' ';
  if (command.size() > 200) command = command.substr(0, 200) + "...";
  std::string holder = "process " + std::to_string(::getpid());
  if (!command.empty()) holder += " (" + command + ")";
  return holder;
}

}  // namespace

std::unique_ptr<KeptState> KeptState::Take(const fs::path& state, const fs::path& image, bool reset,
                                           std::string* error) {
  std::unique_ptr<KeptState> kept(new KeptState);
  kept->state_ = state;
  std::error_code ec;
  fs::create_directories(state, ec);
  if (ec) {
    *error = "cannot make the state folder " + state.string() + ": " + ec.message();
    return nullptr;
  }
  const fs::path lock = state / kLock;
  kept->lock_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (kept->lock_ < 0) {
    *error = Failed("cannot lock the state folder " + state.string());
    return nullptr;
  }
  if (::flock(kept->lock_, LOCK_EX | LOCK_NB) != 0) {
    const std::string holder = ReadText(lock);
    *error = "the state folder " + state.string() + " is in use by " + (holder.empty() ? "another run" : holder) +
             ": one run at a time keeps its unit there";
    return nullptr;
  }
  const std::string holder = Holder() + "\n";
  if (::ftruncate(kept->lock_, 0) != 0 || ::pwrite(kept->lock_, holder.data(), holder.size(), 0) < 0) {
    *error = Failed("cannot write " + lock.string());
    return nullptr;
  }

  // What saves that were cut short left: only the holder of the lock saves, so none is in hand.
  for (fs::directory_iterator it(state, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with(kSaving)) {
      std::error_code gone;
      fs::remove_all(it->path(), gone);
    }

  kept->image_ = fs::weakly_canonical(image, ec).string();
  if (ec) kept->image_ = fs::absolute(image).lexically_normal().string();
  const fs::path saved = state / kImage;
  kept->boot_ = image;
  if (!fs::is_regular_file(saved / "registry.reg", ec) || !fs::is_directory(saved / "storage", ec) || reset)
    return kept;
  // A save of before the record was kept is taken as of this image.
  const std::string from = ReadText(saved / kSavedFrom);
  if (!from.empty() && from != kept->image_) {
    *error = "the unit kept in " + state.string() + " began as the image " + from + ", not " + kept->image_ +
             " (--reset-state starts it again from this image)";
    return nullptr;
  }
  kept->boot_ = saved;
  return kept;
}

KeptState::~KeptState() {
  if (lock_ >= 0) ::close(lock_);
}

std::string KeptState::Save(Unit& unit) {
  // A signal that comes during the save ends the process once the save is done; one that came
  // before it leaves the old save as it is.
  SignalHold hold;
  if (!hold.held()) return "the run was interrupted: the unit kept there is the one before it";
  std::string pattern = (state_ / (std::string(kSaving) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return Failed("cannot write in " + state_.string());
  const fs::path fresh = pattern;
  unit::FaultPoint("save.folder");
  std::error_code ec;
  auto fail = [&](std::string error) {
    fs::remove_all(fresh, ec);
    return error;
  };

  if (auto error = unit::Registry::Of(unit.kernel()).Save(fresh / "registry.reg"))
    return fail("the registry cannot be saved: " + error->message);
  unit::FaultPoint("save.registry");
  fs::create_directory(fresh / "storage", ec);
  if (ec) return fail("cannot write in " + state_.string() + ": " + ec.message());
  const fs::path storage = unit.kernel().Get<unit::Storage>().root();
  if (std::string error = CopyImageStorage(storage, fresh / "storage", "the unit's storage"); !error.empty())
    return fail(error);
  unit::FaultPoint("save.storage");
  if (std::string error = unit::WriteWhole(fresh / kSavedFrom, image_ + "\n"); !error.empty()) return fail(error);
  unit::FaultPoint("save.record");
  if (std::string error = SyncTree(fresh); !error.empty()) return fail(error);
  if (unit::FaultPoint("save.synced")) return fail(Failed("cannot sync " + fresh.string()));

  // The new save takes the place of the old in one step, and the step is on the disk before the
  // old one goes.
  const fs::path image = state_ / kImage;
  if (fs::exists(fs::symlink_status(image, ec))) {
    if (!Exchange(fresh, image)) return fail(Failed("cannot replace " + image.string()));
  } else {
    fs::rename(fresh, image, ec);
    if (ec) return fail("cannot write " + image.string() + ": " + ec.message());
  }
  unit::FaultPoint("save.exchanged");
  if (!Sync(state_, O_DIRECTORY)) return fail(Failed("cannot sync " + state_.string()));
  unit::FaultPoint("save.state-synced");
  fs::remove_all(fresh, ec);
  return {};
}

}  // namespace sim
