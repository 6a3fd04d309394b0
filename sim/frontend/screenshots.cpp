#include "screenshots.h"

#include <algorithm>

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
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return Status::Fail("cannot make the folder " + path.parent_path().string() + ": " + error.message());
  unit::gdi::Surface surface(picture.width, picture.height);
  std::copy(picture.rgb565.begin(), picture.rgb565.end(), surface.pixels());
  if (!unit::gdi::WritePng(path.string(), surface)) return Status::Fail("cannot write " + path.string());
  return {};
}

std::optional<Pixels> ReadPicture(const std::filesystem::path& path) {
  auto surface = unit::gdi::ReadPng(path.string());
  if (!surface) return std::nullopt;
  Pixels out(surface->width(), surface->height());
  std::copy(surface->pixels(), surface->pixels() + out.rgb565.size(), out.rgb565.begin());
  return out;
}

}  // namespace unitsim
