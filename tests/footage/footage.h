// Pictures and videos that the camera's tests make for themselves: PNG and JPEG files and
// MPEG-4 videos (in the container the file's extension names), painted pixel by pixel.
//
// The marked painter gives every picture the test picture's corners (dark top-left, red to the
// right, blue at the bottom) and a green level that tells the frames apart, so a screenshot shows
// both which way the picture is turned and which frame it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace footage {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// The colour of frame `frame` at (x, y) of a picture `width` x `height`.
using Painter = std::function<Rgb(int frame, int x, int y, int width, int height)>;

// Red on the right half, blue on the bottom half, green kGreenStep * frame (up to 4 frames apart
// from one another: the level goes round after kGreenLevels frames).
inline constexpr int kGreenStep = 60;
inline constexpr int kGreenLevels = 5;
Rgb Marked(int frame, int x, int y, int width, int height);
// The frame number a green level stands for.
int FrameOfGreen(int green);

// A street as a rear-view camera films it while the car backs up: sky, asphalt with grain, the
// lines of a parking space and a post that comes nearer frame by frame. Detail enough for the
// decoder to have real work.
Rgb Scene(int frame, int x, int y, int width, int height);

// Each returns an empty string when the file was written, or what went wrong.
std::string WritePng(const std::filesystem::path& path, int width, int height, const Painter& paint = Marked);
std::string WriteJpeg(const std::filesystem::path& path, int width, int height, const Painter& paint = Marked);
// `quantiser` 2 is the finest (colours come back within a few levels); a camera's recording at a
// common bit rate is nearer 6.
std::string WriteVideo(const std::filesystem::path& path, int width, int height, int frames, int fps,
                       const Painter& paint = Marked, int quantiser = 2);

// A folder of the test build tree for the files of one test program's run, created empty.
std::filesystem::path Folder(const std::string& name);

}  // namespace footage
