// The hit test, seen from outside: a button-down at a point inverts the cell of the key found
// there (its rectangle less the left column and the top row), the button-up sends that key, and
// the language key switches the layer. Points off the keys do neither.
#include <algorithm>
#include <optional>

#include "digipad_fixture.h"
#include "gdi/screen.h"

namespace digipad_test {
namespace {

struct HitCase {
  const char* name;
  int x, y;                      // in the keyboard window, as the window procedure receives them
  std::optional<RECT> key;       // the key's rectangle, none: no key
  std::string firstEvent;        // what its tap sends first
  bool cyrillicAfter = false;    // whether q gives й afterwards
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

LPARAM PenPoint(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}

class HitTest : public DigipadTest, public ::testing::WithParamInterface<HitCase> {
 protected:
  unit::gdi::Surface Keyboard() {
    return unit::gdi::Crop(unit_.kernel().Get<unit::gdi::Screen>().Compose(), kDock);
  }
};

// The pen's points reach the window procedure as signed 16-bit client coordinates; points off the
// window (negative, or beyond it) are sent as a captured pen would deliver them.
TEST_P(HitTest, FindsTheKeyUnderThePoint) {
  const HitCase& c = GetParam();
  SelectAndShow();
  const unit::gdi::Surface before = Keyboard();
  SendMessageW(KeyboardWindow(), WM_LBUTTONDOWN, MK_LBUTTON, PenPoint(c.x, c.y));
  Pump();
  const unit::gdi::Surface after = Keyboard();

  RECT changed = {before.width(), before.height(), -1, -1};  // inclusive bounds of what changed
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.At(x, y) != after.At(x, y)) {
        changed = {std::min(changed.left, LONG(x)), std::min(changed.top, LONG(y)), std::max(changed.right, LONG(x)),
                   std::max(changed.bottom, LONG(y))};
      }
  if (c.key) {
    EXPECT_EQ((std::vector<LONG>{changed.left, changed.top, changed.right, changed.bottom}),
              (std::vector<LONG>{c.key->left + 1, c.key->top + 1, c.key->right - 1, c.key->bottom - 1}));
  } else {
    EXPECT_GT(changed.left, changed.right) << "nothing is drawn for a point off the keys";
  }

  SendMessageW(KeyboardWindow(), WM_LBUTTONUP, 0, PenPoint(c.x, c.y));
  Pump();
  if (c.firstEvent.empty()) {
    EXPECT_TRUE(callback_.events.empty());
  } else {
    ASSERT_FALSE(callback_.events.empty());
    EXPECT_EQ(callback_.events.front(), c.firstEvent);
  }

  unit_.RunFor(1000);  // so that a tap on q after a tap on q is not a double-click
  callback_.Start();
  Tap(kKeyQ.x, kKeyQ.y);
  ASSERT_FALSE(callback_.events.empty());
  EXPECT_EQ(callback_.events.front() == "SendString(й) +0", c.cyrillicAfter);
}

const HitCase kCases[] = {
    {"Origin", 0, 0, RECT{0, 0, 33, 29}, "SendCharEvents(192, 0x80, 0x60) +0"},
    {"BoundariesBelongLeftAndUp", 33, 29, RECT{0, 0, 33, 29}, "SendCharEvents(192, 0x80, 0x60) +0"},
    {"PastTheBoundaries", 34, 30, RECT{33, 29, 66, 62}, "SendCharEvents(81, 0x80, 0x71) +0"},
    {"SpaceBar", 200, 150, RECT{99, 128, 264, 161}, "SendCharEvents(32, 0x80, 0x20) +0"},
    {"LastKey", 461, 160, RECT{429, 128, 462, 161}, "SendCharEvents(34, 0x10080, 0x0) +0"},
    {"RightEdgeIsBackspace", 462, 14, RECT{429, 0, 462, 29}, "SendCharEvents(8, 0x80, 0x8) +0"},
    {"RightOfTheKeys", 463, 14, std::nullopt, ""},
    {"BottomEdgeIsRow4", 49, 161, RECT{33, 128, 66, 161}, "SendVirtualKey(0, 4) +0", true},
    {"BelowTheKeys", 49, 162, std::nullopt, ""},
    {"LanguageKey", 40, 140, RECT{33, 128, 66, 161}, "SendVirtualKey(0, 4) +0", true},
    {"ZSharesTheLanguageKeysLeftEdge", 40, 100, RECT{33, 95, 66, 128}, "SendCharEvents(90, 0x80, 0x7A) +0"},
    {"NegativeXIsSlot0", -5, 45, RECT{0, 29, 33, 62}, "SendCharEvents(9, 0x80, 0x9) +0"},
    {"NegativeYIsRow0", 49, -20, RECT{33, 0, 66, 29}, "SendCharEvents(49, 0x80, 0x31) +0"},
};

INSTANTIATE_TEST_SUITE_P(Digipad, HitTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace digipad_test
