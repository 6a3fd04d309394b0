// What a failed check leaves behind in its script's folder: the screen, the step's debug lines and
// the pictures of a comparison.
#include "statements/artifacts.h"

#include "files/whole_file.h"
#include "script/script.h"
#include "statements/comparisons.h"
#include "statements/screenshots.h"
#include "statements/table.h"

namespace unitsim {

Artifacts::Artifacts(std::filesystem::path folder) : folder_(std::move(folder)) {
  // Only the files: the folders in it belong to the scripts of a folder of the same name
  // ("viewer/" beside "viewer.scn").
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind, gone;
    if (it->symlink_status(kind).type() != std::filesystem::file_type::directory)
      std::filesystem::remove(it->path(), gone);
  }
}

void Artifacts::Keep(const std::string& error, const std::filesystem::path& path) {
  if (error.empty())
    written_.push_back(path);
  else
    errors_.push_back(error);
}

void Artifacts::CheckFailed(const Statement& statement, const Pixels& screen, const std::string& stepLines,
                            const Pictures& pictures) {
  std::string words(statement.row ? statement.row->words : "check");
  for (char& c : words)
    if (c == ' ') c = '-';
  const std::string base = std::filesystem::path(statement.where.file).stem().string() + "-" +
                           std::to_string(statement.where.line) + "-" + words;
  std::string name = base;
  for (int again = 2; !names_.insert(name).second; ++again) name = base + "-" + std::to_string(again);
  auto path = [&](const char* what) { return folder_ / (name + what); };
  auto picture = [&](const char* what, const Pixels& pixels) {
    const auto file = path(what);
    const Status status = WritePicture(file, pixels);
    Keep(status.ok() ? "" : status.why(), file);
  };
  picture(".screen.png", screen);
  const auto log = path(".log.txt");
  Keep(unit::WriteWhole(log, statement.where.file + ":" + std::to_string(statement.where.line) + ": " +
                                 statement.source + "\n" + stepLines + "\n"),
       log);
  if (pictures.expected && pictures.found) {
    picture(".expected.png", *pictures.expected);
    picture(".found.png", *pictures.found);
    if (pictures.expected->width == pictures.found->width && pictures.expected->height == pictures.found->height)
      picture(".difference.png", DifferencePicture(*pictures.expected, *pictures.found, pictures.tolerance));
  }
}

Pixels DifferencePicture(const Pixels& expected, const Pixels& found, int tolerance) {
  Pixels out(expected.width, expected.height);
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) {
      const Colour e = PixelColour(expected.At(x, y));
      if (!ColourMatches(PixelColour(found.At(x, y)), e, tolerance)) {
        out.Set(x, y, 0xF800);
        continue;
      }
      // A grey of a quarter of the brightness, so that the red stands out on any picture.
      const int grey = (e.r * 30 + e.g * 59 + e.b * 11) / 400;
      out.Set(x, y, static_cast<uint16_t>(((grey >> 3) << 11) | ((grey >> 2) << 5) | (grey >> 3)));
    }
  return out;
}

}  // namespace unitsim
