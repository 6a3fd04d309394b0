// The frame of `unitsim interactive` around the unit's screen: the hardware around the panel as
// buttons, a status strip and a line of key help, drawn with SDL's renderer and scaled with the
// window. The frame lays itself out in its own pixels (the unit's screen one to one) and maps them
// to the window's, which may be of any size; without the frame the screen fills the window.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "script/peer_names.h"
#include "script/script.h"

namespace unit::gdi {
class FontEngine;
}

namespace unitsim {

enum class Button {
  PowerKey,
  CameraPlug,
  PictureFound,
  PictureLost,
  Suspend,
  Resume,
  ExitRequest,
  FirstPeer,  // one button for each of the other video programs, in the order of their list
  Notepad = FirstPeer + static_cast<int>(kPeerCount),
  InputPanel,
  Backeye,
};
inline constexpr int kButtonCount = static_cast<int>(Button::Backeye) + 1;

// The button of the other video program `index` (of Peers()).
constexpr Button PeerButton(size_t index) {
  return static_cast<Button>(static_cast<int>(Button::FirstPeer) + static_cast<int>(index));
}

// What the frame shows besides the screen.
struct FrameView {
  std::string labels[kButtonCount];
  bool lit[kButtonCount] = {};  // the lamp beside a button: plugged in, running, shown
  std::string status;
  std::string help;
  bool typing = false;  // the status strip is drawn in the typing mode's colour
  // A line over a black unit screen: what the unit is doing and what brings the picture.
  std::string hint;
  // The key help over the screen (H), one line each; none: not shown.
  std::vector<std::string> keys;
};

// Lines of text through the unit's font engine, kept as textures until the window's scale changes.
class TextPainter {
 public:
  explicit TextPainter(unit::gdi::FontEngine& fonts) : fonts_(fonts) {}
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // Draws UTF-8 `text` with its top-left at (x, y) in window pixels, `pixels` high, clipped to `clip`.
  void Draw(SDL_Renderer* renderer, const std::string& text, int x, int y, int pixels, SDL_Color colour,
            const SDL_Rect& clip);

 private:
  SDL_Texture* TextureOf(SDL_Renderer* renderer, const std::string& text, int pixels, int* width, int* height);
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  unit::gdi::FontEngine& fonts_;
  std::map<std::pair<std::string, int>, Entry> cache_;
};

class Frame {
 public:
  Frame(int screenWidth, int screenHeight) : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

  bool shown() const { return shown_; }
  void Show(bool shown) { shown_ = shown; }
  // The frame's own size (the bare screen's without it).
  int width() const;
  int height() const;

  // Lays the frame out for a window of this size.
  void Fit(int windowWidth, int windowHeight);
  double scale() const { return scale_; }

  // What lies under a point of the window.
  std::optional<Button> ButtonAt(int x, int y) const;
  // The screen point under a point of the window; with `clamp`, the nearest one for points beside it.
  std::optional<Point> ScreenPointAt(int x, int y, bool clamp) const;
  // Where the window shows the middle of a screen pixel, or of a button.
  SDL_Point WindowPointOf(Point screen) const;
  SDL_Point WindowPointOf(Button button) const;
  // The window's rectangle of the screen.
  SDL_Rect ScreenRect() const;

  void Draw(SDL_Renderer* renderer, SDL_Texture* screen, const FrameView& view, TextPainter& text,
            std::optional<Button> pressed) const;

 private:
  SDL_Rect ButtonRect(int index) const;  // in frame pixels
  SDL_Rect ToWindow(const SDL_Rect& rect) const;

  int screenWidth_, screenHeight_;
  bool shown_ = true;
  double scale_ = 1;
  int offsetX_ = 0, offsetY_ = 0;
};

}  // namespace unitsim
