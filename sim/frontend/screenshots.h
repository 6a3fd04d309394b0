// Pictures of the screen written to files: screenshots of a script or of the interactive window,
// the screen as it was when a comparison failed, and the references a script compares with.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "script.h"
#include "target.h"

namespace unitsim {

// The part of `screen` inside `area` (all of it without one); pixels outside the screen are black.
Pixels Picture(const Pixels& screen, const std::optional<Rect>& area);

// Writes `picture` as a PNG file at `path`, making its folder.
Status WritePicture(const std::filesystem::path& path, const Pixels& picture);
// A PNG file's pixels, or none when it cannot be read.
std::optional<Pixels> ReadPicture(const std::filesystem::path& path);

}  // namespace unitsim
