#include "window/frame.h"

#include <algorithm>
#include <cmath>

#include "gdi/font.h"
#include "kernel/text.h"

namespace unitsim {

namespace {

// The frame's layout, in its own pixels.
constexpr int kBezel = 14;
constexpr int kColumnWidth = 172;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 5;
constexpr int kStripGap = 10;
constexpr int kStripHeight = 24;
constexpr int kHelpHeight = 20;
constexpr int kButtonText = 13;
constexpr int kStripText = 13;
constexpr int kHelpText = 12;

constexpr SDL_Color kBody{43, 43, 47, 255};
constexpr SDL_Color kButtonFace{74, 74, 82, 255};
constexpr SDL_Color kButtonPressed{120, 120, 132, 255};
constexpr SDL_Color kButtonEdge{20, 20, 22, 255};
constexpr SDL_Color kLampOff{30, 30, 30, 255};
constexpr SDL_Color kLampOn{80, 220, 90, 255};
constexpr SDL_Color kStrip{24, 24, 26, 255};
constexpr SDL_Color kStripTyping{92, 64, 0, 255};
constexpr SDL_Color kText{230, 230, 230, 255};
constexpr SDL_Color kHelpColour{160, 160, 168, 255};
constexpr SDL_Color kHintBox{32, 36, 48, 255};
constexpr SDL_Color kHintColour{255, 214, 120, 255};
constexpr SDL_Color kOverlay{16, 16, 20, 230};
constexpr int kHintText = 15;
constexpr int kOverlayText = 14;
constexpr int kOverlayLine = 20;

void Fill(SDL_Renderer* renderer, const SDL_Rect& rect, SDL_Color colour) {
  SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
  SDL_RenderFillRect(renderer, &rect);
}

int Scaled(int pixels, double scale) { return std::max(6, static_cast<int>(std::lround(pixels * scale))); }

}  // namespace

// --- Text ---------------------------------------------------------------------------------------

TextPainter::~TextPainter() {
  for (auto& [key, entry] : cache_) SDL_DestroyTexture(entry.texture);
}

SDL_Texture* TextPainter::TextureOf(SDL_Renderer* renderer, const std::string& text, int pixels, int* width,
                                    int* height) {
  auto key = std::make_pair(text, pixels);
  if (auto it = cache_.find(key); it != cache_.end()) {
    *width = it->second.width;
    *height = it->second.height;
    return it->second.texture;
  }
  // The status strip changes with every tenth of a second; old lines are not kept for ever.
  if (cache_.size() > 256) {
    for (auto& [old, entry] : cache_) SDL_DestroyTexture(entry.texture);
    cache_.clear();
  }
  Entry entry;
  if (!fonts_.Ready()) return nullptr;
  const unit::gdi::FontMetrics& metrics = fonts_.Metrics(pixels);
  const std::u16string wide = unit::ToUtf16(text);
  std::vector<char32_t> points;
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    points.push_back(c);
  }
  int advance = 0;
  for (char32_t c : points) advance += fonts_.GlyphOf(pixels, c).advance;
  entry.width = std::max(1, advance);
  entry.height = std::max(1, metrics.height);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, entry.width, entry.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_FillRect(surface, nullptr, 0x00FFFFFF);
  int pen = 0;
  for (char32_t c : points) {
    const unit::gdi::Glyph& glyph = fonts_.GlyphOf(pixels, c);
    for (int gy = 0; gy < glyph.height; ++gy) {
      const int y = metrics.ascent - glyph.top + gy;
      if (y < 0 || y >= entry.height) continue;
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int gx = 0; gx < glyph.width; ++gx) {
        const int x = pen + glyph.left + gx;
        if (x < 0 || x >= entry.width) continue;
        const uint32_t coverage = glyph.coverage[static_cast<size_t>(gy) * glyph.width + gx];
        const uint32_t alpha = std::max(coverage, row[x] >> 24);
        row[x] = (alpha << 24) | 0x00FFFFFF;
      }
    }
    pen += glyph.advance;
  }
  entry.texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  if (!entry.texture) return nullptr;
  SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  cache_[key] = entry;
  *width = entry.width;
  *height = entry.height;
  return entry.texture;
}

void TextPainter::Draw(SDL_Renderer* renderer, const std::string& text, int x, int y, int pixels, SDL_Color colour,
                       const SDL_Rect& clip) {
  if (text.empty()) return;
  int width = 0, height = 0;
  SDL_Texture* texture = TextureOf(renderer, text, pixels, &width, &height);
  if (!texture) return;
  SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
  SDL_Rect source{0, 0, std::min(width, clip.x + clip.w - x), std::min(height, clip.y + clip.h - y)};
  if (source.w <= 0 || source.h <= 0) return;
  SDL_Rect target{x, y, source.w, source.h};
  SDL_RenderCopy(renderer, texture, &source, &target);
}

// --- Layout -------------------------------------------------------------------------------------

int Frame::width() const { return shown_ ? kBezel + screenWidth_ + kBezel + kColumnWidth + kBezel : screenWidth_; }

int Frame::height() const {
  if (!shown_) return screenHeight_;
  const int column = kButtonCount * (kButtonHeight + kButtonGap) - kButtonGap;
  return kBezel + std::max(screenHeight_, column) + kStripGap + kStripHeight + kHelpHeight + kBezel / 2;
}

void Frame::Fit(int windowWidth, int windowHeight) {
  scale_ = std::max(0.05,
                    std::min(static_cast<double>(windowWidth) / width(), static_cast<double>(windowHeight) / height()));
  offsetX_ = static_cast<int>(std::lround((windowWidth - width() * scale_) / 2));
  offsetY_ = static_cast<int>(std::lround((windowHeight - height() * scale_) / 2));
}

SDL_Rect Frame::ToWindow(const SDL_Rect& rect) const {
  const int left = offsetX_ + static_cast<int>(std::lround(rect.x * scale_));
  const int top = offsetY_ + static_cast<int>(std::lround(rect.y * scale_));
  const int right = offsetX_ + static_cast<int>(std::lround((rect.x + rect.w) * scale_));
  const int bottom = offsetY_ + static_cast<int>(std::lround((rect.y + rect.h) * scale_));
  return SDL_Rect{left, top, right - left, bottom - top};
}

SDL_Rect Frame::ButtonRect(int index) const {
  return SDL_Rect{kBezel + screenWidth_ + kBezel, kBezel + index * (kButtonHeight + kButtonGap), kColumnWidth,
                  kButtonHeight};
}

SDL_Rect Frame::ScreenRect() const {
  const int at = shown_ ? kBezel : 0;
  return ToWindow(SDL_Rect{at, at, screenWidth_, screenHeight_});
}

std::optional<Button> Frame::ButtonAt(int x, int y) const {
  if (!shown_) return std::nullopt;
  for (int i = 0; i < kButtonCount; ++i) {
    const SDL_Rect rect = ToWindow(ButtonRect(i));
    const SDL_Point point{x, y};
    if (SDL_PointInRect(&point, &rect)) return static_cast<Button>(i);
  }
  return std::nullopt;
}

std::optional<Point> Frame::ScreenPointAt(int x, int y, bool clamp) const {
  const int at = shown_ ? kBezel : 0;
  int px = static_cast<int>(std::floor((x - offsetX_) / scale_)) - at;
  int py = static_cast<int>(std::floor((y - offsetY_) / scale_)) - at;
  const bool inside = px >= 0 && py >= 0 && px < screenWidth_ && py < screenHeight_;
  if (!inside && !clamp) return std::nullopt;
  px = std::clamp(px, 0, screenWidth_ - 1);
  py = std::clamp(py, 0, screenHeight_ - 1);
  return Point{px, py};
}

SDL_Point Frame::WindowPointOf(Point screen) const {
  const int at = shown_ ? kBezel : 0;
  return SDL_Point{offsetX_ + static_cast<int>(std::floor((at + screen.x + 0.5) * scale_)),
                   offsetY_ + static_cast<int>(std::floor((at + screen.y + 0.5) * scale_))};
}

SDL_Point Frame::WindowPointOf(Button button) const {
  const SDL_Rect rect = ToWindow(ButtonRect(static_cast<int>(button)));
  return SDL_Point{rect.x + rect.w / 2, rect.y + rect.h / 2};
}

// --- Drawing ------------------------------------------------------------------------------------

void Frame::Draw(SDL_Renderer* renderer, SDL_Texture* screen, const FrameView& view, TextPainter& text,
                 std::optional<Button> pressed) const {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (shown_) {
    Fill(renderer, ToWindow(SDL_Rect{0, 0, width(), height()}), kBody);
    for (int i = 0; i < kButtonCount; ++i) {
      const SDL_Rect outer = ToWindow(ButtonRect(i));
      Fill(renderer, outer, kButtonEdge);
      const SDL_Rect face =
          ToWindow(SDL_Rect{ButtonRect(i).x + 1, ButtonRect(i).y + 1, kColumnWidth - 2, kButtonHeight - 2});
      Fill(renderer, face, pressed && static_cast<int>(*pressed) == i ? kButtonPressed : kButtonFace);
      const SDL_Rect lamp = ToWindow(SDL_Rect{ButtonRect(i).x + 8, ButtonRect(i).y + 10, 8, 8});
      Fill(renderer, lamp, view.lit[i] ? kLampOn : kLampOff);
      const int pixels = Scaled(kButtonText, scale_);
      const SDL_Rect label = ToWindow(SDL_Rect{ButtonRect(i).x + 24, ButtonRect(i).y + 6, kColumnWidth - 28, 18});
      text.Draw(renderer, view.labels[i], label.x, label.y, pixels, kText, face);
    }
    const int stripTop = height() - kBezel / 2 - kHelpHeight - kStripHeight;
    const SDL_Rect strip = ToWindow(SDL_Rect{kBezel, stripTop, width() - 2 * kBezel, kStripHeight});
    Fill(renderer, strip, view.typing ? kStripTyping : kStrip);
    const SDL_Rect status = ToWindow(SDL_Rect{kBezel + 8, stripTop + 5, width() - 2 * kBezel - 16, 16});
    text.Draw(renderer, view.status, status.x, status.y, Scaled(kStripText, scale_), kText, strip);
    const SDL_Rect help = ToWindow(SDL_Rect{kBezel + 2, stripTop + kStripHeight + 3, width() - 2 * kBezel, 16});
    text.Draw(renderer, view.help, help.x, help.y, Scaled(kHelpText, scale_), kHelpColour,
              ToWindow(SDL_Rect{0, 0, width(), height()}));
  }
  const SDL_Rect picture = ScreenRect();
  SDL_RenderCopy(renderer, screen, nullptr, &picture);
  const int at = shown_ ? kBezel : 0;
  if (!view.hint.empty() && view.keys.empty()) {
    // A band across the middle of the black screen.
    const SDL_Rect band = ToWindow(SDL_Rect{at + 40, at + screenHeight_ / 2 - 20, screenWidth_ - 80, 40});
    Fill(renderer, band, kHintBox);
    const SDL_Rect line = ToWindow(SDL_Rect{at + 56, at + screenHeight_ / 2 - 10, screenWidth_ - 112, 20});
    text.Draw(renderer, view.hint, line.x, line.y, Scaled(kHintText, scale_), kHintColour, band);
  }
  if (!view.keys.empty()) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_Rect box = ToWindow(SDL_Rect{at + 20, at + 20, screenWidth_ - 40, screenHeight_ - 40});
    Fill(renderer, box, kOverlay);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    for (size_t i = 0; i < view.keys.size(); ++i) {
      const SDL_Rect line =
          ToWindow(SDL_Rect{at + 40, at + 36 + static_cast<int>(i) * kOverlayLine, screenWidth_ - 80, kOverlayLine});
      text.Draw(renderer, view.keys[i], line.x, line.y, Scaled(kOverlayText, scale_), kText, box);
    }
  }
}

}  // namespace unitsim
