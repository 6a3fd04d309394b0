#include "screenshots.h"

#include "gdi/png.h"

namespace unitsim {

unit::gdi::Surface Picture(const unit::gdi::Surface& screen, const std::optional<Rect>& area) {
  if (!area) return screen;
  return unit::gdi::Crop(screen, RECT{area->left, area->top, area->right, area->bottom});
}

std::string WritePicture(const std::filesystem::path& path, const unit::gdi::Surface& picture) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return "cannot make the folder " + path.parent_path().string() + ": " + error.message();
  if (!unit::gdi::WritePng(path.string(), picture)) return "cannot write " + path.string();
  return {};
}

}  // namespace unitsim
