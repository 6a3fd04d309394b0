// Running the checks of the screen's pixels and pictures.
#include <cstdio>

#include "script/colour_names.h"
#include "statements/comparisons.h"
#include "statements/families.h"
#include "statements/screenshots.h"

namespace unitsim {

namespace {

void CheckPixels(Execution& run, const Statement& statement, Rect area, Colour colour, int tolerance, bool negate) {
  const Pixels screen = run.target->Screen();
  if (area.left < 0 || area.top < 0 || area.right > screen.width || area.bottom > screen.height ||
      area.right <= area.left || area.bottom <= area.top)
    return run.Failed(statement, "a region on the screen",
                      "the screen is " + std::to_string(screen.width) + " x " + std::to_string(screen.height));
  const std::string colourText = ColourText(OnPanel(colour));
  size_t differing = 0;
  std::optional<std::pair<Point, Colour>> first;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const Colour found = PixelColour(screen.At(x, y));
      if (ColourMatches(found, colour, tolerance) != negate) continue;
      if (!first) first = {{x, y}, found};
      ++differing;
    }
  if (!differing) return;
  if (negate) return run.Failed(statement, "not " + colourText, ColourText(first->second));
  const size_t total = static_cast<size_t>(area.right - area.left) * (area.bottom - area.top);
  std::string found = ColourText(first->second);
  if (total > 1)
    found = std::to_string(differing) + " of " + std::to_string(total) + " pixels differ, the first at " +
            std::to_string(first->first.x) + " " + std::to_string(first->first.y) + ": " + found;
  run.Failed(statement, colourText + (tolerance ? " within " + std::to_string(tolerance) : ""), found);
}

void CheckScreen(Execution& run, const Statement& statement, const stmt::ExpectScreen& expect) {
  const Pixels screen = Picture(run.target->Screen(), expect.area);
  if (run.options.updateReferences) {
    // A second picture for the same file would silently replace the first: the script's checks
    // disagree about what the file shows.
    const auto path = std::filesystem::absolute(expect.png).lexically_normal();
    for (const auto& [written, where] : run.report.references)
      if (written == path)
        return run.Failed(statement, "to write " + expect.png + " once",
                          "it was written at " + where.file + ":" + std::to_string(where.line) + " in this run");
    if (Status status = WritePicture(expect.png, screen); !status.ok()) {
      run.report.outputLost = true;
      return run.Failed(statement, "to write " + expect.png, status.why());
    }
    run.report.references.emplace_back(path, statement.where);
    return;
  }
  // The size is read from the file's header first: a picture of another size is not decoded.
  const auto size = PictureSize(expect.png);
  const bool sameSize = size && size->first == screen.width && size->second == screen.height;
  const auto reference = sameSize ? ReadPicture(expect.png) : std::nullopt;
  if (!size || (sameSize && !reference))
    return run.Failed(statement, "the picture " + expect.png,
                      "it cannot be read (run with --update-references to make it)");
  const PictureDifference difference =
      reference ? ComparePictures(screen, *reference, expect.tolerance) : PictureDifference{};
  std::string found;
  if (!sameSize) {
    found = "a picture of " + std::to_string(screen.width) + " x " + std::to_string(screen.height) +
            ", the file holds " + std::to_string(size->first) + " x " + std::to_string(size->second);
  } else if (difference.differing * 100.0 > expect.allowedPercent * difference.total && difference.differing) {
    char share[32];
    std::snprintf(share, sizeof share, "%.3f%%", difference.differing * 100.0 / difference.total);
    found = std::to_string(difference.differing) + " pixels (" + share + ") differ; the first at " +
            std::to_string(difference.first->x) + " " + std::to_string(difference.first->y) + " is " +
            ColourText(difference.found) + " for " + ColourText(difference.expected);
  } else {
    return;
  }
  if (!run.options.shotsFolder.empty()) {
    const auto actual = run.options.shotsFolder / (std::filesystem::path(expect.png).stem().string() + ".actual.png");
    if (WritePicture(actual, screen).ok()) {
      found += "\nthe screen as it was: " + actual.string();
      run.report.screenshots.push_back(actual);
    }
  }
  run.Failed(statement,
             "the screen as in " + expect.png + (expect.tolerance ? " within " + std::to_string(expect.tolerance) : ""),
             found, Artifacts::Pictures{reference ? &*reference : nullptr, &screen, expect.tolerance});
}

}  // namespace

Outcome RunExpectPixel(Execution& run, const Statement& statement, const stmt::ExpectPixel& expect) {
  CheckPixels(run, statement, Rect{expect.at.x, expect.at.y, expect.at.x + 1, expect.at.y + 1}, expect.colour,
              expect.tolerance, expect.negate);
  return Outcome::Next;
}

Outcome RunExpectRegion(Execution& run, const Statement& statement, const stmt::ExpectRegion& expect) {
  CheckPixels(run, statement, expect.area, expect.colour, expect.tolerance, false);
  return Outcome::Next;
}

Outcome RunExpectScreen(Execution& run, const Statement& statement, const stmt::ExpectScreen& expect) {
  CheckScreen(run, statement, expect);
  return Outcome::Next;
}

}  // namespace unitsim
