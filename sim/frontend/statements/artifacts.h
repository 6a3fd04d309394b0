// What a failed check leaves for a person to look at: the screen at that moment, the debug lines
// of its step and, for a comparison with a picture, the expected picture, the one found and a
// picture of their difference. Each script has a folder of its own, whose files go when it runs
// again.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "targets/target.h"

namespace unitsim {

struct Statement;

class Artifacts {
 public:
  // Removes what an earlier run of the script left in `folder` (its files; the folders of other
  // scripts may be in it).
  explicit Artifacts(std::filesystem::path folder);

  // The pictures of a failed comparison, when there are any.
  struct Pictures {
    const Pixels* expected = nullptr;
    const Pixels* found = nullptr;
    int tolerance = 0;
  };
  // Writes the files of a failed check: named after the script's file, the check's line and its
  // words ("boot-12-expect-screen-matches.screen.png"), with a count for a line that fails again.
  void CheckFailed(const Statement& statement, const Pixels& screen, const std::string& stepLines,
                   const Pictures& pictures);

  const std::filesystem::path& folder() const { return folder_; }
  const std::vector<std::filesystem::path>& written() const { return written_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  void Keep(const std::string& error, const std::filesystem::path& path);
  std::filesystem::path folder_;
  std::set<std::string> names_;
  std::vector<std::filesystem::path> written_;
  std::vector<std::string> errors_;
};

// The difference of two pictures of one size: the expected picture faded, with each pixel that
// differs beyond `tolerance` in full red.
Pixels DifferencePicture(const Pixels& expected, const Pixels& found, int tolerance);

}  // namespace unitsim
