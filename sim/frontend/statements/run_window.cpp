// Running the statements of the interactive window: input through the window's own event queue,
// and what the window shows against the unit's screen.
#include "script/colour_names.h"
#include "statements/comparisons.h"
#include "statements/families.h"

namespace unitsim {

namespace {

// Frames that pass before the script looks again, so that the window has handled the input.
constexpr int kFramesAfterInput = 2;

}  // namespace

Outcome RunClick(Execution& run, const Statement& statement, const stmt::Click& click) {
  if (Status status = run.options.interactive->Click(click.at, click.doubleClick); !status.ok())
    return run.Fail(statement, status);
  run.paced.framesToPass = kFramesAfterInput;
  return Outcome::Settle;
}

Outcome RunPress(Execution& run, const Statement& statement, const stmt::PressKey& key) {
  if (Status status = run.options.interactive->PressKey(key.key); !status.ok()) return run.Fail(statement, status);
  run.paced.framesToPass = kFramesAfterInput;
  return Outcome::Settle;
}

Outcome RunQuit(Execution& run, const Statement&, const stmt::Quit&) {
  run.options.interactive->Quit();
  return Outcome::Stop;
}

Outcome RunExpectShown(Execution& run, const Statement& statement, const stmt::ExpectShown& expect) {
  const Pixels shown = run.options.interactive->Shown();
  if (!expect.at) {
    const PictureDifference difference = ComparePictures(shown, run.target->Screen(), 0);
    if (!difference.sameSize)
      run.Failed(statement, "the window showing the unit's screen", "a window of another size");
    else if (difference.differing)
      run.Failed(statement, "the window showing the unit's screen",
                 std::to_string(difference.differing) + " pixels differ; the first at " +
                     std::to_string(difference.first->x) + " " + std::to_string(difference.first->y) + " shows " +
                     ColourText(difference.found) + " for " + ColourText(difference.expected));
    return Outcome::Next;
  }
  const Point at = *expect.at;
  if (at.x < 0 || at.y < 0 || at.x >= shown.width || at.y >= shown.height) {
    run.Failed(statement, "a point of the window", "the point is outside it");
    return Outcome::Next;
  }
  const Colour found = PixelColour(shown.At(at.x, at.y));
  if (!ColourMatches(found, expect.colour, expect.tolerance))
    run.Failed(statement, ColourText(OnPanel(expect.colour)) + " in the window", ColourText(found));
  return Outcome::Next;
}

}  // namespace unitsim
