// Pictures of the screen written to files: screenshots of a script or of the interactive window,
// the screen as it was when a comparison failed, and the references a script compares with.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "script/script.h"
#include "targets/target.h"

namespace unitsim {

// The part of `screen` inside `area` (all of it without one); pixels outside the screen are black.
Pixels Picture(const Pixels& screen, const std::optional<Rect>& area);

// Writes `picture` as a PNG file at `path`, making its folder; the file appears whole or not at
// all.
Status WritePicture(const std::filesystem::path& path, const Pixels& picture);
// The size of the picture in a PNG file, read from its header alone; none when `path` is not a
// regular file holding a PNG picture.
std::optional<std::pair<int, int>> PictureSize(const std::filesystem::path& path);
// A PNG file's pixels, or none when it cannot be read.
std::optional<Pixels> ReadPicture(const std::filesystem::path& path);

}  // namespace unitsim
