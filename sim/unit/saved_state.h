// What a user changed on a unit, kept across runs as a device keeps it: a state folder holds the
// registry and the storage of the last clean shutdown as an image of its own (DIR/unit, with
// registry.reg and storage/, and `saved-from`, the image it began as), and a unit boots from it
// instead of its image when it is there. The image a unit booted from is never written.
//
// A save is made as a careful database makes one: written into a temporary folder of the state
// (.saving-XXXXXX), every file and folder of it synced to the disk, exchanged with the old save in
// one rename, and the state folder synced; the old save then goes. Whatever ends the process
// (a kill, a power cut) leaves the old save or the new one, whole, and the temporary folder, which
// the next run removes. A signal waits for the save in hand (private_folder.h).
//
// A run holds the state for as long as its unit lives (a lock file, DIR/lock, that names the
// holder): a second run is refused, naming the first. A state begun from one image boots no
// other, unless told to start again from it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace sim {

class Unit;

class KeptState {
 public:
  // Takes the state folder `state` (made when missing) for a unit of `image`, and removes what
  // interrupted saves left there. Null, with the reason in `error`, when another run holds it,
  // when it was saved from another image and `reset` is false, or when it cannot be made.
  static std::unique_ptr<KeptState> Take(const std::filesystem::path& state, const std::filesystem::path& image,
                                         bool reset, std::string* error);
  ~KeptState();
  KeptState(const KeptState&) = delete;
  KeptState& operator=(const KeptState&) = delete;

  // What the unit boots from: the saved unit, or the image when there is none (or it is reset).
  const std::filesystem::path& boot() const { return boot_; }
  // Saves the unit's registry and storage. An error text, or empty.
  std::string Save(Unit& unit);

 private:
  KeptState() = default;

  std::filesystem::path state_;
  std::string image_;  // the image's name as `saved-from` holds it
  std::filesystem::path boot_;
  int lock_ = -1;
};

}  // namespace sim
