// Pictures of the screen to and from PNG files, whole or cut to an area.
#include "statements/screenshots.h"

#include <algorithm>

#include "files/whole_file.h"
#include "gdi/png.h"

namespace unitsim {

Pixels Picture(const Pixels& screen, const std::optional<Rect>& area) {
  if (!area) return screen;
  Pixels out(std::max(0, area->right - area->left), std::max(0, area->bottom - area->top));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.Set(x, y, screen.At(area->left + x, area->top + y));
  return out;
}

Status WritePicture(const std::filesystem::path& path, const Pixels& picture) {
  unit::gdi::Surface surface(picture.width, picture.height);
  std::copy(picture.rgb565.begin(), picture.rgb565.end(), surface.pixels());
  const std::string error = unit::WriteWhole(
      path, [&](const std::filesystem::path& temporary) { return unit::gdi::WritePng(temporary.string(), surface); });
  return error.empty() ? Status() : Status::Fail(error);
}

std::optional<std::pair<int, int>> PictureSize(const std::filesystem::path& path) {
  auto size = unit::gdi::ReadPngSize(path.string());
  if (!size) return std::nullopt;
  return std::pair{size->width, size->height};
}

std::optional<Pixels> ReadPicture(const std::filesystem::path& path) {
  auto surface = unit::gdi::ReadPng(path.string());
  if (!surface) return std::nullopt;
  Pixels out(surface->width(), surface->height());
  std::copy(surface->pixels(), surface->pixels() + out.rgb565.size(), out.rgb565.begin());
  return out;
}

}  // namespace unitsim
