#include "unit/parts.h"

namespace sim {

namespace fs = std::filesystem;

const Parts& TheParts() {
  static const Parts parts = [] {
    Parts found;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path prefix = program.parent_path().parent_path();
    if (!error && fs::is_regular_file(prefix / "share/unitsim/image/default/registry.reg", error) &&
        fs::is_directory(prefix / "lib/unitsim/modules", error)) {
      found.installed = true;
      found.modules = prefix / "lib/unitsim/modules";
      found.image = prefix / "share/unitsim/image/default";
      if (fs::is_regular_file(prefix / "share/unitsim/fonts/DejaVuSans.ttf", error))
        found.font = prefix / "share/unitsim/fonts/DejaVuSans.ttf";
      return found;
    }
    found.modules = UNIT_MODULE_DIR;
    found.image = UNIT_IMAGE_DIR;
    return found;
  }();
  return parts;
}

}  // namespace sim
