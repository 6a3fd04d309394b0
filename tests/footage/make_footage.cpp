// make_footage FILE [WIDTH HEIGHT [FRAMES [FPS]]]: writes the street scene of the camera's tests as
// a picture (.png, .jpg) or an MPEG-4 video (.mkv, .avi, .mp4), to try `unitsim --camera` with.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "footage.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 6) {
    std::fprintf(stderr, "usage: make_footage FILE [WIDTH HEIGHT [FRAMES [FPS]]]\n"
                         "  FILE ends in .png or .jpg for a picture, .mkv, .avi or .mp4 for a video\n"
                         "  (default 720 x 576, 100 frames at 25 a second)\n");
    return 2;
  }
  const std::string file = argv[1];
  const int width = argc > 3 ? std::atoi(argv[2]) : 720, height = argc > 3 ? std::atoi(argv[3]) : 576;
  const int frames = argc > 4 ? std::atoi(argv[4]) : 100, fps = argc > 5 ? std::atoi(argv[5]) : 25;
  if (width < 2 || height < 2 || width > 4096 || height > 4096 || frames < 1 || fps < 1 || fps > 120) {
    std::fprintf(stderr, "make_footage: sizes 2 to 4096, at least one frame, 1 to 120 a second\n");
    return 2;
  }
  const std::string ext = file.size() > 4 ? file.substr(file.size() - 4) : "";
  std::string error;
  if (ext == ".png")
    error = footage::WritePng(file, width, height, footage::Scene);
  else if (ext == ".jpg")
    error = footage::WriteJpeg(file, width, height, footage::Scene);
  else
    error = footage::WriteVideo(file, width & ~1, height & ~1, frames, fps, footage::Scene, 4);
  if (!error.empty()) {
    std::fprintf(stderr, "make_footage: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
