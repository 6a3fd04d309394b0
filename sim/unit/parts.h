// Where the simulator finds its parts: the unit's modules, the default image and the font. An
// installed program finds them beside itself (PREFIX/bin/unitsim with PREFIX/lib/unitsim/modules,
// PREFIX/share/unitsim/image/default and PREFIX/share/unitsim/fonts), so that the installed tree
// can be moved; a program in the build tree uses the build's and the sources' own folders.
#pragma once

#include <filesystem>

namespace sim {

struct Parts {
  bool installed = false;
  std::filesystem::path modules;
  std::filesystem::path image;
  std::filesystem::path font;  // empty: the system's
};

const Parts& TheParts();

}  // namespace sim
