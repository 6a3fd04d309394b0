// Pictures of the screen written to files: screenshots of a script or of the interactive window,
// the screen as it was when a comparison failed, and the references a script compares with.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "gdi/surface.h"
#include "script.h"

namespace unitsim {

// The part of `screen` inside `area` (all of it without one); pixels outside the screen are black.
unit::gdi::Surface Picture(const unit::gdi::Surface& screen, const std::optional<Rect>& area);

// Writes `picture` as a PNG file at `path`, making its folder; the file appears whole or not at
// all. An error text, or empty.
std::string WritePicture(const std::filesystem::path& path, const unit::gdi::Surface& picture);

// The size of the picture in a PNG file, read from its header; none when `path` is not a regular
// file holding a PNG picture.
std::optional<std::pair<int, int>> PictureSize(const std::filesystem::path& path);

}  // namespace unitsim
