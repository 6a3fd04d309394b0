#include "screenshots.h"

#include "gdi/png.h"
#include "unit/whole_file.h"

namespace unitsim {

unit::gdi::Surface Picture(const unit::gdi::Surface& screen, const std::optional<Rect>& area) {
  if (!area) return screen;
  return unit::gdi::Crop(screen, RECT{area->left, area->top, area->right, area->bottom});
}

std::string WritePicture(const std::filesystem::path& path, const unit::gdi::Surface& picture) {
  return sim::WriteWhole(
      path, [&](const std::filesystem::path& temporary) { return unit::gdi::WritePng(temporary.string(), picture); });
}

std::optional<std::pair<int, int>> PictureSize(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  auto size = unit::gdi::ReadPngSize(path.string());
  if (!size) return std::nullopt;
  return std::pair{size->width, size->height};
}

}  // namespace unitsim
